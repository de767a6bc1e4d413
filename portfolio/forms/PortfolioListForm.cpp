#include "portfolio/forms/PortfolioListForm.h"

#include <QAction>
#include <algorithm>
#include <QHeaderView>
#include <QVBoxLayout>

#include "base/Formatting.h"
#include "portfolio/PortfolioInterface.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Portfolio List";
const char* const kCaptions[] = {"Name", "Description", "Open Trades", "Cash Balance", "Security Balance",
                                 "Total Account Value"};
const char* const kColumnNames[] = {"cxGridPortfoliosViewNameCol",       "cxGridPortfoliosViewDescCol",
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
  layout->addWidget(toolbar_);

  grid_ = new QTableWidget(0, 6, this);
  grid_->setObjectName("cxGridPortfoliosView");
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(25);
  grid_->horizontalHeader()->setStretchLastSection(true);
  for (int c = 0; c < 6; ++c) {
    auto* head = new QTableWidgetItem(kCaptions[c]);
    head->setData(Qt::UserRole, kColumnNames[c]);
    grid_->setHorizontalHeaderItem(c, head);
  }
  grid_->setColumnWidth(1, 220);
  for (int c = 3; c < 6; ++c) grid_->setColumnWidth(c, 140);
  layout->addWidget(grid_);
  connect(grid_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { actOpen_->setEnabled(row >= 0 && row < static_cast<int>(entries_.size())); });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { OpenPortfolio(); });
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
  grid_->setRowCount(static_cast<int>(entries_.size()));
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const TConsolidatedPortfolioAccount& e = entries_[r];
    const std::string texts[] = {e.Name(), e.Description(), std::to_string(e.OpenTrades()),
                                 CurrencyText(e.CashBalance()), CurrencyText(e.SecurityBalance()),
                                 CurrencyText(e.TotalValue())};
    for (int c = 0; c < 6; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(texts[c]));
      if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->setItem(r, c, item);
    }
  }
  if (grid_->rowCount() > 0) grid_->setCurrentCell(std::clamp(current, 0, grid_->rowCount() - 1), 0);
  actOpen_->setEnabled(grid_->currentRow() >= 0 && grid_->rowCount() > 0);
}

void TfrmPortfolioList::OpenPortfolio() {
  const int row = grid_->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  TPortfolioInterface::Instance().ShowPortfolioDetail(*entries_[row].Portfolio);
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
