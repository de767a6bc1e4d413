#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/qt/SystemColors.h"
#include "shell/kit/MIVOControls.h"
#include "tests/support/DialogRecorder.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

void Press(QWidget* w, Qt::MouseButton button) {
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Release(QWidget* w, Qt::MouseButton button) {
  QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), button, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(Compass, NeedleOfHeadingNinetyPointsRight) {
  TCompass compass;
  EXPECT_EQ(compass.width(), 184);
  EXPECT_EQ(compass.height(), 184);
  EXPECT_EQ(compass.Heading(), 90);
  TBitmap b(184, 184);
  b.Canvas().Brush.Color = clYellow;
  b.Canvas().FillRect(Rect(0, 0, 184, 184));
  compass.Paint(b.Canvas());
  // Needle from (92, 92) to (174, 92), two pixels wide.
  EXPECT_EQ(b.Canvas().Pixel(130, 92), clBlack);
  EXPECT_EQ(b.Canvas().Pixel(172, 92), clBlack);
  EXPECT_EQ(b.Canvas().Pixel(178, 92), clYellow);
  EXPECT_EQ(b.Canvas().Pixel(130, 80), clYellow);
  // The centre circle: inset 4 + (184 - 23 - 8) / 2 = 80, filled white inside a black ring.
  EXPECT_EQ(b.Canvas().Pixel(92, 84), clWhite);
  EXPECT_EQ(b.Canvas().Pixel(92, 80), clBlack);
  EXPECT_EQ(b.Canvas().Pixel(92, 77), clYellow);

  compass.SetHeading(0);  // up
  TBitmap up(184, 184);
  compass.Paint(up.Canvas());
  EXPECT_EQ(up.Canvas().Pixel(92, 20), clBlack);
  EXPECT_EQ(up.Canvas().Pixel(150, 92), clWhite);
  compass.SetDrawNeedle(false);
  TBitmap none(184, 184);
  compass.Paint(none.Canvas());
  EXPECT_EQ(none.Canvas().Pixel(92, 20), clWhite);
}

TEST(WebLabel, ColourFollowsMouseAndPress) {
  TWebLabel label;
  label.setText("www.example.com");
  EXPECT_EQ(label.FontColor(), clBlue);
  EXPECT_TRUE(label.font().underline());
  QEvent enter(QEvent::Enter);
  QEnterEvent enterEvent(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&label, &enterEvent);
  EXPECT_EQ(label.FontColor(), clRed);
  Press(&label, Qt::LeftButton);
  EXPECT_EQ(label.FontColor(), clPurple);
  Release(&label, Qt::LeftButton);
  EXPECT_EQ(label.FontColor(), clPurple);  // pressed stays set
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&label, &leave);
  EXPECT_EQ(label.FontColor(), clBlue);
  Press(&label, Qt::RightButton);  // over, but not pressed
  EXPECT_TRUE(label.MouseOver());

  label.SetPopupString("Copy Link");
  QAction* item = label.PopupMenu()->findChild<QAction*>("MenuItem");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Copy Link");
  emit label.PopupMenu()->aboutToShow();  // opening the menu clears both flags
  EXPECT_FALSE(label.MouseOver());
  EXPECT_FALSE(label.Pressed());
  EXPECT_EQ(label.FontColor(), clBlue);
}

TEST(CheckedPanel, CheckingOneOfAGroupUnchecksTheOthers) {
  QWidget form;
  TCheckedPanel* p[3];
  for (auto& panel : p) {
    panel = new TCheckedPanel(&form);
    panel->SetGroupIndex(1);
    panel->SetColor(clSilver);
  }
  auto* loner = new TCheckedPanel(&form);  // group 0 stays out of it
  loner->SetChecked(true);
  EXPECT_EQ(p[0]->ChartType(), "Bar");

  p[0]->Click();
  EXPECT_TRUE(p[0]->Checked());
  EXPECT_EQ(p[0]->Color(), clBlue);
  EXPECT_FALSE(p[0]->MouseEnabled());
  int clicks = 0;
  QObject::connect(p[1], &TCheckedPanel::clicked, [&] { ++clicks; });
  p[1]->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(p[1]->Checked());
  EXPECT_FALSE(p[0]->Checked());
  EXPECT_TRUE(p[0]->MouseEnabled());
  EXPECT_EQ(p[0]->Color(), clSilver);  // its colour from before
  EXPECT_FALSE(p[2]->Checked());
  EXPECT_TRUE(loner->Checked());

  p[1]->Click();  // the checked one again: nothing
  EXPECT_TRUE(p[1]->Checked());
  EXPECT_EQ(clicks, 1);

  p[2]->setEnabled(false);
  p[2]->SetChecked(true);
  EXPECT_FALSE(p[2]->Checked());
}

TEST(EditHelpers, ValidateEditAndSelectComboItem) {
  test::DialogRecorder rec;
  QLineEdit edit("12x");
  EXPECT_TRUE(ValidateEdit(true, &edit, "unused"));
  EXPECT_TRUE(rec.shown.empty());
  EXPECT_FALSE(ValidateEdit(false, &edit, "Please enter a number."));
  ASSERT_EQ(rec.shown.size(), 1u);
  EXPECT_EQ(rec.shown[0].text, "Please enter a number.");
  EXPECT_EQ(rec.shown[0].type, mtInformation);
  EXPECT_EQ(edit.selectedText(), "12x");

  QComboBox combo;
  combo.addItems({"Line", "Bar", "Candle"});
  EXPECT_TRUE(SelectComboItem("CANDLE", &combo));
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_FALSE(SelectComboItem("Point", &combo));
}
