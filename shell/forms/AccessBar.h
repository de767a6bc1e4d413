#pragma once
// The page monitor beside the client area: the owner-drawn list of open
// windows ("Open Pages", one row per window with its icon, description and
// close column), below it the access bar whose pages follow the current
// child window (each chart keeps its own page; other kinds keep one page per
// kind), and the chart favourites, kept in "Settings/ChartDefaults/
// ChartFavorites.chd". The frame's one-line news ticker lives here too.
#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/forms/SubjectForms.h"
#include "settings/NeighbourServices.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QPainter;
class QToolBar;
class QToolButton;

namespace mivo {

class TAccessBar;

struct TChartFavourite {
  TAccessDataType Kind = adtNone;
  std::string Item;
  bool operator==(const TChartFavourite&) const = default;
};

class TChartFavourites {
public:
  explicit TChartFavourites(std::string ProgramFolder) : folder_(std::move(ProgramFolder)) {}
  // A missing or unreadable file gives an empty list.
  void Load();
  void Save() const;
  // By kind and name (ignoring case); -1 when absent.
  int IndexOf(TAccessDataType Kind, const std::string& Item) const;
  // False when one of that kind and name is there already.
  bool Add(TAccessDataType Kind, const std::string& Item);
  bool Remove(TAccessDataType Kind, const std::string& Item);
  // Drops favourites whose item is no longer registered (drawing tools,
  // overlay indicators, indicators, HiLites).
  void Purge();
  std::string FileName() const;
  std::vector<TChartFavourite> Items;

private:
  std::string folder_;
};

// The list of open windows, drawn cell by cell: column 0 the window's icon,
// 1 its description, 2 the close button. A press selects the row (and so
// activates its window); a release on the close column closes the window.
class TPageMonitorGrid : public QWidget {
  Q_OBJECT
public:
  static constexpr int kIconWidth = 26;
  static constexpr int kCloseWidth = 21;
  static constexpr int kRowHeight = 24;
  static constexpr int kHeaderHeight = 20;

  TPageMonitorGrid(TAccessBarFrame& Frame, QWidget* Parent);
  int RowCount() const;
  // The row (-1: none) and the column Tag (0, 1, 2) at a point.
  int RowAt(const QPoint& P) const;
  int ColumnAt(const QPoint& P) const;
  QRect CellRect(int Row, int Tag) const;
  QRect TextRect(int Row) const;  // where a row's description is drawn
  int ColumnWidth(int Tag) const;
  // The icon of a window kind (the window's own icon wins when it has one).
  static QPixmap KindIcon(TTabFormType Kind);
  QSize sizeHint() const override { return {126, kHeaderHeight + 4 * kRowHeight}; }
  // A row's description as its cell shows it: cut with an ellipsis where the
  // column is too narrow; its tooltip gives it whole.
  QString ShownText(int Row) const;
  QString RowToolTip(int Row) const;

protected:
  bool event(QEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  TAccessBarFrame& frame_;
  int pressedRow_ = -1;
  QWidget* empty_ = nullptr;  // covers the grid while no window is open
  friend class TAccessBar;
};

// One cell of the access bar's tree.
struct TAccessCell {
  TAccessDataType Kind = adtNone;
  int Index = -1;
  std::string Name;
  bool HasStudy = false;
  bool IsShown = false;
  bool Toggle = false;
};

// The access bar's tree: an icon grid on the Drawing Tools, Indicators,
// Hi-Lites and Favorites pages, a list on the others.
class TAccessTree : public QWidget {
  Q_OBJECT
public:
  static constexpr int kImageSize = 22;
  static constexpr int kHeaderHeight = 18;
  static constexpr int kListRowHeight = 20;
  TAccessTree(TAccessBar& Bar, QWidget* Parent);

  bool GridPage() const;
  int Columns() const { return columns_; }             // icon columns (AccessBarColumns)
  int ColumnWidth(int Column) const;                   // the filler column takes the rest
  int ColumnCount() const;                             // icon columns plus the filler, when any
  int RowCount() const;
  int NodeHeight() const { return GridPage() ? kImageSize + 2 : kListRowHeight; }
  // The cell (row × Columns + column) at a point; -1 outside the cells.
  int CellAt(const QPoint& P) const;
  QRect CellRect(int Cell) const;
  const std::vector<TAccessCell>& Cells() const { return cells_; }
  std::vector<TAccessCell>& Cells() { return cells_; }
  int PressedCell() const { return pressed_; }
  int HotCell() const { return hot_; }
  // Lays the page out for the current width (columns, rows, cells).
  void Build();
  // List pages: the rows' texts, colours (clNone: the alternating ones) and
  // the row a double click opens.
  struct TListRow {
    std::string Text;
    TColor Color = clNone;
    std::string File;
    bool HasPicture = false;
  };
  std::vector<TListRow> ListRows;
  int SelectedListRow = -1;
  // What the page says in its middle while it has nothing to offer (empty
  // when it has something).
  QString EmptyNote() const;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;
  bool event(QEvent*) override;

private:
  int ListRowAt(const QPoint& P) const;
  TAccessBar& bar_;
  int columns_ = 1;
  int filler_ = 0;
  int pressed_ = -1;
  int hot_ = -1;
  std::vector<TAccessCell> cells_;
  friend class TAccessBar;
};

// The remote-action picture at the foot of the page monitor: a globe whose
// signal turns while requests are in progress; stopped, it rewinds to its
// first frame and the still globe shows.
class TRemoteActionPicture : public QWidget {
  Q_OBJECT
public:
  static constexpr int kFrames = 8;
  static constexpr int kFrameMs = 120;
  explicit TRemoteActionPicture(QWidget* Parent);
  void SetRunning(bool Running);
  bool Running() const { return timer_.isActive(); }
  int Frame() const { return frame_; }
  QSize sizeHint() const override { return {126, 36}; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QTimer timer_;
  int frame_ = 0;
};

class TAccessBar : public QObject, public TAccessBarHooks {
  Q_OBJECT
public:
  explicit TAccessBar(TAccessBarFrame& Frame);

  // The page of a new current window (none: nothing open).
  void CurrentWindowChanged(TSubjectForm* Form);
  void FillAccessPageList(TAccessTypes Offered);
  void ShowAccessPage(TAccessType Page);
  void BuildAccessPage();
  // Runs the pressed cell on the current window (only for chart-like windows).
  void ApplyAccessCell(int Cell);
  std::string AccessCellHint(int Cell) const;
  // Repaints the tree while the page monitor shows.
  void InvalidateAccessBar();
  // After the application's initialisation and on demand.
  void Refresh();
  // The names of the Indicators page: overlays, then indicators, then the
  // fundamental ones not yet listed.
  void FillIndicatorNames();

  // The ticker: "NEWS: " and the headline with its separators as colons.
  void SetNewsHeadline(const std::string& Headline);
  void OpenLatestNews();
  // The header panel on the news bar (hidden until the start-up ends).
  void ShowNewsHeader(bool Show);
  QAction* NewsHeaderItem() const { return newsItem_; }
  static std::string NewsHeadlineText(const std::string& Headline);
  // The news collection's headlines changed.
  void NewsChanged();

  // The favourites menu item on a cell: adds it, or removes it on the Favorites page.
  void FavouriteCommand(int Cell);
  void DetachCommand();
  int HelpContext() const;

  TAccessTypes Offered() const { return offered_; }
  QComboBox* Combo() const { return combo_; }
  QDockWidget* Dock() const { return dock_; }
  TPageMonitorGrid* OpenPages() const { return pages_; }
  TAccessTree* Tree() const { return tree_; }
  QLabel* HintLine() const { return hint_; }
  QLabel* NewsHeader() const { return news_; }
  QMenu* AccessMenu() const { return menu_; }
  QAction* FavouriteItem() const { return favouriteItem_; }
  QToolButton* PinButton() const { return pin_; }
  TChartFavourites& Favourites() { return favourites_; }
  // The names a grid page lists (Drawing Tools, Favorites...).
  std::vector<std::string> PageItems(TAccessType Page) const;
  // The page monitor's auto-hide switch and its button.
  void SetAutoHide(bool AutoHide);

  // The list of open windows follows the frame's.
  void RefreshOpenPages();
  TRemoteActionPicture* RemoteActionPicture() const { return remotePicture_; }
  // The links of the "Tarnel ToolKit" page.
  QWidget* LinksPanel() const { return sorvane_; }

  // Our own drawn glyphs of the access-bar items.
  static QPixmap DefaultItemImage(TAccessDataType Kind, const std::string& Name);

private:
  friend class TAccessTree;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void ElideNews();

  TAccessBarFrame& frame_;
  QDockWidget* dock_ = nullptr;
  QWidget* body_ = nullptr;
  QComboBox* combo_ = nullptr;
  TPageMonitorGrid* pages_ = nullptr;
  TAccessTree* tree_ = nullptr;
  QWidget* lower_ = nullptr;
  QWidget* sorvane_ = nullptr;
  TRemoteActionPicture* remotePicture_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* news_ = nullptr;
  QAction* newsItem_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* favouriteItem_ = nullptr;
  QAction* detachItem_ = nullptr;
  QToolButton* pin_ = nullptr;
  std::string headline_;
  TAccessTypes offered_ = 0;
  TChartFavourites favourites_;
};

}  // namespace mivo
