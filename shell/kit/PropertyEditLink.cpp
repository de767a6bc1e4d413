#include "shell/kit/PropertyEditLink.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <vector>

#include "shell/kit/StringTreeView.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Where a cell stands, as rows from the top level down. The owner may rebuild
// the tree when an edit ends, freeing the edited node; the place remains.
std::vector<int> RowPath(QModelIndex Index) {
  std::vector<int> path;
  for (; Index.isValid(); Index = Index.parent()) path.insert(path.begin(), Index.row());
  return path;
}

QModelIndex AtRowPath(const QAbstractItemModel& Model, const std::vector<int>& Path, int Column) {
  QModelIndex at;
  for (std::size_t i = 0; i < Path.size(); ++i) {
    if (Path[i] >= Model.rowCount(at)) return {};
    at = Model.index(Path[i], i + 1 == Path.size() ? Column : 0, at);
  }
  return at;
}
}  // namespace

TPropertyEditLink::TPropertyEditLink(QObject* parent) : QObject(parent) {}

TPropertyEditLink::~TPropertyEditLink() { delete editor_.data(); }

QLineEdit* TPropertyEditLink::TextEditor() const { return qobject_cast<QLineEdit*>(editor_.data()); }
QComboBox* TPropertyEditLink::ComboEditor() const { return qobject_cast<QComboBox*>(editor_.data()); }

bool TPropertyEditLink::PrepareEdit(QAbstractItemView* view, TStringTreeNode* node, int column) {
  if (stopped_) return false;
  auto* tree = dynamic_cast<TVirtualStringTree*>(view);
  if (!tree) throw EInvalidCast("Invalid class typecast");
  tree_ = tree;
  node_ = node;
  column_ = column;
  delete editor_.data();
  editor_ = nullptr;
  if (!node) return false;

  std::string text = node->Text(column);
  if (OnGetText) OnGetText(node, column, text);

  switch (node->EditKind(column)) {
    case ekEdit: {
      auto* edit = new QLineEdit(tree->viewport());
      edit->hide();
      edit->setFixedHeight(tree->DefaultNodeHeight());
      edit->setFrame(false);
      if (InitialChar != 0) {
        edit->setText(QString(QChar(InitialChar)));
        edit->setCursorPosition(edit->text().size());
      } else {
        edit->setText(Q(text));
        edit->selectAll();
      }
      editor_ = edit;
      break;
    }
    case ekComboList: {
      auto* combo = new QComboBox(tree->viewport());
      combo->hide();
      combo->setEditable(false);
      if (OnFillCombo) OnFillCombo(node, column, combo);
      combo->setCurrentIndex(-1);
      if (InitialChar != 0) {
        const QString start = QString(QChar(InitialChar));
        for (int i = 0; i < combo->count(); ++i)
          if (combo->itemText(i).startsWith(start, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            break;
          }
      } else {
        combo->setCurrentIndex(combo->findText(Q(text), Qt::MatchExactly));
      }
      editor_ = combo;
      break;
    }
    default:
      return false;
  }
  editor_->installEventFilter(this);
  return true;
}

bool TPropertyEditLink::BeginEdit() {
  if (stopped_ || !editor_) return false;
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
  return true;
}

bool TPropertyEditLink::CancelEdit() {
  if (!stopped_) {
    stopped_ = true;
    if (editor_) {
      editor_->removeEventFilter(this);
      editor_->hide();
    }
    if (tree_) tree_->setFocus();
    emit editingCancelled();
  }
  return true;
}

bool TPropertyEditLink::Commit() {
  if (!editor_) return false;
  const QLineEdit* edit = TextEditor();
  const QComboBox* combo = ComboEditor();
  const std::string text = combo ? combo->currentText().toStdString()
                                 : edit ? edit->text().left(1024).toStdString() : std::string();
  if (OnValidate) {
    try {
      OnValidate(node_, column_, text);
    } catch (const std::exception&) {
      return false;  // refused: the editor stays open
    }
  }
  if (stopped_) return false;
  stopped_ = true;
  editor_->removeEventFilter(this);
  if (node_ && text != node_->Text(column_)) {
    tree_->Model()->SetNodeText(node_, column_, text);
    DoEdited(node_, column_, text);
  }
  editor_->hide();
  emit editingEnded();
  return true;
}

bool TPropertyEditLink::EndEdit() {
  Commit();
  return !stopped_;
}

void TPropertyEditLink::Finish() { Commit(); }

bool TPropertyEditLink::TryEndEdit() {
  Commit();
  return stopped_;
}

void TPropertyEditLink::DoEdited(TStringTreeNode* node, int column, const std::string& text) {
  if (OnEdited) OnEdited(node, column, text);
}

QRect TPropertyEditLink::GetBounds() const { return editor_ ? editor_->geometry() : QRect(); }

void TPropertyEditLink::SetBounds(QRect rect) {
  if (OnGetBounds)
    OnGetBounds(node_, column_, rect);
  else
    rect.setLeft(rect.left() + 6);
  if (editor_) {
    if (TextEditor()) rect.setHeight(editor_->height());
    editor_->setGeometry(rect);
  }
}

void TPropertyEditLink::ForgetEditor() {
  if (editor_) editor_->deleteLater();
  editor_ = nullptr;
}

bool TPropertyEditLink::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  QComboBox* combo = ComboEditor();
  QLineEdit* edit = TextEditor();
  const bool listOpen = combo && combo->view() && combo->view()->isVisible();
  const bool plain = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (!plain) return false;
      if (listOpen) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          combo->hidePopup();
          TryEndEdit();
          return true;
        }
        return false;
      }
      TVirtualStringTree* tree = tree_;
      const int column = column_;
      const std::vector<int> path = tree && node_ ? RowPath(tree->Model()->IndexOf(node_, column)) : std::vector<int>();
      if (!TryEndEdit()) return true;
      ForgetEditor();
      if (tree && !path.empty()) {
        const QModelIndex here = AtRowPath(*tree->Model(), path, column);
        const QModelIndex next = key == Qt::Key_Up ? tree->indexAbove(here) : tree->indexBelow(here);
        if (here.isValid() && next.isValid()) {
          const QModelIndex cell = next.sibling(next.row(), column);
          tree->setCurrentIndex(cell);
          tree->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        tree->setFocus();
      }
      return true;  // Enter has no further use once the editor is gone
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
      if (!ColumnNavigation) return false;
      bool leave = false;
      if (combo) {
        leave = plain && !listOpen;
      } else if (edit) {
        // These two ignore modifier keys.
        leave = key == Qt::Key_Left ? edit->cursorPosition() == 0 && !edit->hasSelectedText()
                                    : edit->cursorPosition() == edit->text().size();
      }
      if (!leave) return false;
      TVirtualStringTree* tree = tree_;
      const int column = column_;
      const std::vector<int> path = tree && node_ ? RowPath(tree->Model()->IndexOf(node_, column)) : std::vector<int>();
      if (!TryEndEdit()) return true;
      ForgetEditor();
      if (tree && !path.empty()) {
        const int to = column + (key == Qt::Key_Left ? -1 : 1);
        if (to >= 0 && to < tree->Model()->columnCount()) tree->setCurrentIndex(AtRowPath(*tree->Model(), path, to));
        tree->setFocus();
      }
      return true;
    }
    default:
      return false;
  }
}

bool TPropertyEditLink::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_.data()) {
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (HandleKey(k->key(), k->modifiers())) return true;
    } else if (event->type() == QEvent::FocusOut) {
      auto* f = static_cast<QFocusEvent*>(event);
      // The drop-down list taking the focus does not end the edit.
      if (f->reason() != Qt::PopupFocusReason && !stopped_) TryEndEdit();
    }
  }
  return QObject::eventFilter(watched, event);
}

TPropertyEditLink* TPropertyEditLink::StartEdit(TVirtualStringTree* tree, TStringTreeNode* node, int column,
                                                char initialChar, bool columnNavigation,
                                                const std::function<void(TPropertyEditLink&)>& setup) {
  if (!tree || !node) return nullptr;
  auto* link = new TPropertyEditLink(tree);
  link->InitialChar = initialChar;
  link->ColumnNavigation = columnNavigation;
  if (setup) setup(*link);
  if (!link->PrepareEdit(tree, node, column)) {
    delete link;
    return nullptr;
  }
  link->SetBounds(tree->visualRect(tree->Model()->IndexOf(node, column)));
  link->BeginEdit();
  return link;
}

}  // namespace mivo
