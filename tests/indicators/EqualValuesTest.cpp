// Equal values give equal results: a long flat stretch after a falling
// market, where every average settles on the flat price and the stochastic's
// %K and %D both sit at 0. Running sums would leave residues of the prices
// that left the windows, so that two equal lines differ in the last bits and
// fire crosses; none may fire, in chart and in scan (preset) mode alike.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "indicators/IndicatorKinds.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "indicators/MultipleMovingAverages.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

constexpr double kFlat = 106.51;
// The flat stretch comes after a short fall, or after a long one so that
// it spans record 1024, where the running sums are added afresh from their
// windows and their residues change.
int g_falling = 45;
constexpr int kFlatBars = 70, kRising = 20;
int FlatFrom() { return g_falling; }
int FlatTo() { return g_falling + kFlatBars - 1; }
// Every window of the cases below lies wholly in the flat stretch from here
// on, and up to the second (an average moved back 4 bars reaches the rise).
int Settled() { return FlatFrom() + 32; }
int SettledTo() { return FlatTo() - 5; }

struct TBar {
  double Open, High, Low, Close;
};

// Uneven falling prices above the flat one (their sums round), a flat stretch where the bar's
// open, high, low and close are all the flat price, then a rise.
std::vector<TBar> Bars() {
  std::vector<TBar> bars;
  for (int i = 0; i < g_falling; ++i) {
    const double close = kFlat + 0.5 + 0.013 * (g_falling - i) + 3.1 * (1 + std::sin(i * 0.37));
    bars.push_back({close + 0.29, close + 0.61, close - 0.03, close});
  }
  for (int i = 0; i < kFlatBars; ++i) bars.push_back({kFlat, kFlat, kFlat, kFlat});
  for (int i = 0; i < kRising; ++i) {
    const double c = kFlat + 0.37 * (i + 1);
    bars.push_back({c - 0.2, c + 0.3, c - 0.4, c});
  }
  return bars;
}

TMIVOPriceDataRecordArray Records() {
  TMIVOPriceDataRecordArray records;
  const auto days = test::Weekdays(45000, static_cast<int>(Bars().size()));
  int i = 0;
  for (const TBar& b : Bars()) {
    records.push_back({days[static_cast<std::size_t>(i)], b.Open, b.High, b.Low, b.Close, 0, 0, 1000, 0});
    ++i;
  }
  return records;
}

// The same bars as a chart's series data.
std::unique_ptr<TSeriesData> Series() {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Volume"});
  data->InitCompression(dcDaily, 1);
  data->SetSymbol("FLT");
  const auto records = Records();
  data->SetDateRange(records.front().Date, records.back().Date);
  for (const auto& r : records) data->AddValues({r.Open, r.High, r.Low, r.Close, 1000}, r.Date);
  return data;
}

enum TPath { pRecords, pChart, pPreset };

struct TCase {
  std::string Name;
  std::function<std::unique_ptr<TIndicator>()> Make;
  // The value every plot named here must hold exactly once the windows are flat.
  std::vector<std::pair<std::string, double>> Settled;
};

template <typename T>
std::unique_ptr<TIndicator> With(std::initializer_list<std::pair<const char*, double>> Parameters) {
  auto ind = std::make_unique<T>();
  for (const auto& [name, value] : Parameters) ind->Parameters.Find(name)->Value = value;
  return ind;
}

std::vector<TCase> Cases() {
  return {
      {"simple 5 and 10", [] { return With<TIMultipleMA>({{"Periods1", 5}, {"Periods2", 10}}); },
       {{"MA 1", kFlat}, {"MA 2", kFlat}}},
      {"simple 1 and 30", [] { return With<TIMultipleMA>({{"Periods1", 1}, {"Periods2", 30}}); },
       {{"MA 1", kFlat}, {"MA 2", kFlat}}},
      {"displaced 21", [] { return With<TIMovingAverage>({}); }, {{"Simple MA", kFlat}}},
      {"displaced 6 moved 4", [] { return With<TIMovingAverage>({{"Periods", 6}, {"Day Offset", 4}}); },
       {{"Simple MA", kFlat}}},
      {"displaced 6 moved back 4", [] { return With<TIMovingAverage>({{"Periods", 6}, {"Day Offset", -4}}); },
       {{"Simple MA", kFlat}}},
      {"stochastic 14,3,3",
       [] { return With<TIStochastic>({{"%K Periods", 14}, {"%K Smoothing", 3}, {"%D Periods", 3}}); },
       {{"Stochastic %K", 0}, {"Stochastic %D", 0}}},
      {"stochastic 5,1,3",
       [] { return With<TIStochastic>({{"%K Periods", 5}, {"%K Smoothing", 1}, {"%D Periods", 3}}); },
       {{"Stochastic %K", 0}, {"Stochastic %D", 0}}},
      {"stochastic 17,8,9", [] { return With<TIStochastic>({}); }, {{"Stochastic %K", 0}, {"Stochastic %D", 0}}},
  };
}

TEST(EqualValues, FlatStretchGivesExactValuesAndNoSignal) {
  for (const int falling : {45, 1000}) {
  g_falling = falling;
  SCOPED_TRACE("after " + std::to_string(falling) + " falling bars");
  const auto records = Records();
  const int last = static_cast<int>(records.size()) - 1;
  for (const TCase& c : Cases()) {
    for (const TPath path : {pRecords, pChart, pPreset}) {
      SCOPED_TRACE(c.Name + (path == pRecords ? " on records" : path == pChart ? " on a chart's data" : " preset"));
      std::unique_ptr<TIndicator> ind = c.Make();
      std::unique_ptr<TSeriesData> data;
      if (path == pPreset) {
        // A scan sets the mode first and its parameters after.
        std::unique_ptr<TIndicator> fresh = c.Make();
        ind = fresh->Clone();
        ind->SetPresetMode(true);
        for (int p = 0; p < ind->Parameters.Count(); ++p)
          if (TIndicatorParameter* mine = fresh->Parameters.Find(ind->Parameters.GetItem(p)->Name))
            ind->Parameters.GetItem(p)->Value = mine->Value;
      }
      if (path == pChart) {
        data = Series();
        ind->SetSeriesData(data.get());
      } else {
        ind->CalculateRange(records, last);
      }
      // Nothing fires over the flat stretch: no cross of equal lines, no
      // close above or below an average equal to it.
      for (int i = Settled(); i <= SettledTo(); ++i)
        EXPECT_EQ(ind->Signals.GetBits(records[i].Date), 0) << "record " << i;
      for (const auto& [plotName, value] : c.Settled) {
        const TPlot* plot = nullptr;
        for (int p = 0; p < ind->Plots.Count(); ++p)
          if (ind->Plots.GetItem(p)->Name == plotName) plot = ind->Plots.GetItem(p);
        ASSERT_NE(plot, nullptr) << plotName;
        for (int i = Settled(); i <= SettledTo(); ++i) {
          ASSERT_TRUE(plot->HasValue(records[i].Date)) << plotName << " record " << i;
          if (plot->GetValue(records[i].Date) != value) {
            ADD_FAILURE() << plotName << " record " << i << ": " << plot->GetValue(records[i].Date) - value
                          << " off " << value;
            break;
          }
        }
      }
      // The fixture is not flat all through: the rise after it fires.
      int fired = 0;
      for (int i = FlatTo() + 1; i <= last; ++i) fired |= ind->Signals.GetBits(records[i].Date);
      if (c.Name.rfind("stochastic", 0) == 0 || c.Name.rfind("displaced", 0) == 0) {
        EXPECT_NE(fired, 0);
      }
    }
  }
  }
}

TEST(EqualValues, WeightedAverageOfEqualValuesIsThatValue) {
  const auto records = Records();
  TIWeightedMA wma;
  wma.Parameters.Find("Periods")->Value = 9;
  wma.CalculateRange(records, static_cast<int>(records.size()) - 1);
  for (int i = Settled(); i <= FlatTo(); ++i) ASSERT_EQ(wma.Plots.GetItem(0)->GetValue(records[i].Date), kFlat) << i;
}

TEST(EqualValues, StatisticalVolatilityOfEqualClosesIsExactlyZero) {
  const auto records = Records();
  for (const int periods : {2, 5, 20}) {
    TIHistoricalVolatility sv;
    sv.Parameters.Find("Periods")->Value = periods;
    sv.CalculateRange(records, static_cast<int>(records.size()) - 1);
    const TPlot& plot = *sv.Plots.GetItem(0);
    // Before the flat stretch the returns vary; from a window of flat
    // closes (one return fewer than the closes) on, nothing but 0.
    EXPECT_GT(plot.GetValue(records[FlatFrom() - 1].Date), 0) << periods;
    for (int i = FlatFrom() + periods; i <= FlatTo(); ++i)
      ASSERT_EQ(plot.GetValue(records[i].Date), 0.0) << periods << " record " << i;
    EXPECT_GT(plot.GetValue(records.back().Date), 0) << periods;
  }
}

}  // namespace
}  // namespace mivo
