// The trade listing's "Price Chart" opens the real chart window at the
// trade's entry date with every trade of the test, in the grid's rows, to
// step through; each step shows that trade's entry date.
#include <QAbstractItemView>
#include <QMenu>
#include <QTabWidget>

#include "shell/kit/StringTreeView.h"
#include "tests/backtest/forms/BacktestFormsFixture.h"
#include "tests/chartwindows/forms/ChartListSteps.h"

namespace mivo::test {
namespace {

class SystemTestChartSteps : public BacktestFormsFixture {
protected:
  void SetUp() override {
    HistoryDays = 400;
    BacktestFormsFixture::SetUp();
    InstallChartWindow();
  }
  void TearDown() override {
    frame.reset();
    RemoveChartWindow();
    BacktestFormsFixture::TearDown();
  }
};

TEST_F(SystemTestChartSteps, TheChartButtonOfATradeStepsThroughTheTradesAtTheirEntryDates) {
  TfrmSystemBuilder* w = OpenBuilder(SystemFile());
  ASSERT_NE(w, nullptr);
  RunToListing(w);
  ASSERT_EQ(w->vstTrades->model()->rowCount(), 2);
  // Pressed and released on the second trade's chart button.
  const QPoint at =
      w->vstTrades->visualRect(w->vstTrades->model()->index(1, w->ColumnOfField(mdfChartImage))).center();
  QTest::mousePress(w->vstTrades->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(w->vstTrades->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  TfrmChart* chart = NewestChart(*frame);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->ChartList().Count(), 2);
  const std::string first = FormatDateTime("yyyy-mm-dd", chart->ChartList().GetItem(0)->Date);
  const std::string second = FormatDateTime("yyyy-mm-dd", chart->ChartList().GetItem(1)->Date);
  // The trades enter on the days of their signals; AAA trades to the 31st.
  EXPECT_EQ(first, "2024-01-02");
  EXPECT_EQ(second, "2024-01-10");
  EXPECT_EQ(ChartShows(chart), "AAA " + second + " #1");
  struct {
    int step;
    std::string shows;
  } steps[] = {{1, "AAA " + second + " #1"},
               {-1, "AAA " + first + " #0"},
               {-1, "AAA " + first + " #0"},
               {1, "AAA " + second + " #1"}};
  for (const auto& s : steps) {
    StepChart(chart, s.step);
    EXPECT_EQ(ChartShows(chart), s.shows) << s.step;
  }
  EXPECT_EQ(ChartWindowCount(*frame), 1);
  const std::filesystem::path picture = dir.Path() / "chart-list-trade.png";
  frame->grab().save(QString::fromStdString(picture.string()));
  KeepPicture(picture, "chart-list-trade.png");
}

}  // namespace
}  // namespace mivo::test
