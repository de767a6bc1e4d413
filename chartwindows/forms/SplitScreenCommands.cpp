// The split-screen window's commands: the tool bar, the action menu, the
// keys, filling a panel by clicking it and the quick symbol entry over a
// chart.
#include "chartwindows/forms/SplitScreenCommands.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <filesystem>

#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/ChartLook.h"
#include "chartwindows/forms/ChartSecurityActions.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "base/DateTime.h"
#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "core/VKTDataClasses.h"
#include "database/MainDataModule.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/OpenSaveDialogUnit.h"
#include "shell/kit/ViewMenus.h"

namespace mivo {

TChartActionHooks& ChartActionHooks() {
  static TChartActionHooks hooks;
  return hooks;
}

namespace {
struct TCompressionButton {
  TDataCompression Code;
  const char* Name;
  const char* Caption;
};
constexpr TCompressionButton kCompressionButtons[] = {
    {dcDaily, "btnCompressionDaily", "Daily"},         {dcWeekly, "btnCompressionWeekly", "Weekly"},
    {dcMonthly, "btnCompressionMonthly", "Monthly"},   {dcQuarterly, "btnCompressionQuarterly", "Quarterly"},
    {dcYearly, "btnCompressionYearly", "Yearly"},
};

QAction* NamedAction(QWidget* Owner, const char* Name, const char* Caption) {
  auto* a = new QAction(Caption, Owner);
  a->setObjectName(Name);
  return a;
}

// The page the user picks in the chart pages folder; empty when cancelled.
std::string ChooseChartPage(QWidget* Owner) {
  std::string file;
  if (!ExecuteFileDialogEx(Owner, ".MCP", "Chart Page (*.mcp)|*.mcp", (MainProgramFolder() / "Chart Pages").string(),
                           "Open Chart Page", file, true, false, true, true, 1420, false))
    return {};
  return UpperCase(std::filesystem::path(file).extension().string()) == ".MCP" ? file : std::string();
}
}  // namespace

// ---------------------------------------------------------------------------
// Tool bar

void TfrmFrames::BuildCommandButtons() {
  btnDataOnDemand = dxBarChart->addAction("Refresh");
  btnDataOnDemand->setObjectName("btnDataOnDemand");
  btnDataOnDemand->setCheckable(true);
  connect(btnDataOnDemand, &QAction::triggered, this, [this] { RefreshData(); });
  dxBarChart->addSeparator();

  dxpmnuCompression = new QMenu(this);
  dxpmnuCompression->setObjectName("dxpmnuCompression");
  for (const TCompressionButton& b : kCompressionButtons) {
    QAction* a = NamedAction(this, b.Name, b.Caption);
    a->setCheckable(true);
    dxpmnuCompression->addAction(a);
    CompressionButtons_[b.Code] = a;
    const TDataCompression code = b.Code;
    connect(a, &QAction::triggered, this, [this, code] { SetCompression(code); });
  }
  btnCompression = new QToolButton(this);
  btnCompression->setObjectName("btnCompression");
  btnCompression->setText("Daily");
  btnCompression->setMenu(dxpmnuCompression);
  btnCompression->setPopupMode(QToolButton::MenuButtonPopup);
  connect(btnCompression, &QToolButton::clicked, this, [this] {
    if (QAction* a = GetCheckedMenuButton(btnCompression)) a->trigger();
  });
  dxBarChart->addWidget(btnCompression);
  dxBarChart->addSeparator();

  pmnuAction = new QMenu(this);
  pmnuAction->setObjectName("pmnuAction");
  QAction* save = NamedAction(this, "mitmSave", "&Save Split Screen");
  connect(save, &QAction::triggered, this, [this] { SaveSplitScreen(); });
  pmnuAction->addAction(save);
  mitmActionsFor = new QMenu("Actions for ...", this);
  mitmActionsFor->setObjectName("mitmActionsFor");
  pmnuAction->addMenu(mitmActionsFor);
  auto forSymbol = [this](const char* name, const char* caption, std::function<void(const TSymbolRec&)> run) {
    QAction* a = NamedAction(this, name, caption);
    connect(a, &QAction::triggered, this, [this, run] {
      const TSymbolRec rec = SelectedSymbol();
      if (IsValidSymbolRec(rec)) run(rec);
    });
    mitmActionsFor->addAction(a);
  };
  forSymbol("mitmPriceData", "&Price Data", [](const TSymbolRec& r) { TGlobalForms::OpenPriceData(r); });
  forSymbol("mitmFundamentalData", "&Fundamental Data",
            [](const TSymbolRec& r) { TGlobalForms::OpenFundamentalDetail(r); });
  forSymbol("mitmInformation", "&Information", [](const TSymbolRec& r) {
    if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(r);
  });
  forSymbol("mitmCompanyProfile", "Company Profile", [](const TSymbolRec& r) {
    IMainFrame* main = TGlobalForms::MainForm();
    if (main) main->BeginUpdate();
    TGlobalForms::OpenCompanyProfile(0, r);
    if (main) main->EndUpdate();
  });
  btnTradeBuy = NamedAction(this, "btnTradeBuy", "Buy");
  connect(btnTradeBuy, &QAction::triggered, this, [this] { PlaceTrade(kTradeActionBuy); });
  btnTradeSell = NamedAction(this, "btnTradeSell", "Sell");
  connect(btnTradeSell, &QAction::triggered, this, [this] { PlaceTrade(kTradeActionSell); });
  pmnuAction->addAction(btnTradeBuy);
  pmnuAction->addAction(btnTradeSell);
  connect(pmnuAction, &QMenu::aboutToShow, this, [this] { UpdateActionMenu(); });
  btnAction = new QToolButton(this);
  btnAction->setObjectName("btnAction");
  btnAction->setText("Action");
  btnAction->setMenu(pmnuAction);
  btnAction->setPopupMode(QToolButton::MenuButtonPopup);
  connect(btnAction, &QToolButton::clicked, this, [this] {
    if (QAction* a = GetCheckedMenuButton(btnAction)) a->trigger();
  });
  dxBarChart->addWidget(btnAction);
  dxBarChart->addSeparator();
}

void TfrmFrames::BuildChartButtons() {
  btnData = dxBarChart->addAction("Data Window");
  btnData->setObjectName("btnData");
  btnData->setToolTip("Toggle Data Window");
  btnData->setCheckable(true);
  connect(btnData, &QAction::triggered, this, [this](bool down) {
    if (IMainFrame* main = TGlobalForms::MainForm()) main->SetDataWindowVisible(down);
    if (TChartControl* c = ChartIn(Selected_)) {
      activateWindow();
      c->setFocus();
    }
  });
  btnFloatingDrawingTools = dxBarChart->addAction("Drawing Tools");
  btnFloatingDrawingTools->setObjectName("btnFloatingDrawingTools");
  btnFloatingDrawingTools->setCheckable(true);
  connect(btnFloatingDrawingTools, &QAction::triggered, this, [this](bool down) { SetDrawingToolsVisible(down); });
  QAction* studies = dxBarChart->addAction("Indicators");
  studies->setObjectName("btnFloatingStudies");
  connect(studies, &QAction::triggered, this, [this] { AddIndicator(); });
  QAction* hilites = dxBarChart->addAction("HiLites");
  hilites->setObjectName("btnFloatingHiLites");
  connect(hilites, &QAction::triggered, this, [this] { AddHiLite(); });
}

TSymbolRec TfrmFrames::SelectedSymbol() const {
  TCharter* chart = GetSelectedChart();
  TSeries* main = chart ? chart->BaseSeries() : nullptr;
  return main ? SecurityOf(*main) : TSymbolRec{};
}

void TfrmFrames::UpdateActionMenu() {
  const bool chart = GetSelectedChart() != nullptr;
  mitmActionsFor->setTitle(QString::fromStdString(ActionsForCaption(GetSelectedChart())));
  mitmActionsFor->setEnabled(chart);
  btnTradeBuy->setEnabled(chart);
  btnTradeSell->setEnabled(chart);
}

void TfrmFrames::RefreshData() {
  TRemoteData* router = RemoteData();
  const int number = KelvarnSettings()->ReadRequestNumber();
  const int months = KelvarnSettings()->ReadRequestType() == "Years" ? number * 12 : number;
  for (auto& [n, c] : Charts_) {
    TSeries* main = c.Control ? c.Control->Chart().BaseSeries() : nullptr;
    if (!main) continue;
    const TSymbolRec rec = SecurityOf(*main);
    if (!IsValidSymbolRec(rec)) continue;
    TSeriesData* data = main->GetSeriesData();
    const TDateTime from =
        data && data->RecordCount() > 0 ? data->GetLastDate() : IncMonth(Today(), -months);
    if (!IsPending(rec)) Pending_.push_back(rec);
    if (router) router->RequestData(rec, this, from, 4, 2);
  }
  ShowPendingState();
}

void TfrmFrames::ReloadChartsOf(const TSymbolRec& Record, TVKTSecurity* Security) {
  if (!Security) return;
  for (auto& [n, c] : Charts_) {
    if (!c.Control) continue;
    TCharter& chart = c.Control->Chart();
    TSeries* main = chart.BaseSeries();
    if (!main || !SameText(main->Symbol, Record.Symbol) || !SameText(main->Exchange, Record.Exchange) ||
        main->Occurrence != Record.Occurrence)
      continue;
    TSeriesData* old = main->GetSeriesData();
    // The old data stay owned until the window goes: a series may still name them.
    TSeriesData* fresh = KeepData(n, SecurityPriceData(Security));
    {
      TChartUpdate update(chart);
      const TDataCompression compression = chart.Compression();
      const int periods = chart.CompressionPeriods();
      TChartWindowList& panes = chart.GetChartWindows();
      for (int p = 0; p < panes.Count(); ++p) {
        TChartWindow* pane = panes.GetWindow(p);
        for (int i = 0; i < pane->SeriesCount(); ++i)
          if (pane->GetSeries(i) == main || pane->GetSeries(i)->GetSeriesData() == old)
            pane->GetSeries(i)->SetSeriesData(fresh);
      }
      if (main->GetSeriesData() != fresh) main->SetSeriesData(fresh);
      chart.SetBaseSeries(main);
      chart.SetCompression(compression, periods);
      chart.SetEndDate(std::max(chart.RightDate(), fresh->GetLastDate()));
    }
    BindStudyPrices(chart);
    c.Control->SyncScrollBar();
    c.Control->update();
  }
  SetTrainingLimits();
}

void TfrmFrames::SetupChartLook(TCharter& Chart) {
  TChartUpdate update(Chart);
  StyleProgramChart(Chart, 1);
  // A page's first pane takes the main series itself rather than a copy.
  Chart.OnGetSeries = [](TCharter* C, const std::string&) -> TSeries* {
    TChartWindow* first = C->GetChartWindows().GetWindow(0);
    return first && first->SeriesCount() == 0 ? C->BaseSeries() : nullptr;
  };
}

void TfrmFrames::BindStudyPrices(TCharter& Chart) {
  // The studies live in the chart: they never ask after it has gone.
  BindSecondaryPrices(Chart, [this, chart = &Chart](const std::string& Code, TVKTDataRecordArray& Records, int,
                                                     const std::string& Exchange) {
    ReadSecondaryPrices(Code, Exchange, SecurityKindOf(chart->Compression()), Records, LastReported_);
  });
}

TSeriesData* TfrmFrames::SharedPriceData(TCharter* Chart, TSeries* Series, const std::string& Symbol) {
  TSeries* main = Chart ? Chart->BaseSeries() : nullptr;
  TSeriesData* data = main ? main->GetSeriesData() : nullptr;
  if (!data) return nullptr;
  if (Series == main) return data;
  if (Series && !dynamic_cast<TMainSeries*>(Series) && SameText(Symbol, data->Symbol())) return data;
  return nullptr;
}

void TfrmFrames::ShowPendingState() {
  if (btnDataOnDemand) btnDataOnDemand->setChecked(!Pending_.empty());
}

void TfrmFrames::SetCompression(TDataCompression Code) {
  TCharter* chart = GetSelectedChart();
  if (!chart) return;
  {
    TChartUpdate update(*chart);
    chart->SetCompression(Code, 1);
  }
  UpdateCompressionButtons();
}

void TfrmFrames::UpdateCompressionButtons() {
  TCharter* chart = GetSelectedChart();
  if (!chart || !btnCompression) return;
  auto it = CompressionButtons_.find(chart->Compression());
  if (it == CompressionButtons_.end()) return;  // other compressions leave the buttons
  for (auto& [code, a] : CompressionButtons_) a->setChecked(false);
  it->second->setChecked(true);
  btnCompression->setText(it->second->text());
}

void TfrmFrames::SetDrawingToolsVisible(bool Visible) {
  TCharter* chart = GetSelectedChart();
  if (!chart) {
    btnFloatingDrawingTools->setChecked(false);
    if (OnShowDrawingTools) OnShowDrawingTools(false, nullptr);
    return;
  }
  btnFloatingDrawingTools->setChecked(Visible);
  if (OnShowDrawingTools) OnShowDrawingTools(Visible, Visible ? chart : nullptr);
  if (Visible)
    if (TChartControl* c = ChartIn(Selected_)) c->setFocus();
}

void TfrmFrames::AddIndicator() {
  TCharter* chart = GetSelectedChart();
  if (!chart) return;
  if (AddIndicatorToChart(*chart, this)) {
    BindStudyPrices(*chart);
    chart->SetModified(true);
  }
  if (TChartControl* c = ChartIn(Selected_)) c->update();
}

void TfrmFrames::AddHiLite() {
  TCharter* chart = GetSelectedChart();
  if (!chart) return;
  if (AddHiLiteToChart(*chart, this)) chart->SetModified(true);
  if (TChartControl* c = ChartIn(Selected_)) c->update();
}

std::vector<TTradeItem> TfrmFrames::GetTradeItems() const { return ChartTradeItems(GetSelectedChart()); }

std::vector<TTradeItem> ChartTradeItems(TCharter* Chart) {
  std::vector<TTradeItem> items;
  TSeries* main = Chart ? Chart->BaseSeries() : nullptr;
  if (!main || main->Symbol.empty()) return items;
  TTradeItem item;
  ClearSymbolRec(item.Symbol);
  TSeriesData* data = main->GetSeriesData();
  item.Symbol.Symbol = data ? data->Symbol() : main->Symbol;
  item.Symbol.Exchange = data ? data->Exchange() : main->Exchange;
  item.Symbol.Occurrence = data ? data->Occurrence() : main->Occurrence;
  if (data) item.Symbol.Description = data->Description();
  TSecurityServices::GetInstrument(item.Symbol, item.Symbol.Instrument);
  item.Quantity = 1;
  items.push_back(item);
  return items;
}

void TfrmFrames::PlaceTrade(int Action) { PlaceChartTrade(GetSelectedChart(), Action); }

void PlaceChartTrade(TCharter* Chart, int Action) {
  std::vector<TTradeItem> items = ChartTradeItems(Chart);
  if (items.empty()) {
    if (ChartActionHooks().PlaceBlankStockOrder) ChartActionHooks().PlaceBlankStockOrder(Action);
    return;
  }
  for (TTradeItem& item : items) item.Action = Action;
  if (ChartActionHooks().PlaceTrade) ChartActionHooks().PlaceTrade(items);
}

bool TfrmFrames::SaveSplitScreen() { return SaveAs() && SavePage(); }

bool TfrmFrames::GetDataWindowVisible() { return btnData && btnData->isChecked(); }

void TfrmFrames::SetDataWindowVisible(bool Visible) {
  if (btnData) btnData->setChecked(Visible);
}

// ---------------------------------------------------------------------------
// Keys, panel clicks and the chart's focus

int TfrmFrames::NumberOf(const QObject* Object) const {
  for (const QObject* o = Object; o; o = o->parent()) {
    const QString name = o->objectName();
    if (name.startsWith("pnlFrameLayout") && name != "pnlFrameLayoutMain") {
      bool ok = false;
      const int n = name.mid(14).toInt(&ok);
      if (ok) return n;
    }
    if (o == this) break;
  }
  return 0;
}

void TfrmFrames::WatchPanels() {
  for (int n = 1; n <= PanelCounter(); ++n) {
    QFrame* panel = Panel(n);
    if (!panel || panel->property("Watched").toBool()) continue;
    panel->setProperty("Watched", true);
    panel->installEventFilter(this);
    if (auto* caption = panel->findChild<QLabel*>("lblCaption")) {
      caption->installEventFilter(this);
      if (caption->text().isEmpty() && !ChartIn(n)) caption->setText("Click to Fill this Panel");
    }
  }
}

void TfrmFrames::WatchChart(TChartControl* Control) {
  Control->installEventFilter(this);
  // The chart's own Buy and Sell trade its security.
  Control->Chart().OnTradeRequest = [this, Control](TCharter*, bool Buy) {
    if (const int n = NumberOf(Control); n && n != Selected_) SelectPanel(n);
    PlaceTrade(Buy ? kTradeActionBuy : kTradeActionSell);
  };
}

bool TfrmFrames::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress) {
    const int n = NumberOf(Watched);
    if (n && !ChartIn(n) && !qobject_cast<TChartControl*>(Watched)) {
      FillPanel(n);
      return true;
    }
  } else if (auto* control = qobject_cast<TChartControl*>(Watched)) {
    if (Event->type() == QEvent::FocusIn) {
      const int n = NumberOf(control);
      if (n && n != Selected_) SelectPanel(n);
    } else if (Event->type() == QEvent::KeyPress && CommandKey(static_cast<QKeyEvent*>(Event), true)) {
      return true;
    }
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

bool TfrmFrames::CommandKey(QKeyEvent* Event, bool OverChart) {
  const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier) return false;
  switch (Event->key()) {
    case Qt::Key_F5:
      btnData->setChecked(!btnData->isChecked());
      if (IMainFrame* main = TGlobalForms::MainForm()) main->SetDataWindowVisible(btnData->isChecked());
      return true;
    case Qt::Key_F6:
      if (TCharter* chart = GetSelectedChart()) chart->ExecutePropertiesDialog();
      return true;
    case Qt::Key_F7: ChangeSpacing(1); return true;
    case Qt::Key_F8: ChangeSpacing(-1); return true;
    default: break;
  }
  // Letters and digits name a symbol only when typed over the selected chart.
  const QString text = Event->text();
  if (!OverChart || text.size() != 1 || !GetSelectedChart()) return false;
  const QChar c = text.at(0);
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  const bool digit = c >= '0' && c <= '9';
  if (!letter && !digit) return false;
  QuickSymbolEntry(c.toLatin1());
  return true;
}

// ---------------------------------------------------------------------------
// The new-chart dialog over a chart or an empty panel

void TfrmFrames::QuickSymbolEntry(char Character) {
  TCharter* chart = GetSelectedChart();
  if (!chart) return;
  const int panel = Selected_;
  TfrmNewChart dialog(nullptr);
  dialog.SetChartOption(2);
  if (TSeries* main = chart->BaseSeries()) dialog.SetChartType(main->GetTypeName());
  dialog.FirstShow = false;
  dialog.SetSymbolText(std::string(1, Character));
  dialog.SetChartPagesVisible(false);
  dialog.SetTemplateVisible(false);
  if (FormMode_ == 0) {
    dialog.SplitScreenForm = true;
    dialog.SetChartPagesVisible(true);
    dialog.SetOptionsVisible(false);
  }
  const int result = dialog.exec();
  if (result == TfrmNewChart::mrSavedCharts) {
    // The chosen page takes the selected chart's panel.
    const std::string file = ChooseChartPage(this);
    if (!file.empty()) LoadChartPageIntoPanel(panel, file);
    return;
  }
  if (result != QDialog::Accepted) return;
  TVKTSecurity* security = FindChosenSecurity(dialog, 2);
  if (!security) return;
  ApplyNewChartChoice(dialog.ChartOption, dialog.ChartType, dialog.GetTemplateFile(), security);
}

void TfrmFrames::FillPanel(int N) {
  if (!Panel(N) || ChartIn(N)) return;
  TfrmNewChart dialog(this);
  dialog.SplitScreenForm = true;
  dialog.SetChartPagesVisible(true);
  dialog.SetOptionsVisible(false);
  dialog.SetTemplateVisible(false);
  const int result = dialog.exec();
  if (result == TfrmNewChart::mrSavedCharts) {
    const std::string file = ChooseChartPage(this);
    if (!file.empty()) LoadChartPageIntoPanel(N, file);
    return;
  }
  if (result != QDialog::Accepted) return;
  ChooseSecurityForPanel(N, ChosenSymbolRec(dialog), dialog.ChartType);
}

}  // namespace mivo
