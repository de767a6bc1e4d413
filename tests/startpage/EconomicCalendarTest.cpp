// The calendar's data source against the loopback server: the request, the
// day cache (only whole code-0 calendars are kept), local times, and the
// rules of choosing a day.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "base/Formatting.h"
#include "startpage/EconomicCalendar.h"
#include "tests/startpage/NewsFixture.h"

namespace mivo::test {
namespace {

const char* kDay =
    "<Calendar><CalendarReportTitle CalendarReportID=\"7\" DataDate=\"05/03/2024\" Title=\"Consumer Prices\"/>"
    "<CalendarReportTitle calendarreportid=\"8\" DATADATE=\"05/03/2024\" title=\"Retail Sales\"/>"
    "<CalendarEntry CalendarReportID=\"7\" Title=\"CPI q/q\" DataDateTime=\"05/03/2024 14:00:00\"/>"
    "<CalendarEntry CalendarReportID=\"7\" Title=\"CPI y/y\" DataDateTime=\"05/03/2024\"/>"
    "<CalendarEntry CalendarReportID=\"8\" Title=\"Sales m/m\" DataDateTime=\"05/03/2024 09:30:00\"/></Calendar>";

// The machine's zone for one test.
class ZoneScope {
public:
  explicit ZoneScope(const char* zone) {
    if (const char* tz = std::getenv("TZ")) old_ = tz, had_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

private:
  std::string old_;
  bool had_ = false;
};

class Calendar : public NewsFixture {
protected:
  void SetUp() override {
    NewsFixture::SetUp();
    source = Make();
  }
  void TearDown() override {
    source.reset();
    NewsFixture::TearDown();
  }
  std::unique_ptr<TCalendarEntriesDataSource> Make() {
    auto s = std::make_unique<TCalendarEntriesDataSource>();
    s->SetCacheFolder((dir.Path() / "CalendarEvents").string());
    s->OnChanged = [this](TCalendarEntriesDataSource* src) { changes.push_back(src != nullptr); };
    return s;
  }
  // Selects the day and waits for its load to end.
  void Select(TCalendarEntriesDataSource& s, TDateTime day) {
    const std::size_t before = changes.size();
    s.SelectDate(day);
    ASSERT_TRUE(Until([&] {
      for (std::size_t i = before; i < changes.size(); ++i)
        if (changes[i]) return true;
      return false;
    }));
  }
  std::unique_ptr<TCalendarEntriesDataSource> source;
  std::vector<bool> changes;
  const TDateTime day = EncodeDate(2024, 3, 5);
};

TEST_F(Calendar, ADayIsAskedForOnceAndShownInLocalTime) {
  ZoneScope zone("UTC-10");  // ten hours ahead
  server.SetXml("calendarentries", kDay);
  Select(*source, day);
  ASSERT_EQ(server.Requests("calendarentries").size(), 1u);
  const TNewsRequest r = server.Requests("calendarentries")[0];
  EXPECT_EQ(r.Value("AccountName"), "acct");
  EXPECT_EQ(r.Value("PWD"), "secret");
  EXPECT_EQ(r.Value("RequestXML"), "DataDate=20240305");
  ASSERT_EQ(source->DayReportCount(), 2);
  EXPECT_EQ(source->GetDayReport(0)->Title, "Consumer Prices");
  EXPECT_EQ(source->GetDayReport(1)->ReportId, 8);  // attribute names in any case
  EXPECT_EQ(source->SelectedReport, 7);
  ASSERT_EQ(source->RowCount(), 2);
  const TCalendarEntry& at14 = (*source->CurrentEntries)[0];
  EXPECT_TRUE(SameDateTime(at14.EventTime, EncodeDateTime(2024, 3, 5, 14, 0, 0, 0)));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", at14.LocalTime), "2024-03-06 00:00");
  const TCalendarEntry& dateOnly = (*source->CurrentEntries)[1];
  EXPECT_TRUE(SameDateTime(dateOnly.EventTime, EncodeDate(2024, 3, 5)));
  source->SelectReport(8);
  ASSERT_EQ(source->RowCount(), 1);
  EXPECT_EQ((*source->CurrentEntries)[0].Title, "Sales m/m");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].Caption1, "Calendar Entries");
  EXPECT_EQ(actions[0].Caption2, "Commentary");
  EXPECT_EQ(actions[1].RequestId, actions[0].RequestId);

  // A new source reads the day file without asking.
  EXPECT_TRUE(std::filesystem::exists(source->DayFile(day)));
  auto again = Make();
  again->SelectDate(day);
  EXPECT_EQ(server.Requests("calendarentries").size(), 1u);
  EXPECT_EQ(again->DayReportCount(), 2);
  // "Refresh" asks again.
  source->RefreshDay();
  ASSERT_TRUE(Until([&] { return server.Requests("calendarentries").size() == 2 && !source->Thread; }));
  EXPECT_EQ(source->DayReportCount(), 2);
}

TEST_F(Calendar, OnlyAWholeCalendarIsKeptForTheDay) {
  struct Case {
    TNewsReply reply;
    bool cached;
  };
  const std::string packed = NewsTestServer::Pack(kDay);
  const std::vector<Case> cases = {
      {{-101, "<Calendar><CalendarReportTitle CalendarReportID=\"1\" DataDate=\"05/03/2024\" Title=\"x\"/></Calendar>",
        "Not subscribed", "", true},
       false},
      {{0, "<Calendar nodata=\"1\"/>"}, false},
      {{0, packed.substr(0, packed.size() / 2), "", "", true}, false},
      {{0, "<Calendar><CalendarReportTitle CalendarReportID=\"1\""}, false},
      {{-3, "", "Server down"}, false},
      {{0, kDay}, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::filesystem::remove_all(dir.Path() / "CalendarEvents");
    server.Set("calendarentries", cases[i].reply);
    auto s = Make();
    changes.clear();
    Select(*s, day);
    EXPECT_EQ(std::filesystem::exists(s->DayFile(day)), cases[i].cached) << i;
    // A failed request still ends with the change event.
    EXPECT_EQ(changes.back(), true) << i;
    EXPECT_EQ(s->DayReportCount(), cases[i].cached ? 2 : 0) << i;
  }
}

TEST_F(Calendar, ChoosingTheShownDayOrChoosingDuringARequestDoesNothing) {
  TNewsReply slow{0, kDay};
  slow.DelayMs = 300;
  server.Set("calendarentries", slow);
  source->SelectDate(day);
  ASSERT_NE(source->Thread, nullptr);
  source->SelectDate(day + 1);  // a request runs
  EXPECT_TRUE(SameDateTime(source->SelectedDate, day));
  ASSERT_TRUE(Until([&] { return source->Thread == nullptr; }));
  const std::size_t changed = changes.size();
  source->SelectDate(day);  // shown already
  EXPECT_EQ(changes.size(), changed);
  EXPECT_EQ(server.Requests("calendarentries").size(), 1u);
}

TEST_F(Calendar, ASourceFreedDuringItsRequestClosesItsRemoteAction) {
  TNewsReply slow{0, kDay};
  slow.DelayMs = 300;
  server.Set("calendarentries", slow);
  source->SelectDate(day);
  ASSERT_TRUE(Until([&] { return server.Requests("calendarentries").size() == 1; }));
  source.reset();
  Serve(500);
  // Ended, then gone from the log with its source.
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[1].Kind, 3);
  EXPECT_FALSE(actions[1].Failed);
  EXPECT_EQ(actions[1].RequestId, actions[0].RequestId);
  EXPECT_EQ(actions[2].Kind, 4);
  EXPECT_EQ(actions[2].RequestId, actions[0].RequestId);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "CalendarEvents"));
}

}  // namespace
}  // namespace mivo::test
