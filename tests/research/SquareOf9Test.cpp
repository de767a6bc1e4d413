// The square of nine: spiral, overlay tables, wheel degrees, marks and the
// date-ring label places.
#include <gtest/gtest.h>

#include "core/SeriesData.h"
#include "research/SquareOf9.h"

namespace mivo {
namespace {

TEST(SquareOf9, HalvesRoundToEven) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
}

TEST(SquareOf9, TheSpiralWalksAroundOne) {
  // Nine numbers: 3 4 5 / 2 1 6 / 9 8 7.
  const auto cells = SquareOf9Spiral(9);
  ASSERT_EQ(cells.size(), 9u);
  const int grid[3][3] = {{3, 4, 5}, {2, 1, 6}, {9, 8, 7}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(cells[grid[row][col] - 1], (TSquarePoint{col - 1, row - 1})) << grid[row][col];
  // 10 left of 9; the odd squares on the lower-left diagonal.
  const auto more = SquareOf9Spiral(49);
  EXPECT_EQ(more[9], (TSquarePoint{-2, 1}));
  EXPECT_EQ(more[24], (TSquarePoint{-2, 2}));
  EXPECT_EQ(more[48], (TSquarePoint{-3, 3}));
  EXPECT_TRUE(SquareOf9Spiral(0).empty());
}

TEST(SquareOf9, OverlayPensAndWheelPoints) {
  const auto& lines = SquareOf9OverlayLines();
  std::string wide;
  for (const TOverlayLine& l : lines)
    if (l.Width > 1) wide += std::to_string(l.Angle) + (l.Dashed ? "d " : "s ");
  EXPECT_EQ(wide, "0s 90d 180s 270d ");
  EXPECT_EQ(lines[4].Colour, clBlue);
  EXPECT_TRUE(lines[4].Dashed);
  const TSquarePoint c{100, 100};
  EXPECT_EQ(WheelPoint(c, 50, 0), (TSquarePoint{100, 50}));    // top
  EXPECT_EQ(WheelPoint(c, 50, 90), (TSquarePoint{150, 100}));  // right
  EXPECT_EQ(WheelPoint(c, 50, 180), (TSquarePoint{100, 150}));
  EXPECT_EQ(WheelPoint(c, 50, 0, 90), (TSquarePoint{150, 100}));  // rotated
  // Bull: 21 March (longitude 0) at 270, 21 June (90) at the top; bear: 21 March at 90.
  EXPECT_EQ(BullWheelDegree(0), 270);
  EXPECT_EQ(BullWheelDegree(90), 0);
  EXPECT_EQ(BullWheelDegree(270), 180);
  EXPECT_EQ(BearWheelDegree(0), 450);
  EXPECT_EQ(BearWheelDegree(90), 360);
  EXPECT_EQ(BearWheelDegree(270), 180);
}

TEST(SquareOf9, MarksWithDecimalShiftsAndNothingForZeroOrNegative) {
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames({"HighOrLow", "PrimaryValue", "SecondaryValue", "TertiaryValue"});
  d->AddValues({1, 12.34, 0, 0}, 45000);
  d->AddValues({0, 0, 12.34, -7}, 45001);
  d->AddValues({0, 5000.1234, 0, 0}, 45002);
  TSquareOf9Marks marks;
  RebuildSquareOf9Marks(d.get(), SquareOf9Multiplier(2, ddToTheRight), marks);
  EXPECT_EQ(marks.at(1234), kNinePrimary | kNineSecondary | kNineHigh);  // high is kept
  EXPECT_EQ(marks.size(), 2u);
  RebuildSquareOf9Marks(d.get(), SquareOf9Multiplier(4, ddToTheRight), marks);
  EXPECT_EQ(marks.size(), 2u);  // 50,001,234 is one entry, not a list up to it
  EXPECT_TRUE(marks.count(50001234) || marks.count(50001233));
  RebuildSquareOf9Marks(d.get(), SquareOf9Multiplier(2, ddToTheLeft), marks);
  EXPECT_EQ(marks.count(0), 1u);
  RebuildSquareOf9Marks(d.get(), SquareOf9Multiplier(0, ddToTheRight), marks);
  EXPECT_EQ(marks.at(12), kNinePrimary | kNineSecondary | kNineHigh);
  EXPECT_EQ(marks.count(5000), 1u);
}

TEST(SquareOf9, RingTicksAndLabelPlaces) {
  EXPECT_EQ(SquareOf9RingTick(45).Length, 15);
  EXPECT_TRUE(SquareOf9RingTick(90).Bold);
  EXPECT_EQ(SquareOf9RingTick(30).Length, 12);
  EXPECT_EQ(SquareOf9RingTick(31).Length, 5);
  EXPECT_FALSE(SquareOf9RingTick(31).Labelled);
  EXPECT_TRUE(SquareOf9RingTick(32).Labelled);
  const TSquarePoint P{200, 300}, Q{210, 320};
  const int tw = 40, th = 10;
  struct Case {
    int w;
    TSquarePoint at;
  } cases[] = {{0, {180, 276}},   {360, {180, 276}}, {30, {214, 310}},  {20, {204, 290}},  {400, {204, 290}},
               {45, {214, 282}},  {60, {214, 290}},  {62, {204, 290}},  {90, {214, 295}},  {120, {214, 303}},
               {135, {214, 305}}, {150, {204, 323}}, {152, {204, 303}}, {180, {180, 312}}, {210, {156, 323}},
               {225, {146, 305}}, {240, {166, 303}}, {270, {144, 295}}, {300, {166, 290}}, {315, {146, 282}},
               {330, {166, 310}}, {332, {156, 290}}};
  for (const Case& c : cases) EXPECT_EQ(SquareOf9LabelAt(c.w, P, Q, tw, th), c.at) << c.w;
}

}  // namespace
}  // namespace mivo
