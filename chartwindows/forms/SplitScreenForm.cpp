#include "chartwindows/forms/SplitScreenForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "chart/MIVOCharterBarSeries.h"
#include "chart/MIVOCharter.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/ChartSecurityActions.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "core/SymbolListUnit.h"
#include "core/VKTDataClasses.h"
#include "base/DateTime.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "chart/ChartRegistries.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/OpenSaveDialogUnit.h"

namespace mivo {

namespace {
QDate ToQDate(TDateTime d) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(d)); }
TDateTime FromQDate(const QDate& d) { return static_cast<double>(QDate(1899, 12, 30).daysTo(d)); }
bool SameSecurity(const TSymbolRec& a, const TSymbolRec& b) {
  return SameText(a.Symbol, b.Symbol) && SameText(a.Exchange, b.Exchange) && a.Occurrence == b.Occurrence;
}
}  // namespace

TfrmFrames::TfrmFrames(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmFrames");
  FormType = tabSplitScreen;
  setWindowTitle("Split Screen");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  dxBarChart = new QToolBar(this);
  dxBarChart->setObjectName("dxBarChart");
  v->addWidget(dxBarChart);
  BuildCommandButtons();
  btnCrosshair = dxBarChart->addAction("Cross Hair");
  btnCrosshair->setObjectName("btnCrosshair");
  btnCrosshair->setToolTip("Toggle Crosshair");
  btnCrosshair->setCheckable(true);
  connect(btnCrosshair, &QAction::toggled, this, [this](bool down) {
    for (auto& [n, c] : Charts_) {
      if (!c.Control) continue;
      {
        TChartUpdate bracket(c.Control->Chart());
        c.Control->Chart().SetCrosshairVisible(down);
      }
      c.Control->update();
    }
  });
  BuildChartButtons();
  dxBarChart->addSeparator();
  btnIncreaseSpacing = dxBarChart->addAction("Increase Spacing");
  btnIncreaseSpacing->setObjectName("btnIncreaseSpacing");
  connect(btnIncreaseSpacing, &QAction::triggered, this, [this] { ChangeSpacing(1); });
  btnDecreaseSpacing = dxBarChart->addAction("Decrease Spacing");
  btnDecreaseSpacing->setObjectName("btnDecreaseSpacing");
  connect(btnDecreaseSpacing, &QAction::triggered, this, [this] { ChangeSpacing(-1); });
  dxBarChart->addSeparator();
  auto training = [this](const char* name, const char* caption, int step) {
    QAction* a = dxBarChart->addAction(caption);
    a->setObjectName(name);
    TrainingControls_.push_back(a);
    connect(a, &QAction::triggered, this, [this, step] {
      {
        const QSignalBlocker block(dtTradeDate);
        if (step == 0) dtTradeDate->setDate(dtTradeDate->minimumDate());
        else if (step == 1000) dtTradeDate->setDate(dtTradeDate->maximumDate());
        else StepTradeDate(step);
      }
      TradeDateChanged();
    });
  };
  training("btnFirstDay", "First Day", 0);
  training("btnPreviousWeek", "Previous Week", -7);
  training("btnPreviousDay", "Previous Day", -1);
  dtTradeDate = new QDateEdit(this);
  dtTradeDate->setObjectName("dtTradeDate");
  dtTradeDate->setDisplayFormat("dd/MM/yyyy");
  dtTradeDate->setCalendarPopup(true);
  // A date typed or picked is applied as a step to it would be.
  connect(dtTradeDate, &QDateEdit::dateChanged, this, [this] { TradeDateChanged(); });
  TrainingControls_.push_back(dxBarChart->addWidget(dtTradeDate));
  training("btnNextDay", "Next Day", 1);
  training("btnNextWeek", "Next Week", 7);
  training("btnLastDay", "Last Day", 1000);
  Panels_ = new TFramePanels(this);
  Panels_->setObjectName("pnlFrameLayoutMain");
  v->addWidget(Panels_, 1);
  WatchPanels();
  SetFormMode(0);
  SetupPrintCommands();
  OnShowDrawingTools = [this](bool Show, TCharter*) { ShowDrawingTools(Show); };
  if (TfrmDataWindow* data = TGlobalForms::DataWindow()) {
    data->AddClient(this);
    DataWindow_ = data;
  }
  resize(900, 600);
}

TfrmFrames::~TfrmFrames() {
  if (auto* data = static_cast<TfrmDataWindow*>(DataWindow_.data())) data->RemoveClient(this);
  FreeCharts();
}

void TfrmFrames::FreeCharts() {
  // The charts go before the data their series draw.
  for (auto& [n, c] : Charts_) {
    delete c.Control;
    c.Control = nullptr;
  }
  Charts_.clear();
}

std::string TfrmFrames::GetTabCaption() {
  if (!PageName.empty()) return PageName;
  return FormMode_ == 1 ? "Chart Training" : "Split Screen";
}

std::string TfrmFrames::GetWindowTitle() {
  std::string t = FormMode_ == 1 ? "Chart Training" : "Split Screen";
  return PageName.empty() ? t : t + " - " + PageName;
}

QWidget* TfrmFrames::GetCharter() {
  auto it = Charts_.find(Selected_);
  return it == Charts_.end() ? nullptr : it->second.Control;
}

TChartControl* TfrmFrames::ChartIn(int N) const {
  auto it = Charts_.find(N);
  return it == Charts_.end() ? nullptr : it->second.Control;
}

TCharter* TfrmFrames::GetSelectedChart() const {
  TChartControl* c = ChartIn(Selected_);
  return c ? &c->Chart() : nullptr;
}

void TfrmFrames::SelectPanel(int N) {
  Selected_ = N;
  for (int i = 1; i <= PanelCounter(); ++i)
    if (QFrame* p = Panel(i)) p->setProperty("Checked", i == N);
  UpdateSpacingButtons();
  if (DrawingTools_) DrawingTools_->SetChart(ChartIn(N));
  UpdateCompressionButtons();
  // The floating drawing tools work on the selected chart.
  if (OnShowDrawingTools && btnFloatingDrawingTools->isChecked())
    OnShowDrawingTools(true, GetSelectedChart());
}

void TfrmFrames::ApplyLayout(std::unique_ptr<TFrameLayout> Layout) {
  Panels_->ApplyLayout(std::move(Layout));
  LayoutChanged_ = true;
  WatchPanels();
}

void TfrmFrames::SetFormMode(std::uint8_t Mode) {
  FormMode_ = Mode;
  for (QAction* a : TrainingControls_) a->setVisible(Mode == 1);
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
}

void TfrmFrames::SetPageName(const std::string& Name) {
  PageName = Name;
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
  Notify(3, "");
}

// ---------------------------------------------------------------------------
// Charts

TChartControl* TfrmFrames::CreateChartIn(int N) {
  QFrame* panel = Panel(N);
  if (!panel) return nullptr;
  if (TChartControl* existing = ChartIn(N)) return existing;
  auto* control = new TChartControl(panel);
  LayoutChanged_ = true;
  control->setObjectName(QString("Charter%1").arg(N));
  if (auto* caption = panel->findChild<QWidget*>("lblCaption")) caption->hide();
  panel->layout()->addWidget(control);
  Charts_[N].Control = control;
  WatchChart(control);
  SetupChart(control->Chart(), N);
  control->show();
  return control;
}

void TfrmFrames::RemoveChartFrom(int N) {
  auto it = Charts_.find(N);
  if (it == Charts_.end()) return;
  // The chart goes before the data its series draw.
  delete it->second.Control;
  Charts_.erase(it);
  if (QFrame* panel = Panel(N))
    if (auto* caption = panel->findChild<QWidget*>("lblCaption")) caption->show();
}

void TfrmFrames::SetupChart(TCharter& Chart, int N) {
  SetupChartLook(Chart);
  Chart.OnGetSeriesDataSource = [this, N](TCharter* C, TSeries* S, const std::string& Symbol,
                                          const std::string& Exchange, std::int32_t Occurrence) {
    if (TSeriesData* shared = SharedPriceData(C, S, Symbol)) return shared;
    return DataFor(N, Symbol, Exchange, Occurrence);
  };
  Chart.OnMouseMoveOverDataBar = [this, N](void*, TDateTime Date) { SyncCrosshair(N, Date); };
  // The chart under the mouse fills the data window while its button is down.
  Chart.HasDataWindows = true;
  Chart.OnOutputDataValues = [this](TCharter*, const std::vector<std::string>& Lines) {
    if (btnData && btnData->isChecked() && DataWindow_) static_cast<TfrmDataWindow*>(DataWindow_.data())->SetLines(Lines);
  };
  Chart.SetCrosshairVisible(btnCrosshair->isChecked());
  Chart.OnSettingsChanged = [this, N](TCharter* c) {
    c->SetModified(true);
    SelectPanel(N);
  };
  SetupChartPrinting(Chart, N);
}

TSeriesData* TfrmFrames::DataFor(int N, const std::string& Symbol, const std::string& Exchange,
                                 std::int32_t Occurrence) {
  TSymbolRec rec;
  ClearSymbolRec(rec);
  rec.Symbol = Symbol;
  rec.Exchange = Exchange;
  rec.Occurrence = Occurrence;
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(rec, requested, 0, 2);
  auto data = std::make_unique<TSeriesData>();
  if (requested && !IsPending(rec)) Pending_.push_back(rec);
  if (security) {
    security->FillSeriesData(*data);
    // Captions name the security.
    std::string description;
    TSecurityServices::GetSymbolRecDescription(rec, description);
    if (description.empty()) description = security->GetDescription();
    data->SetDescription(description.empty() ? Symbol : description);
  } else {
    data->SetDescription(Symbol);
  }
  data->SetSymbol(Symbol);
  data->SetExchange(Exchange);
  data->SetOccurrence(Occurrence);
  Charts_[N].Data.push_back(std::move(data));
  return Charts_[N].Data.back().get();
}

bool TfrmFrames::IsPending(const TSymbolRec& R) const {
  for (const TSymbolRec& p : Pending_)
    if (SameSecurity(p, R)) return true;
  return false;
}

void TfrmFrames::LoadSecurityIntoPanel(int N, TVKTSecurity* Security, const std::string& Kind) {
  if (!Security) return;
  TChartControl* control = CreateChartIn(N);
  if (!control) return;
  Waiting_.erase(N);
  SelectPanel(N);
  TCharter& chart = control->Chart();
  LayoutChanged_ = true;
  std::unique_ptr<TSeriesData> data = SecurityPriceData(Security);
  TSeriesData* raw = data.get();
  {
    TChartUpdate bracket(chart);
    chart.SetChartSize(std::max(control->height(), 200), std::max(control->width(), 200));
    TSeries* series = chart.BaseSeries();
    if (!series) {
      std::unique_ptr<TSeries> owned = CreateSeriesOfKind(Kind);
      series = owned.get();
      chart.GetChartWindows().GetWindow(0)->AddSeries(std::move(owned));
    }
    series->Symbol = Security->GetSymbol();
    series->Exchange = Security->GetExchange();
    series->Occurrence = Security->GetOccurrence();
    series->SetSeriesData(raw);
    chart.SetBaseSeries(series);
  }
  Charts_[N].Data.push_back(std::move(data));
  BindStudyPrices(chart);
  control->SyncScrollBar();
  control->update();
  SetTrainingLimits();
}

void TfrmFrames::ApplyNewChartChoice(int Option, const std::string& Kind, const std::string& Template,
                                     TVKTSecurity* Security) {
  if (!Security) return;
  switch (Option) {
    case 0:
      // A chart window of the security in the chosen kind at its own compression.
      OpenChartWindowFor(Security, Kind, dcDaily, 0, Template);
      break;
    case 2:
      if (FormMode_ == 1) {
        // In training every chart keeps its own kind.
        for (auto& [n, c] : Charts_)
          if (c.Control) ReplaceChartSecurity(n, Security);
      } else if (ChartIn(Selected_)) {
        ReplaceChartSecurity(Selected_, Security, Kind);
      }
      break;
    case 3: {
      if (IsSwingKind(Kind)) {
        MessageDlg("A Swing Chart cannot be overlayed on another Chart.", mtInformation, {mbOK});
        return;
      }
      TChartControl* control = ChartIn(Selected_);
      if (!control) return;
      const int n = Selected_;
      OverlayChartSecurity(control->Chart(), Security, Kind,
                           [this, n](std::unique_ptr<TSeriesData> d) { return KeepData(n, std::move(d)); }, this);
      control->update();
      break;
    }
    default:
      break;
  }
}

void TfrmFrames::ReplaceChartSecurity(int N, TVKTSecurity* Security, const std::string& Kind) {
  TChartControl* control = ChartIn(N);
  if (!control || !Security) return;
  LayoutChanged_ = true;
  TCharter& chart = control->Chart();
  TSeries* main = chart.BaseSeries();
  if (!main) {
    LoadSecurityIntoPanel(N, Security, Kind.empty() ? "Bar" : Kind);
    return;
  }
  // The old data stay owned until the window goes: a series may still name them.
  mivo::ReplaceChartSecurity(chart, Security, Kind.empty() ? main->GetTypeName() : Kind,
                       [this, N](std::unique_ptr<TSeriesData> d) { return KeepData(N, std::move(d)); });
  control->SyncScrollBar();
  control->update();
  SetTrainingLimits();
}

TSeriesData* TfrmFrames::KeepData(int N, std::unique_ptr<TSeriesData> Data) {
  Charts_[N].Data.push_back(std::move(Data));
  return Charts_[N].Data.back().get();
}

void TfrmFrames::ChooseSecurityForPanel(int N, const TSymbolRec& Record, const std::string& Kind) {
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(Record, requested, 0, 2);
  if (requested) {
    WaitInPanel(N, Record, Kind);
    return;
  }
  if (security) LoadSecurityIntoPanel(N, security, Kind);
}

void TfrmFrames::WaitInPanel(int N, const TSymbolRec& Record, const std::string& Kind) {
  Waiting_[N] = {Record, Kind};
  if (!IsPending(Record)) Pending_.push_back(Record);
  // The empty panel names what it waits for.
  if (QFrame* panel = Panel(N))
    if (auto* caption = panel->findChild<QLabel*>("lblCaption"))
      caption->setText(QString::fromStdString(Record.Description.empty() ? Record.Symbol : Record.Description));
  ShowPendingState();
}

void TfrmFrames::SetTrainingSymbol(const TSymbolRec& Record, TVKTSecurity* Security) {
  const std::pair<int, const char*> panels[] = {{1, "Time Swing"}, {2, "Bar"}};
  for (const auto& [n, kind] : panels) {
    if (Security)
      LoadSecurityIntoPanel(n, Security, kind);
    else
      WaitInPanel(n, Record, kind);
  }
}

void TfrmFrames::DataArrived(const std::string& Key) {
  TSymbolRec rec;
  KeyToSymbolRec(Key, rec);
  if (!IsValidSymbolRec(rec)) return;
  std::erase_if(Pending_, [&](const TSymbolRec& p) { return SameSecurity(p, rec); });
  std::vector<std::pair<int, std::string>> filled;
  for (auto& [n, waiting] : Waiting_)
    if (SameSecurity(waiting.Record, rec)) filled.emplace_back(n, waiting.Kind);
  ShowPendingState();
  TVKTSecurity* security = TSecurityServices::FindSecurity(rec, 2, 2);
  for (const auto& [n, kind] : filled) LoadSecurityIntoPanel(n, security, kind);
  if (filled.empty()) ReloadChartsOf(rec, security);
}

bool TfrmFrames::LoadChartPageIntoPanel(int N, const std::string& File) {
  if (!std::filesystem::exists(File)) return false;
  // A page is a document of its own: one that cannot be read is named in a
  // box, and the panel keeps what it showed.
  TObjectFiler filer;
  TObjectFilerObject* object = nullptr;
  if (!TGlobalForms::LoadDocument(File, [&] {
        filer.LoadFromFile(File);
        object = filer.Objects().FindByName("Chart");
        if (!object) throw Exception("The file holds no chart.");
        const std::string problem = ChartDocumentProblem(*object);
        if (!problem.empty()) throw Exception(problem);
      }))
    return false;
  const bool fresh = !ChartIn(N);
  TChartControl* control = CreateChartIn(N);
  if (!control) return false;
  SelectPanel(N);
  TCharter& chart = control->Chart();
  const bool loaded = TGlobalForms::LoadDocument(File, [&] {
    TChartUpdate bracket(chart);
    chart.SetChartSize(std::max(control->height(), 200), std::max(control->width(), 200));
    chart.LoadFromFiler(*object);
    chart.SetModified(false);
  });
  if (!loaded && fresh) {
    RemoveChartFrom(N);
    return false;
  }
  if (loaded) {
    BindStudyPrices(chart);
    AddPriceTarget(chart);
    chart.SetModified(false);
  }
  control->SyncScrollBar();
  SetTrainingLimits();
  return loaded;
}

void TfrmFrames::AddPriceTarget(TCharter& Chart) {
  TSeries* main = Chart.BaseSeries();
  TSeriesData* data = main ? main->GetSeriesData() : nullptr;
  TChartWindow* first = Chart.GetChartWindows().GetWindow(0);
  if (!data || !first || first->SeriesCount() == 0 || !MainDatabase) return;
  for (int i = 0; i < Chart.DrawingToolCount(); ++i)
    if (SameText(Chart.GetDrawingTool(i)->GetName(), "Price Target")) return;
  TSymbolRec symbol;
  symbol.Symbol = data->Symbol();
  symbol.Exchange = data->Exchange();
  symbol.Occurrence = data->Occurrence();
  TDateTime start = 0, end = 0;
  double startValue = 0, endValue = 0;
  try {
    if (!MainDatabase->GetPriceTarget(symbol, start, endValue, startValue, end)) return;
  } catch (const std::exception&) {
    return;  // an unreadable target is not drawn
  }
  TDrawingToolAgent* agent = DrawingToolRegister().GetAgent(DrawingToolRegister().IndexOf("Price Target"));
  std::unique_ptr<TDrawingTool> made = agent ? agent->CreateTool() : nullptr;
  if (!made) return;
  TDrawingTool* tool = Chart.AddDrawingTool(std::move(made));
  tool->SetChartWindow(first);
  tool->SetSeries(first->GetSeries(0));
  TChartUpdate bracket(Chart);
  const TDateTime d = std::floor(std::max(end, start)) + 5;
  if (!Chart.DateArray().empty() && d > Chart.DateArray().back()) Chart.SetEndDate(d);
  tool->StartDate = start;
  tool->StartValue = startValue;
  tool->EndDate = end;
  tool->EndValue = endValue;
  TPriceScale* scale = main->PriceScale();
  scale->IncludeHigh = std::max(startValue, endValue);
  scale->IncludeLow = std::min(startValue, endValue);
  scale->IncludeHighSet = scale->IncludeLowSet = true;
  tool->Recalculate();
  const TDateTime m = std::floor(std::max(data->GetLastDate(), d)) + 5;
  if (!Chart.DateArray().empty() && m < Chart.DateArray().back()) Chart.SetEndDate(m);
}

// ---------------------------------------------------------------------------
// Pages

bool TfrmFrames::SaveAs() {
  std::string file = FileName;
  std::string folder = FileName.empty() ? (MainProgramFolder() / "Chart Pages").string()
                                        : std::filesystem::path(FileName).parent_path().string();
  if (!ExecuteFileDialog(this, "mcs", "Split Screen Chart (*.mcs)|*.mcs", folder, "Save Split Screen Chart As...",
                         file, false, true, true, false, false))
    return false;
  SetPageName(std::filesystem::path(file).stem().string());
  FileName = file;
  return true;
}

void TfrmFrames::WritePage(TObjectFiler& Filer) {
  TObjectFilerObject* layout = Filer.GetObject("FrameLayout");
  layout->WriteInteger("FormMode", FormMode_);
  if (const TFrameLayout* l = Panels_->Layout()) l->SaveToFiler(*layout);
  TObjectFilerObject* list = Filer.GetObject("ChartList");
  for (auto& [n, c] : Charts_) {
    if (!c.Control) continue;
    auto chart = std::make_unique<TObjectFilerObject>("Chart");
    chart->WriteInteger("WindowIndex", n);
    chart->WriteBoolean("ChartPage", c.FromPage);
    chart->WriteString("ChartPageFilename", c.FromPage ? ChartPageFiles[n] : std::string());
    if (!c.FromPage) c.Control->Chart().SaveToFiler(*chart, false);
    list->Objects().Add(std::move(chart));
  }
}

bool TfrmFrames::PageChanged() const {
  if (LayoutChanged_) return true;
  for (const auto& [n, c] : Charts_)
    if (c.Control && c.Control->Chart().Modified()) return true;
  return false;
}

bool TfrmFrames::SavePage() {
  TObjectFiler filer;
  WritePage(filer);
  try {
    filer.SaveToFile(FileName);
  } catch (const Exception& e) {
    MessageDlg(e.Message(), mtError, {mbOK});
    return false;
  }
  for (auto& [n, c] : Charts_)
    if (c.Control) c.Control->Chart().SetModified(false);
  LayoutChanged_ = false;
  Notify(20, "");
  return true;
}

void TfrmFrames::LoadPage(const std::string& File) {
  // Opened as a document: what fails goes to the opener's guard, which names
  // the file and closes this new window.
  if (!std::filesystem::exists(File)) throw Exception("The file does not exist.");
  FileName = File;
  TObjectFiler filer;
  filer.LoadFromFile(File);
  TObjectFilerObject* layoutObject = filer.Objects().FindByName("FrameLayout");
  if (!layoutObject) return;
  auto layout = std::make_unique<TFrameLayout>();
  layout->LoadFromFiler(*layoutObject);
  // Each frame nests the window's panels one level deeper; beyond a few
  // hundred, laying them out takes minutes for a screen nobody can use.
  if (layout->Steps->Count() > kMaxFrameSteps)
    throw Exception("The split screen has " + std::to_string(layout->Steps->Count()) +
                    " frames; at most " + std::to_string(kMaxFrameSteps) + " can be shown.");
  ApplyLayout(std::move(layout));
  SetFormMode(static_cast<std::uint8_t>(layoutObject->ReadInteger("FormMode", 0)));
  TObjectFilerObject* list = filer.Objects().FindByName("ChartList");
  if (!list) return;
  int first = 0;
  for (int i = 0; i < list->Objects().Count(); ++i) {
    TObjectFilerObject* c = list->Objects().GetItem(i);
    if (!SameText(c->Name(), "Chart")) continue;
    const int n = c->ReadInteger("WindowIndex", 0);
    const bool fromPage = c->ReadBoolean("ChartPage", false);
    if (!Panel(n)) continue;
    if (fromPage) {
      const std::string file = c->ReadString("ChartPageFilename", "");
      if (file.empty() || !std::filesystem::exists(file)) continue;  // the panel stays empty
      if (!LoadChartPageIntoPanel(n, file)) continue;
      Charts_[n].FromPage = true;
      ChartPageFiles[n] = file;
    } else {
      TChartControl* control = CreateChartIn(n);
      TCharter& chart = control->Chart();
      TChartUpdate bracket(chart);
      chart.SetChartSize(std::max(control->height(), 200), std::max(control->width(), 200));
      chart.LoadFromFiler(*c);
      chart.SetModified(false);
      BindStudyPrices(chart);
    }
    if (TSeries* main = Charts_[n].Control->Chart().BaseSeries()) {
      const TSymbolRec rec = SecurityOf(*main);
      if (IsPending(rec)) Waiting_[n] = {rec};
    }
    Charts_[n].Control->SyncScrollBar();
    if (!first) first = n;
  }
  if (first) SelectPanel(first);
  SetTrainingLimits();
  LayoutChanged_ = false;
}

void TfrmFrames::LoadFile(const std::string& Name, const std::string& File) {
  LoadPage(File);
  SetPageName(Name);
}

bool TfrmFrames::CloseQuery() {
  if (CloseConfirmed_) return true;
  // The main frame closes everything without saving.
  if (TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving) {
    SaveOnClose_ = false;
    CloseConfirmed_ = true;
    return true;
  }
  // A page as it was saved or read has nothing to lose.
  if (!FileName.empty() && !PageChanged()) {
    CloseConfirmed_ = true;
    return true;
  }
  if (!FileName.empty()) {
    switch (MessageDlg("Do you wish to save changes made to " + PageName + "?\r\n"
                       "If you select no, any changes you have made will be lost.",
                       mtConfirmation, {mbYes, mbNo, mbCancel})) {
      case mrYes:
        if (SaveOnClose_ && !SavePage()) return false;
        break;
      case mrNo:
        SaveOnClose_ = false;
        break;
      default:
        return false;
    }
  } else {
    switch (MessageDlg("Do you wish to Save this Split Screen Layout?", mtConfirmation, {mbYes, mbNo, mbCancel})) {
      case mrYes:
        if (!SaveAs() || !SavePage()) return false;
        break;
      case mrNo:
        break;
      default:
        return false;
    }
  }
  CloseConfirmed_ = true;
  return true;
}

void TfrmFrames::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  switch (Code) {
    case 21: {
      std::size_t semi = Data.find(';');
      if (semi != std::string::npos && Data.substr(0, semi) == PageName) SetPageName(Data.substr(semi + 1));
      break;
    }
    case 22:
      if (!PageName.empty() && Data == PageName) {
        CloseConfirmed_ = true;
        close();
      }
      break;
    case 60:
      DataArrived(Data);
      break;
    case 65:
    case 66:
    case 67:
    case 68:
    case 69: {
      TSymbolRec rec;
      KeyToSymbolRec(Data, rec);
      std::erase_if(Pending_, [&](const TSymbolRec& p) { return SameSecurity(p, rec); });
      ShowPendingState();
      break;
    }
    case 80:
    case 81:
      SetDataWindowVisible(Code == 81);
      break;
    case TfrmFloatingDrawingTools::kClosedCode:  // the palette closed itself
      if (btnFloatingDrawingTools) btnFloatingDrawingTools->setChecked(false);
      break;
    default:
      break;
  }
}

void TfrmFrames::ChangeSpacing(int Step) {
  TCharter* chart = GetSelectedChart();
  if (!chart) return;
  if ((Step > 0 && chart->BarSpacing() < TCharter::MaxBarSpacing()) ||
      (Step < 0 && chart->BarSpacing() > TCharter::MinBarSpacing()))
    chart->ChangeBarSpacingBy(Step);
  UpdateSpacingButtons();
}

void TfrmFrames::UpdateSpacingButtons() {
  TCharter* chart = GetSelectedChart();
  btnIncreaseSpacing->setEnabled(chart && chart->BarSpacing() != TCharter::MaxBarSpacing());
  btnDecreaseSpacing->setEnabled(chart && chart->BarSpacing() != TCharter::MinBarSpacing());
}

void TfrmFrames::keyPressEvent(QKeyEvent* Event) {
  if (CommandKey(Event, false)) return;
  TSubjectForm::keyPressEvent(Event);
}

void TfrmFrames::SyncCrosshair(int N, TDateTime Date) {
  if (SyncingCrosshair_ || !btnCrosshair->isChecked()) return;
  // The guard keeps the other charts' moves from coming back here.
  SyncingCrosshair_ = true;
  for (auto& [n, c] : Charts_)
    if (n != N && c.Control) c.Control->Chart().MoveCrosshairToDate(Date);
  SyncingCrosshair_ = false;
}

// ---------------------------------------------------------------------------
// Chart training

void TfrmFrames::SetTrainingLimits() {
  TDateTime first = 0, last = 0;
  for (auto& [n, c] : Charts_) {
    TSeries* main = c.Control ? c.Control->Chart().BaseSeries() : nullptr;
    TSeriesData* d = main ? main->GetSeriesData() : nullptr;
    if (!d || d->RecordCount() == 0) continue;
    if (first == 0 || d->FirstDate() < first) first = d->FirstDate();
    if (d->LastDate() > last) last = d->LastDate();
  }
  if (last == 0) return;
  QSignalBlocker block(dtTradeDate);
  dtTradeDate->setMinimumDate(ToQDate(first));
  dtTradeDate->setMaximumDate(ToQDate(last));
  dtTradeDate->setDate(ToQDate(last));
}

void TfrmFrames::StepTradeDate(int Days) {
  TDateTime d = FromQDate(dtTradeDate->date()) + Days;
  TChartControl* firstChart = Charts_.empty() ? nullptr : Charts_.begin()->second.Control;
  if (!firstChart || !firstChart->Chart().DisplayWeekends()) {
    const int day = DayOfWeek(d);
    if (day == 1) d += Days < 0 ? -2 : 1;
    else if (day == 7) d += Days < 0 ? -1 : 2;
  }
  const QDate next = ToQDate(d);
  if (next < dtTradeDate->minimumDate() || next > dtTradeDate->maximumDate()) return;
  dtTradeDate->setDate(next);
}

void TfrmFrames::TradeDateChanged() {
  const TDateTime date = FromQDate(dtTradeDate->date());
  for (auto& [n, c] : Charts_) {
    if (!c.Control) continue;
    TCharter& chart = c.Control->Chart();
    TSeries* main = chart.BaseSeries();
    if (!main || !main->GetSeriesData()) continue;
    TChartUpdate bracket(chart);
    main->GetSeriesData()->SetDateLimits(0, date);
    chart.SetBaseSeries(main);
  }
}

void RegisterSplitScreenWindow() {
  TGlobalForms::UnregisterWindowClass("Split Screen");
  TGlobalForms::RegisterWindowClass("Split Screen", FormClassOf<TfrmFrames>("TfrmFrames"));
}

TfrmFrames* OpenSplitScreenWindow(int FormMode, const std::vector<std::array<int, 3>>& Steps, const TSymbolRec& Symbol,
                                  TVKTSecurity* Security) {
  TfrmFrames* opened = nullptr;
  // No caption: the frame would hand back an open window of the same title,
  // and every untitled split screen is a window of its own.
  const std::string title = FormMode == 1 ? "Chart Training" : "Split Screen";
  TGlobalForms::OpenWindow(0, "Split Screen", "", TGlobalForms::okOpenExLocked, [&](IOpenedWindow& w) {
                             auto* frames = dynamic_cast<TfrmFrames*>(&w);
                             if (!frames) return;
                             frames->SetFormMode(static_cast<std::uint8_t>(FormMode));
                             auto layout = std::make_unique<TFrameLayout>();
                             for (const auto& s : Steps)
                               layout->AddStep(static_cast<std::uint8_t>(s[0]), s[1], s[2]);
                             frames->ApplyLayout(std::move(layout));
                             if (IsValidSymbolRec(Symbol)) frames->SetTrainingSymbol(Symbol, Security);
                             opened = frames;
                           }, nullptr, title);
  return opened;
}

void OpenFrameSplitScreen(IMainFrame&, const std::vector<TSplitStep>& Steps, const TSymbolRec& Symbol,
                          TVKTSecurity* Security) {
  std::vector<std::array<int, 3>> split;
  for (const TSplitStep& s : Steps) split.push_back({s.Direction, s.Panel, s.Percent});
  OpenSplitScreenWindow(1, split, Symbol, Security);
}

}  // namespace mivo
