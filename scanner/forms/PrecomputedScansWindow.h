#pragma once
// The pre-computed scans window: the scan service's daily lists by market,
// list type and group, the results of one list or of the securities common
// to several ticked lists, shown in a filtered grid and saved as ".msr".
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/TradeItems.h"
#include "core/forms/SubjectForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "scanner/ScannerResults.h"
#include "scanner/forms/PrecomputedIntersection.h"
#include "scanner/forms/PrecomputedScanResults.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTabBar;
class QTableView;
class QTextBrowser;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TCountryGroupList;
class TDownloadList;

class TfrmPrecomputedScans : public TSubjectForm,
                             public IRefreshableWindow,
                             public ITradeItemSource,
                             public ISelectedSymbolSource,
                             public IChildToolbar {
  Q_OBJECT
public:
  explicit TfrmPrecomputedScans(QWidget* Owner = nullptr);
  ~TfrmPrecomputedScans() override;

  std::string GetTabCaption() override { return "Pre-computed Scans"; }
  std::string GetWindowTitle() override { return "Pre-computed Scans"; }
  std::string GetDescription() override { return "Pre-computed Scans"; }
  std::string GetGroupName() override { return "Scanners"; }
  void Update(std::int32_t, const std::string&) override {}

  void SelectList(const std::string& Market, const std::string& ListName, const std::string& ListType);
  void SelectListFiltered(const std::string& Market, const std::string& ListName, const std::string& MarketCap,
                          const std::string& ListType);
  void Refresh() override;
  void BuildTree();
  void ShowFocusedList();
  void ShowIntersection();
  // A click on a list row's state image.
  void ToggleRow(QTreeWidgetItem* Row);
  void ClearIntersection();
  void DeleteOfflineContent();
  void SaveSearchResults();
  void PrepareActionMenu();
  TDateTime SearchDate() const;
  // The state image of a list row: 0, 1 or 4; -1 for a group row.
  int StateOf(QTreeWidgetItem* Row) const;
  std::string ResultsHeader() const;
  int Period() const;
  // The hint over a group row's information picture; empty elsewhere.
  std::string GroupHintAt(const QPoint& ViewportPoint) const;
  // The rectangle of a group row's picture before its name, empty without one.
  QRect GroupPictureRect(QTreeWidgetItem* Group) const;
  // The services the main window asks of its active child: the focused
  // symbol, one trade item of it (count 1, no amounts), a refresh.
  bool GetSelectedSymbol(TSymbolRec& Record) override;
  void GetTradeItems(TTradeItemArray& Items) override;
  QToolBar* GetChildToolbar() override { return barPrecomputed; }

  QToolBar* barPrecomputed;
  QToolButton* btnRefresh;
  QToolButton* btnAction;
  QMenu* mnuAction;
  QMenu* mnuActionsFor;
  QAction *mitmDeleteOffline, *mitmSaveResults, *mitmPrintResults, *mitmBuy, *mitmSell;
  QAction *mitmVolatilityChart, *mitmOptionAnalysis, *mitmOptionsChain;
  QComboBox* cboMarket;
  QDateEdit* deDate;
  QCheckBox* chkOptionablesOnly;
  QCheckBox* chkUseCurrentData;
  QComboBox* cboCompression;
  QLabel* lblListsHeader;
  QTabBar* sSuperGroups;
  QTreeWidget* tlStandard;
  QWidget* pnlIntersection;
  QListWidget* lstIntersection;
  QPushButton* btnClear;
  QLabel* lblResultsHeader;
  QTextBrowser* frmEmbeddedHelp;
  TScanResultsFrame* frmResults;
  QSplitter* splMain;

  std::unique_ptr<TCountryGroupList> Catalogue;
  std::unique_ptr<TScanerResult> IntersectionResult;
  TScanIntersectionHandler Handler;
  // The help context of the focused list row (0 once a row is focused).
  int ListHelpContext = 2901;
  TDownloadList* CurrentList = nullptr;
  bool Updating = false;
  bool Downloading = false;
  std::string RequestedMarket, RequestedList, RequestedListType;
  bool SelectionRequested = false;
  std::string MarketCapFilter;
  std::string PreferredMarket = "United States";
  // Today, swappable in tests.
  static inline std::function<TDateTime()> TodayOf;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void CatalogueLoaded();
  void SetDateControls();
  void FocusRowNamed(const std::string& Name);
  void ShowListResults(TDownloadList* List);
  void PeriodOrFlagChanged();
  void ShowEmbeddedHelp(const std::string& ListName);
  QPoint PressedAt_;
  std::string ActiveTab() const;
};

void RegisterPrecomputedScansWindow();
// Opens the window (or brings the open one forward) on a list of a market;
// the start page's panels call these.
TfrmPrecomputedScans* OpenPrecomputedScan(const std::string& Market, const std::string& ListName,
                                          const std::string& ListType);
TfrmPrecomputedScans* OpenPrecomputedScanFiltered(const std::string& Market, const std::string& ListName,
                                                  const std::string& MarketCap, const std::string& ListType);

}  // namespace mivo
