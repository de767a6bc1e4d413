#pragma once
// The start page's quote list: one of the user's watch lists as groups of
// live quotes, with chart opening, a symbol context menu, flashing changes
// and a check that every requested reply has come.
#include <QPersistentModelIndex>

#include <memory>
#include <string>
#include <vector>

#include "core/ChartPageUnit.h"
#include "core/MivoConstants.h"
#include "core/ObserverSubjectInterfaces.h"
#include "startpage/forms/StartPageFormBase.h"

class QAction;
class QComboBox;
class QMenu;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TGroupedWatchList;
class TWatchListQuote;


inline constexpr int kQuoteListPanelColumns = 18;
// The display field of each column and whether it starts visible.
struct TQuoteListPanelColumn {
  int Id;
  TMivoDisplayField Field;
  const char* Caption;
  const char* Hint;
  bool Visible;
};
const std::vector<TQuoteListPanelColumn>& QuoteListPanelColumns();
// The text a quote shows in a column of that field; empty after an error.
std::string QuoteListPanelCellText(TWatchListQuote& Quote, TMivoDisplayField Field);

class TfrmStartPageQuoteList : public TStartPageFormBase, public IObserver {
  Q_OBJECT
public:
  enum TAction { qaPriceData, qaFundamentalData, qaPriceChart, qaVolatilityCharts, qaTradeAnalysis, qaOptionsChain,
                 qaInformation, qaBuy, qaSell };

  explicit TfrmStartPageQuoteList(QWidget* Owner = nullptr);
  ~TfrmStartPageQuoteList() override;
  std::string ClassName() const override { return "TfrmStartPageQuoteList"; }
  void Refresh() override;
  void Update(std::int32_t Kind, const std::string& Text) override;
  void LoadSettings(TObjectFilerObject& Entry) override;
  void SaveSettings(TObjectFilerObject& Entry) override;

  void ChooseList();
  void RunAction(TAction Action);
  void OpenChartPages();
  TWatchListQuote* FocusedQuote() const;
  TWatchListQuote* QuoteOf(const QTreeWidgetItem* Item) const;
  void SortBy(int Column);
  void FlashTick();
  void CheckWaiting();

  QComboBox* cbxQuoteLists = nullptr;
  QTreeWidget* vdtQuotes = nullptr;
  QMenu* pmnuContext = nullptr;
  std::vector<QAction*> ContextItems;  // in TAction order
  QTimer* Timer1 = nullptr;
  QTimer* tmrCheckForWaiting = nullptr;
  std::unique_ptr<TGroupedWatchList> WatchList;
  std::vector<std::string> ExpandedGroups;
  std::vector<TWatchListQuote*> FlashList;
  TChartItemList ChartFiles;
  bool Waiting = false;
  // The chart icon cell pressed and the one under the mouse; none when invalid.
  QPersistentModelIndex PressedCell, HotCell;
  const TStartPageColumnView& ColumnView() const { return view_; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Rebuild();
  void ShowQuote(QTreeWidgetItem* Item);
  void UpdateContextMenu();
  void SortGroups();
  TStartPageColumnView view_;
  int sortColumn_ = -1;
  bool descending_ = false;
};

}  // namespace mivo
