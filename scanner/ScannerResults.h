#pragma once
// Scan results: the table every scan, server reply and pre-computed list
// fills (columns, all rows, the rows the criteria filter shows), the option
// strategy a row may carry, and the ".msr" result file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/ChartListItems.h"
#include "core/OwnedList.h"
#include "core/SymbolListUnit.h"

namespace mivo {

inline constexpr std::uint8_t scDaily = 0, scWeekly = 1;
// "Daily" or "Weekly".
std::string ScanCompressionToText(std::uint8_t Compression);
// Either name, ignoring letter case; Daily for any other text.
std::uint8_t ScanCompressionFromText(const std::string& Text);
// 0 "Setup", 1 "Watch", 2 no text.
std::string ResultTypeToText(std::uint8_t ResultType);
std::uint8_t ResultTypeFromText(const std::string& Text);
// 1 "Long", 2 "Short", 0 no text.
std::string TradeTypeToText(std::uint8_t TradeType);
std::uint8_t TradeTypeFromText(const std::string& Text);

class TScannerResultColumn {
public:
  std::string ColumnName;
  std::string ColumnHint;
  // 0 does not filter, 1 the row must meet this criterion, 2 the row must
  // meet at least one of the columns marked 2.
  std::uint8_t Filter = 1;
  // The criterion shown (from 0); -1 a data column, -2 an action column.
  std::int32_t Sequence = -1;
};

class TPrecomputedScanStrategy {
public:
  // The arrays from the reply's texts of items each followed by "|".
  void SetLegIDs(const std::string& Text);
  void SetLegSymbols(const std::string& Text);
  void SetLegDescriptions(const std::string& Text);
  void SetLegEntryPrices(const std::string& Text);
  void SetLegVolumes(const std::string& Text);
  void SetLegContracts(const std::string& Text);
  void Clear();

  std::int32_t LineId = -1;
  std::int32_t StratId = -1;  // -1: the row has no strategy
  std::string StratDesc;
  std::vector<std::int32_t> LegIDs;
  std::vector<TSymbolRec> LegSymbols;
  std::vector<std::string> LegDescriptions;
  std::vector<double> LegEntryPrices;
  std::vector<double> LegVolumes;
  std::vector<double> LegContracts;
};

class TScannerResultItem {
public:
  // A row for that many criteria: none met, every text "-".
  explicit TScannerResultItem(int CriteriaCount = 0);

  // True when every criterion was met (also when there are none).
  bool AllResultsMet() const;
  // Symbol, exchange, description, occurrence and instrument; Extra left empty.
  void GetSymbolRec(TSymbolRec& Record) const;
  // Both arrays to that length; new entries unmet and "-".
  void Resize(int CriteriaCount);

  TPrecomputedScanStrategy Strategy;
  std::uint8_t Compression = scDaily;
  std::int32_t DataDate = 0;
  std::string Exchange;
  std::int32_t Occurrence = 0;
  std::string Symbol;
  std::string Instrument;
  std::string Description;
  std::vector<bool> Results;
  std::vector<std::string> Display;
  std::int32_t Score = 0;
  std::int32_t ResultsCtr = 0;
  std::int32_t DisplayCtr = 0;
  bool Optionable = false;
  std::uint8_t ResultType = 2;  // 0 Setup, 1 Watch, 2 none
  std::uint8_t TradeType = 0;   // 0 none, 1 Long, 2 Short
};

// Rows; owning or not as the result declares it.
class TScannerResultList {
public:
  explicit TScannerResultList(bool Owning) : Owning_(Owning) {}
  ~TScannerResultList() { Clear(); }
  TScannerResultList(const TScannerResultList&) = delete;
  TScannerResultList& operator=(const TScannerResultList&) = delete;

  int Count() const { return static_cast<int>(Items_.size()); }
  TScannerResultItem* GetItem(int Index) const;  // EListError out of range
  int Add(TScannerResultItem* Item);              // an owning list takes it over
  int Add(std::unique_ptr<TScannerResultItem> Item) { return Add(Item.release()); }
  void Clear();
  void Reserve(int Count) { Items_.reserve(static_cast<std::size_t>(Count < 0 ? 0 : Count)); }
  // The first row with the record's symbol and exchange (letter case
  // ignored) and its occurrence; -1 when none.
  int IndexOfSymbol(const TSymbolRec& Record) const;

private:
  bool Owning_;
  std::vector<TScannerResultItem*> Items_;
};

class TScanerResult {
public:
  TScanerResult();
  virtual ~TScanerResult() = default;
  TScanerResult(const TScanerResult&) = delete;
  TScanerResult& operator=(const TScanerResult&) = delete;

  void Clear(bool ClearColumns, bool ClearSeries);
  // Rebuilds ShownRows from AllRows by the columns' filters, the optionable
  // flag and the result's compression.
  void ApplyFilter();
  void SetOptionablesOnly(bool Flag);
  // The price-chart, buy and sell actions, "Symbol" and "Column1".."ColumnN".
  void AddDefaultColumns();
  // The text of a cell of the shown row at that index.
  void GetCellText(int Column, int Row, std::string& Text, bool Compact) const;
  // One entry per shown row (or per row when none is shown).
  TChartListItemList& GetChartList();
  // A missing file reads as an empty document (true); a damaged one gives
  // false, with the rows read before the damage kept. The filter is not applied.
  bool LoadFromFile(const std::string& FileName);
  // All rows, or the rows the filter shows; then the catalogue of results is
  // refreshed. Raises when the file cannot be written.
  bool SaveToFile(const std::string& FileName, const std::string& ScanName, bool AllRowsToo);
  // Where SaveToFile writes FileName: its own folder, else "Market Scan Results".
  static std::string FilePath(const std::string& FileName);

  std::string AdditionalSeries;
  TOwnedList<TScannerResultColumn> Columns;
  std::uint8_t Compression = scDaily;
  TDateTime DataDate = 0;
  TDateTime DateModified = 0;
  std::string Description;
  TScannerResultList ShownRows{false};
  std::int32_t NumberOfScanners = 0;
  bool OptionablesOnly = false;
  std::string ScanDescription;
  std::string ScanName;
  TDateTime ServerDate = 0;
  TChartListItemList ChartList;
  std::string RemoveSeries;
  TScannerResultList AllRows{true};
  bool HasStrategies = false;
};

class TScannerFunctions {
public:
  // Appends a symbol for every row of the file's own compression, completed
  // from the symbols database; nothing for a missing or damaged file.
  static void LoadSymbolsFromScanResult(TSymbolList& SymbolList, const std::string& FileName);
  // Appends a symbol for every row of the result of that compression, completed likewise.
  static void AddSymbolsOfRows(TSymbolList& SymbolList, const TScanerResult& Result, std::uint8_t Compression);
};

}  // namespace mivo
