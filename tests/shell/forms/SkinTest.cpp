#include <QCheckBox>
#include <QFrame>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>

#include "base/Exception.h"
#include "platform/Zip.h"
#include "platform/qt/Resources.h"
#include "platform/qt/SystemColors.h"
#include "shell/kit/MIVOSkinPanel.h"
#include "shell/kit/dmStyleControllerUnit.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

// A skin whose entries live in memory.
class MemorySkin : public TSkinLoader {
public:
  explicit MemorySkin(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}
  std::string GetStream(const std::string& name) override {
    auto it = entries_.find(name);
    if (it == entries_.end()) throw EZipError("Zip entry not found: " + name);
    return it->second;
  }

private:
  std::map<std::string, std::string> entries_;
};

std::unique_ptr<TSkinLoader> SkinOf(const std::string& xml) {
  return std::make_unique<MemorySkin>(std::map<std::string, std::string>{{"Skin.xml", xml}});
}

// Each test starts from the built-in defaults of the program-wide tables.
class SkinTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSkinColors();
    TMIVOSkinPanel::ResetStyleTable();
  }
  void TearDown() override { SetUp(); }
};

TColor At(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }

}  // namespace

TEST_F(SkinTest, BuiltInSkinLoadsFromItsZippedResource) {
  std::string bytes = LoadRCData("SKIN_DATA");
  TZipReader zip;
  zip.OpenMemory(bytes);
  for (const char* entry : {"HeaderArrow.bmp", "MDIChildBorder.bmp", "PageMonitorBorder.bmp", "Skin.skn", "Skin.xml"})
    EXPECT_GE(zip.IndexOf(entry), 0) << entry;

  TdmStyleController ctl;
  EXPECT_EQ(dmStyleController, &ctl);
  ASSERT_EQ(ctl.Setters().size(), 5u);
  EXPECT_EQ(ctl.Setters()[0]->GetSectionName(), "MIVOSkinPanel");
  EXPECT_EQ(ctl.Setters()[4]->GetSectionName(), "Settings");

  EXPECT_EQ(ctl.SkinSetter()->SkinFile(), test::ReadFileBytes(test::SourceDir() / "shell/kit/skin/Skin.skn"));
  EXPECT_TRUE(ctl.SkinSetter()->SkinBorders());
  EXPECT_TRUE(ctl.SkinSetter()->SkinScrollbars());
  EXPECT_TRUE(ctl.SkinSetter()->SkinButtons());

  const TBitmap* border = ctl.BitmapSetter()->GetBitmap("MDIChildBorder");
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->Width(), 45);
  EXPECT_EQ(border->Height(), 45);
  EXPECT_EQ(border->PixelFormat(), pf24bit);
  ASSERT_NE(ctl.BitmapSetter()->GetBitmap("HeaderArrow"), nullptr);
  EXPECT_EQ(ctl.BitmapSetter()->GetBitmap("HeaderArrow")->Width(), 18);
  EXPECT_NE(ctl.BitmapSetter()->GetBitmap("PageMonitorBorder"), nullptr);
  EXPECT_EQ(ctl.BitmapSetter()->GetBitmap("Missing"), nullptr);

  TSettingsStyleSetter* s = ctl.SettingsSetter();
  EXPECT_EQ(s->GetValue("MDIChildBorderBitmapWidth"), 45);
  EXPECT_EQ(s->GetValue("MDIChildBorderIndent"), 10);
  EXPECT_EQ(s->GetValue("MDIChildBorderWidth"), 15);
  EXPECT_EQ(s->GetValue("PageMonitorBorderBitmapHeight"), 45);
  EXPECT_EQ(s->GetValue("NoSuchSetting"), 0);

  const TSkinColors& c = SkinColors();
  EXPECT_EQ(c.Background, clSilver);
  EXPECT_EQ(c.Toolbar, clWhite);
  EXPECT_EQ(c.LightBorderLine, 0x00B9ACA2);
  EXPECT_EQ(c.DarkBorderLine, 0x008E7B6A);
  EXPECT_EQ(c.BlueGrid, clNavy);
  EXPECT_EQ(c.InfoBackground, 0x00EEEAE3);

  EXPECT_EQ(TMIVOSkinPanel::StyleValue(psNormalHeader, spEndColor), 0x00756657);
  EXPECT_EQ(TMIVOSkinPanel::StyleValue(psSideBarHeader, spIndent), 30);
  EXPECT_EQ(TMIVOSkinPanel::StyleValue(psBorderPanel, spHeight), 50);
}

TEST_F(SkinTest, UnmatchedEndTagsAreReadByNestingLevel) {
  TdmStyleController ctl(SkinOf(
      "<SkinData><Settings><A>1</B><C> 2 </Settings><D>3</D></Settings>"
      "<Colors><GridBackground>clRed</GridBackground><NotAColourKey>clBlue</NotAColourKey>"
      "<Toolbar>$00123456</Toolbar></Colors>"
      "<Unknown><X>1</X></Unknown></SkinData>"));
  EXPECT_EQ(ctl.SettingsSetter()->GetValue("A"), 1);
  EXPECT_EQ(ctl.SettingsSetter()->GetValue("C"), 2);
  EXPECT_EQ(ctl.SettingsSetter()->GetValue("D"), 3);
  EXPECT_EQ(ctl.stBackground.Color, clRed);
  EXPECT_EQ(SkinColors().Toolbar, 0x00123456);
  TSkinColors defaults;
  EXPECT_EQ(SkinColors().Background, defaults.Background);  // the unknown key changed nothing
  EXPECT_EQ(SkinColors().LightBorderLine, defaults.LightBorderLine);
}

TEST_F(SkinTest, RepeatedKeysKeepEveryValueAndLookupsFindTheFirst) {
  TdmStyleController ctl(SkinOf("<R><Settings><A>1</A><A>2</A></Settings></R>"));
  EXPECT_EQ(ctl.SettingsSetter()->GetValue("A"), 1);
}

TEST_F(SkinTest, BadSkinsStopTheModulesCreation) {
  EXPECT_THROW(TdmStyleController(SkinOf("<R><Settings><A>12x</A></Settings></R>")), EConvertError);
  EXPECT_THROW(TdmStyleController(SkinOf("<R><Colors><Font>clNoSuch</Font></Colors></R>")), EConvertError);
  EXPECT_THROW(TdmStyleController(SkinOf("<R><Bitmaps><A>None.bmp</A></Bitmaps></R>")), EZipError);
  EXPECT_THROW(TdmStyleController(SkinOf("<R><Settings><A>1</A></Settings")), EReadError);
  EXPECT_THROW(TdmStyleController("NO_SUCH_SKIN"), EResNotFound);
  EXPECT_EQ(dmStyleController, nullptr);

  std::map<std::string, std::string> entries{{"Skin.xml", "<R><Bitmaps><A>A.bmp</A></Bitmaps></R>"},
                                             {"A.bmp", "not a picture"}};
  EXPECT_THROW(TdmStyleController(std::make_unique<MemorySkin>(entries)), EInvalidGraphic);
}

TEST_F(SkinTest, SkinFromAZipFile) {
  test::TempDir dir;
  TZipWriter w;
  w.Create(dir / "other.zip");
  w.AddFromMemory("Skin.xml", "<R><Settings><MDIChildBorderIndent>7</MDIChildBorderIndent></Settings></R>");
  w.Close();
  TdmStyleController ctl(std::make_unique<TZipFileSkinLoader>((dir / "other.zip").string()));
  EXPECT_EQ(ctl.SettingsSetter()->GetValue("MDIChildBorderIndent"), 7);
}

TEST_F(SkinTest, ApplyStyleColoursPanelsFramesAndCheckBoxes) {
  TdmStyleController ctl;
  QWidget form;
  SetWidgetColor(&form, clYellow);
  auto* panel = new QFrame(&form);
  auto* frame = new QWidget(&form);
  auto* check = new QCheckBox(&form);
  auto* custom = new TMIVOSkinPanel(&form);
  auto* header = new TMIVOSkinPanel(&form);
  header->SetStyle(psNormalHeader);
  QImage before = header->Render();

  ctl.ApplyStyle({panel, frame, check, custom, header}, 4, 0);
  EXPECT_EQ(WidgetColor(panel), SkinColors().DarkBorderLine);
  EXPECT_EQ(panel->property("Tag").toInt(), 99);
  EXPECT_EQ(WidgetColor(frame), SkinColors().DarkBorderLine);
  EXPECT_EQ(custom->StartColor(), SkinColors().DarkBorderLine);
  EXPECT_EQ(custom->EndColor(), SkinColors().DarkBorderLine);
  EXPECT_EQ(header->Render(), before);  // not the custom style: nothing visible changes

  ctl.ApplyStyle({custom, header}, 1, 1);
  EXPECT_EQ(custom->BorderColor(), SkinColors().LightBorderLine);
  EXPECT_EQ(header->Render(), before);

  ctl.ApplyStyle({panel, frame}, 0, 4);  // the highest index bounds the walk
  EXPECT_EQ(WidgetColor(panel), SkinColors().SideBarBoxBorderLine);
  EXPECT_EQ(WidgetColor(frame), SkinColors().DarkBorderLine);

  ctl.ApplyStyle({check}, 0, 5);
  EXPECT_EQ(WidgetColor(check), clYellow);
}

TEST_F(SkinTest, DrawTabCountsVisibleTabsOnly) {
  TdmStyleController ctl;
  QTabWidget pages;
  pages.addTab(new QWidget, "First");
  pages.addTab(new QWidget, "Hidden");
  pages.addTab(new QWidget, "Third");
  pages.setTabVisible(1, false);

  TBitmap b(80, 40);
  TRect r = Rect(5, 5, 60, 25);
  ctl.DrawTab(b.Canvas(), &pages, 2, r, false);  // no third visible tab
  QImage blank = TBitmap(80, 40).Image();
  EXPECT_EQ(b.Image(), blank);

  ctl.DrawTab(b.Canvas(), &pages, 1, r, false);  // "Third"
  QImage img = b.Image();
  // Inactive top tab: widened 2 to the right, 5 longer at the bottom, light at the top.
  EXPECT_EQ(At(img, 6, 5), kInactiveTabLight);
  EXPECT_EQ(At(img, 61, 6), At(img, 6, 6));
  EXPECT_EQ(At(img, 62, 6), clWhite);
  int n = 25 + 5 - 5;
  EXPECT_EQ(At(img, 6, 29), RGBColor(0xE3 + static_cast<int>(std::ceil((0xBF - 0xE3) / double(n) * (n - 1))),
                                     0xE7 + static_cast<int>(std::ceil((0xCD - 0xE7) / double(n) * (n - 1))),
                                     0xEC + static_cast<int>(std::ceil((0xD8 - 0xEC) / double(n) * (n - 1)))));
  EXPECT_EQ(At(img, 6, 30), clWhite);
  bool black = false;
  for (int y = 5; y < 30; ++y)
    for (int x = 5; x < 60; ++x) black |= At(img, x, y) == clBlack;
  EXPECT_TRUE(black);  // the caption

  TBitmap active(80, 40);
  ctl.DrawTab(active.Canvas(), &pages, 0, r, true);
  QImage a = active.Image();
  EXPECT_EQ(At(a, 5, 5), kActiveTabColor);
  EXPECT_EQ(At(a, 59, 24), kActiveTabColor);
  EXPECT_EQ(At(a, 60, 24), clWhite);
  EXPECT_EQ(At(a, 5, 25), clWhite);
  bool white = false;
  for (int y = 5; y < 25; ++y)
    for (int x = 5; x < 60; ++x) white |= At(a, x, y) == clWhite;
  EXPECT_TRUE(white);

  pages.setTabPosition(QTabWidget::South);
  TBitmap bottom(80, 40);
  ctl.DrawTab(bottom.Canvas(), &pages, 0, Rect(5, 10, 60, 30), false);
  EXPECT_EQ(At(bottom.Image(), 6, 8), kInactiveTabDark);  // two rows higher, dark at the top
  EXPECT_EQ(At(bottom.Image(), 6, 7), clWhite);
}

TEST_F(SkinTest, SkinElementsTakeTheBorderOfTheSkin) {
  TdmStyleController ctl;
  TMIVOSkinElement element;
  element.resize(200, 120);
  ctl.ApplySkinElementStyle(&element);
  EXPECT_EQ(element.Indent(), 10);
  EXPECT_EQ(element.BorderWidth(), 15);
  EXPECT_EQ(element.contentsMargins().left(), 15);
  EXPECT_EQ(element.BitmapWidth(), 45);
  EXPECT_EQ(element.BitmapHeight(), 45);
  const QImage& src = ctl.BitmapSetter()->GetBitmap("MDIChildBorder")->Image();
  const QImage& img = element.Image();
  ASSERT_EQ(img.size(), QSize(200, 120));
  // Corners copied, edges stretched, the centre filling the rest.
  EXPECT_EQ(img.pixelColor(0, 0), src.pixelColor(0, 0));
  EXPECT_EQ(img.pixelColor(199, 119), src.pixelColor(44, 44));
  EXPECT_EQ(img.pixelColor(5, 60), src.pixelColor(5, 22));
  EXPECT_EQ(img.pixelColor(100, 5), src.pixelColor(22, 5));
  EXPECT_EQ(img.pixelColor(100, 60), src.pixelColor(22, 22));
  element.resize(300, 150);
  EXPECT_EQ(element.Image().size(), QSize(300, 150));

  TMIVOSkinElement monitor;
  monitor.resize(100, 100);
  ctl.ApplyPageMonitorSkinElementStyle(&monitor);
  EXPECT_EQ(monitor.Image().pixelColor(0, 20),
            ctl.BitmapSetter()->GetBitmap("PageMonitorBorder")->Image().pixelColor(0, 20));
}

TEST_F(SkinTest, SkinElementLimits) {
  TdmStyleController ctl(SkinOf("<R><Settings><MDIChildBorderBitmapWidth>30</MDIChildBorderBitmapWidth></Settings></R>"));
  TMIVOSkinElement element;
  ctl.ApplySkinElementStyle(&element);
  EXPECT_EQ(element.BitmapWidth(), 45);  // the element's own minimum
  element.SetIndent(0);
  EXPECT_EQ(element.Indent(), 1);
  element.SetIndent(25);
  EXPECT_EQ(element.Indent(), 10);

  TBitmap bmp(45, 45);
  bmp.Canvas().Brush.Color = clRed;
  bmp.Canvas().FillRect(Rect(0, 0, 45, 45));
  element.resize(60, 60);
  element.SetBitmap(bmp);
  element.SetBitmapHeight(45);
  EXPECT_EQ(element.Image().pixelColor(30, 30), QColor(Qt::red));
  element.SetBitmapWidth(46);  // no longer the bitmap's size
  EXPECT_EQ(element.Image().pixelColor(30, 30), QColor(Qt::white));
  EXPECT_EQ(element.Image().pixelColor(0, 0), QColor(Qt::white));
}
