#pragma once
// The program's look: the style controller is created first at program start
// and lives for the whole run (dmStyleController). It reads the built-in
// skin, a zip archive in the program's resources ("SKIN_DATA"), hands every
// section of its description ("Skin.xml") to a style setter, and then offers
// the drawing services the windows use: colouring groups of panels by a
// named style, drawing the tabs of page and tab controls, and dressing the
// bitmap-bordered skin elements of child windows and the page monitor.
#include <QObject>
#include <QTabWidget>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Colors.h"
#include "base/Exception.h"
#include "platform/Geometry.h"
#include "platform/Zip.h"
#include "platform/qt/Canvas.h"

class QTabBar;
class QWidget;

namespace mivo {

class TMIVOSkinElement;

MIVO_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

// The program-wide skin colours, given their defaults at start and
// overwritten by the skin's "Colors" section.
struct TSkinColors {
  TColor Background = 0x00F0F0F0;
  TColor InfoBackground = 0x00EEEAE3;
  TColor Toolbar = 0x00D9D2CC;
  TColor LightBorderLine = 0x00D3C7B8;
  TColor DarkBorderLine = 0x008F7964;
  TColor White = 0x00FFFFFF;
  TColor Black = 0x00000000;
  TColor BlueGrid = 0x00AF684E;
  TColor Font = 0x007E5935;
  TColor SideBarBoxBorderLine = 0x00DED8D3;
  TColor SideBarBackground = 0x00E8E1D9;
};
TSkinColors& SkinColors();
void ResetSkinColors();

// Tab colours, fixed.
constexpr TColor kActiveTabColor = 0x00AA8F79;
constexpr TColor kInactiveTabLight = 0x00ECE7E3;
constexpr TColor kInactiveTabDark = 0x00D8CDBF;

// A shared grid style: background and text colour, font, and for the header
// style a picture stretched behind each header cell.
struct TGridStyle {
  std::string Name;
  TColor Color = clWindow;
  TColor TextColor = clWindowText;
  platform::TFont Font;
  platform::TBitmap Bitmap;
};

// Reads the parts of a skin archive.
class TSkinLoader {
public:
  virtual ~TSkinLoader() = default;
  // The entry's bytes; raises when the entry is missing.
  virtual std::string GetStream(const std::string& entryName) = 0;
  // The lines of "Skin.xml".
  virtual void LoadSkinText(std::vector<std::string>& lines);
  // Raises EInvalidGraphic when the entry is no picture.
  virtual void LoadBitmap(const std::string& entryName, platform::TBitmap& bitmap);
};

// A skin archive held in the program's resources.
class TZipResourceSkinLoader : public TSkinLoader {
public:
  // Raises EResNotFound when there is no such resource, EZipError when it is
  // no archive.
  explicit TZipResourceSkinLoader(const std::string& resourceName);
  std::string GetStream(const std::string& entryName) override;

protected:
  TZipResourceSkinLoader() = default;
  platform::TZipReader zip_;
};

// A skin archive from a file (other skins, tests).
class TZipFileSkinLoader : public TZipResourceSkinLoader {
public:
  explicit TZipFileSkinLoader(const std::string& fileName);
};

// Section, key and sub-key of a value.
using TSkinPath = std::array<std::string, 3>;

class TStyleSetter {
public:
  explicit TStyleSetter(TSkinLoader* loader) : loader_(loader) {}
  virtual ~TStyleSetter() = default;
  virtual void ApplyValue(const TSkinPath& path, const std::string& value) = 0;
  virtual std::string GetSectionName() const = 0;

protected:
  TSkinLoader* Loader() const { return loader_; }

private:
  TSkinLoader* loader_;  // only while the skin is read
};

class TMIVOSkinPanelStyleSetter : public TStyleSetter {
public:
  using TStyleSetter::TStyleSetter;
  void ApplyValue(const TSkinPath& path, const std::string& value) override;
  std::string GetSectionName() const override { return "MIVOSkinPanel"; }
};

class TBitmapStyleSetter : public TStyleSetter {
public:
  using TStyleSetter::TStyleSetter;
  void ApplyValue(const TSkinPath& path, const std::string& value) override;
  std::string GetSectionName() const override { return "Bitmaps"; }
  // The first bitmap kept under the name; null when there is none.
  const platform::TBitmap* GetBitmap(const std::string& name) const;

private:
  std::vector<std::pair<std::string, std::unique_ptr<platform::TBitmap>>> bitmaps_;
};

class TColorStyleSetter : public TStyleSetter {
public:
  // The grid styles the five grid keys colour.
  TColorStyleSetter(TSkinLoader* loader, TGridStyle* background, TGridStyle* selection, TGridStyle* inactive,
                    TGridStyle* content, TGridStyle* contentOdd);
  void ApplyValue(const TSkinPath& path, const std::string& value) override;
  std::string GetSectionName() const override { return "Colors"; }

private:
  std::vector<std::pair<std::string, TColor*>> colors_;
  TGridStyle *background_, *selection_, *inactive_, *content_, *contentOdd_;
};

class TSkinStyleSetter : public TStyleSetter {
public:
  using TStyleSetter::TStyleSetter;
  void ApplyValue(const TSkinPath& path, const std::string& value) override;
  std::string GetSectionName() const override { return "Skin"; }
  const std::string& SkinFile() const { return skinFile_; }
  bool SkinBorders() const { return borders_; }
  bool SkinScrollbars() const { return scrollbars_; }
  bool SkinButtons() const { return buttons_; }

private:
  std::string skinFile_;
  bool borders_ = false, scrollbars_ = false, buttons_ = false;
};

class TSettingsStyleSetter : public TStyleSetter {
public:
  using TStyleSetter::TStyleSetter;
  // Raises EConvertError for a value that is no integer.
  void ApplyValue(const TSkinPath& path, const std::string& value) override;
  std::string GetSectionName() const override { return "Settings"; }
  // The first value kept under the name; 0 when there is none.
  int GetValue(const std::string& name) const;

private:
  std::vector<std::pair<std::string, int>> values_;
};

class TdmStyleController : public QObject {
  Q_OBJECT
public:
  // Reads the skin of the resource (the built-in "SKIN_DATA" unless another
  // is named) and becomes the program-wide instance.
  explicit TdmStyleController(const std::string& resourceName = "SKIN_DATA", QObject* parent = nullptr);
  // Reads the skin through the loader (freed after reading).
  explicit TdmStyleController(std::unique_ptr<TSkinLoader> loader, QObject* parent = nullptr);
  ~TdmStyleController() override;

  // Grid styles of the style repository.
  TGridStyle stBackground, stSelection, stInactive, stHeader, stBlogTitle, stForumHotTopics, stForum, stContentOdd,
      stArticlesSummary, stArticlesDate, stBlogTitleUnderline, stArticlesSelect;

  TBitmapStyleSetter* BitmapSetter() const { return bitmapSetter_; }
  TSkinStyleSetter* SkinSetter() const { return skinSetter_; }
  TSettingsStyleSetter* SettingsSetter() const { return settingsSetter_; }
  const std::vector<std::unique_ptr<TStyleSetter>>& Setters() const { return setters_; }

  // Colours the controls 0..highestIndex by style 0-5.
  void ApplyStyle(const std::vector<QWidget*>& controls, int highestIndex, int style);
  // Draws tab `tabIndex` (counting visible tabs) of a page control.
  void DrawTab(platform::TCanvas& canvas, QTabWidget* pageControl, int tabIndex, const TRect& rect, bool active);
  // Draws tab `tabIndex` of a tab control (tabs always at the top).
  void DrawTab(platform::TCanvas& canvas, QTabBar* tabControl, int tabIndex, const TRect& rect, bool active);
  void ApplySkinElementStyle(TMIVOSkinElement* element);
  void ApplyPageMonitorSkinElementStyle(TMIVOSkinElement* element);

private:
  void DataModuleCreate(std::unique_ptr<TSkinLoader> loader);
  void LoadSkin(TSkinLoader& loader);
  void DrawTabCell(platform::TCanvas& canvas, const platform::TFont& font, const std::string& caption,
                   const TRect& rect, bool active, bool bottomTabs, bool pageControl);
  void ApplyElement(TMIVOSkinElement* element, const char* bitmap, const char* prefix);

  std::vector<std::unique_ptr<TStyleSetter>> setters_;
  TBitmapStyleSetter* bitmapSetter_ = nullptr;
  TSkinStyleSetter* skinSetter_ = nullptr;
  TSettingsStyleSetter* settingsSetter_ = nullptr;
};

// The program-wide instance (null before it is created).
extern TdmStyleController* dmStyleController;

// A page control whose tabs the style module draws while it runs (Qt's own
// look without it).
class TStyledPageControl : public QTabWidget {
public:
  explicit TStyledPageControl(QWidget* parent = nullptr);
};

}  // namespace mivo
