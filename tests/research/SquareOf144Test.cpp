// The squares of 144: layout, cell values, shading, marks and carried formats.
#include <gtest/gtest.h>

#include "core/SeriesData.h"
#include "research/SquareOf144.h"

namespace mivo {
namespace {

// A turning-point display series: one row per (HighOrLow, primary, secondary, tertiary).
std::unique_ptr<TSeriesData> TurningPoints(const std::vector<std::array<double, 4>>& Rows) {
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames({"HighOrLow", "PrimaryValue", "SecondaryValue", "TertiaryValue"});
  for (std::size_t i = 0; i < Rows.size(); ++i)
    d->AddValues({Rows[i][0], Rows[i][1], Rows[i][2], Rows[i][3]}, 45000 + static_cast<double>(i));
  return d;
}

TEST(SquareOf144, LayoutsAndCellValues) {
  struct Case {
    int from, to, first, count;
  } cases[] = {{500, 1000, 3, 6}, {100, 200, 1, 3}, {0, 0, 1, 2}, {144, 288, 1, 4}};
  for (const Case& c : cases) {
    TSquareOf144Layout l = SquareOf144Layout(c.from, c.to);
    EXPECT_EQ(l.First, c.first) << c.from << "-" << c.to;
    EXPECT_EQ(l.Count, c.count) << c.from << "-" << c.to;
  }
  // 500 to 1000: base square 144 down to 0, then tops 576, 720, 864, 1008.
  EXPECT_EQ(SquareOf144CellValue(3, 0, 0), 144);
  EXPECT_EQ(SquareOf144CellValue(3, 0, 36), 0);
  const long long tops[] = {576, 720, 864, 1008};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(SquareOf144CellValue(3, k, 0), tops[k - 1]) << k;
  EXPECT_EQ(SquareOf144CellValue(3, 4, 36), 864);
  // 100 to 200: column 1 is 288 down to 144.
  EXPECT_EQ(SquareOf144CellValue(1, 1, 0), 288);
  EXPECT_EQ(SquareOf144CellValue(1, 1, 36), 144);
}

TEST(SquareOf144, PercentTextsShadedAndBoldRows) {
  std::string texts;
  std::vector<int> shaded, bold;
  for (int r = 0; r < kSquareOf144Rows; ++r) {
    if (*SquareOf144PercentText(r)) texts += std::to_string(r) + "=" + SquareOf144PercentText(r) + " ";
    if (SquareOf144RowShaded(r)) shaded.push_back(r);
    if (SquareOf144RowBold(r)) bold.push_back(r);
  }
  EXPECT_EQ(texts, "0=100 9=75 18=50 27=25 36=0/100 ");
  EXPECT_EQ(shaded, (std::vector<int>{8, 9, 10, 17, 18, 19, 26, 27, 28}));
  EXPECT_EQ(bold, (std::vector<int>{0, 9, 18, 27, 36}));
  TSquareColumnFormats f = FreshSquareFormats(clSilver);
  EXPECT_EQ(f[0], TSquareCellFormat{});
  EXPECT_EQ(f[10].Background, clSilver);  // row 9
  EXPECT_TRUE(f[10].Bold);
  EXPECT_EQ(f[2].Background, clWhite);  // row 1
  EXPECT_TRUE(f[1].Bold);               // row 0 bold, not shaded
}

TEST(SquareOf144, MarksTheNearestMultipleOfFourAndNothingForNegativePrices) {
  struct Case {
    double v;
    long long n;
  } cases[] = {{101.9, 25}, {102, 26}, {103.99, 26}, {0.5, 0}, {2, 1}, {-5, -1}, {5000.1234, 1250},
               {1e12, 250000000000LL}};
  for (const Case& c : cases) EXPECT_EQ(SquareOf144MarkIndex(c.v), c.n) << c.v;

  TSquareOf144Marks marks;
  auto data = TurningPoints({{1, 101.9, 0, 0}, {0, 102, 0, 0}, {1, 0, 103.99, 0}, {0, -50, 0, -3}, {1, 0, 0, 1e9}});
  data->First();
  data->Next();
  RebuildSquareOf144Marks(data.get(), marks);
  ASSERT_EQ(marks.size(), 3u);  // the negative prices mark nothing, the far one costs one entry
  EXPECT_EQ(marks[25], kMarkPrimary | kMarkHigh);
  EXPECT_EQ(marks[26], kMarkPrimary | kMarkSecondary | kMarkHigh | kMarkLow);
  EXPECT_EQ(marks[250000000], kMarkTertiary | kMarkHigh);
  EXPECT_EQ(data->CurrentDate(), 45001);  // position put back

  // A rebuild from other turning points leaves none of the old marks.
  auto second = TurningPoints({{0, 40, 0, 0}});
  RebuildSquareOf144Marks(second.get(), marks);
  EXPECT_EQ(marks, (TSquareOf144Marks{{10, kMarkPrimary | kMarkLow}}));
}

TEST(SquareOf144, CellFillsSplitHighAndLowAndFollowTheShownLevels) {
  auto colours = DefaultSquareColours();
  const TColor bg = clSilver;
  const std::uint8_t both = kMarkPrimary | kMarkHigh | kMarkLow;
  TSquareCellFill f = SquareOf144CellFill(both, {true, false, false}, colours, bg);
  EXPECT_TRUE(f.Split);
  EXPECT_EQ(f.Left, RGBColor(0, 128, 0));
  EXPECT_EQ(f.Right, RGBColor(255, 0, 0));
  f = SquareOf144CellFill(both, {false, false, false}, colours, bg);
  EXPECT_EQ(f.Left, bg);
  EXPECT_EQ(f.Right, bg);
  // Primary over secondary; secondary when only it is shown.
  const std::uint8_t ps = kMarkPrimary | kMarkSecondary | kMarkLow;
  EXPECT_EQ(SquareOf144CellFill(ps, {true, true, true}, colours, bg).Left, RGBColor(255, 0, 0));
  EXPECT_EQ(SquareOf144CellFill(ps, {false, true, false}, colours, bg).Left, RGBColor(128, 0, 0));
  EXPECT_EQ(SquareOf144CellFill(kMarkTertiary | kMarkHigh, {true, true, false}, colours, bg).Left, bg);
  EXPECT_FALSE(SquareOf144CellFill(ps, {true, true, true}, colours, bg).Split);
}

TEST(SquareOf144, FormatsFollowTheirSquares) {
  // From 720: First 5, so column 1 shows square 6; bold on square 6 row 3.
  TSquareOf144Layout before = SquareOf144Layout(720, 1400);
  std::vector<TSquareColumnFormats> formats(before.Count, FreshSquareFormats(clGray));
  formats[1][4].Bold = true;
  formats[0][5].Background = clRed;
  // The range starts one square lower: square 6 is now column 2.
  TSquareOf144Layout after = SquareOf144Layout(576, 1400);
  auto carried = CarrySquareFormats(formats, before.First, after.First, after.Count, clSilver);
  ASSERT_EQ(static_cast<int>(carried.size()), after.Count);
  EXPECT_TRUE(carried[2][4].Bold);
  EXPECT_FALSE(carried[1][4].Bold);
  EXPECT_EQ(carried[1][10].Background, clSilver);  // newly in view: fresh, silver
  EXPECT_EQ(carried[2][10].Background, clGray);    // kept
  EXPECT_EQ(carried[0][5].Background, clRed);      // column 0 keeps its own
}

}  // namespace
}  // namespace mivo
