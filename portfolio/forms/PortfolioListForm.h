#pragma once
// The portfolio list: every portfolio of every account with its main values,
// from which a portfolio's detail window is opened.
#include <QTableWidget>
#include <QToolBar>
#include <QWidget>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/forms/SubjectForms.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/forms/ConsolidatedPortfolioAccount.h"
#include "portfolio/forms/AllocationPie.h"
#include "settings/NeighbourServices.h"
#include "watchlists/WatchListUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

// Pages of the printed listing: whole pages of rows, at least one.
int AccountListingPageCount(int rows, int rowsPerPage);
// The listing's row height and rows per page on the program's printer as it
// is set now.
struct TAccountListingMetrics {
  int RowHeight = 1;
  int RowsPerPage = 1;
};
TAccountListingMetrics AccountListingMetrics();

class TfrmPortfolioList : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TfrmPortfolioList(QWidget* owner = nullptr);
  ~TfrmPortfolioList() override;

  std::string GetTabCaption() override { return "Portfolios"; }
  std::string GetWindowTitle() override { return "Portfolios"; }
  std::string GetGroupName() override { return "Portfolio"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  void Update(std::int32_t code, const std::string& data) override;
  void RefreshWindow() override { Reload(); }
  bool CloseQuery() override;

  // Loads the accounts with their portfolios again and refills the grid.
  void Reload();
  // A new account or portfolio joins the loaded ones, which keep their state.
  void AddAccount(std::int32_t id);
  void AddPortfolio(std::int32_t id);
  // Fresh entries over the loaded accounts, the grid, the footer and the pies.
  void RefreshView();
  void Rebuild();
  // Opens the focused entry's detail window.
  void OpenPortfolio();
  // The creation dialog; the new account and portfolio arrive by broadcast.
  void NewPortfolio();
  void EditPortfolio();
  void DeletePortfolio();
  // The footer's sums over the included entries.
  void UpdateFooter();
  // Both pies over the included entries, in the display currency.
  void RebuildPies();
  // Gives the entries and their positions their slice colours.
  void AssignColours();
  // Values in the pies are converted into this currency.
  void SetDisplayCurrency(const std::string& code);
  const std::string& DisplayCurrency() const { return currency_; }
  TAllocationPie* PortfoliosPie() const { return portfoliosPie_; }
  TAllocationPie* SymbolsPie() const { return symbolsPie_; }

  // The quote list: one group per included entry, one row per open position.
  void RefreshQuoteList(bool reload);
  // A quote arrived: the first row of that symbol in tree order shows it.
  void UpdateSymbolPrice(const std::string& symbolKey);
  QTreeWidget* QuoteTree() const { return quotes_; }
  QTabWidget* Pages() const { return pages_; }
  // Prints the quote list as the "Account Listing".
  void PrintAccountListing();
  // The focused position row's symbol commands; nothing without one.
  enum TSymbolCommand { scPriceData, scFundamentalData, scPriceChart, scVolatilityChart, scTradeAnalysis,
                        scOptionsChain, scInformation };
  void RunSymbolCommand(TSymbolCommand command);
  // Captions and enabling of the Action and quote menus.
  void UpdateActionMenus();
  QMenu* ActionMenu() const { return actionMenu_; }
  // Live quotes for the quote list, or the quotes of the last refresh.
  void SetStreaming(bool on);
  bool Streaming() const { return streaming_; }
  // The Refresh command: the position quotes, then the broker entries' data.
  void Refresh();
  // Asks for a quote of every own position and waits for them with the
  // Refresh button down.
  void RequestPositionData();
  bool AwaitingData() const { return !awaiting_.empty(); }
  // Sorts the position rows by a quote-list column; again: the other way.
  void SortBy(int column);
  QMenu* QuoteMenu() const { return quoteMenu_; }
  // The quote list's saved column views: the named one shown (the shown one
  // kept first), and the Configure View dialog over them.
  void SelectView(const std::string& name);
  void ConfigureView();
  const std::string& CurrentView() const { return currentView_; }

  const std::vector<TConsolidatedPortfolioAccount>& Entries() const { return entries_; }
  QTableWidget* Grid() const { return grid_; }
  QTableWidget* Footer() const { return footer_; }

private:
  TAccountList accounts_;
  std::vector<TConsolidatedPortfolioAccount> entries_;
  QToolBar* toolbar_ = nullptr;
  TConsolidatedPortfolioAccount* Focused();
  QTableWidget* grid_ = nullptr;
  QTableWidget* footer_ = nullptr;
  QAction* actOpen_ = nullptr;
  QAction* actEdit_ = nullptr;
  QAction* actDelete_ = nullptr;
  bool filling_ = false;
  void BuildPieMenu();
  void BuildCurrencyMenu();
  std::string currency_, currencyDescription_, currencySign_;
  TAllocationPie* portfoliosPie_ = nullptr;
  TAllocationPie* symbolsPie_ = nullptr;
  QMenu* pieMenu_ = nullptr;
  QToolButton* currencyButton_ = nullptr;
  // What a position row shows.
  struct TQuoteRow {
    int Entry = -1, Position = -1;
    TWatchListQuote* Quote = nullptr;
    bool HasLocalSecurity = false;
    bool Broker = false;
  };
  const TQuoteRow* FocusedQuoteRow() const;
  void BuildActionMenu();
  QMenu* actionMenu_ = nullptr;
  QMenu* actionsFor_ = nullptr;
  QMenu* quoteMenu_ = nullptr;
  QAction* actPrint_ = nullptr;
  QAction* sepActions_ = nullptr;
  QAction* actStream_ = nullptr;
  QTimer* flashTimer_ = nullptr;
  std::vector<TWatchListQuote*> flashing_;  // not owned
  bool streaming_ = false;
  bool attached_ = false;  // to the remote-data router
  std::set<std::string> awaiting_;  // symbol keys of positions without their quote yet
  QAction* actRefresh_ = nullptr;
  void CheckDataComplete();
  int sortColumn_ = -1;
  bool sortAscending_ = true;
  void FlashTick();
  void ApplySort();
  void WriteQuoteRow(QTreeWidgetItem* item, const TQuoteRow& row);
  TQuoteGroupList groups_;
  std::vector<TQuoteRow> quoteRows_;
  QTabWidget* pages_ = nullptr;
  QTreeWidget* quotes_ = nullptr;
  std::string currentView_;
  QToolButton* viewButton_ = nullptr;
  QAction* actConfigure_ = nullptr;
  void BuildViewMenu();
  void SaveCurrentView();
};

// Registers the window class the main frame's "Portfolio Manager" opens.
void RegisterPortfolioListWindow();

}  // namespace mivo
