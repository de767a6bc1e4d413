#pragma once
// The pre-computed results frame: the scan service's lists of one market,
// as a two-level tree (groups and their lists) or a flat grid, and the
// chosen list's results in the scan results display below.
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TCountryGroupList;
class TDownloadList;
class TFrameScanResultsDisplay;

inline constexpr const char* kNoResultsAvailable = "No results available";

class TFramePrecomputedResults : public QWidget, public IObserver {
  Q_OBJECT
public:
  explicit TFramePrecomputedResults(QWidget* Parent = nullptr);
  ~TFramePrecomputedResults() override;

  // 0 the tree, 1 the grid.
  void SetViewMode(int Mode);
  int ViewMode() const { return viewMode_; }
  void SetCountry(const std::string& Market);
  void LoadCurrentCatalogue() { LoadCatalogue(0); }
  void LoadCatalogue(TDateTime Date);
  TDateTime SearchDate() const;
  // Kind 252: the markets changed.
  void Update(std::int32_t Kind, const std::string& Data) override;

  TCountryGroupList& Catalogue() { return *catalogue_; }
  TDownloadList* SelectedList() const { return selected_; }
  // The lists folder of the catalogue ("PrecomputedLists/" beside the program unless set).
  std::string Folder;

  std::function<void(const TSymbolRec& Symbol, int Row)> OnSymbolSelected;
  std::function<void(const std::string& ListName, const std::string& GroupName)> OnWebItemClick;
  std::function<void(int Count)> OnEmptyList;
  std::string AdditionalSeries, RemovedSeries;
  // The markets the user chose in the symbol settings; swappable in tests.
  static inline std::function<std::vector<std::string>()> ChosenMarketsOf;
  static std::vector<std::string> ChosenMarkets();

  QWidget* pnlTop;
  QComboBox* cbxCountry;
  QCheckBox* chkOptionablesOnly;
  QCheckBox* chkUseLastDate;
  QDateEdit* dtSearchDate;
  QComboBox* cbxScanCompression;
  QWidget* pnlLists;
  QTreeWidget* vdtLists;
  // Over the empty list: why there is nothing to show.
  QLabel* lblNoLists = nullptr;
  // Over the empty symbols: what fills them.
  QLabel* lblNoSymbols = nullptr;
  QTableWidget* gvPrecompLists;
  QWidget* pnlSymbols;
  TFrameScanResultsDisplay* FrameScanResultsDisplay1;
  QTimer Timer1;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void CatalogueLoaded();
  void FillCountryBox();
  void Rebuild();
  void ShowResults();
  void OpenSelectedList();
  void ListLoaded(TDownloadList* List);
  void TimerTick();
  void FillWebItems();
  void SelectRowsNamed(const std::string& Name);
  void EmptyDisplay();
  void ReleaseLists();
  TDownloadList* FindListInGroup(const std::string& Group, int Index) const;
  std::string FocusedListName() const;
  std::string ChosenMarket() const;
  void CountryClick();
  void SettingsClick();
  void UseLastDateClick();

  std::unique_ptr<TCountryGroupList> catalogue_;
  TDownloadList* selected_ = nullptr;
  std::string userMarket_, initialMarket_, pendingMarket_, pendingListName_;
  int viewMode_ = 0;
  bool filling_ = false;
};

}  // namespace mivo
