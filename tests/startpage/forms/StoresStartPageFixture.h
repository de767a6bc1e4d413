#pragma once
// The panel start page over the store's temporary tables, with a layout of
// one panel, opened and closed from the main frame as the user does.
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ObjectFilers.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "startpage/forms/StartPageForm.h"
#include "tests/database/StoresFixture.h"
#include "tests/support/EventLoop.h"

namespace mivo::test {

class StoresStartPageFixture : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    ResetStringTreeHeaders(dir.Path().string() + "/");
    RegisterStartPageWindow();
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass(kStartPageCaption);
    ResetStringTreeHeaders();
    StoresFixture::TearDown();
  }
  // The page holds only this panel; the frame starts after the data is in.
  void StartWithPanel(const std::string& Contents) {
    TObjectFiler f;
    f.SetFileType(kStartPageFileType);
    f.GetObject("FrameLayout")->WriteString("ContentsName", Contents);
    f.SaveToFile((dir.Path() / kStartPageFile).string());
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(900, 600);
    frame->show();
    frame->setEnabled(true);
  }
  // Closed windows go too.
  static void Drain() { mivo::test::Drain(kQtEvents | kDeferredDeletes); }
  // The frame's "Tandrel Start Page" command; the page's panel of type T.
  template <class T>
  T* OpenPanel() {
    frame->Commands()->Execute("actViewStartPage");
    Drain();
    for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList())
      if (auto* p = dynamic_cast<TfrmStartPage*>(sub->widget())) {
        page = p;
        for (int i = 0; i < p->Panels.Count(); ++i)
          if (auto* panel = dynamic_cast<T*>(p->Panels.GetItem(i))) return panel;
      }
    return nullptr;
  }
  void Close() {
    for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList()) sub->close();
    Drain();
  }
  static void Choose(QComboBox* box, const char* text) {
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text;
    box->setCurrentIndex(at);
    emit box->activated(at);
  }

  std::unique_ptr<TfrmMain> frame;
  TfrmStartPage* page = nullptr;
};

}  // namespace mivo::test
