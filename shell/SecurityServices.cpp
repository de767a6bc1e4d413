// The security and price-data services: securities of the
// default price database, descriptions and instrument kinds from the symbols
// database, data currency and the requests to the remote-data router.
#include "shell/SecurityServices.h"

#include <cmath>

#include "base/Dialogs.h"
#include "chart/MIVOCharter.h"
#include "base/Formatting.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"

namespace mivo {

const TVolatilityKindInfo VolatilityKinds[kVolatilityKindCount] = {
    {"Auto Bands", 0},
    {"All Calls and Puts", 141},
    {"All Calls", 155},
    {"All Puts", 156},
    {"All Calls or All Puts", 0},
    {"Put/Call Ratio", 161},
    {"7 to 30 Day Calls and Puts", 157},
    {"30 to 60 Day Calls and Puts", 158},
    {"60 to 90 Day Calls and Puts", 159},
    {"Over 90 Day Calls and Puts", 160},
    {"Calls 0 to 30 Days", 0},
    {"Calls 30 to 60 Days", 0},
    {"Calls 60 to 90 Days", 0},
    {"Calls Over 90 Days", 0},
    {"Puts 0 to 30 Days", 0},
    {"Puts 30 to 60 Days", 0},
    {"Puts 60 to 90 Days", 0},
    {"Puts Over 90 Days", 0},
};

namespace {

const char* const kNoDefaultDatabase =
    "Unable to Initialise the Default Database. Please check your Database Settings.";

TDateTime HookNow() {
  const auto& now = SecurityServiceHooks().Now;
  return now ? now() : Now();
}

// 0 Saturday, 1 Sunday, 2 Monday ... 6 Friday.
int WeekdayFromSaturday(TDateTime t) {
  const long day = static_cast<long>(std::floor(t));
  return static_cast<int>(((day % 7) + 7) % 7);
}

// The day reached by stepping back the number of weekdays from the day.
TDateTime StepBackWeekdays(TDateTime from, int count) {
  TDateTime day = std::floor(from);
  while (count > 0) {
    day -= 1;
    const int w = WeekdayFromSaturday(day);
    if (w != 0 && w != 1) --count;
  }
  return day;
}

TSymbolRec SymbolRecOf(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence) {
  TSymbolRec rec;
  rec.Symbol = Symbol;
  rec.Exchange = Exchange;
  rec.Occurrence = Occurrence;
  return rec;
}

void RequestChartData(IObserver* Chart, const std::string& Symbol, const std::string& Exchange,
                      std::int32_t Occurrence, TDateTime From, std::uint8_t Kind) {
  TSymbolRec rec = SymbolRecOf(Symbol, Exchange, Occurrence);
  TSecurityServices::GetInstrument(rec, rec.Instrument);
  RemoteData()->RequestData(rec, Chart, From, 12, Kind);
}

[[noreturn]] void InvalidCompression() { throw Exception("Error: TGlobalFunctions.DownloadCustom: Invalid Compression"); }

}  // namespace

void InstallSecurityServices() {
  TQuoteServices& q = QuoteServices();
  q.ExchangeTimeOffset = [](const std::string& Exchange) {
    TClientExchangeList* list = SymbolsDatabase->GetExchanges();
    return list ? list->GetTimeOffset(Exchange) : 0.0;
  };
  q.CompleteSymbolRec = [](TSymbolRec& Record) { return SymbolsDatabase->CompleteSymbolRec(Record); };
  q.GetInstrument = [](const TSymbolRec& Record, std::string& Instrument) {
    TSecurityServices::GetInstrument(Record, Instrument);
  };
  q.IsDataOutOfDate = &TSecurityServices::IsDataOutOfDate;
  q.LocalCloseBefore = [](const TSymbolRec& Record, TDateTime Day) {
    constexpr std::uint8_t kDaily = 2;
    TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
    TVKTSecurity* s = db ? db->FindSecurity(Record, kDaily) : nullptr;
    // Just before the day's start: the bar of the day itself is not the close before it.
    if (!s || !s->LocateOnOrBefore(std::floor(Day) - 1e-6)) return 0.0;
    return s->GetValueByName("Close");
  };
}

TSecurityServiceHooks& SecurityServiceHooks() {
  static TSecurityServiceHooks hooks;
  return hooks;
}

std::uint8_t CompressionOfPeriod(std::uint8_t Period) {
  switch (Period & 0x7F) {
    case kPeriodTick: return dcTick;
    case kPeriodMinute: return dcMinute;
    case kPeriodWeekly: return dcWeekly;
    case kPeriodMonthly: return dcMonthly;
    case kPeriodYearly: return dcYearly;
    default: return dcDaily;
  }
}

std::vector<TTradeFinderFilter> TradeFinderFilters(int StrategyNumber, std::int32_t MinimumOffset,
                                                  std::int32_t MaximumOffset, int Days) {
  std::vector<TTradeFinderFilter> f;
  auto add = [&f](const char* name, TScannerOperator op, double value) {
    TTradeFinderFilter filter;
    filter.Name = name;
    filter.Value = value;
    filter.Operator = op;
    f.push_back(filter);
  };
  if (MinimumOffset != kOffsetNotGiven && (MinimumOffset > 0 || std::abs(MinimumOffset) < Days))
    add("ExpiryGreater", ioIsGreaterThan, static_cast<double>(Days) + MinimumOffset);
  if (MaximumOffset != kOffsetNotGiven && MaximumOffset > 0)
    add("ExpiryLess", ioIsLessThanOrEqualTo, static_cast<double>(Days) + MaximumOffset);
  switch (StrategyNumber) {
    case 27:
      add("Delta", ioIsGreaterThan, 0.2), add("OpenInt", ioIsGreaterThan, 100), add("OTM", ioIsLessThan, 25);
      break;
    case 29:
    case 46:
      add("MaxStrikeInc", ioIsEqualTo, 15), add("OpenInt", ioIsGreaterThan, 100), add("OTM", ioIsGreaterThan, 1);
      break;
    case 35:
    case 36: add("OpenInt", ioIsGreaterThan, 100), add("ATM", ioIsWithin, 15); break;
    case 43:
      add("Delta", ioIsLessThan, -0.2), add("OpenInt", ioIsGreaterThan, 100), add("OTM", ioIsLessThan, 25);
      break;
    case 60:
    case 75:
      add("MaxStrikeInc", ioIsEqualTo, 10), add("OpenInt", ioIsGreaterThan, 100), add("ATM", ioIsWithin, 25);
      break;
    case 67:
    case 68: add("OpenInt", ioIsGreaterThan, 100), add("ATM", ioIsWithin, 20); break;
    case 71:
    case 72:
      add("TradeCost", ioIsLessThanOrEqualTo, 300), add("OpenInt", ioIsGreaterThan, 100), add("ATM", ioIsWithin, 10);
      break;
    case 81:
    case 82: add("OpenInt", ioIsGreaterThan, 100), add("ATM", ioIsWithin, 25); break;
    case 86: add("Delta", ioIsGreaterThan, 0.7), add("OpenInt", ioIsGreaterThan, 100); break;
    case 87: add("Delta", ioIsLessThan, -0.7), add("OpenInt", ioIsGreaterThan, 100); break;
    default: break;
  }
  return f;
}

// ---------------------------------------------------------------------------
// Lookups

TVKTSecurity* TSecurityServices::GetSecurity(const TSymbolRec& Record, bool& Requested, std::int32_t Options,
                                            std::uint8_t LookupFlag) {
  Requested = false;
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  if (!db) {
    MessageDlg(kNoDefaultDatabase, mtInformation, {mbOK});
    return nullptr;
  }
  TVKTSecurity* security = db->FindSecurity(Record, LookupFlag);
  if (security && security->GetLastDate() != 0) {
    if (!(Options & 1)) CheckDataUpToDate(security);
    if (security->GetDescription().empty()) {
      std::string description;
      try {
        description = MainDatabase->GetSymbolDescription(Record);
      } catch (const Exception&) {
      }
      // The main database knows descriptions through the symbol tree; the symbols tables know them too.
      if (description.empty()) GetSymbolRecDescription(Record, description);
      if (!description.empty()) security->SetDescription(description);
    }
    return security;
  }
  if (RemoteData()->ShowExchangeStatus(Record.Exchange) && !(Options & 2))
    RemoteData()->RequestDataOnDemand(Record, Requested, LookupFlag);
  return security;
}

TVKTSecurity* TSecurityServices::FindSecurity(const TSymbolRec& Record, std::int32_t Options,
                                             std::uint8_t LookupFlag) {
  bool requested = false;
  return GetSecurity(Record, requested, Options, LookupFlag);
}

TVKTSecurity* TSecurityServices::FindSecurityByCode(const std::string& Symbol, const std::string& Exchange,
                                                   std::int32_t Occurrence, std::uint8_t LookupFlag) {
  bool requested = false;
  return GetSecurity(SymbolRecOf(Symbol, Exchange, Occurrence), requested, 0, LookupFlag);
}

bool TSecurityServices::SymbolExists(const TSymbolRec& Record) { return SymbolsDatabase->SymbolExists(Record); }

bool TSecurityServices::GetStoredSymbol(const std::string& Code, std::string& Stored) {
  return SymbolsDatabase->GetStoredSymbol(Code, Stored);
}

bool TSecurityServices::IsStoredSymbol(const std::string& Code) {
  std::string stored;
  return GetStoredSymbol(Code, stored);
}

void TSecurityServices::GetSymbolRecDescription(const TSymbolRec& Record, std::string& Text) {
  Text.clear();
  try {
    SymbolsDatabase->GetSymbolDescription(Record, Text);
  } catch (const std::exception&) {
    Text.clear();
  }
}

void TSecurityServices::GetSymbolDescription(TVKTSecurity* Security, std::string& Text) {
  Text.clear();
  if (!Security) return;
  try {
    TSymbolRec rec = SymbolRecOf(Security->GetSymbol(), Security->GetExchange(), Security->GetOccurrence());
    GetSymbolRecDescription(rec, Text);
  } catch (const std::exception&) {
    Text.clear();
  }
}

void TSecurityServices::GetInstrument(const TSymbolRec& Record, std::string& Text) {
  Text.clear();
  SymbolsDatabase->GetInstrument(Record, Text);
}

void TSecurityServices::GetInstrumentOfSymbol(const std::string& Code, std::string& Text) {
  Text.clear();
  SymbolsDatabase->GetInstrumentOfCode(Code, Text);
}

void TSecurityServices::CompleteSymbolInstrument(TSymbolRec& Record) {
  if (!Trim(Record.Instrument).empty()) return;
  if (TVKTSecurity* security = FindSecurity(Record, 0, 2)) Record.Instrument = security->GetInstrument();
}

void TSecurityServices::SecurityToSymbolRec(TVKTSecurity* Security, TSymbolRec& Record) {
  ClearSymbolRec(Record);
  if (!Security) return;
  Record.Symbol = Security->GetSymbol();
  Record.Exchange = Security->GetExchange();
  Record.Occurrence = Security->GetOccurrence();
  Record.Instrument = Security->GetInstrument();
  Record.Description = Security->GetDescription();
}

void TSecurityServices::GetLastSymbol(TSymbolRec& Record) {
  ClearSymbolRec(Record);
  if (TMRUSymbolList* recent = SymbolsDatabase->GetRecentSymbols()) Record = recent->LastSymbol;
}

void TSecurityServices::AddRecentSymbol(const TSymbolRec& Record) {
  TSymbolRec copy = Record;
  SymbolsDatabase->CompleteSymbolRec(copy);
  if (TMRUSymbolList* recent = SymbolsDatabase->GetRecentSymbols()) recent->AddSymbol(copy, true);
}

void TSecurityServices::ShowNoDataMessage(const TSymbolRec& Record) {
  MessageDlg(Format("There is No Data Available For %s on Exchange %s.", Record.Symbol.c_str(),
                    Record.Exchange.c_str()),
             mtInformation, {mbOK});
}

bool TSecurityServices::IsOnline() { return RemoteData()->IsOnline(); }

void TSecurityServices::GetDataOnDemandServer(std::string& Address) {
  Address.clear();
  try {
    if (TServerList* servers = MainDatabase->Servers()) Address = servers->DemandServerAddress();
  } catch (const Exception&) {
  }
}

// ---------------------------------------------------------------------------
// Data currency

std::int32_t TSecurityServices::DaysOutOfDate(const std::string& Exchange, bool AfterClose, TDateTime LastDataDate) {
  TClientExchangeList* exchanges = SymbolsDatabase->GetExchanges();
  if (!exchanges || !exchanges->FindByCode(Exchange)) return 99999;
  TDateTime t = HookNow() + exchanges->GetTimeOffset(Exchange);
  const double time = t - std::floor(t);
  if (AfterClose && time > 0.70833333)
    t += 1;
  else if (time < 0.375)
    t -= 1;
  std::int32_t days = static_cast<std::int32_t>(std::floor(t)) - static_cast<std::int32_t>(std::floor(LastDataDate));
  const int weekday = WeekdayFromSaturday(t);
  if (AfterClose || !RemoteData()->IsExchangeServed(Exchange)) {
    if (weekday == 1) days -= 1;
    if (weekday == 2) days -= 2;
  } else {
    if (weekday == 1) days -= 2;
    if (weekday == 0) days -= 1;
  }
  return days;
}

bool TSecurityServices::IsDataOutOfDate(const std::string& Exchange, bool AfterClose, TDateTime LastDataDate) {
  TClientExchangeList* exchanges = SymbolsDatabase->GetExchanges();
  if (!exchanges || !exchanges->FindByCode(Exchange)) return false;
  const std::int32_t days = DaysOutOfDate(Exchange, AfterClose, LastDataDate);
  if (AfterClose || !RemoteData()->IsExchangeServed(Exchange)) return days > 1;
  return days > 0;
}

void TSecurityServices::CheckDataUpToDate(TVKTSecurity* Security) {
  if (!Security) return;
  TDateTime from = -1;
  const std::uint8_t p = CompressionOfPeriod(Security->GetPeriod());
  const TDateTime last = Security->GetLastDate();
  if (p == dcTick || p == dcMinute)
    from = last;
  else if (p >= dcHourly && p <= dcQuarterly && IsDataOutOfDate(Security->GetExchange(), true, last))
    from = last + 1;
  if (from == -1) return;
  TSymbolRec rec = SymbolRecOf(Security->GetSymbol(), Security->GetExchange(), Security->GetOccurrence());
  rec.Instrument = Security->GetInstrument();
  TRemoteData* router = RemoteData();
  if (router->ShowExchangeStatus(rec.Exchange) && !router->IsSymbolServed(rec, p) &&
      AskCheckRemoteServers(rec.Symbol, rec.Exchange))
    router->RequestData(rec, nullptr, from, 6, p);
}

bool TSecurityServices::AskCheckRemoteServers(const std::string& Symbol, const std::string& Exchange) {
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  switch (settings->ReadOldDataUpdateType()) {
    case duNone: return false;
    case duAuto: return true;
    default: break;
  }
  const std::string text = Format(
      "Data for %s on Exchange %s is out of date.\r\rWould you like to check the remote data servers?",
      Symbol.c_str(), Exchange.c_str());
  bool ticked = false;
  int answer;
  if (const auto& ask = SecurityServiceHooks().DontAskQuestion) {
    answer = ask(text, ticked);
  } else {
    // Without the window layer's box: the question alone; the box's state comes back as "1".
    TDialogAnswer a = AskDialog(MessageRequest(text, std::string(), mtInformation, {mbYes, mbNo}));
    answer = a.modalResult;
    ticked = a.value == "1";
  }
  const bool yes = answer == mrYes;
  if (ticked) settings->SetOldDataUpdateType(yes ? duAuto : duNone);
  return yes;
}

double TSecurityServices::GetAveragePrice(TVKTSecurity* Security, std::uint16_t RecordCount) {
  if (!Security || RecordCount == 0) return 0;
  TVKTDataRecordArray records(RecordCount);
  int count = 0;
  Security->GetRecordsUpTo(records, RecordCount - 1, Security->GetLastDate(), count);
  const int k = static_cast<std::uint16_t>(count);
  if (k == 0) return 0;
  double sum = 0;
  for (int i = 0; i < k && i < static_cast<int>(records.size()); ++i) sum += records[static_cast<std::size_t>(i)].Close;
  return sum / k;
}

// ---------------------------------------------------------------------------
// Quotes on charts

void TSecurityServices::UpdateChartFromQuote(TCharter* Chart, TQuote* Quote) {
  if (!Chart || !Quote) return;
  TDateTime at = 0;
  if (Quote->InstrumentKind == itForex) {
    Quote->Values[qvKind] = qkTick;
    at = Quote->Values[qvTradeDateTime];
  } else {
    if (static_cast<int>(std::trunc(Quote->Values[qvKind])) == qkNotCharted) return;
    at = Quote->Values[qvExtra];
  }
  TSeries* main = Chart->BaseSeries();
  TSeriesData* data = main ? main->GetSeriesData() : nullptr;
  if (!data || at == 0) return;
  const int kind = static_cast<int>(std::trunc(Quote->Values[qvKind]));
  if (kind != qkDaily && kind != qkTick) return;
  TValueArray values(static_cast<std::size_t>(data->FieldCount()), 0.0);
  for (int i = 0; i < data->FieldCount(); ++i)
    Quote->GetQuoteValueByFieldName(data->GetFieldName(i), kind == qkTick, values[static_cast<std::size_t>(i)]);
  data->AddValuesAndCompress(values, at, kind == qkDaily ? dcDaily : dcTick);
  TChartUpdate bracket(*Chart);
  const TDateArray& dates = Chart->DateArray();
  if (dates.empty() || dates.back() >= std::floor(at)) {
    Chart->SetSlotHasData(true, at);
  } else {
    // A bar of a new day widens the chart to it.
    Chart->SetEndDate(std::floor(at));
    if (!Chart->DateArray().empty()) Chart->SetRightDate(Chart->DateArray().back());
  }
  if (Chart->Databar) Chart->UpdateDatabar(at);
}

// The indicator dialog has written the defaults; the scanner's copy of that
// indicator reads them rather than writing its own older settings over them.
void TSecurityServices::SaveIndicatorDefaults(const std::string& IndicatorName) {
  if (SecurityServiceHooks().ScannerIndicatorDefaults) SecurityServiceHooks().ScannerIndicatorDefaults(IndicatorName);
}

// ---------------------------------------------------------------------------
// Chart downloads

void TSecurityServices::ChartDownloadCaption(IObserver* /*Chart*/, bool Full, std::string& Text) {
  TMIVOKelvarnSettings* s = KelvarnSettings();
  if (Full)
    Text = std::to_string(s->ReadRequestNumber()) + " " + s->ReadRequestType();
  else
    Text = std::to_string(s->ReadRequestTick()) + " Days";
}

void TSecurityServices::ChartDownloadDefault(IObserver* Chart, const std::string& Symbol, const std::string& Exchange,
                                            std::int32_t Occurrence, std::uint8_t Periodicity) {
  TMIVOKelvarnSettings* s = KelvarnSettings();
  const TDateTime today = std::floor(HookNow());
  switch (Periodicity) {
    case dcTick: RequestChartData(Chart, Symbol, Exchange, Occurrence, StepBackWeekdays(today, s->ReadRequestTick()), 0); break;
    case dcMinute:
    case dcHourly:
      RequestChartData(Chart, Symbol, Exchange, Occurrence, StepBackWeekdays(today, s->ReadRequestMinute()), 1);
      break;
    case dcDaily:
    case dcWeekly:
    case dcMonthly:
    case dcYearly:
      RequestChartData(Chart, Symbol, Exchange, Occurrence, IncMonth(today, -s->RequestMonths()), 2);
      break;
    default: InvalidCompression();
  }
}

void TSecurityServices::ChartDownloadCustom(IObserver* Chart, const std::string& Symbol, const std::string& Exchange,
                                           std::int32_t Occurrence, std::uint8_t Periodicity) {
  if (Periodicity > dcYearly) InvalidCompression();
  static const int modes[] = {0, 1, 1, 2, 3, 4, 4, 5};
  int days = 0, months = 0;
  const auto& dialog = SecurityServiceHooks().DownloadCustom;
  if (!dialog || !dialog(modes[Periodicity], days, months)) return;
  const TDateTime today = std::floor(HookNow());
  if (Periodicity == dcTick)
    RequestChartData(Chart, Symbol, Exchange, Occurrence, StepBackWeekdays(today, days), 0);
  else if (Periodicity == dcMinute || Periodicity == dcHourly)
    RequestChartData(Chart, Symbol, Exchange, Occurrence, StepBackWeekdays(today, days), 1);
  else
    RequestChartData(Chart, Symbol, Exchange, Occurrence, IncMonth(today, -months), 2);
}

// ---------------------------------------------------------------------------
// Volatility symbols and the trade finder

void TSecurityServices::AddVolatilitySymbol(const TSymbolRec& Record, int VolatilityKind) {
  if (VolatilityKind < 0 || VolatilityKind >= kVolatilityKindCount) return;
  const TVolatilityKindInfo& kind = VolatilityKinds[VolatilityKind];
  std::array<std::string, kSymbolsFieldCount> texts;
  auto set = [&texts](const char* column, std::string value) {
    for (int i = 0; i < kSymbolsFieldCount; ++i)
      if (std::string(SymbolsFields[static_cast<std::size_t>(i)]) == column) texts[static_cast<std::size_t>(i)] = std::move(value);
  };
  set("SYMBOL_ID", Record.Symbol);
  set("OCCURRENCE", "1");
  set("EXCH_CODE", Record.Exchange);
  set("INSTRUMENT", Record.Instrument);
  set("DESC", kind.Name);
  set("CLASS", "Volatility");
  set("SUBCLASS", kind.Name);
  set("CLASS_ID", kind.ClassId ? std::to_string(kind.ClassId) : std::string());
  SymbolsDatabase->SaveRemoteSymbolTexts(texts, true);
}

void TSecurityServices::OpenTradeFinderFromIV(const TSymbolRec& Record, const std::vector<std::string>* Parameters) {
  if (!Parameters) return;
  auto value = [Parameters](const std::string& name) {
    for (const std::string& entry : *Parameters) {
      const auto eq = entry.find('=');
      if (eq != std::string::npos && entry.compare(0, eq, name) == 0) return entry.substr(eq + 1);
    }
    return std::string();
  };
  TOptionScannerToolInput input;
  input.CurrentPrice = StrToFloatDef(value("CurrentPrice"), 0);
  input.FuturePrice = StrToFloatDef(value("FuturePrice"), 0);
  TryStrToDate(value("CurrentDate"), input.CurrentDate);
  TryStrToDate(value("FutureDate"), input.FutureDate);
  input.Symbol = Record;
  const int days = static_cast<int>(std::floor(input.FutureDate)) - static_cast<int>(std::floor(input.CurrentDate));

  TSecurityServiceHooks& hooks = SecurityServiceHooks();
  int status = hooks.LoadImpliedVolatility ? hooks.LoadImpliedVolatility(Record, days) : -1;
  if (status == -1) {
    MessageDlg(Format("Cannot find IV for %s!", Record.Symbol.c_str()), mtInformation, {mbOK});
    return;
  }
  if (status == 0) {
    status = hooks.ShowIVLoader ? hooks.ShowIVLoader() : 0;
    if (status == 0) {
      MessageDlg(Format("Cannot download IV for %s!", Record.Symbol.c_str()), mtInformation, {mbOK});
      return;
    }
  }
  input.LoaderStatus = status;
  if (!hooks.OptionScannerTool) return;
  std::optional<TOptionScannerToolResult> chosen = hooks.OptionScannerTool(input);
  if (!chosen) return;
  TTradeFinderRequest request;
  request.Symbol = Record;
  request.Name = chosen->StrategyName;
  request.StrategyTexts = {chosen->StrategyName, "Max Profit / Risk", "", "", ""};
  request.OptionFlags = {chosen->OptionFlag1, chosen->OptionFlag2, false};
  request.Filters = TradeFinderFilters(chosen->StrategyNumber, chosen->MinimumOffset, chosen->MaximumOffset, days);
  request.Flag = true;
  if (hooks.OpenTradeFinder) hooks.OpenTradeFinder(request);
}

void TSecurityServices::OpenTradeFinder(const TSymbolRec& Record, const std::string& ScanName, bool Flag,
                                       const std::vector<TTradeFinderFilter>& Filters, int OptionType,
                                       int Volatility, int Outlook, const std::string& About,
                                       const std::string& Placement, const std::string& DebitCredit,
                                       const std::string& Ranking, const std::string& Family) {
  TTradeFinderRequest request;
  request.Symbol = Record;
  request.Name = ScanName;
  request.Flag = Flag;
  request.Filters = Filters;
  request.Preset = true;
  request.OptionType = OptionType;
  request.Volatility = Volatility;
  request.Outlook = Outlook;
  request.About = About;
  request.Placement = Placement;
  request.DebitCredit = DebitCredit;
  request.Ranking = Ranking;
  request.Family = Family;
  request.StrategyTexts = {Family, Ranking, Placement, DebitCredit, About};
  if (SecurityServiceHooks().OpenTradeFinder) SecurityServiceHooks().OpenTradeFinder(request);
}

}  // namespace mivo
