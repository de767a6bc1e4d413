#pragma once
// "ProfitLines.dat": how option strategy profit graphs look, program-wide.
// The graph properties dialog writes it; the option analysis windows and the
// dialog itself read it, each with its own values for what the file lacks.
#include <array>
#include <filesystem>
#include <string>

#include "base/Colors.h"

namespace mivo {

enum TAppearanceType { atNone, atBands, atBars };
enum TLabelType { ltNone, ltLeftJustify, ltRightJustify };

inline constexpr int kProfitLineCount = 5;

struct TProfitLineSetting {
  bool Use = true;
  // 1 to 5; anything else is a weight the dialog shows no item for.
  int LineWeight = 2;
  int LineStyle = 0;  // 1 dotted
  int DaysToExp = 0;  // the number of DaysText; 0 when it is none
  std::string DaysText;  // as typed, trimmed
  TColor CustomColor = 0;
};

struct TProfitLineSettings {
  int SelectedLine = 0;
  bool UseCustomColors = true;
  bool UseEarliestExpiry = true;
  bool ColorReadout = true;
  bool NaturalIV = false;
  bool ProfitLineLegend = false;
  bool AlwaysShowStrikes = false;
  bool ShowLabels = false;
  bool ShowPriceChart = true;  // not in the file: the analysis window sets it
  bool ShowPrice = true;       // the file's "ShowPrice"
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

  // Navy, red, green, blue and black lines of weight 2.
  static std::array<TProfitLineSetting, kProfitLineCount> DefaultLines();
};

// How one reader takes the file.
struct TProfitLinesReading {
  // The value of every property the file lacks (a line's colour: that
  // line's own).
  TProfitLineSettings Missing;
  // True: a "ProfitPlot" object is the line its "Index" text names ("1" to
  // "5"; others are skipped). False: the objects are the lines in file order.
  bool LinesByIndex = false;
};

// The graph properties dialog's built-in defaults (its line boxes keep
// their state: Use is left to the caller).
TProfitLineSettings GraphPropertiesDefaults();
// How the graph properties dialog reads the file: its values for what the
// file lacks (a label bar on, purple deviations, no weight) and lines by
// their "Index".
TProfitLinesReading GraphPropertiesReading();

// "ProfitLines.dat" in the user's data folder.
std::filesystem::path ProfitLinesFile();

// Reads the file over Into (only ShowPriceChart is left as it was); false
// and Into untouched when the file is missing, unreadable or of another kind.
bool ReadProfitLinesFile(const std::filesystem::path& file, const TProfitLinesReading& reading,
                         TProfitLineSettings& into);
// Replaces the file with the settings; a line weight outside 1 to 5 is
// written as 2. Raises when the file cannot be written.
void WriteProfitLinesFile(const std::filesystem::path& file, const TProfitLineSettings& settings);

// The settings as the trade frame and the option scanner take them: what the
// graph properties dialog wrote; the defaults (lines of weight 2) when the
// file is missing, unreadable or of another kind. The price-chart flag is
// kept from Current when the file is read.
TProfitLineSettings ReadProfitLineSettings(const std::filesystem::path& file, const TProfitLineSettings& current = {});

// The value names of the two kinds as the file holds them.
const char* AppearanceTypeName(TAppearanceType type);
const char* LabelTypeName(TLabelType type);

}  // namespace mivo
