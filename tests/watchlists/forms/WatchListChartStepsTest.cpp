// The watch list's "Price Chart" opens the real chart window on the focused
// quote with the visible quotes, in grid order, to step through: next and
// previous walk them, skip a quote without prices and stop at the ends.
#include <QMenu>
#include <QTreeView>

#include "tests/chartwindows/forms/ChartListSteps.h"
#include "tests/support/TestSupport.h"
#include "tests/watchlists/forms/WatchListCommandsFixture.h"

namespace mivo::test {
namespace {

class WatchListChartSteps : public WatchListCommands {
protected:
  void SetUp() override {
    WatchListCommands::SetUp();
    InstallChartWindow();
  }
  void TearDown() override {
    frame.reset();
    RemoveChartWindow();
    WatchListCommands::TearDown();
  }
};

TEST_F(WatchListChartSteps, PriceChartStepsThroughTheVisibleQuotesInGridOrder) {
  // XYZ is listed without prices; the Miners group follows the banks.
  TfrmWatchList* w = Open({"NAB", "XYZ", "CBA", "WBC"});
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB XYZ CBA WBC", "Miners: BHP"}));
  Focus(w, {At(w, 0, 2)});
  ASSERT_EQ(Current(w), "CBA");
  QAction* item = w->popQuotes->findChild<QAction*>("pmPriceChart");
  ASSERT_NE(item, nullptr);
  w->UpdateContextMenu();
  item->trigger();
  Drain();
  TfrmChart* chart = NewestChart(*frame);
  ASSERT_NE(chart, nullptr);
  // One bar each, on 4 March 2024: every entry shows its latest bar.
  EXPECT_EQ(ChartShows(chart), "CBA 2024-03-04 #2");
  struct {
    int step;
    const char* shows;
  } steps[] = {{1, "WBC 2024-03-04 #3"},  {1, "BHP 2024-03-04 #4"},  {1, "BHP 2024-03-04 #4"},
               {-1, "WBC 2024-03-04 #3"}, {-1, "CBA 2024-03-04 #2"}, {-1, "NAB 2024-03-04 #0"},
               {-1, "NAB 2024-03-04 #0"}, {1, "CBA 2024-03-04 #2"}};
  for (const auto& s : steps) {
    StepChart(chart, s.step);
    EXPECT_EQ(ChartShows(chart), s.shows) << s.step;
  }
  // Stepping replaces the chart's security in the same window, quietly.
  EXPECT_EQ(ChartWindowCount(*frame), 1);
  EXPECT_TRUE(messages.empty());

  // A collapsed group's quotes are not listed.
  w->vdtQuotes->collapse(At(w, 1));
  Focus(w, {At(w, 0, 3)});
  w->UpdateContextMenu();
  item->trigger();
  Drain();
  ASSERT_EQ(ChartWindowCount(*frame), 2);
  chart = NewestChart(*frame);
  EXPECT_EQ(ChartShows(chart), "WBC 2024-03-04 #3");
  EXPECT_EQ(chart->ChartList().Count(), 4);
  StepChart(chart, 1);
  EXPECT_EQ(ChartShows(chart), "WBC 2024-03-04 #3");
}

}  // namespace
}  // namespace mivo::test
