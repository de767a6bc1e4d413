// Quotes: value slots, flashing and settling on a test clock, the requests
// a quote sends through the router, and the data-provider list.
#include <gtest/gtest.h>

#include "core/DataProviderUnit.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "tests/support/RecordingObserver.h"

namespace mivo {
namespace {

struct FakeClock {
  std::uint64_t now = 5'000'000;
};

// Records what a quote asks of the router and answers a quote when told to.
class FakeRouter : public TRemoteData {
public:
  struct Request {
    TSymbolRec rec;
    IObserver* owner;
    TDateTime from;
    std::int32_t flags;
    std::uint8_t periodicity;
  };
  bool RequestData(const TSymbolRec& r, IObserver* o, TDateTime f, std::int32_t fl, std::uint8_t p) override {
    data.push_back({r, o, f, fl, p});
    return true;
  }
  void RequestQuoteUpdate(const TSymbolRec& r, IObserver* o, std::int32_t fl) override {
    quoteUpdates.push_back({r, o, 0, fl, 0});
  }
  bool GetLatestQuote(const TSymbolRec&, TQuoteValues& v) override {
    v = latest;
    return haveLatest;
  }
  std::vector<Request> data, quoteUpdates;
  TQuoteValues latest{};
  bool haveLatest = false;
};

class QuoteTest : public ::testing::Test {
protected:
  void SetUp() override {
    previousClock = SetQuoteTickSource([this] { return clock.now; });
    previousFactory = SetRemoteDataFactory([this] {
      auto r = std::make_unique<FakeRouter>();
      router = r.get();
      return std::unique_ptr<TRemoteData>(std::move(r));
    });
    FreeRemoteData();
    RemoteData();
    QuoteServices() = {};
  }
  void TearDown() override {
    FreeRemoteData();
    SetRemoteDataFactory(previousFactory);
    SetQuoteTickSource(previousClock);
    QuoteServices() = {};
  }
  static TSymbolRec Rec(const std::string& sym, const std::string& exch = "ASX", int occ = 1,
                        const std::string& instrument = "Stock") {
    TSymbolRec r;
    r.Symbol = sym;
    r.Exchange = exch;
    r.Occurrence = occ;
    r.Instrument = instrument;
    return r;
  }

  FakeClock clock;
  FakeRouter* router = nullptr;
  TTickSource previousClock;
  TRemoteDataFactory previousFactory;
};

TEST_F(QuoteTest, ANewQuoteIsEmptyAndSettled) {
  TQuote q(Rec("BHP"));
  for (int s = 0; s < kQuoteValueCount; ++s) EXPECT_EQ(q.GetValue(s), 0) << s;
  EXPECT_EQ(q.LastDataDate, -1);
  EXPECT_EQ(q.GetQuoteDirection(), 3);
  EXPECT_TRUE(q.QuoteValuesSettled());
  EXPECT_FALSE(q.Active);
  EXPECT_EQ(q.InstrumentKind, itStock);
  EXPECT_EQ(q.FormatQuoteDateTime(), "");
}

TEST_F(QuoteTest, CreationTakesTheExchangeOffsetAndCompletesTheRecord) {
  QuoteServices().ExchangeTimeOffset = [](const std::string& e) { return e == "ASX" ? 0.25 : 0.0; };
  QuoteServices().CompleteSymbolRec = [](TSymbolRec& r) {
    r.Description = "BHP Group";
    return true;
  };
  auto q = TQuote::CreateForSymbol("BHP", "ASX", 1, "Forex", "");
  EXPECT_DOUBLE_EQ(q->TimeOffset, 0.25);
  EXPECT_EQ(q->Symbol.Description, "BHP Group");
  EXPECT_EQ(q->InstrumentKind, itForex);
  q->Values[qvTradeDateTime] = 46000.5;
  EXPECT_DOUBLE_EQ(q->GetQuoteLocalDateTime(), 46000.75);
  q->Values[qvTradeDateTime] = 46000;  // no time part
  EXPECT_EQ(q->GetQuoteLocalDateTime(), 0);
}

TEST_F(QuoteTest, SlotsWrapAt128AndIgnoreSlotsPastThirteen) {
  TQuote q(Rec("BHP"));
  EXPECT_TRUE(q.SetValue(4, 12.5));
  EXPECT_EQ(q.GetValue(4 + 128), 12.5);
  EXPECT_FALSE(q.SetValue(13, 1));
  EXPECT_EQ(q.GetValue(13), 0);
  EXPECT_FALSE(q.SetValue(-1, 1));
}

TEST_F(QuoteTest, AChangeFlashesForTwoSecondsAndTheSameValueDoesNotRestartIt) {
  TQuote q(Rec("BHP"));
  EXPECT_TRUE(q.SetValue(qvBid, 10));
  EXPECT_TRUE(q.QuoteFieldChangedRecently(mdfBid));
  EXPECT_FALSE(q.QuoteFieldChangedRecently(mdfAsk));
  EXPECT_FALSE(q.QuoteValuesSettled());
  clock.now += 1500;
  EXPECT_FALSE(q.SetValue(qvBid, 10));  // same value: the flash keeps its start
  EXPECT_EQ(q.ElapsedSinceChange(qvBid), 1500u);
  clock.now += 499;
  EXPECT_TRUE(q.QuoteFieldChangedRecently(mdfBid));
  EXPECT_FALSE(q.QuoteValuesSettled());
  clock.now += 1;
  EXPECT_FALSE(q.QuoteFieldChangedRecently(mdfBid));
  EXPECT_TRUE(q.QuoteValuesSettled());
}

TEST_F(QuoteTest, SettlingWaitsForTheLastChangedSlot) {
  TQuote q(Rec("BHP"));
  q.SetValue(qvLast, 1);
  clock.now += 1000;
  q.SetValue(qvAsk, 2);
  clock.now += 1000;
  EXPECT_FALSE(q.QuoteValuesSettled());
  clock.now += 999;
  EXPECT_FALSE(q.QuoteValuesSettled());
  clock.now += 1;
  EXPECT_TRUE(q.QuoteValuesSettled());
}

TEST_F(QuoteTest, TheElapsedTimeSurvivesAWrappedTickCounter) {
  clock.now = 0xFFFFFF00ull;
  TQuote q(Rec("BHP"));
  q.SetValue(qvLast, 1);
  clock.now = 0x100;  // wrapped
  EXPECT_EQ(q.ElapsedSinceChange(qvLast), 0x200u);
}

TEST_F(QuoteTest, FieldsFlashByTheirSlot) {
  struct Row {
    TMivoDisplayField field;
    int slot;
  };
  const Row rows[] = {{mdfBid, 5},  {mdfAsk, 6},          {mdfHigh, 2},      {mdfLow, 3},      {mdfFirst, 1},
                      {mdfLast, 4}, {mdfCumSalesVolume, 8}, {mdfOpenInt, 9}, {mdfTickSize, 7}};
  for (const Row& row : rows) {
    TQuote q(Rec("BHP"));
    q.SetValue(row.slot, 3);
    for (const Row& other : rows)
      EXPECT_EQ(q.QuoteFieldChangedRecently(other.field), other.slot == row.slot) << row.slot << " " << other.slot;
    EXPECT_FALSE(q.QuoteFieldChangedRecently(mdfChange));
  }
}

TEST_F(QuoteTest, ChangesDirectionsAndColours) {
  TQuote q(Rec("BHP"));
  q.SetValue(qvLast, 11);
  EXPECT_EQ(q.GetChange(), 0);  // no previous close, whatever the last price
  EXPECT_EQ(q.GetQuoteChangeRatio(), 0);
  EXPECT_EQ(q.GetQuoteDirection(), 3);
  q.SetValue(qvPreviousClose, 10);
  q.SetValue(qvOpen, 12);
  EXPECT_DOUBLE_EQ(q.GetChange(), 1);
  EXPECT_DOUBLE_EQ(q.GetQuoteChangeRatio(), 0.1);
  EXPECT_DOUBLE_EQ(q.GetChangeFromOpen(), -1);
  EXPECT_DOUBLE_EQ(q.GetQuoteChangeRatioFromOpen(), -1.0 / 12);
  EXPECT_EQ(q.GetQuoteDirection(), 1);
  EXPECT_EQ(QuoteDirectionText(q.GetQuoteDirection()), "Up");
  EXPECT_EQ(q.GetFieldColor(mdfChange), 0x008000);
  EXPECT_EQ(q.GetFieldColor(mdfChangePercent), 0x008000);
  EXPECT_EQ(q.GetFieldColor(mdfChangeOpen), 0x0000FF);
  EXPECT_EQ(q.GetFieldColor(mdfPercentOpen), 0x0000FF);
  EXPECT_EQ(q.GetFieldColor(mdfBid), 0);
  q.SetValue(qvLast, 9);
  EXPECT_EQ(q.GetQuoteDirection(), 2);
  q.SetValue(qvLast, 10);
  EXPECT_EQ(q.GetQuoteDirection(), 3);
  EXPECT_EQ(QuoteDirectionText(2), "Down");
  EXPECT_EQ(QuoteDirectionText(3), "No Change");
  EXPECT_EQ(QuoteDirectionText(0), "");
  EXPECT_EQ(ChangeColor(0), 0);
  q.SetValue(qvKind, 1.9);
  EXPECT_EQ(q.GetKindValue(), 1);
}

TEST_F(QuoteTest, FieldNamesGiveTheirSlots) {
  TQuote q(Rec("BHP", "ASX", 3));
  for (int s = 1; s <= 10; ++s) q.SetValue(s, s * 10);
  struct Row {
    const char* name;
    bool tick;
    double want;
  };
  const Row rows[] = {{"Open", false, 10},   {"HIGH", false, 20},  {"low", false, 30},          {"Close", false, 40},
                      {"Bid", false, 50},    {"Ask", false, 60},   {"Volume", false, 80},       {"Volume", true, 70},
                      {"Open Interest", false, 90}, {"Occurrence", false, 3}, {"High", true, 40}, {"Open", true, 40},
                      {"Low", true, 40},     {"Close", true, 40}};
  for (const Row& row : rows) {
    double v = -7;
    q.GetQuoteValueByFieldName(row.name, row.tick, v);
    EXPECT_EQ(v, row.want) << row.name << " " << row.tick;
  }
  double v = -7;
  q.GetQuoteValueByFieldName("Spread", false, v);
  EXPECT_EQ(v, -7);
}

TEST_F(QuoteTest, TheSameSymbolKeepsTheValuesAnotherClearsThem) {
  TQuote q(Rec("BHP"));
  q.SetValue(qvLast, 5);
  q.SetSymbolRec(Rec("bhp"));  // case ignored
  EXPECT_EQ(q.GetValue(qvLast), 5);
  q.SetSymbolRec(Rec("RIO", "ASX", 1, "Future"));
  EXPECT_EQ(q.GetValue(qvLast), 0);
  EXPECT_EQ(q.Symbol.Symbol, "RIO");
  EXPECT_EQ(q.InstrumentKind, itFuture);
}

TEST_F(QuoteTest, ActivationAndDeactivationAskTheRouterWithTheirFlags) {
  test::RecordingObserver owner;
  QuoteServices().GetInstrument = [](const TSymbolRec&, std::string& i) { i = "Stock"; };
  TQuote q(Rec("BHP", "ASX", 1, ""));
  q.SetActive(true, &owner, 2, false);
  ASSERT_EQ(router->data.size(), 1u);
  EXPECT_EQ(router->data[0].flags, 1);
  EXPECT_EQ(router->data[0].periodicity, 2);
  EXPECT_EQ(router->data[0].from, -1);
  EXPECT_EQ(router->data[0].owner, &owner);
  EXPECT_EQ(router->data[0].rec.Instrument, "Stock");  // completed before asking
  EXPECT_EQ(q.InstrumentKind, itStock);
  q.SetActive(true, &owner, 2, false);  // already active: nothing
  EXPECT_EQ(router->data.size(), 1u);
  q.SetActive(false, &owner, 2, true);
  ASSERT_EQ(router->quoteUpdates.size(), 1u);
  EXPECT_EQ(router->quoteUpdates[0].flags, 1 | 16);

  q.LastDataDate = 46000;
  q.SetActive(true, &owner, 0, true);
  ASSERT_EQ(router->data.size(), 2u);
  EXPECT_EQ(router->data[1].flags, 1 | 4 | 16);
  EXPECT_EQ(router->data[1].from, 46000);
}

TEST_F(QuoteTest, UpdateRequestsAskForNewerDataOnlyWhenTheHeldDataIsOld) {
  bool outOfDate = false;
  QuoteServices().IsDataOutOfDate = [&](const std::string&, bool afterClose, TDateTime) {
    EXPECT_TRUE(afterClose);
    return outOfDate;
  };
  TQuote q(Rec("BHP"));
  q.RequestUpdate(nullptr, false);  // nothing held
  q.LastDataDate = 46000;
  q.RequestUpdate(nullptr, true);  // daily data, current
  outOfDate = true;
  q.RequestUpdate(nullptr, false);  // daily data, old
  outOfDate = false;
  q.LastDataDate = 46000.5;  // intraday data
  q.RequestUpdate(nullptr, false);
  ASSERT_EQ(router->data.size(), 4u);
  EXPECT_EQ(router->data[0].flags, 2);
  EXPECT_EQ(router->data[1].flags, 2 | 16);
  EXPECT_EQ(router->data[2].flags, 2 | 4);
  EXPECT_EQ(router->data[3].flags, 2 | 4);
  for (const auto& r : router->data) EXPECT_EQ(r.periodicity, 2);
}

TEST_F(QuoteTest, RefreshingFromTheRouterFlashesOnlyChangedSlots) {
  TQuote q(Rec("BHP"));
  EXPECT_FALSE(q.RefreshFromRemoteData());
  router->haveLatest = true;
  router->latest[qvLast] = 4.5;
  router->latest[qvBid] = 4.4;
  EXPECT_TRUE(q.RefreshFromRemoteData());
  EXPECT_EQ(q.GetValue(qvLast), 4.5);
  EXPECT_TRUE(q.QuoteFieldChangedRecently(mdfLast));
  EXPECT_FALSE(q.QuoteFieldChangedRecently(mdfAsk));
  clock.now += 2000;
  router->latest[qvAsk] = 4.6;
  EXPECT_TRUE(q.RefreshFromRemoteData());
  EXPECT_FALSE(q.QuoteFieldChangedRecently(mdfLast));
  EXPECT_TRUE(q.QuoteFieldChangedRecently(mdfAsk));
}

TEST_F(QuoteTest, TheListFindsTheSameSecurity) {
  TQuoteList list;
  list.Add(std::make_unique<TQuote>(Rec("BHP")));
  list.Add(std::make_unique<TQuote>(Rec("RIO")));
  list.Add(std::make_unique<TQuote>(Rec("RIO", "ASX", 2)));
  EXPECT_EQ(list.FindBySymbolRec(Rec("rio")), list.GetItem(1));
  EXPECT_EQ(list.FindBySymbolRec(Rec("RIO", "ASX", 2)), list.GetItem(2));
  EXPECT_EQ(list.FindBySymbolRec(Rec("RIO", "NYSE")), nullptr);
  EXPECT_EQ(list.GetItem(3), nullptr);
  list.SetActive(true, nullptr);
  EXPECT_TRUE(list.Active);
}

TEST(RemoteDataTest, TheNeutralRouterRefusesAndItsObserversHearProviderChanges) {
  FreeRemoteData();
  auto previous = SetRemoteDataFactory(nullptr);
  TRemoteData* router = RemoteData();
  EXPECT_EQ(RemoteData(), router);
  TSymbolRec rec;
  rec.Symbol = "BHP";
  bool requested = true;
  EXPECT_FALSE(router->RequestDataOnDemand(rec, requested, 0));
  EXPECT_FALSE(requested);
  EXPECT_FALSE(router->RequestData(rec, nullptr, 0, 1, 2));
  TQuoteValues v;
  v.fill(3);
  EXPECT_FALSE(router->GetLatestQuote(rec, v));
  for (double x : v) EXPECT_EQ(x, 0);
  EXPECT_FALSE(router->IsOnline());
  EXPECT_FALSE(router->ShowExchangeStatus("ASX"));
  test::RecordingObserver watcher;
  router->Attach(&watcher);
  router->DataProviderStateChanged();
  ASSERT_EQ(watcher.calls.size(), 1u);
  EXPECT_EQ(watcher.calls[0].kind, 253);
  router->Detach(&watcher);
  FreeRemoteData();
  SetRemoteDataFactory(previous);
}

TEST(DataProviderListTest, NamesAreExactAndClientInfoIsStored) {
  TDataProviderList list;
  EXPECT_EQ(list.Add(std::make_unique<TDataProvider>("Orvalis")), 0);
  EXPECT_EQ(list.Add(std::make_unique<TDataProvider>("Second")), 1);
  EXPECT_EQ(list.IndexOfName("Second"), 1);
  EXPECT_EQ(list.IndexOfName("orvalis"), -1);
  EXPECT_EQ(list.GetItem(2), nullptr);
  SetClientInfo(*list.GetItem(0), "10001", "34", "10001", 34);
  EXPECT_EQ(list.GetItem(0)->CallVersion.FileVersion, "10001");
  EXPECT_EQ(list.GetItem(0)->CallVersion.ProductNumber, "34");
  EXPECT_EQ(list.GetItem(0)->CallVersion.ProductNumberValue, 34);
  TDataProviderList* shared = DataProviderList();
  EXPECT_EQ(DataProviderList(), shared);
  EXPECT_EQ(shared->Count(), 0);
  FreeDataProviderList();
  TQuoteValues values;
  values.fill(9.5);
  ClearQuoteValues(values);
  for (double x : values) EXPECT_EQ(x, 0);
}

}  // namespace
}  // namespace mivo
