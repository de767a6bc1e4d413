#pragma once
// The pre-computed scans window: the scan service's daily lists by market,
// list type and group, the results of one list or of the securities common
// to several ticked lists, shown in a filtered grid and saved as ".msr".
#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/forms/SubjectForms.h"
#include "scanner/ScannerResults.h"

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
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TCountryGroupList;
class TDownloadList;

// The grid's rows: the cell texts of every qualifying result row.
class TScanResultsRowsModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(Rows.size()); }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(Captions.size()); }
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  void Reset(std::vector<std::string> NewCaptions, std::vector<std::vector<std::string>> NewRows,
             std::vector<TScannerResultItem*> NewItems);

  std::vector<std::string> Captions;
  std::vector<std::vector<std::string>> Rows;
  std::vector<TScannerResultItem*> Items;  // the result row of each grid row
};

// One column filter: the cell must equal (or differ from) the value.
struct TColumnFilter {
  std::string Caption;
  bool Equal = true;
  std::string Value;
};

class TScanResultsFrame : public QWidget {
  Q_OBJECT
public:
  explicit TScanResultsFrame(QWidget* Parent = nullptr);

  // The fixed columns before the criteria.
  static constexpr int kSymbolColumn = 0, kDescriptionColumn = 1, kExchangeColumn = 2, kConstructionColumn = 3,
                       kFirstCriterionColumn = 4;

  void ShowResult(TScanerResult* Result, bool OptionablesOnly, int Period);
  void ShowResultFiltered(TScanerResult* Result, bool OptionablesOnly, const std::string& MarketCapFilter, int Period);
  void ClearResults();
  // "NONE" symbol and exchange when no row has the focus.
  void GetFocusedSymbol(TSymbolRec& Record) const;
  TScannerResultItem* FocusedRow() const;
  // The filters of the criterion columns now in force, ANDed.
  const std::vector<TColumnFilter>& Filters() const { return Filters_; }
  // The hint of a cell ("Price Chart for BHP", ...); empty for data cells.
  std::string HintOf(int Row, int Column) const;
  // The actions on the focused row, each after the symbol check.
  bool CheckSymbol(const TSymbolRec& Record);
  void OpenPriceChart();
  void OpenFundamentals();
  void OpenPriceData();
  void OpenVolatilityChart();
  // Buy (5) or Sell (6): one trade item of the focused symbol, count 1.
  void Trade(int Action);
  // The shown result rows in grid order.
  std::vector<TScannerResultItem*> ShownRows() const { return Model->Items; }

  QTableView* grdResults;
  TScanResultsRowsModel* Model;
  TScanerResult* Result = nullptr;
  int Period = 0;
  bool OptionablesOnly = false;
  std::string MarketCapFilter;

private:
  bool Passes(const std::vector<std::string>& Cells) const;
  void ActOnFocused(const std::function<void(const TSymbolRec&)>& Act);
  std::vector<TColumnFilter> Filters_;
};

// The securities common to several lists of the catalogue.
class TScanIntersectionHandler {
public:
  void SetCatalogue(TCountryGroupList* Catalogue) { Catalogue_ = Catalogue; }
  void SetCountry(const std::string& Country);
  const std::string& Country() const { return Country_; }
  // Ticks a list (group and scan name); fetches its results when needed.
  void AddList(const std::string& Group, const std::string& ScanName);
  void RemoveList(const std::string& Group, const std::string& ScanName);
  bool HoldsList(const std::string& Group, const std::string& ScanName) const;
  bool IsPending(const std::string& Group, const std::string& ScanName) const;
  int Count() const { return static_cast<int>(Lists_.size()); }
  std::vector<std::string> Captions() const;
  void Clear();
  // Rows of the first list whose symbol and exchange every other list holds,
  // with the criterion columns of all of them side by side.
  void Intersect(TScanerResult& Into) const;

  std::function<void()> OnListReady;
  std::function<void(const std::string& Caption, int Position)> OnListAdded;
  std::function<void(const std::string& Caption)> OnListRemoved;
  std::function<void()> OnListsReset;

private:
  struct TEntry {
    std::string Group, ScanName;
  };
  TDownloadList* ListOf(const TEntry& Entry) const;
  TCountryGroupList* Catalogue_ = nullptr;
  std::string Country_;
  std::vector<TEntry> Lists_;
};

class TfrmPrecomputedScans : public TSubjectForm {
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
  void Refresh();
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

  QToolButton* btnRefresh;
  QToolButton* btnAction;
  QMenu* mnuAction;
  QMenu* mnuActionsFor;
  QAction *mitmDeleteOffline, *mitmSaveResults, *mitmPrintResults, *mitmBuy, *mitmSell;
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
  TScanResultsFrame* frmResults;
  QSplitter* splMain;

  std::unique_ptr<TCountryGroupList> Catalogue;
  std::unique_ptr<TScanerResult> IntersectionResult;
  TScanIntersectionHandler Handler;
  TDownloadList* CurrentList = nullptr;
  bool Updating = false;
  bool Downloading = false;
  std::string RequestedMarket, RequestedList, RequestedListType;
  bool SelectionRequested = false;
  std::string MarketCapFilter;
  std::string PreferredMarket = "United States";
  // Today, swappable in tests.
  static inline std::function<TDateTime()> TodayOf;

private:
  void CatalogueLoaded();
  void SetDateControls();
  void FocusRowNamed(const std::string& Name);
  void ShowListResults(TDownloadList* List);
  void PeriodOrFlagChanged();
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
