#include "shell/kit/ExListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "base/Exception.h"

namespace mivo {

TExListBox::TExListBox(QWidget* parent) : QListWidget(parent) {}

void TExListBox::SetMultiSelect(bool on) {
  setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

bool TExListBox::GetSelected(int index) const {
  CheckListIndex(index, count());
  return item(index)->isSelected();
}

bool TExListBox::MayToggle(int index) {
  if (index < 0 || index >= count()) return true;
  bool can = true;
  if (item(index)->isSelected()) {
    if (OnDeselectItem) OnDeselectItem(this, index, can);
  } else {
    if (OnSelectItem) OnSelectItem(this, index, can);
  }
  return can;
}

void TExListBox::SetSelected(int index, bool selected) {
  if (!MultiSelect()) return;
  CheckListIndex(index, count());
  bool can = true;
  const bool now = item(index)->isSelected();
  if (selected && !now && OnSelectItem) OnSelectItem(this, index, can);
  if (!selected && now && OnDeselectItem) OnDeselectItem(this, index, can);
  if (can) item(index)->setSelected(selected);
}

void TExListBox::keyPressEvent(QKeyEvent* event) {
  if (MultiSelect() && event->key() == Qt::Key_Space && !MayToggle(currentRow())) {
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void TExListBox::mousePressEvent(QMouseEvent* event) {
  const Qt::KeyboardModifiers m = event->modifiers();
  if (MultiSelect() && event->button() == Qt::LeftButton && (!(m & Qt::ShiftModifier) || (m & Qt::ControlModifier))) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && !MayToggle(at.row())) {
      event->accept();
      return;
    }
  }
  QListWidget::mousePressEvent(event);
}

}  // namespace mivo
