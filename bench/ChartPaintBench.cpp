// Repainting a chart of 5,000 daily candles at 1600 x 900 into its screen
// buffer, beside the same candles drawn straight with QPainter (no axes,
// labels or chart model) as the floor of what painting can cost. The rounds
// bench interleaves both and prints ours / batched floor with the load.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/ChartBenchMain.h"
#include "bench/ChartBenchRounds.h"
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterCandleSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "base/DateTime.h"

using namespace mivo;

namespace {

constexpr int kBars = 5000;

std::unique_ptr<TSeriesData> DailyCandles() {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Volume"});
  data->InitCompression(dcDaily, 1);
  std::vector<TDateTime> dates;
  for (TDateTime d = EncodeDate(2000, 1, 3); static_cast<int>(dates.size()) < kBars; d += 1)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) dates.push_back(d);
  data->SetDateRange(dates.front(), dates.back());
  std::uint32_t seed = 7;
  double close = 30;
  for (TDateTime d : dates) {
    seed = seed * 1103515245u + 12345u;
    const double r = static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
    const double open = close;
    close = std::max(1.0, close + (r - 0.5));
    data->AddValues({open, std::max(open, close) + 0.3, std::min(open, close) - 0.3, close, 1000}, d);
  }
  return data;
}

struct TBenchChart {
  explicit TBenchChart(int Spacing) : data(DailyCandles()) {
    InstallChartTextMeasure();
    chart.SetChartBuffer(&buffer);
    chart.BeginUpdate();
    chart.SetChartSize(900, 1600);
    auto series = std::make_unique<TCandleSeries>();
    TCandleSeries* s = series.get();
    chart.GetChartWindows().GetWindow(0)->AddSeries(std::move(series));
    s->SetSeriesData(data.get());
    chart.SetBaseSeries(s);
    chart.SetBarSpacing(Spacing);
    chart.EndUpdate();
  }
  ~TBenchChart() { chart.SetChartBuffer(nullptr); }
  std::unique_ptr<TSeriesData> data;
  TChartImageBuffer buffer;
  TCharter chart;
};

void BM_RenderChartBuffer(benchmark::State& state) {
  TBenchChart b(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    b.chart.RenderBuffer();
    benchmark::DoNotOptimize(b.buffer.Image().constBits());
  }
  state.counters["bars"] = b.chart.RightIndex() - b.chart.FirstVisibleIndex() + 1;
}
// Spacing -9 (bars 0.3 pixels wide) shows all 5,000 candles.
BENCHMARK(BM_RenderChartBuffer)->Arg(2)->Arg(-3)->Arg(-9)->Unit(benchmark::kMillisecond);

// The floor: the same visible candles as rectangles and lines on a bare painter.
void BM_RawQPainterCandles(benchmark::State& state) {
  TBenchChart b(static_cast<int>(state.range(0)));
  const int first = b.chart.FirstVisibleIndex(), last = b.chart.RightIndex();
  QImage image(1600, 883, QImage::Format_RGB32);
  TSeriesData& d = *b.data;
  TSeries& s = *b.chart.BaseSeries();
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    for (int i = last; i >= first; --i) {
      const TDateTime date = b.chart.DateArray()[static_cast<std::size_t>(i)];
      if (!d.Locate(date)) continue;
      const int x = static_cast<int>(1519 - (last - i) * b.chart.BarWidth());
      const int yo = s.PriceToY(d.GetValue(0)), yh = s.PriceToY(d.GetValue(1)), yl = s.PriceToY(d.GetValue(2)),
                yc = s.PriceToY(d.GetValue(3));
      p.setPen(yc < yo ? Qt::darkGreen : Qt::red);
      p.drawLine(x, yh, x, yl);
      p.setBrush(yc < yo ? Qt::white : Qt::red);
      p.drawRect(x - 1, std::min(yo, yc), 2, std::abs(yo - yc));
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_RawQPainterCandles)->Arg(2)->Arg(-3)->Arg(-9)->Unit(benchmark::kMillisecond);

// The floor for batched drawing: the same candles gathered by colour, one
// drawLines and one drawRects per colour.
struct TBatchedPeer {
  explicit TBatchedPeer(TBenchChart& B) : b(B), image(1600, 883, QImage::Format_RGB32) {}
  void Paint() {
    const int first = b.chart.FirstVisibleIndex(), last = b.chart.RightIndex();
    TSeriesData& d = *b.data;
    TSeries& s = *b.chart.BaseSeries();
    for (int k = 0; k < 2; ++k) {
      lines[k].clear();
      rects[k].clear();
    }
    for (int i = last; i >= first; --i) {
      const TDateTime date = b.chart.DateArray()[static_cast<std::size_t>(i)];
      if (!d.Locate(date)) continue;
      const int x = static_cast<int>(1519 - (last - i) * b.chart.BarWidth());
      const int yo = s.PriceToY(d.GetValue(0)), yh = s.PriceToY(d.GetValue(1)), yl = s.PriceToY(d.GetValue(2)),
                yc = s.PriceToY(d.GetValue(3));
      const int k = yc < yo ? 0 : 1;
      lines[k].emplace_back(x, yh, x, yl);
      rects[k].emplace_back(x - 1, std::min(yo, yc), 2, std::abs(yo - yc));
    }
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    for (int k = 0; k < 2; ++k) {
      p.setPen(k == 0 ? Qt::darkGreen : Qt::red);
      p.setBrush(k == 0 ? Qt::white : Qt::red);
      p.drawLines(lines[k].data(), static_cast<int>(lines[k].size()));
      p.drawRects(rects[k].data(), static_cast<int>(rects[k].size()));
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  TBenchChart& b;
  QImage image;
  std::vector<QLine> lines[2];
  std::vector<QRect> rects[2];
};

void BM_RawQPainterCandlesBatched(benchmark::State& state) {
  TBenchChart b(static_cast<int>(state.range(0)));
  TBatchedPeer peer(b);
  for (auto _ : state) peer.Paint();
}
BENCHMARK(BM_RawQPainterCandlesBatched)->Arg(2)->Arg(-3)->Arg(-9)->Unit(benchmark::kMillisecond);

// Our repaint beside the batched floor in interleaved rounds; each round
// times ten repaints of either side.
void BM_RepaintRounds(benchmark::State& state) {
  TBenchChart b(static_cast<int>(state.range(0)));
  TBatchedPeer peer(b);
  constexpr int kRounds = 15, kRepaints = 10;
  bench::TRounds rounds;
  for (auto _ : state)
    rounds.Run(
        kRounds,
        [&] {
          return bench::Seconds([&] {
                   for (int k = 0; k < kRepaints; ++k) {
                     b.chart.RenderBuffer();
                     benchmark::DoNotOptimize(b.buffer.Image().constBits());
                   }
                 }) /
                 kRepaints;
        },
        [&] { return bench::Seconds([&] {
                       for (int k = 0; k < kRepaints; ++k) peer.Paint();
                     }) /
                     kRepaints; });
  const int bars = b.chart.RightIndex() - b.chart.FirstVisibleIndex() + 1;
  state.counters["bars"] = bars;
  state.counters["ours_ms"] = rounds.OursMs().Median;
  state.counters["ours_per_batched"] = rounds.Ratio().Median;
  rounds.Print("repaint of " + std::to_string(bars) + " visible candles at 1600 x 900 (one repaint)",
               "batched bare QPainter");
}
BENCHMARK(BM_RepaintRounds)->Arg(2)->Arg(-3)->Arg(-9)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return mivo::bench::RunChartBenchmarks<QGuiApplication>(argc, argv); }
