// The Square of 9 calculator: the command's symbol dialog, the window's
// toolbar, the drawn square (bull, bear, rotated) and the settings dialog.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

#include "hilites/TurningPointHiLite.h"
#include "research/forms/SquareOf9Calculator.h"
#include "shell/forms/MainForm.h"
#include "tests/support/WhenModal.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

TEST(SquareOf9Calculator, TheCommandAsksForASymbol) {
  TempDir dir;
  RegisterSquareOf9Calculator();
  TfrmMain frame(dir.Path().string() + "/");
  frame.show();
  QAction* command = frame.findChild<QAction*>("mitmSquareofNineCalculator");
  ASSERT_NE(command, nullptr);
  std::string caption;
  WhenModal([&](QWidget* w) {
    caption = w->windowTitle().toStdString();
    w->findChild<QPushButton*>("btnCancel")->click();
  });
  command->trigger();
  EXPECT_EQ(caption, "Enter Symbol");
}

TEST(SquareOf9Calculator, CompressionListMapping) {
  const TDataCompression want[] = {dcDaily, dcWeekly, dcMonthly, dcQuarterly, dcYearly, dcDaily, dcDaily};
  const int index[] = {0, 1, 2, 3, 4, -1, 7};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(CompressionOfListIndex(index[i]), want[i]) << index[i];
  EXPECT_EQ(ListIndexOfCompression(dcMinute), -1);
  EXPECT_EQ(ListIndexOfCompression(dcQuarterly), 3);
}

struct NineFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<TfrmMain> frame;
  TfrmSquareOf9Calculator* window = nullptr;
  std::unique_ptr<TSeriesData> bars;
  void SetUp() override {
    RegisterSquareOf9Calculator();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1000, 1000);
    frame->setEnabled(true);  // as the splash leaves it
    frame->show();
    TGlobalForms::OpenWindow(0, "Square of 9 Calculator", "Square Of 9 Calculator", TGlobalForms::okOpenEx,
                             [&](IOpenedWindow& w) {
                               window = dynamic_cast<TfrmSquareOf9Calculator*>(&w);
                               w.SetSecurity(nullptr);
                             });
    ASSERT_NE(window, nullptr);
    window->resize(760, 800);
    // Daily turning points at 101 (peak) and 120 (trough).
    bars = std::make_unique<TSeriesData>();
    bars->AddFieldNames({"Open", "High", "Low", "Close"});
    const double hl[][2] = {{90, 80}, {101, 95}, {99, 97}, {130, 125}, {128, 120}, {135, 126}};
    for (int i = 0; i < 6; ++i) bars->AddValues({hl[i][0], hl[i][0], hl[i][1], hl[i][1]}, 45292 + i);
    TTurningPointHiLite& h = window->Calculator()->HiLite();
    for (auto& level : h.Levels) {
      level.Compression = dcDaily;
      level.Periods = 1;
    }
    h.SetSeriesData(bars.get());
    h.Recalculate();
    window->Calculator()->RebuildAndRedraw();
  }
  template <class T>
  T* Find(const char* name) {
    return window->findChild<T*>(name);
  }
  void Keep(const char* name) {
    const std::filesystem::path file = dir.Path() / name;
    ASSERT_TRUE(window->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name);
  }
};

TEST_F(NineFixture, TheToolbarStartsAndLimitsAsDesigned) {
  EXPECT_EQ(window->windowTitle().toStdString(), "Square of 9 Calculator");
  TSquareOf9Calculator* c = window->Calculator();
  EXPECT_EQ(c->MaximumValue, 289);
  EXPECT_EQ(Find<QSpinBox>("seMaximumValue")->value(), 289);
  EXPECT_TRUE(Find<QToolButton>("btnPrimary")->isChecked());
  EXPECT_TRUE(c->PrimaryVisible);
  EXPECT_FALSE(c->SecondaryVisible);
  EXPECT_FALSE(Find<QComboBox>("cboDecimalDirection")->isEnabled());
  EXPECT_EQ(Find<QSpinBox>("seMaximumValue")->maximum(), 20000);
  EXPECT_EQ(Find<QSpinBox>("seFontSize")->minimum(), 1);
  EXPECT_EQ(Find<QSpinBox>("seFontSize")->maximum(), 15);
  EXPECT_EQ(Find<QSpinBox>("seAdjustDecimal")->maximum(), 4);
  EXPECT_TRUE(c->Marks().count(101));
  EXPECT_TRUE(c->Marks().count(120));

  Find<QSpinBox>("seAdjustDecimal")->setValue(1);
  EXPECT_TRUE(Find<QComboBox>("cboDecimalDirection")->isEnabled());
  EXPECT_TRUE(c->Marks().count(1010));
  Find<QComboBox>("cboDecimalDirection")->setCurrentText("To The Left");
  EXPECT_EQ(c->DecimalDirection, ddToTheLeft);
  EXPECT_TRUE(c->Marks().count(10));
  Find<QSpinBox>("seAdjustDecimal")->setValue(0);
  EXPECT_FALSE(Find<QComboBox>("cboDecimalDirection")->isEnabled());

  Find<QSpinBox>("seMaximumValue")->setValue(0);
  EXPECT_EQ(c->Radius(), 0);  // no cells, a circle of radius 0
  Find<QSpinBox>("seMaximumValue")->setValue(289);
  EXPECT_GT(c->Radius(), 0);
}

TEST_F(NineFixture, BullBearAndRotatedPictures) {
  TSquareOf9Calculator* c = window->Calculator();
  Keep("square-of-9-bull.png");
  const QImage bull = c->Bitmap();
  const TSquarePoint centre = c->Centre();
  const int r = c->Radius();
  // The circle is green with bull dates and red with bear dates.
  // A tick of the ring just outside the circle at the top (21 June).
  const TSquarePoint tick = WheelPoint(centre, r + 5, 0);
  const QColor bullRing = bull.pixelColor(tick.X, tick.Y);
  Find<QComboBox>("cboDirection")->setCurrentText("Bear");
  EXPECT_FALSE(c->BullDates);
  Keep("square-of-9-bear.png");
  const QImage bear = c->Bitmap();
  EXPECT_EQ(bullRing, QColor(0, 128, 0));
  EXPECT_EQ(bear.pixelColor(tick.X, tick.Y), QColor(255, 0, 0));
  // 21 March (day 81) left in bull, right in bear; 21 June at the top in both.
  Find<QComboBox>("cboDirection")->setCurrentText("Bull");
  const int march = c->RingDegree(81), june = c->RingDegree(173);
  Find<QComboBox>("cboDirection")->setCurrentText("Bear");
  EXPECT_NEAR(march, 270, 1);
  EXPECT_NEAR(c->RingDegree(81) % 360, 90, 1);
  const auto offTop = [](int w) { return std::min(w % 360, 360 - w % 360); };
  EXPECT_LE(offTop(june), 1);
  EXPECT_LE(offTop(c->RingDegree(173)), 1);
  Find<QComboBox>("cboDirection")->setCurrentText("Bull");

  // Rotation moves the overlay only: the centre cell's number and the ring stay.
  const QImage before = c->Bitmap();
  c->Rotation = 20;
  c->Redraw();
  Keep("square-of-9-rotated.png");
  const QImage after = c->Bitmap();
  EXPECT_NE(before, after);
  EXPECT_EQ(after.pixelColor(tick.X, tick.Y), QColor(0, 128, 0));  // the ring stays
  // The wide red 0 line leaves the top half of the vertical.
  const TSquarePoint onLine = WheelPoint(centre, r / 2, 0);
  EXPECT_EQ(before.pixelColor(onLine.X, onLine.Y), QColor(255, 0, 0));
  EXPECT_NE(after.pixelColor(onLine.X, onLine.Y), QColor(255, 0, 0));
  const TSquarePoint moved = WheelPoint(centre, r / 2, 0, 20);
  EXPECT_EQ(after.pixelColor(moved.X, moved.Y), QColor(255, 0, 0));
}

void Drag(QWidget* w, Qt::MouseButton button, QPoint from, QPoint to) {
  QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

TEST_F(NineFixture, DraggingRotatesWithTheRightButtonAndPansWithTheOthers) {
  TSquareOf9Calculator* c = window->Calculator();
  const QPoint centre(c->width() / 2, c->height() / 2);
  // Right of the centre, moving down 10: +1 degree; below it, moving right 10: -1 degree.
  Drag(c, Qt::RightButton, centre + QPoint(100, -50), centre + QPoint(100, -40));
  EXPECT_DOUBLE_EQ(c->Rotation, 1);
  Drag(c, Qt::RightButton, centre + QPoint(-50, 100), centre + QPoint(-40, 100));
  EXPECT_NEAR(c->Rotation, 0, 1e-9);
  EXPECT_EQ(c->PanX, 0);
  Drag(c, Qt::LeftButton, QPoint(10, 10), QPoint(25, 5));
  EXPECT_EQ(c->PanX, 15);
  EXPECT_EQ(c->PanY, -5);
  EXPECT_EQ(c->Centre(), (TSquarePoint{c->width() / 2 + 15, c->height() / 2 - 5}));
  // Moving without a button held does nothing.
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), QPointF(40, 40), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(c, &move);
  EXPECT_EQ(c->PanX, 15);
}

TEST_F(NineFixture, TheSettingsDialogSetsTheLevelsAndButtons) {
  std::string caption;
  WhenModal([&](QWidget* w) {
    caption = w->windowTitle().toStdString();
    w->findChild<QCheckBox*>("chkSecondary")->setChecked(true);
    w->findChild<QComboBox*>("cboSecondaryCompression")->setCurrentIndex(2);
    w->findChild<QPushButton*>("btnOK")->click();
  });
  Find<QToolButton>("btnSettings")->click();
  EXPECT_EQ(caption, "Square of 9 Calculator Settings");
  EXPECT_TRUE(Find<QToolButton>("btnSecondary")->isChecked());
  EXPECT_TRUE(window->Calculator()->SecondaryVisible);
  EXPECT_EQ(window->Calculator()->HiLite().Levels[1].Compression, dcMonthly);
}

}  // namespace
}  // namespace mivo::test
