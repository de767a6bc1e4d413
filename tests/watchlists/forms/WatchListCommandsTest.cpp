// The watch-list window's commands, driven from its tool bar and menus
// offscreen: "Add" through the symbol lookup (and a letter typed in the
// grid), "Delete" of the selected quotes and the action "Delete", and the
// group menu's Add, Insert, Delete and Rename, with their messages.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/ObjectFilers.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/chartwindows/forms/DialogTestSupport.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/watchlists/FakeQuoteRouter.h"
#include "tests/watchlists/forms/WatchListCommandsFixture.h"
#include "tests/support/WindowControls.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo::test {
namespace {

TEST_F(WatchListCommands, AddOpensTheSymbolLookupAndFilesTheSymbolUnderTheFocusedGroup) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->barWatchList->actions().contains(w->findChild<QAction*>("btnAdd")));

  // A letter typed in the grid opens the lookup with it; Cancel adds nothing.
  std::string initial, title;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    if (auto* e = d->findChild<QLineEdit*>("edSymbol")) initial = e->text().toStdString();
    d->reject();
  });
  QTest::keyClick(w->vdtQuotes, Qt::Key_A);
  EXPECT_EQ(title, "Symbol Lookup");
  EXPECT_EQ(initial, "A");
  EXPECT_FALSE(w->GetModified());

  Focus(w, {At(w, 1, 0)});  // BHP in Miners
  bool okEnabled = false;
  OnNextModal([&](QDialog* d) {
    d->findChild<QLineEdit*>("edSymbol")->setText("ANZ");
    Drain();
    auto* ok = d->findChild<QPushButton*>("btnOK");
    okEnabled = ok && ok->isEnabled();
    if (okEnabled) ok->click(); else d->reject();
  });
  // The lookup checks the code against the symbols database.
  GlobalProperties()->SymbolsFolder = (dir.Path() / "Data" / "Symbols").string() + "/";
  KelvarnSettings()->SetLastUsedExchange("ASX");
  ASSERT_TRUE(symbols->EnsureOpen());
  TCBTable& t = symbols->cbtblSymbols;
  t.Append();
  t.FieldByName("SYMBOL_ID").SetAsString("ANZ");
  t.FieldByName("EXCH_CODE").SetAsString("ASX");
  t.FieldByName("OCCURRENCE").SetAsInteger(1);
  t.FieldByName("INSTRUMENT").SetAsString("Stock");
  t.FieldByName("DESC").SetAsString("ANZ Bank");
  t.Post();
  w->btnAdd->trigger();
  GlobalProperties()->SymbolsFolder.clear();
  ASSERT_TRUE(okEnabled);
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB CBA WBC", "Miners: BHP ANZ"}));
  EXPECT_TRUE(w->btnSave->isEnabled());
  w->btnSave->trigger();
  TGroupedWatchList back;
  ASSERT_TRUE(back.LoadFromFile(ListFile()));
  EXPECT_EQ(back.Groups.GetItem(1)->Quotes.Count(), 2);
}

TEST_F(WatchListCommands, DeleteRemovesTheSelectedQuotesAndFocusesTheNextOne) {
  TfrmWatchList* w = Open({"NAB", "CBA", "WBC", "ANZ"});
  ASSERT_NE(w, nullptr);
  DialogRecorder dialogs;
  // Nothing focused: only a beep.
  Focus(w, {});
  EXPECT_FALSE(w->btnDelete->isEnabled());
  QTest::keyClick(w->vdtQuotes, Qt::Key_Delete);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(w->WatchList->QuoteCount(), 5);

  // A group row among the selection: the message and nothing else.
  Focus(w, {At(w, 0, 0), At(w, 1)});
  ASSERT_TRUE(w->btnDelete->isEnabled());
  w->btnDelete->trigger();
  EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{"Please delete groups from the \"Group\" button."}));
  EXPECT_EQ(w->WatchList->QuoteCount(), 5);
  EXPECT_FALSE(w->GetModified());

  // Focus goes to the first unselected next sibling, else the previous one,
  // else the group row; no question is asked.
  struct {
    std::vector<int> rows;  // in Banks; the first is focused
    const char* layout;
    const char* focusAfter;
  } cases[] = {
      {{1, 2}, "Banks: NAB ANZ", "ANZ"},
      {{1}, "Banks: NAB", "NAB"},
      {{0}, "Banks:", "Banks"},
  };
  dialogs.shown.clear();
  for (const auto& c : cases) {
    std::vector<QModelIndex> rows;
    for (int r : c.rows) rows.push_back(At(w, 0, r));
    Focus(w, rows);
    QTest::keyClick(w->vdtQuotes, Qt::Key_Delete);
    EXPECT_EQ(Layout(w).front(), c.layout);
    EXPECT_EQ(Current(w), c.focusAfter);
    EXPECT_TRUE(w->btnSave->isEnabled());
  }
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(w->btnRefresh->isEnabled());
  Focus(w, {At(w, 1, 0)});
  w->btnDelete->trigger();
  // No quotes left: Refresh and Stream are off.
  EXPECT_EQ(w->WatchList->QuoteCount(), 0);
  EXPECT_FALSE(w->btnRefresh->isEnabled());
  EXPECT_FALSE(w->btnStream->isEnabled());
  EXPECT_FALSE(w->btnDelete->isEnabled());
}

TEST_F(WatchListCommands, TheActionMenusDeleteAsksFirst) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  DialogRecorder dialogs;
  bool enabled = true;
  Focus(w, {At(w, 0)});
  RunMenuItem(w, "btnAction", "mnuDelete", &enabled);
  EXPECT_FALSE(enabled);  // a group row is no quote
  Focus(w, {At(w, 0, 1)});
  dialogs.Answer(mrNo);
  RunMenuItem(w, "btnAction", "mnuDelete", &enabled);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(Layout(w).front(), "Banks: NAB CBA WBC");
  Focus(w, {At(w, 0, 1)});
  dialogs.Answer(mrYes);
  RunMenuItem(w, "btnAction", "mnuDelete");
  EXPECT_EQ(Texts(dialogs), (std::vector<std::string>(2, "Delete this quote in the group?")));
  EXPECT_EQ(dialogs.shown[0].type, mtConfirmation);
  EXPECT_EQ(Layout(w).front(), "Banks: NAB WBC");
  EXPECT_TRUE(w->btnSave->isEnabled());
  bool save = false;
  RunMenuItem(w, "btnAction", "mnuSave", &save);
  EXPECT_TRUE(save);
  EXPECT_FALSE(w->GetModified());
}

TEST_F(WatchListCommands, TheGroupMenuAddsInsertsRenamesAndDeletesGroups) {
  TfrmWatchList* w = Open({"NAB", "CBA", "WBC", "ANZ", "MQG"});
  ASSERT_NE(w, nullptr);
  DialogRecorder dialogs;
  // What the menu offers: Add always, Insert on any row, Delete and Rename on group rows.
  struct {
    QModelIndex focus;
    bool insert, groupOnly;
  } offers[] = {{QModelIndex(), false, false}, {At(w, 0, 0), true, false}, {At(w, 0), true, true}};
  for (const auto& o : offers) {
    Focus(w, o.focus.isValid() ? std::vector<QModelIndex>{o.focus} : std::vector<QModelIndex>{});
    auto* b = WindowControl<QToolButton>(w->barWatchList, "btnGroup");
    b->menu()->popup(b->mapToGlobal(QPoint()));
    Drain();
    EXPECT_TRUE(w->mnuGroupAdd->isEnabled());
    EXPECT_EQ(w->mnuGroupInsert->isEnabled(), o.insert);
    EXPECT_EQ(w->mnuGroupDelete->isEnabled(), o.groupOnly);
    EXPECT_EQ(w->mnuGroupRename->isEnabled(), o.groupOnly);
    b->menu()->hide();
  }

  // Add: a used name is refused until a free one comes; the group goes last.
  Focus(w, {});
  dialogs.Answer(mrOk, "miners");
  dialogs.Answer(mrOk);  // the message
  dialogs.Answer(mrOk, "Oil");
  RunMenuItem(w, "btnGroup", "mnuGroupAdd");
  EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{"Enter a name for this group:",
                                                      "A group with that name already exists. Please use another.",
                                                      "Enter a name for this group:"}));
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB CBA WBC ANZ MQG", "Miners: BHP", "Oil:"}));
  EXPECT_EQ(w->WatchList->Groups.GetItem(2)->Id, 3);
  EXPECT_TRUE(w->Expanded(3));
  EXPECT_TRUE(w->btnSave->isEnabled());

  // Insert on the third of five quotes: a new group right after, holding the last three.
  Focus(w, {At(w, 0, 2)});
  dialogs.Answer(mrOk, "Regionals");
  RunMenuItem(w, "btnGroup", "mnuGroupInsert");
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB CBA", "Regionals: WBC ANZ MQG", "Miners: BHP", "Oil:"}));
  EXPECT_EQ(Current(w), "(none)");
  // Insert on a group row: an empty group before it; Cancel changes nothing.
  Focus(w, {At(w, 2)});
  dialogs.Answer(mrCancel);
  RunMenuItem(w, "btnGroup", "mnuGroupInsert");
  EXPECT_EQ(Layout(w).size(), 4u);
  Focus(w, {At(w, 2)});
  dialogs.Answer(mrOk, "Gold");
  RunMenuItem(w, "btnGroup", "mnuGroupInsert");
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB CBA", "Regionals: WBC ANZ MQG", "Gold:", "Miners: BHP",
                                                  "Oil:"}));

  // Rename keeps its own name allowed and refuses another group's.
  Focus(w, {At(w, 3)});
  dialogs.shown.clear();
  dialogs.Answer(mrOk, "Banks");
  dialogs.Answer(mrOk);
  dialogs.Answer(mrOk, "Resources");
  RunMenuItem(w, "btnGroup", "mnuGroupRename");
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[0].defaultValue, "Miners");
  EXPECT_EQ(Layout(w)[3], "Resources: BHP");

  // Delete asks; No keeps the group, Yes takes it with its quotes.
  dialogs.shown.clear();
  Focus(w, {At(w, 1)});
  dialogs.Answer(mrNo);
  RunMenuItem(w, "btnGroup", "mnuGroupDelete");
  Focus(w, {At(w, 1)});
  dialogs.Answer(mrYes);
  RunMenuItem(w, "btnGroup", "mnuGroupDelete");
  EXPECT_EQ(Texts(dialogs), (std::vector<std::string>(2, "Delete group and all quotes contained in the group?")));
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB CBA", "Gold:", "Resources: BHP", "Oil:"}));

  // Saved and read back with the new names and members.
  w->btnSave->trigger();
  TGroupedWatchList back;
  ASSERT_TRUE(back.LoadFromFile(ListFile()));
  ASSERT_EQ(back.Groups.Count(), 4);
  EXPECT_EQ(back.Groups.GetItem(2)->Name, "Resources");
  EXPECT_EQ(back.QuoteCount(), 3);

  frame->ClientArea()->activeSubWindow()->resize(900, 240);
  Focus(w, {At(w, 2)});
  Drain();
  const auto file = dir.Path() / "watch-list-groups.png";
  ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, "watch-list-groups.png");
}

}  // namespace
}  // namespace mivo::test
