// Warrants: kinds from type codes, each kind's figures, the lists, the
// registry and its notifications, the warrant volatility and the table of
// one kind.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "tests/options/WarrantsFixture.h"

namespace mivo::test {
namespace {

TEST(WarrantKinds, TypeCodesPickTheKindAndShortCodesKeepIt) {
  const struct {
    const char* Code;
    TWarrantKind Kind;
  } cases[] = {{"1000", wkInstalment}, {"0000", wkTrading},    {"2000", wkEndowment}, {"3000", wkStructured},
               {"4000", wkStructured}, {"1020", wkBarrier},    {"0020", wkBarrier},   {"5000", wkNone}};
  for (const auto& c : cases) {
    TWarrantBase w(WarrantSym("BHP", "Stock"), WarrantSym("BHPW"));
    w.SetTypeCode(c.Code);
    EXPECT_EQ(w.Kind, c.Kind) << c.Code;
  }
  TWarrantBase w(WarrantSym("BHP", "Stock"), WarrantSym("BHPW"));
  w.SetTypeCode("0000");
  w.SetTypeCode("100");
  EXPECT_EQ(w.TypeCode, "100");
  EXPECT_EQ(w.Kind, wkTrading);
  EXPECT_EQ(WarrantKindText(wkStructured), "StrucInvest");
  EXPECT_EQ(WarrantKindText(0x80 | wkBarrier), "Barrier");
  EXPECT_EQ(WarrantKindText(0), "");
  EXPECT_STREQ(WarrantKindNames[wkStructured], "Structured Investment");
}

TEST(WarrantKinds, SecurityTypeGivesTheSide) {
  EXPECT_EQ(WarrantOptionTypeFromCode(48), otCall);
  EXPECT_EQ(WarrantOptionTypeFromCode(49), otPut);
  EXPECT_EQ(WarrantOptionTypeFromCode(50), otNone);
  EXPECT_EQ(OptionTypeText(otPut), "Put");
  EXPECT_EQ(OptionTypeText(otNone), "");
}

// S the underlying price, P the last price, K the strike, R the ratio.
TEST(WarrantFigures, EachKindComputesItsOwn) {
  const TSymbolRec u = WarrantSym("BHP", "Stock"), s = WarrantSym("BHPW");
  int year = 0, month = 0, day = 0;
  DecodeDate(Today(), year, month, day);
  const auto inYears = [](int add) {
    int y = 0, m = 0, d = 0;
    DecodeDate(Today(), y, m, d);
    return static_cast<std::int32_t>(EncodeDate(y + add, 6, 15));
  };
  struct Row {
    const char* Name;
    double S, P, K;
    int Years;
    double CashBack, BreakEven, Funding, Gearing, RealEffective;
  };
  const Row rows[] = {
      {"ordinary", 20, 8, 10, 1, 12, 18, -2, 0.5, (10.0 / 12) * 0.5 - 1},
      {"last price 0", 20, 0, 10, 0, 20, 10, -10, 0.5, -1},
      {"last price equals the underlying", 8, 8, 10, 0, 0, 18, 10, 1.25, -1},
      {"underlying price 0", 0, 2, 10, 0, -2, 12, 12, 0, (10.0 / -2) - 1},
  };
  for (const Row& r : rows) {
    TInstalmentWarrant w(u, s);
    w.UnderlyingPrice = r.S;
    w.Last = r.P;
    w.Strike = r.K;
    w.ExpiryDate = inYears(r.Years);
    w.Calculate();
    EXPECT_DOUBLE_EQ(w.CashBack, r.CashBack) << r.Name;
    EXPECT_DOUBLE_EQ(w.BreakEvenPt, r.BreakEven) << r.Name;
    EXPECT_DOUBLE_EQ(w.FundingCost, r.Funding) << r.Name;
    EXPECT_DOUBLE_EQ(w.Gearing, r.Gearing) << r.Name;
    EXPECT_DOUBLE_EQ(w.RealEffective, r.RealEffective) << r.Name;
  }

  const struct {
    const char* Name;
    std::int32_t SecType;
    double S, R, BreakEven, Leverage;
  } trading[] = {
      {"call", 48, 5, 2, 10 + 1, 10.0 / (5 * 2)}, {"put", 49, 5, 2, 10 - 1, 1},
      {"neither side", 50, 5, 2, 0, 1},           {"ratio 0", 46, 5, 0, 11, 0},
      {"underlying price 0", 47, 0, 2, 9, 0},
  };
  for (const auto& t : trading) {
    TTradingWarrant w(u, s);
    TBarrierWarrant b(u, s);
    for (TWarrantBase* x : {static_cast<TWarrantBase*>(&w), static_cast<TWarrantBase*>(&b)}) {
      x->SecurityType = t.SecType;
      x->UnderlyingPrice = t.S;
      x->Ratio = t.R;
      x->Strike = 10;
      x->Last = 1;
      x->Calculate();
    }
    EXPECT_DOUBLE_EQ(w.BreakEvenPt, t.BreakEven) << t.Name;
    EXPECT_DOUBLE_EQ(w.Leverage, t.Leverage) << t.Name;
    EXPECT_DOUBLE_EQ(b.BreakEvenPt, t.BreakEven) << t.Name;
    EXPECT_DOUBLE_EQ(b.Leverage, t.Leverage) << t.Name;
  }

  TEndowmentWarrant e(u, s);
  e.Strike = 6;
  e.UnderlyingPrice = 12;
  e.Calculate();
  EXPECT_DOUBLE_EQ(e.Leverage, 0.5);
  e.UnderlyingPrice = 0;
  e.Calculate();
  EXPECT_DOUBLE_EQ(e.Leverage, 0);
  TStructuredInvestmentWarrant si(u, s);
  si.Growth = si.Guarantee = si.IncomeStream = 3;
  si.Calculate();
  EXPECT_EQ(si.Growth + si.Guarantee + si.IncomeStream, 0);
}

TEST(WarrantLists, RemoveExpiredKeepsTheDayAndFindsByCode) {
  TWarrantList list;
  for (const auto& [code, expiry] : {std::pair{"ONDAY", 45000}, std::pair{"BEFORE", 44999}, std::pair{"LATER", 45100}}) {
    auto w = std::make_unique<TTradingWarrant>(WarrantSym("BHP", "Stock"), WarrantSym(code));
    w->ExpiryDate = expiry;
    list.Add(std::move(w));
  }
  list.RemoveExpired(45000);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOfCode("onday"), 0);
  EXPECT_EQ(list.IndexOfCode("BEFORE"), -1);
  EXPECT_EQ(list.IndexOfSymbol(WarrantSym("LATER")), 1);
}

class WarrantRegistryTest : public WarrantsFixture {
protected:
  void SetUp() override {
    WarrantsFixture::SetUp();
    Rows["BHPIZA"] = {"BHP", "1000", 48, 9, today + 400};
    Rows["BHPTZB"] = {"BHP", "0000", 48, 11, today + 90, 2};
    Rows["BHPTZC"] = {"BHP", "0000", 49, 13, today + 90, 2};
    Rows["BHPBZD"] = {"BHP", "1020", 49, 14, today + 30};
    Rows["BHPOLD"] = {"BHP", "0000", 48, 11, today - 3};
    Rows["BHPXZE"] = {"BHP", "5000", 48, 11, today + 30};
  }
  TWarrantUnderlyingAsset* Bhp() { return WarrantUnderlyingAssets().GetAsset(WarrantSym("BHP", "Stock"), true); }
};

TEST_F(WarrantRegistryTest, UnderlyingLoadsItsWarrantsByKind) {
  TWarrantUnderlyingAsset* u = Bhp();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Instalment.Count(), 1);
  EXPECT_EQ(u->Trading.Count(), 2);
  EXPECT_EQ(u->Barrier.Count(), 1);
  EXPECT_EQ(u->Endowment.Count() + u->Structured.Count(), 0);
  // Prices of the analysis day, then the underlying's last price and figures.
  EXPECT_NE(std::find(store.Log.begin(), store.Log.end(), "prices BHPTZB 0 " + std::to_string(today)), store.Log.end());
  const auto* t = dynamic_cast<TTradingWarrant*>(u->Trading.GetItem(u->Trading.IndexOfCode("BHPTZB")));
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->UnderlyingPrice, 12);
  EXPECT_DOUBLE_EQ(t->Leverage, 11.0 / (12 * 2));
  EXPECT_DOUBLE_EQ(t->BreakEvenPt, 11.5);
  EXPECT_EQ(u->GetUnderlyingPrices()[4], 12);
  // Asked again for the same symbol: the same underlying.
  EXPECT_EQ(Bhp(), u);
  EXPECT_EQ(WarrantUnderlyingAssets().Count(), 1);
  EXPECT_TRUE(routerScope.Attached(&WarrantUnderlyingAssets()));
}

TEST_F(WarrantRegistryTest, EmptyCodeMakesNothingAndFindWarrantReachesTheBarrierList) {
  EXPECT_EQ(WarrantUnderlyingAssets().GetAsset(TSymbolRec(), true), nullptr);
  EXPECT_EQ(WarrantUnderlyingAssets().Count(), 0);
  TWarrantBase* b = WarrantUnderlyingAssets().FindWarrant(WarrantSym("BHP", "Stock"), WarrantSym("BHPBZD"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Kind, wkBarrier);
  EXPECT_EQ(WarrantUnderlyingAssets().FindWarrant(WarrantSym("BHP", "Stock"), WarrantSym("NONE")), nullptr);
  EXPECT_EQ(WarrantUnderlyingAssets().FindWarrant(TSymbolRec(), WarrantSym("BHPBZD")), nullptr);
}

TEST_F(WarrantRegistryTest, FactoryMakesTheKindsClassAndNothingForKindZero) {
  auto w = TWarrantClassFactory::CreateWarrant(TSymbolRec(), WarrantSym("BHPIZA"), today);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(dynamic_cast<TInstalmentWarrant*>(w.get()), nullptr);
  EXPECT_DOUBLE_EQ(w->Strike, 9);
  EXPECT_EQ(w->Underlying.Symbol, "BHP");
  EXPECT_DOUBLE_EQ(w->Last, 0.5);  // its day's prices
  EXPECT_EQ(TWarrantClassFactory::CreateWarrant(TSymbolRec(), WarrantSym("BHPXZE"), 0), nullptr);
}

TEST_F(WarrantRegistryTest, DataSetShowsOneKindAndSide) {
  TWarrantDataSet puts;
  ASSERT_TRUE(puts.Open(Bhp(), wkTrading, 2));
  EXPECT_EQ(puts.Fields[0].Label, "Puts");
  ASSERT_EQ(puts.RecordCount(), 1);
  EXPECT_EQ(puts.TextOf(0, "Symbol"), "BHPTZC");
  EXPECT_EQ(puts.TextOf(0, "Type"), "Put");
  EXPECT_EQ(puts.TextOf(0, "ExercisePrice"), "13.0000");
  EXPECT_EQ(puts.TextOf(0, "BreakEvenPt"), "12.5000");
  EXPECT_EQ(puts.TextOf(0, "ExpiryDate"), FormatDateTime("yyyy-mm-dd", today + 90));
  std::vector<std::string> names;
  for (const auto& f : puts.Fields) names.push_back(f.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Symbol", "Exchange", "Occurrence", "Type", "ExpiryDate",
                                             "ExercisePrice", "Ratio", "Bid", "Offer", "Leverage", "BreakEvenPt",
                                             "BarrierLevel", "Status"}));
  TWarrantDataSet all;
  ASSERT_TRUE(all.Open(Bhp(), wkInstalment, 0));
  EXPECT_EQ(all.Fields[0].Label, "Symbol");
  EXPECT_EQ(all.TextOf(0, "LoanAmt"), "9.0000");
  EXPECT_EQ(all.TextOf(0, "RealEffective").empty(), false);
  EXPECT_FALSE(all.Open(Bhp(), 0, 0));
  EXPECT_FALSE(all.Open(Bhp(), 6, 1));
}

TEST_F(WarrantRegistryTest, RequestAsksTheWarrantsOfTheNextDay) {
  TWarrantUnderlyingAsset* u = Bhp();
  EXPECT_TRUE(u->RequestWarrants(nullptr, 45000));
  ASSERT_EQ(routerScope.router->Requests.size(), 1u);
  EXPECT_EQ(routerScope.router->Requests[0], (FakeRouter::Request{"BHP", nullptr, 45001, 4098, 2}));
}

TEST_F(WarrantRegistryTest, NotificationsOfTheRouter) {
  TWarrantUnderlyingAsset* u = Bhp();
  const std::string key = SymbolRecToShortKey(u->Symbol);
  TRemoteData* router = RemoteData();

  // Passed on as they came.
  for (int code : {66, 212, 215}) {
    router->Notify(code, key);
    EXPECT_TRUE(ToldCode(code, key)) << code;
  }
  // 60: request cleared, averages again, 206 out.
  u->HistDataRequested = true;
  router->Notify(60, key);
  EXPECT_FALSE(u->HistDataRequested);
  EXPECT_TRUE(ToldCode(206, key));
  u->HistDataRequested = true;
  router->Notify(67, key);
  EXPECT_FALSE(u->HistDataRequested);

  // 62: without a live quote, the store is read only with a default database.
  store.Log.clear();
  Told.clear();
  router->Notify(62, key);
  EXPECT_TRUE(store.Log.empty());
  EXPECT_FALSE(ToldCode(62, key));
  defaultDatabase = true;
  router->Notify(62, key);
  EXPECT_EQ(store.Log, std::vector<std::string>{"underlying BHP"});
  EXPECT_TRUE(ToldCode(62, key));

  // 95: the warrant's prices again and 95 with both keys.
  store.Log.clear();
  router->Notify(95, key + "|" + SymbolRecToShortKey(WarrantSym("BHPTZB")));
  EXPECT_EQ(store.Log.size(), 1u);
  EXPECT_TRUE(ToldCode(95, key + "|" + SymbolRecToShortKey(WarrantSym("BHPTZB"))));

  // 216: a warrant that arrived joins its kind's list.
  Rows["BHPEZN"] = {"BHP", "2000", 48, 7, today + 60};
  router->Notify(216, key + "|" + SymbolRecToShortKey(WarrantSym("BHPEZN")));
  EXPECT_EQ(u->Endowment.Count(), 1);
  EXPECT_TRUE(ToldCode(216, key + "|" + SymbolRecToShortKey(WarrantSym("BHPEZN"))));

  // 213: everything reloaded under the hourglass, then passed on.
  Rows["BHPSZS"] = {"BHP", "3000", 48, 7, today + 60};
  Told.clear();
  router->Notify(213, key);
  EXPECT_EQ(u->Structured.Count(), 1);
  ASSERT_GE(Told.size(), 3u);
  EXPECT_EQ(Told.front().first, -1);
  EXPECT_EQ(Told.back().first, -2);
  EXPECT_TRUE(ToldCode(213, key));

  // Other codes and other symbols change nothing.
  Told.clear();
  router->Notify(61, key);
  router->Notify(62, SymbolRecToShortKey(WarrantSym("RIO", "Stock")));
  EXPECT_TRUE(Told.empty());
}

TEST_F(WarrantRegistryTest, PricesNeedAnUnderlyingEntry) {
  TWarrantUnderlyingAsset* u = Bhp();
  u->Underlyings.Clear();
  try {
    u->SetUnderlyingPrices({});
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Underlying has not been initialized.");
  }
}

TEST_F(WarrantRegistryTest, PromptNoWarrantsUnderTheThreeSettings) {
  Rows.clear();
  TWarrantUnderlyingAsset* u = Bhp();
  KelvarnSettings()->SetNoDataUpdateType(duNone);
  EXPECT_FALSE(u->PromptNoWarrants());
  KelvarnSettings()->SetNoDataUpdateType(duAuto);
  EXPECT_TRUE(u->PromptNoWarrants());
  EXPECT_TRUE(Asked.empty());
  KelvarnSettings()->SetNoDataUpdateType(duAsk);
  answer = mrNo;
  EXPECT_FALSE(u->PromptNoWarrants());
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0],
            "There are currently no warrant symbols downloaded for BHP.\r\rWould you like to check the remote data "
            "severs?");
  EXPECT_EQ(KelvarnSettings()->NoDataUpdateType(), duAsk);
  tickBox = true;
  answer = mrYes;
  EXPECT_TRUE(u->PromptNoWarrants());
  EXPECT_EQ(KelvarnSettings()->NoDataUpdateType(), duAuto);
  // With warrants there is nothing to ask.
  Rows["BHPTZB"] = {"BHP", "0000", 48, 11, today + 90, 2};
  u->LoadOptions();
  EXPECT_FALSE(u->PromptNoWarrants());
}

TEST_F(WarrantRegistryTest, VolatilityAttemptsAndTheCascade) {
  TWarrantUnderlyingAsset* u = Bhp();
  TWarrantBase& w = *u->Trading.GetItem(0);
  u->ImpliedAverages.fill(-1);
  u->ImpliedAverages[iaIvagAll] = 0.31;
  u->HistVolCache = 0.22;
  TOptionModelSettings& m = u->ModelSettings;

  // Skew gives 0.0 for a warrant.
  EXPECT_DOUBLE_EQ(WarrantVolatilityByType(*u, w, vtImpliedSkew, 0, iaAuto, ivBidAsk, 0, 0, false), 0.0);
  EXPECT_EQ(w.VolatilityTypeUsed, vtImpliedSkew);
  // Implied average by index, and the automatic choice falling back to all.
  EXPECT_DOUBLE_EQ(WarrantVolatilityByType(*u, w, vtImpliedAverage, 0, iaIvagAll, ivBidAsk, 0, 0, false), 0.31);
  EXPECT_DOUBLE_EQ(WarrantVolatilityByType(*u, w, vtImpliedAverage, 0, iaAuto, ivBidAsk, 0, 0, false), 0.31);
  // A price kind outside the four gives none.
  EXPECT_DOUBLE_EQ(
      WarrantVolatilityByType(*u, w, vtImplied, 0, iaAuto, static_cast<TImpliedVolatilityType>(7), 0, 0, false), -1);

  // Cascade off: the first attempt even when it is none.
  m.CascadeVolatility = false;
  m.VolatilityType = vtImpliedAverage;
  m.ImpliedAverageType = iaCallAll;
  m.ManualVolatility = false;
  EXPECT_DOUBLE_EQ(GetWarrantVolatility(*u, w, 0), -1);
  // Cascade on with skew: skew gives 0, so the settings' average is next.
  m.CascadeVolatility = true;
  m.VolatilityType = vtImpliedSkew;
  m.ImpliedAverageType = iaIvagAll;
  EXPECT_DOUBLE_EQ(GetWarrantVolatility(*u, w, 0), 0.31);
  // ... and the historical volatility when that is none too.
  m.ImpliedAverageType = iaCallAll;
  const double historical = u->GetHistoricalVolatility();
  EXPECT_DOUBLE_EQ(GetWarrantVolatility(*u, w, 0), historical);
  EXPECT_EQ(w.VolatilityTypeUsed, vtHistorical);
}

}  // namespace
}  // namespace mivo::test
