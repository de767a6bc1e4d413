#pragma once
// What the option analysis window asks of its trade frame beyond the
// frame's own operations: the strategy observers, the crosstab layout, views
// and selection, the context menu on every crosstab grid, streaming, and the
// display switches of the Graphs page, which the frame keeps.
#include <QObject>

#include <cstdint>
#include <string>

#include "core/SymbolListUnit.h"
#include "settings/StringTreeHeadersUnit.h"

class QMenu;
class QToolButton;

namespace mivo {

class IObserver;
class IFloatingOptionTables;
class TFrameOptionCrosstab;
class TFrameTrade;
class TOptionBase;
class TOptionTradeDetail;

class TAnalysisFrameLink : public QObject {
public:
  TAnalysisFrameLink(TFrameTrade& frame, QObject* parent);

  TFrameTrade& Frame() const { return frame_; }
  void SetFloatingTables(IFloatingOptionTables* tables) { tables_ = tables; }

  // Strategies.
  void AttachToStrategies(IObserver* observer);
  void DetachFromStrategies(IObserver* observer);
  // The text is an integer and some strategy's trade has that id.
  bool HasTradeId(const std::string& text) const;
  // Strategy 0 is the analysis of that name (ignoring case) or, for a
  // number, of that trade id; its modified mark is then cleared.
  bool MatchesDeletedTrade(const std::string& text);
  // Every page but the first removed (their trades deleted at the next
  // save), the first strategy's legs emptied.
  void ClearAll();
  // The active strategy page's detail, its trade carrying the underlying's
  // symbol; nil off a strategy page.
  TOptionTradeDetail* GetActiveTrade();

  // Crosstabs.
  TFrameOptionCrosstab* ActiveCrosstab() const;
  void SetCrosstabLayout(bool calls, bool puts, bool vertical);
  void SetCrosstabPopupMenu(QMenu* menu);
  // Frames added since the menu was set get it too.
  void ApplyPopupMenuToNewFrames();
  TOptionBase* GetSelectedOption() const;
  TSymbolRec GetSelectedOptionSymbol() const;
  void SelectOptionInCrosstabs(const TSymbolRec& option);
  void InvalidateCrosstabs();
  void AddSelectedOptionToStrategy();
  void AdjustSelectedOption();
  void ClearSelected();
  void ClearAllSelected();

  // Crosstab and summary views.
  void SetCrosstabViewButton(QToolButton* button);
  void ApplyCrosstabView(const std::string& name);
  void CrosstabViewRemoved(const std::string& name);
  // "old;new", or one name for a view kept under its name.
  void CrosstabViewRenamed(const std::string& text);
  const std::string& CrosstabView() const { return crosstabView_; }
  void SetSummaryViewButton(QToolButton* button, const std::string& name);
  const std::string& SummaryView() const { return summaryView_; }
  // Beeps on the Graphs page; the summary view editor or the crosstab
  // properties dialog elsewhere.
  void ConfigureView(QWidget* owner);

  // Streaming quotes of the underlying, the window as receiver.
  void SetStreaming(bool on, IObserver* receiver);
  bool Streaming() const { return streaming_; }

  // Back test.
  void ReloadHistoricalUnderlying();
  void EndBackTest();

  // Display switches of the Graphs page, handed to the frame.
  void SetShowTransactions(bool on);
  void SetShowPriceChart(bool on);
  void SetShowPriceTargets(bool on);
  void SetShowGreeks(bool on);
  void SetShowFloatingTables(bool on);
  void SetZoomMode(bool on);
  void ResetZoom();
  void SetNudge(int offset);
  void CenterPriceRange();
  // Values outside 0.5..6 are ignored.
  void SetStandardDeviations(double count);
  void LoadPriceTargets();
  void UpdateDatabar();
  bool ShowTransactions() const;
  bool ShowPriceChart() const;
  bool ShowPriceTargets() const;
  bool ShowGreeks() const;
  bool ShowFloatingTables() const { return showFloatingTables_; }
  bool ZoomMode() const;
  int Nudge() const;
  double StandardDeviations() const;
  // How often the window asked for them, for callers that watch it.
  int PriceTargetLoads() const { return priceTargetLoads_; }
  int DatabarUpdates() const { return databarUpdates_; }

private:
  void FillCrosstabViewMenu();
  void FillSummaryViewMenu();

  TFrameTrade& frame_;
  IFloatingOptionTables* tables_ = nullptr;
  QMenu* popup_ = nullptr;
  QToolButton* crosstabButton_ = nullptr;
  QToolButton* summaryButton_ = nullptr;
  std::string crosstabView_ = kDefaultViewName;
  std::string summaryView_ = kDefaultViewName;
  bool streaming_ = false;
  bool showFloatingTables_ = false;
  int priceTargetLoads_ = 0;
  int databarUpdates_ = 0;
};

}  // namespace mivo
