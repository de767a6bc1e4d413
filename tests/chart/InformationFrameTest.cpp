// The information frame's pages, its grids over the event lists, the trade
// menu, and which announcement addresses it opens; the chart spacer's buttons.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "chart/forms/ChartSpacer.h"
#include "chart/forms/InformationFrame.h"
#include "platform/qt/WindowUtils.h"
#include "tests/chart/ChartTestSupport.h"

namespace mivo {
namespace {

TEST(InformationFrame, PagesShowOnlyWhenAsked) {
  TInformationFrame frame;
  EXPECT_FALSE(frame.IsPageShown("Company Earnings"));
  EXPECT_FALSE(frame.IsPageShown("Trade History"));
  frame.SetPageVisible("Trade History", true);  // never passed to ShowPage
  EXPECT_FALSE(frame.IsPageShown("Trade History"));
  int changed = 0;
  frame.OnPagesChanged = [&](TInformationFrame*) { ++changed; };
  frame.ShowPage("Trade History", true);
  EXPECT_TRUE(frame.IsPageShown("Trade History"));
  EXPECT_EQ(frame.findChild<QTabWidget*>("PageControl1")->currentWidget()->objectName(), "tsTradeHistory");
  frame.HidePage("Trade History");
  EXPECT_FALSE(frame.IsPageShown("Trade History"));
  frame.HidePage("Never Wanted");
  EXPECT_EQ(changed, 3);
  frame.SetSymbol("BHP", "ASX", 1);
  EXPECT_EQ(frame.TitleCaption(), "Information for BHP");
  EXPECT_EQ(frame.SymbolKey(), "BHP;ASX;1");
}

TEST(InformationFrame, CompanyGridShowsDashDollarsOrPlainAmounts) {
  TInformationFrame frame;
  TSignificantEventItem zero(2, 0, "", "", "Nothing", 0, EncodeDate(2024, 3, 6));
  TSignificantEventItem earnings(2, 0, "", "", "Result", 1.5, EncodeDate(2024, 3, 6));
  TSignificantEventItem dividend(3, 0, "", "", "Dividend", 1.5, EncodeDate(2024, 4, 6));
  TSignificantEventItem hidden(3, 0, "", "", "Hidden", 1.5, EncodeDate(2024, 4, 6));
  hidden.Visible = false;
  for (TEventItem* e : {&zero, &earnings, &dividend, &hidden})
    frame.CompanyEvents().Add(e);  // the frame's list does not own its items
  frame.RefreshAnnouncements();
  auto* grid = frame.findChild<QTableView*>("cxGridResults");
  ASSERT_NE(grid, nullptr);
  QAbstractItemModel* m = grid->model();
  ASSERT_EQ(m->rowCount(), 4);
  QStringList headers;
  for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{"Date", "Type", "Announcement", "Forecast", "Actual"}));
  EXPECT_EQ(m->data(m->index(0, 4)).toString(), "-");
  EXPECT_EQ(m->data(m->index(1, 4)).toString(), "$1.50");
  EXPECT_EQ(m->data(m->index(2, 4)).toString(), "1.50");
  EXPECT_EQ(m->data(m->index(1, 1)).toString(), "Earnings");
  EXPECT_EQ(m->data(m->index(2, 2)).toString(), "Dividend");
  EXPECT_FALSE(m->data(m->index(3, 2)).isValid());  // invisible items give empty cells
  frame.CompanyEvents().Clear();
}

TEST(InformationFrame, AnnouncementsOpenOnlyWebAddresses) {
  TInformationFrame frame;
  std::vector<std::string> opened;
  auto old = platform::SetOpenUrlHandler([&](const std::string& url) { opened.push_back(url); });
  const char* const addresses[] = {"https://example.com/report.pdf", "http://example.com/a?b=1",
                                   "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                                   "C:\\Windows\\system32\\calc.exe", "ftp://example.com/x", "https://"};
  std::vector<std::unique_ptr<TSignificantEventItem>> items;
  for (const char* a : addresses) {
    items.push_back(std::make_unique<TSignificantEventItem>(2, 0, "", a, "Report", 1, EncodeDate(2024, 3, 6)));
    frame.CompanyEvents().Add(items.back().get());
  }
  frame.RefreshAnnouncements();
  for (int i = 0; i < frame.CompanyEvents().Count(); ++i) frame.OpenAnnouncement(i);
  platform::SetOpenUrlHandler(old);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/report.pdf", "http://example.com/a?b=1"}));
  frame.CompanyEvents().Clear();
}

TEST(InformationFrame, TradeGridAndItsMenu) {
  TInformationFrame frame;
  frame.resize(600, 180);
  TSymbolTradeEventItem order;
  order.Date = EncodeDate(2024, 3, 6);
  order.Quantity = 100;
  order.Price = 42.5;
  order.OrderID = "O-1";
  order.AccountDetail = "ACC-9";
  order.AccountName = "Main";
  TSymbolTradeEventItem fill;
  fill.Kind = 7;
  fill.Side = 1;
  fill.Date = EncodeDate(2024, 3, 6);
  frame.TradeEvents().Add(&order);
  frame.TradeEvents().Add(&fill);
  frame.RefreshTradeHistory();
  auto* grid = frame.findChild<QTableView*>("cxTradeHistory");
  QAbstractItemModel* m = grid->model();
  EXPECT_EQ(m->data(m->index(0, 1)).toString(), "Buy Order");
  EXPECT_EQ(m->data(m->index(1, 1)).toString(), "Sell Fill");
  EXPECT_EQ(m->data(m->index(0, 2)).toString(), "100");
  EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), "Account ID");
  EXPECT_TRUE(grid->isColumnHidden(6));
  auto* amend = frame.findChild<QAction*>("minModifyOrder");
  auto* cancel = frame.findChild<QAction*>("minCancelOrder");
  ASSERT_TRUE(amend && cancel);
  std::string id, account;
  frame.OnCancelOrder = [&](TInformationFrame*, const std::string& o, const std::string& a) {
    id = o;
    account = a;
  };
  grid->setCurrentIndex(m->index(1, 0));
  frame.UpdateTradeMenu();
  EXPECT_FALSE(amend->isEnabled());  // a fill cannot be amended
  EXPECT_FALSE(cancel->isEnabled());
  grid->setCurrentIndex(m->index(0, 0));
  frame.UpdateTradeMenu();
  EXPECT_TRUE(cancel->isEnabled());
  cancel->trigger();
  EXPECT_EQ(id, "O-1");
  EXPECT_EQ(account, "ACC-9");
  frame.SelectTrades("sell", EncodeDate(2024, 3, 6));
  EXPECT_EQ(grid->currentIndex().row(), 1);
  frame.TradeEvents().Clear();
}

TEST(ChartSpacer, ButtonsStepAndResetTheSpacing) {
  test::TTestKinds kinds;
  auto data = test::MakeDailyData(test::Weekdays(EncodeDate(2024, 3, 4), 60));
  TCharter chart;
  test::SetUpBase(chart, data.get());
  QWidget parent;
  parent.resize(400, 300);
  auto* spacer = new TChartSpacer(&parent);
  spacer->SetChart(&chart);
  EXPECT_EQ(spacer->width(), 46);
  EXPECT_EQ(chart.ScrollBarWidthSubtraction(), 46);
  EXPECT_EQ(spacer->pos(), QPoint(400 - 46, 300 - 18));
  QToolButton* up = spacer->Button(btIncreaseSpacing);
  QToolButton* down = spacer->Button(btDecreaseSpacing);
  EXPECT_EQ(up->objectName(), "btIncreaseSpacing");
  EXPECT_TRUE(up->autoRepeat());
  EXPECT_EQ(up->autoRepeatDelay(), 100);
  EXPECT_EQ(up->autoRepeatInterval(), 50);
  EXPECT_EQ(down->autoRepeatDelay(), 100);
  EXPECT_EQ(down->autoRepeatInterval(), 50);
  int changed = 0;
  spacer->OnSpacingChanged = [&](TChartSpacer*) { ++changed; };
  const int start = chart.BarSpacing();
  QTest::mouseClick(up, Qt::LeftButton);
  EXPECT_EQ(chart.BarSpacing(), start + 1);
  spacer->SetStep(-3);
  EXPECT_EQ(spacer->Step(), 1);
  spacer->SetStep(3);
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(chart.BarSpacing(), start - 2);
  EXPECT_EQ(changed, 2);
  chart.SetBarSpacing(199);
  QTest::mouseClick(up, Qt::LeftButton);  // 202 is out of range: nothing
  EXPECT_EQ(chart.BarSpacing(), 199);
  spacer->SetStep(1);
  QTest::mouseClick(up, Qt::LeftButton);
  EXPECT_EQ(chart.BarSpacing(), 200);
  EXPECT_FALSE(up->isEnabled());
  chart.SetBarSpacing(-11);
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(chart.BarSpacing(), -12);
  EXPECT_FALSE(down->isEnabled());
  EXPECT_TRUE(up->isEnabled());
  // Reset scales and calendar days act on the chart.
  spacer->SetVisibleButtons(SpacerButtons({btResetScales, btCalendar, btTrading}));
  EXPECT_EQ(spacer->width(), 69);

  chart.GetChartWindows().GetWindow(0)->GetSeries(0)->PriceScale()->AutoTop = false;
  QTest::mouseClick(spacer->Button(btResetScales), Qt::LeftButton);
  EXPECT_TRUE(chart.GetChartWindows().GetWindow(0)->GetSeries(0)->PriceScale()->AutoTop);
  QTest::mouseClick(spacer->Button(btCalendar), Qt::LeftButton);
  EXPECT_TRUE(chart.DisplayWeekends());
  EXPECT_TRUE(chart.DisplayGapsInData());
  QTest::mouseClick(spacer->Button(btTrading), Qt::LeftButton);
  EXPECT_FALSE(chart.DisplayWeekends());
  spacer->SetVisibleButtons(0);
  EXPECT_FALSE(spacer->isVisibleTo(&parent));
  EXPECT_EQ(spacer->width(), 0);
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

TEST(InformationFrame, AnnouncementWithAnAddressShowsAsALinkUnderTheMouse) {
  TInformationFrame frame;
  frame.resize(700, 180);
  frame.ShowPage("Company Earnings", true);
  frame.show();
  TSignificantEventItem linked(2, 0, "", "https://example.com/r", "Result", 1, EncodeDate(2024, 3, 6));
  TSignificantEventItem plain(2, 0, "", "", "Plain", 1, EncodeDate(2024, 3, 6));
  frame.CompanyEvents().Add(&linked);
  frame.CompanyEvents().Add(&plain);
  frame.RefreshAnnouncements();
  auto* grid = frame.findChild<QTableView*>("cxGridResults");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const QRect cell = grid->visualRect(grid->model()->index(0, 2));
  QTest::mouseMove(grid->viewport(), cell.center());
  EXPECT_EQ(frame.CompanySource().HotRow(), 0);
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_TRUE(grid->model()->data(grid->model()->index(0, 2), Qt::FontRole).value<QFont>().underline());
  EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(grid->viewport(), grid->visualRect(grid->model()->index(1, 2)).center());
  EXPECT_FALSE(grid->model()->data(grid->model()->index(1, 2), Qt::ForegroundRole).isValid());
  EXPECT_NE(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
  std::vector<std::string> opened;
  auto old = platform::SetOpenUrlHandler([&](const std::string& url) { opened.push_back(url); });
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  platform::SetOpenUrlHandler(old);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/r"}));
  int refreshed = 0;
  frame.OnRefreshAnnouncements = [&](TInformationFrame*) { ++refreshed; };
  frame.findChild<QAction*>("mitmRefreshCompanyAnnouncements")->trigger();
  EXPECT_EQ(refreshed, 1);
  frame.CompanyEvents().Clear();
}

}  // namespace
}  // namespace mivo
