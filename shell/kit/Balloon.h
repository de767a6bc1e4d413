#pragma once
// Speech-balloon messages that point at a place on the screen: a rounded,
// borderless, always-on-top window in the tooltip colour with an arrow, an
// icon, a bold title and a text, gone after a number of seconds or when
// clicked. At most one balloon shows in the whole program.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QTimer;

namespace mivo {

enum TBalloonType { blnInfo, blnError, blnWarning };
enum TBalloonPosition { blnArrowTopLeft, blnArrowTopRight, blnArrowBottomLeft, blnArrowBottomRight };
enum TBalloonHoriz { blnLeft, blnMiddle, blnRight };
enum TBalloonVert { blnTop, blnCenter, blnBottom };

class TBalloon : public QWidget {
  Q_OBJECT
public:
  TBalloon();
  ~TBalloon() override;

  // Shows the balloon with its arrow tip at (X, Y), for Duration seconds.
  void ShowAt(int X, int Y, TBalloonPosition Position, int Duration, int Type, const std::string& Text,
              const std::string& Title);
  // Releases the balloon (later, from the event loop) and clears the global reference.
  void Release();

  QLabel* TitleLabel() const { return lblTitle; }
  QLabel* TextLabel() const { return lblText; }
  QLabel* Image() const { return imgIcon; }
  QTimer* CloseTimer() const { return tmrClose; }
  // The icon resource shown ("INFO", "ERROR", "WARNING").
  const std::string& IconName() const { return iconName_; }
  // The arrow's tip in window coordinates.
  QPoint ArrowTip() const { return arrowTip_; }
  // The window's shape: the rounded box and the arrow.
  const QPolygon& Outline() const { return outline_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  QLabel* lblTitle;
  QLabel* lblText;
  QLabel* imgIcon;
  QWidget* pnlContent;
  QTimer* tmrClose;
  std::string iconName_;
  QPoint arrowTip_;
  QPolygon outline_;
  bool released_ = false;
};

// The balloon that is showing, or none.
TBalloon* CurrentBalloon();

class TBalloonControl : public QObject {
  Q_OBJECT
public:
  explicit TBalloonControl(QObject* Owner = nullptr);

  std::vector<std::string> Text;
  std::string Title;
  int Duration = 5;
  TBalloonHoriz Horizontal = blnLeft;
  TBalloonVert Vertical = blnTop;
  TBalloonPosition Position = blnArrowBottomRight;
  QPointer<QWidget> Control;
  int PixelCoordinateX = 0;
  int PixelCoordinateY = 0;
  int BalloonType = blnInfo;

  // Points the balloon at a place of a control (in its coordinates).
  void PointAt(QWidget* Widget, const QPoint& At);
  void ShowBalloon();
  void HideBalloon();
  void RepaintForm();
};

}  // namespace mivo
