#pragma once
// How a company scores with the expert analyses: three investor-group gauges
// and the list of experts (or of the special guests) with a score bar each.
// The frame only shows; its hosts fill it and react to a chosen group and
// to clicks on the lists.
#include <QStyledItemDelegate>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "fundamentals/MemoryData.h"

class QLabel;
class QStackedWidget;
class QTableView;

namespace mivo {

class TMemoryDataModel;

// A compass needle over a dial: 0 % points left, 100 % right.
class TFundamentalExpertGroupFrame : public QWidget {
  Q_OBJECT
public:
  explicit TFundamentalExpertGroupFrame(QWidget* Parent = nullptr);
  void SetCaption(const std::string& Text);
  // Below 0 (or no number) 0, above 100 100.
  void SetPercent(double Value);
  // The needle at rest and a footer saying no average has come.
  void SetNoRatings();
  void SetSelected(bool Value);
  double Percent() const { return percent_; }
  bool Selected() const { return selected_; }
  // The needle's heading in degrees, 0 north, clockwise (0-359).
  int Heading() const { return heading_ % 360; }
  std::string FooterText() const;
  std::string HeaderText() const;
  bool ShowPercentSign = true;
  std::function<void(TFundamentalExpertGroupFrame*)> OnSelect;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  class TCompass;
  QLabel* pnlHeader_;
  TCompass* Compass_;
  QLabel* pnlFooter_;
  double percent_ = 0;
  int heading_ = 270;
  bool selected_ = false;
};

// The score bar of the expert lists, also used by the expert detail frame.
class TScoreBarDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  // The bar of one cell: white box in a frame, a gradient bar for the score.
  static void DrawScoreBar(QPainter& Painter, const QRect& Cell, const QColor& Background, double Score);
};

// A list of analyses: information icon (column 0), "Author", the score bar
// (column 2), the score with "%" (bold in the selected row) and the hidden
// "AnalysisId"; over the table given, which stays the caller's.
QTableView* CreateScoreGrid(QWidget* Parent, const char* Name, TMemoryDataModel*& Model, const TMemoryData* Table);
// The "AnalysisId" of the grid's focused row, -1 when none.
int FocusedAnalysisOf(QTableView* Grid);

class TFundamentalRatingFrame : public QWidget {
  Q_OBJECT
public:
  // The lists' columns by tag: 1 the information icon, 2 the score bar.
  static constexpr int kInfoColumn = 0;
  static constexpr int kBarColumn = 2;

  explicit TFundamentalRatingFrame(QWidget* Parent = nullptr);

  void SetCompactMode(int Mode);
  void SetRatingData(const TMemoryData& Table);
  void SetGuestData(const TMemoryData& Table);
  // Growth, value and income gauges from "GroupId" 1-3 and their "Average".
  void SetGroupAverages(const TMemoryData& Table);
  void ResetGauges(bool Flag);
  // The link between the experts and the special guests.
  void lblRatingModeClick();

  int ViewMode() const { return viewMode_; }
  int SelectedGroup() const { return selectedGroup_; }
  TFundamentalExpertGroupFrame* Gauge(int Tag) const;
  QTableView* ExpertGrid() const { return grdMarksView_; }
  QTableView* GuestGrid() const { return grdGuestScoreView_; }
  const TMemoryData& RatingData() const { return RatingData_; }
  const TMemoryData& GuestData() const { return mdGuestScore_; }
  // The "AnalysisId" of the focused row of the shown list, -1 when none.
  int FocusedAnalysis() const;

  std::function<void(TFundamentalRatingFrame*, int Group)> OnGroupSelected;
  // A click on a list cell: the grid, the table row and the column's tag (0 when none).
  std::function<void(QTableView*, int Row, int Tag)> OnCellClick;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void GaugeSelected(TFundamentalExpertGroupFrame* Gauge);
  QTableView* MakeGrid(const char* Name, TMemoryDataModel*& Model, const TMemoryData* Table);
  void ArrangeGauges();

  QWidget* pnlExpertGroup_;
  std::array<TFundamentalExpertGroupFrame*, 3> gauges_{};
  QStackedWidget* pages_;
  QTableView* grdMarksView_;
  QTableView* grdGuestScoreView_;
  TMemoryDataModel* ratingModel_ = nullptr;
  TMemoryDataModel* guestModel_ = nullptr;
  QLabel* lblRatingMode_;
  TMemoryData RatingData_;
  TMemoryData mdGuestScore_;
  int viewMode_ = 0;
  int compactMode_ = 0;
  int selectedGroup_ = -1;
};

}  // namespace mivo
