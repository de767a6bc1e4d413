#include "shell/forms/PlainChartForm.h"

#include <QVBoxLayout>

#include "chart/MIVOCharterBarSeries.h"
#include "chart/forms/ChartControl.h"
#include "core/Dialogs.h"
#include "core/VKTDataClasses.h"
#include "shell/MIVOKelvarnGlobal.h"
#include "shell/forms/MainForm.h"

namespace mivo {

TfrmPlainChart::TfrmPlainChart(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmChart");
  FormType = tabChart;
  AccessPages = AccessTypeBit(atDrawingTools) | AccessTypeBit(atIndicators) | AccessTypeBit(atHiLites) |
                AccessTypeBit(atChartFavourites);
  AccessPage = atDrawingTools;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  control_ = new TChartControl(this);
  control_->setObjectName("Charter");
  layout->addWidget(control_);
  resize(720, 420);
}

TfrmPlainChart::~TfrmPlainChart() {
  // The chart lets go of the series before the series goes.
  delete control_;
  control_ = nullptr;
}

QWidget* TfrmPlainChart::GetCharter() { return control_; }

void TfrmPlainChart::SetSecurity(TVKTSecurity* Security) {
  if (!Security) return;
  std::string name = Security->GetDescription();
  title_ = "Chart - " + (name.empty() ? Security->GetSymbol() : name);
  setWindowTitle(QString::fromStdString(title_));
  series_ = std::make_unique<TSeriesData>();
  Security->FillSeriesData(*series_);
  TCharter& chart = control_->Chart();
  chart.BeginUpdate();
  chart.SetChartSize(control_->height(), control_->width());
  auto owned = std::make_unique<TBarSeries>();
  TBarSeries* bars = owned.get();
  chart.GetChartWindows().GetWindow(0)->AddSeries(std::move(owned));
  bars->SetSeriesData(series_.get());
  chart.SetBaseSeries(bars);
  chart.EndUpdate();
  control_->SyncScrollBar();
  control_->update();
}

void RegisterPlainChartWindow() {
  if (!TGlobalForms::FindWindowClass("Chart"))
    TGlobalForms::RegisterWindowClass("Chart", FormClassOf<TfrmPlainChart>(kChartFormClassName));
}

void OpenPlainChartByPrompt() {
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
