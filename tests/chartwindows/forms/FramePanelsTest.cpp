// A layout built as real panels, offscreen: numbering, sizes and contents.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "chartwindows/forms/FramePanels.h"

namespace mivo {
namespace {

// Window numbers by row (top to bottom), each row left to right, from where
// the panels actually are on screen.
std::vector<std::vector<int>> ScreenRows(TFramePanels& W, int Count) {
  std::map<int, std::vector<std::pair<int, int>>> byTop;
  for (int n = 1; n <= Count; ++n) {
    QFrame* p = W.Panel(n);
    EXPECT_NE(p, nullptr) << n;
    if (!p) continue;
    const QPoint at = p->mapTo(&W, QPoint(0, 0));
    byTop[at.y() / 20].push_back({at.x(), n});
  }
  std::vector<std::vector<int>> rows;
  for (auto& [top, v] : byTop) {
    std::sort(v.begin(), v.end());
    std::vector<int> row;
    for (auto& [x, n] : v) row.push_back(n);
    rows.push_back(row);
  }
  return rows;
}

TEST(FramePanels, SixPanelLayoutOnScreen) {
  TFramePanels w;
  w.resize(600, 400);
  w.show();
  QApplication::processEvents();
  auto* chart = new QLabel("chart", w.Panel(1));  // a chart already shown in window 1
  chart->setObjectName("chart");
  w.ApplyLayout(CreateStandardSplitLayout(3));
  QApplication::processEvents();
  EXPECT_EQ(w.PanelCounter(), 6);
  EXPECT_EQ(ScreenRows(w, 6), (std::vector<std::vector<int>>{{1, 4, 3}, {2, 6, 5}}));
  EXPECT_EQ(w.Panel(1)->findChild<QLabel*>("chart"), chart);
  for (int n = 2; n <= 6; ++n) {
    EXPECT_EQ(w.Panel(n)->findChild<QLabel*>("lblCaption")->text(), "Click to Fill this Panel") << n;
    EXPECT_EQ(w.Panel(n)->property("Tag").toInt(), n);
  }
}

TEST(FramePanels, KeptPartGets67PercentForSize33) {
  TFramePanels w;
  w.resize(601, 300);
  w.show();
  QApplication::processEvents();
  auto layout = std::make_unique<TFrameLayout>();
  layout->AddStep(0, 1, 33);
  layout->AddStep(0, 9, 50);  // names no panel: skipped, the window stays usable
  w.ApplyLayout(std::move(layout));
  QApplication::processEvents();
  const double share = double(w.Panel(1)->width()) / (w.Panel(1)->width() + w.Panel(2)->width());
  EXPECT_NEAR(share, 0.67, 0.01);
  EXPECT_EQ(w.Panel(3), nullptr);
}

TEST(FramePanels, NoStepsLeavesTheSinglePanel) {
  TFramePanels w;
  w.ApplyLayout(std::make_unique<TFrameLayout>());
  ASSERT_NE(w.Panel(1), nullptr);
  EXPECT_EQ(w.Panel(2), nullptr);
  EXPECT_EQ(w.Panel(1)->parentWidget(), &w);
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

// Renders the six-panel layout; kept in MIVO_PICTURES_DIR when that is set.
TEST(FramePanels, RendersSixPanelPicture) {
  TFramePanels w;
  w.resize(600, 400);
  w.show();
  QApplication::processEvents();
  w.ApplyLayout(CreateStandardSplitLayout(3));
  w.Panel(1)->findChild<QLabel*>("lblCaption")->setText("Window 1 (kept)");
  QApplication::processEvents();
  QImage image = w.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 600);
  if (const char* dir = std::getenv("MIVO_PICTURES_DIR")) image.save(QString(dir) + "/six-panel-layout.png");
}

}  // namespace
}  // namespace mivo
