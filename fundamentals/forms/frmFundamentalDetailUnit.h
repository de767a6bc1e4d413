#pragma once
// The fundamental detail window: one stock's fundamentals on seven pages
// (overview, experts, statements, reported data, ratios, comparison and
// events), read through one access object, with missing data asked of the
// data service and reloaded when the update queue has written it.
#include <QToolBar>

#include <functional>
#include <memory>
#include <string>

#include "core/QuoteDataUnit.h"
#include "core/forms/SubjectForms.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/MemoryData.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;

namespace mivo {

class TFrameSymbolLookup;
class TFundamentalComparisonPage;
class TFundamentalCriteriaFrame;
class TFundamentalEventsCalendar;
class TFundamentalExpertDetailFrame;
class TFundamentalStatementsPage;
class TMemoryDataModel;
class TSorvaneFundKeyFrame;

// A frame of the overview page made outside this library (the start pages'
// information frames): its widget and what it does with the window's symbol.
struct TOverviewFrame {
  QWidget* Widget = nullptr;
  // The window's stock changed (or came again from the update queue).
  std::function<void(const TSymbolRec& Symbol)> LoadSymbol;
  // Notification 60 or 62 named this symbol: a frame showing it reloads.
  std::function<void(const TSymbolRec& Symbol)> SymbolDataChanged;
};
using TOverviewFrameFactory = std::function<TOverviewFrame(QWidget* Parent)>;

// What the program puts into the overview page. A slot left empty shows an
// empty panel of the frame's name.
struct TFundamentalOverviewFrames {
  TOverviewFrameFactory QuoteDetail;  // "Quote Detail", 165 pixels high, overview-grid mode
  TOverviewFrameFactory KeyChart;     // the key chart: tabs hidden, key figures shown, no market wrap
  TOverviewFrameFactory News;         // "News Headlines": LoadSymbol loads the stock's headlines
  TOverviewFrameFactory Articles;     // the articles list, loaded when made
};
TFundamentalOverviewFrames& FundamentalOverviewFrames();

// A box captioned for the frame the factory makes (an empty widget without
// one), the frame named "Name" and the box "pnl" + Name.
QWidget* OverviewFrameSlot(QWidget* Parent, const TOverviewFrameFactory& Factory, const char* Name,
                           const char* Caption, TOverviewFrame& Frame);

// Keeps the caption a window was opened under (by which its opener finds it
// again) and shows its own title instead; for changeEvent.
void KeepOpenedCaption(QWidget* Window, QEvent* Event, const char* Title, std::string& Opened);

class TfrmFundamentalDetail : public TSubjectForm,
                              public IOpenedWindow,
                              public IWindowToolbar,
                              public ITradeItemSource {
  Q_OBJECT
public:
  static constexpr const char* kClassCaption = "Fundamental";
  enum TPage { pgOverview, pgExperts, pgStatements, pgReportedData, pgRatios, pgComparison, pgEvents };
  static constexpr int kPageCount = 7;
  // The help context of each page.
  static constexpr int kHelpContexts[kPageCount] = {0, 20065, 20069, 20075, 20071, 20080, 20083};

  explicit TfrmFundamentalDetail(QWidget* Owner = nullptr);
  ~TfrmFundamentalDetail() override;

  // The entry point of every opener: the stock, the page to show and the
  // report item to position on (pages 2 and 3; -1 none).
  void ShowSymbol(const TSymbolRec& Symbol, int Page, int Item);

  // IOpenedWindow: "Page" and "Item" are kept for the symbol that follows.
  void SetOption(const std::string& Option, int Value) override;
  void SetSymbol(const TSymbolRec& Record) override;
  bool ShowsSymbol(const TSymbolRec& Record) override;
  void AddSymbol(const TSymbolRec& Record) override;

  std::string GetTabCaption() override { return Caption_; }
  // The caption the window was opened under, by which its opener finds it again.
  std::string GetWindowTitle() override { return OpenedCaption_.empty() ? Caption_ : OpenedCaption_; }
  std::string GetDescription() override;
  std::string GetGroupName() override { return "Fundamentals"; }
  QToolBar* GetChildToolbar() override { return barTools_; }
  void GetTradeItems(TTradeItemArray& Items) override;

  // The update queue wrote the symbol's data.
  void ChangeSymbol(const TSymbolRec& Symbol) override;
  // 3 caption, 60/62 the key chart's symbol, 231 settings changed.
  void Update(std::int32_t Kind, const std::string& Data) override;

  // Refresh (btnGo), the whole history (mnuSettings) and "Download Custom" (mnuCustom).
  void Refresh();
  void RequestWholeHistory();
  void RequestCustom();

  const TFundamentalData& Data() const { return Data_; }
  bool PagesLoaded() const { return PagesLoaded_; }
  int HelpContext() const { return HelpContext_; }
  QTabWidget* Pages() const { return PageControl_; }
  TFundamentalComparisonPage* Comparison() const { return Comparison_; }
  TFundamentalStatementsPage* Statements() const { return Statements_; }
  TFrameSymbolLookup* Lookup() const { return FrameSymbolLookup_; }
  QLabel* DateText() const { return mnuDate_; }
  QMenu* GoMenu() const { return goMenu_; }

protected:
  void FormClose() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void SymbolSelected(bool Valid, const TSymbolRec& Symbol);
  void LoadSymbol(const TSymbolRec& Symbol);
  void ClearFrames();
  void LoadLists(int Page, int Item);
  void LoadPages(int Page, int Item);
  void ShowReportedItem();
  void ShowRatioItem();
  void LoadRatioItems();
  void LoadEventTypes();
  void FilterEvents();
  void ShowDataDate();
  bool IsStock(const TSymbolRec& Symbol) const;
  void RequestHistory(std::int32_t From, std::int32_t Months);
  void RequestEvents(std::int32_t CallType);
  // Allowed: the answer of the remote-check question already given for this step.
  void CheckEvents(bool Allowed);
  void SyncLookupSymbol();
  void RequestQuote();
  void LoadNews();
  void UpdateCaption();
  void PageChanged(int Index);
  QWidget* BuildOverview();
  QWidget* BuildReportedData();
  QWidget* BuildRatios();
  QWidget* BuildEvents();

  TFundamentalData Data_;
  std::unique_ptr<TQuote> Quote_;
  std::string Caption_ = "Fundamental";
  std::string OpenedCaption_;
  bool SuspendItemLoads_ = false;
  bool PagesLoaded_ = false;
  bool RouterAttached_ = false;
  int PendingPage_ = 0;
  int PendingItem_ = -1;
  int HelpContext_ = 0;

  QToolBar* barTools_;
  QToolButton* btnGo_;
  QMenu* goMenu_;
  QAction* mnuSettings_;
  QAction* mnuCustom_;
  TFrameSymbolLookup* FrameSymbolLookup_;
  QLabel* mnuDate_;
  QTabWidget* PageControl_;

  TOverviewFrame QuoteDetailFrame_, KeyChartFrame_, NewsFrame_, ArticlesFrame_;
  TSorvaneFundKeyFrame* FundKeyFrame_ = nullptr;
  TFundamentalExpertDetailFrame* Experts_ = nullptr;
  TFundamentalStatementsPage* Statements_ = nullptr;
  TFundamentalComparisonPage* Comparison_ = nullptr;

  TMemoryData mdRawData_, mdRatioGroup_, mdRatioItem_;
  TMemoryDataModel* rawModel_ = nullptr;
  TMemoryDataModel* groupModel_ = nullptr;
  TMemoryDataModel* ratioModel_ = nullptr;
  QTableView* grdRawData_ = nullptr;
  QTableView* grdRatioGroup_ = nullptr;
  QTableView* grdRatioItem_ = nullptr;
  TFundamentalCriteriaFrame* ReportedDataFrame_ = nullptr;
  TFundamentalCriteriaFrame* RatioFrame_ = nullptr;
  QListWidget* clbEventTypes_ = nullptr;
  TFundamentalEventsCalendar* EventsFrame_ = nullptr;
};

// Opens (one per caption "Fundamental (" + description + ")") the detail
// window on a page and shows the stock there.
TSimpleSubjectForm* OpenFundamentalPage(const TSymbolRec& Symbol, int Page, int Item);

// The window class "Fundamental" and the main frame's page commands: the
// dialog classes "TfrmFundamentalPage:0" to ":6" ask "Enter Symbol" and open
// that page.
void RegisterFundamentalDetail();

}  // namespace mivo
