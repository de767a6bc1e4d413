#include "research/forms/InterAnalysisForm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "base/DateTime.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/DataWindowForm.h"
#include "shell/kit/OpenSaveDialogUnit.h"
#include "shell/kit/RememberedDialogs.h"
#include "shell/kit/ViewMenus.h"

namespace mivo {

const TInterAnalysisLayout InterAnalysisLayouts[2] = {{"Horizontal", true, 0.315, 0.5},
                                                      {"Vertical", false, 0.315, 0.5}};

namespace {

constexpr int kPenWidth = 3;
// Pen colour 11495502: red 78, green 104, blue 175.
const QColor kHighlightColour(78, 104, 175);

struct TCompressionEntry {
  const char* Name;
  const char* Caption;
  TDataCompression Code;
  bool Shown;
};
const TCompressionEntry kCompressionEntries[] = {
    {"mitmDaily", "Daily", dcDaily, true},          {"mitmWeekly", "Weekly", dcWeekly, true},
    {"mitmMonthly", "Monthly", dcMonthly, true},    {"mitmQuarterly", "Quarterly", dcQuarterly, true},
    {"mitmYearly", "Yearly", dcYearly, true},       {"mitmTick", "Tick", dcTick, false},
    {"mitm1Minute", "1 Minute", dcMinute, false},   {"mitm5Minute", "5 Minute", dcMinute, false},
    {"mitm10Minute", "10 Minute", dcMinute, false}, {"mitm15Minute", "15 Minute", dcMinute, false},
    {"mitm30Minute", "30 Minute", dcMinute, false}, {"mitm1Hourly", "1 Hourly", dcHourly, false},
    {"mitm2Hourly", "2 Hourly", dcHourly, false},   {"mitm4Hourly", "4 Hourly", dcHourly, false},
    {"mitm8Hourly", "8 Hourly", dcHourly, false}};

// The listed choice of a symbol box, or what was typed into it.
TSymbolRec ChosenRec(const TFrameSymbolLookup& Lookup, const std::string& Symbol, const std::string& Exchange) {
  TSymbolRec rec = Lookup.GetSymbolRec();
  if (IsValidSymbolRec(rec)) return rec;
  ClearSymbolRec(rec);
  rec.Symbol = Symbol;
  rec.Exchange = Exchange;
  rec.Occurrence = 1;
  return rec;
}

std::string ChartPagesFolder() { return platform::DataPath("Chart Pages/").string(); }

// Widgets whose keys are their own: text boxes, spin boxes and check boxes.
bool TakesTypedKeys(const QWidget* W) {
  if (!W) return false;
  if (qobject_cast<const QLineEdit*>(W) || qobject_cast<const QTextEdit*>(W) ||
      qobject_cast<const QPlainTextEdit*>(W) || qobject_cast<const QAbstractSpinBox*>(W))
    return true;
  if (auto* c = qobject_cast<const QComboBox*>(W)) return c->isEditable();
  if (auto* b = qobject_cast<const QAbstractButton*>(W)) return b->isCheckable();
  return false;
}

}  // namespace

TfrmInterAnalysis::TfrmInterAnalysis(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmInterAnalysis");
  AccessPages = 60;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  TabControl = new QTabBar(this);
  TabControl->setObjectName("TabControl");
  TabControl->setExpanding(false);
  outer->addWidget(TabControl);
  GroupSplitter = new QSplitter(this);
  GroupSplitter->setObjectName("GroupSplitter");
  GroupSplitter->setHandleWidth(3);
  GroupSplitter->setChildrenCollapsible(false);
  outer->addWidget(GroupSplitter, 1);
  for (int g = 0; g < 3; ++g) {
    auto* group = new QSplitter(GroupSplitter);
    group->setObjectName(QString("GroupPanel%1").arg(g + 1));
    group->setHandleWidth(3);
    group->setChildrenCollapsible(false);
    GroupPanels[g] = group;
    GroupSplitter->addWidget(group);
    for (int c = 0; c < 2; ++c) {
      const int i = g * 2 + c;
      auto* panel = new QFrame(group);
      panel->setObjectName(QString("FramePanel%1").arg(i + 1));
      auto* box = new QVBoxLayout(panel);
      box->setContentsMargins(kPenWidth, 0, kPenWidth, kPenWidth);
      box->setSpacing(kPenWidth);
      auto* caption = new QLabel(panel);
      caption->setObjectName(QString("FramePanel%1Caption").arg(i + 1));
      caption->setAutoFillBackground(true);
      caption->setStyleSheet("background-color: #4e68af; color: white; font-weight: bold; padding: 2px;");
      box->addWidget(caption);
      auto* frame = new TFrameMivoChart(panel);
      frame->setObjectName(QString("FrameMivoChart%1").arg(i + 1));
      box->addWidget(frame, 1);
      group->addWidget(panel);
      FramePanels[i] = panel;
      FramePanelCaptions[i] = caption;
      Frames[i] = frame;
      panel->installEventFilter(this);
      frame->installEventFilter(this);
      frame->ChartControl()->installEventFilter(this);
    }
    group->handle(1)->setObjectName(QString("GroupPanel%1Splitter").arg(g + 1));
  }
  GroupSplitter->handle(1)->setObjectName("Group1And2Splitter");
  GroupSplitter->handle(2)->setObjectName("Group2And3Splitter");
  CursorShape = new QFrame(this);
  CursorShape->setObjectName("CursorShape");
  CursorShape->setAttribute(Qt::WA_TransparentForMouseEvents);
  CursorShape->setStyleSheet(QString("#CursorShape { border: %1px solid %2; background: transparent; }")
                                 .arg(kPenWidth)
                                 .arg(kHighlightColour.name()));
  BuildToolbar();

  CurrentChart = Frames[0];
  if (TfrmDataWindow* w = TGlobalForms::DataWindow()) {
    w->AddClient(this);
    DataWindow_ = w;
  }
  for (TFrameMivoChart* f : Frames) {
    f->OnEndDrawingTool = [this](TFrameMivoChart*) { SelectDrawingTool(""); };
    TCharter& chart = f->Chart();
    chart.BottomDateAxis().GridVisible = false;
    chart.RightPriceAxis().GridVisible = false;
    chart.SetModified(false);
    f->ApplyDefaultStudies = false;
    f->SpacerButtonsOnly = SpacerButtons({btResetScales, btIncreaseSpacing, btDecreaseSpacing});
    f->SetChartSpacerVisible(true);
    // The values under the mouse go to the floating data window while it shows.
    chart.OnOutputDataValues = [this](TCharter*, const std::vector<std::string>& Lines) {
      TfrmMain* main = TGlobalForms::MainForm();
      if (!btnData->isChecked() || (main && main->CurrentWindow && main->CurrentWindow != this)) return;
      if (auto* w = qobject_cast<TfrmDataWindow*>(DataWindow_.data())) w->SetLines(Lines);
    };
  }
  connect(TabControl, &QTabBar::currentChanged, this, [this] { TabChanged(); });
  qApp->installEventFilter(this);
  SetLayout(0);
}

TfrmInterAnalysis::~TfrmInterAnalysis() {
  qApp->removeEventFilter(this);
  if (auto* w = qobject_cast<TfrmDataWindow*>(DataWindow_.data())) w->RemoveClient(this);
}

QAction* TfrmInterAnalysis::AddMenuAction(QMenu* Menu, const char* Name, const char* Caption) {
  QAction* a = Menu->addAction(Caption);
  a->setObjectName(Name);
  return a;
}

void TfrmInterAnalysis::BuildToolbar() {
  dxBarInterAnalysis = new QToolBar("Chart Default", this);
  dxBarInterAnalysis->setObjectName("dxBarInterAnalysis");
  dxBarInterAnalysis->hide();
  btnRefresh = dxBarInterAnalysis->addAction("Refresh");
  btnRefresh->setObjectName("btnRefresh");
  connect(btnRefresh, &QAction::triggered, this, [this] { RefreshClick(); });
  FrameSymbolLookup = new TFrameSymbolLookup(dxBarInterAnalysis);
  FrameSymbolLookup->setObjectName("FrameSymbolLookup");
  FrameSymbolLookup->Setup(1, false, false);
  dxBarInterAnalysis->addWidget(FrameSymbolLookup);
  FrameSymbolLookup->OnSymbolSelected = [this](TFrameSymbolLookup*, bool, const TSymbolRec&) { SymbolChosen(); };

  dxpmnuCompression = new QMenu(this);
  dxpmnuCompression->setObjectName("dxpmnuCompression");
  for (const TCompressionEntry& e : kCompressionEntries) {
    QAction* a = AddMenuAction(dxpmnuCompression, e.Name, e.Caption);
    a->setCheckable(true);
    a->setVisible(e.Shown);
    a->setData(static_cast<int>(e.Code));
    connect(a, &QAction::triggered, this, [this, a] {
      const auto code = static_cast<TDataCompression>(a->data().toInt());
      const int periods = PeriodsOfCaption(a->text().toStdString());
      if (CurrentChart) CurrentChart->SetCompression(a->text().toStdString(), code, periods);
      UpdateCompressionMenu(code, periods);
    });
  }
  btnCompression = new QToolButton(this);
  btnCompression->setObjectName("btnCompression");
  btnCompression->setText("Compression");
  btnCompression->setMenu(dxpmnuCompression);
  btnCompression->setPopupMode(QToolButton::MenuButtonPopup);
  connect(btnCompression, &QToolButton::clicked, this, [this] { GetCheckedMenuButton(btnCompression); });
  dxBarInterAnalysis->addWidget(btnCompression);

  pmnuAction = new QMenu(this);
  pmnuAction->setObjectName("pmnuAction");
  mitmSaveScreen = AddMenuAction(pmnuAction, "mitmSaveScreen", "Save Screen");
  connect(mitmSaveScreen, &QAction::triggered, this, [this] { SaveClick(); });
  mitmSaveScreenAs = AddMenuAction(pmnuAction, "mitmSaveScreenAs", "Save Screen As...");
  connect(mitmSaveScreenAs, &QAction::triggered, this, [this] { SaveAsClick(); });
  mitmLoadScreen = AddMenuAction(pmnuAction, "mitmLoadScreen", "Load Screen...");
  connect(mitmLoadScreen, &QAction::triggered, this, [this] { LoadClick(); });
  mitmActionsFor = pmnuAction->addMenu("Actions for ...");
  mitmActionsFor->setObjectName("mitmActionsFor");
  mitmFuturesResearch = AddMenuAction(mitmActionsFor, "mitmFuturesResearch", "Futures Research");
  connect(mitmFuturesResearch, &QAction::triggered, this, [this] {
    const int tab = TabControl->currentIndex();
    TGlobalForms::OpenFuturesResearch(tab >= 0 ? TabControl->tabText(tab).toStdString() : std::string(),
                                      CurrentChart ? CurrentChart->Symbol() : TSymbolRec());
  });
  connect(AddMenuAction(mitmActionsFor, "mitmPriceData", "&Price Data"), &QAction::triggered, this, [this] {
    if (!CurrentChart) return;
    if (CurrentChart->Security())
      TGlobalForms::OpenPriceDataForSecurity(CurrentChart->Security());
    else if (IsValidSymbolRec(CurrentChart->Symbol()))
      TGlobalForms::OpenPriceData(CurrentChart->Symbol());
  });
  connect(AddMenuAction(mitmActionsFor, "mitmFundamentalData", "&Fundamental Data"), &QAction::triggered, this,
          [this] { TGlobalForms::OpenFundamentalData(FrameSymbolLookup->GetSymbolRec()); });
  connect(AddMenuAction(mitmActionsFor, "mitmInformation", "&Information"), &QAction::triggered, this, [this] {
    if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(FrameSymbolLookup->GetSymbolRec());
  });
  connect(AddMenuAction(pmnuAction, "mitmResetChartScales", "&Reset Chart Scales"), &QAction::triggered, this,
          [this] {
            if (CurrentChart) CurrentChart->Chart().ResetScales();
          });
  connect(AddMenuAction(pmnuAction, "mitmSettings", "Settings"), &QAction::triggered, this, [this] { Customise(); });
  connect(pmnuAction, &QMenu::aboutToShow, this, [this] { UpdateActionMenu(); });
  btnAction = new QToolButton(this);
  btnAction->setObjectName("btnAction");
  btnAction->setText("Action");
  btnAction->setMenu(pmnuAction);
  btnAction->setPopupMode(QToolButton::MenuButtonPopup);
  connect(btnAction, &QToolButton::clicked, this, [this] { GetCheckedMenuButton(btnAction); });
  dxBarInterAnalysis->addWidget(btnAction);

  btnSaveScreen = dxBarInterAnalysis->addAction("Save Screen");
  btnSaveScreen->setObjectName("btnSaveScreen");
  connect(btnSaveScreen, &QAction::triggered, this, [this] { SaveClick(); });
  btnCrosshair = dxBarInterAnalysis->addAction("Crosshair");
  btnCrosshair->setObjectName("btnCrosshair");
  btnCrosshair->setCheckable(true);
  connect(btnCrosshair, &QAction::triggered, this, [this](bool Down) {
    if (!CurrentChart) return;
    CurrentChart->Chart().SetCrosshairVisible(Down);
    CurrentChart->ChartControl()->update();
  });
  btnData = dxBarInterAnalysis->addAction("Data Window");
  btnData->setObjectName("btnData");
  btnData->setCheckable(true);
  connect(btnData, &QAction::triggered, this, [this](bool Down) {
    for (TFrameMivoChart* f : Frames) f->Chart().HasDataWindows = Down;
    if (TfrmMain* main = TGlobalForms::MainForm()) main->SetDataWindowVisible(Down);
    setFocus();
    if (CurrentChart) CurrentChart->ChartControl()->setFocus();
  });
  btnZoom = dxBarInterAnalysis->addAction("Zoom");
  btnZoom->setObjectName("btnZoom");
  btnZoom->setCheckable(true);
  connect(btnZoom, &QAction::triggered, this, [this](bool Down) {
    if (CurrentChart) CurrentChart->Chart().ZoomMode = Down;
  });
  const char* const pages[4][2] = {
      {"btnDraw", "Draw"}, {"btnIndicators", "Indicators"}, {"btnHiLites", "HiLites"}, {"btnFavourites", "Favourites"}};
  for (int i = 0; i < 4; ++i) {
    QAction* a = dxBarInterAnalysis->addAction(pages[i][1]);
    a->setObjectName(pages[i][0]);
    connect(a, &QAction::triggered, this, [this, i] { ShowAccessPage(i + 2); });
  }
  btnHelp = nullptr;
}

void TfrmInterAnalysis::AddHelpButton(int Context) {
  HelpContext = Context;
  btnHelp = dxBarInterAnalysis->addAction("Help");
  btnHelp->setObjectName("btnHelp");
  btnHelp->setProperty("HelpContext", Context);
  QAction* item = AddMenuAction(pmnuAction, "mitmHelp", "Help");
  item->setProperty("HelpContext", Context);
}

void TfrmInterAnalysis::NameFileCommands(const std::string& Kind, int Context) {
  mitmSaveScreen->setText(QString::fromStdString("Save " + Kind + " Screen"));
  mitmSaveScreenAs->setText(QString::fromStdString("Save " + Kind + " Screen As..."));
  mitmLoadScreen->setText(QString::fromStdString("Load " + Kind + " Screen..."));
  AddHelpButton(Context);
}

void TfrmInterAnalysis::FillTabs(const std::string& Filter, const std::string& Extension) {
  {
    const QSignalBlocker quiet(TabControl);
    for (const TInterAnalysisRow& row : Template) TabControl->addTab(QString::fromStdString(row.TabName));
    TabControl->setCurrentIndex(0);
  }
  FileFilter = Filter;
  DefaultExtension = Extension;
}

void TfrmInterAnalysis::ShowAccessPage(int Page) {
  TfrmMain* main = TGlobalForms::MainForm();
  if (!main || !main->AccessBar()) return;
  main->AccessBar()->ShowAccessPage(static_cast<TAccessType>(Page));
  main->SetPageMonitorVisible(true);
}

void TfrmInterAnalysis::UpdateActionMenu() {
  const bool has = CurrentChart && IsValidSymbolRec(CurrentChart->Symbol()) && !CurrentChart->IsRelative();
  mitmActionsFor->setTitle(has ? QString::fromStdString("Actions for \"" + CurrentChart->Symbol().Symbol + "\"")
                               : QString("Actions for ..."));
  mitmActionsFor->setEnabled(has);
}

// ---------------------------------------------------------------------------
// Window protocol

QWidget* TfrmInterAnalysis::GetCharter() { return CurrentChart ? CurrentChart->ChartControl() : nullptr; }

bool TfrmInterAnalysis::HasStudy(std::int32_t Kind, const std::string& Name) {
  return CurrentChart && CurrentChart->IsStudyAvailable(Kind, Name);
}
bool TfrmInterAnalysis::IsStudyShown(std::int32_t Kind, const std::string& Name) {
  return CurrentChart && CurrentChart->IsStudySelected(Kind, Name);
}
bool TfrmInterAnalysis::SetStudyShown(std::int32_t Kind, const std::string& Name, bool Show) {
  return CurrentChart && CurrentChart->SetStudyShown(Kind, Name, Show);
}

void TfrmInterAnalysis::SelectDrawingTool(const std::string& Name) {
  for (TFrameMivoChart* f : Frames) {
    f->Chart().SetCurrentDrawingTool(Name);
    if (Name.empty()) f->Chart().BeginDrawingTool(nullptr);
  }
  // Each chart took the focus in turn; the current one keeps it.
  if (!Name.empty() && CurrentChart && CurrentChart->ChartControl()->isEnabled())
    CurrentChart->ChartControl()->setFocus();
}

void TfrmInterAnalysis::Update(std::int32_t Kind, const std::string& Data) {
  TSubjectForm::Update(Kind, Data);
  if (Kind != kNotifyDataWindowHidden && Kind != kNotifyDataWindowShown) return;
  btnData->setChecked(Kind == kNotifyDataWindowShown);
  for (TFrameMivoChart* f : Frames) f->Chart().HasDataWindows = Kind == kNotifyDataWindowShown;
}

std::string TfrmInterAnalysis::Caption() const {
  const std::string shown = FileName.empty() ? "Default" : std::filesystem::path(FileName).stem().string();
  return Title + " - " + shown;
}

void TfrmInterAnalysis::UpdateCaption() {
  setWindowTitle(QString::fromStdString(Caption()));
  Notify(3, objectName().toStdString());
}

void TfrmInterAnalysis::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  if (SetupDone_) return;
  SetupDone_ = true;
  QTimer::singleShot(0, this, [this] { SetupAfterShow(); });
}

// ---------------------------------------------------------------------------
// Layout

void TfrmInterAnalysis::SetLayout(int Index) {
  if (Index < 0 || Index > 1 || Index == LayoutIndex) return;
  LayoutIndex = Index;
  const TInterAnalysisLayout& preset = InterAnalysisLayouts[Index];
  if (std::string(preset.Name) == (Layout.Name ? Layout.Name : "")) return;
  Layout = preset;
  GroupSplitter->setOrientation(preset.GroupsStacked ? Qt::Vertical : Qt::Horizontal);
  for (QSplitter* g : GroupPanels) g->setOrientation(preset.GroupsStacked ? Qt::Horizontal : Qt::Vertical);
  ResizeGroups();
  HighlightChart();
  // Sized again once the re-stacked splitters have their new extent.
  QTimer::singleShot(0, this, [this] {
    ResizeGroups();
    HighlightChart();
  });
}

void TfrmInterAnalysis::ResizeGroups() {
  if (!Layout.Name || !*Layout.Name) return;
  const bool stacked = Layout.GroupsStacked;
  const int total = stacked ? GroupSplitter->height() : GroupSplitter->width();
  const int outer = static_cast<int>(RoundHalfEven(Layout.GroupFraction * total));
  const int middle = std::max(1, total - 2 * outer - 2 * GroupSplitter->handleWidth());
  GroupSplitter->setSizes({outer, middle, outer});
  for (QSplitter* g : GroupPanels) {
    const int span = stacked ? g->width() : g->height();
    const int first = static_cast<int>(RoundHalfEven(Layout.ChartFraction * span));
    g->setSizes({first, std::max(1, span - first - g->handleWidth())});
  }
}

void TfrmInterAnalysis::resizeEvent(QResizeEvent* Event) {
  TSubjectForm::resizeEvent(Event);
  // The splitters take their new size once the layout has run.
  if (layout()) layout()->activate();
  ResizeGroups();
  for (QSplitter* g : GroupPanels) {
    const bool stacked = Layout.GroupsStacked;
    const int span = stacked ? g->width() : g->height();
    const int first = static_cast<int>(RoundHalfEven(Layout.ChartFraction * span));
    g->setSizes({first, std::max(1, span - first - g->handleWidth())});
  }
  HighlightChart();
}

void TfrmInterAnalysis::HighlightChart() {
  if (!CurrentChart) return;
  QWidget* panel = CurrentChart->parentWidget();
  CursorShape->setParent(panel);
  CursorShape->setGeometry(CurrentChart->geometry().adjusted(-kPenWidth, -kPenWidth, kPenWidth, kPenWidth));
  CursorShape->show();
  CursorShape->raise();
}

// ---------------------------------------------------------------------------
// Charts

int TfrmInterAnalysis::ChartIndex(const TFrameMivoChart* Frame) const {
  for (int i = 0; i < 6; ++i)
    if (Frames[i] == Frame) return i;
  return -1;
}

void TfrmInterAnalysis::SetFrameCaption(int Index, const std::string& Text) {
  FramePanelCaptions[Index]->setText(QString::fromStdString(Text));
}
std::string TfrmInterAnalysis::FrameCaption(int Index) const { return FramePanelCaptions[Index]->text().toStdString(); }

void TfrmInterAnalysis::SelectChart(TFrameMivoChart* F) {
  if (!F) return;
  CurrentChart = F;
  auto notify = FrameSymbolLookup->OnSymbolSelected;
  FrameSymbolLookup->OnSymbolSelected = nullptr;
  FrameSymbolLookup->SetControlsEnabled(!F->IsRelative());
  if (F->IsRelative() || !IsValidSymbolRec(F->Symbol()))
    FrameSymbolLookup->SetSymbol("", "", 0, false);
  else
    FrameSymbolLookup->SetSymbolRec(F->Symbol());
  FrameSymbolLookup->OnSymbolSelected = notify;
  HighlightChart();
  TCharter& chart = F->Chart();
  UpdateCompressionMenu(chart.Compression(), chart.CompressionPeriods());
  btnCrosshair->setChecked(chart.CrosshairVisible());
  btnZoom->setChecked(chart.ZoomMode);
  if (OnAccessBarRefresh) OnAccessBarRefresh();
}

int TfrmInterAnalysis::PeriodsOfCaption(const std::string& Caption) {
  std::string text;
  for (char c : Caption)
    if (c != '&') text += c;
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) return 1;
  try {
    std::size_t used = 0;
    const int n = std::stoi(text.substr(0, blank), &used);
    return used == blank ? n : 1;
  } catch (const std::exception&) {
    return 1;
  }
}

void TfrmInterAnalysis::UpdateCompressionMenu(TDataCompression Compression, int Periods) {
  for (QAction* a : dxpmnuCompression->actions()) {
    const bool on = a->data().toInt() == static_cast<int>(Compression) &&
                    PeriodsOfCaption(a->text().toStdString()) == Periods;
    a->setChecked(on);
    if (on) btnCompression->setText(a->text());
  }
}

TDataCompression TfrmInterAnalysis::CurrentCompression(TFrameMivoChart* F) const {
  TSeries* main = F ? F->MainSeries() : nullptr;
  return main ? main->Compression : dcWeekly;
}

std::string TfrmInterAnalysis::SeriesKindName(TFrameMivoChart* F) const {
  TSeries* main = F ? F->MainSeries() : nullptr;
  return main ? main->GetTypeName() : "Bar";
}

bool TfrmInterAnalysis::SetChartSymbolBase(TFrameMivoChart* F, const TSymbolRec& Symbol, const std::string& SeriesType,
                                           TDataCompression Compression) {
  try {
    F->SeriesType = SeriesType.empty() ? "Bar" : SeriesType;
    F->Compression = Compression;
    F->CompressionPeriods = 1;
    F->LoadSymbol(Symbol);
    TSeries* main = F->MainSeries();
    if (!main) return false;
    TCharter& chart = F->Chart();
    F->SetCompression(CompressionKindNames[Compression], Compression, 1);
    chart.AllowUserModification = true;
    chart.Locked = false;
    if (TSeries* m = F->MainSeries()) m->PriceScale()->DisplayFormat = dfAuto;
    F->RefreshStudies();
    return true;
  } catch (const std::exception& e) {
    const std::string message = e.what();
    if (message.find("Symbol information missing") != std::string::npos)
      MessageDlg("Symbol " + Symbol.Symbol + " information missing. Please run the Symbols Maintenance Wizard.",
                 mtError, {mbOK});
    else
      MessageDlg("Error occured! " + message, mtError, {mbOK});
    try {
      TSymbolRec empty = Symbol;
      empty.Symbol.clear();
      F->LoadSymbol(empty);
    } catch (const std::exception&) {
    }
    return false;
  }
}

// ---------------------------------------------------------------------------
// Keys and mouse

bool TfrmInterAnalysis::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress) {
    for (TFrameMivoChart* f : Frames)
      if (Watched == f || Watched == f->ChartControl()) SelectChart(f);
  } else if (Event->type() == QEvent::Resize) {
    for (QFrame* p : FramePanels)
      if (Watched == p) HighlightChart();
  } else if (Event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(Watched);
    if (!w || !isVisible() || !isAncestorOf(w)) return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    QWidget* focus = QApplication::focusWidget();
    if (TakesTypedKeys(w) || TakesTypedKeys(focus)) return false;
    if (key->key() == Qt::Key_Escape) {
      SelectDrawingTool("");
      return false;
    }
    // What was typed, not the key's code: function and keypad keys type no letter.
    const QString text = key->text();
    if (text.size() != 1) return false;
    const QChar c = text[0];
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit || (key->modifiers() & Qt::KeypadModifier)) return false;
    KeyTyped(c);
    if (OnAccessBarRefresh) OnAccessBarRefresh();
    return true;
  }
  return false;
}

void TfrmInterAnalysis::OpenNewChartDialog(QChar Key, bool SkipSameSecurity) {
  TFrameMivoChart* f = CurrentChart;
  if (!f) return;
  TfrmNewChart dialog(this);
  dialog.SetChartOption(2);
  dialog.SetOptionsVisible(false);
  dialog.SetSplitScreenVisible(false);
  dialog.SetChartPagesVisible(false);
  dialog.SetChartType(SeriesKindName(f));
  dialog.SetCompression(CurrentCompression(f));
  dialog.SetSymbolText(QString(Key).toStdString());
  if (dialog.exec() != QDialog::Accepted) return;
  const TSymbolRec rec = IsValidSymbolRec(dialog.SymbolRec)
                             ? dialog.SymbolRec
                             : ChosenRec(*dialog.SymbolLookup(), dialog.SymbolText, dialog.ExchangeText);
  if (rec.Symbol.empty()) return;
  if (SkipSameSecurity && SameText(rec.Symbol, f->Symbol().Symbol) && SameText(rec.Exchange, f->Symbol().Exchange) &&
      rec.Occurrence == f->Symbol().Occurrence)
    return;
  SetChartSymbol(f, rec, dialog.ChartType, dialog.Compression);
  f->Chart().SetModified(true);
}

void TfrmInterAnalysis::LoadChosenSymbol() {
  TFrameMivoChart* f = CurrentChart;
  if (!f) return;
  const TSymbolRec rec = ChosenRec(*FrameSymbolLookup, FrameSymbolLookup->GetSymbol(), FrameSymbolLookup->GetExchange());
  if (rec.Symbol.empty()) return;
  SetChartSymbol(f, rec, SeriesKindName(f), CurrentCompression(f));
  f->Chart().SetModified(true);
}

// ---------------------------------------------------------------------------
// Tabs and the screen document

TObjectFiler& TfrmInterAnalysis::ScreenDocument() {
  if (!ScreenDocument_) ScreenDocument_ = std::make_unique<TObjectFiler>();
  return *ScreenDocument_;
}

void TfrmInterAnalysis::TabChanged() {
  if (PreviousTab >= 0) StoreCurrentTab();
  for (TFrameMivoChart* f : Frames) f->ClearStudies();
  const int tab = TabControl->currentIndex();
  LoadTab(tab);
  PreviousTab = tab;
  SelectChart(Frames[0]);
}

bool TfrmInterAnalysis::TestModified() {
  for (TFrameMivoChart* f : Frames)
    if (f->Chart().Modified()) Modified = true;
  btnSaveScreen->setEnabled(Modified);
  mitmSaveScreen->setEnabled(Modified);
  return Modified;
}

void TfrmInterAnalysis::WriteTabProperties(int Tab) {
  if (Tab < 0 || Tab >= static_cast<int>(Template.size())) return;
  const TInterAnalysisRow& row = Template[Tab];
  TObjectFilerObject* tab = ScreenDocument().GetObject(TabControl->tabText(Tab).toStdString());
  TObjectFilerObject* p = tab->GetObject("Properties");
  p->WriteString("TabName", TabControl->tabText(Tab).toStdString());
  const std::vector<int> charts = SecurityCharts();
  for (std::size_t k = 0; k < charts.size(); ++k)
    p->WriteString(FramePanels[charts[k]]->objectName().toStdString(), row.Captions[k]);
  for (std::size_t k = 0; k < charts.size(); ++k)
    p->WriteString(FramePanels[charts[k]]->objectName().toStdString() + "SymbolKey", row.Securities[k].first);
  for (std::size_t k = 0; k < charts.size(); ++k)
    p->WriteString(FramePanels[charts[k]]->objectName().toStdString() + "ExchangeKey", row.Securities[k].second);
}

void TfrmInterAnalysis::StoreAllTabProperties() {
  for (int t = 0; t < TabControl->count(); ++t) WriteTabProperties(t);
}

void TfrmInterAnalysis::StoreTab(int Tab) {
  if (Tab < 0 || Tab >= TabControl->count()) return;
  TObjectFilerObject* tab = ScreenDocument().GetObject(TabControl->tabText(Tab).toStdString());
  tab->Objects().Clear();
  tab->Properties().Clear();
  for (int i = 0; i < 6; ++i) {
    TObjectFilerObject* chart = tab->GetObject(Frames[i]->objectName().toStdString());
    Frames[i]->Chart().SaveToFiler(*chart, false);
    StoreChartKeys(i, *chart);
    Frames[i]->Chart().SetModified(false);
  }
  WriteTabProperties(Tab);
  ActiveTab = Tab;
}

void TfrmInterAnalysis::StoreCurrentTab() {
  bool any = Modified;
  for (TFrameMivoChart* f : Frames) any = any || f->Chart().Modified();
  if (any) StoreTab(PreviousTab);
}

bool TfrmInterAnalysis::RestoreTabCharts(int Tab) {
  try {
    TObjectFilerObject* tab = ScreenDocument().GetObject(TabControl->tabText(Tab).toStdString());
    if (tab->Objects().Count() <= 5) return false;
    for (int i = 0; i < 6; ++i) {
      TObjectFilerObject* chart = tab->GetObject(Frames[i]->objectName().toStdString());
      // Reading binds the chart's pivot points to the frame's prices, on
      // every tab restored: a tab shown again draws its levels too.
      Frames[i]->LoadChart(*chart);
      RestoreChartKeys(i, *chart);
    }
    TObjectFilerObject* p = tab->GetObject("Properties");
    if (Tab >= static_cast<int>(Template.size())) return false;
    TInterAnalysisRow& row = Template[Tab];
    const TInterAnalysisRow& defaults = DefaultTemplate()[Tab];
    const std::vector<int> charts = SecurityCharts();
    const std::vector<std::string> captions = DefaultCaptions();
    for (std::size_t k = 0; k < charts.size(); ++k) {
      const std::string panel = FramePanels[charts[k]]->objectName().toStdString();
      row.Captions[k] = p->ReadString(panel, captions[k]);
      row.Securities[k].first = p->ReadString(panel + "SymbolKey", defaults.Securities[k].first);
      row.Securities[k].second = p->ReadString(panel + "ExchangeKey", defaults.Securities[k].second);
    }
    ApplyRow(Tab);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TfrmInterAnalysis::RestoreTab(int Index) { return RestoreTabCharts(Index); }

void TfrmInterAnalysis::ApplyRow(int Tab) {
  if (Tab < 0 || Tab >= static_cast<int>(Template.size())) return;
  const TInterAnalysisRow row = Template[Tab];
  const std::vector<int> charts = SecurityCharts();
  for (std::size_t k = 0; k < charts.size(); ++k) SetFrameCaption(charts[k], row.Captions[k]);
  for (std::size_t k = 0; k < charts.size(); ++k) {
    TSymbolRec rec;
    ClearSymbolRec(rec);
    rec.Symbol = row.Securities[k].first;
    rec.Exchange = row.Securities[k].second;
    rec.Occurrence = 1;
    TFrameMivoChart* f = Frames[charts[k]];
    SetChartSymbol(f, rec, "", CurrentCompression(f));
  }
}

void TfrmInterAnalysis::SaveScreen(const std::string& File) {
  StoreCurrentTab();
  TObjectFiler& doc = ScreenDocument();
  doc.SetFileType(kInterMarketFileType);
  doc.SetVersion(1.0);
  while (TObjectFilerObject* old = doc.Objects().FindByName("FileDesc")) doc.Objects().Remove(old);
  TObjectFilerObject* desc = doc.GetObject("FileDesc");
  const std::string name = std::filesystem::path(File).stem().string();
  desc->WriteString("Name", name);
  desc->WriteString("Filename", File);
  desc->WriteString("Description", name);
  desc->WriteString("Author", "");
  desc->WriteFloat("DateCreated", Now());
  desc->WriteBoolean("SplitScreenFile", false);
  while (TObjectFilerObject* old = doc.Objects().FindByName("ScreenSettings")) doc.Objects().Remove(old);
  TObjectFilerObject* settings = doc.GetObject("ScreenSettings");
  settings->WriteInteger("LayoutProperty", LayoutIndex);
  settings->WriteString("ActiveTab", std::to_string(TabControl->currentIndex()));
  doc.SaveToFile(File);
  for (TFrameMivoChart* f : Frames) f->Chart().SetModified(false);
  Modified = false;
  UpdateCaption();
  TestModified();
}

bool TfrmInterAnalysis::LoadScreen(const std::string& File) {
  TabControl->hide();
  bool result = false;
  try {
    for (TFrameMivoChart* f : Frames) f->ClearStudies();
    ScreenDocument().LoadFromFile(File);
    TObjectFilerObject* settings = ScreenDocument().Objects().FindByName("ScreenSettings");
    SetLayout(settings ? settings->ReadInteger("LayoutProperty", 0) : 0);
    ActiveTab = settings ? StrToIntDef(settings->ReadString("ActiveTab", "0"), 0) : 0;
    if (ActiveTab < 0 || ActiveTab >= TabControl->count()) ActiveTab = 0;
    for (TFrameMivoChart* f : Frames) f->Chart().SetModified(false);
    Modified = false;
    const QSignalBlocker quiet(TabControl);
    TabControl->setCurrentIndex(ActiveTab);
    for (TFrameMivoChart* f : Frames) f->RefreshStudies();
    if (OnAccessBarRefresh) OnAccessBarRefresh();
    FileName = File;
    result = true;
  } catch (const std::exception&) {
    result = false;
  }
  TabControl->show();
  return result;
}

// ---------------------------------------------------------------------------
// File commands

bool TfrmInterAnalysis::ExecuteSaveDialog() {
  std::string file = FileName;
  const std::string folder =
      FileName.empty() ? ChartPagesFolder() : std::filesystem::path(FileName).parent_path().string();
  if (!ExecuteFileDialog(this, DefaultExtension, FileFilter, folder, "Save " + Caption() + " Screen As...", file,
                         false, true, true, false, false))
    return false;
  FileName = file;
  return true;
}

void TfrmInterAnalysis::SaveClick() {
  if (FileName.empty() && !ExecuteSaveDialog()) return;
  SaveScreen(FileName);
}

void TfrmInterAnalysis::SaveAsClick() {
  FileName.clear();
  if (ExecuteSaveDialog()) SaveScreen(FileName);
  UpdateCaption();
}

void TfrmInterAnalysis::LoadClick() {
  std::string file;
  if (!ExecuteFileDialog(this, DefaultExtension, FileFilter, ChartPagesFolder(), "Load " + Caption() + " Screen...",
                         file, true, false, true, true, false))
    return;
  LoadScreen(file);
  const int tab = TabControl->currentIndex();
  LoadTab(tab);
  PreviousTab = tab;
  SelectChart(Frames[0]);
  UpdateCaption();
}

int TfrmInterAnalysis::PromptToSave() {
  const int answer = MessageDlgAskAgainReg("Do you wish to Save " + Caption() + " Screen changes?", mtConfirmation,
                                           {mbYes, mbNo, mbCancel}, 0, platform::kCurrentUserRoot,
                                           KelvarnSettings()->BaseKey() + "Charts", "PromptToSaveOnModify");
  if (answer == mrYes) {
    // A cancelled name keeps the screen open and its changes marked.
    if (!ExecuteSaveDialog()) return mrCancel;
    SaveScreen(FileName);
    Modified = false;
    return mrYes;
  }
  if (answer != mrCancel) Modified = false;
  return answer;
}

bool TfrmInterAnalysis::CloseQuery() {
  TfrmMain* main = TGlobalForms::MainForm();
  if (main && main->CloseWithoutPrompt) return true;
  if (TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving) return true;
  if (!TestModified()) return true;
  return PromptToSave() != mrCancel;
}

bool TfrmInterAnalysis::RunTemplateDialog(const std::string& DialogTitle, const std::string& DefaultsCaption,
                                          int Context) {
  TfrmInterAnalysisUserTemplate dialog(this, *this, DialogTitle, DefaultsCaption, SecurityCharts().size() == 3);
  dialog.setProperty("HelpContext", Context);
  if (dialog.exec() != QDialog::Accepted) return false;
  ApplyRow(TabControl->currentIndex());
  StoreAllTabProperties();
  SetLayout(dialog.LayoutChosen());
  Modified = true;
  TestModified();
  return true;
}

// ---------------------------------------------------------------------------
// Template dialog

TFrameInterMarketUserDefined::TFrameInterMarketUserDefined(QWidget* Parent, const QString& CaptionLabel,
                                                           const QString& SymbolLabel)
    : QFrame(Parent) {
  setObjectName("FrameInterMarketUserDefined");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->addWidget(new QLabel(CaptionLabel, this), 0, 0);
  edtCaption = new QLineEdit(this);
  edtCaption->setObjectName("edtCaption");
  grid->addWidget(edtCaption, 0, 1);
  grid->addWidget(new QLabel(SymbolLabel, this), 1, 0);
  fmeSymbol = new TFrameSymbolLookup(this);
  fmeSymbol->setObjectName("fmeSymbol");
  fmeSymbol->Setup(1, false, false);
  grid->addWidget(fmeSymbol, 1, 1);
}

TfrmInterAnalysisUserTemplate::TfrmInterAnalysisUserTemplate(QWidget* Parent, TfrmInterAnalysis& Screen,
                                                             const std::string& DialogTitle,
                                                             const std::string& DefaultsCaption, bool ColonLabels)
    : QDialog(Parent), Screen_(Screen) {
  setObjectName("frmInterAnalysisUserTemplate");
  setWindowTitle(QString::fromStdString(DialogTitle));
  auto* box = new QVBoxLayout(this);
  auto* group = new QGroupBox("Layout", this);
  group->setObjectName("grpLayout");
  auto* radios = new QHBoxLayout(group);
  rbHorizontal = new QRadioButton("Horizontal", group);
  rbHorizontal->setObjectName("rbHorizontal");
  rbHorizontal->setChecked(true);
  rbVertical = new QRadioButton("Vertical", group);
  rbVertical->setObjectName("rbVertical");
  radios->addWidget(rbHorizontal);
  radios->addWidget(rbVertical);
  box->addWidget(group);
  TabControl = new QTabBar(this);
  TabControl->setObjectName("TabControl");
  TabControl->setExpanding(false);
  box->addWidget(TabControl);
  auto* entries = new QFrame(this);
  entries->setObjectName("pnlEntries");
  entries->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(entries);
  const int count = static_cast<int>(Screen.SecurityCharts().size());
  for (int k = 0; k < count; ++k) {
    auto* e = new TFrameInterMarketUserDefined(entries, ColonLabels ? "Caption:" : "Caption",
                                               ColonLabels ? "Symbol:" : "Symbol");
    e->setObjectName(QString("FrameInterMarketUserDefined%1").arg(k + 1));
    grid->addWidget(e, count == 3 ? k : k / 2, count == 3 ? 0 : k % 2);
    Entries.push_back(e);
    Touched_.push_back(false);
    connect(e->edtCaption, &QLineEdit::textEdited, this, [this, k](const QString& Text) {
      const int tab = SelectedTab();
      if (tab >= 0 && tab < static_cast<int>(Screen_.Template.size()))
        Screen_.Template[tab].Captions[k] = Text.toStdString();
    });
    e->fmeSymbol->OnSymbolSelected = [this, k](TFrameSymbolLookup*, bool, const TSymbolRec&) {
      if (!Showing_) Touched_[k] = true;
      StoreSecurities();
    };
    e->fmeSymbol->OnSymbolEdited = [this, k](TFrameSymbolLookup*, bool, const TSymbolRec&) {
      if (!Showing_) Touched_[k] = true;
    };
  }
  box->addWidget(entries, 1);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* Name, const QString& Text) {
    auto* b = new QPushButton(Text, this);
    b->setObjectName(Name);
    buttons->addWidget(b);
    return b;
  };
  btnRestoreDefaults = button("btnRestoreDefaults", QString::fromStdString(DefaultsCaption));
  buttons->addStretch(1);
  btnOK = button("btnOK", "OK");
  btnOK->setDefault(true);
  btnCancel = button("btnCancel", "Cancel");
  btnHelp = button("btnHelp", "Help");
  box->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    StoreSecurities();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnRestoreDefaults, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
  for (const TInterAnalysisRow& row : Screen.Template) TabControl->addTab(QString::fromStdString(row.TabName));
  TabControl->setCurrentIndex(0);
  // The securities of the tab being left go into its row first.
  connect(TabControl, &QTabBar::tabBarClicked, this, [this](int) { StoreSecurities(); });
  connect(TabControl, &QTabBar::currentChanged, this, [this] { ShowRow(); });
  (Screen.LayoutIndex == 1 ? rbVertical : rbHorizontal)->setChecked(true);
  ShowRow();
  resize(count == 3 ? 460 : 700, count == 3 ? 330 : 380);
}

int TfrmInterAnalysisUserTemplate::SelectedTab() const { return TabControl->currentIndex(); }
int TfrmInterAnalysisUserTemplate::LayoutChosen() const { return rbVertical->isChecked() ? 1 : 0; }

void TfrmInterAnalysisUserTemplate::ShowRow() {
  const int tab = SelectedTab();
  if (tab < 0 || tab >= static_cast<int>(Screen_.Template.size())) return;
  Showing_ = true;
  const TInterAnalysisRow& row = Screen_.Template[tab];
  for (std::size_t k = 0; k < Entries.size(); ++k) {
    Touched_[k] = false;
    Entries[k]->edtCaption->setText(QString::fromStdString(row.Captions[k]));
    Entries[k]->fmeSymbol->SetSymbol(row.Securities[k].first, row.Securities[k].second, 1, false);
  }
  Showing_ = false;
}

void TfrmInterAnalysisUserTemplate::StoreSecurities() {
  const int tab = SelectedTab();
  if (Showing_ || tab < 0 || tab >= static_cast<int>(Screen_.Template.size())) return;
  TInterAnalysisRow& row = Screen_.Template[tab];
  // Only the boxes the user changed: a box keeps the template's own spelling.
  for (std::size_t k = 0; k < Entries.size(); ++k) {
    if (!Touched_[k]) continue;
    TFrameSymbolLookup& box = *Entries[k]->fmeSymbol;
    const TSymbolRec rec = ChosenRec(box, box.GetSymbol(), box.GetExchange());
    row.Securities[k] = {rec.Symbol, rec.Exchange};
  }
}

void TfrmInterAnalysisUserTemplate::RestoreDefaults() {
  Screen_.Template = Screen_.DefaultTemplate();
  ShowRow();
  rbHorizontal->setChecked(true);
}

}  // namespace mivo
