#include "portfolio/forms/ClassificationForms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Formatting.h"
#include "database/SymbolsClassificationTypes.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/DrawingUtils.h"
#include "platform/qt/SystemColors.h"

namespace mivo {

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

TClassificationList* Classifications() { return SymbolsDatabase->GetClassifications(); }

QComboBox* EditableCombo(const char* Name, QWidget* Parent) {
  auto* box = new QComboBox(Parent);
  box->setObjectName(Name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

QPushButton* Button(const char* Name, const char* Caption, QWidget* Parent) {
  auto* b = new QPushButton(Caption, Parent);
  b->setObjectName(Name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------

TfrmNewClassification::TfrmNewClassification(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmNewClassification");
  setWindowTitle("New Classification");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  category_ = new QLineEdit("USER", this);
  category_->setObjectName("edCategory");
  category_->setReadOnly(true);
  level1_ = EditableCombo("cbxLevel1", this);
  level2_ = EditableCombo("cbxLevel2", this);
  level3_ = new QLineEdit(this);
  level3_->setObjectName("edLevel3");
  form->addRow("Category:", category_);
  form->addRow("Level 1:", level1_);
  form->addRow("Level 2:", level2_);
  form->addRow("Level 3:", level3_);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto* ok = Button("btnOK", "&OK", this);
  ok->setDefault(true);
  auto* cancel = Button("btnCancel", "&Cancel", this);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  if (TClassificationList* list = Classifications()) {
    TClassificationNodeList& top = list->Tree();
    const int at = top.IndexOfName(category_->text().toStdString());
    if (TClassificationNode* node = at >= 0 ? top.GetItem(at) : nullptr)
      for (int i = 0; i < node->Children().Count(); ++i)
        level1_->addItem(QString::fromStdString(node->Children().GetItem(i)->Description));
  }
  level1_->setCurrentIndex(-1);
  level1_->setEditText("");
}

void TfrmNewClassification::LoadClassification(const TClassification& Classification) {
  setWindowTitle("Edit Classification");
  editing_ = true;
  id_ = Classification.Id;
  category_->setText(QString::fromStdString(Classification.ClassType));
  const auto& pairs = Classification.Pairs;
  if (pairs.size() > 0) level1_->setEditText(QString::fromStdString(pairs[0].second));
  if (pairs.size() > 1) level2_->setEditText(QString::fromStdString(pairs[1].second));
  if (pairs.size() > 2) level3_->setText(QString::fromStdString(pairs[2].second));
}

void TfrmNewClassification::OkClicked() {
  // A level counts only under the one above it; texts are kept as typed.
  TClassificationFields fields;
  const std::string l1 = level1_->currentText().toStdString();
  const std::string l2 = level2_->currentText().toStdString();
  const std::string l3 = level3_->text().toStdString();
  if (!Trim(l1).empty()) {
    fields.emplace_back("Level 1", l1);
    if (!Trim(l2).empty()) {
      fields.emplace_back("Level 2", l2);
      if (!Trim(l3).empty()) fields.emplace_back("Level 3", l3);
    }
  }
  if (TClassificationList* list = Classifications()) {
    const std::string category = category_->text().toStdString();
    if (editing_) list->Update(id_, category, fields);
    else list->AddClassification(category, fields);
  }
  accept();
}

// ---------------------------------------------------------------------------

TfrmClassifications::TfrmClassifications(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmClassifications");
  setWindowTitle("Classifications");
  for (int depth = 0; depth < 5; ++depth) colours_[depth] = platform::LightenColor(clSilver, depth * 20);
  auto* layout = new QHBoxLayout(this);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("vstClassifications");
  tree_->setHeaderLabels({"Classification"});
  tree_->setStyleSheet("QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }");
  layout->addWidget(tree_, 1);
  auto* buttons = new QVBoxLayout;
  auto* add = Button("btnNew", "&New", this);
  ok_ = Button("btnOK", "&OK", this);
  delete_ = Button("btnDelete", "&Delete", this);
  auto* help = Button("btnHelp", "&Help", this);
  auto* cancel = Button("btnCancel", "&Cancel", this);
  edit_ = Button("btnEdit", "&Edit", this);
  for (QPushButton* b : {add, ok_, delete_, help, cancel, edit_}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, [this] { NewClicked(); });
  connect(edit_, &QPushButton::clicked, this, [this] { EditClicked(); });
  connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { FocusChanged(); });
  Refresh();
  FocusChanged();
  resize(420, 360);
}

void TfrmClassifications::Refresh() {
  tree_->clear();
  TClassificationList* list = Classifications();
  if (!list) return;
  std::function<void(const TClassificationNodeList&, QTreeWidgetItem*, int)> fill =
      [&](const TClassificationNodeList& nodes, QTreeWidgetItem* parent, int depth) {
        for (int i = 0; i < nodes.Count(); ++i) {
          const TClassificationNode* node = nodes.GetItem(i);
          auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
          row->setText(0, QString::fromStdString(node->Description));
          row->setData(0, kIdRole, node->ClassificationId);
          if (depth < 5) row->setBackground(0, platform::ToQColor(colours_[depth]));
          fill(node->Children(), row, depth + 1);
        }
      };
  fill(list->Tree(), nullptr, 0);
}

std::int32_t TfrmClassifications::FocusedId() const {
  const QTreeWidgetItem* row = tree_->currentItem();
  return row ? row->data(0, kIdRole).toInt() : 0;
}

void TfrmClassifications::FocusChanged() {
  const std::int32_t id = FocusedId();
  ok_->setEnabled(id != 0);
  delete_->setEnabled(id < 0);
  edit_->setEnabled(id < 0);
}

void TfrmClassifications::NewClicked() {
  TfrmNewClassification dialog(this);
  if (dialog.exec() == QDialog::Accepted) Refresh();
}

void TfrmClassifications::EditClicked() {
  if (!tree_->currentItem()) return;
  TClassificationList* list = Classifications();
  const TClassification* found = list ? list->FindById(FocusedId()) : nullptr;
  if (!found) return;
  TfrmNewClassification dialog(this);
  dialog.LoadClassification(*found);
  if (dialog.exec() == QDialog::Accepted) Refresh();
}

void TfrmClassifications::OkClicked() {
  if (!tree_->currentItem()) return;
  result_ = FocusedId();
  accept();
}

}  // namespace mivo
