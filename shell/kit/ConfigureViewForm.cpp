#include "shell/kit/ConfigureViewForm.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "base/Dialogs.h"
#include "base/Formatting.h"

namespace mivo {

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The list of columns: rows are moved by dragging within it.
class TColumnList : public QTreeWidget {
public:
  TColumnList(QWidget* parent, TfrmConfigureView* owner) : QTreeWidget(parent), owner_(owner) {}

protected:
  void dropEvent(QDropEvent* event) override {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    QTreeWidgetItem* dragged = currentItem();
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!dragged || !target || dragged == target) return;
    owner_->DropRow(indexOfTopLevelItem(dragged), indexOfTopLevelItem(target));
  }

private:
  TfrmConfigureView* owner_;
};

// Asks for a view name until it is given trimmed, not empty and valid; false
// when the user cancels.
bool AskViewName(const char* caption, const char* prompt, std::string& name,
                 const std::function<bool(const std::string&)>& valid) {
  for (;;) {
    if (!InputQuery(caption, prompt, name)) return false;
    name = Trim(name);
    if (name.empty()) {
      ShowMessage("Please enter a valid view name.");
      continue;
    }
    if (valid(name)) return true;
  }
}

}  // namespace

TfrmConfigureView::TfrmConfigureView(QWidget* parent, TStringTreeHeaders* headers)
    : QDialog(parent), headers_(headers ? headers : &StringTreeHeaders()) {
  setObjectName("frmConfigureView");
  setWindowTitle("Configure View");
  auto* grid = new QGridLayout(this);

  lblViews_ = new QLabel("&View:", this);
  lblViews_->setObjectName("lblViews");
  cbxViews_ = new QComboBox(this);
  cbxViews_->setObjectName("cbxViews");
  lblViews_->setBuddy(cbxViews_);
  lblGrids_ = new QLabel("&Grid:", this);
  lblGrids_->setObjectName("lblGrids");
  cbxGrids_ = new QComboBox(this);
  cbxGrids_->setObjectName("cbxGrids");
  lblGrids_->setBuddy(cbxGrids_);
  grid->addWidget(lblViews_, 0, 0);
  grid->addWidget(cbxViews_, 0, 1);
  grid->addWidget(lblGrids_, 1, 0);
  grid->addWidget(cbxGrids_, 1, 1);

  list_ = new TColumnList(this, this);
  list_->setObjectName("ListView");
  list_->setColumnCount(2);
  list_->setHeaderLabels({"Column", "Description"});
  list_->setRootIsDecorated(false);
  list_->setDragDropMode(QAbstractItemView::InternalMove);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->addWidget(list_, 2, 0, 1, 2);

  auto* side = new QVBoxLayout();
  up_ = new QPushButton(QString::fromUtf8("\xE2\x96\xB2"), this);
  up_->setObjectName("SpeedButton1");
  up_->setToolTip("Move up");
  down_ = new QPushButton(QString::fromUtf8("\xE2\x96\xBC"), this);
  down_->setObjectName("SpeedButton2");
  down_->setToolTip("Move down");
  side->addWidget(up_);
  side->addWidget(down_);
  side->addStretch();
  grid->addLayout(side, 2, 2);

  auto* buttons = new QHBoxLayout();
  auto button = [&](const char* text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnNew_ = button("&New", "btnNew");
  btnDelete_ = button("&Delete", "btnDelete");
  btnRename_ = button("&Rename", "btnRename");
  btnReset_ = button("R&eset", "btnReset");
  btnClear_ = button("&Clear", "btnClear");
  buttons->addStretch();
  btnOK_ = button("OK", "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = button("Cancel", "btnCancel");
  btnHelp_ = button("&Help", "btnHelp");
  grid->addLayout(buttons, 3, 0, 1, 3);

  connect(cbxViews_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) ViewChanged();
  });
  connect(cbxGrids_, &QComboBox::currentIndexChanged, this, [this] {
    if (filling_) return;
    gridName_ = cbxGrids_->currentText().toStdString();
    ViewChanged();
  });
  connect(up_, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(btnNew_, &QPushButton::clicked, this, &TfrmConfigureView::NewView);
  connect(btnDelete_, &QPushButton::clicked, this, &TfrmConfigureView::DeleteView);
  connect(btnRename_, &QPushButton::clicked, this, &TfrmConfigureView::RenameView);
  connect(btnReset_, &QPushButton::clicked, this, &TfrmConfigureView::ResetView);
  connect(btnClear_, &QPushButton::clicked, this, &TfrmConfigureView::ClearList);
  connect(btnOK_, &QPushButton::clicked, this, &TfrmConfigureView::Ok);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { EditCaption(item); });
}

void TfrmConfigureView::FillViews(const std::string& select) {
  std::vector<std::string> views, grids;
  work_.GetGridAndViewNames(formName_, views, grids);
  filling_ = true;
  cbxViews_->clear();
  for (const auto& v : views) cbxViews_->addItem(Q(v));
  const int i = cbxViews_->findText(Q(select), Qt::MatchFixedString);
  cbxViews_->setCurrentIndex(i >= 0 ? i : (cbxViews_->count() > 0 ? 0 : -1));
  filling_ = false;
}

void TfrmConfigureView::SetFormName(const std::string& formName) {
  formName_ = formName;
  work_.Clear();
  shown_ = -1;
  work_.CopyFormViews(formName, headers_->Entries());
  std::vector<std::string> views, grids;
  work_.GetGridAndViewNames(formName, views, grids);
  filling_ = true;
  cbxViews_->clear();
  for (const auto& v : views) cbxViews_->addItem(Q(v));
  cbxGrids_->clear();
  for (const auto& g : grids) cbxGrids_->addItem(Q(g));
  cbxGrids_->setCurrentIndex(cbxGrids_->count() > 0 ? 0 : -1);
  gridName_ = cbxGrids_->currentText().toStdString();
  filling_ = false;
  cbxGrids_->setVisible(false);
  lblGrids_->setVisible(false);
}

void TfrmConfigureView::SetGridName(const std::string& gridName) {
  if (formName_.empty()) throw Exception("TfrmConfigureView.SetGridName: FormName not set.");
  gridName_ = gridName;
  filling_ = true;
  cbxGrids_->setCurrentIndex(cbxGrids_->findText(Q(gridName)));
  filling_ = false;
}

void TfrmConfigureView::SetViewName(const std::string& viewName) {
  if (formName_.empty()) throw Exception("TfrmConfigureView.SetViewName: FormName not set.");
  filling_ = true;
  cbxViews_->setCurrentIndex(cbxViews_->findText(Q(viewName), Qt::MatchFixedString));
  filling_ = false;
}

std::string TfrmConfigureView::GetViewName() const { return cbxViews_->currentText().toStdString(); }

void TfrmConfigureView::SetViewButtonsVisible(bool visible) {
  btnNew_->setVisible(visible);
  btnDelete_->setVisible(visible);
  btnRename_->setVisible(visible);
}

void TfrmConfigureView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowView(GetViewName(), gridName_);
  UpdateButtons();
}

void TfrmConfigureView::ShowView(const std::string& viewName, const std::string& gridName) {
  shown_ = work_.IndexOfView(formName_, viewName, gridName);
  list_->clear();
  fixedPositions_.clear();
  if (shown_ < 0) return;
  TStringTreeHeader* e = work_.GetItem(shown_);
  scratch_ = TVTHeader();
  try {
    e->Header.SetPosition(0);
    scratch_.LoadFromStream(e->Header);
  } catch (const EStreamError&) {
    scratch_ = TVTHeader();
  }
  std::vector<std::pair<int, QTreeWidgetItem*>> rows;
  for (int i = 0; i < scratch_.Count(); ++i) {
    const TVTColumn& c = scratch_.Columns[static_cast<std::size_t>(i)];
    if (!c.Configurable) {
      fixedPositions_.push_back(c.Position);
      continue;
    }
    auto* item = new QTreeWidgetItem({Q(c.Text), Q(c.Hint)});
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    item->setCheckState(0, c.Visible() ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::UserRole, i);
    rows.emplace_back(c.Position, item);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [pos, item] : rows) list_->addTopLevelItem(item);
}

void TfrmConfigureView::ApplyList() {
  if (shown_ < 0 || shown_ >= work_.Count()) return;
  int position = 0;
  auto nextFree = [&] {
    while (std::find(fixedPositions_.begin(), fixedPositions_.end(), position) != fixedPositions_.end()) ++position;
    return position++;
  };
  for (int r = 0; r < list_->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = list_->topLevelItem(r);
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= scratch_.Count()) continue;
    TVTColumn& c = scratch_.Columns[static_cast<std::size_t>(index)];
    c.SetVisible(item->checkState(0) == Qt::Checked);
    c.Position = nextFree();
    c.Text = item->text(0).toStdString();
  }
  TStringTreeHeader* e = work_.GetItem(shown_);
  e->Header.SetPosition(0);
  scratch_.SaveToStream(e->Header);
}

void TfrmConfigureView::UpdateButtons() {
  const std::string view = GetViewName();
  const TStringTreeHeader* e = work_.Find(formName_, view, gridName_);
  const bool editable = !view.empty() && view != kDefaultViewName && !(e && e->Preset);
  btnRename_->setEnabled(editable);
  btnDelete_->setEnabled(editable);
}

void TfrmConfigureView::ViewChanged() {
  if (cbxViews_->currentIndex() >= 0 && !gridName_.empty()) {
    ApplyList();
    ShowView(GetViewName(), gridName_);
  }
  UpdateButtons();
}

void TfrmConfigureView::NewView() {
  std::string name;
  if (!AskViewName("New View", "Enter view name:", name,
                   [&](const std::string& n) { return work_.IsValidViewName(formName_, gridName_, n, true); }))
    return;
  ApplyList();
  work_.AddViewFromBase(formName_, name, cbxGrids_->currentText().toStdString());
  filling_ = true;
  cbxViews_->addItem(Q(name));
  cbxViews_->setCurrentIndex(cbxViews_->count() - 1);
  filling_ = false;
  ShowView(name, gridName_);
  UpdateButtons();
}

void TfrmConfigureView::RenameView() {
  const std::string old = GetViewName();
  if (old.empty()) return;
  std::string name = old;
  if (!AskViewName("Rename View", "New view name:", name,
                   [&](const std::string& n) { return work_.IsValidViewName(formName_, gridName_, n, true); }))
    return;
  ApplyList();
  work_.RenameView(formName_, old, name);
  FillViews(name);
  ShowView(name, gridName_);
  UpdateButtons();
}

void TfrmConfigureView::DeleteView() {
  const std::string view = GetViewName();
  if (view.empty()) return;
  if (view == kDefaultViewName) {
    ShowMessage("Default View cannot be deleted.");
    return;
  }
  if (MessageDlg("Are you sure that you want to delete view \"" + view + "\"?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  shown_ = -1;
  work_.DeleteView(formName_, view);
  filling_ = true;
  cbxViews_->removeItem(cbxViews_->findText(Q(view), Qt::MatchFixedString));
  cbxViews_->setCurrentIndex(cbxViews_->findText(kDefaultViewName));
  filling_ = false;
  ShowView(kDefaultViewName, gridName_);
  UpdateButtons();
}

void TfrmConfigureView::ResetView() {
  const std::string view = GetViewName();
  TStringTreeHeader* e = work_.Find(formName_, view, gridName_);
  const TStringTreeHeader* base = work_.Find(formName_, kBaseViewName, gridName_);
  if (!e || !base) return;  // nothing chosen: nothing to reset
  e->Header.SetBytes(base->Header.Bytes());
  ShowView(view, gridName_);
}

void TfrmConfigureView::ClearList() {
  for (int r = 0; r < list_->topLevelItemCount(); ++r) list_->topLevelItem(r)->setCheckState(0, Qt::Unchecked);
}

void TfrmConfigureView::MoveSelected(int delta) {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item) return;
  const int row = list_->indexOfTopLevelItem(item);
  const int to = row + delta;
  if (to < 0 || to >= list_->topLevelItemCount()) return;
  list_->takeTopLevelItem(row);
  list_->insertTopLevelItem(to, item);
  list_->setCurrentItem(item);
}

void TfrmConfigureView::DropRow(int draggedRow, int targetRow) {
  const int n = list_->topLevelItemCount();
  if (draggedRow < 0 || draggedRow >= n || targetRow < 0 || targetRow >= n || draggedRow == targetRow) return;
  QTreeWidgetItem* target = list_->topLevelItem(targetRow);
  QTreeWidgetItem* item = list_->takeTopLevelItem(draggedRow);
  list_->insertTopLevelItem(list_->indexOfTopLevelItem(target), item);
  list_->setCurrentItem(item);
}

void TfrmConfigureView::EditCaption(QTreeWidgetItem* item) {
  if (!item) return;
  std::string text = item->text(0).toStdString();
  if (InputQuery("Edit column heading", "Enter new column heading:", text)) item->setText(0, Q(text));
}

void TfrmConfigureView::Ok() {
  ApplyList();
  headers_->DeleteFormViews(formName_);
  for (int i = 0; i < work_.Count(); ++i) {
    const TStringTreeHeader* e = work_.GetItem(i);
    if (!e->IsBase()) headers_->Entries().Add(e->Clone());
  }
  headers_->SaveToFile();
  accept();
}

// ---------------------------------------------------------------------------
// Menus

void FillMenuButtons(QMenu* menu, const std::vector<std::string>& texts, const TViewMenuClickHandler& onClick) {
  if (!menu) return;
  menu->clear();
  for (QActionGroup* g : menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly)) delete g;
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  for (const auto& t : texts) {
    QAction* a = menu->addAction(Q(t));
    a->setCheckable(true);
    group->addAction(a);
    if (onClick) QObject::connect(a, &QAction::triggered, menu, [a, onClick] { onClick(a); });
  }
}

void FillViewsMenuFor(TStringTreeHeaders& headers, const std::string& formName, QToolButton* button,
                      const std::string& headerName, const TViewMenuClickHandler& onClick) {
  if (!button || !button->menu()) return;
  std::vector<std::string> names;
  headers.Entries().GetViewNames(formName, names, headerName);
  QMenu* menu = button->menu();
  FillMenuButtons(menu, names, onClick);
  const QList<QAction*> actions = menu->actions();
  if (actions.size() > 1) menu->insertSeparator(actions[1]);
}

void FillViewsMenu(TStringTreeHeaders& headers, const std::string& formName, QToolButton* button,
                   const TViewMenuClickHandler& onClick) {
  FillViewsMenuFor(headers, formName, button, std::string(), onClick);
}

void SelectViewMenuItem(QToolButton* button, const std::string& viewName) {
  if (!button || !button->menu()) return;
  for (QAction* a : button->menu()->actions()) {
    if (a->isSeparator() || !SameText(a->text().toStdString(), viewName)) continue;
    a->setChecked(true);
    button->setText(a->text());
  }
}

QAction* GetCheckedMenuButton(QToolButton* button) {
  if (!button) return nullptr;
  if (!button->menu()) return button->defaultAction();
  for (QAction* a : button->menu()->actions())
    if (a->isChecked()) return a;
  // Dropped down without waiting, so the caller's handler returns.
  button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
  return nullptr;
}

}  // namespace mivo
