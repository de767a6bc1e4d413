#include "backtest/TradingSystems.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "base/TextCodec.h"
#include "core/GeneralUtils.h"
#include "scanner/ScannerFiles.h"

namespace mivo {

namespace {

constexpr int kFileKindSystemTest = 6;

const TObjectFilerObject& ChildOrEmpty(const TObjectFilerObject& parent, const char* name) {
  static const TObjectFilerObject empty;
  const TObjectFilerObject* child = parent.Objects().FindByName(name);
  return child ? *child : empty;
}

void WriteSymbol(TObjectFilerObject& o, const std::string& prefix, const TSymbolRec& rec) {
  o.WriteString(prefix + "Description", rec.Description);
  o.WriteString(prefix + "Exchange", rec.Exchange);
  o.WriteString(prefix + "Instrument", rec.Instrument);
  o.WriteInteger(prefix + "Occurrence", rec.Occurrence);
  o.WriteString(prefix + "Symbol", rec.Symbol);
}

void ReadSymbol(const TObjectFilerObject& o, const std::string& prefix, TSymbolRec& rec) {
  rec.Description = o.ReadString(prefix + "Description", std::string());
  rec.Exchange = o.ReadString(prefix + "Exchange", std::string());
  rec.Instrument = o.ReadString(prefix + "Instrument", std::string());
  rec.Occurrence = o.ReadInteger(prefix + "Occurrence", 0);
  rec.Symbol = o.ReadString(prefix + "Symbol", std::string());
}

// The criteria items a saved part never keeps: their data belongs to one run.
void RemoveUnsavedItems(TScannerCriteriaItemList& items) {
  for (int i = items.Count() - 1; i >= 0; --i) {
    const TScannerCriteriaItem* item = items.GetItem(i);
    if (item->ItemName == "ABC Points" || item->GroupName == "Fundamental Experts") items.Delete(i);
  }
}

// Reads the document at Path for a part's rewrite; an absent file is an empty document.
void ReadForRewrite(TObjectFiler& filer, const std::string& path) {
  LoadBacktestDocument(filer, path);
  if (filer.FileType().empty()) filer.SetFileType(ScannerFileKindName(kFileKindSystemTest));
  filer.SetVersion(1.0);
}

TObjectFilerObject& TopObject(TObjectFiler& filer) {
  if (filer.Objects().Count() == 0) filer.Objects().Add(std::make_unique<TObjectFilerObject>(std::string()));
  return *filer.Objects().GetItem(0);
}

// The part's child emptied of what it held.
TObjectFilerObject& FreshChild(TObjectFilerObject& top, const char* name) {
  TObjectFilerObject* child = top.GetObject(name);
  child->Objects().Clear();
  child->Properties().Clear();
  return *child;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSystemActionItem

void TSystemActionItem::LoadFromFiler(const TObjectFilerObject& o) {
  TransactionType = static_cast<std::uint8_t>(o.ReadInteger("TransactionType", 0));
  PriceField = static_cast<std::uint8_t>(o.ReadInteger("PriceField", 0));
  EnterExitLevel = static_cast<std::uint8_t>(o.ReadInteger("EnterExitLevel", 0));
  MinDaysToWait = o.ReadInteger("MinDaysToWait", 0);
  MaxDaysToWait = o.ReadInteger("MaxDaysToWait", 0);
  Points = o.ReadInteger("Points", 0);
  PointType = static_cast<std::uint8_t>(o.ReadInteger("PointType", 0));
  PointsDirection = o.ReadInteger("PointsDirection", 0);
}

void TSystemActionItem::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteInteger("TransactionType", TransactionType);
  o.WriteInteger("PriceField", PriceField);
  o.WriteInteger("EnterExitLevel", EnterExitLevel);
  o.WriteInteger("MinDaysToWait", MinDaysToWait);
  o.WriteInteger("MaxDaysToWait", MaxDaysToWait);
  o.WriteInteger("Points", Points);
  o.WriteInteger("PointType", PointType);
  o.WriteInteger("PointsDirection", PointsDirection);
}

std::string TSystemActionItem::GetTimingText(int Kind) const {
  std::string text = Kind == tkEntryTiming ? "Enter on Signal Day" : Kind == tkExitTiming ? "Exit on Signal Day" : "";
  if (MinDaysToWait != 0) text += " + " + IntToStr(MinDaysToWait);
  if (MaxDaysToWait != 0) text += " < " + IntToStr(MaxDaysToWait);
  return text;
}

std::string TSystemActionItem::GetPriceText(int Kind) const {
  std::string text = Kind == tkEntryPrice ? "Enter at " : Kind == tkExitPrice ? "Exit at " : "";
  if (Points != 0) {
    const char* unit = PointType == 0 ? "Cent(s)" : PointType == 1 ? "Point(s)" : PointType == 2 ? "Percent" : "";
    text += IntToStr(Points) + " " + unit + (PointsDirection != 0 ? " below the " : " above the ");
  }
  switch (PriceField) {
    case mdfFirst: text += "Open "; break;
    case mdfLast: text += "Close "; break;
    case mdfHighLow: text += "High/Low "; break;
    default: break;
  }
  switch (EnterExitLevel) {
    case 0: text += "of the signal day."; break;
    case 1: text += Kind == tkExitPrice ? "of the Exit day." : "of the Entry day."; break;
    case 2: text += "of the \"C\" day."; break;
    default: break;
  }
  return text;
}

// ---------------------------------------------------------------------------
// TStop, TRules, TActiveTrigger

void TStop::LoadFromFiler(const TObjectFilerObject& Object) {
  Name = Object.ReadString("Name", "Stop");
  TSystemStopList fresh;
  fresh.LoadFromFiler(ChildOrEmpty(Object, "SystemStops"));
  Stops.Swap(fresh);
}

void TStop::SaveToFiler(TObjectFilerObject& Object) const {
  Object.WriteString("Name", Name);
  Stops.SaveToFiler(*Object.GetObject("SystemStops"));
}

void TRules::LoadFromFiler(const TObjectFilerObject& o) {
  UseAvailableBalance = o.ReadBoolean("UseAvailableBalance", false);
  UseOpeningBalance = o.ReadBoolean("UseOpeningBalance", false);
  MinimumAccountBalance = o.ReadFloat("MinimumAccountBalance", 0);
  SharePercentage = o.ReadFloat("SharePercentage", 5);
  AllowSimultaneousTrades = o.ReadBoolean("AllowSimultaneousTrades", false);
  AllowTransactionsWhenInsufficientFunds = o.ReadBoolean("AllowTransactionsWhenInsufficientFunds", false);
  AnnualInterestRate = o.ReadFloat("AnnualInterestRate", 0);
  Brokerage = DoubleToCurrency(o.ReadFloat("Brokerage", 0));
  Direction = o.ReadString("Direction", "Long");
  MartingaleType = o.ReadString("MartingaleType", std::string());
  Dividends = o.ReadFloat("Dividends", 0);
  MarginRequirements = o.ReadBoolean("MarginRequirements", false);
  PyramidDown = o.ReadBoolean("PyramidDown", false);
  PyramidUp = o.ReadBoolean("PyramidUp", false);
  RebalancePortfolio = o.ReadBoolean("RebalancePortfolio", false);
}

void TRules::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteBoolean("UseAvailableBalance", UseAvailableBalance);
  o.WriteBoolean("UseOpeningBalance", UseOpeningBalance);
  o.WriteFloat("MinimumAccountBalance", MinimumAccountBalance);
  o.WriteFloat("SharePercentage", SharePercentage);
  o.WriteBoolean("AllowSimultaneousTrades", AllowSimultaneousTrades);
  o.WriteBoolean("AllowTransactionsWhenInsufficientFunds", AllowTransactionsWhenInsufficientFunds);
  o.WriteFloat("AnnualInterestRate", AnnualInterestRate);
  o.WriteFloat("Brokerage", CurrencyToDouble(Brokerage));
  o.WriteString("Direction", Direction);
  o.WriteString("MartingaleType", MartingaleType);
  o.WriteFloat("Dividends", Dividends);
  o.WriteBoolean("MarginRequirements", MarginRequirements);
  o.WriteBoolean("PyramidDown", PyramidDown);
  o.WriteBoolean("PyramidUp", PyramidUp);
  o.WriteBoolean("RebalancePortfolio", RebalancePortfolio);
}

void TActiveTrigger::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteFloat("ActivatedDay", ActivatedDay);
  o.WriteString("Symbol", SymRec.Symbol);
  o.WriteString("Exchange", SymRec.Exchange);
  o.WriteInteger("Occurrence", SymRec.Occurrence);
  o.WriteFloat("DataDateTime", Bar.Date);
  o.WriteFloat("OpenPrice", Bar.Open);
  o.WriteFloat("HighPrice", Bar.High);
  o.WriteFloat("LowPrice", Bar.Low);
  o.WriteFloat("ClosePrice", Bar.Close);
  o.WriteFloat("BidPrice", Bar.Bid);
  o.WriteFloat("AskPrice", Bar.Ask);
  o.WriteInt64("Volume", Bar.Volume);
  o.WriteInt64("OpenInterest", Bar.OpenInterest);
  o.WriteInteger("TradeNumber", TradeNumber);
  SaveWavePoints(o, WavePoints);
}

// ---------------------------------------------------------------------------
// TSystemTest

TSystemTest::TSystemTest() {
  EndDate = Today();
  StartDate = EndDate - 365;
}

void TSystemTest::SetSymbolRec(const TSymbolRec& Rec) {
  SymRec.Symbol = Rec.Symbol;
  SymRec.Exchange = Rec.Exchange;
  SymRec.Occurrence = Rec.Occurrence;
  SymRec.Instrument = Rec.Instrument;
}

void TSystemTest::SetStartDate(TDateTime Date) {
  StartDate = Date;
  if (StartDate > 0 && EndDate > 0) BuildStatisticsPeriods();
}

void TSystemTest::SetEndDate(TDateTime Date) {
  EndDate = Date;
  if (StartDate > 0 && EndDate > 0) BuildStatisticsPeriods();
}

void TSystemTest::AddTrade(std::unique_ptr<TSystemTrade> Trade) {
  const double value = Trade->SharesBought * Trade->EntryPrice;
  // A long pays for its shares and one brokerage; a short receives the
  // sale less one brokerage.
  Accountbalance += Trade->Long ? -(value + Trade->Brokerage) : value - Trade->Brokerage;
  AllTrades.Add(std::move(Trade));
}

void TSystemTest::BuildStatisticsPeriods(const TFormatSettings& Fs) {
  if (StartDate == 0 || EndDate == 0) return;
  // Dates no calendar has (a damaged file) give no periods.
  if (!DateTimeInRange(StartDate) || !DateTimeInRange(EndDate)) return;
  const TDateTime start = std::trunc(StartDate), end = std::trunc(EndDate);
  YearlyStatistics.Clear();
  MonthlyStatistics.Clear();
  YearlyStatistics.Add(std::make_unique<TStatistics>("All Trades", start, end));
  MonthlyStatistics.Add(std::make_unique<TStatistics>("All Trades", start, end));
  const int firstYear = YearOf(start), lastYear = YearOf(end);
  if (firstYear > lastYear) return;
  for (int y = firstYear; y <= lastYear; ++y)
    YearlyStatistics.Add(std::make_unique<TStatistics>(IntToStr(y), EncodeDate(y, 1, 1), EncodeDate(y, 12, 31)));
  for (int y = firstYear; y <= lastYear; ++y)
    for (int m = y == firstYear ? MonthOf(start) : 1; m <= 12; ++m)
      MonthlyStatistics.Add(std::make_unique<TStatistics>(Fs.ShortMonthNames[m - 1] + " " + IntToStr(y),
                                                          EncodeDate(y, m, 1), EncodeDate(y, m, DaysInMonth(y, m))));
}

std::string TSystemTest::ExportText(const TFormatSettings& Fs) const {
  // Numbers always with "." so a comma-decimal locale cannot shift the columns.
  TFormatSettings fs = Fs;
  fs.DecimalSeparator = '.';
  std::string text =
      "TradeNumber,Symbol,Exchange,EntryDate,EntryPrice,SharesBought,Last,MAE, MFE, ExitDate,MAE%,MFE%,ExitPrice,"
      "ExitType,RealisedProfit,Profit%,Direction,Classification,";
  if (AllTrades.Count() > 0) {
    const TTradeInfoList& infos = AllTrades.GetItem(0)->TradeInfoList;
    for (int i = 0; i < infos.Count(); ++i) text += CsvField(infos.GetItem(i)->InfoName) + ",";
  }
  text += "\r\n";
  for (int i = 0; i < AllTrades.Count(); ++i) {
    const TSystemTrade& t = *AllTrades.GetItem(i);
    const std::string fields[] = {IntToStr(t.TradeNumber),
                                  t.Security.Symbol,
                                  t.Security.Exchange,
                                  DateToStrDef(t.EntryData.TradeDate, {}, fs),
                                  FormatFloat("0.00", t.EntryPrice, fs),
                                  IntToStr(t.SharesBought),
                                  FormatFloat("0.00", t.CurrentClose, fs),
                                  t.GetDisplayText(mdfMAE, fs),
                                  t.GetDisplayText(mdfMFE, fs),
                                  DateToStrDef(t.ExitData.TradeDate, {}, fs),
                                  t.GetDisplayText(mdfMAEPercent, fs),
                                  t.GetDisplayText(mdfMFEPercent, fs),
                                  FormatFloat("0.00", t.ExitPrice, fs),
                                  t.ExitType,
                                  FormatFloat("0.00", t.GetNetProfit(), fs),
                                  FormatFloat("0.00", t.GetProfitPercent(), fs),
                                  t.Long ? "Long" : "Short",
                                  std::string()};
    for (const std::string& f : fields) text += CsvField(f) + ",";
    for (int k = 0; k < t.TradeInfoList.Count(); ++k) text += CsvField(t.TradeInfoList.GetItem(k)->Text(fs)) + ",";
    text += "\r\n";
  }
  return text;
}

void TSystemTest::ExportTrades(const std::string& Path, const TFormatSettings& Fs) const {
  SaveBytesToFile(Path, Utf8ToCp1252(ExportText(Fs)));
}

void TSystemTest::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteBoolean("Active", Active);
  o.WriteBoolean("AutoRun", AutoRun);
  o.WriteFloat("EndDate", EndDate);
  o.WriteFloat("LastDateTested", LastDateTested);
  o.WriteFloat("LastRun", LastRun);
  o.WriteInteger("PercentDone", PercentDone);
  o.WriteString("SearchGroupName", SearchGroupName);
  o.WriteInteger("SearchType", SearchType);
  o.WriteFloat("StartCapital", CurrencyToDouble(StartCapital));
  o.WriteFloat("MinimumTradeValue", CurrencyToDouble(MinimumTradeValue));
  o.WriteFloat("StartDate", StartDate);
  o.WriteString("Name", Name);
  o.WriteInteger("ScanProgress", ScanProgress);
  o.WriteInteger("ScanTotal", ScanTotal);
  o.WriteString("SymRecDescription", SymRec.Description);
  o.WriteString("SymRecExchange", SymRec.Exchange);
  o.WriteString("SymRecInstrument", SymRec.Instrument);
  o.WriteInteger("SymRecOccurrence", SymRec.Occurrence);
  o.WriteString("SymRecSymbol", SymRec.Symbol);
  WriteSymbol(o, "SaveStateSymRec", SaveStateSymRec);
  o.WriteFloat("SaveStateDate", CurrentDate);
  o.WriteFloat("CurrentDate", CurrentDate);
  o.WriteString("CurrentSymbol", CurrentSymbol);
  o.WriteFloat("Accountbalance", Accountbalance);
  o.WriteFloat("RunningBalance", RunningBalance);
  o.WriteFloat("Profit", Profit);
  Rules.SaveToFiler(*o.GetObject("PortfolioManagementRules")->GetObject("Rules"));
  AllTrades.SaveToFiler(*o.GetObject("SystemTradeList"));
  PendingEntries.SaveToFiler(*o.GetObject("ActivatedEntryList"));
  TObjectFilerObject& triggers = *o.GetObject("ActivatedExitList")->GetObject("ActiveTriggerList");
  for (int i = 0; i < PendingExits.Count(); ++i) {
    auto child = std::make_unique<TObjectFilerObject>("ActiveTrigger");
    PendingExits.GetItem(i)->SaveToFiler(*child);
    triggers.Objects().Add(std::move(child));
  }
}

void TSystemTest::LoadFromFiler(const TObjectFilerObject& o) {
  Active = o.ReadBoolean("Active", true);
  AutoRun = o.ReadBoolean("AutoRun", true);
  EndDate = o.ReadFloat("EndDate", 0);
  LastDateTested = o.ReadFloat("LastDateTested", 0);
  LastRun = o.ReadFloat("LastRun", 0);
  PercentDone = o.ReadInteger("PercentDone", 0);
  SearchGroupName = o.ReadString("SearchGroupName", std::string());
  SearchType = static_cast<std::uint8_t>(o.ReadInteger("SearchType", 0));
  StartCapital = DoubleToCurrency(o.ReadFloat("StartCapital", 0));
  MinimumTradeValue = DoubleToCurrency(o.ReadFloat("MinimumTradeValue", 0));
  StartDate = o.ReadFloat("StartDate", Today());
  Name = o.ReadString("Name", std::string());
  ScanProgress = o.ReadInteger("ScanProgress", 0);
  ScanTotal = o.ReadInteger("ScanTotal", 0);
  ReadSymbol(o, "SymRec", SymRec);
  ReadSymbol(o, "SaveStateSymRec", SaveStateSymRec);
  SaveStateDate = o.ReadFloat("SaveStateDate", 0);
  Accountbalance = o.ReadFloat("Accountbalance", 0);
  RunningBalance = o.ReadFloat("RunningBalance", 0);
  Profit = o.ReadFloat("Profit", 0);
  CurrentDate = SaveStateDate;
  CurrentSymbol = SaveStateSymRec.Symbol;
  if (const TObjectFilerObject* m = o.Objects().FindByName("PortfolioManagementRules"))
    if (const TObjectFilerObject* r = m->Objects().FindByName("Rules")) Rules.LoadFromFiler(*r);
  TSystemTradeList trades(true);
  trades.LoadFromFiler(ChildOrEmpty(o, "SystemTradeList"));
  AllTrades.Swap(trades);
  // Waiting entries and exits belong to the run that left them.
  PendingEntries.Clear();
  PendingExits.Clear();
  BuildStatisticsPeriods();
}

// ---------------------------------------------------------------------------
// TTradingSystem

namespace {

// What LoadFromFile reads, taken over only once all of it was read.
struct TReadParts {
  bool has[10] = {};
  TScannerCriteriaItemList criteria[4];  // long entry, long exit, short entry, short exit
  TSystemStopList stops[2];              // long, short
  TSystemActionItem actions[4];          // long entry, long exit, short entry, short exit
  std::string names[6];
  TMemoryStream about;
  TSystemTestList tests;
};

const char* const kNameKeys[6] = {"LongEntryName", "LongExitName", "LongStopName",
                                  "ShortEntryName", "ShortExitName", "ShortStopName"};

}  // namespace

void TTradingSystem::LoadFromFile(const std::string& Path) {
  TObjectFiler filer;
  if (!LoadBacktestDocument(filer, Path) || filer.Objects().Count() == 0) return;
  const TObjectFilerObject& top = *filer.Objects().GetItem(0);
  TReadParts read;
  std::string* const current[6] = {&LongEntryName, &LongExitName, &LongStopName,
                                   &ShortEntryName, &ShortExitName, &ShortStopName};
  for (int i = 0; i < 6; ++i) read.names[i] = top.ReadString(kNameKeys[i], *current[i]);
  const char* const criteriaKeys[4] = {"LongEntryScanCriteria", "LongExitScanCriteria", "ShortEntryScanCriteria",
                                       "ShortExitScanCriteria"};
  for (int i = 0; i < 4; ++i)
    if (const TObjectFilerObject* c = top.Objects().FindByName(criteriaKeys[i])) {
      read.criteria[i].LoadFromFiler(*c);
      read.has[i] = true;
    }
  const char* const stopKeys[2] = {"LongStopStrategy", "ShortStopStrategy"};
  for (int i = 0; i < 2; ++i)
    if (const TObjectFilerObject* s = top.Objects().FindByName(stopKeys[i])) {
      read.stops[i].LoadFromFiler(*s);
      read.has[4 + i] = true;
    }
  const char* const actionKeys[4] = {"LongEntryAction", "LongExitAction", "ShortEntryAction", "ShortExitAction"};
  TSystemActionItem* const actions[4] = {&LongEntryAction, &LongExitAction, &ShortEntryAction, &ShortExitAction};
  for (int i = 0; i < 4; ++i) {
    read.actions[i] = *actions[i];
    if (const TObjectFilerObject* a = top.Objects().FindByName(actionKeys[i])) {
      read.actions[i].LoadFromFiler(*a);
      read.has[6 + i] = true;
    }
  }
  // The about text's bytes as stored; a missing one leaves it empty.
  if (const TObjectProperty* about = top.Properties().FindByName("About"))
    read.about.SetBytes(about->Kind() == pkStream ? about->StreamBytes() : about->GetString());
  const TObjectFilerObject& tests = ChildOrEmpty(top, "SystemTestList");
  for (int i = 0; i < tests.Objects().Count(); ++i) {
    auto test = std::make_unique<TSystemTest>();
    test->LoadFromFiler(*tests.Objects().GetItem(i));
    read.tests.Add(std::move(test));
  }

  // Everything was read: take it over.
  for (int i = 0; i < 6; ++i) *current[i] = read.names[i];
  TScannerCriteriaItemList* const criteria[4] = {&LongEntryCriteria.ScanItems, &LongExitCriteria.ScanItems,
                                                 &ShortEntryCriteria.ScanItems, &ShortExitCriteria.ScanItems};
  for (int i = 0; i < 4; ++i)
    if (read.has[i]) {
      criteria[i]->Clear();
      criteria[i]->AssignClones(read.criteria[i]);
    }
  if (read.has[4]) LongStops.Swap(read.stops[0]);
  if (read.has[5]) ShortStops.Swap(read.stops[1]);
  for (int i = 0; i < 4; ++i) *actions[i] = read.actions[i];
  About.SetBytes(read.about.TakeBytes());
  SystemTests.Swap(read.tests);
}

void TTradingSystem::SaveToFile(const std::string& Path) const {
  TObjectFiler filer;
  filer.SetFileType(ScannerFileKindName(kFileKindSystemTest));
  filer.SetVersion(1.0);
  TObjectFilerObject& top = TopObject(filer);
  const std::string* const names[6] = {&LongEntryName, &LongExitName, &LongStopName,
                                       &ShortEntryName, &ShortExitName, &ShortStopName};
  for (int i = 0; i < 6; ++i) top.WriteString(kNameKeys[i], *names[i]);
  TMemoryStream about(About.Bytes());
  top.WriteStream("About", &about);
  auto side = [&](const char* entryKey, const TStandardScannerSearchCriteria& entry, const char* exitKey,
                  const TStandardScannerSearchCriteria& exit, const char* stopKey, const TSystemStopList& stops,
                  const char* entryActionKey, const TSystemActionItem& entryAction, const char* exitActionKey,
                  const TSystemActionItem& exitAction) {
    if (entry.ScanItems.Count() > 0) entry.ScanItems.SaveToFiler(*top.GetObject(entryKey));
    if (exit.ScanItems.Count() > 0) exit.ScanItems.SaveToFiler(*top.GetObject(exitKey));
    if (stops.Count() > 0) stops.SaveToFiler(*top.GetObject(stopKey));
    entryAction.SaveToFiler(*top.GetObject(entryActionKey));
    exitAction.SaveToFiler(*top.GetObject(exitActionKey));
  };
  side("LongEntryScanCriteria", LongEntryCriteria, "LongExitScanCriteria", LongExitCriteria, "LongStopStrategy",
       LongStops, "LongEntryAction", LongEntryAction, "LongExitAction", LongExitAction);
  side("ShortEntryScanCriteria", ShortEntryCriteria, "ShortExitScanCriteria", ShortExitCriteria, "ShortStopStrategy",
       ShortStops, "ShortEntryAction", ShortEntryAction, "ShortExitAction", ShortExitAction);
  TObjectFilerObject& tests = *top.GetObject("SystemTestList");
  for (int i = 0; i < SystemTests.Count(); ++i) {
    auto child = std::make_unique<TObjectFilerObject>("SystemTest");
    SystemTests.GetItem(i)->SaveToFiler(*child);
    tests.Objects().Add(std::move(child));
  }
  filer.SaveToFile(Path);
}

void TTradingSystem::SaveCriteriaPart(const std::string& Path, const char* NameKey, const std::string& Name,
                                      const char* Child, TScannerCriteriaItemList& Items) {
  TObjectFiler filer;
  ReadForRewrite(filer, Path);
  TObjectFilerObject& top = TopObject(filer);
  top.WriteString(NameKey, Name);
  RemoveUnsavedItems(Items);
  Items.SaveToFiler(FreshChild(top, Child));
  filer.SaveToFile(Path);
}

void TTradingSystem::SaveStopPart(const std::string& Path, const char* NameKey, const std::string& Name,
                                  const char* Child, const TSystemStopList& Stops) {
  TObjectFiler filer;
  ReadForRewrite(filer, Path);
  TObjectFilerObject& top = TopObject(filer);
  top.WriteString(NameKey, Name);
  Stops.SaveToFiler(FreshChild(top, Child));
  filer.SaveToFile(Path);
}

void TTradingSystem::SaveLongEntryCriteria(const std::string& Path) {
  SaveCriteriaPart(Path, "LongEntryName", LongEntryName, "LongEntryScanCriteria", LongEntryCriteria.ScanItems);
}
void TTradingSystem::SaveLongExitCriteria(const std::string& Path) {
  SaveCriteriaPart(Path, "LongExitName", LongExitName, "LongExitScanCriteria", LongExitCriteria.ScanItems);
}
void TTradingSystem::SaveShortEntryCriteria(const std::string& Path) {
  SaveCriteriaPart(Path, "ShortEntryName", ShortEntryName, "ShortEntryScanCriteria", ShortEntryCriteria.ScanItems);
}
void TTradingSystem::SaveShortExitCriteria(const std::string& Path) {
  SaveCriteriaPart(Path, "ShortExitName", ShortExitName, "ShortExitScanCriteria", ShortExitCriteria.ScanItems);
}
void TTradingSystem::SaveLongStops(const std::string& Path) {
  SaveStopPart(Path, "LongStopName", LongStopName, "LongStopStrategy", LongStops);
}
void TTradingSystem::SaveShortStops(const std::string& Path) {
  SaveStopPart(Path, "ShortStopName", ShortStopName, "ShortStopStrategy", ShortStops);
}

TSystemTest* TTradingSystem::AddSystemTest() {
  auto test = std::make_unique<TSystemTest>();
  test->SetName(NextTestName());
  TSystemTest* added = test.get();
  SystemTests.Add(std::move(test));
  return added;
}

std::string TTradingSystem::NextTestName() const {
  // The lowest free number: a walk that only counts up would hand out a
  // name in use when the tests are not in number order.
  std::set<std::string> used;
  for (int i = 0; i < SystemTests.Count(); ++i) used.insert(SystemTests.GetItem(i)->Name);
  for (std::int64_t n = 1;; ++n) {
    std::string name = "System Test " + IntToStr(n);
    if (!used.count(name)) return name;
  }
}

std::string TTradingSystem::FilePath(const std::string& Name) {
  return ScannerFilePath(Name, "Trading Systems", ".tds");
}

}  // namespace mivo
