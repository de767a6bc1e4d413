#include <gtest/gtest.h>

#include <set>

#include "base/Exception.h"
#include "platform/qt/SystemColors.h"
#include "shell/kit/MIVOSkinPanel.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

class SkinPanelTest : public ::testing::Test {
protected:
  void SetUp() override { TMIVOSkinPanel::ResetStyleTable(); }
  void TearDown() override { TMIVOSkinPanel::ResetStyleTable(); }
};

TColor At(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }

}  // namespace

TEST_F(SkinPanelTest, ConstructorDefaults) {
  TMIVOSkinPanel p;
  EXPECT_EQ(p.Style(), psCustom);
  EXPECT_EQ(p.width(), 100);
  EXPECT_EQ(p.height(), 26);
  EXPECT_EQ(p.StartColor(), clWhite);
  EXPECT_EQ(p.EndColor(), 0x008E7B6A);
  EXPECT_EQ(p.BorderColor(), 0x00B9ACA2);
  EXPECT_EQ(p.ShadowColor(), 0x008E7B6A);
  EXPECT_TRUE(p.DrawBorder());
  EXPECT_EQ(p.ColorDepth(), 20);
  EXPECT_EQ(p.RoundCorners(), rcTopLeft | rcTopRight);
  EXPECT_EQ(p.GradientDirection(), gdTopToBottom);
  EXPECT_EQ(p.Font().Name(), "Tahoma");
  EXPECT_EQ(p.Font().Size(), 8);
  EXPECT_EQ(p.Font().Style(), unsigned(fsBold));
  EXPECT_EQ(p.Font().Color(), clWhite);
  EXPECT_TRUE(p.ParentColor());
}

TEST_F(SkinPanelTest, NonCustomStylesIgnoreColourAssignments) {
  TMIVOSkinPanel p;
  p.SetStyle(psNormalHeader);
  EXPECT_EQ(p.StartColor(), 0x00ECE7E3);
  EXPECT_EQ(p.Indent(), 6);
  EXPECT_EQ(p.height(), 26);
  p.SetStartColor(clRed);
  EXPECT_EQ(p.StartColor(), 0x00ECE7E3);
  p.SetStyle(psCustom);
  EXPECT_EQ(p.EndColor(), 0x00756657);  // the style's values stay
  p.SetStartColor(clRed);
  EXPECT_EQ(p.StartColor(), clRed);
}

// As a form loads its panels: stored values first, the style after them, the
// gradient direction last.
TEST_F(SkinPanelTest, StoredColourIsReplacedByTheStyleAndLaterDirectionIgnored) {
  TMIVOSkinPanel p;
  p.SetStartColor(clRed);
  p.SetStyle(psSideBarHeader);
  p.SetGradientDirection(gdLeftToRight);
  EXPECT_EQ(p.StartColor(), 0x00FFFFFF);
  EXPECT_EQ(p.GradientDirection(), gdTopToBottom);
  EXPECT_EQ(p.height(), 35);
  EXPECT_EQ(p.Indent(), 30);
}

TEST_F(SkinPanelTest, StyleTableChangesShowWhenTheStyleIsSetAgain) {
  TMIVOSkinPanel p;
  p.SetStyle(psBorderPanel);
  TMIVOSkinPanel::ApplySkinValue("BorderPanel", "BorderColor", "clRed");
  TMIVOSkinPanel::ApplySkinValue("BorderPanel", "Indent", "12.7");
  TMIVOSkinPanel::ApplySkinValue("BorderPanel", "Alignment", "2");  // not a style property
  TMIVOSkinPanel::ApplySkinValue("NoStyle", "Indent", "3");
  EXPECT_EQ(p.BorderColor(), 0x00D3C7B8);
  p.SetStyle(psBorderPanel);
  EXPECT_EQ(p.BorderColor(), clRed);
  EXPECT_EQ(p.Indent(), 12);
  EXPECT_THROW(TMIVOSkinPanel::ApplySkinValue("BorderPanel", "Height", "tall"), EConvertError);
  EXPECT_THROW(TMIVOSkinPanel::ApplySkinValue("BorderPanel", "StartColor", "clNoSuch"), EConvertError);
}

TEST_F(SkinPanelTest, FourRoundCornersWithABorder) {
  QWidget parent;
  SetWidgetColor(&parent, clYellow);
  TMIVOSkinPanel p(&parent);
  p.resize(40, 30);
  p.SetRoundCorners(rcTopLeft | rcTopRight | rcBottomLeft | rcBottomRight);
  p.SetStartColor(clWhite);
  p.SetEndColor(clWhite);
  p.SetBorderColor(clBlue);
  QImage img = p.Render();
  const int w = 40, h = 30;
  // Each corner: the two pixels at the very corner show the panel's colour,
  // the ellipse's edge the border, inside the fill.
  struct Corner {
    int x, y, dx, dy;
  } corners[] = {{0, 0, 1, 1}, {w - 1, 0, -1, 1}, {0, h - 1, 1, -1}, {w - 1, h - 1, -1, -1}};
  for (const Corner& c : corners) {
    EXPECT_EQ(At(img, c.x, c.y), clYellow) << c.x << "," << c.y;
    EXPECT_EQ(At(img, c.x + c.dx, c.y), clYellow);
    EXPECT_EQ(At(img, c.x, c.y + c.dy), clYellow);
    EXPECT_EQ(At(img, c.x + 2 * c.dx, c.y), clBlue);
    EXPECT_EQ(At(img, c.x, c.y + 2 * c.dy), clBlue);
    EXPECT_EQ(At(img, c.x + c.dx, c.y + c.dy), clBlue);
    EXPECT_EQ(At(img, c.x + 3 * c.dx, c.y + 3 * c.dy), clWhite);
    EXPECT_EQ(At(img, c.x + 5 * c.dx, c.y), clBlue);  // straight edge beyond the curve
  }
  EXPECT_EQ(At(img, 20, 0), clBlue);
  EXPECT_EQ(At(img, 0, 15), clBlue);
  EXPECT_EQ(At(img, 20, 15), clWhite);
}

TEST_F(SkinPanelTest, EqualColoursFillSolidOtherwiseAGradient) {
  TMIVOSkinPanel p;
  p.resize(50, 20);
  p.SetDrawBorder(false);
  p.SetRoundCorners(0);
  p.SetStartColor(clGreen);
  p.SetEndColor(clGreen);
  QImage solid = p.Render();
  std::set<TColor> colours;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 50; ++x) colours.insert(At(solid, x, y));
  EXPECT_EQ(colours, std::set<TColor>{clGreen});

  p.SetStartColor(clRed);
  p.SetEndColor(clBlue);
  QImage down = p.Render();
  EXPECT_EQ(At(down, 10, 0), clRed);  // start colour at the top
  EXPECT_EQ(At(down, 10, 19), clBlue);
  p.SetGradientDirection(gdLeftToRight);
  QImage across = p.Render();
  EXPECT_EQ(At(across, 0, 10), clRed);
  EXPECT_EQ(At(across, 49, 10), clBlue);
  p.SetGradientDirection(gdRightToLeft);
  EXPECT_EQ(At(p.Render(), 49, 10), clRed);
  p.SetGradientDirection(gdBottomToTop);
  EXPECT_EQ(At(p.Render(), 10, 19), clRed);
}

TEST_F(SkinPanelTest, CaptionWithShadow) {
  TMIVOSkinPanel p;
  p.resize(120, 26);
  p.SetStartColor(clBlack);
  p.SetEndColor(clBlack);
  p.SetDrawBorder(false);
  p.SetShadowColor(clRed);
  p.SetIndent(10);
  p.SetCaption("Watch Lists");
  QImage img = p.Render();
  int white = 0, red = 0, minX = 1000;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 120; ++x) {
      TColor c = At(img, x, y);
      if (c == clWhite) {
        ++white;
        minX = std::min(minX, x);
      }
      if (c == clRed) ++red;
    }
  EXPECT_GT(white, 0);
  EXPECT_GT(red, 0);
  EXPECT_GE(minX, 10);  // moved right by the indent
  EXPECT_GT(p.TextHeight(), 0);
}
