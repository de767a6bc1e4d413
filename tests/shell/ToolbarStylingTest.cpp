#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/qt/SystemColors.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo::test {
namespace {

QToolButton* Button(QWidget* parent, const char* name, const char* hint = "", const char* text = "") {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setText(text);
  return b;
}

TEST(ToolbarStyling, SpeedButtonsTakeHintCaptionAndPictureByName) {
  QWidget panel;
  struct Case {
    const char* name;
    const char* hint;
    const char* text;
    const char* wantHint;
    const char* wantText;
    int picture;
    int glyphs;
  } cases[] = {
      {"btnPrint", "", "Print", "Print", "", 7, 1},
      {"dxbtnPrint", "", "", "Print", "", 7, 1},
      {"btnPrint", "My own hint", "", "My own hint", "", 7, 1},          // a hint of its own stays
      {"btnZoomIn", "", "", "Zoom In", "", 1, 2},                        // two-state list
      {"btnRefresh", "", "", "Refresh", "", 3, 2},
      {"btnFavourites", "Old", "", "Favorites", "", 109, 1},             // always its standard hint
      {"btnClose", "", "Close", "Close Screen", "Close", -1, 0},         // no picture: only the hint
      {"dxmitmInformation", "", "", "View the Information for the Current Chart Security", "", 17, 1},
      {"dxmitmAdjust", "", "", "Adjust", "", 280, 1},
      {"mitmActionsFor", "", "", "Actions", "", 63, 1},                  // matches without "dx" as well
      {"mitmPrint", "", "Print it", "", "Print it", -1, 0},              // menu rows need "dx" on buttons
      {"btnUnknown", "", "Text", "", "Text", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QToolButton* b = Button(&panel, c.name, c.hint, c.text);
    TGlobalForms::SetupToolbarButton(b);
    EXPECT_EQ(b->toolTip().toStdString(), c.wantHint);
    EXPECT_EQ(b->text().toStdString(), c.wantText);
    EXPECT_EQ(TGlobalForms::ImageIndexOf(b), c.picture);
    if (c.picture >= 0) {
      EXPECT_EQ(b->property(kNumGlyphsProperty).toInt(), c.glyphs);
      EXPECT_FALSE(b->icon().isNull());
    }
  }
  QToolButton* skew = Button(&panel, "dxmitmVolatilitySkew");
  panel.show();
  TGlobalForms::SetupToolbarButton(skew);
  EXPECT_TRUE(skew->isHidden());
}

TEST(ToolbarStyling, BarItemsTakeTheTableAndBarButtonsKeepTheirPicture) {
  QToolBar bar;
  QAction* zoom = bar.addAction("z");
  zoom->setObjectName("dxbtnZoomIn");
  QAction* save = bar.addAction("s");
  save->setObjectName("mitmSave");
  QAction* other = bar.addAction("Other");
  other->setObjectName("dxbtnNothing");
  TGlobalForms::StyleToolbar(&bar);
  EXPECT_EQ(zoom->toolTip().toStdString(), "Zoom In");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(zoom), 1);
  EXPECT_EQ(save->text().toStdString(), "&Save Chart Page");
  EXPECT_EQ(save->toolTip().toStdString(), "Save");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(save), 9);
  EXPECT_EQ(other->text().toStdString(), "Other");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(other), -1);
  EXPECT_EQ(platform::WidgetColor(&bar), TGlobalForms::ToolbarColor());

  // The button setup gives the hint and leaves the bar's picture alone.
  TGlobalForms::SetupToolbarButton(zoom);
  EXPECT_EQ(zoom->toolTip().toStdString(), "Zoom In");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(zoom), 1);
}

TEST(ToolbarStyling, PopupMenusTakeTheActionTableThroughSubMenus) {
  QMenu menu;
  QAction* saveAs = menu.addAction("Save");
  saveAs->setObjectName("mitmSaveAs");
  QAction* hinted = menu.addAction("Print");
  hinted->setObjectName("mitmPrint");
  hinted->setToolTip("Send to the printer");
  QMenu* sub = menu.addMenu("More");
  QAction* exact = sub->addAction("help");
  exact->setObjectName("mitmhelp");  // "Help" compares with its case
  QAction* any = sub->addAction("results");
  any->setObjectName("mitmprintresults");  // "PrintResults" compares without
  QAction* value = sub->addAction("x");
  value->setObjectName("mitmValueCalculator");
  TGlobalForms::StylePopupMenu(&menu);

  EXPECT_EQ(saveAs->text().toStdString(), "Save As...");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(saveAs), 10);
  EXPECT_EQ(saveAs->toolTip().toStdString(), "Save As");
  EXPECT_EQ(hinted->toolTip().toStdString(), "Send to the printer");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(hinted), 7);
  EXPECT_EQ(TGlobalForms::ImageIndexOf(exact), -1);
  EXPECT_EQ(exact->text().toStdString(), "help");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(any), 7);
  EXPECT_EQ(value->text().toStdString(), "Calculate Value");
  EXPECT_EQ(value->toolTip().toStdString(), "Calculate the Fair Value");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(value), 60);

  std::string name;
  TGlobalForms::GetActionName("mitmHelp", name);
  EXPECT_EQ(name, "Help");
  TGlobalForms::GetActionName("mitm", name);
  EXPECT_EQ(name, "");
}

TEST(ToolbarStyling, PanelsAndNestedPanelsAreStyled) {
  QFrame panel;
  QToolButton* outer = Button(&panel, "btnPrintSetup");
  auto* inner = new QFrame(&panel);
  QToolButton* nested = Button(inner, "btnSettings");
  TGlobalForms::StyleToolbar(&panel);
  EXPECT_EQ(platform::WidgetColor(&panel), SkinColors().Toolbar);
  EXPECT_EQ(platform::WidgetColor(inner), SkinColors().Toolbar);
  EXPECT_EQ(outer->toolTip().toStdString(), "Print Setup");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(outer), 55);
  EXPECT_EQ(nested->toolTip().toStdString(), "Settings");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(nested), 56);
}

TEST(ToolbarStyling, BlendsOfTheSystemColours) {
  const QPalette saved = QApplication::palette();
  QPalette pal = saved;
  pal.setColor(QPalette::Button, QColor(192, 192, 192));
  pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
  pal.setColor(QPalette::Base, QColor(255, 255, 255));
  QApplication::setPalette(pal);
  // Red and green: 192 x -2% = -3.84 -> -4, highlight 0, window 255 x 72% = 183.6 -> 184: 180.
  // Blue: -4 + 128 x 30% = 38.4 -> 38, + 184 = 218.
  EXPECT_EQ(TGlobalForms::HotTrackColor(), static_cast<TColor>(0xDAB4B4));
  // 192 x 11% = 21.12 -> 21, 255 x 73% = 186.15 -> 186: 207; blue + 128 x 9% = 11.52 -> 12: 219.
  EXPECT_EQ(TGlobalForms::DownColor(), static_cast<TColor>(0xDBCFCF));

  pal.setColor(QPalette::Button, Qt::white);
  QApplication::setPalette(pal);
  const TColor highlight = 0x800000;
  EXPECT_EQ(TGlobalForms::HotTrackColor(), highlight);
  EXPECT_EQ(TGlobalForms::DownColor(), highlight);
  EXPECT_EQ(TGlobalForms::LightColor(), highlight);
  EXPECT_EQ(TGlobalForms::AccessBarColor(), highlight);
  QApplication::setPalette(saved);
}

TEST(ToolbarStyling, TheTablesHoldTheirRows) {
  const auto& bar = ToolbarDataTable();
  ASSERT_EQ(bar.size(), 97u);
  EXPECT_STREQ(bar[0].Name, "btnPuts");
  EXPECT_STREQ(bar[53].Caption, "Save Chart Page As...");
  EXPECT_EQ(bar[96].ImageIndex, 123);
  const auto& actions = ActionDataTable();
  ASSERT_EQ(actions.size(), 50u);
  EXPECT_STREQ(actions[49].Name, "ValueCalculator");
}

}  // namespace
}  // namespace mivo::test
