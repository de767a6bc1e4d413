#include "portfolio/forms/BrokerAccountForm.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "core/VKTDataClasses.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Broker Accounts";
constexpr const char* kNoAccount = "Select an Account...";
const char* const kOpenStatuses[] = {"In Market", "Partially Filled", "With Broker", "Submitted", "Cancelling"};

using C = TBrokerGrid::TColumn;
using K = TBrokerGrid::TKind;

std::vector<C> OrderColumns(int imageWidth) {
  return {{"", 1, imageWidth, false, K::ckImage},         {"API ID", 0, 0, true, K::ckText},
          {"Market", 2, 50, false, K::ckText},            {"Order ID", 3, 66, false, K::ckText},
          {"XRef", 4, 0, true, K::ckText},                {"Symbol", 5, 60, false, K::ckText},
          {"Description", 6, 128, false, K::ckText},      {"Action", 7, 45, false, K::ckText},
          {"Qty", 8, 28, false, K::ckInteger},            {"Type", 9, 29, false, K::ckText},
          {"Create/Cancel Time", 10, 120, false, K::ckDateTime}, {"Duration", 11, 51, false, K::ckText},
          {"Status", 12, 63, false, K::ckText}};
}

QDate ToQDate(TDateTime d) {
  int y = 0, m = 0, day = 0;
  DecodeDate(d, y, m, day);
  return QDate(y, m, day);
}
TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

}  // namespace

// ---------------------------------------------------------------------------
// The grid

TBrokerGrid::TBrokerGrid(const char* name, std::vector<TColumn> columns, QWidget* parent)
    : QTreeWidget(parent), columns_(std::move(columns)) {
  setObjectName(name);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  QStringList heads;
  for (const TColumn& c : columns_) heads << c.Caption;
  setHeaderLabels(heads);
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    if (columns_[i].Width > 0) setColumnWidth(i, columns_[i].Width);
    setColumnHidden(i, columns_[i].Hidden);
  }
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  for (const TColumn& c : columns_) hidden_.push_back(c.Hidden);
}

int TBrokerGrid::ColumnBinding(int column) const {
  return column >= 0 && column < ColumnCount() ? columns_[column].Index : -1;
}

void TBrokerGrid::SetColumnVisible(int column, bool visible) {
  if (column < 0 || column >= ColumnCount() || columns_[column].Hidden == !visible) return;
  columns_[column].Hidden = !visible;
  setColumnHidden(column, !visible);
  FitColumns();
}

void TBrokerGrid::ResetColumns() {
  for (int i = 0; i < ColumnCount(); ++i) SetColumnVisible(i, !hidden_[i]);
}

void TBrokerGrid::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  FitColumns();
}

void TBrokerGrid::FitColumns() {
  constexpr int kAutomatic = 80;
  int total = 0;
  for (const TColumn& c : columns_)
    if (!c.Hidden) total += c.Width > 0 ? c.Width : kAutomatic;
  const int room = viewport()->width();
  if (total <= 0 || room <= 0) return;
  // The header can keep counting a hidden section's old size in the
  // positions after a refill; hiding it again puts them right.
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
    if (columns_[i].Hidden) {
      setColumnHidden(i, false);
      setColumnWidth(i, 0);
      setColumnHidden(i, true);
    }
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
    if (!columns_[i].Hidden)
      setColumnWidth(i, std::max(16, (columns_[i].Width > 0 ? columns_[i].Width : kAutomatic) * room / total));
}

std::string TBrokerGrid::ValueText(const TBrokerValue& v, TKind kind) {
  switch (v.Kind) {
    case TBrokerValue::vkNone: return {};
    case TBrokerValue::vkText: return v.Text;
    case TBrokerValue::vkDateTime: return DateTimeToStr(v.Number);
    case TBrokerValue::vkNumber: break;
  }
  switch (kind) {
    case ckCurrency: return FormatFloat("#,##0.00", v.Number);
    case ckDateTime: return DateTimeToStr(v.Number);
    case ckInteger:
    case ckImage: return IntToStr(static_cast<std::int64_t>(std::llround(v.Number)));
    case ckText: break;
  }
  return FormatFloat("0.####", v.Number);
}

void TBrokerGrid::Refill() {
  const int current = FocusedIndex();
  clear();
  if (!source_) return;
  for (int r = 0; r < static_cast<int>(source_->Records.size()); ++r) {
    const TBrokerRecord& record = source_->Records[r];
    if (!std::all_of(filter_.begin(), filter_.end(), [&](const TCondition& c) { return c(record); })) continue;
    auto* item = new QTreeWidgetItem(this);
    item->setData(0, Qt::UserRole, r);
    // The hint over a record: its message, else its details.
    const QString hint = QString::fromStdString(record.Message.empty() ? record.Details : record.Message);
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c) {
      if (columns_[c].Kind == ckImage) {
        // Order states 0 to 4 as pictures.
        static const QStyle::StandardPixmap kStates[] = {QStyle::SP_MediaPlay, QStyle::SP_MediaPause,
                                                         QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton,
                                                         QStyle::SP_MessageBoxWarning};
        const int state = static_cast<int>(record.Value(columns_[c].Index).Number);
        if (state >= 0 && state < 5) item->setIcon(c, style()->standardIcon(kStates[state]));
        item->setData(c, Qt::UserRole + 1, state);
        continue;
      }
      item->setText(c, QString::fromStdString(ValueText(record.Value(columns_[c].Index), columns_[c].Kind)));
      if (!hint.isEmpty()) item->setToolTip(c, hint);
      if (columns_[c].Kind == ckCurrency || columns_[c].Kind == ckInteger)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (r == current) setCurrentItem(item);
  }
  FitColumns();
}

int TBrokerGrid::FocusedIndex() const {
  const QTreeWidgetItem* item = currentItem();
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

const TBrokerRecord* TBrokerGrid::FocusedRecord() const {
  const int at = FocusedIndex();
  return source_ && at >= 0 && at < static_cast<int>(source_->Records.size()) ? &source_->Records[at] : nullptr;
}

std::string TBrokerGrid::CellText(int row, const char* caption) const {
  if (row < 0 || row >= topLevelItemCount()) return {};
  for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
    if (std::string(columns_[c].Caption) == caption) return topLevelItem(row)->text(c).toStdString();
  return {};
}

// ---------------------------------------------------------------------------
// The window

TfrmBrokerAccountView::TfrmBrokerAccountView(QWidget* owner) : TSubjectForm(owner) {
  setObjectName("frmBrokerAccountView");
  setWindowTitle("Broker Accounts");
  FormType = tabBrokingAccountView;
  setProperty("HelpContext", 2000);

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("barBrokerAccountView");
  QAction* refresh = toolbar_->addAction("Refresh");
  refresh->setObjectName("btnRefresh");
  connect(refresh, &QAction::triggered, this, [this] { RefreshAccountData({}); });
  toolbar_->addSeparator();
  accountButton_ = new QToolButton(toolbar_);
  accountButton_->setObjectName("btnAccount");
  accountButton_->setText(kNoAccount);
  accountButton_->setToolTip("Select an Account");
  accountButton_->setPopupMode(QToolButton::InstantPopup);
  accountMenu_ = new QMenu(accountButton_);
  accountMenu_->setObjectName("pmnuAccounts");
  accountButton_->setMenu(accountMenu_);
  toolbar_->addWidget(accountButton_);
  marketButton_ = new QToolButton(toolbar_);
  marketButton_->setObjectName("btnMarket");
  marketButton_->setText("Market");
  marketButton_->setPopupMode(QToolButton::InstantPopup);
  marketButton_->setEnabled(false);
  marketMenu_ = new QMenu(marketButton_);
  marketMenu_->setObjectName("pmnuMarkets");
  marketButton_->setMenu(marketMenu_);
  toolbar_->addWidget(marketButton_);
  toolbar_->addWidget(new QLabel(" Display Orders Since ", toolbar_));
  date_ = new QDateEdit(toolbar_);
  date_->setObjectName("dxBarDateComboDateFilter");
  date_->setCalendarPopup(true);
  date_->setFixedWidth(100);
  date_->setMaximumDate(ToQDate(DayNumber(Now())));
  toolbar_->addWidget(date_);
  connect(date_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (dateHandler_) DateChanged(FromQDate(d));
  });

  balances_ = new TBrokerGrid("cxGridBalancesView",
                              {{"Market", 0, 50, false, K::ckText},
                               {"Description", 1, 159, false, K::ckText},
                               {"Currency", 3, 0, false, K::ckText},
                               {"Value", 2, 99, false, K::ckCurrency}},
                              this);
  openOrders_ = new TBrokerGrid("cxGridOpenOrdersView", OrderColumns(20), this);
  history_ = new TBrokerGrid("cxGridOrderHistoryView", OrderColumns(22), this);
  activity_ = new TBrokerGrid("cxGridActivityView",
                              {{"API ID", 0, 0, true, K::ckText},
                               {"Market", 1, 50, false, K::ckText},
                               {"Type", 2, 0, true, K::ckText},
                               {"Date", 3, 120, false, K::ckDateTime},
                               {"Symbol", 4, 100, false, K::ckText},
                               {"Description", 5, 364, false, K::ckText}},
                              this);
  positions_ = new TBrokerGrid("cxGridPositionsView",
                               {{"APIID", 0, 0, true, K::ckText},
                                {"Market", 1, 50, false, K::ckText},
                                {"Symbol", 2, 60, false, K::ckText},
                                {"Description", 3, 150, false, K::ckText},
                                {"Currency", 8, 0, false, K::ckText},
                                {"Holding", 5, 0, false, K::ckInteger},
                                {"Last Price", 4, 0, false, K::ckCurrency},
                                {"Value", 6, 0, false, K::ckCurrency},
                                {"Profit/Loss", 7, 0, false, K::ckCurrency}},
                               this);

  auto panel = [this](const char* caption, const char* name, QWidget* content) {
    auto* w = new QWidget(this);
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* title = new QLabel(QString("<b>%1</b>").arg(caption), w);
    l->addWidget(title);
    l->addWidget(content, 1);
    return w;
  };
  // The detail of the focused order: its events, below the order grid of
  // the page shown (the panel moves with the page).
  events_ = new TBrokerGrid("cxGridOrderEventsView",
                            {{"API id", 0, 0, true, K::ckText},
                             {"Order ID", 1, 0, true, K::ckText},
                             {"Date", 2, 150, false, K::ckDateTime},
                             {"Event Type", 3, 60, false, K::ckText},
                             {"Description", 4, 0, false, K::ckText}},
                            this);
  eventsPanel_ = panel("Order Events", "pnlOrderEvents", events_);
  auto page = [this](const char* name, TBrokerGrid* master) {
    auto* s = new QSplitter(Qt::Vertical);
    s->setObjectName(name);
    s->setChildrenCollapsible(false);
    s->addWidget(master);
    connect(master, &QTreeWidget::currentItemChanged, this, [this] {
      if (!refilling_) FocusOrderEvents();
    });
    return s;
  };
  openOrdersPage_ = page("splOpenOrders", openOrders_);
  historyPage_ = page("splOrderHistory", history_);
  openOrdersPage_->addWidget(eventsPanel_);
  openOrdersPage_->setStretchFactor(0, 3);
  openOrdersPage_->setStretchFactor(1, 1);
  orders_ = new QTabWidget(this);
  orders_->setObjectName("pcOrders");
  orders_->addTab(openOrdersPage_, "Open Orders");
  orders_->addTab(historyPage_, "Order History");
  orders_->addTab(activity_, "Account Activity");
  connect(orders_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  pie_ = new TAllocationPie("Asset Allocation", this);
  pie_->setObjectName("chtAssetAllocation");
  pie_->LegendStyle = TAllocationPie::lsRightPercent;

  auto* upper = new QSplitter(Qt::Horizontal);
  QWidget* balancesPanel = panel("Account Balances", "pnlBalances", balances_);
  balancesPanel->setMinimumWidth(305);
  upper->addWidget(balancesPanel);
  upper->addWidget(orders_);
  upper->setStretchFactor(1, 1);
  auto* lower = new QSplitter(Qt::Horizontal);
  lower->addWidget(panel("Asset Allocation Symbols", "pnlAssetAllocation", pie_));
  lower->addWidget(panel("Positions", "pnlPositions", positions_));
  lower->setStretchFactor(1, 1);
  auto* halves = new QSplitter(Qt::Vertical);
  halves->addWidget(upper);
  halves->addWidget(lower);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(toolbar_);
  layout->addWidget(halves, 1);

  BuildMenus();
  FillAccountMenu();
  if (IBrokerIntegrationManager* m = Manager()) m->Accounts.Attach(this);
  resize(1000, 600);
}

TfrmBrokerAccountView::~TfrmBrokerAccountView() {
  Unbind();
  if (account_) account_->Detach(this);
  if (HasBrokerIntegration())
    if (IBrokerIntegrationManager* m = Manager()) m->Accounts.Detach(this);
}

IBrokerIntegrationManager* TfrmBrokerAccountView::Manager() const {
  try {
    return BrokerIntegration();
  } catch (const std::exception&) {
    return nullptr;
  }
}

TBrokerGrid* TfrmBrokerAccountView::Grid(const char* name) const { return findChild<TBrokerGrid*>(name); }

void TfrmBrokerAccountView::FillAccountMenu() {
  accountMenu_->clear();
  IBrokerIntegrationManager* m = Manager();
  const int count = m ? m->TradingAccountCount() : 0;
  for (int i = 0; i < count; ++i)
    if (TBrokerTradingAccount* a = m->GetTradingAccount(i)) AddAccountEntry(a, false);
  if (count > 0) accountMenu_->addSeparator()->setObjectName("sepNewAccount");
  newAccount_ = accountMenu_->addAction("Define new Account...");
  newAccount_->setObjectName("actNewAccount");
  connect(newAccount_, &QAction::triggered, this, [this] {
    if (IBrokerIntegrationManager* m = Manager()) m->ShowBrokersList();
  });
}

void TfrmBrokerAccountView::AddAccountEntry(TBrokerTradingAccount* account, bool atTop) {
  auto* entry = new QAction(QString::fromStdString(account->GetDisplayName()), accountMenu_);
  entry->setCheckable(true);
  entry->setData(QString::fromStdString(account->Key));
  connect(entry, &QAction::triggered, this, [this, entry] {
    IBrokerIntegrationManager* m = Manager();
    TBrokerTradingAccount* a = m ? m->FindAccountByKey(entry->data().toString().toStdString()) : nullptr;
    if (!a) return;
    for (QAction* e : accountMenu_->actions()) e->setChecked(e == entry);
    SelectAccount(a);
  });
  QList<QAction*> all = accountMenu_->actions();
  if (atTop && !all.isEmpty())
    accountMenu_->insertAction(all.front(), entry);
  else if (!atTop && newAccount_)
    accountMenu_->insertAction(newAccount_, entry);
  else
    accountMenu_->addAction(entry);
}

void TfrmBrokerAccountView::showEvent(QShowEvent* event) {
  TSubjectForm::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // Once the window is up, as the frame shows it.
  QTimer::singleShot(0, this, [this] { SelectInitialAccount(); });
}

void TfrmBrokerAccountView::SelectInitialAccount() {
  IBrokerIntegrationManager* m = Manager();
  if (!m || m->TradingAccountCount() == 0 || account_) return;
  TBrokerTradingAccount* a = m->TradingAccountCount() == 1 ? m->GetTradingAccount(0) : m->DefaultAccount();
  if (!a) return;
  for (QAction* e : accountMenu_->actions()) e->setChecked(e->data().toString().toStdString() == a->Key);
  SelectAccount(a);
  if (!marketMenu_->actions().isEmpty()) SelectMarket(marketMenu_->actions().front()->data().toInt());
}

void TfrmBrokerAccountView::Unbind() {
  for (TBrokerGrid* g : {balances_, openOrders_, history_, activity_, positions_, events_}) {
    g->Bind(nullptr);
    g->clear();
  }
  if (account_)
    for (TBrokerDataSource* s : {&account_->Balances, &account_->Positions, &account_->Orders, &account_->OrderEvents,
                                 &account_->Activity})
      s->OnChanged = nullptr;
}

void TfrmBrokerAccountView::SelectAccount(TBrokerTradingAccount* account) {
  if (account_) {
    account_->Detach(this);
    Unbind();
  }
  if (!account) {
    accountButton_->setText(kNoAccount);
    marketButton_->setEnabled(false);
    account_ = nullptr;
    pie_->Clear();
    return;
  }
  account_ = account;
  accountButton_->setText(QString::fromStdString(account->GetDisplayName()));
  account->Attach(this);

  marketMenu_->clear();
  TTradingBroker* broker = account->Broker;
  const std::set<int> countries = broker ? broker->GetSupportedCountries() : std::set<int>{};
  for (int c = 0; c <= kLastBCountry; ++c) {
    if (!countries.count(c)) continue;
    QAction* entry = marketMenu_->addAction(QString::fromStdString(CountryToCode(c)));
    entry->setCheckable(true);
    entry->setData(c);
    connect(entry, &QAction::triggered, this, [this, c] { SelectMarket(c); });
  }
  if (!marketMenu_->actions().isEmpty()) marketButton_->setText(marketMenu_->actions().back()->text());

  account->HistoryStart = DayNumber(Now()) - account->HistoryDays;
  dateHandler_ = false;
  date_->setDate(ToQDate(account->HistoryStart));
  dateHandler_ = true;
  marketButton_->setEnabled(true);

  const unsigned views = broker ? broker->GetAccountViews() : 0;
  orders_->setTabVisible(0, (views & 1) != 0);
  orders_->setTabVisible(1, (views & 2) != 0);
  orders_->setTabVisible(2, (views & 4) != 0);
  // Each account's broker adjusts the grids afresh.
  for (TBrokerGrid* g : {balances_, positions_, openOrders_, history_, activity_, events_}) g->ResetColumns();
  account->ConfigureBalancesView(*balances_);
  balances_->Bind(&account->Balances);
  account->ConfigurePositionsView(*positions_);
  positions_->Bind(&account->Positions);
  if (views & 2) {
    account->ConfigureOrderHistoryView(*history_);
    history_->Bind(&account->Orders);
  }
  if (views & 1) account->ConfigureOpenOrdersView(*openOrders_);
  // One detail grid serves both order pages.
  if (views & 3) account->ConfigureOrderEventsView(*events_);
  events_->Bind(&account->OrderEvents);
  PageChanged();
  if (views & 4) {
    account->ConfigureActivityView(*activity_);
    activity_->Bind(&account->Activity);
  }
  for (TBrokerDataSource* s : {&account->Balances, &account->Positions, &account->Orders, &account->Activity})
    s->OnChanged = [this] { RefillGrids(); };
  account->OrderEvents.OnChanged = [this] { events_->Refill(); };
  ApplyFilters(CurrentMarket(), FromQDate(date_->date()));
  RebuildAssetPie();

  if (account->LoginState == TBrokerTradingAccount::lsLoggedOut) {
    QPointer<TfrmBrokerAccountView> self(this);
    account->Login([self](const std::string& argument) {
      if (self) self->RefreshAccountData(argument);
    });
  } else if (account->LoginState == TBrokerTradingAccount::lsLoggedIn) {
    if (!account->BalancesState.Requested()) account->GetBalances({});
    if (!account->PositionsState.Requested()) account->GetPositions({});
    if (!account->OrdersState.Requested()) account->GetOrders({});
    if ((views & 4) && !account->ActivityState.Requested()) account->GetActivity({});
  }
}

int TfrmBrokerAccountView::CurrentMarket() const { return CountryFromCode(marketButton_->text().toStdString()); }

void TfrmBrokerAccountView::PageChanged() {
  if (!account_) return;
  if (orders_->currentIndex() == 0) {
    history_->Bind(nullptr);
    openOrders_->Bind(&account_->Orders);
    if (eventsPanel_->parentWidget() != openOrdersPage_) {
      openOrdersPage_->addWidget(eventsPanel_);
      openOrdersPage_->setStretchFactor(1, 1);
    }
  } else if (orders_->currentIndex() == 1) {
    openOrders_->Bind(nullptr);
    history_->Bind(&account_->Orders);
    if (eventsPanel_->parentWidget() != historyPage_) {
      historyPage_->addWidget(eventsPanel_);
      historyPage_->setStretchFactor(0, 3);
      historyPage_->setStretchFactor(1, 1);
    }
  }
  ApplyFilters(CurrentMarket(), FromQDate(date_->date()));
}

void TfrmBrokerAccountView::FocusOrderEvents() {
  if (!account_) return;
  const int page = orders_->currentIndex();
  TBrokerGrid* master = page == 0 ? openOrders_ : page == 1 ? history_ : nullptr;
  account_->FocusOrder(master && master->Source() ? master->FocusedIndex() : -1);
}

void TfrmBrokerAccountView::ApplyFilters(int market, TDateTime since) {
  const std::string code = CountryToCode(market);
  auto marketIs = [code](int index) {
    return [code, index](const TBrokerRecord& r) { return r.Value(index).Text == code; };
  };
  auto since_ = [since](int index) {
    return [since, index](const TBrokerRecord& r) { return r.Value(index).Number >= since; };
  };
  using Conditions = std::vector<TBrokerGrid::TCondition>;
  auto withMarket = [&](Conditions c, int index) {
    if (!code.empty()) c.push_back(marketIs(index));
    return c;
  };
  if (orders_->currentIndex() == 0) {
    openOrders_->SetFilter(withMarket({[](const TBrokerRecord& r) {
                                         return std::find(std::begin(kOpenStatuses), std::end(kOpenStatuses),
                                                          r.Value(12).Text) != std::end(kOpenStatuses);
                                       },
                                       since_(10)},
                                      2));
  } else if (orders_->currentIndex() == 1) {
    history_->SetFilter(withMarket({since_(10)}, 2));
  }
  activity_->SetFilter(withMarket({since_(3)}, 1));
  positions_->SetFilter(withMarket({}, 1));
  balances_->SetFilter(withMarket({}, 0));
  RefillGrids();
}

void TfrmBrokerAccountView::RefillGrids() {
  refilling_ = true;
  for (TBrokerGrid* g : {balances_, openOrders_, history_, activity_, positions_}) g->Refill();
  refilling_ = false;
  // The refilled order grid keeps its focused row; its events follow it.
  FocusOrderEvents();
}

void TfrmBrokerAccountView::SelectMarket(int market) {
  for (QAction* e : marketMenu_->actions())
    if (e->data().toInt() == market) {
      marketButton_->setText(e->text());
      e->setChecked(true);
    } else {
      e->setChecked(false);
    }
  ApplyFilters(market, FromQDate(date_->date()));
  RebuildAssetPie();
}

void TfrmBrokerAccountView::DateChanged(TDateTime chosen) {
  if (!account_) return;
  const int market = CurrentMarket();
  account_->HistoryDays = static_cast<int>(std::lround(Now() - chosen));
  if (chosen > account_->HistoryStart) {
    ApplyFilters(market, chosen);
    return;
  }
  account_->HistoryStart = chosen;
  account_->GetOrders({});
  account_->GetActivity({});
}

void TfrmBrokerAccountView::RefreshAccountData(const std::string& argument) {
  if (!account_) return;
  account_->GetBalances(argument);
  account_->GetPositions(argument);
  account_->GetOrders(argument);
  account_->GetActivity(argument);
}

void TfrmBrokerAccountView::RebuildAssetPie() {
  pie_->Clear();
  if (!account_) return;
  const int market = CurrentMarket();
  const std::vector<TColor>& palette = PiePalette();
  int slice = 0;
  for (int i = 0; i < static_cast<int>(account_->PositionList.size()); ++i) {
    TBrokerPosition& p = account_->PositionList[i];
    if (p.Market != market) continue;
    const TColor colour = i < static_cast<int>(palette.size()) - 1 ? palette[i] : clDefault;
    pie_->Add(std::fabs(p.MarketValue), p.Instrument.Symbol, colour);
    p.SliceIndex = slice++;
  }
}

TBrokerPosition* TfrmBrokerAccountView::PositionBySlice(int slice) {
  if (!account_ || slice < 0) return nullptr;
  const int market = CurrentMarket();
  for (TBrokerPosition& p : account_->PositionList)
    if (p.Market == market && p.SliceIndex == slice) return &p;
  return nullptr;
}

TBrokerPosition* TfrmBrokerAccountView::FocusedPosition() {
  const int at = positions_->FocusedIndex();
  if (!account_ || at < 0 || at >= static_cast<int>(account_->PositionList.size())) return nullptr;
  return &account_->PositionList[at];
}

const TBrokerRecord* TfrmBrokerAccountView::FocusedOrder(bool history) const {
  return (history ? history_ : openOrders_)->FocusedRecord();
}

bool TfrmBrokerAccountView::HasLocalSecurity(const TSymbolRec& symbol) const {
  if (symbol.Symbol.empty()) return false;
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  try {
    return db && db->FindSecurity(symbol, kPeriodDaily) != nullptr;
  } catch (const std::exception&) {
    return false;
  }
}

void TfrmBrokerAccountView::OpenChartFor(const TSymbolRec& symbol) {
  if (!HasLocalSecurity(symbol)) return;
  TGlobalForms::OpenChart(symbol, symbol.Symbol, "", "", "", 0, -1, nullptr, -1, 0, 0);
}

void TfrmBrokerAccountView::Trade(const TSymbolRec& symbol, std::uint8_t action) {
  IBrokerIntegrationManager* m = Manager();
  if (!m || !account_) return;
  TTradeItem item;
  item.AccountKey = account_->Key;
  item.Symbol = symbol;
  item.Quantity = 1;
  item.Action = action;
  m->PlaceTradeWithAccount(*account_, {item});
}

void TfrmBrokerAccountView::BuildMenus() {
  auto add = [](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  // Positions and the pie share their commands; the pie acts on its key.
  auto positionMenu = [&](const char* name, bool pie) {
    QMenu* menu = new QMenu(this);
    menu->setObjectName(name);
    QAction* buy = add(menu, "actBuy", "Buy");
    QAction* sell = add(menu, "actSell", "Sell");
    menu->addSeparator();
    QAction* exit = add(menu, "actExitPosition", "Close Position");
    QAction* chart = add(menu, "actChart", "Price Chart for...");
    auto target = [this, pie]() -> TBrokerPosition* { return pie ? PositionBySlice(pieKey_) : FocusedPosition(); };
    auto done = [this, pie] {
      if (pie) pieKey_ = -1;
    };
    connect(buy, &QAction::triggered, this, [this, target, done] {
      if (TBrokerPosition* p = target()) Trade(p->Instrument, baBUY);
      done();
    });
    connect(sell, &QAction::triggered, this, [this, target, done] {
      if (TBrokerPosition* p = target()) Trade(p->Instrument, baSELL);
      done();
    });
    connect(exit, &QAction::triggered, this, [this, target, done] {
      IBrokerIntegrationManager* m = Manager();
      if (TBrokerPosition* p = target(); p && m && account_) m->ClosePosition(*account_, *p);
      done();
    });
    connect(chart, &QAction::triggered, this, [this, target, done] {
      if (TBrokerPosition* p = target()) OpenChartFor(p->Instrument);
      done();
    });
    if (!pie)
      connect(menu, &QMenu::aboutToShow, this, [this, buy, sell, exit, chart] {
        TBrokerPosition* p = FocusedPosition();
        buy->setEnabled(p);
        sell->setEnabled(p);
        exit->setEnabled(p);
        chart->setEnabled(p && HasLocalSecurity(p->Instrument));
        const QString symbol = p ? QString::fromStdString(p->Instrument.Symbol) : QString();
        exit->setText(p ? QString("Close %1 Position").arg(symbol) : QString("Close Position"));
        chart->setText(p ? QString("Price Chart for %1").arg(symbol) : QString("Price Chart for..."));
      });
    return menu;
  };
  positionsMenu_ = positionMenu("pmnuPositions", false);
  pieMenu_ = positionMenu("pmnuPie", true);

  auto orderMenu = [&](const char* name, bool history) {
    QMenu* menu = new QMenu(this);
    menu->setObjectName(name);
    QAction* buy = add(menu, "actBuy", "Buy");
    QAction* sell = add(menu, "actSell", "Sell");
    menu->addSeparator();
    QAction* cancel = history ? nullptr : add(menu, "actCancelOrder", "Cancel Order");
    QAction* amend = history ? nullptr : add(menu, "actAmendOrder", "Amend Order");
    QAction* chart = add(menu, "actChart", history ? "Price Chart For..." : "Price Chart for ?");
    auto existing = [this, history](std::uint8_t action) {
      IBrokerIntegrationManager* m = Manager();
      if (const TBrokerRecord* o = FocusedOrder(history); o && m && account_) m->PlaceOrderForExisting(*account_, *o, action);
    };
    connect(buy, &QAction::triggered, this, [existing] { existing(baBUY); });
    connect(sell, &QAction::triggered, this, [existing] { existing(baSELL); });
    if (cancel)
      connect(cancel, &QAction::triggered, this, [this] {
        IBrokerIntegrationManager* m = Manager();
        if (const TBrokerRecord* o = FocusedOrder(false); o && m && account_) m->CancelOrder(*account_, *o);
      });
    if (amend)
      connect(amend, &QAction::triggered, this, [this] {
        IBrokerIntegrationManager* m = Manager();
        if (const TBrokerRecord* o = FocusedOrder(false); o && m && account_) m->AmendOrder(*account_, *o);
      });
    connect(chart, &QAction::triggered, this, [this, history] {
      if (const TBrokerRecord* o = FocusedOrder(history)) OpenChartFor(o->FirstLeg);
    });
    connect(menu, &QMenu::aboutToShow, this, [this, history, buy, sell, cancel, amend, chart] {
      const TBrokerRecord* o = FocusedOrder(history);
      buy->setEnabled(o);
      sell->setEnabled(o);
      if (cancel) cancel->setEnabled(o);
      if (amend) amend->setEnabled(o && account_ && account_->Broker && account_->Broker->HasOrderExchanges(*o));
      chart->setEnabled(o && HasLocalSecurity(o->FirstLeg));
      chart->setText(o ? QString("Price Chart for %1").arg(QString::fromStdString(o->InstrumentsText))
                       : QString("Price Chart for..."));
    });
    return menu;
  };
  openOrdersMenu_ = orderMenu("pmnuOpenOrders", false);
  historyMenu_ = orderMenu("pmnuOrderHistory", true);

  auto popupOn = [this](QWidget* w, QMenu* menu) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [w, menu](const QPoint& at) { menu->popup(w->mapToGlobal(at)); });
  };
  popupOn(positions_->viewport(), positionsMenu_);
  popupOn(openOrders_->viewport(), openOrdersMenu_);
  popupOn(history_->viewport(), historyMenu_);
  pie_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pie_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PieClicked(at); });
}

void TfrmBrokerAccountView::PieClicked(const QPoint& at) {
  if (!account_) return;
  TBrokerPosition* p = PositionBySlice(pie_->SliceAt(at));
  if (!p) return;
  const QString symbol = QString::fromStdString(p->Instrument.Symbol);
  for (QAction* a : pieMenu_->actions()) {
    if (a->objectName() == "actExitPosition") a->setText(QString("Close %1 Position").arg(symbol));
    if (a->objectName() == "actChart") {
      a->setText(QString("Price Chart for %1").arg(symbol));
      a->setEnabled(HasLocalSecurity(p->Instrument));
    }
  }
  pieKey_ = p->SliceIndex;
  pieMenu_->popup(pie_->mapToGlobal(at));
}

void TfrmBrokerAccountView::GetTradeItems(TTradeItemArray& items) {
  TTradeItem item;
  item.Quantity = 1;
  item.AccountKey = account_ ? account_->Key : std::string();
  item.Action = baBUY;
  switch (orders_->currentIndex()) {
    case 0:
      if (const TBrokerRecord* o = FocusedOrder(false)) item.Symbol = o->FirstLeg;
      break;
    case 1:
      if (const TBrokerRecord* o = FocusedOrder(true)) item.Symbol = o->FirstLeg;
      break;
    default:
      if (TBrokerPosition* p = FocusedPosition()) item.Symbol = p->Instrument;
      break;
  }
  items = {item};
}

void TfrmBrokerAccountView::SelectAccountAndMarket(TBrokerTradingAccount* account, int market) {
  if (!account) return;
  bool found = false;
  for (QAction* e : accountMenu_->actions()) {
    const bool mine = e->data().toString().toStdString() == account->Key;
    e->setChecked(mine);
    found = found || mine;
  }
  if (found) SelectAccount(account);
  for (QAction* e : marketMenu_->actions())
    if (e->data().toInt() == market) return SelectMarket(market);
}

void TfrmBrokerAccountView::SetName(const std::string& accountKey) { pendingKey_ = accountKey; }

void TfrmBrokerAccountView::SetOption(const std::string& option, int value) {
  if (option != "Page") return;
  IBrokerIntegrationManager* m = Manager();
  SelectAccountAndMarket(m ? m->FindAccountByKey(pendingKey_) : nullptr, value);
}

void TfrmBrokerAccountView::Update(std::int32_t kind, const std::string& text) {
  TSubjectForm::Update(kind, text);
  IBrokerIntegrationManager* m = Manager();
  if (!m) return;
  switch (kind) {
    case 239:
      if (TBrokerTradingAccount* a = m->FindAccountByKey(text)) AddAccountEntry(a, true);
      break;
    case 240: {
      // Matched by key: the account may already be on its way out.
      const std::string key = Trim(text);
      for (QAction* e : accountMenu_->actions()) {
        if (key.empty() || !SameText(e->data().toString().toStdString(), key)) continue;
        if (account_ && SameText(account_->Key, key)) SelectAccount(nullptr);
        delete e;
        break;
      }
      break;
    }
    case 241:
      if (account_) account_->Balances.DataChanged();
      break;
    case 242: RebuildAssetPie(); break;
    default: break;
  }
}

void RegisterBrokerAccountWindow() {
  TGlobalForms::UnregisterWindowClass(kClassCaption);
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmBrokerAccountView>("TfrmBrokerAccountView"));
}

}  // namespace mivo
