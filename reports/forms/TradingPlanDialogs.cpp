#include "reports/forms/TradingPlanDialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/forms/ChartControl.h"
#include "core/GeneralUtils.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "platform/qt/QtClock.h"
#include "reports/forms/DialogButtons.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"

namespace mivo {

QDate QDateOf(TDateTime d) {
  int y = 0, m = 0, day = 0;
  DecodeDate(d, y, m, day);
  return QDate(y, m, day);
}

TDateTime DateOfQ(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

int ScaledHeight(int height, int dpi) { return static_cast<int>(std::lround(height * dpi / 96.0)); }

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// A dialog's amount field and the edit that shows it.
void ShowAmount(QLineEdit* edit, double& field, double x) {
  field = x;
  edit->setText(QString::fromStdString(FormatFloat("0.###", x)));
}
std::string S(const QString& s) { return s.toStdString(); }
double Number(QLineEdit* e) { return StrToFloatDef(S(e->text()), 0); }

// A field with its explanatory text to the right.
QLineEdit* AddField(QWidget* parent, QFormLayout* form, const char* name, const char* label, const char* hint,
                    QWidget* editor = nullptr) {
  auto* e = editor ? nullptr : new QLineEdit(parent);
  QWidget* w = editor ? editor : e;
  w->setObjectName(name);
  auto* row = new QHBoxLayout;
  row->addWidget(w);
  auto* h = new QLabel(hint, parent);
  row->addWidget(h);
  form->addRow(label, row);
  return e;
}

QLineEdit* ReadOnly(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  return e;
}

}  // namespace

// ---- Entry plan.

TfrmEntryPlanDetails::TfrmEntryPlanDetails(QWidget* parent) : QDialog(parent) {
  setObjectName("frmEntryPlanDetails");
  setWindowTitle("Entry Plan Details");
  setProperty("HelpContext", 4350);
  auto* v = new QVBoxLayout(this);
  auto* g = new QGroupBox(" Please enter your Entry Plan Details ", this);
  g->setObjectName("grpDetails");
  auto* f = new QFormLayout(g);
  cmbType = new QComboBox(g);
  cmbType->addItems({"Initial Entry", "Additional Contracts"});
  AddField(g, f, "cmbType", "Type:", "The Type of Trade.", cmbType);
  dtpDate = new QDateEdit(CurrentQDate(), g);
  dtpDate->setCalendarPopup(true);
  AddField(g, f, "dtpDate", "Date:", "Date you entered the Trade.", dtpDate);
  edtPrice = AddField(g, f, "edtPrice", "Price:", "Price at which Order was Filled.");
  edtQuantity = AddField(g, f, "edtQuantity", "Quantity:", "Quantity of Filled Order.");
  edtBrokerage = AddField(g, f, "edtBrokerage", "Brokerage:", "Brokerage ($) for this Trade.");
  edtStop = AddField(g, f, "edtStop", "Stop:", "Your Exit Stop.");
  edtRisked = AddField(g, f, "edtRisked", "Risked:", "Points Risked in this Trade.");
  edtRisked->setReadOnly(true);
  cmbReasons = new QComboBox(g);
  cmbReasons->setEditable(true);
  cmbReasons->addItems({"Legitimate ABC Trade - Entry within 25% Limit", "Legitimate ABC Trade - Entry within 33% Limit",
                        "Legitimate ABC - 33% with Expanding Ranges", "ABC Trade - Overbalance in Price"});
  cmbReasons->setCurrentIndex(-1);
  cmbReasons->setEditText("");
  AddField(g, f, "cmbReasons", "Reasons:", "Your reasons for Entering this Trade.", cmbReasons);
  v->addWidget(g);

  auto* r = new QGroupBox(" Reference Information for Intial Entry ", this);
  r->setObjectName("grpReference");
  auto* rf = new QFormLayout(r);
  auto pair = [r, rf](const char* label, QLineEdit*& date, const char* dateName, QLineEdit*& price,
                      const char* priceName) {
    date = ReadOnly(r, dateName);
    price = ReadOnly(r, priceName);
    auto* row = new QHBoxLayout;
    row->addWidget(date, 2);
    row->addWidget(price, 1);
    rf->addRow(label, row);
  };
  pair("Point C:", edtPointCDate, "edtPointCDate", edtPointCPrice, "edtPointCPrice");
  pair("Entry Stop:", edtEntryStopDate, "edtEntryStopDate", edtEntryStopPrice, "edtEntryStopPrice");
  pair("Exit Stop:", edtExitStopDate, "edtExitStopDate", edtExitStopPrice, "edtExitStopPrice");
  v->addWidget(r);
  AddDialogButtons(this, v, 4350);
  connect(edtPrice, &QLineEdit::textChanged, this, [this] { UpdateRisked(); });
  connect(edtStop, &QLineEdit::textChanged, this, [this] { UpdateRisked(); });
}

void TfrmEntryPlanDetails::UpdateRisked() {
  const std::string price = S(edtPrice->text()), stop = S(edtStop->text());
  if (IsNumericText(price) && IsNumericText(stop))
    edtRisked->setText(Q(FormatFloat("0.###", std::fabs(StrToFloat(price) - StrToFloat(stop)))));
}

void TfrmEntryPlanDetails::SetEntryDate(TDateTime d) {
  EntryDate = d;
  dtpDate->setDate(QDateOf(d));
}
void TfrmEntryPlanDetails::SetPrice(double x) { ShowAmount(edtPrice, Price, x); }
void TfrmEntryPlanDetails::SetQuantity(double x) { ShowAmount(edtQuantity, Quantity, x); }
void TfrmEntryPlanDetails::SetBrokerage(double x) { ShowAmount(edtBrokerage, Brokerage, x); }
void TfrmEntryPlanDetails::SetStop(double x) { ShowAmount(edtStop, Stop, x); }
void TfrmEntryPlanDetails::SetRisked(double x) { ShowAmount(edtRisked, Risked, x); }
void TfrmEntryPlanDetails::SetReasons(const std::string& t) {
  Reasons = t;
  cmbReasons->setEditText(Q(t));
}
void TfrmEntryPlanDetails::SetEntryType(int code) {
  if (code != 0 && code != 1) return;
  EntryType = code;
  cmbType->setCurrentIndex(code);
}

void TfrmEntryPlanDetails::SetReferenceValues(TDateTime cDate, double cPrice, TDateTime enDate, double enPrice,
                                              TDateTime exDate, double exPrice) {
  auto longDate = [](TDateTime d) { return Q(FormatDateTime("dddddd", d)); };
  edtPointCDate->setText(longDate(cDate));
  edtPointCPrice->setText(Q(FormatFloat("0.####", cPrice)));
  edtEntryStopDate->setText(longDate(enDate));
  edtEntryStopPrice->setText(Q(FormatFloat("0.####", enPrice)));
  edtExitStopDate->setText(longDate(exDate));
  edtExitStopPrice->setText(Q(FormatFloat("0.####", exPrice)));
}

void TfrmEntryPlanDetails::accept() {
  if (!CheckNumbers({{edtPrice, "Please enter a Valid Price."},
                     {edtQuantity, "Please enter a Valid Quantity."},
                     {edtBrokerage, "Please enter a Valid Brokerage Cost."},
                     {edtStop, "Please enter a Valid Stop."}}))
    return;
  EntryType = cmbType->currentIndex() == 1 ? 1 : 0;
  EntryDate = DateOfQ(dtpDate->date());
  Price = Number(edtPrice);
  Quantity = Number(edtQuantity);
  Brokerage = Number(edtBrokerage);
  Stop = Number(edtStop);
  Risked = Number(edtRisked);
  Reasons = S(cmbReasons->currentText());
  QDialog::accept();
}

// ---- Liquidation plan.

TfrmLiquidationPlanDetails::TfrmLiquidationPlanDetails(QWidget* parent) : QDialog(parent) {
  setObjectName("frmLiquidationPlanDetails");
  setWindowTitle("Liquidation Plan Details");
  setProperty("HelpContext", 4355);
  auto* v = new QVBoxLayout(this);
  auto* g = new QGroupBox(" Please enter your Liquidation Plan Details ", this);
  g->setObjectName("grpDetails");
  auto* f = new QFormLayout(g);
  dtpDate = new QDateEdit(CurrentQDate(), g);
  dtpDate->setCalendarPopup(true);
  AddField(g, f, "dtpDate", "Date:", "Date you exited the Trade.", dtpDate);
  edtPrice = AddField(g, f, "edtPrice", "Price:", "Price at which Order was Filled.");
  edtQuantity = AddField(g, f, "edtQuantity", "Quantity:", "Quantity of Filled Order.");
  edtBrokerage = AddField(g, f, "edtBrokerage", "Brokerage:", "Brokerage ($) for this Trade.");
  memReasons = new QPlainTextEdit(g);
  memReasons->setMaximumHeight(60);
  AddField(g, f, "memReasons", "Reasons:", "Your reasons for Exiting this Trade.", memReasons);
  v->addWidget(g);

  pnlChart = new QWidget(this);
  pnlChart->setObjectName("pnlChart");
  auto* cv = new QHBoxLayout(pnlChart);
  cv->setContentsMargins(0, 0, 0, 0);
  chtPrices = new TChartControl(pnlChart);
  chtPrices->setObjectName("chtPrices");
  lvwDataWindow = new QTreeWidget(pnlChart);
  lvwDataWindow->setObjectName("lvwDataWindow");
  lvwDataWindow->setHeaderLabels({"Item", "Value"});
  lvwDataWindow->setMaximumWidth(160);
  cv->addWidget(chtPrices, 1);
  cv->addWidget(lvwDataWindow);
  pnlChart->hide();
  lvwDataWindow->hide();
  v->addWidget(pnlChart, 1);

  btnChart = new QPushButton("Chart >>", this);
  btnChart->setObjectName("btnChart");
  AddDialogButtons(this, v, 4355, btnChart);
  connect(btnChart, &QPushButton::clicked, this, [this] { ToggleChart(); });
  Dpi_ = logicalDpiY() > 0 ? logicalDpiY() : 96;
  ApplyHeight();
}

TfrmLiquidationPlanDetails::~TfrmLiquidationPlanDetails() {
  // The series points at the data; drop the chart's series first.
  delete chtPrices;
}

void TfrmLiquidationPlanDetails::SetPixelsPerInch(int dpi) {
  Dpi_ = dpi;
  ApplyHeight();
}

void TfrmLiquidationPlanDetails::ApplyHeight() {
  const int h = ScaledHeight(pnlChart->isHidden() ? 265 : 461, Dpi_);
  setMinimumHeight(0);
  resize(width(), h);
  setFixedHeight(h);
}

void TfrmLiquidationPlanDetails::ToggleChart() {
  if (pnlChart->isHidden()) {
    btnChart->setText("Chart <<");
    pnlChart->show();
    lvwDataWindow->show();
    if (!Prices_) BuildChart();
  } else {
    btnChart->setText("Chart >>");
    lvwDataWindow->hide();
    pnlChart->hide();
  }
  ApplyHeight();
}

void TfrmLiquidationPlanDetails::BuildChart() {
  if (!TPriceDatabases::DefaultDatabase(false)) return;
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(Symbol_, requested, 0, 2);
  if (!security) return;
  Prices_ = std::make_unique<TSeriesData>();
  security->FillSeriesData(*Prices_);
  TCharter& chart = chtPrices->Chart();
  chart.BeginUpdate();
  auto bars = std::make_unique<TBarSeries>();
  TSeries* series = bars.get();
  chart.GetChartWindows().GetWindow(0)->AddSeries(std::move(bars));
  series->SetSeriesData(Prices_.get());
  chart.SetBaseSeries(series);
  chart.EndUpdate();
  chtPrices->update();
  ++ChartBuilds_;
}

void TfrmLiquidationPlanDetails::SetLiquidationDate(TDateTime d) {
  LiquidationDate = d;
  dtpDate->setDate(QDateOf(d));
}
void TfrmLiquidationPlanDetails::SetPrice(double x) { ShowAmount(edtPrice, Price, x); }
void TfrmLiquidationPlanDetails::SetQuantity(double x) { ShowAmount(edtQuantity, Quantity, x); }
void TfrmLiquidationPlanDetails::SetBrokerage(double x) { ShowAmount(edtBrokerage, Brokerage, x); }
void TfrmLiquidationPlanDetails::SetReasons(const std::string& t) {
  Reasons = t;
  memReasons->setPlainText(Q(t));
}

void TfrmLiquidationPlanDetails::accept() {
  if (!CheckNumbers({{edtPrice, "Please enter a Valid Price."},
                     {edtQuantity, "Please enter a Valid Quantity."},
                     {edtBrokerage, "Please enter a Valid Brokerage Cost."}}))
    return;
  LiquidationDate = DateOfQ(dtpDate->date());
  Price = Number(edtPrice);
  Quantity = Number(edtQuantity);
  Brokerage = Number(edtBrokerage);
  Reasons = S(memReasons->toPlainText());
  QDialog::accept();
}

}  // namespace mivo
