// Charts rendered into the screen buffer, a recorded picture and the chart
// widget, checked pixel by pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPicture>
#include <QScrollBar>

#include <cstdint>
#include <filesystem>

#include "chart/forms/ChartCanvasQt.h"
#include "chart/forms/ChartControl.h"
#include "base/Formatting.h"
#include "tests/chart/PaintTestSupport.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

QColor Q(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// 250 daily bars of a seeded random walk.
std::unique_ptr<TSeriesData> FixtureSeries(int Count) {
  std::vector<TBar> bars;
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  double close = 20;
  for (int i = 0; i < Count; ++i) {
    const double open = close + (next() - 0.5) * 0.6;
    close = std::max(1.0, open + (next() - 0.48) * 1.2);
    const double high = std::max(open, close) + next() * 0.5;
    const double low = std::min(open, close) - next() * 0.5;
    bars.push_back({open, high, low, close});
  }
  return MakeBars(EncodeDate(2023, 6, 1), bars);
}

class Rendered : public ::testing::Test {
protected:
  void SetUp() override {
    InstallChartTextMeasure();
    chart.SetChartBuffer(&buffer);
  }
  void TearDown() override { chart.SetChartBuffer(nullptr); }
  const QImage& Image() { return buffer.Image(); }
  TChartImageBuffer buffer;
  std::unique_ptr<TSeriesData> data = MakeBars(EncodeDate(2024, 3, 4), {{10, 12, 8, 11}, {11, 13, 9, 10}, {10, 12, 9, 10}});
  TCharter chart;
};

TEST_F(Rendered, BarPixelsFollowTheLineConvention) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 400, 300, 6, 0, 20);
  chart.SetDisplaySeriesLabels(false);
  chart.RenderBuffer();
  const TDateTime day = data->GetFirstDate();
  const int x = chart.DateToX(day);
  const int yH = s->PriceToY(12), yL = s->PriceToY(8), yO = s->PriceToY(10), yC = s->PriceToY(11);
  const QColor up = Q(clGreen), back = Q(clWhite);
  // The stroke covers high to low inclusive, nothing beyond.
  EXPECT_EQ(At(Image(), x, yH), up);
  EXPECT_EQ(At(Image(), x, yL), up);
  EXPECT_NE(At(Image(), x, yL + 1), up);
  EXPECT_NE(At(Image(), x, yH - 1), up);
  // Spacing 6: three-pixel ticks, the open one left of the stroke, the close one right.
  EXPECT_EQ(At(Image(), x - 3, yO), up);
  EXPECT_EQ(At(Image(), x - 4, yO), back);
  EXPECT_EQ(At(Image(), x + 3, yC), up);
  EXPECT_EQ(At(Image(), x + 4, yC), back);
  // The falling bar next to it is red.
  EXPECT_EQ(At(Image(), chart.DateToX(day + 1), s->PriceToY(11)), Q(clRed));
}

TEST_F(Rendered, CandleBodiesHollowFilledAndOutlined) {
  TCandleSeries* s = MakeChart<TCandleSeries>(chart, data.get(), 400, 300, 8, 0, 20);
  chart.SetDisplaySeriesLabels(false);
  chart.RenderBuffer();
  const TDateTime day = data->GetFirstDate();
  const int x = chart.DateToX(day);
  const int top = s->PriceToY(11), bottom = s->PriceToY(10);
  // Half-width 4: the body's outline from x - 4 to x + 4, hollow inside.
  EXPECT_EQ(At(Image(), x - 4, (top + bottom) / 2), Q(clGreen));
  EXPECT_EQ(At(Image(), x + 4, (top + bottom) / 2), Q(clGreen));
  EXPECT_EQ(At(Image(), x + 5, (top + bottom) / 2), Q(clWhite));
  EXPECT_EQ(At(Image(), x - 2, (top + bottom) / 2), Q(clWhite));
  EXPECT_EQ(At(Image(), x, s->PriceToY(12)), Q(clGreen));  // the wick's top
  // The bearish candle's body is filled red.
  const int x1 = chart.DateToX(day + 1);
  EXPECT_EQ(At(Image(), x1 - 2, (s->PriceToY(11) + s->PriceToY(10)) / 2), Q(clRed));
}

TEST_F(Rendered, BarUnderTheMouseTakesItsHighlightColourAndGivesItBack) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 400, 300, 6, 0, 20);
  chart.SetDisplaySeriesLabels(false);
  chart.RenderBuffer();
  const TDateTime day = data->GetFirstDate() + 1;
  const int x = chart.DateToX(day), y = s->PriceToY(11);
  ASSERT_EQ(At(Image(), x, y), Q(clRed));
  const int renders = chart.RenderCount();
  EXPECT_TRUE(chart.HighlightCurrentBar(x));
  EXPECT_EQ(At(Image(), x, y), Q(clBlue));
  const int x2 = chart.DateToX(day + 1);
  EXPECT_TRUE(chart.HighlightCurrentBar(x2));
  EXPECT_EQ(At(Image(), x2, s->PriceToY(11)), Q(clBlue));
  EXPECT_EQ(At(Image(), x, y), Q(clRed));  // back to its own colour
  EXPECT_EQ(chart.RenderCount(), renders);  // nothing was re-rendered on the way
}

TEST_F(Rendered, CrosshairIsInvertedAndErasedWithoutRedrawing) {
  MakeChart<TCandleSeries>(chart, data.get(), 400, 300, 8, 0, 20);
  chart.RenderBuffer();
  const QImage before = buffer.Snapshot();
  const int renders = chart.RenderCount();
  chart.SetCrosshairVisible(true);
  const int cx = chart.DateToX(data->GetFirstDate() + 1);
  chart.DrawCrosshair(0, cx, 120);
  const QImage with = buffer.Snapshot();
  EXPECT_NE(with, before);
  // The lines invert what lies under them: white becomes black.
  EXPECT_EQ(At(with, 20, 119), QColor(0, 0, 0));
  EXPECT_EQ(At(with, cx, 40), QColor(0, 0, 0));
  // The date label hangs under the plot, the price label right of it.
  EXPECT_EQ(chart.AxisCrosshairLabel(apBottom).Text(), FormatDateTime("ddddd", data->GetFirstDate() + 1));
  EXPECT_NE(chart.AxisCrosshairLabel(apRight).Text(), "N/A");
  EXPECT_EQ(At(with, chart.AxisCrosshairLabel(apRight).Position().X + 1, 120 - 1), Q(0xFFF3E6));
  // Moving away restores every pixel: lines inverted back, labels' backgrounds put back.
  chart.DrawCrosshair(0, 200, 80);
  EXPECT_EQ(chart.RenderCount(), renders);
  const QImage after = buffer.Snapshot();
  for (int x = 0; x < 330; ++x) {
    if (x == 200) continue;  // where the new vertical line crosses
    EXPECT_EQ(At(after, x, 119), At(before, x, 119)) << x;
  }
  for (int y = 20; y < 260; ++y) {
    if (y == 79) continue;  // where the new horizontal line crosses
    EXPECT_EQ(At(after, cx, y), At(before, cx, y)) << y;
  }
  // The old date label's place shows the axis again.
  const TPoint old = chart.AxisCrosshairLabel(apBottom).Position();
  EXPECT_NE(old.X, cx - chart.AxisCrosshairLabel(apBottom).Width() / 2);
}

TEST_F(Rendered, InvertedDrawingOnARecordedPageIsPlainColour) {
  MakeChart<TBarSeries>(chart, data.get(), 400, 300, 6, 0, 20);
  chart.BaseSeries()->Selected = true;
  QPicture picture;
  {
    TQtChartCanvas canvas(&picture);
    EXPECT_FALSE(canvas.InvertsPixels());
    chart.DrawChart(canvas);
  }
  QImage page(400, 300, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter p(&page);
    picture.play(&p);
  }
  // The selection squares come out black instead of inverted.
  const TDateTime day = data->GetFirstDate() + 1;
  const int x = chart.DateToX(day), y = chart.BaseSeries()->GetYAtDate(day);
  EXPECT_EQ(At(page, x + 3, y + 3), QColor(0, 0, 0));
}

TEST_F(Rendered, GradientBackgroundByDirection) {
  MakeChart<TBarSeries>(chart, data.get(), 400, 300, 6, 0, 20);
  chart.SetDisplaySeriesLabels(false);
  chart.SetGradientStartColor(clWhite);
  chart.SetGradientEndColor(clNavy);
  chart.SetGradientFill(true);
  for (auto [direction, topLight] : {std::pair{gdTopToBottom, true}, std::pair{gdBottomToTop, false}}) {
    chart.SetGradientDirection(direction);
    chart.RenderBuffer();
    const QColor top = At(Image(), 100, 3), bottom = At(Image(), 100, Image().height() - 20);
    EXPECT_EQ(top.lightness() > bottom.lightness(), topLight) << int(direction);
  }
  chart.SetGradientDirection(gdLeftToRight);
  chart.RenderBuffer();
  EXPECT_GT(At(Image(), 3, 150).lightness(), At(Image(), 320, 150).lightness());
}

TEST_F(Rendered, FixtureChartAsPicture) {
  data = FixtureSeries(250);
  TSeriesData* fixture = data.get();
  TCandleSeries* s = MakeChart<TCandleSeries>(chart, fixture, 800, 500, 0);
  chart.BeginUpdate();
  s->PriceScale()->DisplayFormat = dfFloat;
  s->PriceScale()->DisplayFormatString = "0.00";
  chart.LeftPriceAxis().SetVisible(false);
  chart.EndUpdate();
  auto note = std::make_unique<TMIVOTextItem>();
  note->Pane = chart.GetChartWindows().GetWindow(0);
  note->Series = s;
  note->Text = "Test Ltd";
  note->Date = fixture->GetFirstDate() + 200;
  note->Value = s->PriceScale()->Top() - (s->PriceScale()->Top() - s->PriceScale()->Bottom()) * 0.05;
  chart.AddTextItem(std::move(note));
  chart.RenderBuffer();
  chart.SetCrosshairVisible(true);
  chart.DrawCrosshair(0, 500, 200);
  TempDir dir;
  const std::string file = (dir / "chart.png").string();
  ASSERT_TRUE(buffer.Snapshot().save(QString::fromStdString(file)));
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
  test::KeepPicture(file, "chart-candles-800x500.png");
  // Every bar of the visible range is painted: red and green pixels are plenty.
  int red = 0, green = 0;
  const QImage& image = Image();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      red += c == Q(clRed);
      green += c == Q(clGreen);
    }
  EXPECT_GT(red, 500);
  EXPECT_GT(green, 500);
  EXPECT_EQ(image.size(), QSize(800, 500 - chart.ScrollBar().Height));
}

TEST(ChartControl, HostsTheChartPaintsItAndPassesSizeOn) {
  auto data = FixtureSeries(120);
  TChartControl control;
  control.resize(640, 360);
  TCharter& chart = control.Chart();
  MakeChart<TBarSeries>(chart, data.get(), 640, 360, 3);
  control.show();
  QApplication::processEvents();
  EXPECT_EQ(chart.Width(), 640);
  EXPECT_EQ(chart.Height(), 360);
  QScrollBar* bar = control.findChild<QScrollBar*>("ScrollBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), chart.ScrollBar().Max);
  EXPECT_EQ(bar->value(), chart.RightIndex());
  // Scrolling through the widget's bar moves the chart.
  bar->setValue(bar->value() - 10);
  EXPECT_EQ(chart.RightIndex(), 119 - 10);
  control.resize(500, 300);
  QApplication::processEvents();
  EXPECT_EQ(chart.Width(), 500);
  const QImage shot = control.grab().toImage();
  int coloured = 0;
  for (int x = 0; x < 400; ++x)
    for (int y = 20; y < 250; y += 3) {
      const QColor c = shot.pixelColor(x, y);
      coloured += c == Q(clGreen) || c == Q(clRed);
    }
  EXPECT_GT(coloured, 50);
}

// The window's paint draws the picture straight into the window's pixels,
// leaving the image alone; the image, painted when asked for, holds the same
// pixels (inverted crosshair lines and selection marks among them).
TEST(ChartControl, PaintsTheWindowAsItsPictureWithoutTheImage) {
  auto data = FixtureSeries(90);
  TChartControl control;
  control.resize(520, 320);
  TCharter& chart = control.Chart();
  TCandleSeries* s = MakeChart<TCandleSeries>(chart, data.get(), 520, 320, 5);
  s->Selected = true;
  control.show();
  QApplication::processEvents();
  chart.SetCrosshairVisible(true);
  chart.DrawCrosshair(0, chart.DateToX(chart.DateArray()[60]), 120);
  // Drawn over: the next picture goes into the image at once; the one after
  // that, not drawn over, waits for the window.
  chart.RenderBuffer();
  EXPECT_FALSE(control.Buffer().PictureWaiting());
  chart.RenderBuffer();
  ASSERT_TRUE(control.Buffer().PictureWaiting());
  const QImage shot = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(control.Buffer().PictureWaiting());
  const QImage picture = control.Buffer().Snapshot();
  EXPECT_FALSE(control.Buffer().PictureWaiting());
  ASSERT_EQ(picture.size(), control.Buffer().Size());
  EXPECT_EQ(shot.copy(QRect(QPoint(0, 0), picture.size())), picture);
  // The crosshair's inverted lines are on both.
  EXPECT_EQ(shot.pixelColor(10, 119), QColor(0, 0, 0));
}

TEST(ChartControl, MouseMovesTheCrosshairAndTheHighlightOnTheBuffer) {
  auto data = FixtureSeries(60);
  TChartControl control;
  control.resize(500, 300);
  TCharter& chart = control.Chart();
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 500, 300, 6);
  control.show();
  QApplication::processEvents();
  chart.SetCrosshairVisible(true);
  const int renders = chart.RenderCount();
  const TDateTime day = chart.DateArray()[50];
  const int x = chart.DateToX(day);
  QMouseEvent move(QEvent::MouseMove, QPointF(x, 100), QPointF(x, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&control, &move);
  EXPECT_EQ(chart.RenderCount(), renders);
  EXPECT_EQ(chart.HighlightedDate(), day);
  EXPECT_EQ(chart.CrosshairPoint(), (TPoint{x, 99}));
  const QImage& image = control.Buffer().Image();
  // The highlighted (blue) bar lies under the inverted vertical line: yellow.
  EXPECT_EQ(image.pixelColor(x, s->GetYAtDate(day)), QColor(255, 255, 0));
  EXPECT_EQ(image.pixelColor(10, 99), QColor(0, 0, 0));
  // Moving on: the old bar is red or green again, with no stray inverted pixels.
  const int x2 = chart.DateToX(chart.DateArray()[40]);
  QMouseEvent next(QEvent::MouseMove, QPointF(x2, 150), QPointF(x2, 150), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&control, &next);
  const QColor old = image.pixelColor(x, s->GetYAtDate(day));
  EXPECT_TRUE(old == Q(clRed) || old == Q(clGreen)) << old.name().toStdString();
  EXPECT_EQ(image.pixelColor(10, 99), QColor(255, 255, 255));
  EXPECT_EQ(chart.RenderCount(), renders);
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

// Batched drawing gives the same pixels as drawing primitive by primitive
// when they do not overlap, and flushes before anything else is drawn.
TEST(BatchedCanvas, SamePixelsAsOneByOneAndFlushesBeforeText) {
  auto draw = [](bool Batched) {
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    TQtChartCanvas canvas(&image);
    if (Batched) canvas.BeginBatch();
    for (int i = 0; i < 10; ++i) {
      const bool up = i % 3 != 0;
      canvas.SetPen(up ? RGBColor(0, 128, 0) : RGBColor(255, 0, 0), 1, cpsSolid);
      canvas.MoveTo(5 + 10 * i, 5);
      canvas.LineTo(5 + 10 * i, 50);
      canvas.SetBrush(up ? clWhite : RGBColor(255, 0, 0), cbsSolid);
      canvas.Rectangle({2 + 10 * i, 15 + i, 9 + 10 * i, 35 + i});
    }
    // Text over the bars: the gathered bars go down first.
    canvas.SetFont(DefaultChartFontProperties);
    canvas.SetBrush(clWhite, cbsClear);
    canvas.TextOut(30, 20, "Label");
    if (Batched) canvas.EndBatch();
    canvas.End();
    return image;
  };
  const QImage plain = draw(false), batched = draw(true);
  ASSERT_EQ(plain.size(), batched.size());
  int differing = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) differing += plain.pixel(x, y) != batched.pixel(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(QColor(batched.pixel(5, 45)), QColor(255, 0, 0));  // a down bar's wick below its body
}

}  // namespace
}  // namespace mivo::test
