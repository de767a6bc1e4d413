#pragma once
// The watch-list window opened from the "Quote List" menu item over a real
// default database of six securities, with the fake quote router; helpers
// to focus rows, read the grid and run the tool bar's drop-down items.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "core/ObjectFilers.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/watchlists/FakeQuoteRouter.h"
#include "tests/watchlists/QuoteListFile.h"
#include "tests/support/WindowControls.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo::test {

class WatchListCommands : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    ResetStringTreeHeaders(dir.Path().string() + "/");
    UseFakeQuoteRouter(router);
    RegisterWatchListWindow();
    const int monday = static_cast<int>(EncodeDate(2024, 3, 4));
    for (const char* s : {"NAB", "CBA", "WBC", "ANZ", "MQG", "BHP"}) WriteSecurity(Location("Default"), s, {{monday, 10}});
    std::filesystem::create_directories(dir.Path() / "Quote Lists");
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Quote List");
    ResetStringTreeHeaders();
    router = nullptr;
    PriceDataFixture::TearDown();
  }
  std::string ListFile() const { return (dir.Path() / "Quote Lists" / "Banks.mql").string(); }

  // Banks (the quotes given, in that order) and Miners (BHP), opened through
  // the "Quote List" command.
  TfrmWatchList* Open(std::vector<const char*> banks = {"NAB", "CBA", "WBC"}) {
    WriteQuoteListFile(ListFile(), {{"Banks", {banks.begin(), banks.end()}}, {"Miners", {"BHP"}}});
    FileDialogRecorder files;
    files.Answer({ListFile()});
    frame->Commands()->Execute("actQuotesList");
    Drain();
    QMdiSubWindow* sub = frame->ClientArea()->activeSubWindow();
    return sub ? dynamic_cast<TfrmWatchList*>(sub->widget()) : nullptr;
  }
  static QModelIndex At(TfrmWatchList* w, int group, int row = -1) {
    const QModelIndex g = w->Model->GroupIndex(group);
    return row < 0 ? g : w->Model->index(row, 0, g);
  }
  static void Focus(TfrmWatchList* w, std::vector<QModelIndex> rows) {
    auto* s = w->vdtQuotes->selectionModel();
    s->clear();
    for (const QModelIndex& i : rows) s->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!rows.empty()) s->setCurrentIndex(rows.front(), QItemSelectionModel::NoUpdate);
  }
  // "Group: Miners [...]" style captions are left aside: names and symbols.
  static std::vector<std::string> Layout(TfrmWatchList* w) {
    std::vector<std::string> out;
    for (int g = 0; g < w->WatchList->Groups.Count(); ++g) {
      const TQuoteGroup* group = w->WatchList->Groups.GetItem(g);
      std::string line = group->Name + ":";
      for (int r = 0; r < w->Model->rowCount(At(w, g)); ++r)
        line += " " + w->Model->RowAt(At(w, g, r))->Quote->Symbol.Symbol;
      out.push_back(line);
    }
    return out;
  }
  static std::string Current(TfrmWatchList* w) {
    const QModelIndex i = w->vdtQuotes->currentIndex();
    if (!i.isValid()) return "(none)";
    if (const auto* r = w->Model->RowAt(i)) return r->Quote->Symbol.Symbol;
    return w->WatchList->Groups.GetItem(w->Model->GroupAt(i)->GroupIndex)->Name;
  }
  // Opens the tool bar's drop-down, as a click on it does, and runs one item.
  static void RunMenuItem(TfrmWatchList* w, const char* button, const char* item, bool* enabled = nullptr) {
    // The bar's controls show in the frame's bar while the window is active.
    auto* b = WindowControl<QToolButton>(w->barWatchList, button);
    ASSERT_NE(b, nullptr) << button;
    ASSERT_NE(b->menu(), nullptr);
    QAction* a = b->menu()->findChild<QAction*>(item);
    ASSERT_NE(a, nullptr) << item;
    b->menu()->popup(b->mapToGlobal(QPoint(0, b->height())));
    Drain();
    if (enabled) *enabled = a->isEnabled();
    b->menu()->hide();
    if (a->isEnabled()) a->trigger();
  }
  static std::vector<std::string> Texts(const DialogRecorder& d) {
    std::vector<std::string> out;
    for (const TDialogRequest& r : d.shown) out.push_back(r.text);
    return out;
  }

  FakeQuoteRouter* router = nullptr;
  std::unique_ptr<TfrmMain> frame;
};

}  // namespace mivo::test
