#include "chart/MIVOCharter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"

namespace mivo {

namespace {

std::function<bool(TCharter&)> g_chartDialog;
std::function<bool(TSeries&)> g_seriesDialog;

// Puts a series' date limits back however the caller leaves.
class TLimitsLifted {
public:
  explicit TLimitsLifted(TSeriesData* data) : data_(data) {
    if (!data_) return;
    start_ = data_->StartLimit();
    end_ = data_->EndLimit();
    data_->SetDateLimits(0, 0);
  }
  ~TLimitsLifted() {
    if (data_) data_->SetDateLimits(start_, end_);
  }
  TLimitsLifted(const TLimitsLifted&) = delete;
  TLimitsLifted& operator=(const TLimitsLifted&) = delete;

private:
  TSeriesData* data_;
  TDateTime start_ = 0, end_ = 0;
};

constexpr int kSunday = 1, kSaturday = 7;

TDateTime LastDayOfMonth(int year, int month) {
  while (month > 12) {
    month -= 12;
    ++year;
  }
  return EncodeDate(year, month, DaysInMonth(year, month));
}

// The Sunday that starts the date's week.
int WeekStart(TDateTime d) { return DayNumber(d) - (DayOfWeek(d) - 1); }

int Quarter(int month) { return (month - 1) / 3; }

// Steps past a Saturday or Sunday.
TDateTime SkipWeekend(TDateTime d) {
  if (DayOfWeek(d) == kSaturday) return d + 2;
  if (DayOfWeek(d) == kSunday) return d + 1;
  return d;
}

}  // namespace

void SetChartPropertiesDialog(std::function<bool(TCharter&)> Dialog) { g_chartDialog = std::move(Dialog); }
void SetSeriesPropertiesDialog(std::function<bool(TSeries&)> Dialog) { g_seriesDialog = std::move(Dialog); }
bool RunSeriesPropertiesDialog(TSeries& Series) { return g_seriesDialog ? g_seriesDialog(Series) : false; }

// --- construction and destruction -------------------------------------------------------

TCharter::TCharter() : Panes_(this), Self_(std::make_shared<TCharter*>(this)) {
  ScrollBar_.Height = 17;
  SetModified(false);
  BarSpacing_ = 1;
  ApplyBarWidthFromSpacing();
  RightMarginPixels_ = 10;
  RightMarginBars_ = RightMarginPixels_ / BarWidth_;
  Defaults = DefaultChartProperties;
  // A gradient switched on without chosen colours must not paint black on black.
  GradientStartColor_ = Defaults.GradientStartColor;
  GradientEndColor_ = Defaults.GradientEndColor;
  CopyrightFont_ = Font_;
  CopyrightParentFont_ = true;
  Crosshair_.Parent = this;
  for (int i = 0; i < 4; ++i) AxisLabels_[i] = std::make_unique<TAxisCrosshairBitmap>(i);
  TopDateAxis_ = std::make_unique<TDateAxis>(this, apTop);
  BottomDateAxis_ = std::make_unique<TDateAxis>(this, apBottom);
  LeftPriceAxis_ = std::make_unique<TPriceAxis>(this, apLeft);
  RightPriceAxis_ = std::make_unique<TPriceAxis>(this, apRight);
  for (TChartAxis* axis : std::initializer_list<TChartAxis*>{TopDateAxis_.get(), BottomDateAxis_.get(),
                                                             LeftPriceAxis_.get(), RightPriceAxis_.get()}) {
    axis->BackColor = Color_;
    axis->Attach(this);
  }
  AddChartWindow();
  BuildPopupMenu(PopupMenu_);
  RecomputeCopyrightLineHeight();
}

TCharter::~TCharter() {
  BeginUpdate();  // nothing is drawn from here on
  SetChartBuffer(nullptr);
  while (!Tools_.empty()) DeleteDrawingTool(Tools_.back().get());
  while (!TextItems_.empty()) DeleteTextItem(TextItems_.back().get());
  while (Panes_.Count() > 0) Panes_.Items_.pop_back();
  for (TChartAxis* axis : std::initializer_list<TChartAxis*>{TopDateAxis_.get(), BottomDateAxis_.get(),
                                                             LeftPriceAxis_.get(), RightPriceAxis_.get()})
    axis->Detach(this);
  if (ObservedData_) ObservedData_->Detach(this);
  for (auto& s : OwnedSeries_) s->Detach(this);
  // Series may share scales with one another; unlink before any is freed.
  for (auto& s : OwnedSeries_) s->SetScaleSeries(nullptr);
  Retired_.clear();
  OwnedSeries_.clear();
  *Self_ = nullptr;
}

// --- ownership ----------------------------------------------------------------------------

TSeries* TCharter::AdoptSeries(std::unique_ptr<TSeries> Series) {
  if (!Series) return nullptr;
  TSeries* s = Series.get();
  if (!OwnsSeries(s)) OwnedSeries_.push_back(std::move(Series));
  return s;
}

bool TCharter::OwnsSeries(const TSeries* Series) const {
  return std::any_of(OwnedSeries_.begin(), OwnedSeries_.end(), [&](const auto& p) { return p.get() == Series; });
}

std::unique_ptr<TSeries> TCharter::ExtractSeries(TSeries* Series) {
  auto it = std::find_if(OwnedSeries_.begin(), OwnedSeries_.end(), [&](const auto& p) { return p.get() == Series; });
  if (it == OwnedSeries_.end()) return nullptr;
  if (TChartWindow* pane = Series->GetChartWindow()) pane->DetachSeries(Series);
  Series->Detach(this);
  if (BaseSeries_ == Series) SetBaseSeries(nullptr);
  std::unique_ptr<TSeries> out = std::move(*it);
  OwnedSeries_.erase(it);
  return out;
}

void TCharter::RetireSubject(std::unique_ptr<TSimpleSubject> Object) {
  if (!Object) return;
  Retired_.push_back(std::move(Object));
  ScheduleFreeRetired();
}

void TCharter::RetireSeries(TSeries* Series) {
  auto it = std::find_if(OwnedSeries_.begin(), OwnedSeries_.end(), [&](const auto& p) { return p.get() == Series; });
  if (it == OwnedSeries_.end()) return;
  Series->Detach(this);
  if (BaseSeries_ == Series) {
    if (ObservedData_) ObservedData_->Detach(this);
    ObservedData_ = nullptr;
    BaseSeries_ = nullptr;
  }
  // Nothing may keep sharing the scale of a series that goes away.
  for (TSeries* sharer : std::vector<TSeries*>(Series->ScaleSharers().Items())) sharer->SetScaleSeries(nullptr);
  Series->SetScaleSeries(nullptr);
  std::unique_ptr<TSeries> owned = std::move(*it);
  OwnedSeries_.erase(it);
  RetireSubject(std::move(owned));
}

void TCharter::ScheduleFreeRetired() {
  if (FreeScheduled_) return;
  FreeScheduled_ = true;
  std::weak_ptr<TCharter*> self = Self_;
  TMainThreadDispatcher::Instance().Post([self] {
    if (auto alive = self.lock())
      if (*alive) (*alive)->FreeRetired();
  });
}

void TCharter::FreeRetired() {
  FreeScheduled_ = false;
  // Freeing may retire further objects; take the batch first.
  std::vector<std::unique_ptr<TSimpleSubject>> batch;
  batch.swap(Retired_);
  batch.clear();
}

TDrawingTool* TCharter::AddDrawingTool(std::unique_ptr<TDrawingTool> Tool) {
  if (!Tool) return nullptr;
  TDrawingTool* t = Tool.get();
  t->Attach(this);
  Tools_.push_back(std::move(Tool));
  return t;
}

TMIVOTextItem* TCharter::AddTextItem(std::unique_ptr<TMIVOTextItem> Item) {
  if (!Item) return nullptr;
  TMIVOTextItem* t = Item.get();
  t->Attach(this);
  TextItems_.push_back(std::move(Item));
  return t;
}

TDrawingTool* TCharter::GetDrawingTool(int Index) const {
  return (Index >= 0 && Index < DrawingToolCount()) ? Tools_[static_cast<std::size_t>(Index)].get() : nullptr;
}

TMIVOTextItem* TCharter::GetTextItem(int Index) const {
  return (Index >= 0 && Index < TextItemCount()) ? TextItems_[static_cast<std::size_t>(Index)].get() : nullptr;
}

void TCharter::DeleteDrawingTool(TDrawingTool* Tool) {
  auto it = std::find_if(Tools_.begin(), Tools_.end(), [&](const auto& p) { return p.get() == Tool; });
  if (it == Tools_.end()) return;
  if (Tool->Selected && PlacementInProgress && Tool == CurrentTool) {
    // Escape ends the placement of the tool being placed.
    PlacementInProgress = false;
    PlacementStep = 0;
    PlacingAgent = nullptr;
    if (OnEndDrawingTool) OnEndDrawingTool(this);
  }
  Tool->Detach(this);
  if (SameText(Tool->GetName(), "Price Target")) {
    PriceTargetRemoved = !PlacingPriceTarget;
    PlacingPriceTarget = false;
  }
  if (OnDeleteDrawingTool) OnDeleteDrawingTool(Tool);
  const bool selected = Tool->Selected;
  // The handler may have changed the list; find the tool again.
  it = std::find_if(Tools_.begin(), Tools_.end(), [&](const auto& p) { return p.get() == Tool; });
  if (it == Tools_.end()) return;
  std::unique_ptr<TDrawingTool> owned = std::move(*it);
  Tools_.erase(it);
  SetModified(selected);
  if (CurrentTool == Tool) CurrentTool = nullptr;
  RetireSubject(std::move(owned));
}

void TCharter::DeleteTextItem(TMIVOTextItem* Item) {
  auto it = std::find_if(TextItems_.begin(), TextItems_.end(), [&](const auto& p) { return p.get() == Item; });
  if (it == TextItems_.end()) return;
  std::unique_ptr<TMIVOTextItem> owned = std::move(*it);
  TextItems_.erase(it);
  owned->Detach(this);
  RetireSubject(std::move(owned));
}

void TCharter::ClearDrawingTools() {
  while (!Tools_.empty()) DeleteDrawingTool(Tools_.back().get());
}

void TCharter::ClearTextItems() {
  while (!TextItems_.empty()) DeleteTextItem(TextItems_.back().get());
}

void TCharter::DeleteToolsOf(TSeries* Series, TChartWindow* Pane) {
  for (int i = DrawingToolCount() - 1; i >= 0; --i) {
    TDrawingTool* t = GetDrawingTool(i);
    if ((Series && t->Series() == Series) || (Pane && t->Pane() == Pane)) DeleteDrawingTool(t);
  }
  for (int i = TextItemCount() - 1; i >= 0; --i) {
    TMIVOTextItem* t = GetTextItem(i);
    if ((Series && t->Series == Series) || (Pane && t->Pane == Pane)) DeleteTextItem(t);
  }
}

// --- update bracket, drawing --------------------------------------------------------------

bool TCharter::BeginUpdate() {
  if (UpdateLocked_) return false;
  UpdateLocked_ = true;
  return true;
}

void TCharter::EndUpdate() {
  if (!UpdateLocked_) return;
  LayoutChartWindows();
  UpdateScrollBar();
  RecalculatePriceScales();
  RenderBuffer();
  ShowBuffer();
  UpdateLocked_ = false;
}


void TCharter::Redraw() {
  if (UpdateLocked_) return;
  RenderBuffer();
  ShowBuffer();
}

void TCharter::RedrawThroughBracket() { TChartUpdate bracket(*this); }

void TCharter::SetModified(bool Value) {
  Modified_ = Value;
  if (OnChartModified) OnChartModified(this, Value);
}

void TCharter::BuildPopupMenu(TChartMenu& Menu) {
  // The chart's own menu and its commands belong to the interaction layer;
  // the model keeps the item list it updates.
  Menu.Items.clear();
}

void TCharter::CopyrightFontChanged() {
  CopyrightParentFont_ = false;
  RecomputeCopyrightLineHeight();
}

void TCharter::RecomputeCopyrightLineHeight() {
  CopyrightLineHeight_ = static_cast<int>((ChartTextHeight(CopyrightFont_, "A") + 6) * OutputScale_);
}

void TCharter::DoAfterDblClick() {
  if (OnAfterDblClick) OnAfterDblClick(this);
}

// --- bar spacing, margins, visible range ---------------------------------------------------

void TCharter::ApplyBarWidthFromSpacing() {
  static const double small[] = {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};  // -12 .. -3
  double width;
  if (BarSpacing_ + 3 > 0)
    width = BarSpacing_ + 3;
  else if (BarSpacing_ < -12)
    width = small[0];
  else
    width = small[BarSpacing_ + 12];
  BarWidth_ = width * OutputScale_;
  BarWidthInt_ = BarWidth_ < 0.5 ? 1 : std::max(1, RoundHalfEven(BarWidth_));
  RightMarginPixels_ = RoundHalfEven(BarWidth_ * RightMarginBars_);
}

void TCharter::SetBarSpacing(int Step) {
  BarSpacing_ = Step;
  ApplyBarWidthFromSpacing();
  UpdateScrollBar();
  RecalculatePriceScales();
  Redraw();
}

void TCharter::SetBarWidth(double Width) {
  BarWidth_ = Width;
  BarWidthInt_ = std::max(1, RoundHalfEven(Width));
  BarSpacing_ = RoundHalfEven(Width - 3);
  RightMarginPixels_ = RoundHalfEven(Width * RightMarginBars_);
}

void TCharter::SetRightMarginBars(double Bars) {
  RightMarginBars_ = Bars;
  RightMarginPixels_ = RoundHalfEven(Bars * BarWidth_);
  UpdateScrollBar();
  RecalculatePriceScales();
  Redraw();
}

void TCharter::SetRightMarginPixels(int Pixels) {
  RightMarginPixels_ = Pixels;
  RightMarginBars_ = Pixels / BarWidth_;
}

void TCharter::ChangeBarSpacingBy(int Step) {
  const int next = BarSpacing_ + Step;
  if (next >= MinBarSpacing() && next <= MaxBarSpacing()) SetBarSpacing(next);
}

void TCharter::SetOutputScale(double Scale) {
  BarWidth_ = BarWidth_ / OutputScale_ * Scale;
  BarWidthInt_ = BarWidth_ < 0.5 ? 1 : std::max(1, RoundHalfEven(BarWidth_));
  OutputScale_ = Scale;
  RecomputeCopyrightLineHeight();
}

double TCharter::RightEdge() const {
  double r = Width_;
  if (RightPriceAxis_->Visible()) r -= RightPriceAxis_->Width * OutputScale_;
  return r;
}

double TCharter::LeftEdge() const { return LeftPriceAxis_->Visible() ? LeftPriceAxis_->Width * OutputScale_ : 0; }

int TCharter::VisibleBarCount() const {
  double axes = 0;
  if (LeftPriceAxis_->Visible()) axes += LeftPriceAxis_->Width;
  if (RightPriceAxis_->Visible()) axes += RightPriceAxis_->Width;
  const double count = std::trunc((Width_ - RightMarginPixels_ - axes * OutputScale_ - 1) / BarWidth_);
  // A chart narrower than its axes shows nothing rather than a negative count.
  return count > 0 ? static_cast<int>(count) : 0;
}

void TCharter::UpdateFirstVisibleIndex() {
  const int count = VisibleBarCount();
  if (count != 0 && RightDate_ != 0)
    FirstVisibleIndex_ = std::max(0, RightIndex_ - count);
  else
    FirstVisibleIndex_ = RightIndex_;
}

TDateTime TCharter::GetFirstVisibleDate() const {
  if (FirstVisibleIndex_ < 0 || FirstVisibleIndex_ >= static_cast<int>(DateArray_.size())) return -1;
  return DateArray_[static_cast<std::size_t>(FirstVisibleIndex_)];
}

void TCharter::SetRightDate(TDateTime Date) {
  RightDate_ = Date;
  RightIndex_ = IndexOfDate(Date);
  if (RightIndex_ < 0) {
    if (!BaseSeries_) return;
    TSeriesData* data = BaseSeries_->GetDisplayData();
    RightDate_ = data ? data->GetLastDate() : 0;
    RightIndex_ = IndexOfDate(RightDate_);
    if (RightIndex_ < 0) RightIndex_ = static_cast<int>(DateArray_.size()) - 1;
  }
  UpdateFirstVisibleIndex();
  TDateTime shown = RightDate_;
  if (BaseSeries_ && BaseSeries_->GetSeriesData() && shown > BaseSeries_->GetSeriesData()->GetLastDate())
    shown = BaseSeries_->GetSeriesData()->GetLastDate();
  OutputDataValues(shown);
  if (!UpdateLocked_) {
    UpdateScrollBar();
    RecalculatePriceScales();
    Redraw();
  }
}

void TCharter::RecalculatePriceScales() {
  if (Panes_.Count() == 0) return;
  if (Panes_.Count() == 1 && Panes_.GetWindow(0)->SeriesCount() == 0) return;
  if (DateArray_.empty()) return;
  const int n = static_cast<int>(DateArray_.size());
  const bool inside = FirstVisibleIndex_ >= 0 && FirstVisibleIndex_ < n && RightIndex_ >= 0 && RightIndex_ < n;
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      TSeries* s = pane->GetSeries(i);
      s->SetCurrentDate(0);
      HighlightDate_ = 0;
      if (inside)
        s->CalculatePriceScale(DateArray_[static_cast<std::size_t>(FirstVisibleIndex_)],
                               DateArray_[static_cast<std::size_t>(RightIndex_)]);
    }
  }
}

// --- scroll bar -----------------------------------------------------------------------------

void TCharter::PositionScrollBar(int Height, int Width) {
  ScrollBar_.Left = ScrollBarLeftOffset_;
  ScrollBar_.Top = Height - ScrollBar_.Height;
  ScrollBar_.Width = Width - ScrollBarWidthSubtraction_ - ScrollBarLeftOffset_;
}

void TCharter::SetScrollBarHeight(int Value) { ScrollBar_.Height = Value; }

void TCharter::SetScrollBarLeftOffset(int Value) {
  ScrollBarLeftOffset_ = Value;
  PositionScrollBar(Height_, Width_);
}

void TCharter::SetScrollBarWidthSubtraction(int Value) {
  ScrollBarWidthSubtraction_ = Value;
  PositionScrollBar(Height_, Width_);
}

void TCharter::UpdateScrollBar() {
  UpdateFirstVisibleIndex();
  const int count = VisibleBarCount();
  if (count == 0 || RightDate_ == 0 || !ScrollBar_.Visible) return;
  const int last = static_cast<int>(DateArray_.size()) - 1;
  if (static_cast<int>(DateArray_.size()) < count) {
    ScrollBar_.Enabled = false;
    if (RightIndex_ != last && last >= 0) SetRightDate(DateArray_[static_cast<std::size_t>(last)]);
    return;
  }
  if (ScrollBar_.Max != last) {
    ScrollBar_.LargeChange = 20;
    ScrollBar_.SmallChange = 1;
    ScrollBar_.PageSize = 1;
  }
  ScrollBar_.Max = last;
  ScrollBar_.Min = std::max(0, std::min(count, last) - 3);
  ScrollBar_.Position = RightIndex_;
  ScrollBar_.Enabled = true;
}

void TCharter::ScrollBarScroll(int NewPosition) {
  if (NewPosition == RightIndex_) return;
  if (NewPosition < 0 || NewPosition >= static_cast<int>(DateArray_.size())) return;
  SetRightDate(DateArray_[static_cast<std::size_t>(NewPosition)]);
}

// --- date array ------------------------------------------------------------------------------

TDateTime TCharter::FutureStep(TDateTime d) const {
  int y, m, day;
  DecodeDate(d, y, m, day);
  switch (Compression_) {
    case dcDaily: {
      TDateTime next = DateOf(d) + 1;
      return DisplayWeekends_ ? next : SkipWeekend(next);
    }
    case dcWeekly: {
      // The Friday of the following week.
      static const int ahead[] = {0, 12, 11, 10, 9, 8, 7, 6};  // by DayOfWeek, Sunday first
      TDateTime next = DateOf(d) + ahead[DayOfWeek(d)];
      if (WeekStart(next) == WeekStart(FutureEndDate_)) return FutureEndDate_;
      return next;
    }
    case dcMonthly: {
      TDateTime next = LastDayOfMonth(y, m + 1);
      if (YearOf(next) == YearOf(FutureEndDate_) && MonthOf(next) == MonthOf(FutureEndDate_)) return FutureEndDate_;
      return next;
    }
    case dcQuarterly: {
      int endMonth = (Quarter(m) + 2) * 3;  // the next quarter's end month
      TDateTime next = LastDayOfMonth(y, endMonth);
      if (YearOf(next) == YearOf(FutureEndDate_) && Quarter(MonthOf(next)) == Quarter(MonthOf(FutureEndDate_)))
        return FutureEndDate_;
      return next;
    }
    case dcYearly: {
      TDateTime next = EncodeDate(y + 1, 12, 31);
      if (YearOf(FutureEndDate_) == y + 1) return FutureEndDate_;
      return next;
    }
    default:
      return 0;
  }
}

void TCharter::RebuildDateArray() {
  if (!BaseSeries_) {
    Enabled_ = false;
    return;
  }
  DateArray_.clear();
  HasData_.clear();
  TSeriesData* data = BaseSeries_->GetDisplayData();
  if (!data) {
    Enabled_ = false;
    return;
  }
  TLimitsLifted lifted(data);
  auto add = [&](TDateTime d, bool has) {
    DateArray_.push_back(d);
    HasData_.push_back(has);
  };
  data->First();
  const bool any = !data->Eof() && data->RecordCount() > 0;
  const TDateTime firstDate = any ? data->GetFirstDate() : 0;
  const TDateTime lastDate = any ? data->GetLastDate() : 0;
  const bool daily = Compression_ == dcDaily && BaseSeries_->IsTimeBased();

  // 1. Leading slots before the first record.
  if (any && StartDate_ != 0 && firstDate > StartDate_) {
    TDateTime d = DateOf(StartDate_);
    const bool intraday = Compression_ <= dcHourly;
    while (!intraday && d < firstDate) {
      if (Compression_ == dcDaily && !DisplayWeekends_) {
        d = SkipWeekend(d);
        if (d >= firstDate) break;
      }
      add(d, false);
      if (Compression_ == dcDaily) {
        d += 1;
      } else {
        // Other periods step as the future slots do, without the end-date snap.
        const TDateTime saved = FutureEndDate_;
        const_cast<TCharter*>(this)->FutureEndDate_ = 0;
        const TDateTime next = FutureStep(d);
        const_cast<TCharter*>(this)->FutureEndDate_ = saved;
        if (next <= d) break;
        d = next;
      }
    }
  } else if (any && StartDate_ != 0) {
    data->LocateOnOrAfter(StartDate_);
  }

  if (any && DisplayGapsInData_ && daily) {
    // 2. One slot per calendar day.
    for (TDateTime d = DateOf(firstDate); d <= lastDate;) {
      if (!DisplayWeekends_) {
        d = SkipWeekend(d);
        if (d > lastDate) break;
      }
      add(d, data->Locate(d));
      d += 1;
    }
  } else if (any && DisplayWeekends_ && daily) {
    // 3. One slot per record, with Saturday and Sunday slots between weeks.
    while (!data->Eof()) {
      const TDateTime d = data->CurrentDate();
      add(d, true);
      data->Next();
      if (data->Eof()) break;
      const TDateTime next = data->CurrentDate();
      if (WeekStart(next) != WeekStart(d)) {
        add(DateOf(next) - 2, false);
        add(DateOf(next) - 1, false);
      }
    }
  } else if (any) {
    // 4. One slot per record.
    while (!data->Eof()) {
      add(data->CurrentDate(), true);
      data->Next();
    }
  }

  // 5. Future slots up to the future end date.
  if (any && FutureEndDate_ != 0 && lastDate < FutureEndDate_ && Compression_ > dcHourly) {
    TDateTime d = DateArray_.empty() ? lastDate : std::max(lastDate, DateArray_.back());
    while (d < FutureEndDate_) {
      const TDateTime next = FutureStep(d);
      if (next <= d) break;  // every step moves forward; stop rather than loop
      add(next, false);
      d = next;
    }
  }
  // 6. Nothing after the future end date.
  if (FutureEndDate_ != 0)
    while (!DateArray_.empty() && DateArray_.back() > FutureEndDate_) {
      DateArray_.pop_back();
      HasData_.pop_back();
    }
  Enabled_ = !DateArray_.empty();
}

int TCharter::IndexOfDate(TDateTime Date) const {
  if (DateArray_.empty()) return -1;
  const int last = static_cast<int>(DateArray_.size()) - 1;
  if (Date == DateArray_.back()) return last;
  if (Date == DateArray_.front()) return 0;
  auto it = std::lower_bound(DateArray_.begin(), DateArray_.end(), Date);
  if (it != DateArray_.end() && *it == Date) return static_cast<int>(it - DateArray_.begin());
  return -1;
}

int TCharter::IndexOnOrAfterDate(TDateTime Date) const {
  if (DateArray_.empty()) return -1;
  if (Date < DateArray_.front()) return 0;
  if (Date > DateArray_.back()) return -1;
  // The array is ascending: the first slot not before the date.
  return static_cast<int>(std::lower_bound(DateArray_.begin(), DateArray_.end(), Date) - DateArray_.begin());
}

void TCharter::SetSlotHasData(bool Value, TDateTime Date) {
  const TDateTime day = DateOf(Date);
  for (std::size_t i = 0; i < DateArray_.size(); ++i)
    if (DateArray_[i] == day) HasData_[i] = Value;
}

void TCharter::KeepRightSlotAfterRebuild() {
  if (IndexOfDate(RightDate_) >= 0) {
    RightIndex_ = IndexOfDate(RightDate_);
  } else {
    TDateTime last = 0;
    if (BaseSeries_ && BaseSeries_->GetDisplayData()) last = BaseSeries_->GetDisplayData()->GetLastDate();
    const int i = IndexOnOrAfterDate(last);
    if (last != 0 && i >= 0) {
      RightIndex_ = i;
      RightDate_ = DateArray_[static_cast<std::size_t>(i)];
    } else if (!DateArray_.empty()) {
      RightIndex_ = static_cast<int>(DateArray_.size()) - 1;
      RightDate_ = DateArray_.back();
    }
  }
  UpdateFirstVisibleIndex();
}

void TCharter::AfterDisplayChange() {
  KeepRightSlotAfterRebuild();
  if (!UpdateLocked_) {
    UpdateScrollBar();
    RecalculatePriceScales();
    Redraw();
  }
}

void TCharter::SetDisplayGapsInData(bool Value) {
  DisplayGapsInData_ = Value;
  RebuildDateArray();
  AfterDisplayChange();
}

void TCharter::SetDisplayWeekends(bool Value) {
  DisplayWeekends_ = Value;
  RebuildDateArray();
  AfterDisplayChange();
}

void TCharter::SetDisplayHolidays(bool Value) {
  DisplayHolidays_ = Value;
  if (!UpdateLocked_) {
    UpdateScrollBar();
    RecalculatePriceScales();
    Redraw();
  }
}

void TCharter::SetWeekendsAndGaps(bool Weekends, bool Gaps) {
  DisplayWeekends_ = Weekends;
  SetDisplayGapsInData(Gaps);
  RecalculateTools();
}

void TCharter::RecalculateTools() {
  for (auto& t : Tools_) t->Recalculate();
}

void TCharter::SetDateRange(TDateTime Start, TDateTime End) {
  StartDate_ = Start;
  FutureEndDate_ = End;
  RebuildDateArray();
  if (!DateArray_.empty()) SetRightDate(DateArray_.back());
}

void TCharter::SetEndDate(TDateTime Date) { SetDateRange(StartDate_, Date); }

void TCharter::AddFutureDates(int Count) {
  if (Count == 0 || DateArray_.empty()) return;
  const TDateTime last = DateArray_.back();
  int y, m, d;
  DecodeDate(last, y, m, d);
  TDateTime result = 0;
  switch (Compression_) {
    case dcTick:
    case dcMinute:
      break;
    case dcDaily:
      if (!DisplayWeekends_) {
        result = DateOf(last);
        for (int i = 0; i < Count; ++i) result = SkipWeekend(result + 1);
        break;
      }
      [[fallthrough]];
    case dcHourly:
      result = last + Count;
      break;
    case dcWeekly: {
      static const int toFriday[] = {0, 5, 4, 3, 2, 1, 0, 6};  // by DayOfWeek, Sunday first
      result = DateOf(last) + toFriday[DayOfWeek(last)] + 7.0 * Count;
      break;
    }
    case dcMonthly: {
      const int months = m - 1 + Count;
      result = LastDayOfMonth(y + months / 12, months % 12 + 1);
      break;
    }
    case dcQuarterly: {
      int month = ((m - 1) / 3 + 1) * 3;
      for (int i = 0; i < Count; ++i) {
        month += 3;
        if (month > 12) {
          month -= 12;
          ++y;
        }
      }
      result = LastDayOfMonth(y, month);
      break;
    }
    case dcYearly:
      result = EncodeDate(y + Count, 12, 31);
      break;
  }
  if (result != 0) {
    FutureEndDate_ = result;
    RebuildDateArray();
  }
}

void TCharter::SetCompression(TDataCompression Compression, int Periods) {
  if (Compression == Compression_ && Periods == CompressionPeriods_) return;
  Compression_ = Compression;
  CompressionPeriods_ = Periods;
  if (!BaseSeries_) return;
  {
    TLimitsLifted lifted(BaseSeries_->GetSeriesData());
    BaseSeries_->SetCompression(Compression, Periods);
    for (int p = 0; p < Panes_.Count(); ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      for (int i = 0; i < pane->SeriesCount(); ++i) pane->GetSeries(i)->SetCompression(Compression, Periods);
    }
    RebuildDateArray();
    TSeriesData* data = BaseSeries_->GetDisplayData();
    const TDateTime last = data ? data->GetLastDate() : 0;
    if (IndexOfDate(RightDate_) >= 0 && RightDate_ <= last) {
      RightIndex_ = IndexOfDate(RightDate_);
    } else if (IndexOfDate(last) >= 0) {
      RightDate_ = last;
      RightIndex_ = IndexOfDate(last);
    } else if (!DateArray_.empty()) {
      RightIndex_ = static_cast<int>(DateArray_.size()) - 1;
      RightDate_ = DateArray_.back();
    }
    UpdateFirstVisibleIndex();
    RecalculateTools();
    if (!UpdateLocked_) {
      UpdateScrollBar();
      RecalculatePriceScales();
      Redraw();
    }
  }
  if (StepThroughMode_) StepThrough(1);
}

void TCharter::ResetScales() {
  TChartUpdate bracket(*this);
  TDateTime extent = 0;
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      TSeries* s = pane->GetSeries(i);
      s->PriceScale()->AutoBottom = s->PriceScale()->AutoTop = true;
      s->PriceScale()->AutoMinimumUnit = s->PriceScale()->AutoMaximumUnit = true;
      extent = std::max(extent, s->GetEndDateExtent());
    }
  }
  int spacing = Defaults.BarSpacing;
  if (OnResetScales) OnResetScales(this, spacing);
  SetBarSpacing(spacing);
  if (BaseSeries_ && BaseSeries_->GetDisplayData()) {
    const TDateTime last = BaseSeries_->GetDisplayData()->GetLastDate();
    SetRightDate(last >= extent ? last : extent);
  }
}

// --- panes and layout -------------------------------------------------------------------------

bool TCharter::AddChartWindow() {
  auto pane = std::make_unique<TChartWindow>(this);
  pane->SetHeight(RoundHalfEven(Height_ / 1.5));
  Panes_.Add(std::move(pane));
  if (!UpdateLocked_) LayoutChartWindows();
  SetModified(true);
  return true;
}

int TCharter::PaneAreaHeight() const {
  int h = Height_;
  if (ScrollBar_.Visible) h -= ScrollBar_.Height;
  if (TopDateAxis_->Visible()) h -= RoundHalfEven(TopDateAxis_->Height * OutputScale_);
  if (BottomDateAxis_->Visible()) h -= RoundHalfEven(BottomDateAxis_->Height * OutputScale_);
  if (IncludeCopyright_) h -= CopyrightLineHeight_;
  // A shown information frame sits between the panes and the bottom axis.
  if (InformationFrameVisible_ && InformationFrame) h -= InformationFrame->FrameHeight();
  return h;
}

void TCharter::LayoutChartWindows() {
  const int n = Panes_.Count();
  if (n == 0) return;
  ++LayoutCount_;
  const int available = PaneAreaHeight();
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += Panes_.GetWindow(i)->Height();
  int y = TopDateAxis_->Visible() ? RoundHalfEven(TopDateAxis_->Height * OutputScale_) : 0;
  const int share = RoundHalfEven(static_cast<double>(available - sum) / n);
  for (int i = 0; i < n; ++i) {
    TChartWindow* pane = Panes_.GetWindow(i);
    const int old = pane->Height();
    const int height = share + (old < 0 ? 0 : old);
    pane->SetTop(y);
    pane->SetHeight(height);
    y += height;
    pane->SetBottom(y);
    pane->Right = Width_ - (RightPriceAxis_->Visible() ? RoundHalfEven(RightPriceAxis_->Width * OutputScale_) : 0);
    pane->Left = LeftPriceAxis_->Visible() ? RoundHalfEven(LeftPriceAxis_->Width * OutputScale_) : 0;
  }
}

void TCharter::Resize(int Width, int Height) {
  double axes = 0;
  if (LeftPriceAxis_->Visible()) axes += LeftPriceAxis_->Width;
  if (RightPriceAxis_->Visible()) axes += RightPriceAxis_->Width;
  Width_ = Width;
  Height_ = Height;
  if (Width <= axes) return;
  TChartUpdate bracket(*this);
  PositionScrollBar(Height, Width);
  int sum = 0;
  for (int i = 0; i < Panes_.Count(); ++i) sum += Panes_.GetWindow(i)->Height();
  if (sum > 0) {
    int area = Height;
    if (ScrollBar_.Visible) area -= ScrollBar_.Height;
    if (TopDateAxis_->Visible()) area -= TopDateAxis_->Height;
    if (BottomDateAxis_->Visible()) area -= BottomDateAxis_->Height;
    for (int i = 0; i < Panes_.Count(); ++i) {
      TChartWindow* pane = Panes_.GetWindow(i);
      pane->SetHeight(RoundHalfEven(static_cast<double>(pane->Height()) * area / sum));
    }
  }
}

void TCharter::SetChartSize(int Height, int Width) {
  Height_ = Height;
  Width_ = Width;
  PositionScrollBar(Height, Width);
  LayoutChartWindows();
  UpdateScrollBar();
  RecalculatePriceScales();
  // Inside an update the bracket's end renders the picture once.
  if (!UpdateLocked_) RenderBuffer();
}

void TCharter::ArrangePriceScaleSides() {
  auto anySide = [&](std::uint8_t a, std::uint8_t b) {
    for (int p = 0; p < Panes_.Count(); ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      for (int i = 0; i < pane->SeriesCount(); ++i) {
        const std::uint8_t loc = pane->GetSeries(i)->PriceScale()->Location;
        if (loc == a || loc == b) return true;
      }
    }
    return false;
  };
  if (RightPriceAxis_->Visible()) {
    if (!anySide(2, 3)) {
      if (LeftPriceAxis_->Visible())
        RightPriceAxis_->SetVisible(false);
      else if (BaseSeries_)
        BaseSeries_->PriceScale()->Location = 2;
    }
  }
  if (LeftPriceAxis_->Visible()) {
    if (!anySide(1, 3) && BaseSeries_) BaseSeries_->PriceScale()->Location = RightPriceAxis_->Visible() ? 3 : 1;
  }
  // The per-pane halves: every pane shows a scale on each visible side.
  if (RightPriceAxis_->Visible() || LeftPriceAxis_->Visible()) {
    const bool right = RightPriceAxis_->Visible(), left = LeftPriceAxis_->Visible();
    if (right) {
      for (int p = 0; p < Panes_.Count(); ++p) {
        TChartWindow* pane = Panes_.GetWindow(p);
        bool has = false;
        for (int i = 0; i < pane->SeriesCount(); ++i) {
          const std::uint8_t loc = pane->GetSeries(i)->PriceScale()->Location;
          has = has || loc == 2 || loc == 3;
        }
        if (!has && pane->SeriesCount() > 0) {
          TPriceScale* s = pane->GetSeries(0)->PriceScale();
          s->Location = s->Location == 1 ? 3 : 2;
        }
      }
    }
    if (left) {
      for (int p = 0; p < Panes_.Count(); ++p) {
        TChartWindow* pane = Panes_.GetWindow(p);
        bool has = false;
        for (int i = 0; i < pane->SeriesCount(); ++i) {
          const std::uint8_t loc = pane->GetSeries(i)->PriceScale()->Location;
          has = has || loc == 1 || loc == 3;
        }
        if (!has && pane->SeriesCount() > 0) {
          TPriceScale* s = pane->GetSeries(0)->PriceScale();
          s->Location = s->Location == 2 ? 3 : 1;
        }
      }
    }
  }
}

void TCharter::EnsureScalesOnVisibleAxes() {
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    if (pane->SeriesCount() == 0) continue;
    auto has = [&](std::uint8_t a) {
      for (int i = 0; i < pane->SeriesCount(); ++i) {
        const std::uint8_t loc = pane->GetSeries(i)->PriceScale()->Location;
        if (loc == a || loc == 3) return true;
      }
      return false;
    };
    TPriceScale* first = pane->GetSeries(0)->PriceScale();
    if (LeftPriceAxis_->Visible() && !has(1)) first->Location = first->Location == 2 ? 3 : 1;
    if (RightPriceAxis_->Visible() && !has(2)) first->Location = first->Location == 1 ? 3 : 2;
  }
}

// --- conversions ------------------------------------------------------------------------------

TDateTime TCharter::XToDate(int X, bool /*Interpolate*/) const {
  const int n = static_cast<int>(DateArray_.size());
  if (n == 0 || RightIndex_ < 0) return 0;
  if (X == 0) return (FirstVisibleIndex_ >= 0 && FirstVisibleIndex_ < n) ? DateArray_[FirstVisibleIndex_] : 0;
  const double d = RightIndex_ - (RightEdge() - RightMarginPixels_ - X) / BarWidth_;
  if (d < FirstVisibleIndex_) return 0;
  if (d > RightIndex_) return -1;
  const int i = std::clamp(RoundHalfEven(d), 0, n - 1);
  return DateArray_[static_cast<std::size_t>(i)];
}

TDateTime TCharter::XToDateExtended(int X) const {
  const int n = static_cast<int>(DateArray_.size());
  if (n == 0 || RightIndex_ < 0) return 0;
  const double d = RightIndex_ - (RightEdge() - RightMarginPixels_ - X) / BarWidth_;
  if (d < 0) {
    if (FirstVisibleIndex_ < 0 || FirstVisibleIndex_ >= n) return 0;
    return DateArray_[FirstVisibleIndex_] + RoundHalfEven(d / (5.0 / 7.0));
  }
  if (d < FirstVisibleIndex_) return 0;
  return XToDate(X);
}

int TCharter::DateToX(TDateTime Date) const {
  const int n = static_cast<int>(DateArray_.size());
  if (RightIndex_ == -1 || n == 0) return 0;
  if (FirstVisibleIndex_ < 0 || FirstVisibleIndex_ >= n || RightIndex_ >= n) return 0;
  if (Date < DateArray_[FirstVisibleIndex_]) return -1;
  if (Date > DateArray_[RightIndex_]) return -2;
  for (int i = RightIndex_, k = 0; i >= FirstVisibleIndex_; --i, ++k) {
    if (DateArray_[static_cast<std::size_t>(i)] == Date)
      return RoundHalfEven(RightEdge() - RightMarginPixels_ - (DisplayBorder_ ? 1 : 0) - k * BarWidth_ +
                           OutputScale_ * PrintLeftOffset);
  }
  return 0;
}

int TCharter::DateToXExtended(TDateTime Date) const {
  const int n = static_cast<int>(DateArray_.size());
  if (n > 0 && FirstVisibleIndex_ >= 0 && FirstVisibleIndex_ < n && Date < DateArray_[FirstVisibleIndex_]) {
    const TDateTime first = DateArray_[FirstVisibleIndex_];
    return RoundHalfEven(DateToX(first) - (first - Date) * BarWidth_ * 5.0 / 7.0);
  }
  return DateToX(Date);
}

// --- base series, kinds, copying -----------------------------------------------------------------

void TCharter::SetBaseSeries(TSeries* Series) {
  if (ObservedData_) ObservedData_->Detach(this);
  ObservedData_ = nullptr;
  BaseSeries_ = Series;
  if (Series) {
    Compression_ = Series->Compression;
    CompressionPeriods_ = Series->CompressionPeriods;
    RebuildDateArray();
    if (Enabled_ && !DateArray_.empty()) SetRightDate(DateArray_.back());
    ObservedData_ = Series->GetSeriesData();
    if (ObservedData_) ObservedData_->Attach(this);
    Series->OnPropertiesChanged = [this](TSeries* s) { BroadcastBaseSeriesChanged(s); };
  } else {
    Enabled_ = false;
  }
  SetModified(false);
}

void TCharter::BroadcastBaseSeriesChanged(TSeries* Series) {
  if (!Series) return;
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (pane->GetSeries(i) != Series) pane->GetSeries(i)->BaseSeriesChanged(Series);
  }
}

void TCharter::SetShowSignals(bool Value) {
  ShowSignals_ = Value;
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i) pane->GetSeries(i)->SetShowSignals(Value);
  }
}

TColor TCharter::NextFreeSeriesColor() const {
  static const TColor colors[] = {RGBColor(0, 128, 0),   RGBColor(128, 128, 0), RGBColor(0, 0, 128),
                                  RGBColor(128, 0, 128), RGBColor(0, 128, 128), RGBColor(128, 128, 128),
                                  RGBColor(192, 192, 192), RGBColor(255, 0, 0), RGBColor(0, 255, 0),
                                  RGBColor(255, 255, 0), RGBColor(0, 0, 255),   RGBColor(255, 0, 255),
                                  RGBColor(0, 255, 255), RGBColor(0, 0, 0),     RGBColor(128, 0, 0)};
  for (TColor c : colors) {
    bool used = false;
    for (int p = 0; p < Panes_.Count() && !used; ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      for (int i = 0; i < pane->SeriesCount() && !used; ++i) used = pane->GetSeries(i)->Color == c;
    }
    if (!used) return c;
  }
  return clBlack;
}

bool TCharter::ChangeSeriesType(TSeries* Series, const std::string& Caption, bool AskParameters) {
  if (!Series) return false;
  TSeriesAgent* agent = ChartSeriesTypes().Find(Caption);
  if (!agent) return false;
  if (!agent->ConfirmParameters(Series, AskParameters)) return false;
  std::unique_ptr<TSeries> created = agent->CreateSeries();
  if (!created) return false;
  agent->ApplyParameters(created.get());
  created->AssignFrom(*Series);
  TChartWindow* pane = Series->GetChartWindow();
  if (!pane) return false;
  const std::string oldType = Series->GetTypeName();
  const std::string newType = created->GetTypeName();
  {
    TChartUpdate bracket(*this);
    const int position = pane->IndexOfSeries(Series);
    TSeries* fresh = created.get();
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      TSeries* other = pane->GetSeries(i);
      if (other != Series && other->GetScaleSeries() == Series) other->SetScaleSeries(fresh);
    }
    const bool wasBase = BaseSeries_ == Series;
    if (OnSeriesTypeChanging) OnSeriesTypeChanging(this, oldType, newType);
    if (TSeriesList* from = Series->AttachedHiLites()) {
      TSeriesList* to = fresh->AttachedHiLites();
      for (TSeries* h : std::vector<TSeries*>(from->Items())) {
        if (to) to->Add(h);
        from->Remove(h);
      }
    }
    // The old series keeps observing through the same data; only the field changes.
    if (wasBase) BaseSeries_ = fresh;
    pane->InsertSeries(position, std::move(created));
    RebuildDateArray();
    if (IndexOfDate(RightDate_) < 0 && !DateArray_.empty()) {
      const int i = IndexOnOrAfterDate(RightDate_);
      RightDate_ = i >= 0 ? DateArray_[static_cast<std::size_t>(i)] : DateArray_.back();
    }
    RightIndex_ = IndexOfDate(RightDate_);
    UpdateFirstVisibleIndex();
    RecalculateTools();
    BroadcastBaseSeriesChanged(BaseSeries_);
  }
  if (OnSeriesTypeChanged) OnSeriesTypeChanged(this);
  return true;
}

void TCharter::ClearChart() {
  ClearDrawingTools();
  ClearTextItems();
  while (Panes_.Count() > 1) Panes_.Delete(Panes_.Count() - 1);
  if (TChartWindow* first = Panes_.GetWindow(0))
    for (int i = first->SeriesCount() - 1; i >= 0; --i) first->DeleteSeries(i);
  SetBaseSeries(nullptr);
  // A series adopted but never placed goes too.
  while (!OwnedSeries_.empty()) RetireSeries(OwnedSeries_.back().get());
}

void TCharter::Assign(const TCharter& s) {
  TChartUpdate bracket(*this);
  SetCompression(s.Compression_, s.CompressionPeriods_);
  SetBarSpacing(s.BarSpacing_);
  SetRightMarginPixels(s.RightMarginPixels_);
  DisplayGapsInData_ = s.DisplayGapsInData_;
  DisplayHolidays_ = s.DisplayHolidays_;
  DisplayWeekends_ = s.DisplayWeekends_;
  DisplaySeriesLabels_ = s.DisplaySeriesLabels_;
  Font_ = s.Font_;
  ParentFont = s.ParentFont;
  IncludeCopyright_ = s.IncludeCopyright_;
  CopyrightString = s.CopyrightString;
  URLString = s.URLString;
  CopyrightPrintString = s.CopyrightPrintString;
  CopyrightFont_ = s.CopyrightFont_;
  CopyrightParentFont_ = s.CopyrightParentFont_;
  Height_ = s.Height_;
  Width_ = s.Width_;
  Color_ = s.Color_;
  TopDateAxis_->AssignFrom(*s.TopDateAxis_);
  BottomDateAxis_->AssignFrom(*s.BottomDateAxis_);
  LeftPriceAxis_->AssignFrom(*s.LeftPriceAxis_);
  RightPriceAxis_->AssignFrom(*s.RightPriceAxis_);
  WindowMarginTop_ = s.WindowMarginTop_;
  WindowMarginBottom_ = s.WindowMarginBottom_;
  DisplayBorder_ = s.DisplayBorder_;
  SetDateRange(s.StartDate_, s.FutureEndDate_);
  Printing = s.Printing;
  StepThroughMode_ = s.StepThroughMode_;
  StepThroughDate_ = s.StepThroughDate_;
  StepThroughMinDate = s.StepThroughMinDate;
  StepThroughMaxDate = s.StepThroughMaxDate;
  SetShowSignals(s.ShowSignals_);

  const auto mainKinds = {&ChartSeriesTypes(), &OverlayIndicators(), &WindowIndicators()};
  const auto allKinds = {&ChartSeriesTypes(), &OverlayIndicators(), &WindowIndicators(), &HiLiteAgents()};
  // 1. The base series.
  TSeries* newBase = nullptr;
  if (s.BaseSeries_) {
    if (TSeriesAgent* agent = FindSeriesAgent(mainKinds, s.BaseSeries_->GetTypeName(), true)) {
      if (std::unique_ptr<TSeries> created = agent->CreateSeries()) {
        created->AssignFrom(*s.BaseSeries_);
        newBase = AdoptSeries(std::move(created));
        SetBaseSeries(newBase);
      }
    }
  }
  // 2. As many panes as the source, each with the source's height.
  while (Panes_.Count() < s.Panes_.Count()) AddChartWindow();
  for (int p = 0; p < s.Panes_.Count(); ++p) Panes_.GetWindow(p)->SetHeight(s.Panes_.GetWindow(p)->Height());
  // 3. The series of each pane, then 4. their scale links.
  std::vector<std::vector<TSeries*>> map(static_cast<std::size_t>(s.Panes_.Count()));
  for (int p = 0; p < s.Panes_.Count(); ++p) {
    TChartWindow* from = s.Panes_.GetWindow(p);
    TChartWindow* to = Panes_.GetWindow(p);
    for (int i = 0; i < from->SeriesCount(); ++i) {
      TSeries* src = from->GetSeries(i);
      TSeries* copy = nullptr;
      if (src == s.BaseSeries_) {
        copy = newBase;
        if (copy) {
          to->AttachSeries(copy, -1);
          to->CalculateVisibleScale(copy);
          copy->SetShowSignals(ShowSignals_);
        }
      } else if (TSeriesAgent* agent = FindSeriesAgent(allKinds, src->GetTypeName(), false)) {
        std::unique_ptr<TSeries> created = agent->CreateSeries();
        if (created) {
          const bool isHiLite = HiLiteAgents().IndexOfExact(src->GetTypeName()) >= 0;
          created->AssignFrom(*src);
          if (auto* indicator = dynamic_cast<IChartIndicator*>(created.get())) indicator->Recalculate();
          if (auto* hilite = dynamic_cast<IChartHiLite*>(created.get())) {
            hilite->SetMode(StepThroughMode_);
            hilite->SetEvaluationDate(StepThroughDate_);
            hilite->Recalculate();
          }
          copy = to->AddSeries(std::move(created));
          if (isHiLite && newBase && newBase->AttachedHiLites()) newBase->AttachedHiLites()->Add(copy);
        }
      }
      map[static_cast<std::size_t>(p)].push_back(copy);
    }
  }
  for (int p = 0; p < s.Panes_.Count(); ++p) {
    TChartWindow* from = s.Panes_.GetWindow(p);
    for (int i = 0; i < from->SeriesCount(); ++i) {
      TSeries* shared = from->GetSeries(i)->GetScaleSeries();
      TSeries* copy = map[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)];
      if (!shared || !copy) continue;
      for (int q = 0; q < s.Panes_.Count(); ++q) {
        const int j = s.Panes_.GetWindow(q)->IndexOfSeries(shared);
        if (j >= 0 && map[static_cast<std::size_t>(q)][static_cast<std::size_t>(j)])
          copy->SetScaleSeries(map[static_cast<std::size_t>(q)][static_cast<std::size_t>(j)]);
      }
    }
  }
  // 5. Tools and 6. text items whose pane and series the source holds.
  auto locate = [&](TChartWindow* pane, TSeries* series, TChartWindow*& toPane, TSeries*& toSeries) {
    const int p = s.Panes_.IndexOf(pane);
    if (p < 0) return false;
    const int i = pane->IndexOfSeries(series);
    if (i < 0) return false;
    toPane = Panes_.GetWindow(p);
    toSeries = map[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)];
    return toPane && toSeries;
  };
  for (const auto& tool : s.Tools_) {
    TChartWindow* pane;
    TSeries* series;
    if (!locate(tool->Pane(), tool->Series(), pane, series)) continue;
    std::unique_ptr<TDrawingTool> copy = tool->Clone();
    if (!copy) continue;
    copy->SetChartWindow(pane);
    copy->SetSeries(series);
    copy->Assign(*tool);
    AddDrawingTool(std::move(copy));
  }
  for (const auto& item : s.TextItems_) {
    TChartWindow* pane;
    TSeries* series;
    if (!locate(item->Pane, item->Series, pane, series)) continue;
    auto copy = std::make_unique<TMIVOTextItem>();
    copy->Pane = pane;
    copy->Series = series;
    copy->Assign(*item);
    AddTextItem(std::move(copy));
  }
  // 7. The same right-most date.
  SetRightDate(s.RightDate_);
}

// --- notifications and deletion ---------------------------------------------------------------

bool TCharter::IsMainSeries(const TSeries* Series) const {
  TChartWindow* first = Panes_.GetWindow(0);
  return first && first->GetSeries(0) == Series;
}

void TCharter::DeleteEmptyPane(TChartWindow* Pane) {
  const int p = Panes_.IndexOf(Pane);
  if (p >= 0 && Pane->SeriesCount() == 0) Panes_.Delete(p);
}

void TCharter::RemoveSeriesByRequest(TSeries* Series, bool /*ShowRefusal*/) {
  TChartWindow* pane = Series->GetChartWindow();
  const int index = pane ? pane->IndexOfSeries(Series) : -1;
  if (index < 0) return;
  pane->DeleteSeries(index);  // the chart frees it once the asking call has returned
  DeleteEmptyPane(pane);
  LayoutChartWindows();
  ArrangePriceScaleSides();
  if (OnSeriesDeleted) OnSeriesDeleted(this);
}

void TCharter::Update(std::int32_t Kind, const std::string& Text) {
  switch (Kind) {
    case kNotifyRecordAdded: {
      if (StepThroughMode_) return;
      TChartUpdate bracket(*this);
      RebuildDateArray();
      if (!DateArray_.empty()) SetRightDate(std::max(DateArray_.back(), FutureEndDate_));
      return;
    }
    case kNotifyPricesChanged: {
      {
        TChartUpdate bracket(*this);
        if (BaseSeries_) BaseSeries_->SetSeriesData(BaseSeries_->GetSeriesData());
        if (!StepThroughMode_) {
          RebuildDateArray();
          if (!DateArray_.empty()) SetRightDate(DateArray_.back());
        }
      }
      if (!StepThroughMode_ && OnDataChanged) OnDataChanged(this);
      return;
    }
    case kNotifyBottomDateAxisEdited:
    case kNotifyToolEdited:
    case kNotifyTextEdited:
    case kNotifyTopDateAxisEdited:
      RedrawThroughBracket();
      return;
    case kNotifyRightPriceAxisEdited:
    case kNotifyLeftPriceAxisEdited:
    case kNotifySeriesEdited: {
      TChartUpdate bracket(*this);
      ArrangePriceScaleSides();
      return;
    }
    case kNotifySeriesRemoved: {
      TChartUpdate bracket(*this);
      for (int p = Panes_.Count() - 1; p >= 0; --p) {
        TChartWindow* pane = Panes_.GetWindow(p);
        for (int i = pane->SeriesCount() - 1; i >= 0; --i) {
          TSeries* s = pane->GetSeries(i);
          if (s->IdentityText() != Text) continue;
          if (IsMainSeries(s)) {
            MessageBoxText("Main Data Series cannot be removed from the Chart.", "", mtInformation, {mbOK});
            return;
          }
          RemoveSeriesByRequest(s, true);
          return;
        }
      }
      return;
    }
    case kNotifyToolRemoved:
      for (auto& t : Tools_)
        if (t->IdentityText() == Text) {
          TChartUpdate bracket(*this);
          DeleteDrawingTool(t.get());
          return;
        }
      return;
    case kNotifyTextRemoved:
      for (auto& t : TextItems_)
        if (t->IdentityText() == Text) {
          TChartUpdate bracket(*this);
          DeleteTextItem(t.get());
          return;
        }
      return;
    default:
      return;
  }
}

void TCharter::DeleteSelection() {
  bool deleted = false;
  for (int p = Panes_.Count() - 1; p >= 0; --p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    if (!pane) continue;
    for (int i = pane->SeriesCount() - 1; i >= 0; --i) {
      TSeries* s = pane->GetSeries(i);
      if (!s->Selected) continue;
      if (IsMainSeries(s)) {
        MessageBoxText("Main Data Series cannot be removed from the Chart.", "", mtInformation, {mbOK});
        continue;
      }
      pane->DeleteSeries(i);
      deleted = true;
      if (pane->SeriesCount() == 0) {
        DeleteEmptyPane(pane);
        break;
      }
    }
  }
  if (deleted) {
    LayoutChartWindows();
    ArrangePriceScaleSides();
    SetModified(true);
    if (OnSeriesDeleted) OnSeriesDeleted(this);
  }
  for (int i = DrawingToolCount() - 1; i >= 0; --i)
    if (GetDrawingTool(i)->Selected) {
      DeleteDrawingTool(GetDrawingTool(i));
      deleted = true;
    }
  for (int i = TextItemCount() - 1; i >= 0; --i)
    if (GetTextItem(i)->Selected) {
      DeleteTextItem(GetTextItem(i));
      deleted = true;
    }
  if (deleted) RedrawThroughBracket();
}

// --- properties ---------------------------------------------------------------------------------

bool TCharter::ExecutePropertiesDialog() {
  if (!g_chartDialog) return false;
  bool accepted = false;
  {
    TChartUpdate bracket(*this);
    accepted = g_chartDialog(*this);
    if (accepted) EnsureScalesOnVisibleAxes();
  }
  if (accepted && OnSettingsChanged) OnSettingsChanged(this);
  return accepted;
}

void TCharter::SetDisplaySeriesLabels(bool Value) {
  DisplaySeriesLabels_ = Value;
  Redraw();
}
void TCharter::SetDisplayBorder(bool Value) {
  DisplayBorder_ = Value;
  Redraw();
}
void TCharter::SetIncludeCopyright(bool Value) {
  IncludeCopyright_ = Value;
  RecomputeCopyrightLineHeight();
  if (!UpdateLocked_) {
    LayoutChartWindows();
    RecalculatePriceScales();
  }
  Redraw();
}
void TCharter::SetWindowMarginTop(int Value) {
  WindowMarginTop_ = Value;
  if (!UpdateLocked_) {
    LayoutChartWindows();
    RecalculatePriceScales();
  }
  Redraw();
}
void TCharter::SetWindowMarginBottom(int Value) {
  WindowMarginBottom_ = Value;
  if (!UpdateLocked_) {
    LayoutChartWindows();
    RecalculatePriceScales();
  }
  Redraw();
}
void TCharter::SetGradientFill(bool Value) {
  if (Value == GradientFill_) return;
  GradientFill_ = Value;
  Redraw();
}
void TCharter::SetGradientStartColor(TColor Value) {
  if (Value == GradientStartColor_) return;
  GradientStartColor_ = Value;
  Redraw();
}
void TCharter::SetGradientEndColor(TColor Value) {
  if (Value == GradientEndColor_) return;
  GradientEndColor_ = Value;
  Redraw();
}
void TCharter::SetGradientDirection(TGradientDirection Value) {
  if (Value == GradientDirection_) return;
  GradientDirection_ = Value;
  Redraw();
}
void TCharter::SetColor(TColor Value) {
  Color_ = Value;
  Redraw();
}
void TCharter::SetFont(const TChartFontPropertiesRecord& Font) {
  Font_ = Font;
  for (TChartAxis* axis : std::initializer_list<TChartAxis*>{TopDateAxis_.get(), BottomDateAxis_.get(),
                                                             LeftPriceAxis_.get(), RightPriceAxis_.get()})
    if (axis->ParentFont) axis->SetFont(Font);
  if (CopyrightParentFont_) CopyrightFont_ = Font;
  RecomputeCopyrightLineHeight();
  Redraw();
}
void TCharter::SetCopyrightFont(const TChartFontPropertiesRecord& Font) {
  CopyrightFont_ = Font;
  CopyrightFontChanged();
  Redraw();
}
void TCharter::SetCopyrightParentFont(bool Value) {
  CopyrightParentFont_ = Value;
  if (Value) {
    CopyrightFont_ = Font_;
    RecomputeCopyrightLineHeight();
  }
  Redraw();
}
void TCharter::SetStepThroughDate(TDateTime Date) {
  StepThroughDate_ = Date;
  if (OnStepThroughDateChanged) OnStepThroughDateChanged(this);
}

void TCharter::Loaded() {
  TChartUpdate bracket(*this);
  LoadDefaultSettings();
}

void TCharter::SetTriggerMarker(std::uint8_t Kind, TDateTime Date) {
  TChartUpdate bracket(*this);
  TriggerKind = Kind;
  TriggerDate = Date;
  TriggerScrolled_ = false;
}

void TCharter::BeginDrawingTool(TDrawingToolAgent* Agent) {
  PlacingAgent = Agent;
  PlacementStep = 0;
  if (Agent) CurrentToolCaption = Agent->Caption();
}

// --- step-through -----------------------------------------------------------------------------------

void TCharter::SetStepThroughMode(bool On, TDateTime Date, bool Scroll) {
  if (!BaseSeries_ || !BaseSeries_->GetSeriesData()) return;
  TSeriesData* data = BaseSeries_->GetSeriesData();
  if (On) {
    StepThroughMode_ = true;
    TDrawingToolAgent* agent = DrawingToolRegister().FindAgent("Chart Step Through Line");
    if (!agent) {
      StepThroughMode_ = false;
      return;
    }
    BeginDrawingTool(agent);
    std::unique_ptr<TDrawingTool> tool = agent->CreateTool();
    if (!tool) return;
    tool->SetExtraMenuVisible(ShowExtraToolCommand);
    StepThroughMaxDate = DateOf(data->LastDate());
    if (Date == 0) return;
    if (Scroll) SetRightDate(Date);
    TChartWindow* first = Panes_.GetWindow(0);
    tool->SetChartWindow(first);
    tool->SetSeries(first ? first->GetSeries(0) : nullptr);
    tool->Selected = true;
    TDateTime start;
    if (data->Locate(Date))
      start = Date;
    else if (data->LocateOnOrAfter(Date))
      start = data->CurrentDate();
    else {
      data->LocateOnOrBefore(Date);
      start = data->CurrentDate();
    }
    tool->StartDate = start;
    tool->EndDate = data->CurrentDate();
    tool->StartValue = 0;
    tool->EndValue = 50;
    TDrawingTool* placed = AddDrawingTool(std::move(tool));
    CurrentTool = placed;
    if (OnEndDrawingTool) OnEndDrawingTool(placed);
    if (Scroll) {
      const int half = RoundHalfEven(std::abs(RightIndex_ - FirstVisibleIndex_) / 2.0);
      const int target = std::min(static_cast<int>(DateArray_.size()) - 1, IndexOfDate(RightDate_) + half);
      if (target >= 0) SetRightDate(DateArray_[static_cast<std::size_t>(target)]);
    }
    return;
  }
  PlacingAgent = nullptr;
  PlacementInProgress = false;
  ScrollBarLeftOffset_ = 0;
  data->SetDateLimits(0, 0);
  SetStepThroughDate(DateOf(data->GetLastDate()));
  StepThroughMinDate = StepThroughDate_;
  StepThroughMaxDate = DateOf(data->LastDate());
  StepThroughMode_ = false;
  for (int i = DrawingToolCount() - 1; i >= 0; --i)
    if (GetDrawingTool(i)->GetName() == "Chart Step Through Line") DeleteDrawingTool(GetDrawingTool(i));
  RedrawThroughBracket();
}

void TCharter::StepThrough(int Days) {
  if (!BaseSeries_ || !BaseSeries_->GetSeriesData()) return;
  TSeriesData* data = BaseSeries_->GetSeriesData();
  const TDateTime lastAll = DateOf(data->LastDate());
  if (lastAll > StepThroughMaxDate) StepThroughMaxDate = lastAll;
  TDateTime target = std::trunc(StepThroughDate_ + Days);
  if (target < StepThroughMinDate) target = StepThroughMinDate;
  if (target > StepThroughMaxDate) target = StepThroughMaxDate;
  data->SetDateLimits(data->StartLimit(), target);
  if (Days > 0) {
    while (!data->Locate(target)) {
      if (DateOf(data->LastDate()) < target) {
        target = DateOf(data->LastDate());
        break;
      }
      target += 1;
      data->SetDateLimits(data->StartLimit(), target);
    }
  } else if (Days < 0) {
    while (!data->Locate(target)) {
      if (DateOf(data->FirstDate()) > target) {
        target = DateOf(data->FirstDate());
        break;
      }
      target -= 1;
      data->SetDateLimits(data->StartLimit(), target);
    }
  }
  data->SetDateLimits(data->StartLimit(), target);
  if (target >= StepThroughMinDate && target <= StepThroughMaxDate) SetStepThroughDate(target);
}

}  // namespace mivo
