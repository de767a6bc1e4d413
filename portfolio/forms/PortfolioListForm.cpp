#include "portfolio/forms/PortfolioListForm.h"

#include <QAction>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/AccountListForm.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Portfolio List";
constexpr int kColumns = 8;
constexpr int kIncludeCol = 0, kImageCol = 1, kFirstMoneyCol = 5;
const char* const kCaptions[] = {"", "", "Name", "Description", "Open Trades", "Cash Balance", "Security Balance",
                                 "Total Account Value"};
const char* const kColumnNames[] = {"cxGridPortfoliosViewIncludeCol",    "cxGridPortfoliosViewImageCol",
                                    "cxGridPortfoliosViewNameCol",       "cxGridPortfoliosViewDescCol",
                                    "cxGridPortfoliosViewTransCol",      "cxGridPortfoliosViewCashBalCol",
                                    "cxGridPortfoliosViewSecurityBalCol", "cxGridPortfoliosViewTotalValCol"};

std::string CurrencyText(double v) { return FormatFloat("$#,##0.00", v); }

}  // namespace

int TConsolidatedPortfolioAccount::OpenTrades() const {
  int n = 0;
  for (int i = 0; i < Portfolio->Positions.Count(); ++i) n += Portfolio->Positions.GetPosition(i)->Trades.Count();
  return n;
}

TfrmPortfolioList::TfrmPortfolioList(QWidget* owner) : TSubjectForm(owner), accounts_(true) {
  setObjectName("frmPortfolioList");
  setWindowTitle("Portfolios");
  FormType = tabPortfolio;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("dxBarPortfolios");
  QAction* refresh = toolbar_->addAction("Refresh");
  refresh->setObjectName("actDemandData");
  refresh->setToolTip("Refresh");
  connect(refresh, &QAction::triggered, this, &TfrmPortfolioList::Reload);
  actOpen_ = toolbar_->addAction("Open");
  actOpen_->setObjectName("actOpen");
  actOpen_->setEnabled(false);
  connect(actOpen_, &QAction::triggered, this, &TfrmPortfolioList::OpenPortfolio);
  QAction* add = toolbar_->addAction("New");
  add->setObjectName("actNew");
  connect(add, &QAction::triggered, this, &TfrmPortfolioList::NewPortfolio);
  actEdit_ = toolbar_->addAction("Edit");
  actEdit_->setObjectName("actEdit");
  actEdit_->setEnabled(false);
  connect(actEdit_, &QAction::triggered, this, &TfrmPortfolioList::EditPortfolio);
  actDelete_ = toolbar_->addAction("Delete");
  actDelete_->setObjectName("actDelete");
  actDelete_->setEnabled(false);
  connect(actDelete_, &QAction::triggered, this, &TfrmPortfolioList::DeletePortfolio);
  layout->addWidget(toolbar_);

  grid_ = new QTableWidget(0, kColumns, this);
  grid_->setObjectName("cxGridPortfoliosView");
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(25);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->horizontalHeader()->setSectionsMovable(false);
  for (int c = 0; c < kColumns; ++c) {
    auto* head = new QTableWidgetItem(kCaptions[c]);
    head->setData(Qt::UserRole, kColumnNames[c]);
    grid_->setHorizontalHeaderItem(c, head);
  }
  grid_->setColumnWidth(kIncludeCol, 26);
  grid_->setColumnWidth(kImageCol, 26);
  grid_->setColumnWidth(3, 220);
  for (int c = kFirstMoneyCol; c < kColumns; ++c) grid_->setColumnWidth(c, 140);
  layout->addWidget(grid_, 1);

  // The footer: one row of sums under the money columns, kept as wide as
  // the grid's columns.
  footer_ = new QTableWidget(1, kColumns, this);
  footer_->setObjectName("cxGridPortfoliosViewFooter");
  footer_->horizontalHeader()->setVisible(false);
  footer_->verticalHeader()->setVisible(false);
  footer_->verticalHeader()->setDefaultSectionSize(25);
  footer_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  footer_->setSelectionMode(QAbstractItemView::NoSelection);
  footer_->setFocusPolicy(Qt::NoFocus);
  footer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  footer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  footer_->horizontalHeader()->setStretchLastSection(true);
  footer_->setFixedHeight(27);
  for (int c = 0; c < kColumns; ++c) footer_->setColumnWidth(c, grid_->columnWidth(c));
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, footer_,
          [this](int c, int, int w) { footer_->setColumnWidth(c, w); });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_->horizontalScrollBar(),
          &QScrollBar::setValue);
  layout->addWidget(footer_);

  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    const bool any = row >= 0 && row < static_cast<int>(entries_.size());
    actOpen_->setEnabled(any);
    actEdit_->setEnabled(any);
    actDelete_->setEnabled(any && entries_[row].Kind == 0);
  });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    if (column != kIncludeCol) OpenPortfolio();
  });
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || item->column() != kIncludeCol) return;
    const int row = item->row();
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    entries_[row].Include = item->checkState() == Qt::Checked;
    UpdateFooter();
  });
  auto* enter = new QAction(grid_);
  enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  enter->setShortcutContext(Qt::WidgetShortcut);
  connect(enter, &QAction::triggered, this, &TfrmPortfolioList::OpenPortfolio);
  grid_->addAction(enter);
  resize(900, 360);
  Reload();
}

TfrmPortfolioList::~TfrmPortfolioList() {
  // The rows point into the accounts.
  entries_.clear();
}

void TfrmPortfolioList::Reload() {
  entries_.clear();
  accounts_.Load();
  for (int a = 0; a < accounts_.Count(); ++a) {
    TAccount* account = accounts_.GetAccount(a);
    for (int p = 0; p < account->Portfolios.Count(); ++p)
      entries_.push_back({account->Portfolios.GetPortfolio(p), 0});
  }
  RefreshView();
}

void TfrmPortfolioList::RefreshView() {
  const int current = grid_->currentRow();
  filling_ = true;
  grid_->setRowCount(static_cast<int>(entries_.size()));
  const QIcon own = style()->standardIcon(QStyle::SP_DirIcon);
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const TConsolidatedPortfolioAccount& e = entries_[r];
    auto* include = new QTableWidgetItem;
    include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    include->setCheckState(e.Include ? Qt::Checked : Qt::Unchecked);
    grid_->setItem(r, kIncludeCol, include);
    auto* image = new QTableWidgetItem;
    image->setIcon(own);
    grid_->setItem(r, kImageCol, image);
    const std::string texts[] = {e.Name(), e.Description(), std::to_string(e.OpenTrades()),
                                 CurrencyText(e.CashBalance()), CurrencyText(e.SecurityBalance()),
                                 CurrencyText(e.TotalValue())};
    for (int c = 2; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(texts[c - 2]));
      if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->setItem(r, c, item);
    }
  }
  filling_ = false;
  if (grid_->rowCount() > 0) grid_->setCurrentCell(std::clamp(current, 0, grid_->rowCount() - 1), 2);
  const TConsolidatedPortfolioAccount* focused = Focused();
  actOpen_->setEnabled(focused != nullptr);
  actEdit_->setEnabled(focused != nullptr);
  actDelete_->setEnabled(focused && focused->Kind == 0);
  UpdateFooter();
}

void TfrmPortfolioList::UpdateFooter() {
  double sums[3] = {0, 0, 0};
  for (const TConsolidatedPortfolioAccount& e : entries_) {
    if (!e.Include) continue;
    sums[0] += e.CashBalance();
    sums[1] += e.SecurityBalance();
    sums[2] += e.TotalValue();
  }
  for (int i = 0; i < 3; ++i) {
    auto* item = new QTableWidgetItem(QString::fromStdString(CurrencyText(sums[i])));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer_->setItem(0, kFirstMoneyCol + i, item);
  }
}

TConsolidatedPortfolioAccount* TfrmPortfolioList::Focused() {
  const int row = grid_->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[row];
}

void TfrmPortfolioList::OpenPortfolio() {
  if (TConsolidatedPortfolioAccount* e = Focused()) TPortfolioInterface::Instance().ShowPortfolioDetail(*e->Portfolio);
}

void TfrmPortfolioList::NewPortfolio() { ShowPortfolioCreate(this); }

void TfrmPortfolioList::EditPortfolio() {
  TConsolidatedPortfolioAccount* e = Focused();
  if (!e) return void(MessageDlg("Please select a Portfolio to Edit.", mtInformation, {mbOK}));
  if (TPortfolioInterface::Instance().EditPortfolio(*e->Portfolio)) RefreshView();
}

void TfrmPortfolioList::DeletePortfolio() {
  TConsolidatedPortfolioAccount* e = Focused();
  if (!e) return void(MessageDlg("Please select a Portfolio to Delete.", mtInformation, {mbOK}));
  if (!TPortfolioInterface::Instance().DeletePortfolio(*e->Portfolio)) return;
  // The window may already have reloaded on the deletion's broadcast.
  Reload();
}

void TfrmPortfolioList::Update(std::int32_t code, const std::string& data) {
  // Saved, deleted or new transactions, portfolios and accounts change the values.
  switch (code) {
    case 41: case 42: case 43: case 44: case 47: case 48: case 51: Reload(); break;
    default: break;
  }
  TSubjectForm::Update(code, data);
}

void RegisterPortfolioListWindow() {
  TGlobalForms::UnregisterWindowClass(kClassCaption);
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmPortfolioList>("TfrmPortfolioList"));
}

}  // namespace mivo
