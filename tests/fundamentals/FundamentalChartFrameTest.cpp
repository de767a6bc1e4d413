// The fundamental chart frame filled as its hosts fill it (FillChartValues of
// the access object, and plain value lists), drawn offscreen to pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "fundamentals/forms/frameFundamentalChart.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/fundamentals/FundFixture.h"

namespace mivo {
namespace {

class ChartFrame : public test::FundFixture {
protected:
  void TearDown() override {
    KelvarnSettings()->SetFundCharts3D(false);
    FundFixture::TearDown();
  }
  // Renders the frame and keeps the picture; the image for pixel checks.
  QImage Picture(TFundamentalChartFrame& Frame, const std::string& Name) {
    Frame.resize(420, 260);
    QImage image(Frame.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    Frame.render(&image);
    const auto file = dir / (Name + ".png");
    image.save(QString::fromStdString(file.string()));
    test::KeepPicture(file, "fundamental-chart-" + Name + ".png");
    return image;
  }
  static int CountColour(const QImage& Image, QColor Colour) {
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) n += Image.pixelColor(x, y) == Colour;
    return n;
  }
  static TMIVOChartValueList Figures() {
    TMIVOChartValueList list;
    const char* years[] = {"21", "22", "23", "24"};
    const double values[] = {1.5, -0.75, 2.25, 3.0}, averages[] = {1.0, 1.2, 1.4, 1.1};
    for (int i = 0; i < 4; ++i) list.push_back({"Standard", years[i], values[i], 12091709, false});
    for (int i = 0; i < 4; ++i) list.push_back({"Average", years[i], averages[i], 8947967, i == 2});
    list.push_back({"Missing", "24", 9.0, 0, false});  // no such series: skipped
    return list;
  }
};

TEST_F(ChartFrame, AveragesDrawAsALineIn2DAndAsBarsIn3D) {
  TFundamentalChartFrame frame;
  frame.SetValues(Figures(), "Earnings per Share");
  EXPECT_FALSE(frame.View3D());
  EXPECT_TRUE(frame.Series("Standard")->Active);
  EXPECT_FALSE(frame.Series("Average")->Active);
  EXPECT_TRUE(frame.Series("Custom")->Active);
  EXPECT_EQ(frame.Series("Custom")->Points.size(), 4u);
  EXPECT_TRUE(frame.Series("Custom")->Points[2].Null);
  EXPECT_EQ(frame.toolTip(), "Click this chart to see the technical detail chart");
  const QImage flat = Picture(frame, "2d");
  EXPECT_GT(CountColour(flat, QColor(61, 129, 184)), 500);  // the bars
  EXPECT_GT(CountColour(flat, QColor(0x4E, 0x68, 0xAF)), 100);  // the zero line across

  KelvarnSettings()->SetFundCharts3D(true);
  frame.SetValues(Figures(), "Earnings per Share");
  EXPECT_TRUE(frame.View3D());
  EXPECT_TRUE(frame.Series("Average")->Active);
  EXPECT_FALSE(frame.Series("Custom")->Active);
  const QImage deep = Picture(frame, "3d");
  EXPECT_GT(CountColour(deep, QColor(255, 136, 136)), 200);  // the average bars
}

TEST_F(ChartFrame, AllZeroValuesLeaveNoDataToDisplay) {
  TFundamentalChartFrame frame;
  frame.SetValues({{"Standard", "24", 0, 12091709, false}, {"Average", "24", 0, 8947967, false}}, "");
  EXPECT_FALSE(frame.HasActiveSeries());
  const QImage image = Picture(frame, "no-data");
  EXPECT_LT(CountColour(image, QColor(61, 129, 184)), 1);
  int dark = 0;  // the centred text
  for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y)
    for (int x = 0; x < image.width(); ++x) dark += image.pixelColor(x, y).lightness() < 100;
  EXPECT_GT(dark, 30);
  int clicked = 0;
  QObject::connect(&frame, &TFundamentalChartFrame::ChartClicked, [&] { ++clicked; });
  frame.show();
  const QPointF at(40, 40);
  QMouseEvent press(QEvent::MouseButtonPress, at, frame.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, at, frame.mapToGlobal(at), Qt::LeftButton, {}, {});
  QApplication::sendEvent(&frame, &press);
  QApplication::sendEvent(&frame, &release);
  EXPECT_EQ(clicked, 1);
}

TEST_F(ChartFrame, FillChartValuesHandsTheItemHistoryToTheFrame) {
  Run(R"(
insert into tblSecurityIssuers values (10, 'Big Miner', 1, 'A12', 1, 'AUS', 1);
insert into tblSecuritySymbols values (100, 5, 'BHP', 0, 2, 10, 'BHP', 1);
insert into tblFundamentalPeriods values (2, 1, 1, 2022, 1, 44562.0, 44926.0), (3, 1, 1, 2024, 1, 45292.0, 45657.0);
insert into tblFundamentalReports values (12, 10, 2, 45000.0, 1, null), (13, 10, 3, 45700.0, 1, null);
insert into tblFundamentalKeys values (12, 95, 2180, 2.0), (13, 95, 2180, 4.0);
)");
  TFundamentalData data;
  data.SetSymbolParts("BHP", "ASX", 0);
  TFundamentalChartFrame frame;
  data.FillChartValues(frame, 2180);
  ASSERT_TRUE(frame.Series("Standard")->Active);
  ASSERT_EQ(frame.Series("Standard")->Points.size(), 2u);
  EXPECT_EQ(frame.Series("Standard")->Points[1].Label, "24");
  EXPECT_DOUBLE_EQ(frame.Series("Standard")->Points[1].Value, 4.0);
  Picture(frame, "history");
}

// The chart's own click: a press and release on it; a press dragged off it
// is no click; a press the chart got after it moved away from under the
// pointer (its window activated and laid out anew) completes on release.
TEST(ChartFrameClick, APressOnTheChartAndItsReleaseMakeTheClick) {
  struct Case {
    const char* name;
    QPoint press, release;
    bool clicked;
  } cases[] = {
      {"on the chart", {50, 40}, {52, 41}, true},
      {"dragged off the chart", {50, 40}, {150, 40}, false},
      {"pressed as the chart moved away", {130, 40}, {130, 40}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFundamentalChartFrame plot;
    plot.setMinimumSize(0, 0);
    plot.resize(100, 80);
    int clicks = 0;
    QObject::connect(&plot, &TFundamentalChartFrame::ChartClicked, [&] { ++clicks; });
    QMouseEvent press(QEvent::MouseButtonPress, c.press, plot.mapToGlobal(c.press), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(&plot, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, c.release, plot.mapToGlobal(c.release), Qt::LeftButton, {}, {});
    QApplication::sendEvent(&plot, &release);
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    // A release without a press of its own is no click.
    QApplication::sendEvent(&plot, &release);
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
  }
}

}  // namespace
}  // namespace mivo

