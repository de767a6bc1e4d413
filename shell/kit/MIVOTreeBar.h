#pragma once
// The accordion side bar of the main frame: groups stacked top to bottom,
// each with a header button; exactly one group is open and fills the height
// the closed groups' header buttons leave, and clicking a header (or
// dragging something over a closed group) slides that group open.
#include <QFont>
#include <QFrame>
#include <QPixmap>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "base/Exception.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(ETreeBarError, Exception);

enum TMIVOTreeBarButtonStyle { tbsOutlook, tbsHyperLink, tbsFlat };

class TMIVOTreeBar;
class TMIVOTreeBarGroup;

class TMIVOTreeBarGroupButton : public QToolButton {
  Q_OBJECT
public:
  explicit TMIVOTreeBarGroupButton(TMIVOTreeBarGroup* Group);
  QFont HoverFont;
  bool Hover = false;
  TMIVOTreeBarButtonStyle ButtonStyle = tbsOutlook;

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

class TMIVOTreeBarGroup : public QFrame {
  Q_OBJECT
public:
  explicit TMIVOTreeBarGroup(TMIVOTreeBar* Bar);
  ~TMIVOTreeBarGroup() override;

  TMIVOTreeBar* Bar() const { return bar_; }
  TMIVOTreeBarGroupButton* Button() const { return button_; }
  int Index = 0;  // from 1
  bool Collapsed = true;
  const std::string& ButtonCaption() const { return caption_; }
  void SetButtonCaption(const std::string& Caption);
  const QPixmap& ButtonPicture() const { return picture_; }
  void SetButtonPicture(const QPixmap& Picture);
  TMIVOTreeBarButtonStyle ButtonStyle() const { return button_->ButtonStyle; }
  void SetButtonStyle(TMIVOTreeBarButtonStyle Style);
  TColor Color() const { return color_; }
  void SetColor(TColor Color);
  // The group's own control (a tree), under its button; the group owns it.
  void SetContent(QWidget* Content);
  QWidget* Content() const { return content_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class TMIVOTreeBar;
  void OpenOnDrag();
  TMIVOTreeBar* bar_;
  TMIVOTreeBarGroupButton* button_;
  QWidget* content_ = nullptr;
  std::string caption_;
  QPixmap picture_;
  TColor color_ = clWhite;
  bool dragging_ = false;
};

class TMIVOTreeBar : public QFrame {
  Q_OBJECT
public:
  explicit TMIVOTreeBar(QWidget* Owner = nullptr);
  ~TMIVOTreeBar() override;

  // The group made and opened, with a unique component name.
  TMIVOTreeBarGroup* AddGroup(const std::string& Caption);
  // Groups are numbered from 1; 0, negative numbers and numbers above GroupCount give none.
  TMIVOTreeBarGroup* GetGroup(int Index) const;
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  TMIVOTreeBarGroup* ActiveGroup() const { return active_; }
  void SetActiveGroup(TMIVOTreeBarGroup* Group);

  int ButtonHeight() const { return buttonHeight_; }
  // Below 10 raises "Minimum button height is 10".
  void SetButtonHeight(int Height);
  int SlideSpeed() const { return slideSpeed_; }
  // Outside 1 to 100 raises "SlideSpeed must be between 1 an 100 !".
  void SetSlideSpeed(int Speed);
  const QFont& ButtonFont() const { return buttonFont_; }
  void SetButtonFont(const QFont& Font);
  const QFont& ButtonHoverFont() const { return hoverFont_; }
  void SetButtonHoverFont(const QFont& Font);
  TMIVOTreeBarButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TMIVOTreeBarButtonStyle Style);
  TColor Color() const { return color_; }

  // The component name of the next group: "MIVOTreeBarGroup" and the first
  // number from 1 no component of the owner has (ignoring case).
  std::string MakeGroupName() const;
  void SlideTo(TMIVOTreeBarGroup* Group);

  std::function<void(TMIVOTreeBar* Sender, TMIVOTreeBarGroup* Group)> OnGroupChange;
  // The animation steps of the last slide.
  int LastSlideSteps = 0;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class TMIVOTreeBarGroup;
  void RegisterGroup(TMIVOTreeBarGroup* Group);
  void GroupDestroyed(TMIVOTreeBarGroup* Group);
  // Places the groups top to bottom at their heights.
  void Stack();
  int OpenHeight() const;

  std::vector<TMIVOTreeBarGroup*> groups_;
  TMIVOTreeBarGroup* active_ = nullptr;
  bool sliding_ = false;
  bool destroying_ = false;
  int buttonHeight_ = 20;
  int slideSpeed_ = 10;
  QFont buttonFont_;
  QFont hoverFont_;
  TMIVOTreeBarButtonStyle buttonStyle_ = tbsOutlook;
  TColor color_ = clWhite;
};

}  // namespace mivo
