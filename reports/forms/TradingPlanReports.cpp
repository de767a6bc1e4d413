#include "reports/forms/TradingPlanReports.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "platform/qt/QtClock.h"
#include "reports/forms/ABCPointsForms.h"
#include "reports/forms/DialogButtons.h"
#include "reports/forms/TradingPlanDialogs.h"

namespace mivo {

std::function<TDateTime()> TTradingPlanReportForm::Today;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string Price(double v) { return FormatFloat("0.####", v); }
const char* const kTick = "\u2713";

TDateTime TodayDate() {
  if (TTradingPlanReportForm::Today) return TTradingPlanReportForm::Today();
  return mivo::Today();
}

QWidget* ActiveWindow() { return QApplication::activeWindow(); }

// A label placed on a line of a band.
TReportItem& Put(TReportBand& band, const std::string& text, int left, int width, int line, bool bold = false,
                 Qt::Alignment align = Qt::AlignLeft, int lineHeight = 13) {
  TReportItem& item = band.Add(riLabel, text, left, width, align, bold);
  item.Top = 2 + line * lineHeight;
  item.Height = lineHeight;
  return item;
}

// A heading line of its own, then a band's height for its lines.
int Lines(int count, int lineHeight = 13) { return 4 + count * lineHeight; }

// The exit-trigger lines as printed, in order.
const char* const kTriggerLines[] = {"Point C +/- 1 Point",
                                     "Entry price after 50% touched",
                                     "Progressive stop triggered",
                                     "100% reached = Point D",
                                     "50% Safe Exit Target Reached",
                                     "75% Safe Exit Target Reached",
                                     "Stop Loss Triggered at Point C+/- 1",
                                     "Other"};

const char* const kPressureCaptions[] = {"Enter by 25%",      "Confirmation by 33.3%",
                                         "Danger Zone 50%",   "Takes out old tops or bottom 66.6%",
                                         "Safe Exit 75%",     "Liquidate 100%",
                                         "Gann Expansion 133.33%", "Major Milestone 150%"};
constexpr double kPressureFactors[] = {0.25, 0.333, 0.5, 0.666, 0.75, 1, 1.333, 1.5};

// The numbered exit-trigger list from a line, with the tick beside line Tick (1..8; 0 none).
void AddTriggerLines(TReportBand& band, int firstLine, int tick) {
  for (int i = 0; i < 8; ++i) {
    Put(band, IntToStr(i + 1) + ".  " + kTriggerLines[i], 30, 260, firstLine + i);
    if (tick == i + 1) Put(band, kTick, 10, 16, firstLine + i, true);
  }
}

}  // namespace

// ---- Plan choice.

TfrmSelectTradingPlan::TfrmSelectTradingPlan(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSelectTradingPlan");
  setWindowTitle("Select Trading Plan");
  setProperty("HelpContext", 3860);
  auto* v = new QVBoxLayout(this);
  lvwPlans = new QTreeWidget(this);
  lvwPlans->setObjectName("lvwPlans");
  lvwPlans->setRootIsDecorated(false);
  lvwPlans->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwPlans->setHeaderLabels({"No.", "Symbol", "Date", "Market Date", "Market Price", "Type", "Status"});
  v->addWidget(lvwPlans, 1);
  AddDialogButtons(this, v, 3860);
  connect(lvwPlans, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
  Plans_.LoadAll();
  for (const auto& p : Plans_) {
    auto* row = new QTreeWidgetItem(lvwPlans);
    row->setText(0, Q(IntToStr(p->TradeNumber)));
    row->setText(1, Q(p->Symbol.Symbol));
    row->setText(2, Q(PlanDateText(p->ADate)));
    row->setText(3, Q(PlanDateText(p->LastPriceDate)));
    row->setText(4, Q(Price(p->LastPrice)));
    row->setText(5, Q(p->Direction));
    row->setText(6, p->Completed ? "Completed" : "Active");
  }
  resize(560, 300);
}

void TfrmSelectTradingPlan::accept() {
  const QList<QTreeWidgetItem*> selected = lvwPlans->selectedItems();
  if (selected.isEmpty()) {
    MessageDlg("Please select a Trading Plan to use for your Report.", mtInformation, {mbOK});
    return;
  }
  Chosen = Plans_.Item(lvwPlans->indexOfTopLevelItem(selected.front()));
  QDialog::accept();
}

// ---- Statistics parameters.

TfrmTradingPlanStatisticsReportParameters::TfrmTradingPlanStatisticsReportParameters(QWidget* parent)
    : QDialog(parent) {
  setObjectName("frmTradingPlanStatisticsReportParameters");
  auto* v = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  cmbDateRange = new QComboBox(this);
  cmbDateRange->setObjectName("cmbDateRange");
  cmbDateRange->addItems({"Last 7 Days", "Last 30 Days", "Custom..."});
  f->addRow("&Date Range:", cmbDateRange);
  auto date = [this](const char* name) {
    auto* d = new QDateEdit(QDateOf(TodayDate()), this);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    return d;
  };
  dtpStart = date("dtpStart");
  dtpEnd = date("dtpEnd");
  f->addRow("&Start:", dtpStart);
  f->addRow("&End:", dtpEnd);
  rbAllSymbols = new QRadioButton("&All Symbols", this);
  rbAllSymbols->setObjectName("rbAllSymbols");
  rbSpecifiedSymbol = new QRadioButton("S&pecified Symbol:", this);
  rbSpecifiedSymbol->setObjectName("rbSpecifiedSymbol");
  edtSymbol = new QLineEdit(this);
  edtSymbol->setObjectName("edtSymbol");
  f->addRow(rbAllSymbols);
  f->addRow(rbSpecifiedSymbol, edtSymbol);
  auto list = [this](const char* name, std::initializer_list<const char*> texts) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    for (const char* t : texts) c->addItem(t);
    return c;
  };
  cmbTrades = list("cmbTrades", {TradesParameterText(0), TradesParameterText(1), TradesParameterText(2)});
  cmbInstruments =
      list("cmbInstruments", {InstrumentParameterText(0), InstrumentParameterText(1), InstrumentParameterText(2)});
  cmbStatus = list("cmbStatus", {StatusParameterText(0), StatusParameterText(1), StatusParameterText(2)});
  f->addRow("&Trades:", cmbTrades);
  f->addRow("&Instruments:", cmbInstruments);
  f->addRow("Stat&us:", cmbStatus);
  v->addLayout(f);
  AddDialogButtons(this, v, 0);
  connect(cmbDateRange, &QComboBox::currentIndexChanged, this, [this] { DateRangeChanged(); });
  connect(rbAllSymbols, &QRadioButton::toggled, this, [this](bool all) { edtSymbol->setEnabled(!all); });
  Parameters.StartDate = Parameters.EndDate = TodayDate();
  SetParameters(Parameters);
}

void TfrmTradingPlanStatisticsReportParameters::DateRangeChanged() {
  const int range = cmbDateRange->currentIndex();
  const bool custom = range == 2;
  dtpStart->setEnabled(custom);
  dtpEnd->setEnabled(custom);
  if (custom) return;
  const TDateTime today = TodayDate();
  dtpStart->setDate(QDateOf(today - (range == 0 ? 7 : 30)));
  dtpEnd->setDate(QDateOf(today));
}

void TfrmTradingPlanStatisticsReportParameters::SetParameters(const TStatisticsParameters& p) {
  Parameters = p;
  cmbDateRange->setCurrentIndex(2);
  DateRangeChanged();
  dtpStart->setDate(QDateOf(p.StartDate));
  dtpEnd->setDate(QDateOf(p.EndDate));
  (p.AllSymbols ? rbAllSymbols : rbSpecifiedSymbol)->setChecked(true);
  edtSymbol->setText(Q(p.Symbol));
  if (!p.Symbol.empty()) rbSpecifiedSymbol->setChecked(true);
  edtSymbol->setEnabled(!rbAllSymbols->isChecked());
  if (p.Trades >= 0 && p.Trades <= 2) cmbTrades->setCurrentIndex(p.Trades);
  if (p.Instrument >= 0 && p.Instrument <= 2) cmbInstruments->setCurrentIndex(p.Instrument);
  if (p.Status >= 0 && p.Status <= 2) cmbStatus->setCurrentIndex(p.Status);
}

void TfrmTradingPlanStatisticsReportParameters::accept() {
  Parameters.StartDate = DateOfQ(dtpStart->date());
  Parameters.EndDate = DateOfQ(dtpEnd->date());
  Parameters.AllSymbols = rbAllSymbols->isChecked();
  Parameters.Symbol = Parameters.AllSymbols ? std::string() : edtSymbol->text().toStdString();
  Parameters.Trades = cmbTrades->currentIndex();
  Parameters.Instrument = cmbInstruments->currentIndex();
  Parameters.Status = cmbStatus->currentIndex();
  QDialog::accept();
}

// ---- Report base.

TTradingPlanReportForm::TTradingPlanReportForm() { SetReport(&Report_); }

namespace {
// A section of the blank sheet: its heading then captioned lines to write on.
void AddBlankSection(TQuickReport& report, const std::string& heading, const std::vector<std::string>& lines) {
  TReportBand& band = report.AddBand(rbSummary, Lines(static_cast<int>(lines.size()) + 1, 16));
  band.Frame = true;
  Put(band, heading, 0, 400, 0, true, Qt::AlignLeft, 16);
  for (size_t i = 0; i < lines.size(); ++i)
    Put(band, lines[i], 10, 500, static_cast<int>(i) + 1, false, Qt::AlignLeft, 16);
}
}  // namespace

// ---- Blank Trading Plan.

TfrmBlankTradingPlanReport::TfrmBlankTradingPlanReport() {
  HelpContext = 3860;
  AddReportPageBands(Report_, "Blank Trading Plan", kPrintedByText);
  std::vector<std::string> chart;
  for (const char* point : {"Point A", "Point B", "Point C", "Entry Stop", "Exit Stop"})
    chart.push_back(std::string(point) + "      Date: ______________      Price: ______________");
  chart.push_back("Ref Range: ______________      * Estimated Point C: ______________");
  std::vector<std::string> daily = {"Minor Pressure Point Road Map"}, weekly = {"Major Pressure Point Road Map"};
  for (const char* caption : kPressureCaptions) {
    daily.push_back(std::string(caption) + ": ______________");
    weekly.push_back(std::string(caption) + ": ______________");
  }
  std::vector<std::string> triggers = {"Exit Trigger"};
  for (int i = 0; i < 8; ++i) triggers.push_back(IntToStr(i + 1) + ".  [  ]  " + kTriggerLines[i]);
  for (const auto* section : {&daily, &weekly}) {
    std::vector<std::string> lines = chart;
    lines.insert(lines.end(), section->begin(), section->end());
    lines.insert(lines.end(), triggers.begin(), triggers.end());
    AddBlankSection(Report_, section == &daily ? "1.   Daily Chart" : "2.   Weekly Chart", lines);
  }
  const std::string row = "____________  ____________  ____________  ____________  ____________";
  AddBlankSection(Report_, "3.   Entry Plan",
                  {"Date          Price          Reasons          Quantity          Stops          Average Price"
                   "          % Risked",
                   row, row, row});
  AddBlankSection(Report_, "4.   Liquidation Plan",
                  {"Date          Price          Reasons          Quantity          Remaining Quantity", row, row, row,
                   "Final Objective: ______________"});
  AddBlankSection(Report_, "5.   Summary/Follow Up Orders",
                  {"Actual $ Gained: ______________      Actual $ Lost: ______________"});
  AddBlankSection(Report_, "6.   Mistakes Committed", {"", "", ""});
  AddBlankSection(Report_, "Performance on Follow Up", {"[  ]  Good      [  ]  Fair      [  ]  Poor"});
}

// ---- Completed Trading Plan.

TfrmCompletedTradingPlanReport::TfrmCompletedTradingPlanReport() {
  HelpContext = 3860;
  mdPlan_.AddField("TradeNumber", mfInteger);
  for (TMemoryTable* t : {&mdEntries, &mdLiquidations}) {
    t->AddField(t == &mdEntries ? "EntryDate" : "LiquidationDate", mfDate);
    t->AddField("Price", mfFloat, 0, "0.####");
    t->AddField("Reasons", mfText, 1000);
    t->AddField("Quantity", mfFloat, 0, "0.####");
  }
  mdEntries.AddField("Stop", mfFloat, 0, "0.####");
  mdEntries.AddField("Risked", mfFloat, 0, "0.####");
  mdEntries.AddField("Average", mfFloat, 0, "0.00");
  mdLiquidations.AddField("RemainingQuantity", mfFloat, 0, "0.####");
  Report_.DataSet = &mdPlan_;
  Report_.Tables = {&mdPlan_, &mdEntries, &mdLiquidations};
  AddReportPageBands(Report_, "Completed Trading Plan", kPrintedByText);
  Heading_ = &Report_.AddBand(rbTitle, 44);
  Formation_ = &Report_.AddBand(rbTitle, Lines(10));
  Triggers_ = &Report_.AddBand(rbTitle, Lines(9));
  Report_.AddBand(rbDetail, 0);

  struct TColumn {
    const char* Caption;
    const char* Field;
    int Left, Width;
    Qt::Alignment Align;
  };
  auto rows = [this](TMemoryTable& table, const char* heading, std::vector<TColumn> columns) {
    TReportBand& band = Report_.AddBand(rbSubDetail, 13);
    band.DataSet = &table;
    band.Header = std::make_unique<TReportBand>(rbChildHeader, 34);
    band.Header->Frame = true;
    Put(*band.Header, heading, 0, 300, 0, true, Qt::AlignLeft, 15);
    for (const TColumn& c : columns) {
      Put(*band.Header, c.Caption, c.Left, c.Width, 1, true, c.Align, 15);
      band.Add(riField, std::string(table.Name()) + "." + c.Field, c.Left, c.Width, c.Align);
    }
  };
  const Qt::Alignment right = Qt::AlignRight;
  rows(mdEntries, "3.   Entry Plan",
       {{"Date", "EntryDate", 0, 60, Qt::AlignLeft},
        {"Price", "Price", 62, 55, right},
        {"Reasons", "Reasons", 125, 160, Qt::AlignLeft},
        {"Quantity", "Quantity", 290, 55, right},
        {"Stop", "Stop", 350, 55, right},
        {"Risked", "Risked", 410, 50, right},
        {"Average", "Average", 465, 55, right}});
  rows(mdLiquidations, "4.   Liquidation Plan",
       {{"Date", "LiquidationDate", 0, 60, Qt::AlignLeft},
        {"Price", "Price", 62, 55, right},
        {"Reasons", "Reasons", 125, 200, Qt::AlignLeft},
        {"Quantity", "Quantity", 330, 60, right},
        {"Remaining Quantity", "RemainingQuantity", 400, 120, right}});
  FollowUp_ = &Report_.AddBand(rbSummary, Lines(7));
  FollowUp_->Frame = true;
}

bool TfrmCompletedTradingPlanReport::AskParameters() {
  TfrmSelectTradingPlan d(ActiveWindow());
  if (d.exec() != QDialog::Accepted || !d.Chosen) return false;
  Plan = d.Chosen->Clone();
  return true;
}

void TfrmCompletedTradingPlanReport::FillReport() {
  mdPlan_.EmptyTable();
  mdEntries.EmptyTable();
  mdLiquidations.EmptyTable();
  for (TReportBand* b : {Heading_, Formation_, Triggers_, FollowUp_}) b->Items.clear();
  if (!Plan) return;
  const TTradingPlan& p = *Plan;
  mdPlan_.Append();
  mdPlan_.SetField("TradeNumber", static_cast<double>(p.TradeNumber));
  mdPlan_.Post();
  for (const TPlanEntryRow& r : PlanEntryRows(p)) {
    mdEntries.Append();
    mdEntries.SetField("EntryDate", r.Date);
    mdEntries.SetField("Price", r.Price);
    mdEntries.SetField("Reasons", r.Reasons);
    mdEntries.SetField("Quantity", r.Quantity);
    mdEntries.SetField("Stop", r.Stop);
    mdEntries.SetField("Risked", r.Risked);
    if (r.HasAverage) mdEntries.SetField("Average", r.Average);
    mdEntries.Post();
  }
  for (const TPlanExitRow& r : PlanExitRows(p)) {
    mdLiquidations.Append();
    mdLiquidations.SetField("LiquidationDate", r.Date);
    mdLiquidations.SetField("Price", r.Price);
    mdLiquidations.SetField("Reasons", r.Reasons);
    mdLiquidations.SetField("Quantity", r.Quantity);
    mdLiquidations.SetField("RemainingQuantity", r.RemainingQuantity);
    mdLiquidations.Post();
  }

  TReportBand& h = *Heading_;
  Put(h, "TRADING PLAN", 0, 200, 0, true).FontSize = 12;
  Put(h, "TRADE NO:", 0, 70, 2, true);
  Put(h, IntToStr(p.TradeNumber), 72, 60, 2);
  Put(h, "SYMBOL:", 150, 60, 2, true);
  Put(h, p.Symbol.Symbol, 212, 80, 2);
  Put(h, "DIRECTION:", 310, 70, 2, true);
  Put(h, p.Direction, 382, 80, 2);

  TReportBand& f = *Formation_;
  f.Frame = true;
  Put(f, "1.   ABC Trade", 0, 200, 0, true);
  Put(f, "Date", 80, 70, 1, true);
  Put(f, "Price", 155, 60, 1, true, Qt::AlignRight);
  const std::tuple<const char*, TDateTime, double> points[] = {{"Point A", p.ADate, p.APrice},
                                                               {"Point B", p.BDate, p.BPrice},
                                                               {"Point C", p.CDate, p.CPrice},
                                                               {"Entry Stop", p.EntryDate, p.EntryPrice},
                                                               {"Exit Stop", p.ExitDate, p.ExitPrice}};
  int line = 2;
  for (const auto& [caption, date, price] : points) {
    Put(f, caption, 0, 78, line, true);
    Put(f, PlanDateText(date), 80, 70, line);
    Put(f, Price(price), 155, 60, line++, false, Qt::AlignRight);
  }
  const double range = std::fabs(p.APrice - p.BPrice);
  const double estimatedC = p.IsLong() ? p.APrice + range * 0.5 : p.APrice - range * 0.5;
  Put(f, "Ref Range", 0, 120, line, true);
  Put(f, Price(range), 155, 60, line++, false, Qt::AlignRight);
  Put(f, "* Estimated Point C", 0, 120, line, true);
  Put(f, Price(estimatedC), 155, 60, line++, false, Qt::AlignRight);
  Put(f, "Profit (Loss)", 0, 120, line, true);
  Put(f, FormatFloat("$ 0.00#", p.NetResult), 135, 80, line, false, Qt::AlignRight);
  Put(f, "Pressure Point Road Map", 260, 200, 1, true);
  for (int i = 0; i < 8; ++i) {
    const double at = p.IsLong() ? p.CPrice + kPressureFactors[i] * range : p.CPrice - kPressureFactors[i] * range;
    Put(f, kPressureCaptions[i], 260, 190, 2 + i);
    Put(f, Price(at), 455, 60, 2 + i, false, Qt::AlignRight);
  }

  TReportBand& t = *Triggers_;
  t.Frame = true;
  Put(t, "Exit Trigger", 0, 200, 0, true);
  AddTriggerLines(t, 1, ExitTriggerLine(p.ExitTrigger));

  TReportBand& u = *FollowUp_;
  Put(u, "5.   Summary/Follow Up Orders", 0, 300, 0, true);
  Put(u, "Actual $ Gained/Lost", 10, 150, 1, true);
  Put(u, FormatFloat("$ 0.00#", p.NetResult), 165, 90, 1, false, Qt::AlignRight);
  Put(u, "6.   Notes/Mistakes Committed", 0, 300, 2, true);
  Put(u, p.Notes, 10, 500, 3);
  Put(u, "Performance on Follow Up", 0, 300, 4, true);
  const std::string tick = PerformanceTickText(p.Performance);
  int left = 30;
  for (const char* word : {"Good", "Fair", "Poor"}) {
    if (tick == word) Put(u, kTick, left - 16, 14, 5, true);
    Put(u, word, left, 50, 5);
    left += 80;
  }
}

// ---- ABC Listing Report.

TfrmABCListingReport::TfrmABCListingReport() {
  HelpContext = 3820;
  mdListing.AddField("Direction", mfText, 10);
  for (const char* point : {"A", "B", "C"}) {
    mdListing.AddField(std::string(point) + "Date", mfDate);
    mdListing.AddField(std::string(point) + "Price", mfFloat, 0, "0.####");
  }
  Report_.DataSet = &mdListing;
  Report_.Tables = {&mdListing};
  AddReportPageBands(Report_, "ABC Listing Report", kPrintedByText);
  TReportBand& header = *Report_.FindBand(rbPageHeader);
  header.Height = 44;
  Put(header, "Symbol: ", 0, 300, 2);
  TReportBand& columns = Report_.AddBand(rbColumnHeader, 16);
  columns.Frame = true;
  TReportBand& detail = Report_.AddBand(rbDetail, 13);
  const std::tuple<const char*, const char*, int, Qt::Alignment> layout[] = {
      {"Type", "Direction", 0, Qt::AlignLeft},     {"Date of A", "ADate", 60, Qt::AlignLeft},
      {"Price at A", "APrice", 130, Qt::AlignRight}, {"Date of B", "BDate", 210, Qt::AlignLeft},
      {"Price at B", "BPrice", 280, Qt::AlignRight}, {"Date of C", "CDate", 360, Qt::AlignLeft},
      {"Price at C", "CPrice", 430, Qt::AlignRight}};
  for (const auto& [caption, field, left, align] : layout) {
    columns.Add(riLabel, caption, left, 68, align, true);
    detail.Add(riField, std::string("mdListing.") + field, left, 68, align);
  }
}

bool TfrmABCListingReport::AskParameters() {
  TfrmABCPointsSelection d(ActiveWindow());
  d.setWindowTitle("ABC Listing Report Parameters");
  if (!Symbol.Symbol.empty()) d.fraSymbol->SetSymbolRec(Symbol);
  d.TakeFrameSymbol();
  d.SetTradeType(TradeType);
  d.Settings = Settings;
  d.setProperty("HelpContext", HelpContext);
  d.SettingsHelpContext = HelpContext;
  if (d.exec() != QDialog::Accepted) return false;
  Symbol = d.Symbol;
  TradeType = d.TradeType;
  Settings = d.Settings;
  return true;
}

void TfrmABCListingReport::AddFormations(bool isLong) {
  for (const TABCFormationRow& r : SearchABCFormations(Symbol, isLong ? abcLong : abcShort, Settings, PointSize)) {
    mdListing.Append();
    mdListing.SetField("Direction", r.Long ? "Long" : "Short");
    mdListing.SetField("ADate", r.ADate);
    mdListing.SetField("APrice", r.APrice);
    if (r.HasB) {
      mdListing.SetField("BDate", r.BDate);
      mdListing.SetField("BPrice", r.BPrice);
    }
    if (r.HasC) {
      mdListing.SetField("CDate", r.CDate);
      mdListing.SetField("CPrice", r.CPrice);
    }
    mdListing.Post();
  }
}

void TfrmABCListingReport::FillReport() {
  mdListing.EmptyTable();
  TReportBand& header = *Report_.FindBand(rbPageHeader);
  header.Items.back().Text = "Symbol: " + Symbol.Symbol;
  std::string title = "ABC Listing Report";
  if (TradeType == abcLong) title += " - Long Points";
  if (TradeType == abcShort) title += " - Short Points";
  if (TradeType == abcBoth) title += " - Long and Short Points";
  header.Items.front().Text = title;
  Report_.ReportTitle = title;
  if (TradeType & abcLong) AddFormations(true);
  if (TradeType & abcShort) AddFormations(false);
  if (TradeType == abcBoth) mdListing.SortOn("ADate;Direction");
}

// ---- Statistics.

TTradingPlanStatisticsReport::TTradingPlanStatisticsReport(const char* title, int help) : Title_(title) {
  HelpContext = help;
  Parameters.StartDate = Parameters.EndDate = TodayDate();
  AddReportPageBands(Report_, title, "");
  Settings_ = &Report_.AddBand(rbTitle, Lines(4));
  Settings_->Frame = true;
  ShowSettings();
}

void TTradingPlanStatisticsReport::ShowSettings() {
  TReportBand& b = *Settings_;
  b.Items.clear();
  const std::pair<std::string, std::string> cells[] = {
      {"Start Date:", DateToStr(Parameters.StartDate)},
      {"End Date:", DateToStr(Parameters.EndDate)},
      {"Symbol:", Parameters.AllSymbols ? "All" : Parameters.Symbol},
      {"Instrument:", InstrumentParameterText(Parameters.Instrument)},
      {"Trades:", TradesParameterText(Parameters.Trades)},
      {"Status:", StatusParameterText(Parameters.Status)}};
  for (int i = 0; i < 6; ++i) {
    const int column = i / 3, line = i % 3;
    Put(b, cells[i].first, column * 260, 80, line, true);
    Put(b, cells[i].second, column * 260 + 82, 170, line);
  }
}

bool TTradingPlanStatisticsReport::AskParameters() {
  TfrmTradingPlanStatisticsReportParameters d(ActiveWindow());
  d.setWindowTitle(Q(Title_ + " Report"));
  d.setProperty("HelpContext", HelpContext);
  d.SetParameters(Parameters);
  if (d.exec() != QDialog::Accepted) return false;
  Parameters = d.Parameters;
  ShowSettings();
  return true;
}

void TTradingPlanStatisticsReport::LoadMatchingPlans(TTradingPlanList& all,
                                                     std::vector<const TTradingPlan*>& matching) {
  all.LoadAll();
  for (const auto& p : all)
    if (PlanMatchesStatisticsFilter(*p, Parameters)) matching.push_back(p.get());
  // The footer tells when the figures were printed.
  const QTime now = CurrentQDateTime().time();
  Report_.FindBand(rbPageFooter)->Items.front().Text =
      "Printed by Halvesta Software on " + DateToStr(TodayDate()) + " at " + now.toString("h:mm:ss AP").toStdString();
}

void TTradingPlanStatisticsReport::FillRows(TReportBand& band, const std::vector<std::vector<std::string>>& rows,
                                            const std::vector<int>& lefts, int firstLine) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size() && c < lefts.size(); ++c)
      Put(band, rows[r][c], lefts[c], c == 0 ? lefts[1] - lefts[0] - 4 : 70, firstLine + static_cast<int>(r),
          false, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
  band.Height = Lines(firstLine + static_cast<int>(rows.size()));
}

TfrmTradingPlanTradeStatisticsReport::TfrmTradingPlanTradeStatisticsReport()
    : TTradingPlanStatisticsReport("Trading Plan Trade Statistics", 3850) {
  Counts_ = &Report_.AddBand(rbSummary, Lines(7));
  Results_ = &Report_.AddBand(rbSummary, Lines(10));
  Results_->Frame = true;
}

void TfrmTradingPlanTradeStatisticsReport::FillReport() {
  TTradingPlanList all;
  std::vector<const TTradingPlan*> plans;
  LoadMatchingPlans(all, plans);
  TTradeStatistics s;
  for (const TTradingPlan* p : plans) s.Add(*p);
  const std::vector<int> lefts = {0, 300, 400};
  Counts_->Items.clear();
  Put(*Counts_, "Trade Summary", 0, 250, 0, true);
  Put(*Counts_, "Value", 300, 70, 0, true, Qt::AlignRight);
  Put(*Counts_, "%", 400, 70, 0, true, Qt::AlignRight);
  FillRows(*Counts_, s.CountRows(), lefts, 1);
  Results_->Items.clear();
  Put(*Results_, "Financial Result Summary (Not Including Brokerage)", 0, 290, 0, true);
  Put(*Results_, "($)", 300, 70, 0, true, Qt::AlignRight);
  Put(*Results_, "Points", 400, 70, 0, true, Qt::AlignRight);
  FillRows(*Results_, s.ResultRows(), lefts, 1);
}

TfrmTradingPlanDiaryStatisticsReport::TfrmTradingPlanDiaryStatisticsReport()
    : TTradingPlanStatisticsReport("Trading Plan Diary Statistics", 3840) {
  Ratings_ = &Report_.AddBand(rbSummary, Lines(7));
  Outcomes_ = &Report_.AddBand(rbSummary, Lines(8));
  Outcomes_->Frame = true;
}

void TfrmTradingPlanDiaryStatisticsReport::FillReport() {
  TTradingPlanList all;
  std::vector<const TTradingPlan*> plans;
  LoadMatchingPlans(all, plans);
  TDiaryStatistics s;
  for (const TTradingPlan* p : plans) s.Add(*p);
  Ratings_->Items.clear();
  Put(*Ratings_, "Pre-Trade Analysis", 0, 200, 0, true);
  const std::vector<int> ratingLefts = {0, 200, 300, 400};
  const char* const columns[] = {"All", "Winning", "Losing"};
  for (int c = 0; c < 3; ++c) Put(*Ratings_, columns[c], ratingLefts[c + 1], 70, 0, true, Qt::AlignRight);
  FillRows(*Ratings_, s.RatingRows(), ratingLefts, 1);
  Outcomes_->Items.clear();
  Put(*Outcomes_, "Post Trade Analysis", 0, 150, 0, true);
  const std::vector<int> lefts = {0, 150, 205, 265, 320, 380, 435};
  for (int c = 0; c < 3; ++c) {
    Put(*Outcomes_, columns[c], lefts[1 + 2 * c], 110, 0, true, Qt::AlignCenter);
    Put(*Outcomes_, "%", lefts[1 + 2 * c], 50, 1, true, Qt::AlignRight);
    Put(*Outcomes_, "Number", lefts[2 + 2 * c], 50, 1, true, Qt::AlignRight);
  }
  FillRows(*Outcomes_, s.OutcomeRows(), lefts, 2);
}

void RegisterTradingPlanReports() {
  AddStartupReport("ABC Listing Report", ReportFormClassOf<TfrmABCListingReport>());
  AddStartupReport("Completed Trading Plan", ReportFormClassOf<TfrmCompletedTradingPlanReport>());
  AddStartupReport("Blank Trading Plan", ReportFormClassOf<TfrmBlankTradingPlanReport>());
  AddStartupReport("Trading Plan Diary Statistics", ReportFormClassOf<TfrmTradingPlanDiaryStatisticsReport>());
  AddStartupReport("Trading Plan Trade Statistics", ReportFormClassOf<TfrmTradingPlanTradeStatisticsReport>());
}

}  // namespace mivo
