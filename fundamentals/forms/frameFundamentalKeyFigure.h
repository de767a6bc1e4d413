#pragma once
// A company's key figures: the grid of figures beside the industry average,
// and the compact "Fundamentals" box of eleven fixed figures with a ranking bar.
#include <QWidget>

#include <string>

#include "core/SymbolListUnit.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/MemoryData.h"

class QLabel;
class QProgressBar;
class QTableView;
class QTableWidget;

namespace mivo {

class TMemoryDataModel;

class TFundamentalKeyFigureFrame : public QWidget {
  Q_OBJECT
public:
  explicit TFundamentalKeyFigureFrame(QWidget* Parent = nullptr);
  // Not owned.
  void SetData(const TFundamentalData* Data) { data_ = Data; }
  void Clear();
  void Reload();
  QTableView* Grid() const { return grdKeyFigure_; }
  const TMemoryData& KeyFigures() const { return KeyFigures_; }

private:
  const TFundamentalData* data_ = nullptr;
  TMemoryData KeyFigures_;
  TMemoryDataModel* model_;
  QTableView* grdKeyFigure_;
  QWidget* header_;
};

class TSorvaneFundKeyFrame : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kHeldNote =
      "Note: \r\n\r\nOwing to the timeliness of holdings reported \r\nby Investment Companies, this data may be "
      "\r\nincomplete and is subject to change.";
  // The eleven figures in their order.
  static constexpr int kItems[11] = {2060, 1210, 2100, 2230, 1290, 2180, 2390, 2400, 2130, 2110, 2410};
  // The fixed key-figure query of the box.
  static const char* KeyFigureSql();

  explicit TSorvaneFundKeyFrame(QWidget* Parent = nullptr);
  void SetLayout(bool Labels);
  void SetSymbol(const TSymbolRec& Symbol);
  void Load(int Issuer, int AnnualType);

  bool LabelLayout() const { return labels_; }
  int RankingAnalysis() const { return labels_ ? 13 : 14; }
  // The value and unit labels of an item ("" when it has none).
  std::string ValueText(int Item) const;
  std::string UnitText(int Item) const;
  QTableWidget* Grid() const { return grdNorvessaQuoteDetails_; }
  QLabel* RankText() const { return lblRank_; }
  QProgressBar* RankBar() const { return ProgressBar_; }
  QLabel* RatingDesc() const { return lblRatingDesc_; }

private:
  struct TFigure {
    QLabel* Value;
    QLabel* Unit;
  };
  void WriteGrid();
  TFigure& Figure(int Item);
  // The figures in the chosen layout, or the word that none are held.
  void ShowFigures(bool Held);

  TFundamentalData data_;
  TSymbolRec symbol_;
  bool labels_ = true;
  QLabel* lblRatingDesc_;
  QProgressBar* ProgressBar_;
  QLabel* lblRank_;
  QWidget* pnlBase_;
  QLabel* lblNoFigures_;
  bool held_ = false;
  QTableWidget* grdNorvessaQuoteDetails_;
  TFigure figures_[11]{};
};

}  // namespace mivo
