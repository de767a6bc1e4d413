#include "optionquotes/forms/SavedAnalysesForm.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "optionquotes/forms/DialogButtons.h"
#include "optionquotes/forms/OptionChainFrame.h"
#include "options/OptionTransactions.h"
#include "options/OptionsClasses.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "options/UnderlyingAssets.h"
#include "core/ObjectFilers.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/kit/ImageHolder.h"
#include "shell/forms/MainCommands.h"
#include "shell/kit/StringTreeView.h"
#include "shell/kit/VirtualTreeUtils.h"

namespace mivo {

namespace {
constexpr int kHelpContext = 14202;
constexpr int kDefaultGroupPanelWidth = 185, kDefaultGroupsWidth = 145;
constexpr int kGroupImage = 131;  // the group picture of the program's small images
// The catalogue's "Name", "Modified" and "Strategy Type" columns.
const TIntArray kStrategyColumns = {60, 61, 46};

QPushButton* Button(QWidget* parent, const char* caption, const char* name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

QTreeWidget* Tree(QWidget* parent, const char* name, const QStringList& columns) {
  auto* t = new QTreeWidget(parent);
  t->setObjectName(name);
  t->setColumnCount(static_cast<int>(columns.size()));
  t->setHeaderLabels(columns);
  t->setRootIsDecorated(false);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  // The program's header and banded rows: white and the band colour in turn.
  TVirtualTreeUtils::StyleTree(t);
  TVirtualTreeUtils::InstallRowColors(t, false);
  t->header()->setSectionsMovable(true);
  return t;
}

std::string SettingsFolder() { return MainProgramFolder().string() + "/"; }
}  // namespace

TfrmStrategies::TfrmStrategies(QWidget* owner) : QDialog(owner) {
  setObjectName("frmStrategies");
  setWindowTitle("Saved Analyses");
  resize(640, 380);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  pnlGroups = new QWidget(splitter_);
  pnlGroups->setObjectName("pnlGroups");
  vdtGroups = Tree(pnlGroups, "vdtGroups", {"Groups"});
  vdtGroups->setAcceptDrops(true);
  vdtGroups->viewport()->setAcceptDrops(true);
  vdtGroups->viewport()->installEventFilter(this);
  btnAddGroup = Button(pnlGroups, "&Add Group", "btnAddGroup");
  btnDeleteGroup = Button(pnlGroups, "D&elete Group", "btnDeleteGroup");
  btnDeleteGroup->setEnabled(false);
  auto* groupButtons = new QHBoxLayout;
  groupButtons->addWidget(btnAddGroup);
  groupButtons->addWidget(btnDeleteGroup);
  auto* left = new QVBoxLayout(pnlGroups);
  left->setContentsMargins(0, 0, 0, 0);
  left->addWidget(vdtGroups, 1);
  left->addLayout(groupButtons);

  vdtStrategies = Tree(splitter_, kStrategyViewGrid, {"Name", "Modified", "Strategy Type"});
  vdtStrategies->header()->setStretchLastSection(true);
  vdtStrategies->setColumnWidth(0, 150);
  vdtStrategies->setColumnWidth(1, 80);
  vdtStrategies->setDragEnabled(true);
  ShowColumnView();
  vdtStrategies->viewport()->installEventFilter(this);

  btnNew = Button(this, "&New", "btnNew");
  btnOpen = Button(this, "&Open", "btnOpen");
  btnOpen->setDefault(true);
  btnRename = Button(this, "&Rename", "btnRename");
  btnDelete = Button(this, "&Delete", "btnDelete");
  btnClose = Button(this, "&Close", "btnClose");
  btnHelp = Button(this, "&Help", "btnHelp");
  for (QPushButton* b : {btnOpen, btnRename, btnDelete}) b->setEnabled(false);
  auto* right = new QVBoxLayout;
  for (QPushButton* b : {btnNew, btnOpen, btnRename, btnDelete, btnClose, btnHelp}) right->addWidget(b);
  right->addStretch();
  auto* main = new QHBoxLayout(this);
  main->addWidget(splitter_, 1);
  main->addLayout(right);

  int panelWidth = kDefaultGroupPanelWidth, groupsWidth = kDefaultGroupsWidth;
  try {
    auto entry = TFormSettings::GetSettings(objectName().toStdString(), SettingsFolder());
    panelWidth = entry->ReadInteger("pnlGroupWidth", kDefaultGroupPanelWidth);
    groupsWidth = entry->ReadInteger("GroupsWidth", kDefaultGroupsWidth);
  } catch (const std::exception&) {
    // an unreadable settings file keeps the defaults
  }
  splitter_->setSizes({panelWidth, std::max(100, width() - panelWidth)});
  vdtGroups->setColumnWidth(0, groupsWidth);

  connect(btnNew, &QPushButton::clicked, this, [this] { NewClicked(); });
  connect(btnOpen, &QPushButton::clicked, this, [this] { OpenClicked(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { RenameClicked(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowDialogHelp(kHelpContext, nullptr); });
  connect(btnAddGroup, &QPushButton::clicked, this, [this] { AddGroupClicked(); });
  connect(btnDeleteGroup, &QPushButton::clicked, this, [this] { DeleteGroupClicked(); });
  connect(vdtGroups, &QTreeWidget::currentItemChanged, this, [this] { GroupFocusChanged(); });
  connect(vdtStrategies, &QTreeWidget::currentItemChanged, this, [this] { StrategyFocusChanged(); });
  connect(vdtStrategies, &QTreeWidget::itemDoubleClicked, this, [this] { OpenClicked(); });

  if (MainDatabase) {
    try {
      std::vector<std::string> names;
      MainDatabase->LoadSelectionGroups(names, kStrategyGroupType);
      for (const std::string& n : names) groups_.AddGroup(n);
    } catch (const std::exception&) {
      // without the main store the groups come from the trades alone
    }
  }
  strategies_ = TOptionStrategies::Create();
  strategies_->Attach(this);
  setWindowTitle(QString::fromStdString(strategies_->Name.empty() ? "Saved Analyses" : strategies_->Name));
  Refresh();
  if (vdtStrategies->topLevelItemCount() > 0) {
    vdtStrategies->setFocus();
    vdtStrategies->setCurrentItem(vdtStrategies->topLevelItem(0));
  }
}

TfrmStrategies::~TfrmStrategies() {
  if (strategies_) strategies_->Detach(this);
}

void TfrmStrategies::done(int Result) {
  SaveLayout();
  QDialog::done(Result);
}

// The columns as the user left them last time: the view "Default View".
void TfrmStrategies::ShowColumnView() {
  TStringTreeHeaders& views = StringTreeHeaders();
  const TTextWidthFunc width = HeaderTextWidth(vdtStrategies->header());
  views.InitTreeColumns(kStrategyViewForm, kStrategyViewGrid, columns_, kStrategyColumns,
                        static_cast<int>(kStrategyColumns.size()) - 1, width);
  columns_.AutoSizeIndex = 2;  // "Strategy Type" takes the width left
  TVTHeader shown = columns_;
  views.LoadView(kStrategyViewForm, kDefaultViewName, kStrategyViewGrid, shown, width);
  // A damaged or foreign view keeps the columns this grid knows.
  if (shown.Count() != columns_.Count()) shown = columns_;
  ShowHeaderOnView(shown, *vdtStrategies->header());
}

void TfrmStrategies::SaveLayout() {
  StringTreeHeaders().SaveView(kStrategyViewForm, kDefaultViewName, kStrategyViewGrid,
                               HeaderOfView(columns_, *vdtStrategies->header()), false);
  try {
    auto entry = TFormSettings::GetSettings(objectName().toStdString(), SettingsFolder());
    const QList<int> sizes = splitter_->sizes();
    entry->WriteInteger("pnlGroupWidth", sizes.isEmpty() ? kDefaultGroupPanelWidth : sizes.front());
    entry->WriteInteger("GroupsWidth", vdtGroups->columnWidth(0));
    TFormSettings::SaveSettings(objectName().toStdString(), *entry, SettingsFolder());
  } catch (const std::exception&) {
    // an unreadable settings file only loses the layout
  }
}

std::vector<TTradeBase*> TfrmStrategies::TradesOf(const std::string& Name) const {
  return AnalysisTrades(*strategies_, Name);
}

void TfrmStrategies::Refresh() {
  refreshing_ = true;
  GroupAnalyses(*strategies_, groups_);
  if (selectedGroup_ >= groups_.Count()) selectedGroup_ = groups_.Count() - 1;
  if (selectedGroup_ == -1 && groups_.Count() > 0) selectedGroup_ = 0;

  vdtGroups->clear();
  for (int i = 0; i < groups_.Count(); ++i) {
    auto* item = new QTreeWidgetItem(vdtGroups, {QString::fromStdString(groups_.GetItem(i)->Name)});
    item->setIcon(0, QIcon(TImageHolder::ContextMenuImage(kGroupImage)));
    if (i == selectedGroup_) vdtGroups->setCurrentItem(item);
  }
  const std::string focused = FocusedAnalysis();
  vdtStrategies->clear();
  if (const TGroup* g = groups_.GetItem(selectedGroup_)) {
    for (const TSavedAnalysisRow& row : SavedAnalysisRows(*strategies_, *g)) {
      auto* item = new QTreeWidgetItem(vdtStrategies, {QString::fromStdString(row.Name), QString::fromStdString(row.Modified),
                                                       QString::fromStdString(row.StrategyType)});
      item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
      if (SameText(row.Name, focused)) vdtStrategies->setCurrentItem(item);
    }
  }
  btnDeleteGroup->setEnabled(selectedGroup_ >= 0 && vdtStrategies->topLevelItemCount() == 0);
  refreshing_ = false;
  StrategyFocusChanged();
}

std::string TfrmStrategies::FocusedAnalysis() const {
  const QTreeWidgetItem* item = vdtStrategies->currentItem();
  return item ? item->text(0).toStdString() : std::string();
}

void TfrmStrategies::Reload() {
  TPortfolioInterface::Instance().LoadOptionStrategies(*strategies_);
  Refresh();
}

void TfrmStrategies::Update(std::int32_t Code, const std::string& /*Data*/) {
  if (Code == 41 || Code == 42 || Code == 43) Refresh();
  else if (Code == 45 || Code == 47) Reload();
}

void TfrmStrategies::GroupFocusChanged() {
  if (refreshing_) return;
  const QTreeWidgetItem* item = vdtGroups->currentItem();
  selectedGroup_ = item ? vdtGroups->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
  Refresh();
}

void TfrmStrategies::StrategyFocusChanged() {
  const bool focused = vdtStrategies->currentItem() != nullptr;
  for (QPushButton* b : {btnOpen, btnRename, btnDelete}) b->setEnabled(focused);
}

void TfrmStrategies::NewClicked() {
  TPortfolioInterface::Instance().ShowOptionCrossTab(true);
  done(mrOk);
}

void TfrmStrategies::OpenClicked() {
  if (FocusedAnalysis().empty()) {
    MessageDlg("Please select a Strategy to open.", mtInformation, {mbOK});
    return;
  }
  done(mrYes);
}

void TfrmStrategies::RenameClicked() {
  const std::string old = FocusedAnalysis();
  const std::vector<TTradeBase*> trades = TradesOf(old);
  if (trades.empty()) return;
  std::string name = old;
  if (!TPortfolioInterface::Instance().PromptTradeName(name, trades.front()->TradeID)) return;
  for (TTradeBase* t : trades) {
    t->Description = name;
    t->Save();
  }
  Refresh();
}

void TfrmStrategies::DeleteClicked() {
  const std::string name = FocusedAnalysis();
  if (name.empty()) return;
  if (MessageDlg("Are you sure you wish to delete this Strategy?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  std::vector<std::int32_t> ids;
  for (TTradeBase* t : TradesOf(name)) ids.push_back(t->TradeID);
  for (std::int32_t id : ids)
    if (!PortfolioDatabase || !PortfolioDatabase->DeleteTrade(id, true)) {
      // The trades deleted so far stay deleted; the list shows what is left.
      Reload();
      return;
    }
  strategies_->Notify(47, name);
  TPortfolioInterface::NotifyWindows(47, name);
}

bool TfrmStrategies::AskGroupName(std::string& Name) {
  Name.clear();
  if (!groups_.PromptGroupName(Name)) return false;
  if (MainDatabase) MainDatabase->AddSelectionGroup(kStrategyGroupType, Name);
  groups_.AddGroup(Name);
  return true;
}

void TfrmStrategies::AddGroupClicked() {
  std::string name;
  if (AskGroupName(name)) Refresh();
}

void TfrmStrategies::DeleteGroupClicked() {
  const TGroup* g = groups_.GetItem(selectedGroup_);
  if (!g || !g->Paths.empty()) return;
  groups_.DeleteGroup(kStrategyGroupType, g->Name);
  selectedGroup_ = -1;
  Refresh();
  refreshing_ = true;
  vdtGroups->setCurrentItem(nullptr);
  vdtGroups->clearSelection();
  refreshing_ = false;
}

void TfrmStrategies::DropAnalysis(const std::string& Name, const QPoint& At) {
  const std::vector<TTradeBase*> trades = TradesOf(Name);
  if (trades.empty() || At.y() < 0) return;
  std::string group;
  if (const QTreeWidgetItem* item = vdtGroups->itemAt(At))
    group = item->text(0).toStdString();
  else if (!AskGroupName(group))
    return;
  for (TTradeBase* t : trades) {
    t->Group = group;
    t->Save();
  }
  Refresh();
}

bool TfrmStrategies::eventFilter(QObject* Watched, QEvent* Event) {
  if (vdtStrategies && Watched == vdtStrategies->viewport() && Event->type() == QEvent::MouseMove) {
    auto* m = static_cast<QMouseEvent*>(Event);
    if ((m->buttons() & Qt::LeftButton) && vdtStrategies->currentItem()) {
      auto* drag = new QDrag(vdtStrategies);
      auto* data = new QMimeData;
      data->setData(kAnalysisMime, vdtStrategies->currentItem()->text(0).toUtf8());
      drag->setMimeData(data);
      drag->exec(Qt::MoveAction);
      return true;
    }
  }
  if (vdtGroups && Watched == vdtGroups->viewport()) {
    if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
      auto* e = static_cast<QDragMoveEvent*>(Event);
      if (e->mimeData()->hasFormat(kAnalysisMime)) {
        e->acceptProposedAction();
        return true;
      }
    } else if (Event->type() == QEvent::Drop) {
      auto* e = static_cast<QDropEvent*>(Event);
      if (e->mimeData()->hasFormat(kAnalysisMime)) {
        e->acceptProposedAction();
        DropAnalysis(QString::fromUtf8(e->mimeData()->data(kAnalysisMime)).toStdString(), e->position().toPoint());
        return true;
      }
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

bool TfrmStrategies::GetSelectedTradeDetails(std::array<std::unique_ptr<TTradeDetailBase>, kMaxOpenedDetails>& Details) {
  const std::string name = FocusedAnalysis();
  if (name.empty()) {
    MessageDlg("Please select a Strategy to open.", mtInformation, {mbOK});
    return false;
  }
  return LoadAnalysisDetails(*strategies_, name, Details) > 0;
}

void OpenSelectedAnalysis(TfrmStrategies& Dialog) {
  std::array<std::unique_ptr<TTradeDetailBase>, kMaxOpenedDetails> details;
  if (!Dialog.GetSelectedTradeDetails(details)) return;
  std::vector<TTradeDetailBase*> others;
  for (std::size_t i = 1; i < details.size(); ++i)
    if (details[i]) others.push_back(details[i].get());
  TPortfolioInterface::Instance().ShowOptionAnalysis(*details[0], std::string(), true, others, std::string());
}

void RegisterSavedAnalysesDialog() {
  RegisterDialogClass("TfrmStrategies", [](QWidget* owner) -> std::unique_ptr<QDialog> {
    auto dialog = std::make_unique<TfrmStrategies>(owner);
    TfrmStrategies* d = dialog.get();
    QObject::connect(d, &QDialog::finished, d, [d](int result) {
      if (result == mrYes) OpenSelectedAnalysis(*d);
    });
    return dialog;
  });
}

}  // namespace mivo
