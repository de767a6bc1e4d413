#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Exception.h"
#include "platform/Registry.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/ProgressForm.h"
#include "shell/kit/RememberedDialogs.h"
#include "tests/support/DialogRecorder.h"

namespace mivo {
namespace {

using test::DialogRecorder;

class RememberedDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    key = KelvarnSettings()->BaseKey() + "Dialogs";
    platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
    reg.DeleteKey("\\" + key);
  }
  bool Stored(const std::string& name, bool& value) {
    platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
    if (!reg.OpenKeyReadOnly("\\" + key) || !reg.ValueExists(name)) return false;
    value = reg.ReadBool(name);
    return true;
  }
  DialogRecorder dialogs;
  std::string key;
};

TEST_F(RememberedDialogsTest, ATickedAnswerIsRememberedAndNotAskedAgain) {
  const std::string text = "If you are Restoring a Backup, please close all application pages before continuing.\r"
                           "Do you wish to continue?";
  dialogs.Answer(mrYes, "1");
  EXPECT_EQ(MessageDlgDontAskReg(text, mtConfirmation, {mbYes, mbNo}, 0, platform::kCurrentUserRoot, key,
                                 "RestoreCloseWindows"),
            mrYes);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, text);
  EXPECT_EQ(dialogs.shown[0].caption, GlobalProperties()->ProductTitle);
  bool value = false;
  ASSERT_TRUE(Stored("RestoreCloseWindows", value));
  EXPECT_TRUE(value);

  EXPECT_EQ(MessageDlgDontAskReg(text, mtConfirmation, {mbYes, mbNo}, 0, platform::kCurrentUserRoot, key,
                                 "RestoreCloseWindows"),
            0);
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(RememberedDialogsTest, AnUntickedAnswerIsAskedAgain) {
  dialogs.Answer(mrOk, "0");
  dialogs.Answer(mrOk, "0");
  MessageDlgDontAskReg("Notice", mtInformation, {mbOK}, 0, platform::kCurrentUserRoot, key, "TradeScanner",
                       "Don't tell me this again");
  MessageDlgDontAskReg("Notice", mtInformation, {mbOK}, 0, platform::kCurrentUserRoot, key, "TradeScanner");
  EXPECT_EQ(dialogs.shown.size(), 2u);
  bool value = true;
  ASSERT_TRUE(Stored("TradeScanner", value));
  EXPECT_FALSE(value);
}

TEST_F(RememberedDialogsTest, AnUnreadableValueCountsAsNotSet) {
  platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
  ASSERT_TRUE(reg.OpenKey("\\" + key, true));
  reg.WriteString("MarketScanner", "not a Boolean");
  dialogs.Answer(mrOk, "1");
  EXPECT_EQ(MessageDlgDontAskReg("Scan", mtInformation, {mbOK}, 0, platform::kCurrentUserRoot, key, "MarketScanner"),
            mrOk);
  EXPECT_EQ(dialogs.shown.size(), 1u);
  bool value = false;
  ASSERT_TRUE(Stored("MarketScanner", value));
  EXPECT_TRUE(value);
}

TEST_F(RememberedDialogsTest, AskAgainStoresTheInverseAndAlwaysAsks) {
  const std::string charts = KelvarnSettings()->BaseKey() + "Charts";
  dialogs.Answer(mrYes, "0");
  dialogs.Answer(mrNo, "1");
  EXPECT_EQ(MessageDlgAskAgainReg("Save?", mtConfirmation, {mbYes, mbNo}, 0, platform::kCurrentUserRoot, charts,
                                  "PromptToSaveOnModify"),
            mrYes);
  platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + charts));
  EXPECT_TRUE(reg.ReadBool("PromptToSaveOnModify"));
  EXPECT_EQ(MessageDlgAskAgainReg("Save?", mtConfirmation, {mbYes, mbNo}, 0, platform::kCurrentUserRoot, charts,
                                  "PromptToSaveOnModify"),
            mrNo);
  EXPECT_FALSE(reg.ReadBool("PromptToSaveOnModify"));
  EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(RememberedDialogsTest, WithCheckBoxUsesTheCallersCaptions) {
  bool ticked = true;
  EXPECT_EQ(MessageDlgWithCheckBox("Days to expiry", "Option Trade", "Do not tell me this again", mtInformation,
                                   {mbOK}, 0, ticked),
            mrOk);
  EXPECT_FALSE(ticked);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].caption, "Option Trade");
  dialogs.Answer(mrYes, "1");
  EXPECT_EQ(MessageDlgDontAsk("Continue?", mtConfirmation, {mbYes, mbNo}, 0, ticked), mrYes);
  EXPECT_TRUE(ticked);
}

TEST(CheckBoxMessageDialog, CheckBoxSitsTwoUnitsBelowTheMessagesHeight) {
  for (const std::string& text : {std::string("Short"), std::string(600, 'w') + "\rsecond line\rthird"}) {
    TDialogRequest r;
    r.text = text;
    r.type = mtConfirmation;
    r.buttons = {mbYes, mbNo};
    r.defaultButton = mbYes;
    TCheckBoxMessageDialog box(r, "");
    EXPECT_EQ(box.CheckBox->text(), "Don't ask me this again");
    EXPECT_FALSE(box.CheckBox->isChecked());
    EXPECT_EQ(box.CheckBox->y(), box.Message->height() + 34);
    EXPECT_EQ(box.CheckBox->x(), box.Message->x());
    EXPECT_EQ(box.CheckBox->width(), box.Message->width());
    EXPECT_EQ(box.CheckBox->height(), 17);
    EXPECT_EQ(box.Message->x() + box.Message->width(), box.width());
    for (QPushButton* b : box.Buttons) EXPECT_LE(b->geometry().bottom(), box.height());
    ASSERT_EQ(box.Buttons.size(), 2u);
    EXPECT_EQ(box.Buttons[0]->objectName(), "Yes");
    box.CheckBox->setChecked(true);
    box.Buttons[1]->click();
    EXPECT_EQ(box.Result(), mrNo);
  }
}

TEST(ProgressWindow, RunsTheWorkWhenShownAndCloses) {
  TfrmProgress form;
  EXPECT_EQ(form.windowTitle(), "Progress");
  EXPECT_TRUE(form.lblCount->isHidden());
  EXPECT_EQ(form.ProgressBar->maximum(), 100);
  int runs = 0;
  form.OnExecute = [&](bool& cancelled) {
    ++runs;
    EXPECT_FALSE(cancelled);
    form.ProgressBar->setValue(100);
  };
  form.ShowModal();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(form.isVisible());
}

TEST(ProgressWindow, CancelIsSeenByTheWork) {
  DialogRecorder dialogs;
  TfrmProgress form;
  bool sawCancel = false;
  form.OnExecute = [&](bool& cancelled) {
    form.btnCancel->click();
    for (int i = 0; i < 100 && !cancelled; ++i) QApplication::processEvents();
    sawCancel = cancelled;
  };
  form.ShowModal();
  EXPECT_TRUE(sawCancel);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Process has been aborted.");
}

TEST(ProgressWindow, AFailingWorkClosesTheWindowAndReachesTheCaller) {
  TfrmProgress form;
  form.OnExecute = [](bool&) { throw Exception("work failed"); };
  EXPECT_THROW(form.ShowModal(), Exception);
  EXPECT_EQ(form.btnCancel->text(), "Close");
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace mivo

#include "shell/forms/InitialisingForm.h"

namespace mivo {
namespace {

TEST(InitialisingWindow, RunsTheWorkOnceShownAndClosesItself) {
  TfrmInitialising form;
  EXPECT_EQ(form.windowTitle(), "Initialising");
  EXPECT_EQ(form.Label1->text(), "Please wait...");
  EXPECT_TRUE(form.Label1->font().bold());
  EXPECT_EQ(form.tmrClock->interval(), 100);
  EXPECT_TRUE(form.tmrClock->isActive());
  EXPECT_FALSE(form.tmrClose->isActive());
  form.SetTitle("Loading Options for BHP");
  EXPECT_EQ(form.windowTitle(), "Loading Options for BHP");
  int runs = 0;
  form.OnInitialise = [&](TfrmInitialising& f) {
    ++runs;
    EXPECT_EQ(&f, &form);
  };
  form.exec();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(form.isVisible());
}

TEST(InitialisingWindow, TheClockGoesRoundTwelveFaces) {
  TfrmInitialising form;
  form.tmrClock->stop();
  EXPECT_EQ(form.ClockChar(), 183);
  std::vector<int> seen;
  for (int i = 0; i < 13; ++i) {
    form.tmrClockTimer();
    seen.push_back(form.ClockChar());
  }
  EXPECT_EQ(seen.front(), 184);
  EXPECT_EQ(seen[10], 194);
  EXPECT_EQ(seen[11], 183);
  EXPECT_EQ(seen[12], 184);
}

// The face as it is painted on the window: the hour hand points at the hour.
TEST(InitialisingWindow, TheClockFaceIsDrawn) {
  TfrmInitialising form;
  form.tmrClock->stop();
  form.show();
  QApplication::processEvents();
  auto dark = [](const QImage& img, QPointF p) { return qGray(img.pixel(p.toPoint())) < 128; };
  struct Face {
    int ticks;  // from one o'clock
    QPointF hand;
    QPointF empty;
  };
  // Offsets from the centre, in the label's 33-pixel face.
  const Face faces[] = {{2, {6, 0}, {-6, 0}}, {5, {0, 6}, {6, 0}}, {8, {-6, 0}, {6, 0}}};
  int at = 0;
  for (const Face& f : faces) {
    while (at < f.ticks) {
      form.tmrClockTimer();
      ++at;
    }
    SCOPED_TRACE(form.ClockChar());
    QImage img = form.lblClock->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPointF centre(img.width() / 2.0, img.height() / 2.0);
    EXPECT_TRUE(dark(img, centre + QPointF(0, -8)));  // the minute hand
    EXPECT_TRUE(dark(img, centre + f.hand));
    EXPECT_FALSE(dark(img, centre + f.empty));
  }
}

}  // namespace
}  // namespace mivo
