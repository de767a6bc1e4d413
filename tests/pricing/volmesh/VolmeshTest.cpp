#include "pricing/volmesh/Volmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct TFit {
  std::vector<double> a = std::vector<double>(3), se = std::vector<double>(3);
  double chi = -1, value = 0, spread = 0;
  std::int32_t status = -1;
};

TFit Fit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& sig,
         double x0 = 58.5, int degree = 2) {
  TFit f;
  f.a.resize(static_cast<std::size_t>(degree) + 1);
  f.se.resize(f.a.size());
  Volmesh(static_cast<std::int32_t>(x.size()), degree, 1, x.data(), y.data(), sig.data(), f.a.data(), f.se.data(),
          &f.chi, x0, &f.value, &f.spread, &f.status);
  return f;
}

TEST(Volmesh, ThreePointsOnAParabola) {
  // y = 0.5 - 0.01 x + 0.0001 x^2
  auto y = [](double x) { return 0.5 - 0.01 * x + 0.0001 * x * x; };
  const TFit f = Fit({40, 50, 60}, {y(40), y(50), y(60)}, {1, 1, 1});
  ASSERT_EQ(f.status, 0);
  EXPECT_NEAR(f.a[0], 0.5, 1e-9);
  EXPECT_NEAR(f.a[1], -0.01, 1e-10);
  EXPECT_NEAR(f.a[2], 0.0001, 1e-12);
  EXPECT_NEAR(f.chi, 0, 1e-20);
  EXPECT_NEAR(f.value, y(58.5), 1e-10);
}

TEST(Volmesh, AWiderSigWeighsLess) {
  const std::vector<double> x{80, 90, 100, 110, 120}, y{0.30, 0.25, 0.22, 0.26, 0.40};
  const TFit even = Fit(x, y, {1, 1, 1, 1, 1});
  const TFit loose = Fit(x, y, {1, 1, 1, 1, 2});
  ASSERT_EQ(even.status, 0);
  ASSERT_EQ(loose.status, 0);
  auto at = [](const TFit& f, double v) { return f.a[0] + f.a[1] * v + f.a[2] * v * v; };
  // The fit moves away from the loose point towards the others.
  EXPECT_GT(std::fabs(0.40 - at(loose, 120)), std::fabs(0.40 - at(even, 120)));
  EXPECT_LT(loose.chi, even.chi);
  // Against the normal equations, solved directly.
  double ata[3][3] = {}, atb[3] = {};
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double p[3] = {1, x[i], x[i] * x[i]};
    for (int r = 0; r < 3; ++r) {
      atb[r] += p[r] * y[i];
      for (int c = 0; c < 3; ++c) ata[r][c] += p[r] * p[c];
    }
  }
  // Cramer's rule on the 3 x 3 system.
  auto det = [](double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  const double d = det(ata);
  for (int k = 0; k < 3; ++k) {
    double m[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] = c == k ? atb[r] : ata[r][c];
    EXPECT_NEAR(even.a[static_cast<std::size_t>(k)], det(m) / d, 1e-9 * std::max(1.0, std::fabs(det(m) / d)));
  }
  // Standard errors from the covariance, and the true variance of the fitted value.
  EXPECT_GT(even.se[0], even.se[1]);
  EXPECT_GT(even.spread, 0);
}

TEST(Volmesh, TwoPointsGiveTheMinimumNormParabola) {
  const TFit f = Fit({1, 2}, {1, 4}, {1, 1}, 0);
  ASSERT_EQ(f.status, 0);
  // Both points lie on the fit.
  EXPECT_NEAR(f.a[0] + f.a[1] + f.a[2], 1, 1e-9);
  EXPECT_NEAR(f.a[0] + 2 * f.a[1] + 4 * f.a[2], 4, 1e-9);
  // Among those parabolas, the shortest coefficient vector: orthogonal to the null space (2, -3, 1).
  EXPECT_NEAR(2 * f.a[0] - 3 * f.a[1] + f.a[2], 0, 1e-9);
  EXPECT_NEAR(f.chi, 0, 1e-15);
}

TEST(Volmesh, DecompositionRebuildsTheMatrix) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-3, 3);
  for (auto [m, n] : {std::pair{5, 3}, std::pair{8, 8}, std::pair{40, 4}, std::pair{3, 3}}) {
    std::vector<double> a(static_cast<std::size_t>(m * n));
    for (double& v : a) v = u(rng);
    if (m == 3) a[2] = a[0] + a[1], a[5] = a[3] + a[4], a[8] = a[6] + a[7];  // rank 2
    std::vector<double> work = a, w(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n * n));
    ASSERT_TRUE(volmesh::SingularValueDecomposition(m, n, work.data(), w.data(), v.data()));
    for (int r = 0; r < m; ++r)
      for (int c = 0; c < n; ++c) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += work[r * n + k] * w[k] * v[c * n + k];
        EXPECT_NEAR(s, a[r * n + c], 1e-10);
      }
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(w[i], 0);
      for (int j = 0; j < n; ++j) {
        double vv = 0;
        for (int k = 0; k < n; ++k) vv += v[k * n + i] * v[k * n + j];
        EXPECT_NEAR(vv, i == j ? 1 : 0, 1e-12);
      }
    }
  }
}

TEST(Volmesh, BadArgumentsFailWithoutACrash) {
  double a[3], se[3], chi = 0, value = 0, spread = 0;
  std::int32_t status = 0;
  const double x[] = {1, 2, 3}, y[] = {1, 2, 3}, sig[] = {1, 0, 1};
  Volmesh(3, 2, 1, x, y, sig, a, se, &chi, 0, &value, &spread, &status);  // a sig of 0
  EXPECT_NE(status, 0);
  status = 0;
  Volmesh(-1, 2, 1, x, y, sig, a, se, &chi, 0, &value, &spread, &status);
  EXPECT_NE(status, 0);
  status = 0;
  Volmesh(3, 2, 1, nullptr, y, sig, a, se, &chi, 0, &value, &spread, &status);
  EXPECT_NE(status, 0);
  status = 0;
  Volmesh(3, 2, 1, x, y, sig, nullptr, se, &chi, 0, &value, &spread, &status);
  EXPECT_NE(status, 0);
  Volmesh(3, 2, 1, x, y, sig, a, se, &chi, 0, &value, &spread, nullptr);  // nowhere to report: no crash
}

}  // namespace
