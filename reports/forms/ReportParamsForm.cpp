#include "reports/forms/ReportParamsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/Formatting.h"
#include "database/SymbolsDatabaseUnit.h"
#include "portfolio/PortfolioClasses.h"
#include "reports/PortfolioReports.h"

namespace mivo {

namespace {
QDate ToQDate(TDateTime d) {
  int y, m, day;
  DecodeDate(d, y, m, day);
  return QDate(y, m, day);
}
TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }
TDateTime TodayDate() {
  if (TPortfolioReportForm::Today) return TPortfolioReportForm::Today();
  return mivo::Today();
}
const std::pair<const char*, int> kKinds[] = {{"All", 0},    {"Stock", 1}, {"Option", 2}, {"Warrant", 4},
                                              {"Future", 5}, {"Forex", 6}, {"Index", 7},  {"CFD", 10}};
const std::pair<const char*, int> kPeriods[] = {{"All Transactions", 1},
                                                {"Transactions in Previous Week", 2},
                                                {"Transactions in Previous Month", 3},
                                                {"Transactions in Previous Year", 4},
                                                {"Previous Financial Year", 5},
                                                {"Financial Year To Date", 6}};
}  // namespace

void ReportPeriod(int value, TDateTime today, TDateTime& start, TDateTime& end) {
  const QDate t = ToQDate(today);
  end = today;
  switch (value) {
    case 2: start = today - 7; break;
    case 3: start = FromQDate(t.addMonths(-1)); break;
    case 4: start = FromQDate(t.addMonths(-12)); break;
    case 5:
      // Financial years run from 1 July to 30 June.
      if (t.month() > 6 || (t.month() == 6 && t.day() == 30)) {
        end = EncodeDate(t.year(), 6, 30);
        start = EncodeDate(t.year() - 1, 7, 1);
      } else {
        end = EncodeDate(t.year() - 1, 6, 30);
        start = EncodeDate(t.year() - 2, 7, 1);
      }
      break;
    case 6: start = EncodeDate(t.month() >= 7 ? t.year() : t.year() - 1, 7, 1); break;
    default: start = today; break;
  }
}

TfrmReportParams::TfrmReportParams(TPortfolioReportForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("frmReportParams");
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("pcOptions");
  general_ = new QWidget;
  general_->setObjectName("tsGeneral");
  pages_->addTab(general_, "General Report Options");
  auto* specific = new QWidget;
  specific->setObjectName("tsSpecific");
  pages_->addTab(specific, "Specific Report Options");
  pages_->setTabVisible(1, false);
  layout->addWidget(pages_);

  auto* grid = new QFormLayout(general_);
  auto combo = [&](const char* name, const char* label) {
    auto* c = new QComboBox(general_);
    c->setObjectName(name);
    grid->addRow(label, c);
    return c;
  };
  accounts_ = combo("cbAccounts", "Account:");
  portfolios_ = combo("cbPortfolios", "Portfolio:");
  instrument_ = combo("cbInstrument", "Instrument:");
  for (const auto& [text, value] : kKinds) instrument_->addItem(text, value);
  symbol_ = new QLineEdit(general_);
  symbol_->setObjectName("edSymbol");
  grid->addRow("Symbol:", symbol_);
  currency_ = combo("cbCurrency", "Reporting Currency:");
  profit_ = combo("cbProfitCalc", "Profit Calculation:");
  profit_->addItem("FIFO", 1);
  profit_->addItem("LIFO", 0);
  tradeType_ = combo("cbTradeType", "Trade Type:");
  tradeType_->addItems({"All Trades", "Long Trades", "Short Trades"});
  tradeStatus_ = combo("cbTradeStatus", "Trade Status:");
  tradeStatus_->addItems({"All Trades", "Active Trades", "Closed Trades"});

  auto* dates = new QGroupBox("Reporting Dates", general_);
  dates->setObjectName("gbReportingDates");
  auto* dl = new QGridLayout(dates);
  using_ = new QRadioButton("Report using", dates);
  using_->setObjectName("rbReportUsing");
  period_ = new QComboBox(dates);
  period_->setObjectName("cbPeriod");
  for (const auto& [text, value] : kPeriods) period_->addItem(text, value);
  from_ = new QRadioButton("Report from", dates);
  from_->setObjectName("rbReportFrom");
  start_ = new QDateEdit(dates);
  start_->setObjectName("dtStart");
  end_ = new QDateEdit(dates);
  end_->setObjectName("dtEnd");
  for (QDateEdit* d : {start_, end_}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat("dd/MM/yyyy");
  }
  dl->addWidget(using_, 0, 0);
  dl->addWidget(period_, 0, 1, 1, 3);
  dl->addWidget(from_, 1, 0);
  dl->addWidget(start_, 1, 1);
  dl->addWidget(new QLabel("to", dates), 1, 2);
  dl->addWidget(end_, 1, 3);
  grid->addRow(dates);

  auto* settings = new QGroupBox("Report Settings", general_);
  auto* sl = new QHBoxLayout(settings);
  doNotShow_ = new QRadioButton("Do Not Show", settings);
  doNotShow_->setObjectName("rbDoNotShow");
  showTop_ = new QRadioButton("Show at Top", settings);
  showTop_->setObjectName("rbShowTop");
  showBottom_ = new QRadioButton("Show at Bottom", settings);
  showBottom_->setObjectName("rbShowBottom");
  for (QRadioButton* r : {doNotShow_, showTop_, showBottom_}) sl->addWidget(r);
  grid->addRow(settings);
  auto* other = new QGroupBox("Other Report Options", general_);
  auto* ol = new QHBoxLayout(other);
  bySymbol_ = new QCheckBox("Report By Symbol", other);
  bySymbol_->setObjectName("chkReportBySymbol");
  shade_ = new QCheckBox("Shade group headings", other);
  shade_->setObjectName("chkShadeGroups");
  ol->addWidget(bySymbol_);
  ol->addWidget(shade_);
  grid->addRow(other);

  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("btnOK");
  ok_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Accounts: "All", then every account; the page goes without one.
  accounts_->addItem("All", -1);
  for (const auto& [name, id] : form_.Accounts) accounts_->addItem(QString::fromStdString(name), id);
  if (SymbolsDatabase) {
    TItemList codes;
    SymbolsDatabase->FillCurrencyCombo(codes);
    for (const std::string& c : codes.Texts()) currency_->addItem(QString::fromStdString(c));
  }
  if (currency_->findText(QString::fromStdString(form_.ReportCurrency)) < 0)
    currency_->addItem(QString::fromStdString(form_.ReportCurrency));

  connect(accounts_, &QComboBox::activated, this, [this] { FillPortfolios(-1); });
  connect(portfolios_, &QComboBox::activated, this, [this] {
    // A portfolio selects its own account.
    const int account = portfolios_->currentData(Qt::UserRole + 1).toInt();
    const int portfolio = portfolios_->currentData().toInt();
    if (portfolio < 0) return;
    const int at = accounts_->findData(account);
    if (at >= 0 && at != accounts_->currentIndex()) {
      accounts_->setCurrentIndex(at);
      FillPortfolios(portfolio);
    }
  });
  connect(bySymbol_, &QCheckBox::toggled, this, [this](bool on) {
    tradeType_->setEnabled(!on);
    tradeStatus_->setEnabled(!on && !(form_.DisabledOptions & doTradeStatus));
  });
  connect(using_, &QRadioButton::toggled, this, [this] { UsingChanged(); });
  connect(period_, &QComboBox::activated, this, [this] { PeriodChosen(); });
  connect(start_, &QDateEdit::dateChanged, this, [this] { DatesChanged(); });
  connect(end_, &QDateEdit::dateChanged, this, [this] { DatesChanged(); });
  Load();
}

void TfrmReportParams::FillPortfolios(std::int32_t keepPortfolio) {
  portfolios_->clear();
  portfolios_->addItem("All", -1);
  const int account = accounts_->currentData().toInt();
  TPortfolioList list;
  if (account < 0 ? list.LoadAll() : list.LoadForAccount(account))
    for (int i = 0; i < list.Count(); ++i) {
      TPortfolio* p = list.GetPortfolio(i);
      portfolios_->addItem(QString::fromStdString(p->Name), p->ID);
      portfolios_->setItemData(portfolios_->count() - 1, p->DefaultAccountID, Qt::UserRole + 1);
    }
  const int at = portfolios_->findData(keepPortfolio);
  portfolios_->setCurrentIndex(at >= 0 ? at : 0);
}

void TfrmReportParams::UsingChanged() {
  const bool byPeriod = using_->isChecked();
  period_->setEnabled(byPeriod);
  start_->setEnabled(!byPeriod);
  end_->setEnabled(!byPeriod);
  if (byPeriod) PeriodChosen();
}

void TfrmReportParams::PeriodChosen() {
  TDateTime start = 0, end = 0;
  ReportPeriod(period_->currentData().toInt(), TodayDate(), start, end);
  start_->setDate(ToQDate(start));
  end_->setDate(ToQDate(end));
  DatesChanged();
}

void TfrmReportParams::DatesChanged() {
  ok_->setEnabled(form_.Accounts.size() > 0 && start_->date() <= end_->date());
}

void TfrmReportParams::Load() {
  TPortfolioReportForm& f = form_;
  setWindowTitle(QString::fromStdString(f.Report()->ReportTitle + " Parameters"));
  shade_->setChecked(f.ShadeGroupHeadings);
  const int account = accounts_->findData(f.AccountID ? *f.AccountID : -1);
  accounts_->setCurrentIndex(account >= 0 ? account : 0);
  FillPortfolios(f.PortfolioID ? *f.PortfolioID : -1);
  const int kind = instrument_->findData(f.InstrumentKind);
  instrument_->setCurrentIndex(kind >= 0 ? kind : 0);
  currency_->setCurrentText(QString::fromStdString(f.ReportCurrency));
  bySymbol_->setChecked(f.ReportBySymbol);
  tradeType_->setCurrentIndex(f.TradeTypes == std::set<int>{1} ? 1 : (f.TradeTypes == std::set<int>{2} ? 2 : 0));
  tradeStatus_->setCurrentIndex(f.TradeStatuses == std::set<int>{0} ? 1 : (f.TradeStatuses == std::set<int>{1} ? 2 : 0));
  start_->setDate(ToQDate(f.StartDate > 0 ? f.StartDate : TodayDate()));
  end_->setDate(ToQDate(f.EndDate));
  if (f.ReportUsing == 0) {
    from_->setChecked(true);
  } else {
    const int at = period_->findData(f.ReportUsing);
    period_->setCurrentIndex(at >= 0 ? at : 0);
    using_->setChecked(true);
  }
  UsingChanged();
  (f.SettingsPosition == 0 ? doNotShow_ : (f.SettingsPosition == 1 ? showTop_ : showBottom_))->setChecked(true);
  profit_->setCurrentIndex(f.LotMethod == 0 ? 1 : 0);
  tradeStatus_->setEnabled(!(f.DisabledOptions & doTradeStatus) && !bySymbol_->isChecked());
  // A hidden choice is also cleared.
  auto hide = [&](unsigned flag, QWidget* w) {
    if (!(f.HiddenOptions & flag)) return;
    w->setVisible(false);
    if (auto* grid = qobject_cast<QFormLayout*>(general_->layout()))
      if (QWidget* label = grid->labelForField(w)) label->setVisible(false);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
    if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(false);
  };
  hide(hoReportBySymbol, bySymbol_);
  hide(hoShadeGroups, shade_);
  hide(hoTradeStatus, tradeStatus_);
  hide(hoTradeType, tradeType_);
  hide(hoProfitCalc, profit_);
  if (f.Accounts.empty()) general_->setEnabled(false);
  setProperty("HelpContext", f.HelpContext);
  DatesChanged();
}

void TfrmReportParams::Store() {
  TPortfolioReportForm& f = form_;
  f.ShadeGroupHeadings = shade_->isChecked();
  f.SymbolText = symbol_->text().toStdString();
  const int account = accounts_->currentData().toInt();
  f.AccountID = account < 0 ? std::nullopt : std::optional<std::int32_t>(account);
  f.AccountName = accounts_->currentText().toStdString();
  const int portfolio = portfolios_->currentData().toInt();
  f.PortfolioID = portfolio < 0 ? std::nullopt : std::optional<std::int32_t>(portfolio);
  f.PortfolioName = portfolios_->currentText().toStdString();
  f.ReportBySymbol = bySymbol_->isChecked();
  f.PortfolioIDs.clear();
  if (portfolio >= 0) {
    f.PortfolioIDs.push_back(portfolio);
  } else {
    for (int i = 1; i < portfolios_->count(); ++i) f.PortfolioIDs.push_back(portfolios_->itemData(i).toInt());
  }
  f.InstrumentKind = static_cast<std::uint8_t>(instrument_->currentData().toInt());
  f.ReportCurrency = currency_->currentText().toStdString();
  std::string description, sign;
  if (SymbolsDatabase) SymbolsDatabase->GetCurrency(f.ReportCurrency, description, sign);
  f.CurrencyMoneyFormat = sign + " #,##0.00";
  switch (tradeType_->currentIndex()) {
    case 0: f.TradeTypes = {1, 2}; break;
    case 1: f.TradeTypes = {1}; break;
    case 2: f.TradeTypes = {2}; break;
    default: f.TradeTypes = {0, 1, 2}; break;
  }
  f.ReportUsing = from_->isChecked() ? 0 : (period_->currentIndex() < 0 ? 1 : period_->currentData().toInt());
  f.SetSettingsPosition(doNotShow_->isChecked() ? 0 : (showTop_->isChecked() ? 1 : 2));
  switch (tradeStatus_->currentIndex()) {
    case 1: f.TradeStatuses = {0}; break;
    case 2: f.TradeStatuses = {1}; break;
    default: f.TradeStatuses = {0, 1}; break;
  }
  f.StartDate = f.ReportUsing == 1 ? 0 : FromQDate(start_->date());
  f.EndDate = FromQDate(end_->date());
  f.LotMethod = profit_->currentIndex() < 0 ? f.LotMethod : static_cast<std::uint8_t>(profit_->currentData().toInt());
}

void InstallReportParamsDialog() {
  TPortfolioReportForm::ParameterDialog = [](TPortfolioReportForm& form) {
    TfrmReportParams dialog(form);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Store();
    return true;
  };
}

}  // namespace mivo
