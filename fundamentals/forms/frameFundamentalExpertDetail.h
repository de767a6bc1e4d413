#pragma once
// The "Experts Analysis" page: the analyses that score the company, grouped
// into growth, value, income and safety investors with each group's average,
// the verdict on each criterion of the chosen analysis with its description,
// and the company's key figures.
#include <QWidget>

#include <array>

#include "fundamentals/MemoryData.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTableView;
class QTextEdit;

namespace mivo {

class TFundamentalData;
class TFundamentalKeyFigureFrame;
class TFundamentalRatingFrame;
class TMemoryDataModel;

class TFundamentalExpertDetailFrame : public QWidget {
  Q_OBJECT
public:
  // The groups of the "All" page in their order: growth, value, income, safety.
  static constexpr std::array<int, 4> kGroups = {1, 2, 3, 5};

  explicit TFundamentalExpertDetailFrame(QWidget* Parent = nullptr);

  void SetData(const TFundamentalData* Data);
  void Clear();
  // 1, 2, 3 or 5 show that group; anything else all of them (4).
  void SetGroup(int Group);
  int Group() const { return group_; }
  // The analysis to select when "All" loads (-1: the first one).
  int SelectedAnalysis = -1;

  // The grid of a group of the "All" page (1, 2, 3, 5).
  QTableView* GroupGrid(int Group) const;
  QProgressBar* GroupBar(int Group) const;
  QLabel* GroupPercent(int Group) const;
  QTableView* CriteriaGrid() const { return grdMarksView_; }
  TFundamentalRatingFrame* RatingFrame() const { return rating_; }
  TFundamentalKeyFigureFrame* KeyFigures() const { return keyFigures_; }
  QString CriterionInfo() const;
  // The grid whose selection shows (nullptr when none).
  QTableView* SelectedGrid() const { return selectedGrid_; }

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void LoadGroup(int Group);
  void LoadAll();
  void SelectAnalysis(QTableView* Grid);
  void ShowSelection(QTableView* Grid);
  void CellClicked(QTableView* Grid, int Row, int Tag);
  void CriterionChanged();
  void Arrange();
  int IndexOfGroup(int Group) const;

  const TFundamentalData* data_ = nullptr;
  int group_ = 4;
  QComboBox* cbExpertGroup_;
  QStackedWidget* pages_;
  std::array<TMemoryData, 4> tables_;
  std::array<QTableView*, 4> grids_{};
  std::array<TMemoryDataModel*, 4> models_{};
  std::array<QProgressBar*, 4> bars_{};
  std::array<QLabel*, 4> percents_{};
  TFundamentalRatingFrame* rating_;
  TMemoryData criteria_;
  TMemoryDataModel* criteriaModel_;
  QTableView* grdMarksView_;
  TFundamentalKeyFigureFrame* keyFigures_;
  QTextEdit* edtCriterionInfo_;
  QTableView* selectedGrid_ = nullptr;
};

}  // namespace mivo
