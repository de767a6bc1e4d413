#pragma once
// The right half of the fundamental start page: for the current stock the
// experts' ratings, the key figures, a bar of the brokers' consensus and
// charts of earnings, price and dividends. Clicks lead into the detail
// window, a chart window or "Detailed information".
#include <QWidget>

#include <string>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalPriceChart.h"

class QLabel;
class QTableView;

namespace mivo {

class TFundamentalChartFrame;
class TFundamentalKeyFigureFrame;
class TFundamentalRatingFrame;

class TFundamentalPortfolioFrame : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kNoData = "<No data to display>";
  static constexpr int kSegments = kConsensusSegments;
  // The recommendation scale left to right.
  static const char* const* const kLabels;

  explicit TFundamentalPortfolioFrame(QWidget* Parent = nullptr);

  // Not owned.
  void SetData(TFundamentalData* Data);
  void Reload();
  void ClearCharts();
  void LoadPriceChart(TFundamentalChartFrame* Chart);

  // The segment whose range holds a consensus value, -1 when none does
  // (1.495 falls between two ranges).
  static int LabelOf(double Consensus);
  // Where the marker's middle stands in a bar box W pixels wide.
  static int MarkerX(int Width, double Consensus);

  int Group() const { return group_; }
  const TBrokerRec& Broker() const { return broker_; }
  TFundamentalRatingFrame* Rating() const { return FundamentalRatingFrame_; }
  TFundamentalKeyFigureFrame* KeyFigures() const { return FundamentalKeyFigureFrame_; }
  QWidget* BrokerMarks() const { return BrokerMarks_; }
  QLabel* BrokerHelp() const { return imgBrokerHelp_; }
  TFundamentalChartFrame* EarningsChart() const { return EarningsPerShareFrame_; }
  TFundamentalChartFrame* PriceChart() const { return PriceEarningsRatioFrame_; }
  TFundamentalChartFrame* DividendsChart() const { return DividendsFrame_; }

  // Paints the broker bar (also for pictures).
  void PaintBrokerMarks(QPainter& Painter, int Width, int Height) const;

protected:
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void GroupChanged(int Group);
  void LoadGroupScores(int Group);
  void CellClicked(QTableView* Grid, int Row, int Tag);
  void OpenPage(int Page, int Item);

  TFundamentalData* data_ = nullptr;
  int group_ = -1;
  TBrokerRec broker_;
  QWidget* pnlLeft_;
  QWidget* pnlKeyFigures_;
  QWidget* pnlEarnings_;
  QWidget* pnlPrice_;
  QWidget* pnlDividends_;
  TFundamentalRatingFrame* FundamentalRatingFrame_;
  TFundamentalKeyFigureFrame* FundamentalKeyFigureFrame_;
  QWidget* BrokerMarks_;
  QLabel* imgBrokerHelp_;
  TFundamentalChartFrame* EarningsPerShareFrame_;
  TFundamentalChartFrame* PriceEarningsRatioFrame_;
  TFundamentalChartFrame* DividendsFrame_;
};

}  // namespace mivo
