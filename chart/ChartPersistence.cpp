// The chart as the "Chart" object of a document: its own keys, then the base
// series, the four axes and the panes as child objects.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "chart/ChartConversions.h"
#include "chart/MIVOCharter.h"
#include "core/ObjectFilers.h"

namespace mivo {
namespace {

// Closes the bracket also when an exception passes.
struct TLoadBracket {
  explicit TLoadBracket(TCharter& c) : chart(c), opened(c.BeginUpdate()) {}
  ~TLoadBracket() {
    if (opened) chart.EndUpdate();
  }
  TCharter& chart;
  bool opened;
};

TObjectFilerObject& Child(TObjectFilerObject& o, const char* name) {
  TObjectFilerObject* c = o.GetObject(name);  // created empty when missing
  return *c;
}

TDateTime LastDisplayDate(const TSeries* s) {
  if (!s) return 0;
  TSeriesData* d = s->GetDisplayData();
  if (!d || d->RecordCount() == 0) return 0;
  return d->GetLastDate();
}

}  // namespace

void TCharter::SaveToFiler(TObjectFilerObject& o, bool AsTemplate) {
  o.WriteString("Compression", DataCompressionName(Compression_));
  o.WriteInteger("CompressionPeriods", CompressionPeriods_);
  o.WriteInteger("BarSpacing", BarSpacing_);
  o.WriteFloat("RightMarginBars", RightMarginBars_);
  o.WriteBoolean("DisplayGapsInData", DisplayGapsInData_);
  o.WriteBoolean("DisplayHolidays", DisplayHolidays_);
  o.WriteBoolean("DisplayWeekends", DisplayWeekends_);
  o.WriteBoolean("DisplaySeriesLabels", DisplaySeriesLabels_);
  o.WriteFont("Font", ToFilerFont(Font_));
  o.WriteBoolean("ParentFont", ParentFont);
  o.WriteInteger("Color", static_cast<std::int32_t>(Color_));
  o.WriteBoolean("GradientFill", GradientFill_);
  o.WriteInteger("GradientStartColor", static_cast<std::int32_t>(GradientStartColor_));
  o.WriteInteger("GradientEndColor", static_cast<std::int32_t>(GradientEndColor_));
  o.WriteInteger("GradientDirection", static_cast<std::int32_t>(GradientDirection_));
  o.WriteBoolean("Locked", Locked);
  o.WriteBoolean("DisplayTimePriceOfCursor", DisplayTimePriceOfCursor);
  if (!AsTemplate) {
    o.WriteFloat("EndDateTime", FutureEndDate_);
    o.WriteFloat("RightDate", RightDate_);
  }
  if (BaseSeries_) {
    auto child = std::make_unique<TObjectFilerObject>("BaseSeries");
    BaseSeries_->SaveToFiler(*child, AsTemplate);
    o.Objects().Add(std::move(child));
  }
  auto add = [&](const char* name, auto& axis) {
    auto child = std::make_unique<TObjectFilerObject>(name);
    axis.SaveToFiler(*child);
    o.Objects().Add(std::move(child));
  };
  add("LeftPriceAxis", *LeftPriceAxis_);
  add("RightPriceAxis", *RightPriceAxis_);
  add("TopDateAxis", *TopDateAxis_);
  add("BottomDateAxis", *BottomDateAxis_);
  auto panes = std::make_unique<TObjectFilerObject>("WindowList");
  Panes_.SaveToFiler(*panes, AsTemplate);
  o.Objects().Add(std::move(panes));
  SetModified(false);
}

namespace {

const char kNoBaseSeries[] = "Base Series Available not for this Chart";

// The registered kind a base series of this caption is made by.
TSeriesAgent* BaseSeriesAgent(const std::string& Kind) {
  for (TSeriesAgentList* list : {&ChartSeriesTypes(), &OverlayIndicators(), &WindowIndicators()}) {
    const int i = list->IndexOfExact(Kind);
    if (i >= 0) return list->Agent(i);
  }
  return nullptr;
}

}  // namespace

std::string ChartDocumentProblem(const TObjectFilerObject& o) {
  const TObjectFilerObject* base = o.Objects().FindByName("BaseSeries");
  const std::string kind = base ? base->ReadString("SeriesName", "Bar") : std::string("Bar");
  return BaseSeriesAgent(kind) ? std::string() : std::string(kNoBaseSeries);
}

void TCharter::LoadFromFiler(TObjectFilerObject& o) {
  TLoadBracket bracket(*this);
  ClearChart();
  const TChartPropertiesRecord& d = Defaults;
  TDataCompression c = d.Compression;
  const std::string name = o.ReadString("Compression", "dcDaily");
  if (!TryDataCompressionFromName(name, c)) c = d.Compression;
  SetCompression(c, o.ReadInteger("CompressionPeriods", d.CompressionPeriods));
  SetBarSpacing(o.ReadInteger("BarSpacing", d.BarSpacing));
  SetRightMarginBars(o.ReadFloat("RightMarginBars", d.RightMargin));
  if (RightMarginPixels_ > Width_ / 2) SetRightMarginBars(d.RightMargin);
  SetDisplayGapsInData(o.ReadBoolean("DisplayGapsInData", d.DisplayGaps));
  SetDisplayHolidays(o.ReadBoolean("DisplayHolidays", d.DisplayHolidays));
  SetDisplayWeekends(o.ReadBoolean("DisplayWeekends", d.DisplayWeekends));
  SetDisplaySeriesLabels(o.ReadBoolean("DisplaySeriesLabels", d.DisplaySeriesLabels));
  Locked = o.ReadBoolean("Locked", true);
  DisplayTimePriceOfCursor = o.ReadBoolean("DisplayTimePriceOfCursor", false);
  SetFont(FromFilerFont(o.ReadFont("Font", ToFilerFont(d.Font))));
  ParentFont = o.ReadBoolean("ParentFont", ParentFont);
  SetColor(static_cast<TColor>(o.ReadInteger("Color", static_cast<std::int32_t>(d.Color))));
  SetGradientFill(o.ReadBoolean("GradientFill", d.GradientFill));
  SetGradientStartColor(
      static_cast<TColor>(o.ReadInteger("GradientStartColor", static_cast<std::int32_t>(d.GradientStartColor))));
  SetGradientEndColor(
      static_cast<TColor>(o.ReadInteger("GradientEndColor", static_cast<std::int32_t>(d.GradientEndColor))));
  const int dir = o.ReadInteger("GradientDirection", static_cast<std::int32_t>(d.GradientDirection));
  SetGradientDirection(static_cast<TGradientDirection>(std::clamp(dir, 0, 3)));
  LeftPriceAxis_->LoadFromFiler(Child(o, "LeftPriceAxis"));
  RightPriceAxis_->LoadFromFiler(Child(o, "RightPriceAxis"));
  TopDateAxis_->LoadFromFiler(Child(o, "TopDateAxis"));
  BottomDateAxis_->LoadFromFiler(Child(o, "BottomDateAxis"));

  TObjectFilerObject& baseObject = Child(o, "BaseSeries");
  TSeriesAgent* agent = BaseSeriesAgent(baseObject.ReadString("SeriesName", "Bar"));
  std::unique_ptr<TSeries> made = agent ? agent->CreateSeries() : nullptr;
  if (!made) throw std::runtime_error(kNoBaseSeries);
  TSeries* base = AdoptSeries(std::move(made));
  base->LoadFromFiler(this, baseObject);
  SetBaseSeries(base);

  Panes_.LoadFromFiler(Child(o, "WindowList"));
  BroadcastBaseSeriesChanged(BaseSeries_);
  PriceTargetRemoved = false;

  // Dates are kept as whole days.
  const TDateTime end = std::round(o.ReadFloat("EndDateTime", 0));
  const TDateTime right = std::round(o.ReadFloat("RightDate", 0));
  const TDateTime last = LastDisplayDate(BaseSeries_);
  FutureEndDate_ = std::max(end, last);
  if (FutureEndDate_ != 0) RebuildDateArray();
  if (right <= FutureEndDate_) SetRightDate(std::max(right, last));
}

}  // namespace mivo
