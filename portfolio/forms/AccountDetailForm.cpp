#include "portfolio/forms/AccountDetailForm.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/ViewMenus.h"

namespace mivo {

namespace {

// Rows alternate the band colour (even rows) with white; a selected row keeps
// the selection colour; the focused row carries a pointer in its first cell.
class TAccountRows : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    if (!(o.state & QStyle::State_Selected))
      o.backgroundBrush = index.row() % 2 == 0 ? QColor(227, 234, 238) : QColor(Qt::white);
    const auto* view = qobject_cast<const QAbstractItemView*>(o.widget);
    const bool focused = index.column() == 0 && view && view->currentIndex().row() == index.row();
    if (focused) o.rect.setLeft(o.rect.left() + kPointer);
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    if (!focused) return;
    QRect cell = option.rect;
    cell.setWidth(kPointer);
    painter->fillRect(cell, o.backgroundBrush.style() == Qt::NoBrush ? option.palette.highlight() : o.backgroundBrush);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0));
    const QPointF c = QRectF(cell).center();
    const QPointF arrow[] = {{c.x() - 3, c.y() - 5}, {c.x() + 3, c.y()}, {c.x() - 3, c.y() + 5}};
    painter->drawPolygon(arrow, 3);
    painter->restore();
  }
  static constexpr int kPointer = 16;
};

constexpr const char* kFormName = "AccountDetail";
constexpr const char* kClassCaption = "Account Details";
constexpr const char* kTreeName = "vstTransactions";
const TIntArray kColumnIds = {5, 2, 12, 6, 7, 8, 9, 10, 40};
constexpr int kDescriptionColumn = 2;

int FieldOf(std::int32_t id) {
  const int f = ColumnTagToDisplayField(id < 0 ? -id : id);
  return f == mdfTradeNo ? mdfType : f;
}
}  // namespace

class TfrmAccountDetail::TAccountObserver : public IObserver {
public:
  explicit TAccountObserver(TfrmAccountDetail& w) : w_(w) {}
  void Update(std::int32_t code, const std::string& data) override { w_.AccountChanged(code, data); }

private:
  TfrmAccountDetail& w_;
};

TfrmAccountDetail::TfrmAccountDetail(QWidget* owner) : TSubjectForm(owner) {
  setObjectName("frmAccountDetail");
  setWindowTitle("Account Detail");
  setProperty("HelpContext", 13506);
  FormType = tabAccount;
  observer_ = std::make_unique<TAccountObserver>(*this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("dxBarAccountDetails");
  auto* actionButton = new QToolButton(toolbar_);
  actionButton->setObjectName("btnAction");
  actionButton->setText("Action");
  actionButton->setPopupMode(QToolButton::InstantPopup);
  auto* actions = new QMenu(this);
  actions->setObjectName("mnuAction");
  actionButton->setMenu(actions);
  toolbar_->addWidget(actionButton);
  using Entry = TPersistedTransactionBase* (TPortfolioInterface::*)(std::int32_t, std::int32_t, const std::string&);
  auto add = [this](QMenu* menu, const char* name, const char* caption, Entry entry) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, entry] {
      if (!account_) return;
      TPortfolioInterface& i = TPortfolioInterface::Instance();
      if (TPersistedTransactionBase* made = (i.*entry)(-1, account_->ID, account_->Currency))
        Repository().ReleaseObject(made);
    });
  };
  using I = TPortfolioInterface;
  QMenu* transfer = actions->addMenu("Transfer");
  add(transfer, "actCashIn", "Cash In", &I::NewCashIn);
  add(transfer, "actCashOut", "Cash Out", &I::NewCashOut);
  add(transfer, "actStockIn", "Stock In", &I::NewTransferStockIn);
  add(transfer, "actStockOut", "Stock Out", &I::NewTransferStockOut);
  QMenu* income = actions->addMenu("Income/Expense");
  add(income, "actDividendIncome", "Dividend Income", &I::NewDividendIncome);
  add(income, "actInterestIncome", "Interest Income", &I::NewInterestIncome);
  add(income, "actInterestExpense", "Interest Expense", &I::NewInterestExpense);
  currencyButton_ = new QToolButton(toolbar_);
  currencyButton_->setObjectName("btnCurrency");
  currencyButton_->setPopupMode(QToolButton::InstantPopup);
  currencyButton_->setMenu(new QMenu(this));
  toolbar_->addWidget(currencyButton_);
  layout->addWidget(toolbar_);

  tree_ = new TVirtualStringTree(this, kTreeName);
  layout->addWidget(tree_);
  InitStringTreeColumns(StringTreeHeaders(), kFormName, *tree_, kColumnIds, static_cast<int>(kColumnIds.size()) - 1);
  LoadView(StringTreeHeaders(), kFormName, "Default View", kTreeName, *tree_);
  tree_->header()->setSectionResizeMode(kDescriptionColumn, QHeaderView::Stretch);
  tree_->header()->setSectionsClickable(true);
  tree_->setItemDelegate(new TAccountRows(tree_));
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, tree_->viewport(),
          qOverload<>(&QWidget::update));
  connect(tree_->header(), &QHeaderView::sectionClicked, this, [this](int s) { Sort(s); });
  connect(tree_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) { EditRow(i.row()); });

  std::vector<std::string> codes;
  QComboBox probe;
  FillCurrencyBox(probe);
  for (int i = 0; i < probe.count(); ++i) codes.push_back(probe.itemText(i).toStdString());
  FillMenuButtons(currencyButton_->menu(), codes, [this](QAction* a) { SetDisplayCurrency(a->text().toStdString()); });
  resize(800, 400);
}

TfrmAccountDetail::~TfrmAccountDetail() {
  if (account_) account_->DetachObserver(observer_.get());
}

QAction* TfrmAccountDetail::Action(const std::string& name) const {
  return findChild<QAction*>(QString::fromStdString(name));
}

std::string TfrmAccountDetail::GetTabCaption() { return GetWindowTitle(); }

std::string TfrmAccountDetail::GetWindowTitle() {
  return account_ ? "Account Details - " + account_->Name : std::string("Account Details");
}

void TfrmAccountDetail::ShowAccount(std::unique_ptr<TAccount> account) {
  if (account_) account_->DetachObserver(observer_.get());
  account_ = std::move(account);
  if (!account_) return;
  SetDisplayCurrency(account_->Currency.empty() ? PortfolioDefaultCurrency() : account_->Currency);
  CollectTransactions();
  RefreshTree();
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
  account_->AttachObserver(observer_.get());
  Notify(3, GetWindowTitle());
}

void TfrmAccountDetail::SetDisplayCurrency(const std::string& code) {
  currency_ = code;
  currencyFormat_ = CurrencySign(code) + " 0.00";
  currencyFormat3_ = currencyFormat_ + "0";
  currencyButton_->setText(QString::fromStdString(code));
  SelectViewMenuItem(currencyButton_, code);
  RefreshTree();
}

void TfrmAccountDetail::CollectTransactions() {
  transactions_.Clear();
  if (!account_) return;
  for (int i = 0; i < account_->Portfolios.Count(); ++i)
    transactions_.AddAll(*account_->Portfolios.GetPortfolio(i)->Transactions);
  for (TTransBase* t : account_->CashPortfolio.Transactions->Items())
    if (t->Stored().PortfolioID == -1) transactions_.AddSorted(t);
}

void TfrmAccountDetail::RefreshTree() {
  TStringTreeModel& m = *tree_->Model();
  m.Clear();
  shown_.clear();
  if (!account_) return;
  transactions_.RecalculateRunningCash();
  shown_ = transactions_.Items();
  if (sortColumn_ >= 0) SortByField(shown_, FieldOf(kColumnIds[sortColumn_]), sortDescending_);
  for (TTransBase* t : shown_) {
    const double rate = PortfolioRate(t->GetCurrency(), currency_);
    std::vector<std::string> texts;
    for (std::int32_t id : kColumnIds) {
      const int f = FieldOf(id);
      std::string format;
      switch (f) {
        case mdfFees:
        case mdfFillPrice:
        case mdfRunningCash:
        case mdfTotal:
        case mdfLast:
        case mdfProfitDollars:
        case mdfEntryPrice:
        case mdfMarketValue: format = currencyFormat3_; break;
        case mdfFillQuantity: format = "0.####"; break;
        default: break;
      }
      std::string s;
      t->GetColumnTextFormatted(format, f, s, rate);
      // Every type shows its entry or exit here, not only buys and sells.
      if (f == mdfType) s += " (" + t->GetEntryExitText() + ")";
      texts.push_back(std::move(s));
    }
    m.AddChild(m.Root(), std::move(texts));
  }
}

TTransBase* TfrmAccountDetail::TransactionAt(int row) const {
  return row >= 0 && row < static_cast<int>(shown_.size()) ? shown_[static_cast<std::size_t>(row)] : nullptr;
}

void TfrmAccountDetail::Sort(int section) {
  if (section < 0 || section >= static_cast<int>(kColumnIds.size()) || FieldOf(kColumnIds[section]) == 0) return;
  sortDescending_ = sortColumn_ == section && !sortDescending_;
  sortColumn_ = section;
  tree_->header()->setSortIndicatorShown(true);
  tree_->header()->setSortIndicator(section, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  RefreshTree();
}

void TfrmAccountDetail::EditRow(int row) {
  if (TTransBase* t = TransactionAt(row)) TPortfolioInterface::Instance().EditTransaction(*t, true, true);
}

void TfrmAccountDetail::Update(std::int32_t code, const std::string& data) {
  TSubjectForm::Update(code, data);
  AccountChanged(code, data);
}

void TfrmAccountDetail::AccountChanged(std::int32_t code, const std::string& data) {
  if (!account_) return;
  switch (code) {
    case 41:
    case 43:
      CollectTransactions();
      RefreshTree();
      break;
    case 42: RefreshTree(); break;
    case 47:
      if (account_->RemoveTrade(data)) {
        CollectTransactions();
        RefreshTree();
      }
      break;
    case 52:
      if (NotifiedId(data) != 0 && NotifiedId(data) == account_->ID) close();
      break;
    default: break;
  }
}

void TfrmAccountDetail::FormClose() {
  SaveView(StringTreeHeaders(), kFormName, "Default View", kTreeName, *tree_, false);
  TSubjectForm::FormClose();
}

void RegisterAccountDetailWindow() {
  TGlobalForms::UnregisterWindowClass(kClassCaption);
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmAccountDetail>("TfrmAccountDetail"));
}

}  // namespace mivo
