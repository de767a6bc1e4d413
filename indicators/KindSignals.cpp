#include <algorithm>
#include <vector>

#include "indicators/KindSupport.h"

namespace mivo::kinds {

bool RunSignalTest(const TSignalTest& t, const TSignalRows& r) {
  if (r.RowCount <= 0 || r.ColumnCount < t.Columns) return false;
  switch (t.Kind) {
    case TSignalTest::Above: return TSignal::IsAbove(r, t.A, t.Level);
    case TSignalTest::Below: return TSignal::IsBelow(r, t.A, t.Level);
    case TSignalTest::AboveColumn: return TSignal::IsAboveColumn(r, t.A, t.B);
    case TSignalTest::BelowColumn: return TSignal::IsBelowColumn(r, t.A, t.B);
    case TSignalTest::CrossAbove: return TSignal::CrossedAbove(r, t.A, t.B);
    case TSignalTest::CrossBelow: return TSignal::CrossedBelow(r, t.A, t.B);
    case TSignalTest::CrossAboveLevel: return TSignal::CrossedAboveLevel(r, t.A, t.Level);
    case TSignalTest::CrossBelowLevel: return TSignal::CrossedBelowLevel(r, t.A, t.Level);
  }
  return false;
}

void EvaluateSignals(TIndicatorSignalGroup& g, const TMIVOPriceDataRecordArray& Records, int Last,
                     const TPlotList& Plots) {
  if (Plots.Count() == 0 || g.Signals.Count() == 0) return;
  const TPlot& first = *Plots.GetItem(0);
  bool daily = !g.IncludeClose;
  for (int p = 0; p < Plots.Count() && daily; ++p)
    daily = Plots.GetItem(p)->DailySlots() && Plots.GetItem(p)->FirstSlotDate == first.FirstSlotDate;
  if (!daily) {
    g.Evaluate(Records, Last, Plots);
    return;
  }
  g.LastEventDate = 0;
  const int plots = Plots.Count();
  const int rows = std::max(1, g.RowCount);
  TSignalRows r;
  r.Resize(rows, plots);
  g.FirstDate = static_cast<int>(first.GetStartDate());
  g.LastDate = static_cast<int>(first.GetEndDate());
  const int days = std::max(0, g.LastDate - g.FirstDate + 1);
  g.Bits.assign(static_cast<std::size_t>(days), 0);
  if (g.FirstDate == 0) return;

  std::vector<TSlotReader> plot;
  for (int p = 0; p < plots; ++p) plot.emplace_back(*Plots.GetItem(p));
  std::vector<const TSignal*> signals;
  for (int i = 0; i < g.Signals.Count(); ++i) signals.push_back(g.Signals.GetItem(i));
  // When every signal describes its test and at most two rows are
  // compared, the tests run inline and without branches on the values.
  struct TFlat {
    const double *X0, *Y0, *X1, *Y1;
    int Op;  // 0 above, 1 below, 2 crossed above, 3 crossed below
    int Bit;
    bool Event;
    double Level;
  };
  std::vector<TFlat> flat;
  bool inline_ = rows <= 2;
  flat.reserve(signals.size());
  for (const TSignal* signal : signals) {
    const auto* d = dynamic_cast<const IDescribedSignal*>(signal);
    if (!d) {
      inline_ = false;
      break;
    }
    const TSignalTest& t = d->Described();
    const bool level = t.Kind == TSignalTest::Above || t.Kind == TSignalTest::Below ||
                       t.Kind == TSignalTest::CrossAboveLevel || t.Kind == TSignalTest::CrossBelowLevel;
    const bool cross = t.Kind >= TSignalTest::CrossAbove;
    // A test on a missing column, or a cross without an earlier row, never holds.
    if (plots < t.Columns || t.A < 0 || t.A >= plots || (!level && (t.B < 0 || t.B >= plots)) || (cross && rows < 2))
      continue;
    const bool above = t.Kind == TSignalTest::Above || t.Kind == TSignalTest::AboveColumn ||
                       t.Kind == TSignalTest::CrossAbove || t.Kind == TSignalTest::CrossAboveLevel;
    flat.push_back({nullptr, nullptr, nullptr, nullptr, (cross ? 2 : 0) + (above ? 0 : 1), signal->Bit,
                    signal->IsEvent(), t.Level});
    TFlat& f = flat.back();
    const double* v = &r.At(0, 0);
    const double* v1 = rows >= 2 ? v + plots : v;
    f.X0 = v + t.A;
    f.X1 = v1 + t.A;
    f.Y0 = level ? nullptr : v + t.B;
    f.Y1 = level ? nullptr : v1 + t.B;
  }
  for (TFlat& f : flat)
    if (!f.Y0) f.Y0 = f.Y1 = &f.Level;  // once the list no longer moves
  const int offset = g.FirstDate - first.FirstSlotDate;  // 0 for daily slots

  // Row k of a valued day is row k - 1 of the valued day before it: each
  // valued day moves the rows down by one and fills row 0.
  double* values = &r.At(0, 0);
  const std::size_t moved = static_cast<std::size_t>(rows - 1) * static_cast<std::size_t>(plots);
  int valuedCount = 0, bits = 0;
  bool event = false;
  int* out = g.Bits.data();
  TDateTime lastEvent = 0;
  for (int s = 0; s < days; ++s) {
    const int slot = s + offset;
    if (first.SlotHasValue(slot)) {
      if (moved) std::copy_backward(values, values + moved, values + moved + plots);
      for (int p = 0; p < plots; ++p) values[p] = plot[static_cast<std::size_t>(p)](slot);
      if (++valuedCount >= rows) {
        bits = 0;
        event = false;
        if (inline_) {
          for (const TFlat& f : flat) {
            const double x0 = *f.X0, y0 = *f.Y0, x1 = *f.X1, y1 = *f.Y1;
            const bool gt0 = x0 > y0, lt0 = x0 < y0, gt1 = x1 > y1, lt1 = x1 < y1;
            const bool hold = ((f.Op == 0) & gt0) | ((f.Op == 1) & lt0) | ((f.Op == 2) & gt0 & lt1) | ((f.Op == 3) & lt0 & gt1);
            bits |= -static_cast<int>(hold) & f.Bit;
            event |= hold & f.Event;
          }
        } else {
          for (const TSignal* signal : signals) {
            if (!signal->Evaluate(r)) continue;
            bits |= signal->Bit;
            event = event || signal->IsEvent();
          }
        }
      }
    }
    if (valuedCount < rows) continue;
    out[s] = bits;
    if (event) lastEvent = g.FirstDate + s;
  }
  g.LastEventDate = lastEvent;
}

}  // namespace mivo::kinds
