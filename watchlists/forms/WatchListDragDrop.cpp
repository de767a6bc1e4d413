// Moving quotes between groups by drag and drop. A drag carries the address
// of its source window under a private type; drops from anything else are
// refused.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>

#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/RememberedDialogs.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo {

std::set<TfrmWatchList*>& OpenWatchLists() {
  static std::set<TfrmWatchList*> windows;
  return windows;
}

QStringList TWatchListModel::mimeTypes() const { return {kWatchListQuotesMime}; }

QMimeData* TWatchListModel::mimeData(const QModelIndexList&) const {
  auto* data = new QMimeData;
  data->setData(kWatchListQuotesMime, QByteArray::number(reinterpret_cast<quintptr>(&Window_)));
  return data;
}

namespace {
// The open watch-list window a drag comes from, or null.
TfrmWatchList* SourceOf(const QMimeData* Data) {
  if (!Data || !Data->hasFormat(kWatchListQuotesMime)) return nullptr;
  bool ok = false;
  const quintptr address = Data->data(kWatchListQuotesMime).toULongLong(&ok);
  if (!ok) return nullptr;
  for (TfrmWatchList* w : OpenWatchLists())
    if (reinterpret_cast<quintptr>(w) == address) return w;
  return nullptr;
}
}  // namespace

bool TfrmWatchList::GridDrag(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* e = static_cast<QDragMoveEvent*>(Event);
      const QPoint at = e->position().toPoint();
      if (SourceOf(e->mimeData()) && at.y() >= 0 && Model->GroupAt(vdtQuotes->indexAt(at))) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(Event);
      TfrmWatchList* source = SourceOf(e->mimeData());
      if (!source) {
        e->ignore();
        return true;
      }
      // The source removes nothing itself: the lists do the moving.
      e->setDropAction(Qt::CopyAction);
      e->accept();
      DropQuotes(*source, e->position().toPoint());
      return true;
    }
    default: return false;
  }
}

void TfrmWatchList::DropQuotes(TfrmWatchList& Source, const QPoint& At) {
  if (At.y() < 0) return;
  const TWatchListModel::TGroupRow* target = Model->GroupAt(vdtQuotes->indexAt(At));
  if (!target) return;
  TQuoteGroup* group = WatchList->Groups.GetItem(target->GroupIndex);
  if (!group) return;
  const QModelIndexList selected = Source.vdtQuotes->selectionModel()->selectedRows();
  if (&Source != this) {
    // Another list's quotes are not ours to move: their symbols join the
    // target group, the other list keeps its own.
    bool added = false;
    for (const QModelIndex& i : selected)
      if (const TWatchListModel::TRow* r = Source.Model->RowAt(i))
        if (!WatchList->Groups.ContainsSymbol(r->Quote->Symbol)) {
          AddSymbolToGroup(r->Quote->Symbol, group->Id);
          added = true;
        }
    if (added) RebuildTree(true);
    return;
  }
  WatchList->Selection.Clear();
  bool any = false;
  for (const QModelIndex& i : selected) {
    const TWatchListModel::TRow* r = Model->RowAt(i);
    if (!r) continue;
    const int from = Model->GroupAt(i)->GroupIndex;
    if (from == target->GroupIndex) continue;
    if (!WatchList->AddToSelection(from, r->QuoteIndex)) break;
    any = true;
  }
  if (!any) return;
  const int answer = MessageDlgDontAskReg("Move selected quotes to \"" + group->Name + "\"", mtConfirmation,
                                          {mbYes, mbNo}, 0, platform::kCurrentUserRoot,
                                          KelvarnSettings()->BaseKey() + "WatchList", "DoNotAskMoveAgain");
  if (answer == mrNo) {
    WatchList->Selection.Clear();
    return;
  }
  WatchList->MoveSelectionToGroup(target->GroupIndex);
  ClearFocusAndCells();
  RebuildTree(false);
  btnSave->setEnabled(true);
  Resort();
  // The moved quotes come out selected.
  QItemSelection moved;
  for (int g = 0; g < Model->GroupCount(); ++g) {
    const QModelIndex gi = Model->GroupIndex(g);
    for (int r = 0; r < Model->rowCount(gi); ++r)
      if (Model->RowAt(Model->index(r, 0, gi))->Quote->Moved)
        moved.select(Model->index(r, 0, gi), Model->index(r, kWatchListColumnCount - 1, gi));
  }
  vdtQuotes->selectionModel()->select(moved, QItemSelectionModel::ClearAndSelect);
}

}  // namespace mivo
