// Two threads reading one indicator at once, as a chart's paint and a
// scanner or back-test worker do. Its signals are evaluated on their first
// read and the averages a chart does not show are filled on theirs: either
// thread may be the first, and both must read what one reader alone reads.
// Built under ThreadSanitizer, which fails the run on any race.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "indicators/MultipleMovingAverages.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

// Everything a reader asks of the indicator, in one list of numbers
// (NaN for "no value").
std::vector<double> ReadEverything(const TIndicator& Indicator, const std::vector<TDateTime>& Dates) {
  std::vector<double> out;
  out.push_back(static_cast<double>(Indicator.GetTitle().size()));
  const TIndicatorSignalGroup& signals = Indicator.Signals;
  out.push_back(signals.GetLastEventDate());
  out.push_back(signals.GetFirstDate());
  out.push_back(signals.GetLastDate());
  for (TDateTime d : Dates) out.push_back(signals.GetBits(d));
  for (int bits : signals.DayBits()) out.push_back(bits);
  // The hidden averages first: the fill races the reads of the shown ones.
  for (int p = Indicator.Plots.Count() - 1; p >= 0; --p) {
    const TPlot& plot = *Indicator.Plots.GetItem(p);
    for (TDateTime d : Dates) out.push_back(plot.HasValue(d) ? plot.GetValue(d) : NAN);
  }
  return out;
}

void ExpectSame(const std::vector<double>& Actual, const std::vector<double>& Expected, const std::string& Who) {
  ASSERT_EQ(Actual.size(), Expected.size()) << Who;
  for (std::size_t i = 0; i < Actual.size(); ++i)
    ASSERT_TRUE(Actual[i] == Expected[i] || (std::isnan(Actual[i]) && std::isnan(Expected[i])))
        << Who << " item " << i << ": " << Actual[i] << " against " << Expected[i];
}

struct TKindCase {
  const char* Name;
  std::function<std::unique_ptr<TIndicator>()> Make;
};

TEST(SharedReads, TwoThreadsReadTheSignalsAndValuesOfOneIndicator) {
  const TKindCase cases[] = {
      {"simple", [] { return std::unique_ptr<TIndicator>(new TIMultipleMA()); }},
      {"exponential", [] { return std::unique_ptr<TIndicator>(new TIMultipleEMA()); }},
  };
  // A wave with a drift: the averages cross each other and the close often.
  const std::vector<TDateTime> dates = test::Weekdays(45000, 700);
  std::vector<double> closes;
  for (std::size_t i = 0; i < dates.size(); ++i)
    closes.push_back(100 + 0.02 * static_cast<double>(i) + 12 * std::sin(static_cast<double>(i) / 17.0));
  const auto data = test::MakeSeries(dates, closes);
  for (const TKindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // What one reader alone reads.
    const std::unique_ptr<TIndicator> alone = c.Make();
    alone->SetSeriesData(data.get());
    alone->Recalculate();
    const std::vector<double> expected = ReadEverything(*alone, dates);
    ASSERT_NE(alone->Signals.GetLastEventDate(), 0) << "the fixture fires no signal";
    alone->SetSeriesData(nullptr);

    const std::unique_ptr<TIndicator> shared = c.Make();
    shared->SetSeriesData(data.get());
    for (int round = 0; round < 8; ++round) {
      shared->Recalculate();
      // The chart shows three averages: the others wait for a reader.
      ASSERT_TRUE(shared->Plots.GetItem(shared->Plots.Count() - 1)->LeftOut);
      std::vector<double> first, second;
      std::thread paint([&] { first = ReadEverything(*shared, dates); });
      std::thread worker([&] { second = ReadEverything(*shared, dates); });
      paint.join();
      worker.join();
      ExpectSame(first, expected, "the first thread, round " + std::to_string(round));
      ExpectSame(second, expected, "the second thread, round " + std::to_string(round));
    }
    shared->SetSeriesData(nullptr);
  }
}

}  // namespace
}  // namespace mivo
