#pragma once
// The "Option Analysis" window: a child of the main frame in which the user
// builds, compares (up to six) and evaluates option strategies on one
// underlying. Its client area is the trade frame; the window adds one tool
// bar per kind of page, the symbol lookup and option filter, the analysis
// date with back-test mode, refresh and streaming through the router, the
// floating option tables, its view settings ("StrategyAnalysis"), the
// program-wide notifications about the underlying and the strategies, and
// the hand-over of a strategy to the paper-trade wizard and the broker.
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MivoKinds.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/TradeItems.h"
#include "core/forms/SubjectForms.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "portfolio/forms/PortfolioDetailForm.h"

class QAction;
class QDateEdit;
class QDoubleSpinBox;
class QMenu;
class QToolBar;
class QToolButton;

namespace mivo {

class IFloatingOptionTables;
class TAnalysisFrameLink;
class TDatabar;
class TFrameOptionFilters;
class TFrameSymbolLookup;
class TFrameTrade;
class TOptionBase;
class TOptionTradeDetail;
class TTradeDetailBase;
class TUnderlyingAssetBase;
struct TOptionModelSettings;
struct TPortfolioWindowRequest;

// What the window reaches outside its own libraries. Unset members fall back
// to the program's own services; tests put fakes in.
struct TOptionAnalysisHooks {
  // The floating option tables window, owned by the analysis window; it
  // tells the observer 154 when the user closes it. Unset: no tables.
  std::function<std::unique_ptr<IFloatingOptionTables>(QWidget* Owner, IObserver* Observer)> FloatingTables;
  // The graph properties dialog; true for OK. Unset: the program's dialog.
  std::function<bool(QWidget* Owner)> GraphProperties;
  // The paper-trade wizard on the strategy; true for OK, with whether its
  // open-portfolio box was checked and the chosen portfolio. Unset: the
  // program's wizard.
  std::function<bool(TOptionTradeDetail& Strategy, bool& OpenPortfolio, std::int32_t& PortfolioId)> PaperTrade;
  // The option model dialog on a record; true for OK with the choices in it.
  std::function<bool(QWidget* Owner, TOptionModelSettings& Settings)> OptionModel;
  // The manual volatility dialog on the underlying; true for OK.
  std::function<bool(QWidget* Owner, TUnderlyingAssetBase& Underlying)> ManualVolatilities;
  // Symbols and underlyings (the symbols store, the router, the registry).
  std::function<bool(const TSymbolRec&)> SymbolKnown;
  std::function<void(const TSymbolRec&, IObserver* Receiver)> FetchSymbol;
  std::function<TUnderlyingAssetBase*(const TSymbolRec&)> UnderlyingOf;
  std::function<std::unique_ptr<TUnderlyingAssetBase>(const TSymbolRec&)> MakeBackTestCopy;
  // The last day of the symbol's local price history; 0 without.
  std::function<std::int32_t(const TSymbolRec&)> LastPriceDay;
  // The portfolio detail window for a paper trade's portfolio.
  std::function<void(std::int32_t PortfolioId)> ShowPortfolio;
  std::function<void(int Context)> ShowHelp;
};
TOptionAnalysisHooks& OptionAnalysisHooks();

class TfrmOptionAnalysis : public TSubjectForm,
                           public IOpenedWindow,
                           public ITradeItemProvider,
                           public ISymbolProvider,
                           public IChildToolbar,
                           public IPageActivation,
                           public IPortfolioRequestWindow {
  Q_OBJECT
public:
  static constexpr const char* kClassCaption = "Option Analysis";
  static constexpr const char* kSettingsName = "StrategyAnalysis";

  explicit TfrmOptionAnalysis(QWidget* Owner = nullptr);
  ~TfrmOptionAnalysis() override;

  // Slots of the subject form.
  std::string GetTabCaption() override { return Title(); }
  std::string GetWindowTitle() override { return Title(); }
  std::string GetGroupName() override { return "Options"; }
  bool GetModified() override;
  bool CloseQuery() override;
  void Update(std::int32_t Kind, const std::string& Data) override;
  // From the observed strategies, floating tables and router.
  void ObserverUpdate(std::int32_t Kind, const std::string& Data);

  // The window interfaces of the main frame.
  void GetTradeItems(TTradeItemArray& Items) override { GetTradeItems(Items, 0); }
  void GetTradeItems(TTradeItemArray& Items, int Action);
  bool GetCurrentSymbol(TSymbolRec& Symbol) override;
  QToolBar* GetChildToolbar() override;
  void PageHidden() override { HideToolWindows(); }
  void PageShown() override { ShowToolWindows(); }
  void HideToolWindows();
  void ShowToolWindows();

  // What the portfolio interface calls, in its order.
  void SetSymbol(const TSymbolRec& Record) override;
  void LoadTradeDetail(const TTradeDetailBase& Detail);
  void AddComparedStrategy(const TTradeDetailBase& Detail);
  void SetSaveAllowed(bool Allowed);
  void ActivateView(const std::string& Name);
  void StartBackTestAt(const std::string& Text);
  // The whole request of a portfolio-interface opener.
  void TakeRequest(const TPortfolioWindowRequest& Request) override;

  // Commands.
  void RefreshData();
  void RequestData();
  void StepAnalysisDate(int Direction);
  void AnalysisDateChanged();
  void SetBackTestMode(bool On);
  void SetStreaming(bool On);
  void RecordAsPaperTrade();
  void ShowOptionModel();
  void ApplyOptionModel(const TOptionModelSettings& Settings);
  void ShowInformation();
  void ShowManualVolatilities();
  void ShowGraphProperties();
  void PlaceTrade(int Action);
  void PageChanged();
  void SymbolChanged(bool Valid, const TSymbolRec& Symbol);
  void LookupStateChanged(bool Enabled);

  TFrameTrade* Frame() const { return frame_; }
  TAnalysisFrameLink& Link() const { return *link_; }
  IFloatingOptionTables* FloatingTables() const { return tables_.get(); }
  TFrameSymbolLookup* Lookup() const { return lookup_; }
  bool InBackTest() const { return backTest_; }
  bool QuotesPending() const { return quotesPending_; }
  bool ChainPending() const { return chainPending_; }
  bool SaveAllowed() const { return saveAllowed_; }
  int HelpContext() const { return helpContext_; }
  std::int32_t AnalysisDay() const;
  void SetAnalysisDay(std::int32_t Day, bool FireChange);
  QMenu* ContextMenu() const { return pmnuContext_; }
  QMenu* ActionMenu() const { return mnuAction_; }
  QToolBar* Toolbar(int PageKind) const {
    return toolbars_[PageKind < tpStrategy || PageKind > tpSummary ? static_cast<int>(tpStrategy) : PageKind];
  }

protected:
  void FormClose() override;
  void showEvent(QShowEvent* Event) override;

private:
  class TObserverLink : public IObserver {
  public:
    explicit TObserverLink(TfrmOptionAnalysis& W) : w_(W) {}
    void Update(std::int32_t Kind, const std::string& Data) override { w_.ObserverUpdate(Kind, Data); }

  private:
    TfrmOptionAnalysis& w_;
  };

  std::string Title() const;
  // The window's caption (and the main window's with it) follows Title.
  void RefreshTitle();
  QAction* MakeAction(const char* Name, const char* Caption, std::function<void()> Run, bool Checkable = false);
  QToolBar* NewBar(const char* Caption, const char* Name);
  QToolButton* ActionButton(QToolBar* Bar);
  void BuildToolbars();
  void BuildMenus();
  void LoadSettings();
  void SaveSettings();
  void ApplyOptionFilter(const std::string& Name);
  void ApplyLayout();
  bool SameAsCurrent(const TSymbolRec& Symbol) const;
  bool DataCheckPasses(bool Quick);
  void RequestAfterSymbol(bool Direct);
  void ClearPending(bool Quotes, bool Chain);
  void ShowRefreshDown();
  void AttachToRemoteData();
  void DetachFromRemoteData();
  void PrepareMenuContext();
  void UpdateActions();
  void SetActionShown(QAction* Action, bool Shown);
  void ShowPageToolbar();
  void GraphsScaled();
  void CloseIfDeleted(const std::string& Trade);
  void SharedNotice(std::int32_t Kind, const std::string& Data);
  void AfterStrategiesChanged();
  std::unique_ptr<TOptionTradeDetail> CopyDetail(const TTradeDetailBase& Detail) const;

  TObserverLink observer_{*this};
  std::unique_ptr<IFloatingOptionTables> tables_;
  TFrameTrade* frame_ = nullptr;
  TAnalysisFrameLink* link_ = nullptr;
  TDatabar* databar_ = nullptr;
  std::array<QToolBar*, 3> toolbars_{};
  TFrameSymbolLookup* lookup_ = nullptr;
  TFrameOptionFilters* filters_ = nullptr;
  QDateEdit* deAnalysisDate_ = nullptr;
  QDoubleSpinBox* edStdDevs_ = nullptr;
  QToolButton* crosstabViewButton_ = nullptr;
  QToolButton* summaryViewButton_ = nullptr;
  QMenu* mnuAction_ = nullptr;
  QMenu* mnuActionsFor_ = nullptr;
  QMenu* pmnuContext_ = nullptr;
  // Toolbar items that are widgets, shown with their actions.
  QAction* filterItem_ = nullptr;
  QAction* dateItem_ = nullptr;
  QAction* crosstabViewItem_ = nullptr;
  std::vector<QAction*> actions_;
  QAction *actSave_, *actSaveAs_, *actRecordasPaperTrade_, *actOptionModel_, *actClearAll_, *actBackTest_,
      *actPriceData_, *actOptionGraphs_, *actInformation_, *actManualVolatilities_, *actProperties_, *actConfigure_,
      *actHelp_, *actStream_, *actAddTable_, *actRemoveTable_, *actCalls_, *actPuts_, *actVert_, *actHorz_,
      *actTransactions_, *actFloatingTables_, *actPriceCharts_, *actTarget_, *actGreeks_, *actZoom_,
      *actResetScales_, *actNudgeDown_, *actCenter_, *actNudgeUp_, *actDateDown_, *actDateUp_, *actBuy_, *actSell_,
      *actRefresh_;
  QAction *mnuAdjust_, *mnuAddToStrategy_, *mnuClear_, *mnuPriceData_, *mnuOptionsGraph_, *mnuInformation_;

  bool saveAllowed_ = false;
  bool backTest_ = false;
  bool changingPage_ = false;
  bool quotesPending_ = false;
  bool chainPending_ = false;
  bool attachedToRouter_ = false;
  bool suppressLookup_ = false;
  bool closed_ = false;
  int helpContext_ = 14200;
  TSymbolRec contextSymbol_;
  TOptionBase* contextOption_ = nullptr;
  std::string settingsFolder_;
};

// Registers the window class the main frame opens by the caption "Option Analysis".
void RegisterOptionAnalysisWindow();

}  // namespace mivo
