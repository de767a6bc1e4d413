#pragma once
// The action cells of the results grids: a centred picture in a one-pixel
// frame, drawn hot under the mouse, which the grids follow over their
// viewport and forget when it leaves.
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

#include <functional>

#include "shell/kit/ImageHolder.h"

namespace mivo {

// The cell filled, framed and with the application's picture of that number (none below 0).
inline void PaintActionCell(QPainter* Painter, const QRect& Cell, const QColor& Fill, const QColor& Frame, int Icon) {
  Painter->fillRect(Cell, Fill);
  Painter->setPen(Frame);
  Painter->drawRect(Cell.adjusted(0, 0, -1, -1));
  if (Icon >= 0) Painter->drawPixmap(Cell.center().x() - 8, Cell.center().y() - 8, TImageHolder::ContextMenuImage(Icon));
}

// Follows a move or a leave of the grid's viewport; repaints when the cell changed.
inline void TrackActionCell(QTableView* Grid, QEvent* Event, const std::function<bool(const QModelIndex&)>& IsAction,
                            int& Record, int& Column) {
  int record = -1, column = -1;
  if (Event->type() == QEvent::MouseMove) {
    const QModelIndex i = Grid->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
    if (i.isValid() && IsAction(i)) {
      record = i.row();
      column = i.column();
    }
  } else if (Event->type() != QEvent::Leave) {
    return;
  }
  if (record == Record && column == Column) return;
  Record = record;
  Column = column;
  Grid->viewport()->update();
}

// Enter or Return pressed: the grids open the focused row's chart.
inline bool IsEnterKey(const QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(Event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A results grid's events: the hovered action cell on its viewport, Enter
// on the grid runs OnEnter. True when the event was taken.
inline bool FilterResultsGridEvent(QTableView* Grid, QObject* Watched, QEvent* Event,
                                   const std::function<bool(const QModelIndex&)>& IsAction, int& Record, int& Column,
                                   const std::function<void()>& OnEnter) {
  if (Watched == Grid->viewport()) {
    TrackActionCell(Grid, Event, IsAction, Record, Column);
  } else if (Watched == Grid && IsEnterKey(Event)) {
    OnEnter();
    return true;
  }
  return false;
}

}  // namespace mivo
