#include "chartwindows/forms/FloatingPalettes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/ChartRegistries.h"
#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/IndicatorChoiceDialogs.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "base/Formatting.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
constexpr const char* kSection = "Indicators";

std::vector<std::string> Captions(const TSeriesAgentList& List) {
  std::vector<std::string> out;
  for (int i = 0; i < List.Count(); ++i) out.push_back(List.Caption(i));
  return out;
}

void FillDetails(TIndicatorDetailList& Details, const std::vector<std::string>& Names, const TSeriesAgentList& Kinds) {
  Details = TIndicatorDetailList();
  for (const std::string& name : Names) {
    // A kind no longer registered is left out; one name is listed once.
    if (Kinds.IndexOf(name) < 0 || Details.IndexOfName(name) >= 0) continue;
    Details.Add(std::make_unique<TIndicatorDetail>(name, nullptr));
  }
}

TIndicatorEntryList EntriesOf(const TIndicatorDetailList& Details) {
  TIndicatorEntryList out;
  for (int i = 0; i < Details.Count(); ++i) out.push_back({Details.GetItem(i)->Name, Details.GetItem(i)});
  return out;
}

std::vector<std::string> NamesOf(const TIndicatorEntryList& List) {
  std::vector<std::string> out;
  for (const auto& e : List) out.push_back(e.Name);
  return out;
}
}  // namespace

std::string JoinIndicatorNames(const std::vector<std::string>& Names) {
  if (Names.empty()) return "none";
  std::string out;
  for (const std::string& n : Names) {
    if (!out.empty()) out += ';';
    out += n;
  }
  return out;
}

std::vector<std::string> SplitIndicatorNames(const std::string& Value, const std::vector<std::string>& Default) {
  if (Value.empty()) return Default;
  if (SameText(Value, "none")) return {};
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from <= Value.size()) {
    std::size_t semi = Value.find(';', from);
    if (semi == std::string::npos) semi = Value.size();
    std::string name = Value.substr(from, semi - from);
    if (!name.empty()) out.push_back(name);
    from = semi + 1;
  }
  return out;
}

// ---------------------------------------------------------------------------
// The indicator palette

TfrmFloatingStudies::TfrmFloatingStudies(QWidget* Owner)
    : TFloatingFormBase(Owner, "frmFloatingStudies", "Indicators") {
  auto* v = static_cast<QVBoxLayout*>(BorderPanel()->layout());
  auto* configure = new QPushButton("Configure...", BorderPanel());
  configure->setObjectName("btnConfigure");
  v->addWidget(configure);
  auto* top = new QLabel("Overlays", BorderPanel());
  v->addWidget(top);
  lstTopIndicators = new QListWidget(BorderPanel());
  lstTopIndicators->setObjectName("lstTopIndicators");
  v->addWidget(lstTopIndicators, 1);
  auto* bottom = new QLabel("Indicators", BorderPanel());
  v->addWidget(bottom);
  lstBottomIndicators = new QListWidget(BorderPanel());
  lstBottomIndicators->setObjectName("lstBottomIndicators");
  v->addWidget(lstBottomIndicators, 1);
  connect(configure, &QPushButton::clicked, this, [this] { ConfigureIndicatorList(); });
  connect(lstTopIndicators, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { ItemClicked(i, true); });
  connect(lstBottomIndicators, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* i) { ItemClicked(i, false); });
  Refresh();
}

TfrmFloatingStudies::~TfrmFloatingStudies() = default;

TFrameMivoChart* TfrmFloatingStudies::Frame() const { return static_cast<TFrameMivoChart*>(Frame_.data()); }

void TfrmFloatingStudies::SetFrame(TFrameMivoChart* Frame) {
  Frame_ = Frame;
  Refresh();
}

void TfrmFloatingStudies::Refresh() {
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  FillDetails(TopDetails_,
              SplitIndicatorNames(settings->ReadString(kSection, "TopIndicators", ""), Captions(OverlayIndicators())),
              OverlayIndicators());
  FillDetails(BottomDetails_,
              SplitIndicatorNames(settings->ReadString(kSection, "BottomIndicators", ""), Captions(WindowIndicators())),
              WindowIndicators());
  auto fill = [this](QListWidget* List, TIndicatorDetailList& Details, int Kind) {
    List->clear();
    for (int i = 0; i < Details.Count(); ++i) {
      TIndicatorDetail* d = Details.GetItem(i);
      auto* item = new QListWidgetItem(QString::fromStdString(d->Name), List);
      d->Selected = Frame() && Frame()->IsStudySelected(Kind, d->Name);
      item->setCheckState(d->Selected ? Qt::Checked : Qt::Unchecked);
      if (Frame() && !Frame()->IsStudyAvailable(Kind, d->Name)) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
  };
  fill(lstTopIndicators, TopDetails_, kStudyOverlay);
  fill(lstBottomIndicators, BottomDetails_, kStudyWindow);
}

void TfrmFloatingStudies::ItemClicked(QListWidgetItem* Item, bool Top) {
  TFrameMivoChart* frame = Frame();
  if (!frame || !Item) return;
  const int kind = Top ? kStudyOverlay : kStudyWindow;
  const std::string name = Item->text().toStdString();
  const bool shown = frame->SetStudyShown(kind, name, !frame->IsStudySelected(kind, name));
  Item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
  TIndicatorDetailList& details = Top ? TopDetails_ : BottomDetails_;
  if (TIndicatorDetail* d = details.GetItem(details.IndexOfName(name))) d->Selected = shown;
}

bool TfrmFloatingStudies::ConfigureIndicatorList() {
  TfrmConfigureIndicatorList dialog(this);
  dialog.SetTopIndicators(EntriesOf(TopDetails_));
  dialog.SetBottomIndicators(EntriesOf(BottomDetails_));
  if (dialog.exec() != QDialog::Accepted) return false;
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  settings->SetTopIndicators(JoinIndicatorNames(NamesOf(dialog.TopIndicators())));
  settings->SetBottomIndicators(JoinIndicatorNames(NamesOf(dialog.BottomIndicators())));
  Refresh();
  return true;
}

// ---------------------------------------------------------------------------
// The drawing-tools palette

namespace {
QToolButton* PaletteButton(QWidget* Parent, const std::string& Caption) {
  auto* b = new QToolButton(Parent);
  b->setText(QString::fromStdString(Caption));
  b->setToolTip(QString::fromStdString(Caption));
  b->setProperty("Caption", QString::fromStdString(Caption));
  b->setCheckable(true);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}
}  // namespace

TfrmFloatingDrawingTools::TfrmFloatingDrawingTools(QWidget* Owner, IObserver* Observer)
    : TFloatingFormBase(Owner, "frmFloatingDrawingTools", "Drawing Tools") {
  CloseCode = kClosedCode;
  if (Observer) Attach(Observer);
  pnlTools = new QWidget(BorderPanel());
  pnlTools->setObjectName("pnlTools");
  auto* v = new QVBoxLayout(pnlTools);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);
  static_cast<QVBoxLayout*>(BorderPanel()->layout())->addWidget(pnlTools);
  static_cast<QVBoxLayout*>(BorderPanel()->layout())->addStretch(1);
  Group_ = new QButtonGroup(this);
  Group_->setExclusive(true);
  btnStandardCursor = PaletteButton(pnlTools, "Standard Cursor");
  btnStandardCursor->setObjectName("btnStandardCursor");
  btnTextTool = PaletteButton(pnlTools, "Text Tool");
  btnTextTool->setObjectName("btnTextTool");
  for (QAbstractButton* b : {btnStandardCursor, btnTextTool}) {
    Group_->addButton(b);
    v->addWidget(b);
  }
  connect(Group_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) { ToolClicked(b); });
  RefreshTools();
  btnStandardCursor->setChecked(true);
}

TfrmFloatingDrawingTools::~TfrmFloatingDrawingTools() { ReleaseChart(); }

void TfrmFloatingDrawingTools::RefreshTools() {
  for (auto& [button, agent] : ToolButtons_) {
    Group_->removeButton(button);
    delete button;
  }
  ToolButtons_.clear();
  auto* v = static_cast<QVBoxLayout*>(pnlTools->layout());
  TDrawingToolRegister& reg = DrawingToolRegister();
  for (int n = 0; n < reg.ListedCount(); ++n) {
    TDrawingToolAgent* agent = reg.GetAgent(reg.IndexOfListed(n));
    if (!agent) continue;
    QToolButton* b = PaletteButton(pnlTools, agent->Caption());
    b->setObjectName(QString("btnTool%1").arg(n + 1));
    Group_->addButton(b);
    v->addWidget(b);
    ToolButtons_.push_back({b, agent});
  }
}

TChartControl* TfrmFloatingDrawingTools::ChartControl() const { return static_cast<TChartControl*>(Chart_.data()); }
TCharter* TfrmFloatingDrawingTools::Chart() const { return Chart_ ? &ChartControl()->Chart() : nullptr; }

void TfrmFloatingDrawingTools::ReleaseChart() {
  if (TCharter* old = Chart()) old->OnEndDrawingTool = PreviousEndDrawing_;
  PreviousEndDrawing_ = nullptr;
  Chart_ = nullptr;
}

void TfrmFloatingDrawingTools::SetChart(TChartControl* Control) {
  if (Control == ChartControl()) return;
  ReleaseChart();
  Chart_ = Control;
  if (TCharter* chart = Chart()) {
    PreviousEndDrawing_ = chart->OnEndDrawingTool;
    chart->OnEndDrawingTool = [this](void*) { ChartEndedDrawing(); };
  }
  SelectStandardCursor();
}

void TfrmFloatingDrawingTools::ChartEndedDrawing() {
  // A drawn (or cancelled) tool hands the chart back to the standard cursor.
  btnStandardCursor->setChecked(true);
}

void TfrmFloatingDrawingTools::SelectStandardCursor() {
  btnStandardCursor->setChecked(true);
  if (TCharter* chart = Chart()) {
    chart->PlacingAgent = nullptr;
    chart->CurrentToolCaption.clear();
    chart->SetTextToolMode(false);
  }
}

bool TfrmFloatingDrawingTools::StandardCursorSelected() const { return btnStandardCursor->isChecked(); }

QAbstractButton* TfrmFloatingDrawingTools::ToolButton(const std::string& Caption) const {
  if (Caption == "Standard Cursor") return btnStandardCursor;
  if (Caption == "Text Tool") return btnTextTool;
  for (const auto& [button, agent] : ToolButtons_)
    if (agent->Caption() == Caption) return button;
  return nullptr;
}

void TfrmFloatingDrawingTools::ToolClicked(QAbstractButton* Button) {
  TCharter* chart = Chart();
  if (Button == btnStandardCursor || !chart) {
    SelectStandardCursor();
    return;
  }
  if (Button == btnTextTool) {
    chart->SetCurrentDrawingTool("Text Tool");
    if (!chart->TextToolMode()) SelectStandardCursor();  // the chart is busy placing or typing
    return;
  }
  for (const auto& [button, agent] : ToolButtons_)
    if (button == Button) {
      chart->SetCurrentDrawingTool(agent->Caption());
      chart->BeginDrawingTool(agent);
      break;
    }
  if (Chart_) Chart_->setFocus();
}

// ---------------------------------------------------------------------------
// The split-screen window's palette

TfrmFloatingDrawingTools* TfrmFrames::DrawingTools() {
  if (!DrawingTools_) DrawingTools_ = new TfrmFloatingDrawingTools(this, this);
  return DrawingTools_;
}

void TfrmFrames::ShowDrawingTools(bool Show) {
  if (!Show) {
    if (DrawingTools_) DrawingTools_->hide();
    return;
  }
  TfrmFloatingDrawingTools* palette = DrawingTools();
  palette->SetChart(ChartIn(Selected_));
  palette->show();
  palette->raise();
}

void TfrmFrames::HideFloatingTools() {
  if (!DrawingTools_ || !DrawingTools_->isVisible()) return;
  ToolsHidden_ = true;
  DrawingTools_->hide();
}

void TfrmFrames::RestoreFloatingTools() {
  if (!ToolsHidden_) return;
  ToolsHidden_ = false;
  // Only while its button still asks for it.
  if (DrawingTools_ && btnFloatingDrawingTools->isChecked()) DrawingTools_->show();
}

bool TfrmFrames::event(QEvent* Event) {
  // Activated again (its row, a click, Ctrl+Tab), the window brings back the
  // palette its page took away.
  if (Event->type() == QEvent::ParentChange && !WatchingActivation_)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      WatchingActivation_ = true;
      connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] { RestoreFloatingTools(); });
    }
  return TSubjectForm::event(Event);
}

// ---------------------------------------------------------------------------
// The chart window's palette

TfrmFloatingStudies* TfrmChart::Studies() {
  if (!Studies_) {
    Studies_ = new TfrmFloatingStudies(this);
    Studies_->SetFrame(Frame());
  }
  return Studies_;
}

}  // namespace mivo
