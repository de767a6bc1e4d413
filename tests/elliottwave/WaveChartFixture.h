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

struct TWaveChart {
  TWaveChart(const std::vector<TLeg>& Legs, double From, std::uint32_t Seed)
      : Data(WaveSeries(From, Legs, EncodeDate(2022, 1, 3), Seed)) {
    InstallChartTextMeasure();
    Chart.SetChartBuffer(&Buffer);
    Chart.SetChartSize(560, 1100);
    Pane = Chart.GetChartWindows().GetWindow(0);
    Bars = Pane->AddSeries(std::make_unique<TBarSeries>());
    Bars->SetSeriesData(Data.get());
    Chart.SetBaseSeries(Bars);
    auto owned = std::make_unique<TElliottWaveHiLite>();
    HiLite = owned.get();
    HiLite->ShowBusyCursor = false;
    HiLite->MaximumDataPoints = 700;
    HiLite->SetHiLiteChart(&Chart);
    HiLite->SetScaleSeries(Bars);
    Pane->AddSeries(std::move(owned));
    HiLite->SetSeriesData(Data.get());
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
