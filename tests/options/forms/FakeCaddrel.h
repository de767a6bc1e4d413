#pragma once
// What the stand-in of the maker's warrant library was last called with.
#include <cstdint>

struct TFakeCaddrelCall {
  int Calls;
  std::int32_t Days;
  double Stock, Strike, Volatility, Rate, Rebate, Barrier;
  std::int32_t ResetLag, DaysPlusOne;
  double Constant;
  std::int32_t Grid;
};
