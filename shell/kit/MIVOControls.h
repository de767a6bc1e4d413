#pragma once
// The program's own small controls: a compass dial, a hyperlink label, a
// panel that behaves like a radio button, and two helpers for edit boxes and
// combo boxes.
#include <QFrame>
#include <QLabel>

#include <string>

#include "base/Colors.h"
#include "platform/qt/Canvas.h"

class QComboBox;
class QLineEdit;
class QMenu;

namespace mivo {

// A dial with a needle pointing at a heading (degrees clockwise from north).
class TCompass : public QWidget {
  Q_OBJECT
public:
  explicit TCompass(QWidget* parent = nullptr);

  int Heading() const { return heading_; }
  void SetHeading(int v);
  int NeedleLength() const { return needleLength_; }
  void SetNeedleLength(int v);
  int NeedleWidth() const { return needleWidth_; }
  void SetNeedleWidth(int v);
  int Size() const { return width(); }
  void SetSize(int v);  // width and height
  int OuterCircleWidth() const { return outerCircleWidth_; }
  void SetOuterCircleWidth(int v);
  int CenterCircleWidth() const { return centerCircleWidth_; }
  void SetCenterCircleWidth(int v);
  bool DrawNeedle() const { return drawNeedle_; }
  void SetDrawNeedle(bool v);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TColor NeedleColor() const { return needleColor_; }
  void SetNeedleColor(TColor c);
  TColor CenterCircleColor() const { return centerCircleColor_; }
  void SetCenterCircleColor(TColor c);

  virtual void Paint(platform::TCanvas& canvas);

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  int heading_ = 90;
  int needleLength_ = 82;
  int needleWidth_ = 2;
  int outerCircleWidth_ = 2;
  int centerCircleWidth_ = 23;
  bool drawNeedle_ = true;
  TColor color_ = clWhite;
  TColor needleColor_ = clBlack;
  TColor centerCircleColor_ = clBlack;
};

// A label that looks and acts like a link: blue and underlined, red under
// the mouse, purple while pressed, with a one-item pop-up menu.
class TWebLabel : public QLabel {
  Q_OBJECT
public:
  explicit TWebLabel(QWidget* parent = nullptr);

  TColor ColorMouseOver() const { return colorMouseOver_; }
  void SetColorMouseOver(TColor c);
  TColor ColorActive() const { return colorActive_; }
  void SetColorActive(TColor c);
  const std::string& PopupString() const { return popupString_; }
  void SetPopupString(const std::string& text);
  QMenu* PopupMenu() const { return menu_; }
  TColor FontColor() const;
  bool MouseOver() const { return mouseOver_; }
  bool Pressed() const { return pressed_; }

signals:
  void clicked();

protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

private:
  void UpdateColor();
  TColor normalColor_;
  TColor colorMouseOver_ = clRed;
  TColor colorActive_ = clPurple;
  std::string popupString_;
  QMenu* menu_;
  bool mouseOver_ = false;
  bool pressed_ = false;
};

// A panel that checks like a radio button: checked panels turn blue, and
// checking one of a group (GroupIndex above 0) unchecks the others of the
// same window.
class TCheckedPanel : public QFrame {
  Q_OBJECT
public:
  explicit TCheckedPanel(QWidget* parent = nullptr);

  const std::string& ChartType() const { return chartType_; }
  void SetChartType(const std::string& v) { chartType_ = v; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v) { groupIndex_ = v; }
  bool Checked() const { return checked_; }
  virtual void SetChecked(bool v);
  bool MouseEnabled() const { return mouseEnabled_; }
  void SetMouseEnabled(bool v) { mouseEnabled_ = v; }
  TColor Color() const;
  void SetColor(TColor c);

  // Kept here by the panel's owners while it waits for a symbol.
  std::string WaitingForExchange;
  int WaitingForOccurrence = 0;
  std::string WaitingForSymbol;

  // What a mouse click does.
  virtual void Click();

signals:
  void clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  void UncheckGroup();
  std::string chartType_ = "Bar";
  int groupIndex_ = 0;
  bool checked_ = false;
  bool mouseEnabled_ = true;
  TColor savedColor_ = clBtnFace;
};

// When not valid: an information box with the message, then the edit gets
// the focus with its text selected. Gives `valid`.
bool ValidateEdit(bool valid, QLineEdit* edit, const std::string& message);
// The first item equal to the text (letter case ignored) becomes the
// selected one; False when there is none.
bool SelectComboItem(const std::string& text, QComboBox* combo);

}  // namespace mivo
