// Wave measures: volatility rise and area ratio, EBOT bands by date with
// their breach counts and data-window text, and the oscillator extremes.
#include <gtest/gtest.h>

#include "elliottwave/WaveMeasures.h"
#include "tests/elliottwave/WaveFixtures.h"

namespace mivo {
namespace {

using test::Day;

struct TFixture {
  std::unique_ptr<TSeriesData> price;
  test::TFakeOwner owner;
  TElliottWave wave{&owner};
  TWaveMeasures measures{owner};

  // Bars on days 0 to 20 with High 12 and Low 11 unless given.
  explicit TFixture(const std::map<int, std::pair<double, double>>& HighLow = {}) {
    std::vector<test::TBarRow> bars;
    for (int d = 0; d <= 20; ++d) {
      auto it = HighLow.find(d);
      const double high = it == HighLow.end() ? 12 : it->second.first;
      const double low = it == HighLow.end() ? 11 : it->second.second;
      bars.push_back({low, high, low, high});
    }
    price = test::PriceSeries(bars);
    owner.Price = price.get();
    owner.VolData = price.get();
    wave.SeriesData = price.get();
  }
  // The bar of the day is current, as when the count driver evaluates it.
  void Update(int DayIndex) {
    price->Locate(Day(DayIndex));
    measures.UpdateEbotBands(wave, Day(DayIndex));
  }
  std::string Text(int DayIndex) { return owner.Texts[static_cast<int>(Day(DayIndex))]; }
  bool Stored(int Index, int DayIndex) {
    const int at = wave.DailyInfo.IndexOfDate(Day(DayIndex));
    return at >= 0 && wave.DailyInfo.GetItem(at)->GetValue(Index) != 0;
  }
};

// An up count; point 3's level-1 lower band at 10 (flat), upper at 20.
void UpCount(TFixture& f, int Points) {
  const std::vector<test::TPointAt> all = {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}, {14, 40}};
  test::SetPoints(f.wave, 1, std::vector<test::TPointAt>(all.begin(), all.begin() + Points));
  TElliottWavePoint* p3 = f.wave.Point(3);
  p3->StdDevLower1 = 10;
  p3->StdDevUpper1 = 20;
}

TEST(WaveMeasures, Wave3BandStoredWhileThePriceHoldsAndTwoBarsBeyond) {
  TFixture f({{9, {12, 10.5}}, {10, {12, 9.5}}, {11, {12, 9.5}}, {12, {12, 9.5}}});
  UpCount(f, 4);
  f.Update(9);
  EXPECT_EQ(f.wave.DailyInfo.GetValue(0, Day(9)), 10);
  EXPECT_EQ(f.Text(9), "W3|Ebot=10.00");
  EXPECT_EQ(f.measures.W3BreachCount, 0);
  f.Update(10);  // breach count 0: stored
  f.Update(11);  // breach count 1: stored
  f.Update(12);  // breach count 2: not stored
  EXPECT_TRUE(f.Stored(0, 10));
  EXPECT_TRUE(f.Stored(0, 11));
  EXPECT_FALSE(f.Stored(0, 12));
  EXPECT_EQ(f.Text(12), "W3|Ebot=10.00");  // the text still shows the band
  EXPECT_EQ(f.measures.W3BreachCount, 3);
  f.Update(13);  // back above: stored, count 0
  EXPECT_TRUE(f.Stored(0, 13));
  EXPECT_EQ(f.measures.W3BreachCount, 0);
}

TEST(WaveMeasures, ScannerModeAlwaysStoresLevel1AndCountsWave3WithSixPoints) {
  TFixture f({{10, {12, 9.5}}, {11, {12, 9.5}}, {12, {12, 9.5}}, {15, {50, 45}}});
  f.owner.Mode = hmScanner;
  UpCount(f, 4);
  for (int d : {10, 11, 12}) f.Update(d);
  for (int d : {10, 11, 12}) EXPECT_TRUE(f.Stored(0, d)) << d;

  UpCount(f, 6);
  f.wave.Point(4)->StdDevUpper1 = 31;
  f.wave.Point(5)->StdDevLower1 = 44;
  f.Update(15);
  EXPECT_EQ(f.Text(15), "W3|Ebot=10.00,W4|Ebot=31.00,W5|Ebot=44.00");
}

TEST(WaveMeasures, SixPointsOutsideScannerModeShowWaves4And5) {
  TFixture f({{15, {50, 45}}});
  UpCount(f, 6);
  f.wave.Point(4)->StdDevUpper1 = 31;
  f.wave.Point(4)->StdDevSlope1 = 0.5;  // five bars after point 4
  f.wave.Point(5)->StdDevLower1 = 44;
  f.Update(15);
  EXPECT_EQ(f.Text(15), "W4|Ebot=33.50,W5|Ebot=44.00");
  EXPECT_FALSE(f.Stored(0, 15));
  EXPECT_EQ(f.wave.DailyInfo.GetValue(2, Day(15)), 44);
  // No band at all: an empty text is still set.
  TFixture none;
  test::SetPoints(none.wave, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}});
  none.Update(9);
  EXPECT_EQ(none.owner.Texts.count(static_cast<int>(Day(9))), 1u);
  EXPECT_EQ(none.Text(9), "");
  EXPECT_EQ(none.wave.DailyInfo.Count(), 0);
}

TEST(WaveMeasures, Wave4BandAboveTheBarIsStoredOnlyWhileItsCountIsZero) {
  TFixture f({{11, {14, 13}}, {12, {14, 13}}, {13, {11, 9}}});
  UpCount(f, 5);
  f.wave.Point(4)->StdDevUpper1 = 12;  // side 1 of wave 4 is its upper band
  f.Update(11);
  f.Update(12);
  EXPECT_TRUE(f.Stored(1, 11));
  EXPECT_FALSE(f.Stored(1, 12));
  EXPECT_EQ(f.measures.W4BreachCount, 2);
  f.Update(13);  // the bar falls below the band: stored, the count starts again
  EXPECT_TRUE(f.Stored(1, 13));
  EXPECT_EQ(f.measures.W4BreachCount, 0);
  f.Update(12);  // back above: stored again while the count is 0
  EXPECT_TRUE(f.Stored(1, 12));
  EXPECT_EQ(f.measures.W4BreachCount, 1);
  f.measures.W3BreachCount = 4;
  f.measures.ResetBreachCounts();
  EXPECT_EQ(f.measures.W3BreachCount + f.measures.W4BreachCount + f.measures.W5BreachCount, 0);
}

TEST(WaveMeasures, Level2BandsStoredOnlyOnTheirSide) {
  TFixture f({{9, {12, 10.5}}, {10, {12, 9}}});
  UpCount(f, 4);
  f.wave.Point(3)->StdDevLower2 = 9.5;
  f.wave.Point(3)->StdDevUpper2 = 25;
  f.Update(9);
  f.Update(10);
  EXPECT_EQ(f.wave.DailyInfo.GetValue(3, Day(9)), 9.5);
  EXPECT_EQ(f.wave.DailyInfo.GetValue(3, Day(10)), 0);
}

TEST(WaveMeasures, VolatilityRiseAndAreaRatio) {
  TFixture f;
  test::SetPoints(f.wave, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}});
  f.owner.Volatility = {{static_cast<int>(Day(4)), 2}, {static_cast<int>(Day(8)), 3}};
  f.measures.MeasureWave(Day(12), 3, f.wave);
  // (4 days x 20 / 2) over (2 days x 5 / 2).
  EXPECT_EQ(f.wave.Point(3)->AreaValue, 8);
  EXPECT_EQ(f.wave.Point(3)->VolValue, 0.5);
  EXPECT_EQ(f.price->CurrentDate(), Day(12));
  f.wave.Point(3)->VolValue = 0.7;  // the larger stays
  f.measures.MeasureWave(Day(12), 3, f.wave);
  EXPECT_EQ(f.wave.Point(3)->VolValue, 0.7);

  struct Case {
    const char* name;
    std::vector<test::TPointAt> points;
    std::map<int, double> volatility;
    double area, vol;
    bool moved;  // the volatility data was moved, so it is moved back
  };
  const Case cases[] = {
      {"previous wave of no price length", {{0, 10}, {2, 20}, {4, 20}, {8, 35}},
       {{static_cast<int>(Day(4)), 2}, {static_cast<int>(Day(8)), 3}}, -1, -1, false},
      {"previous wave of no time span", {{0, 10}, {2, 20}, {2, 15}, {8, 35}},
       {{static_cast<int>(Day(2)), 2}, {static_cast<int>(Day(8)), 3}}, -1, 0.5, true},
      {"no volatility at point 3", {{0, 10}, {2, 20}, {4, 15}, {8, 35}}, {{static_cast<int>(Day(4)), 2}}, -1, -1, true},
      {"a fall in volatility", {{0, 10}, {2, 20}, {4, 15}, {8, 35}},
       {{static_cast<int>(Day(4)), 3}, {static_cast<int>(Day(8)), 2}}, 8, -1, true},
      {"a rise from none", {{0, 10}, {2, 20}, {4, 15}, {8, 35}},
       {{static_cast<int>(Day(4)), 0}, {static_cast<int>(Day(8)), 2}}, 8, -1, true},
  };
  for (const Case& c : cases) {
    TFixture g;
    test::SetPoints(g.wave, 1, c.points);
    g.wave.Point(3)->AreaValue = -1;
    g.wave.Point(3)->VolValue = -1;
    g.owner.Volatility = c.volatility;
    g.measures.MeasureWave(Day(12), 3, g.wave);
    EXPECT_EQ(g.wave.Point(3)->AreaValue, c.area) << c.name;
    EXPECT_EQ(g.wave.Point(3)->VolValue, c.vol) << c.name;
    EXPECT_EQ(g.price->CurrentDate(), c.moved ? Day(12) : Day(0)) << c.name;
  }
  TFixture noData;
  noData.owner.VolData = nullptr;
  test::SetPoints(noData.wave, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}});
  noData.measures.MeasureWave(Day(12), 3, noData.wave);
  EXPECT_EQ(noData.wave.Point(3)->AreaValue, 0);
}

TEST(WaveMeasures, OscillatorSpansOfWaves3To5) {
  //                                day: 0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16
  auto osc = test::Oscillator(std::vector<double>{9, 9, 9, 9, 9, 4, 7, 5, 6, 2, 3, 1, 8, 6, 5, -9, 20});
  TFixture f;
  f.owner.Osc = osc.get();
  f.wave.Reset(f.price.get());  // takes the owner's oscillator
  test::SetPoints(f.wave, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}});
  f.measures.MeasureOscillator(f.wave);
  EXPECT_EQ(f.wave.Point(3)->OscillatorMax, 7);  // days 5 to 8
  EXPECT_EQ(f.wave.Point(3)->OscillatorMin, 4);
  EXPECT_EQ(f.wave.Point(4)->OscillatorMax, 20);  // five points: day 9 to the end
  EXPECT_EQ(f.wave.Point(4)->OscillatorMin, -9);
  test::SetPoints(f.wave, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}, {14, 40}});
  f.measures.MeasureOscillator(f.wave);
  EXPECT_EQ(f.wave.Point(4)->OscillatorMax, 8);  // six points: days 9 to 14
  EXPECT_EQ(f.wave.Point(4)->OscillatorMin, 1);
  EXPECT_EQ(f.wave.Point(5)->OscillatorMax, 8);  // days 11 to 14
  EXPECT_EQ(f.wave.Point(5)->OscillatorMin, 1);
  test::SetPoints(f.wave, 1, {{0, 10}, {2, 20}, {4, 15}});
  f.measures.MeasureOscillator(f.wave);  // three points: nothing to measure
  EXPECT_EQ(f.wave.Point(2)->OscillatorMax, 0);
}

}  // namespace
}  // namespace mivo
