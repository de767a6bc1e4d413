#include "chartwindows/forms/ChartWindowForm.h"

#include <QVBoxLayout>

#include <filesystem>

#include "chart/MIVOCharter.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "core/Dialogs.h"
#include "core/Exception.h"
#include "core/ObjectFilers.h"
#include "core/VKTDataClasses.h"
#include "shell/MIVOKelvarnGlobal.h"
#include "shell/MIVOKelvarnSettings.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/OpenSaveDialogUnit.h"

namespace mivo {

namespace {
constexpr const char* kPageFilter = "Chart Pages (*.mcp)|*.mcp";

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
  Frame_ = new TFrameMivoChart(this);
  Frame_->setObjectName("FrameMivoChart1");
  layout->addWidget(Frame_);
  TCharter& chart = Frame_->Chart();
  chart.SetShowSignals(true);
  chart.ShowExtraToolCommand = true;
  chart.PromptToSaveOnModify = KelvarnSettings()->GetPromptToSaveOnModify();
  // The frame marks the chart modified on a settings change; the window
  // also keeps the save question's switch in the settings.
  auto frameHandler = chart.OnSettingsChanged;
  chart.OnSettingsChanged = [frameHandler](TCharter* c) {
    if (frameHandler) frameHandler(c);
    KelvarnSettings()->SetPromptToSaveOnModify(c->PromptToSaveOnModify);
  };
  Title_ = "Chart";
  SetupPrinting();
  resize(760, 460);
}

TfrmChart::~TfrmChart() {
  // The frame (and with it the chart) goes before the window's members.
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
}

void TfrmChart::SetChartSetup(const TChartOpenSetup& Setup) {
  PendingTemplate_ = Setup.TemplateFile;
  if (!Setup.Title.empty()) {
    Title_ = Setup.Title;
    setWindowTitle(QString::fromStdString(Title_));
  }
}

void TfrmChart::SetSecurity(TVKTSecurity* Security) {
  if (!Security) return;
  TSymbolRec record;
  TGlobalFunctions::SecurityToSymbolRec(Security, record);
  SetSymbol(record);
}

void TfrmChart::SetSymbol(const TSymbolRec& Record) {
  Frame_->LoadSymbol(Record);
  if (!PendingTemplate_.empty()) {
    std::string file = PendingTemplate_;
    PendingTemplate_.clear();
    LoadTemplate(file);
  }
  Frame_->Chart().SetModified(false);
  ShowTitle();
}

void TfrmChart::LoadFile(const std::string& /*Name*/, const std::string& File) { LoadPage(File); }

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
  // The template's main series stands for the security already shown.
  Frame_->LoadChart(*object);
  Frame_->Chart().SetModified(true);
  return true;
}

bool TfrmChart::SaveWithPrompt() {
  std::string file = FileName_;
  if (file.empty()) {
    file = Title_;
    if (!ExecuteFileDialog(this, "mcp", kPageFilter, "", "Save Chart", file, false, true, true, false, false))
      return false;
  }
  return SavePage(file);
}

bool TfrmChart::CloseQuery() {
  TCharter& chart = Frame_->Chart();
  if (!chart.Modified() || !chart.PromptToSaveOnModify) return true;
  switch (MessageDlg("Do you want to save the changes to " + Title_ + "?", mtConfirmation, {mbYes, mbNo, mbCancel})) {
    case mrYes:
      return SaveWithPrompt();
    case mrNo:
      return true;
    default:
      return false;
  }
}

void RegisterChartWindow() {
  TGlobalForms::UnregisterWindowClass("Chart");
  TGlobalForms::RegisterWindowClass("Chart", FormClassOf<TfrmChart>(kChartFormClassName));
}

void OpenNewChartWindow(TfrmMain&) {
  std::string text;
  if (!InputQuery("New Chart", "Symbol (or symbol;exchange):", text) || text.empty()) return;
  std::string symbol = text, exchange;
  if (std::size_t semi = text.find(';'); semi != std::string::npos) {
    symbol = text.substr(0, semi);
    exchange = text.substr(semi + 1);
  }
  TVKTSecurity* security = TGlobalFunctions::FindSecurityByCode(symbol, exchange, 1, 2);
  if (!security) {
    MessageDlg("There is No Data Available For " + symbol + ".", mtInformation, {mbOK});
    return;
  }
  TSymbolRec record;
  TGlobalFunctions::SecurityToSymbolRec(security, record);
  TGlobalForms::OpenChartForSecurity(security, record, "", "", "", "", 0, -1, nullptr, -1, 0, 0);
}

}  // namespace mivo
