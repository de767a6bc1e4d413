#pragma once
// The stock splits the data provider delivered, kept by month for the whole
// run, and the embedded help texts read from "embeddedhelp.txt".
#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/MivoRemoteDataClasses.h"

namespace mivo {

// A split row as the calendar shows it.
struct TStockSplitRow {
  std::int32_t ID = 0, Adjusted = 0;
  std::string Announced, Code, Country, ExDate, Option, Payable, Ratio, Symbol;
};

// What the cache tells when a month arrives.
class ISplitCalendarView {
public:
  virtual ~ISplitCalendarView() = default;
  virtual void RefreshSplits() = 0;
};

// The month key of a symbol's own splits.
inline constexpr int kSymbolSplitsMonth = 1, kSymbolSplitsYear = 9999;

class TStockSpiltsData {
public:
  static TStockSpiltsData& Instance();
  struct TMonth {
    int Year = 0, Month = 0;
    TStockSplitsDataArray Records;
  };
  // The month of the first record's month date; replaces that month's records.
  void StoreMonth(const TStockSplitsDataArray& Records);
  bool HasMonth(int Month, int Year) const;
  // The shown rows of a month: those with both an ex-date and a payable date.
  std::vector<TStockSplitRow> Rows(int Month, int Year) const;
  void RegisterFrame(ISplitCalendarView* Frame);
  void UnregisterFrame(ISplitCalendarView* Frame);
  void Clear() { months_.clear(); }

private:
  std::vector<TMonth> months_;
  std::vector<ISplitCalendarView*> frames_;
};

// The help text of a topic from "embeddedhelp.txt" in the folder (read once
// per folder; topics ignore letter case); empty when there is none.
std::string EmbeddedHelpText(const std::string& Folder, const std::string& Topic);

}  // namespace mivo
