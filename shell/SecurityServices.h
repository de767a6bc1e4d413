#pragma once
// The security and price-data services: securities of the default price
// database, descriptions and instrument kinds from the symbols database, data
// currency and the requests to the remote-data router.
//
// What they need beside the stores and the router: the clock, the question
// with a "Don't ask me this again" box, and the option windows the trade
// finder is opened through. The windows install the real ones; the defaults
// answer neutrally (the option windows are not available, the question gets
// its default answer).
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"
#include "scanner/ScannerOperators.h"

namespace mivo {

class IObserver;
class TCharter;
class TQuote;
class TVKTSecurity;

// Volatility kinds, by index.
inline constexpr int kVolatilityKindCount = 18;
struct TVolatilityKindInfo {
  const char* Name;  // the description and sub-class of the symbol
  int ClassId;       // 0 is stored as an empty text
};
extern const TVolatilityKindInfo VolatilityKinds[kVolatilityKindCount];

// One filter of the trade finder's option scan.
struct TTradeFinderFilter {
  std::string Name;
  double Value = 0;
  TScannerOperator Operator = ioIsEqualTo;
  // A filter that compares against a statistic also names it and its span.
  std::string Additional;
  double Value2 = 0;
  bool operator==(const TTradeFinderFilter&) const = default;
};

// A day offset the scanner tool leaves out.
inline constexpr std::int32_t kOffsetNotGiven = std::numeric_limits<std::int32_t>::max();

// The trade finder's filters for a strategy: the expiry window from the two
// offsets around Days (the whole days between the current and the future
// date), then the strategy's own filters.
std::vector<TTradeFinderFilter> TradeFinderFilters(int StrategyNumber, std::int32_t MinimumOffset,
                                                  std::int32_t MaximumOffset, int Days);

struct TOptionScannerToolInput {
  double CurrentPrice = 0, FuturePrice = 0;
  TDateTime CurrentDate = 0, FutureDate = 0;
  int LoaderStatus = 0;
  TSymbolRec Symbol;
};
struct TOptionScannerToolResult {
  std::string StrategyName;
  int StrategyNumber = 0;
  bool OptionFlag1 = false, OptionFlag2 = false;
  std::int32_t MinimumOffset = kOffsetNotGiven, MaximumOffset = kOffsetNotGiven;
};
struct TTradeFinderRequest {
  TSymbolRec Symbol;
  std::string Name;
  std::vector<std::string> StrategyTexts;  // five
  std::vector<bool> OptionFlags;           // three
  std::vector<TTradeFinderFilter> Filters;
  bool Flag = false;
  // A preset scan (the start page's strategy wizard): the choice codes
  // (option type 0 both, 1 calls, 2 puts; volatility 0 high, 2 low, 3 any;
  // outlook 0 bullish, 1 neutral, 2 bearish, 3 any) and its texts.
  bool Preset = false;
  int OptionType = 0, Volatility = 3, Outlook = 3;
  std::string About, Placement, DebitCredit, Ranking, Family;
};

struct TSecurityServiceHooks {
  std::function<TDateTime()> Now;
  // Shows the question with the "Don't ask me this again" box: the modal result and the box's state.
  std::function<int(const std::string& Text, bool& Ticked)> DontAskQuestion;
  // The implied-volatility loader: its status after loading (-1 none found,
  // 0 to be downloaded); ShowIVLoader shows it modally and answers the status after.
  std::function<int(const TSymbolRec& Symbol, int DaySpan)> LoadImpliedVolatility;
  std::function<int()> ShowIVLoader;
  std::function<std::optional<TOptionScannerToolResult>(const TOptionScannerToolInput&)> OptionScannerTool;
  std::function<void(const TTradeFinderRequest&)> OpenTradeFinder;
  // The "Download Custom" dialog in a mode (0-5): true on OK with a day or month count.
  std::function<bool(int Mode, int& Days, int& Months)> DownloadCustom;
  // The scanner's "Indicators" item of that name re-reads its indicator's
  // defaults; false when there is no such item.
  std::function<bool(const std::string& IndicatorName)> ScannerIndicatorDefaults;
};
TSecurityServiceHooks& SecurityServiceHooks();

// The quotes' services (core/QuoteDataUnit.h) over the symbols store, the
// settings and the default price database; the program's installer calls it.
void InstallSecurityServices();

// The kind of a security's data period as a compression (tick, minute,
// daily, weekly, monthly, yearly).
std::uint8_t CompressionOfPeriod(std::uint8_t Period);

// The securities of the price databases and their data.
class TSecurityServices {
public:
  static void AddVolatilitySymbol(const TSymbolRec& Record, int VolatilityKind);
  static void GetSymbolRecDescription(const TSymbolRec& Record, std::string& Text);
  static void GetSymbolDescription(TVKTSecurity* Security, std::string& Text);
  static TVKTSecurity* FindSecurity(const TSymbolRec& Record, std::int32_t Options, std::uint8_t LookupFlag);
  static TVKTSecurity* GetSecurity(const TSymbolRec& Record, bool& Requested, std::int32_t Options,
                                   std::uint8_t LookupFlag);
  static TVKTSecurity* FindSecurityByCode(const std::string& Symbol, const std::string& Exchange,
                                          std::int32_t Occurrence, std::uint8_t LookupFlag);
  static bool IsStoredSymbol(const std::string& Code);
  static bool GetStoredSymbol(const std::string& Code, std::string& Stored);
  static bool SymbolExists(const TSymbolRec& Record);
  static void GetInstrument(const TSymbolRec& Record, std::string& Text);
  static void GetInstrumentOfSymbol(const std::string& Code, std::string& Text);
  static void CompleteSymbolInstrument(TSymbolRec& Record);
  static void SecurityToSymbolRec(TVKTSecurity* Security, TSymbolRec& Record);
  static void GetLastSymbol(TSymbolRec& Record);
  static void AddRecentSymbol(const TSymbolRec& Record);
  static void ShowNoDataMessage(const TSymbolRec& Record);
  static bool IsOnline();
  static void GetDataOnDemandServer(std::string& Address);
  static bool IsDataOutOfDate(const std::string& Exchange, bool AfterClose, TDateTime LastDataDate);
  static std::int32_t DaysOutOfDate(const std::string& Exchange, bool AfterClose, TDateTime LastDataDate);
  static void CheckDataUpToDate(TVKTSecurity* Security);
  static bool AskCheckRemoteServers(const std::string& Symbol, const std::string& Exchange);
  static double GetAveragePrice(TVKTSecurity* Security, std::uint16_t RecordCount);
  // The chart's last bar takes the quote's values; an update the chart was
  // already in is left to its owner.
  static void UpdateChartFromQuote(TCharter* Chart, TQuote* Quote);
  // The scanner's indicator of that name takes the indicator's saved defaults.
  static void SaveIndicatorDefaults(const std::string& IndicatorName);
  static void ChartDownloadCaption(IObserver* Chart, bool Full, std::string& Text);
  static void ChartDownloadDefault(IObserver* Chart, const std::string& Symbol, const std::string& Exchange,
                                   std::int32_t Occurrence, std::uint8_t Periodicity);
  static void ChartDownloadCustom(IObserver* Chart, const std::string& Symbol, const std::string& Exchange,
                                  std::int32_t Occurrence, std::uint8_t Periodicity);
  // Name=value entries CurrentPrice, FuturePrice, CurrentDate, FutureDate.
  static void OpenTradeFinderFromIV(const TSymbolRec& Record, const std::vector<std::string>* Parameters);
  // A trade finder that starts the preset scan at once.
  static void OpenTradeFinder(const TSymbolRec& Record, const std::string& ScanName, bool Flag,
                              const std::vector<TTradeFinderFilter>& Filters, int OptionType, int Volatility,
                              int Outlook, const std::string& About, const std::string& Placement,
                              const std::string& DebitCredit, const std::string& Ranking,
                              const std::string& Family);
};

}  // namespace mivo
