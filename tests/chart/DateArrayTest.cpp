// The date array for every compression: gaps, weekends, leading and future
// slots, step-through limits, the date lookups and future bars.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/MIVOCharter.h"
#include "tests/chart/ChartTestSupport.h"

namespace mivo {
namespace {

using test::MakeDailyData;
using test::SetUpBase;
using test::Weekdays;

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
const TDateTime kMonday = D(2024, 3, 4);

// Price data stored at a compression of its own.
std::unique_ptr<TSeriesData> MakeData(TDataCompression c, const std::vector<TDateTime>& dates) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close"});
  if (c <= dcHourly) data->SetIntraday(true);
  data->InitCompression(c, 1);
  if (!dates.empty()) data->SetDateRange(dates.front(), dates.back());
  for (std::size_t i = 0; i < dates.size(); ++i) data->AddValues({1, 2, 0.5, 1.5}, dates[i]);
  return data;
}

class DateArray : public ::testing::Test {
protected:
  void Bind(std::unique_ptr<TSeriesData> d) {
    data = std::move(d);
    SetUpBase(chart, data.get());
  }
  std::vector<TDateTime> Slots() const { return chart.DateArray(); }
  std::vector<TDateTime> EmptySlots() const {
    std::vector<TDateTime> out;
    for (std::size_t i = 0; i < chart.DateArray().size(); ++i)
      if (!chart.HasData()[i]) out.push_back(chart.DateArray()[i]);
    return out;
  }
  test::TTestKinds kinds;
  std::unique_ptr<TSeriesData> data;
  TCharter chart;
};

TEST_F(DateArray, DailyRecordsGiveOneSlotEach) {
  const auto days = Weekdays(kMonday, 10);
  Bind(MakeDailyData(days));
  EXPECT_EQ(Slots(), days);
  EXPECT_TRUE(EmptySlots().empty());
  EXPECT_TRUE(chart.Enabled());
}

TEST_F(DateArray, GapsShowAHolidayButNoWeekend) {
  auto days = Weekdays(kMonday, 10);
  days.erase(days.begin() + 5);  // Monday 11 March is a holiday
  Bind(MakeDailyData(days));
  chart.SetDisplayGapsInData(true);
  EXPECT_EQ(Slots(), Weekdays(kMonday, 10));
  EXPECT_EQ(EmptySlots(), std::vector<TDateTime>{D(2024, 3, 11)});
}

TEST_F(DateArray, WeekendsShowEmptySaturdayAndSunday) {
  Bind(MakeDailyData(Weekdays(kMonday, 10)));
  chart.SetDisplayWeekends(true);
  EXPECT_EQ(Slots().size(), 12u);
  EXPECT_EQ(EmptySlots(), (std::vector<TDateTime>{D(2024, 3, 9), D(2024, 3, 10)}));
}

TEST_F(DateArray, GapsWithWeekendsGiveEveryCalendarDay) {
  Bind(MakeDailyData(Weekdays(kMonday, 10)));
  chart.SetWeekendsAndGaps(true, true);
  ASSERT_EQ(Slots().size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(Slots()[i], kMonday + static_cast<double>(i));
  EXPECT_EQ(EmptySlots(), (std::vector<TDateTime>{D(2024, 3, 9), D(2024, 3, 10)}));
}

TEST_F(DateArray, LeadingSlotsFromAnEarlierStartDate) {
  Bind(MakeDailyData(Weekdays(kMonday, 10)));
  chart.SetDateRange(D(2024, 2, 28), 0);  // a Wednesday
  EXPECT_EQ(EmptySlots(), (std::vector<TDateTime>{D(2024, 2, 28), D(2024, 2, 29), D(2024, 3, 1)}));
  EXPECT_EQ(Slots().size(), 13u);
  chart.SetDisplayWeekends(true);
  EXPECT_EQ(Slots().front(), D(2024, 2, 28));
  EXPECT_EQ(Slots()[4], D(2024, 3, 3));  // Saturday and Sunday lead too
  EXPECT_FALSE(chart.HasData()[4]);
  // A start date inside the data drops the earlier records.
  chart.SetDisplayWeekends(false);
  chart.SetDateRange(D(2024, 3, 6), 0);
  EXPECT_EQ(Slots().front(), D(2024, 3, 6));
  EXPECT_EQ(Slots().size(), 8u);
}

TEST_F(DateArray, LeadingSlotsOfCoarserPeriodsStepByTheirPeriod) {
  Bind(MakeData(dcWeekly, {D(2024, 3, 1), D(2024, 3, 8), D(2024, 3, 15)}));
  chart.SetDateRange(D(2024, 2, 9), 0);
  EXPECT_EQ(EmptySlots(), (std::vector<TDateTime>{D(2024, 2, 9), D(2024, 2, 16), D(2024, 2, 23)}));
  const auto slots = Slots();
  EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()));
  // Intraday charts get no leading slots (and never loop).
  auto ticks = MakeData(dcMinute, {kMonday + 0.4, kMonday + 0.41});
  TCharter minute;
  SetUpBase(minute, ticks.get());
  minute.SetDateRange(kMonday - 3, 0);
  EXPECT_EQ(minute.DateArray().size(), 2u);
}

TEST_F(DateArray, DailyFutureSlotsSkipTheWeekend) {
  Bind(MakeDailyData(Weekdays(kMonday, 10)));  // ends Friday 15 March
  chart.SetEndDate(D(2024, 3, 20));
  EXPECT_EQ(EmptySlots(), (std::vector<TDateTime>{D(2024, 3, 18), D(2024, 3, 19), D(2024, 3, 20)}));
  EXPECT_EQ(chart.RightIndex(), static_cast<int>(Slots().size()) - 1);
  // An end on Saturday: the Monday step passes it and is dropped.
  chart.SetEndDate(D(2024, 3, 16));
  EXPECT_TRUE(EmptySlots().empty());
}

TEST_F(DateArray, WeeklyFutureSlotsAreFridaysEndingOnTheEndDate) {
  Bind(MakeData(dcWeekly, {D(2024, 3, 1), D(2024, 3, 8), D(2024, 3, 15)}));  // Fridays
  chart.SetEndDate(D(2024, 4, 3));  // a Wednesday
  EXPECT_EQ(EmptySlots(), (std::vector<TDateTime>{D(2024, 3, 22), D(2024, 3, 29), D(2024, 4, 3)}));
}

TEST_F(DateArray, WeeklyFutureStepFromASaturdayIsTheNextFriday) {
  Bind(MakeData(dcWeekly, {D(2024, 3, 2), D(2024, 3, 9), D(2024, 3, 16)}));  // Saturdays
  chart.SetEndDate(D(2024, 4, 5));
  EXPECT_EQ(EmptySlots(), (std::vector<TDateTime>{D(2024, 3, 22), D(2024, 3, 29), D(2024, 4, 5)}));
}

TEST_F(DateArray, MonthlyQuarterlyAndYearlyFutureSlots) {
  struct Case {
    const char* name;
    TDataCompression c;
    std::vector<TDateTime> data;
    TDateTime end;
    std::vector<TDateTime> future;
  };
  const Case cases[] = {
      {"monthly", dcMonthly, {D(2024, 1, 31), D(2024, 2, 29), D(2024, 3, 29)}, D(2024, 6, 15),
       {D(2024, 4, 30), D(2024, 5, 31), D(2024, 6, 15)}},
      {"quarterly", dcQuarterly, {D(2023, 9, 29), D(2023, 12, 29), D(2024, 3, 28)}, D(2024, 12, 31),
       {D(2024, 6, 30), D(2024, 9, 30), D(2024, 12, 31)}},
      {"quarterly across the year", dcQuarterly, {D(2024, 9, 30), D(2024, 12, 31)}, D(2025, 6, 1),
       {D(2025, 3, 31), D(2025, 6, 1)}},
      {"yearly", dcYearly, {D(2022, 12, 30), D(2023, 12, 29)}, D(2026, 6, 30),
       {D(2024, 12, 31), D(2025, 12, 31), D(2026, 6, 30)}},
  };
  for (const auto& c : cases) {
    auto prices = MakeData(c.c, c.data);
    TCharter chart;
    SetUpBase(chart, prices.get());
    chart.SetEndDate(c.end);
    std::vector<TDateTime> future(chart.DateArray().begin() + static_cast<long>(c.data.size()),
                                  chart.DateArray().end());
    EXPECT_EQ(future, c.future) << c.name;
  }
}

TEST_F(DateArray, IntradayChartsGetOneSlotPerRecordAndNoFutureSlots) {
  const double minute = 1.0 / 1440;
  for (TDataCompression c : {dcTick, dcMinute, dcHourly}) {
    // Several records of one day, each its own slot.
    const std::vector<TDateTime> times{kMonday + 0.4, kMonday + 0.4 + minute, kMonday + 0.4 + 60 * minute,
                                       kMonday + 1.4};
    auto prices = MakeData(c, times);
    TCharter intraday;
    SetUpBase(intraday, prices.get());
    EXPECT_EQ(intraday.DateArray(), times) << int(c);
    intraday.SetEndDate(kMonday + 5);
    EXPECT_EQ(intraday.DateArray(), times) << int(c);
    intraday.SetDisplayGapsInData(true);  // calendar days are for daily charts only
    EXPECT_EQ(intraday.DateArray(), times) << int(c);
  }
}

TEST_F(DateArray, StepThroughLimitsNeverShortenTheArray) {
  Bind(MakeDailyData(Weekdays(kMonday, 10)));
  data->SetDateLimits(0, D(2024, 3, 8));
  chart.RebuildDateArray();
  EXPECT_EQ(Slots().size(), 10u);
  EXPECT_EQ(data->EndLimit(), D(2024, 3, 8));  // put back afterwards
  EXPECT_EQ(data->GetLastDate(), D(2024, 3, 8));
}

TEST_F(DateArray, DateLookupsMatchALinearSearchForEverySize) {
  // Small arrays matter: fewer than ten slots once made the search loop.
  for (int n = 1; n <= 23; ++n) {
    auto prices = MakeDailyData(Weekdays(kMonday, n));
    TCharter c;
    SetUpBase(c, prices.get());
    const auto& slots = c.DateArray();
    ASSERT_EQ(static_cast<int>(slots.size()), n);
    std::vector<TDateTime> probes{slots.front() - 1, slots.back() + 1};
    for (TDateTime s : slots) {
      probes.push_back(s);
      probes.push_back(s + 0.5);
      probes.push_back(s - 0.5);
    }
    for (TDateTime p : probes) {
      const auto exact = std::find(slots.begin(), slots.end(), p);
      const int expectExact = exact == slots.end() ? -1 : static_cast<int>(exact - slots.begin());
      EXPECT_EQ(c.IndexOfDate(p), expectExact) << n << " slots, " << p;
      int expectAfter = -1;
      if (p < slots.front()) {
        expectAfter = 0;
      } else if (p <= slots.back()) {
        expectAfter = static_cast<int>(std::find_if(slots.begin(), slots.end(), [&](TDateTime s) { return s >= p; }) -
                                       slots.begin());
      }
      EXPECT_EQ(c.IndexOnOrAfterDate(p), expectAfter) << n << " slots, " << p;
    }
  }
  TCharter empty;
  EXPECT_EQ(empty.IndexOfDate(kMonday), -1);
  EXPECT_EQ(empty.IndexOnOrAfterDate(kMonday), -1);
}

TEST(ChartFutureDates, AddFutureDatesByCompression) {
  struct Case {
    const char* name;
    TDataCompression c;
    TDateTime last;
    bool weekends;
    int count;
    TDateTime end;
  };
  const Case cases[] = {
      {"daily Friday -> Monday", dcDaily, D(2024, 3, 15), false, 1, D(2024, 3, 18)},
      {"daily Friday, 3 bars", dcDaily, D(2024, 3, 15), false, 3, D(2024, 3, 20)},
      {"daily with weekends", dcDaily, D(2024, 3, 15), true, 1, D(2024, 3, 16)},
      {"weekly from a Wednesday", dcWeekly, D(2024, 3, 13), false, 1, D(2024, 3, 22)},
      {"weekly from a Saturday", dcWeekly, D(2024, 3, 16), false, 1, D(2024, 3, 29)},
      {"monthly to a leap February", dcMonthly, D(2024, 1, 31), false, 1, D(2024, 2, 29)},
      {"monthly across the year", dcMonthly, D(2023, 11, 30), false, 3, D(2024, 2, 29)},
      {"quarterly 30 Sep -> 31 Dec", dcQuarterly, D(2024, 9, 30), false, 1, D(2024, 12, 31)},
      {"quarterly 31 Dec -> 31 Mar", dcQuarterly, D(2024, 12, 31), false, 1, D(2025, 3, 31)},
      {"quarterly from mid-quarter", dcQuarterly, D(2024, 11, 15), false, 1, D(2025, 3, 31)},
      {"yearly", dcYearly, D(2023, 12, 29), false, 2, D(2025, 12, 31)},
      {"minute: nothing", dcMinute, D(2024, 3, 15) + 0.5, false, 5, 0},
  };
  for (const auto& c : cases) {
    test::TTestKinds kinds;
    auto prices = MakeData(c.c, {c.last - 400, c.last});
    TCharter chart;
    SetUpBase(chart, prices.get());
    if (c.weekends) chart.SetDisplayWeekends(true);
    chart.AddFutureDates(c.count);
    EXPECT_EQ(chart.FutureEndDate(), c.end) << c.name;
    if (c.end != 0) {
      EXPECT_EQ(chart.DateArray().back(), c.end) << c.name;
    }
  }
  TCharter chart;
  chart.AddFutureDates(0);
  EXPECT_EQ(chart.FutureEndDate(), 0);
}

}  // namespace
}  // namespace mivo
