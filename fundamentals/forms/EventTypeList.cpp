#include "fundamentals/forms/EventTypeList.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace mivo {

namespace {

class TEventTypeDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem o(Option);
    initStyleOption(&o, Index);
    const bool selected = o.state & QStyle::State_Selected;
    if (selected)
      P->fillRect(o.rect, QColor(0xB8, 0xC7, 0xD3));  // 0xD3C7B8 as a Windows colour
    else if (Index.row() % 2 == 1)
      P->fillRect(o.rect, Qt::white);
    else
      P->fillRect(o.rect, o.palette.base());
    // The check box, then the text two pixels in.
    QStyleOptionButton check;
    const int box = o.rect.height() - 4;
    check.rect = QRect(o.rect.left() + 2, o.rect.top() + 2, box, box);
    check.state = (Index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off) |
                  QStyle::State_Enabled;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, P);
    P->setPen(Qt::black);
    P->drawText(o.rect.adjusted(box + 6, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, o.text);
  }
};

}  // namespace

QListWidget* NewEventTypeList(QWidget* Parent) {
  auto* list = new QListWidget(Parent);
  list->setObjectName("clbEventTypes");
  list->setItemDelegate(new TEventTypeDelegate(list));
  return list;
}

void FillEventTypes(QListWidget* List, const TFundamentalEventsCalendar::TEventTypes& Types) {
  const QSignalBlocker block(List);
  List->clear();
  for (const auto& [name, id] : Types) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), List);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setData(Qt::UserRole, id);
  }
}

std::vector<int> CheckedEventTypes(const QListWidget* List) {
  std::vector<int> types;
  for (int i = 0; i < List->count(); ++i)
    if (List->item(i)->checkState() == Qt::Checked) types.push_back(List->item(i)->data(Qt::UserRole).toInt());
  return types;
}

}  // namespace mivo
