// Point-and-figure and swing charts of a seeded random walk rendered into
// the screen buffer and kept as PNG pictures (also copied to the folder
// named by MIVO_PICTURES_DIR when it is set).
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "chart/forms/ChartCanvasQt.h"
#include "chart/MIVOCharterPointFigureSeries.h"
#include "chart/MIVOCharterSwingSeries.h"
#include "tests/chart/PaintTestSupport.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

QColor Q(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Daily bars of a seeded random walk with slow trends, so that both kinds
// of chart have columns and swings of several sizes.
std::unique_ptr<TSeriesData> Walk(int Count) {
  std::vector<TBar> bars;
  std::uint32_t seed = 20240101;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  double close = 25;
  for (int i = 0; i < Count; ++i) {
    const double drift = ((i / 40) % 2 == 0) ? 0.12 : -0.1;
    const double open = close + (next() - 0.5) * 0.5;
    close = std::max(2.0, open + drift + (next() - 0.5) * 1.4);
    const double high = std::max(open, close) + next() * 0.6;
    const double low = std::min(open, close) - next() * 0.6;
    bars.push_back({open, high, low, close});
  }
  return MakeBars(EncodeDate(2024, 1, 2), bars);
}

int CountPixels(const QImage& image, const QColor& colour, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

void Keep(const QImage& image, const std::filesystem::path& file) {
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
  ASSERT_GT(std::filesystem::file_size(file), 1000u);
  if (const char* dir = std::getenv("MIVO_PICTURES_DIR")) {
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(file, std::filesystem::path(dir) / file.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

class PnfSwingRendered : public ::testing::Test {
protected:
  void SetUp() override {
    InstallChartTextMeasure();
    chart.SetChartBuffer(&buffer);
  }
  void TearDown() override { chart.SetChartBuffer(nullptr); }
  TChartImageBuffer buffer;
  std::unique_ptr<TSeriesData> data = Walk(250);
  TCharter chart;
  TempDir dir;
};

TEST_F(PnfSwingRendered, PointAndFigureColumns) {
  auto owned = std::make_unique<TPointFigureSeries>();
  owned->Parameters().GetItem(0)->Value = 0.5;
  chart.BeginUpdate();
  chart.SetChartSize(480, 800);
  TPointFigureSeries* s = owned.get();
  chart.GetChartWindows().GetWindow(0)->AddSeries(std::move(owned));
  s->SetSeriesData(data.get());
  chart.SetBaseSeries(s);
  chart.SetBarSpacing(12);
  chart.EndUpdate();
  ASSERT_GT(s->Columns()->RecordCount(), 10);
  chart.RenderBuffer();
  const QImage& image = buffer.Image();
  ASSERT_EQ(image.width(), 800);
  Keep(image, dir / "point-and-figure.png");

  const QRect plot(0, 0, 700, 440);
  EXPECT_GT(CountPixels(image, Q(clGreen), plot), 500);  // X columns
  EXPECT_GT(CountPixels(image, Q(clRed), plot), 500);    // O columns
  // Every column lies in its own slot: at a rising column's x there are
  // green pixels and no red ones.
  TSeriesData* c = s->Columns();
  int checked = 0;
  for (c->Last(); !c->Bof() && checked < 6; c->Prior()) {
    const int x = chart.DateToX(c->CurrentDate());
    if (x < 10 || x > 690) continue;
    const bool rising = c->GetValue(0) == 1;
    const int top = s->PriceToY(c->GetValue(1) + 0.5), bottom = s->PriceToY(c->GetValue(2));
    const QRect column(x - 5, top, 11, bottom - top + 1);
    EXPECT_GT(CountPixels(image, Q(rising ? clGreen : clRed), column), 10) << x;
    EXPECT_EQ(CountPixels(image, Q(rising ? clRed : clGreen), column.adjusted(1, 0, -1, 0)), 0) << x;
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

TEST_F(PnfSwingRendered, TimeSwingsWithLabels) {
  chart.BeginUpdate();
  chart.SetChartSize(480, 800);
  auto owned = std::make_unique<TTimeSwingSeries>();
  TTimeSwingSeries* s = owned.get();
  chart.GetChartWindows().GetWindow(0)->AddSeries(std::move(owned));
  s->SetSeriesData(data.get());
  chart.SetBaseSeries(s);
  chart.SetBarSpacing(40);
  chart.EndUpdate();
  ASSERT_GT(s->Swings()->RecordCount(), 20);
  chart.RenderBuffer();
  const QImage& image = buffer.Image();
  Keep(image, dir / "time-swing.png");

  const QRect plot(0, 0, 700, 440);
  EXPECT_GT(CountPixels(image, Q(clGreen), plot), 300);
  EXPECT_GT(CountPixels(image, Q(clRed), plot), 300);
  EXPECT_GT(CountPixels(image, Q(clBlack), plot), 300);  // the labels
  EXPECT_EQ(s->GetTitle(), "1 Day Swing Chart");
}

}  // namespace
}  // namespace mivo::test
