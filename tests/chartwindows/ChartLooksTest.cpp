// How a chart of a sample stock looks to a new user after a first start,
// the chart opened from the menus and studies switched on the access bar.
#include <QImage>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "shell/forms/AccessBar.h"
#include "tests/chartwindows/ChartWindowFixture.h"
#include "tests/shell/FirstStartFixture.h"
#include "tests/shell/FrameMenus.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class ChartLooks : public ChartWindowFixture {
protected:
  // A click on the named cell of an access-bar page.
  void ClickAccessCell(TAccessType Page, const std::string& Name) {
    frame->AccessBar()->ShowAccessPage(Page);
    Drain();
    TAccessTree* tree = frame->AccessBar()->Tree();
    const auto& cells = tree->Cells();
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (cells[i].Name == Name) {
        const QPoint at = tree->CellRect(static_cast<int>(i)).center();
        QTest::mousePress(tree, Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree, Qt::LeftButton, {}, at);
        Drain();
        return;
      }
    FAIL() << Name << " is not on the access bar";
  }
};

// The chart's picture at a scroll-bar position.
QImage PictureAt(TChartControl& Control, QScrollBar& Bar, int Position) {
  Bar.setValue(Position);
  QApplication::processEvents();
  Control.Chart().RenderBuffer();
  return Control.Buffer().Snapshot();
}

// The points of the price pane's labels that belong to series other than
// Except, less a pixel at each side (the border moves the text one pixel
// right of where a click finds it).
std::vector<QPoint> LabelPoints(TCharter& Chart, const TSeries* Except) {
  std::vector<QPoint> points;
  TChartWindow* pane = Chart.GetChartWindows().GetWindow(0);
  auto label = [&](int x, int y) {
    TSeries* s = Chart.HitTestSeriesLabel(x, y);
    return s && s != Except;
  };
  for (int y = pane->Top(); y < pane->Top() + 60 && y < pane->Bottom(); ++y)
    for (int x = 1; x + 1 < Chart.Width(); ++x)
      if (label(x - 1, y) && label(x, y) && label(x + 1, y)) points.push_back({x, y});
  return points;
}

TEST_F(ChartLooks, ElliottWaveLabelsLeaveTheSeriesLabelsReadable) {
  TfrmChart* window = NewChart("MSFT");
  ASSERT_NE(window, nullptr);
  // A new chart counts the waves from the start.
  ASSERT_TRUE(window->IsStudyShown(kStudyHiLite, "Elliott Wave"));
  TChartControl& control = *window->Frame()->ChartControl();
  TCharter& chart = control.Chart();
  auto* ew = dynamic_cast<TElliottWaveHiLite*>(window->Frame()->HiLiteDetails().GetHiLite("Elliott Wave"));
  ASSERT_NE(ew, nullptr);
  auto* bar = control.findChild<QScrollBar*>("ScrollBar");
  ASSERT_NE(bar, nullptr);
  ASSERT_GT(bar->maximum() - bar->minimum(), 20);
  const std::vector<QPoint> legend = LabelPoints(chart, ew);
  ASSERT_GT(legend.size(), 200u);
  QRect legendBox;
  for (const QPoint& p : legend) legendBox |= QRect(p, QSize(1, 1));

  // Scrolled back through the history, the count's labels pass under the labels of the series.
  std::map<int, QImage> withWaves;
  for (int at = bar->maximum(); at >= bar->minimum() && withWaves.size() < 4; at -= 3) {
    const QImage picture = PictureAt(control, *bar, at);
    const TDateTime first = chart.DateArray()[static_cast<std::size_t>(chart.FirstVisibleIndex())];
    const TDateTime last = chart.DateArray()[static_cast<std::size_t>(chart.RightIndex())];
    TSeriesData& waves = ew->WaveData();
    for (waves.First(); !waves.Eof(); waves.Next()) {
      const double price = waves.GetValueByName("Price1");
      const TDateTime date = waves.CurrentDate();
      if (price == 0 || date < first || date > last) continue;
      if (legendBox.adjusted(-4, -4, 4, 16).contains(chart.DateToX(date), ew->PriceToY(price))) {
        withWaves[at] = picture;
        break;
      }
    }
  }
  ASSERT_FALSE(withWaves.empty()) << "no wave label comes near the series labels";
  const fs::path file = dir.Path() / "elliott-wave-labels.png";
  withWaves.rbegin()->second.save(QString::fromStdString(file.string()));
  KeepPicture(file, "elliott-wave-labels.png");

  // The same places without the count: the series' labels look the same.
  ClickAccessCell(atHiLites, "Elliott Wave");
  ASSERT_FALSE(window->IsStudyShown(kStudyHiLite, "Elliott Wave"));
  for (const auto& [at, picture] : withWaves) {
    const QImage without = PictureAt(control, *bar, at);
    int changed = 0;
    for (const QPoint& p : legend) changed += without.pixel(p) != picture.pixel(p);
    EXPECT_EQ(changed, 0) << "the count changed " << changed << " pixels of the series labels at scroll position " << at;
  }
}

}  // namespace
}  // namespace mivo::test
