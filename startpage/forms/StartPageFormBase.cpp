#include "startpage/forms/StartPageFormBase.h"

#include <QFontMetrics>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QItemSelectionModel>
#include <QTreeView>

namespace mivo {

TStartPageFormBase::TStartPageFormBase(QWidget* Owner) : QWidget(Owner) {
  setWindowFlags(Qt::Widget);  // no border of its own: it is docked into the page
  setAutoFillBackground(true);
}

QVBoxLayout* TStartPageFormBase::AddHeader(const char* Caption, QHBoxLayout*& Row) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setObjectName("mvskpHeader");
  header->setAttribute(Qt::WA_StyledBackground);
  header->setStyleSheet("#mvskpHeader { background-color: #A4A4A4; } QLabel { color: white; font-weight: bold; }");
  Row = new QHBoxLayout(header);
  Row->setContentsMargins(5, 2, 2, 2);
  Row->addWidget(new QLabel(Caption, header));
  column->addWidget(header);
  return column;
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
