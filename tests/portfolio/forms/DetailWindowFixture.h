#pragma once
// The portfolio detail window opened as the program opens it, over the
// store's temporary tables, with every portfolio dialog answering as in the
// running program; and the typing helpers of the dialog tests.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "portfolio/forms/EditTransactionForm.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "portfolio/forms/EntryDialogs.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "portfolio/forms/PortfolioDialogs.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/GlobalForms.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"

namespace mivo::test {

// Opens the registered window class as the program's host does and passes
// the main frame's broadcasts to the windows it opened.
class DetailWindowHost : public RecordingWindowHost {
public:
  bool Open(const TPortfolioWindowRequest& r) override {
    RecordingWindowHost::Open(r);
    const TFormClass* cls = TGlobalForms::FindWindowClass(r.ClassCaption);
    if (!cls) return false;
    auto* w = dynamic_cast<TfrmPortfolioDetail*>(cls->Create(nullptr));
    if (!w) return false;
    HandPortfolioWindow(*w, r);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(1100, 420);
    w->show();
    windows.emplace_back(w);
    return true;
  }
  void NotifyWindows(std::int32_t code, const std::string& data) override {
    RecordingWindowHost::NotifyWindows(code, data);
    for (auto& w : windows) w->Update(code, data);
  }
  std::vector<std::unique_ptr<TfrmPortfolioDetail>> windows;
};

// As the program installs them: the Buy/Sell dialog, the detail window's
// two, then the other entry dialogs in front.
inline void InstallProgramPortfolioDialogs() {
  static const bool installed = [] {
    InstallEditTransactionDialog();
    InstallPortfolioFormDialogs();
    InstallPortfolioEntryDialogs();
    return true;
  }();
  (void)installed;
}

// The portfolio "Main" of account 1 in AUD, saved: its id.
inline std::int32_t SaveMainPortfolio() {
  TPortfolio p;
  p.Name = "Main";
  p.DefaultAccountID = 1;
  p.DefaultCurrency = "AUD";
  EXPECT_TRUE(p.Save());
  return p.ID;
}

class DetailWindowFixture : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    InstallProgramPortfolioDialogs();
    RegisterPortfolioDetailWindow();
    KelvarnSettings()->SetStringTreeSetting("PortfolioDetail", "Default View");
    port = SaveMainPortfolio();
  }
  void TearDown() override {
    host.windows.clear();
    TGlobalForms::UnregisterWindowClass("Portfolio Details");
    StoresFixture::TearDown();
  }
  TfrmPortfolioDetail& Open() {
    TPortfolio p(port);
    TPortfolioInterface::Instance().ShowPortfolioDetail(p);
    QApplication::processEvents();
    return *host.windows.back();
  }

  DetailWindowHost host;
  std::int32_t port = 0;
};

// Types into a named box as the user does: the text, its edit signal, leaving it.
inline void Type(QWidget* d, const char* name, const char* text) {
  auto* e = d->findChild<QLineEdit*>(name);
  ASSERT_NE(e, nullptr) << name;
  e->setText(text);
  emit e->textEdited(text);
  emit e->editingFinished();
}

// Types a code into the dialog's symbol lookup frame.
inline void TypeSymbol(QWidget* d, const char* code) {
  auto* frame = d->findChild<TFrameSymbolLookup*>("FrameSymbolLookup1");
  ASSERT_NE(frame, nullptr);
  auto* box = frame->findChild<QLineEdit*>("edSymbol");
  box->setText(code);
  emit box->textEdited(code);
}

inline void Click(QWidget* d, const char* name) {
  auto* b = d->findChild<QPushButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

inline std::string Text(QWidget* d, const char* name) {
  auto* e = d->findChild<QLineEdit*>(name);
  return e ? e->text().toStdString() : std::string("<no ") + name + ">";
}

}  // namespace mivo::test
