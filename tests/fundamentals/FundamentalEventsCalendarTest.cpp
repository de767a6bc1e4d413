// The events calendar frame over a fixture fundamentals database.
#include <QApplication>
#include <QMouseEvent>
#include <QTableView>

#include <cmath>

#include "base/DateTime.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/forms/frameFundamentalEventsCalendar.h"
#include "platform/qt/SystemColors.h"
#include "platform/qt/WindowUtils.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/FundFixture.h"

namespace mivo::test {
namespace {

class EventsCalendar : public FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    const int today = static_cast<int>(std::floor(Now()));
    // Five events of three types; a coming event without an id (0), links
    // of every kind, a row of a country the calendar leaves out.
    Run("insert into tblStreetEventTypes values (1, 'Earnings'), (2, 'Dividend'), (3, '  '), (4, 'Meeting');"
        "insert into tblStreetEvents (EventID, IssuerId, TickerSymbol, IssuerName, CountryCode, ExchangeId, StartDate,"
        " EventType, EventName) values"
        " (11, 10, 'BHP', 'Big Miner', 'AUS', 5, " + std::to_string(today - 30) + ", 1, 'Half year results'),"
        " (12, 10, 'BHP', 'Big Miner', 'AUS', 5, " + std::to_string(today - 10) + ", 1, 'Full year results'),"
        " (0, 10, 'BHP', 'Big Miner', 'AUS', 5, " + std::to_string(today + 20) + ", 2, 'Final dividend'),"
        " (14, 20, 'RIO', 'Red Iron', 'AUS', 5, " + std::to_string(today - 5) + ", 3, 'Site visit'),"
        " (15, 20, 'RIO', 'Red Iron', 'AUS', 5, " + std::to_string(today - 4) + ", 4, 'Annual meeting'),"
        " (16, 30, 'VW', 'Volks', 'DEU', 7, " + std::to_string(today) + ", 1, 'Results');"
        "insert into tblStreetEventTouchPoints (IssuerID, EventID, URLType, URL) values"
        " (10, 11, 2, 'https://events.example/bhp-half'), (10, 12, 2, 'file:///usr/bin/xterm'),"
        " (20, 14, 1, 'xterm -e sh'), (20, 15, 1, '   ');");
    previous = platform::SetOpenUrlHandler([this](const std::string& Url) { opened.push_back(Url); });
    data.SetSymbol(Bhp());
    frame.SetFundamentalData(&data);
    frame.resize(800, 300);
    frame.show();
  }
  void TearDown() override {
    platform::SetOpenUrlHandler(previous);
    FundFixture::TearDown();
  }
  QString Cell(int Row, int Column) const { return frame.Grid()->model()->index(Row, Column).data().toString(); }
  int RowOf(const char* Event) const {
    for (int r = 0; r < frame.Grid()->model()->rowCount(); ++r)
      if (Cell(r, 5) == Event) return r;
    return -1;
  }
  void ClickUrl(int Row) { ClickCell(frame.Grid(), Row, TFundamentalEventsCalendar::kUrlColumn); }

  TFundamentalData data;
  TFundamentalEventsCalendar frame;
  platform::TOpenUrlHandler previous;
  std::vector<std::string> opened;
};

TEST_F(EventsCalendar, LoadsEventsWithTheirTypesOnce) {
  TFundamentalEventsCalendar::TEventTypes types;
  frame.LoadEvents(-1, -1, &types);
  ASSERT_EQ(frame.Grid()->model()->rowCount(), 5);  // not the German row
  // Newest first; the event in upper case; dates without time.
  EXPECT_EQ(Cell(0, 5), "FINAL DIVIDEND");
  EXPECT_EQ(Cell(4, 5), "HALF YEAR RESULTS");
  EXPECT_EQ(Cell(0, 2), "BHP");
  EXPECT_EQ(Cell(0, 3), "Big Miner");
  EXPECT_FALSE(Cell(0, 4).contains(':'));
  // Two earnings rows, one entry; the blank type name is left out.
  const TFundamentalEventsCalendar::TEventTypes expected = {{"Meeting", 4}, {"Earnings", 1}, {"Dividend", 2}};
  auto sorted = [](TFundamentalEventsCalendar::TEventTypes T) {
    std::sort(T.begin(), T.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return T;
  };
  EXPECT_EQ(sorted(types), sorted(expected));
  EXPECT_EQ(types.size(), 3u);
  // One issuer only.
  frame.LoadEvents(-1, 20);
  EXPECT_EQ(frame.Grid()->model()->rowCount(), 2);
  for (int c : {6, 7, 9, 10, 11, 12, 13}) EXPECT_TRUE(frame.Grid()->isColumnHidden(c)) << c;
}

TEST_F(EventsCalendar, TypeFilterIsAnOrOfTypesAndEmptyShowsNothing) {
  frame.LoadEvents(-1, -1);
  frame.FilterEventTypes({1, 4});
  EXPECT_EQ(frame.FilterText(), "EventType = 1 OR EventType = 4");
  EXPECT_EQ(frame.Grid()->model()->rowCount(), 3);
  frame.FilterEventTypes({});
  EXPECT_EQ(frame.FilterText(), "EventType = -1");
  EXPECT_EQ(frame.Grid()->model()->rowCount(), 0);
  EXPECT_EQ(frame.GetSelectedSymbol(), "");
  EXPECT_EQ(frame.GetSelectedExchangeId(), -1);
  frame.FilterEventTypes({2});
  ASSERT_EQ(frame.Grid()->model()->rowCount(), 1);
  frame.Grid()->selectRow(0);
  EXPECT_EQ(frame.GetSelectedSymbol(), "BHP");
  EXPECT_EQ(frame.GetSelectedExchangeId(), 5);
}

TEST_F(EventsCalendar, ComingEventsWithoutIdStandOutAndOnlyWebLinksOpen) {
  frame.LoadEvents(-1, -1);
  QAbstractItemModel* m = frame.Grid()->model();
  const int coming = RowOf("FINAL DIVIDEND");
  EXPECT_EQ(m->index(coming, 3).data(Qt::BackgroundRole).value<QColor>(), platform::ToQColor(13626611));
  EXPECT_FALSE(m->index(RowOf("FULL YEAR RESULTS"), 3).data(Qt::BackgroundRole).isValid());
  // "View Online" where a link is stored, in blue; blanks show nothing.
  const int half = RowOf("HALF YEAR RESULTS");
  EXPECT_EQ(Cell(half, 8), "View Online");
  EXPECT_EQ(m->index(half, 8).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_EQ(Cell(RowOf("ANNUAL MEETING"), 8), "");
  EXPECT_EQ(Cell(coming, 8), "");
  ClickUrl(coming);  // no link: nothing
  ClickUrl(RowOf("FULL YEAR RESULTS"));  // a local program: nothing
  ClickUrl(RowOf("SITE VISIT"));         // no address at all: nothing
  EXPECT_TRUE(opened.empty());
  ClickUrl(half);
  EXPECT_EQ(opened, std::vector<std::string>{"https://events.example/bhp-half"});
  for (const char* url : {"http://a.example/x", "HTTPS://a.example"}) EXPECT_TRUE(TFundamentalEventsCalendar::OpensLink(url));
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "C:\\Windows\\calc.exe", "", "http://"})
    EXPECT_FALSE(TFundamentalEventsCalendar::OpensLink(url)) << url;

  KeepWidgetPicture(frame, "events-calendar.png");
}

TEST_F(EventsCalendar, WithoutAccessObjectNothingLoads) {
  TFundamentalEventsCalendar empty;
  empty.LoadEvents(-1, -1);
  EXPECT_EQ(empty.Grid()->model()->rowCount(), 0);
}

}  // namespace
}  // namespace mivo::test
