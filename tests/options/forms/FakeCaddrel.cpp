// A stand-in for the maker's warrant library: records its arguments and
// answers value = stock - strike + days / 1000, time value = volatility and
// exercise = grid - 250.
#include "tests/options/forms/FakeCaddrel.h"

namespace {
TFakeCaddrelCall last{};
}

extern "C" {
__attribute__((visibility("default"))) void barrier_instalment_warrant_C(
    std::int32_t days, double stock, double strike, double volatility, double rate, double rebate, double barrier,
    std::int32_t lag, std::int32_t daysPlusOne, double constant, std::int32_t grid, double* value, double* timeValue,
    std::int32_t* exercise) {
  last = {last.Calls + 1, days, stock, strike, volatility, rate, rebate, barrier, lag, daysPlusOne, constant, grid};
  *value = stock - strike + days / 1000.0;
  *timeValue = volatility;
  *exercise = grid - 250;
}
__attribute__((visibility("default"))) TFakeCaddrelCall* fake_caddrel_last() { return &last; }
}
