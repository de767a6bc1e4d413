#include "reports/forms/ABCPointsForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/GeneralUtils.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "reports/forms/DialogButtons.h"
#include "reports/forms/TradingPlanDialogs.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
QString Price(double v) { return Q(FormatFloat("0.####", v)); }
double Number(QLineEdit* e) { return StrToFloatDef(S(e->text()), 0); }

QLineEdit* Edit(QWidget* parent, const char* name, int width = 60) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaximumWidth(width);
  return e;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// Listing columns; the two stops are carried at zero width.
enum { colType, colADate, colAPrice, colBDate, colBPrice, colCDate, colCPrice, colEntryStop, colExitStop };
constexpr int kStopDateRole = Qt::UserRole;
constexpr int kADateRole = Qt::UserRole + 1;

}  // namespace

TABCSeriesFactory& ABCSeriesFactory() {
  static TABCSeriesFactory factory;
  return factory;
}

std::vector<TABCFormationRow> SearchABCFormations(const TSymbolRec& symbol, int tradeType,
                                                  const TABCSettings& settings, double& pointSize) {
  std::vector<TABCFormationRow> rows;
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  TVKTSecurity* security = db ? db->FindSecurity(symbol, kPeriodDaily) : nullptr;
  if (!security) return rows;
  TSeriesData prices;
  security->FillSeriesData(prices);
  for (const bool isLong : {true, false}) {
    if (!(tradeType & (isLong ? abcLong : abcShort))) continue;
    std::unique_ptr<TABCSeries> abc = ABCSeriesFactory() ? ABCSeriesFactory()() : std::make_unique<TABCSeries>();
    abc->Long = isLong;
    abc->ApplySettings(settings);
    abc->SetUseSecurityDetails(settings.AutoPointSize);
    abc->SetSeriesData(&prices);
    pointSize = abc->PointSize;
    const std::vector<TABCPoint>& points = abc->Points();
    int open = -1;  // the row waiting for its B and C
    auto start = [&](const TABCPoint& p) {
      rows.push_back({});
      rows.back().Long = isLong;
      rows.back().ADate = p.Date;
      rows.back().APrice = p.Price;
      open = static_cast<int>(rows.size()) - 1;
    };
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      const TABCPoint& p = points[static_cast<std::size_t>(i)];
      TABCFormationRow* row = open >= 0 ? &rows[static_cast<std::size_t>(open)] : nullptr;
      switch (p.Kind) {
        case apkA: start(p); break;
        case apkB:
          if (row) row->HasB = true, row->BDate = p.Date, row->BPrice = p.Price;
          break;
        case apkC:
        case apkCAndA:
          if (row) {
            row->HasC = true;
            row->CDate = p.Date;
            row->CPrice = p.Price;
            abc->CalculateStops(i, row->EntryStop, row->ExitStop, row->StopDate);
            open = -1;
          }
          if (p.Kind == apkCAndA) start(p);
          break;
        default: break;
      }
    }
    abc->SetSeriesData(nullptr);
  }
  return rows;
}

// ---- Settings.

TfrmABCPointsSettings::TfrmABCPointsSettings(QWidget* parent) : QDialog(parent) {
  setObjectName("frmABCPointsSettings");
  setWindowTitle("ABC Points Settings");
  auto* v = new QVBoxLayout(this);

  auto* limit = new QGroupBox(" Entry Limit ", this);
  limit->setObjectName("grpEntryLimit");
  auto* lh = new QHBoxLayout(limit);
  rb25 = new QRadioButton("25%", limit);
  rb25->setObjectName("rb25");
  rb33 = new QRadioButton("33%", limit);
  rb33->setObjectName("rb33");
  rbOther = new QRadioButton("Other:", limit);
  rbOther->setObjectName("rbOther");
  edtOther = Edit(limit, "edtOther");
  lblOtherPercent = Label(limit, "lblOtherPercent", "%");
  for (QWidget* w : std::initializer_list<QWidget*>{rb25, rb33, rbOther, edtOther, lblOtherPercent}) lh->addWidget(w);
  lh->addStretch();
  v->addWidget(limit);

  auto* filters = new QGroupBox("Filters", this);
  filters->setObjectName("grpFilters");
  auto* g = new QGridLayout(filters);
  chkOverBalance = new QCheckBox("Include OverBalance of Price Trades", filters);
  chkOverBalance->setObjectName("chkOverBalance");
  lblOverBalance1 = Label(filters, "lblOverBalance1", "Current A to B Range is at least");
  edtOverBalanceTimes = Edit(filters, "edtOverBalanceTimes");
  lblOverBalance2 = Label(filters, "lblOverBalance2", "times the previous Swing Range in the same Direction");
  chkExpanding = new QCheckBox("Allow for Expanding Markets", filters);
  chkExpanding->setObjectName("chkExpanding");
  lblExpanding = Label(filters, "lblExpanding", "Expanding Markets Entry Limit:");
  edtExpandingLimit = Edit(filters, "edtExpandingLimit");
  lblExpandingPercent = Label(filters, "lblExpandingPercent", "%");
  chkAbnormal = new QCheckBox("Exclude Abnormal Ranges", filters);
  chkAbnormal->setObjectName("chkAbnormal");
  lblSwings = Label(filters, "lblSwings", "Swings to use as Average:");
  edtSwings = Edit(filters, "edtSwings");
  lblAbnormal1 = Label(filters, "lblAbnormal1", "Current A to B Range is ");
  edtAbnormalTimes = Edit(filters, "edtAbnormalTimes");
  lblAbnormal2 = Label(filters, "lblAbnormal2", "times the Average Swing Range");
  chkOpenOutside = new QCheckBox("Include Open Outside Limit Trades", filters);
  chkOpenOutside->setObjectName("chkOpenOutside");
  int r = 0;
  g->addWidget(chkOverBalance, r++, 0, 1, 4);
  g->addWidget(lblOverBalance1, r, 1);
  g->addWidget(edtOverBalanceTimes, r, 2);
  g->addWidget(lblOverBalance2, r++, 3);
  g->addWidget(chkExpanding, r++, 0, 1, 4);
  g->addWidget(lblExpanding, r, 1);
  g->addWidget(edtExpandingLimit, r, 2);
  g->addWidget(lblExpandingPercent, r++, 3);
  g->addWidget(chkAbnormal, r++, 0, 1, 4);
  g->addWidget(lblSwings, r, 1);
  g->addWidget(edtSwings, r++, 2);
  g->addWidget(lblAbnormal1, r, 1);
  g->addWidget(edtAbnormalTimes, r, 2);
  g->addWidget(lblAbnormal2, r++, 3);
  g->addWidget(chkOpenOutside, r++, 0, 1, 4);
  g->setColumnMinimumWidth(0, 16);
  v->addWidget(filters);

  auto* size = new QGroupBox(" Point Size ", this);
  size->setObjectName("grpPointSize");
  auto* sh = new QHBoxLayout(size);
  chkAutoPointSize = new QCheckBox("Automatically Set Point Size", size);
  chkAutoPointSize->setObjectName("chkAutoPointSize");
  lblPointSize = Label(size, "lblPointSize", "Point Size:");
  edtPointSize = Edit(size, "edtPointSize", 80);
  sh->addWidget(chkAutoPointSize);
  sh->addStretch();
  sh->addWidget(lblPointSize);
  sh->addWidget(edtPointSize);
  v->addWidget(size);
  AddDialogButtons(this, v, 4330);

  for (QRadioButton* b : {rb25, rb33, rbOther}) connect(b, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  for (QCheckBox* c : {chkOverBalance, chkExpanding, chkAbnormal, chkAutoPointSize})
    connect(c, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  SetSettings(Settings);
}

void TfrmABCPointsSettings::UpdateEnabled() {
  const bool other = rbOther->isChecked();
  edtOther->setEnabled(other);
  lblOtherPercent->setEnabled(other);
  const bool ob = chkOverBalance->isChecked(), ex = chkExpanding->isChecked(), ab = chkAbnormal->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblOverBalance1, edtOverBalanceTimes, lblOverBalance2})
    w->setEnabled(ob);
  for (QWidget* w : std::initializer_list<QWidget*>{lblExpanding, edtExpandingLimit, lblExpandingPercent})
    w->setEnabled(ex);
  for (QWidget* w : std::initializer_list<QWidget*>{lblSwings, edtSwings, lblAbnormal1, edtAbnormalTimes, lblAbnormal2})
    w->setEnabled(ab);
  lblPointSize->setEnabled(!chkAutoPointSize->isChecked());
  edtPointSize->setEnabled(!chkAutoPointSize->isChecked());
}

void TfrmABCPointsSettings::SetEntryLimit(double value) {
  Settings.EntryLimit = value;
  if (value == 25) {
    rb25->setChecked(true);
  } else if (value == 33) {
    rb33->setChecked(true);
  } else {
    rbOther->setChecked(true);
    edtOther->setText(Q(FormatFloat("0.###", value)));
  }
  UpdateEnabled();
}

void TfrmABCPointsSettings::SetIncludeOverBalance(bool value) {
  Settings.IncludeOverBalanceOfPrice = value;
  chkOverBalance->setChecked(value);
  UpdateEnabled();
}

void TfrmABCPointsSettings::SetAllowExpandingMarkets(bool value) {
  Settings.IncludeExpandingRanges = value;
  chkExpanding->setChecked(value);
  UpdateEnabled();
}

void TfrmABCPointsSettings::SetExcludeAbnormalRanges(bool value) {
  Settings.ExcludeAbnormalRanges = value;
  chkAbnormal->setChecked(value);
  UpdateEnabled();
}

void TfrmABCPointsSettings::SetAutoPointSize(bool value) {
  Settings.AutoPointSize = value;
  chkAutoPointSize->setChecked(value);
  UpdateEnabled();
}

void TfrmABCPointsSettings::SetPointSize(double value) {
  Settings.PointSize = value;
  edtPointSize->setText(Q(FormatFloat("0.######", value)));
}

void TfrmABCPointsSettings::SetSettings(const TABCSettings& s) {
  Settings = s;
  SetEntryLimit(s.EntryLimit);
  SetIncludeOverBalance(s.IncludeOverBalanceOfPrice);
  edtOverBalanceTimes->setText(Q(FormatFloat("0.###", s.OverBalanceTimes)));
  SetAllowExpandingMarkets(s.IncludeExpandingRanges);
  edtExpandingLimit->setText(Q(FormatFloat("0.###", s.ExpandingEntryLimit)));
  SetExcludeAbnormalRanges(s.ExcludeAbnormalRanges);
  edtSwings->setText(Q(IntToStr(s.AbnormalRangesPeriods)));
  edtAbnormalTimes->setText(Q(FormatFloat("0.###", s.AbnormalRangesTimes)));
  chkOpenOutside->setChecked(s.IncludeOpenOutsideLimitTrades);
  SetAutoPointSize(s.AutoPointSize);
  SetPointSize(s.PointSize);
}

void TfrmABCPointsSettings::accept() {
  const bool ob = chkOverBalance->isChecked(), ex = chkExpanding->isChecked(), ab = chkAbnormal->isChecked();
  if (rbOther->isChecked() && !CheckNumbers({{edtOther, "Please enter a Numeric Entry Limit Value."}})) return;
  if (ob && !CheckNumbers({{edtOverBalanceTimes, "Please enter a Numeric Value for the Overbalance Times."}})) return;
  if (ex && !CheckNumbers({{edtExpandingLimit, "Please enter a Numeric Value for the Expanding Markets Entry Limit."}}))
    return;
  if (ab && !CheckNumbers({{edtSwings, "Please enter a Numeric Value for the Abnormal Ranges Average Swings."},
                           {edtAbnormalTimes, "Please enter a Numeric Value for the Abnormal Ranges Times."}}))
    return;
  if (!chkAutoPointSize->isChecked() && !CheckNumbers({{edtPointSize, "Please enter a valid Point Size."}})) return;
  Settings.EntryLimit = rb25->isChecked() ? 25 : rb33->isChecked() ? 33 : Number(edtOther);
  Settings.IncludeOverBalanceOfPrice = ob;
  if (ob) Settings.OverBalanceTimes = Number(edtOverBalanceTimes);
  Settings.IncludeExpandingRanges = ex;
  if (ex) Settings.ExpandingEntryLimit = Number(edtExpandingLimit);
  Settings.ExcludeAbnormalRanges = ab;
  if (ab) {
    Settings.AbnormalRangesPeriods = static_cast<int>(std::trunc(Number(edtSwings)));
    Settings.AbnormalRangesTimes = Number(edtAbnormalTimes);
  }
  Settings.IncludeOpenOutsideLimitTrades = chkOpenOutside->isChecked();
  Settings.AutoPointSize = chkAutoPointSize->isChecked();
  if (IsNumericText(S(edtPointSize->text()))) Settings.PointSize = Number(edtPointSize);
  QDialog::accept();
}

// ---- Selection.

TfrmABCPointsSelection::TfrmABCPointsSelection(QWidget* parent) : QDialog(parent) {
  setObjectName("frmABCPointsSelection");
  setWindowTitle("ABC Points Selection");
  setProperty("HelpContext", 4320);
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  fraSymbol = new TFrameSymbolLookup(this);
  fraSymbol->setObjectName("fraSymbolLookup");
  fraSymbol->Setup(1, false, false);
  fraSymbol->SetCaptions("&Symbol:", "&Exchange:", "Description:");
  top->addWidget(fraSymbol, 1);
  btnSearch = new QPushButton("&Search", this);
  btnSearch->setObjectName("btnSearch");
  btnSearch->setAutoDefault(false);
  top->addWidget(btnSearch, 0, Qt::AlignTop);
  v->addLayout(top);
  auto* trades = new QHBoxLayout;
  auto* label = Label(this, "lblTrades", "&Trades:");
  cmbTrades = new QComboBox(this);
  cmbTrades->setObjectName("cmbTrades");
  cmbTrades->addItems({"Long", "Short", "Both Long and Short"});
  label->setBuddy(cmbTrades);
  trades->addWidget(label);
  trades->addWidget(cmbTrades, 1);
  v->addLayout(trades);
  btnABCSettings = new QPushButton("&ABC Settings", this);
  btnABCSettings->setObjectName("btnABCSettings");
  btnABCSettings->setAutoDefault(false);
  AddDialogButtons(this, v, 4320, btnABCSettings);
  btnOK = findChild<QPushButton*>("btnOK");
  fraSymbol->OnSymbolSelected = [this](TFrameSymbolLookup*, bool, const TSymbolRec&) { UpdateOK(); };
  fraSymbol->OnSymbolEdited = [this](TFrameSymbolLookup*, bool, const TSymbolRec&) { UpdateOK(); };
  connect(btnSearch, &QPushButton::clicked, this, [this] {
    TfrmSymbolSearch search(this);
    if (!search.Execute()) return;
    fraSymbol->SetSymbolRec(search.ChosenSymbolRec);
    UpdateOK();
  });
  connect(btnABCSettings, &QPushButton::clicked, this, [this] { ShowSettings(); });
  UpdateOK();
}

void TfrmABCPointsSelection::UpdateOK() {
  TakeFrameSymbol();
  btnOK->setEnabled(!Trim(Symbol.Symbol).empty());
}

void TfrmABCPointsSelection::TakeFrameSymbol() { fraSymbol->GetSymbolRec(Symbol); }

void TfrmABCPointsSelection::SetTradeType(int code) {
  if (code >= abcLong && code <= abcBoth) cmbTrades->setCurrentIndex(code - 1);
}

void TfrmABCPointsSelection::ShowSettings() {
  TfrmABCPointsSettings d(this);
  d.setProperty("HelpContext", SettingsHelpContext);
  TABCSettings shown = Settings;
  if (Settings.AutoPointSize) {
    // The automatic size is the symbol's own.
    TakeFrameSymbol();
    double size = 0, value = 0;
    std::string currency;
    if (SymbolsDatabase && !Symbol.Symbol.empty()) {
      try {
        SymbolsDatabase->GetPointInfo(Symbol, size, value, currency);
      } catch (const std::exception&) {
        size = 0;
      }
    }
    if (size > 0) shown.PointSize = size;
  }
  d.SetSettings(shown);
  if (d.exec() == QDialog::Accepted) Settings = d.Settings;
}

void TfrmABCPointsSelection::accept() {
  TSymbolRec rec;
  fraSymbol->GetSymbolRec(rec);
  if (Trim(rec.Symbol).empty()) {
    MessageDlg("Please enter a Symbol ID that you wish to Display ABC Points for.", mtInformation, {mbOK});
    return;
  }
  Symbol = rec;
  TSecurityServices::AddRecentSymbol(rec);
  TradeType = cmbTrades->currentIndex() + 1;
  QDialog::accept();
}

// ---- Listing.

TfrmABCPointsListing::TfrmABCPointsListing(QWidget* parent) : QDialog(parent) {
  setObjectName("frmABCPointsListing");
  setWindowTitle("ABC Points Listing");
  setProperty("HelpContext", 4320);
  auto* v = new QVBoxLayout(this);
  lvwFormations = new QTreeWidget(this);
  lvwFormations->setObjectName("lvwFormations");
  lvwFormations->setRootIsDecorated(false);
  lvwFormations->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwFormations->setHeaderLabels(
      {"Type", "A Date", "A Price", "B Date", "B Price", "C Date", "C Price", "Entry Stop", "Exit Stop"});
  lvwFormations->header()->setStretchLastSection(false);
  lvwFormations->header()->setMinimumSectionSize(0);
  for (int c = colType; c <= colCPrice; ++c) lvwFormations->setColumnWidth(c, c == colType ? 50 : c % 2 ? 82 : 62);
  lvwFormations->setColumnWidth(colEntryStop, 0);
  lvwFormations->setColumnWidth(colExitStop, 0);
  v->addWidget(lvwFormations, 1);
  AddDialogButtons(this, v, 4320);
  connect(lvwFormations, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
  resize(540, 320);
}

void TfrmABCPointsListing::SearchFormations(const TSymbolRec& symbol) {
  Symbol = symbol;
  lvwFormations->setUpdatesEnabled(false);
  lvwFormations->clear();
  for (const TABCFormationRow& f : SearchABCFormations(symbol, TradeType, Settings, PointSize)) {
    auto* item = new QTreeWidgetItem(lvwFormations);
    item->setText(colType, f.Long ? "Long" : "Short");
    item->setText(colADate, Q(DateToStr(f.ADate)));
    item->setText(colAPrice, Price(f.APrice));
    item->setData(colType, kADateRole, std::floor(f.ADate));
    if (f.HasB) {
      item->setText(colBDate, Q(DateToStr(f.BDate)));
      item->setText(colBPrice, Price(f.BPrice));
    }
    if (f.HasC) {
      item->setText(colCDate, Q(DateToStr(f.CDate)));
      item->setText(colCPrice, Price(f.CPrice));
      item->setText(colEntryStop, Price(f.EntryStop));
      item->setText(colExitStop, Price(f.ExitStop));
      item->setData(colType, kStopDateRole, Q(DateToStr(f.StopDate)));
    }
  }
  if (lvwFormations->topLevelItemCount() > 0) SortRows();
  lvwFormations->setUpdatesEnabled(true);
}

void TfrmABCPointsListing::SortRows() {
  QList<QTreeWidgetItem*> items;
  while (lvwFormations->topLevelItemCount() > 0) items.append(lvwFormations->takeTopLevelItem(0));
  std::stable_sort(items.begin(), items.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const double da = a->data(colType, kADateRole).toDouble(), db = b->data(colType, kADateRole).toDouble();
    if (da != db) return da > db;
    return CompareText(S(a->text(colType)), S(b->text(colType))) < 0;
  });
  lvwFormations->addTopLevelItems(items);
}

void TfrmABCPointsListing::accept() {
  QTreeWidgetItem* item = lvwFormations->currentItem();
  if (!item || !item->isSelected()) {
    MessageDlg("Please select an ABC Point to Create a Trading Plan from.", mtInformation, {mbOK});
    return;
  }
  // A formation still waiting for its C has no stops to plan with.
  if (item->text(colCDate).isEmpty()) {
    MessageDlg("This ABC Point has no Point C yet. Please select a complete ABC Point to Create a Trading Plan from.",
               mtInformation, {mbOK});
    return;
  }
  Direction = S(item->text(colType));
  ADate = TextToDateLenient(S(item->text(colADate)));
  BDate = TextToDateLenient(S(item->text(colBDate)));
  CDate = TextToDateLenient(S(item->text(colCDate)));
  StopDate = TextToDateLenient(S(item->data(colType, kStopDateRole).toString()));
  APrice = StrToFloatDef(S(item->text(colAPrice)), 0);
  BPrice = StrToFloatDef(S(item->text(colBPrice)), 0);
  CPrice = StrToFloatDef(S(item->text(colCPrice)), 0);
  EntryStop = StrToFloatDef(S(item->text(colEntryStop)), 0);
  ExitStop = StrToFloatDef(S(item->text(colExitStop)), 0);
  QDialog::accept();
}

// ---- Point details.

TfrmABCPointDetails::TfrmABCPointDetails(QWidget* parent) : QDialog(parent) {
  setObjectName("frmABCPointDetails");
  setWindowTitle("ABC Point Details");
  setProperty("HelpContext", 4300);
  auto* v = new QVBoxLayout(this);
  fraSymbol = new TFrameSymbolLookup(this);
  fraSymbol->setObjectName("fraSymbolLookup");
  fraSymbol->Setup(1, false, false);
  fraSymbol->SetCaptions("&Symbol:", "&Exchange:");
  v->addWidget(fraSymbol);
  auto* g = new QGroupBox(" ABC Formation ", this);
  g->setObjectName("grpFormation");
  auto* grid = new QGridLayout(g);
  cmbDirection = new QComboBox(g);
  cmbDirection->setObjectName("cmbDirection");
  cmbDirection->addItems({"Long", "Short"});
  auto* direction = new QLabel("&Direction:", g);
  direction->setBuddy(cmbDirection);
  grid->addWidget(direction, 0, 0);
  grid->addWidget(cmbDirection, 0, 1);
  grid->addWidget(new QLabel("Date", g), 1, 1);
  grid->addWidget(new QLabel("Price", g), 1, 2);
  auto point = [g, grid](int row, const char* caption, QDateEdit*& date, const char* dateName, QLineEdit*& price,
                         const char* priceName) {
    auto* label = new QLabel(caption, g);
    grid->addWidget(label, row, 0);
    if (dateName) {
      date = new QDateEdit(g);
      date->setObjectName(dateName);
      date->setCalendarPopup(true);
      grid->addWidget(date, row, 1);
    }
    price = Edit(g, priceName, 100);
    grid->addWidget(price, row, 2);
    label->setBuddy(dateName ? static_cast<QWidget*>(date) : price);
  };
  QDateEdit* none = nullptr;
  point(2, "Point &A:", dtpADate, "dtpADate", edtAPrice, "edtAPrice");
  point(3, "Point &B:", dtpBDate, "dtpBDate", edtBPrice, "edtBPrice");
  point(4, "Point &C:", dtpCDate, "dtpCDate", edtCPrice, "edtCPrice");
  point(5, "&Entry Stop:", none, nullptr, edtEntryStop, "edtEntryStop");
  point(6, "E&xit Stop:", none, nullptr, edtExitStop, "edtExitStop");
  edtReferenceDate = Edit(g, "edtReferenceDate", 160);
  edtReferenceDate->setReadOnly(true);
  edtStopDate = Edit(g, "edtStopDate", 160);
  edtStopDate->setReadOnly(true);
  grid->addWidget(new QLabel("Reference Date:", g), 7, 0);
  grid->addWidget(edtReferenceDate, 7, 1);
  grid->addWidget(new QLabel("Stop Date:", g), 8, 0);
  grid->addWidget(edtStopDate, 8, 1);
  v->addWidget(g);
  AddDialogButtons(this, v, 4300);
  SetDisplayOption(0);
}

void TfrmABCPointDetails::SetDisplayOption(int option) { fraSymbol->SetControlsEnabled(option == 1); }

void TfrmABCPointDetails::SetPoints(TDateTime a, double ap, TDateTime b, double bp, TDateTime c, double cp) {
  ADate = a, BDate = b, CDate = c, APrice = ap, BPrice = bp, CPrice = cp;
  dtpADate->setDate(QDateOf(a));
  dtpBDate->setDate(QDateOf(b));
  dtpCDate->setDate(QDateOf(c));
  edtAPrice->setText(Price(ap));
  edtBPrice->setText(Price(bp));
  edtCPrice->setText(Price(cp));
}

void TfrmABCPointDetails::SetReferenceDate(TDateTime d) {
  ReferenceDate = d;
  edtReferenceDate->setText(Q(DateToStr(d)));
}

void TfrmABCPointDetails::SetStops(double entry, TDateTime stopDate, double exit) {
  EntryStop = entry, StopDate = stopDate, ExitStop = exit;
  edtEntryStop->setText(Price(entry));
  edtExitStop->setText(Price(exit));
  edtStopDate->setText(Q(DateToStr(stopDate)));
}

void TfrmABCPointDetails::SetSymbol(const TSymbolRec& s) {
  Symbol = s;
  fraSymbol->SetSymbolRec(s);
}

void TfrmABCPointDetails::SetDirection(const std::string& d) {
  Direction = d;
  const int at = cmbDirection->findText(Q(d));
  if (at >= 0) cmbDirection->setCurrentIndex(at);
}

void TfrmABCPointDetails::accept() {
  TSymbolRec rec;
  fraSymbol->GetSymbolRec(rec);
  if (Trim(rec.Symbol).empty()) {
    MessageDlg("Please enter a Symbol for the Trading Plan.", mtInformation, {mbOK});
    return;
  }
  if (!CheckNumbers({{edtAPrice, "Please enter a Valid Price for Point A."},
                     {edtBPrice, "Please enter a Valid Price for Point B."},
                     {edtCPrice, "Please enter a Valid Price for Point C."},
                     {edtEntryStop, "Please enter a Valid Entry Stop."},
                     {edtExitStop, "Please enter a Valid Exit Stop."}}))
    return;
  Symbol = rec;
  Direction = S(cmbDirection->currentText());
  ADate = DateOfQ(dtpADate->date());
  BDate = DateOfQ(dtpBDate->date());
  CDate = DateOfQ(dtpCDate->date());
  APrice = Number(edtAPrice), BPrice = Number(edtBPrice), CPrice = Number(edtCPrice);
  EntryStop = Number(edtEntryStop), ExitStop = Number(edtExitStop);
  QDialog::accept();
}

}  // namespace mivo
