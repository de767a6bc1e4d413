// Signal bands and markers painted by the program's own canvas: a chart
// rendered into its off-screen picture with a displaced average's condition
// bands over the prices and a stochastic's event markers in a pane below.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>

#include "chart/MIVOCharterCandleSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "indicators/IndicatorKinds.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);

TEST(SignalBandsOnTheQtCanvas, BlendFollowsTheBandFormulaAndBitmapsAreThere) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(QColor(200, 100, 50));
  {
    TQtChartCanvas canvas(&image);
    IChartSignalCanvas* marks = &canvas;
    marks->BlendRect({10, 2, 30, 18}, RGBColor(0, 128, 0), 50);
    marks->BlendRect({0, 0, 40, 1}, RGBColor(0, 0, 255), 0);  // one pixel high: nothing
    int w = 0, h = 0;
    EXPECT_TRUE(marks->BitmapSize("SIGNAL_BULLISH", w, h));
    EXPECT_EQ(w, 9);
    EXPECT_TRUE(marks->BitmapSize("SIGNAL_BEARISH", w, h));
    EXPECT_FALSE(marks->BitmapSize("NO_SUCH_BITMAP", w, h));
    marks->DrawBitmap("SIGNAL_BEARISH", 31, 5);
    canvas.End();
  }
  // (200 x 50 + 0 x 50) / 100 and so on: exactly the band's weighting.
  EXPECT_EQ(QColor(image.pixel(20, 10)), QColor(100, 114, 25));
  EXPECT_EQ(QColor(image.pixel(5, 10)), QColor(200, 100, 50));
  EXPECT_EQ(QColor(image.pixel(20, 0)), QColor(200, 100, 50));
  EXPECT_EQ(QColor(image.pixel(35, 7)).red(), 230);  // inside the red marker
}

// A marker on a plain painter is copied from one drawn once; under another
// composition mode the painter draws it afresh. Both give the same pixels,
// at odd and even places and cut by a clip.
TEST(SignalBandsOnTheQtCanvas, CopiedMarkersHaveTheDrawnPixels) {
  auto paint = [](QPainter::CompositionMode Mode) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(250, 240, 230));
    QPainter painter(&image);
    painter.setCompositionMode(Mode);
    {
      TQtChartCanvas canvas(&painter);
      IChartSignalCanvas* marks = &canvas;
      marks->DrawBitmap("SIGNAL_BULLISH", 3, 4);
      marks->DrawBitmap("SIGNAL_BEARISH", 16, 7);
      canvas.SetClipRect({30, 10, 50, 30});
      marks->DrawBitmap("SIGNAL_BULLISH", 27, 6);
      marks->DrawBitmap("SIGNAL_BEARISH", 45, 25);
    }
    painter.end();
    return image;
  };
  const QImage copied = paint(QPainter::CompositionMode_SourceOver);
  const QImage drawn = paint(QPainter::CompositionMode_DestinationOver);
  EXPECT_EQ(copied, drawn);
  EXPECT_EQ(QColor(copied.pixel(7, 10)), QColor(0, 176, 0));
  EXPECT_EQ(QColor(drawn.pixel(20, 9)), QColor(230, 0, 0));
}

TEST(SignalBandsOnTheQtCanvas, ChartPictureShowsBandsAndMarkers) {
  const int count = 160;
  std::vector<double> closes;
  for (int i = 0; i < count; ++i) closes.push_back(50 + 8 * std::sin(i / 9.0) + 0.02 * i);
  const auto dates = test::Weekdays(EncodeDate(2025, 6, 2), count);
  auto data = test::MakeSeries(dates, closes);

  TChartImageBuffer buffer;
  TCharter chart;
  chart.SetChartBuffer(&buffer);
  chart.SetChartSize(520, 900);
  TChartWindow* prices = chart.GetChartWindows().GetWindow(0);
  TSeries* candles = prices->AddSeries(std::make_unique<TCandleSeries>());
  candles->SetSeriesData(data.get());
  chart.SetBaseSeries(candles);
  auto ownedAverage = std::make_unique<TIMovingAverage>();
  TIMovingAverage* average = ownedAverage.get();
  average->Parameters.Find("Periods")->Value = 10;
  prices->AddSeries(std::move(ownedAverage));
  average->SetSeriesData(data.get());
  ASSERT_TRUE(chart.AddChartWindow());
  auto ownedStochastic = std::make_unique<TIStochastic>();
  TIStochastic* stochastic = ownedStochastic.get();
  stochastic->Parameters.Find("%K Periods")->Value = 14;
  stochastic->Parameters.Find("%K Smoothing")->Value = 3;
  stochastic->Parameters.Find("%D Periods")->Value = 3;
  chart.GetChartWindows().GetWindow(1)->AddSeries(std::move(ownedStochastic));
  stochastic->SetSeriesData(data.get());
  stochastic->Signals.DrawMostRecentOnly = false;
  chart.SetBarSpacing(2);
  chart.SetRightDate(dates.back());
  chart.SetShowSignals(true);
  chart.RecalculatePriceScales();
  chart.RenderBuffer();
  const QImage picture = buffer.Snapshot();
  ASSERT_FALSE(picture.isNull());
  test::TempDir dir;
  const auto file = dir / "signal-bands.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
  test::KeepPicture(file, "signal-bands.png");

  // A bar where the close stands above its average lies in a green band,
  // one below it in a red band: both tinted, neither the plain background.
  const int top = prices->ChartTop() + 3;
  int greenish = 0, reddish = 0;
  for (int i = 20; i < count; ++i) {
    const TDateTime d = dates[static_cast<std::size_t>(i)];
    if (!average->Plots.GetItem(0)->HasValue(d)) continue;
    const int x = chart.DateToX(d) + 1;
    if (x < 0 || x >= picture.width()) continue;
    const QColor c(picture.pixel(x, top));
    const double a = average->Plots.GetItem(0)->GetValue(d);
    if (closes[static_cast<std::size_t>(i)] > a) greenish += c.green() > c.red() && c.blue() < 240;
    if (closes[static_cast<std::size_t>(i)] < a) reddish += c.red() > c.green() && c.blue() < 240;
  }
  EXPECT_GT(greenish, 20);
  EXPECT_GT(reddish, 20);
  // The stochastic's crosses left marker pixels in its pane.
  TChartWindow* lower = chart.GetChartWindows().GetWindow(1);
  int markers = 0;
  for (int y = lower->ChartTop(); y < lower->ChartTop() + 12; ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c(picture.pixel(x, y));
      markers += (c == QColor(0, 176, 0) || c == QColor(230, 0, 0));
    }
  EXPECT_GT(markers, 10);
}

}  // namespace
}  // namespace mivo
