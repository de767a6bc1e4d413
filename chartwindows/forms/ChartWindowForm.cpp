#include "chartwindows/forms/ChartWindowForm.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include <filesystem>

#include "chart/ChartRegistries.h"
#include "chart/MIVOCharter.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/ChartSecurityActions.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SplitScreenOpen.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SeriesDialogs.h"
#include "base/Dialogs.h"
#include "base/Exception.h"
#include "core/ObjectFilers.h"
#include "core/VKTDataClasses.h"
#include "database/MainDataModule.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/Balloon.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/OpenSaveDialogUnit.h"

namespace mivo {

namespace {

std::string BaseName(const std::string& File) { return std::filesystem::path(File).stem().string(); }
}  // namespace

TfrmChart::TfrmChart(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmChart");
  FormType = tabChart;
  AccessPages = AccessTypeBit(atDrawingTools) | AccessTypeBit(atIndicators) | AccessTypeBit(atHiLites) |
                AccessTypeBit(atChartFavourites);
  AccessPage = atDrawingTools;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Frame_ = new TFrameMivoChart(this);
  Frame_->setObjectName("FrameMivoChart1");
  Frame_->OnPendingSecurityShown = [this](TFrameMivoChart*) {
    if (!DatePending_) return;
    DatePending_ = false;
    ShowDate(TargetDate_);
  };
  BuildCommands(layout);
  TCharter& chart = Frame_->Chart();
  // What the chart properties dialog saved as default, as a split screen's charts take it.
  try {
    TChartUpdate bracket(chart);
    chart.LoadDefaultSettings();
  } catch (const std::exception&) {
    // Unreadable defaults leave the frame's own look.
  }
  chart.SetShowSignals(true);
  chart.ShowExtraToolCommand = true;
  // The frame comes read-only for embedding; in its own window the user
  // changes the chart with the mouse and keys.
  chart.AllowUserModification = true;
  chart.PromptToSaveOnModify = KelvarnSettings()->GetPromptToSaveOnModify();
  // The frame marks the chart modified on a settings change; the window
  // also keeps the save question's switch in the settings.
  auto frameHandler = chart.OnSettingsChanged;
  chart.OnSettingsChanged = [frameHandler](TCharter* c) {
    if (frameHandler) frameHandler(c);
    KelvarnSettings()->SetPromptToSaveOnModify(c->PromptToSaveOnModify);
  };
  // The chart menu's Buy and Sell trade the chart's security, as in a split screen.
  chart.OnTradeRequest = [](TCharter* Chart, bool Buy) {
    PlaceChartTrade(Chart, Buy ? kTradeActionBuy : kTradeActionSell);
  };
  Title_ = "Chart";
  SetupPrinting();
  SetupDataWindow();
  SetupEvents();
  resize(760, 460);
  // Its defaults applied, a new chart holds nothing of the user's yet.
  chart.SetModified(false);
}

TfrmChart::~TfrmChart() {
  if (DataWindow_) DataWindow_->RemoveClient(this);
  FinishNavigation();
  // The frame (and with it the chart) goes before the window's members; the
  // events of its going are no longer the window's.
  Frame_->ChartControl()->removeEventFilter(this);
  // Its balloon goes with the chart it points at.
  if (Frame_->Chart().Balloon.Visible) Balloon_->HideBalloon();
  delete Frame_;
  Frame_ = nullptr;
}

QWidget* TfrmChart::GetCharter() { return Frame_ ? Frame_->ChartControl() : nullptr; }
TCharter& TfrmChart::Chart() { return Frame_->Chart(); }
bool TfrmChart::GetModified() { return Frame_ && Frame_->Chart().Modified(); }

void TfrmChart::ShowTitle() {
  if (!FileName_.empty()) {
    Title_ = "Chart - " + BaseName(FileName_);
  } else if (TVKTSecurity* s = Frame_->Security()) {
    std::string name = s->GetDescription();
    Title_ = "Chart - " + (name.empty() ? s->GetSymbol() : name);
  } else if (!Frame_->PendingSymbol().Symbol.empty()) {
    Title_ = "Chart - " + Frame_->PendingSymbol().Symbol;
  }
  setWindowTitle(QString::fromStdString(Title_));
  ShowRating();
}

void TfrmChart::ShowRating() {
  if (ChartActionHooks().RatingName)
    Frame_->Spacer()->SetButtonCaption(btRatings, QString::fromStdString(ChartActionHooks().RatingName(Frame_->Symbol())));
}

void TfrmChart::SetChartSetup(const TChartOpenSetup& Setup) {
  PendingTemplate_ = Setup.TemplateFile;
  if (!Setup.Title.empty()) {
    Title_ = Setup.Title;
    setWindowTitle(QString::fromStdString(Title_));
  }
  TargetDate_ = Setup.TargetDate;
  DatePending_ = TargetDate_ > 0 && !Frame_->Security();
  ChartList_.Clear();
  if (Setup.ChartList) TChartListItemList::AddCopies(ChartList_, *Setup.ChartList);
  ChartList_.ItemIndex = Setup.ChartIndex;
  FindShownListEntry();
}

void TfrmChart::SetSecurity(TVKTSecurity* Security) {
  if (!Security) return;
  TSymbolRec record;
  TSecurityServices::SecurityToSymbolRec(Security, record);
  SetSymbol(record);
}

void TfrmChart::SetSymbol(const TSymbolRec& Record) {
  Frame_->LoadSymbol(Record);
  if (!PendingTemplate_.empty()) {
    std::string file = PendingTemplate_;
    PendingTemplate_.clear();
    LoadTemplate(file);
  }
  FindShownListEntry();
  if (TargetDate_ > 0) ShowDate(TargetDate_);
  DatePending_ = TargetDate_ > 0 && !Frame_->Security();
  Frame_->Chart().SetModified(false);
  ShowTitle();
}

// Opened as a document: what fails goes to the opener's guard, which names
// the file and closes this new window.
void TfrmChart::LoadFile(const std::string& /*Name*/, const std::string& File) {
  if (!std::filesystem::exists(File)) throw Exception("The file does not exist.");
  TObjectFiler filer;
  filer.LoadFromFile(File);
  TObjectFilerObject* object = filer.Objects().FindByName("Chart");
  if (!object) throw Exception("The file holds no chart.");
  Frame_->LoadChart(*object);
  FileName_ = File;
  Frame_->Chart().SetModified(false);
  ShowTitle();
}

namespace {
// The "Chart" object of a document file, or nullptr after saying why.
TObjectFilerObject* ReadChartObject(TObjectFiler& Filer, const std::string& File) {
  if (!std::filesystem::exists(File)) {
    MessageDlg("The file " + File + " does not exist.", mtError, {mbOK});
    return nullptr;
  }
  try {
    Filer.LoadFromFile(File);
  } catch (const Exception& e) {
    MessageDlg(e.Message(), mtError, {mbOK});
    return nullptr;
  }
  TObjectFilerObject* object = Filer.Objects().FindByName("Chart");
  if (!object) MessageDlg("The file " + File + " holds no chart.", mtError, {mbOK});
  return object;
}

bool WriteChart(TCharter& Chart, const std::string& File, bool AsTemplate) {
  TObjectFiler filer;
  Chart.SaveToFiler(*filer.GetObject("Chart"), AsTemplate);
  try {
    filer.SaveToFile(File);
  } catch (const Exception& e) {
    MessageDlg(e.Message(), mtError, {mbOK});
    return false;
  }
  return true;
}
}  // namespace

bool TfrmChart::SavePage(const std::string& File) {
  if (!WriteChart(Frame_->Chart(), File, false)) return false;
  FileName_ = File;
  Frame_->Chart().SetModified(false);
  ShowTitle();
  return true;
}

bool TfrmChart::SaveTemplate(const std::string& File) { return WriteChart(Frame_->Chart(), File, true); }

bool TfrmChart::LoadPage(const std::string& File) {
  TObjectFiler filer;
  TObjectFilerObject* object = ReadChartObject(filer, File);
  if (!object) return false;
  if (!TGlobalForms::LoadDocument(File, [&] {
        const std::string problem = ChartDocumentProblem(*object);
        if (!problem.empty()) throw Exception(problem);
      }))
    return false;
  Frame_->LoadChart(*object);
  FileName_ = File;
  Frame_->Chart().SetModified(false);
  ShowTitle();
  return true;
}

bool TfrmChart::LoadTemplate(const std::string& File) {
  TObjectFiler filer;
  TObjectFilerObject* object = ReadChartObject(filer, File);
  if (!object) return false;
  // What the chart would refuse is found before the chart shown is touched.
  if (!TGlobalForms::LoadDocument(File, [&] {
        const std::string problem = ChartDocumentProblem(*object);
        if (!problem.empty()) throw Exception(problem);
      }))
    return false;
  // The template's main series stands for the security already shown.
  Frame_->LoadChart(*object);
  Frame_->Chart().SetModified(true);
  return true;
}

void TfrmChart::SetOption(const std::string& Option, int Value) {
  if (Option == "PrecomputedScanMode") SetPrecomputedScanMode(Value != 0);
}

TChartWindowHooks& ChartWindowHooks() {
  static TChartWindowHooks hooks;
  return hooks;
}

void TfrmChart::SetPrecomputedScanMode(bool On) {
  PrecomputedScanMode_ = On;
  if (On && !PrecomputedPanel_ && ChartWindowHooks().PrecomputedScans) {
    PrecomputedPanel_ =
        ChartWindowHooks().PrecomputedScans(Splitter_, [this](const TSymbolRec& Symbol) { PrecomputedChose(Symbol); });
    if (PrecomputedPanel_) {
      Splitter_->insertWidget(0, PrecomputedPanel_);
      Splitter_->setStretchFactor(0, 0);
      Splitter_->setStretchFactor(Splitter_->count() - 1, 1);
      Splitter_->setSizes({280, std::max(200, width() - 280)});
    }
  }
  if (PrecomputedPanel_) PrecomputedPanel_->setVisible(On);
}

void TfrmChart::PrecomputedChose(const TSymbolRec& Symbol) {
  if (Symbol.Symbol.empty()) return;
  TVKTSecurity* security = TSecurityServices::FindSecurityByCode(Symbol.Symbol, Symbol.Exchange,
                                                                std::max(1, Symbol.Occurrence), 2);
  if (!security) {
    TSecurityServices::ShowNoDataMessage(Symbol);
    return;
  }
  if (Frame_->Security() == security) return;
  // Looking through the results is no change to save.
  SetSecurity(security);
  Frame_->ChartControl()->update();
}

bool TfrmChart::SaveWithPrompt() { return FileName_.empty() ? SavePageAs() : SavePage(FileName_); }

bool TfrmChart::CloseQuery() {
  TCharter& chart = Frame_->Chart();
  if (!chart.Modified() || !chart.PromptToSaveOnModify) return true;
  // The main frame closes everything without saving.
  if (TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving) return true;
  switch (MessageDlg("Do you want to save the changes to " + Title_ + "?", mtConfirmation, {mbYes, mbNo, mbCancel})) {
    case mrYes:
      return SaveWithPrompt();
    case mrNo:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// The access bar and the data window

bool TfrmChart::HasStudy(std::int32_t Kind, const std::string& Name) {
  if (Kind != kStudyOverlay && Kind != kStudyWindow && Kind != kStudyHiLite) return false;
  return Frame_->IsStudyAvailable(Kind, Name);
}

bool TfrmChart::IsStudyShown(std::int32_t Kind, const std::string& Name) {
  return Frame_->IsStudySelected(Kind, Name);
}

bool TfrmChart::SetStudyShown(std::int32_t Kind, const std::string& Name, bool Show) {
  if (Kind != kStudyOverlay && Kind != kStudyWindow && Kind != kStudyHiLite) return false;
  const bool shown = Frame_->SetStudyShown(Kind, Name, Show);
  Frame_->Chart().SetModified(true);
  if (Studies_) Studies_->Refresh();
  Frame_->ChartControl()->update();
  return shown;
}

void TfrmChart::SelectDrawingTool(const std::string& Name) {
  TCharter& chart = Frame_->Chart();
  chart.SetCurrentDrawingTool(Name);
  // A kind starts placing at once, as the palette's buttons do.
  if (!Name.empty() && Name != "Text Tool")
    if (TDrawingToolAgent* agent = DrawingToolRegister().FindAgent(Name)) chart.BeginDrawingTool(agent);
  Frame_->ChartControl()->setFocus();
}

void TfrmChart::ShowToolWindow(std::int32_t Kind) {
  if (Kind == atIndicators) {
    Studies()->show();
    Studies()->raise();
  } else if (Kind == atDrawingTools) {
    if (!DrawingTools_) {
      DrawingTools_ = new TfrmFloatingDrawingTools(this, nullptr);
      // The palette takes the chart's end-of-drawing event; the frame's own
      // handling (modified, placing ended) still runs first.
      TCharter& chart = Frame_->Chart();
      auto frameHandler = chart.OnEndDrawingTool;
      DrawingTools_->SetChart(Frame_->ChartControl());
      auto paletteHandler = chart.OnEndDrawingTool;
      chart.OnEndDrawingTool = [frameHandler, paletteHandler](void* Sender) {
        if (frameHandler) frameHandler(Sender);
        if (paletteHandler) paletteHandler(Sender);
      };
    }
    DrawingTools_->show();
    DrawingTools_->raise();
  }
}

void TfrmChart::SetupDataWindow() {
  DataWindow_ = TGlobalForms::DataWindow();
  if (DataWindow_) DataWindow_->AddClient(this);
  if (IMainFrame* main = TGlobalForms::MainForm(); main && !main->ChartClosingHook())
    main->ChartClosingHook() = [](TSubjectForm* Form) {
      if (auto* chart = qobject_cast<TfrmChart*>(Form)) chart->LeaveFrame();
    };
  TCharter& chart = Frame_->Chart();
  chart.OnOutputDataValues = [this](TCharter*, const std::vector<std::string>& Lines) { ShowDataValues(Lines); };
  chart.OnToggleDataWindow = [this](TCharter*) {
    SetDataWindowVisible(!DataWindowShown_);
    if (IMainFrame* main = TGlobalForms::MainForm()) main->SetDataWindowVisible(DataWindowShown_);
  };
  // Scrolling moves the chart under a still mouse: the values follow.
  Frame_->ChartControl()->installEventFilter(this);
}

void TfrmChart::SetDataWindowVisible(bool Visible) {
  DataWindowShown_ = Visible;
  TCharter& chart = Frame_->Chart();
  chart.HasDataWindows = Visible;
  ShowDataWindowButton();
  if (!Visible || !DataWindow_) return;
  DataWindow_->SetLines({});
  if (TSeries* main = Frame_->MainSeries(); main && main->GetSeriesData() && main->GetSeriesData()->RecordCount() > 0)
    chart.ShowDataValuesAt(main->GetSeriesData()->GetLastDate());
}

void TfrmChart::ShowDataValues(const std::vector<std::string>& Lines) {
  if (!DataWindowShown_ || !DataWindow_) return;
  // Only the chart the frame shows feeds the window.
  if (IMainFrame* main = TGlobalForms::MainForm(); main && main->CurrentWindow && main->CurrentWindow != this) return;
  DataWindow_->SetLines(Lines);
}

void TfrmChart::Update(std::int32_t Kind, const std::string& Data) {
  TSubjectForm::Update(Kind, Data);
  if (Kind == kNotifyDataWindowHidden || Kind == kNotifyDataWindowShown)
    SetDataWindowVisible(Kind == kNotifyDataWindowShown);
  if (Kind == 240) ShowRating();  // a community rating changed
}

bool TfrmChart::event(QEvent* Event) {
  // Activated again (its row, a click, Ctrl+Tab), the window brings back the
  // palettes its page took away.
  if (Event->type() == QEvent::ParentChange && !WatchingActivation_)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      WatchingActivation_ = true;
      connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] { RestoreFloatingTools(); });
      // The focus may rest on the window's frame: its Ctrl+F4 closes it too.
      sub->installEventFilter(this);
    }
  return TSubjectForm::event(Event);
}

void TfrmChart::LeaveFrame() {
  if (FullScreen_) LeaveFullScreen();
  if (DataWindow_) DataWindow_->RemoveClient(this);
  DataWindow_ = nullptr;
}

void TfrmChart::FormClose() {
  // The frame gets its parts back before the window goes.
  if (FullScreen_) LeaveFullScreen();
  TSubjectForm::FormClose();
}

namespace {
bool IsCloseKey(const QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(Event);
  return key->key() == Qt::Key_F4 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}
}  // namespace

void TfrmChart::CloseFromKey() {
  // After the key's delivery: the window and its chart go with the closing.
  QWidget* closing = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
  QTimer::singleShot(0, closing, &QWidget::close);
}

bool TfrmChart::eventFilter(QObject* Watched, QEvent* Event) {
  // Ctrl+F4 closes the window wherever the focus is, also with the frame's
  // menu hidden in full-screen mode; the chart's own F4 is the next security.
  if (IsCloseKey(Event) &&
      ((Frame_ && Watched == Frame_->ChartControl()) || (Watched == parentWidget() && parentWidget()))) {
    CloseFromKey();
    return true;
  }
  // Escape gives the screen back; the chart still cancels what it was doing.
  if (FullScreen_ && Frame_ && Watched == Frame_->ChartControl() && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape)
    SetFullScreen(false);
  if (Frame_ && Watched == Frame_->ChartControl() && DataWindowShown_) {
    switch (Event->type()) {
      case QEvent::MouseMove:
        LastMouseX_ = static_cast<QMouseEvent*>(Event)->position().toPoint().x();
        [[fallthrough]];
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::MouseButtonRelease:
        // After the chart has moved.
        QTimer::singleShot(0, this, [this] {
          if (Frame_ && LastMouseX_ >= 0) Frame_->Chart().OutputDataValuesAtX(LastMouseX_);
        });
        break;
      default:
        break;
    }
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

void TfrmChart::keyPressEvent(QKeyEvent* Event) {
  if (IsCloseKey(Event)) {
    CloseFromKey();
    return;
  }
  if (FullScreen_ && Event->key() == Qt::Key_Escape) {
    SetFullScreen(false);
    return;
  }
  // Once only: a key the chart leaves comes back up to this window.
  if (Frame_ && Frame_->ChartControl() && !Frame_->ChartControl()->hasFocus() && !ForwardingKey_) {
    ForwardingKey_ = true;
    QKeyEvent copy(Event->type(), Event->key(), Event->modifiers(), Event->text());
    QApplication::sendEvent(Frame_->ChartControl(), &copy);
    ForwardingKey_ = false;
    return;
  }
  TSubjectForm::keyPressEvent(Event);
}

namespace {
// Help of the chart windows and their dialogs: the program's help when it
// has one, else the user is told.
void ShowChartWindowHelp(int Context) {
  if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(Context);
  else MessageDlg("The help for this topic is not installed.", mtInformation, {mbOK});
}
}  // namespace

void RegisterChartWindow() {
  SetChartHelpHandler(ShowChartWindowHelp);
  TfrmDataWindow::ShowHelp = ShowChartWindowHelp;
  TGlobalForms::UnregisterWindowClass("Chart");
  TGlobalForms::RegisterWindowClass("Chart", FormClassOf<TfrmChart>(kChartFormClassName));
  // A page change or the news header takes a chart out of its full-screen mode.
  TAccessBarHooks::LeaveFullWindow = [](TSubjectForm* Window) {
    if (auto* chart = qobject_cast<TfrmChart*>(Window); chart && chart->FullScreen()) chart->LeaveFullScreen();
  };
  // The data window's "Properties": its colours and auto resize.
  TfrmDataWindow::PropertiesDialog = [](TfrmDataWindow& Window) {
    TfrmDataWindowProperties dialog;
    dialog.DefaultsKey = Window.SettingsKey;
    dialog.BuiltInBackgroundColor = TfrmDataWindow::kDefaultBackground;
    dialog.BuiltInFontColor = clWhite;
    dialog.SetAutoResize(Window.AutoResize);
    dialog.SetBackgroundColor(Window.BackgroundColour);
    dialog.SetFontColor(Window.FontColour);
    if (dialog.exec() != QDialog::Accepted) return false;
    Window.AutoResize = dialog.AutoResize;
    Window.BackgroundColour = dialog.BackgroundColor;
    Window.FontColour = dialog.FontColor;
    Window.AutoSizeHeight();
    return true;
  };
}

// ---------------------------------------------------------------------------
// The new-chart road

namespace {
bool IsIntraday(TDataCompression C) { return C == dcMinute || C == dcHourly; }
// The data period a security is looked up in for a compression.
std::uint8_t LookupKindOf(TDataCompression C) { return C == dcTick ? 0 : IsIntraday(C) ? 1 : 2; }

// The layout question, then a split screen of that standard layout.
void OpenChosenSplitScreen() {
  TfrmSimpleSplitScreenSelection dialog;
  if (dialog.exec() != QDialog::Accepted) return;
  std::vector<std::array<int, 3>> steps;
  for (const TSplitStep& s : SplitScreenLayout(dialog.SelectedLayout)) steps.push_back({s.Direction, s.Panel, s.Percent});
  OpenSplitScreenWindow(0, steps);
}

void OpenChosenChartPage(QWidget* Owner) {
  std::string file;
  if (!ExecuteFileDialogEx(Owner, ".MCP", "Chart Page (*.mcp)|*.mcp", (MainProgramFolder() / "Chart Pages").string(),
                           "Open Chart Page", file, true, false, true, true, 1420, false))
    return;
  TGlobalForms::OpenChartFile(file, BaseName(file));
}

TfrmChart* ActiveChartWindow(IMainFrame& Frame) {
  QMdiSubWindow* active = Frame.ClientArea() ? Frame.ClientArea()->activeSubWindow() : nullptr;
  return active ? qobject_cast<TfrmChart*>(active->widget()) : nullptr;
}
}  // namespace

TfrmChart* OpenChartWindowFor(TVKTSecurity* Security, const std::string& Kind, TDataCompression Compression,
                              int Periods, const std::string& Template) {
  if (!Security) return nullptr;
  TSymbolRec record;
  TSecurityServices::SecurityToSymbolRec(Security, record);
  auto* chart = dynamic_cast<TfrmChart*>(
      TGlobalForms::OpenChartForSecurity(Security, record, "", Template, "", "", 0, -1, nullptr, -1, 0, 0));
  if (chart && Template.empty()) chart->ShowKindAndCompression(Kind, Compression, Periods);
  return chart;
}

void TfrmChart::ShowKindAndCompression(const std::string& Kind, TDataCompression Compression, int Periods) {
  TCharter& chart = Frame_->Chart();
  if (!Kind.empty() && ChartSeriesTypes().IndexOfExact(Kind) >= 0) {
    Frame_->SeriesType = Kind;
    if (TSeries* main = Frame_->MainSeries(); main && main->GetTypeName() != Kind)
      chart.ChangeSeriesType(main, Kind, false);
  }
  if (Periods <= 0) {  // the kind alone
    chart.SetModified(false);
    ShowTitle();
    return;
  }
  const int n = Periods;
  std::string caption = CompressionKindNames[Compression];
  if (Compression == dcMinute) caption = std::to_string(n) + " Minute";
  else if (Compression == dcHourly) caption = std::to_string(n) + " Hour";
  Frame_->SetCompression(caption, Compression, IsIntraday(Compression) ? n : 1);
  chart.SetModified(false);
  ShowTitle();
}

void TfrmChart::ApplyNewChartChoice(int Option, const std::string& Kind, TDataCompression Compression, int Periods,
                                    const std::string& Template, TVKTSecurity* Security) {
  if (!Security) return;
  switch (Option) {
    case 0:
      OpenChartWindowFor(Security, Kind, Compression, Periods, Template);
      break;
    case 2: {
      // The frame's own road: tools freed, studies kept on the new prices.
      TSymbolRec record;
      TSecurityServices::SecurityToSymbolRec(Security, record);
      if (!Kind.empty() && ChartSeriesTypes().IndexOfExact(Kind) >= 0) Frame_->SeriesType = Kind;
      Frame_->LoadSymbol(record);
      if (!Template.empty()) LoadTemplate(Template);
      else ShowKindAndCompression(Kind, Compression, Periods);
      Frame_->Chart().SetModified(true);
      ShowTitle();
      break;
    }
    case 3:
      OverlayChartSecurity(
          Frame_->Chart(), Security, Kind,
          [this](std::unique_ptr<TSeriesData> d) {
            OverlayData_.push_back(std::move(d));
            return OverlayData_.back().get();
          },
          this);
      Frame_->ChartControl()->update();
      break;
    default:
      break;
  }
}

void TfrmChart::NewChart() {
  TfrmNewChart dialog(nullptr);
  dialog.SetChartOption(2);
  TSeries* main = Frame_->MainSeries();
  dialog.SetChartType(main ? main->GetTypeName() : KelvarnSettings()->GetDefaultChartType());
  if (main) dialog.SetSymbolText(main->Symbol);
  dialog.FirstShow = false;
  dialog.SetSplitScreenVisible(true);
  switch (dialog.exec()) {
    case QDialog::Accepted:
      ApplyNewChartChoice(dialog.ChartOption, dialog.ChartType, dialog.Compression, dialog.Periods,
                          dialog.GetTemplateFile(),
                          FindChosenSecurity(dialog, LookupKindOf(dialog.Compression)));
      break;
    case TfrmNewChart::mrSavedCharts:
      OpenChosenChartPage(this);
      break;
    case TfrmNewChart::mrSplitScreen:
      OpenChosenSplitScreen();
      break;
    default:
      break;
  }
}

void TfrmChart::AddSecurity(TVKTSecurity* Security) {
  if (!Security) return;
  TfrmAddSecurityChartOption dialog;
  if (dialog.exec() != QDialog::Accepted) return;
  const TCharter& chart = Frame_->Chart();
  ApplyNewChartChoice(dialog.ChartOption, dialog.ChartType, chart.Compression(), chart.CompressionPeriods(), "",
                      Security);
}

void TfrmChart::Refresh() {
  if (Frame_) Frame_->RefreshFromRemoteData();
}

void TfrmChart::ChangeSymbol(const TSymbolRec& Symbol) {
  if (TVKTSecurity* security = TSecurityServices::FindSecurityByCode(Symbol.Symbol, Symbol.Exchange,
                                                                    Symbol.Occurrence > 0 ? Symbol.Occurrence : 1, 2))
    AddSecurity(security);
  else
    TSecurityServices::ShowNoDataMessage(Symbol);
}

void OpenNewChartWindow(IMainFrame& Frame) {
  TfrmChart* active = ActiveChartWindow(Frame);
  TfrmNewChart dialog(nullptr);
  dialog.SplitScreenForm = active == nullptr;
  const int result = dialog.exec();
  if (result == TfrmNewChart::mrSavedCharts) {
    Frame.ExecuteCommand("actChartPages");
    return;
  }
  if (result == TfrmNewChart::mrSplitScreen) {
    OpenChosenSplitScreen();
    return;
  }
  if (result != QDialog::Accepted) return;
  const std::uint8_t kind = LookupKindOf(dialog.Compression);
  TSymbolRec record = ChosenSymbolRec(dialog);
  bool requested = false;
  TVKTSecurity* security =
      IsValidSymbolRec(record) ? TSecurityServices::GetSecurity(record, requested, 0, kind) : nullptr;
  if (active && (dialog.ChartOption == 2 || dialog.ChartOption == 3)) {
    if (security) {
      active->ApplyNewChartChoice(dialog.ChartOption, dialog.ChartType, dialog.Compression, dialog.Periods,
                                  dialog.GetTemplateFile(), security);
      return;
    }
  } else if (security) {
    OpenChartWindowFor(security, dialog.ChartType, dialog.Compression, dialog.Periods, dialog.GetTemplateFile());
    return;
  } else if (requested) {
    // The prices come from the router later.
    TGlobalForms::OpenRemoteChart(record, "", dialog.GetTemplateFile(), "", "", -1, nullptr, 0);
    return;
  }
  if (!requested)
    MessageDlg("There is No Data Available For " + dialog.SymbolText + ".", mtInformation, {mbOK});
}

}  // namespace mivo
