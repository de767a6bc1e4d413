// The chart window's tool bar (new chart, saving, templates, printing, the
// data window and the palettes) and the navigation panel beside its chart.
#include <QAction>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "chart/Series.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/NavigationFrame.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "base/Formatting.h"
#include "core/VKTDataClasses.h"
#include "database/MainDataModule.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/OpenSaveDialogUnit.h"

namespace mivo {

namespace {
constexpr const char* kPageFilter = "Chart Pages (*.mcp)|*.mcp";
constexpr const char* kTemplateFilter = "Chart Templates (*.mct)|*.mct";

// A tool button that runs its first entry when pressed and lists them all.
QMenu* AddMenuButton(QToolBar* Bar, const char* Name, const char* Caption, const char* MenuName) {
  auto* button = new QToolButton(Bar);
  button->setObjectName(Name);
  button->setText(Caption);
  button->setToolTip(Caption);
  button->setPopupMode(QToolButton::MenuButtonPopup);
  auto* menu = new QMenu(button);
  menu->setObjectName(MenuName);
  button->setMenu(menu);
  QObject::connect(button, &QToolButton::clicked, menu, [menu] {
    if (!menu->actions().isEmpty()) menu->actions().front()->trigger();
  });
  Bar->addWidget(button);
  return menu;
}

QAction* AddItem(QWidget* Owner, QMenu* Menu, const char* Name, const char* Caption, std::function<void()> Run) {
  QAction* a = Menu->addAction(Caption);
  a->setObjectName(Name);
  QObject::connect(a, &QAction::triggered, Owner, std::move(Run));
  return a;
}

bool SameSecurity(const TNavSymbol& Node, const TSeries* Main) {
  return Main && Node.Symbol == Main->Symbol && Node.Exchange == Main->Exchange && Node.Occurrence == Main->Occurrence;
}
}  // namespace

void TfrmChart::BuildCommands(QVBoxLayout* Layout) {
  dxBarChart = new QToolBar(this);
  dxBarChart->setObjectName("dxBarChart");
  Layout->addWidget(dxBarChart);

  QAction* newChart = dxBarChart->addAction("New Chart");
  newChart->setObjectName("btnNewChart");
  newChart->setToolTip("Replace or overlay this chart's security, or open another chart");
  connect(newChart, &QAction::triggered, this, [this] { NewChart(); });

  QMenu* save = AddMenuButton(dxBarChart, "btnSave", "Save", "pmSave");
  AddItem(this, save, "actSavePage", "&Save Chart Page", [this] { SavePageCommand(); });
  AddItem(this, save, "actSavePageAs", "Save Chart Page &As...", [this] { SavePageAs(); });
  save->addSeparator();
  AddItem(this, save, "actSaveTemplate", "Save as &Template...", [this] { SaveTemplateCommand(); });
  AddItem(this, save, "actLoadTemplate", "&Load Template...", [this] { LoadTemplateCommand(); });

  QMenu* print = AddMenuButton(dxBarChart, "btnPrint", "Print", "pmPrint");
  AddItem(this, print, "actPrint", "&Print", [this] { PrintChart(); });
  AddItem(this, print, "actPrintPreview", "Print Pre&view", [this] { PreviewChart(); });
  AddItem(this, print, "actPrintWallCharts", "Print &Wall Charts", [this] { PrintWallChart(); });
  dxBarChart->addSeparator();

  btnData = dxBarChart->addAction("Data Window");
  btnData->setObjectName("btnData");
  btnData->setToolTip("Toggle Data Window");
  btnData->setCheckable(true);
  connect(btnData, &QAction::triggered, this, [this](bool Down) {
    SetDataWindowVisible(Down);
    if (IMainFrame* main = TGlobalForms::MainForm()) main->SetDataWindowVisible(Down);
    Frame_->ChartControl()->setFocus();
  });
  QAction* tools = dxBarChart->addAction("Drawing Tools");
  tools->setObjectName("btnFloatingDrawingTools");
  connect(tools, &QAction::triggered, this, [this] { ShowToolWindow(atDrawingTools); });
  QAction* studies = dxBarChart->addAction("Indicators");
  studies->setObjectName("btnFloatingStudies");
  connect(studies, &QAction::triggered, this, [this] { ShowToolWindow(atIndicators); });
  btnNavigation = dxBarChart->addAction("Navigation");
  btnNavigation->setObjectName("btnNavigation");
  btnNavigation->setToolTip("Show or hide the symbol tree beside the chart");
  btnNavigation->setCheckable(true);
  connect(btnNavigation, &QAction::triggered, this, [this](bool Down) { SetNavigationVisible(Down); });
  btnWalkThru = dxBarChart->addAction("Walk Thru");
  btnWalkThru->setObjectName("btnWalkThru");
  btnWalkThru->setToolTip("Step the chart back and forth through its dates, its highlighters as on each day");
  btnWalkThru->setCheckable(true);
  connect(btnWalkThru, &QAction::triggered, this, [this](bool Down) { SetWalkThru(Down); });
  btnFullScreen = dxBarChart->addAction("Full Screen");
  btnFullScreen->setObjectName("btnFullScreen");
  btnFullScreen->setToolTip("Full Screen");
  btnFullScreen->setCheckable(true);
  connect(btnFullScreen, &QAction::triggered, this, [this](bool Down) { SetFullScreen(Down); });

  Splitter_ = new QSplitter(Qt::Horizontal, this);
  Splitter_->setObjectName("splNavigation");
  Splitter_->setChildrenCollapsible(false);
  Splitter_->addWidget(Frame_);
  Layout->addWidget(Splitter_, 1);

  // F3 and F4, and the spacer's previous and next buttons, step through the
  // securities of the navigation's branch.
  TCharter& chart = Frame_->Chart();
  chart.OnNextChart = [this](TCharter*) { StepSecurity(1); };
  chart.OnPrevChart = [this](TCharter*) { StepSecurity(-1); };
  Frame_->SetSpacerStepButtons(true);
  if (ChartActionHooks().RateSymbol) {
    Frame_->SetSpacerRatingsButton(true);
    Frame_->Spacer()->OnRatings = [this](TChartSpacer*) {
      if (ChartActionHooks().RateSymbol) ChartActionHooks().RateSymbol(Frame_->Symbol());
    };
  }
  Frame_->SetChartSpacerVisible(true);
  Frame_->Spacer()->OnNextChart = [this](TChartSpacer*) { StepSecurity(1); };
  Frame_->Spacer()->OnPrevChart = [this](TChartSpacer*) { StepSecurity(-1); };

  const std::pair<const char*, int> steps[] = {{"btnFirstDay", kWalkToFirstDay}, {"btnPreviousWeek", -7},
                                               {"btnPreviousDay", -1},           {"btnNextDay", 1},
                                               {"btnNextWeek", 7},               {"btnLastDay", kWalkToLastDay}};
  for (const auto& [name, days] : steps)
    if (auto* button = Frame_->findChild<QToolButton*>(name))
      connect(button, &QToolButton::clicked, this, [this, days = days] { WalkThruStep(days); });
  chart.OnStepThroughDateChanged = [this](TCharter*) {
    if (WalkThru_) EvaluateHiLitesAtStep();
  };
  // Another security starts at its own last bar.
  Frame_->OnChartReplaced = [this, previous = Frame_->OnChartReplaced](TFrameMivoChart* f) {
    if (WalkThru_) SetWalkThru(false);
    if (previous) previous(f);
  };
}

// ---------------------------------------------------------------------------
// Walk-through

void TfrmChart::SetHiLitesWalkMode(bool On) {
  for (int p = 0; p < Chart().GetChartWindows().Count(); ++p) {
    TChartWindow* pane = Chart().GetChartWindows().GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (auto* hilite = dynamic_cast<IChartHiLite*>(pane->GetSeries(i))) hilite->SetMode(On);
  }
}

void TfrmChart::RecalculateIndicators() {
  for (int p = 0; p < Chart().GetChartWindows().Count(); ++p) {
    TChartWindow* pane = Chart().GetChartWindows().GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (auto* indicator = dynamic_cast<IChartIndicator*>(pane->GetSeries(i))) indicator->Recalculate();
  }
}

void TfrmChart::EvaluateHiLitesAtStep() {
  TCharter& chart = Chart();
  const TDateTime date = chart.StepThroughDate();
  for (int p = 0; p < chart.GetChartWindows().Count(); ++p) {
    TChartWindow* pane = chart.GetChartWindows().GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (auto* hilite = dynamic_cast<IChartHiLite*>(pane->GetSeries(i))) hilite->SetEvaluationDate(date);
  }
  // The indicators read the prices up to the day as well: nothing of a later day shows.
  RecalculateIndicators();
  // The day walked to stays in sight.
  if (chart.IndexOfDate(date) < chart.FirstVisibleIndex() || chart.IndexOfDate(date) > chart.RightIndex())
    chart.SetRightDate(date);
  { TChartUpdate bracket(chart); }
  Frame_->ChartControl()->update();
}

void TfrmChart::SetWalkThru(bool On) {
  TCharter& chart = Chart();
  TSeries* base = chart.BaseSeries();
  TSeriesData* data = base ? base->GetSeriesData() : nullptr;
  if (On != WalkThru_ && On && data && data->RecordCount() > 0) {
    const TDateTime last = std::trunc(data->LastDate());
    chart.SetStepThroughMode(true, last, true);
    if (chart.StepThroughMode()) {
      WalkThru_ = true;
      chart.StepThroughMinDate = std::trunc(data->FirstDate());
      Frame_->SetStepThroughButtonsVisible(true);
      SetHiLitesWalkMode(true);
      chart.SetStepThroughDate(last);
    }
  } else if (On != WalkThru_ && !On) {
    WalkThru_ = false;
    // The whole data back first: the highlighters count over all of it again.
    chart.SetStepThroughMode(false, 0, false);
    SetHiLitesWalkMode(false);
    RecalculateIndicators();
    Frame_->SetStepThroughButtonsVisible(false);
    if (!chart.DateArray().empty()) chart.SetRightDate(chart.DateArray().back());
    { TChartUpdate bracket(chart); }
    Frame_->ChartControl()->update();
  }
  const QSignalBlocker block(btnWalkThru);
  btnWalkThru->setChecked(WalkThru_);
}

void TfrmChart::WalkThruStep(int Days) {
  if (!WalkThru_) return;
  TCharter& chart = Chart();
  const TDateTime at = chart.StepThroughDate();
  if (Days == kWalkToFirstDay)
    Days = static_cast<int>(std::min(-1.0, chart.StepThroughMinDate - at));
  else if (Days == kWalkToLastDay)
    Days = static_cast<int>(std::max(1.0, chart.StepThroughMaxDate - at));
  chart.StepThrough(Days);
  // At either end no new date is set; the chart still shows where it stands.
  if (chart.StepThroughDate() == at) {
    TChartUpdate bracket(chart);
  }
  Frame_->ChartControl()->update();
}

// ---------------------------------------------------------------------------
// Full screen and the palettes

void TfrmChart::SetFullScreen(bool On) {
  ApplyFullScreen(On);
  if (Frame_) Frame_->ChartControl()->setFocus();
}

void TfrmChart::ApplyFullScreen(bool On) {
  IMainFrame* frame = TGlobalForms::MainForm();
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (On == FullScreen_ || (On && (!frame || !sub))) {
    const QSignalBlocker block(btnFullScreen);
    btnFullScreen->setChecked(FullScreen_);
    return;
  }
  FullScreen_ = On;
  if (On) {
    FullScreenState_ = {sub->geometry(), sub->windowState(), {}};
    // The frame's own parts: its menu, every bar and panel, the status bar.
    std::vector<QWidget*> parts{frame->menuBar(), frame->statusBar()};
    for (QToolBar* bar : frame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) parts.push_back(bar);
    for (QDockWidget* dock : frame->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) parts.push_back(dock);
    for (QWidget* part : parts)
      if (part && !part->isHidden()) {
        FullScreenState_.HiddenParts.emplace_back(part);
        part->hide();
      }
    // A maximised window draws no title bar of its own while the frame says it hosts one.
    frame->setAttribute(Qt::WA_CanHostQMdiSubWindowTitleBar, true);
    sub->showMaximized();
    frame->SetFullScreen(true);
  } else {
    frame = frame ? frame : qobject_cast<IMainFrame*>(window());
    if (frame) frame->SetFullScreen(false);
    for (const QPointer<QWidget>& part : FullScreenState_.HiddenParts)
      if (part) part->show();
    if (frame) frame->setAttribute(Qt::WA_CanHostQMdiSubWindowTitleBar, false);
    if (sub) {
      if (FullScreenState_.State & Qt::WindowMinimized) {
        sub->showMinimized();
      } else if (FullScreenState_.State & Qt::WindowMaximized) {
        sub->showMaximized();
      } else {
        sub->showNormal();
        sub->setGeometry(FullScreenState_.Geometry);
      }
    }
    FullScreenState_ = {};
  }
  const QSignalBlocker block(btnFullScreen);
  btnFullScreen->setChecked(FullScreen_);
}

void TfrmChart::HideFloatingTools() {
  for (QWidget* palette : {static_cast<QWidget*>(DrawingTools_), static_cast<QWidget*>(Studies_)})
    if (palette && palette->isVisible()) {
      HiddenTools_.emplace_back(palette);
      palette->hide();
    }
}

void TfrmChart::RestoreFloatingTools() {
  std::vector<QPointer<QWidget>> shown;
  shown.swap(HiddenTools_);
  for (const QPointer<QWidget>& palette : shown)
    if (palette) palette->show();
}

void TfrmChart::ShowDataWindowButton() {
  if (!btnData) return;
  const QSignalBlocker block(btnData);
  btnData->setChecked(DataWindowShown_);
}

bool TfrmChart::SavePageAs() {
  // A new page is proposed under the name the title shows, without the window kind,
  // so that the saved page's title does not repeat it.
  std::string file = FileName_;
  if (file.empty()) {
    static const std::string kind = "Chart - ";
    file = Title_.rfind(kind, 0) == 0 ? Title_.substr(kind.size()) : Title_;
  }
  if (!ExecuteFileDialog(this, "mcp", kPageFilter, (MainProgramFolder() / "Chart Pages").string(), "Save Chart", file,
                         false, true, true, false, false))
    return false;
  return SavePage(file);
}

namespace {
// The template file the user names in the templates folder; false when cancelled.
bool AskTemplateFile(QWidget* Owner, bool Open, std::string& File) {
  return ExecuteFileDialog(Owner, "mct", kTemplateFilter, TfrmNewChart::TemplateFolder(),
                           Open ? "Load Chart Template" : "Save Chart Template", File, Open, !Open, true, Open, false);
}
}  // namespace

bool TfrmChart::SaveTemplateCommand() {
  std::string file;
  return AskTemplateFile(this, false, file) && SaveTemplate(file);
}

bool TfrmChart::LoadTemplateCommand() {
  std::string file;
  if (!AskTemplateFile(this, true, file) || !LoadTemplate(file)) return false;
  Frame_->ChartControl()->update();
  return true;
}

// ---------------------------------------------------------------------------
// Navigation

bool TfrmChart::NavigationVisible() const { return Navigation_ && !Navigation_->isHidden(); }

void TfrmChart::SetNavigationVisible(bool Visible) {
  if (Visible && !Navigation_) {
    Navigation_ = new TFrameNav(Splitter_);
    Navigation_->setObjectName("FrameNav1");
    Navigation_->Initialise(1);
    Navigation_->OnSelect = [this](QTreeWidget*, const TNavSymbol& Node, int Kind) { NavigationChose(Node, Kind); };
    Splitter_->insertWidget(0, Navigation_);
    Splitter_->setStretchFactor(0, 0);
    Splitter_->setStretchFactor(1, 1);
    Splitter_->setSizes({200, std::max(200, width() - 200)});
  }
  if (Navigation_) {
    Navigation_->setVisible(Visible);
    // The tree shows the chart's security when it does not already.
    TSeries* main = Frame_->MainSeries();
    if (Visible && main && !SameSecurity(Navigation_->SelectedSymbol, main)) {
      TSymbolRec record;
      record.Symbol = main->Symbol;
      record.Exchange = main->Exchange;
      record.Occurrence = main->Occurrence;
      if (TVKTSecurity* s = Frame_->Security()) record.Instrument = s->GetInstrument();
      Navigation_->LocateSymbol(record);
    }
  }
  const QSignalBlocker block(btnNavigation);
  btnNavigation->setChecked(Visible);
}

void TfrmChart::StepSecurity(int Step) {
  if (ChartList_.Count() > 0) {
    StepChartList(Step);
    return;
  }
  if (!Navigation_) {
    // Made but left hidden: the branch of the chart's security is the list stepped through.
    SetNavigationVisible(true);
    SetNavigationVisible(false);
  }
  // The node's OnSelect replaces the chart's security.
  if (Step > 0) Navigation_->SelectNextSecurity();
  else Navigation_->SelectPreviousSecurity();
}

void TfrmChart::NavigationChose(const TNavSymbol& Node, int /*Kind*/) {
  if (Node.IsChartPage) {
    TGlobalForms::OpenChartFile(Node.PageFile, Node.PageName);
    return;
  }
  TSeries* main = Frame_->MainSeries();
  if (SameSecurity(Node, main)) return;
  const TSymbolRec record = Node.SymbolRec();
  TVKTSecurity* security =
      TSecurityServices::FindSecurityByCode(record.Symbol, record.Exchange, std::max(1, record.Occurrence), 2);
  if (!security) {
    TSecurityServices::ShowNoDataMessage(record);
    return;
  }
  const TCharter& chart = Frame_->Chart();
  ApplyNewChartChoice(2, main ? main->GetTypeName() : Frame_->SeriesType, chart.Compression(),
                      chart.CompressionPeriods(), "", security);
  Frame_->ChartControl()->update();
}

void TfrmChart::StepChartList(int Step) {
  const int step = Step > 0 ? 1 : -1;
  for (int i = ChartList_.ItemIndex + step; i >= 0 && i < ChartList_.Count(); i += step) {
    const TChartListItem& item = *ChartList_.GetItem(i);
    TVKTSecurity* security =
        TSecurityServices::FindSecurityByCode(item.Symbol, item.Exchange, std::max(1, item.Occurrence), 2);
    if (!security) continue;  // no local prices: the next entry
    ChartList_.ItemIndex = i;
    DatePending_ = false;
    TSeries* main = Frame_->MainSeries();
    const TCharter& chart = Frame_->Chart();
    ApplyNewChartChoice(2, main ? main->GetTypeName() : Frame_->SeriesType, chart.Compression(),
                        chart.CompressionPeriods(), "", security);
    ShowDate(item.Date);
    Frame_->ChartControl()->update();
    return;
  }
}

void TfrmChart::FindShownListEntry() {
  const TSymbolRec& shown = Frame_->Security() ? Frame_->Symbol() : Frame_->PendingSymbol();
  if (ChartList_.Count() == 0 || shown.Symbol.empty()) return;
  auto names = [&](int i) {
    const TChartListItem& item = *ChartList_.GetItem(i);
    return SameText(item.Symbol, shown.Symbol) && SameText(item.Exchange, shown.Exchange);
  };
  const int at = ChartList_.ItemIndex;
  if (at >= 0 && at < ChartList_.Count() && names(at)) return;
  int found = ChartList_.IndexOfSymbol(shown.Symbol, shown.Exchange, shown.Occurrence);
  // A record completed with another occurrence still names its entry.
  for (int i = 0; found < 0 && i < ChartList_.Count(); ++i)
    if (names(i)) found = i;
  ChartList_.ItemIndex = found;
}

void TfrmChart::ShowDate(TDateTime Date) {
  TCharter& chart = Frame_->Chart();
  TSeries* main = Frame_->MainSeries();
  TSeriesData* data = main ? main->GetDisplayData() : nullptr;
  const TDateArray& dates = chart.DateArray();
  if (!data || dates.empty()) return;
  TDateTime right = data->GetLastDate();
  if (Date > 0 && Date < right) {
    auto after = std::upper_bound(dates.begin(), dates.end(), Date);
    right = after == dates.begin() ? dates.front() : *(after - 1);
  }
  chart.SetRightDate(right);
}

void TfrmChart::FinishNavigation() {
  if (Navigation_) Navigation_->Finalise();
}

}  // namespace mivo
