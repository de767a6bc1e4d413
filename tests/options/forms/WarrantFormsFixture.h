#pragma once
// The warrant windows in a main frame over the in-memory warrant store,
// opened by the frame's commands the way a user opens them.
#include <QToolBar>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <memory>
#include <string>

#include "options/forms/WarrantForms.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "tests/options/WarrantsFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {

class WarrantFormsFixture : public WarrantsFixture {
protected:
  void SetUp() override {
    WarrantsFixture::SetUp();
    RegisterWarrantWindows();
    OpenFrame();
  }
  void TearDown() override {
    frame.reset();
    for (const char* c : {kWarrantChainClass, kFairValueClass, kWarrantCalculatorClass})
      TGlobalForms::UnregisterWindowClass(c);
    WarrantsFixture::TearDown();
  }
  void OpenFrame() {
    frame = std::make_unique<TfrmMain>(data.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1100, 700);
    frame->show();
  }
  // Triggers the frame's command and answers the window of that class.
  template <class W>
  W* OpenFromMenu(const char* command) {
    QAction* action = frame->findChild<QAction*>(command);
    EXPECT_NE(action, nullptr) << command;
    if (!action) return nullptr;
    action->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<W*>(s->widget())) return w;
    return nullptr;
  }
  // A control of the window, or of its bar while the frame's bar shows it.
  template <class T>
  static T* Find(QWidget* w, const char* name) {
    T* c = WindowControl<T>(w, name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Renders the window into the test's folder and keeps a copy to look at.
  void Picture(QWidget* w, int width, int height, const std::string& name) {
    w->parentWidget()->resize(width, height);
    QApplication::processEvents();
    const std::filesystem::path png = data.Path() / name;
    ASSERT_TRUE(w->grab().save(QString::fromStdString(png.string())));
    KeepPicture(png, name);
  }

  TempDir data;
  DialogRecorder dialogs;
  std::unique_ptr<TfrmMain> frame;
};

}  // namespace mivo::test
