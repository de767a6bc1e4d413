#pragma once
// A chart showing bars and an Elliott-wave highlighter over a made-up wave
// series, with a picture of it on request.
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "tests/elliottwave/ElliottWaveHiLiteFixtures.h"
#include "tests/indicators/IndicatorTestSupport.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// Bars of Data in the chart's first pane with a counting Elliott-wave
// HiLite over them; answers the HiLite and sets Bars.
inline TElliottWaveHiLite* AddWaveSeries(TCharter& Chart, TSeriesData* Data, TSeries*& Bars) {
  TChartWindow* pane = Chart.GetChartWindows().GetWindow(0);
  Bars = pane->AddSeries(std::make_unique<TBarSeries>());
  Bars->SetSeriesData(Data);
  Chart.SetBaseSeries(Bars);
  auto owned = std::make_unique<TElliottWaveHiLite>();
  TElliottWaveHiLite* hiLite = owned.get();
  hiLite->ShowBusyCursor = false;
  hiLite->MaximumDataPoints = 700;
  hiLite->SetHiLiteChart(&Chart);
  hiLite->SetScaleSeries(Bars);
  pane->AddSeries(std::move(owned));
  hiLite->SetSeriesData(Data);
  return hiLite;
}

struct TWaveChart {
  TWaveChart(const std::vector<TLeg>& Legs, double From, std::uint32_t Seed)
      : Data(WaveSeries(From, Legs, EncodeDate(2022, 1, 3), Seed)) {
    InstallChartTextMeasure();
    Chart.SetChartBuffer(&Buffer);
    Chart.SetChartSize(560, 1100);
    Pane = Chart.GetChartWindows().GetWindow(0);
    HiLite = AddWaveSeries(Chart, Data.get(), Bars);
    Chart.SetBarSpacing(-2);
    Chart.SetRightDate(Data->GetLastDate());
  }
  QImage Render(const std::string& Name) {
    Chart.RecalculatePriceScales();
    Chart.RenderBuffer();
    QImage picture = Buffer.Snapshot();
    TempDir dir;
    const auto file = dir / Name;
    picture.save(QString::fromStdString(file.string()));
    KeepPicture(file, Name);
    return picture;
  }
  std::unique_ptr<TSeriesData> Data;
  TChartImageBuffer Buffer;
  TCharter Chart;
  TChartWindow* Pane = nullptr;
  TSeries* Bars = nullptr;
  TElliottWaveHiLite* HiLite = nullptr;
};

}  // namespace mivo::test
