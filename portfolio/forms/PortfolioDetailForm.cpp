#include "portfolio/forms/PortfolioDetailForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "base/Formatting.h"
#include "base/DateTime.h"
#include "core/MivoKinds.h"
#include "database/SymbolsDatabaseUnit.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/AccountDetailForm.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/kit/ViewMenus.h"

namespace mivo {

namespace {
TPortfolioOptionLinker& OptionLinker() {
  static TPortfolioOptionLinker linker;
  return linker;
}

constexpr const char* kFormName = "PortfolioDetail";
constexpr const char* kClassCaption = "Portfolio Details";
constexpr const char* kTreeNames[5] = {"vstPositions", "vstTrades", "vstTransactions", "vstOrders", "vstGreeks"};
constexpr const char* kPageCaptions[5] = {" Positions ", " Trades ", " Transactions ", " Orders ", "Greeks"};
constexpr std::uint32_t kAllStatuses = (1u << tsActive) | (1u << tsClosed);

// Display fields a transaction row under a trade on the Trades page shows as "-".
const std::set<int>& TradeChildDashFields() {
  static const std::set<int> fields = [] {
    std::set<int> s;
    for (const char* name :
         {"mdfRunningCash", "mdfRootProdCode", "mdfRootProd", "mdfDescription", "mdfMultiplier", "mdfExpiryDate",
          "mdfExTypeCode", "mdfLastActive", "mdfLast", "mdfCumSalesValue", "mdfBroker", "mdfMargin",
          "mdfForecastProfit", "mdfLeg", "mdfRowHeading", "mdfProfitPoints", "mdfProfitDollars", "mdfEntryPrice",
          "mdfChange", "mdfChangePercent", "mdfDirection", "mdfTradeSymbol", "mdfReason", "mdfExit", "mdfStatus",
          "mdfAvgPrice", "mdfNetResult", "mdfDaysInTrade", "mdfRealisedCost", "mdfRealisedProfit", "mdfPeriodHeld",
          "mdfBrokeragePercent", "mdfEntryValue", "mdfExchange", "mdfRank", "mdfStock", "mdfStrategy",
          "mdfConstruction", "mdfStockPrice", "mdfCost", "mdfMaxProfit1", "mdfMaxRisk", "mdfProbProfit", "mdfOdds",
          "mdfDays", "mdfVolume", "mdfOpenInterest", "mdfOddsOverProbOdds", "mdfExpectedProfit",
          "mdfMaxProfitOverRisk", "mdfMaxProfitOverCost", "mdfOrderPrice", "mdfOrderDate", "mdfRho",
          "mdfOptionsChain"}) {
      TMivoDisplayField f;
      if (TryTextToDisplayField(name, f)) s.insert(f);
    }
    return s;
  }();
  return fields;
}

int FieldOf(std::int32_t id) { return ColumnTagToDisplayField(id < 0 ? -id : id); }

std::string TypeText(TTransBase& t) {
  std::string s = t.GetTypeText();
  if (t.GetTransType() == ttBuy || t.GetTransType() == ttSell) s += " (" + t.GetEntryExitText() + ")";
  return s;
}

std::string Whole(double v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

}  // namespace

// The Total rows are bold and half again as high as the others.
class TTotalRowDelegate : public QStyledItemDelegate {
public:
  TTotalRowDelegate(TfrmPortfolioDetail& w, int tag, QObject* parent) : QStyledItemDelegate(parent), w_(w), tag_(tag) {}
  bool IsTotal(const QModelIndex& index) const {
    if (index.parent().isValid()) return false;
    const TPortfolioRow row = w_.RowAt(tag_, index);
    return (tag_ == 0 && row.Kind == 4) || (tag_ == 4 && row.Kind == 0 && index.row() == index.model()->rowCount() - 1);
  }
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (IsTotal(index)) option->font.setBold(true);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (IsTotal(index)) size.setHeight(static_cast<int>(std::lround(size.height() * 1.5)));
    return size;
  }

private:
  TfrmPortfolioDetail& w_;
  int tag_;
};

// The portfolio's notifications reach the window apart from the broadcast.
class TfrmPortfolioDetail::TPortfolioObserver : public IObserver {
public:
  explicit TPortfolioObserver(TfrmPortfolioDetail& w) : w_(w) {}
  void Update(std::int32_t code, const std::string& data) override { w_.PortfolioChanged(code, data); }

private:
  TfrmPortfolioDetail& w_;
};

const TIntArray& TfrmPortfolioDetail::ColumnIds(int tag) {
  static const TIntArray ids[5] = {
      {58, 12, 80, 55, 7, 56, 57, 27, 8, 10, -50, 51, 52, 118},
      {54, 2, -80, 12, -55, 56, 153, 7, 27, 8, -10, -50, 57, 158, 118, 51, 52},
      {5, 2, 80, 12, 6, 7, 8, 9, 10},
      {5, 2, 80, 12, 131, 132, 147, 148, 145, 146},
      {54, 2, 12, 7, 27, 57, 38, 104, 103, 102, 101, 133},
  };
  return ids[tag];
}

TfrmPortfolioDetail::TfrmPortfolioDetail(QWidget* owner) : TSubjectForm(owner) {
  setObjectName("frmPortfolioDetail");
  setWindowTitle("Portfolio Detail");
  FormType = tabPortfolio;
  observer_ = std::make_unique<TPortfolioObserver>(*this);
  for (int i = 0; i < 5; ++i) focusMemory_[i].Tag = i;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildActionMenu();
  BuildToolbar();
  layout->addWidget(toolbar_);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("pcPortfolio");
  layout->addWidget(pages_);
  for (int tag = 0; tag < 5; ++tag) {
    auto* tree = new TVirtualStringTree(pages_, kTreeNames[tag]);
    tree->setProperty("Tag", tag);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
      UpdateActionMenu();
      actionMenu_->popup(tree->viewport()->mapToGlobal(at));
    });
    connect(tree, &QTreeView::doubleClicked, this, [this, tag] {
      if (tag == 3)
        FillOrder();
      else if (tag <= 2)
        ModifyTransaction();
    });
    connect(tree, &QTreeView::expanded, this, [this, tag](const QModelIndex& i) {
      const std::string key = KeyOf(tag, RowOf(trees_[tag]->Model()->NodeOf(i)));
      if (!rebuilding_ && !key.empty() && std::find(expandedKeys_.begin(), expandedKeys_.end(), key) == expandedKeys_.end())
        expandedKeys_.push_back(key);
    });
    connect(tree, &QTreeView::collapsed, this, [this, tag](const QModelIndex& i) {
      const std::string key = KeyOf(tag, RowOf(trees_[tag]->Model()->NodeOf(i)));
      if (!rebuilding_) expandedKeys_.erase(std::remove(expandedKeys_.begin(), expandedKeys_.end(), key), expandedKeys_.end());
    });
    if (tag == 0 || tag == 4) {
      tree->setUniformRowHeights(false);
      tree->setItemDelegate(new TTotalRowDelegate(*this, tag, tree));
    }
    if (tag == 2 || tag == 3) {
      tree->header()->setSectionsClickable(true);
      connect(tree->header(), &QHeaderView::sectionClicked, this, [this, tag](int s) { SortFlat(tag, s); });
    }
    InitStringTreeColumns(StringTreeHeaders(), kFormName, *tree, ColumnIds(tag),
                          static_cast<int>(ColumnIds(tag).size()) - 1);
    trees_[tag] = tree;
    pages_->addTab(tree, kPageCaptions[tag]);
  }
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    statusButtonAction_->setVisible(page == 1);
    if (QAction* a = Action("actConfigureView")) a->setEnabled(page >= 0 && page <= 3);
  });
  pages_->setCurrentIndex(1);
  statusButtonAction_->setVisible(true);
  SetTradeStatusFilter("Active Trades");
  FillViewsMenu(StringTreeHeaders(), kFormName, viewsButton_, [this](QAction* a) { ApplyView(a->text().toStdString()); });
  ApplyView(KelvarnSettings()->GetStringTreeSetting(kFormName, "Default View"));
  resize(900, 500);
}

TfrmPortfolioDetail::~TfrmPortfolioDetail() {
  if (portfolio_) {
    if (streaming_) portfolio_->SetLiveQuotes(false, observer_.get());
    portfolio_->Detach(observer_.get());
  }
  // Each order belongs to one list; the portfolio frees what it owns.
  portfolio_.reset();
}

QAction* TfrmPortfolioDetail::Action(const std::string& name) const {
  return findChild<QAction*>(QString::fromStdString(name));
}

void TfrmPortfolioDetail::BuildActionMenu() {
  actionMenu_ = new QMenu(this);
  actionMenu_->setObjectName("pmActions");
  auto add = [this](QMenu* menu, const char* name, const char* caption, auto slot) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  auto sub = [this](const char* name, const char* caption) {
    QMenu* m = actionMenu_->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
  };
  QMenu* buySell = sub("mnuBuySell", "Buy/Sell");
  for (auto [name, caption] : {std::pair{"actEquities", "Equities"}, {"actForex", "Forex"},
                               {"actFutures", "Futures"}, {"actWarrants", "Warrants"}})
    add(buySell, name, caption, [this] { EnterTransaction(); });
  add(buySell, "actOptions", "Options", [this] {
    TPortfolioInterface::Instance().NewTransactionToday(portfolio_.get(), 0, TSymbolRec(), currency_);
  });
  // The entry dialogs of the portfolio's account, in the display currency.
  using TNewEntry = TPersistedTransactionBase* (TPortfolioInterface::*)(std::int32_t, std::int32_t, const std::string&);
  auto entry = [this, add](QMenu* menu, const char* name, const char* caption, TNewEntry op) {
    add(menu, name, caption, [this, op] {
      if (portfolio_) (TPortfolioInterface::Instance().*op)(portfolio_->ID, portfolio_->DefaultAccountID, currency_);
    });
  };
  using I = TPortfolioInterface;
  QMenu* transfer = sub("mnuTransfer", "Transfer");
  entry(transfer, "actCashIn", "Cash In", &I::NewCashIn);
  entry(transfer, "actCashOut", "Cash Out", &I::NewCashOut);
  entry(transfer, "actStockIn", "Stock In", &I::NewTransferStockIn);
  entry(transfer, "actStockOut", "Stock Out", &I::NewTransferStockOut);
  QMenu* capital = sub("mnuCapitalAdjustments", "Capital Adjustments");
  add(capital, "actStockSplit", "Stock Split", [this] {
    if (portfolio_) TPortfolioInterface::Instance().NewStockSplit(portfolio_->ID, portfolio_->DefaultAccountID);
  });
  entry(capital, "actDividendReInvestment", "Dividend ReInvestment", &I::NewDividendReinvestment);
  QMenu* income = sub("mnuIncomeExpense", "Income/Expense");
  entry(income, "actDividendIncome", "Dividend Income", &I::NewDividendIncome);
  entry(income, "actInterestIncome", "Interest Income", &I::NewInterestIncome);
  entry(income, "actInterestExpense", "Interest Expense", &I::NewInterestExpense);
  actionMenu_->addSeparator()->setObjectName("sepActions1");
  add(actionMenu_, "actDeleteTrade", "Delete Trade", [this] { DeleteTrade(); });
  add(actionMenu_, "actCreateTradeExits", "Create Trade Exits", [this] { CreateTradeExits(); });
  QAction* active = add(actionMenu_, "actTradeIsActive", "Trade Is Active", [this] { ToggleTradeActive(); });
  active->setCheckable(true);
  add(actionMenu_, "actTradeAnalysis", "Trade Analysis", [this] {
    const TPortfolioRow r = FocusedRow(pages_->currentIndex());
    if (!r.Trade || r.Trade->Kind != trOption || !portfolio_) return;
    TTradeDetail detail;
    detail.LoadFromPortfolio(*portfolio_, r.Trade->TradeID);
    TPortfolioInterface::Instance().ShowOptionAnalysis(detail, "CrossTab", true, {}, std::string());
  });
  actionMenu_->addSeparator()->setObjectName("sepActions2");
  add(actionMenu_, "actModifyTransaction", "Modify Transaction", [this] { ModifyTransaction(); });
  add(actionMenu_, "actDeleteTransaction", "Delete Transaction", [this] { DeleteTransaction(); });
  add(actionMenu_, "actFillOrder", "Fill Order", [this] { FillOrder(); });
  add(actionMenu_, "actCancelOrder", "Cancel Order", [this] { CancelOrder(); });
  actionMenu_->addSeparator()->setObjectName("sepActions3");
  actionsFor_ = sub("mnuActionsFor", "Actions for ...");
  add(actionsFor_, "actOptionGraphs", "Option Graphs", [this] {
    const TPortfolioRow r = FocusedRow(pages_->currentIndex());
    if (r.Transaction && r.Transaction->GetSymbol().Instrument == "Option") {
      const TSymbolRec s = r.Transaction->GetSymbol();
      TPortfolioInterface::Instance().ShowOptionGraphs(&s);
    }
  });
  add(actionsFor_, "actPriceData", "Price Data", [this] { TGlobalForms::OpenPriceData(actionSymbol_); });
  add(actionsFor_, "actFundamentalData", "Fundamental Data",
      [this] { TGlobalForms::OpenFundamentalDetail(actionSymbol_); });
  add(actionsFor_, "actPriceChart", "Price Chart", [this] {
    TGlobalForms::OpenChart(actionSymbol_, actionSymbol_.Symbol, KelvarnSettings()->ReadString("Charts", "DefaultTemplate", ""),
                            "", "", 0, -1, nullptr, -1, 0, 0);
  });
  add(actionsFor_, "actInformation", "Information", [this] { TGlobalForms::OpenCompanyProfile(0, actionSymbol_); });
  actionMenu_->addSeparator()->setObjectName("sepActions4");
  add(actionMenu_, "actConfigureView", "Configure View", [this] {
    SaveViews();
    TfrmConfigureView dialog(this, &StringTreeHeaders());
    dialog.setProperty("HelpContext", 7125);
    dialog.SetFormName(kFormName);
    dialog.SetGridName(CurrentTree()->objectName().toStdString());
    dialog.SetViewName(viewName_);
    if (dialog.exec() != QDialog::Accepted) return;
    FillViewsMenu(StringTreeHeaders(), kFormName, viewsButton_,
                  [this](QAction* a) { ApplyView(a->text().toStdString()); });
    const std::string chosen = dialog.GetViewName();
    viewName_.clear();
    ApplyView(chosen);
  });
  connect(actionMenu_, &QMenu::aboutToShow, this, [this] { UpdateActionMenu(); });
}

void TfrmPortfolioDetail::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("dxBarPortfolioDetail");
  QAction* refresh = toolbar_->addAction("Refresh");
  refresh->setObjectName("actDemandData");
  connect(refresh, &QAction::triggered, this, [this] {
    SetAnalysisDate(DayNumber(Now()));
    if (portfolio_) portfolio_->RequestQuotes(observer_.get());
  });
  auto* action = new QToolButton(toolbar_);
  action->setObjectName("btnAction");
  action->setText("Action");
  action->setMenu(actionMenu_);
  action->setPopupMode(QToolButton::InstantPopup);
  toolbar_->addWidget(action);
  streamAction_ = toolbar_->addAction("Stream");
  streamAction_->setObjectName("btnStream");
  streamAction_->setCheckable(true);
  connect(streamAction_, &QAction::toggled, this, [this](bool on) { SetStreaming(on); });
  statusButton_ = new QToolButton(toolbar_);
  statusButton_->setObjectName("btnTradeStatus");
  statusButton_->setPopupMode(QToolButton::InstantPopup);
  statusButton_->setMenu(new QMenu(statusButton_));
  FillMenuButtons(statusButton_->menu(), {"All Trades", "Active Trades", "Closed Trades"},
                  [this](QAction* a) { SetTradeStatusFilter(a->text().toStdString()); });
  statusButtonAction_ = toolbar_->addWidget(statusButton_);
  dateActions_.push_back(toolbar_->addWidget(new QLabel("Analysis Date:", toolbar_)));
  QAction* down = toolbar_->addAction("Date Down");
  down->setObjectName("btnDateDown");
  dateEdit_ = new QDateEdit(toolbar_);
  dateEdit_->setObjectName("dtpAnalysisDate");
  dateEdit_->setCalendarPopup(true);
  dateEdit_->setDisplayFormat("dd/MM/yyyy");
  dateActions_.push_back(down);
  dateActions_.push_back(toolbar_->addWidget(dateEdit_));
  QAction* up = toolbar_->addAction("Date Up");
  up->setObjectName("btnDateUp");
  dateActions_.push_back(up);
  auto toDay = [](const QDate& d) { return static_cast<TDateTime>(EncodeDate(d.year(), d.month(), d.day())); };
  connect(dateEdit_, &QDateEdit::dateChanged, this, [this, toDay](const QDate& d) {
    if (portfolio_ && toDay(d) != portfolio_->AsOfDate) SetAnalysisDate(toDay(d));
  });
  connect(down, &QAction::triggered, this, [this] { dateEdit_->setDate(dateEdit_->date().addDays(-1)); });
  connect(up, &QAction::triggered, this, [this] { dateEdit_->setDate(dateEdit_->date().addDays(1)); });
  viewsButton_ = new QToolButton(toolbar_);
  viewsButton_->setObjectName("btnViews");
  viewsButton_->setPopupMode(QToolButton::InstantPopup);
  viewsButton_->setMenu(new QMenu(viewsButton_));
  dateActions_.push_back(toolbar_->addWidget(viewsButton_));
  currencyButton_ = new QToolButton(toolbar_);
  currencyButton_->setObjectName("btnCurrency");
  currencyButton_->setPopupMode(QToolButton::InstantPopup);
  currencyButton_->setMenu(new QMenu(currencyButton_));
  dateActions_.push_back(toolbar_->addWidget(currencyButton_));
}

std::string TfrmPortfolioDetail::GetTabCaption() { return portfolio_ ? portfolio_->Name : std::string(); }

std::string TfrmPortfolioDetail::GetWindowTitle() {
  return portfolio_ ? "Portfolio - " + portfolio_->Name : std::string("Portfolio");
}

void TfrmPortfolioDetail::SetPortfolio(std::unique_ptr<TPortfolio> portfolio) {
  if (portfolio_) portfolio_->Detach(observer_.get());
  portfolio_ = std::move(portfolio);
  if (!portfolio_) return;
  portfolio_->Attach(observer_.get());
  // The currencies offered: the settings' base currency, the portfolio's and its rows'.
  std::vector<std::string> codes{KelvarnSettings()->ReadBaseCurrency()};
  auto offer = [&codes](const std::string& c) {
    if (!c.empty() && std::none_of(codes.begin(), codes.end(), [&](const std::string& x) { return SameText(x, c); }))
      codes.push_back(c);
  };
  offer(portfolio_->DefaultCurrency);
  for (TTransBase* t : portfolio_->Transactions->Items()) offer(t->GetCurrency());
  FillMenuButtons(currencyButton_->menu(), codes, [this](QAction* a) { SetDisplayCurrency(a->text().toStdString()); });
  const TDateTime today = DayNumber(Now());
  {
    QSignalBlocker block(dateEdit_);
    int y = 0, m = 0, d = 0;
    DecodeDate(today, y, m, d);
    dateEdit_->setDate(QDate(y, m, d));
  }
  if (portfolio_->AsOfDate != today) portfolio_->SetAsOfDate(today);
  if (OptionLinker()) OptionLinker()(*portfolio_);
  ApplyPortfolioType();
  SetDisplayCurrency(portfolio_->DefaultCurrency.empty() ? PortfolioDefaultCurrency() : portfolio_->DefaultCurrency);
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
  Notify(3, GetWindowTitle());
}

void TfrmPortfolioDetail::ApplyPortfolioType() {
  const std::uint8_t type = portfolio_->PortfolioType;
  for (int tag : {0, 2, 3, 4}) pages_->setTabVisible(tag, type != 1);
  if (type == 1) pages_->setCurrentIndex(1);
  for (QAction* a : dateActions_) a->setVisible(type != 1);
  for (const char* name :
       {"mnuBuySell", "sepActions1", "sepActions2", "sepActions3", "sepActions4", "actStockIn", "actStockOut",
        "actStockSplit", "actCashIn", "actCashOut", "actDividendReInvestment", "actDividendIncome",
        "actInterestIncome", "actInterestExpense", "actModifyTransaction", "actFillOrder", "actCancelOrder",
        "actDeleteTransaction", "actPriceData", "actFundamentalData", "actPriceChart", "actInformation"})
    if (QAction* a = Action(name)) a->setVisible(type == 0);
}

void TfrmPortfolioDetail::SetDisplayCurrency(const std::string& code) {
  currency_ = code;
  currencySign_ = CurrencySign(code);
  currencyFormat_ = currencySign_ + " 0.00";
  currencyFormat3_ = currencyFormat_ + "#";
  currencyButton_->setText(QString::fromStdString(code));
  SelectViewMenuItem(currencyButton_, code);
  RebuildAllTrees();
}

void TfrmPortfolioDetail::SetAnalysisDate(TDateTime date) {
  if (!portfolio_) return;
  {
    QSignalBlocker block(dateEdit_);
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    dateEdit_->setDate(QDate(y, m, d));
  }
  portfolio_->SetAsOfDate(date);
  portfolio_->Positions.RefreshLocalPrices(date);
  RebuildAllTrees();
}

std::string TfrmPortfolioDetail::TradeStatusCaption() const { return statusButton_->text().toStdString(); }

void TfrmPortfolioDetail::SetTradeStatusFilter(const std::string& caption) {
  statusSet_ = caption == "All Trades"      ? kAllStatuses
               : caption == "Active Trades" ? (1u << tsActive)
               : caption == "Closed Trades" ? (1u << tsClosed)
                                            : 0;
  SelectViewMenuItem(statusButton_, caption);
  statusButton_->setText(QString::fromStdString(caption));
  RebuildAllTrees();
}

void TfrmPortfolioDetail::ApplyView(const std::string& name) {
  if (name == viewName_) return;
  if (!viewName_.empty()) SaveViews();
  viewName_ = name;
  viewsButton_->setText(QString::fromStdString(name));
  SelectViewMenuItem(viewsButton_, name);
  for (int tag = 0; tag < 5; ++tag) LoadView(StringTreeHeaders(), kFormName, name, kTreeNames[tag], *trees_[tag], tag == 1);
}

void TfrmPortfolioDetail::SaveViews() {
  if (viewName_.empty()) return;
  for (int tag = 0; tag < 5; ++tag) SaveView(StringTreeHeaders(), kFormName, viewName_, kTreeNames[tag], *trees_[tag], false);
}

void TfrmPortfolioDetail::SetStreaming(bool on) {
  if (!portfolio_ || on == streaming_) return;
  streaming_ = on;
  portfolio_->SetLiveQuotes(on, observer_.get());
}

void TfrmPortfolioDetail::FormClose() {
  if (streaming_) SetStreaming(false);
  SaveViews();
  KelvarnSettings()->SetStringTreeSetting(kFormName, viewName_);
  TSubjectForm::FormClose();
}

void TfrmPortfolioDetail::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    ModifyTransaction();
  else if (event->key() == Qt::Key_Delete)
    DeleteTransaction();
  else
    TSubjectForm::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Notifications

namespace {
std::int32_t IdOf(const std::string& data) {
  try {
    return data.empty() || SameText(data, "NAN") ? 0 : std::stoi(data);
  } catch (const std::exception&) {
    return 0;
  }
}
}  // namespace

void TfrmPortfolioDetail::Update(std::int32_t code, const std::string& data) {
  TSubjectForm::Update(code, data);
  if (!portfolio_) return;
  switch (code) {
    case 41:
    case 42:
    case 60: RebuildAllTrees(); break;
    case 43:
    case 47: RowsRemoved(code, data); break;
    case 44:
      if (IdOf(data) == portfolio_->ID) close();
      break;
    case 45:
      try {
        portfolio_->RebuildTrades();
      } catch (const std::exception&) {
        return;
      }
      RebuildAllTrees();
      break;
    case 52:
      if (IdOf(data) == portfolio_->DefaultAccountID) close();
      break;
    default: break;
  }
}

// 43 a transaction went, 47 a trade with its transactions.
void TfrmPortfolioDetail::RowsRemoved(std::int32_t code, const std::string& data) {
  if (code == 47) portfolio_->RemoveTradeByID(data);
  Unfocus();
  RebuildAllTrees();
}

void TfrmPortfolioDetail::PortfolioChanged(std::int32_t code, const std::string& data) {
  switch (code) {
    case 41:
    case 42:
    case 45:
      if (!editing_) RebuildAllTrees();
      break;
    case 43:
    case 47: RowsRemoved(code, data); break;
    case 62: RebuildCurrentTree(); return;
    default: break;
  }
  Notify(code, data);
}

// ---------------------------------------------------------------------------
// Rows

double TfrmPortfolioDetail::Rate(const std::string& from) const { return PortfolioRate(from, currency_); }

std::string TfrmPortfolioDetail::ColumnFormat(int columnId) const {
  const int f = FieldOf(columnId);
  switch (f) {
    case mdfFees:
    case mdfFillPrice:
    case mdfRunningCash:
    case mdfTotal:
    case mdfLast:
    case mdfMarginHeld:
    case mdfProfitDollars:
    case mdfEntryPrice:
    case mdfMarketValue:
    case mdfExitPrice: return currencyFormat3_;
    case mdfPercentOfPortfolio: return "0%";
    case mdfProfitPercent: return "0.00%";
    case mdfFillQuantity: return "0.####";
    default: return DisplayFieldFormat(static_cast<TMivoDisplayField>(f));
  }
}

void TfrmPortfolioDetail::FillTransactionRow(std::vector<std::string>& texts, const TIntArray& ids,
                                             const std::set<int>& dashFields, TTransBase& t) const {
  const std::string own = CurrencySign(t.GetCurrency()) + " 0.00##";
  const double rate = Rate(t.GetCurrency());
  texts.clear();
  for (std::int32_t id : ids) {
    int f = FieldOf(id);
    if (f == mdfTradeNo) f = mdfType;
    std::string s;
    if (dashFields.count(f))
      s = "-";
    else if (f == mdfLast || f == mdfEntryPrice || f == mdfExitPrice)
      t.GetColumnTextFormatted(own, f, s, 1);
    else
      t.GetColumnTextFormatted(ColumnFormat(id), f, s, rate);
    if (f == mdfType && (t.GetTransType() == ttBuy || t.GetTransType() == ttSell))
      s += " (" + t.GetEntryExitText() + ")";
    texts.push_back(std::move(s));
  }
}

TPortfolioRow TfrmPortfolioDetail::RowOf(const TStringTreeNode* node) const {
  const auto at = rows_.find(node);
  return at == rows_.end() ? TPortfolioRow() : at->second;
}

std::string TfrmPortfolioDetail::KeyOf(int tag, const TPortfolioRow& row) const {
  char buffer[256];
  if (tag == 0 && row.Kind == 1 && row.Position) {
    std::snprintf(buffer, sizeof buffer, "%d Position %s %s", tag, row.Position->Symbol.Symbol.c_str(),
                  row.Position->Symbol.Description.c_str());
    return buffer;
  }
  const bool tradeRow = (tag == 0 && row.Kind == 2) || ((tag == 1 || tag == 4) && row.Kind == 1);
  if (tradeRow && row.Trade) {
    std::snprintf(buffer, sizeof buffer, "%d Trade %d %s", tag, row.Trade->TradeID, row.Trade->SymbolCode.c_str());
    return buffer;
  }
  return std::string();
}

void TfrmPortfolioDetail::FillPositions(TStringTreeModel& m) {
  const TOpenPositionList& list = portfolio_->Positions;
  double sumMarket = 0;
  for (int i = 0; i < list.Count(); ++i) sumMarket += list.GetPosition(i)->GetMarketValue();
  const TIntArray& ids = ColumnIds(0);
  for (int i = 0; i < list.Count(); ++i) {
    TOpenPosition* p = list.GetPosition(i);
    const double rate = Rate(p->Currency);
    std::vector<std::string> texts;
    for (std::int32_t id : ids) {
      std::string s;
      const int f = FieldOf(id);
      switch (id < 0 ? -id : id) {
        case 58: s = p->Symbol.Symbol; break;
        case 12: s = p->Symbol.Description; break;
        case 80: s = p->Symbol.Exchange; break;
        case 55: s = p->PriceDate == 0 ? std::string() : DateToStr(p->PriceDate); break;
        case 7: s = FormatFloat(ColumnFormat(id), p->GetQuantity()); break;
        case 10: s = "-"; break;
        case 118:
          s = sumMarket == 0 ? std::string("-") : FormatFloat("0%", p->GetMarketValue() / sumMarket * 100);
          break;
        case 52: s = FormatFloat("0.00%", p->GetReturnPercent()); break;
        default: p->FormatColumnWith(ColumnFormat(id), f, s, rate); break;
      }
      texts.push_back(std::move(s));
    }
    TStringTreeNode* pn = m.AddChild(m.Root(), std::move(texts));
    rows_[pn] = {1, p, nullptr, nullptr};
    for (int k = 0; k < p->Trades.Count(); ++k) {
      TTradeBase* tr = p->Trades.GetTrade(k);
      const double tradeRate = Rate(tr->Currency);
      auto tt = [&](int field, int id) {
        std::string s;
        tr->GetColumnText(ColumnFormat(id), field, s, tradeRate);
        return s;
      };
      std::string date;
      tr->GetColumnText("", mdfFillDate, date, 1);
      TStringTreeNode* tn = m.AddChild(
          pn, {tr->GetTradeName(), tr->GetTitle(), tr->Exchange, date, FormatFloat("0.####", tr->GetNetQuantity()),
               tt(mdfEntryPrice, 56), tt(mdfMarketValue, 57), tt(mdfLast, 27), tt(mdfFees, 8), "-",
               tt(mdfProfitPoints, 50), tt(mdfProfitDollars, 51), "-", "-"});
      rows_[tn] = {2, p, tr, nullptr};
      for (TTransBase* t : tr->TradeTransactions->Items()) {
        const double r = Rate(t->GetCurrency());
        auto ft = [&](int field, int id, double rr) {
          std::string s;
          t->GetColumnTextFormatted(ColumnFormat(id), field, s, rr);
          return s;
        };
        std::string brokerage = FormatFloat(currencyFormat3_, t->GetBrokerage() * r);
        std::string profit;
        t->GetColumnTextFormatted(currencyFormat3_, mdfProfitDollars, profit, r);
        TStringTreeNode* xn = m.AddChild(
            tn, {TypeText(*t), t->GetSymbolCode(), t->GetExchange(), ft(mdfFillDate, 55, 1),
                 Whole(t->GetAdjustedQuantity()), ft(mdfFillPrice, 56, r), ft(mdfMarketValue, 57, r),
                 ft(mdfLast, 27, r), brokerage, ft(mdfTotal, 10, r), "-", profit, "-", "-"});
        rows_[xn] = {3, p, tr, t};
      }
    }
  }
  // The total row in the portfolio's own currency turned into the display currency.
  const double rate = Rate(portfolio_->DefaultCurrency);
  std::vector<std::string> total(ids.size());
  total[0] = "Total";
  total[4] = FormatFloat("0.####", list.GetTotalQuantity());
  total[6] = FormatFloat(currencyFormat3_, list.GetTotalSignedMarketValue() * rate);
  total[8] = FormatFloat(currencyFormat3_, list.GetTotalBrokerage() * rate);
  total[11] = FormatFloat(currencyFormat3_, list.GetTotalProfit() * rate);
  TStringTreeNode* tn = m.AddChild(m.Root(), std::move(total));
  rows_[tn] = {4, nullptr, nullptr, nullptr};
}

void TfrmPortfolioDetail::FillTrades(TStringTreeModel& m, bool greeks) {
  const int tag = greeks ? 4 : 1;
  const TIntArray& ids = ColumnIds(tag);
  const TTradeList& trades = portfolio_->Trades;
  const int count = portfolio_->CountTradesWithStatus(statusSet_);
  const double portfolioTotal = portfolio_->GetMarketValue();
  double sumMarket = 0, sumDelta = 0;
  for (int n = 0; n < count; ++n) {
    const int index = trades.IndexOfStatus(n, statusSet_);
    if (index < 0) break;
    TTradeBase* tr = trades.GetTrade(index);
    const double rate = Rate(tr->Currency);
    const std::string own = CurrencySign(tr->Currency) + " 0.00##";
    std::vector<std::string> texts;
    for (std::int32_t id : ids) {
      const int f = FieldOf(id);
      std::string s;
      if (greeks) {
        switch (id) {
          case 54: s = tr->SymbolCode; break;
          case 2: s = tr->GetTitle(); break;
          case 57: s = FormatFloat(currencyFormat3_, tr->GetMarketValue() * rate); break;
          case 104:
          case 103:
          case 102:
          case 101: tr->GetColumnText(ColumnFormat(id), f, s, 1); break;
          default: break;
        }
      } else {
        switch (id < 0 ? -id : id) {
          case 54: s = std::to_string(tr->TradeID); break;
          case 2: s = tr->SymbolCode; break;
          case 80: s = tr->Exchange; break;
          case 12: s = tr->GetTitle(); break;
          case 153:
          case 10: s = "-"; break;
          case 56:
          case 27: tr->GetColumnText(own, f, s, 1); break;
          case 118: {
            const double margin = tr->GetMarginHeld();
            s = FormatFloat("0%", margin > 0 && portfolioTotal > 0 ? margin / portfolioTotal * 100 : 0);
            break;
          }
          case 52: tr->GetColumnText(ColumnFormat(id), f, s, 1); break;
          default: tr->GetColumnText(ColumnFormat(id), f, s, rate); break;
        }
      }
      texts.push_back(std::move(s));
    }
    TStringTreeNode* tn = m.AddChild(m.Root(), std::move(texts));
    rows_[tn] = {1, nullptr, tr, nullptr};
    if (tr->Status == tsActive) {
      sumMarket += tr->GetMarketValue();
      sumDelta += tr->TradeTransactions->SumColumn(mdfDelta, true, -1);  // buys add, sells take off
    }
    for (TTransBase* t : tr->TradeTransactions->Items()) {
      std::vector<std::string> row;
      FillTransactionRow(row, ids, greeks ? std::set<int>() : TradeChildDashFields(), *t);
      if (!greeks) {
        // What the transaction row shows in these columns.
        row[2] = row[3] = row[5] = row[8] = "-";
        std::string exitPrice = "-";
        if (t->IsExit()) exitPrice = FormatFloat(CurrencySign(t->GetCurrency()) + " 0.00##", t->GetFillPrice());
        row[6] = exitPrice;
        row[15] = "-";
      }
      TStringTreeNode* xn = m.AddChild(tn, std::move(row));
      rows_[xn] = {2, nullptr, tr, t};
    }
  }
  if (greeks) {
    const double rate = Rate(portfolio_->DefaultCurrency);
    std::vector<std::string> total(ids.size());
    total[0] = "Total";
    total[5] = FormatFloat(currencyFormat3_, sumMarket * rate);
    total[7] = FormatFloat(DisplayFieldFormat(mdfDelta), sumDelta * rate);
    TStringTreeNode* tn = m.AddChild(m.Root(), std::move(total));
    rows_[tn] = {0, nullptr, nullptr, nullptr};
  }
}

void TfrmPortfolioDetail::FillFlat(TStringTreeModel& m, const TTransBaseList& list, int tag) {
  std::vector<TTransBase*> items = list.Items();
  if (sortColumn_[tag] >= 0) SortByField(items, FieldOf(ColumnIds(tag)[sortColumn_[tag]]), sortDescending_[tag]);
  for (TTransBase* t : items) {
    std::vector<std::string> row;
    FillTransactionRow(row, ColumnIds(tag), {}, *t);
    TStringTreeNode* n = m.AddChild(m.Root(), std::move(row));
    rows_[n] = {1, nullptr, nullptr, t};
  }
}

void TfrmPortfolioDetail::SortFlat(int tag, int section) {
  if (section < 0 || section >= static_cast<int>(ColumnIds(tag).size()) || FieldOf(ColumnIds(tag)[section]) == 0)
    return;
  sortDescending_[tag] = sortColumn_[tag] == section && !sortDescending_[tag];
  sortColumn_[tag] = section;
  trees_[tag]->header()->setSortIndicatorShown(true);
  trees_[tag]->header()->setSortIndicator(section, sortDescending_[tag] ? Qt::DescendingOrder : Qt::AscendingOrder);
  RebuildTree(tag);
}

void TfrmPortfolioDetail::RebuildTree(int tag) {
  if (!portfolio_) return;
  TVirtualStringTree* tree = trees_[tag];
  TStringTreeModel& m = *tree->Model();
  rebuilding_ = true;
  tree->setUpdatesEnabled(false);
  for (auto it = rows_.begin(); it != rows_.end();) {
    // Rows of other trees stay; this tree's go with its nodes.
    bool mine = false;
    for (const TStringTreeNode* p = it->first; p; p = p->Parent)
      if (p == m.Root()) mine = true;
    it = mine ? rows_.erase(it) : std::next(it);
  }
  m.Clear();
  switch (tag) {
    case 0: FillPositions(m); break;
    case 1: FillTrades(m, false); break;
    case 2: FillFlat(m, *portfolio_->Transactions, 2); break;
    case 3: FillFlat(m, portfolio_->Orders, 3); break;
    case 4: FillTrades(m, true); break;
    default: break;
  }
  RestoreExpandedAndFocus(tag);
  tree->setUpdatesEnabled(true);
  rebuilding_ = false;
}

void TfrmPortfolioDetail::RestoreExpandedAndFocus(int tag) {
  TVirtualStringTree* tree = trees_[tag];
  TStringTreeModel& m = *tree->Model();
  const TFocusData& focus = focusMemory_[tag];
  std::function<void(TStringTreeNode*, int)> walk = [&](TStringTreeNode* parent, int level) {
    for (auto& child : parent->Children) {
      TStringTreeNode* n = child.get();
      const TPortfolioRow row = RowOf(n);
      const std::string key = KeyOf(tag, row);
      const bool remembered =
          !key.empty() && std::find(expandedKeys_.begin(), expandedKeys_.end(), key) != expandedKeys_.end();
      const bool many = tag == 1 && row.Kind == 1 && row.Trade && row.Trade->TradeTransactions->Count() >= 2;
      if (remembered || many) tree->expand(m.IndexOf(n));
      if (tag != 0 && tag != 4 && focus.Level == level) {
        const std::int32_t id = row.Transaction ? row.Transaction->GetTransID() : row.Trade ? row.Trade->TradeID : -1;
        const bool isTradeRow = row.Trade && !row.Transaction;
        if (id == focus.ID && (isTradeRow || row.Transaction)) {
          tree->setCurrentIndex(m.IndexOf(n));
        }
      }
      walk(n, level + 1);
    }
  };
  walk(m.Root(), 0);
}

void TfrmPortfolioDetail::RebuildAllTrees() {
  if (!portfolio_) return;
  for (int tag = 0; tag < 5; ++tag) RebuildTree(tag);
}

void TfrmPortfolioDetail::RebuildCurrentTree() {
  if (!portfolio_) return;
  const int tag = pages_->currentIndex();
  if (tag == 4) {
    const std::uint32_t kept = statusSet_;
    statusSet_ = 1u << tsActive;
    RebuildTree(4);
    statusSet_ = kept;
  } else {
    RebuildTree(tag);
  }
}

TVirtualStringTree* TfrmPortfolioDetail::CurrentTree() const { return trees_[pages_->currentIndex()]; }

TPortfolioRow TfrmPortfolioDetail::RowAt(int tag, const QModelIndex& index) const {
  if (tag < 0 || tag > 4 || !index.isValid()) return {};
  return RowOf(trees_[tag]->Model()->NodeOf(index.siblingAtColumn(0)));
}

TPortfolioRow TfrmPortfolioDetail::FocusedRow(int tag) const {
  if (tag < 0 || tag > 4) return {};
  TVirtualStringTree* tree = trees_[tag];
  const QModelIndex i = tree->currentIndex();
  if (!i.isValid()) return {};
  return RowOf(tree->Model()->NodeOf(i.siblingAtColumn(0)));
}

void TfrmPortfolioDetail::Unfocus() {
  TVirtualStringTree* tree = CurrentTree();
  tree->setCurrentIndex(QModelIndex());
  tree->clearSelection();
}

void TfrmPortfolioDetail::RememberNeighbour(int tag) {
  try {
    TVirtualStringTree* tree = trees_[tag];
    TStringTreeModel& m = *tree->Model();
    const QModelIndex i = tree->currentIndex();
    TStringTreeNode* node = i.isValid() ? m.NodeOf(i.siblingAtColumn(0)) : nullptr;
    TFocusData& f = focusMemory_[tag];
    f.Level = -1;
    f.ID = -1;
    if (!node || !node->Parent) return;
    const auto& siblings = node->Parent->Children;
    const int at = node->Row();
    TStringTreeNode* target = nullptr;
    if (at + 1 < static_cast<int>(siblings.size()))
      target = siblings[at + 1].get();
    else if (at > 0)
      target = siblings[at - 1].get();
    else if (node->Parent != m.Root())
      target = node->Parent;
    if (!target) return;
    int level = 0;
    for (const TStringTreeNode* p = target->Parent; p && p != m.Root(); p = p->Parent) ++level;
    const TPortfolioRow row = RowOf(target);
    f.Level = level;
    f.ID = row.Transaction ? row.Transaction->GetTransID() : row.Trade ? row.Trade->TradeID : -1;
  } catch (const std::exception&) {
  }
}

// ---------------------------------------------------------------------------
// The action menu

void TfrmPortfolioDetail::UpdateActionMenu() {
  const int page = pages_->currentIndex();
  const TPortfolioRow row = FocusedRow(page);
  actionSymbol_ = TSymbolRec();
  TTransBase* t = page <= 3 ? row.Transaction : nullptr;
  TTradeBase* trade = !t && (page == 0 || page == 1) ? row.Trade : nullptr;
  if (t)
    actionSymbol_ = t->GetSymbol();
  else if (trade) {
    if (trade->IsSingleSymbol()) trade->GetSymbol(actionSymbol_);
  } else if (page == 0 && row.Kind == 1 && row.Position)
    actionSymbol_ = row.Position->Symbol;
  Action("actModifyTransaction")->setVisible(t != nullptr);
  Action("actDeleteTransaction")->setVisible(t != nullptr);
  for (const char* name : {"actDeleteTrade", "actCreateTradeExits", "actTradeIsActive"})
    Action(name)->setVisible(trade != nullptr);
  Action("actTradeIsActive")->setChecked(trade && trade->Status == tsActive);
  Action("actTradeAnalysis")->setVisible(trade && trade->Kind == trOption);
  const bool order = t && t->GetFillType() != 3;
  Action("actFillOrder")->setVisible(order);
  Action("actCancelOrder")->setVisible(order);
  Action("actOptionGraphs")->setEnabled(actionSymbol_.Instrument == "Option");
  const bool hasCode = !actionSymbol_.Symbol.empty();
  for (const char* name : {"actPriceData", "actFundamentalData", "actPriceChart", "actInformation"})
    Action(name)->setEnabled(hasCode);
  actionsFor_->setEnabled(hasCode);
  actionsFor_->setTitle(hasCode ? QString::fromStdString("Actions for \"" + actionSymbol_.Symbol + "\"")
                                : QString("Actions for ..."));
}

void TfrmPortfolioDetail::EnterTransaction() {
  if (!portfolio_) return;
  const TPortfolioRow row = pages_->currentIndex() == 0 ? FocusedRow(0) : TPortfolioRow();
  TSymbolRec symbol;
  std::int32_t tradeId = 0;
  if (row.Kind == 1 && row.Position)
    symbol = row.Position->Symbol;
  else if ((row.Kind == 2 || row.Kind == 3) && row.Trade) {
    if (row.Transaction)
      symbol = row.Transaction->GetSymbol();
    else
      row.Trade->GetSymbol(symbol);
    tradeId = row.Trade->TradeID;
  }
  TPortfolioInterface::Instance().NewTransactionToday(portfolio_.get(), tradeId, symbol, currency_);
}

void TfrmPortfolioDetail::ModifyTransaction() {
  const int page = pages_->currentIndex();
  TTransBase* t = FocusedRow(page).Transaction;
  if (!t || page > 3) return;
  const std::int32_t id = t->GetTransID();
  editing_ = t;
  TPortfolioInterface::Instance().EditTransaction(*t, true, true);
  editing_ = nullptr;
  RebuildAllTrees();
  // Back to the edited row.
  TVirtualStringTree* tree = trees_[page];
  for (const auto& [node, row] : rows_)
    if (row.Transaction && row.Transaction->GetTransID() == id) {
      bool mine = false;
      for (const TStringTreeNode* p = node; p; p = p->Parent) mine = mine || p == tree->Model()->Root();
      if (mine) tree->setCurrentIndex(tree->Model()->IndexOf(node));
    }
}

void TfrmPortfolioDetail::DeleteTransaction() {
  const int page = pages_->currentIndex();
  TTransBase* t = page <= 3 ? FocusedRow(page).Transaction : nullptr;
  if (!t) return;
  RememberNeighbour(page);
  TPortfolioInterface::Instance().DeleteTransaction(t);
}

void TfrmPortfolioDetail::DeleteTrade() {
  const int page = pages_->currentIndex();
  const TPortfolioRow row = FocusedRow(page);
  if (!row.Trade || row.Transaction) return;
  RememberNeighbour(page);
  TPortfolioInterface::Instance().DeleteTradeByID(row.Trade->TradeID, true);
}

void TfrmPortfolioDetail::ToggleTradeActive() {
  const TPortfolioRow row = FocusedRow(pages_->currentIndex());
  if (!row.Trade || row.Transaction) return;
  row.Trade->Status = row.Trade->Status == tsActive ? tsClosed : tsActive;
  if (!row.Trade->Save()) ReportNotStored("The trade " + row.Trade->SymbolCode);
  RebuildAllTrees();
}

void TfrmPortfolioDetail::CreateTradeExits() {
  const TPortfolioRow row = FocusedRow(pages_->currentIndex());
  if (!row.Trade || row.Transaction || !portfolio_) return;
  TTradeDetail detail;
  detail.LoadFromPortfolio(*portfolio_, row.Trade->TradeID);
  TPortfolioInterface::Instance().SelectAndCloseHolding(detail, true);
}

void TfrmPortfolioDetail::FillOrder() {
  if (pages_->currentIndex() != 3) return;
  if (TTransBase* t = FocusedRow(3).Transaction) TPortfolioInterface::Instance().FillOrder(*t);
}

void TfrmPortfolioDetail::CancelOrder() {
  if (pages_->currentIndex() != 3) return;
  if (TTransBase* t = FocusedRow(3).Transaction) TPortfolioInterface::Instance().CancelOrder(*t);
}

// ---------------------------------------------------------------------------

void SetPortfolioOptionLinker(TPortfolioOptionLinker linker) { OptionLinker() = std::move(linker); }

void RegisterPortfolioDetailWindow() {
  TGlobalForms::UnregisterWindowClass(kClassCaption);
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmPortfolioDetail>("TfrmPortfolioDetail"));
}

void HandPortfolioWindow(IOpenedWindow& window, const TPortfolioWindowRequest& request) {
  if (auto* detail = dynamic_cast<TfrmPortfolioDetail*>(&window)) {
    if (request.PortfolioClone) detail->SetPortfolio(request.PortfolioClone());
  }
  if (auto* account = dynamic_cast<TfrmAccountDetail*>(&window)) {
    if (request.AccountClone) account->ShowAccount(request.AccountClone());
  }
  if (auto* taker = dynamic_cast<IPortfolioRequestWindow*>(&window)) taker->TakeRequest(request);
}

bool ShowPortfolioNamed(const std::string& Name) {
  TPortfoliosArray portfolios;
  try {
    if (PortfolioDatabase) PortfolioDatabase->ReadPortfolioDescs(portfolios, 1);
  } catch (const std::exception&) {
    portfolios.clear();
  }
  for (const TPortfolioDesc& d : portfolios) {
    if (!SameText(d.Name, Name)) continue;
    TPortfolio portfolio(d.PortfolioID);
    TPortfolioInterface::Instance().ShowPortfolioDetail(portfolio);
    return true;
  }
  return false;
}

}  // namespace mivo
