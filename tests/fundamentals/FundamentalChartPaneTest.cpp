// A price chart of BHP with the Price/Earnings indicator in a pane below,
// its figures read from the fixture database through the program's
// fundamental figures: the earnings step up on the report dates.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "chart/MIVOCharterCandleSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "indicators/FundamentalIndicators.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

class ChartPane : public test::FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    SetChartRegistryHive(test::TPrivateHive::Empty());
    Run(test::kBhpFigures);
    KelvarnSettings()->SetFundDataType("Annual");
    KelvarnSettings()->SetFundYearsToDisplay(5);
    SetFundamentalFigures(std::make_shared<TFundamentalFiguresSource>());
  }
  void TearDown() override {
    SetFundamentalFigures(nullptr);
    FundFixture::TearDown();
  }
};

TEST_F(ChartPane, ThePriceEarningsPaneShowsTheReportedSteps) {
  // Half a year either side of the 2024 report.
  const int count = 260;
  const auto dates = test::Weekdays(EncodeDate(2023, 7, 3), count);
  std::vector<double> closes;
  for (int i = 0; i < count; ++i) closes.push_back(30 + 4 * std::sin(i / 25.0) + 0.01 * i);
  auto data = test::MakeSeries(dates, closes);

  TChartImageBuffer buffer;
  TCharter chart;
  chart.SetChartBuffer(&buffer);
  chart.SetChartSize(560, 900);
  TChartWindow* prices = chart.GetChartWindows().GetWindow(0);
  TSeries* candles = prices->AddSeries(std::make_unique<TCandleSeries>());
  candles->SetSeriesData(data.get());
  chart.SetBaseSeries(candles);
  ASSERT_TRUE(chart.AddChartWindow());
  auto owned = std::make_unique<TPriceEarningsIndicator>();
  TPriceEarningsIndicator* pe = owned.get();
  pe->Symbol = "BHP";
  pe->Exchange = "ASX";
  pe->Occurrence = 0;
  chart.GetChartWindows().GetWindow(1)->AddSeries(std::move(owned));
  pe->SetSeriesData(data.get());
  chart.SetBarSpacing(2);
  chart.SetRightDate(dates.back());
  chart.RecalculatePriceScales();
  chart.RenderBuffer();
  const QImage picture = buffer.Snapshot();
  ASSERT_FALSE(picture.isNull());
  const auto file = dir / "price-earnings.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
  test::KeepPicture(file, "price-earnings-pane.png");

  // The earnings plot: 2.0 (the 2022 report) until the 2024 report, then 4.0.
  const TPlot& steps = *pe->Plots.GetItem(0);
  const TDateTime y2024 = EncodeDate(2024, 1, 2);
  EXPECT_DOUBLE_EQ(steps.GetValue(EncodeDate(2023, 7, 3)), 2.0);
  EXPECT_DOUBLE_EQ(steps.GetValue(EncodeDate(2023, 12, 29)), 2.0);
  EXPECT_DOUBLE_EQ(steps.GetValue(y2024), 4.0);
  const TPlot& ratio = *pe->Plots.GetItem(1);
  ASSERT_TRUE(ratio.HasValue(y2024));
  const auto at = std::find(dates.begin(), dates.end(), y2024) - dates.begin();
  ASSERT_LT(at, count);
  EXPECT_NEAR(ratio.GetValue(y2024), closes[static_cast<std::size_t>(at)] / 0.8, 1e-9);  // Close over item 2130
}

}  // namespace
}  // namespace mivo
