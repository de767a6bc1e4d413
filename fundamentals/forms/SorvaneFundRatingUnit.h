#pragma once
// The company profile's rank page: the company's score in the fixed ranking
// analysis as a bar of 0 to 10, that analysis' criteria verdicts with their
// descriptions, and charts of price, earnings and dividends per share.
#include <QWidget>

#include <string>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/MemoryData.h"

class QLabel;
class QProgressBar;
class QTableView;
class QTextEdit;

namespace mivo {

class TFundamentalChartFrame;
class TMemoryDataModel;

class TSorvaneFundRating : public QWidget {
  Q_OBJECT
public:
  static constexpr int kRankingAnalysis = 13;
  static constexpr int kEarningsItem = 2130;
  static constexpr int kDividendsItem = 2140;

  explicit TSorvaneFundRating(QWidget* Parent = nullptr);

  // Everything for the symbol: score, charts and criteria.
  void SetSymbol(const TSymbolRec& Symbol);
  // Notifications of the profile's symbol: 60, 62, 72 and 110 reload the
  // price chart (no up-to-date check) when the key names the frame's symbol.
  void HandleNotification(std::int32_t Kind, const std::string& SymbolKey);
  // Data stored for any symbol (60, 62, 66): the price chart reloads, checked.
  void Update(std::int32_t Kind, const std::string& Text);

  // The price chart's days: the request length in whole years, times 365, at
  // most the security's record count.
  static int PriceDays(int RecordCount);

  const TSymbolRec& Symbol() const { return symbol_; }
  const TFundamentalData& Data() const { return data_; }
  QLabel* RankText() const { return lblRank_; }
  QProgressBar* RankBar() const { return ProgressBar_; }
  QTableView* CriteriaGrid() const { return grdMarksView_; }
  QTextEdit* CriterionInfo() const { return edtCriterionInfo_; }
  QLabel* Description() const { return lblDescription_; }
  TFundamentalChartFrame* PriceChart() const { return PriceChart_; }
  TFundamentalChartFrame* EarningsChart() const { return EarningsChart_; }
  TFundamentalChartFrame* DividendsChart() const { return DividendsChart_; }

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void LoadPrice(bool Check);
  void CriterionChanged();

  TFundamentalData data_;
  TSymbolRec symbol_;
  TMemoryData dmCriteria_;
  TMemoryDataModel* criteriaModel_ = nullptr;
  QWidget* pnlLeft_;
  QWidget* pnlCriteria_;
  QWidget* pnlTopChart_;
  QWidget* pnlMiddleChart_;
  QLabel* lblRank_;
  QProgressBar* ProgressBar_;
  QTableView* grdMarksView_;
  QLabel* lblDescription_;
  QTextEdit* edtCriterionInfo_;
  TFundamentalChartFrame* PriceChart_;
  TFundamentalChartFrame* EarningsChart_;
  TFundamentalChartFrame* DividendsChart_;
};

}  // namespace mivo
