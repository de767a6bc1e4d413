#pragma once
// The experts' three investor groups: their captions, the group a
// pre-computed list's name stands for, and what a group's gauge reads for an
// average score.
#include <string>

namespace mivo {

// Group 1 growth, 2 value, 3 income.
extern const char* const kExpertGroupCaptions[3];  // "Growth Investor", "Value Investor", "Income Investor"
// The group of a top-level list's name (any case): 0 none.
int ExpertGroupOf(const std::string& Name);

// An average score as the gauge shows it: the percent held to 0..100 (what
// is no number reads 0), the needle's heading in degrees (270 at 0, a half
// turn to 100) and the footer text "0.00", with "%" when asked for.
struct TExpertGaugeReading {
  double Percent = 0;
  int Heading = 270;
  std::string Text;
};
TExpertGaugeReading ExpertGaugeReading(double Average, bool PercentSign);

}  // namespace mivo
