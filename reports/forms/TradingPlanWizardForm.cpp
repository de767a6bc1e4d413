#include "reports/forms/TradingPlanWizardForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyleOptionSlider>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/QtClock.h"
#include "reports/forms/ABCPointsForms.h"
#include "reports/forms/AlertsForm.h"
#include "reports/forms/TradingPlanDialogs.h"
#include "scanner/ChartScannerItems.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
QString Fmt(const char* format, double v) { return Q(FormatFloat(format, v)); }

// Item order of the exit-trigger list, by stored code.
constexpr int kTriggerCodes[] = {2, 3, 4, 6, 7, 8, 5};

struct TPage {
  const char* Caption;
  const char* Title;
  const char* Description;
  int Help;
};
constexpr TPage kPages[] = {
    {" ABC Trade ", "Please enter your ABC Trade Plan Details.", "", 4300},
    {" Entry Plan ", "Please enter your Entry Plan Details.", "", 4350},
    {" Pre-Trade Diary ", "Set Pre-Trade Performance Diary.", "Please rate your condition before entering the trade.",
     4365},
    {" Liquidation Plan ", "Please enter your Liquidation Plan Details.", "", 4355},
    {" Post-Trade Diary ", "Set Post-Trade Performance Diary.", "Please rate your results after concluding the trade",
     4370},
    {" Summary ", "Trading Plan Summary.", "", 4375},
};

constexpr double kPressureFactors[] = {0.25, 0.333, 0.5, 0.666, 0.75, 1, 1.333, 1.5};

QLineEdit* ReadOnly(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  return e;
}

QLabel* Value(QWidget* parent, const char* name) {
  auto* l = new QLabel("N/A", parent);
  l->setObjectName(name);
  return l;
}

TDateTime ParseDate(QLineEdit* e) {
  TDateTime d = 0;
  return TryStrToDate(S(e->text()), d) ? d : 0;
}

double ParseNumber(QLineEdit* e) { return StrToFloatDef(S(e->text()), 0); }


}  // namespace

TDateTime NextWeekday(TDateTime date) {
  TDateTime d = std::floor(date) + 1;
  const int day = DayOfWeek(d);
  if (day == 7)
    d += 2;
  else if (day == 1)
    d += 1;
  return d;
}

int ExitTriggerItem(int code) {
  if (code == 0) return -1;
  for (int i = 0; i < 7; ++i)
    if (kTriggerCodes[i] == code) return i;
  return -2;
}

int ExitTriggerCode(int item) { return item >= 0 && item < 7 ? kTriggerCodes[item] : 0; }

// ---- Rating bars.

TRatingBar::TRatingBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(1, 5);
  setPageStep(1);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(1);
  setMinimumHeight(32);
}

void TRatingBar::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  QRect thumb = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
  thumb = thumb.adjusted(-3, -2, 3, 2);
  QPainter p(this);
  p.setPen(Qt::gray);
  p.setBrush(palette().button());
  p.drawRect(thumb.adjusted(0, 0, -1, -1));
  p.setPen(palette().buttonText().color());
  p.drawText(thumb, Qt::AlignCenter, QString::number(value()));
}

// ---- The wizard.

TfrmTradingPlanWizard::TfrmTradingPlanWizard(QWidget* parent) : QDialog(parent) {
  setObjectName("frmTradingPlanWizard");
  setWindowTitle("Trading Plan Wizard");
  BuildPages();
  Alerts_.LoadFromFile();
  cmbCurrency->clear();
  TItemList codes;
  try {
    if (SymbolsDatabase) SymbolsDatabase->FillCurrencyCombo(codes);
  } catch (const std::exception&) {
    codes.Clear();
  }
  for (const std::string& c : codes.Texts()) cmbCurrency->addItem(Q(c));
  if (cmbCurrency->findText("AUD") < 0) cmbCurrency->addItem("AUD");
  SetPointCurrency("AUD");
  cmbStatus->setCurrentIndex(0);
  GoTo(0);
}

TfrmTradingPlanWizard::~TfrmTradingPlanWizard() = default;

void TfrmTradingPlanWizard::BuildPages() {
  auto* v = new QVBoxLayout(this);
  auto* header = new QWidget(this);
  header->setObjectName("pnlHeader");
  header->setAutoFillBackground(true);
  QPalette pal = header->palette();
  pal.setColor(QPalette::Window, Qt::white);
  header->setPalette(pal);
  auto* hv = new QVBoxLayout(header);
  lblTitle = new QLabel(header);
  lblTitle->setObjectName("lblTitle");
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  lblDescription = new QLabel(header);
  lblDescription->setObjectName("lblDescription");
  hv->addWidget(lblTitle);
  hv->addWidget(lblDescription);
  v->addWidget(header);

  pgcPages = new QStackedWidget(this);
  pgcPages->setObjectName("pgcPages");
  v->addWidget(pgcPages, 1);

  // Page 0: the formation and its pressure points.
  {
    auto* page = new QWidget;
    page->setObjectName("tsABCTrade");
    auto* h = new QHBoxLayout(page);
    auto* g = new QGroupBox(" ABC Formation ", page);
    auto* grid = new QGridLayout(g);
    int row = 0;
    auto pair = [&](const char* label, QLineEdit*& date, const char* dateName, QLineEdit*& price,
                    const char* priceName) {
      date = ReadOnly(g, dateName);
      price = ReadOnly(g, priceName);
      auto* l = new QLabel(label, g);
      l->setBuddy(date);
      grid->addWidget(l, row, 0);
      grid->addWidget(date, row, 1);
      grid->addWidget(price, row, 2);
      ++row;
    };
    pair("Point A:", edtADate, "edtADate", edtAPrice, "edtAPrice");
    pair("Point B:", edtBDate, "edtBDate", edtBPrice, "edtBPrice");
    pair("Point C:", edtCDate, "edtCDate", edtCPrice, "edtCPrice");
    pair("&Entry Stop:", edtEntryStopDate, "edtEntryStopDate", edtEntryStop, "edtEntryStop");
    pair("E&xit Stop:", edtExitStopDate, "edtExitStopDate", edtExitStop, "edtExitStop");
    edtRefRange = ReadOnly(g, "edtRefRange");
    edtEstimatedC = ReadOnly(g, "edtEstimatedC");
    for (auto [text, edit] : {std::pair{"&Ref Range:", edtRefRange}, std::pair{"E&stimated Point C:", edtEstimatedC}}) {
      auto* l = new QLabel(text, g);
      l->setBuddy(edit);
      grid->addWidget(l, row, 0);
      grid->addWidget(edit, row++, 2);
    }
    h->addWidget(g, 3);
    auto* pp = new QGroupBox(" Pressure Points ", page);
    auto* pf = new QFormLayout(pp);
    const char* labels[] = {"Enter B&y:",  "C&onfirmation:",   "Danger &Zone:",     "&Takes out old tops/bottom:",
                            "Sa&fe Exit", "Li&quidate:", "&Gann Expansion:", "&Major Milestone:"};
    const char* names[] = {"edtEnterBy",  "edtConfirmation", "edtDangerZone",    "edtTakesOut",
                           "edtSafeExit", "edtLiquidate",    "edtGannExpansion", "edtMajorMilestone"};
    for (int i = 0; i < 8; ++i) {
      edtPressure[i] = ReadOnly(pp, names[i]);
      pf->addRow(labels[i], edtPressure[i]);
    }
    h->addWidget(pp, 2);
    pgcPages->addWidget(page);
    for (QLineEdit* e : {edtAPrice, edtBPrice, edtEntryStop, edtExitStop})
      connect(e, &QLineEdit::textChanged, this, [this] { ComputeRange(); });
    for (QLineEdit* e : {edtCPrice, edtRefRange, edtEstimatedC})
      connect(e, &QLineEdit::textChanged, this, [this] { ComputePressurePoints(); });
  }

  auto listPage = [this](const char* name, QTreeWidget*& list, const char* listName, QPushButton*& add,
                         const char* addName, QPushButton*& edit, const char* editName, QPushButton*& del,
                         const char* delName, QStringList columns) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* h = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    add = new QPushButton("&Add", page);
    edit = new QPushButton("&Edit", page);
    del = new QPushButton("&Delete", page);
    add->setObjectName(addName);
    edit->setObjectName(editName);
    del->setObjectName(delName);
    for (QPushButton* b : {add, edit, del}) buttons->addWidget(b);
    buttons->addStretch();
    h->addLayout(buttons);
    list = new QTreeWidget(page);
    list->setObjectName(listName);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    h->addWidget(list);
    pgcPages->addWidget(page);
  };

  listPage("tsEntryPlan", lvwEntries, "lvwEntries", btnAddEntry, "btnAddEntry", btnEditEntry, "btnEditEntry",
           btnDeleteEntry, "btnDeleteEntry",
           {"Type", "Date", "Price", "Qty", "Brokerage", "Stop", "Risked", "Reasons"});
  connect(btnAddEntry, &QPushButton::clicked, this, [this] { AddEntry(); });
  connect(btnEditEntry, &QPushButton::clicked, this, [this] { EditEntry(); });
  connect(lvwEntries, &QTreeWidget::itemDoubleClicked, this, [this] { EditEntry(); });
  connect(btnDeleteEntry, &QPushButton::clicked, this, [this] { DeleteEntry(); });

  // Page 2: the pre-trade ratings.
  {
    auto* page = new QWidget;
    page->setObjectName("tsPreTradeDiary");
    auto* h = new QHBoxLayout(page);
    auto* g = new QGroupBox(" Pre-Trade CheckList ", page);
    auto* grid = new QGridLayout(g);
    grid->addWidget(new QLabel("Low", g), 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel("Med", g), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel("High", g), 0, 1, Qt::AlignRight);
    struct Bar {
      TRatingBar** bar;
      const char* name;
      const char* label;
    } bars[] = {{&tbTradePreparation, "tbTradePreparation", "&Trade Preparation:"},
                {&tbSelfConfidence, "tbSelfConfidence", "&Self Confidence:"},
                {&tbLevelOfPatience, "tbLevelOfPatience", "&Level of Patience:"},
                {&tbEmotionalControl, "tbEmotionalControl", "&Emotional Control:"},
                {&tbSelfDiscipline, "tbSelfDiscipline", "Self &Discipline:"}};
    int row = 1;
    for (const Bar& b : bars) {
      *b.bar = new TRatingBar(g);
      (*b.bar)->setObjectName(b.name);
      auto* l = new QLabel(b.label, g);
      l->setBuddy(*b.bar);
      grid->addWidget(l, row, 0);
      grid->addWidget(*b.bar, row++, 1);
      connect(*b.bar, &QSlider::valueChanged, this, [this] { Changed(); });
    }
    h->addWidget(g, 3);
    auto* text = new QLabel(
        "Rate your condition on the aspects listed to the left. Rate yourself from High to Low by Selecting a Value of "
        "5 through to 1 using the Controls.\n\nThe Trading Diary reports compare these ratings with the results of "
        "your trades.",
        page);
    text->setObjectName("lblInstructions");
    text->setWordWrap(true);
    h->addWidget(text, 2);
    pgcPages->addWidget(page);
  }

  listPage("tsLiquidationPlan", lvwExits, "lvwExits", btnAddExit, "btnAddExit", btnEditExit, "btnEditExit",
           btnDeleteExit, "btnDeleteExit", {"Type", "Date", "Price", "Qty", "Brokerage", "Reasons"});
  connect(btnAddExit, &QPushButton::clicked, this, [this] { AddExit(); });
  connect(btnEditExit, &QPushButton::clicked, this, [this] { EditExit(); });
  connect(lvwExits, &QTreeWidget::itemDoubleClicked, this, [this] { EditExit(); });
  connect(btnDeleteExit, &QPushButton::clicked, this, [this] { DeleteExit(); });

  // Page 4: the post-trade follow-up.
  {
    auto* page = new QWidget;
    page->setObjectName("tsPostTradeDiary");
    auto* h = new QVBoxLayout(page);
    auto* g = new QGroupBox(" Post-Trade Follow Up ", page);
    auto* f = new QFormLayout(g);
    auto choice = [&](QComboBox*& box, const char* name, const char* label, QStringList items) {
      box = new QComboBox(g);
      box->setObjectName(name);
      box->addItems(items);
      box->setCurrentIndex(-1);
      f->addRow(label, box);
      connect(box, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    };
    choice(cmbPerformance, "cmbPerformance", "&Rate your performance in this trade:", {"Poor", "Fair", "Good"});
    choice(cmbSuccess, "cmbSuccess", "&Would you rate this trade a success?", {"Yes", "No"});
    choice(cmbFollowedPlan, "cmbFollowedPlan", "&Did you follow your trading plan?", {"Yes", "No"});
    QStringList triggers;
    for (int code : kTriggerCodes) triggers << ExitTriggerText(code);
    choice(cmbExitTrigger, "cmbExitTrigger", "&Exit Trigger:", triggers);
    memNotes = new QPlainTextEdit(g);
    memNotes->setObjectName("memNotes");
    f->addRow("Notes/Mistakes &Committed:", memNotes);
    connect(memNotes, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    h->addWidget(g);
    pgcPages->addWidget(page);
  }

  // Page 5: the summary.
  {
    auto* page = new QWidget;
    page->setObjectName("tsSummary");
    auto* h = new QHBoxLayout(page);
    auto* d = new QGroupBox(" Trade Details ", page);
    auto* df = new QFormLayout(d);
    lblType = new QLabel(d);
    lblType->setObjectName("lblType");
    lblSymbol = new QLabel(d);
    lblSymbol->setObjectName("lblSymbol");
    edtPointSize = new QLineEdit(d);
    edtPointSize->setObjectName("edtPointSize");
    edtPointValue = new QLineEdit(d);
    edtPointValue->setObjectName("edtPointValue");
    cmbCurrency = new QComboBox(d);
    cmbCurrency->setObjectName("cmbCurrency");
    df->addRow("Type:", lblType);
    df->addRow("Symbol:", lblSymbol);
    df->addRow("Point &Size:", edtPointSize);
    df->addRow("Point &Value:", edtPointValue);
    df->addRow("Currency:", cmbCurrency);
    h->addWidget(d, 2);
    auto* p = new QGroupBox(" Performance Summary ", page);
    auto* grid = new QGridLayout(p);
    lblEntriesQty = Value(p, "lblEntriesQty");
    lblEntriesAvg = Value(p, "lblEntriesAvg");
    lblExitsQty = Value(p, "lblExitsQty");
    lblExitsAvg = Value(p, "lblExitsAvg");
    lblPrice = Value(p, "lblPrice");
    lblPoints = Value(p, "lblPoints");
    lblProfitLoss = Value(p, "lblProfitLoss");
    lblBrokerage = Value(p, "lblBrokerage");
    lblNetResult = Value(p, "lblNetResult");
    grid->addWidget(new QLabel("Quantity", p), 0, 1);
    grid->addWidget(new QLabel("Average Price", p), 0, 2);
    grid->addWidget(new QLabel("Entries:", p), 1, 0);
    grid->addWidget(lblEntriesQty, 1, 1);
    grid->addWidget(lblEntriesAvg, 1, 2);
    grid->addWidget(new QLabel("Exits:", p), 2, 0);
    grid->addWidget(lblExitsQty, 2, 1);
    grid->addWidget(lblExitsAvg, 2, 2);
    int row = 3;
    for (auto [label, value] : {std::pair{"Price:", lblPrice}, std::pair{"Profit/Loss (Points):", lblPoints},
                                std::pair{"Profit/Loss:", lblProfitLoss}, std::pair{"Brokerage:", lblBrokerage},
                                std::pair{"Net Result:", lblNetResult}}) {
      grid->addWidget(new QLabel(label, p), row, 0);
      grid->addWidget(value, row++, 2);
    }
    cmbStatus = new QComboBox(p);
    cmbStatus->setObjectName("cmbStatus");
    cmbStatus->addItems({"Active", "Completed"});
    auto* status = new QLabel("S&tatus:", p);
    status->setBuddy(cmbStatus);
    grid->addWidget(status, row, 0);
    grid->addWidget(cmbStatus, row++, 2);
    lblMarketDate = new QLabel("&Open Trades are valued using the last available price as at this date:", p);
    lblMarketDate->setObjectName("lblMarketDate");
    lblMarketDate->setWordWrap(true);
    dtpMarketDate = new QDateEdit(CurrentQDate(), p);
    dtpMarketDate->setObjectName("dtpMarketDate");
    dtpMarketDate->setCalendarPopup(true);
    lblMarketDate->setBuddy(dtpMarketDate);
    grid->addWidget(lblMarketDate, row, 0, 1, 2);
    grid->addWidget(dtpMarketDate, row++, 2);
    btnRecalculate = new QPushButton("&Recalculate", p);
    btnRecalculate->setObjectName("btnRecalculate");
    grid->addWidget(btnRecalculate, row, 2);
    h->addWidget(p, 3);
    pgcPages->addWidget(page);
    connect(btnRecalculate, &QPushButton::clicked, this, [this] { Recalculate(); });
    connect(cmbStatus, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  }

  auto* buttons = new QHBoxLayout;
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnPrevious = new QPushButton("&Previous", this);
  btnPrevious->setObjectName("btnPrevious");
  btnNext = new QPushButton("&Next", this);
  btnNext->setObjectName("btnNext");
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  for (QPushButton* b : {btnPrevious, btnNext, btnCancel}) buttons->addWidget(b);
  v->addLayout(buttons);
  connect(btnNext, &QPushButton::clicked, this, [this] {
    if (pgcPages->currentIndex() == pgcPages->count() - 1)
      Finish();
    else
      GoTo(pgcPages->currentIndex() + 1);
  });
  connect(btnPrevious, &QPushButton::clicked, this, [this] {
    if (pgcPages->currentIndex() > 0) GoTo(pgcPages->currentIndex() - 1);
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    const int c = kPages[pgcPages->currentIndex()].Help;
    if (c && TfrmAlerts::ShowHelp) TfrmAlerts::ShowHelp(c);
  });
  resize(680, 420);
}

void TfrmTradingPlanWizard::GoTo(int page) {
  pgcPages->setCurrentIndex(page);
  btnPrevious->setEnabled(page != 0);
  btnNext->setText(page == pgcPages->count() - 1 ? "&Finish" : "&Next");
  lblTitle->setText(kPages[page].Title);
  lblDescription->setText(kPages[page].Description);
  setProperty("HelpContext", kPages[page].Help);
}

void TfrmTradingPlanWizard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) Modified_ = false;
}

// ---- Setters.

void TfrmTradingPlanWizard::SetSymbol(const TSymbolRec& s) {
  Symbol = s;
  lblSymbol->setText(Q(s.Symbol));
  Prices_.reset();
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  TVKTSecurity* security = db ? db->FindSecurity(s, kPeriodDaily) : nullptr;
  if (security) {
    Prices_ = std::make_unique<TSeriesData>();
    security->FillSeriesData(*Prices_);
    dtpMarketDate->setDateRange(QDateOf(Prices_->GetFirstDate()), QDateOf(Prices_->GetLastDate()));
    dtpMarketDate->setDate(QDateOf(Prices_->GetLastDate()));
  }
  lblMarketDate->setEnabled(security != nullptr);
  dtpMarketDate->setEnabled(security != nullptr);
}

void TfrmTradingPlanWizard::SetDirection(const std::string& d) {
  Direction = d;
  lblType->setText(Q(d));
  ComputeRange();
  ComputePressurePoints();
}

void TfrmTradingPlanWizard::SetADate(TDateTime d) {
  ADate = d;
  edtADate->setText(Q(DateToStr(d)));
}
void TfrmTradingPlanWizard::SetBDate(TDateTime d) {
  BDate = d;
  edtBDate->setText(Q(DateToStr(d)));
}
void TfrmTradingPlanWizard::SetCDate(TDateTime d) {
  CDate = d;
  edtCDate->setText(Q(DateToStr(d)));
}
void TfrmTradingPlanWizard::SetAPrice(double p) {
  APrice = p;
  edtAPrice->setText(Fmt("0.####", p));
}
void TfrmTradingPlanWizard::SetBPrice(double p) {
  BPrice = p;
  edtBPrice->setText(Fmt("0.####", p));
}
void TfrmTradingPlanWizard::SetCPrice(double p) {
  CPrice = p;
  edtCPrice->setText(Fmt("0.####", p));
}

void TfrmTradingPlanWizard::SetStopReferenceDate(TDateTime d) {
  const TDateTime next = NextWeekday(d);
  EntryStopDate = ExitStopDate = next;
  edtEntryStopDate->setText(Q(DateToStr(next)));
  edtExitStopDate->setText(edtEntryStopDate->text());
}

void TfrmTradingPlanWizard::SetEntryStopDate(TDateTime d) {
  EntryStopDate = d;
  edtEntryStopDate->setText(Q(DateToStr(d)));
}
void TfrmTradingPlanWizard::SetExitStopDate(TDateTime d) {
  ExitStopDate = d;
  edtExitStopDate->setText(Q(DateToStr(d)));
}
void TfrmTradingPlanWizard::SetEntryStop(double p) {
  EntryStopPrice = p;
  edtEntryStop->setText(Fmt("0.####", p));
}
void TfrmTradingPlanWizard::SetExitStop(double p) {
  ExitStopPrice = p;
  edtExitStop->setText(Fmt("0.####", p));
}

void TfrmTradingPlanWizard::SetExitTrigger(int code) {
  ExitTrigger = code;
  const int item = ExitTriggerItem(code);
  if (item != -2) cmbExitTrigger->setCurrentIndex(item);
}

void TfrmTradingPlanWizard::SetTradePreparation(int v) { tbTradePreparation->setValue(TradePreparation = v); }
void TfrmTradingPlanWizard::SetSelfConfidence(int v) { tbSelfConfidence->setValue(SelfConfidence = v); }
void TfrmTradingPlanWizard::SetLevelOfPatience(int v) { tbLevelOfPatience->setValue(LevelOfPatience = v); }
void TfrmTradingPlanWizard::SetEmotionalControl(int v) { tbEmotionalControl->setValue(EmotionalControl = v); }
void TfrmTradingPlanWizard::SetSelfDiscipline(int v) { tbSelfDiscipline->setValue(SelfDiscipline = v); }

void TfrmTradingPlanWizard::SetPerformance(int code) {
  Performance = code;
  if (code >= 0 && code <= 3) cmbPerformance->setCurrentIndex(code - 1);
}
void TfrmTradingPlanWizard::SetSuccess(int code) {
  Success = code;
  if (code >= 0 && code <= 2) cmbSuccess->setCurrentIndex(code - 1);
}
void TfrmTradingPlanWizard::SetFollowedPlan(int code) {
  FollowedPlan = code;
  if (code >= 0 && code <= 2) cmbFollowedPlan->setCurrentIndex(code - 1);
}
void TfrmTradingPlanWizard::SetNotes(const std::string& t) {
  Notes = t;
  memNotes->setPlainText(Q(t));
}
void TfrmTradingPlanWizard::SetCompleted(bool c) {
  Completed = c;
  cmbStatus->setCurrentIndex(c ? 1 : 0);
}
void TfrmTradingPlanWizard::SetPointSize(double v) {
  PointSize = v;
  edtPointSize->setText(Fmt("0.######", v));
}
void TfrmTradingPlanWizard::SetPointValue(double v) {
  PointValue = v;
  edtPointValue->setText(Fmt("0.####", v));
}
void TfrmTradingPlanWizard::SetPointCurrency(const std::string& code) {
  PointCurrency = code;
  const int i = cmbCurrency->findText(Q(code), Qt::MatchExactly);
  if (i >= 0) cmbCurrency->setCurrentIndex(i);
}

// ---- Formation.

void TfrmTradingPlanWizard::ComputeRange() {
  const std::string a = S(edtAPrice->text()), b = S(edtBPrice->text());
  if (!IsNumericText(a) || !IsNumericText(b)) return;
  const double av = StrToFloat(a), range = std::fabs(av - StrToFloat(b));
  edtRefRange->setText(Fmt("0.####", range));
  edtEstimatedC->setText(Fmt("0.####", Direction == "Long" ? av + range * 0.5 : av - range * 0.5));
}

void TfrmTradingPlanWizard::ComputePressurePoints() {
  const std::string c = S(edtCPrice->text()), r = S(edtRefRange->text());
  if (!IsNumericText(c) || !IsNumericText(r)) return;
  const double cv = StrToFloat(c), range = StrToFloat(r);
  const double sign = Direction == "Long" ? 1 : -1;
  for (int i = 0; i < 8; ++i) edtPressure[i]->setText(Fmt("0.####", cv + sign * kPressureFactors[i] * range));
}

// ---- Entries and exits.

void TfrmTradingPlanWizard::SetEntryRow(int row, const TEntryPlan& e) {
  QTreeWidgetItem* item = lvwEntries->topLevelItem(row);
  item->setText(0, e.EntryType == 1 ? "Additional Contracts" : "Initial Entry");
  item->setText(1, Q(DateToStr(e.EntryDate)));
  item->setText(2, Fmt("0.####", e.Price));
  item->setText(3, Fmt("0.###", e.Quantity));
  item->setText(4, Fmt("$ 0.###", e.Brokerage));
  item->setText(5, Fmt("0.####", e.Stop));
  item->setText(6, Fmt("0.####", e.Risked));
  item->setText(7, Q(e.Reasons));
}

void TfrmTradingPlanWizard::SetExitRow(int row, const TLiquidationPlan& l) {
  QTreeWidgetItem* item = lvwExits->topLevelItem(row);
  item->setText(0, "Exit");
  item->setText(1, Q(DateToStr(l.LiquidationDate)));
  item->setText(2, Fmt("0.####", l.Price));
  item->setText(3, Fmt("0.###", l.Quantity));
  item->setText(4, Fmt("$ 0.###", l.Brokerage));
  item->setText(5, Q(l.Reasons));
}

void TfrmTradingPlanWizard::ShowEntryPlans() {
  if (EntryPlans.Count() == 0) return;
  for (int i = 0; i < EntryPlans.Count(); ++i) {
    lvwEntries->addTopLevelItem(new QTreeWidgetItem);
    SetEntryRow(lvwEntries->topLevelItemCount() - 1, *EntryPlans.Item(i));
  }
  UpdatePerformanceSummary();
}

void TfrmTradingPlanWizard::ShowLiquidationPlans() {
  if (LiquidationPlans.Count() == 0) return;
  for (int i = 0; i < LiquidationPlans.Count(); ++i) {
    lvwExits->addTopLevelItem(new QTreeWidgetItem);
    SetExitRow(lvwExits->topLevelItemCount() - 1, *LiquidationPlans.Item(i));
  }
  UpdatePerformanceSummary();
}

void TfrmTradingPlanWizard::AddEntry() {
  TfrmEntryPlanDetails d(this);
  if (EntryPlans.Count() > 0) d.SetEntryType(1);
  d.SetReferenceValues(ParseDate(edtCDate), ParseNumber(edtCPrice), ParseDate(edtEntryStopDate),
                       ParseNumber(edtEntryStop), ParseDate(edtExitStopDate), ParseNumber(edtExitStop));
  if (d.exec() != QDialog::Accepted) return;
  auto e = std::make_unique<TEntryPlan>();
  e->EntryType = d.EntryType;
  e->EntryDate = d.EntryDate;
  e->Price = d.Price;
  e->Quantity = d.Quantity;
  e->Brokerage = d.Brokerage;
  e->Stop = d.Stop;
  e->Risked = d.Risked;
  e->Reasons = d.Reasons;
  const double stop = e->Stop;
  EntryPlans.Add(std::move(e));
  lvwEntries->addTopLevelItem(new QTreeWidgetItem);
  SetEntryRow(lvwEntries->topLevelItemCount() - 1, *EntryPlans.Item(EntryPlans.Count() - 1));
  UpdatePerformanceSummary();
  Changed();
  if (MessageDlg("Do you wish to Add an Alert for when your Stop is hit?", mtConfirmation, {mbYes, mbNo}) == mrYes)
    AddStopAlert(stop);
}

void TfrmTradingPlanWizard::AddStopAlert(double stop) {
  const bool isLong = Direction == "Long";
  auto item = CreatePriceFieldItem("Chart", "Price");
  item->Series1Type = istDataField;
  item->Series1 = isLong ? 2 : 1;  // Low, High
  item->CrossoverDays = 0;
  item->Series1Modify = false;
  item->Series2Modify = false;
  item->Operator = isLong ? ioIsLessThanOrEqualTo : ioIsGreaterThanOrEqualTo;
  item->Series2Type = istValue;
  item->Value = stop;
  auto alert = std::make_unique<TAlert>();
  alert->SetSymbol(Symbol);
  alert->ScannerItem = std::move(item);
  alert->Active = true;
  Alerts_.Add(std::move(alert));
  AlertAdded_ = true;
}

void TfrmTradingPlanWizard::EditEntry() {
  QTreeWidgetItem* current = lvwEntries->currentItem();
  if (!current || !current->isSelected()) {
    MessageDlg("There are no Entry Plans to Edit.", mtInformation, {mbOK});
    return;
  }
  const int row = lvwEntries->indexOfTopLevelItem(current);
  TEntryPlan& e = *EntryPlans.Item(row);
  TfrmEntryPlanDetails d(this);
  d.SetReferenceValues(ParseDate(edtCDate), ParseNumber(edtCPrice), ParseDate(edtEntryStopDate),
                       ParseNumber(edtEntryStop), ParseDate(edtExitStopDate), ParseNumber(edtExitStop));
  d.SetEntryType(e.EntryType);
  d.SetEntryDate(e.EntryDate);
  d.SetPrice(e.Price);
  d.SetQuantity(e.Quantity);
  d.SetBrokerage(e.Brokerage);
  d.SetStop(e.Stop);
  d.SetRisked(e.Risked);
  d.SetReasons(e.Reasons);
  if (d.exec() != QDialog::Accepted) return;
  e.EntryType = d.EntryType;
  e.EntryDate = d.EntryDate;
  e.Price = d.Price;
  e.Quantity = d.Quantity;
  e.Brokerage = d.Brokerage;
  e.Stop = d.Stop;
  e.Risked = d.Risked;
  e.Reasons = d.Reasons;
  SetEntryRow(row, e);
  UpdatePerformanceSummary();
  Changed();
}

void TfrmTradingPlanWizard::DeleteEntry() {
  QTreeWidgetItem* current = lvwEntries->currentItem();
  if (!current || !current->isSelected()) {
    MessageDlg("There are no Entry Plans to Delete.", mtInformation, {mbOK});
    return;
  }
  if (MessageDlg("Are you sure you wish to delete the selected Entry Plan?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  const int row = lvwEntries->indexOfTopLevelItem(current);
  EntryPlans.Delete(row);
  delete current;
  UpdatePerformanceSummary();
  Changed();
}

void TfrmTradingPlanWizard::CheckNetQuantity() {
  double in = 0, out = 0;
  for (const auto& e : EntryPlans) in += e->Quantity;
  for (const auto& l : LiquidationPlans) out += l->Quantity;
  if (in == out && in != 0 &&
      MessageDlg("Your net quantity is now zero. Is this Trade complete?", mtConfirmation, {mbYes, mbNo}) == mrYes)
    cmbStatus->setCurrentIndex(1);
}

void TfrmTradingPlanWizard::AddExit() {
  TfrmLiquidationPlanDetails d(this);
  d.SetSymbol(Symbol);
  if (d.exec() != QDialog::Accepted) return;
  auto l = std::make_unique<TLiquidationPlan>();
  l->LiquidationDate = d.LiquidationDate;
  l->Price = d.Price;
  l->Quantity = d.Quantity;
  l->Brokerage = d.Brokerage;
  l->Reasons = d.Reasons;
  LiquidationPlans.Add(std::move(l));
  lvwExits->addTopLevelItem(new QTreeWidgetItem);
  SetExitRow(lvwExits->topLevelItemCount() - 1, *LiquidationPlans.Item(LiquidationPlans.Count() - 1));
  UpdatePerformanceSummary();
  CheckNetQuantity();
  Changed();
}

void TfrmTradingPlanWizard::EditExit() {
  QTreeWidgetItem* current = lvwExits->currentItem();
  if (!current || !current->isSelected()) {
    MessageDlg("There are no Liquidation Plans to Edit.", mtInformation, {mbOK});
    return;
  }
  const int row = lvwExits->indexOfTopLevelItem(current);
  TLiquidationPlan& l = *LiquidationPlans.Item(row);
  TfrmLiquidationPlanDetails d(this);
  d.SetSymbol(Symbol);
  d.SetLiquidationDate(l.LiquidationDate);
  d.SetPrice(l.Price);
  d.SetQuantity(l.Quantity);
  d.SetBrokerage(l.Brokerage);
  d.SetReasons(l.Reasons);
  if (d.exec() != QDialog::Accepted) return;
  l.LiquidationDate = d.LiquidationDate;
  l.Price = d.Price;
  l.Quantity = d.Quantity;
  l.Brokerage = d.Brokerage;
  l.Reasons = d.Reasons;
  SetExitRow(row, l);
  UpdatePerformanceSummary();
  CheckNetQuantity();
  Changed();
}

void TfrmTradingPlanWizard::DeleteExit() {
  QTreeWidgetItem* current = lvwExits->currentItem();
  if (!current || !current->isSelected()) {
    MessageDlg("There are no Liquidation Plans to Delete.", mtInformation, {mbOK});
    return;
  }
  if (MessageDlg("Are you sure you wish to delete the selected Liquidation Plan?", mtConfirmation, {mbYes, mbNo}) !=
      mrYes)
    return;
  LiquidationPlans.Delete(lvwExits->indexOfTopLevelItem(current));
  delete current;
  UpdatePerformanceSummary();
  Changed();
}

// ---- Summary.

void TfrmTradingPlanWizard::UpdatePerformanceSummary() {
  auto show = [](const auto& list, QLabel* qty, QLabel* avg) {
    double q = 0, v = 0;
    for (const auto& x : list) {
      q += x->Quantity;
      v += x->Quantity * x->Price;
    }
    qty->setText(Fmt("0.###", q));
    avg->setText(v != 0 && q != 0 ? Fmt("0.####", v / q) : QString("0"));
  };
  show(EntryPlans, lblEntriesQty, lblEntriesAvg);
  show(LiquidationPlans, lblExitsQty, lblExitsAvg);
  TDateTime asOf = 0;
  if (Prices_ && Prices_->LocateOnOrBefore(DateOfQ(dtpMarketDate->date()))) asOf = Prices_->CurrentDate();
  TTradingPlan plan;
  for (const auto& e : EntryPlans) plan.EntryPlans.Add(e->Clone());
  for (const auto& l : LiquidationPlans) plan.LiquidationPlans.Add(l->Clone());
  plan.SetSymbol(Symbol);
  plan.Direction = Direction;
  if (IsNumericText(S(edtPointSize->text()))) plan.PointSize = StrToFloat(S(edtPointSize->text()));
  if (IsNumericText(S(edtPointValue->text()))) plan.PointValue = StrToFloat(S(edtPointValue->text()));
  plan.PointCurrency = S(cmbCurrency->currentText());
  plan.RecalculateAsOf(asOf);
  lblPrice->setText(Fmt("0.####", plan.LastPrice));
  if (plan.PointSize == 0) {
    // No point size: nothing to value in points or money.
    for (QLabel* l : {lblPoints, lblProfitLoss, lblNetResult}) l->setText("N/A");
  } else {
    lblPoints->setText(Fmt("0.####", plan.ProfitLossPoints));
    lblProfitLoss->setText(Fmt("$ 0.00#", plan.ProfitLoss));
    lblNetResult->setText(Fmt("$ 0.00#", plan.NetResult));
  }
  lblBrokerage->setText(Fmt("$ 0.00#", plan.Brokerage));
}

void TfrmTradingPlanWizard::Recalculate() {
  if (!IsNumericText(S(edtPointSize->text()))) {
    MessageDlg("Please enter a Valid Point Size.", mtInformation, {mbOK});
    return;
  }
  if (!IsNumericText(S(edtPointValue->text()))) {
    MessageDlg("Please enter a Valid Point Value.", mtInformation, {mbOK});
    return;
  }
  UpdatePerformanceSummary();
}

// ---- Finishing and closing.

void TfrmTradingPlanWizard::Finish() {
  EntryStopDate = ParseDate(edtEntryStopDate);
  EntryStopPrice = ParseNumber(edtEntryStop);
  ExitStopDate = ParseDate(edtExitStopDate);
  ExitStopPrice = ParseNumber(edtExitStop);
  ExitTrigger = ExitTriggerCode(cmbExitTrigger->currentIndex());
  TradePreparation = tbTradePreparation->value();
  SelfConfidence = tbSelfConfidence->value();
  LevelOfPatience = tbLevelOfPatience->value();
  EmotionalControl = tbEmotionalControl->value();
  SelfDiscipline = tbSelfDiscipline->value();
  Performance = cmbPerformance->currentIndex() + 1;
  Success = cmbSuccess->currentIndex() + 1;
  FollowedPlan = cmbFollowedPlan->currentIndex() + 1;
  Notes = S(memNotes->toPlainText());
  Completed = cmbStatus->currentIndex() == 1;
  if (IsNumericText(S(edtPointSize->text()))) PointSize = StrToFloat(S(edtPointSize->text()));
  if (IsNumericText(S(edtPointValue->text()))) PointValue = StrToFloat(S(edtPointValue->text()));
  PointCurrency = S(cmbCurrency->currentText());
  Modified_ = false;
  if (AlertAdded_) {
    Alerts_.SaveToFile();
    if (IMainFrame* main = TGlobalForms::MainForm()) main->NotifyWindows(92, "");
  }
  Finishing_ = true;
  QDialog::done(QDialog::Accepted);
  Finishing_ = false;
}

void TfrmTradingPlanWizard::done(int result) {
  if (!Finishing_ && Modified_) {
    const int answer = MessageDlg("You have made modications to this Trading Plan. Do you wish to save them?",
                                  mtConfirmation, {mbYes, mbNo, mbCancel});
    if (answer == mrCancel) return;
    if (answer == mrYes) {
      Finish();
      return;
    }
  }
  QDialog::done(result);
}

std::unique_ptr<TTradingPlan> TfrmTradingPlanWizard::PlanFromWizard(const TSymbolRec& symbol) const {
  auto p = std::make_unique<TTradingPlan>();
  p->SetSymbol(symbol);
  p->Direction = Direction;
  p->ADate = ADate, p->APrice = APrice, p->BDate = BDate, p->BPrice = BPrice, p->CDate = CDate, p->CPrice = CPrice;
  p->EntryDate = EntryStopDate, p->EntryPrice = EntryStopPrice;
  p->ExitDate = ExitStopDate, p->ExitPrice = ExitStopPrice;
  p->ExitTrigger = ExitTrigger;
  p->TradePreparation = TradePreparation, p->SelfConfidence = SelfConfidence, p->LevelOfPatience = LevelOfPatience;
  p->EmotionalControl = EmotionalControl, p->SelfDiscipline = SelfDiscipline;
  p->Performance = Performance, p->Success = Success, p->FollowedPlan = FollowedPlan;
  p->Notes = Notes;
  p->Completed = Completed;
  p->PointSize = PointSize, p->PointValue = PointValue, p->PointCurrency = PointCurrency;
  for (const auto& e : EntryPlans) p->EntryPlans.Add(e->Clone());
  for (const auto& l : LiquidationPlans) p->LiquidationPlans.Add(l->Clone());
  return p;
}

// ---- Conversions.

void TTradingPlanConversions::ConvertFormation(const TSymbolRec& symbol, bool isLong, TDateTime aDate, double aPrice,
                                               TDateTime bDate, double bPrice, TDateTime cDate,
                                               TDateTime referenceDate, double cPrice, double entryStop,
                                               TDateTime stopDate, double exitStop) {
  TfrmTradingPlanWizard w(QApplication::activeWindow());
  w.SetSymbol(symbol);
  w.SetDirection(isLong ? "Long" : "Short");
  w.SetADate(aDate);
  w.SetAPrice(aPrice);
  w.SetBDate(bDate);
  w.SetBPrice(bPrice);
  w.SetCDate(cDate);
  w.SetStopReferenceDate(referenceDate);
  w.SetCPrice(cPrice);
  w.SetEntryStop(entryStop);
  // The stop date replaces the dates the reference date gave.
  w.SetStopReferenceDate(stopDate);
  w.SetExitStop(exitStop);
  SetPointInfo(w, symbol.Symbol);
  if (w.exec() != QDialog::Accepted) return;
  w.PlanFromWizard(symbol)->Save();
  if (IMainFrame* main = TGlobalForms::MainForm()) main->NotifyWindows(160, "");
}

void TTradingPlanConversions::ShowFormation(TfrmTradingPlanWizard& w, const TSymbolRec& symbol,
                                            const std::string& direction, TDateTime aDate, double aPrice,
                                            TDateTime bDate, double bPrice, TDateTime cDate, double cPrice) {
  w.SetSymbol(symbol);
  w.SetDirection(direction);
  w.SetADate(aDate);
  w.SetAPrice(aPrice);
  w.SetBDate(bDate);
  w.SetBPrice(bPrice);
  w.SetCDate(cDate);
  w.SetCPrice(cPrice);
}

void TTradingPlanConversions::SetPointInfo(TfrmTradingPlanWizard& w, const std::string& code) {
  double size = 1, value = 1;
  std::string currency = "AUD";
  if (dmMain) dmMain->GetPointInfo(code, size, value, currency);
  w.SetPointSize(size);
  w.SetPointValue(value);
  w.SetPointCurrency(currency);
}

void TTradingPlanConversions::ConvertFormationWithDetails(const TSymbolRec& symbol, bool isLong, TDateTime aDate,
                                                          double aPrice, TDateTime bDate, double bPrice,
                                                          TDateTime cDate, TDateTime referenceDate, double cPrice,
                                                          double entryStop, TDateTime stopDate, double exitStop,
                                                          int detailsOption) {
  TfrmABCPointDetails details(QApplication::activeWindow());
  details.SetDisplayOption(detailsOption);
  details.SetPoints(aDate, aPrice, bDate, bPrice, cDate, cPrice);
  details.SetReferenceDate(referenceDate);
  details.SetStops(entryStop, stopDate, exitStop);
  details.SetSymbol(symbol);
  details.SetDirection(isLong ? "Long" : "Short");
  if (details.exec() != QDialog::Accepted) return;
  TfrmTradingPlanWizard w(QApplication::activeWindow());
  ShowFormation(w, details.Symbol, details.Direction, details.ADate, details.APrice, details.BDate, details.BPrice,
                details.CDate, details.CPrice);
  w.SetEntryStop(details.EntryStop);
  w.SetExitStop(details.ExitStop);
  w.SetStopReferenceDate(referenceDate);
  SetPointInfo(w, details.Symbol.Symbol);
  if (w.exec() != QDialog::Accepted) return;
  // The plan is stored for the symbol the user confirmed, which the wizard showed.
  w.PlanFromWizard(details.Symbol)->Save();
  if (IMainFrame* main = TGlobalForms::MainForm()) main->NotifyWindows(160, "");
}

void InstallTradingPlanServices() {
  SetTradingPlanPriceSource([](const TSymbolRec& symbol, TDateTime asOf, double& close, TDateTime& lastDate) {
    if (!TPriceDatabases::DefaultDatabase(false)) return false;
    bool requested = false;
    TVKTSecurity* security = TSecurityServices::GetSecurity(symbol, requested, 0, 2);
    if (!security) return false;
    TSeriesData data;
    security->FillSeriesData(data);
    lastDate = security->GetLastDate();
    if (asOf == 0 || !data.LocateOnOrBefore(asOf)) data.LocateOnOrBefore(lastDate);
    close = data.GetValueByName("Close");
    return true;
  });
  SetTradingPlanHomeCurrency([] { return KelvarnSettings()->BaseCurrency(); });
}

}  // namespace mivo
