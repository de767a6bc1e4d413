#include "shell/kit/dmStyleControllerUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QPainter>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

#include "base/Formatting.h"
#include "platform/ColorText.h"
#include "platform/qt/DrawingUtils.h"
#include "platform/qt/Resources.h"
#include "platform/qt/SystemColors.h"
#include "platform/xml/XmlParser.h"
#include "shell/kit/MIVOSkinPanel.h"

namespace mivo {

using namespace platform;

TdmStyleController* dmStyleController = nullptr;

TSkinColors& SkinColors() {
  static TSkinColors colors;
  return colors;
}

void ResetSkinColors() { SkinColors() = TSkinColors{}; }

namespace {

bool IsTrueText(const std::string& s) {
  if (s.size() != 4) return false;
  return (s[0] | 0x20) == 't' && (s[1] | 0x20) == 'r' && (s[2] | 0x20) == 'u' && (s[3] | 0x20) == 'e';
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Ceil((b - a) / n * k) per channel, added to a.
TColor RowColor(TColor top, TColor bottom, int n, int k) {
  auto ch = [&](int a, int b) { return a + static_cast<int>(std::ceil(double(b - a) / n * k)); };
  return RGBColor(ch(GetRValue(top), GetRValue(bottom)), ch(GetGValue(top), GetGValue(bottom)),
                  ch(GetBValue(top), GetBValue(bottom)));
}

}  // namespace

// ---- loaders

void TSkinLoader::LoadSkinText(std::vector<std::string>& lines) {
  lines = SplitLines(GetStream("Skin.xml"));
}

void TSkinLoader::LoadBitmap(const std::string& entryName, TBitmap& bitmap) {
  if (!bitmap.LoadFromData(GetStream(entryName))) throw EInvalidGraphic("Bitmap image is not valid");
}

TZipResourceSkinLoader::TZipResourceSkinLoader(const std::string& resourceName) {
  zip_.OpenMemory(LoadRCData(resourceName));
}

std::string TZipResourceSkinLoader::GetStream(const std::string& entryName) { return zip_.ExtractToMemory(entryName); }

TZipFileSkinLoader::TZipFileSkinLoader(const std::string& fileName) { zip_.OpenFile(fileName); }

// ---- setters

void TMIVOSkinPanelStyleSetter::ApplyValue(const TSkinPath& path, const std::string& value) {
  TMIVOSkinPanel::ApplySkinValue(path[1], path[2], value);
}

void TBitmapStyleSetter::ApplyValue(const TSkinPath& path, const std::string& value) {
  auto bitmap = std::make_unique<TBitmap>();
  Loader()->LoadBitmap(value, *bitmap);
  bitmaps_.emplace_back(path[1], std::move(bitmap));
}

const TBitmap* TBitmapStyleSetter::GetBitmap(const std::string& name) const {
  for (const auto& [n, b] : bitmaps_)
    if (n == name) return b.get();
  return nullptr;
}

TColorStyleSetter::TColorStyleSetter(TSkinLoader* loader, TGridStyle* background, TGridStyle* selection,
                                     TGridStyle* inactive, TGridStyle* content, TGridStyle* contentOdd)
    : TStyleSetter(loader),
      background_(background),
      selection_(selection),
      inactive_(inactive),
      content_(content),
      contentOdd_(contentOdd) {
  TSkinColors& c = SkinColors();
  colors_ = {{"Background", &c.Background},
             {"InfoBackground", &c.InfoBackground},
             {"Toolbar", &c.Toolbar},
             {"LightBorderLine", &c.LightBorderLine},
             {"DarkBorderLine", &c.DarkBorderLine},
             {"White", &c.White},
             {"Black", &c.Black},
             {"BlueGrid", &c.BlueGrid},
             {"Font", &c.Font},
             {"SideBarBoxBorderLine", &c.SideBarBoxBorderLine},
             {"SideBarBackground", &c.SideBarBackground}};
}

void TColorStyleSetter::ApplyValue(const TSkinPath& path, const std::string& value) {
  TColor color = StringToColor(value);
  const std::string& key = path[1];
  for (auto& [name, target] : colors_)
    if (name == key) {
      *target = color;
      return;
    }
  TGridStyle* style = key == "GridBackground"     ? background_
                      : key == "GridRowSelection" ? selection_
                      : key == "GridRowInactive"  ? inactive_
                      : key == "GridRowContent"   ? content_
                      : key == "GridRowOdd"       ? contentOdd_
                                                  : nullptr;
  if (style) style->Color = color;
}

void TSkinStyleSetter::ApplyValue(const TSkinPath& path, const std::string& value) {
  const std::string& key = path[1];
  if (key == "SkinFile") skinFile_ = Loader()->GetStream(value);
  else if (key == "SkinBorders") borders_ = IsTrueText(value);
  else if (key == "SkinScrollbars") scrollbars_ = IsTrueText(value);
  else if (key == "SkinButtons") buttons_ = IsTrueText(value);
}

void TSettingsStyleSetter::ApplyValue(const TSkinPath& path, const std::string& value) {
  int v;
  if (!TryStrToInt(value, v)) throw EConvertError("'" + value + "' is not a valid integer value");
  values_.emplace_back(path[1], v);
}

int TSettingsStyleSetter::GetValue(const std::string& name) const {
  for (const auto& [n, v] : values_)
    if (n == name) return v;
  return 0;
}

// ---- the controller

TdmStyleController::TdmStyleController(const std::string& resourceName, QObject* parent) : QObject(parent) {
  DataModuleCreate(std::make_unique<TZipResourceSkinLoader>(resourceName));
}

TdmStyleController::TdmStyleController(std::unique_ptr<TSkinLoader> loader, QObject* parent) : QObject(parent) {
  DataModuleCreate(std::move(loader));
}

TdmStyleController::~TdmStyleController() {
  if (dmStyleController == this) dmStyleController = nullptr;
}

void TdmStyleController::DataModuleCreate(std::unique_ptr<TSkinLoader> loader) {
  struct Named {
    TGridStyle* style;
    const char* name;
  } names[] = {{&stBackground, "stBackground"}, {&stSelection, "stSelection"},
               {&stInactive, "stInactive"},     {&stHeader, "stHeader"},
               {&stBlogTitle, "stBlogTitle"},   {&stForumHotTopics, "stForumHotTopics"},
               {&stForum, "stForum"},           {&stContentOdd, "stContentOdd"},
               {&stArticlesSummary, "stArticlesSummary"}, {&stArticlesDate, "stArticlesDate"},
               {&stBlogTitleUnderline, "stBlogTitleUnderline"}, {&stArticlesSelect, "stArticlesSelect"}};
  for (const Named& n : names) n.style->Name = n.name;
  // The header cells' picture: a soft top-down blend of the side-bar header colours.
  stHeader.Bitmap.SetSize(16, 18);
  FillGradient(stHeader.Bitmap.Canvas(), Rect(0, 0, 16, 18), 0x00E8E7E1, clWhite, false);
  stSelection.Color = clHighlight;
  stSelection.TextColor = clHighlightText;

  LoadSkin(*loader);
  dmStyleController = this;
}

void TdmStyleController::LoadSkin(TSkinLoader& loader) {
  std::vector<std::string> lines;
  loader.LoadSkinText(lines);

  setters_.clear();
  setters_.push_back(std::make_unique<TMIVOSkinPanelStyleSetter>(&loader));
  auto bitmaps = std::make_unique<TBitmapStyleSetter>(&loader);
  bitmapSetter_ = bitmaps.get();
  setters_.push_back(std::move(bitmaps));
  auto skin = std::make_unique<TSkinStyleSetter>(&loader);
  skinSetter_ = skin.get();
  setters_.push_back(std::move(skin));
  setters_.push_back(
      std::make_unique<TColorStyleSetter>(&loader, &stBackground, &stSelection, &stInactive, &stForum, &stContentOdd));
  auto settings = std::make_unique<TSettingsStyleSetter>(&loader);
  settingsSetter_ = settings.get();
  setters_.push_back(std::move(settings));

  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  TXmlParser parser(text);
  parser.Normalize = true;
  // Only the nesting level counts: end tags are not matched to start tags.
  int depth = -2;
  TSkinPath path;
  TStyleSetter* current = nullptr;
  while (parser.Scan()) {
    switch (parser.CurPartType()) {
      case ptStartTag:
        ++depth;
        if (depth >= 0 && depth <= 2) path[static_cast<std::size_t>(depth)] = parser.CurName();
        if (depth == 0) {
          current = nullptr;
          for (const auto& s : setters_)
            if (s->GetSectionName() == parser.CurName()) current = s.get();
        }
        break;
      case ptEndTag:
        if (depth >= 0 && depth <= 2) path[static_cast<std::size_t>(depth)].clear();
        if (depth == 0) current = nullptr;
        --depth;
        break;
      case ptContent:
      case ptCData:
        if (current) current->ApplyValue(path, parser.CurContent());
        break;
      default:
        break;
    }
  }
  if (parser.Failed()) throw EReadError("Skin.xml is damaged: " + parser.ErrorText());
}

void TdmStyleController::ApplyStyle(const std::vector<QWidget*>& controls, int highestIndex, int style) {
  const TSkinColors& sc = SkinColors();
  for (int i = 0; i <= highestIndex && i < static_cast<int>(controls.size()); ++i) {
    QWidget* w = controls[static_cast<std::size_t>(i)];
    if (!w) continue;
    if (style == 5) {
      if (auto* check = qobject_cast<QCheckBox*>(w)) {
        // Takes its parent's colour.
        if (check->parentWidget()) SetWidgetColor(check, WidgetColor(check->parentWidget()));
        check->setAutoFillBackground(false);
      }
      continue;
    }
    TColor color;
    switch (style) {
      case 0: color = sc.DarkBorderLine; break;
      case 1: color = sc.LightBorderLine; break;
      case 2: color = sc.InfoBackground; break;
      case 3: color = sc.SideBarBackground; break;
      case 4: color = sc.SideBarBoxBorderLine; break;
      default: continue;
    }
    bool fill = style == 0 || style == 2 || style == 3;
    if (auto* panel = qobject_cast<TMIVOSkinPanel*>(w)) {
      // Takes effect only while the panel's style is the custom one.
      if (fill) {
        panel->SetStartColor(color);
        panel->SetEndColor(color);
      } else {
        panel->SetBorderColor(color);
      }
    } else if (auto* box = qobject_cast<QScrollArea*>(w)) {
      if (fill) SetWidgetColor(box, color);
    } else if (qobject_cast<QCheckBox*>(w)) {
      // Check boxes take only style 5.
    } else if (qobject_cast<QFrame*>(w)) {
      SetWidgetColor(w, color);
      w->setProperty("Tag", 99);
    } else if (fill) {
      SetWidgetColor(w, color);  // a frame
    }
  }
}

void TdmStyleController::DrawTabCell(TCanvas& canvas, const TFont& font, const std::string& caption,
                                     const TRect& rect, bool active, bool bottomTabs, bool pageControl) {
  canvas.Brush.Color = 0x00CFC2B0;
  TRect r = rect;
  TColor top = kActiveTabColor, bottom = kActiveTabColor;
  bool bottomStyle = pageControl && bottomTabs;
  if (!active) {
    r.Right += 2;
    if (bottomStyle) {
      r.Top -= 2;
      top = kInactiveTabDark;
      bottom = kInactiveTabLight;
    } else {
      r.Bottom += 5;
      top = kInactiveTabLight;
      bottom = kInactiveTabDark;
    }
  }
  TPen saved = canvas.Pen;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 1;
  canvas.Pen.Mode = pmCopy;
  int n = r.Height();
  for (int k = 0; k < n; ++k) {
    canvas.Pen.Color = RowColor(top, bottom, n, k);
    canvas.MoveTo(r.Left, r.Top + k);
    canvas.LineTo(r.Right, r.Top + k);
  }
  canvas.Pen = saved;

  TRect textRect = rect;
  if (!active) {
    if (bottomStyle) textRect.Top -= 2;
    else textRect.Bottom += 5;
  }
  canvas.Font = font;
  canvas.Font.SetStyle(canvas.Font.Style() | fsBold);
  canvas.Font.SetColor(active ? clWhite : clBlack);
  canvas.Brush.Style = bsClear;
  std::string text = ReplaceAll(caption, "&&", "&");
  TSize size = canvas.TextExtent(text);
  int x = textRect.Left + (textRect.Width() - size.cx) / 2;
  int y = textRect.Top + (textRect.Height() - size.cy) / 2;
  canvas.TextRect(textRect, x, y, text);
  canvas.Brush.Style = bsSolid;
}

void TdmStyleController::DrawTab(TCanvas& canvas, QTabWidget* pageControl, int tabIndex, const TRect& rect,
                                 bool active) {
  // The page whose index among the visible tabs is tabIndex.
  int visible = -1, page = -1;
  for (int i = 0; i < pageControl->count(); ++i) {
    if (!pageControl->isTabVisible(i)) continue;
    if (++visible == tabIndex) {
      page = i;
      break;
    }
  }
  if (page < 0) return;
  DrawTabCell(canvas, FontOf(pageControl->font()), pageControl->tabText(page).toStdString(), rect, active,
              pageControl->tabPosition() == QTabWidget::South, true);
}

void TdmStyleController::DrawTab(TCanvas& canvas, QTabBar* tabControl, int tabIndex, const TRect& rect,
                                 bool active) {
  if (tabIndex < 0 || tabIndex >= tabControl->count()) return;
  DrawTabCell(canvas, FontOf(tabControl->font()), tabControl->tabText(tabIndex).toStdString(), rect, active, false,
              false);
}

void TdmStyleController::ApplyElement(TMIVOSkinElement* element, const char* bitmap, const char* prefix) {
  if (const TBitmap* b = bitmapSetter_ ? bitmapSetter_->GetBitmap(bitmap) : nullptr) element->SetBitmap(*b);
  auto value = [&](const char* suffix) {
    return settingsSetter_ ? settingsSetter_->GetValue(std::string(prefix) + suffix) : 0;
  };
  element->SetBorderWidth(value("Width"));
  element->SetIndent(value("Indent"));
  element->SetBitmapWidth(value("BitmapWidth"));
  element->SetBitmapHeight(value("BitmapHeight"));
}

void TdmStyleController::ApplySkinElementStyle(TMIVOSkinElement* element) {
  ApplyElement(element, "MDIChildBorder", "MDIChildBorder");
}

void TdmStyleController::ApplyPageMonitorSkinElementStyle(TMIVOSkinElement* element) {
  ApplyElement(element, "PageMonitorBorder", "PageMonitorBorder");
}

namespace {
class TStyledTabBar : public QTabBar {
public:
  explicit TStyledTabBar(QTabWidget* pages) : pages_(pages) {}

protected:
  void paintEvent(QPaintEvent* event) override {
    if (!dmStyleController) {
      QTabBar::paintEvent(event);
      return;
    }
    QPainter painter(this);
    TCanvas canvas(&painter);
    for (int i = 0; i < count(); ++i) {
      const QRect r = tabRect(i);
      dmStyleController->DrawTab(canvas, pages_, i, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                                 i == currentIndex());
    }
  }

private:
  QTabWidget* pages_;
};
}  // namespace

TStyledPageControl::TStyledPageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new TStyledTabBar(this)); }

}  // namespace mivo
