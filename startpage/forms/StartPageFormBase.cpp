#include "startpage/forms/StartPageFormBase.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

namespace mivo {

TStartPageFormBase::TStartPageFormBase(QWidget* Owner) : QWidget(Owner) {
  setWindowFlags(Qt::Widget);  // no border of its own: it is docked into the page
  setAutoFillBackground(true);
}

void TStartPageFormBase::PrepareHeader(QTreeView* Tree) {
  QHeaderView* header = Tree->header();
  header->setFixedHeight(18);
  header->setStyleSheet(
      "QHeaderView::section { background-color: #A4A4A4; color: white; font-family: Tahoma; font-size: 8pt;"
      " font-weight: bold; border: 0px; padding-left: 5px; }");
  QFont bold = header->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  QAbstractItemModel* model = Tree->model();
  if (!model) return;
  for (int c = 0; c < model->columnCount(); ++c) {
    const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int least = metrics.horizontalAdvance(caption) + 16;
    if (header->sectionSize(c) < least) header->resizeSection(c, least);
  }
}

void TStartPageFormBase::AlternateRowErase(QTreeView* Tree) {
  QPalette p = Tree->palette();
  p.setColor(QPalette::Base, QColor(0xE3, 0xEA, 0xEE));       // even rows $EEEAE3
  p.setColor(QPalette::AlternateBase, QColor(Qt::white));     // odd rows
  Tree->setPalette(p);
  Tree->setAlternatingRowColors(true);
}

void TStartPageFormBase::SelectFocusedNode(QTreeView* Tree, bool Selected) {
  QAbstractItemModel* model = Tree->model();
  if (!model || !Tree->selectionModel()) return;
  QModelIndex current = Tree->currentIndex();
  if (!current.isValid() && model->rowCount() > 0) {
    current = model->index(0, 0);
    Tree->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  }
  if (!current.isValid()) return;
  Tree->selectionModel()->select(current, (Selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                              QItemSelectionModel::Rows);
}

}  // namespace mivo
