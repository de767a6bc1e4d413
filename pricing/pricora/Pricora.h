#pragma once
// Pricora's flat exports. Widths are fixed: 16- and 32-bit integers, doubles,
// and a caller-owned message buffer of at least kPricoraMessageSize bytes.
#include <cstdint>

inline constexpr int kPricoraMessageSize = 77;

extern "C" {

// Prices one European or American call or put on a recombining binomial
// lattice. Returns the caller's message buffer.
char* pricora_C(std::int32_t Days, double Spot, double Strike, double Volatility, double Rate, double Yield,
                std::int16_t DividendType, std::int32_t DividendCount, const std::int32_t* DividendDays,
                const double* DividendAmounts, std::int16_t OptionType, std::int16_t Style, std::int32_t Steps,
                std::int32_t Repetitions, double* Price, double* TimeValue, std::int16_t* ExerciseFlag,
                double* Delta, double* Gamma, double* Rho, double* Theta, double* Vega, std::int16_t GreekSwitch,
                std::int16_t* Method, std::int16_t* Status, char* Message);

// Computes nothing and returns the message buffer as it stands.
char* pricora_C_Debug(std::int32_t Days, double Spot, double Strike, double Volatility, double Rate, double Yield,
                      std::int16_t DividendType, std::int32_t DividendCount, const std::int32_t* DividendDays,
                      const double* DividendAmounts, std::int16_t OptionType, std::int16_t Style, std::int32_t Steps,
                      std::int32_t Repetitions, double* Price, double* TimeValue, std::int16_t* ExerciseFlag,
                      double* Delta, double* Gamma, double* Rho, double* Theta, double* Vega,
                      std::int16_t GreekSwitch, std::int16_t* Method, std::int16_t* Status, char* Message);

using TPricoraC = decltype(&pricora_C);
}
