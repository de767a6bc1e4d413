#pragma once
// The key chart frame: a row of tabs, one per index or security, and for
// the active tab a one-year line of daily closes with month labels, the key
// figures of the last day and, for indices, a strip of up to four market
// wrap items of the tab's market. The desktop start page shows two.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "startpage/MarketWrapClasses.h"

class QLabel;
class QTabBar;

namespace mivo {

class TFundamentalChartFrame;
class TVKTSecurity;
class TfraLoadingAnimation;

// One day of a security's local price data.
struct TKeyBar {
  TDateTime Date = 0;
  double Open = 0, High = 0, Low = 0, Close = 0, Volume = 0;
};
// The daily records from From to To (whole days), in date order.
std::vector<TKeyBar> ReadKeyBars(TVKTSecurity* Security, TDateTime From, TDateTime To);
// Today for the information frames; swappable in tests.
TDateTime KeyChartToday();
inline std::function<TDateTime()> KeyChartTodayOf;

// The up, down and unchanged pictures ("MOVE_UP", "MOVE_DOWN", "MOVE_NONE").
QPixmap MovePicture(const std::string& Name);
// Shows the picture in the label and keeps its name (property "picture").
void ShowMovePicture(QLabel* Image, const std::string& Name);

struct TEntitledSymbolRec {
  std::string Caption;  // the given caption between two blanks
  TSymbolRec Symbol;
  std::string Hint;
};

class TFrameKeyChart : public QWidget, public IObserver {
  Q_OBJECT
public:
  explicit TFrameKeyChart(QWidget* Parent = nullptr);
  ~TFrameKeyChart() override;

  void AddSymbol(const std::string& Caption, TSymbolRec Record, const std::string& Hint,
                 const std::string& Instrument);
  void AddSymbolByParts(const std::string& Caption, const std::string& Code, const std::string& Hint,
                        std::int32_t Occurrence, const std::string& Exchange, const std::string& Instrument);
  void ClearSymbols();
  void LoadActiveTab();
  void LoadChart();
  bool HasSymbol(const TSymbolRec& Record) const;
  void SetShowMarketWrap(bool Show);
  void SetShowKeyFigures(bool Show);
  void SetShowTabs(bool Show);
  void SetLoading(bool Loading);
  bool Loading() const { return loading_ != nullptr; }
  // Kinds 60 and 62 (a symbol's data stored), 66 (it could not be delivered).
  void Update(std::int32_t Kind, const std::string& Data) override;

  const TSymbolRec& CurrentSymbol() const { return current_; }
  const std::vector<TEntitledSymbolRec>& Entries() const { return entries_; }
  TMarketWrapItemList* MarketWrap() const { return marketWrap_.get(); }
  // Raised by a click on a drawn chart; without it the click opens a chart window.
  std::function<void(const TSymbolRec& Symbol)> OnChartClick;
  bool HoverSwitching = true;

  QTabBar* sPageControl;
  // One white line ("Custom") of daily closes, month labels under it, the
  // value axis on the right only and the description as title.
  TFundamentalChartFrame* PriceChartFrame;
  QWidget* pnlBottom;
  QWidget* pnlKeyFigures;
  QLabel *lblClose, *lblOpen, *lblChange, *lblPercent, *imgUp, *imgDown;
  QWidget* pnlMarketWrap;
  QWidget* pnlItem[4];
  QLabel *lblItemCaption[4], *lblItemClose[4], *lblItemMove[4], *imgItem[4];
  QWidget* pnlNorvessaKeyFigures;
  QLabel *lblOpen2, *lblClose2, *lblChange2, *lblPercent2, *lblVolume, *TodaysChangeImage;

protected:
  // The summary page's variant: its own entries, figures from a live quote,
  // no market wrap, and a click always opens a chart window.
  TFrameKeyChart(QWidget* Parent, bool Sorvane);
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void TabChange();
  void ShowPoints(const TMIVOChartValueList& Points, const std::string& Title);
  void ShowFigures(double Open, double Close, double Previous, double Volume);
  bool sorvane_ = false;
  void ChartClicked();
  void ArrangeBottom();
  void ClearKeyFigures();
  std::vector<TEntitledSymbolRec> entries_;
  TSymbolRec current_;
  TVKTSecurity* security_ = nullptr;  // the last found, not owned
  TSymbolRec securitySymbol_;
  std::unique_ptr<TMarketWrapItemList> marketWrap_;
  TfraLoadingAnimation* loading_ = nullptr;
  bool showMarketWrap_ = false, showKeyFigures_ = true, showTabs_ = true;
};

// The index charts of the summary page; watches the remote-data router.
class TSorvaneKeyChartFrame : public TFrameKeyChart {
  Q_OBJECT
public:
  explicit TSorvaneKeyChartFrame(QWidget* Parent = nullptr);
  ~TSorvaneKeyChartFrame() override;
};

}  // namespace mivo
