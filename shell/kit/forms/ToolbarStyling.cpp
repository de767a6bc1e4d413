#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/qt/SystemColors.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/ImageHolder.h"
#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo {

const std::vector<TToolbarData>& ToolbarDataTable() {
  static const std::vector<TToolbarData> table = {
    {"btnPuts", nullptr, "Show Puts", 62},
    {"btnCalls", nullptr, "Show Calls", 61},
    {"btnVert", nullptr, "Arrange Vertically", -1},
    {"btnHorz", nullptr, "Arrange Horizontally", -1},
    {"btnDataOnDemand", nullptr, "Refresh", 29},
    {"btnStream", nullptr, "Stream Data", 30},
    {"btnClose", nullptr, "Close Screen", -1},
    {"btnCrosshair", nullptr, "Toggle Crosshair", 34},
    {"btnZoom", nullptr, "Zoom", 35},
    {"btnZoomIn", nullptr, "Zoom In", 1},
    {"btnZoomOut", nullptr, "Zoom Out", 2},
    {"btnData", nullptr, "Toggle Data Window", 36},
    {"btnConfigure", nullptr, "Configure Current View", 20},
    {"btnModel", nullptr, "Option Model", 37},
    {"btnResetScales", nullptr, "Reset Scales", 38},
    {"btnSave", nullptr, "Save", -1},
    {"btnFloatingDrawingTools", nullptr, "Drawing Tools", 39},
    {"btnDrawingTools", nullptr, "Drawing Tools", 39},
    {"btnFloatingStudies", nullptr, "Indicators", 41},
    {"btnIndicators", nullptr, "Indicators", 41},
    {"btnFullScreen", nullptr, "Full Screen", 40},
    {"btnTarget", nullptr, "Price Target", 53},
    {"btnFloatingTables", nullptr, "Toggle Table Window", 19},
    {"btnPriceCharts", nullptr, "Toggle Price Charts", 0},
    {"btnPrint", nullptr, "Print", 7},
    {"btnPrintSetup", nullptr, "Print Setup", 55},
    {"btnSettings", nullptr, "Settings", 56},
    {"btnRefresh", nullptr, "Refresh", 3},
    {"btnGreeks", nullptr, "Greeks", 58},
    {"btnTradeAnalysis", nullptr, "Trade Analysis", 23},
    {"btnAddTable", nullptr, "Add Strategy", 69},
    {"btnRemoveTable", nullptr, "Remove Strategy", 132},
    {"btnCenter", nullptr, "Center", 14},
    {"btnAddIndicator", nullptr, "Add Indicator", 51},
    {"btnFloatingHiLites", nullptr, "Add Hi-Lite", -1},
    {"btnAddOne", nullptr, "Add", 13},
    {"btnEditOne", nullptr, "Edit", 14},
    {"btnDeleteOne", nullptr, "Delete", 15},
    {"btnFavourites", nullptr, "Favorites", 109},
    {"btnTransactions", nullptr, "Toggle Transactions", 119},
    {"mitmActionsFor", "Actions for ...", "Actions", 63},
    {"mitmPriceChart", "Price Chart", "View Price Chart", 0},
    {"mitmChartPages", nullptr, "Saved Chart Pages", 68},
    {"mitmPriceData", "Price Data", "View Price Data for the Current Chart", 6},
    {"mitmHelp", "Help", nullptr, 12},
    {"mitmFundamentalData", "Fundamental Data", "View Fundamental Data for the Current Chart", 121},
    {"mitmInformation", "Information", "View the Information for the Current Chart Security", 8},
    {"mitmOptionAnalysis", "Option Analysis", nullptr, 46},
    {"mitmTradeAnalysis", "Trade Analysis", nullptr, 23},
    {"mitmTradeFinder", "Trade Scanner", nullptr, 48},
    {"mitmVolatilityChart", "Volatility Chart", nullptr, 26},
    {"mitmVolatilitySkew", "Volatility Skew", nullptr, 49},
    {"mitmSave", "&Save Chart Page", "Save", 9},
    {"btnSaveChartPageAs", "Save Chart Page As...", "Save Chart page As", 10},
    {"mitmSaveAs", "Save As...", "Save As", 10},
    {"mitmSaveAsTemplate", "Save As Template...", "Save As Template", 10},
    {"mitmLoadTemplate", "Load Template...", "Load Template", 68},
    {"mitmAddIndicator", nullptr, "Add Indicator", 51},
    {"mitmResetScales", nullptr, "Reset Scales", 38},
    {"mitmPrint", nullptr, "Print", 7},
    {"mitmPrintPreview", nullptr, "Print Preview", 4},
    {"mitmPrintSplitScreen", nullptr, "Print Split Screen", 66},
    {"mitmPrintPreviewSplitScreen", nullptr, "Print Preview Split Screen", 67},
    {"mitmReport", nullptr, "Report", 4},
    {"mitmPrintMultiple", nullptr, "Print Multiple", 52},
    {"mitmOptionModel", nullptr, "Configure Option Model", 37},
    {"mitmOptionGraphs", nullptr, "Option Graphs", 44},
    {"mitmOptionChain", nullptr, "Options Chain", 57},
    {"mitmConfigure", nullptr, "Configure Current View", 20},
    {"mitmManualVolatilities", nullptr, "Set Manual Volatilities", 56},
    {"mitmSaveSearchCriteria", nullptr, "Save Search Criteria", 9},
    {"mitmSaveSearchResults", nullptr, "Save Search Results", 64},
    {"mitmManageResults", nullptr, "Manage Results", 65},
    {"mitmPrintResults", nullptr, "Print Results", 7},
    {"mitmEditNameDescription", nullptr, "Edit Name and Description", 11},
    {"mitmGroup", nullptr, "Group", 13},
    {"mitmAddGroup", nullptr, "Add Group", 32},
    {"mitmInsertGroup", nullptr, "Insert Group", 31},
    {"mitmDeleteGroupAndQuotes", nullptr, "Delete Group", 33},
    {"mitmRenameGroup", nullptr, "Rename Group", 11},
    {"mitmDataOnDemand", nullptr, "Data on Demand", 82},
    {"mitmRegularDOD", nullptr, "Data on Demand", 29},
    {"mitmAdvancedDOD", nullptr, "Advanced Data on Demand", 82},
    {"mitmAdjust", nullptr, "Adjust", 94},
    {"mitmClearAll", nullptr, "Clear All", 97},
    {"mitmClear", nullptr, "Clear", 96},
    {"mitmBuySell", nullptr, "Buy/Sell", 98},
    {"mitmBackTest", nullptr, "Backtest", 81},
    {"mitmConvert", nullptr, "Convert", 99},
    {"mitmDelete", nullptr, "Delete", 1},
    {"btnPreComp", nullptr, "Pre-Computed Scans", 115},
    {"btnNav", nullptr, "Nav", 117},
    {"btnBarChart", nullptr, "Bar Chart", 0},
    {"btnCandlestickChart", nullptr, "Candlestick Chart", 1},
    {"btnLineChart", nullptr, "Line Chart", 2},
    {"mitmRevertModel", "Revert to model IV", nullptr, 122},
    {"mitmToggleRiskGraph", "Toggle Risk Graph", nullptr, 123},
  };
  return table;
}

const std::vector<TActionData>& ActionDataTable() {
  static const std::vector<TActionData> table = {
    {"ActionsFor", "Actions for ...", nullptr, 63, true},
    {"PriceChart", "Price Chart", "View Price Chart", 0, true},
    {"ChartPages", nullptr, "Saved Chart Pages", 68, true},
    {"PriceData", "Price Data", "View Price Data for the Current Chart", 6, true},
    {"Help", "Help", "Help", 12, false},
    {"FundamentalData", "Fundamental Data", "View Fundamental Data for the Current Chart", 121, true},
    {"Information", "Information", "View the Information for the Current Chart Security", 17, true},
    {"OptionAnalysis", "Option Analysis", "Option Analysis", 46, true},
    {"TradeAnalysis", "Trade Analysis", "Trade Analysis", 98, true},
    {"TradeFinder", "Trade Scanner", "Trade Scanner", 48, true},
    {"VolatilityChart", "Volatility Chart", "Volatility Chart", 26, true},
    {"VolatilitySkew", "Volatility Skew", "Volatility Skew", 49, true},
    {"Save", nullptr, "Save", 9, false},
    {"SaveAs", "Save As...", "Save As", 10, false},
    {"SaveAsTemplate", "Save As Template...", "Save As Template", 10, false},
    {"LoadTemplate", "Load Template...", "Load Template", 68, false},
    {"AddIndicator", nullptr, "Add Indicator", 51, false},
    {"ResetScales", nullptr, "Reset Scales", 38, false},
    {"Print", nullptr, "Print", 7, false},
    {"PrintPreview", nullptr, "Print Preview", 4, false},
    {"PrintSplitScreen", nullptr, "Print Split Screen", 66, false},
    {"PrintPreviewSplitScreen", nullptr, "Print Preview Split Screen", 67, false},
    {"Report", nullptr, "Report", 4, false},
    {"PrintMultiple", nullptr, "Print Multiple", 52, false},
    {"OptionModel", nullptr, "Configure Option Model", 37, false},
    {"OptionGraphs", "Option Graphs", "Option Graphs", 44, true},
    {"OptionChain", "Options Chain", "Options Chain", 130, true},
    {"Configure", nullptr, "Configure Current View", 20, true},
    {"ManualVolatilities", nullptr, "Set Manual Volatilities", 56, true},
    {"SaveSearchCriteria", nullptr, "Save Search Criteria", 9, false},
    {"SaveSearchResults", nullptr, "Save Search Results", 64, true},
    {"ManageResults", nullptr, "Manage Results", 65, true},
    {"PrintResults", nullptr, "Print Results", 7, true},
    {"EditNameDescription", nullptr, "Edit Name and Description", 11, false},
    {"Group", nullptr, nullptr, 13, false},
    {"AddGroup", nullptr, nullptr, 32, true},
    {"InsertGroup", nullptr, nullptr, 31, true},
    {"DeleteGroupAndQuotes", nullptr, nullptr, 33, true},
    {"RenameGroup", nullptr, nullptr, 11, true},
    {"DataOnDemand", nullptr, nullptr, 82, true},
    {"RegularDOD", nullptr, nullptr, 29, true},
    {"AdvancedDOD", nullptr, nullptr, 82, true},
    {"Adjust", nullptr, nullptr, 280, true},
    {"ClearAll", nullptr, nullptr, 97, true},
    {"Clear", nullptr, nullptr, 96, true},
    {"BuySell", nullptr, nullptr, 98, true},
    {"BackTest", nullptr, nullptr, 81, true},
    {"Convert", nullptr, nullptr, 99, true},
    {"Delete", nullptr, nullptr, 1, true},
    {"ValueCalculator", "Calculate Value", "Calculate the Fair Value", 60, true},
  };
  return table;
}

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Rounds like the platform's multiply-divide: to the nearest, halves away from zero.
int MulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  long long q = p / c, r = p % c;
  if (2 * std::llabs(r) >= c) q += (p < 0) ? -1 : 1;
  return static_cast<int>(q);
}

std::string Name(const QObject* o) { return o->objectName().toStdString(); }

// The command row a speed button or bar button answers to by its name.
const TToolbarData* ButtonEntry(const std::string& name) {
  for (const TToolbarData& e : ToolbarDataTable()) {
    const std::string n = e.Name;
    const std::string dx = "dx" + n;
    if (StartsWith(n, "btn")) {
      if (name == n || name == dx) return &e;
    } else if (n == "mitmActionsFor") {
      if (name == n || name == dx) return &e;
    } else if (name == dx) {
      return &e;
    }
  }
  return nullptr;
}

// Picture numbers of four menu rows differ on buttons from the bar table.
int ButtonPicture(const TToolbarData& e) {
  const std::string n = e.Name;
  if (n == "mitmInformation") return 17;
  if (n == "mitmTradeAnalysis") return 98;
  if (n == "mitmOptionChain") return 130;
  if (n == "mitmAdjust") return 280;
  return e.ImageIndex;
}

// Speed buttons that show a normal and a pressed picture from the two-state list.
int TwoStatePicture(const std::string& name) {
  static const std::pair<const char*, int> rows[] = {
      {"DataOnDemand", 4}, {"Stream", 5},    {"ZoomIn", 1},   {"ZoomOut", 2},   {"ResetScales", 12}, {"Refresh", 3},
      {"AddTable", 6},     {"RemoveTable", 7}, {"AddOne", 13}, {"EditOne", 14}, {"DeleteOne", 15}};
  std::string bare = StartsWith(name, "dx") ? name.substr(2) : name;
  for (const auto& [n, i] : rows)
    if (bare == std::string("btn") + n) return i;
  return -1;
}

void SetPicture(QObject* target, int index, int glyphs) {
  target->setProperty(kImageIndexProperty, index);
  target->setProperty(kNumGlyphsProperty, glyphs);
  QIcon icon;
  if (index >= 0) {
    if (glyphs == 2) {
      QPixmap both = TImageHolder::TwoStateImage(index);
      icon.addPixmap(both.copy(0, 0, 16, 16), QIcon::Normal, QIcon::Off);
      icon.addPixmap(both.copy(16, 0, 16, 16), QIcon::Normal, QIcon::On);
      icon.addPixmap(both.copy(16, 0, 16, 16), QIcon::Active, QIcon::On);
    } else {
      icon = QIcon(TImageHolder::ContextMenuImage(index));
    }
  }
  if (auto* a = qobject_cast<QAction*>(target)) a->setIcon(icon);
  if (auto* b = qobject_cast<QAbstractButton*>(target)) b->setIcon(icon);
}

struct TStyleColors {
  TColor Toolbar, Down, Light, HotTrack;
};

void StyleSpeedButton(QAbstractButton* b, const TStyleColors& c) {
  // The speed button's colour states as a style sheet: plain, pressed, under the mouse.
  auto css = [](TColor col) { return platform::ToQColor(col).name(); };
  b->setStyleSheet(QString("QToolButton, QPushButton { background: %1; border: 1px solid %1; }"
                           "QToolButton:hover, QPushButton:hover { background: %2; border-color: %3; }"
                           "QToolButton:pressed, QToolButton:checked, QPushButton:pressed { background: %4; }")
                       .arg(css(c.Toolbar), css(c.HotTrack), css(c.Light), css(c.Down)));
  b->setProperty("ShadowColor", static_cast<int>(c.Toolbar));
  TGlobalForms::SetupToolbarButton(b);
}

void StylePanel(QWidget* panel, const TStyleColors& c) {
  platform::SetWidgetColor(panel, c.Toolbar);
  for (QObject* child : panel->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      StyleSpeedButton(b, c);
    } else if (w->property("SymbolLookupFrame").toBool()) {
      platform::SetWidgetColor(w, c.Toolbar);
    } else if (qobject_cast<QToolBar*>(w)) {
      TGlobalForms::StyleToolbar(w);
    } else if (w->inherits("QFrame") && !w->inherits("QLabel") && !w->inherits("QAbstractScrollArea")) {
      StylePanel(w, c);
    } else if (!w->inherits("QLabel") && w->metaObject() == &QWidget::staticMetaObject) {
      StylePanel(w, c);  // a plain container widget is a panel too
    }
  }
}

void StyleMenuItems(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    int image = TGlobalForms::ImageIndexOf(a);
    std::string caption = a->text().toStdString();
    std::string hint = a->toolTip() == a->text() ? std::string() : a->toolTip().toStdString();
    if (!a->property("HintSet").isNull()) hint = a->toolTip().toStdString();
    const int image0 = image;
    const std::string caption0 = caption, hint0 = hint;
    std::string actionName;
    TGlobalForms::GetActionName(Name(a), actionName);
    TGlobalForms::GetActionDetails(actionName, caption, hint, image);
    if (image != image0) SetPicture(a, image, 1);
    if (caption != caption0) a->setText(QString::fromStdString(caption));
    if (hint != hint0) {
      a->setToolTip(QString::fromStdString(hint));
      a->setStatusTip(QString::fromStdString(hint));
      a->setProperty("HintSet", true);
    }
    if (a->menu()) StyleMenuItems(a->menu());
  }
}

TStyleColors CurrentColors() {
  return {TGlobalForms::ToolbarColor(), TGlobalForms::DownColor(), TGlobalForms::LightColor(),
          TGlobalForms::HotTrackColor()};
}

}  // namespace

TColor TGlobalForms::Blend(int a, int b, int c) {
  const TColor face = platform::ColorToRGB(clBtnFace);
  const TColor light = platform::ColorToRGB(clHighlight);
  const TColor window = platform::ColorToRGB(clWindow);
  if (face == 0 || face == 0xFFFFFF) return light;
  auto part = [&](int shift) {
    auto comp = [&](TColor col) { return static_cast<int>((col >> shift) & 0xFF); };
    int v = MulDiv(comp(face), a, 100) + MulDiv(comp(light), b, 100) + MulDiv(comp(window), c, 100);
    return static_cast<TColor>(std::clamp(v, 0, 255)) << shift;
  };
  return part(0) | part(8) | part(16);
}

TColor TGlobalForms::HotTrackColor() { return Blend(-2, 30, 72); }
TColor TGlobalForms::DownColor() { return Blend(11, 9, 73); }
TColor TGlobalForms::LightColor() { return Blend(14, 44, 40); }
TColor TGlobalForms::AccessBarColor() { return Blend(20, 10, 73); }
TColor TGlobalForms::ToolbarColor() { return SkinColors().Toolbar; }

int TGlobalForms::ImageIndexOf(const QObject* Object) {
  QVariant v = Object ? Object->property(kImageIndexProperty) : QVariant();
  return v.isValid() ? v.toInt() : -1;
}

void TGlobalForms::GetActionName(const std::string& ItemName, std::string& Text) {
  Text = ItemName.size() < 5 ? std::string() : ItemName.substr(4);
}

void TGlobalForms::GetActionDetails(const std::string& ActionName, std::string& Caption, std::string& Hint,
                                    int& ImageIndex) {
  for (const TActionData& row : ActionDataTable()) {
    bool match = row.AnyCase ? EqualNoCase(ActionName, row.Name) : ActionName == row.Name;
    if (!match) continue;
    ImageIndex = row.ImageIndex;
    if (row.Caption) Caption = row.Caption;
    if (row.Hint && Hint.empty()) Hint = row.Hint;
    return;
  }
}

void TGlobalForms::StyleBarItem(QAction* Item) {
  if (!Item) return;
  const std::string name = Name(Item);
  for (const TToolbarData& e : ToolbarDataTable()) {
    if (name != e.Name && name != std::string("dx") + e.Name) continue;
    if (e.Caption) Item->setText(e.Caption);
    const char* hint = e.Hint ? e.Hint : e.Caption;
    Item->setToolTip(hint ? QString(hint) : QString());
    Item->setStatusTip(Item->toolTip());
    SetPicture(Item, e.ImageIndex, 1);
    break;
  }
  if (name == "dxmitmVolatilitySkew" && Item->menu()) Item->setVisible(false);
}

void TGlobalForms::SetupToolbarButton(QAbstractButton* Button) {
  if (!Button) return;
  const std::string name = Name(Button);
  if (name == "dxmitmVolatilitySkew") Button->setVisible(false);
  const TToolbarData* e = ButtonEntry(name);
  if (!e) return;
  const char* hint = e->Hint ? e->Hint : e->Caption;
  if (name == "btnFavourites" || name == "dxbtnFavourites" || name == "btnTransactions" ||
      name == "dxbtnTransactions" || (Button->toolTip().isEmpty() && hint))
    Button->setToolTip(hint ? QString(hint) : QString());
  if (e->Caption) Button->setText(e->Caption);
  const int picture = ButtonPicture(*e);
  if (picture < 0) return;
  Button->setText(QString());
  if (int two = TwoStatePicture(name); two >= 0)
    SetPicture(Button, two, 2);
  else
    SetPicture(Button, picture, 1);
  if (auto* tb = qobject_cast<QToolButton*>(Button)) tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TGlobalForms::SetupToolbarButton(QAction* BarButton) {
  if (!BarButton) return;
  const TToolbarData* e = ButtonEntry(Name(BarButton));
  if (!e) return;
  const std::string name = Name(BarButton);
  const char* hint = e->Hint ? e->Hint : e->Caption;
  bool hasHint = BarButton->property("HintSet").toBool();
  if (name == "btnFavourites" || name == "dxbtnFavourites" || name == "btnTransactions" ||
      name == "dxbtnTransactions" || (!hasHint && hint)) {
    BarButton->setToolTip(hint ? QString(hint) : QString());
    BarButton->setProperty("HintSet", true);
  }
  if (e->Caption) BarButton->setText(e->Caption);
  // Bar buttons keep the pictures their bar gives them.
}

void TGlobalForms::StyleToolbar(QWidget* Control) {
  if (!Control) return;
  const TStyleColors colors = CurrentColors();
  if (auto* bar = qobject_cast<QToolBar*>(Control)) {
    platform::SetWidgetColor(bar, colors.Toolbar);
    for (QAction* item : bar->actions())
      if (!item->isSeparator()) StyleBarItem(item);
    return;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(Control)) {
    StyleSpeedButton(b, colors);
    return;
  }
  if (qobject_cast<QLabel*>(Control) || Control->property("SymbolLookupFrame").toBool()) {
    platform::SetWidgetColor(Control, colors.Toolbar);
    return;
  }
  StylePanel(Control, colors);
}

void TGlobalForms::StylePopupMenu(QMenu* Menu) {
  if (Menu) StyleMenuItems(Menu);
}

}  // namespace mivo
