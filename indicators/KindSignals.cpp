#include <algorithm>
#include <vector>

#include "indicators/KindSupport.h"

namespace mivo::kinds {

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
        for (const TSignal* signal : signals) {
          if (!signal->Evaluate(r)) continue;
          bits |= signal->Bit;
          event = event || signal->IsEvent();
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
