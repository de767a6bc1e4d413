#include "platform/qt/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/qt/FileDialogs.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FileDialogRecorder.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

QStringList ButtonTexts(QMessageBox& box) {
  QStringList out;
  for (QAbstractButton* b : box.buttons()) out << b->text();
  out.sort();
  return out;
}

// Clicks the button with that text in the next modal box, once it shows.
void ClickLater(const QString& text) {
  QTimer::singleShot(0, [text] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      if (b->text() == text) {
        b->click();
        return;
      }
    ADD_FAILURE() << "no button " << text.toStdString();
  });
}

}  // namespace

TEST(QtDialogs, MessageBoxesShowFixedCaptionsButtonsAndLines) {
  struct Case {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    const char* caption;
    QStringList texts;
  } cases[] = {
      {mtInformation, {mbOK}, "Information", {"OK"}},
      {mtWarning, {mbYes, mbNo}, "Warning", {"&No", "&Yes"}},
      {mtConfirmation, {mbYes, mbNo, mbCancel}, "Confirm", {"&No", "&Yes", "Cancel"}},
      {mtError, {mbOK}, "Error", {"OK"}},
  };
  for (const Case& c : cases) {
    TDialogRequest r;
    r.type = c.type;
    r.buttons = c.buttons;
    r.text = "First line\rSecond line\r\nThird";
    std::unique_ptr<QMessageBox> box = CreateMessageBox(r);
    EXPECT_EQ(box->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(box->text(), "First line\nSecond line\nThird");
    QStringList want = c.texts;
    want.sort();
    EXPECT_EQ(ButtonTexts(*box), want) << c.caption;
  }
  TDialogRequest custom;
  custom.type = mtCustom;
  custom.caption = "Mivo Desk";
  EXPECT_EQ(CreateMessageBox(custom)->windowTitle(), "Mivo Desk");
  custom.caption.clear();
  EXPECT_EQ(CreateMessageBox(custom)->windowTitle(), "MivoDesk");  // the application's name
}

TEST(QtDialogs, HandlerGivesTheModalResultOfTheButtonClicked) {
  TDialogHandler previous = InstallQtDialogHandler();
  ClickLater("&No");
  EXPECT_EQ(MessageDlg("Delete it?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrNo);
  ClickLater("Cancel");
  EXPECT_EQ(MessageDlg("Delete it?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrCancel);

  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->labelText(), "Name:");
    EXPECT_EQ(dlg->textValue(), "old");
    dlg->setTextValue("new");
    dlg->accept();
  });
  std::string value = "old";
  EXPECT_TRUE(InputQuery("Rename", "Name:", value));
  EXPECT_EQ(value, "new");
  SetDialogHandler(previous);
}

// The environment cannot make the program's boxes answer themselves: only a
// test build's own start-up leaves them to the text fallback.
TEST(QtDialogs, TheEnvironmentLeavesTheBoxesReal) {
  ::setenv("MIVO_TEST_DIALOGS", "stderr", 1);
  TDialogHandler previous = InstallQtDialogHandler();
  ClickLater("&No");
  EXPECT_EQ(MessageDlg("Delete it?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrNo);
  LeaveDialogsToText(true);
  InstallQtDialogHandler();
  // The fallback gives the default answer without a box.
  EXPECT_EQ(MessageDlg("Delete it?", mtConfirmation, {mbYes, mbNo}), mrYes);
  LeaveDialogsToText(false);
  ::unsetenv("MIVO_TEST_DIALOGS");
  SetDialogHandler(previous);
}

TEST(QtDialogs, RecorderAnswersWithoutBlocking) {
  test::DialogRecorder rec;
  rec.Answer(mrYes);
  EXPECT_EQ(MessageDlg("Overwrite \"a.txt\"?", mtConfirmation, {mbYes, mbNo}), mrYes);
  ShowMessage("Done.");
  ASSERT_EQ(rec.shown.size(), 2u);
  EXPECT_EQ(rec.shown[0].text, "Overwrite \"a.txt\"?");
  EXPECT_EQ(rec.shown[1].text, "Done.");
}

TEST(FileDialogs, EntryPointsAreAnsweredByTheHook) {
  test::FileDialogRecorder rec;
  rec.Answer({"/tmp/chart"});
  std::string file = "start.mcp";
  TFileDialogRequest r;
  r.caption = "Save Chart Page";
  r.filter = "Chart pages (*.mcp)|*.mcp|All files (*.*)|*.*";
  r.defaultExt = "mcp";
  EXPECT_TRUE(SaveFileDialog(r, file));
  EXPECT_EQ(file, "/tmp/chart.mcp");
  ASSERT_EQ(rec.shown.size(), 1u);
  EXPECT_EQ(rec.shown[0].kind, TFileDialogRequest::fdSave);
  EXPECT_EQ(rec.shown[0].caption, "Save Chart Page");
  EXPECT_EQ(rec.shown[0].fileName, "start.mcp");

  rec.Cancel();
  std::string dir = "/home";
  EXPECT_FALSE(SelectDirectory("Select Folder", "/", dir));
  EXPECT_EQ(dir, "/home");
  EXPECT_EQ(rec.shown[1].kind, TFileDialogRequest::fdFolder);
  EXPECT_EQ(rec.shown[1].initialDir, "/home");
}

TEST(FileDialogs, FilterTexts) {
  EXPECT_EQ(QtFilterOf("Chart pages (*.mcp)|*.mcp|Text|*.txt;*.csv"), "Chart pages (*.mcp);;Text (*.txt *.csv)");
  EXPECT_EQ(QtFilterOf(""), "");
}
