// Moving averages and bands: the worked cases, the calculation conventions,
// and agreement with plain window arithmetic on long random series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "indicators/MIVOIndicatorCalculations.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

using test::ExpectSameResults;
using test::ExpectValues;
using test::MakeRecords;
using test::ValuesAt;

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);


const double _ = NAN;  // no value

TEST(DisplacedAverage, ThreePeriodsWithOffsets) {
  const auto records = MakeRecords({10, 11, 12, 13, 14});
  struct Case {
    int Offset;
    std::vector<double> Expected;
  } cases[] = {
      {0, {_, _, _, 12, 13}},
      {1, {_, _, _, _, 12}},   // the average of records 2 to 4 would stand at record 5: dropped
      {-1, {_, _, 12, 13, _}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Day Offset " + std::to_string(c.Offset));
    TIMovingAverage ma;
    ma.Parameters.Find("Periods")->Value = 3;
    ma.Parameters.Find("Day Offset")->Value = c.Offset;
    ma.CalculateRange(records, 4);
    ExpectValues(ValuesAt(*ma.Plots.GetItem(0), records), c.Expected);
  }
}

TEST(DisplacedAverage, KindSettingsAndTooFewRecords) {
  TIMovingAverage ma;
  EXPECT_EQ(ma.GetTypeName(), "Mov Avg - Displaced");
  EXPECT_EQ(ma.LookbackFactor, 1);
  EXPECT_TRUE(ma.Parameters.Find("Day Offset")->ZeroAllowed);
  EXPECT_TRUE(ma.AllowsCompression(dcTick));
  EXPECT_EQ(ma.Signals.Signals.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ma.Signals.Signals.GetItem(i)->Visible);
  EXPECT_EQ(ma.Signals.Signals.GetItem(0)->Parameters, "Periods=6,\"Day Offset=4\",\"Data Field=1\"");
  // 21 periods need 22 records.
  const auto records = MakeRecords(std::vector<double>(21, 5.0));
  ma.CalculateRange(records, 20);
  for (const auto& r : records) EXPECT_FALSE(ma.Plots.GetItem(0)->HasValue(r.Date));
}

TEST(DisplacedAverage, ZeroPeriodsStoresZeroFromTheFirstRecord) {
  TIMovingAverage ma;
  ma.Parameters.Find("Periods")->Value = 0;
  const auto records = MakeRecords({3, 4, 5});
  ma.CalculateRange(records, 2);
  ExpectValues(ValuesAt(*ma.Plots.GetItem(0), records), {0, 0, 0});
}

TEST(DisplacedAverage, PeriodsAreTruncatedAndTheDataFieldChoosesTheValue) {
  TIMovingAverage ma;
  ma.Parameters.Find("Periods")->Value = 2.9;  // counts as 2
  ma.Parameters.Find("Data Field")->Value = dfHigh;
  const auto records = MakeRecords({10, 12, 14, 16});
  ma.CalculateRange(records, 3);
  // Highs are close + 1.
  ExpectValues(ValuesAt(*ma.Plots.GetItem(0), records), {_, _, 14, 16});
}

TEST(WeightedAverage, WeightsOneToNFromOldestToNewest) {
  TIWeightedMA wma;
  wma.Parameters.Find("Periods")->Value = 3;
  const auto records = MakeRecords({10, 11, 12, 13});
  wma.CalculateRange(records, 3);
  // Window 11, 12, 13 with weights 1, 2, 3: (11 + 24 + 39) / 6 = 12.3333.
  ExpectValues(ValuesAt(*wma.Plots.GetItem(0), records), {_, _, _, 74.0 / 6.0});
  EXPECT_NEAR(wma.Plots.GetItem(0)->GetValue(records[3].Date), 12.3333, 1e-4);
  EXPECT_NEAR(WeightedAverageOfLast(3, {10, 11, 12, 13}), 74.0 / 6.0, 1e-12);
  EXPECT_EQ(WeightedAverageOfLast(0, {10, 11}), 0);
  EXPECT_EQ(WeightedAverageOfLast(3, {}), 0);
}

TEST(Bands, PercentagesAroundTheAverage) {
  struct Case {
    int Top, Bottom;
    double Upper, Lower;  // at record 3 of closes 10..13, average 12
  } cases[] = {
      {5, 5, 12.6, 11.4},
      {0, 10, 12, 10.8},  // a percentage of 0 gives the average itself
      {20, 0, 14.4, 12},
  };
  const auto records = MakeRecords({10, 11, 12, 13});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Top) + "/" + std::to_string(c.Bottom));
    TIMovingAverageBands bands;
    bands.Parameters.Find("Periods")->Value = 3;
    bands.Parameters.Find("Top Percent")->Value = c.Top;
    bands.Parameters.Find("Bottom Percent")->Value = c.Bottom;
    bands.CalculateRange(records, 3);
    ExpectValues(ValuesAt(*bands.Plots.GetItem(0), records), {_, _, _, c.Upper});
    ExpectValues(ValuesAt(*bands.Plots.GetItem(1), records), {_, _, _, c.Lower});
  }
  EXPECT_EQ(TIMovingAverageBands::BandFactor(0, true), 1);
  EXPECT_EQ(TIMovingAverageBands::BandFactor(0, false), 1);
}

TEST(BollingerBands, StartsAtTheFirstRecordWithSampleDeviation) {
  TIBollingerBands bb;
  bb.Parameters.Find("Periods")->Value = 3;
  bb.Parameters.Find("Standard Deviations")->Value = 2;
  const auto records = MakeRecords({10, 12, 14, 14, 14, 14, 20});
  bb.CalculateRange(records, 6);
  const auto ma = ValuesAt(*bb.Plots.GetItem(0), records);
  const auto up = ValuesAt(*bb.Plots.GetItem(1), records);
  const auto lo = ValuesAt(*bb.Plots.GetItem(2), records);
  // Record 0: the first close, no deviation. Record 1: mean 11, sd sqrt(2).
  ExpectValues(ma, {10, 11, 12, 40.0 / 3, 14, 14, 16});
  const double sd1 = std::sqrt(2.0), sd2 = 2.0, sd3 = std::sqrt(4.0 / 3.0), sd6 = std::sqrt(12.0);
  ExpectValues(up, {10, 11 + 2 * sd1, 12 + 2 * sd2, 40.0 / 3 + 2 * sd3, 14, 14, 16 + 2 * sd6});
  ExpectValues(lo, {10, 11 - 2 * sd1, 12 - 2 * sd2, 40.0 / 3 - 2 * sd3, 14, 14, 16 - 2 * sd6});
}

TEST(BollingerBands, IdenticalTextsGiveNoDeviation) {
  // Values that differ only beyond 15 significant digits read as equal.
  EXPECT_EQ(ScaledDeviation({1.0, 1.0 + 1e-16 * 4, 1.0}, 2), 0);
  EXPECT_EQ(ScaledDeviation({7.5}, 2), 0);
  EXPECT_GT(ScaledDeviation({1.0, 1.0 + 1e-9}, 2), 0);
  std::vector<double> out(4);
  const double flat[] = {3.3, 3.3, 3.3, 3.3};
  calc::ScaledDeviations(flat, 4, 3, 2, out.data());
  for (double v : out) EXPECT_EQ(v, 0);
}

// Plain window arithmetic, as the conventions describe it, for comparison.
std::vector<double> Reference(const std::vector<double>& x, int n, const std::string& kind) {
  std::vector<double> out(x.size(), NAN);
  for (int i = 0; i < static_cast<int>(x.size()); ++i) {
    if (kind == "sma" && i >= n) {
      double s = 0;
      for (int j = i - n + 1; j <= i; ++j) s += x[j];
      out[i] = s / n;
    } else if (kind == "wma" && i >= n) {
      double s = 0, w = 0;
      for (int j = 0; j < n; ++j) {
        s += (j + 1) * x[i - n + 1 + j];
        w += j + 1;
      }
      out[i] = s / w;
    } else if (kind == "sd") {
      const int c = std::min(i + 1, n), from = i - c + 1;
      if (c < 2) {
        out[i] = 0;
        continue;
      }
      double m = 0;
      for (int j = from; j <= i; ++j) m += x[j];
      m /= c;
      double q = 0;
      for (int j = from; j <= i; ++j) q += (x[j] - m) * (x[j] - m);
      out[i] = 2 * std::sqrt(q / (c - 1));
    }
  }
  if (kind == "ema") {
    const double b = 2.0 / (n + 1);
    double e = x[0];
    for (int i = 1; i < static_cast<int>(x.size()); ++i) {
      e = (1 - b) * e + b * x[i];
      if (i >= n) out[i] = e;
    }
  }
  return out;
}

TEST(Calculations, AgreeWithWindowArithmeticOverLongSeries) {
  // Long enough for the running sums to be re-added many times; prices that
  // wander and sit flat for stretches.
  std::mt19937 rng(7);
  std::normal_distribution<double> step(0, 0.8);
  std::vector<double> x;
  double p = 100;
  for (int i = 0; i < 20000; ++i) {
    if ((i / 500) % 4 != 3) p = std::max(1.0, p + step(rng));
    x.push_back(p);
  }
  const int n = 20, count = static_cast<int>(x.size());
  auto collect = [&](auto run) {
    std::vector<double> out(x.size(), NAN);
    run([&](int i, double v) { out[static_cast<std::size_t>(i)] = v; });
    return out;
  };
  ExpectValues(collect([&](auto s) { calc::SimpleAverage(x.data(), count, n, s); }), Reference(x, n, "sma"), 1e-9);
  ExpectValues(collect([&](auto s) { calc::WeightedAverage(x.data(), count, n, s); }), Reference(x, n, "wma"), 1e-9);
  ExpectValues(collect([&](auto s) { calc::ExponentialAverage(x.data(), count, n, s); }), Reference(x, n, "ema"),
               1e-9);
  std::vector<double> sd(x.size());
  calc::ScaledDeviations(x.data(), count, n, 2, sd.data());
  const auto expected = Reference(x, n, "sd");
  for (int i = 0; i < count; ++i) {
    const bool flat = expected[i] < 1e-9;
    if (flat) EXPECT_EQ(sd[i], 0) << i;
    else EXPECT_NEAR(sd[i], expected[i], 1e-7 * (1 + expected[i])) << i;
  }
}

// The simple average straight into plot slots (the multiple averages' path),
// alone and several periods in one pass, against the same average stored
// value by value: the same bits in every value and every flag, over weekday
// slots with gaps, slots outside the plot, flat stretches and windows either
// side of the re-adding stretch.
TEST(Calculations, SimpleAverageIntoSlotsStoresWhatTheValueByValueStoreDoes) {
  std::mt19937 rng(11);
  std::normal_distribution<double> step(0, 0.8);
  std::vector<double> x;
  std::vector<int> slot;
  double p = 100;
  for (int i = 0, day = 0; i < 5000; ++i, day += (i % 5 == 0) ? 3 : 1) {
    if ((i / 300) % 3 != 2) p = std::max(1.0, p + step(rng));
    x.push_back(p);
    slot.push_back(i % 997 == 5 ? -1 : day - 40);  // the first days and a few others fall outside
  }
  const int count = static_cast<int>(x.size());
  const unsigned slots = static_cast<unsigned>(slot.back() + 1 - 30);  // the last days fall outside too
  // One period at a time, then periods taken together (more than one pass's
  // worth, the longest first, beside ones no pass takes: 0, -1, beyond the records).
  const std::vector<std::vector<int>> groups = {{1},           {2},
                                                {20},          {1500},
                                                {20, 10, 15},  {1024, 3, 1, 2, 1023, 1025},
                                                {1500, 0, 50}, {-1, 7, 6000, 300}};
  for (const std::vector<int>& periods : groups) {
    const std::size_t k = periods.size();
    SCOPED_TRACE(::testing::PrintToString(periods));
    std::vector<std::vector<double>> fastValues(k, std::vector<double>(slots, -7)), plainValues = fastValues;
    std::vector<std::vector<TPlot::TSlotBits>> fastBits(k, std::vector<TPlot::TSlotBits>((slots + 63) / 64, 0)),
        plainBits = fastBits;
    std::vector<TSlotStore> fast;
    for (std::size_t j = 0; j < k; ++j) fast.push_back({{fastValues[j].data(), fastBits[j].data(), slots}, slot.data()});
    if (k == 1) calc::SimpleAverage(x.data(), count, periods[0], fast[0]);
    else calc::SimpleAveragesIntoSlots(x.data(), count, periods.data(), fast.data(), static_cast<int>(k));
    for (std::size_t j = 0; j < k; ++j) {
      SCOPED_TRACE(periods[j]);
      const TPlot::TSlotWriter plain{plainValues[j].data(), plainBits[j].data(), slots};
      calc::SimpleAverage(x.data(), count, periods[j],
                          [&](int i, double v) { plain.Set(slot[static_cast<std::size_t>(i)], v); });
      EXPECT_EQ(fastBits[j], plainBits[j]);
      for (unsigned s = 0; s < slots; ++s)
        ASSERT_EQ(std::memcmp(&fastValues[j][s], &plainValues[j][s], sizeof(double)), 0) << "slot " << s;
    }
  }
}

// The bands' one pass against their three routines one after another:
// every slot the same, and (with Least) at least that many valued.
void ExpectOnePassAsThePlotRoutines(const TMIVOPriceDataRecordArray& records, int n, double k, int Least = 0) {
  const int last = static_cast<int>(records.size()) - 1;
  TIBollingerBands fast, slow;
  for (TIBollingerBands* bb : {&fast, &slow}) {
    bb->Parameters.Find("Periods")->Value = n;
    bb->Parameters.Find("Standard Deviations")->Value = k;
  }
  fast.CalculateRange(records, last);
  slow.TIndicator::CalculateRange(records, last);
  ExpectSameResults(fast, slow);
  for (int p = 0; p < 3; ++p) {
    const TPlot& a = *fast.Plots.GetItem(p);
    int valued = 0;
    for (int s = 0; s < a.SlotCount(); ++s) valued += a.SlotHasValue(s);
    EXPECT_GE(valued, Least) << a.Name;
  }
}

// The bands' one pass over the records must give exactly what their three
// routines give one after another, for windows shorter and longer than the
// stretches the sums are re-added over, over weekday bars with flat runs.
TEST(BollingerBands, OnePassGivesThePlotRoutinesValues) {
  std::mt19937 rng(3);
  std::normal_distribution<double> step(0, 0.6);
  TMIVOPriceDataRecordArray records;
  double p = 40;
  TDateTime day = 45000;
  for (int i = 0; i < 5200; ++i) {
    if ((i / 300) % 5 != 2) p = std::max(1.0, p + step(rng));
    records.push_back({day, p, p + 1, p - 1, p, 0, 0, 1000, 0});
    day += (i % 5 == 4) ? 3 : 1;
  }
  for (const int n : {1, 2, 20, 1023, 1500, 6000}) {
    SCOPED_TRACE(n);
    ExpectOnePassAsThePlotRoutines(records, n, 2.5);
  }
}

// The same over dates that do not simply rise: repeated days, days before
// the first record or after the last one (no slot), and a gap of years.
TEST(BollingerBands, OnePassGivesThePlotRoutinesValuesOverUnevenDates) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int, double>> Shifts;  // record, days added from there on
  } cases[] = {
      {"repeated days", {{700, -1}, {701, 1}, {1500, -1}, {1501, 1}}},
      {"before the first record", {{40, -100000}, {41, 100000}, {1030, -100000}, {1034, 100000}}},
      {"after the last record", {{900, 100000}, {903, -100000}}},
      {"a gap of years", {{1200, 3000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::mt19937 rng(11);
    std::normal_distribution<double> step(0, 0.6);
    TMIVOPriceDataRecordArray records;
    double p = 40, shift = 0;
    TDateTime day = 45000;
    std::size_t next = 0;
    for (int i = 0; i < 2600; ++i) {
      if (next < c.Shifts.size() && c.Shifts[next].first == i) shift += c.Shifts[next++].second;
      if ((i / 200) % 4 != 1) p = std::max(1.0, p + step(rng));
      records.push_back({day + shift, p, p + 1, p - 1, p, 0, 0, 1000, 0});
      day += (i % 5 == 4) ? 3 : 1;
    }
    for (const int n : {3, 20}) {
      SCOPED_TRACE(n);
      ExpectOnePassAsThePlotRoutines(records, n, 2, static_cast<int>(records.size()) / 2);
    }
  }
}

TEST(Calculations, DamagedDatesGiveNoValuesRatherThanAHugeSpan) {
  auto records = MakeRecords({1, 2, 3, 4});
  records.back().Date = 1e15;
  TIWeightedMA wma;
  wma.Parameters.Find("Periods")->Value = 2;
  wma.CalculateRange(records, 3);
  EXPECT_EQ(wma.Plots.GetItem(0)->SlotCount(), 0);
  EXPECT_FALSE(wma.Plots.GetItem(0)->HasValue(records[2].Date));
}

TEST(Calculations, RecalculatingGivesTheSameValuesAndFewerRecordsShortenTheSpan) {
  TIWeightedMA wma;
  wma.Parameters.Find("Periods")->Value = 4;
  std::vector<double> closes;
  for (int i = 0; i < 50; ++i) closes.push_back(50 + std::sin(i) * 5);
  const auto records = MakeRecords(closes);
  wma.CalculateRange(records, 49);
  const auto first = ValuesAt(*wma.Plots.GetItem(0), records);
  wma.CalculateRange(records, 49);
  ExpectValues(ValuesAt(*wma.Plots.GetItem(0), records), first, 0);
  wma.CalculateRange(records, 9);
  EXPECT_EQ(wma.Plots.GetItem(0)->GetEndDate(), records[9].Date);
  EXPECT_FALSE(wma.Plots.GetItem(0)->HasValue(records[20].Date));
}

}  // namespace
}  // namespace mivo
