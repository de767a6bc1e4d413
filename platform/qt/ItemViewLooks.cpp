#include "platform/qt/ItemViewLooks.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace mivo::platform {

namespace {

QHeaderView* ColumnHeader(QAbstractItemView* View) {
  if (auto* tree = qobject_cast<QTreeView*>(View)) return tree->header();
  if (auto* table = qobject_cast<QTableView*>(View)) return table->horizontalHeader();
  return nullptr;
}

bool ColumnShown(QAbstractItemView* View, int Column) {
  if (auto* tree = qobject_cast<QTreeView*>(View)) return !tree->isColumnHidden(Column);
  if (auto* table = qobject_cast<QTableView*>(View)) return !table->isColumnHidden(Column);
  return true;
}

int NeededWidth(QAbstractItemView* View, QHeaderView* Header, int Column, int MaxWidth) {
  const int header = Header->isHidden() ? 0 : Header->sectionSizeHint(Column);
  const int cells = std::min(View->sizeHintForColumn(Column), MaxWidth);
  return std::max(header, cells);
}

// Keeps the note in the middle of the pane and shown only while no row is.
class TEmptyNote : public QLabel {
public:
  explicit TEmptyNote(QAbstractItemView* View) : QLabel(View->viewport()), view_(View) {
    setObjectName("lblEmptyNote");
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(110, 110, 110));
    setPalette(p);
    View->viewport()->installEventFilter(this);
    View->installEventFilter(this);
    Follow();
  }
  void Follow() {
    if (!view_) return;
    QAbstractItemModel* model = view_->model();
    if (model != model_) {
      if (model_) disconnect(model_, nullptr, this, nullptr);
      model_ = model;
      if (model_) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
          connect(model_, signal, this, [this] { Place(); });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { Place(); });
        connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { Place(); });
      }
    }
    Place();
  }
  void Place() {
    if (!view_) return;
    const bool empty = !model_ || model_->rowCount() == 0;
    setGeometry(view_->viewport()->rect().adjusted(8, 8, -8, -8));
    setVisible(empty && !text().isEmpty());
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Resize || Event->type() == QEvent::Show) Follow();
    // A model given to the view later is followed as soon as the pane paints.
    else if (Event->type() == QEvent::Paint && view_ && view_->model() != model_) Follow();
    return QLabel::eventFilter(Watched, Event);
  }

private:
  QPointer<QAbstractItemView> view_;
  QPointer<QAbstractItemModel> model_;
};

TEmptyNote* NoteOf(const QAbstractItemView* View) {
  return View ? View->viewport()->findChild<TEmptyNote*>("lblEmptyNote", Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void FitColumnsToHeaderAndContents(QAbstractItemView* View, int MaxWidth) {
  QHeaderView* header = ColumnHeader(View);
  if (!header || !View->model()) return;
  for (int c = 0; c < header->count(); ++c) {
    if (!ColumnShown(View, c) || header->sectionResizeMode(c) != QHeaderView::Interactive) continue;
    const int needed = NeededWidth(View, header, c, MaxWidth);
    if (header->sectionSize(c) < needed) header->resizeSection(c, needed);
  }
}

int ColumnsWidth(QAbstractItemView* View) {
  QHeaderView* header = ColumnHeader(View);
  if (!header) return View->sizeHint().width();
  int width = 0;
  for (int c = 0; c < header->count(); ++c)
    if (ColumnShown(View, c)) width += std::max(header->sectionSize(c), NeededWidth(View, header, c, 360));
  const int frame = 2 * View->frameWidth();
  const int bar = View->verticalScrollBar() ? View->verticalScrollBar()->sizeHint().width() : 0;
  int rowHeader = 0;
  if (auto* table = qobject_cast<QTableView*>(View); table && table->verticalHeader()->isVisible())
    rowHeader = table->verticalHeader()->width();
  return width + frame + bar + rowHeader;
}

void SetEmptyNote(QAbstractItemView* View, const QString& Text) {
  if (!View) return;
  TEmptyNote* note = NoteOf(View);
  if (!note) note = new TEmptyNote(View);
  note->setText(Text);
  note->Follow();
}

QString ShownEmptyNote(const QAbstractItemView* View) {
  TEmptyNote* note = NoteOf(View);
  if (!note) return {};
  // Shown: the view's model has no rows (visibility also needs a shown view).
  const QAbstractItemModel* model = View->model();
  return (!model || model->rowCount() == 0) ? note->text() : QString();
}

}  // namespace mivo::platform
