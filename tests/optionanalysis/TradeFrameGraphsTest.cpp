// The Graphs page's numbers without a window: deviations, the price range,
// the line days, one line's points and doubling price, the axis steps, the
// Greeks prices, blending, and the legs grid's totals and edit keys.
#include <gtest/gtest.h>

#include <cmath>

#include "base/DateTime.h"

#include "optionanalysis/TradeFrameGraphs.h"
#include "options/OptionModelUnit.h"

namespace mivo::test {
namespace {

TEST(TradeFrameGraphsTest, OnlyHalfToSixDeviationsAreTaken) {
  struct Case {
    double x;
    bool taken;
  };
  for (const Case c : {Case{0.4, false}, Case{0.5, true}, Case{2, true}, Case{6, true}, Case{6.5, false},
                       Case{-1, false}})
    EXPECT_EQ(AcceptsStandardDeviations(c.x), c.taken) << c.x;
}

TEST(TradeFrameGraphsTest, DeviationsStepByHalvesAndAVolatilityOfMinusOneKeepsThem) {
  TDeviationArray d = InitialDeviations();
  EXPECT_EQ(d[0].Deviations, 0.5);
  EXPECT_EQ(d[11].Deviations, 6.0);
  EXPECT_EQ(d[0].Caption, "0.5 Standard Deviations");
  EXPECT_EQ(d[1].Caption, "1 Standard Deviations");
  ComputeDeviations(d, 10, 100, 0.3);
  // Fewer than 30 days count as 30.
  EXPECT_DOUBLE_EQ(d[3].PriceUp, 100 * std::exp(2.0 * 0.3 * std::sqrt(30 / 365.25)));
  EXPECT_DOUBLE_EQ(d[3].PriceDown, 100 * std::exp(-2.0 * 0.3 * std::sqrt(30 / 365.25)));
  const TDeviationArray before = d;
  ComputeDeviations(d, 60, 50, -1);
  EXPECT_EQ(d[3].PriceUp, before[3].PriceUp);
}

TEST(TradeFrameGraphsTest, DaySpacingSplitsTheDaysToTheLastLine) {
  struct Case {
    std::int32_t day, eval;
    int lines, spacing;
  };
  for (const Case c : {Case{0, 0, 5, 0}, Case{100, 90, 1, 0}, Case{100, 90, 2, 10}, Case{100, 90, 5, 2},
                       Case{100, 89, 5, 2}})
    EXPECT_EQ(DaySpacing(c.day, c.eval, c.lines), c.spacing) << c.day << " " << c.lines;
}

TEST(TradeFrameGraphsTest, TheHistoryWalksBackMonthsFromThePositionedRecord) {
  TMIVOPriceDataRecordArray records;
  const TDateTime first = EncodeDate(2025, 1, 1);
  for (int i = 0; i < 200; ++i) records.push_back({first + i, 10.0 + i, 12.0 + i, 9.0 + i, 11.0 + i, 0, 0, 0, 0});
  records[150].Close = 500;  // after the positioned day: not seen
  // Up to 31 May 2025 (record 150 is 31 May): back three months to 28 Feb.
  const std::int32_t upTo = DayNumber(EncodeDate(2025, 5, 30));
  TPriceHistory h = WalkPriceHistory(records, upTo, 3);
  ASSERT_FALSE(h.Candles.empty());
  EXPECT_EQ(h.Candles.back().X, upTo);
  EXPECT_EQ(h.Candles.front().X, DayNumber(EncodeDate(2025, 3, 1)));  // after the start day
  EXPECT_EQ(h.HighestClose, 11.0 + 149);
  EXPECT_EQ(h.LowestClose, h.Candles.front().Close);
  // The latest record, and today's quote as one more candle.
  const TCandle quote{first + 300, 1, 2, 0.5, 1.5};
  h = WalkPriceHistory(records, -1, 1, &quote);
  EXPECT_EQ(h.Candles.back().X, first + 300);
  EXPECT_EQ(h.Candles[h.Candles.size() - 2].X, first + 199);
  EXPECT_TRUE(WalkPriceHistory({}, -1, 6).Candles.empty());
}

TEST(TradeFrameGraphsTest, ThePriceRangeWidensToTheClosesOnlyWithThePriceChartShown) {
  TPriceRangeInput in;
  in.Volatility = 0.2;
  in.Days = 40;
  in.StdDevCount = 2;
  in.LastPrice = 100;
  in.LowestClose = 60;
  in.HighestClose = 150;
  const double up = StdDevPriceUp(40, 2, 100, 0.2), down = StdDevPriceDown(40, 2, 100, 0.2);
  TPriceRange r = ComputePriceRange(in);
  EXPECT_DOUBLE_EQ(r.Low, 60);
  EXPECT_DOUBLE_EQ(r.High, 150);
  EXPECT_DOUBLE_EQ(r.Step, 90.0 / 50);
  in.PriceChartShown = false;
  r = ComputePriceRange(in);
  EXPECT_DOUBLE_EQ(r.Low, down);
  EXPECT_DOUBLE_EQ(r.High, up);
  // Strikes widen it when asked; a nudge shifts both ends by five steps.
  in.AlwaysShowStrikes = true;
  in.Strikes = {0, 70, 140};
  in.Nudge = -1;
  r = ComputePriceRange(in);
  EXPECT_DOUBLE_EQ(r.Step, 70.0 / 50);
  EXPECT_DOUBLE_EQ(r.Low, 70 - 7);
  EXPECT_DOUBLE_EQ(r.High, 140 - 7);
  // Without a volatility the closes make the range; nothing gives 0.01 to 100.01.
  TPriceRangeInput none;
  r = ComputePriceRange(none);
  EXPECT_DOUBLE_EQ(r.Low, 0.01);
  EXPECT_DOUBLE_EQ(r.High, 100.01);
}

TEST(TradeFrameGraphsTest, LineDaysCountBackFromExpiryOverTheDrawnLines) {
  const std::int32_t e = 46000, t = 45960, today = 45960;
  std::array<bool, kProfitLineCount> lines{false, false, false, true, true};
  std::array<int, kProfitLineCount> fixed{};
  const int s = DaySpacing(e, t, 2);
  auto days = ProfitLineDays(e, s, lines, fixed, t, today);
  EXPECT_EQ(days[4], e);
  EXPECT_EQ(days[3], t);
  fixed[4] = 10;
  days = ProfitLineDays(e, s, lines, fixed, t, today);
  EXPECT_EQ(days[4], e - 10);
  EXPECT_EQ(days[3], t);
  // All five: line 0 is today's (or the back-test day), the rest spaced.
  lines.fill(true);
  fixed.fill(0);
  days = ProfitLineDays(e, DaySpacing(e, t, 5), lines, fixed, 45900, today);
  EXPECT_EQ(days, (std::array<std::int32_t, 5>{45900, e - 30, e - 20, e - 10, e}));
}

// A bought call at 100 paid 2.50 a share on 100 shares, valued smoothly.
double CallProfit(double s) { return 100 * std::log1p(std::exp(s - 100)) - 250; }

TEST(TradeFrameGraphsTest, StrikesArePointsOfTheirOwnInPriceOrder) {
  TPriceRange r{90, 110, 0.4};
  int calls = 0;
  const TProfitLine line = SampleProfitLine(r, {80, 100.2}, true, 250, 100, [&](double p) {
    ++calls;
    return p;
  });
  ASSERT_EQ(line.Points.size(), 53u);
  EXPECT_EQ(calls, 53);
  EXPECT_DOUBLE_EQ(line.Points[0].Price, 80);  // below the range: first
  EXPECT_DOUBLE_EQ(line.Points[1].Price, 90);
  int at = -1;
  for (std::size_t i = 0; i < line.Points.size(); ++i)
    if (line.Points[i].Price == 100.2) at = static_cast<int>(i);
  ASSERT_GT(at, 1);
  EXPECT_LT(line.Points[static_cast<std::size_t>(at - 1)].Price, 100.2);
  EXPECT_GT(line.Points[static_cast<std::size_t>(at + 1)].Price, 100.2);
  // A credit searches nothing.
  EXPECT_EQ(line.PercentToDouble, 0);
  EXPECT_EQ(line.DoublingPrice, 0);
}

TEST(TradeFrameGraphsTest, TheDoublingPriceOfABoughtCallLiesWithinACentOfAPlainSearch) {
  const TPriceRange r{90, 115, 0.5};
  const TProfitLine line = SampleProfitLine(r, {100}, true, -250, 100, CallProfit);
  double plain = 0;
  for (int cents = 9000; cents <= 11500; ++cents)
    if (CallProfit(cents / 100.0) >= 250) {
      plain = cents / 100.0;
      break;
    }
  ASSERT_GT(plain, 100);
  EXPECT_NEAR(line.DoublingPrice, plain, 0.0100001);
  EXPECT_NEAR(line.PercentToDouble, (line.DoublingPrice / 100 - 1) * 100, 1e-9);
  // Without a last price the value stays 0.
  EXPECT_EQ(SampleProfitLine(r, {100}, true, -250, 0, CallProfit).PercentToDouble, 0);
}

TEST(TradeFrameGraphsTest, ThePriceAxisStepsNearATenthOfTheRange) {
  struct Case {
    double low, high, increment;
    int minor;
  };
  for (const Case c : {Case{10, 11, 0.25, 0}, Case{0, 100, 10, 39}, Case{80, 120, 4, 15}, Case{50, 53, 0.25, 0},
                       Case{0, 20, 2, 7}})
  {
    const TAxisScale s = PriceAxisScale(c.low, c.high);
    EXPECT_DOUBLE_EQ(s.Increment, c.increment) << c.low << "-" << c.high;
    EXPECT_EQ(s.MinorTicks, c.minor) << c.low << "-" << c.high;
  }
}

TEST(TradeFrameGraphsTest, TheGreeksLabelStepFollowsTheTwoDeviationDistance) {
  struct Case {
    double w, step;
  };
  // 1.25 is chosen when w/1.5 exceeds 7, so w 10.6 gives 1.25 and 10.4 gives 1.
  for (const Case c : {Case{71, 10}, Case{70, 5}, Case{35.1, 5}, Case{35, 2.5}, Case{17.6, 2.5}, Case{17.5, 1.25},
                       Case{10.6, 1.25}, Case{10.4, 1}, Case{7.1, 1}, Case{7, 0.5}, Case{3.6, 0.5}, Case{3.5, 0.25},
                       Case{0, 0.25}})
    EXPECT_EQ(GreeksLabelStep(c.w), c.step) << c.w;
}

TEST(TradeFrameGraphsTest, FifteenGreeksPricesCentreOnTheNearestStep) {
  std::vector<std::string> labels = GreeksPriceLabels(102.5, 20);  // step 2.5, centre 102.50
  ASSERT_EQ(labels.size(), 15u);
  EXPECT_EQ(labels[0], "85.00");
  EXPECT_EQ(labels[7], "102.50");
  EXPECT_EQ(labels[14], "120.00");
  labels = GreeksPriceLabels(103.9, 20);  // nearer 105 than 102.5
  EXPECT_EQ(labels[7], "105.00");
  labels = GreeksPriceLabels(103.6, 20);
  EXPECT_EQ(labels[7], "102.50");
}

TEST(TradeFrameGraphsTest, TheProfitAxisHasATenthOfHeadroomAndANarrowRangeIsWidened) {
  const TAxisRange a = ProfitAxisRange(-100, 300);
  EXPECT_DOUBLE_EQ(a.Max, 340);
  EXPECT_DOUBLE_EQ(a.Min, -144);
  double lo = 5, hi = 5.5;
  WidenNarrowProfitRange(lo, hi);
  EXPECT_EQ(lo, -95);
  EXPECT_EQ(hi, 105.5);
  lo = 0, hi = 1;
  WidenNarrowProfitRange(lo, hi);
  EXPECT_EQ(hi, 1);
}

TEST(TradeFrameGraphsTest, BarsOfHalfAndOneDeviationWithACountOfOne) {
  const auto places = DeviationBarPlaces(1.0, 40);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], (std::pair<int, int>{1, 40}));  // 1.0 at the plot's edge
  EXPECT_EQ(places[1], (std::pair<int, int>{0, 50}));  // 0.5 ten pixels on
  EXPECT_EQ(DeviationBarPlaces(6, 0).size(), 12u);
}

TEST(TradeFrameGraphsTest, BlendingOnePixelFollowsTheFormula) {
  std::uint8_t px[3] = {200, 100, 7};  // red, green, blue
  BlendRgb(px, 1, RGBColor(0, 50, 255), 90);
  EXPECT_EQ(px[0], (90 * 200 + 10 * 0) / 100);
  EXPECT_EQ(px[1], (90 * 100 + 10 * 50) / 100);
  EXPECT_EQ(px[2], (90 * 7 + 10 * 255) / 100);
}

TEST(TradeFrameGraphsTest, TheTotalsRowOfTheLegs) {
  EXPECT_EQ(CreditDebitText(0, 0), "");
  EXPECT_EQ(CreditDebitText(2, 0), "Debit");
  EXPECT_EQ(CreditDebitText(2, -0.01), "Debit");
  EXPECT_EQ(CreditDebitText(2, 0.01), "Credit");
  // A buy of 100 at 2 (multiplier 100), a sale of 200 at 1.5, a buy with
  // multiplier 0 left out, a stock leg at its price.
  const std::vector<TLegFigures> legs = {{1, 2, 100, 100}, {2, 1.5, 200, 100}, {1, 9, 100, 0}, {3, 4, 1, 1}};
  EXPECT_DOUBLE_EQ(NetEntryPrice(legs), -2 + 3 + 4);
}

TEST(TradeFrameGraphsTest, ReadoutTextIsWhiteUntilRedOrGreenPassTwoHundred) {
  struct Case {
    TColor colour;
    bool white;
  };
  for (const Case c : {Case{RGBColor(200, 200, 255), true}, Case{RGBColor(201, 0, 0), false},
                       Case{RGBColor(0, 201, 0), false}, Case{0xFFFF00, false}, Case{0xFF0000, true}})
    EXPECT_EQ(ReadoutTextIsWhite(c.colour), c.white) << std::hex << c.colour;
}

TEST(TradeFrameGraphsTest, KeysStartEditingOnlyTheirKindOfCell) {
  struct Case {
    char key;
    int kind;
    bool edits;
  };
  for (const Case c : {Case{'7', lekNumber, true}, Case{'.', lekNumber, true}, Case{'x', lekNumber, false},
                       Case{'7', lekBuySell, false}, Case{'s', lekBuySell, true}, Case{'B', lekBuySell, true},
                       Case{'s', lekNumber, false}, Case{0, lekNumber, true}, Case{0, lekNone, false},
                       Case{'5', lekNone, false}})
    EXPECT_EQ(KeyStartsEdit(c.key, c.kind), c.edits) << c.key << " " << c.kind;
}

TEST(TradeFrameGraphsTest, SummaryPresetsShowTheirColumnsAndHideStrategyAndPercentToDouble) {
  ASSERT_EQ(SummaryPresets().size(), 4u);
  for (const TSummaryPreset& p : SummaryPresets()) {
    const std::vector<std::int32_t> ids = SummaryPresetIds(p);
    ASSERT_EQ(ids.size(), 28u) << p.Name;
    int shown = 0;
    for (std::int32_t id : ids) shown += id > 0;
    EXPECT_EQ(shown, static_cast<int>(p.Shown.size()) + 3) << p.Name;
    EXPECT_NE(std::find(ids.begin(), ids.end(), -84), ids.end()) << p.Name;
    EXPECT_NE(std::find(ids.begin(), ids.end(), -208), ids.end()) << p.Name;
  }
  EXPECT_EQ(CaptionLines("Upper|Breakeven"), (std::vector<std::string>{"Upper", "Breakeven"}));
  EXPECT_EQ(CaptionLines("Days"), (std::vector<std::string>{"Days"}));
}

}  // namespace
}  // namespace mivo::test
