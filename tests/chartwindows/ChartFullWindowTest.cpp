// The chart window's full-screen mode as a user goes there and back: the
// chart's bottom strip (date axis, scroll bar, spacer) shows on the screen as
// it did before, and Ctrl+F4 closes the window in either mode. Run under a
// window manager too, where the frame changes size after the command.
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QScrollBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <string>

#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "tests/chartwindows/ChartWindowFixture.h"

namespace mivo::test {
namespace {

class ChartFullWindow : public ChartWindowFixture {
protected:
  // What the screen shows of the chart's bottom strip: the date axis, the
  // scroll bar's row and the spacer in it.
  QImage BottomStrip(TfrmChart& Window) {
    Drain();
    QTest::qWait(300);  // the window manager's moves reach the frame
    Drain();
    TChartControl& control = *Window.Frame()->ChartControl();
    const int strip = control.Chart().BottomDateAxis().Height + control.ScrollBar()->height();
    const QPoint at = control.mapTo(frame.get(), QPoint(0, control.height() - strip));
    const QImage shot = frame->screen()->grabWindow(frame->winId()).toImage();
    const qreal dpr = shot.devicePixelRatio();
    return shot.copy(QRect(at * dpr, QSize(control.width(), strip) * dpr));
  }
};

TEST_F(ChartFullWindow, TheBottomStripShowsAsBeforeAfterTheRoundTrip) {
  TfrmChart* window = NewChart("MSFT");
  ASSERT_NE(window, nullptr);
  const QImage before = BottomStrip(*window);
  ASSERT_FALSE(before.isNull());
  ClickBarCommand(*window, "btnFullScreen");
  ASSERT_TRUE(window->FullScreen());
  ClickBarCommand(*window, "btnFullScreen");
  ASSERT_FALSE(window->FullScreen());
  const QImage after = BottomStrip(*window);
  ASSERT_EQ(after.size(), before.size());
  int changed = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
  if (changed) {
    before.save(QString::fromStdString((dir.Path() / "strip-before.png").string()));
    after.save(QString::fromStdString((dir.Path() / "strip-after.png").string()));
    KeepPicture(dir.Path() / "strip-before.png", "full-screen-strip-before.png");
    KeepPicture(dir.Path() / "strip-after.png", "full-screen-strip-after.png");
  }
  EXPECT_EQ(changed, 0) << "pixels of the strip changed by the round trip";
}

TEST_F(ChartFullWindow, CtrlF4ClosesTheWindowInEitherMode) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full screen" : "in the frame");
    QPointer<TfrmChart> window = NewChart("MSFT");
    ASSERT_NE(window, nullptr);
    if (full) ClickBarCommand(*window, "btnFullScreen");
    ASSERT_EQ(window->FullScreen(), full);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
    Drain();
    EXPECT_TRUE(window.isNull()) << "the chart window is still open";
    // The frame has its menu back.
    EXPECT_FALSE(frame->menuBar()->isHidden());
  }
}

}  // namespace
}  // namespace mivo::test
