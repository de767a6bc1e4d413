#include "platform/qt/Canvas.h"

#include <QGuiApplication>
#include <QPicture>

#include <gtest/gtest.h>

#include "platform/qt/SystemColors.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

// A white 20 x 20 picture to draw on.
class CanvasTest : public ::testing::Test {
protected:
  TBitmap bmp{20, 20};
  TCanvas& c = bmp.Canvas();
  TColor At(int x, int y) { return FromQColor(bmp.Image().pixelColor(x, y)); }
};

}  // namespace

TEST_F(CanvasTest, LinesLeaveOutTheirLastPoint) {
  c.MoveTo(2, 5);
  c.LineTo(8, 5);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(At(x, 5), clBlack) << x;
  EXPECT_EQ(At(8, 5), clWhite);
  EXPECT_EQ(At(1, 5), clWhite);
  EXPECT_EQ(c.PenPos, Point(8, 5));

  c.MoveTo(3, 10);
  c.LineTo(3, 14);
  EXPECT_EQ(At(3, 13), clBlack);
  EXPECT_EQ(At(3, 14), clWhite);
}

TEST_F(CanvasTest, RectanglesLeaveOutRightAndBottom) {
  c.Brush.Color = clRed;
  c.Rectangle(2, 2, 8, 6);
  EXPECT_EQ(At(2, 2), clBlack);
  EXPECT_EQ(At(7, 5), clBlack);
  EXPECT_EQ(At(4, 3), clRed);
  EXPECT_EQ(At(8, 2), clWhite);
  EXPECT_EQ(At(2, 6), clWhite);

  c.Brush.Color = clBlue;
  c.FillRect(Rect(10, 10, 13, 12));
  EXPECT_EQ(At(10, 10), clBlue);
  EXPECT_EQ(At(12, 11), clBlue);
  EXPECT_EQ(At(13, 11), clWhite);
  EXPECT_EQ(At(12, 12), clWhite);

  c.Brush.Color = clGreen;
  c.FrameRect(Rect(14, 14, 18, 18));
  EXPECT_EQ(At(14, 14), clGreen);
  EXPECT_EQ(At(17, 17), clGreen);
  EXPECT_EQ(At(15, 15), clWhite);
}

TEST_F(CanvasTest, InvertingPenModesOnImages) {
  c.Brush.Color = clRed;
  c.FillRect(Rect(0, 0, 20, 2));
  c.Pen.Mode = pmNot;
  c.MoveTo(0, 0);
  c.LineTo(10, 0);
  EXPECT_EQ(At(3, 0), RGBColor(0, 255, 255));
  c.MoveTo(0, 0);
  c.LineTo(10, 0);  // a second pass restores the pixels
  EXPECT_EQ(At(3, 0), clRed);

  c.Pen.Mode = pmXor;
  c.Pen.Color = clWhite;
  c.MoveTo(0, 1);
  c.LineTo(10, 1);
  EXPECT_EQ(At(3, 1), RGBColor(0, 255, 255));
  c.Pen.Mode = pmCopy;
  c.MoveTo(0, 1);
  c.LineTo(10, 1);
  EXPECT_EQ(At(3, 1), clWhite);
}

// On a recorded page (as for printers) inverted drawing falls back to the pen colour.
TEST(CanvasFallback, RecordedPagesDrawInThePenColour) {
  QPicture picture;
  {
    TCanvas page(&picture);
    EXPECT_FALSE(page.IsRaster());
    EXPECT_EQ(page.Pixel(0, 0), clNone);
    page.Pen.Mode = pmXor;
    page.Pen.Color = clBlue;
    page.MoveTo(0, 3);
    page.LineTo(10, 3);
  }
  TBitmap bmp(20, 20);
  bmp.Canvas().Painter()->drawPicture(0, 0, picture);
  EXPECT_EQ(FromQColor(bmp.Image().pixelColor(4, 3)), clBlue);
}

TEST_F(CanvasTest, TextIsPlacedByItsTopLeftCorner) {
  c.Font.SetColor(clBlack);
  c.Brush.Style = bsClear;
  TSize size = c.TextExtent("W");
  EXPECT_GT(size.cx, 0);
  EXPECT_GT(size.cy, 0);
  c.TextOut(2, 2, "W");
  EXPECT_EQ(c.PenPos, Point(2 + size.cx, 2));
  int inked = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (At(x, y) != clWhite) {
        ++inked;
        EXPECT_GE(x, 2);
        EXPECT_GE(y, 2);
        EXPECT_LT(y, 2 + size.cy);
      }
  EXPECT_GT(inked, 0);

  // An opaque brush fills the text's box first.
  c.Brush.Style = bsSolid;
  c.Brush.Color = clYellow;
  c.TextOut(0, 0, "i");
  EXPECT_EQ(At(0, 0), clYellow);
}

TEST_F(CanvasTest, DrawTextCalcRectAndAlignment) {
  TRect r = Rect(0, 0, 0, 0);
  c.DrawText("Wg", r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Width(), c.TextWidth("Wg"));
  EXPECT_EQ(r.Height(), c.TextHeight("Wg"));
  TRect a = Rect(0, 0, 0, 0);
  c.DrawText("&&", a, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(a.Width(), c.TextWidth("&"));
}

TEST(Bitmap, PixelsAndScanLinesIn24BitFormat) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(4, 3);
  b.Canvas().SetPixel(1, 2, RGBColor(10, 20, 30));
  unsigned char* line = b.ScanLine(2);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line[3], 30);  // blue first
  EXPECT_EQ(line[4], 20);
  EXPECT_EQ(line[5], 10);
  line[0] = 0;  // written through the scan line, seen by the canvas
  EXPECT_EQ(b.Canvas().Pixel(0, 2), RGBColor(255, 255, 0));

  TBitmap copy(b);
  copy.Canvas().SetPixel(1, 2, clBlack);
  EXPECT_EQ(b.Canvas().Pixel(1, 2), RGBColor(10, 20, 30));

  b.SetSize(6, 3);  // growing keeps the picture, new pixels are white
  EXPECT_EQ(b.Canvas().Pixel(1, 2), RGBColor(10, 20, 30));
  EXPECT_EQ(b.Canvas().Pixel(5, 0), clWhite);
  EXPECT_FALSE(b.LoadFromData("not a picture"));
}

TEST(Bitmap, TransparentColourIsLeftOut) {
  TBitmap glyph(3, 3);
  glyph.Canvas().Brush.Color = clFuchsia;
  glyph.Canvas().FillRect(Rect(0, 0, 3, 3));
  glyph.Canvas().SetPixel(1, 1, clBlack);
  glyph.Transparent = true;
  TBitmap target(3, 3);
  target.Canvas().Draw(0, 0, glyph);
  EXPECT_EQ(target.Canvas().Pixel(0, 0), clWhite);
  EXPECT_EQ(target.Canvas().Pixel(1, 1), clBlack);
}

TEST(Canvas, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, want;
  } cases[] = {{1, 1, 2, 1}, {-1, 1, 2, -1}, {5, 3, 2, 8}, {255, 3, 255, 3}, {7, 1, 0, -1}, {100, 255, 255, 100}};
  for (const Case& t : cases) EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.want) << t.a << "*" << t.b << "/" << t.c;
}

TEST(Colours, SystemColoursFollowThePalette) {
  QPalette pal = QGuiApplication::palette();
  EXPECT_EQ(ToQColor(clWindow), pal.color(QPalette::Active, QPalette::Base));
  EXPECT_EQ(ToQColor(clHighlight), pal.color(QPalette::Active, QPalette::Highlight));
  EXPECT_EQ(ColorToRGB(clBtnFace), FromQColor(pal.color(QPalette::Active, QPalette::Button)));
  EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456);
  EXPECT_EQ(ToQColor(clNone).alpha(), 0);
  EXPECT_EQ(ToQColor(RGBColor(1, 2, 3)), QColor(1, 2, 3));
}

TEST(Fonts, HeightFollowsSizeAndResolution) {
  TFont f;
  EXPECT_EQ(f.Name(), "Tahoma");
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Height(), -11);
  int changes = 0;
  f.OnChange = [&] { ++changes; };
  f.SetHeight(-16);
  EXPECT_EQ(f.Size(), 12);
  f.SetStyle(fsBold | fsItalic);
  QFont q = f.ToQFont();
  EXPECT_TRUE(q.bold());
  EXPECT_TRUE(q.italic());
  EXPECT_FALSE(q.underline());
  EXPECT_EQ(q.pointSize(), 12);
  EXPECT_EQ(changes, 2);
}
