#include "pricing/volmesh/Volmesh.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

namespace volmesh {
namespace {

// sqrt(a^2 + b^2) without overflow or destructive underflow.
double SafeHypot(double a, double b) {
  a = std::fabs(a);
  b = std::fabs(b);
  if (a < b) std::swap(a, b);
  if (a == 0) return 0;
  const double ratio = b / a;
  return a * std::sqrt(1 + ratio * ratio);
}

// A Householder reflector H = I - Beta v v^T with H x = Alpha e1.
struct TReflector {
  std::vector<double> V;
  double Beta = 0;
  double Alpha = 0;
};

TReflector MakeReflector(const double* x, int count, int stride) {
  TReflector h;
  h.V.resize(static_cast<std::size_t>(count));
  double scale = 0;
  for (int i = 0; i < count; ++i) scale = std::fmax(scale, std::fabs(x[i * stride]));
  if (scale == 0) return h;  // already zero: the identity
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    h.V[static_cast<std::size_t>(i)] = x[i * stride];
    const double s = x[i * stride] / scale;
    sum += s * s;
  }
  const double norm = scale * std::sqrt(sum);
  h.Alpha = h.V[0] > 0 ? -norm : norm;
  h.V[0] -= h.Alpha;
  double vv = 0;
  for (double v : h.V) vv += v * v;
  h.Beta = vv > 0 ? 2 / vv : 0;
  return h;
}

// Rotates the columns i and j of the rows x cols matrix M: i' = c i + s j, j' = -s i + c j.
void RotateColumns(double* m, int rows, int cols, int i, int j, double c, double s) {
  for (int r = 0; r < rows; ++r) {
    double& a = m[r * cols + i];
    double& b = m[r * cols + j];
    const double x = a, y = b;
    a = c * x + s * y;
    b = -s * x + c * y;
  }
}

}  // namespace

bool SingularValueDecomposition(int M, int N, double* A, double* W, double* V) {
  auto at = [N](double* m, int r, int c) -> double& { return m[r * N + c]; };
  std::vector<double> e(static_cast<std::size_t>(N), 0.0);  // e[i] couples i - 1 and i
  std::vector<TReflector> left(static_cast<std::size_t>(N)), right(static_cast<std::size_t>(N));

  // Householder reduction to upper bidiagonal form.
  for (int k = 0; k < N; ++k) {
    TReflector& h = left[static_cast<std::size_t>(k)];
    h = MakeReflector(&at(A, k, k), M - k, N);
    if (h.Beta != 0) {
      for (int c = k; c < N; ++c) {
        double dot = 0;
        for (int r = k; r < M; ++r) dot += h.V[static_cast<std::size_t>(r - k)] * at(A, r, c);
        dot *= h.Beta;
        for (int r = k; r < M; ++r) at(A, r, c) -= dot * h.V[static_cast<std::size_t>(r - k)];
      }
    }
    W[k] = at(A, k, k);
    if (k + 1 < N) {
      TReflector& g = right[static_cast<std::size_t>(k)];
      g = MakeReflector(&at(A, k, k + 1), N - k - 1, 1);
      if (g.Beta != 0) {
        for (int r = k; r < M; ++r) {
          double dot = 0;
          for (int c = k + 1; c < N; ++c) dot += at(A, r, c) * g.V[static_cast<std::size_t>(c - k - 1)];
          dot *= g.Beta;
          for (int c = k + 1; c < N; ++c) at(A, r, c) -= dot * g.V[static_cast<std::size_t>(c - k - 1)];
        }
      }
      e[static_cast<std::size_t>(k + 1)] = at(A, k, k + 1);
    }
  }

  // V = R0 R1 ... and the thin U = H0 H1 ... [I; 0], built from the reflectors.
  for (int r = 0; r < N; ++r)
    for (int c = 0; c < N; ++c) V[r * N + c] = r == c ? 1 : 0;
  for (int k = N - 2; k >= 0; --k) {
    const TReflector& g = right[static_cast<std::size_t>(k)];
    if (g.Beta == 0) continue;
    for (int c = 0; c < N; ++c) {
      double dot = 0;
      for (int r = k + 1; r < N; ++r) dot += g.V[static_cast<std::size_t>(r - k - 1)] * V[r * N + c];
      dot *= g.Beta;
      for (int r = k + 1; r < N; ++r) V[r * N + c] -= dot * g.V[static_cast<std::size_t>(r - k - 1)];
    }
  }
  for (int r = 0; r < M; ++r)
    for (int c = 0; c < N; ++c) at(A, r, c) = r == c ? 1 : 0;
  for (int k = N - 1; k >= 0; --k) {
    const TReflector& h = left[static_cast<std::size_t>(k)];
    if (h.Beta == 0) continue;
    for (int c = 0; c < N; ++c) {
      double dot = 0;
      for (int r = k; r < M; ++r) dot += h.V[static_cast<std::size_t>(r - k)] * at(A, r, c);
      dot *= h.Beta;
      for (int r = k; r < M; ++r) at(A, r, c) -= dot * h.V[static_cast<std::size_t>(r - k)];
    }
  }

  double norm = 0;
  for (int i = 0; i < N; ++i) norm = std::fmax(norm, std::fabs(W[i]) + std::fabs(e[static_cast<std::size_t>(i)]));
  const double tol = DBL_EPSILON * norm;
  double* d = W;

  // Implicit shifted QR on the bidiagonal, the last singular value first.
  for (int k = N - 1; k >= 0; --k) {
    for (int sweep = 0;; ++sweep) {
      int l = k;
      bool cancel = false;
      for (; l >= 0; --l) {
        if (l == 0 || std::fabs(e[static_cast<std::size_t>(l)]) <= tol) break;
        if (std::fabs(d[l - 1]) <= tol) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        // d[l-1] is zero: chase e[l] out along row l - 1 with rotations from the left.
        double f = e[static_cast<std::size_t>(l)];
        e[static_cast<std::size_t>(l)] = 0;
        for (int i = l; i <= k; ++i) {
          if (std::fabs(f) <= tol) break;
          const double r = SafeHypot(d[i], f);
          const double c = d[i] / r, s = f / r;
          d[i] = r;
          RotateColumns(A, M, N, i, l - 1, c, s);
          if (i < k) {
            f = -s * e[static_cast<std::size_t>(i + 1)];
            e[static_cast<std::size_t>(i + 1)] *= c;
          }
        }
      }
      if (l == k) {
        if (d[k] < 0) {
          d[k] = -d[k];
          for (int r = 0; r < N; ++r) V[r * N + k] = -V[r * N + k];
        }
        break;
      }
      if (sweep == 30) return false;

      // The Wilkinson shift from the trailing 2 x 2 of B^T B.
      const double dk1 = d[k - 1], dk = d[k], ek = e[static_cast<std::size_t>(k)];
      const double ek1 = k - 1 > l ? e[static_cast<std::size_t>(k - 1)] : 0;
      const double t11 = dk1 * dk1 + ek1 * ek1, t12 = dk1 * ek, t22 = dk * dk + ek * ek;
      const double half = (t11 - t22) / 2;
      const double root = SafeHypot(half, t12);
      const double denominator = half + (half >= 0 ? root : -root);
      const double mu = denominator != 0 ? t22 - t12 * t12 / denominator : t22;

      double y = d[l] * d[l] - mu;
      double z = d[l] * e[static_cast<std::size_t>(l + 1)];
      for (int i = l; i < k; ++i) {
        // From the right: columns i, i + 1, zeroing the bulge above the band.
        double r = SafeHypot(y, z);
        double c = r != 0 ? y / r : 1, s = r != 0 ? z / r : 0;
        if (i > l) e[static_cast<std::size_t>(i)] = r;
        y = c * d[i] + s * e[static_cast<std::size_t>(i + 1)];
        e[static_cast<std::size_t>(i + 1)] = -s * d[i] + c * e[static_cast<std::size_t>(i + 1)];
        z = s * d[i + 1];
        d[i + 1] *= c;
        RotateColumns(V, N, N, i, i + 1, c, s);
        // From the left: rows i, i + 1, zeroing the bulge below the diagonal.
        r = SafeHypot(y, z);
        c = r != 0 ? y / r : 1;
        s = r != 0 ? z / r : 0;
        d[i] = r;
        y = c * e[static_cast<std::size_t>(i + 1)] + s * d[i + 1];
        d[i + 1] = -s * e[static_cast<std::size_t>(i + 1)] + c * d[i + 1];
        if (i + 1 < k) {
          z = s * e[static_cast<std::size_t>(i + 2)];
          e[static_cast<std::size_t>(i + 2)] *= c;
        }
        RotateColumns(A, M, N, i, i + 1, c, s);
      }
      e[static_cast<std::size_t>(k)] = y;
    }
  }
  return true;
}

}  // namespace volmesh

extern "C" __attribute__((visibility("default"))) std::int32_t Volmesh(
    std::int32_t N, std::int32_t Degree, std::int32_t /*Ignored*/, const double* X, const double* Y,
    const double* Sig, double* Coefficients, double* StandardErrors, double* ChiSquare, double X0, double* ValueAtX0,
    double* SpreadAtX0, std::int32_t* Status) {
  if (!Status) return 0;
  *Status = 0;
  if (N < 0 || Degree < 0 || Degree > 64 || (N > 0 && (!X || !Y || !Sig)) || !Coefficients || !StandardErrors ||
      !ChiSquare || !ValueAtX0 || !SpreadAtX0 || !std::isfinite(X0)) {
    *Status = kVolmeshBadArguments;
    return 0;
  }
  for (std::int32_t i = 0; i < N; ++i) {
    if (!std::isfinite(X[i]) || !std::isfinite(Y[i]) || !(Sig[i] > 0) || !std::isfinite(Sig[i])) {
      *Status = kVolmeshBadArguments;
      return 0;
    }
  }
  try {
    const int m = Degree + 1;
    const int rows = N < m ? m : N;  // zero rows stand in for missing points: the minimum-norm fit
    std::vector<double> a(static_cast<std::size_t>(rows) * m, 0.0), b(static_cast<std::size_t>(rows), 0.0);
    for (int i = 0; i < N; ++i) {
      double power = 1;
      for (int k = 0; k < m; ++k) {
        a[static_cast<std::size_t>(i) * m + k] = power / Sig[i];
        power *= X[i];
      }
      b[static_cast<std::size_t>(i)] = Y[i] / Sig[i];
    }
    std::vector<double> w(static_cast<std::size_t>(m)), v(static_cast<std::size_t>(m) * m);
    if (!volmesh::SingularValueDecomposition(rows, m, a.data(), w.data(), v.data())) {
      *Status = kVolmeshNoConvergence;
      return 0;
    }
    double largest = 0;
    for (double x : w) largest = std::fmax(largest, x);
    for (double& x : w)
      if (x < 1e-10 * largest) x = 0;
    // a = V diag(1 / w) U^T b
    std::vector<double> t(static_cast<std::size_t>(m), 0.0);
    for (int j = 0; j < m; ++j) {
      if (w[static_cast<std::size_t>(j)] == 0) continue;
      double s = 0;
      for (int i = 0; i < rows; ++i) s += a[static_cast<std::size_t>(i) * m + j] * b[static_cast<std::size_t>(i)];
      t[static_cast<std::size_t>(j)] = s / w[static_cast<std::size_t>(j)];
    }
    for (int k = 0; k < m; ++k) {
      double s = 0;
      for (int j = 0; j < m; ++j) s += v[static_cast<std::size_t>(k) * m + j] * t[static_cast<std::size_t>(j)];
      Coefficients[k] = s;
    }
    double chi = 0;
    for (int i = 0; i < N; ++i) {
      double fit = 0, power = 1;
      for (int k = 0; k < m; ++k) {
        fit += Coefficients[k] * power;
        power *= X[i];
      }
      const double r = (Y[i] - fit) / Sig[i];
      chi += r * r;
    }
    *ChiSquare = chi;
    // Covariance C_jk = sum_l V_jl V_kl / w_l^2; the variance of the fit at X0 uses all of it.
    std::vector<double> cov(static_cast<std::size_t>(m) * m, 0.0);
    for (int j = 0; j < m; ++j)
      for (int k = 0; k < m; ++k) {
        double s = 0;
        for (int l = 0; l < m; ++l) {
          const double wl = w[static_cast<std::size_t>(l)];
          if (wl != 0) s += v[static_cast<std::size_t>(j) * m + l] * v[static_cast<std::size_t>(k) * m + l] / (wl * wl);
        }
        cov[static_cast<std::size_t>(j) * m + k] = s;
      }
    for (int k = 0; k < m; ++k) StandardErrors[k] = std::sqrt(cov[static_cast<std::size_t>(k) * m + k]);
    std::vector<double> powers(static_cast<std::size_t>(m));
    double power = 1, value = 0;
    for (int k = 0; k < m; ++k) {
      powers[static_cast<std::size_t>(k)] = power;
      value += Coefficients[k] * power;
      power *= X0;
    }
    double variance = 0;
    for (int j = 0; j < m; ++j)
      for (int k = 0; k < m; ++k)
        variance += powers[static_cast<std::size_t>(j)] * powers[static_cast<std::size_t>(k)] * cov[static_cast<std::size_t>(j) * m + k];
    *ValueAtX0 = value;
    *SpreadAtX0 = variance;
  } catch (const std::bad_alloc&) {
    *Status = kVolmeshNoMemory;
  }
  return 0;
}
