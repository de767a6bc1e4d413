#pragma once
// The borderless tool palettes that float above the main frame (drawing
// tools, indicators, the remote-action window and others): a skinned title
// bar with close and roll-up buttons, dragging by the title bar, resizing by
// a 5-pixel border, and a position, size and roll-up state kept in the form
// settings under the window's component name. Closing only hides the
// palette and tells its observers with the palette's own code.
#include <cstdint>
#include <string>

#include "core/forms/SubjectForms.h"

class QFrame;
class QPoint;
class QSize;
class QToolButton;

namespace mivo {

class TMIVOSkinPanel;
class TObjectFilerObject;

// Where the mouse is in the resize border, and the size command it starts.
enum TBorderZone { bzNone, bzLeft, bzRight, bzBottomLeft, bzBottomRight, bzBottom };
// X and Y within the border panel of the given client size.
TBorderZone BorderZoneAt(int X, int Y, int ClientWidth, int ClientHeight);
// The system size command of a zone (61441 left, 61442 right, 61447
// bottom-left, 61448 bottom-right, 61446 bottom; 0 for none).
int BorderZoneCommand(TBorderZone Zone);
Qt::CursorShape BorderZoneCursor(TBorderZone Zone);

// Where the data window of that size first opens: inside the main frame's
// window area, at its top right, clear of the menus and of the windows' left
// panels.
QPoint DefaultPalettePosition(const QSize& Size);

class TFloatingFormBase : public TSimpleSubjectForm {
  Q_OBJECT
public:
  // Name is the component name under which the geometry is kept. The
  // settings are loaded here with the base's hooks; a descendant that keeps
  // values of its own calls LoadSettings again at the end of its
  // constructor and SaveSettings in its destructor.
  TFloatingFormBase(QWidget* Owner, const std::string& Name, const std::string& Caption = std::string());
  // Saves the settings.
  ~TFloatingFormBase() override;

  static constexpr int kTitleBarHeight = 26;
  // The place on the screen of a palette without stored settings.
  static constexpr int kDefaultLeft = 16, kDefaultTop = 115, kDefaultWidth = 200, kDefaultHeight = 445;
  static constexpr int kHelpContext = 1660;

  std::int32_t CloseCode = 0;
  int OldHeight = 445;
  bool RolledUp = false;

  virtual void SetRolledUp(bool Value);
  virtual void LoadSettings();
  virtual void LoadCustomSettings(TObjectFilerObject& /*Entry*/) {}
  virtual void SaveSettings();
  virtual void SaveCustomSettings(TObjectFilerObject& /*Entry*/) {}

  TMIVOSkinPanel* TitleBar() const { return FTitleBar; }
  QToolButton* CloseButton() const { return btnClose; }
  QToolButton* RollButton() const { return btnRoll; }
  QFrame* MainBorder() const { return pnlMainBorder; }
  // The resize zone; descendants put their controls inside it.
  QWidget* BorderPanel() const { return pnlBorder; }
  void SetCaption(const std::string& Caption);

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Where the form settings live.
  std::string SettingsFolder() const;

private:
  void PlaceButtons();
  void StartDrag(QMouseEvent* event);

  TMIVOSkinPanel* FTitleBar = nullptr;
  QToolButton* btnClose = nullptr;
  QToolButton* btnRoll = nullptr;
  QFrame* pnlMainBorder = nullptr;
  QWidget* pnlBorder = nullptr;
  // Dragging by hand where the window system cannot move the window.
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace mivo
