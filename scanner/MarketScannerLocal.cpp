#include "scanner/MarketScannerLocal.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/VKTDataClasses.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

const char* const kNoDefaultDatabase =
    "Unable to Initialise the Default Database. Please check your Database Settings.";

TScanDatabaseProvider& Provider() {
  static TScanDatabaseProvider provider;
  return provider;
}

TMIVODatabase* ScanDatabase() {
  if (Provider()) return Provider()();
  return TGlobalFunctions::CurrentDefaultDatabase();
}

bool IsFundamentalGroup(const std::string& group) {
  return group == "Fundamental" || group == "Fundamental Experts";
}

// 0 weighs 5, 1 weighs 4, 2 weighs 3; any other ranking weighs nothing.
int WeightOf(std::uint8_t ranking) { return ranking <= 2 ? 5 - ranking : 0; }

TMIVOPriceDataRecord FromDataRecord(const TVKTDataRecord& r) {
  return {r.Date, r.Open, r.High, r.Low, r.Close, r.Bid, r.Ask, r.Volume, r.OpenInterest};
}

std::int64_t ToInt64(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(v);
}

}  // namespace

TScanDatabaseProvider SetScanDatabaseProvider(TScanDatabaseProvider NewProvider) {
  TScanDatabaseProvider old = std::move(Provider());
  Provider() = std::move(NewProvider);
  return old;
}

void FillLocalStockMarkets(TItemList& Markets) {
  Markets.Clear();
  if (!SymbolsDatabase) return;
  TSymbolListEx stocks;
  SymbolsDatabase->SearchSymbols(stocks, 0, true, false, "", "Stock", "All", "All", 0);
  const TClientExchangeList* exchanges = SymbolsDatabase->GetExchanges();
  if (!exchanges) return;
  std::vector<std::string> seen;  // exchange codes asked already
  for (int i = 0; i < stocks.Count(); ++i) {
    const std::string& code = stocks.TSymbolList::GetItem(i)->Exchange;
    if (std::any_of(seen.begin(), seen.end(), [&](const std::string& c) { return SameText(c, code); })) continue;
    seen.push_back(code);
    // The whole-market search matches an exchange by its country.
    const std::string country = exchanges->GetCountryByMivoCode(code);
    if (country.empty() || Markets.IndexOf(country) >= 0) continue;
    const auto at = std::find_if(Markets.Items.begin(), Markets.Items.end(),
                                 [&](const TItemEntry& e) { return CompareText(e.Text, country) > 0; });
    Markets.Insert(static_cast<int>(at - Markets.Items.begin()), country);
  }
}

TMarketScannerLocal::TMarketScannerLocal()
    : Support(std::make_unique<TScannerItemSupport>()), Quote(std::make_unique<TQuote>(TSymbolRec())) {
  Support->OnLoadPriceData = [this](const std::string& Symbol, const std::string& Exchange,
                                    TMIVOPriceDataRecordArray& Records) { LoadPriceData(Symbol, Exchange, Records); };
  Reset();
}

void TMarketScannerLocal::Reset() {
  Result = nullptr;
  AllLabel = nullptr;
  NoneLabel = nullptr;
  SomeLabel = nullptr;
  ProgressControl = nullptr;
  Criteria = nullptr;
  OnRowAdded = nullptr;
  Symbols.Clear();
  Stopped = false;
  Paused = false;
  StartDate = 0;
  EndDate = 0;
}

bool TMarketScannerLocal::ProcessMessages() {
  if (Processing_ || !OnProcessMessages) return false;
  Processing_ = true;
  try {
    OnProcessMessages();
  } catch (...) {
    Processing_ = false;
    throw;
  }
  Processing_ = false;
  return true;
}

void TMarketScannerLocal::ShowCounts() {
  if (AllLabel) AllLabel(IntToStr(All_));
  if (NoneLabel) NoneLabel(IntToStr(None_));
  if (SomeLabel) SomeLabel(IntToStr(Some_));
}

void TMarketScannerLocal::StartScan() {
  if (!Result || !Criteria) throw Exception("TMarketScannerLocal.StartScan: required fields not set");
  if (Symbols.Count() == 0) {
    MessageDlg("There is nothing to search.", mtInformation, {mbOK});
    return;
  }
  for (const TScanTextEvent* label : {&AllLabel, &NoneLabel, &SomeLabel})
    if (*label) (*label)("0");

  // A file may hold rankings that weigh nothing: with no weight at all
  // every row scores 0 rather than dividing by zero.
  int weights = 0;
  for (int k = 0; k < Criteria->Count(); ++k) weights += WeightOf(Criteria->GetItem(k)->Ranking);
  const double unit = weights > 0 ? 100.0 / weights : 0.0;
  std::vector<double> shares;
  for (int k = 0; k < Criteria->Count(); ++k) shares.push_back(WeightOf(Criteria->GetItem(k)->Ranking) * unit);

  Paused = false;
  Stopped = false;
  Result->NumberOfScanners = Criteria->Count();
  int barCount = 1;
  for (int k = 0; k < Criteria->Count(); ++k) barCount = std::max(barCount, Criteria->GetItem(k)->GetRequiredBars());

  Result->Clear(false, false);
  Result->AllRows.Reserve(Symbols.Count());
  All_ = None_ = Some_ = 0;
  int searched = 0;

  std::vector<std::int32_t> dates;
  if (EndDate == 0) dates.push_back(0);
  else if (StartDate == 0) dates.push_back(EndDate);
  else
    for (std::int32_t d = StartDate; d <= EndDate; ++d) dates.push_back(d);
  const int total = static_cast<int>(dates.size()) * Symbols.Count();

  for (const std::int32_t date : dates) {
    bool allFundamental = true;
    for (int k = 0; k < Criteria->Count(); ++k) {
      TScannerCriteriaItem* item = Criteria->GetItem(k);
      Support->Date = date;
      item->SetScanSupport(Support.get());
      if (!IsFundamentalGroup(item->GroupName)) allFundamental = false;
    }
    for (int i = 0; i < Symbols.Count(); ++i)
      if (!ScanSecurity(date, i, barCount, allFundamental, shares, searched, total)) return;
  }
}

bool TMarketScannerLocal::ScanSecurity(std::int32_t Date, int Index, int BarCount, bool AllFundamental,
                                       const std::vector<double>& Shares, int& Searched, int Total) {
  try {
    ProcessMessages();
    if (ProgressControl) {
      ++Searched;
      ProgressControl(IntToStr(static_cast<std::int64_t>(std::nearbyint(100.0 * Searched / Total))) + "%");
    }
    // Nothing can clear the pause without a way to process events.
    while (Paused && !Stopped)
      if (!ProcessMessages()) break;
    if (Stopped) return false;

    // Kept from one security to the next, as is the read buffer: a scan allocates them once.
    TMIVOPriceDataRecordArray& records = Records_;
    if (Index < 0 || Index >= Symbols.Count()) return true;
    // Filled in place, so its texts keep their storage from one security to the next.
    const TSymbolRec& rec = Rec_;
    Symbols.GetItem(Index)->GetSymbolRec(Rec_);
    const bool loaded = LoadPrices(Date, rec, records, BarCount);
    if (!loaded && !AllFundamental) return true;

    const int last = static_cast<int>(records.size()) - 1;
    TScannerResultItem* row = nullptr;
    double score = 0;
    for (int k = 0; k < Criteria->Count(); ++k) {
      TScannerCriteriaItem* item = Criteria->GetItem(k);
      item->WeeklyData = Weekly;
      std::string text;
      bool met = item->EvaluatePriceData(records, last, rec.Symbol, Date, text);
      if (!met) met = item->EvaluateSymbol(records, last, rec, Date, text);
      if (!met) met = item->EvaluateSymbolOnly(rec, text, Date);
      if (!met) continue;
      if (!row) {
        auto made = std::make_unique<TScannerResultItem>(Result->NumberOfScanners);
        made->Symbol = rec.Symbol;
        made->Exchange = rec.Exchange;
        made->Occurrence = rec.Occurrence;
        if (AllFundamental) made->DataDate = static_cast<std::int32_t>(std::trunc(item->GetResultDate()));
        else if (last >= 0) made->DataDate = static_cast<std::int32_t>(std::trunc(records[static_cast<std::size_t>(last)].Date));
        made->Compression = Weekly ? scWeekly : scDaily;
        row = made.get();
        Result->AllRows.Add(std::move(made));
      }
      score += Shares[static_cast<std::size_t>(k)];
      row->Display[static_cast<std::size_t>(k)] = text;
      row->Results[static_cast<std::size_t>(k)] = true;
      ProcessMessages();
      if (Stopped) return false;
    }
    if (row) {
      ++Some_;
      if (row->AllResultsMet()) ++All_;
      row->Score = static_cast<std::int32_t>(std::nearbyint(std::min(score, 100.0)));
      if (OnRowAdded) OnRowAdded(this, row);
    } else {
      ++None_;
    }
    ShowCounts();
    ProcessMessages();
    return !Stopped;
  } catch (const std::exception&) {
    // One security's failure abandons only that security.
    return !Stopped;
  }
}

bool TMarketScannerLocal::LoadPrices(std::int32_t Date, int SymbolIndex, TMIVOPriceDataRecordArray& Records,
                                     int BarCount) {
  Records.clear();
  if (SymbolIndex < 0 || SymbolIndex >= Symbols.Count()) return false;
  return LoadPrices(Date, Symbols.GetItem(SymbolIndex)->GetSymbolRec(), Records, BarCount);
}

bool TMarketScannerLocal::LoadPrices(std::int32_t Date, const TSymbolRec& rec, TMIVOPriceDataRecordArray& Records,
                                     int BarCount) {
  Records.clear();
  if (BarCount < 1) return false;
  TMIVODatabase* db = ScanDatabase();
  if (!db) return false;
  TVKTSecurity* security = db->FindSecurity(rec, kPeriodDaily);
  if (!security) return false;

  if (!Weekly) {
    // The records end with the last one on or before the date (a weekend or
    // holiday takes the trading day before it).
    // The latest record needs no search: its date is the last date.
    TDateTime end = Date == 0 ? security->GetLastDate() : static_cast<TDateTime>(Date);
    if (end <= 0) return false;
    if (Date != 0) {
      if (!security->LocateOnOrBefore(end)) return false;
      end = security->CurrentDate();
    }
    TVKTDataRecordArray& buffer = Buffer_;
    if (buffer.size() < static_cast<std::size_t>(BarCount)) buffer.resize(static_cast<std::size_t>(BarCount));
    int count = 0;
    security->GetRecordsUpTo(buffer, BarCount - 1, end, count);
    count = std::clamp(count, 0, BarCount);
    Records.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) Records[static_cast<std::size_t>(i)] = FromDataRecord(buffer[static_cast<std::size_t>(i)]);
  } else {
    // The weekly bars of the history up to the scan date, so a past date is
    // not judged on later weeks.
    const TDateTime first = security->GetFirstDate();
    TDateTime last = security->GetLastDate();
    if (Date != 0) last = std::min(last, static_cast<TDateTime>(Date));
    if (first <= 0 || last < first) return false;
    TSeriesData series;
    if (security->FillSeriesDataRange(series, first, last) <= 0) return false;
    series.SetCompression(dcWeekly, 1);
    const int open = series.IndexOfField("Open"), high = series.IndexOfField("High"),
              low = series.IndexOfField("Low"), close = series.IndexOfField("Close"),
              bid = series.IndexOfField("Bid"), ask = series.IndexOfField("Ask"),
              volume = series.IndexOfField("Volume"), interest = series.IndexOfField("Open Interest");
    auto value = [&series](int field) { return field < 0 ? 0.0 : series.GetValue(field); };
    TMIVOPriceDataRecordArray bars;
    for (series.First(); !series.Eof(); series.Next())
      bars.push_back({series.CurrentDate(), value(open), value(high), value(low), value(close), value(bid),
                      value(ask), ToInt64(value(volume)), ToInt64(value(interest))});
    const std::size_t keep = std::min(bars.size(), static_cast<std::size_t>(BarCount) + 1);
    Records.assign(bars.end() - static_cast<std::ptrdiff_t>(keep), bars.end());
  }
  if (Records.empty()) return false;

  if (Date == 0 && !Weekly) {
    Quote->SetSymbolRec(rec);
    if (Quote->RefreshFromRemoteData()) {
      const TDateTime tradeDay = std::trunc(Quote->GetValue(qvTradeDateTime));
      if (security->GetLastDate() < tradeDay)
        Records.push_back({tradeDay, Quote->GetValue(qvOpen), Quote->GetValue(qvHigh), Quote->GetValue(qvLow),
                           Quote->GetValue(qvLast), Quote->GetValue(qvBid), Quote->GetValue(qvAsk),
                           ToInt64(Quote->GetValue(qvCumVolume)), ToInt64(Quote->GetValue(qvOpenInterest))});
    }
  }
  return true;
}

void TMarketScannerLocal::LoadPriceData(const std::string& Symbol, const std::string& Exchange,
                                        TMIVOPriceDataRecordArray& Records) {
  if (!SymbolsDatabase) return;
  TSymbolList known;
  try {
    SymbolsDatabase->FindSymbolsByText(known, Symbol, InstrumentKind(itNone));
  } catch (const std::exception&) {
    return;  // no symbols tables: nothing is known of the security
  }
  const int at = known.FindLatestOccurrence(Symbol, Exchange, true);
  if (at < 0) return;
  TMIVODatabase* db = ScanDatabase();
  if (!db) {
    MessageDlg(kNoDefaultDatabase, mtInformation, {mbOK});
    return;
  }
  TVKTSecurity* security = db->FindSecurity(known.GetItem(at)->GetSymbolRec(), kPeriodDaily);
  if (!security) return;
  const int count = security->GetRecordCount();
  if (count <= 0) return;
  TVKTDataRecordArray buffer(static_cast<std::size_t>(count));
  const int got = std::clamp(security->GetRecords(buffer), 0, count);
  Records.clear();
  for (int i = 0; i < got; ++i) Records.push_back(FromDataRecord(buffer[static_cast<std::size_t>(i)]));
}

}  // namespace mivo
