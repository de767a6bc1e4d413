#pragma once
// The option chain window ("Option Quotes"): the calls and puts of one
// underlying with quotes, model values and Greeks, filtered by a named
// option filter, refreshed through the data service and streamed live, and
// an option strategy with its transactions and profit-and-loss graph under
// the chain. Main thread only.
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/forms/SubjectForms.h"
#include "options/OptionChain.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;

namespace mivo {

class TDatabar;
class TFrameOptionFilters;
class TFrameSymbolLookup;
class TOptionRowsModel;
class TOptionTradeDetail;
class TResizePanel;
class TTransactionsFrame;
class TUnderlyingAsset;
class TUnderlyingAssetBase;
struct TOptionCellLook;
struct TOptionListRow;

// The strategy's risk graph as the window drives it: the risk graph frame,
// or what a test installs (OptionRiskGraphFactory; an empty maker leaves an
// empty panel).
class IOptionRiskGraph {
public:
  virtual ~IOptionRiskGraph() = default;
  // The graph's widget, made as a child of the owner given to the maker.
  virtual QWidget* Widget() = 0;
  virtual void SetLinesOnProfitChart(bool On) = 0;
  virtual void SetPopupMenuEnabled(bool On) = 0;
  virtual void SetScale(double StandardDeviations) = 0;
  // Lines 0 to 4.
  virtual void SetLineVisible(int Line, bool Visible) = 0;
  virtual void HideToolbar() = 0;
  virtual void ApplyGraphProperties(bool TakeLines) = 0;
  virtual void Redraw() = 0;
  virtual void PlotStrategy(TOptionTradeDetail& Strategy, TUnderlyingAssetBase& Underlying) = 0;
};
using TOptionRiskGraphFactory = std::function<std::unique_ptr<IOptionRiskGraph>(QWidget* Owner)>;
// The maker the window uses; the risk graph frame unless replaced.
TOptionRiskGraphFactory& OptionRiskGraphFactory();
std::unique_ptr<IOptionRiskGraph> MakeRiskGraphFrame(QWidget* Owner);

inline constexpr const char* kOptionQuotesClass = "Option Quotes";

class TfrmOptionQuotes : public TSubjectForm,
                         public IOpenedWindow,
                         public IChildToolbar,
                         public ISelectedSymbolSource,
                         public ITradeItemSource {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 2100;
  static constexpr int kStrategyHelpContext = 14250;
  static std::function<void(int Context)> ShowHelp;
  // The underlying of a symbol; the options registry unless set.
  static std::function<TUnderlyingAsset*(const TSymbolRec& Symbol)> FindUnderlying;

  explicit TfrmOptionQuotes(QWidget* Owner = nullptr);
  ~TfrmOptionQuotes() override;

  std::string GetTabCaption() override { return Title(); }
  std::string GetWindowTitle() override { return Title(); }
  std::string GetDescription() override;
  std::string GetGroupName() override { return "Options"; }
  QToolBar* GetChildToolbar() override { return barTool_; }
  bool GetSelectedSymbol(TSymbolRec& Record) override;
  void GetTradeItems(TTradeItemArray& Items) override;
  void SetSymbol(const TSymbolRec& Record) override { ShowSymbol(Record); }
  void Update(std::int32_t Code, const std::string& Data) override;

  void ShowSymbol(const TSymbolRec& Symbol);
  // The window owns the strategy from here on.
  void ShowStrategy(std::unique_ptr<TOptionTradeDetail> Strategy, TUnderlyingAssetBase* Underlying);
  void SetUnderlying(const TSymbolRec& Symbol);
  void SetStreaming(bool On);
  void Refresh();
  void ArrangeLists();
  void ApplyView(const std::string& Name);
  // The checker timers' work (tests call them with a fake clock).
  void CheckCalls();
  void CheckPuts();
  void PlaceTrade(int Action);
  // The option the "Action" menu acts on: the selected put, else call.
  TOptionBase* SelectedOption() const;

  TUnderlyingAsset* Underlying() const { return underlying_; }
  TOptionTradeDetail* Strategy() const { return strategy_.get(); }
  bool Streaming() const { return streaming_; }
  bool ChainPending() const { return chainPending_; }
  bool QuotePending() const { return quotePending_; }
  const std::set<std::string>& StreamedCalls() const { return streamedCalls_; }
  const std::set<std::string>& StreamedPuts() const { return streamedPuts_; }
  const TOptionList& ShownCalls() const { return shownCalls_; }
  const TOptionList& ShownPuts() const { return shownPuts_; }
  IOptionRiskGraph* RiskGraph() const { return graph_.get(); }
  // How a cell of the calls or puts list is painted.
  TOptionCellLook CellLook(bool Calls, int Row, int Column, bool Selected, bool FocusedCell) const;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  std::string Title() const;
  void BuildToolbar();
  void BuildMenus();
  void BuildLists();
  // Price data, chart, option graphs and information of the target (the
  // "Action" menu's) or the selected option.
  void AddOptionCommands(QMenu* Menu, const std::string& Prefix, bool Target);
  void BuildStrategyPanel();
  void SymbolChosen(bool Found, const TSymbolRec& Symbol);
  void RequestRefresh();
  void ShowRefreshDown();
  void ShowDataBar();
  bool Passes(const TOptionBase& Option) const;
  void FilterOptions();
  void ShowEmptyNotes();
  void Redisplay(bool Calls);
  TOptionListRow RowOf(TOptionBase* Option, int Index) const;
  void ApplyStreamedQuote(const std::string& Data);
  void Check(bool Calls);
  void RefreshStrategyPanel();
  void HeaderClicked(int Column);
  void ConfigureView();
  void FillViewsMenu();
  void ShowHeader(const TVTHeader& Header);
  TVTHeader CurrentHeader() const;
  void PrepareActionMenu();
  void PrepareListMenu();
  void OpenFor(const std::function<void(const TSymbolRec&)>& Run, bool Target);
  void ReadSettings();
  void WriteSettings();
  // Stops streaming and keeps the settings; Tell sends the closing notice.
  void Close(bool Tell);

  TUnderlyingAsset* underlying_ = nullptr;
  int callsHeight_ = 0, callsWidth_ = 0;
  TOptionList shownCalls_{false}, shownPuts_{false};
  std::set<std::string> streamedCalls_, streamedPuts_;
  TOptionBase* target_ = nullptr;
  bool streaming_ = false;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
  TSymbolRec current_;
  bool syncScrolling_ = true;
  std::string viewName_;
  bool chainPending_ = false, quotePending_ = false;
  std::unique_ptr<TOptionTradeDetail> strategy_;
  bool strategyDataRequested_ = false;
  bool closed_ = false;

  QToolBar* barTool_ = nullptr;
  QToolButton* btnDataOnDemand_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  QToolButton* btnAction_ = nullptr;
  TFrameOptionFilters* filters_ = nullptr;
  QToolButton* btnStream_ = nullptr;
  QToolButton* btnCalls_ = nullptr;
  QToolButton* btnPuts_ = nullptr;
  QToolButton* btnVert_ = nullptr;
  QToolButton* btnHorz_ = nullptr;
  QToolButton* btnViews_ = nullptr;
  QMenu* actionMenu_ = nullptr;
  QMenu* listMenu_ = nullptr;
  QAction* actionsFor_ = nullptr;
  QAction* synchScroll_ = nullptr;
  TDatabar* databar_ = nullptr;
  QSplitter* splStrategy_ = nullptr;
  TResizePanel* listPanel_ = nullptr;
  QSplitter* splSeries_ = nullptr;
  TOptionRowsModel* callsModel_ = nullptr;
  TOptionRowsModel* putsModel_ = nullptr;
  QTreeView* calls_ = nullptr;
  QTreeView* puts_ = nullptr;
  QWidget* pnlStrategy_ = nullptr;
  TTransactionsFrame* transactions_ = nullptr;
  std::unique_ptr<IOptionRiskGraph> graph_;
  QTimer* tmrCallsChecker_ = nullptr;
  QTimer* tmrPutsChecker_ = nullptr;
};

void RegisterOptionQuotesWindow();
// The portfolio's road in: a window opened for a trade shows a copy of it
// as its strategy. Nothing for other windows or without a trade.
class TTradeDetailBase;
void HandOptionQuotesWindow(IOpenedWindow& Window, TTradeDetailBase* Trade);

}  // namespace mivo
