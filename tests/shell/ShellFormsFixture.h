#pragma once
// Child windows and a frame fixture for the tests of the main frame.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "core/forms/SubjectForms.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/forms/MainForm.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// A child window that records what the frame tells it and, when changed,
// asks to save itself unless the frame closes without saving.
class TTestWindow : public TSubjectForm, public IPageActivation, public IChildToolbar {
public:
  explicit TTestWindow(QWidget* owner) : TSubjectForm(owner) {}
  std::string GetTabCaption() override { return title; }
  std::string GetWindowTitle() override { return title; }
  std::string GetGroupName() override { return "Test"; }
  bool GetModified() override { return modified; }
  bool CloseQuery() override {
    ++closeQueries;
    if (modified && TGlobalFunctions::GetCloseSaveMode() != csmWithoutSaving) {
      int r = MessageDlg("Save changes to " + title + "?", mtConfirmation, {mbYes, mbNo, mbCancel});
      if (r == mrCancel) return false;
    }
    return true;
  }
  void Update(std::int32_t Kind, const std::string& Data) override {
    TSubjectForm::Update(Kind, Data);
    updates.push_back({Kind, Data});
    if (log) log->push_back(title);
  }
  void PageHidden() override { pageEvents.push_back("hidden"); }
  void PageShown() override { pageEvents.push_back("shown"); }
  QToolBar* GetChildToolbar() override { return toolbar.get(); }

  std::string title;
  bool modified = false;
  int closeQueries = 0;
  std::vector<std::pair<std::int32_t, std::string>> updates;
  std::vector<std::string>* log = nullptr;
  std::vector<std::string> pageEvents;
  std::unique_ptr<QToolBar> toolbar;
};

class TOtherWindow : public TTestWindow {
public:
  using TTestWindow::TTestWindow;
};

inline TFormClass TestWindowClass() { return FormClassOf<TTestWindow>("TfrmTest"); }
inline TFormClass OtherWindowClass() { return FormClassOf<TOtherWindow>("TfrmOther"); }
inline TFormClass ChartWindowClass() { return FormClassOf<TTestWindow>(kChartFormClassName); }

class MainFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    TGlobalFunctions::SetCloseSaveMode(csmAsk);
  }
  // Opens a window the way the openers do: a new window gets the caption.
  TTestWindow* Open(const std::string& caption, const TFormClass& cls = TestWindowClass(), bool* created = nullptr) {
    bool c = false;
    auto* w = static_cast<TTestWindow*>(frame->OpenChildFormEx(cls, false, caption, c));
    if (c) {
      w->title = caption;
      w->setWindowTitle(QString::fromStdString(caption));
    }
    if (created) *created = c;
    return w;
  }
  TempDir program;
  DialogRecorder dialogs;
  std::unique_ptr<TfrmMain> frame;
};

}  // namespace mivo::test
