// Strategy statistics: extremes, break-evens, statuses and their texts, and
// the revaluation that always puts the price and date back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Formatting.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "tests/options/OptionLegFixture.h"

namespace mivo {
namespace {

constexpr std::uint8_t kBuy = 1, kSell = 2;

class VolAsset : public TUnderlyingAssetBase {
public:
  double GetHistoricalVolatility() override { return 0.3; }
};

// A leg that raises once the underlying is valued above a price.
class RaisingLeg : public TOptionTransaction {
public:
  using TOptionTransaction::TOptionTransaction;
  void RefreshOptionValues(int flags) override {
    if (auto* d = dynamic_cast<TOptionTradeDetail*>(Owner); d && d->OptionUnderlyingPrice > Limit)
      throw std::runtime_error("pricing failed");
    TOptionTransaction::RefreshOptionValues(flags);
  }
  double Limit = 1e9;
};

class StrategyAnalysisTest : public ::testing::Test {
protected:
  void SetUp() override {
    asset.Symbol.Symbol = "BHP";
    asset.Symbol.Exchange = "ASX";
    asset.Symbol.Occurrence = 1;
    asset.Symbol.Instrument = "Stock";
    asset.ModelSettings.DividendType = dtNone;
    detail.Asset = &asset;
    detail.Underlying = asset.Symbol;
    detail.OptionUnderlyingPrice = 47;
    detail.ValuationDate = static_cast<std::int32_t>(DayNumber(Today()));
    expiry = detail.ValuationDate + 60;
  }
  void TearDown() override {
    detail.Transactions->Clear();
    for (auto& l : legs) l->Owner = nullptr;
  }
  template <class Leg = TOptionTransaction>
  Leg* Add(TOptionType type, double strike, std::uint8_t side, double fill) {
    const int n = static_cast<int>(legs.size());
    return test::AddOptionLeg<Leg>(detail, asset.Symbol, legs, -600 - n,
                                   {"BHP" + std::to_string(n), type, strike, expiry, side, fill});
  }
  std::string Text(int field) { return detail.StatisticText("0.00", field, 1); }

  VolAsset asset;
  TOptionTradeDetail detail;
  std::vector<std::unique_ptr<TTransBase>> legs;
  std::int32_t expiry = 0;
};

TEST_F(StrategyAnalysisTest, ALongCallIsUnlimitedAboveAndLosesItsPremium) {
  Add(otCall, 45, kBuy, 2.5);
  detail.CalculateStatistics();
  EXPECT_EQ(detail.CostSign, 1);
  EXPECT_DOUBLE_EQ(detail.Cost, -2.5);
  EXPECT_EQ(Text(mdfMaxProfit1), "Unlimited");
  EXPECT_EQ(detail.GetStatus(mdfMaxRisk), 3);
  EXPECT_NEAR(detail.MaxLoss, -2.5, 1e-6);
  EXPECT_NEAR(detail.UpsideBreakEven, 47.5, 0.01);
  EXPECT_EQ(Text(mdfDownsideBreakEven), "n/a");
  EXPECT_EQ(detail.GetStatus(mdfStockChangeToUpsideBE), 3);
  EXPECT_EQ(detail.GetStatus(mdfNumOfSvsToUpsideBE), 3);
  // Not yet computed, or a field without an entry: the value itself.
  EXPECT_EQ(detail.GetStatus(mdfRootProd), 6);
  EXPECT_EQ(Text(mdfRootProd), "BHP");
  EXPECT_EQ(Text(mdfModelProfit), "-");
  EXPECT_EQ(Text(mdfDays), "60");
}

// The range's last step can be a sliver (the high just past a 0.1 step):
// the slope at the top is still judged over a whole step. The break-even
// 47.5 lies on the grid (40 + 75 x 0.1), where the profit is 0 itself.
TEST_F(StrategyAnalysisTest, ANakedShortCallIsUnlimitedWhereverTheRangeEnds) {
  Add(otCall, 45, kSell, 2.5);
  for (double high : {60.0, 60.00004, 60.05}) {
    double up = 0, down = 0, maxP = 0, minP = 0;
    int ms = 0, ls = 0;
    detail.GetBreakEvens(up, down, expiry, high, 40, maxP, minP, ms, ls, true);
    EXPECT_EQ(ls, 5) << high;
    EXPECT_EQ(ms, 3) << high;
    EXPECT_NEAR(maxP, 2.5, 1e-6) << high;
    EXPECT_NEAR(up, 47.5, 0.01) << high;
  }
}

// A covered call: the shares count one delta each against the sold call's.
TEST_F(StrategyAnalysisTest, ACoveredCallsDeltaCountsTheShares) {
  TOptionTransaction* call = Add(otCall, 45, kSell, 2.5);
  TPersistedTransactionBase* row = Repository().AcquireByID<TPersistedTransaction>(-690);
  row->Symbol = asset.Symbol;  // a Stock
  row->TransType = kBuy;
  row->FillQuantity = 1;
  row->FillPrice = 47;
  row->PointSize = row->PointValue = 1;
  auto* shares = new TTransaction(row);
  shares->Owner = &detail;
  legs.emplace_back(shares);
  detail.Transactions->Add(shares);
  detail.RefreshLegs(1);
  EXPECT_EQ(shares->GetGreek(0), 1);
  EXPECT_EQ(shares->GetGreek(1), 0);
  const double callDelta = call->GetGreek(0);
  ASSERT_GT(callDelta, 0.5);
  EXPECT_NEAR(detail.GetNetGreek(0), 1 - callDelta, 1e-9);
}

TEST_F(StrategyAnalysisTest, ACreditPutSpreadHasBothExtremes) {
  Add(otPut, 50, kSell, 3.0);
  Add(otPut, 45, kBuy, 1.0);
  detail.CalculateStatistics();
  EXPECT_EQ(detail.CostSign, 2);
  EXPECT_EQ(detail.GetStatus(mdfMaxProfit1), 3);
  EXPECT_EQ(detail.GetStatus(mdfMaxRisk), 3);
  EXPECT_NEAR(detail.MaxProfit, 2, 1e-6);
  EXPECT_NEAR(detail.MaxLoss, -3, 1e-6);
  EXPECT_NEAR(detail.MaxProfitOverRisk, -detail.MaxProfit / detail.MaxLoss, 1e-9);
  // The one break-even lies above the price of 47.
  EXPECT_NEAR(detail.UpsideBreakEven, 48, 0.01);
  EXPECT_EQ(Text(mdfDownsideBreakEven), "n/a");
  EXPECT_EQ(Text(mdfMaxRisk), "-3.00");
}

TEST_F(StrategyAnalysisTest, AStrategyThatNeverLosesShowsZeroRisk) {
  Add(otCall, 45, kBuy, 0);
  detail.CalculateStatistics();
  EXPECT_EQ(Text(mdfMaxRisk), "Zero");
  EXPECT_EQ(detail.CostSign, 0);
}

TEST_F(StrategyAnalysisTest, WithoutAnUnderlyingTheRangeIsThePriceAlone) {
  Add(otCall, 45, kBuy, 2.5);
  detail.Asset = nullptr;
  for (auto& l : legs) static_cast<TOptionTransBase*>(l.get())->Option->Underlying = TSymbolRec();
  detail.CalculateStatistics();
  EXPECT_EQ(detail.HistVol, -1);
  EXPECT_EQ(Text(mdfUpsideBreakEven), "n/a");
  EXPECT_EQ(Text(mdfDownsideBreakEven), "n/a");
}

TEST_F(StrategyAnalysisTest, PriceAndDateComeBackAfterALegRaises) {
  auto* leg = Add<RaisingLeg>(otCall, 45, kBuy, 2.5);
  leg->Limit = 50;
  const std::int32_t day = detail.ValuationDate;
  double up = 0, down = 0, maxP = 0, minP = 0;
  int ms = 0, ls = 0;
  EXPECT_THROW(detail.GetBreakEvens(up, down, expiry, 60, 40, maxP, minP, ms, ls, true), std::runtime_error);
  EXPECT_EQ(detail.ValuationDate, day);
  EXPECT_DOUBLE_EQ(detail.OptionUnderlyingPrice, 47);
  double e = 0, r = 0;
  int es = 0, rs = 0;
  EXPECT_THROW(detail.GetProfitRange(e, r, 60, 40, maxP, minP, es, rs), std::runtime_error);
  EXPECT_DOUBLE_EQ(detail.OptionUnderlyingPrice, 47);
}

TEST_F(StrategyAnalysisTest, TheDisplayTableOfABullCallSpread) {
  auto* low = Add(otCall, 45, kBuy, 3.5);
  auto* high = Add(otCall, 50, kSell, 1.0);
  low->Option->Volume = 120;
  high->Option->Volume = 80;
  low->Option->OpenInterest = 900;
  high->Option->OpenInterest = 1500;
  detail.RefreshTransactions();
  detail.CalculateStatistics();
  const double profit = detail.GetStrategyProfit();
  ASSERT_NE(profit, 0);
  const struct {
    int Field;
    std::string Text;
  } table[] = {
      {mdfRootProd, "BHP"},
      {mdfStock, "BHP"},
      {mdfInstrument, "Stock"},
      {mdfExpiryDate, DateToStr(expiry)},
      {mdfDays, "60"},
      {mdfStockPrice, "47.00"},
      // Paid 3.50, received 1.00: a debit of 2.50 shows negative.
      {mdfCost, "-2.50"},
      {mdfMargin, "0.00"},
      {mdfForecastProfit, FormatFloat("0.00", profit)},
      {mdfVolume, "80"},
      {mdfOpenInterest, "900"},
      {mdfOpenInt, "900"},
      {mdfConstruction, ""},
      {mdfSv, "30.00"},
      // Capped both ways: at most 5 - 2.50 up, the 2.50 paid down.
      {mdfMaxProfit1, "2.50"},
      {mdfMaxRisk, "-2.50"},
      {mdfMaxProfitOverRisk, "100.00"},
      {mdfOdds, FormatFloat("0.0 to 1", detail.WinLossRatio)},
      {mdfDelta, FormatFloat("0.00", detail.GetNetGreek(0))},
      {mdfUpsideBreakEven, FormatFloat("0.00", detail.UpsideBreakEven)},
      {mdfDownsideBreakEven, "n/a"},
      {mdfStockChangeToUpsideBE, FormatFloat("0.00", detail.UpsideChange * 100)},
      {mdfNumOfSvsToUpsideBE, FormatFloat("0.00", detail.UpsideSDs)},
      {mdfProbProfit, "-"},
      {mdfAtmIvOverSv, "-"},
      {mdfReturnRateToExpiration, "-"},
  };
  for (const auto& row : table) EXPECT_EQ(Text(row.Field), row.Text) << row.Field;
  // The break-even of 45 + 2.50 lies just above the price of 47.
  EXPECT_NEAR(detail.UpsideBreakEven, 47.5, 0.05);
  // Scaled columns take the scale; ratios and counts do not.
  EXPECT_EQ(detail.StatisticText("0.00", mdfMaxProfit1, 100), "250.00");
  EXPECT_EQ(detail.StatisticText("0.00", mdfForecastProfit, 10), FormatFloat("0.00", profit * 10));
  EXPECT_EQ(detail.StatisticText("0.00", mdfMaxProfitOverRisk, 100), "100.00");
}

class StrategyValidityTest : public StrategyAnalysisTest {
protected:
  void Leg(std::int32_t id, TOptionType type, double strike, std::uint8_t side, double fill) {
    Add(type, strike, side, fill)->Stored().LegID = id;
    auto lineLeg = std::make_unique<TStrategyLeg>(id, 0, 1);
    line.Legs.push_back(std::move(lineLeg));
  }
  void Filter(const char* name, double value) {
    TFilter f;
    f.Name = name;
    f.Kind = FilterKindOfName(name);
    f.Value = value;
    asset.Filters.push_back(f);
  }
  bool Valid(int& reason) {
    std::int32_t earliest = 0;
    return detail.ValidateStrategy(earliest, reason, 50, 50);
  }
  TStrategyTemplate strategy{7};
  TStrategyLineBase line;
};

TEST_F(StrategyValidityTest, StrikeUpRefusesADearerLegSixPercentAbove) {
  detail.OptionUnderlyingPrice = 50;
  strategy.Desc = "Bull Call Spread";
  detail.Template = &strategy;
  detail.Line = &line;
  Leg(1, otCall, 53, kBuy, 2.0);
  Leg(2, otCall, 58, kSell, 0.5);
  int reason = -1;
  Filter("StrikeUp", 0.05);
  EXPECT_FALSE(Valid(reason));
  EXPECT_EQ(reason, 1);
  asset.Filters.back().Value = 0.07;
  EXPECT_TRUE(Valid(reason));
  EXPECT_EQ(reason, 0);
  // Without a line every detail is valid.
  detail.Line = nullptr;
  EXPECT_TRUE(Valid(reason));
}

TEST_F(StrategyValidityTest, ACondorTestsOnlyItsDearerInnerLeg) {
  detail.OptionUnderlyingPrice = 50;
  strategy.Desc = "Long Call Condor";
  detail.Template = &strategy;
  detail.Line = &line;
  Leg(1, otCall, 40, kBuy, 0.5);
  Leg(2, otCall, 45, kSell, 1.0);
  Leg(3, otCall, 55, kSell, 3.0);
  Leg(4, otCall, 60, kBuy, 0.2);
  int reason = -1;
  // The outer leg at 60 lies 20 % above, the dearer inner one at 55 10 %.
  Filter("StrikeUp", 0.12);
  EXPECT_TRUE(Valid(reason));
  asset.Filters.back().Value = 0.08;
  EXPECT_FALSE(Valid(reason));
  // A quantity out of step with the line.
  asset.Filters.clear();
  legs[3]->Stored().FillQuantity = 2;
  EXPECT_FALSE(Valid(reason));
  EXPECT_EQ(reason, 2);
}

}  // namespace
}  // namespace mivo
