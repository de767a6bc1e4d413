#include "platform/qt/DrawingUtils.h"

#include <QPicture>

#include <gtest/gtest.h>

#include <set>

#include "platform/qt/SystemColors.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

TColor At(TBitmap& b, int x, int y) { return b.Canvas().Pixel(x, y); }

}  // namespace

TEST(LightenColor, Cases) {
  EXPECT_EQ(LightenColor(clBlack, 50), RGBColor(127, 127, 127));
  EXPECT_EQ(LightenColor(clWhite, 50), clWhite);
  EXPECT_EQ(LightenColor(RGBColor(10, 20, 30), 0), RGBColor(10, 20, 30));
  EXPECT_EQ(LightenColor(RGBColor(10, 20, 30), -5), RGBColor(10, 20, 30));
  EXPECT_EQ(LightenColor(RGBColor(10, 20, 30), 150), clWhite);
  EXPECT_EQ(LightenColor(clWindow, 0), ColorToRGB(clWindow));
}

TEST(FillGradient, ThreeHundredPixelsWideDrawsTwoHundredFiftySixBands) {
  TBitmap b(300, 4);
  FillGradient(b.Canvas(), Rect(0, 0, 300, 4), clBlack, clWhite, true);
  EXPECT_EQ(At(b, 299, 0), clBlack);  // the first colour at the right edge
  EXPECT_EQ(At(b, 0, 3), clWhite);
  std::set<TColor> colours;
  int runs = 0;
  TColor last = -1;
  for (int x = 299; x >= 0; --x) {
    TColor c = At(b, x, 2);
    colours.insert(c);
    if (c != last) ++runs;
    last = c;
    EXPECT_EQ(GetRValue(c), GetGValue(c));
  }
  EXPECT_EQ(colours.size(), 256u);
  EXPECT_EQ(runs, 256);
  // Band 1 runs from MulDiv(1, 300, 256) = 1 to MulDiv(2, 300, 256) = 2 from the right.
  EXPECT_EQ(At(b, 298, 0), RGBColor(1, 1, 1));
}

TEST(FillGradient, VerticalNarrowAndEmpty) {
  TBitmap b(3, 10);
  FillGradient(b.Canvas(), Rect(0, 0, 3, 10), clRed, clBlue, false);
  EXPECT_EQ(At(b, 1, 9), clRed);  // bottom
  EXPECT_EQ(At(b, 1, 0), clBlue);  // top
  // Ten bands for ten rows: row 4 from the bottom is band 4.
  EXPECT_EQ(At(b, 0, 5), RGBColor(255 - MulDiv(4, 255, 9), 0, MulDiv(4, 255, 9)));

  TBitmap one(1, 1);
  FillGradient(one.Canvas(), Rect(0, 0, 1, 1), clRed, clBlue, true);
  EXPECT_EQ(At(one, 0, 0), clRed);

  TBitmap none(4, 4);
  FillGradient(none.Canvas(), Rect(2, 0, 2, 4), clRed, clBlue, true);
  FillGradient(none.Canvas(), Rect(0, 0, 4, 0), clRed, clBlue, true);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(none, x, 0), clWhite);
}

TEST(Tint, RectangleKeepsThePercentOfTheOldPixel) {
  TBitmap b(10, 10);
  TBitmap scratch;
  TintRect(Rect(2, 2, 6, 6), clRed, 50, b.Canvas(), scratch, clNone);
  EXPECT_EQ(At(b, 3, 3), RGBColor(255, 127, 127));
  EXPECT_EQ(At(b, 6, 6), clWhite);
  EXPECT_EQ(At(b, 1, 1), clWhite);
  EXPECT_EQ(scratch.PixelFormat(), pf24bit);

  TintRect(Rect(0, 8, 10, 9), clBlack, 0, b.Canvas(), scratch, clNone);  // one row: nothing
  EXPECT_EQ(At(b, 5, 8), clWhite);
  TintRect(Rect(0, 8, 10, 10), clBlack, 0, b.Canvas(), scratch, clNone);
  EXPECT_EQ(At(b, 5, 8), clBlack);
}

TEST(Tint, EllipseChangesOnlyItsInside) {
  TBitmap b(20, 20);
  TBitmap scratch;
  TintEllipse(Rect(0, 0, 20, 20), clBlack, 0, b.Canvas(), scratch, clNone);
  EXPECT_EQ(At(b, 10, 10), clBlack);
  EXPECT_EQ(At(b, 0, 0), clWhite);
  EXPECT_EQ(At(b, 19, 19), clWhite);
  EXPECT_EQ(At(b, 0, 10), clWhite);  // (0 - 10)^2 / 100 = 1 is not inside
  EXPECT_EQ(At(b, 1, 10), clBlack);
}

TEST(Tint, PrintersGetTheColourLaidOver) {
  QPicture page;
  {
    TCanvas c(&page);
    TBitmap scratch;
    TintRect(Rect(0, 0, 4, 4), clBlack, 50, c, scratch, clNone);
  }
  TBitmap b(4, 4);
  b.Canvas().Painter()->drawPicture(0, 0, page);
  TColor c = At(b, 1, 1);
  EXPECT_NEAR(GetRValue(c), 127, 1);
}

TEST(Frames, EtchedFrame) {
  TBitmap b(10, 10);
  DrawEtchedFrame(b.Canvas(), Rect(0, 0, 10, 10), clRed, clBlue);
  EXPECT_EQ(At(b, 1, 5), clRed);    // inner left
  EXPECT_EQ(At(b, 5, 1), clRed);    // inner top
  EXPECT_EQ(At(b, 9, 5), clBlue);   // inner right
  EXPECT_EQ(At(b, 5, 9), clBlue);   // inner bottom
  EXPECT_EQ(At(b, 0, 5), clBlue);   // outer left
  EXPECT_EQ(At(b, 5, 0), clBlue);   // outer top
  EXPECT_EQ(At(b, 8, 5), clRed);    // outer right
  EXPECT_EQ(At(b, 5, 8), clRed);    // outer bottom
}

TEST(Frames, Frame3DShrinksTheRectangle) {
  TBitmap b(10, 10);
  TRect r = Rect(0, 0, 10, 10);
  Frame3D(b.Canvas(), r, clWhite, clGray, 2);
  EXPECT_EQ(r, Rect(2, 2, 8, 8));
  EXPECT_EQ(At(b, 0, 5), clWhite);
  EXPECT_EQ(At(b, 9, 5), clGray);
  EXPECT_EQ(At(b, 5, 9), clGray);
  EXPECT_EQ(At(b, 9, 0), clGray);  // the top-right corner belongs to the bottom colour
  EXPECT_EQ(At(b, 8, 5), clGray);  // second ring
  EXPECT_EQ(At(b, 1, 5), clWhite);
  EXPECT_EQ(b.Canvas().Pen.Width, 1);
}

TEST(Lines, DottedLineRestoresThePen) {
  TBitmap b(12, 3);
  TCanvas& c = b.Canvas();
  c.Pen.Color = clGreen;
  c.Pen.Width = 3;
  c.Pen.Style = psDash;
  DrawDottedHorzLine(c, 1, 9, 1, clRed, 1);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(At(b, x, 1), (x % 2 == 1 && x <= 9) ? clRed : clWhite) << x;
  EXPECT_EQ(c.Pen.Color, clGreen);
  EXPECT_EQ(c.Pen.Width, 3);
  EXPECT_EQ(c.Pen.Style, psDash);
}

TEST(Pens, StyledPen) {
  TPen p = CreateStyledPen(3, clRed, 1);
  EXPECT_EQ(p.Style, psDash);
  EXPECT_EQ(p.EndCap, peSquare);
  EXPECT_EQ(p.Join, pjMiter);
  EXPECT_EQ(CreateStyledPen(1, clRed, 2).Style, psDot);
  EXPECT_EQ(CreateStyledPen(1, clRed, 7).Style, psSolid);
}

TEST(Text, EllipsizeText) {
  TBitmap b(10, 10);
  TCanvas& c = b.Canvas();
  const std::string text = "Mivo Desk market analysis";
  int full = c.TextWidth(text);
  EXPECT_EQ(EllipsizeText(c, text, full), text);
  EXPECT_EQ(EllipsizeText(c, text, c.TextWidth("...") - 1), "...");
  std::string cut = EllipsizeText(c, text, full / 2);
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(c.TextWidth(cut), full / 2);
  EXPECT_EQ(text.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
  EXPECT_GT(c.TextWidth(text.substr(0, cut.size() - 2) + "..."), full / 2);  // one more character would not fit
}

TEST(Points, OffsetPoints) {
  TPoint pts[3] = {{0, 0}, {1, 1}, {5, 5}};
  OffsetPoints(pts, 1, 2, -1);
  EXPECT_EQ(pts[0], Point(2, -1));
  EXPECT_EQ(pts[1], Point(3, 0));
  EXPECT_EQ(pts[2], Point(5, 5));
}
