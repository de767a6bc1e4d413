#pragma once
// Trading systems: the long and short trade setups (entry and exit criteria,
// stop strategy, timing and price of the entry and exit), the free "About"
// text and the system tests run on it, with the ".tds" document; and the
// system test with its money-management rules, account, trades and periods.
#include <cstdint>
#include <memory>
#include <string>

#include "backtest/BacktestRecords.h"
#include "backtest/SystemStatistics.h"
#include "backtest/SystemStops.h"
#include "backtest/SystemTrades.h"
#include "base/Currency.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "core/OwnedList.h"
#include "core/SymbolListUnit.h"
#include "scanner/ScannerCriteria.h"

namespace mivo {

// When and at what price an entry or an exit is made.
class TSystemActionItem {
public:
  // Kinds of GetTimingText and GetPriceText.
  enum : int { tkEntryTiming = 0, tkExitTiming = 1, tkEntryPrice = 2, tkExitPrice = 3 };

  void Assign(const TSystemActionItem& Source) { *this = Source; }
  void LoadFromFiler(const TObjectFilerObject& Object);
  void SaveToFiler(TObjectFilerObject& Object) const;
  std::string GetTimingText(int Kind) const;
  std::string GetPriceText(int Kind) const;

  std::uint8_t TransactionType = 1;
  std::uint8_t EnterExitLevel = 0;  // 0 signal day, 1 the action's day, 2 the "C" day
  std::uint8_t PriceField = mdfLast;
  std::int32_t MinDaysToWait = 0;
  std::int32_t MaxDaysToWait = 0;  // 0: no limit
  std::int32_t Points = 0;
  std::uint8_t PointType = 0;  // 0 cents, 1 points, 2 percent
  std::int32_t PointsDirection = 0;  // 0 above, else below
};

// One stop strategy as the run holds it.
class TStop {
public:
  void LoadFromFiler(const TObjectFilerObject& Object);
  void SaveToFiler(TObjectFilerObject& Object) const;

  std::string Name = "Stop";
  TSystemStopList Stops;
};

// Money management of a system test.
class TRules {
public:
  void Assign(const TRules& Source) { *this = Source; }
  // The "Rules" object.
  void LoadFromFiler(const TObjectFilerObject& Object);
  void SaveToFiler(TObjectFilerObject& Object) const;

  bool AllowSimultaneousTrades = false;
  bool AllowTransactionsWhenInsufficientFunds = false;
  double AnnualInterestRate = 0;
  Currency Brokerage = 0;  // per side
  std::string Direction = "Long";
  double Dividends = 0;
  bool MarginRequirements = false;
  std::string MartingaleType;
  bool PyramidDown = false, PyramidUp = false, RebalancePortfolio = false;
  double SharePercentage = 0;
  double MinimumAccountBalance = 0;
  bool UseAvailableBalance = true;
  bool UseOpeningBalance = false;
};

// One exit waiting for its day.
class TActiveTrigger {
public:
  TActiveTrigger(const TSymbolRec& Symbol, std::int32_t Trade, TDateTime Day)
      : ActivatedDay(Day), SymRec(Symbol), TradeNumber(Trade) {}
  void SetBar(const TPriceBar& Bar) { this->Bar = Bar; }
  // The "ActiveTrigger" object (never read back).
  void SaveToFiler(TObjectFilerObject& Object) const;

  TDateTime ActivatedDay = 0;
  TSymbolRec SymRec;
  std::int32_t TradeNumber = 0;
  TPriceBar Bar;
  TWavePoints WavePoints;
};

class TActiveTriggerList : public TOwnedList<TActiveTrigger> {};

class TSystemTest {
public:
  TSystemTest();
  TSystemTest(const TSystemTest&) = delete;
  TSystemTest& operator=(const TSystemTest&) = delete;

  void SetName(const std::string& Value) { Name = Value; }
  // Symbol, exchange, occurrence and instrument.
  void SetSymbolRec(const TSymbolRec& Rec);
  // Each rebuilds the periods once both dates are set.
  void SetStartDate(TDateTime Date);
  void SetEndDate(TDateTime Date);
  void SetProgress(std::int32_t Percent) { PercentDone = Percent; }
  // Appends to AllTrades (which takes it over) and books the entry.
  void AddTrade(std::unique_ptr<TSystemTrade> Trade);
  void BuildStatisticsPeriods(const TFormatSettings& Fs = TFormatSettings::Default());
  // The trades as comma-separated text, replacing the file; raises on a file error.
  void ExportTrades(const std::string& Path, const TFormatSettings& Fs = TFormatSettings::Default()) const;
  // The trades' comma-separated text as ExportTrades writes it (UTF-8).
  std::string ExportText(const TFormatSettings& Fs = TFormatSettings::Default()) const;

  // The "SystemTest" object; loading raises on damaged data.
  void LoadFromFiler(const TObjectFilerObject& Object);
  void SaveToFiler(TObjectFilerObject& Object) const;

  double Accountbalance = 0;
  bool Active = false;
  // Waiting entries are not yet booked in AllTrades: this list owns them.
  TSystemTradeList PendingEntries{true};
  TActiveTriggerList PendingExits;
  bool AutoRun = false;
  TDateTime CurrentDate = 0;
  std::string CurrentSymbol;
  TDateTime EndDate = 0;
  TDateTime LastDateTested = 0, LastRun = 0;
  Currency MinimumTradeValue = 0;
  std::string Name;
  std::int32_t PercentDone = 0;
  double Profit = 0;
  TRules Rules;
  double RunningBalance = 0;
  std::int32_t ScanProgress = 0, ScanTotal = 0;
  std::string SearchGroupName;
  std::uint8_t SearchType = 0;  // 0 one security, 1 a market, 2 a quote list, 3 a scan result
  Currency StartCapital = 0;
  TDateTime StartDate = 0;
  TSymbolRec SymRec;
  TSystemTradeList AllTrades{true};
  TStatisticsList MonthlyStatistics, YearlyStatistics;
  TDateTime SaveStateDate = 0;
  TSymbolRec SaveStateSymRec;
};

class TSystemTestList : public TOwnedList<TSystemTest> {
public:
  void Swap(TSystemTestList& Other) { items_.swap(Other.items_); }
};

// Criteria and stop list of one side of a trade setup.
class TTradingSystem {
public:
  TTradingSystem() = default;
  TTradingSystem(const TTradingSystem&) = delete;
  TTradingSystem& operator=(const TTradingSystem&) = delete;

  // Reads a ".tds" document. The system changes only when the whole
  // document was read: a damaged file, or a stop whose type has no kind,
  // raises EBacktestFileError / ESystemStopError with the reason and leaves
  // every part as it was. A missing file, or one without a top-level object,
  // changes nothing. A part whose object is absent keeps its content.
  void LoadFromFile(const std::string& Path);
  // Writes the whole document, replacing the file.
  void SaveToFile(const std::string& Path) const;
  // Each rewrites its one part inside the document at Path (an absent file
  // gives an empty one); a damaged file raises and is left alone. Before a
  // criteria list is written its "ABC Points" and "Fundamental Experts"
  // items are removed from the system.
  void SaveLongEntryCriteria(const std::string& Path);
  void SaveLongExitCriteria(const std::string& Path);
  void SaveShortEntryCriteria(const std::string& Path);
  void SaveShortExitCriteria(const std::string& Path);
  void SaveLongStops(const std::string& Path);
  void SaveShortStops(const std::string& Path);
  // Appends a test named by NextTestName; answers it.
  TSystemTest* AddSystemTest();
  // "System Test " and the lowest number from 1 that no test's name uses.
  std::string NextTestName() const;
  // Where a trading system of that name lives: its own folder, else "Trading Systems".
  static std::string FilePath(const std::string& Name);

  TMemoryStream About;
  TSystemTestList SystemTests;
  TStandardScannerSearchCriteria LongEntryCriteria, LongExitCriteria;
  TSystemStopList LongStops;
  TSystemActionItem LongEntryAction, LongExitAction;
  TStandardScannerSearchCriteria ShortEntryCriteria, ShortExitCriteria;
  TSystemStopList ShortStops;
  TSystemActionItem ShortEntryAction, ShortExitAction;
  std::string LongEntryName, LongExitName, LongStopName, ShortEntryName, ShortExitName, ShortStopName;

private:
  void SaveCriteriaPart(const std::string& Path, const char* NameKey, const std::string& Name, const char* Child,
                        TScannerCriteriaItemList& Items);
  void SaveStopPart(const std::string& Path, const char* NameKey, const std::string& Name, const char* Child,
                    const TSystemStopList& Stops);
};

}  // namespace mivo
