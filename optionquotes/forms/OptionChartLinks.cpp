#include "optionquotes/forms/OptionChartLinks.h"

#include <QCheckBox>
#include <QWidget>


#include "chart/MIVOCharter.h"
#include "core/SeriesData.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

// ---------------------------------------------------------------------------

TChartDataWindowLink::TChartDataWindowLink(QWidget* Window) : window_(Window) {
  data_ = TGlobalForms::DataWindow();
  if (data_) data_->AddClient(window_);
}

TChartDataWindowLink::~TChartDataWindowLink() {
  for (TCharter* c : charts_) c->OnOutputDataValues = nullptr;
  if (data_) data_->RemoveClient(window_);
}

bool TChartDataWindowLink::Shown() const {
  // The frame's switch, whichever window turned it.
  IMainFrame* frame = TGlobalForms::MainForm();
  return frame ? frame->DataWindowVisible : shown_;
}

void TChartDataWindowLink::AddChart(TCharter& Chart) {
  charts_.push_back(&Chart);
  // The lines are made always; they reach the data window only while it shows.
  Chart.HasDataWindows = true;
  Chart.OnOutputDataValues = [this](TCharter*, const std::vector<std::string>& Lines) {
    if (!Shown() || !data_) return;
    // Only the window the frame shows feeds the data window.
    if (IMainFrame* frame = TGlobalForms::MainForm(); frame && frame->CurrentWindow && frame->CurrentWindow != window_)
      return;
    data_->SetLines(Lines);
  };
}

void TChartDataWindowLink::SetShown(bool Visible) {
  shown_ = Visible;
  if (!Visible || !data_) return;
  data_->SetLines({});
  // The last bar until the mouse moves over a chart.
  for (TCharter* c : charts_)
    if (TSeries* base = c->BaseSeries(); base && base->GetSeriesData() && base->GetSeriesData()->RecordCount() > 0) {
      c->ShowDataValuesAt(base->GetSeriesData()->GetLastDate());
      break;
    }
}

std::int32_t TChartDataWindowLink::Toggle() {
  IMainFrame* frame = TGlobalForms::MainForm();
  const bool visible = Shown();
  if (frame) frame->SetDataWindowVisible(!visible);
  else if (data_) data_->setVisible(!visible);
  SetShown(!visible);
  return visible ? kNotifyDataWindowHidden : kNotifyDataWindowShown;
}

// ---------------------------------------------------------------------------

TChartDatabarFeed::TChartDatabarFeed(TDatabar& Bar, TCharter& Chart) : bar_(Bar), chart_(Chart) {
  bar_.SetDateOnly(true);
  bar_.SetVisibleValues(ValueBit(dvSymbol) | ValueBit(dvDataDate) | ValueBit(dvOpen) | ValueBit(dvHigh) |
                        ValueBit(dvLow) | ValueBit(dvLast) | ValueBit(dvVolume) | ValueBit(dvOpenInterest));
  bar_.OnShowLastClick = [this](TDatabar*) {
    if (ShowsLastValues()) ShowLast();
  };
  chart_.Databar = this;
}

TChartDatabarFeed::~TChartDatabarFeed() {
  if (chart_.Databar == this) chart_.Databar = nullptr;
  bar_.OnShowLastClick = nullptr;
}

void TChartDatabarFeed::ShowLast() {
  TSeries* base = chart_.BaseSeries();
  TSeriesData* data = base ? base->GetDisplayData() : nullptr;
  if (!data || data->RecordCount() == 0) {
    Clear(true);
    return;
  }
  chart_.UpdateDatabar(data->GetLastDate());
}

void TChartDatabarFeed::SetSymbol(const std::string& Symbol) { bar_.SetSymbol(Symbol); }
void TChartDatabarFeed::SetDataDate(TDateTime Date) { bar_.SetDataDate(Date); }
void TChartDatabarFeed::SetOpen(double Value) { bar_.SetOpen(Value); }
void TChartDatabarFeed::SetHigh(double Value) { bar_.SetHigh(Value); }
void TChartDatabarFeed::SetLow(double Value) { bar_.SetLow(Value); }
void TChartDatabarFeed::SetLast(double Value) { bar_.SetLast(Value); }
void TChartDatabarFeed::SetVolume(std::int64_t Value) { bar_.SetVolume(Value); }
void TChartDatabarFeed::SetOpenInterest(std::int32_t Value) { bar_.SetOpenInterest(Value); }
void TChartDatabarFeed::SetPreviousClose(double Value) { bar_.SetPreviousClose(Value); }
void TChartDatabarFeed::Clear(bool AlsoSymbol) { bar_.Clear(AlsoSymbol); }
bool TChartDatabarFeed::ShowsLastValues() const { return bar_.ShowLastBox()->isChecked(); }

}  // namespace mivo
