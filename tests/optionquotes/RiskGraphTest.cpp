// The risk graph's arithmetic and its plot of fixture strategies: price
// range, line dates, merged strikes, profit axis, nudge, scale, the restore
// after a failed valuation, and the history range.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "optionquotes/RiskGraph.h"
#include "tests/optionquotes/RiskGraphFixture.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

TEST(RiskGraphRangeTest, BandHistoryFloorsAndNudge) {
  const double band60 = std::exp(0.25 * std::sqrt(60 / 365.25));
  const double band30 = std::exp(0.25 * std::sqrt(30 / 365.25));
  struct Case {
    const char* what;
    double vol, price;
    int days;
    double sds, histHigh, histLow;
    int nudge;
    double low, high;
  } cases[] = {
      {"one deviation over 60 days", 0.25, 100, 60, 1, 0, 0, 0, 100 / band60, 100 * band60},
      {"fewer than 30 days take 30", 0.25, 100, 5, 1, 0, 0, 0, 100 / band30, 100 * band30},
      {"negative days take 30", 0.25, 100, -40, 1, 0, 0, 0, 100 / band30, 100 * band30},
      {"two deviations", 0.25, 100, 60, 2, 0, 0, 0, 100 / band60 / band60, 100 * band60 * band60},
      {"no estimate: the history", -1, 100, 60, 1, 120, 80, 0, 80, 120},
      {"the band widened to the history", 0.25, 100, 60, 1, 130, 95, 0, 100 / band60, 130},
      {"no estimate, no history", -1, 100, 60, 1, 0, 0, 0, 0.01, 100.01},
      {"a band below a cent", 3, 0.05, 30, 6, 0, 0, 0, 0.01, 0.05 * std::exp(18 * std::sqrt(30 / 365.25))},
  };
  for (const Case& c : cases) {
    const TRiskGraphRange r = RiskGraphPriceRange(c.vol, c.price, c.days, c.sds, c.histHigh, c.histLow, c.nudge);
    EXPECT_NEAR(r.Low, c.low, 1e-9) << c.what;
    EXPECT_NEAR(r.High, c.high, 1e-9) << c.what;
    EXPECT_NEAR(r.Step, (c.high - c.low) / 50, 1e-12) << c.what;
  }
  // Two "Nudge Up"s lower both bounds by ten steps, a fifth of the window.
  const TRiskGraphRange centred = RiskGraphPriceRange(-1, 100, 0, 1, 120, 80, 0);
  const TRiskGraphRange nudged = RiskGraphPriceRange(-1, 100, 0, 1, 120, 80, -2);
  EXPECT_DOUBLE_EQ(nudged.Low, 80 - 10 * centred.Step);
  EXPECT_DOUBLE_EQ(nudged.High, 120 - 10 * centred.Step);
  EXPECT_DOUBLE_EQ(nudged.Step, centred.Step);
}

TEST(RiskGraphLineDatesTest, ExpiryLessQuarters) {
  struct Case {
    std::int32_t analysis, expiry, underlyingDay;
    std::array<std::int32_t, 5> days;
  } cases[] = {
      {1000, 1100, 1000, {1000, 1025, 1050, 1075, 1100}},
      // The quarter truncates: 10 / 4 is 2.
      {1000, 1010, 1000, {1000, 1004, 1006, 1008, 1010}},
      // The analysis day of the strategy is line 0's, whatever the underlying's.
      {990, 1100, 1000, {990, 1025, 1050, 1075, 1100}},
      // Toward zero: -6 / 4 is -1, not -2.
      {1000, 994, 1000, {1000, 997, 996, 995, 994}},
      // Without an expiry there is no quarter.
      {1000, 0, 1000, {1000, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(RiskGraphLineDates(c.analysis, c.expiry, c.underlyingDay), c.days) << c.expiry;
}

TEST(RiskGraphPricesTest, FiftyOneGridPricesWithTheStrikesMergedInOrder) {
  const std::vector<double> plain = RiskGraphPrices(90, 0.5, {});
  ASSERT_EQ(plain.size(), 51u);
  EXPECT_DOUBLE_EQ(plain.front(), 90);
  EXPECT_DOUBLE_EQ(plain.back(), 115);

  // A strike below the range comes first; one on a grid price follows it;
  // one between grid prices sits between them.
  const std::vector<double> merged = RiskGraphPrices(90, 0.5, {50, 95, 100.2});
  ASSERT_EQ(merged.size(), 54u);
  EXPECT_DOUBLE_EQ(merged[0], 50);
  EXPECT_DOUBLE_EQ(merged[1], 90);
  EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end()));
  EXPECT_EQ(std::count(merged.begin(), merged.end(), 95.0), 2);
  const auto at = std::find(merged.begin(), merged.end(), 100.2);
  ASSERT_NE(at, merged.end());
  EXPECT_DOUBLE_EQ(*(at - 1), 100);
  EXPECT_DOUBLE_EQ(*(at + 1), 100.5);
  EXPECT_DOUBLE_EQ(merged.back(), 115);
}

TEST(RiskGraphTextsTest, ProfitAxisLegendMarkerAndLines) {
  struct Axis {
    double min, max, wantMin, wantMax;
  } axes[] = {{-100, 200, -133, 230}, {0, 0, 0, 0}, {0, 50, -5.5, 55}, {-80, 0, -88.8, 8}};
  for (const Axis& a : axes) {
    double min = a.min, max = a.max;
    WidenProfitAxis(min, max);
    EXPECT_NEAR(min, a.wantMin, 1e-9) << a.min << " " << a.max;
    EXPECT_NEAR(max, a.wantMax, 1e-9) << a.min << " " << a.max;
  }

  // Label steps: about ten labels, never closer than the minimum.
  struct Step {
    double span, minimum, step;
  } steps[] = {{10000, 10, 1000}, {11, 10, 10}, {20.6, 0.41, 5}, {0.5, 0.01, 0.05}, {0, 10, 10}, {0, 0, 1}, {-300, 10, 50}};
  for (const Step& st : steps) EXPECT_DOUBLE_EQ(AxisLabelStep(st.span, st.minimum), st.step) << st.span;

  EXPECT_EQ(RiskGraphLegendCaption(1100, 1100), "Exp");
  EXPECT_EQ(RiskGraphLegendCaption(1075, 1100), "25 days");
  EXPECT_EQ(RiskGraphLegendCaption(0, 1100), "Exp");

  struct Marker {
    const char* text;
    double price;
  } markers[] = {{"$1,234.50", 1234.5}, {"12.5%", 12.5}, {"98.40p", 98.4}, {"  7.00 ", 7}, {"abc", -1}, {"", -1}};
  for (const Marker& m : markers) EXPECT_DOUBLE_EQ(MarkerPriceOfText(m.text), m.price) << m.text;

  TRiskGraph graph;
  for (int bad : {-1, 5, 17}) {
    try {
      graph.Line(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "Line " + std::to_string(bad) + " has not been found!");
    }
  }
  EXPECT_THROW(RiskGraphSeriesName(5), Exception);
  EXPECT_EQ(RiskGraphSeriesName(0), "ProfitToday_1");
  EXPECT_EQ(RiskGraphSeriesName(4), "ProfitExpiry_1");
  EXPECT_EQ(RiskGraphSeriesTitle(2), "ProfitLine2");
  const TColor colours[] = {8388608, 255, 32768, 16711680, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(graph.Line(i).CustomColor, colours[i]);
    EXPECT_EQ(graph.Line(i).Weighting, 2);
    EXPECT_TRUE(graph.Line(i).Visible);
  }

  for (double bad : {0.4, 7.0, 6.01}) {
    EXPECT_FALSE(graph.SetScale(bad)) << bad;
    EXPECT_DOUBLE_EQ(graph.StdDevs, 1.0);
  }
  EXPECT_TRUE(graph.SetScale(0.5));
  EXPECT_TRUE(graph.SetScale(6));
  EXPECT_DOUBLE_EQ(graph.StdDevs, 6);
}

TEST(RiskGraphHistoryTest, ClosesOfTheLastMonths) {
  TMIVOPriceDataRecordArray records;
  const TDateTime last = EncodeDate(2026, 6, 30);
  for (int d = 200; d >= 0; --d) {
    TMIVOPriceDataRecord r{};
    r.Date = last - d;
    r.Close = 50 + d % 7;  // 50 to 56
    records.push_back(r);
  }
  // A spike four months back is outside three months, inside six.
  records[200 - 120].Close = 90;
  records[200 - 30].Close = 10;
  double high = 0, low = 0;
  ASSERT_TRUE(HistoryCloseRange(records, 3, high, low));
  EXPECT_DOUBLE_EQ(high, 56);
  EXPECT_DOUBLE_EQ(low, 10);
  ASSERT_TRUE(HistoryCloseRange(records, 6, high, low));
  EXPECT_DOUBLE_EQ(high, 90);
  EXPECT_FALSE(HistoryCloseRange({}, 3, high, low));
}

// A leg that records the flags it is revalued with and can fail above a price.
class WatchedLeg : public TOptionTransaction {
public:
  using TOptionTransaction::TOptionTransaction;
  void RefreshOptionValues(int flags) override {
    Flags.push_back(flags);
    if (auto* d = dynamic_cast<TOptionTradeDetail*>(Owner); d && d->OptionUnderlyingPrice > Limit)
      throw std::runtime_error("pricing failed");
    TOptionTransaction::RefreshOptionValues(flags);
  }
  std::vector<int> Flags;
  double Limit = 1e9;
};

class RiskGraphPlotTest : public ::testing::Test {
protected:
  RiskStrategy s;
  TRiskGraph graph;
};

TEST_F(RiskGraphPlotTest, LongCallLinesDatesAndRestore) {
  const int days = 60;
  s.Add(otCall, 100, RiskStrategy::kBuy, 3, days);
  s.Add(otCall, 110, RiskStrategy::kSell, 1, days + 30);
  const std::int32_t today = RiskStrategy::Today(), expiry = today + days;
  s.detail.VolatilityOffset = 0.1;
  s.detail.OptionUnderlyingPrice = 101.5;
  graph.Plot(s.detail, s.asset);

  EXPECT_EQ(graph.Detail, &s.detail);
  EXPECT_EQ(graph.Underlying, &s.asset);
  // The strategy is back where it was, without its offset.
  EXPECT_EQ(s.detail.ValuationDate, today);
  EXPECT_DOUBLE_EQ(s.detail.OptionUnderlyingPrice, 101.5);
  EXPECT_DOUBLE_EQ(s.detail.VolatilityOffset, 0);

  const double band = std::exp(0.25 * std::sqrt(days / 365.25));
  EXPECT_NEAR(graph.PriceLow, 100 / band, 1e-9);
  EXPECT_NEAR(graph.PriceHigh, 100 * band, 1e-9);
  const std::int32_t quarter = days / 4;
  const std::array<std::int32_t, 5> dates = {today, expiry - 3 * quarter, expiry - 2 * quarter, expiry - quarter,
                                             expiry};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(graph.Line(k).ForecastDate, dates[static_cast<std::size_t>(k)]) << k;
    const auto& points = graph.Points[static_cast<std::size_t>(k)];
    ASSERT_EQ(points.size(), 53u) << k;
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LE(points[i - 1].Price, points[i].Price);
  }
  EXPECT_EQ(graph.MaxForecastDate, expiry);
  // At expiry the near call is worth what it is in the money; the far one
  // keeps time value, so the spread gains less than the intrinsic.
  const auto& expiryLine = graph.Points[4];
  for (const TRiskGraphPoint& p : expiryLine) {
    if (p.Price <= 96) {
      EXPECT_LT(p.Profit, -1.5) << p.Price;
    }
    EXPECT_GE(graph.ProfitMax, p.Profit);
    EXPECT_LE(graph.ProfitMin, p.Profit);
  }
  EXPECT_LE(graph.ProfitMin, 0);
  EXPECT_GE(graph.ProfitMax, 0);
  // Today's line lies above the expiry line below the strike (time value).
  EXPECT_GT(graph.Points[0].front().Profit, graph.Points[4].front().Profit);
  EXPECT_NEAR(graph.AxisProfitMax(), graph.ProfitMax + 0.1 * (graph.ProfitMax - graph.ProfitMin), 1e-9);
}

TEST_F(RiskGraphPlotTest, ProfitRangeHoldsZeroAndStaysWhileNudged) {
  // A deep call bought for nothing only gains: the range still starts at 0.
  s.Add(otCall, 50, RiskStrategy::kBuy, 0, 30);
  graph.Plot(s.detail, s.asset);
  EXPECT_DOUBLE_EQ(graph.ProfitMin, 0);
  EXPECT_GT(graph.ProfitMax, 40);
  // The strike below the range is the first point of every line.
  EXPECT_DOUBLE_EQ(graph.Points[2].front().Price, 50);

  const double max = graph.ProfitMax, low = graph.PriceLow, step = graph.PriceStep;
  graph.NudgeSteps = -2;
  graph.Plot(s.detail, s.asset);
  EXPECT_NEAR(graph.PriceLow, low - 10 * step, 1e-9);
  EXPECT_DOUBLE_EQ(graph.ProfitMax, max);
  graph.NudgeSteps = 2;
  graph.Plot(s.detail, s.asset);
  EXPECT_DOUBLE_EQ(graph.ProfitMax, max);
  graph.NudgeSteps = 0;
  graph.Plot(s.detail, s.asset);
  EXPECT_NEAR(graph.PriceLow, low, 1e-9);
  EXPECT_DOUBLE_EQ(graph.ProfitMax, max);
}

TEST_F(RiskGraphPlotTest, EmptyStrategyTakesThirtyDaysAndFiftyOnePoints) {
  graph.Plot(s.detail, s.asset);
  const double band = std::exp(0.25 * std::sqrt(30 / 365.25));
  EXPECT_NEAR(graph.PriceHigh, 100 * band, 1e-9);
  for (const auto& line : graph.Points) {
    ASSERT_EQ(line.size(), 51u);
    for (const TRiskGraphPoint& p : line) EXPECT_DOUBLE_EQ(p.Profit, 0);
  }
  EXPECT_DOUBLE_EQ(graph.ProfitMax, 0);
  EXPECT_DOUBLE_EQ(graph.ProfitMin, 0);

  // Without an estimate nor history: 0.01 to 100.01.
  s.asset.Vol = -1;
  graph.Plot(s.detail, s.asset);
  EXPECT_DOUBLE_EQ(graph.PriceLow, 0.01);
  EXPECT_DOUBLE_EQ(graph.PriceHigh, 100.01);
}

TEST_F(RiskGraphPlotTest, NaturalVolatilityFlagsAndRestoreAfterAFailure) {
  auto* leg = s.Add<WatchedLeg>(otPut, 100, RiskStrategy::kBuy, 2, 45);
  graph.NaturalIV = true;
  graph.Plot(s.detail, s.asset);
  ASSERT_FALSE(leg->Flags.empty());
  EXPECT_EQ(leg->Flags.front(), 17);
  EXPECT_EQ(leg->Flags.back(), 3);  // the restore

  // Valuing above 101 raises: the plot fails, the strategy is restored.
  leg->Flags.clear();
  leg->Limit = 101;
  s.detail.VolatilityOffset = 0.2;
  s.detail.OptionUnderlyingPrice = 99;
  EXPECT_THROW(graph.Plot(s.detail, s.asset), std::runtime_error);
  EXPECT_EQ(s.detail.ValuationDate, RiskStrategy::Today());
  EXPECT_DOUBLE_EQ(s.detail.OptionUnderlyingPrice, 99);
  EXPECT_DOUBLE_EQ(s.detail.VolatilityOffset, 0);
  EXPECT_EQ(leg->Flags.back(), 3);
}

// Strategies holding the underlying's stock, valued at expiry where every
// option is worth what it is in the money: the risk graph's expiry line and
// the revaluation the break-evens, the maximum profit and risk and the
// scanner's ranks use both give the payoff worked out by hand.
TEST_F(RiskGraphPlotTest, StockLegsMoveWithThePriceOnEveryRevaluation) {
  const auto call = [](double s, double k) { return std::max(0.0, s - k); };
  const auto put = [](double s, double k) { return std::max(0.0, k - s); };
  const int days = 40;
  struct Case {
    const char* what;
    std::function<void(RiskStrategy&)> build;
    std::function<double(double)> payoff;
  } cases[] = {
      {"long stock", [](RiskStrategy& r) { r.AddStock(RiskStrategy::kBuy, 97.5, 100); },
       [](double s) { return (s - 97.5) * 100; }},
      {"covered call",
       [&](RiskStrategy& r) {
         r.AddStock(RiskStrategy::kBuy, 100, 100);
         r.Add(otCall, 105, RiskStrategy::kSell, 2, days, 100);
       },
       [&](double s) { return (s - 100) * 100 - (call(s, 105) - 2) * 100; }},
      {"protective put",
       [&](RiskStrategy& r) {
         r.AddStock(RiskStrategy::kBuy, 100, 100);
         r.Add(otPut, 95, RiskStrategy::kBuy, 1.5, days, 100);
       },
       [&](double s) { return (s - 100) * 100 + (put(s, 95) - 1.5) * 100; }},
      {"stock and a short call spread",
       [&](RiskStrategy& r) {
         r.AddStock(RiskStrategy::kBuy, 100, 100);
         r.Add(otCall, 105, RiskStrategy::kSell, 2.5, days, 100);
         r.Add(otCall, 110, RiskStrategy::kBuy, 1, days, 100);
       },
       [&](double s) { return (s - 100) * 100 - (call(s, 105) - 2.5) * 100 + (call(s, 110) - 1) * 100; }},
  };
  const double prices[] = {85, 95, 100, 107.5, 120};
  for (const Case& c : cases) {
    RiskStrategy r;
    c.build(r);
    TRiskGraph plot;
    plot.Plot(r.detail, r.asset);
    const auto& expiryLine = plot.Points[4];
    ASSERT_FALSE(expiryLine.empty()) << c.what;
    for (const TRiskGraphPoint& p : expiryLine) EXPECT_NEAR(p.Profit, c.payoff(p.Price), 1e-6) << c.what << " " << p.Price;
    // The stock alone rises a hundred a point on every line.
    if (r.detail.Transactions->Count() == 1) {
      for (const auto& line : plot.Points)
        for (const TRiskGraphPoint& p : line) EXPECT_NEAR(p.Profit, c.payoff(p.Price), 1e-6) << c.what;
    }

    r.detail.ValuationDate = RiskStrategy::Today() + days;
    for (double s : prices) EXPECT_NEAR(r.detail.ProfitAt(s), c.payoff(s), 1e-6) << c.what << " at " << s;
    // At the valuation's own price the stock is worth its quote, as before.
    r.detail.ValuationDate = RiskStrategy::Today();
    r.detail.OptionUnderlyingPrice = 100;
    r.detail.RefreshLegs(1);
    double held = 0;
    for (TTransBase* t : r.detail.Transactions->Items()) held += t->GetProfit();
    EXPECT_NEAR(r.detail.GetStrategyProfit(), held, 1e-9) << c.what;
  }
}

TEST_F(RiskGraphPlotTest, StockLegsBreakEvenAndRiskWithThePrice) {
  // A covered call: losses open below, profit capped at the strike.
  s.AddStock(RiskStrategy::kBuy, 100, 100);
  s.Add(otCall, 105, RiskStrategy::kSell, 2, 40, 100);
  const std::int32_t expiry = RiskStrategy::Today() + 40;
  double upper = 0, lower = 0, maxProfit = 0, minProfit = 0;
  int maxStatus = 0, lossStatus = 0;
  s.detail.GetBreakEvens(upper, lower, expiry, 130, 70, maxProfit, minProfit, maxStatus, lossStatus, true);
  EXPECT_NEAR(lower, 98, 0.05);
  EXPECT_EQ(upper, -1);
  EXPECT_EQ(maxStatus, TOptionTradeDetail::ssComputed);
  EXPECT_NEAR(maxProfit, (105 - 100 + 2) * 100, 1e-6);
  EXPECT_LT(minProfit, (70 - 98) * 100 + 1);
  // Valued back at the detail's own price.
  EXPECT_DOUBLE_EQ(s.detail.OptionUnderlyingPrice, 100);
  EXPECT_EQ(s.detail.ValuationDate, RiskStrategy::Today());
}

TEST_F(RiskGraphPlotTest, HistoryOfTheUnderlyingWidensTheRange) {
  TOptionServices services = OptionServices();
  TMIVOPriceDataRecordArray records;
  const TDateTime today = Today();
  for (int d = 150; d >= 0; --d) {
    TMIVOPriceDataRecord r{};
    r.Date = today - d;
    r.Close = d == 10 ? 70 : d == 20 ? 140 : d == 120 ? 300 : 100;
    records.push_back(r);
  }
  services.PriceHistory = [&](const TSymbolRec&, bool&, TMIVOPriceDataRecordArray& out) {
    out = records;
    return true;
  };
  TSetterGuard previous(SetOptionServices, services);
  s.asset.Vol = -1;
  graph.Plot(s.detail, s.asset);
  EXPECT_DOUBLE_EQ(graph.HistoryHigh, 140);
  EXPECT_DOUBLE_EQ(graph.HistoryLow, 70);
  EXPECT_DOUBLE_EQ(graph.PriceLow, 70);
  EXPECT_DOUBLE_EQ(graph.PriceHigh, 140);

  // A symbol being fetched keeps the history of the last plot.
  services.PriceHistory = [](const TSymbolRec&, bool& requested, TMIVOPriceDataRecordArray&) {
    requested = true;
    return false;
  };
  SetOptionServices(services);
  graph.Plot(s.detail, s.asset);
  EXPECT_DOUBLE_EQ(graph.HistoryHigh, 140);
}

}  // namespace
}  // namespace mivo::test
