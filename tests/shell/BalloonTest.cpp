#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "shell/kit/Balloon.h"
#include "tests/support/EventLoop.h"

namespace mivo::test {
namespace {

class BalloonTest : public ::testing::Test {
protected:
  void TearDown() override {
    control.HideBalloon();
    Drain(kQtEvents | kDeferredDeletes);
  }
  TBalloonControl control;
};

TEST_F(BalloonTest, TheArrowPointsAtTheGivenPlaceForEveryPosition) {
  control.Title = "Alert";
  control.Text = {"  BHP crossed 45.00  "};
  for (TBalloonPosition pos : {blnArrowTopLeft, blnArrowTopRight, blnArrowBottomLeft, blnArrowBottomRight}) {
    SCOPED_TRACE(pos);
    control.Position = pos;
    control.PixelCoordinateX = 400;
    control.PixelCoordinateY = 300;
    control.ShowBalloon();
    TBalloon* b = CurrentBalloon();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->TextLabel()->text().toStdString(), "BHP crossed 45.00");
    EXPECT_EQ(b->TitleLabel()->font().bold(), true);
    const QPoint tip = b->geometry().topLeft() + b->ArrowTip();
    const bool arrowAtTop = pos == blnArrowBottomLeft || pos == blnArrowBottomRight;
    EXPECT_EQ(tip, QPoint(400, 300)) << tip.x() << "," << tip.y();
    EXPECT_EQ(b->TitleLabel()->y(), arrowAtTop ? 32 : 12);
    EXPECT_EQ(b->TextLabel()->y(), b->TitleLabel()->geometry().bottom() + 1 + 8);
    // Just inside the arrow, the window is there.
    const int dx = pos == blnArrowTopRight || pos == blnArrowBottomRight ? 3 : -3;
    EXPECT_TRUE(b->mask().contains(b->ArrowTip() + QPoint(dx, arrowAtTop ? 8 : -8)));
    EXPECT_FALSE(b->mask().contains(b->ArrowTip() + QPoint(-dx * 4, arrowAtTop ? 4 : -4)));
  }
}

TEST_F(BalloonTest, ABalloonPointsAtItsControl) {
  QWidget window;
  window.setGeometry(100, 100, 300, 200);
  auto* button = new QPushButton("Go", &window);
  button->setGeometry(50, 60, 80, 24);
  window.show();
  control.Position = blnArrowBottomRight;
  control.PointAt(button, button->rect().center());
  control.ShowBalloon();
  TBalloon* b = CurrentBalloon();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->geometry().topLeft() + b->ArrowTip(), button->mapToGlobal(button->rect().center()));
}

TEST_F(BalloonTest, OnlyOneBalloonAndClicksOrTheTimerCloseIt) {
  control.PixelCoordinateX = control.PixelCoordinateY = 300;
  control.ShowBalloon();
  QPointer<TBalloon> first = CurrentBalloon();
  control.ShowBalloon();
  Drain(kQtEvents | kDeferredDeletes);
  EXPECT_TRUE(first.isNull());
  ASSERT_NE(CurrentBalloon(), nullptr);

  QPointer<TBalloon> clicked = CurrentBalloon();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(clicked->TitleLabel(), &press);
  EXPECT_EQ(CurrentBalloon(), nullptr);
  Drain(kQtEvents | kDeferredDeletes);
  EXPECT_TRUE(clicked.isNull());

  control.Duration = 1;
  control.ShowBalloon();
  QPointer<TBalloon> timed = CurrentBalloon();
  EXPECT_EQ(timed->CloseTimer()->interval(), 1000);
  QElapsedTimer t;
  t.start();
  while (!timed.isNull() && t.elapsed() < 10000) Drain(kQtEvents | kDeferredDeletes);
  EXPECT_TRUE(timed.isNull());
  EXPECT_GE(t.elapsed(), 900);
  EXPECT_EQ(CurrentBalloon(), nullptr);
}

TEST_F(BalloonTest, ABalloonLeftOfTheScreenMovesRightAndKeepsPointing) {
  control.Text = {"A long enough text to make the balloon wide"};
  control.Position = blnArrowTopLeft;
  control.PixelCoordinateX = 10;
  control.PixelCoordinateY = 300;
  control.ShowBalloon();
  TBalloon* b = CurrentBalloon();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->x(), 0);
  EXPECT_EQ(b->geometry().topLeft().x() + b->ArrowTip().x(), 10);
}

TEST_F(BalloonTest, IconsByType) {
  struct Case {
    int type;
    const char* icon;
  } cases[] = {{blnInfo, "INFO"}, {blnError, "ERROR"}, {blnWarning, "WARNING"}, {7, "INFO"}};
  for (const Case& c : cases) {
    control.BalloonType = c.type;
    control.ShowBalloon();
    EXPECT_EQ(CurrentBalloon()->IconName(), c.icon);
    EXPECT_FALSE(CurrentBalloon()->Image()->pixmap().isNull());
  }
}

}  // namespace
}  // namespace mivo::test
