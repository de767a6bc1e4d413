// Underlyings on live data: contracts, loading, the router's requests and
// notifications, the data questions and the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "core/MivoConstants.h"
#include "core/RemoteData.h"
#include "base/Formatting.h"
#include "core/BondRates.h"
#include "options/OptionTransactions.h"
#include "options/OptionsDatabaseUnit.h"
#include "options/UnderlyingAssets.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/portfolio/PortfolioFakes.h"

namespace mivo {
namespace {

TSymbolRec Sym(const std::string& code, int kind = itStock, const std::string& exchange = "ASX") {
  TSymbolRec r;
  r.Symbol = code;
  r.Exchange = exchange;
  r.Occurrence = 1;
  r.Instrument = InstrumentTypeName(kind);
  return r;
}

// The portfolio's recording router with the option requests and whole
// quotes: every request keeps symbol, receiver, day, flags, periodicity.
class RecordingRouter : public test::FakeRouter {
public:
  using Request = test::FakeRouter::Request;
  void RequestHistoricalOptions(const TSymbolRec& r, std::int32_t day) override {
    Historical.push_back({r.Symbol, nullptr, double(day), 0, 0});
  }
  bool GetLatestQuote(const TSymbolRec& r, TQuoteValues& values) override {
    ClearQuoteValues(values);
    const auto at = Whole.find(r.Symbol);
    if (at == Whole.end()) return false;
    values = at->second;
    return true;
  }
  bool RequestDataOnDemand(const TSymbolRec& r, bool& requested, std::uint8_t kind) override {
    OnDemand.push_back({r.Symbol, nullptr, 0, kind, 0});
    requested = true;
    return true;
  }
  std::vector<Request> Historical, OnDemand;
  std::map<std::string, TQuoteValues> Whole;
};

// Records what the store is asked and answers with fixed prices.
class RecordingStore : public TOptionsDatabase {
public:
  bool LoadOptionPrices(TOptionPrices& o, bool, TDateTime date) override {
    Log.push_back("prices " + o.Symbol.Symbol);
    o.Date = date;
    o.Close = 1.5;
    o.Bid = 1.4;
    o.Ask = 1.6;
    return true;
  }
  bool LoadUnderlyingPrices(TUnderlyingAsset& u, bool) override {
    Log.push_back("underlying " + u.Symbol.Symbol);
    u.Price.Close = 45;
    u.Price.Date = DayNumber(Today());
    return true;
  }
  std::int32_t LoadManualVolatilities(TUnderlyingAsset& u) override {
    Log.push_back("manual " + u.Symbol.Symbol);
    return 0;
  }
  double GetCloseAtDate(const TSymbolRec&, TDateTime) override { return 0; }
  std::vector<std::string> Log;
};

struct Contract {
  TOptionType Type;
  double Strike;
  std::int32_t Expiry;
  TDateTime FirstActive = 0, LastActive = 0;
};

class UnderlyingAssetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    FreeUnderlyingAssets();
    FreeRemoteData();
    previousFactory_ = SetRemoteDataFactory([] { return std::make_unique<RecordingRouter>(); });
    router = static_cast<RecordingRouter*>(RemoteData());
    previousStore_ = OptionsDatabase;
    OptionsDatabase = &store;
    today = DayNumber(Today());
    contracts["BHPC45"] = {otCall, 45, static_cast<std::int32_t>(today) + 60};
    contracts["BHPP45"] = {otPut, 45, static_cast<std::int32_t>(today) + 60};
    chains["BHP"] = {"BHPC45", "BHPP45"};
    TOptionServices s;
    s.CompleteSymbol = [this](TSymbolRec& r) { Log.push_back("complete " + r.Symbol); };
    s.ReadOptionDetails = [this](TOptionBase& o) {
      const auto at = contracts.find(o.Symbol);
      if (at == contracts.end()) return false;
      o.OptionType = at->second.Type;
      o.Strike = at->second.Strike;
      o.ExpiryDate = at->second.Expiry;
      o.FirstActive = at->second.FirstActive;
      o.LastActive = at->second.LastActive;
      o.Underlying = Sym("BHP");
      return true;
    };
    s.LoadOptionChain = [this](TOptionList& calls, TOptionList& puts, TDateTime, const TSymbolRec& entry) {
      Log.push_back("chain " + entry.Symbol);
      for (const std::string& code : chains[entry.Symbol]) {
        auto o = TOption::CreateFor(Sym(code, itOption), 0, InstrumentTypeFromText(entry.Instrument) != itStock);
        (o->OptionType == otCall ? calls : puts).AddOption(std::move(o));
      }
    };
    s.FuturesContracts = [](const TSymbolRec&) {
      return std::vector<std::pair<TSymbolRec, std::int32_t>>{{Sym("SPIH9", itFuture), 40000},
                                                              {Sym("SPIM9", itFuture), 40090}};
    };
    s.IsDataOutOfDate = [this](const std::string&, bool, TDateTime) { return outOfDate; };
    s.Notify = [this](std::int32_t code, const std::string& text) { Told.emplace_back(code, text); };
    s.AskDontAsk = [this](const std::string& text, bool& ticked) {
      Asked.push_back(text);
      ticked = tickBox;
      return answer;
    };
    previousServices_ = SetOptionServices(std::move(s));
    KelvarnSettings()->SetNoDataUpdateType(duAuto);
    KelvarnSettings()->SetOldDataUpdateType(duAuto);
  }
  void TearDown() override {
    FreeUnderlyingAssets();
    FreeRemoteData();
    SetRemoteDataFactory(previousFactory_);
    SetOptionServices(previousServices_);
    OptionsDatabase = previousStore_;
  }
  TUnderlyingAsset* Bhp() { return UnderlyingAssets().FindOrCreateAsset(Sym("BHP"), true, false); }
  bool ToldCode(std::int32_t code, const std::string& text) const {
    for (const auto& t : Told)
      if (t.first == code && t.second == text) return true;
    return false;
  }

  RecordingRouter* router = nullptr;
  RecordingStore store;
  std::vector<std::string>& Log = store.Log;
  double today = 0;
  std::map<std::string, Contract> contracts;
  std::map<std::string, std::vector<std::string>> chains;
  std::vector<std::string> Asked;
  std::vector<std::pair<std::int32_t, std::string>> Told;
  bool outOfDate = false, tickBox = false;
  int answer = mrYes;

private:
  TRemoteDataFactory previousFactory_;
  TOptionServices previousServices_;
  TOptionsDatabase* previousStore_ = nullptr;
};

struct Window : IObserver {
  void Update(std::int32_t, const std::string&) override {}
};

TEST_F(UnderlyingAssetsTest, ContractsAndTheRegistry) {
  TFutureOption f;
  f.SetMultiplier(100);
  EXPECT_EQ(f.Multiplier, 1);
  f.Strike = 5312.5;
  std::string text;
  f.FormatDisplayText("0.00", mdfStrikePrice, text, 1);
  EXPECT_EQ(text, "5312.5");

  EXPECT_EQ(UnderlyingAssets().FindOrCreateAsset(TSymbolRec(), true, false), nullptr);
  TUnderlyingAsset* bhp = Bhp();
  ASSERT_NE(bhp, nullptr);
  EXPECT_EQ(Bhp(), bhp);
  EXPECT_EQ(UnderlyingAssets().Count(), 1);
  EXPECT_EQ(bhp->Calls.Count(), 1);
  EXPECT_EQ(bhp->Puts.Count(), 1);
  // A stock option of a stock underlying, not a futures one.
  EXPECT_EQ(dynamic_cast<TFutureOption*>(bhp->Calls.GetOption(0)), nullptr);
  EXPECT_EQ(UnderlyingAssets().FindRegisteredOption(Sym("BHP"), Sym("BHPP45", itOption)), bhp->Puts.GetOption(0));
  EXPECT_EQ(UnderlyingAssets().FindRegisteredOption(Sym("BHP"), Sym("XYZ", itOption)), nullptr);

  // A futures root loads its contracts as entries; a contract finds the root.
  chains["SPI"] = {};
  TUnderlyingAsset* spi = UnderlyingAssets().FindOrCreateAsset(Sym("SPI", itRoot, "SFE"), false, false);
  ASSERT_NE(dynamic_cast<TFutureUnderlyingAsset*>(spi), nullptr);
  EXPECT_EQ(spi->Underlyings.Count(), 2);
  EXPECT_EQ(spi->Underlyings.GetUnderlying(1)->ExpiryDate, 40090);
  EXPECT_EQ(UnderlyingAssets().FindOrCreateAsset(Sym("SPIM9", itFuture), false, false), spi);
  EXPECT_EQ(UnderlyingAssets().Count(), 2);

  // A saved default model reaches every registered underlying.
  TOptionModelSettings model = KelvarnSettings()->OptionModel();
  const TOptionModelSettings kept = model;
  model.VolatilityRate = 0.42;
  KelvarnSettings()->SetOptionModel(model);
  UnderlyingAssets().ApplyDefaultModel();
  EXPECT_DOUBLE_EQ(bhp->ModelSettings.VolatilityRate, 0.42);
  EXPECT_DOUBLE_EQ(spi->ModelSettings.VolatilityRate, 0.42);
  KelvarnSettings()->SetOptionModel(kept);
}

TEST_F(UnderlyingAssetsTest, LoadOptionsGoesInItsOrder) {
  Bhp();
  // Creation: the symbol completed and its quote read, then the load: the
  // chain of each entry, the options' quotes, and the manual volatilities last.
  EXPECT_EQ(Log, (std::vector<std::string>{"complete BHP", "underlying BHP", "complete BHP", "complete BHP",
                                           "chain BHP", "prices BHPC45", "prices BHPP45", "manual BHP"}));
}

TEST_F(UnderlyingAssetsTest, AContractNotListedOnTheDayIsNotAdded) {
  TUnderlyingAsset* bhp = Bhp();
  struct Case {
    const char* Code;
    Contract C;
    bool Added;
  } cases[] = {
      {"LATE", {otCall, 50, int(today) + 30, today + 1, 0}, false},
      {"GONE", {otCall, 50, int(today) + 30, 0, today - 1}, false},
      {"NONE", {otNone, 50, int(today) + 30}, false},
      {"BHPC50", {otCall, 50, int(today) + 30, today - 10, today + 30}, true},
  };
  for (const Case& c : cases) {
    contracts[c.Code] = c.C;
    const int before = bhp->Calls.Count() + bhp->Puts.Count();
    EXPECT_EQ(bhp->AddOptionSymbol(Sym(c.Code, itOption)), c.Added) << c.Code;
    EXPECT_EQ(bhp->Calls.Count() + bhp->Puts.Count(), before + (c.Added ? 1 : 0)) << c.Code;
  }
}

TEST_F(UnderlyingAssetsTest, AFuturesRootAsksForBothChains) {
  TUnderlyingAsset* bhp = Bhp();
  Window w;
  chains["SPI"] = {};
  TUnderlyingAsset* spi = UnderlyingAssets().FindOrCreateAsset(Sym("SPI", itRoot, "SFE"), false, false);
  router->Requests.clear();
  spi->RequestOptionData(&w, 40000);
  bhp->RequestHistoricalOptions(40010);
  using R = RecordingRouter::Request;
  EXPECT_EQ(router->Requests, (std::vector<R>{{"SPI", &w, 40001, 48, 2}}));
  EXPECT_EQ(router->Historical, (std::vector<R>{{"BHP", nullptr, 40010, 0, 0}}));
}

TEST_F(UnderlyingAssetsTest, OptionDataRequestsForAStock) {
  TUnderlyingAsset* bhp = Bhp();
  Window w;
  router->Requests.clear();
  EXPECT_TRUE(bhp->RequestOptionData(&w, -1));
  outOfDate = true;
  bhp->RequestOptionData(&w, 40000);
  outOfDate = false;
  bhp->RequestOptionData(&w, 40000);
  using R = RecordingRouter::Request;
  EXPECT_EQ(router->Requests,
            (std::vector<R>{{"BHP", &w, 0, 18, 2}, {"BHP", &w, 40001, 22, 2}, {"BHP", &w, 40001, 18, 2}}));
}

TEST_F(UnderlyingAssetsTest, NotificationsFromTheRouterKeepTheUnderlyingCurrent) {
  TUnderlyingAsset* bhp = Bhp();
  const std::string key = SymbolRecToKey(Sym("BHP"));
  const std::string optionKey = SymbolRecToKey(Sym("BHPC45", itOption));
  Told.clear();

  bhp->HistDataRequested = true;
  router->Notify(67, key);
  EXPECT_FALSE(bhp->HistDataRequested);
  EXPECT_TRUE(Told.empty());

  bhp->HistDataRequested = true;
  router->Notify(60, key);
  EXPECT_FALSE(bhp->HistDataRequested);
  EXPECT_TRUE(ToldCode(206, key));

  TQuoteValues q{};
  q[0] = today + 0.5;
  q[4] = 46.25;
  router->Whole["BHP"] = q;
  router->Notify(62, key);
  EXPECT_DOUBLE_EQ(bhp->GetUnderlyingValue(4), 46.25);
  EXPECT_TRUE(ToldCode(62, key));

  TQuoteValues o{};
  o[0] = today;
  o[5] = 2.4;
  o[6] = 2.6;
  o[8] = 120.7;
  o[9] = 33.9;
  o[11] = today + 0.25;
  router->Whole["BHPC45"] = o;
  bhp->EnsureOptionQuotes();  // without its quote an option reads the store
  router->Notify(63, key + "|" + optionKey);
  TOptionBase* call = bhp->Calls.GetOption(0);
  EXPECT_DOUBLE_EQ(call->Bid, 2.4);
  EXPECT_EQ(call->Volume, 120);
  EXPECT_EQ(call->OpenInterest, 33);
  EXPECT_DOUBLE_EQ(call->LastTradedTime, 0.25);
  EXPECT_TRUE(call->HasData);
  EXPECT_TRUE(ToldCode(63, key + "|" + optionKey));

  Told.clear();
  router->Notify(66, "x");
  router->Notify(205, "y");
  EXPECT_EQ(Told, (std::vector<std::pair<std::int32_t, std::string>>{{66, "x"}, {205, "y"}}));

  // 202 adds the new contract to the underlyings that hold it, and only there.
  contracts["BHPP50"] = {otPut, 50, int(today) + 60};
  Told.clear();
  router->Notify(202, SymbolRecToKey(Sym("RIO")) + "|" + SymbolRecToKey(Sym("BHPP50", itOption)));
  EXPECT_TRUE(Told.empty());
  router->Notify(202, key + "|" + SymbolRecToKey(Sym("BHPP50", itOption)));
  EXPECT_EQ(bhp->Puts.Count(), 2);
  EXPECT_TRUE(ToldCode(202, key + "|" + SymbolRecToKey(Sym("BHPP50", itOption))));

  for (int code : {203, 204, 209, 210}) {
    Told.clear();
    router->Notify(code, key);
    EXPECT_TRUE(ToldCode(code, key)) << code;
  }
  // 209 and 210 reload the chain from the store.
  EXPECT_EQ(bhp->Calls.Count(), 1);
}

TEST_F(UnderlyingAssetsTest, DataQuestionsFollowTheirSettings) {
  chains["EMPTY"] = {};
  TUnderlyingAsset* empty = UnderlyingAssets().FindOrCreateAsset(Sym("EMPTY"), true, false);
  const std::string noOptions =
      "There are currently no option symbols downloaded for EMPTY.\r\rWould you like to check the remote data "
      "severs?";
  KelvarnSettings()->SetNoDataUpdateType(duAuto);
  EXPECT_TRUE(empty->HasNoOptions());
  KelvarnSettings()->SetNoDataUpdateType(duNone);
  EXPECT_FALSE(empty->HasNoOptions());
  EXPECT_TRUE(Asked.empty());
  KelvarnSettings()->SetNoDataUpdateType(duAsk);
  answer = mrNo;
  EXPECT_FALSE(empty->HasNoOptions());
  EXPECT_EQ(Asked, std::vector<std::string>{noOptions});
  EXPECT_EQ(KelvarnSettings()->NoDataUpdateType(), duAsk);
  tickBox = true;
  answer = mrYes;
  EXPECT_TRUE(empty->HasNoOptions());
  EXPECT_EQ(KelvarnSettings()->NoDataUpdateType(), duAuto);
  EXPECT_EQ(KelvarnSettings()->ReadNoDataUpdateType(), duAuto);

  // An underlying with options but no quotes: the no-data question.
  TUnderlyingAsset* bhp = Bhp();
  Asked.clear();
  tickBox = false;
  KelvarnSettings()->SetNoDataUpdateType(duAsk);
  bool a = true;
  for (TOptionList* l : {&bhp->Calls, &bhp->Puts})
    for (TOptionBase* o : l->Items()) o->QuoteDate = 0;
  EXPECT_TRUE(bhp->CheckDataAvailable(a, false));
  EXPECT_TRUE(a);
  EXPECT_EQ(Asked, std::vector<std::string>{"There is no price data for \"BHP\" and/or its options.  Would you "
                                            "like to check the remote data severs?"});
  // Quoted options: old data asks the old-data question, which a ticked No stores.
  for (TOptionList* l : {&bhp->Calls, &bhp->Puts})
    for (TOptionBase* o : l->Items()) {
      o->QuoteDate = today - 5;
      o->QuoteTime = today - 5;
    }
  KelvarnSettings()->SetOldDataUpdateType(duAsk);
  outOfDate = true;
  tickBox = true;
  answer = mrNo;
  Asked.clear();
  EXPECT_TRUE(bhp->CheckDataAvailable(a, false));
  EXPECT_FALSE(a);
  EXPECT_EQ(Asked, std::vector<std::string>{"Price data for \"BHP\" and/or its options is old.  Would you like to "
                                            "check the remote data severs?"});
  EXPECT_EQ(KelvarnSettings()->OldDataUpdateType(), duNone);
  // The quick check stops at an option quoted on the evaluation day.
  bhp->Puts.GetOption(0)->QuoteDate = bhp->EvaluationDate;
  Asked.clear();
  EXPECT_FALSE(bhp->CheckDataAvailable(a, true));
  EXPECT_TRUE(Asked.empty());
}

TEST_F(UnderlyingAssetsTest, HistoricalVolatilityAsksOnceWhileItsRequestIsPending) {
  TUnderlyingAsset* bhp = Bhp();
  TMIVOPriceDataRecordArray history;
  for (int i = 0; i < 5; ++i) history.push_back({today - 40 + i, 0, 0, 0, 10.0 + (i % 2), 0, 0, 0, 0});
  int reads = 0;
  TOptionServices s = OptionServices();
  s.PriceHistory = [&](const TSymbolRec&, bool&, TMIVOPriceDataRecordArray& out) {
    ++reads;
    out = history;
    return true;
  };
  SetOptionServices(s);
  bhp->SetHistVolPeriods(10, 252);
  // Five days of history are shorter than the period: one request, and
  // the local prices read again while it is pending.
  EXPECT_EQ(bhp->HistoricalVolatilityAt(today - 36), -1);
  EXPECT_TRUE(bhp->HistDataRequested);
  EXPECT_EQ(bhp->HistoricalVolatilityAt(today - 36), -1);
  ASSERT_EQ(router->OnDemand.size(), 1u);
  EXPECT_EQ(router->OnDemand[0].Symbol, "BHP");
  EXPECT_EQ(router->OnDemand[0].Flags, 2);
  EXPECT_EQ(reads, 2);
  // The history arrived (67): the same symbol was asked for, so it calculates.
  for (int i = 5; i < 30; ++i) history.push_back({today - 40 + i, 0, 0, 0, 10.0 + (i % 3), 0, 0, 0, 0});
  router->Notify(67, SymbolRecToKey(Sym("BHP")));
  const double v = bhp->HistoricalVolatilityAt(today - 15);
  EXPECT_GT(v, 0);
  EXPECT_EQ(router->OnDemand.size(), 1u);
  EXPECT_EQ(bhp->HistoricalVolatilityAt(today - 15), v);
  EXPECT_EQ(reads, 3);
  // A day before the period filled has no value: -1.
  EXPECT_EQ(bhp->HistoricalVolatilityAt(today - 38), -1);
}

// The data service is asked for history and never answers: the local
// prices still give the volatility once they are long enough, on days
// without a bar too, and the asset row shows it.
TEST_F(UnderlyingAssetsTest, HistoricalVolatilityFromLocalPricesWhenTheServiceNeverAnswers) {
  TUnderlyingAsset* bhp = Bhp();
  TMIVOPriceDataRecordArray history;
  // Weekdays only, ending on the last weekday before today.
  int last = static_cast<int>(today) - 1;
  while (DayOfWeek(last) == 1 || DayOfWeek(last) == 7) --last;
  const auto weekdays = [&](int count) {
    TMIVOPriceDataRecordArray bars;
    for (int day = last; static_cast<int>(bars.size()) < count; --day)
      if (DayOfWeek(day) != 1 && DayOfWeek(day) != 7) bars.insert(bars.begin(), {static_cast<double>(day), 0, 0, 0, 0, 0, 0, 0, 0});
    for (std::size_t i = 0; i < bars.size(); ++i) bars[i].Close = 20 * (1 + 0.01 * ((i * 7) % 5) - 0.02 * (i % 2));
    return bars;
  };
  history = weekdays(4);
  TOptionServices s = OptionServices();
  s.PriceHistory = [&](const TSymbolRec&, bool&, TMIVOPriceDataRecordArray& out) {
    out = history;
    return true;
  };
  SetOptionServices(s);
  bhp->SetHistVolPeriods(20, 252);
  EXPECT_EQ(bhp->HistoricalVolatilityAt(today), -1);
  ASSERT_TRUE(bhp->HistDataRequested);
  ASSERT_EQ(router->OnDemand.size(), 1u);
  // No answer comes; the local database gets its prices (an import).
  history = weekdays(120);
  const double v = bhp->HistoricalVolatilityAt(today);
  EXPECT_GT(v, 0.05);
  EXPECT_LT(v, 2);
  EXPECT_EQ(router->OnDemand.size(), 1u);
  // Today and the weekend have no bar: the last close's value stands.
  EXPECT_DOUBLE_EQ(bhp->HistoricalVolatilityAt(last), v);
  std::string text;
  bhp->GetDisplayText(mdfHistVol, text);
  EXPECT_EQ(text, FormatFloat(DisplayFieldFormat(mdfHistVol), v * 100));

  // With enough local bars from the start nothing is asked, even while
  // another request of the asset is still pending.
  router->OnDemand.clear();
  bhp->SetHistVolPeriods(20, 252);
  bhp->HistDataRequested = true;
  EXPECT_DOUBLE_EQ(bhp->HistoricalVolatilityAt(today), v);
  EXPECT_TRUE(router->OnDemand.empty());
}

TEST_F(UnderlyingAssetsTest, QuotesStayLiveUntilTheLastWindowLeaves) {
  TUnderlyingAsset* bhp = Bhp();
  Window one, two;
  router->Requests.clear();
  bhp->SetWatching(true, &one);
  bhp->SetWatching(true, &two);
  bhp->SetWatching(true, &one);
  EXPECT_EQ(bhp->WatcherCount(), 2);
  EXPECT_TRUE(bhp->Streaming);
  EXPECT_TRUE(bhp->OptionQuotes.Active);
  EXPECT_EQ(bhp->OptionQuotes.Count(), 2);
  ASSERT_EQ(router->Requests.size(), 1u);
  EXPECT_EQ(router->Requests[0].Owner, &one);
  EXPECT_EQ(router->Requests[0].Flags & 1, 1);
  bhp->SetWatching(false, &one);
  EXPECT_TRUE(bhp->Streaming);
  EXPECT_TRUE(router->QuoteUpdates.empty());
  bhp->SetWatching(false, &two);
  EXPECT_FALSE(bhp->Streaming);
  EXPECT_FALSE(bhp->OptionQuotes.Active);
  ASSERT_EQ(router->QuoteUpdates.size(), 1u);
  EXPECT_EQ(router->QuoteUpdates[0].Symbol, "BHP");
}

TEST(DeliveryMonths, TheFirstMarkedMonthFromTheExpiryOn) {
  const std::array<bool, 12> quarterly{false, false, true, false, false, true, false, false, true, false, false, true};
  std::array<bool, 12> february{};
  february[1] = true;
  const std::array<bool, 12> none{};
  struct Case {
    TDateTime Expiry;
    const std::array<bool, 12>& Months;
    TDateTime Month;
  } cases[] = {
      {EncodeDate(2024, 3, 14), quarterly, EncodeDate(2024, 3, 1)},   // its own month is marked
      {EncodeDate(2024, 4, 15), quarterly, EncodeDate(2024, 6, 1)},   // the next marked month
      {EncodeDate(2024, 11, 20), february, EncodeDate(2025, 2, 1)},   // wrapping into the next year
      {EncodeDate(2024, 12, 31), quarterly, EncodeDate(2024, 12, 1)},
      {EncodeDate(2024, 5, 10), none, EncodeDate(2025, 5, 1)},        // none marked: a year on
  };
  for (const Case& c : cases)
    EXPECT_EQ(DeliveryMonthDate(static_cast<std::int32_t>(c.Expiry), c.Months), static_cast<std::int32_t>(c.Month))
        << DateToStr(c.Expiry);
}

TEST_F(UnderlyingAssetsTest, FuturesEntriesTakeTheRootsDeliveryMonths) {
  TOptionServices s = OptionServices();
  const auto march = static_cast<std::int32_t>(EncodeDate(2024, 2, 28));
  const auto june = static_cast<std::int32_t>(EncodeDate(2024, 6, 20));
  s.FuturesContracts = [&](const TSymbolRec&) {
    return std::vector<std::pair<TSymbolRec, std::int32_t>>{{Sym("SPIH4", itFuture), march},
                                                            {Sym("SPIM4", itFuture), june}};
  };
  std::vector<std::string> askedFor;
  s.FuturesMonths = [&](const TSymbolRec& root, std::array<bool, 12>& months) {
    askedFor.push_back(root.Symbol);
    months = {false, false, true, false, false, true, false, false, true, false, false, true};
    return true;
  };
  SetOptionServices(s);
  chains["SPI"] = {};
  TUnderlyingAsset* spi = UnderlyingAssets().FindOrCreateAsset(Sym("SPI", itRoot, "SFE"), false, false);
  ASSERT_EQ(spi->Underlyings.Count(), 2);
  EXPECT_EQ(askedFor, std::vector<std::string>{"SPI"});
  // A February expiry delivers in March; June in June.
  EXPECT_EQ(spi->Underlyings.GetUnderlying(0)->MonthDate, static_cast<std::int32_t>(EncodeDate(2024, 3, 1)));
  EXPECT_EQ(spi->Underlyings.GetUnderlying(1)->MonthDate, static_cast<std::int32_t>(EncodeDate(2024, 6, 1)));
  EXPECT_EQ(spi->Underlyings.GetUnderlying(1)->ExpiryDate, june);

  // A root the symbols store does not know keeps no month.
  s.FuturesMonths = [](const TSymbolRec&, std::array<bool, 12>&) { return false; };
  SetOptionServices(s);
  spi->LoadUnderlyings();
  EXPECT_EQ(spi->Underlyings.GetUnderlying(0)->MonthDate, 0);
}

TEST_F(UnderlyingAssetsTest, RatesComeFromTheUsedCurveOfTheExchangesCountry) {
  TBondRateListList rates;
  rates.SetRate("Government", "Australia", false, 0, 4.0, true, "M1", "AU");
  rates.SetRate("Government", "Australia", false, 0, 5.0, true, "M3", "AU");
  rates.SetRate("Treasury", "United States", false, 0, 9.0, true, "M1", "US");
  TOptionServices s = OptionServices();
  s.BondRates = [&] { return &rates; };
  s.ExchangeCountry = [](const std::string& code) { return code == "ASX" ? std::string("Australia") : std::string(); };
  SetOptionServices(s);
  TUnderlyingAsset* bhp = Bhp();
  // 60 days to expiry lie halfway between the one- and three-month terms.
  EXPECT_NEAR(bhp->Calls.GetOption(0)->InterestRate, 0.045, 1e-12);
  EXPECT_NEAR(bhp->Puts.GetOption(0)->InterestRate, 0.045, 1e-12);

  // A country named by its code finds its curve too.
  s.ExchangeCountry = [](const std::string&) { return std::string("us"); };
  SetOptionServices(s);
  bhp->SetInterestRates();
  EXPECT_NEAR(bhp->Calls.GetOption(0)->InterestRate, 0.09, 1e-12);

  // An unknown exchange, or no curves, leave the flat default.
  for (bool withCurves : {true, false}) {
    s.ExchangeCountry = [](const std::string&) { return std::string(); };
    if (!withCurves) {
      s.ExchangeCountry = [](const std::string&) { return std::string("Australia"); };
      s.BondRates = [] { return static_cast<TBondRateListList*>(nullptr); };
    }
    SetOptionServices(s);
    bhp->SetInterestRates();
    EXPECT_DOUBLE_EQ(bhp->Calls.GetOption(0)->InterestRate, 0.015);
  }
}

TEST_F(UnderlyingAssetsTest, FiltersTakeTheirKindsAndScales) {
  TUnderlyingAsset* bhp = Bhp();
  struct Case {
    const char* Name;
    double Value;
    std::uint8_t Kind;
    double Stored;
  } cases[] = {
      {"ModelIV", 30, 12, 0.30},   {"askiv", 25, 14, 0.25},     {"StrikeUp", 5, 26, 0.05},
      {"TradeRisk", 200, 33, -200}, {"BuySell", 10, 34, 0.10},   {"NearIVLower", 8, 38, 0.08},
      {"Strike", 45, 2, 45},       {"CalendarMin", 20, 35, 20},
  };
  for (const Case& c : cases) {
    TFilter f;
    f.Name = c.Name;
    f.Value = c.Value;
    bhp->AddFilter(f);
  }
  TFilter unknown;
  unknown.Name = "NoSuchFilter";
  bhp->AddFilter(unknown);
  ASSERT_EQ(bhp->Filters.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(bhp->Filters[i].Kind, cases[i].Kind) << cases[i].Name;
    EXPECT_NEAR(bhp->Filters[i].Value, cases[i].Stored, 1e-12) << cases[i].Name;
  }
}

TEST_F(UnderlyingAssetsTest, PercentileBoundsComeFromTheAverageSeries) {
  TUnderlyingAsset* bhp = Bhp();
  std::vector<std::string> read;
  TOptionServices s = OptionServices();
  s.PriceHistory = [&](const TSymbolRec& series, bool&, TMIVOPriceDataRecordArray& out) {
    read.push_back(series.Symbol);
    if (series.Symbol != "BHP-IVAG") return false;
    // Eleven daily averages 0.10 .. 0.20 over the last fortnight.
    for (int i = 0; i <= 10; ++i) {
      const double v = 0.10 + i * 0.01;
      out.push_back({today - 10 + i, v, v, v, v, 0, 0, 0, 0});
    }
    return true;
  };
  SetOptionServices(s);
  TOptionBase* call = bhp->Calls.GetOption(0);
  TOptionBase* put = bhp->Puts.GetOption(0);
  TFilter f;
  f.Name = "Percentile";
  f.Kind = FilterKindOfName("Percentile");
  f.Operator = 1;  // volatility above the bound
  f.Value = 5;     // the fifth decile: the boundary at 40 %
  f.Value1 = 6;
  for (const char* type : {"iaIvagAll", "iaAuto", "iaIvag30to60"}) {
    call->Volatility = 0.25;
    put->Volatility = 0.12;
    TOptionBaseList calls(false), puts(false);
    calls.Add(call);
    puts.Add(put);
    f.Addition = type;
    bhp->ApplyPercentileFilter(calls, puts, f);
    // A bucket without its own series falls back to the all-options bound.
    EXPECT_NEAR(bhp->PercentileBounds[iaIvagAll], 0.14, 1e-12) << type;
    EXPECT_EQ(calls.Count(), 1) << type;
    EXPECT_EQ(puts.Count(), 0) << type;
  }
  // The all-options series and the four buckets were looked for.
  EXPECT_EQ(std::vector<std::string>(read.begin(), read.begin() + 5),
            (std::vector<std::string>{"BHP-IVAG", "BHP-IV30", "BHP-IV60", "BHP-IV90", "BHP-IV90+"}));

  // A name that is no average type filters nothing.
  TOptionBaseList calls(false), puts(false);
  calls.Add(call);
  puts.Add(put);
  f.Addition = "Mid";
  read.clear();
  bhp->ApplyPercentileFilter(calls, puts, f);
  EXPECT_EQ(calls.Count() + puts.Count(), 2);
  EXPECT_TRUE(read.empty());

  // With no average series held there is nothing to rank by: both stay.
  s.PriceHistory = [](const TSymbolRec&, bool&, TMIVOPriceDataRecordArray&) { return false; };
  SetOptionServices(s);
  bhp->PercentileBounds.fill(0);
  f.Addition = "iaIvagAll";
  bhp->ApplyPercentileFilter(calls, puts, f);
  EXPECT_EQ(calls.Count() + puts.Count(), 2);
}

TEST_F(UnderlyingAssetsTest, OptionsLoadUnderTheInitialisingWindow) {
  std::vector<std::string> shown;
  TOptionServices s = OptionServices();
  s.ShowProgress = [&](const std::string& caption, const std::string& text, const std::function<void()>& work) {
    shown.push_back(caption + ": " + text);
    Log.push_back("window up");
    work();
    Log.push_back("window down");
  };
  SetOptionServices(s);
  TUnderlyingAsset* bhp = UnderlyingAssets().GetAsset(Sym("BHP"));
  ASSERT_NE(bhp, nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"Initialising: Loading Options for BHP"});
  // The chain is read while the window is up.
  const auto up = std::find(Log.begin(), Log.end(), "window up");
  const auto chain = std::find(Log.begin(), Log.end(), "chain BHP");
  const auto down = std::find(Log.begin(), Log.end(), "window down");
  EXPECT_TRUE(up < chain && chain < down);
  EXPECT_EQ(bhp->Calls.Count(), 1);
  // While the saved analyses open, and without the progress flag, no window.
  ShowOptionLoadProgress = false;
  UnderlyingAssets().GetAsset(Sym("NAB"));
  ShowOptionLoadProgress = true;
  UnderlyingAssets().FindOrCreateAsset(Sym("CBA"), true, false);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(UnderlyingAssetsTest, DividendsThroughTheSymbolsStore) {
  std::vector<std::string> asked;
  TOptionServices s = OptionServices();
  s.LoadDividends = [&](TDividendList& list, const TSymbolRec& r, TDateTime from, TDateTime to) {
    asked.push_back("load " + r.Symbol + " " + std::to_string(int(from)) + " " + std::to_string(int(to)));
    list.AddDividend(std::make_unique<TDividend>(0.5, from + 10));
    list.AddDividend(std::make_unique<TDividend>(0.7, from + 100));
    return true;
  };
  s.DeleteDividend = [&](const TSymbolRec& r, const TDividend& d) {
    asked.push_back("delete " + r.Symbol + " " + std::to_string(int(d.ExDate)));
  };
  SetOptionServices(s);
  TUnderlyingAsset* bhp = Bhp();
  bhp->LoadDividends(40000, 40365);
  ASSERT_EQ(bhp->Dividends.Count(), 2);
  bhp->DeleteDividend(bhp->Dividends.GetDividend(0));
  EXPECT_EQ(asked, (std::vector<std::string>{"load BHP 40000 40365", "delete BHP 40010"}));
  ASSERT_EQ(bhp->Dividends.Count(), 1);
  EXPECT_DOUBLE_EQ(bhp->Dividends.GetDividend(0)->Amount, 0.7);
}

TEST_F(UnderlyingAssetsTest, AverageSeriesCloseOfTheDay) {
  const auto day = static_cast<std::int32_t>(today) - 3;
  bool database = true;
  std::vector<std::string> read;
  TOptionServices s = OptionServices();
  s.HasDefaultDatabase = [&] { return database; };
  s.AverageSeriesSuffix = [](const std::string& name) {
    return name == "IV Avg." ? std::string("IVAG") : name == "IV 30 to 60 days" ? std::string("IV60") : std::string();
  };
  s.PriceHistory = [&](const TSymbolRec& series, bool&, TMIVOPriceDataRecordArray& out) {
    read.push_back(series.Symbol + "@" + series.Exchange);
    if (series.Symbol != "BHP-IVAG") return false;
    out.push_back({day - 1.0, 0, 0, 0, 0.21, 0, 0, 0, 0});
    out.push_back({day + 0.6, 0, 0, 0, 0.23, 0, 0, 0, 0});
    return true;
  };
  SetOptionServices(s);
  TUnderlyingAsset* bhp = Bhp();
  read.clear();  // its own history, for the historical volatility
  EXPECT_DOUBLE_EQ(bhp->GetAverageSeriesClose("IV Avg.", day), 0.23);
  EXPECT_DOUBLE_EQ(bhp->GetAverageSeriesClose("IV Avg.", day - 1), 0.21);
  EXPECT_EQ(read.front(), "BHP-IVAG@ASX");
  EXPECT_EQ(bhp->GetAverageSeriesClose("IV Avg.", day - 2), -1);       // no bar that day
  EXPECT_EQ(bhp->GetAverageSeriesClose("IV 30 to 60 days", day), -1);  // no such series
  EXPECT_EQ(bhp->GetAverageSeriesClose("Volume", day), -1);            // no average at all
  database = false;
  read.clear();
  EXPECT_EQ(bhp->GetAverageSeriesClose("IV Avg.", day), -1);
  EXPECT_TRUE(read.empty());
}

// An underlying with a fixed historical volatility.
class FixedVolAsset : public TUnderlyingAsset {
public:
  double GetHistoricalVolatility() override { return Vol; }
  double Vol = -1;
};

TEST_F(UnderlyingAssetsTest, DisplayTextsOfTheUnderlying) {
  FixedVolAsset asset;
  auto entry = std::make_unique<TUnderlying>();
  entry->QuoteValues[0] = EncodeDate(2024, 3, 5) + 0.5;
  asset.Underlyings.Add(std::move(entry));
  std::string text;
  asset.GetDisplayText(mdfDataDate1, text);
  EXPECT_EQ(text, DateToStr(EncodeDate(2024, 3, 5)) + " 12:00");
  asset.Underlyings.GetUnderlying(0)->QuoteValues[0] = EncodeDate(2024, 3, 5);
  asset.GetDisplayText(mdfDataDate1, text);
  EXPECT_EQ(text, DateToStr(EncodeDate(2024, 3, 5)));  // no time of day, none shown
  asset.GetDisplayText(mdfHistVol, text);
  EXPECT_EQ(text, "-");
  asset.Vol = 0.253;
  asset.GetDisplayText(mdfHistVol, text);
  EXPECT_EQ(text, "25.3%");
  asset.GetDisplayText(mdfLast, text);
  EXPECT_EQ(text, "-");
}

TEST_F(UnderlyingAssetsTest, TheEvaluationDayIsTheExchangesOwn) {
  TQuoteServices& q = QuoteServices();
  const auto kept = q.ExchangeTimeOffset;
  // An exchange a whole day ahead of this computer, for a plain check of the sign.
  q.ExchangeTimeOffset = [](const std::string& e) { return e == "SFE" ? 1.0 : 0.0; };
  const double before = std::floor(Now() + 1);
  TUnderlyingAsset* ahead = UnderlyingAssets().FindOrCreateAsset(Sym("XJO", itIndex, "SFE"), false, false);
  const double after = std::floor(Now() + 1);
  EXPECT_TRUE(ahead->EvaluationDate == before || ahead->EvaluationDate == after) << ahead->EvaluationDate;
  // An exchange the list does not know: today.
  TUnderlyingAsset* home = UnderlyingAssets().FindOrCreateAsset(Sym("NAB", itStock, "XXX"), false, false);
  EXPECT_EQ(home->EvaluationDate, DayNumber(Today()));
  q.ExchangeTimeOffset = kept;
}

TEST_F(UnderlyingAssetsTest, TheRegistryStartsWithTheCrosstabsRankSettings) {
  FreeUnderlyingAssets();
  int asked = 0;
  TOptionServices s = OptionServices();
  s.RankSettings = [&](TImpliedVolatilityType& maxType, TImpliedVolatilityType& minType, double& minAt,
                       double& maxAt) {
    ++asked;
    maxType = ivAsk;
    minType = ivBid;
    minAt = 0.12;
    maxAt = 0.65;
    return true;
  };
  SetOptionServices(s);
  TUnderlyingAsset* bhp = Bhp();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(UnderlyingAssets().MaxIVPriceType, ivAsk);
  EXPECT_EQ(UnderlyingAssets().MinIVThreshold, 0.12);
  // Every underlying it makes takes them.
  EXPECT_EQ(bhp->MaxIVPriceType, ivAsk);
  EXPECT_EQ(bhp->MinIVPriceType, ivBid);
  EXPECT_DOUBLE_EQ(bhp->MinIVThreshold, 0.12);
  EXPECT_DOUBLE_EQ(bhp->MaxIVThreshold, 0.65);
  Bhp();
  EXPECT_EQ(asked, 1);  // once, when the registry is made
}

TEST_F(UnderlyingAssetsTest, WholeRegistryWorkShowsTheHourglass) {
  TUnderlyingAsset* bhp = Bhp();
  ASSERT_NE(bhp, nullptr);
  std::vector<bool> cursor;
  TOptionServices s = OptionServices();
  s.Hourglass = [&](bool on) { cursor.push_back(on); };
  SetOptionServices(s);
  const std::string key = SymbolRecToKey(Sym("BHP"));
  router->Notify(62, key);
  EXPECT_TRUE(cursor.empty());  // one quote: no hourglass
  for (int code : {203, 209}) {
    cursor.clear();
    router->Notify(code, key);
    EXPECT_EQ(cursor, (std::vector<bool>{true, false})) << code;
  }
  cursor.clear();
  UnderlyingAssets().ApplyDefaultModel();
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
}

TEST_F(UnderlyingAssetsTest, AStrategysUnderlyingBringsItsDividendsToTheDetailDate) {
  std::vector<std::string> asked;
  TOptionServices s = OptionServices();
  s.LoadDividends = [&](TDividendList& list, const TSymbolRec& r, TDateTime from, TDateTime to) {
    asked.push_back(r.Symbol + " " + std::to_string(int(from)) + " " + std::to_string(int(to)));
    list.AddDividend(std::make_unique<TDividend>(0.4, to - 20));
    return true;
  };
  SetOptionServices(s);
  TOptionTradeDetail detail;
  detail.SetAsOfDate(today - 1);
  detail.SetUnderlying(Sym("BHP"));
  EXPECT_EQ(asked, std::vector<std::string>{"BHP 0 " + std::to_string(int(today) - 1)});
  ASSERT_EQ(detail.Dividends.Count(), 1);
  // The underlying comes from the registry, which keeps it.
  EXPECT_EQ(detail.Asset, UnderlyingAssets().GetItem(UnderlyingAssets().IndexOfAsset(Sym("BHP"))));
  // The same underlying again changes nothing.
  detail.SetUnderlying(Sym("BHP"));
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(UnderlyingAssetsTest, ChainReloadsOfABorrowedAssetWaitForTheLastBorrowerAndRunOnce) {
  TUnderlyingAsset* bhp = Bhp();
  ASSERT_NE(bhp, nullptr);
  const std::string key = bhp->KeyText();
  const TOptionBase* call = bhp->Calls.GetOption(0);
  const auto chainLoads = [this] { return std::count(Log.begin(), Log.end(), "chain BHP"); };
  const auto loadsBefore = chainLoads();
  Told.clear();
  {
    TAssetBorrow outer(bhp);
    {
      TAssetBorrow inner(bhp);
      router->Notify(209, key);
      router->Notify(203, key);
      router->Notify(209, key);  // the same reload again is held once
      router->Notify(62, key);   // quotes are no reload: at once
    }
    EXPECT_TRUE(bhp->Borrowed());
    EXPECT_FALSE(ToldCode(209, key));
    EXPECT_FALSE(ToldCode(203, key));
    EXPECT_EQ(bhp->Calls.GetOption(0), call);  // the chain the borrowers walk
    EXPECT_EQ(chainLoads(), loadsBefore);
  }
  EXPECT_FALSE(bhp->Borrowed());
  std::vector<std::int32_t> reloads;
  for (const auto& t : Told)
    if (t.first == 203 || t.first == 209) reloads.push_back(t.first);
  EXPECT_EQ(reloads, (std::vector<std::int32_t>{209, 203}));
  EXPECT_EQ(chainLoads(), loadsBefore + 1);
  EXPECT_EQ(bhp->Calls.Count(), 1);
  // Given back, the next reload runs at once.
  Told.clear();
  router->Notify(210, key);
  EXPECT_TRUE(ToldCode(210, key));
  EXPECT_EQ(chainLoads(), loadsBefore + 2);
}

}  // namespace
}  // namespace mivo
