#include <gtest/gtest.h>

#include <cmath>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/SeriesData.h"
#include "tests/support/RecordingObserver.h"

using namespace mivo;

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
TDateTime T(int y, int m, int d, int h, int n) { return EncodeDateTime(y, m, d, h, n, 0, 0); }

// Dates visited by a full walk from First to EOF.
std::vector<TDateTime> Walk(TSeriesData& s) {
  std::vector<TDateTime> seen;
  for (s.First(); !s.Eof(); s.Next()) seen.push_back(s.CurrentDate());
  return seen;
}

// A daily series, stored by day, of the weekdays 4..15 June 2007 (Mon..Fri, Mon..Fri);
// each record's Close is its day of the month.
struct DailyFixture : ::testing::Test {
  TSeriesData s{dcDaily, 1};
  void SetUp() override {
    s.AddFieldNames({"Open", "High", "Low", "Close"});
    for (int d = 4; d <= 15; ++d) {
      const TDateTime day = D(2007, 6, d);
      if (DayOfWeek(day) != 1 && DayOfWeek(day) != 7) s.AddValues({1, 2, 0.5, static_cast<double>(d)}, day);
    }
  }
};

}  // namespace

TEST(SeriesData, ByDayKeepsOnePositionPerCalendarDay) {
  TSeriesData s;
  s.AddValues({3}, D(2007, 1, 3));
  s.AddValues({1}, D(2007, 1, 1) + 0.75);  // the time of day is dropped
  EXPECT_EQ(s.PositionCount(), 3);
  EXPECT_EQ(s.RecordCount(), 2);
  EXPECT_EQ(s.Record(1), nullptr);
  EXPECT_EQ(s.FirstDate(), D(2007, 1, 1));
  s.First();
  EXPECT_EQ(s.CurrentDate(), D(2007, 1, 1));
  s.Next();
  EXPECT_EQ(s.CurrentDate(), D(2007, 1, 3));
  EXPECT_EQ(s.GetValue(0), 3);

  s.AddValues({7, 8}, D(2007, 1, 3) + 0.5);  // same day: values replaced
  EXPECT_EQ(s.RecordCount(), 2);
  EXPECT_EQ(s.Record(2)->Values, (TValueArray{7, 8}));
}

TEST(SeriesData, IntradayTakesRecordsOnlyAtTheEnds) {
  TSeriesData s;
  s.SetIntraday(true);
  s.AddValues({10}, T(2007, 6, 1, 10, 0));
  s.AddValues({11}, T(2007, 6, 1, 11, 0));
  s.AddValues({10.5}, T(2007, 6, 1, 10, 30));  // between: ignored
  s.AddValues({9}, T(2007, 6, 1, 9, 0));       // before the first: inserted
  EXPECT_EQ(s.RecordCount(), 3);
  EXPECT_EQ(Walk(s), (std::vector<TDateTime>{T(2007, 6, 1, 9, 0), T(2007, 6, 1, 10, 0), T(2007, 6, 1, 11, 0)}));
  s.GoToDate(T(2007, 6, 1, 10, 15));  // intraday: the next record
  EXPECT_EQ(s.GetValue(0), 11);
}

TEST(SeriesData, NotifiesOncePerAddWhenEnabled) {
  test::RecordingObserver obs;
  TSeriesData s;
  s.Attach(&obs);
  s.AddValues({1}, D(2007, 1, 1));
  s.AddValues({2}, D(2007, 1, 1));
  EXPECT_EQ(obs.calls, (std::vector<test::RecordingObserver::Call>{{110, ""}, {110, ""}}));
  s.SetNotifyEnabled(false);
  s.AddValues({3}, D(2007, 1, 2));
  s.SetValue(0, 9);
  EXPECT_EQ(obs.calls.size(), 2u);
  s.Detach(&obs);
}

TEST(SeriesData, FieldsAndMissingValues) {
  TSeriesData s;
  s.AddFieldNames({"Open", "Close", "open"});
  s.AddFieldName("CLOSE");
  EXPECT_EQ(s.FieldCount(), 2);
  EXPECT_EQ(s.IndexOfField("close"), 1);
  s.AddValues({1.5, 2.5}, D(2007, 1, 1));
  s.First();
  EXPECT_EQ(s.GetValueByName("Close"), 2.5);
  EXPECT_EQ(s.GetValueByName("Volume"), 0);
  EXPECT_EQ(s.GetValue(-1), 0);
  EXPECT_EQ(s.GetValue(2), 0);
  s.SetValueByName("close", 3.5);
  EXPECT_EQ(s.Record(0)->Values[1], 3.5);
  s.SetValue(4, 7);  // grows the record
  EXPECT_EQ(s.Record(0)->Values.size(), 5u);
  try {
    s.GetFieldName(2);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "FieldName Index is Invalid (out of range)");
  }
  EXPECT_THROW(s.SetFieldName(-1, "x"), EListError);
}

TEST_F(DailyFixture, FullWalkForwardAndBack) {
  EXPECT_TRUE(s.Bof() && s.Eof());  // before the first move
  std::vector<TDateTime> seen = Walk(s);
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen.front(), D(2007, 6, 4));
  EXPECT_EQ(seen.back(), D(2007, 6, 15));
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 15));  // EOF leaves the cursor on the last record
  int back = 0;
  for (s.Last(); !s.Bof(); s.Prior()) ++back;
  EXPECT_EQ(back, 10);
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 4));
  s.First();
  s.MoveBy(5);  // skips the weekend
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 11));
  s.MoveBy(-100);
  EXPECT_TRUE(s.Bof());
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 4));
}

TEST_F(DailyFixture, DateLimitsBoundTheWalk) {
  s.SetDateLimits(D(2007, 6, 9), D(2007, 6, 13));  // starts on a Saturday
  EXPECT_EQ(s.GetFirstDate(), D(2007, 6, 9));
  EXPECT_EQ(s.GetLastDate(), D(2007, 6, 13));
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 11));  // first record within the limits
  EXPECT_EQ(Walk(s), (std::vector<TDateTime>{D(2007, 6, 11), D(2007, 6, 12), D(2007, 6, 13)}));
  EXPECT_TRUE(s.Eof());
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 13));
  s.GoToDate(D(2007, 6, 15));  // outside the limits: no move
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 13));
  s.Prior();
  s.Prior();
  s.Prior();
  EXPECT_TRUE(s.Bof());
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 11));

  s.SetDateLimits(D(2007, 6, 16), D(2007, 6, 20));  // no record inside
  EXPECT_TRUE(s.Eof());
  EXPECT_TRUE(Walk(s).empty());
}

TEST_F(DailyFixture, LocateFamily) {
  EXPECT_TRUE(s.Locate(D(2007, 6, 6)));
  EXPECT_EQ(s.GetValue(3), 6);
  EXPECT_FALSE(s.Locate(D(2007, 6, 9)));
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 6));  // stays where it was

  EXPECT_TRUE(s.LocateOnOrAfter(D(2007, 6, 9)));
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 11));
  EXPECT_TRUE(s.LocateOnOrBefore(D(2007, 6, 10)));
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 8));
  EXPECT_TRUE(s.LocateOnOrBefore(D(2007, 6, 12) + 0.5));  // that day's record
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 12));
  EXPECT_TRUE(s.LocateOnOrAfter(D(2007, 6, 1)));
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 4));
  EXPECT_TRUE(s.LocateOnOrBefore(D(2007, 7, 1)));
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 15));
  EXPECT_FALSE(s.LocateOnOrAfter(D(2007, 7, 1)));
  EXPECT_TRUE(s.Eof());
  EXPECT_FALSE(s.LocateOnOrBefore(D(2007, 5, 1)));
  EXPECT_TRUE(s.Bof());

  TSeriesData empty;
  EXPECT_FALSE(empty.LocateOnOrAfter(D(2007, 6, 1)));
  EXPECT_TRUE(empty.Bof() && empty.Eof());
}

TEST(SeriesData, IntradayLocateOnOrAfterLoadsTheRecord) {
  TSeriesData s;
  s.SetIntraday(true);
  for (int h = 10; h <= 14; ++h) s.AddValues({static_cast<double>(h)}, T(2007, 6, 1, h, 0));
  EXPECT_TRUE(s.LocateOnOrAfter(T(2007, 6, 1, 11, 30)));
  EXPECT_EQ(s.CurrentDate(), T(2007, 6, 1, 12, 0));
  EXPECT_EQ(s.GetValue(0), 12);
  EXPECT_TRUE(s.LocateOnOrBefore(T(2007, 6, 1, 11, 30)));
  EXPECT_EQ(s.GetValue(0), 11);
}

TEST(SeriesData, SingleRecordAndEmptySeries) {
  TSeriesData s;
  s.First();
  EXPECT_TRUE(s.Bof() && s.Eof());
  s.SetValue(0, 1);  // no records: nothing stored
  EXPECT_TRUE(s.CurrentValues().empty());
  s.AddValues({42}, D(2007, 6, 1));
  s.First();
  EXPECT_FALSE(s.Eof());
  EXPECT_EQ(s.GetValue(0), 42);
}

TEST(SeriesData, SetValueAtAddsOrUpdates) {
  TSeriesData s;
  s.SetValueAt(2, D(2007, 6, 1), 5);
  EXPECT_EQ(s.Record(0)->Values, (TValueArray{0, 0, 5}));
  s.SetValueAt(0, D(2007, 6, 1), 7);
  EXPECT_EQ(s.Record(0)->Values, (TValueArray{7, 0, 5}));
}

TEST(SeriesData, SetDateRangePresizesAndKeepsRecordsOnTheirDays) {
  TSeriesData s;
  s.SetDateRange(D(2007, 6, 1), D(2007, 6, 10));
  EXPECT_EQ(s.PositionCount(), 10);
  EXPECT_EQ(s.RecordCount(), 0);
  s.AddValues({5}, D(2007, 6, 5));
  EXPECT_EQ(s.Record(4)->DateTime, D(2007, 6, 5));
  s.SetDateRange(D(2007, 6, 3), D(2007, 6, 6));
  ASSERT_NE(s.Record(2), nullptr);
  EXPECT_EQ(s.Record(2)->DateTime, D(2007, 6, 5));
  s.SetDateRange(D(2007, 6, 6), D(2007, 6, 8));  // the record falls outside
  EXPECT_EQ(s.RecordCount(), 0);
}

TEST_F(DailyFixture, AssignCopiesDeeplyWithNotificationState) {
  s.Locate(D(2007, 6, 7));
  s.SetSymbol("BHP");
  TSeriesData copy;
  copy.Assign(s);
  EXPECT_FALSE(copy.NotifyEnabled());
  EXPECT_EQ(copy.Symbol(), "BHP");
  EXPECT_EQ(copy.CurrentDate(), D(2007, 6, 7));
  EXPECT_EQ(copy.RecordCount(), 10);
  EXPECT_EQ(copy.FieldNames(), s.FieldNames());
  copy.SetValue(3, 99);
  s.Locate(D(2007, 6, 7));
  EXPECT_EQ(s.GetValue(3), 7);
  EXPECT_EQ(Walk(copy).size(), 10u);
}

TEST_F(DailyFixture, DeleteAfterEmptiesLaterDays) {
  s.DeleteAfter(D(2007, 6, 8));
  EXPECT_EQ(Walk(s).size(), 5u);
  EXPECT_EQ(s.RecordCount(), 5);  // the records went, and so did their count
  EXPECT_EQ(s.CurrentDate(), D(2007, 6, 8));
}

TEST(SeriesData, IntradayDeleteAfterKeepsTheListDense) {
  TSeriesData s;
  s.SetIntraday(true);
  for (int h = 10; h <= 14; ++h) s.AddValues({static_cast<double>(h)}, T(2007, 6, 1, h, 0));
  s.DeleteAfter(T(2007, 6, 1, 12, 0));
  EXPECT_EQ(s.PositionCount(), 3);
  EXPECT_EQ(s.LastDate(), T(2007, 6, 1, 12, 0));
  s.AddValues({13.5}, T(2007, 6, 1, 13, 30));  // appends again
  EXPECT_TRUE(s.Locate(T(2007, 6, 1, 13, 30)));
}

TEST(SeriesData, CompressionNamesAndPairs) {
  TSeriesData s;
  EXPECT_TRUE(s.IsCompressed());  // base periods 0 until InitCompression
  s.InitCompression(dcMinute, 5);
  EXPECT_FALSE(s.IsCompressed());
  TDataCompression c = dcTick;
  EXPECT_TRUE(TryDataCompressionFromName("DCWEEKLY", c));
  EXPECT_EQ(c, dcWeekly);
  EXPECT_STREQ(DataCompressionName(dcQuarterly), "dcQuarterly");
  EXPECT_FALSE(TryDataCompressionFromName("Weekly", c));
}

// A bulk reader's rows and AddValues, record for record, build the same
// series: in order, with gaps, before the first day, on a day already held,
// wider and narrower than the rows so far, intraday at the ends and between.
TEST(SeriesData, AppendRowStoresWhatAddValuesStores) {
  struct Case {
    const char* what;
    bool intraday;
    bool presized;  // the range set, and the width, before the records come
    std::vector<std::pair<TDateTime, TValueArray>> records;
  } cases[] = {
      {"days in order", false, true, {{40000, {1, 2}}, {40001, {3, 4}}, {40002.5, {5, 6}}}},
      {"days with gaps, grown one by one", false, false, {{40000, {1, 2}}, {40003, {3, 4}}, {40004, {5, 6}}}},
      {"a day before the first", false, true, {{40005, {1, 2}}, {40002, {3, 4}}, {40006, {5, 6}}}},
      {"a day already held", false, true, {{40000, {1, 2}}, {40001, {3, 4}}, {40001.25, {7, 8}}}},
      {"wider, then narrower", false, true, {{40000, {1}}, {40001, {3, 4, 5}}, {40002, {6}}}},
      {"intraday, the middle ignored", true, false, {{40000.5, {1}}, {40000.7, {2}}, {40000.6, {3}}, {40000.1, {4}}}},
  };
  for (const Case& c : cases) {
    TSeriesData byAdd, byRow;
    for (TSeriesData* s : {&byAdd, &byRow}) {
      s->SetIntraday(c.intraday);
      s->SetNotifyEnabled(false);
      if (c.presized) {
        s->SetRowWidth(2);
        s->SetDateRange(40000, 40006);
      }
    }
    for (const auto& [date, values] : c.records) {
      byAdd.AddValues(values, date);
      if (double* row = byRow.AppendRow(date, values.size())) std::copy(values.begin(), values.end(), row);
    }
    ASSERT_EQ(byRow.PositionCount(), byAdd.PositionCount()) << c.what;
    EXPECT_EQ(byRow.RecordCount(), byAdd.RecordCount()) << c.what;
    EXPECT_EQ(byRow.FirstDate(), byAdd.FirstDate()) << c.what;
    EXPECT_EQ(byRow.LastDate(), byAdd.LastDate()) << c.what;
    for (int p = 0; p < byAdd.PositionCount(); ++p) {
      const TDataArray* a = byAdd.Record(p);
      const TDataArray* r = byRow.Record(p);
      ASSERT_EQ(a == nullptr, r == nullptr) << c.what << ", position " << p;
      if (!a) continue;
      EXPECT_EQ(r->DateTime, a->DateTime) << c.what << ", position " << p;
      EXPECT_EQ(r->Values, a->Values) << c.what << ", position " << p;
    }
  }
  // A date no day number holds is refused as AddValues refuses it.
  TSeriesData s;
  s.SetDateRange(40000, 40001);
  EXPECT_THROW(s.AppendRow(std::nan(""), 1), EConvertError);
  EXPECT_EQ(s.RecordCount(), 0);
}
