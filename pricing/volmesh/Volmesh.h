#pragma once
// Volmesh's flat export: a polynomial in the strike fitted to one expiry's
// implied volatilities by weighted least squares.
#include <cstdint>

// Status values besides 0 (success).
inline constexpr std::int32_t kVolmeshBadArguments = 1;
inline constexpr std::int32_t kVolmeshNoConvergence = 2;
inline constexpr std::int32_t kVolmeshNoMemory = 3;

extern "C" {

// Fits y ~ sum a_k x^k (k = 0..Degree) with weights 1 / sig^2. Outputs: the
// coefficients and their standard errors (Degree + 1 each), the chi-square,
// the fit at X0 and the variance of that fitted value. The return value
// carries no meaning; Status is 0 when the fit succeeded.
std::int32_t Volmesh(std::int32_t N, std::int32_t Degree, std::int32_t Ignored, const double* X, const double* Y,
                     const double* Sig, double* Coefficients, double* StandardErrors, double* ChiSquare, double X0,
                     double* ValueAtX0, double* SpreadAtX0, std::int32_t* Status);

using TVolmesh = decltype(&Volmesh);
}

namespace volmesh {

// A = U diag(W) V^T for an M x N matrix (row-major, M >= N). U is M x N,
// V is N x N. False when a singular value does not converge in 30 sweeps.
bool SingularValueDecomposition(int M, int N, double* A, double* W, double* V);

}  // namespace volmesh
