#pragma once
// What the trade frame decides without drawing: the profit-line settings of
// "ProfitLines.dat", the names of new strategies and the texts it shows.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Colors.h"

namespace mivo {

enum TAppearanceType { atNone, atBands, atBars };
enum TLabelType { ltNone, ltLeftJustify, ltRightJustify };

struct TProfitLineSetting {
  bool Use = true;
  int LineWeight = 2;
  int LineStyle = 0;  // 1 dotted
  int DaysToExp = 0;  // 0: evenly spaced
  TColor CustomColor = 0;
};

inline constexpr int kProfitLineCount = 5;

struct TProfitLineSettings {
  int SelectedLine = 0;
  bool UseCustomColors = true;
  bool UseEarliestExpiry = true;
  bool ColorReadout = true;
  bool NaturalIV = false;
  bool ProfitLineLegend = false;
  bool AlwaysShowStrikes = false;
  bool ShowLabels = false;
  bool ShowPriceChart = true;  // not in the file: the window sets it
  bool ShowProfit = true;
  int Trans1 = 95, Trans2 = 90;
  bool ProfitOnXAxis = false;
  TColor StdDevColor = 0x800000;
  bool ShowPriceTargets = true;
  TColor TargetColor = 128;
  int TargetTrans = 95;
  TAppearanceType AppearanceType = atNone;
  TLabelType PriceLabelType = ltLeftJustify;
  TLabelType ProfitLabelType = ltNone;
  std::array<TProfitLineSetting, kProfitLineCount> Lines = DefaultLines();

  static std::array<TProfitLineSetting, kProfitLineCount> DefaultLines();
};

// The settings the graph properties dialog wrote; the defaults (lines of
// weight 2) when the file is missing, unreadable or of another kind. The
// price-chart flag is kept from Current when the file is read.
TProfitLineSettings ReadProfitLineSettings(const std::filesystem::path& file, const TProfitLineSettings& current = {});
// "ProfitLines.dat" in the user's data folder.
std::filesystem::path ProfitLinesFile();

// "Strategy " and one more than the largest number read after the first
// blank of each name (a name without a blank read whole; names whose rest is
// no number do not count).
std::string NextStrategyName(const std::vector<std::string>& names);

// The notice shown when a profit line is set to days before the earliest
// expiry while the selected strategy's expiry differs: line is from 0.
std::string DaysToExpiryNotice(int line, int days, std::int32_t selectedExpiry, std::int32_t earliestExpiry);

inline constexpr int kMaxStrategies = 6;

}  // namespace mivo
