#include "backtest/forms/SystemBuilderForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <mutex>

#include "backtest/DefaultDatabaseSource.h"
#include "backtest/forms/BacktestFormHelpers.h"
#include "backtest/forms/SystemEntryExitSetup.h"
#include "backtest/forms/SystemStopForm.h"
#include "base/DateTime.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/SystemColors.h"
#include "scanner/forms/RtfTextEdit.h"
#include "scanner/forms/ScannerWindow.h"
#include "settings/MIVOKelvarnSettings.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/StringTreeView.h"
#include "shell/kit/ViewMenus.h"

namespace mivo {

using namespace backtest_forms;
namespace fs = std::filesystem;

namespace {

constexpr const char* kFormName = "SystemBuilder";
constexpr const char* kDefaultView = "Default View";
const QColor kSetColour(204, 255, 204), kNotSetColour(255, 132, 132), kBandColour(227, 234, 238);

const TMivoDisplayField kTradeFields[] = {
    mdfTradeNo,    mdfChartImage, mdfPriceData,  mdfSymbol,     mdfEntryDate,       mdfTradeDirection, mdfEntryPrice,
    mdfTranCount,  mdfLast,       mdfDirection,  mdfMAE,        mdfMFE,             mdfExitDate,       mdfMAEPercent,
    mdfMFEPercent, mdfExitPrice,  mdfExitType,   mdfRealisedProfit, mdfProfitPercent};

const char* const kPartKeys[] = {"LongEntry", "LongExit", "LongStops", "ShortEntry", "ShortExit", "ShortStops"};
const char* const kPartDefaults[] = {"Long Entry Scan",  "Long Exit Scan",  "Long Stop Strategy",
                                     "Short Entry Scan", "Short Exit Scan", "Short Stop Strategy"};
// The "Market To Test" choices and the search types they stand for.
const char* const kMarketChoices[] = {"Market", "Quote List", "Scan Results", "Individual Symbol"};
const int kMarketSearchTypes[] = {1, 2, 3, 0};

bool IsStopPart(int Part) { return Part == TfrmSystemBuilder::ptLongStops || Part == TfrmSystemBuilder::ptShortStops; }
bool IsLongPart(int Part) { return Part < TfrmSystemBuilder::ptShortEntry; }
bool IsEntryPart(int Part) { return Part == TfrmSystemBuilder::ptLongEntry || Part == TfrmSystemBuilder::ptShortEntry; }

QDate ToQDate(TDateTime d) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(d))); }
TDateTime FromQDate(const QDate& d) { return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(d)); }

double Lenient(const QLineEdit* e) {
  const std::string text = e->text().trimmed().toStdString();
  double v = 0;
  if (text.empty() || !TryStrToFloat(text, v)) TryStrToFloat(text, v, TFormatSettings::Invariant());
  return v;
}

std::string Money(double v) { return FormatFloat("0.00", v); }

// Five fields of notification 224: a Boolean text or a whole number.
std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = Text.find(Separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(Text.substr(from, at - from));
  parts.push_back(Text.substr(from));
  return parts;
}

bool NoticeBoolean(const std::string& Text) {
  const std::string t = LowerCase(Text);
  if (t == "true" || t == "yes" || t == "on") return true;
  if (t == "false" || t == "no" || t == "off") return false;
  std::int64_t n = 0;
  return TryStrToInt(t, n) && n != 0;
}

}  // namespace

// Hears the run for the window while the window lives; the run's last call
// (its end notice) frees it, so a notice queued after the window closed
// finds nobody to tell.
class TfrmSystemBuilder::TRunListener : public ISystemTestListener {
public:
  explicit TRunListener(TfrmSystemBuilder* Window) : window_(Window) {}
  void UpdateProgress(TSystemTest& Test) override {
    if (window_) window_->UpdateProgress(Test);
  }
  void TestThreadTerminated(TSystemTest& Test) override {
    QPointer<TfrmSystemBuilder> w = window_;
    delete this;
    if (w) w->TestThreadTerminated(Test);
  }
  void Forget() { window_ = nullptr; }

private:
  QPointer<TfrmSystemBuilder> window_;
};

// Draws the trade grid: banded rows, profit colours, the arrow and the two buttons.
class TTradeGridDelegate : public QStyledItemDelegate {
public:
  TTradeGridDelegate(TfrmSystemBuilder& Window, QObject* Parent) : QStyledItemDelegate(Parent), w_(Window) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool selected = Option.state & QStyle::State_Selected;
    P->fillRect(Option.rect, selected ? Option.palette.highlight().color() : w_.CellBackground(Index.row()));
    const TMivoDisplayField field = w_.FieldOfColumn(Index.column());
    if (field == mdfDirection) {
      const QImage& image = w_.Arrows[static_cast<std::size_t>(w_.ArrowOf(Index.row()))];
      if (!image.isNull())
        P->drawImage(QPoint(Option.rect.center().x() - image.width() / 2, Option.rect.center().y() - image.height() / 2),
                     image);
      return;
    }
    if (field == mdfChartImage || field == mdfPriceData) {
      const bool hot = (w_.PressedRow == Index.row() && w_.PressedColumn == Index.column()) ||
                       (w_.HotRow == Index.row() && w_.HotColumn == Index.column());
      const QRect r = Option.rect.adjusted(2, 2, -2, -2);
      if (hot) {
        P->fillRect(r, platform::ToQColor(TGlobalForms::HotTrackColor()));
        P->setPen(Option.palette.highlight().color());
        P->drawRect(r.adjusted(0, 0, -1, -1));
      }
      P->setPen(QColor(40, 70, 130));
      const QRect g(r.center().x() - 6, r.center().y() - 5, 12, 10);
      if (field == mdfChartImage) {
        const QPoint pts[] = {{g.left(), g.bottom()}, {g.left() + 4, g.top() + 4}, {g.left() + 7, g.top() + 7},
                              {g.right(), g.top()}};
        P->drawPolyline(pts, 4);
      } else {
        for (int y = g.top(); y <= g.bottom(); y += 3) P->drawLine(g.left(), y, g.right(), y);
      }
      return;
    }
    QColor ink = selected ? Option.palette.highlightedText().color() : w_.CellTextColor(Index.row(), Index.column());
    P->setPen(ink);
    const QVariant align = Index.data(Qt::TextAlignmentRole);
    const int flags = (align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter)) | Qt::TextSingleLine;
    const QRect r = Option.rect.adjusted(4, 0, -4, 0);
    P->drawText(r, flags, Option.fontMetrics.elidedText(Index.data().toString(), Qt::ElideRight, r.width()));
  }

private:
  TfrmSystemBuilder& w_;
};

namespace {
int NextWindowId() {
  static int id = 0;
  return ++id;
}
}  // namespace

TfrmSystemBuilder::TfrmSystemBuilder(QWidget* Owner) : TSubjectForm(Owner), windowId_(NextWindowId()) {
  setObjectName("frmSystemBuilder");
  FormType = tabSystemTest;
  setProperty("HelpContext", 13000);
  System = std::make_unique<TTradingSystem>();
  source_ = std::make_unique<TDefaultDatabaseSource>([] { return TPriceDatabases::DefaultDatabase(false); });
  const char* arrows[] = {"DIRECTION_UP", "DIRECTION_DOWN", "DIRECTION_NOCHANGE"};
  for (std::size_t i = 0; i < 3; ++i) Arrows[i].load(QString(":/backtest/") + arrows[i] + ".png");
  BuildControls();
  TStatistics::GetLabels(StatisticLabels);
}

TfrmSystemBuilder::~TfrmSystemBuilder() {
  Closing = true;
  if (listener_) listener_->Forget();
  Thread.reset();
}

// ---------------------------------------------------------------------------
// Controls

void TfrmSystemBuilder::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tbSystem = new QToolBar(this);
  tbSystem->setObjectName("tbSystem");
  pmnuAction = new QMenu(this);
  pmnuAction->setObjectName("pmnuAction");
  auto add = [this](QMenu* menu, const char* name, const char* caption, std::function<void()> act) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(act));
    return a;
  };
  mitmClearTradeResults = add(pmnuAction, "mitmClearTradeResults", "Clear Trade Results", [this] { ClearTradeResults(); });
  mitmCloneTradingSystem = add(pmnuAction, "mitmCloneTradingSystem", "Clone Trading System", [this] { CloneTradingSystem(); });
  mitmExportTradeResults = add(pmnuAction, "mitmExportTradeResults", "Export Trade Results", [this] { ExportTradeResults(); });
  mitmConfigureView = add(pmnuAction, "mitmConfigureView", "Configure View...", [this] { ConfigureView(); });
  btnAction = new QToolButton(tbSystem);
  btnAction->setObjectName("btnAction");
  btnAction->setText("Action");
  btnAction->setMenu(pmnuAction);
  btnAction->setPopupMode(QToolButton::InstantPopup);
  tbSystem->addWidget(btnAction);
  auto tool = [this](const char* name, const char* caption, std::function<void()> act) {
    QAction* a = tbSystem->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(act));
    return a;
  };
  actSave = tool("actSave", "Save", [this] { Save(); });
  actStart = tool("actStart", "Start", [this] { Start(); });
  actStop = tool("actStop", "Stop", [this] { StopTest(); });
  actPause = tool("actPause", "Pause", [this] { PauseTest(); });
  actStop->setEnabled(false);
  actPause->setEnabled(false);
  lblAnimation = new QLabel("Running...", tbSystem);
  lblAnimation->setObjectName("lblAnimation");
  actAnimation = tbSystem->addWidget(lblAnimation);
  actAnimation->setObjectName("actAnimation");
  actAnimation->setVisible(false);
  pmnuViews = new QMenu(this);
  pmnuViews->setObjectName("pmnuViews");
  btnViews = new QToolButton(tbSystem);
  btnViews->setObjectName("btnViews");
  btnViews->setText(kDefaultView);
  btnViews->setMenu(pmnuViews);
  btnViews->setPopupMode(QToolButton::InstantPopup);
  tbSystem->addWidget(btnViews);
  layout->addWidget(tbSystem);

  pgSystem = new QTabWidget(this);
  pgSystem->setObjectName("pgSystem");
  pgSystem->setStyleSheet("QTabBar::tab { min-width: 145px; }");
  tsSystemCriteria = BuildCriteriaPage();
  pgSystem->addTab(tsSystemCriteria, "System Criteria");
  tsTradeListing = new QWidget(pgSystem);
  tsTradeListing->setObjectName("tsTradeListing");
  tsTradeListing->setProperty("HelpContext", 8530);
  BuildTradeGrid();
  pgSystem->addTab(tsTradeListing, "Trade Listing");
  tsPerformanceSummary = new QWidget(pgSystem);
  tsPerformanceSummary->setObjectName("tsPerformanceSummary");
  auto* summary = new QVBoxLayout(tsPerformanceSummary);
  cbxStatisticsView = new QComboBox(tsPerformanceSummary);
  cbxStatisticsView->setObjectName("cbxStatisticsView");
  cbxStatisticsView->addItems({"By Year", "By Month"});
  summary->addWidget(cbxStatisticsView, 0, Qt::AlignLeft);
  grdStatistics = new QTableWidget(tsPerformanceSummary);
  grdStatistics->setObjectName("grdStatistics");
  grdStatistics->verticalHeader()->hide();
  grdStatistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
  summary->addWidget(grdStatistics, 1);
  connect(cbxStatisticsView, &QComboBox::currentIndexChanged, this, [this](int v) {
    if (!Updating) SetStatisticsView(v);
  });
  pgSystem->addTab(tsPerformanceSummary, "Performance Summary");
  tsAboutThisSystem = new QWidget(pgSystem);
  tsAboutThisSystem->setObjectName("tsAboutThisSystem");
  auto* about = new QVBoxLayout(tsAboutThisSystem);
  reAbout = new QTextEdit(tsAboutThisSystem);
  reAbout->setObjectName("reAbout");
  about->addWidget(reAbout);
  connect(reAbout, &QTextEdit::textChanged, this, [this] {
    if (!Updating) SetModified(true);
  });
  pgSystem->addTab(tsAboutThisSystem, "About This System");
  layout->addWidget(pgSystem, 1);

  auto* status = new QHBoxLayout;
  status->setContentsMargins(4, 2, 4, 2);
  auto label = [&](QLabel*& l, const char* name) {
    l = new QLabel(this);
    l->setObjectName(name);
    l->setMinimumWidth(90);
    status->addWidget(l);
  };
  label(lblDate, "lblDate");
  label(lblSymbol, "lblSymbol");
  label(lblBalance, "lblBalance");
  label(lblRunningBalance, "lblRunningBalance");
  label(lblProfit, "lblProfit");
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName("pbProgress");
  pbProgress->setTextVisible(false);
  status->addWidget(pbProgress, 1);
  layout->addLayout(status);
}

QWidget* TfrmSystemBuilder::BuildCriteriaPage() {
  auto* page = new QWidget(pgSystem);
  tsSystemCriteria = page;
  page->setObjectName("tsSystemCriteria");
  page->setProperty("HelpContext", 8510);
  auto* layout = new QVBoxLayout(page);
  const char* setupCaptions[] = {"Long Trade Setup - Buy To Enter / Sell To Exit",
                                 "Short Trade Setup - Sell to Enter / Buy To Exit"};
  const char* rowCaptions[] = {"Entry", "Exit", "Stops"};
  for (int side = 0; side < 2; ++side) {
    auto* group = new QGroupBox(setupCaptions[side], page);
    group->setObjectName(side == 0 ? "grpLongSetup" : "grpShortSetup");
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    for (int r = 0; r < 3; ++r) {
      const int part = side * 3 + r;
      const std::string key = kPartKeys[part];
      auto name = [&](const std::string& suffix) { return Q("lbl" + key + suffix); };
      TPartRow& row = Rows[static_cast<std::size_t>(part)];
      row.Label = new QLabel(rowCaptions[r], group);
      row.Label->setObjectName(Q("lbl" + key));
      row.Label->setAutoFillBackground(true);
      row.Label->setMinimumWidth(60);
      row.Label->setAlignment(Qt::AlignCenter);
      row.Name = new QLabel(group);
      row.Name->setObjectName(name("Name"));
      row.Name->setFocusPolicy(Qt::StrongFocus);
      row.Name->setMouseTracking(true);
      row.Name->installEventFilter(this);
      row.Box = new QPlainTextEdit(group);
      row.Box->setObjectName(Q("mem" + key + "Name"));
      row.Box->setReadOnly(true);
      row.Box->setMaximumHeight(44);
      row.Box->installEventFilter(this);
      row.Box->viewport()->installEventFilter(this);
      row.Box->hide();
      row.Signal = new QLabel(group);
      row.Signal->setObjectName(name("Signal"));
      row.Signal->setMouseTracking(true);
      row.Signal->installEventFilter(this);
      auto button = [&](const char* caption, const char* suffix) {
        auto* b = new QPushButton(caption, group);
        b->setObjectName(Q("btn" + key + suffix));
        b->setStyleSheet("QPushButton { color: black; font-weight: normal; }"
                         "QPushButton:hover, QPushButton:pressed { color: white; font-weight: bold; "
                         "background-color: rgb(90, 120, 170); }");
        return b;
      };
      row.Select = button("Select", "Select");
      row.Edit = button("Edit", "Edit");
      row.Clear = button("Clear", "Clear");
      const auto p = static_cast<TPart>(part);
      connect(row.Select, &QPushButton::clicked, this, [this, p] { SelectPart(p); });
      connect(row.Edit, &QPushButton::clicked, this, [this, p] { EditPart(p); });
      connect(row.Clear, &QPushButton::clicked, this, [this, p] { ClearPart(p); });
      grid->addWidget(row.Label, r, 0);
      auto* names = new QVBoxLayout;
      names->addWidget(row.Name);
      names->addWidget(row.Box);
      grid->addLayout(names, r, 1);
      grid->addWidget(row.Signal, r, 2);
      grid->addWidget(row.Select, r, 3);
      grid->addWidget(row.Edit, r, 4);
      grid->addWidget(row.Clear, r, 5);
    }
    layout->addWidget(group);
  }
  layout->addWidget(BuildSettings());
  layout->addStretch();
  return page;
}

QWidget* TfrmSystemBuilder::BuildSettings() {
  auto* group = new QGroupBox("Settings", tsSystemCriteria);
  group->setObjectName("grpSettings");
  auto* form = new QFormLayout(group);
  auto* market = new QHBoxLayout;
  cbxMarketToTest = new QComboBox(group);
  cbxMarketToTest->setObjectName("cbxMarketToTest");
  for (const char* c : kMarketChoices) cbxMarketToTest->addItem(c);
  cbxMarket = new QComboBox(group);
  cbxMarket->setObjectName("cbxMarket");
  cbxMarket->setEditable(true);
  beFile = new QLineEdit(group);
  beFile->setObjectName("beFile");
  btnBrowse = new QPushButton("...", group);
  btnBrowse->setObjectName("btnBrowse");
  frmSymbolLookup = new TFrameSymbolLookup(group);
  frmSymbolLookup->setObjectName("frmSymbolLookup");
  frmSymbolLookup->Setup(TInstrumentKinds{1}, false, false);
  frmSymbolLookup->OnSymbolSelected = frmSymbolLookup->OnSymbolEdited = [this](TFrameSymbolLookup*, bool,
                                                                               const TSymbolRec&) { SettingChanged(); };
  for (QWidget* w : std::initializer_list<QWidget*>{cbxMarketToTest, cbxMarket, beFile, btnBrowse, frmSymbolLookup})
    market->addWidget(w);
  form->addRow("Market To Test", market);
  deStartDate = new QDateEdit(group);
  deStartDate->setObjectName("deStartDate");
  deEndDate = new QDateEdit(group);
  deEndDate->setObjectName("deEndDate");
  for (QDateEdit* d : {deStartDate, deEndDate}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat("d MMM yyyy");
    connect(d, &QDateEdit::dateChanged, this, [this] { SettingChanged(); });
  }
  form->addRow("Start Date:", deStartDate);
  form->addRow("End Date:", deEndDate);
  auto number = [&](QLineEdit*& e, const char* name, const char* caption) {
    e = new QLineEdit(group);
    e->setObjectName(name);
    form->addRow(caption, e);
    connect(e, &QLineEdit::textEdited, this, [this] { SettingChanged(); });
    connect(e, &QLineEdit::editingFinished, this, [e] {
      if (e->text().trimmed().isEmpty()) e->setText("0.00");
    });
  };
  number(edtOpeningBalance, "edtOpeningBalance", "Opening Account Balance:");
  number(edtMinimumBalance, "edtMinimumBalance", "Minimum Account Balance:");
  number(edtBrokerage, "edtBrokerage", "Brokerage (per trade):");
  number(edtMinimumTradeValue, "edtMinimumTradeValue", "Minimum Trade Value ($):");
  auto* sizing = new QHBoxLayout;
  edtSharePercentage = new QLineEdit(group);
  edtSharePercentage->setObjectName("edtSharePercentage");
  connect(edtSharePercentage, &QLineEdit::textEdited, this, [this] { SettingChanged(); });
  cbxTradeSizing = new QComboBox(group);
  cbxTradeSizing->setObjectName("cbxTradeSizing");
  cbxTradeSizing->addItems({"available", "opening"});
  sizing->addWidget(edtSharePercentage);
  sizing->addWidget(new QLabel("%  of", group));
  sizing->addWidget(cbxTradeSizing);
  sizing->addWidget(new QLabel("account balance", group));
  sizing->addStretch();
  form->addRow("Trade Sizing:", sizing);
  chkSimultaneousTrades = new QCheckBox("Allow simultaneous trades in the same direction for a single symbol", group);
  chkSimultaneousTrades->setObjectName("chkSimultaneousTrades");
  chkInsufficientCash = new QCheckBox("Allow transactions where cash account is insufficient", group);
  chkInsufficientCash->setObjectName("chkInsufficientCash");
  form->addRow(chkSimultaneousTrades);
  form->addRow(chkInsufficientCash);
  connect(cbxTradeSizing, &QComboBox::currentIndexChanged, this, [this] { SettingChanged(); });
  for (QCheckBox* c : {chkSimultaneousTrades, chkInsufficientCash})
    connect(c, &QCheckBox::toggled, this, [this] { SettingChanged(); });
  connect(cbxMarketToTest, &QComboBox::currentIndexChanged, this, [this] {
    SearchTypeChanged();
    SettingChanged();
  });
  connect(cbxMarket, &QComboBox::currentTextChanged, this, [this] { SettingChanged(); });
  connect(beFile, &QLineEdit::textEdited, this, [this] { SettingChanged(); });
  connect(btnBrowse, &QPushButton::clicked, this, [this] {
    const bool list = cbxMarketToTest->currentIndex() == 1;
    std::string file;
    if (AskFile(platform::TFileDialogRequest::fdOpen, "Select a file...", list ? "Quote List|*.mwl" : "Market Scan Result|*.msr",
                list ? "mwl" : "msr", UserFolder(list ? "Quote Lists" : "Market Scan Results"), "", file)) {
      beFile->setText(Q(list ? file : BaseName(file)));
      SettingChanged();
    }
  });
  SearchTypeChanged();
  return group;
}

void TfrmSystemBuilder::BuildTradeGrid() {
  auto* layout = new QVBoxLayout(tsTradeListing);
  vstTrades = new TVirtualStringTree(tsTradeListing, "vstTrades");
  vstTrades->setRootIsDecorated(false);
  vstTrades->setUniformRowHeights(true);
  vstTrades->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstTrades->setItemDelegate(new TTradeGridDelegate(*this, vstTrades));
  vstTrades->setMouseTracking(true);
  vstTrades->viewport()->installEventFilter(this);
  vstTrades->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(vstTrades);
  TIntArray ids;
  for (TMivoDisplayField f : kTradeFields) {
    const std::int32_t id = DisplayFieldToColumnTag(f);
    if (id >= 0) ids.push_back(id);
  }
  InitStringTreeColumns(StringTreeHeaders(), kFormName, *vstTrades, ids, static_cast<int>(ids.size()) - 1);
  columnFields_.clear();
  for (const TVTColumn& c : vstTrades->Model()->Columns().Columns) columnFields_.push_back(ColumnTagToDisplayField(c.ColumnId));
  pmnuTrades = new QMenu(this);
  pmnuTrades->setObjectName("pmnuTrades");
  QAction* data = pmnuTrades->addAction("Price Data");
  data->setObjectName("mitmPriceData");
  QAction* chart = pmnuTrades->addAction("Price Chart");
  chart->setObjectName("mitmPriceChart");
  auto selected = [this] {
    const QModelIndex i = vstTrades->currentIndex();
    return i.isValid() ? i.row() : -1;
  };
  connect(data, &QAction::triggered, this, [this, selected] { OpenTradePriceData(selected()); });
  connect(chart, &QAction::triggered, this, [this, selected] { OpenTradeChart(selected()); });
  connect(vstTrades, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmnuTrades->popup(vstTrades->viewport()->mapToGlobal(at)); });
}

void TfrmSystemBuilder::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  if (viewsFilled_) return;
  viewsFilled_ = true;
  FillViewsMenu(StringTreeHeaders(), kFormName, btnViews, [this](QAction* a) { ApplyView(a->text().toStdString()); });
  const std::string view = KelvarnSettings()->GetStringTreeSetting(kFormName, kDefaultView);
  CurrentView.clear();
  ApplyView(view);
}

// ---------------------------------------------------------------------------
// Texts and options

std::string TfrmSystemBuilder::GetTabCaption() { return BaseName(SystemFile); }

void TfrmSystemBuilder::SetOption(const std::string& Option, int Value) {
  if (Option == "Flag") IsNewSystem = Value != 0;
}

void TfrmSystemBuilder::LoadFile(const std::string& /*Name*/, const std::string& File) { OpenSystemFile(File); }

void TfrmSystemBuilder::SetModified(bool Flag) {
  Modified = Flag;
  actSave->setEnabled(true);
}

bool TfrmSystemBuilder::HasOldStops() const {
  for (const TSystemStopList* list : {&System->LongStops, &System->ShortStops})
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetItem(i)->IsOlderVersion()) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Opening and showing the system

void TfrmSystemBuilder::OpenSystemFile(const std::string& Path) {
  Updating = true;
  SystemFile = Path;
  WindowTitle = "Trading System - " + BaseName(Path);
  setWindowTitle(Q(WindowTitle));
  auto system = std::make_unique<TTradingSystem>();
  try {
    if (!IsNewSystem) system->LoadFromFile(Path);
  } catch (...) {
    Updating = false;
    throw;
  }
  System = std::move(system);
  Test = nullptr;
  RefreshAll();
  Updating = false;
  SetModified(false);
  if (System->SystemTests.Count() > 0 && HasOldStops()) {
    actStart->setEnabled(false);
    ShowCustomMessage(
        "WARNING: This System contains System Stops that are currently being\rreplaced with more functional "
        "versions. Please update these now before\ryou run this System. For guidance on how to update any old "
        "version System\rStops in your saved Systems with the newer versions, please refer to the\rOnline Help on "
        "this topic by selecting F1 on your keyboard now or whenever\ryou see this message.",
        8527);
  } else {
    actStart->setEnabled(!Running());
  }
}

void TfrmSystemBuilder::RefreshAll() {
  const bool wasUpdating = Updating;
  Updating = true;
  SetRtfText(*reAbout, System->About.Bytes());
  Test = System->SystemTests.Count() ? System->SystemTests.GetItem(0) : System->AddSystemTest();
  int choice = 3;
  for (int i = 0; i < 4; ++i)
    if (kMarketSearchTypes[i] == Test->SearchType) choice = i;
  cbxMarketToTest->setCurrentIndex(choice);
  SearchTypeChanged();
  const TDateTime end = Test->EndDate != 0 ? Test->EndDate : std::trunc(Now());
  const TDateTime start = Test->StartDate != 0 ? Test->StartDate : FromQDate(ToQDate(end).addMonths(-12));
  deEndDate->setDate(ToQDate(end));
  deStartDate->setDate(ToQDate(start));
  if (Test->SearchType == 1) {
    FillMarkets();
    cbxMarket->setCurrentText(Q(Test->SearchGroupName));
  } else {
    beFile->setText(Q(Test->SearchGroupName));
  }
  frmSymbolLookup->SetSymbol(Test->SymRec.Symbol, Test->SymRec.Exchange, Test->SymRec.Occurrence, false);
  edtOpeningBalance->setText(Q(Money(CurrencyToDouble(Test->StartCapital))));
  edtMinimumBalance->setText(Q(Money(Test->Rules.MinimumAccountBalance)));
  edtBrokerage->setText(Q(Money(CurrencyToDouble(Test->Rules.Brokerage))));
  edtMinimumTradeValue->setText(Q(Money(CurrencyToDouble(Test->MinimumTradeValue))));
  edtSharePercentage->setText(Q(Money(Test->Rules.SharePercentage)));
  cbxTradeSizing->setCurrentIndex(Test->Rules.UseOpeningBalance ? 1 : 0);
  chkSimultaneousTrades->setChecked(Test->Rules.AllowSimultaneousTrades);
  chkInsufficientCash->setChecked(Test->Rules.AllowTransactionsWhenInsufficientFunds);
  RefreshCriteriaDisplay();
  FillStatisticsLabels();
  StatisticsView = 0;
  cbxStatisticsView->setCurrentIndex(0);
  BuildStatisticsColumns(0);
  Test->BuildStatisticsPeriods();
  RefreshTradeGrid();
  RecalculateStatistics();
  UpdateProgress(*Test);
  Updating = wasUpdating;
}

void TfrmSystemBuilder::FillMarkets() {
  cbxMarket->clear();
  if (!SymbolsDatabase) return;
  try {
    if (TCountryList* countries = GetCountries())
      for (int i = 0; i < countries->Count(); ++i) cbxMarket->addItem(Q(countries->GetItem(i)->Code));
  } catch (const std::exception&) {
    // No symbols tables: the market is typed.
  }
}

void TfrmSystemBuilder::SearchTypeChanged() {
  const int choice = cbxMarketToTest->currentIndex();
  // A new system's first choice of a market finds the markets to choose from.
  if (choice == 0 && cbxMarket->count() == 0) FillMarkets();
  cbxMarket->setVisible(choice == 0);
  beFile->setVisible(choice == 1 || choice == 2);
  btnBrowse->setVisible(choice == 1 || choice == 2);
  frmSymbolLookup->setVisible(choice == 3);
}

void TfrmSystemBuilder::SettingChanged() {
  if (Updating || !Test || Running()) return;
  SetModified(true);
  ApplySettingsToTest();
}

void TfrmSystemBuilder::ApplySettingsToTest() {
  if (!Test) return;
  const int choice = std::max(0, cbxMarketToTest->currentIndex());
  Test->SearchType = static_cast<std::uint8_t>(kMarketSearchTypes[choice]);
  Test->SetStartDate(FromQDate(deStartDate->date()));
  Test->SetEndDate(FromQDate(deEndDate->date()));
  Test->StartCapital = DoubleToCurrency(Lenient(edtOpeningBalance));
  Test->Rules.MinimumAccountBalance = Lenient(edtMinimumBalance);
  Test->Rules.Brokerage = DoubleToCurrency(Lenient(edtBrokerage));
  Test->MinimumTradeValue = DoubleToCurrency(Lenient(edtMinimumTradeValue));
  Test->Rules.SharePercentage = Lenient(edtSharePercentage);
  Test->Rules.UseOpeningBalance = cbxTradeSizing->currentIndex() == 1;
  Test->Rules.UseAvailableBalance = !Test->Rules.UseOpeningBalance;
  Test->Rules.AllowSimultaneousTrades = chkSimultaneousTrades->isChecked();
  Test->Rules.AllowTransactionsWhenInsufficientFunds = chkInsufficientCash->isChecked();
  Test->SearchGroupName = Test->SearchType == 1 ? cbxMarket->currentText().toStdString() : beFile->text().toStdString();
  if (Test->SearchType == 0) Test->SetSymbolRec(IndividualSymbol());
}

TSymbolRec TfrmSystemBuilder::IndividualSymbol() const {
  TSymbolRec rec = frmSymbolLookup->GetSymbolRec();
  if (!rec.Symbol.empty()) return rec;
  const std::string code = frmSymbolLookup->GetSymbol();
  const std::string exchange = frmSymbolLookup->GetExchange();
  if (code.empty()) return rec;
  // A code the symbols tables do not list: the stored security when it is the
  // one named, so that a system file keeps what it holds; else the code typed.
  if (CompareText(code, Test->SymRec.Symbol) == 0 &&
      (exchange.empty() || CompareText(exchange, Test->SymRec.Exchange) == 0))
    return Test->SymRec;
  rec.Symbol = code;
  rec.Exchange = exchange;
  rec.Occurrence = 1;
  return rec;
}

TScannerCriteriaItemList* TfrmSystemBuilder::CriteriaOf(TPart Part) const {
  switch (Part) {
    case ptLongEntry: return &System->LongEntryCriteria.ScanItems;
    case ptLongExit: return &System->LongExitCriteria.ScanItems;
    case ptShortEntry: return &System->ShortEntryCriteria.ScanItems;
    case ptShortExit: return &System->ShortExitCriteria.ScanItems;
    default: return nullptr;
  }
}

TSystemStopList* TfrmSystemBuilder::StopsOf(TPart Part) const {
  if (Part == ptLongStops) return &System->LongStops;
  if (Part == ptShortStops) return &System->ShortStops;
  return nullptr;
}

std::string& TfrmSystemBuilder::NameOf(TPart Part) const {
  switch (Part) {
    case ptLongEntry: return System->LongEntryName;
    case ptLongExit: return System->LongExitName;
    case ptLongStops: return System->LongStopName;
    case ptShortEntry: return System->ShortEntryName;
    case ptShortExit: return System->ShortExitName;
    default: return System->ShortStopName;
  }
}

void TfrmSystemBuilder::RefreshCriteriaDisplay() {
  for (int p = 0; p < 6; ++p) {
    const auto part = static_cast<TPart>(p);
    TPartRow& row = Rows[static_cast<std::size_t>(p)];
    const bool set = IsStopPart(p) ? StopsOf(part)->Count() > 0 : CriteriaOf(part)->Count() > 0;
    std::string name = NameOf(part);
    if (name.empty() && set) name = kPartDefaults[p];
    const bool box = name.find('\n') != std::string::npos || name.find('\r') != std::string::npos || name.size() > 60;
    row.Box->setVisible(box);
    row.Name->setVisible(!box);
    row.Box->setPlainText(box ? Q(name) : QString());
    row.Name->setText(box ? QString() : Q(set ? name : std::string("Not Set")));
    row.Name->setCursor(set ? Qt::ArrowCursor : Qt::PointingHandCursor);
    std::string signal;
    if (IsStopPart(p)) {
      signal = set ? "N/A" : "";
    } else if (set) {
      const bool entry = IsEntryPart(p);
      const TSystemActionItem& action = entry ? (IsLongPart(p) ? System->LongEntryAction : System->ShortEntryAction)
                                              : (IsLongPart(p) ? System->LongExitAction : System->ShortExitAction);
      signal = action.GetTimingText(entry ? TSystemActionItem::tkEntryTiming : TSystemActionItem::tkExitTiming) + ", " +
               action.GetPriceText(entry ? TSystemActionItem::tkEntryPrice : TSystemActionItem::tkExitPrice);
    }
    row.Signal->setText(Q(signal));
    QPalette pal = row.Label->palette();
    pal.setColor(QPalette::Window, set ? kSetColour : kNotSetColour);
    row.Label->setPalette(pal);
    row.Label->setProperty("PartSet", set);
  }
  actStart->setEnabled(!Running() && !(System->SystemTests.Count() > 0 && HasOldStops()));
}

// ---------------------------------------------------------------------------
// Editing the parts

void TfrmSystemBuilder::RewritePart(TPart Part) {
  try {
    switch (Part) {
      case ptLongEntry: System->SaveLongEntryCriteria(SystemFile); break;
      case ptLongExit: System->SaveLongExitCriteria(SystemFile); break;
      case ptShortEntry: System->SaveShortEntryCriteria(SystemFile); break;
      case ptShortExit: System->SaveShortExitCriteria(SystemFile); break;
      case ptLongStops: System->SaveLongStops(SystemFile); break;
      case ptShortStops: System->SaveShortStops(SystemFile); break;
    }
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void TfrmSystemBuilder::ApplyPartFile(TPart Part, const std::string& File) {
  std::error_code ec;
  if (!fs::exists(File, ec)) return;
  try {
    if (IsStopPart(Part)) {
      TSystemStopList read;
      read.LoadFromFile(File);
      SetModified(true);
      StopsOf(Part)->Swap(read);
      NameOf(Part) = BaseName(File);
      // A new system has no file of its own yet: Save writes it whole.
      if (!IsNewSystem) RewritePart(Part);
    } else {
      TStandardScannerSearchCriteria scan;
      scan.LoadFromFile(File);
      TScannerCriteriaItemList* list = CriteriaOf(Part);
      list->Clear();
      list->AssignClones(scan.ScanItems);
      if (NameOf(Part).empty()) NameOf(Part) = BaseName(File);
      if (!IsNewSystem) RewritePart(Part);
      SetModified(true);
    }
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
  RefreshCriteriaDisplay();
}

void TfrmSystemBuilder::SelectPart(TPart Part) {
  if (Running()) return;
  std::string file;
  if (IsStopPart(Part)) {
    if (!AskFile(platform::TFileDialogRequest::fdOpen, "Select a file...", "System Stop|*.stp", "stp",
                 UserFolder("System Stops"), "", file))
      return;
  } else if (!AskFile(platform::TFileDialogRequest::fdOpen, "Select a file...", "Market Scan (*.mks)|*.mks", "",
                      UserFolder("Market Scans"), "", file)) {
    return;
  }
  ApplyPartFile(Part, file);
}

void TfrmSystemBuilder::EditPart(TPart Part) {
  if (Running()) return;
  const std::string name = BaseName(SystemFile);
  if (IsStopPart(Part)) {
    TSimpleSubjectForm* opened = TGlobalForms::OpenWindow(0, "SystemStops", name + (Part == ptLongStops ? " - Long Stop Criteria" : " - Short Stop Criteria"),
                                                         TGlobalForms::okOpenEx, {});
    auto* w = dynamic_cast<TfrmSystemStop*>(opened);
    if (!w) return;
    w->SetEmbedded(true);
    w->LongStops = Part == ptLongStops;
    w->OpenFile(SystemFile);
    w->StopName = name;
    w->setWindowTitle(Q(w->GetWindowTitle()));
    w->SetStops(*StopsOf(Part));
    editors_.emplace_back(w);
    QPointer<TfrmSystemBuilder> self(this);
    w->OnStopsChanged = [self](TfrmSystemStop*, const TSystemStopList& Stops, bool Long) {
      if (!self || self->Running()) return;
      TSystemStopList& target = Long ? self->System->LongStops : self->System->ShortStops;
      target.Clear();
      target.AssignClones(Stops);
      self->RefreshAll();
      self->SetModified(true);
    };
    return;
  }
  // One editor a rule: Edit again brings the open one to the front, with
  // what has been changed in it.
  if (IMainFrame* frame = TGlobalForms::MainForm())
    for (std::size_t i = 0; i < frame->OpenWindows.size(); ++i)
      if (auto* open = dynamic_cast<TfrmScannerServerSide*>(frame->OpenWindows[i]->Form);
          open && open->CriteriaOnly && open->FileName == SystemFile && open->EntryRule == IsEntryPart(Part) &&
          open->LongRule == IsLongPart(Part)) {
        frame->SelectRow(static_cast<int>(i));
        return;
      }
  TSimpleSubjectForm* opened = TGlobalForms::OpenScannerFile(SystemFile, false, true);
  auto* w = dynamic_cast<TfrmScannerServerSide*>(opened);
  if (!w) return;
  w->SetRuleSide(IsEntryPart(Part), IsLongPart(Part));
  w->SetRuleCriteria(*CriteriaOf(Part));
  editors_.emplace_back(w);
  QPointer<TfrmSystemBuilder> self(this);
  w->OnRuleChanged = [self](TfrmScannerServerSide*, const TScannerCriteriaItemList& Criteria, bool IsEntry, bool IsLong) {
    if (!self || self->Running()) return;
    const TPart part = IsEntry ? (IsLong ? ptLongEntry : ptShortEntry) : (IsLong ? ptLongExit : ptShortExit);
    TScannerCriteriaItemList* list = self->CriteriaOf(part);
    list->Clear();
    list->AssignClones(Criteria);
    self->RefreshAll();
    self->SetModified(true);
  };
}

void TfrmSystemBuilder::ClearPartOnly(TPart Part) {
  if (IsStopPart(Part)) StopsOf(Part)->Clear();
  else CriteriaOf(Part)->Clear();
  NameOf(Part).clear();
}

void TfrmSystemBuilder::ClearPart(TPart Part) {
  if (Running()) return;
  ClearPartOnly(Part);
  if (!IsNewSystem) RewritePart(Part);
  RefreshCriteriaDisplay();
  SetModified(true);
}

void TfrmSystemBuilder::EditSignal(TPart Part) {
  if (IsStopPart(Part) || Running() || CriteriaOf(Part)->Count() == 0) return;
  TfrmSystemEntryExitStopSetup dialog(TGlobalForms::MainForm() ? static_cast<QWidget*>(TGlobalForms::MainForm()) : this);
  dialog.EntryMode = IsEntryPart(Part);
  dialog.LongSide = IsLongPart(Part);
  dialog.SetSystem(*System);
  if (dialog.exec() == QDialog::Accepted) {
    SetModified(true);
    RefreshCriteriaDisplay();
  }
}

bool TfrmSystemBuilder::KeyInNameBox(TPart Part, int Key) {
  if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab) return false;
  // A modifier alone starts a shortcut or a menu key; it picks no file.
  if (Key == Qt::Key_Shift || Key == Qt::Key_Control || Key == Qt::Key_Alt || Key == Qt::Key_Meta ||
      Key == Qt::Key_AltGr)
    return false;
  if (Running()) return true;
  if (Key == Qt::Key_Backspace || Key == Qt::Key_Delete) {
    ClearPartOnly(Part);
    RefreshCriteriaDisplay();
    SetModified(true);
  } else {
    SelectPart(Part);
  }
  return true;
}

void TfrmSystemBuilder::MouseOverRow(QObject* Watched, bool Inside) {
  auto* label = qobject_cast<QLabel*>(Watched);
  if (!label) return;
  const bool notSet = label->text() == "Not Set";
  const bool signal = label->objectName().endsWith("Signal") && !label->text().isEmpty() && label->text() != "N/A";
  if (!notSet && !signal) {
    label->setStyleSheet(QString());
    return;
  }
  label->setCursor(Inside ? Qt::PointingHandCursor : Qt::ArrowCursor);
  label->setStyleSheet(Inside ? "color: blue;" : QString());
}

bool TfrmSystemBuilder::eventFilter(QObject* Watched, QEvent* Event) {
  for (int p = 0; p < 6; ++p) {
    TPartRow& row = Rows[static_cast<std::size_t>(p)];
    const auto part = static_cast<TPart>(p);
    if (!row.Box || !row.Signal) continue;
    const bool nameBox = Watched == row.Name || Watched == row.Box || Watched == row.Box->viewport();
    if (nameBox && Event->type() == QEvent::KeyPress) return KeyInNameBox(part, static_cast<QKeyEvent*>(Event)->key());
    if (nameBox && Event->type() == QEvent::MouseButtonRelease) {
      EditPart(part);
      return true;
    }
    if (Watched == row.Signal && Event->type() == QEvent::MouseButtonRelease) {
      EditSignal(part);
      return true;
    }
    if ((Watched == row.Name || Watched == row.Signal) &&
        (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave))
      MouseOverRow(Watched, Event->type() == QEvent::Enter);
  }
  if (vstTrades && Watched == vstTrades->viewport()) {
    auto cellAt = [this](QEvent* e, int& row, int& column) {
      const QModelIndex i = vstTrades->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
      row = i.isValid() ? i.row() : -1;
      column = i.isValid() ? i.column() : -1;
      const TMivoDisplayField f = FieldOfColumn(column);
      return i.isValid() && (f == mdfChartImage || f == mdfPriceData);
    };
    int row = -1, column = -1;
    if (Event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
      if (cellAt(Event, row, column)) {
        PressedRow = row;
        PressedColumn = column;
        vstTrades->viewport()->update();
      }
    } else if (Event->type() == QEvent::MouseButtonRelease && PressedRow >= 0) {
      const bool button = cellAt(Event, row, column);
      const int pressedRow = std::exchange(PressedRow, -1), pressedColumn = std::exchange(PressedColumn, -1);
      vstTrades->viewport()->update();
      if (button && row == pressedRow && column == pressedColumn) {
        if (FieldOfColumn(column) == mdfChartImage) OpenTradeChart(row);
        else OpenTradePriceData(row);
      }
    } else if (Event->type() == QEvent::MouseMove) {
      if (!cellAt(Event, row, column)) row = column = -1;
      if (row != HotRow || column != HotColumn) {
        HotRow = row;
        HotColumn = column;
        vstTrades->viewport()->update();
      }
    } else if (Event->type() == QEvent::Leave) {
      HotRow = HotColumn = -1;
      vstTrades->viewport()->update();
    }
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// Saving

void TfrmSystemBuilder::Save() {
  if (IsNewSystem) CloneTradingSystem();
  else SaveSystem();
}

void TfrmSystemBuilder::SaveSystem() {
  if (Running()) return;
  ApplySettingsToTest();
  System->About.SetBytes(GetRtfText(*reAbout));
  try {
    System->SaveToFile(SystemFile);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    return;
  }
  SetModified(false);
}

void TfrmSystemBuilder::CloneTradingSystem() {
  std::string folder = fs::path(SystemFile).parent_path().string();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (folder.empty()) folder = UserFolder("Trading Systems");
  std::string file;
  if (!AskFile(platform::TFileDialogRequest::fdSave, "Save Trading System As...", "Trading System|*.tds", "tds", folder,
               BaseName(SystemFile), file))
    return;
  SystemFile = file;
  SaveSystem();
  IsNewSystem = false;
  OpenSystemFile(SystemFile);
  IsNewSystem = false;
}

// ---------------------------------------------------------------------------
// The run

bool TfrmSystemBuilder::ValidateTest(TTradingSystem& Rules) {
  auto fail = [this](const std::string& text, QWidget* focus) {
    MessageDlg(text, mtWarning, {mbOK});
    pgSystem->setCurrentWidget(tsSystemCriteria);
    if (focus) focus->setFocus();
    return false;
  };
  if (Test->EndDate != 0 && Test->StartDate > Test->EndDate)
    return fail("The date range for this system test is invalid.\rThe Start Date must be before the End Date.", deEndDate);
  if (Test->StartCapital <= 0)
    return fail("You have zero balance in your trading account.\rPlease enter an amount to use as the starting balance.",
                edtOpeningBalance);
  if (Test->Rules.SharePercentage <= 0)
    return fail("You have not specified a percentage to use for purchase new trades.\rPlease enter an valid value.",
                edtSharePercentage);
  // What the run would search: without one it could only report that it found nothing.
  if (Test->SearchType == 0 && Test->SymRec.Symbol.empty())
    return fail("You have not chosen a security to test.\rPlease enter the symbol of the security to test.",
                frmSymbolLookup);
  if (Test->SearchType != 0 && Test->SearchGroupName.empty())
    return fail(Test->SearchType == 1 ? "You have not chosen a market to test.\rPlease select a market."
                                      : "You have not chosen the file of securities to test.\rPlease select a file.",
                Test->SearchType == 1 ? static_cast<QWidget*>(cbxMarket) : beFile);
  const bool longEntry = Rules.LongEntryCriteria.ScanItems.Count() > 0;
  const bool shortEntry = Rules.ShortEntryCriteria.ScanItems.Count() > 0;
  if (!longEntry && !shortEntry)
    return fail("You have not specified any entry criteria.\rPlease setup a long or short entry strategy.", nullptr);
  if (longEntry && Rules.LongExitCriteria.ScanItems.Count() == 0 && Rules.LongStops.Count() == 0)
    return fail("You have specified long entry criteria, but have not selected a long Exit or Stop strategy.\rPlease "
                "setup an exit or stop strategy for long trades.",
                nullptr);
  if (shortEntry && Rules.ShortExitCriteria.ScanItems.Count() == 0 && Rules.ShortStops.Count() == 0)
    return fail("You have specified short entry criteria, but have not selected a short Exit or Stop strategy.\rPlease "
                "setup an exit or stop strategy for short trades.",
                nullptr);
  // A criterion that cannot be used as set (a signal criterion without a
  // signal) would hold on no day: it says why, as a scan does.
  for (TStandardScannerSearchCriteria* rule : {&Rules.LongEntryCriteria, &Rules.LongExitCriteria,
                                               &Rules.ShortEntryCriteria, &Rules.ShortExitCriteria})
    for (int i = 0; i < rule->ScanItems.Count(); ++i)
      if (!rule->ScanItems.GetItem(i)->ValidateParameters(true)) {
        pgSystem->setCurrentWidget(tsSystemCriteria);
        return false;
      }
  return true;
}

void TfrmSystemBuilder::Start() {
  bool unsaved = false;
  if (Modified) {
    const int answer = MessageDlg("Save changes to " + fs::path(SystemFile).filename().string() + "?", mtWarning,
                                  {mbYes, mbNo, mbCancel});
    if (answer == mrCancel) return;
    if (answer == mrYes) Save();
    unsaved = Modified;
  }
  const bool paused = Thread && Thread->Paused();
  if (!paused && Test->AllTrades.Count() > 0 &&
      MessageDlg("There are existing trade results for this system test.\rThis will overwrite all existing trades. Do "
                 "you want to continue?",
                 mtWarning, {mbYes, mbNo}) != mrYes)
    return;
  if (paused) {
    RunTest();
    return;
  }
  ApplySettingsToTest();
  // The run reads the rules from the file: with changes left unsaved, those
  // are the rules checked.
  TTradingSystem saved;
  if (unsaved && !IsNewSystem) {
    try {
      saved.LoadFromFile(SystemFile);
    } catch (const std::exception& e) {
      ShowMessage(e.what());
      return;
    }
  }
  if (!ValidateTest(unsaved && !IsNewSystem ? saved : *System)) return;
  if (IsNewSystem) {
    MessageDlg("This trading system has not been saved yet.\rPlease save it before running a test of it.", mtWarning,
               {mbOK});
    return;
  }
  RunTest();
}

void TfrmSystemBuilder::SetEditingEnabled(bool Enabled) {
  tsSystemCriteria->setEnabled(Enabled);
  reAbout->setReadOnly(!Enabled);
  actSave->setEnabled(Enabled);
  mitmClearTradeResults->setEnabled(Enabled);
  mitmCloneTradingSystem->setEnabled(Enabled);
}

void TfrmSystemBuilder::SetRunButtons(bool Running, bool Paused) {
  actStart->setEnabled(!Running || Paused);
  actPause->setEnabled(Running && !Paused);
  actStop->setEnabled(Running);
  actAnimation->setVisible(Running);
  lblAnimation->setText(Paused ? "Paused" : "Running...");
}

void TfrmSystemBuilder::RunTest() {
  SetEditingEnabled(false);
  for (QLabel* l : {lblDate, lblSymbol, lblBalance, lblRunningBalance, lblProfit}) l->clear();
  pbProgress->setRange(0, std::max(0, static_cast<int>(std::trunc(Test->EndDate - Test->StartDate))));
  pbProgress->setValue(0);
  SetRunButtons(true, false);
  if (Thread && Thread->Paused()) {
    Thread->Start();
    return;
  }
  try {
    Test->AllTrades.Clear();
    Test->BuildStatisticsPeriods();
    Test->Accountbalance = Lenient(edtOpeningBalance);
    Test->Profit = 0;
    RefreshTradeGrid();
    RecalculateStatistics();
    listener_ = new TRunListener(this);
    Thread = std::make_unique<TSystemTestThread>(*Test, SystemFile, listener_, *source_);
    Test->LastRun = std::trunc(Now());
    Thread->Start();
    pgSystem->setCurrentWidget(tsTradeListing);
  } catch (const std::exception& e) {
    delete std::exchange(listener_, nullptr);
    Thread.reset();
    SetRunButtons(false, false);
    SetEditingEnabled(true);
    ShowMessage(e.what());
  }
}

void TfrmSystemBuilder::StopTest() {
  if (Thread) Thread->Stop();
  if (Closing) {
    if (listener_) listener_->Forget();
    listener_ = nullptr;
    Thread.reset();
    return;
  }
  SetRunButtons(false, false);
  actAnimation->setVisible(false);
  SetEditingEnabled(true);
}

void TfrmSystemBuilder::PauseTest() {
  if (!Thread || Thread->Paused()) return;
  Thread->Pause();
  actStart->setEnabled(true);
  actPause->setEnabled(false);
  lblAnimation->setText("Paused");
  QApplication::processEvents();
}

void TfrmSystemBuilder::TestThreadTerminated(TSystemTest& /*Test*/) {
  listener_ = nullptr;
  Thread.reset();
  if (Closing) return;
  SetRunButtons(false, false);
  actAnimation->setVisible(false);
  SetEditingEnabled(true);
  RefreshTradeGrid();
  RecalculateStatistics();
  UpdateProgress(*Test);
  try {
    System->SaveToFile(SystemFile);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void TfrmSystemBuilder::UpdateProgress(TSystemTest& T) {
  if (Closing) return;
  inProgress_ = true;
  if (!Updating) {
    lblDate->setText(T.CurrentDate != 0 ? Q(FormatDateTime("d mmm yyyy", T.CurrentDate)) : QString());
    lblSymbol->setText(Q(T.CurrentSymbol));
    const std::string currency = TFormatSettings::Default().CurrencyString;
    lblBalance->setText(Q("Bal " + currency + Money(T.Accountbalance)));
    lblRunningBalance->setText(Q("RB " + currency + Money(T.RunningBalance)));
    lblProfit->setText(Q("P/L " + currency + Money(T.Profit)));
    const QColor ink = T.Profit > 0 ? QColor(Qt::darkGreen) : T.Profit < 0 ? QColor(Qt::red) : QColor(Qt::black);
    QPalette pal = lblProfit->palette();
    pal.setColor(QPalette::WindowText, ink);
    lblProfit->setPalette(pal);
    if (T.CurrentDate != 0) pbProgress->setValue(static_cast<int>(std::trunc(T.CurrentDate - T.StartDate)));
  }
  RefreshTradeGrid();
  RecalculateStatistics();
  inProgress_ = false;
}

// ---------------------------------------------------------------------------
// Trade listing

TMivoDisplayField TfrmSystemBuilder::FieldOfColumn(int Column) const {
  return Column >= 0 && Column < static_cast<int>(columnFields_.size()) ? columnFields_[static_cast<std::size_t>(Column)]
                                                                        : mdfNone;
}

int TfrmSystemBuilder::ColumnOfField(TMivoDisplayField Field) const {
  for (std::size_t i = 0; i < columnFields_.size(); ++i)
    if (columnFields_[i] == Field) return static_cast<int>(i);
  return -1;
}

std::unique_lock<std::mutex> TfrmSystemBuilder::LockTest() {
  // In the progress call the run waits; otherwise a running test is read under its lock.
  if (!Thread || inProgress_) return {};
  return std::unique_lock<std::mutex>(Thread->TestLock());
}

void TfrmSystemBuilder::RefreshTradeGrid() {
  if (!Test) return;
  const auto lock = LockTest();
  TStringTreeModel* model = vstTrades->Model();
  model->Clear();
  rowTrades_.clear();
  rowProfit_.clear();
  rowArrow_.clear();
  for (int i = 0; i < Test->AllTrades.Count(); ++i) {
    const TSystemTrade* t = Test->AllTrades.GetItem(i);
    std::vector<std::string> texts;
    for (TMivoDisplayField f : columnFields_) {
      if (f == mdfExitType && t->ExitData.TradeDate == 0) texts.emplace_back();
      else if (f == mdfChartImage || f == mdfPriceData || f == mdfDirection) texts.emplace_back();
      else texts.push_back(t->GetDisplayText(f));
    }
    model->AddChild(model->Root(), std::move(texts));
    rowTrades_.push_back(t->TradeNumber);
    rowProfit_.push_back(t->GetNetProfit());
    rowArrow_.push_back(t->EntryData.Close < t->CurrentClose ? 0 : t->EntryData.Close > t->CurrentClose ? 1 : 2);
  }
  vstTrades->viewport()->update();
}

TSystemTrade* TfrmSystemBuilder::TradeOfRow(int Row) const {
  if (!Test || Row < 0 || Row >= static_cast<int>(rowTrades_.size())) return nullptr;
  return Test->AllTrades.FindByTradeNumber(rowTrades_[static_cast<std::size_t>(Row)]);
}

QColor TfrmSystemBuilder::CellTextColor(int Row, int Column) const {
  const TMivoDisplayField f = FieldOfColumn(Column);
  if ((f != mdfProfitPercent && f != mdfRealisedProfit && f != mdfExitType) || Row < 0 ||
      Row >= static_cast<int>(rowProfit_.size()))
    return Qt::black;
  const double p = rowProfit_[static_cast<std::size_t>(Row)];
  return p > 0 ? QColor(Qt::darkGreen) : p < 0 ? QColor(Qt::red) : QColor(Qt::black);
}

QColor TfrmSystemBuilder::CellBackground(int Row) const { return Row % 2 == 0 ? kBandColour : QColor(Qt::white); }

int TfrmSystemBuilder::ArrowOf(int Row) const {
  return Row >= 0 && Row < static_cast<int>(rowArrow_.size()) ? rowArrow_[static_cast<std::size_t>(Row)] : 2;
}

void TfrmSystemBuilder::OpenTradeChart(int Row) {
  TSymbolRec security;
  TDateTime entry = 0;
  std::vector<std::string> indicators;
  // Every trade, in the grid's rows, to step through.
  TChartListItemList trades;
  {
    const auto lock = LockTest();
    const TSystemTrade* t = TradeOfRow(Row);
    if (!t) return;
    security = t->Security;
    entry = t->EntryData.TradeDate;
    for (const std::string& key : Split(t->ChartIndicators, '|'))
      if (!key.empty()) indicators.push_back(key);
    for (int i = 0; i < static_cast<int>(rowTrades_.size()); ++i)
      if (const TSystemTrade* r = TradeOfRow(i))
        trades.Add(std::make_unique<TChartListItem>(r->Security, r->EntryData.TradeDate));
  }
  TGlobalForms::OpenChart(security, security.Symbol, KelvarnSettings()->ReadString("Charts", "DefaultTemplate", ""), "",
                          "", entry, -1, &indicators, -1, 0, 0, &trades, Row);
}

void TfrmSystemBuilder::OpenTradePriceData(int Row) {
  TSymbolRec security;
  {
    const auto lock = LockTest();
    const TSystemTrade* t = TradeOfRow(Row);
    if (!t) return;
    security = t->Security;
  }
  TGlobalForms::OpenPriceData(security);
}

void TfrmSystemBuilder::ClearTradeResults() {
  if (Running() || !Test) return;
  if (MessageDlg("Are you sure you want to clear all existing trade results for this system test?", mtWarning,
                 {mbYes, mbNo}) != mrYes)
    return;
  Test->PendingEntries.Clear();
  Test->PendingExits.Clear();
  Test->AllTrades.Clear();
  SetModified(true);
  RefreshTradeGrid();
  RecalculateStatistics();
}

void TfrmSystemBuilder::ExportTradeResults() {
  if (!Test) return;
  std::string file;
  if (!AskFile(platform::TFileDialogRequest::fdSave, "Export Trade Results...", "Comma Separated Values (*.csv)|*.csv",
               "csv", UserFolder("Trading Systems"), "", file))
    return;
  try {
    const auto lock = LockTest();
    Test->ExportTrades(file);
  } catch (const std::exception&) {
    MessageDlg("An error occurred while writing to file.", mtError, {mbOK});
  }
}

void TfrmSystemBuilder::StoreLayout() {
  if (!CurrentView.empty()) SaveView(StringTreeHeaders(), kFormName, CurrentView, "vstTrades", *vstTrades, false);
}

void TfrmSystemBuilder::ApplyView(const std::string& Name) {
  if (Name == CurrentView) return;
  StoreLayout();
  CurrentView = Name;
  btnViews->setText(Q(Name));
  SelectViewMenuItem(btnViews, Name);
  LoadView(StringTreeHeaders(), kFormName, Name, "vstTrades", *vstTrades);
  columnFields_.clear();
  for (const TVTColumn& c : vstTrades->Model()->Columns().Columns) columnFields_.push_back(ColumnTagToDisplayField(c.ColumnId));
  RefreshTradeGrid();
}

void TfrmSystemBuilder::ConfigureView() {
  StoreLayout();
  TfrmConfigureView dialog(this, &StringTreeHeaders());
  dialog.setProperty("HelpContext", 2020);
  dialog.SetFormName(kFormName);
  dialog.SetGridName("vstTrades");
  dialog.SetViewName(CurrentView);
  if (dialog.exec() != QDialog::Accepted) return;
  FillViewsMenu(StringTreeHeaders(), kFormName, btnViews, [this](QAction* a) { ApplyView(a->text().toStdString()); });
  const std::string chosen = dialog.GetViewName();
  if (chosen != CurrentView) SetModified(true);
  CurrentView.clear();
  ApplyView(chosen);
}

// ---------------------------------------------------------------------------
// Performance summary

void TfrmSystemBuilder::FillStatisticsLabels() {
  grdStatistics->setRowCount(static_cast<int>(StatisticLabels.size()));
  if (grdStatistics->columnCount() == 0) grdStatistics->setColumnCount(1);
  for (std::size_t r = 0; r < StatisticLabels.size(); ++r)
    grdStatistics->setItem(static_cast<int>(r), 0, new QTableWidgetItem(Q(StatisticLabels[r])));
}

void TfrmSystemBuilder::BuildStatisticsColumns(int View) {
  if (!Test) return;
  QStringList headers{"Statistic", "All Trades"};
  const QDate start = ToQDate(Test->StartDate != 0 ? Test->StartDate : FromQDate(deStartDate->date()));
  const QDate end = ToQDate(Test->EndDate != 0 ? Test->EndDate : FromQDate(deEndDate->date()));
  if (View == 0) {
    for (int y = start.year(); y <= end.year(); ++y) headers << QString::number(y);
  } else {
    for (QDate m(start.year(), start.month(), 1); m <= QDate(end.year(), end.month(), 1); m = m.addMonths(1))
      headers << Q(FormatDateTime("mmm", FromQDate(m)) + " " + IntToStr(m.year()));
  }
  grdStatistics->setColumnCount(static_cast<int>(headers.size()));
  grdStatistics->setHorizontalHeaderLabels(headers);
  grdStatistics->setColumnWidth(0, 170);
  for (int c = 1; c < grdStatistics->columnCount(); ++c) grdStatistics->setColumnWidth(c, 65);
  FillStatisticsLabels();
}

void TfrmSystemBuilder::SetStatisticsView(int View) {
  StatisticsView = View;
  BuildStatisticsColumns(View);
  RecalculateStatistics();
}

void TfrmSystemBuilder::RecalculateStatistics() {
  if (!Test) return;
  const auto lock = LockTest();
  TStatisticsList& list = StatisticsView == 0 ? Test->YearlyStatistics : Test->MonthlyStatistics;
  for (int i = 0; i < list.Count(); ++i) list.GetItem(i)->Calculate(Test->AllTrades, Test->CurrentDate);
  for (int c = 1; c < grdStatistics->columnCount(); ++c) {
    const TStatistics* s = c - 1 < list.Count() ? list.GetItem(c - 1) : nullptr;
    const bool blank = !s || s->FromDate > Test->CurrentDate;
    for (int r = 0; r < grdStatistics->rowCount(); ++r) {
      std::string text;
      if (!blank) {
        const double values[] = {s->TotalProfit,        s->GrossProfit,         s->GrossLoss,
                                 double(s->TotalTrades), s->AvgTradeProfit,      double(s->WinningTrades),
                                 double(s->LosingTrades), s->WinningTradesPercent, s->LosingTradesPercent,
                                 s->OpenTradesPercent,   0,                      s->AvgWinningTrade,
                                 s->AvgLosingTrade,      s->LargestWinningTrade, s->LargestLosingTrade,
                                 double(s->MostConsecWinners), double(s->MostConsecLosers), s->AverageTimeInWinners,
                                 s->AverageTimeInLosers, s->FirstActiveDate,     s->LastActiveDate,
                                 double(s->PeriodOfActivity), s->TotalCosts};
        switch (r) {
          case 3: case 5: case 6: case 15: case 16: case 21: text = FormatFloat("0", values[r]); break;
          case 10: text = s->WinLossRatio; break;
          case 19: case 20: text = s->FirstActiveDate == 0 ? std::string() : FormatDateTime("ddddd", values[r]); break;
          default: text = r < 23 ? FormatFloat("0.00", values[r]) : std::string(); break;
        }
      }
      auto* item = new QTableWidgetItem(Q(text));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grdStatistics->setItem(r, c, item);
    }
  }
}

// ---------------------------------------------------------------------------
// Notifications and closing

void TfrmSystemBuilder::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  if (Code == 224) {
    const std::vector<std::string> f = Split(Data, ';');
    if (f.size() < 5) return;
    std::int64_t id = 0;
    if (!TryStrToInt(f[0], id) || id != windowId_ || Running()) return;
    const bool a = NoticeBoolean(f[1]), b = NoticeBoolean(f[2]), c = NoticeBoolean(f[3]);
    const TPart part = c ? (b ? ptLongStops : ptShortStops)
                         : (a ? (b ? ptLongEntry : ptShortEntry) : (b ? ptLongExit : ptShortExit));
    ApplyPartFile(part, f[4]);
  } else if (Code == 228) {
    const std::vector<std::string> f = Split(Data, ';');
    if (f.empty() || f[0] != SystemFile || Running()) return;
    auto system = std::make_unique<TTradingSystem>();
    try {
      system->LoadFromFile(SystemFile);
    } catch (const std::exception& e) {
      ShowMessage(e.what());
      return;
    }
    System = std::move(system);
    Test = nullptr;
    Updating = true;
    RefreshAll();
    Updating = false;
    SetModified(true);
  }
}

bool TfrmSystemBuilder::CloseQuery() {
  const bool withoutSaving = TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving;
  // Close All asks and closes every window itself; otherwise a changed rule
  // or stop editor asks first, since what it keeps goes into this system.
  IMainFrame* frame = TGlobalForms::MainForm();
  const bool closingAll = frame && (frame->ClosingAll || frame->AskingAll);
  if (!withoutSaving && !closingAll)
    for (const QPointer<TSubjectForm>& e : editors_)
      if (e && e->GetModified()) {
        if (frame)
          for (std::size_t i = 0; i < frame->OpenWindows.size(); ++i)
            if (frame->OpenWindows[i]->Form == e) frame->SelectRow(static_cast<int>(i));
        if (!e->CloseQuery()) return false;
      }
  if (!withoutSaving && Modified) {
    const int answer = MessageDlg("Save changes to " + fs::path(SystemFile).filename().string() + "?", mtConfirmation,
                                  {mbYes, mbNo, mbCancel});
    if (answer == mrCancel) return false;
    if (answer == mrYes) {
      if (Running()) StopTest();
      Save();
    }
  }
  Closing = true;
  StopTest();
  // The grid's layout is kept as the default view.
  SaveView(StringTreeHeaders(), kFormName, kDefaultView, "vstTrades", *vstTrades, false);
  // Its editors go with it: what they held has been asked about.
  if (!closingAll)
    for (const QPointer<TSubjectForm>& e : editors_)
      if (e) e->CloseUnasked();
  editors_.clear();
  return true;
}

void RegisterSystemBuilderWindows() {
  TGlobalForms::UnregisterWindowClass("System Builder");
  TGlobalForms::RegisterWindowClass("System Builder", FormClassOf<TfrmSystemBuilder>("TfrmSystemBuilder"));
  RegisterSystemStopWindow();
}

}  // namespace mivo
