#include "indicators/MIVOSignals.h"

#include <algorithm>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "indicators/MIVOIndicator.h"

namespace mivo {

void TSignalRows::Resize(int Rows, int Columns) {
  RowCount = Rows;
  ColumnCount = Columns;
  Values.assign(static_cast<std::size_t>(std::max(0, Rows)) * static_cast<std::size_t>(std::max(0, Columns)), 0.0);
}

TColor BlendColor(TColor Background, TColor Signal, int Transparency) {
  return RGBColor(BlendChannel(GetRValue(Background), GetRValue(Signal), Transparency),
                  BlendChannel(GetGValue(Background), GetGValue(Signal), Transparency),
                  BlendChannel(GetBValue(Background), GetBValue(Signal), Transparency));
}

// --- TSignal ---------------------------------------------------------------------------

TSignal::TSignal() = default;

bool TSignal::Evaluate(const TSignalRows& /*Rows*/) const { return false; }

std::unique_ptr<TSignal> TSignal::CreateInstance() const { return std::make_unique<TSignal>(); }

std::unique_ptr<TSignal> TSignal::Clone() const {
  std::unique_ptr<TSignal> copy = CreateInstance();
  copy->Assign(*this);
  return copy;
}

void TSignal::Assign(const TSignal& s) {
  Color = s.Color;
  Bit = s.Bit;
  Name = s.Name;
  Selected = s.Selected;
  Parameters = s.Parameters;
  Kind = s.Kind;
  Transparency = s.Transparency;
  Visible = s.Visible;
  DefaultVisible = s.DefaultVisible;
}

void TSignal::LoadFromFiler(const TObjectFilerObject& o) {
  Selected = o.ReadBoolean("Selected", false);
  Parameters = o.ReadString("Parameters", "");
  Color = o.ReadInteger("Color", 0);
  Transparency = o.ReadInteger("Transparency", 90);
  Visible = o.ReadBoolean("Visible", DefaultVisible);
}

void TSignal::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteBoolean("Selected", Selected);
  o.WriteString("Parameters", Parameters);
  o.WriteInteger("Color", Color);
  o.WriteBoolean("Visible", Visible);
  o.WriteInteger("Transparency", Transparency);
}

bool TSignal::IsAbove(const TSignalRows& r, int a, double level) {
  return r.RowCount > 0 && r.HasColumn(a) && r.At(0, a) > level;
}
bool TSignal::IsAboveColumn(const TSignalRows& r, int a, int b) {
  return r.RowCount > 0 && r.HasColumn(a) && r.HasColumn(b) && r.At(0, a) > r.At(0, b);
}
bool TSignal::IsBelow(const TSignalRows& r, int a, double level) {
  return r.RowCount > 0 && r.HasColumn(a) && r.At(0, a) < level;
}
bool TSignal::IsBelowColumn(const TSignalRows& r, int a, int b) {
  return r.RowCount > 0 && r.HasColumn(a) && r.HasColumn(b) && r.At(0, a) < r.At(0, b);
}
bool TSignal::CrossedAbove(const TSignalRows& r, int a, int b) {
  if (!IsAboveColumn(r, a, b)) return false;
  for (int row = 1; row < r.RowCount; ++row)
    if (r.At(row, a) < r.At(row, b)) return true;
  return false;
}
bool TSignal::CrossedBelow(const TSignalRows& r, int a, int b) {
  if (!IsBelowColumn(r, a, b)) return false;
  for (int row = 1; row < r.RowCount; ++row)
    if (r.At(row, a) > r.At(row, b)) return true;
  return false;
}
bool TSignal::CrossedAboveLevel(const TSignalRows& r, int a, double level) {
  if (!IsAbove(r, a, level)) return false;
  for (int row = 1; row < r.RowCount; ++row)
    if (r.At(row, a) < level) return true;
  return false;
}
bool TSignal::CrossedBelowLevel(const TSignalRows& r, int a, double level) {
  if (!IsBelow(r, a, level)) return false;
  for (int row = 1; row < r.RowCount; ++row)
    if (r.At(row, a) > level) return true;
  return false;
}

// --- TSignalList -----------------------------------------------------------------------

int TSignalList::Add(std::unique_ptr<TSignal> Signal) {
  Items_.push_back(std::move(Signal));
  return Count() - 1;
}

TSignal* TSignalList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TSignalList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
  return -1;
}

void TSignalList::SaveToFiler(TObjectFilerObject& list) const {
  for (const auto& s : Items_) {
    auto child = std::make_unique<TObjectFilerObject>("Signal");
    child->WriteString("SignalName", s->Name);
    s->SaveToFiler(*child);
    list.Objects().Add(std::move(child));
  }
}

void TSignalList::LoadFromFiler(const TObjectFilerObject& list) {
  for (int i = 0; i < list.Objects().Count(); ++i) {
    const TObjectFilerObject& child = *list.Objects().GetItem(i);
    const int k = IndexOfName(child.ReadString("SignalName", ""));
    if (k >= 0) GetItem(k)->LoadFromFiler(child);
  }
}

// --- TSignalGroup ----------------------------------------------------------------------

void TSignalGroup::Settle() const {
  if (!Pending_.load(std::memory_order_acquire)) [[likely]] return;
  // The bits are a cache of what the plots give: filling them on a first
  // read leaves the group as it would have been. A reader that finds them
  // being filled waits; once filled they are only read.
  std::lock_guard<std::mutex> lock(SettleLock_);
  const TPlotList* plots = Pending_.load(std::memory_order_relaxed);
  if (!plots) return;
  EvaluateNow(*plots);
  Pending_.store(nullptr, std::memory_order_release);
}

int TSignalGroup::GetBits(TDateTime Date) const {
  Settle();
  const int d = static_cast<int>(Date) - FirstDate;
  if (d < 0 || d >= static_cast<int>(Bits.size())) return 0;
  return Bits[static_cast<std::size_t>(d)];
}

int TSignalGroup::GetFirstDate() const {
  Settle();
  return FirstDate;
}

int TSignalGroup::GetLastDate() const {
  Settle();
  return LastDate;
}

const std::vector<int>& TSignalGroup::DayBits() const {
  Settle();
  return Bits;
}

TDateTime TSignalGroup::GetLastEventDate() const {
  Settle();
  return LastEventDate;
}

void TSignalGroup::SetBits(TDateTime Date, int Value) {
  Settle();
  const int d = static_cast<int>(Date) - FirstDate;
  if (d >= 0 && d < static_cast<int>(Bits.size())) Bits[static_cast<std::size_t>(d)] = Value;
}

void TSignalGroup::SetSpan(int First, int Last) {
  Pending_ = nullptr;
  FirstDate = First;
  LastDate = Last;
  Bits.assign(static_cast<std::size_t>(std::max(0, Last - First + 1)), 0);
}

void TSignalGroup::Assign(const TSignalGroup& s) {
  s.Settle();
  Pending_ = nullptr;
  Title = s.Title;
  Name = s.Name;
  RowCount = s.RowCount;
  IncludeClose = s.IncludeClose;
  SingleSelection = s.SingleSelection;
  FirstDate = s.FirstDate;
  LastDate = s.LastDate;
  Bits = s.Bits;
  Signals.Clear();
  for (int i = 0; i < s.Signals.Count(); ++i) Signals.Add(s.Signals.GetItem(i)->Clone());
}

bool TSignalGroup::AllSelectedAt(TDateTime Date) const {
  const TDateTime day = Date == 0 ? GetLastDate() : Date;
  const int bits = GetBits(day);
  bool any = false;
  for (int i = 0; i < Signals.Count(); ++i) {
    const TSignal* s = Signals.GetItem(i);
    if (!s->Selected) continue;
    any = true;
    if ((bits & s->Bit) == 0) return false;
  }
  return any;
}

void TSignalGroup::SelectSignal(int Index, bool Flag) {
  if (!SingleSelection) {
    if (TSignal* s = Signals.GetItem(Index)) s->Selected = Flag;
    return;
  }
  for (int i = 0; i < Signals.Count(); ++i) Signals.GetItem(i)->Selected = i == Index;
}

std::string TSignalGroup::SelectedNames() const {
  std::string text;
  for (int i = 0; i < Signals.Count(); ++i) {
    const TSignal* s = Signals.GetItem(i);
    if (!s->Selected) continue;
    if (!text.empty()) text += " and ";
    text += s->Name;
  }
  return text;
}

void TSignal::MarkColumnsRead(std::vector<char>& Read) const { std::fill(Read.begin(), Read.end(), 1); }

void TSignalGroup::Evaluate(const TMIVOPriceDataRecordArray& Records, int Last, const TPlotList& Plots) {
  Pending_ = nullptr;
  if (Plots.Count() == 0 || Signals.Count() == 0) return;
  // Only the closes outlive the records, and only when a signal reads them.
  PendingCloses_.clear();
  if (IncludeClose) {
    std::vector<char>& read = ColumnsRead_;
    read.assign(static_cast<std::size_t>(Plots.Count() + 1), 0);
    for (int i = 0; i < Signals.Count(); ++i) Signals.GetItem(i)->MarkColumnsRead(read);
    if (read.back()) {
      const int last = std::min(Last, static_cast<int>(Records.size()) - 1);
      PendingCloses_.reserve(static_cast<std::size_t>(std::max(0, last + 1)));
      for (int k = 0; k <= last; ++k)
        PendingCloses_.emplace_back(Records[static_cast<std::size_t>(k)].Date, Records[static_cast<std::size_t>(k)].Close);
    }
  }
  Pending_ = &Plots;
}

void TSignalGroup::EvaluateNow(const TPlotList& Plots) const {
  LastEventDate = 0;
  const TPlot& first = *Plots.GetItem(0);
  FirstDate = static_cast<int>(first.GetStartDate());
  LastDate = static_cast<int>(first.GetEndDate());
  Bits.assign(static_cast<std::size_t>(std::max(0, LastDate - FirstDate + 1)), 0);
  if (FirstDate == 0) return;
  EvaluateDays(Plots, FirstDate, LastDate, Bits.data(), LastEventDate, Rows_);
}

void TSignalGroup::SpanOf(int& First, int& Last) const {
  if (const TPlotList* plots = Pending_) {
    const TPlot& first = *plots->GetItem(0);
    First = static_cast<int>(first.GetStartDate());
    Last = static_cast<int>(first.GetEndDate());
    return;
  }
  First = FirstDate;
  Last = LastDate;
}

void TSignalGroup::BitsOver(int From, int To, std::vector<int>& Out) const {
  Out.assign(static_cast<std::size_t>(std::max(0, To - From + 1)), 0);
  int first = 0, last = 0;
  SpanOf(first, last);
  const int from = std::max(From, first), to = std::min(To, last);
  if (from > to) return;
  if (const TPlotList* plots = Pending_) {
    // Not evaluated yet: those days alone, on rows of their own, so the
    // group stays as it was.
    if (first == 0) return;
    TSignalRows rows;
    TDateTime lastEvent = 0;
    EvaluateDays(*plots, from, to, Out.data() + (from - From), lastEvent, rows);
    return;
  }
  // What GetBits answers: 0 for a day without bits.
  const int a = std::max(from, FirstDate), b = std::min(to, FirstDate + static_cast<int>(Bits.size()) - 1);
  if (a <= b) std::copy(Bits.begin() + (a - FirstDate), Bits.begin() + (b - FirstDate + 1), Out.begin() + (a - From));
}

void TSignalGroup::EvaluateDays(const TPlotList& Plots, int From, int To, int* Out, TDateTime& LastEvent,
                                TSignalRows& Rows) const {
  const int plots = Plots.Count();
  const int columns = plots + (IncludeClose ? 1 : 0);
  const int rows = std::max(1, RowCount);
  Rows.Resize(rows, columns);
  const TPlot& first = *Plots.GetItem(0);
  const int firstDate = static_cast<int>(first.GetStartDate());

  // The rows of day d are d itself when the first plot has a value there,
  // then the valued days before it, newest first: a valued day shifts the
  // rows down and fills row 0; a day without a value keeps the rows, and so
  // the bits, of the day before.
  const auto& closes = PendingCloses_;
  std::size_t recordCursor = 0;
  auto closeOf = [&](int day) {
    // The record dated exactly that day; days only grow, so a cursor does.
    while (recordCursor < closes.size() && closes[recordCursor].first < day) ++recordCursor;
    if (recordCursor < closes.size() && closes[recordCursor].first == day) return closes[recordCursor].second;
    return 0.0;
  };
  // The plots' day slots read straight (what GetValue answers).
  struct TColumn {
    const TPlot* Plot;
    bool Daily;
    int First;
    unsigned Count;
  };
  std::vector<TColumn> column(static_cast<std::size_t>(plots));
  for (int p = 0; p < plots; ++p) {
    const TPlot* plot = Plots.GetItem(p);
    column[static_cast<std::size_t>(p)] = {plot, plot->DailySlots(), plot->FirstSlotDate,
                                           static_cast<unsigned>(std::max(0, plot->SlotCount()))};
  }
  auto valueAt = [](const TColumn& c, int day) {
    if (!c.Daily) return c.Plot->GetValue(day);
    const unsigned slot = static_cast<unsigned>(day - c.First);
    return slot < c.Count ? c.Plot->SlotValue(static_cast<int>(slot)) : 0.0;
  };
  const TColumn& head = column[0];
  auto valued = [&](int day) {
    if (!head.Daily) return first.HasValue(day);
    const unsigned slot = static_cast<unsigned>(day - head.First);
    return slot < head.Count && first.SlotHasValue(static_cast<int>(slot));
  };
  // Days from From on need only the rows of the valued days before it: the
  // walk starts that many valued days back (or at the span's first day), so
  // From and every later day get the rows and bits the whole walk gives them.
  int start = From;
  for (int found = 0; start > firstDate && found < rows;)
    if (valued(--start)) ++found;
  if (start > firstDate && IncludeClose)
    recordCursor = static_cast<std::size_t>(
        std::lower_bound(closes.begin(), closes.end(), start, [](const auto& c, int day) { return c.first < day; }) -
        closes.begin());
  // Only the columns some signal reads are filled (twenty averages with
  // signals on two of them fill two); the others stay 0.
  std::vector<char> read(static_cast<std::size_t>(columns), 0);
  for (int i = 0; i < Signals.Count(); ++i) Signals.GetItem(i)->MarkColumnsRead(read);
  std::vector<int> used;
  for (int c = 0; c < plots; ++c)
    if (read[static_cast<std::size_t>(c)]) used.push_back(c);
  const bool closeRead = IncludeClose && read[static_cast<std::size_t>(plots)];
  double* const row0 = Rows.Values.data();
  int valuedCount = 0, bits = 0;
  bool event = false;
  for (int d = start; d <= To; ++d) {
    if (valued(d)) {
      // Rows are a handful of values: a plain copy, last row first, beats a library call.
      for (int r = rows - 1; r > 0; --r) {
        double* to = row0 + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
        const double* from = to - columns;
        for (int c : used) to[c] = from[c];
        if (closeRead) to[plots] = from[plots];
      }
      for (int p : used) row0[p] = valueAt(column[static_cast<std::size_t>(p)], d);
      if (closeRead) row0[plots] = closeOf(d);
      if (++valuedCount >= rows) {
        bits = 0;
        event = false;
        for (int i = 0; i < Signals.Count(); ++i) {
          const TSignal* s = Signals.GetItem(i);
          if (!s->Evaluate(Rows)) continue;
          bits |= s->Bit;
          event = event || s->IsEvent();
        }
      }
    }
    if (valuedCount < rows || d < From) continue;
    if (event) LastEvent = std::max(LastEvent, static_cast<TDateTime>(d));
    Out[d - From] = bits;
  }
}

void SetSignal(TSignal& s, const char* Name, int Bit, TSignalKind Kind) {
  s.Name = Name;
  s.Bit = Bit;
  s.Kind = Kind;
  s.Color = s.DefaultColor =
      (Kind == skBullishCondition || Kind == skBullishEvent) ? kBullishSignalColor : kBearishSignalColor;
}

}  // namespace mivo
