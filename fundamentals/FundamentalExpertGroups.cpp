#include "fundamentals/FundamentalExpertGroups.h"

#include <cmath>
#include <cstdio>

#include "base/Formatting.h"

namespace mivo {

const char* const kExpertGroupCaptions[3] = {"Growth Investor", "Value Investor", "Income Investor"};

int ExpertGroupOf(const std::string& Name) {
  for (int g = 0; g < 3; ++g)
    if (SameText(Name, kExpertGroupCaptions[g])) return g + 1;
  return 0;
}

TExpertGaugeReading ExpertGaugeReading(double Average, bool PercentSign) {
  TExpertGaugeReading reading;
  double value = Average;
  if (!(value >= 0)) value = 0;
  if (value > 100) value = 100;
  reading.Percent = value;
  reading.Heading = 270 + static_cast<int>(std::trunc(std::trunc(value) * 1.8));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  reading.Text = std::string(buf) + (PercentSign ? "%" : "");
  return reading;
}

}  // namespace mivo
