// Swing computation by its three rule sets against hand-worked fixtures
// (tests/chart/swings/*.txt: the bars, then the expected swings of each case).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/SwingFunctions.h"
#include "base/DateTime.h"
#include "core/SeriesData.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

const TDateTime kFirstDay = EncodeDate(2024, 1, 1);

struct TSwing {
  double Offset;  // days after the first bar
  int Direction;
  double Low, High;
  int Periods;
};

struct TCase {
  std::string Rules;  // "one-period", "use-close", "periods N [gann]", "points P"
  std::vector<TSwing> Swings;
};

struct TFixture {
  std::vector<std::vector<double>> Bars;  // open high low close
  std::vector<TCase> Cases;
};

TFixture ReadFixture(const std::string& Name) {
  std::ifstream in(SourceDir() / "tests/chart/swings" / Name);
  EXPECT_TRUE(in.good()) << Name;
  TFixture f;
  std::string line;
  bool inBars = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "bars") {
      inBars = true;
    } else if (first == "case") {
      inBars = false;
      std::string rest;
      std::getline(words, rest);
      f.Cases.push_back({rest.substr(rest.find_first_not_of(' ')), {}});
    } else if (inBars) {
      std::istringstream values(line);
      std::vector<double> bar(4);
      values >> bar[0] >> bar[1] >> bar[2] >> bar[3];
      f.Bars.push_back(bar);
    } else {
      std::istringstream values(line);
      TSwing s{};
      values >> s.Offset >> s.Direction >> s.Low >> s.High >> s.Periods;
      f.Cases.back().Swings.push_back(s);
    }
  }
  return f;
}

std::unique_ptr<TSeriesData> Source(const std::vector<std::vector<double>>& Bars) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close"});
  data->InitCompression(dcDaily, 1);
  if (!Bars.empty()) data->SetDateRange(kFirstDay, kFirstDay + static_cast<double>(Bars.size() - 1));
  for (std::size_t i = 0; i < Bars.size(); ++i) data->AddValues(Bars[i], kFirstDay + static_cast<double>(i));
  return data;
}

std::unique_ptr<TSeriesData> Destination(bool Intraday) {
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames({"Direction", "Low", "High", "Periods"});
  d->SetIntraday(Intraday);
  return d;
}

std::vector<TSwing> RunRules(const std::string& Rules, TSeriesData& Src) {
  std::istringstream words(Rules);
  std::string kind;
  words >> kind;
  auto dest = Destination(kind == "use-close");
  if (kind == "one-period") {
    TSwingFunctions::CalculateSwings(1, &Src, dest.get(), false, false, 0);
  } else if (kind == "use-close") {
    TSwingFunctions::CalculateSwings(1, &Src, dest.get(), true, false, 0);
  } else if (kind == "periods") {
    int n = 0;
    std::string gann;
    words >> n >> gann;
    TSwingFunctions::CalculateSwings(n, &Src, dest.get(), false, gann == "gann", 0);
  } else if (kind == "points") {
    double p = 0;
    words >> p;
    TSwingFunctions::CalculatePointSwings(&Src, dest.get(), p, 0);
  } else {
    ADD_FAILURE() << "unknown rules " << Rules;
  }
  std::vector<TSwing> out;
  for (dest->First(); !dest->Eof() && dest->RecordCount() > 0; dest->Next())
    out.push_back({dest->CurrentDate() - kFirstDay, static_cast<int>(dest->GetValue(0)), dest->GetValue(1),
                   dest->GetValue(2), static_cast<int>(dest->GetValue(3))});
  return out;
}

std::string Text(const std::vector<TSwing>& Swings) {
  std::ostringstream s;
  for (const TSwing& w : Swings)
    s << w.Offset << ' ' << w.Direction << ' ' << w.Low << ' ' << w.High << ' ' << w.Periods << '\n';
  return s.str();
}

class SwingFixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(SwingFixtures, GiveTheHandWorkedSwings) {
  const TFixture f = ReadFixture(GetParam());
  ASSERT_GE(f.Bars.size(), 10u);
  ASSERT_FALSE(f.Cases.empty());
  auto src = Source(f.Bars);
  for (const TCase& c : f.Cases) {
    SCOPED_TRACE(c.Rules);
    const std::vector<TSwing> got = RunRules(c.Rules, *src);
    // Offsets round to a hundredth of a day: a shifted swing sits 0.2 after its bar.
    std::vector<TSwing> rounded = got;
    for (TSwing& s : rounded) s.Offset = std::round(s.Offset * 100) / 100;
    EXPECT_EQ(Text(rounded), Text(c.Swings));
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SwingFixtures,
                         ::testing::Values("one-period-outside.txt", "one-period-use-close.txt", "multi-period.txt",
                                           "gann.txt", "points.txt"));

TEST(SwingFunctions, ClassifiesBarsAgainstThePreviousBar) {
  struct {
    double pH, pL, H, L;
    TSwingBarClass Class;
  } cases[] = {
      {10, 8, 11, 9, sbcUp},         {10, 8, 11, 8, sbcUp},          // higher high, equal low
      {10, 8, 9, 7, sbcDown},        {10, 8, 10, 7, sbcDown},        // equal high, lower low
      {10, 8, 11, 7, sbcOutside},    {10, 8, 9, 8.5, sbcInside},
      {10, 8, 10, 8, sbcInsideEdge}, {10, 8, 10, 9, sbcInsideEdge},  {10, 8, 9, 8, sbcInsideEdge},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TSwingFunctions::ClassifyBar(c.pH, c.pL, c.H, c.L), c.Class) << c.H << "/" << c.L;
}

TEST(SwingFunctions, ShortSourcesAndNil) {
  auto dest = Destination(false);
  // One bar: no swing from any rule set.
  auto one = Source({{10, 11, 9, 10}});
  TSwingFunctions::CalculateSwings(1, one.get(), dest.get(), false, false, 0);
  EXPECT_EQ(dest->RecordCount(), 0);
  TSwingFunctions::CalculateSwings(3, one.get(), dest.get(), false, false, 0);
  EXPECT_EQ(dest->RecordCount(), 0);

  // Two bars, the second inside: the one-period rules never learn a
  // direction, the multi-period rules still close with one down swing.
  auto two = Source({{10, 11, 9, 10}, {10, 10.5, 9.5, 10}});
  TSwingFunctions::CalculateSwings(1, two.get(), dest.get(), false, false, 0);
  EXPECT_EQ(dest->RecordCount(), 0);
  TSwingFunctions::CalculateSwings(3, two.get(), dest.get(), false, false, 0);
  ASSERT_EQ(Text(RunRules("periods 3", *two)), Text({{1, 0, 9, 11, 1}}));

  // Two bars rising: the one-period rules know the direction and add the up swing.
  auto up = Source({{10, 11, 9, 10}, {11, 12, 10, 11}});
  EXPECT_EQ(Text(RunRules("one-period", *up)), Text({{1, 1, 9, 12, 2}}));

  // Nil sources leave the destination alone.
  dest->AddValues({1, 2, 3, 4}, kFirstDay);
  const int held = dest->RecordCount();
  ASSERT_GT(held, 0);
  TSwingFunctions::CalculateSwings(1, nullptr, dest.get(), false, false, 0);
  TSwingFunctions::CalculatePointSwings(nullptr, dest.get(), 1, 0);
  EXPECT_EQ(dest->RecordCount(), held);
}

TEST(SwingFunctions, BarsBackStartsBeforeTheLastBar) {
  const TFixture f = ReadFixture("points.txt");
  auto src = Source(f.Bars);
  auto dest = Destination(false);
  // Starting three bars before the last (bar 10): down to bar 11, then up.
  TSwingFunctions::CalculateSwings(1, src.get(), dest.get(), false, false, 3);
  ASSERT_EQ(dest->RecordCount(), 2);
  dest->First();
  EXPECT_DOUBLE_EQ(dest->CurrentDate() - kFirstDay, 11);
  EXPECT_EQ(dest->GetValue(0), 0);
  EXPECT_EQ(dest->GetValue(1), 8);
  EXPECT_EQ(dest->GetValue(2), 11);
}

TEST(SwingFunctions, FillingIsQuietAndRestoresNotifications) {
  auto src = Source(ReadFixture("gann.txt").Bars);
  auto dest = Destination(false);
  int notes = 0;
  struct TCounter : IObserver {
    int* N;
    explicit TCounter(int* n) : N(n) {}
    void Update(std::int32_t, const std::string&) override { ++*N; }
  } counter(&notes);
  dest->Attach(&counter);
  TSwingFunctions::CalculateSwings(3, src.get(), dest.get(), false, false, 0);
  EXPECT_EQ(notes, 0);
  EXPECT_TRUE(dest->NotifyEnabled());
  dest->Detach(&counter);
}

}  // namespace
}  // namespace mivo::test
