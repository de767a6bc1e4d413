// The watch-list window's commands: adding symbols through the symbol
// lookup, deleting quotes, and the group menu.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

#include "base/Dialogs.h"
#include "chartwindows/forms/SymbolLookupForm.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/ProgressForm.h"
#include "watchlists/forms/ImportExportForm.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo {

void TfrmWatchList::BuildCommands() {
  auto dropDown = [this](const char* name, const char* caption, QMenu*& menu, const char* menuName) {
    auto* b = new QToolButton(barWatchList);
    b->setObjectName(name);
    b->setText(caption);
    menu = new QMenu(b);
    menu->setObjectName(menuName);
    b->setMenu(menu);
    // A click on the main part opens the drop-down too.
    b->setPopupMode(QToolButton::InstantPopup);
    barWatchList->insertWidget(btnStream, b);
    return b;
  };
  auto item = [this](QMenu* menu, const char* name, const char* caption, auto run) {
    auto* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, run);
    return a;
  };
  btnAction = dropDown("btnAction", "Action", popActions, "popActions");
  mnuSave = item(popActions, "mnuSave", "Save", [this] { Save(); });
  mnuSaveAs = item(popActions, "mnuSaveAs", "Save As...", [this] { SaveAs(); });
  connect(popActions, &QMenu::aboutToShow, this, [this] { UpdateActionMenu(); });

  btnGroup = dropDown("btnGroup", "Group", popGroup, "popGroup");
  mnuGroupAdd = item(popGroup, "mnuGroupAdd", "Add", [this] { GroupAdd(); });
  mnuGroupInsert = item(popGroup, "mnuGroupInsert", "Insert", [this] { GroupInsert(); });
  mnuGroupDelete = item(popGroup, "mnuGroupDelete", "Delete", [this] { GroupDelete(); });
  mnuGroupRename = item(popGroup, "mnuGroupRename", "Rename", [this] { GroupRename(); });
  connect(popGroup, &QMenu::aboutToShow, this, [this] { UpdateGroupMenu(); });
  BuildActions();

  btnAdd = new QAction("Add", this);
  btnAdd->setObjectName("btnAdd");
  barWatchList->insertAction(btnStream, btnAdd);
  connect(btnAdd, &QAction::triggered, this, [this] { AddInteractively(std::string()); });
  btnDelete = new QAction("Delete", this);
  btnDelete->setObjectName("btnDelete");
  btnDelete->setEnabled(false);
  barWatchList->insertAction(btnStream, btnDelete);
  connect(btnDelete, &QAction::triggered, this, [this] { DeleteSelectedQuotes(); });
  connect(vdtQuotes->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { UpdateToolbarStates(); });
  connect(Model, &QAbstractItemModel::modelReset, this, [this] { UpdateToolbarStates(); });
  TGlobalForms::StyleToolbar(barWatchList);
}

bool TfrmWatchList::GridKey(QKeyEvent* Event) {
  if (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  switch (Event->key()) {
    case Qt::Key_Insert: AddInteractively(std::string()); return true;
    case Qt::Key_Delete: DeleteSelectedQuotes(); return true;
    case Qt::Key_Escape:
      ClearFocusAndCells();
      return true;
    default: break;
  }
  // A letter or digit typed in the grid starts adding with that text.
  const QString text = Event->text();
  if (text.size() == 1 && text.at(0).isLetterOrNumber()) {
    AddInteractively(text.toStdString());
    return true;
  }
  return false;
}

void TfrmWatchList::AddInteractively(const std::string& InitialText) {
  TfrmSymbolLookup lookup(this);
  lookup.setObjectName("frmSymbolLookup");
  if (!InitialText.empty()) lookup.Frame()->SetSymbolText(InitialText);
  const int result = lookup.exec();
  if (result == kSymbolLookupSearch) {
    // Several symbols at once through the search.
    TfrmSymbolSearch search(this);
    search.SetMultiSelect(true);
    if (!search.Execute() || !TPriceDatabases::DefaultDatabase(true)) return;
    setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AddSymbols(search.ChosenList);
    QApplication::restoreOverrideCursor();
    setUpdatesEnabled(true);
    return;
  }
  if (result != QDialog::Accepted) return;
  AddSymbol(lookup.GetSymbolRec());
  RebuildTree(true);
}

void TfrmWatchList::AddSymbols(const TSymbolList& Symbols) {
  TfrmProgress progress(this);
  progress.setWindowTitle("Progress");
  progress.ProgressBar->setMaximum(Symbols.Count());
  progress.OnExecute = [&](bool& Cancelled) {
    for (int i = 0; i < Symbols.Count() && !Cancelled; ++i) {
      progress.ProgressBar->setValue(i + 1);
      QApplication::processEvents();
      const TSymbolRec record = Symbols.GetItem(i)->GetSymbolRec();
      if (!WatchList->Groups.ContainsSymbol(record)) AddSymbol(record);
    }
  };
  progress.ShowModal();
  RebuildTree(true);
}

void TfrmWatchList::ImportExport() {
  TfrmImportExport wizard(this);
  if (wizard.exec() != QDialog::Accepted) return;
  if (wizard.Mode == 0) {
    if (wizard.FoundSymbols.Count() == 0) return;
    Importing_ = true;
    AddSymbols(wizard.FoundSymbols);
    Importing_ = false;
    StartRefresh();
    return;
  }
  try {
    ExportToFile(wizard.Mode, wizard.GetExportFileName());
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

int TfrmWatchList::FocusedGroupIndex() const {
  const TWatchListModel::TGroupRow* g = Model->GroupAt(vdtQuotes->currentIndex());
  return g ? g->GroupIndex : -1;
}

void TfrmWatchList::ForgetQuote(const TWatchListQuote* Quote) {
  FlashQuotes.erase(std::remove_if(FlashQuotes.begin(), FlashQuotes.end(),
                                   [&](const TWatchListQuote* q) { return !Quote || q == Quote; }),
                    FlashQuotes.end());
}

void TfrmWatchList::ClearFocusAndCells() {
  vdtQuotes->selectionModel()->clear();
  vdtQuotes->setCurrentIndex(QModelIndex());
  vdtQuotes->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
  PressedCell = QModelIndex();
  HotCell = QModelIndex();
  UpdateToolbarStates();
  vdtQuotes->viewport()->update();
}

void TfrmWatchList::FocusAfterRebuild(const TWatchListQuote* Quote, int GroupIndex) {
  QModelIndex target;
  if (GroupIndex >= 0 && GroupIndex < Model->GroupCount()) {
    const QModelIndex g = Model->GroupIndex(GroupIndex);
    target = g;
    for (int r = 0; Quote && r < Model->rowCount(g); ++r)
      if (Model->RowAt(Model->index(r, 0, g))->Quote == Quote) target = Model->index(r, 0, g);
  }
  if (target.isValid())
    vdtQuotes->selectionModel()->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  UpdateToolbarStates();
}

void TfrmWatchList::UpdateToolbarStates() {
  btnDelete->setEnabled(Model->RowAt(vdtQuotes->currentIndex()) != nullptr);
  const bool any = WatchList->QuoteCount() > 0;
  btnRefresh->setEnabled(any);
  btnStream->setEnabled(any);
  btnSave->setEnabled(WatchList->IsModified());
}

void TfrmWatchList::DeleteSelectedQuotes() {
  const QModelIndex focused = vdtQuotes->currentIndex();
  if (!focused.isValid()) {
    QApplication::beep();
    return;
  }
  const QModelIndexList selected = vdtQuotes->selectionModel()->selectedRows();
  for (const QModelIndex& i : selected)
    if (!Model->RowAt(i)) {
      MessageDlg("Please delete groups from the \"Group\" button.", mtInformation, {mbOK});
      return;
    }
  auto isSelected = [&](const QModelIndex& i) { return vdtQuotes->selectionModel()->isRowSelected(i.row(), i.parent()); };
  // Focus afterwards: the first unselected sibling after the focused row,
  // else the first one before it, else its group row.
  const QModelIndex parent = focused.parent();
  QModelIndex next;
  for (int r = focused.row() + 1; !next.isValid() && r < Model->rowCount(parent); ++r)
    if (!isSelected(Model->index(r, 0, parent))) next = Model->index(r, 0, parent);
  for (int r = focused.row() - 1; !next.isValid() && r >= 0; --r)
    if (!isSelected(Model->index(r, 0, parent))) next = Model->index(r, 0, parent);
  const TWatchListModel::TRow* nextRow = Model->RowAt(next);
  const TWatchListQuote* nextQuote = nextRow ? nextRow->Quote : nullptr;
  int nextGroup = next.isValid() ? Model->GroupAt(next)->GroupIndex : Model->GroupAt(focused)->GroupIndex;

  std::vector<std::pair<int, TWatchListQuote*>> doomed;
  for (const QModelIndex& i : selected) doomed.push_back({Model->GroupAt(i)->GroupIndex, Model->RowAt(i)->Quote});
  for (auto& [group, quote] : doomed) {
    ForgetQuote(quote);
    WatchList->DeleteGroup(group, quote, &RouterObserver_);
  }
  WatchList->Modified = true;
  RebuildTree(true);
  FocusAfterRebuild(nextQuote, nextGroup);
}

void TfrmWatchList::DeleteFocusedQuote() {
  const TWatchListModel::TRow* row = Model->RowAt(vdtQuotes->currentIndex());
  if (!row) return;
  if (MessageDlg("Delete this quote in the group?", mtConfirmation, {mbYes, mbNo}) == mrYes) {
    TWatchListQuote* quote = row->Quote;
    ForgetQuote(quote);
    WatchList->DeleteQuote(FocusedGroupIndex(), row->QuoteIndex, quote, &RouterObserver_);
  }
  RebuildTree(true);
}

void TfrmWatchList::GroupAdd() {
  std::string name;
  if (!WatchList->Groups.EditGroupName(name, -1, true)) return;
  TQuoteGroup* group = WatchList->Groups.AddGroupWithId(-1);
  ExpandGroup(group->Id, true);
  group->Name = name;
  WatchList->Modified = true;
  RebuildTree(true);
}

void TfrmWatchList::GroupInsert() {
  const QModelIndex focused = vdtQuotes->currentIndex();
  const int groupIndex = FocusedGroupIndex();
  if (groupIndex < 0) return;
  // A focused quote takes itself and every later quote of its group along.
  WatchList->Selection.Clear();
  if (Model->RowAt(focused)) {
    const QModelIndex parent = focused.parent();
    for (int r = focused.row(); r < Model->rowCount(parent); ++r)
      WatchList->Selection.Add({groupIndex, Model->RowAt(Model->index(r, 0, parent))->QuoteIndex});
    WatchList->Selection.Sort();
  }
  const std::int32_t id = WatchList->Groups.InsertGroup(groupIndex, WatchList->Selection);
  WatchList->Selection.Clear();
  if (id < 0) return;
  ExpandGroup(id, true);
  ClearFocusAndCells();
  RebuildTree(true);
}

void TfrmWatchList::GroupDelete() {
  const QModelIndex focused = vdtQuotes->currentIndex();
  if (!focused.isValid() || Model->RowAt(focused)) return;
  const int groupIndex = FocusedGroupIndex();
  if (MessageDlg("Delete group and all quotes contained in the group?", mtConfirmation, {mbYes, mbNo}) == mrYes) {
    if (const TQuoteGroup* group = WatchList->Groups.GetItem(groupIndex))
      for (int q = 0; q < group->Quotes.Count(); ++q) ForgetQuote(group->Quotes.GetItem(q));
    WatchList->DeleteGroup(groupIndex, nullptr, &RouterObserver_);
  }
  RebuildTree(true);
}

void TfrmWatchList::GroupRename() {
  const QModelIndex focused = vdtQuotes->currentIndex();
  if (!focused.isValid() || Model->RowAt(focused)) return;
  TQuoteGroup* group = WatchList->Groups.GetItem(FocusedGroupIndex());
  if (!group) return;
  std::string name = group->Name;
  if (!WatchList->Groups.EditGroupName(name, group->Id, true)) return;
  group->Name = name;
  WatchList->Modified = true;
  RebuildTree(true);
}

void TfrmWatchList::UpdateGroupMenu() {
  const QModelIndex focused = vdtQuotes->currentIndex();
  const bool groupRow = focused.isValid() && !Model->RowAt(focused);
  mnuGroupAdd->setEnabled(true);
  mnuGroupInsert->setEnabled(focused.isValid());
  mnuGroupDelete->setEnabled(groupRow);
  mnuGroupRename->setEnabled(groupRow);
}

}  // namespace mivo
