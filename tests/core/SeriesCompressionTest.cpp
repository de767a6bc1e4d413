#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/SeriesData.h"
#include "tests/support/RecordingObserver.h"

using namespace mivo;

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
TDateTime T(int y, int m, int d, int h, int n) { return EncodeDateTime(y, m, d, h, n, 0, 0); }

struct Bar {
  TDateTime date;
  TValueArray values;
};

std::vector<Bar> Bars(TSeriesData& s) {
  std::vector<Bar> out;
  for (s.First(); !s.Eof(); s.Next()) out.push_back({s.CurrentDate(), s.CurrentValues()});
  return out;
}

const std::vector<std::string> kPriceFields{"Open", "High", "Low", "Close", "Volume", "Open Interest"};

// A daily series (by day) with one record per given day: O, H, L, C, V, OI.
std::unique_ptr<TSeriesData> Daily(const std::vector<std::pair<TDateTime, TValueArray>>& rows) {
  auto s = std::make_unique<TSeriesData>(dcDaily, 1);
  s->AddFieldNames(kPriceFields);
  for (const auto& [d, v] : rows) s->AddValues(v, d);
  return s;
}


std::unique_ptr<TSeriesData> Intraday(TDataCompression base, const std::vector<TDateTime>& times) {
  auto s = std::make_unique<TSeriesData>(base, 1);
  s->SetIntraday(true);
  s->AddFieldNames(kPriceFields);
  double p = 10;
  for (TDateTime t : times) {
    s->AddValues({p, p + 1, p - 1, p + 0.5, 100, 0}, t);
    p += 1;
  }
  return s;
}

}  // namespace

TEST(SeriesCompression, WeeklyBarsAreDatedOnTheirLastDay) {
  std::vector<std::pair<TDateTime, TValueArray>> rows;
  for (int d = 4; d <= 15; ++d) {
    const TDateTime day = D(2007, 6, d);  // Monday 4 June .. Friday 15 June
    if (DayOfWeek(day) == 1 || DayOfWeek(day) == 7) continue;
    const double low = d == 5 ? 0 : 20 - d;  // a zero low on Tuesday is ignored
    const double oi = d == 8 || d == 15 ? 0 : 1000 + d;  // the last non-zero one counts
    rows.push_back({day, {10.0 + d, 30.0 + d, low, 20.0 + d, 100, oi}});
  }
  auto s = Daily(rows);
  s->SetCompression(dcWeekly, 1);
  std::vector<Bar> bars = Bars(*s);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].date, D(2007, 6, 8));
  EXPECT_EQ(bars[1].date, D(2007, 6, 15));
  EXPECT_EQ(bars[0].values, (TValueArray{14, 38, 12, 28, 500, 1007}));
  EXPECT_EQ(bars[1].values, (TValueArray{21, 45, 5, 35, 500, 1014}));
  EXPECT_EQ(s->FieldNames(), (std::vector<std::string>{"Open", "High", "Low", "Close", "Volume", "OpenInterest"}));
  EXPECT_TRUE(s->IsCompressed());
  EXPECT_TRUE(s->NotifyEnabled());

  s->SetCompression(dcDaily, 1);  // back to the data as filled
  EXPECT_EQ(Bars(*s).size(), 10u);
  EXPECT_EQ(s->FieldNames(), kPriceFields);
  EXPECT_FALSE(s->IsCompressed());
  s->SetCompression(dcMonthly, 1);
  ASSERT_EQ(Bars(*s).size(), 1u);
  EXPECT_EQ(Bars(*s)[0].values[0], 14);
}

TEST(SeriesCompression, FinerPeriodsAndBadLengthsChangeNothing) {
  auto s = Daily({{D(2007, 6, 4), {1, 2, 1, 2, 10, 0}}, {D(2007, 6, 5), {2, 3, 1, 2, 10, 0}}});
  s->SetCompression(dcMinute, 5);  // finer than the data
  EXPECT_EQ(s->Compression(), dcDaily);
  EXPECT_EQ(s->BaseData(), nullptr);

  auto m = Intraday(dcTick, {T(2007, 6, 1, 10, 1), T(2007, 6, 1, 10, 2)});
  EXPECT_THROW(m->SetCompression(dcMinute, 60), EConvertError);
  EXPECT_THROW(m->SetCompression(dcHourly, 24), EConvertError);
  EXPECT_EQ(m->Compression(), dcTick);
  EXPECT_EQ(Bars(*m).size(), 2u);
}

TEST(SeriesCompression, WeeksAcrossTheTurnOfTheYear) {
  struct Case {
    const char* name;
    std::vector<TDateTime> days;
    std::vector<TDateTime> barDates;
  } cases[] = {
      {"31 Dec 2007 a Monday: 1-5 Jan stay in its week",
       {D(2007, 12, 31), D(2008, 1, 1), D(2008, 1, 2), D(2008, 1, 3), D(2008, 1, 4), D(2008, 1, 5), D(2008, 1, 7)},
       {D(2008, 1, 5), D(2008, 1, 7)}},
      {"31 Dec 2010 a Friday: Monday 3 Jan starts a new bar",
       {D(2010, 12, 30), D(2010, 12, 31), D(2011, 1, 3), D(2011, 1, 4)},
       {D(2010, 12, 31), D(2011, 1, 4)}},
      {"holiday gap from Friday 28 Dec to Wednesday 2 Jan",
       {D(2007, 12, 27), D(2007, 12, 28), D(2008, 1, 2), D(2008, 1, 3)},
       {D(2007, 12, 28), D(2008, 1, 3)}},
      {"a gap of a year lands in the same week number",
       {D(2006, 6, 7), D(2007, 6, 6)},
       {D(2006, 6, 7), D(2007, 6, 6)}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<TDateTime, TValueArray>> rows;
    for (TDateTime d : c.days) rows.push_back({d, {1, 2, 1, 2, 10, 0}});
    auto s = Daily(rows);
    s->SetCompression(dcWeekly, 1);
    std::vector<TDateTime> got;
    for (const Bar& b : Bars(*s)) got.push_back(b.date);
    EXPECT_EQ(got, c.barDates) << c.name;
  }
  // The year-boundary test itself.
  EXPECT_FALSE(TSeriesData::IsNewWeek(D(2007, 12, 31), D(2008, 1, 5)));
  EXPECT_TRUE(TSeriesData::IsNewWeek(D(2007, 12, 31), D(2008, 1, 7)));
  EXPECT_TRUE(TSeriesData::IsNewWeek(D(2006, 12, 31), D(2007, 1, 1)));  // a Sunday 31 Dec counts as a Saturday
  EXPECT_FALSE(TSeriesData::IsNewWeek(D(2008, 1, 2), D(2008, 1, 3)));
}

TEST(SeriesCompression, QuartersAndMonthsAndYears) {
  EXPECT_TRUE(TSeriesData::IsNewPeriod(dcQuarterly, false, D(2007, 3, 30), D(2007, 4, 2), 0));
  EXPECT_FALSE(TSeriesData::IsNewPeriod(dcQuarterly, false, D(2007, 2, 28), D(2007, 3, 1), 0));
  EXPECT_TRUE(TSeriesData::IsNewPeriod(dcQuarterly, false, D(2007, 2, 28), D(2007, 5, 1), 0));  // gap over a quarter end
  EXPECT_FALSE(TSeriesData::IsNewPeriod(dcQuarterly, true, D(2007, 3, 30), D(2007, 4, 2), 0));
  EXPECT_TRUE(TSeriesData::IsNewPeriod(dcMonthly, false, D(2007, 6, 1), D(2008, 6, 1), 0));
  EXPECT_TRUE(TSeriesData::IsNewPeriod(dcYearly, false, D(2007, 12, 31), D(2008, 1, 1), 0));
  EXPECT_FALSE(TSeriesData::IsNewPeriod(dcYearly, false, D(2007, 1, 1), D(2007, 12, 31), 0));
}

TEST(SeriesCompression, MinuteAndHourBars) {
  auto s = Intraday(dcTick, {T(2007, 6, 1, 10, 1), T(2007, 6, 1, 10, 4), T(2007, 6, 1, 10, 6)});
  s->SetCompression(dcMinute, 5);
  std::vector<Bar> bars = Bars(*s);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].date, T(2007, 6, 1, 10, 0));
  EXPECT_EQ(bars[1].date, T(2007, 6, 1, 10, 5));
  EXPECT_EQ(bars[0].values, (TValueArray{10, 12, 9, 11.5, 200, 0}));

  auto h = Intraday(dcMinute, {T(2007, 6, 1, 9, 30), T(2007, 6, 1, 10, 15), T(2007, 6, 1, 11, 40)});
  h->SetCompression(dcHourly, 2);
  bars = Bars(*h);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].date, T(2007, 6, 1, 10, 0));
  EXPECT_EQ(bars[0].values[4], 200);  // 09:30 and 10:15
  EXPECT_EQ(bars[1].date, T(2007, 6, 1, 11, 0));

  // A tick exactly on a bar boundary opens the new bar.
  auto e = Intraday(dcTick, {T(2007, 6, 1, 10, 4), T(2007, 6, 1, 10, 5)});
  e->SetCompression(dcMinute, 5);
  EXPECT_EQ(Bars(*e).size(), 2u);
}

TEST(SeriesCompression, MinuteDataToDailyBars) {
  std::vector<TDateTime> times;
  for (int d = 4; d <= 6; ++d)
    for (int m = 0; m < 390; m += 30) times.push_back(T(2007, 6, d, 10, 0) + m / 1440.0);
  auto s = Intraday(dcMinute, times);
  s->SetCompression(dcDaily, 1);
  std::vector<Bar> bars = Bars(*s);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(DayOf(bars[1].date), 5);
  EXPECT_EQ(bars[1].values[4], 1300);  // 13 records of 100
}

// The last millisecond of a day still belongs to it; a time that rounds to
// the next midnight belongs to the next day, however long the run before it.
TEST(SeriesCompression, DailyBarsEndWhereTheDayRoundsToMidnight) {
  const TDateTime day = D(2007, 6, 4);
  const struct {
    double msOfDay;
    int dayOfBar;
  } edges[] = {{86399998.0, 4}, {86399999.0, 4}, {86399999.49, 4}, {86399999.6, 5}, {86399999.99, 5}};
  for (const auto& edge : edges) {
    std::vector<TDateTime> times;
    for (int m = 0; m < 390; m += 10) times.push_back(day + (600 + m) / 1440.0);
    times.push_back(day + edge.msOfDay / 86400000.0);
    for (int m = 0; m < 60; m += 10) times.push_back(day + 1 + (600 + m) / 1440.0);
    auto s = Intraday(dcMinute, times);
    s->SetCompression(dcDaily, 1);
    std::vector<Bar> bars = Bars(*s);
    ASSERT_EQ(bars.size(), 2u) << edge.msOfDay;
    EXPECT_EQ(bars[0].values[4], edge.dayOfBar == 4 ? 4000 : 3900) << edge.msOfDay;
    EXPECT_EQ(bars[1].values[4], edge.dayOfBar == 5 ? 700 : 600) << edge.msOfDay;
  }
}

// An end limit inside a day cuts that day's bar at the limit and ends the
// walk there, with or without records missing from the positions.
TEST(SeriesCompression, DailyBarsStopAtTheEndLimit) {
  std::vector<TDateTime> times;
  for (int d = 4; d <= 6; ++d)
    for (int m = 0; m < 390; m += 30) times.push_back(T(2007, 6, d, 10, 0) + m / 1440.0);
  const struct {
    TDateTime end;
    std::vector<double> volumes;
  } cases[] = {{0, {1300, 1300, 1300}},
               {T(2007, 6, 5, 12, 0), {1300, 500}},
               {T(2007, 6, 5, 12, 10), {1300, 500}},
               {T(2007, 6, 4, 10, 0), {100}}};
  for (const auto& c : cases) {
    auto s = Intraday(dcMinute, times);
    s->SetDateLimits(0, c.end);
    s->SetCompression(dcDaily, 1);
    std::vector<double> volumes;
    for (const Bar& b : Bars(*s)) volumes.push_back(b.values[4]);
    EXPECT_EQ(volumes, c.volumes) << c.end;
  }
}

TEST(SeriesCompression, LiveQuotesMergeIntoTheLastBar) {
  std::vector<std::pair<TDateTime, TValueArray>> rows;
  for (int d = 4; d <= 8; ++d) rows.push_back({D(2007, 6, d), {10, 12, 9, 11, 100, 0}});
  auto s = Daily(rows);
  s->SetCompression(dcWeekly, 1);
  test::RecordingObserver obs;
  s->Attach(&obs);

  s->AddValuesAndCompress({11, 15, 8, 13, 50}, D(2007, 6, 9), 3);  // Saturday: same week
  std::vector<Bar> bars = Bars(*s);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].values[1], 15);
  EXPECT_EQ(bars[0].values[2], 8);
  EXPECT_EQ(bars[0].values[3], 13);
  EXPECT_TRUE(obs.calls.empty());  // merging does not notify

  s->AddValuesAndCompress({11, 16, 0, 0, 50}, D(2007, 6, 8), 3);  // on the last bar's date: ignored
  EXPECT_EQ(Bars(*s)[0].values[1], 15);

  s->AddValuesAndCompress({14, 14, 14, 14, 10}, D(2007, 6, 11), 3);  // next week: a new bar
  EXPECT_EQ(Bars(*s).size(), 2u);
  EXPECT_EQ(obs.calls.size(), 1u);
  EXPECT_EQ(obs.calls[0].kind, 110);
  s->Detach(&obs);
  // The daily quotes also reached the copy of the data as filled.
  s->SetCompression(dcDaily, 1);
  EXPECT_EQ(Bars(*s).size(), 7u);
}

TEST(SeriesCompression, LiveTicksIntoMinuteBars) {
  auto s = Intraday(dcTick, {T(2007, 6, 1, 10, 1), T(2007, 6, 1, 10, 4)});
  s->SetCompression(dcMinute, 5);
  ASSERT_EQ(Bars(*s).size(), 1u);
  // Tick within the 10:00 bar: high, low and close move, the volume adds up.
  s->AddValuesAndCompress({0, 20, 5, 19, 30}, T(2007, 6, 1, 10, 3) + 1.0 / 86400, 0);
  std::vector<Bar> bars = Bars(*s);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].values, (TValueArray{10, 20, 5, 19, 230, 0}));
  // A tick with no low or close leaves them alone.
  s->AddValuesAndCompress({0, 0, 0, 0, 1}, T(2007, 6, 1, 10, 3) + 2.0 / 86400, 0);
  EXPECT_EQ(Bars(*s)[0].values, (TValueArray{10, 20, 5, 19, 231, 0}));
  // The next bar opens at 10:05; after a quiet spell one opens at the quote's own bar.
  s->AddValuesAndCompress({21, 21, 21, 21, 1}, T(2007, 6, 1, 10, 7), 0);
  s->AddValuesAndCompress({22, 22, 22, 22, 1}, T(2007, 6, 1, 10, 31), 0);
  bars = Bars(*s);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[1].date, T(2007, 6, 1, 10, 5));
  EXPECT_EQ(bars[2].date, T(2007, 6, 1, 10, 30));
  // Minute bars cannot be merged into minute bars.
  EXPECT_THROW(s->AddValuesAndCompress({1, 1, 1, 1, 1}, T(2007, 6, 1, 10, 32), 1), Exception);
  // Minute bars are ignored by a tick series, daily quotes by intraday series.
  auto t = Intraday(dcTick, {T(2007, 6, 1, 10, 1)});
  t->AddValuesAndCompress({1, 1, 1, 1, 1}, T(2007, 6, 1, 10, 2), 1);
  t->AddValuesAndCompress({1, 1, 1, 1, 1}, T(2007, 6, 1, 10, 2), 3);
  EXPECT_EQ(t->RecordCount(), 1);
}

TEST(SeriesCompression, PeriodNames) {
  EXPECT_EQ(CompressionToText(dcQuarterly), "Quarterly");
  EXPECT_EQ(TextToCompression("weekly"), dcWeekly);
  EXPECT_EQ(TextToCompression("fortnightly"), dcDaily);
}

TEST(SeriesCompression, IdentityReachesTheBaseCopy) {
  auto s = Daily({{D(2007, 6, 4), {1, 2, 1, 2, 10, 0}}, {D(2007, 6, 11), {2, 3, 1, 2, 10, 0}}});
  s->SetCompression(dcWeekly, 1);
  s->SetSymbol("BHP");
  s->SetOccurrence(2);
  ASSERT_NE(s->BaseData(), nullptr);
  EXPECT_EQ(s->BaseData()->Symbol(), "BHP");
  EXPECT_EQ(s->BaseData()->Occurrence(), 2);
  s->FreeBaseData();
  EXPECT_EQ(s->BaseData(), nullptr);
}
