#include "broking/forms/OrderEntryForm.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"

namespace mivo::broking {

namespace {

template <class W> W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Only with "debug.txt" beside the program, as every broker object traces.
void Trace(const std::string& text) {
  if (BrokerTraceEnabled()) WriteTraceLine(text);
}

// Symbol, action and quantity of a leg row into the order's leg.
void ReadLegRow(TOrderDetail::TLeg& row, TBrokerLeg& leg) {
  leg.FInstrument->FSymbol = S(row.Symbol->text());
  leg.FAction = row.Action->SelectedAction();
  bool ok = false;
  const int q = row.Qty->text().trimmed().toInt(&ok);
  leg.FQuantity = ok ? q : 0;
}

// The general number-to-text conversion: shortest form, up to 15 digits.
QString NumberText(double v) { return QString::number(v, 'g', 15); }

// Day numbers from 30 December 1899, as the broker objects keep dates.
QDateTime ToQDateTime(TDateTime t) {
  const double days = std::floor(t);
  const qint64 ms = std::llround((t - days) * 86400000.0);
  return QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(ms);
}
TDateTime FromQDateTime(const QDateTime& d) {
  const qint64 days = QDate(1899, 12, 30).daysTo(d.date());
  return static_cast<double>(days) + d.time().msecsSinceStartOfDay() / 86400000.0;
}

// Owner-drawn parts by colours: checked kind buttons white on the header
// colour, tabs bold on their own colour.
constexpr const char* kToolbarStyle =
    "QToolBar { background: white; border: none; }"
    "QToolButton { background: white; color: black; padding: 4px 10px; border: none; }"
    "QToolButton:checked { background: #64798F; color: white; font-weight: bold; }"
    "QToolButton:disabled { color: #A0A0A0; }"
    "QToolButton:checked:disabled { background: #A8B2BD; color: white; }";
constexpr const char* kTabsStyle =
    "QTabWidget::pane { border: none; }"
    "QTabBar::tab { background: #E3EAEE; color: black; font-weight: bold; padding: 8px 4px; }";
constexpr const char* kMenuStyle =
    "QMenu { background: white; font-family: Tahoma; font-size: 8pt; font-weight: bold; }"
    "QMenu::item { color: black; padding: 3px 16px; }"
    "QMenu::item:selected { background: #64798F; color: white; }";

}  // namespace

TGenericOrderEntry::TGenericOrderEntry(QWidget* parent) : QDialog(parent) {
  setObjectName("TGenericOrderEntry");
  setWindowTitle(kModeCaptions[0]);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* master = Named(new QFrame(this), "pnlMaster");
  master->setStyleSheet("#pnlMaster { background: #F0F0F0; }");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(master);
  auto* col = new QVBoxLayout(master);
  col->setContentsMargins(10, 10, 10, 10);
  col->setSpacing(4);

  // Header: kind title, account chooser, Login.
  auto* header = Named(new QFrame(master), "pnlHeader");
  auto* hrow = new QHBoxLayout(header);
  hrow->setContentsMargins(0, 0, 0, 0);
  pnlHeaderLeft = Named(new QLabel("Order Form", header), "pnlHeaderLeft");
  QFont big = pnlHeaderLeft->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  pnlHeaderLeft->setFont(big);
  auto* lblAccount = Named(new QLabel("Broker Account:", header), "lblAccount");
  cbAccount = Named(new QComboBox(header), "cbAccount");
  cbAccount->setMinimumWidth(200);
  btnLogin = Named(new QPushButton("&Login", header), "btnLogin");
  hrow->addWidget(pnlHeaderLeft);
  hrow->addStretch();
  hrow->addWidget(lblAccount);
  hrow->addWidget(cbAccount);
  hrow->addWidget(btnLogin);
  col->addWidget(header);

  // Kind toolbar and the strategies menu.
  kindPanel_ = Named(new QFrame(master), "pnlKinds");
  auto* krow = new QHBoxLayout(kindPanel_);
  krow->setContentsMargins(0, 0, 0, 8);  // room for the pointer under the pressed button
  kindPanel_->installEventFilter(this);
  tbMain = Named(new QToolBar(kindPanel_), "tbMain");
  tbMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbMain->setStyleSheet(kToolbarStyle);
  krow->addWidget(tbMain);
  krow->addStretch();
  auto* group = new QActionGroup(this);
  pumStrategies = Named(new QMenu(this), "pumStrategies");
  pumStrategies->setStyleSheet(kMenuStyle);
  const char* buttons[] = {"tbStock", "tbCFD", "tbFutures", "tbFX", "tbOptions", "tbWarrant"};
  const int singles[] = {1, 3, 4, 5, 2, 6};
  for (int i = 0; i < 6; ++i) {
    const TOrderKind* k = KindOfStrategy(singles[i]);
    auto* a = Named(new QAction(k->Caption, this), k->Action);
    a->setCheckable(true);
    group->addAction(a);
    tbMain->addAction(a);
    tbMain->widgetForAction(a)->setObjectName(buttons[i]);
    connect(a, &QAction::triggered, this, [this, s = k->Strategy] { if (SelectedAccount()) ApplyOrderKind(s); });
    kindActions_.push_back(a);
  }
  const int multi[] = {8, 9, 10, 12, 11, 7, 13};
  const char* items[] = {"mnuCombo", "mnuStraddle", "mnuButterfly", "mnuCondor", "mnuCollar", "mnuSpreads",
                         "mnuCoveredCall"};
  for (int i = 0; i < 7; ++i) {
    const TOrderKind* k = KindOfStrategy(multi[i]);
    auto* a = Named(new QAction(k->Caption, this), k->Action);
    a->setProperty("menuItem", items[i]);
    pumStrategies->addAction(a);
    connect(a, &QAction::triggered, this, [this, s = k->Strategy] { if (SelectedAccount()) ApplyOrderKind(s); });
    kindActions_.push_back(a);
  }
  tbStrategies = Named(new QToolButton(tbMain), "tbStrategies");
  tbStrategies->setText("Strategies >");
  tbStrategies->setCheckable(true);
  strategiesButton_ = tbMain->addWidget(tbStrategies);
  connect(tbStrategies, &QToolButton::clicked, this, [this] {
    tbStrategies->setChecked(true);
    pumStrategies->popup(tbStrategies->mapToGlobal(QPoint(tbStrategies->width() + 1, -1)));
  });
  connect(pumStrategies, &QMenu::aboutToHide, this, [this] { MarkPressedKind(); });
  col->addWidget(kindPanel_);

  // The order pages; the second stays hidden.
  pgOrders = Named(new QTabWidget(master), "pgOrders");
  pgOrders->setTabPosition(QTabWidget::West);
  pgOrders->setStyleSheet(kTabsStyle);
  tabOrder1 = Named(new QWidget, "tabOrder1");
  tabOrder2 = Named(new QWidget, "tabOrder2");
  OrderDetail1 = Named(new TOrderDetail(tabOrder1), "OrderDetail1");
  OrderDetail2 = Named(new TOrderDetail(tabOrder2), "OrderDetail2");
  pgOrders->addTab(tabOrder1, "ORDER");
  pgOrders->addTab(tabOrder2, "ORDER 2");
  pgOrders->setTabVisible(1, false);
  pgOrders->setCurrentIndex(0);
  col->addWidget(pgOrders);

  // Trading password, Submit, Cancel and the messages.
  auto* buttonsPanel = Named(new QFrame(master), "pnlButtons");
  auto* brow = new QHBoxLayout(buttonsPanel);
  brow->setContentsMargins(0, 0, 0, 0);
  lblTradingPassword = Named(new QLabel("Trading Password:", buttonsPanel), "lblTradingPassword");
  edtTradingPassword = Named(new QLineEdit(buttonsPanel), "edtTradingPassword");
  edtTradingPassword->setEchoMode(QLineEdit::Password);
  edtTradingPassword->setFixedWidth(110);
  memoInfo = Named(new QTextEdit(buttonsPanel), "memoInfo");
  memoInfo->setReadOnly(true);
  memoInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoInfo->setFixedHeight(58);
  memoInfo->setStyleSheet("QTextEdit { background: white; }");
  btnSubmit = Named(new QPushButton("&Submit", buttonsPanel), "btnSubmit");
  btnSubmit->setDefault(true);
  btnCancel = Named(new QPushButton("Cancel", buttonsPanel), "btnCancel");
  brow->addWidget(lblTradingPassword);
  brow->addWidget(edtTradingPassword);
  brow->addWidget(memoInfo, 1);
  brow->addWidget(btnSubmit);
  brow->addWidget(btnCancel);
  col->addWidget(buttonsPanel);

  // Refresh Quote on the leg descriptions.
  pumQuotes = Named(new QMenu(this), "pumQuotes");
  mnuiRequestQuote = Named(pumQuotes->addAction("Refresh Quote"), "mnuiRequestQuote");
  connect(mnuiRequestQuote, &QAction::triggered, this, [this] { RefreshQuotesAsked(); });

  for (TOrderDetail* f : {OrderDetail1, OrderDetail2}) {
    f->OnLayoutChanged = [this](TOrderDetail* d) { FitToFrame(d); };
    f->ClearAll();
    for (int k = 1; k <= 4; ++k) {
      TLegDescriptionLabel* d = f->Leg(k).Desc;
      d->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(d, &QWidget::customContextMenuRequested, this,
              [this, d](const QPoint& at) { pumQuotes->popup(d->mapToGlobal(at)); });
      connect(d, &TLegDescriptionLabel::doubleClicked, this, [this] { RefreshQuotesAsked(); });
      f->Leg(k).Symbol->installEventFilter(this);
      f->Leg(k).Symbol->setProperty("leg", k);
      f->Leg(k).Symbol->setProperty("frame", f == OrderDetail1 ? 1 : 2);
    }
  }
  TOrderDetail* d1 = OrderDetail1;
  connect(d1->cbMarket, &QComboBox::currentIndexChanged, this, [this] { MarketChanged(); });
  connect(d1->cbPrice, &QComboBox::currentIndexChanged, this, [this] { PriceChanged(); });
  connect(d1->cbDuration, &QComboBox::currentIndexChanged, this, [this] { DurationChanged(); });
  for (QLineEdit* e : {static_cast<QLineEdit*>(d1->edtPrice1), static_cast<QLineEdit*>(d1->edtPrice2), edtTradingPassword})
    connect(e, &QLineEdit::textChanged, this, [this] { ValidateOrder(); });
  for (int k = 1; k <= 4; ++k) {
    connect(d1->Leg(k).Symbol, &QLineEdit::textChanged, this, [this] { ValidateOrder(); });
    connect(d1->Leg(k).Qty, &QLineEdit::textChanged, this, [this] { ValidateOrder(); });
    connect(d1->Leg(k).Action, &QComboBox::currentIndexChanged, this, [this] { ValidateOrder(); });
  }
  // The second order of a two-order composite is checked as it is edited.
  TOrderDetail* d2 = OrderDetail2;
  for (QLineEdit* e : {static_cast<QLineEdit*>(d2->edtPrice1), static_cast<QLineEdit*>(d2->edtPrice2),
                       static_cast<QLineEdit*>(d2->Leg(1).Symbol), static_cast<QLineEdit*>(d2->Leg(1).Qty)})
    connect(e, &QLineEdit::textChanged, this, [this] { ValidateOrder(); });
  connect(d2->Leg(1).Action, &QComboBox::currentIndexChanged, this, [this] { ValidateOrder(); });
  connect(d2->cbPrice, &QComboBox::currentIndexChanged, this, [this, d2] {
    const TPriceLayout layout = PriceLayoutOf(d2->cbPrice->SelectedPrice());
    d2->lblPrice1->setText(layout.Price1Caption);
    d2->lblPrice2->setText(layout.Price2Caption);
    d2->edtPrice1->setEnabled(layout.Price1Enabled);
    d2->edtPrice2->setEnabled(layout.Price2Enabled);
    ValidateOrder();
  });
  connect(d2->cbDuration, &QComboBox::currentIndexChanged, this, [d2] {
    const bool date = d2->cbDuration->SelectedDuration() == bdDate;
    d2->dtpExpiryDate->setVisible(date);
    d2->lblExpiryDate->setVisible(date);
  });
  connect(cbAccount, &QComboBox::currentIndexChanged, this, [this] { AccountChanged(); });
  connect(btnLogin, &QPushButton::clicked, this, [this] { Login(); });
  connect(btnSubmit, &QPushButton::clicked, this, [this] { Submit(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  cbAccount->addItem("Select an Account...", QVariant::fromValue<void*>(nullptr));
  cbAccount->setCurrentIndex(0);
  HideAllKinds();
  FitToFrame(OrderDetail1);
  SetFormState(false, false, "Initialising");
}

TGenericOrderEntry::~TGenericOrderEntry() {
  // The account outlives the form as a rule; one already gone is left alone.
  if (observed_ && observedAlive_ && *observedAlive_) observed_->Detach(this);
  observed_ = nullptr;
}

// --- accounts -------------------------------------------------------------------

void TGenericOrderEntry::SetMode(int mode) {
  mode_ = std::clamp(mode, 0, 2);
  setWindowTitle(kModeCaptions[mode_]);
}

void TGenericOrderEntry::SetAccounts(const std::vector<TBrokerAccount*>& accounts) {
  Trace("-> TGenericOrderEntry.SetAccounts");
  const QSignalBlocker quiet(cbAccount);
  cbAccount->clear();
  cbAccount->addItem("Select an Account...", QVariant::fromValue<void*>(nullptr));
  for (TBrokerAccount* a : accounts) {
    std::string name;
    a->GetDisplayName(name);
    cbAccount->addItem(Q(name), QVariant::fromValue<void*>(a));
  }
  cbAccount->setCurrentIndex(0);
  Trace("<- TGenericOrderEntry.SetAccounts");
}

void TGenericOrderEntry::SelectAccount(TBrokerAccount* account) {
  const int i = cbAccount->findData(QVariant::fromValue<void*>(account));
  if (i < 0 || !account) return;
  {
    const QSignalBlocker quiet(cbAccount);
    cbAccount->setCurrentIndex(i);
  }
  RefreshOrderPad(account, composite_);
}

TBrokerAccount* TGenericOrderEntry::SelectedAccount() const {
  if (cbAccount->currentIndex() <= 0) return nullptr;
  return static_cast<TBrokerAccount*>(cbAccount->currentData().value<void*>());
}

void TGenericOrderEntry::SetOrder(TBrokerCompositeOrder* composite, TBrokerOrder* existing) {
  composite_ = composite;
  existing_ = existing;
}

TBrokerOrder* TGenericOrderEntry::FirstOrder() const {
  return composite_ && !composite_->FOrders.empty() ? composite_->FOrders.front().get() : nullptr;
}

TBrokerOrder* TGenericOrderEntry::SecondOrder() const {
  if (!composite_ || composite_->FOrders.size() < 2 || (composite_->FKind != 3 && composite_->FKind != 4))
    return nullptr;
  return composite_->FOrders[1].get();
}

TOrderDetail* TGenericOrderEntry::FrameOf(const TBrokerOrder* order) const {
  return order && order == SecondOrder() ? OrderDetail2 : OrderDetail1;
}

std::string TGenericOrderEntry::BrokerName() const {
  std::string name;
  if (TBrokerAccount* a = SelectedAccount()) a->FBroker->GetBrokerName(name);
  return name;
}

void TGenericOrderEntry::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) RefreshOrderPad(SelectedAccount(), composite_);
}

void TGenericOrderEntry::AccountChanged() {
  UpdateOrderFromForm();
  RefreshOrderPad(SelectedAccount(), composite_);
}

// --- binding to an account --------------------------------------------------------------------

void TGenericOrderEntry::RefreshOrderPad(TBrokerAccount* account, TBrokerCompositeOrder* composite) {
  Trace("->TGenericOrderEntry.RefreshOrderPad");
  btnLogin->setEnabled(false);
  if (!account) {
    SetFormState(false, true);
    ShowInfo("Select an Account", 1);
    btnLogin->setEnabled(false);
    ApplyBrokerCapabilities(nullptr, composite, false);
    return;
  }
  if (account != observed_) {
    if (observed_ && observedAlive_ && *observedAlive_) observed_->Detach(this);
    observed_ = account;
    observedAlive_ = account->FAlive;
    account->Attach(this);
    Notify(249, account->FId);
  }
  if (!composite || composite->FOrders.empty()) return;
  TBrokerOrder* first = composite->FOrders.front().get();
  edtTradingPassword->clear();
  OrderDetail1->ClearLegQuote(0);
  OrderDetail2->ClearLegQuote(0);
  if (mode_ == 0 && !account->IsOrderSupported(first)) {
    std::string broker;
    account->FBroker->GetBrokerName(broker);
    MessageDlg(Format("The \"%s\" Account you have selected does not have the ability to submit the current "
                      "order.\r\nThe current Order has been modified to suit the capabilities of the Account.",
                      broker.c_str()),
               mtInformation, {mbOK}, "Broker Account Capabilities Warning");
    account->FBroker->InitialiseNewOrder(composite);
    first = composite->FOrders.empty() ? nullptr : composite->FOrders.front().get();
    if (!first) return;
  }
  const TBOrderStrategySet strategies = account->FBroker->GetStrategiesByExchange(first->FExchange);
  ApplyBrokerCapabilities(account, composite, true);
  if (InSet(strategies, first->FStrategy)) {
    ApplyOrderKind(first->FStrategy);
  } else {
    ApplyOrderKind(0);
    for (int s = 1; s <= bsCoveredCall; ++s)
      if (InSet(strategies, s)) {
        ApplyOrderKind(s);
        break;
      }
  }
  if (strategy_ != 0) {
    ApplyAmendmentLock();
    PriceChanged();
    DurationChanged();
  }
  SetFormState(false, false, "Refreshing...");
  if (account->FLoginState == 0) {
    ShowInfo("Authenticating", 1);
    btnLogin->setEnabled(false);
    QPointer<TGenericOrderEntry> self(this);
    account->Login([self](TBrokerAsyncState*) {
      if (self) self->AuthenticationDone();
    });
  } else if (account->FLoginState == 1) {
    SetFormState(true, true, "Ready to Trade");
    btnLogin->setEnabled(false);
  }
}

void TGenericOrderEntry::Login() {
  TBrokerAccount* account = SelectedAccount();
  if (!account || account->FLoginState == 1) return;
  SetFormState(false, false, "Authenticating...");
  btnLogin->setEnabled(false);
  // A login refused before may be tried again from here.
  if (account->FLoginState == 2) account->FLoginState = 0;
  QPointer<TGenericOrderEntry> self(this);
  account->Login([self](TBrokerAsyncState*) {
    if (self) self->AuthenticationDone();
  });
}

void TGenericOrderEntry::AuthenticationDone() {
  TBrokerAccount* account = SelectedAccount();
  if (!account) return;
  if (account->FLoginState == 1) {
    RefreshOrderPad(account, composite_);
    SetFormState(true, true, "Ready to Trade");
    btnLogin->setEnabled(false);
  } else {
    SetFormState(false, true, "Authentication Failed");
    btnLogin->setEnabled(true);
  }
}

// --- what the broker offers ----------------------------------------------------------------------

QAction* TGenericOrderEntry::KindAction(const char* name) const {
  for (QAction* a : kindActions_)
    if (a->objectName() == name) return a;
  return nullptr;
}

void TGenericOrderEntry::HideAllKinds() {
  for (QAction* a : kindActions_) a->setVisible(false);
  strategiesButton_->setVisible(false);
}

void TGenericOrderEntry::ShowKinds(TBInstrumentTypeSet kinds) {
  for (int t = biStock; t <= biWarrant; ++t)
    if (InSet(kinds, t))
      if (QAction* a = KindAction(InstrumentActionName(t))) a->setVisible(true);
}

void TGenericOrderEntry::ShowStrategies(TBOrderStrategySet strategies) {
  bool multi = false;
  for (int s = bsSpread; s <= bsCoveredCall; ++s) multi = multi || InSet(strategies, s);
  strategiesButton_->setVisible(multi);
  if (multi)
    for (int s = 1; s <= bsCoveredCall; ++s)
      if (InSet(strategies, s))
        if (QAction* a = KindAction(StrategyActionName(s))) a->setVisible(true);
  MarkPressedKind();
}

void TGenericOrderEntry::MarkPressedKind() {
  tbStrategies->setChecked(strategy_ > bsWarrant);
  const char* pressed = strategy_ > bsWarrant ? "" : InstrumentActionName(type_);
  for (int i = 0; i < 6; ++i) {
    QAction* a = kindActions_[static_cast<std::size_t>(i)];
    const QSignalBlocker quiet(a);
    a->setChecked(a->objectName() == pressed);
  }
  tbMain->update();
  kindPanel_->update();
}

void TGenericOrderEntry::FillLegActions(TBrokerAccount* account, TBrokerOrder* first) {
  if (!account || !first) return;
  const TOrderKind* kind = KindOfStrategy(first->FStrategy);
  if (!kind) return;
  for (int k = 1; k <= kind->Legs; ++k)
    OrderDetail1->Leg(k).Action->SetActions(account->FBroker->GetActionsByExchange(
        first->FExchange, first->FStrategy, kind->LegTypes[static_cast<std::size_t>(k - 1)]));
}

void TGenericOrderEntry::EnableByCount() {
  for (TOrderDetail* f : {OrderDetail1, OrderDetail2}) {
    f->cbDuration->setEnabled(f->cbDuration->count() > 1);
    f->cbPrice->setEnabled(f->cbPrice->count() > 1);
    for (int k = 1; k <= 4; ++k) f->Leg(k).Action->setEnabled(f->Leg(k).Action->count() > 1);
    if (f->cbPrice->SelectedPrice() == bpMarket) f->cbDuration->setEnabled(false);
  }
}

void TGenericOrderEntry::ApplyBrokerCapabilities(TBrokerAccount* account, TBrokerCompositeOrder* composite,
                                                 bool byExchange) {
  HideAllKinds();
  if (!account) {
    ShowKinds(SetOf<TBInstrumentTypeSet>({biNone}));
    ShowStrategies(SetOf<TBOrderStrategySet>({bsNone}));
    EnableByCount();
    return;
  }
  TBroker* broker = account->FBroker;
  TOrderDetail* d1 = OrderDetail1;
  {
    const QSignalBlocker quiet(d1->cbMarket);
    d1->cbMarket->SetCountries(broker->GetSupportedCountries());
  }
  d1->cbMarket->setEnabled(d1->cbMarket->count() > 1);
  passwordEnabled_ = broker->RequiresTradingPassword() || !Trim(account->FTradingPassword).empty();
  edtTradingPassword->setEnabled(passwordEnabled_);
  lblTradingPassword->setEnabled(passwordEnabled_);

  TBrokerOrder* first = composite && !composite->FOrders.empty() ? composite->FOrders.front().get() : nullptr;
  if (byExchange) {
    if (!first) return;
    const TBExchange exchange = first->FExchange;
    const int strategy = first->FStrategy;
    if (d1->cbMarket->Offers(first->FCountry)) {
      const QSignalBlocker quiet(d1->cbMarket);
      d1->cbMarket->SelectCountry(first->FCountry);
    }
    const bool choose = broker->CanSelectMarket();
    d1->cbMarket->setVisible(choose);
    d1->cbMarketDerived->setVisible(!choose);
    ShowKinds(broker->GetExchangeInstrumentTypes(exchange));
    ShowStrategies(broker->GetStrategiesByExchange(exchange));
    d1->cbDuration->SetDurations(broker->GetDurationsByExchange(exchange, strategy, type_));
    d1->cbAllOrNone->setVisible(broker->GetAllOrNoneByExchange(exchange, strategy, type_));
    d1->cbAllOrNone->setChecked(first->FAllOrNone);
    {
      const QSignalBlocker quiet(d1->cbPrice);
      d1->cbPrice->SetPrices(broker->GetPricesByExchange(exchange, strategy, type_));
    }
    FillLegActions(account, first);
    if (composite->FOrders.size() > 1 && (composite->FKind == 3 || composite->FKind == 4)) {
      TBrokerOrder* second = composite->FOrders[1].get();
      TOrderDetail* d2 = OrderDetail2;
      {
        const QSignalBlocker quietMarket(d2->cbMarket);
        d2->cbMarket->SetCountries(broker->GetSupportedCountries());
        if (d2->cbMarket->Offers(second->FCountry)) d2->cbMarket->SelectCountry(second->FCountry);
      }
      d2->cbMarket->setVisible(choose);
      d2->cbMarketDerived->setVisible(!choose);
      d2->Leg(1).Action->SetActions(broker->GetSecondaryActionsByExchange(second->FExchange, composite->FKind, type_));
      const QSignalBlocker quiet(d2->cbPrice);
      d2->cbPrice->SetPrices(broker->GetSecondaryPricesByExchange(second->FExchange, composite->FKind, type_));
      d2->cbDuration->SetDurations(broker->GetSecondaryDurationsByExchange(second->FExchange, composite->FKind, type_));
    }
  } else {
    const TBCountry country = d1->cbMarket->SelectedCountry();
    const TBInstrumentTypeSet kinds = broker->GetCountryInstrumentTypes(country);
    const TBOrderStrategySet strategies = broker->GetStrategiesByCountry(country);
    ShowKinds(kinds);
    ShowStrategies(strategies);
    if (!InSet(strategies, strategy_))
      for (int s = 0; s <= bsCoveredCall; ++s)
        if (InSet(strategies, s)) {
          strategy_ = s;
          break;
        }
    if (!InSet(kinds, type_))
      for (int t = 0; t <= biIndex; ++t)
        if (InSet(kinds, t)) {
          type_ = static_cast<TBInstrumentType>(t);
          break;
        }
    d1->cbDuration->SetDurations(broker->GetDurationsByCountry(country, strategy_, type_));
    d1->cbAllOrNone->setVisible(broker->GetAllOrNoneByCountry(country, strategy_, type_));
    {
      const QSignalBlocker quiet(d1->cbPrice);
      d1->cbPrice->SetPrices(broker->GetPricesByCountry(country, strategy_, type_));
    }
    FillLegActions(account, first);
  }
  EnableByCount();
}

// --- order kinds ------------------------------------------------------------------------------

void TGenericOrderEntry::ApplyOrderKind(int strategy) {
  TBrokerAccount* account = SelectedAccount();
  TBrokerOrder* first = FirstOrder();
  TOrderDetail* d1 = OrderDetail1;
  const TOrderKind* kind = KindOfStrategy(strategy);
  const bool useDisplayCode = mode_ == 0;
  if (!kind) {
    pnlHeaderLeft->setText("Order Form");
    type_ = biNone;
    strategy_ = 0;
    ApplyBrokerCapabilities(account, composite_, true);
    d1->SetPriceVisible(true);
    d1->SetMarketVisible(true);
    d1->SetTrailingStopVisible(false);
    d1->SetLegCount(1);
    if (first) {
      first->FStrategy = 0;
      first->SetActiveLegs(1);
      TBrokerLeg* leg = first->FirstLeg();
      d1->Leg(1).Symbol->setText(Q(leg->FInstrument->FSymbol));
      if (d1->Leg(1).Action->Offers(leg->FAction)) d1->Leg(1).Action->SelectAction(leg->FAction);
      d1->Leg(1).Qty->setText(QString::number(leg->FQuantity));
      if (d1->cbPrice->Offers(first->FPriceType)) {
        const QSignalBlocker quiet(d1->cbPrice);
        d1->cbPrice->SelectPrice(first->FPriceType);
        if (first->FPriceType == bpLimit) d1->edtPrice1->setText(NumberText(first->FLimitPrice));
        if (first->FPriceType == bpStop) d1->edtPrice2->setText(NumberText(first->FStopPrice));
      }
      if (d1->cbDuration->Offers(first->FDuration)) d1->cbDuration->SelectDuration(first->FDuration);
      d1->cbDuration->setEnabled(false);
    }
    d1->SetEditable(false);
    MarkPressedKind();
    return;
  }
  pnlHeaderLeft->setText(kind->Title);
  type_ = kind->Type;
  strategy_ = kind->Strategy;
  if (account && composite_)
    account->FBroker->ApplyStrategy(composite_, strategy_, first && first->FItemFlag,
                                    d1->cbMarket->SelectedCountry());
  first = FirstOrder();
  ApplyBrokerCapabilities(account, composite_, true);
  d1->SetPriceVisible(true);
  d1->SetMarketVisible(true);
  d1->SetTrailingStopVisible(false);
  d1->SetLegCount(kind->Legs);
  if (first && account) {
    for (int k = 1; k <= kind->Legs; ++k) {
      TBrokerLeg* leg = first->Leg(k);
      if (!leg) continue;
      TOrderDetail::TLeg& row = d1->Leg(k);
      std::string text;
      account->FBroker->GetInstrumentDisplayText(leg->FInstrument.get(), useDisplayCode, text);
      row.Symbol->setText(Q(text));
      if (row.Action->Offers(leg->FAction)) row.Action->SelectAction(leg->FAction);
      row.Qty->setText(QString::number(leg->FQuantity));
    }
    if (d1->cbPrice->Offers(first->FPriceType)) d1->cbPrice->SelectPrice(first->FPriceType);
    const TBOrderPrice p = first->FPriceType;
    if (strategy_ <= bsWarrant) {
      if (p == bpLimit || p == bpStopLimit) d1->edtPrice1->setText(NumberText(first->FLimitPrice));
      if (p == bpStop || p == bpStopLimit) d1->edtPrice2->setText(NumberText(first->FStopPrice));
    } else if (p == bpLimitDebit || p == bpLimitCredit) {
      d1->edtPrice1->setText(NumberText(first->FLimitPrice));
    }
    if (d1->cbDuration->Offers(first->FDuration)) d1->cbDuration->SelectDuration(first->FDuration);
    d1->cbDuration->setEnabled(p != bpMarket && d1->cbDuration->isEnabled());
    if (first->FExpiryDate > 0) d1->dtpExpiryDate->setDateTime(ToQDateTime(first->FExpiryDate));
  }
  ShowSecondOrder();
  // Captions and durations follow the price type the kind leaves selected.
  PriceChanged();
  DurationChanged();
  OrderDetail1->ClearLegQuote(0);
  OrderDetail2->ClearLegQuote(0);
  MarkPressedKind();
  if (account && account->FLoginState == 1) RequestQuotes(true);
}

void TGenericOrderEntry::MarketChanged() {
  Trace("TGenericOrderEntry.OrderDetail1cbMarketChange");
  if (!SelectedAccount()) return;
  ApplyOrderKind(strategy_);
  ApplyBrokerCapabilities(SelectedAccount(), composite_, true);
}

// --- price type and duration ---------------------------------------------------------------------

void TGenericOrderEntry::PriceChanged() {
  TOrderDetail* d1 = OrderDetail1;
  TBrokerAccount* account = SelectedAccount();
  const TBOrderPrice price = d1->cbPrice->SelectedPrice();
  TBOrderFieldSet amendable;
  if (mode_ == 1 && account && FirstOrder()) amendable = account->FBroker->GetOrderAmendableFields(FirstOrder());
  const bool byFields = mode_ == 1 && !amendable.Empty();
  if (account) {
    const TBCountry country = d1->cbMarket->SelectedCountry();
    const TBOrderDuration kept = d1->cbDuration->SelectedDuration();
    {
      const QSignalBlocker quiet(d1->cbDuration);
      d1->cbDuration->SetDurations(account->FBroker->GetDurationsForPriceType(country, strategy_, type_, price));
      if (d1->cbDuration->Offers(kept)) d1->cbDuration->SelectDuration(kept);
    }
    const bool hasDurations = d1->cbDuration->count() >= 1;
    d1->cbDuration->setEnabled(byFields ? hasDurations && amendable.Has(field::Duration) : hasDurations);
    const bool aon = account->FBroker->GetAllOrNoneForPrice(country, strategy_, type_, price);
    d1->cbAllOrNone->setEnabled(byFields ? aon && amendable.Has(field::AllOrNone) : aon);
    if (mode_ == 2) {
      d1->cbDuration->setEnabled(false);
      d1->cbAllOrNone->setEnabled(false);
    }
  }
  const TPriceLayout layout = PriceLayoutOf(price);
  d1->lblPrice1->setText(layout.Price1Caption);
  d1->lblPrice2->setText(layout.Price2Caption);
  // In amendment and cancellation a price box the broker keeps fixed stays locked.
  TBOrderFieldSet locked;
  if (mode_ == 1 && account && composite_) locked = account->FBroker->GetCompositeOrderAmendableFields(composite_);
  const bool lockMode = mode_ != 0;
  d1->edtPrice1->setEnabled(layout.Price1Enabled && (!lockMode || locked.Has(field::Price1)));
  d1->edtPrice2->setEnabled(layout.Price2Enabled && (!lockMode || locked.Has(field::Price2)));
  if (layout.Price1FromAsk) d1->edtPrice1->setText(d1->Leg(1).Ask->text());
  ValidateOrder();
}

void TGenericOrderEntry::DurationChanged() {
  Trace("TGenericOrderEntry.OrderDetail1cbDurationChange");
  const bool date = OrderDetail1->cbDuration->SelectedDuration() == bdDate;
  OrderDetail1->dtpExpiryDate->setVisible(date);
  OrderDetail1->lblExpiryDate->setVisible(date);
}

// --- amendment and cancellation ------------------------------------------------------------------

QWidget* TGenericOrderEntry::FieldControl(int f) const {
  if (f < 0 || f >= field::Last) return nullptr;
  TOrderDetail* d = f < field::SecondOrder ? OrderDetail1 : OrderDetail2;
  const int n = f % field::SecondOrder;
  if (n < 12) {
    TOrderDetail::TLeg& leg = d->Leg(n / 3 + 1);
    switch (n % 3) {
      case 0: return leg.Action;
      case 1: return leg.Symbol;
      default: return leg.Qty;
    }
  }
  switch (n) {
    case field::PriceType: return d->cbPrice;
    case field::Price1: return d->edtPrice1;
    case field::Price2: return d->edtPrice2;
    case field::Duration: return d->cbDuration;
    case field::AllOrNone: return d->cbAllOrNone;
    default: return nullptr;
  }
}

void TGenericOrderEntry::ApplyAmendmentLock() {
  if (mode_ == 0) return;
  cbAccount->setEnabled(false);
  kindPanel_->setEnabled(false);
  OrderDetail1->cbMarket->setEnabled(false);
  OrderDetail2->cbMarket->setEnabled(false);
  for (int f = 0; f <= field::Last; ++f)
    if (QWidget* w = FieldControl(f)) w->setEnabled(false);
  if (mode_ != 1) return;
  TBrokerAccount* account = SelectedAccount();
  if (!account || !composite_) return;
  const TBOrderFieldSet amendable = account->FBroker->GetCompositeOrderAmendableFields(composite_);
  for (int f = 0; f <= field::Last; ++f)
    if (amendable.Has(f))
      if (QWidget* w = FieldControl(f)) w->setEnabled(true);
}

// --- reading the form back -------------------------------------------------------------------------

void TGenericOrderEntry::UpdateOrderFromForm() {
  TBrokerOrder* first = FirstOrder();
  if (!first) return;
  composite_->FText = S(edtTradingPassword->text());
  TBrokerAccount* account = SelectedAccount();
  if (!account) return;
  const TBCountry country = OrderDetail1->cbMarket->SelectedCountry();
  first->FCountry = country;
  if (composite_->FOrders.size() > 1) composite_->FOrders[1]->FCountry = OrderDetail2->cbMarket->SelectedCountry();
  if (!account->FBroker->GetCountryExchanges(country).Has(first->FExchange))
    first->FExchange = account->FBroker->GetDefaultExchange(country);
  ReadOrderDetail(first);
  if (TBrokerOrder* second = SecondOrder()) {
    const TBCountry market = second->FCountry;
    if (!account->FBroker->GetCountryExchanges(market).Has(second->FExchange))
      second->FExchange = account->FBroker->GetDefaultExchange(market);
    ReadOrderDetail(second);
  }
}

void TGenericOrderEntry::ShowSecondOrder() {
  TBrokerOrder* second = SecondOrder();
  pgOrders->setTabVisible(pgOrders->indexOf(tabOrder2), second != nullptr);
  TBrokerAccount* account = SelectedAccount();
  if (!second || !account) return;
  TOrderDetail* d2 = OrderDetail2;
  d2->SetPriceVisible(true);
  d2->SetMarketVisible(true);
  d2->SetTrailingStopVisible(false);
  d2->SetLegCount(1);
  second->SetActiveLegs(std::max(1, second->ActiveLegCount()));
  if (TBrokerLeg* leg = second->FirstLeg()) {
    std::string text;
    account->FBroker->GetInstrumentDisplayText(leg->FInstrument.get(), mode_ == 0, text);
    d2->Leg(1).Symbol->setText(Q(text));
    if (d2->Leg(1).Action->Offers(leg->FAction)) d2->Leg(1).Action->SelectAction(leg->FAction);
    d2->Leg(1).Qty->setText(QString::number(leg->FQuantity));
  }
  const TBOrderPrice p = second->FPriceType;
  // Selecting runs the frame's handlers (captions, boxes, expiry date); the
  // current choice is selected again so that they run in any case.
  if (d2->cbPrice->Offers(p)) d2->cbPrice->SelectPrice(p);
  emit d2->cbPrice->currentIndexChanged(d2->cbPrice->currentIndex());
  if (p == bpLimit || p == bpStopLimit) d2->edtPrice1->setText(NumberText(second->FLimitPrice));
  if (p == bpStop || p == bpStopLimit) d2->edtPrice2->setText(NumberText(second->FStopPrice));
  if (d2->cbDuration->Offers(second->FDuration)) d2->cbDuration->SelectDuration(second->FDuration);
  emit d2->cbDuration->currentIndexChanged(d2->cbDuration->currentIndex());
  if (second->FExpiryDate > 0) d2->dtpExpiryDate->setDateTime(ToQDateTime(second->FExpiryDate));
}

void TGenericOrderEntry::ReadOrderDetail(TBrokerOrder* order) {
  if (!order) return;
  TOrderDetail* d1 = FrameOf(order);
  order->FCountry = d1->cbMarket->SelectedCountry();
  if (d1 == OrderDetail2) {
    // The second order has the one leg its frame shows; its instrument keeps its kind.
    if (TBrokerLeg* leg = order->FirstLeg()) ReadLegRow(d1->Leg(1), *leg);
  } else if (const TOrderKind* kind = KindOfStrategy(order->FStrategy)) {
    order->SetActiveLegs(kind->Legs);
    for (int k = 1; k <= kind->Legs; ++k) {
      TBrokerLeg* leg = order->Leg(k);
      ReadLegRow(d1->Leg(k), *leg);
      leg->FInstrument->FInstrumentType = kind->LegTypes[static_cast<std::size_t>(k - 1)];
    }
  }
  const TBOrderPrice p = d1->cbPrice->SelectedPrice();
  order->FPriceType = p;
  order->FLimitPrice = 0;
  order->FStopPrice = 0;
  const double price1 = ReadPriceText(S(d1->edtPrice1->text())).value_or(0);
  const double price2 = ReadPriceText(S(d1->edtPrice2->text())).value_or(0);
  if (p == bpLimit || p == bpLimitDebit || p == bpLimitCredit || p == bpFillOrKill) order->FLimitPrice = price1;
  if (p == bpStop) order->FStopPrice = price2;
  if (p == bpStopLimit || p == bpMarketToLimit) {
    order->FLimitPrice = price1;
    order->FStopPrice = price2;
  }
  order->FDuration = d1->cbDuration->SelectedDuration();
  order->FExpiryDate = FromQDateTime(d1->dtpExpiryDate->dateTime());
  order->FAllOrNone = d1->cbAllOrNone->isEnabled() && d1->cbAllOrNone->isChecked();
}

// A filled triangle under the pressed kind button, pointing down from its
// base to 2 pixels above the panel's bottom.
void TGenericOrderEntry::PaintPressedPointer() {
  QWidget* pressed = nullptr;
  for (QToolButton* b : tbMain->findChildren<QToolButton*>())
    if (b->isChecked() && b->isVisible()) pressed = b;
  if (!pressed) return;
  const QRect r(pressed->mapTo(kindPanel_, QPoint(0, 0)), pressed->size());
  const int sixth = r.width() / 6;
  const QPoint points[] = {{r.left() + sixth, r.bottom() + 1}, {r.right() - sixth, r.bottom() + 1},
                           {r.center().x(), kindPanel_->height() - 2}};
  QPainter p(kindPanel_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(pressed->isEnabled() ? QColor(0x64, 0x79, 0x8F) : QColor(0xA8, 0xB2, 0xBD));
  p.drawPolygon(points, 3);
}

// --- quotes ----------------------------------------------------------------------------------------

bool TGenericOrderEntry::eventFilter(QObject* watched, QEvent* e) {
  if (watched == kindPanel_ && e->type() == QEvent::Paint) {
    PaintPressedPointer();
    return false;
  }
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    TOrderDetail* frame = box->property("frame").toInt() == 2 ? OrderDetail2 : OrderDetail1;
    const int leg = box->property("leg").toInt();
    if (e->type() == QEvent::FocusIn) frame->RememberedSymbol(leg) = Trim(S(box->text()));
    else SymbolLeft(frame, leg);
  }
  return QDialog::eventFilter(watched, e);
}

void TGenericOrderEntry::SymbolLeft(TOrderDetail* frame, int leg) {
  const std::string text = Trim(S(frame->Leg(leg).Symbol->text()));
  if (text.empty()) {
    frame->ClearLegQuote(leg);
    frame->ClearLegDescription(leg);
    ValidateOrder();
    return;
  }
  TBrokerAccount* account = SelectedAccount();
  if (SameText(text, frame->RememberedSymbol(leg)) || !account) return;
  frame->RememberedSymbol(leg) = text;
  const bool second = frame == OrderDetail2;
  TBInstrumentType kind = biStock;
  if (!second)
    if (const TOrderKind* k = KindOfStrategy(strategy_)) kind = k->LegTypes[static_cast<std::size_t>(leg - 1)];
  TBrokerInstrument instrument(UpperCase(text), second ? leg + 4 : leg, kind,
                               QuoteExchangeOf(frame->cbMarket->SelectedCountry()));
  account->SubmitQuoteRequest(&instrument);
}

void TGenericOrderEntry::RequestQuotes(bool updateFirst) {
  TBrokerAccount* account = SelectedAccount();
  TBrokerOrder* first = FirstOrder();
  if (!account || !first) return;
  if (updateFirst) UpdateOrderFromForm();
  for (int i = 1; i <= 4; ++i) {
    TBrokerLeg* leg = first->Leg(i);
    if (!leg || !leg->FActive || Trim(leg->FInstrument->FSymbol).empty()) continue;
    std::unique_ptr<TBrokerInstrument> copy = leg->FInstrument->Clone();
    copy->FTag = i;
    account->SubmitQuoteRequest(copy.get());
  }
  if (TBrokerOrder* second = SecondOrder())
    if (TBrokerLeg* leg = second->FirstLeg(); leg && !Trim(leg->FInstrument->FSymbol).empty()) {
      std::unique_ptr<TBrokerInstrument> copy = leg->FInstrument->Clone();
      copy->FTag = 5;
      account->SubmitQuoteRequest(copy.get());
    }
}

void TGenericOrderEntry::RefreshQuotesAsked() {
  OrderDetail1->ClearLegQuote(0);
  OrderDetail2->ClearLegQuote(0);
  TBrokerAccount* account = SelectedAccount();
  if (account && account->FLoginState == 1) RequestQuotes(true);
}

void TGenericOrderEntry::QuoteArrived(const std::string& xml) {
  const TQuoteReply q = ReadQuoteReply(xml);
  TBrokerAccount* account = SelectedAccount();
  const bool derived = account && !account->FBroker->CanSelectMarket();
  auto restrict = [&](TOrderDetail* frame) {
    if (!q.HasPrices) return false;
    const TBOrderPrice kept = frame->cbPrice->SelectedPrice();
    {
      const QSignalBlocker quiet(frame->cbPrice);
      frame->cbPrice->SetPrices(static_cast<TBOrderPriceSet>(frame->cbPrice->Prices() & q.Prices));
      if (frame->cbPrice->Offers(kept)) frame->cbPrice->SelectPrice(kept);
    }
    frame->cbPrice->setEnabled(frame->cbPrice->count() > 1);
    return true;
  };
  auto showDerived = [&](TOrderDetail* frame) {
    if (!derived) return;
    const std::string c = Trim(q.Currency);
    frame->cbMarketDerived->clear();
    frame->cbMarketDerived->addItem(c.empty() || c == "0" ? QString("Unknown") : Q(c));
    frame->cbMarketDerived->setCurrentIndex(0);
  };
  if (q.Leg >= 1 && q.Leg <= 4) {
    OrderDetail1->ShowLegQuote(q.Leg, q.Description, q.Failed, q.Currency2, q.Currency, q.Volume, q.Ask, q.Bid,
                               q.Last);
    if (restrict(OrderDetail1)) PriceChanged();
    if (q.Leg == 1 && !q.Failed && TakesAskAsPrice(OrderDetail1->cbPrice->SelectedPrice()))
      OrderDetail1->edtPrice1->setText(Q(Format("%g", q.Ask)));
    showDerived(OrderDetail1);
  } else if (q.Leg >= 5 && q.Leg <= 8) {
    // Shown too, so that the second order is checked against its quote like the first.
    OrderDetail2->ShowLegQuote(q.Leg - 4, q.Description, q.Failed, q.Currency2, q.Currency, q.Volume, q.Ask, q.Bid,
                               q.Last);
    restrict(OrderDetail2);
    showDerived(OrderDetail2);
  }
  ValidateOrder();
}

// --- submission and replies -----------------------------------------------------------------------

void TGenericOrderEntry::ValidateOrder() {
  TSubmitState s;
  s.AccountSelected = SelectedAccount() != nullptr;
  s.HasOrder = FirstOrder() != nullptr;
  s.Mode = mode_;
  TOrderDetail* d1 = OrderDetail1;
  for (int k = 1; k <= d1->LegCount(); ++k) {
    TOrderDetail::TLeg& leg = d1->Leg(k);
    s.Legs.push_back({leg.Action->SelectedAction(), S(leg.Symbol->text()), S(leg.Qty->text()), d1->IsLegQuoteValid(k)});
  }
  s.Price = d1->cbPrice->SelectedPrice();
  s.Price1 = S(d1->edtPrice1->text());
  s.Price2 = S(d1->edtPrice2->text());
  if (SecondOrder()) {
    TOrderDetail* d2 = OrderDetail2;
    TSubmitState::TOrderInput second;
    TOrderDetail::TLeg& leg = d2->Leg(1);
    second.Legs.push_back({leg.Action->SelectedAction(), S(leg.Symbol->text()), S(leg.Qty->text()), d2->IsLegQuoteValid(1)});
    second.Price = d2->cbPrice->SelectedPrice();
    second.Price1 = S(d2->edtPrice1->text());
    second.Price2 = S(d2->edtPrice2->text());
    s.Second = second;
  }
  s.PasswordEnabled = passwordEnabled_;
  s.Password = S(edtTradingPassword->text());
  s.Strategy = strategy_;
  if (TBrokerAccount* a = SelectedAccount()) {
    s.BrokerRequiresPassword = a->FBroker->RequiresTradingPassword();
    s.StoredPassword = a->FTradingPassword;
  }
  btnSubmit->setEnabled(ready_ && CanSubmit(s));
}

void TGenericOrderEntry::SetFormState(bool enabled, bool headerEnabled, const std::string& text) {
  ready_ = enabled;
  if (!text.empty()) ShowInfo(text, enabled ? 0 : 1);
  cbAccount->setEnabled(enabled || headerEnabled);
  btnLogin->setEnabled(btnLogin->isEnabled() && (enabled || headerEnabled));
  OrderDetail1->SetEditable(enabled);
  OrderDetail2->SetEditable(enabled);
  kindPanel_->setEnabled(enabled || headerEnabled);
  if (enabled) {
    btnSubmit->setEnabled(true);
    if (mode_ != 0) ApplyAmendmentLock();
    ValidateOrder();
  } else {
    btnSubmit->setEnabled(false);
  }
}

void TGenericOrderEntry::ShowInfo(const std::string& text, int style) {
  static const char* const colours[] = {"#008000", "#000000", "#FF0000"};
  memoInfo->clear();
  memoInfo->setTextColor(QColor(colours[std::clamp(style, 0, 2)]));
  memoInfo->setPlainText(Q(text));
  memoInfo->setStyleSheet(QString("QTextEdit { background: white; color: %1; }").arg(colours[std::clamp(style, 0, 2)]));
}

bool TGenericOrderEntry::PricesReadable() {
  for (TOrderDetail* d : {OrderDetail1, OrderDetail2}) {
    if (d == OrderDetail2 && !SecondOrder()) continue;
    const TBOrderPrice p = d->cbPrice->SelectedPrice();
    const std::pair<QLineEdit*, QLabel*> boxes[] = {{d->edtPrice1, d->lblPrice1}, {d->edtPrice2, d->lblPrice2}};
    const bool read[] = {NeedsPrice1(p), NeedsPrice2(p)};
    for (int i = 0; i < 2; ++i) {
      if (!read[i]) continue;
      const std::string text = S(boxes[i].first->text());
      if (ReadPriceText(text)) continue;
      std::string caption = S(boxes[i].second->text());
      if (!caption.empty() && caption.back() == ':') caption.pop_back();
      MessageDlg(Format("'%s' is not a valid price in the \"%s\" box.", Trim(text).c_str(), caption.c_str()),
                 mtError, {mbOK}, S(windowTitle()));
      pgOrders->setCurrentWidget(d == OrderDetail2 ? tabOrder2 : tabOrder1);
      boxes[i].first->setFocus();
      return false;
    }
  }
  return true;
}

void TGenericOrderEntry::Submit() {
  TBrokerAccount* account = SelectedAccount();
  if (!account || !FirstOrder()) return;
  // Every price is read before anything goes to the broker.
  if (mode_ != 2 && !PricesReadable()) {
    SetFormState(true, true, "Ready to Trade");
    return;
  }
  SetFormState(false, false, Format("Submitting order to %s", BrokerName().c_str()));
  UpdateOrderFromForm();
  awaitingReply_ = true;
  switch (mode_) {
    case 0: account->SubmitOrderRequest(composite_); break;
    case 1: {
      amendment_ = std::make_unique<TBrokerOrderAmendmentOrders>();
      amendment_->FTradingPassword = S(edtTradingPassword->text());
      amendment_->FExistingOrder = existing_;
      amendment_->FNewOrder = std::make_unique<TBrokerCompositeOrder>();
      amendment_->FNewOrder->FText = composite_->FText;
      amendment_->FNewOrder->FOrders.push_back(FirstOrder()->Clone());
      account->ModifyOrder(amendment_.get());
      break;
    }
    default: account->CancelOrder(composite_); break;
  }
}

void TGenericOrderEntry::ReplyArrived(int code, const std::string& xml) {
  if (!awaitingReply_) return;  // another window's order
  const TOrderReply r = ReadOrderReply(xml);
  awaitingReply_ = r.Failed && code != 246;
  const std::string text = ReplyText(code, r, BrokerName());
  if (r.Failed) {
    if (code == 246) SetFormState(true, true);
    ShowInfo(text, 2);
    return;
  }
  SetFormState(false, false);
  ShowInfo(text, 0);
  btnSubmit->hide();
  btnCancel->setText("Close");
}

void TGenericOrderEntry::Update(std::int32_t code, const std::string& text) {
  switch (code) {
    case 245: QuoteArrived(text); break;
    case 246:
    case 247:
    case 248: ReplyArrived(code, text); break;
    default: break;
  }
}

// --- layout -------------------------------------------------------------------------------------

void TGenericOrderEntry::FitToFrame(TOrderDetail* frame) {
  if (pgOrders->widget(pgOrders->currentIndex()) != frame->parentWidget()) return;
  frame->parentWidget()->setFixedSize(frame->width(), frame->height());
  pgOrders->setFixedHeight(std::max(frame->height() + 4, pgOrders->tabBar()->sizeHint().height()));
  // The window grows and shrinks with the order's legs.
  for (QWidget* w = pgOrders->parentWidget(); w && w != this; w = w->parentWidget())
    if (w->layout()) w->layout()->activate();
  if (layout()) layout()->activate();
  resize(width(), sizeHint().height());
}

}  // namespace mivo::broking
