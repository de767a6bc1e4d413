#pragma once
// Owner-drawn panels of the program's look. TMIVOSkinPanel is a header or
// box panel with a two-colour gradient, optionally rounded corners, a
// one-pixel border and a caption with a shadow; it takes its look from one
// of five named styles kept in a class-wide table that the skin fills at
// start-up. TMIVOSkinElement is a frame panel painted from a small bitmap
// cut into nine parts (corners, edges, centre), used for window borders.
#include <QImage>
#include <QWidget>

#include <array>
#include <string>

#include "base/Colors.h"
#include "platform/Geometry.h"
#include "platform/qt/Canvas.h"

namespace mivo {

enum TMIVOSkinPanelStyle { psSideBarHeader, psSideBarBox, psNormalHeader, psBorderPanel, psCustom };
enum TRoundCorner : unsigned { rcTopLeft = 1, rcTopRight = 2, rcBottomLeft = 4, rcBottomRight = 8 };
using TRoundCorners = unsigned;
enum TGradientDirection { gdLeftToRight, gdRightToLeft, gdTopToBottom, gdBottomToTop };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Property indices of the style table.
enum TSkinPanelProperty {
  spBorderColor, spStartColor, spEndColor, spFontColor, spShadowColor, spIndent, spHeight, spGradientDirection,
  spRoundTopLeft, spRoundTopRight, spRoundBottomLeft, spRoundBottomRight
};

class TMIVOSkinPanel : public QWidget {
  Q_OBJECT
public:
  explicit TMIVOSkinPanel(QWidget* parent = nullptr);

  TRoundCorners RoundCorners() const { return roundCorners_; }
  void SetRoundCorners(TRoundCorners corners);
  bool DrawBorder() const { return drawBorder_; }
  void SetDrawBorder(bool v);
  TColor StartColor() const { return startColor_; }
  void SetStartColor(TColor c);
  TColor EndColor() const { return endColor_; }
  void SetEndColor(TColor c);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor c);
  std::uint8_t ColorDepth() const { return colorDepth_; }
  void SetColorDepth(std::uint8_t v);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor c);
  int Indent() const { return indent_; }
  void SetIndent(int v);
  TMIVOSkinPanelStyle Style() const { return style_; }
  void SetStyle(TMIVOSkinPanelStyle style);
  const platform::TBitmap& Glyph() const { return glyph_; }
  void SetGlyph(const platform::TBitmap& glyph);
  TGradientDirection GradientDirection() const { return gradientDirection_; }
  void SetGradientDirection(TGradientDirection d);
  TAlignment Alignment() const { return alignment_; }
  virtual void SetAlignment(TAlignment a);
  // The panel's own colour (around rounded corners); the parent's until set.
  TColor Color() const;
  void SetColor(TColor c);
  bool ParentColor() const { return parentColor_; }
  platform::TFont& Font() { return font_; }
  int TextHeight() const { return textHeight_; }

  // The class-wide style table; a change shows the next time a panel's
  // Style is set.
  static void SetStyleValue(TMIVOSkinPanelStyle style, int propertyIndex, int value);
  static int StyleValue(TMIVOSkinPanelStyle style, int propertyIndex);
  static platform::TBitmap& StyleGlyph(TMIVOSkinPanelStyle style);
  // By the names the skin uses ("NormalHeader", "StartColor"); unknown names
  // are ignored. Colours are colour texts, the rest numbers (truncated).
  static void ApplySkinValue(const std::string& styleName, const std::string& propertyName, const std::string& value);
  static void ResetStyleTable();

  // What the panel shows, drawn into an image of its size.
  QImage Render();

signals:
  void clicked();

protected:
  virtual void Paint(platform::TCanvas& canvas);
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  void CalcTextMetrics();
  unsigned TextFlags() const;

  TRoundCorners roundCorners_ = rcTopLeft | rcTopRight;
  bool drawBorder_ = true;
  TColor startColor_ = clWhite;
  TColor endColor_ = 0x008E7B6A;
  TColor borderColor_ = 0x00B9ACA2;
  TColor shadowColor_ = 0x008E7B6A;
  std::uint8_t colorDepth_ = 20;
  std::string caption_;
  TAlignment alignment_ = taLeftJustify;
  int textHeight_ = 0;
  int indent_ = 0;
  TMIVOSkinPanelStyle style_ = psCustom;
  platform::TBitmap glyph_;
  TGradientDirection gradientDirection_ = gdTopToBottom;
  platform::TFont font_;
  TColor color_ = clBtnFace;
  bool parentColor_ = true;
};

class TMIVOSkinElement : public QWidget {
  Q_OBJECT
public:
  explicit TMIVOSkinElement(QWidget* parent = nullptr);

  const platform::TBitmap& Bitmap() const { return bitmap_; }
  virtual void SetBitmap(const platform::TBitmap& bitmap);
  std::uint8_t Indent() const { return indent_; }
  // 0 becomes 1; above 10 becomes 10.
  virtual void SetIndent(int indent);
  int BitmapWidth() const { return bitmapWidth_; }
  int BitmapHeight() const { return bitmapHeight_; }
  // Below 45 becomes 45.
  virtual void SetBitmapWidth(int width);
  virtual void SetBitmapHeight(int height);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);

  // The nine parts of a w x h area: 0 top-left, 1 top-right, 2 bottom-right,
  // 3 bottom-left, 4 centre, 5 left, 6 right, 7 top and 8 bottom edge.
  virtual void CalcParts(std::array<TRect, 9>& parts, int width, int height) const;
  // The prepared image, rebuilt from the bitmap for the control's size.
  const QImage& Image();

signals:
  void clicked();

protected:
  virtual void BuildImage();
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  platform::TBitmap bitmap_;
  QImage image_;
  std::uint8_t indent_ = 1;
  int bitmapWidth_ = 0;
  int bitmapHeight_ = 0;
  int borderWidth_ = 0;
  std::array<TRect, 9> sourceParts_{};
  std::array<TRect, 9> controlParts_{};
};

}  // namespace mivo
