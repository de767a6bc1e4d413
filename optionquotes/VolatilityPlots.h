#pragma once
// Volatility views: the plots of a ".vch" view file, the implied-volatility
// kinds and the suffixes of their derived securities, the view folder, and
// the decile table's texts.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class TDecile;
class TIndicator;
class TSeriesData;

inline constexpr const char* kVolatilityPlotsDocument = "VolatilityPlotsFile";
inline constexpr const char* kVolatilityPlotObject = "VolatilityPlot";
inline constexpr const char* kDefaultVolatilityView = "Default View";
inline constexpr const char* kHistoricalVolatilityType = "Historical";
inline constexpr int kVolatilityPlotRows = 10;
inline constexpr int kMaximumDecileMonths = 999;

// One plot of a view.
struct TVolatilityPlot {
  bool Chart = true;
  bool Enabled = true;
  std::int32_t Index = 0;  // row of the view file, 1 to 10; 0 for the base plot
  TColor LineColor = 0;
  std::uint8_t LineStyle = 0;  // 0 "Solid", 1 "Dashes", 2 "Dots", 3 "Points"
  std::int32_t LineWeight = 0;
  std::string Periods;
  TSymbolRec SymbolRec;  // whose data the plot uses, once resolved
  std::string VolatilityType;
};

class TVolatilityPlotList {
public:
  void Add(std::unique_ptr<TVolatilityPlot> Plot) { Items_.push_back(std::move(Plot)); }
  TVolatilityPlot* GetItem(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear() { Items_.clear(); }
  // Clears Enabled of every plot whose symbol has this exchange, code and occurrence.
  void DisablePlotsOfSymbol(const TSymbolRec& Symbol);
  void SetAllEnabled(bool Enabled);

private:
  std::vector<std::unique_ptr<TVolatilityPlot>> Items_;
};

// The plot every view starts with: white historical volatility of period 1.
std::unique_ptr<TVolatilityPlot> BaseVolatilityPlot();

// Empties the list, adds the base plot, then one plot per object of the view
// file whose "Use" is set. A missing file or one of another kind gives the
// base plot alone; a damaged file gives the plots read before the damage.
void LoadVolatilityPlots(const std::string& FileName, TVolatilityPlotList& Plots);

// The implied-average kind of a volatility type name (0: none, no data),
// from the symbols database's groups.
std::uint8_t VolatilityKindOfType(const std::string& TypeName);
// The code suffix of a kind's derived security (0 to 17), empty for none.
std::string VolatilitySuffixOfKind(int Kind);
// The derived security of a symbol: code + suffix, instrument "Extras", the
// same exchange and occurrence. Empty for a kind without a suffix.
TSymbolRec DerivedVolatilitySymbol(const TSymbolRec& Symbol, int Kind);

// A plot of the historical volatility (also a plot without a type).
bool IsHistoricalPlot(const TVolatilityPlot& Plot);
// The plot's period as a number: 1 when it is none or below 1.
int PlotPeriods(const TVolatilityPlot& Plot);
// The indicator that draws a plot over its data, calculated: historical
// volatility or a moving average, titled by the plot, in its colour, style
// and weight, without a series label for the base plot, and with a property
// dialog that edits only its line and period.
std::unique_ptr<TIndicator> MakePlotIndicator(const TVolatilityPlot& Plot, TSeriesData& Data);

// A plot's series name: "Historical Volatility [n]" or the type + " [n]".
std::string VolatilityPlotName(const TVolatilityPlot& Plot);
// The name with its "[...]" part (the first one) replaced by the period.
std::string ReplacePlotPeriod(const std::string& Name, int Period);

// One row of the plots dialog as stored in the view file; fields the form
// lacks are left out of the file.
struct TVolatilityPlotRow {
  std::int32_t Index = 0;
  std::optional<bool> Use;
  std::optional<std::string> Periods, VolatilityType;
  std::optional<std::int32_t> LineStyle, LineWeight;
  std::optional<TColor> LineColor;
  std::optional<bool> Chart;
};
// The rows of a view file with the dialog's defaults (Use false, period "1",
// type empty, style 0, colour 0, weight 0, Chart as Use); none for a file
// of another kind.
std::vector<TVolatilityPlotRow> ReadVolatilityPlotRows(const std::string& FileName);
// Writes one "VolatilityPlot" object per row, replacing the file.
void WriteVolatilityPlotRows(const std::string& FileName, const std::vector<TVolatilityPlotRow>& Rows);

// A period edited on the chart, written back into the view file's object
// at Index - 1 with the plot's line; false (nothing written) when the file
// is no view or has too few objects.
bool WritePlotPeriodBack(const std::string& FileName, int Index, int Period, int LineStyle, TColor LineColor,
                         int LineWeight);

// The views folder "Settings/VolChartPlots/" and a view's file.
std::string VolatilityViewFolder();
std::string VolatilityViewFile(const std::string& ViewName);
// The folder and an empty "Default View" file, created when missing.
void EnsureDefaultVolatilityView();
// The names of the folder's ".vch" files, sorted ignoring case.
std::vector<std::string> VolatilityViewNames();
// A name that stays a plain file name in the views folder.
bool ValidVolatilityViewName(const std::string& Name);
// Writes a view without plots.
void WriteEmptyVolatilityView(const std::string& FileName);

// The decile table's columns, and one row's texts for a value.
inline constexpr int kDecileTableColumns = 15;
extern const char* const DecileTableColumns[kDecileTableColumns];
inline constexpr TColor kDecileTableColor = 16377798;
inline constexpr TColor kDecileHighlightColor = 16744576;
struct TDecileRowTexts {
  std::array<std::string, kDecileTableColumns> Texts;  // the "Chart" column is empty
  int HighlightColumn = 4;  // the numbered column of the decile; "Decile" for 0
};
TDecileRowTexts DecileRowTexts(const std::string& Name, double Value, const TDecile& Decile);

// "Decile Months" above 999 comes back as 999 (Beeped set).
int ClampDecileMonths(int Months, bool& Beeped);

}  // namespace mivo
