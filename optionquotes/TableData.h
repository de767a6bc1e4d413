#pragma once
// The strategies of an option analysis as the floating "Analysis" tables
// window sees them: one table per strategy with its colour, its five profit
// lines and their dates, and the list of tables. No widgets: the analysis
// frame draws the lines, the tables window only picks and colours them.
//
// Ownership: a table owns its trade detail and its five line series; the
// list owns its tables.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"

namespace mivo {

class TLineSeries;
class TOptionTradeDetail;

inline constexpr int kTableLineCount = 5;

// The colour of profit line Index of a table of colour Base: line 4 the base
// colour, each line below it 18 percent lighter (line 0 72 percent).
TColor TableLineShade(TColor Base, int Index);

class TTableData {
public:
  TTableData();
  ~TTableData();
  TTableData(const TTableData&) = delete;
  TTableData& operator=(const TTableData&) = delete;

  // nullptr outside 0..4.
  TLineSeries* GetLineSeries(int Index) const;
  // Shows or hides all five lines; SetLineActive one of them.
  void SetLinesActive(bool Active);
  void SetLineActive(int Index, bool Active);
  bool LineActive(int Index) const;
  // The lines take the shades of Colour, or the custom colours when set.
  void ApplyColours();
  // The colour ApplyColours gives line Index.
  TColor LineColour(int Index) const;
  void SetCustomColours(const std::vector<TColor>& Colours) { CustomColours = Colours; }
  void ClearCustomColours() { CustomColours.clear(); }
  void ResetLineDates();  // all five today
  void SetLineDate(int Index, std::int32_t Day);
  int DatedLineCount() const;
  // "" without a date, "Exp" on the expiry day, else "<n> days".
  std::string LineCaption(std::int32_t Expiry, int Index) const;
  // Shown, and its trade holds at least one transaction (false without a
  // trade detail).
  bool HasTransactions() const;
  int LegCount() const;
  void BuildLegTexts();

  std::vector<double> Values;
  TColor Colour = clBlack;
  std::vector<std::string> LegTexts;
  std::vector<TColor> CustomColours;
  std::array<std::int32_t, kTableLineCount> LineDates{};
  std::unique_ptr<TOptionTradeDetail> TradeDetail;
  bool Shown = true;
  std::array<double, kTableLineCount> LineValues{-1, -1, -1, -1, -1};
  // The pen of each line (0 solid) and its width in pixels.
  std::array<int, kTableLineCount> PenStyles{};
  std::array<int, kTableLineCount> PenWidths{1, 1, 1, 1, 1};

private:
  std::array<std::unique_ptr<TLineSeries>, kTableLineCount> Lines_;
  std::array<bool, kTableLineCount> Active_{true, true, true, true, true};
};

class TTableDataList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  TTableData* GetTableData(int Index) const;  // nullptr out of range
  TTableData& Add(std::unique_ptr<TTableData> Table);
  void Delete(int Index);
  void Clear() { Items_.clear(); }
  // The smallest non-zero nearest open expiry over the tables' trades, as a
  // whole day; 0 when none.
  std::int32_t NearestExpiry() const;
  int MaxLegCount() const;
  // Every trade detail is valued at the date and price and its legs
  // recompute their option values.
  void SetAnalysis(std::int32_t Day, double Price);
  int ShownCount() const;
  // The index of the N-th shown table counting from 0; -1 when none.
  int ShownTableIndex(int N) const;

private:
  std::vector<std::unique_ptr<TTableData>> Items_;
};

}  // namespace mivo
