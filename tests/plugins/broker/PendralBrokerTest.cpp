// Pendral's fixed answers, asked through the loaded plug-in as the host asks.
#include <gtest/gtest.h>

#include "broking/forms/BrokerIntegrationManager.h"
#include "core/ObjectFilers.h"
#include "tests/plugins/broker/PendralFixture.h"

using namespace mivo::broking;
using namespace mivo::test;

namespace {

class PendralBrokerTest : public PendralFixture {
protected:
  void SetUp() override {
    PendralFixture::SetUp();
    Load();
  }
};

template <class S> S Of(std::initializer_list<int> m) { return SetOf<S>(m); }

TEST_F(PendralBrokerTest, CapabilityTablesByCountryAndExchange) {
  TBroker& b = *broker_;
  using A = TBOrderActionSet;
  using P = TBOrderPriceSet;
  using D = TBOrderDurationSet;
  const A stock = Of<A>({baBUY, baSELL, baSHRT, baBTOC}), option = Of<A>({baBTO, baBTC, baSTO, baSTC}),
          buySell = Of<A>({baBUY, baSELL}), noAction = Of<A>({baNone});
  const P single = Of<P>({bpMarket, bpLimit, bpStop, bpStopLimit}), noMarket = Of<P>({bpLimit, bpStop, bpStopLimit}),
          multi = Of<P>({bpMarket, bpEven, bpLimitDebit, bpLimitCredit}), noPrice = Of<P>({bpNone});
  const D dayGtc = Of<D>({bdDay, bdGTC}), noDuration = Of<D>({bdNone});
  struct Row {
    int strategy;
    TBInstrumentType kind;
    A byCountry, byExchange;
    P pricesByCountry, pricesByExchange;
    D durations;
    bool aon;
  };
  const Row rows[] = {
      {bsStock, biStock, stock, stock, single, single, dayGtc, true},
      {bsStock, biNone, stock, stock, noPrice, noMarket, dayGtc, true},
      {bsStock, biIndex, stock, stock, single, noMarket, dayGtc, true},
      {bsWarrant, biWarrant, stock, stock, single, noMarket, dayGtc, true},
      {bsOption, biOption, option, option, single, single, dayGtc, true},
      {bsFuture, biFutures, buySell, buySell, single, single, dayGtc, false},
      {bsCFD, biStock, stock, noAction, noPrice, noPrice, noDuration, false},
      {bsSpread, biOption, option, option, multi, multi, dayGtc, false},
      {bsButterfly, biNone, option, option, multi, multi, dayGtc, false},
      {bsCollar, biStock, buySell, buySell, multi, multi, dayGtc, false},
      {bsCoveredCall, biStock, buySell, buySell, multi, multi, dayGtc, false},
      {bsCoveredCall, biOption, Of<A>({baBTC, baSTO}), Of<A>({baBTC, baSTO}), multi, multi, dayGtc, false},
      {bsNone, biOption, option, option, noPrice, multi, noDuration, false},
      {bsCombo, biStock, noAction, noAction, multi, multi, dayGtc, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "strategy " << r.strategy << " kind " << int(r.kind));
    EXPECT_EQ(b.GetActionsByCountry(bcUS, r.strategy, r.kind), r.byCountry);
    EXPECT_EQ(b.GetActionsByExchange(beCBOE, r.strategy, r.kind), r.byExchange);
    EXPECT_EQ(b.GetPricesByCountry(bcUS, r.strategy, r.kind), r.pricesByCountry);
    EXPECT_EQ(b.GetPricesByExchange(beNYSE, r.strategy, r.kind), r.pricesByExchange);
    EXPECT_EQ(b.GetDurationsByCountry(bcUS, r.strategy, r.kind), r.durations);
    EXPECT_EQ(b.GetDurationsByExchange(beAMEX, r.strategy, r.kind), r.durations);
    EXPECT_EQ(b.GetAllOrNoneByCountry(bcUS, r.strategy, r.kind), r.aon);
    EXPECT_EQ(b.GetAllOrNoneByExchange(bePHLX, r.strategy, r.kind), r.aon);
    // Another country or exchange gets the none answer throughout.
    EXPECT_EQ(b.GetActionsByCountry(bcAU, r.strategy, r.kind), noAction);
    EXPECT_EQ(b.GetActionsByExchange(beASX, r.strategy, r.kind), noAction);
    EXPECT_EQ(b.GetPricesByExchange(beLSE, r.strategy, r.kind), noPrice);
    EXPECT_EQ(b.GetDurationsByCountry(bcUK, r.strategy, r.kind), noDuration);
    EXPECT_FALSE(b.GetAllOrNoneByCountry(bcAU, r.strategy, r.kind));
  }
  // The second order of a composite: kinds 3 and 4 only.
  for (int kind : {3, 4}) {
    EXPECT_EQ(b.GetSecondaryActionsByCountry(bcUS, kind, biStock), stock);
    EXPECT_EQ(b.GetSecondaryActionsByExchange(beCBOE, kind, biOption), option);
    EXPECT_EQ(b.GetSecondaryDurationsByCountry(bcUS, kind, biNone), dayGtc);
    EXPECT_EQ(b.GetSecondaryPricesByExchange(beNYSE, kind, biOption), single);
  }
  EXPECT_EQ(b.GetSecondaryActionsByCountry(bcUS, 2, biStock), noAction);
  EXPECT_EQ(b.GetSecondaryPricesByCountry(bcUS, 3, biNone), noPrice);
  // Durations by price type; all-or-none by price type.
  EXPECT_EQ(b.GetDurationsForPriceType(bcUS, bsStock, biStock, bpMarket), Of<D>({bdDay}));
  EXPECT_EQ(b.GetDurationsForPriceType(bcUS, bsStock, biStock, bpLimit), dayGtc);
  EXPECT_FALSE(b.GetAllOrNoneForPrice(bcUS, bsStock, biStock, bpStop));
  EXPECT_TRUE(b.GetAllOrNoneForPrice(bcUS, bsStock, biStock, bpLimit));
  EXPECT_FALSE(b.GetAllOrNoneForPrice(bcUS, bsFuture, biFutures, bpLimit));
  // Countries, exchanges, kinds and strategies.
  EXPECT_EQ(b.GetSupportedCountries(), Of<TBCountrySet>({bcUS}));
  EXPECT_EQ(b.GetSignupCountries(), Of<TBCountrySet>({bcAU, bcUS}));
  TBExchangeSet none;
  none.Add(beNone);
  EXPECT_EQ(b.GetCountryExchanges(bcAU), none);
  TBExchangeSet own;
  for (TBExchange e : {beAMEX, beCBOE, beCBOT, beCME, beKCBT, beNASD, beNYBT, beNYMX, beNYSE, beOPTS, bePHLX}) own.Add(e);
  EXPECT_EQ(b.GetSupportedExchanges(), own);
  EXPECT_EQ(b.GetCountryExchanges(bcUS), own);
  EXPECT_EQ(b.GetDefaultExchange(bcUS), beAMEX);
  EXPECT_EQ(b.GetDefaultExchange(bcUK), beNone);
  const auto kinds = Of<TBInstrumentTypeSet>({biStock, biFutures, biOption, biIndex});
  EXPECT_EQ(b.GetCountryInstrumentTypes(bcUS), kinds);
  EXPECT_EQ(b.GetExchangeInstrumentTypes(beCME), kinds);
  EXPECT_EQ(b.GetExchangeInstrumentTypes(beLSE), Of<TBInstrumentTypeSet>({biNone}));
  const auto strategies = Of<TBOrderStrategySet>({bsStock, bsOption, bsFuture, bsSpread, bsCombo, bsStraddle,
                                                  bsButterfly, bsCollar, bsCondor, bsCoveredCall});
  EXPECT_EQ(b.GetStrategiesByCountry(bcUS), strategies);
  EXPECT_EQ(b.GetStrategiesByExchange(beAMEX), strategies);
  EXPECT_EQ(b.GetStrategiesByCountry(bcAU), Of<TBOrderStrategySet>({bsNone}));
  EXPECT_EQ(b.FilterStrategiesByCountry(bcUS, Of<TBOrderStrategySet>({bsCFD, bsSpread})), Of<TBOrderStrategySet>({bsSpread}));
  EXPECT_EQ(b.CapabilityFlagA(0, 0, 0), 1);
  EXPECT_EQ(b.CapabilityFlagB(0, 0, 0), 1);
  EXPECT_FALSE(b.RequiresTradingPassword());
}

TEST_F(PendralBrokerTest, FixedValuesAmendableFieldsAndDisplayText) {
  std::string text;
  broker_->GetBrokerId(text);
  EXPECT_EQ(text, "CD0E0596-A2D8-4DE5-B2E7-84B3C441D7A7");
  broker_->GetBrokerName(text);
  EXPECT_EQ(text, "optionsXpress");
  EXPECT_EQ(broker_->GetBrokerIndex(), 3);
  EXPECT_EQ(broker_->GetUsageActivityId(), 6);
  EXPECT_EQ(account_->FName, "OXA Account");
  EXPECT_FALSE(broker_->FLogo.empty());
  EXPECT_FALSE(broker_->Bitmap(101).empty());
  // Read from the shim beside the plug-in at construction.
  EXPECT_EQ(broker_->FShimVersion, 1);
  EXPECT_TRUE(broker_->FProductionBuild);

  TBrokerOrder order(account_);
  const std::vector<int> single = {2, 12, 13, 14, 15, 17}, multi = {13, 15};
  for (int s = bsNone; s <= bsCoveredCall; ++s) {
    order.FStrategy = static_cast<std::uint8_t>(s);
    const TBOrderFieldSet f = broker_->GetOrderAmendableFields(&order);
    const std::vector<int>& want = s == bsStock || s == bsOption || s == bsFuture ? single
                                   : s >= bsSpread                                ? multi
                                                                                  : std::vector<int>{};
    for (int n = 0; n < 40; ++n)
      EXPECT_EQ(f.Has(n), std::find(want.begin(), want.end(), n) != want.end()) << "strategy " << s << " field " << n;
  }

  TBrokerInstrument future("CL", 0, biFutures, beNYMX);
  const std::pair<const char*, const char*> codes[] = {{"ES-2009.H", "ESH9"}, {"CL-2010.Z", "CLZ10"}, {"", "CL"}};
  for (const auto& [code, shown] : codes) {
    future.FBrokerCode = code;
    broker_->GetInstrumentDisplayText(&future, true, text);
    EXPECT_EQ(text, shown);
  }
  broker_->GetInstrumentDisplayText(&future, false, text);
  EXPECT_EQ(text, "CL");

  TBrokerCompositeOrder composite;
  composite.FKind = 5;
  composite.FOrders.push_back(std::make_unique<TBrokerOrder>(account_));
  broker_->InitialiseNewOrder(&composite);
  const TBrokerOrder& o = *composite.FOrders.front();
  EXPECT_EQ(composite.FKind, 0);
  EXPECT_EQ(o.FCountry, bcUS);
  EXPECT_EQ(o.FExchange, beNYSE);
  EXPECT_EQ(o.FDuration, bdDay);
  EXPECT_EQ(o.FStrategy, bsStock);
  EXPECT_EQ(o.FPriceType, bpLimit);
  EXPECT_EQ(o.ActiveLegCount(), 1);
  EXPECT_EQ(o.FirstLeg()->FInstrument->FInstrumentType, biStock);
  EXPECT_EQ(o.FirstLeg()->FInstrument->FExchange, beNYSE);

  EXPECT_FALSE(account_->IsOrderSupported(nullptr));
  EXPECT_TRUE(account_->IsOrderSupported(composite.FOrders.front().get()));
  composite.FOrders.front()->FirstLeg()->FInstrument->FInstrumentType = biCFD;
  EXPECT_FALSE(account_->IsOrderSupported(composite.FOrders.front().get()));
  composite.FOrders.front()->FirstLeg()->FInstrument->FInstrumentType = biIndex;
  composite.FOrders.front()->FExchange = beLSE;
  EXPECT_FALSE(account_->IsOrderSupported(composite.FOrders.front().get()));
}

TEST_F(PendralBrokerTest, AccountNumberIsFiledWithTheAccountAndNoSecret) {
  auto* oxa = account_;
  oxa->FTradingPassword = "";
  mivo::TObjectFiler filer;
  mivo::TObjectFilerObject* obj = filer.GetObject("Account");
  // AccountNumber is not a virtual of the host's class: set through the filer.
  obj->WriteString("AccountNumber", "A-77");
  account_->LoadFromFiler(obj);
  mivo::TObjectFiler out;
  account_->SaveToFiler(out.GetObject("Account"));
  EXPECT_EQ(out.GetObject("Account")->ReadString("AccountNumber", ""), "A-77");
  const auto file = config_ / "account.baf";
  out.SaveToFile(file.string());
  const std::string bytes = ReadFileBytes(file);
  EXPECT_EQ(bytes.find("ann"), std::string::npos);
}

// The program's broker manager finds Pendral in its folder and files its
// accounts under the broker's id.
TEST_F(PendralFixture, TheManagerLoadsPendralFromTheProgramFolder) {
  const auto plugin = PrivateProgramFolder(std::filesystem::path(MIVO_PROGRAM_DIR) / "libTolvane.so");
  TempDir data;
  const std::string accounts = (data.Path() / "BrokerAccounts").string() + "/";
  for (int run = 0; run < 2; ++run) {
    TBrokerIntegrationManager manager(accounts, "Mivo Desk", plugin.parent_path());
    manager.Host().Secrets = mivo::platform::TSecretStore::Open(data.Path() / "secrets");
    manager.InitialiseBrokers();
    TBroker* pendral = nullptr;
    for (TBroker* b : manager.Brokers()) {
      std::string name;
      b->GetBrokerName(name);
      if (name == "optionsXpress") pendral = b;
    }
    ASSERT_NE(pendral, nullptr);
    EXPECT_EQ(manager.AccountsFileName(pendral), accounts + "CD0E0596-A2D8-4DE5-B2E7-84B3C441D7A7.BAF");
    EXPECT_EQ(pendral->FShimVersion, 1);
    if (run == 0) {
      auto a = pendral->CreateAccount();
      a->FName = "Options";
      manager.AddAccount(pendral, std::move(a));
    } else {
      ASSERT_EQ(pendral->FAccounts.Count(), 1);
      EXPECT_EQ(pendral->FAccounts.Items(0)->FName, "Options");
    }
    manager.DeInitialiseBrokers();
  }
  EXPECT_TRUE(std::filesystem::exists(accounts + "CD0E0596-A2D8-4DE5-B2E7-84B3C441D7A7.BAF"));
}

}  // namespace
