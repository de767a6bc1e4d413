#pragma once
// The broker account view: one trading account of a broker plug-in, its
// balances, positions with their pie, open orders, order history and
// activity, narrowed to one market and a start date. The account owns the
// records; the window shows them and hands trading to the broker manager.
#include <QToolBar>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/forms/SubjectForms.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "settings/NeighbourServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QDateEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace mivo {

// A read-only grid over a data source: the columns show values by index
// and the filter's conditions all hold for a shown record.
class TBrokerGrid : public QTreeWidget, public IBrokerGridView {
  Q_OBJECT
public:
  enum TKind { ckText, ckCurrency, ckInteger, ckDateTime, ckImage };
  struct TColumn {
    const char* Caption;
    int Index;
    int Width;  // 0: automatic
    bool Hidden;
    TKind Kind;
  };
  using TCondition = std::function<bool(const TBrokerRecord&)>;
  TBrokerGrid(const char* name, std::vector<TColumn> columns, QWidget* parent);
  void Bind(TBrokerDataSource* source) { source_ = source; }
  TBrokerDataSource* Source() const { return source_; }
  void SetFilter(std::vector<TCondition> conditions) { filter_ = std::move(conditions); }
  void Refill();
  // The record of the focused top row, or nil.
  const TBrokerRecord* FocusedRecord() const;
  int FocusedIndex() const;
  // The text of a column by caption in a row ("" when absent).
  std::string CellText(int row, const char* caption) const;
  static std::string ValueText(const TBrokerValue& v, TKind kind);
  // The broker's adjustments: columns by value index, undone for the next account.
  int ColumnCount() const override { return static_cast<int>(columns_.size()); }
  int ColumnBinding(int column) const override;
  void SetColumnVisible(int column, bool visible) override;
  void ResetColumns();

protected:
  // The columns share the width in the proportions of their widths.
  void resizeEvent(QResizeEvent* event) override;

private:
  void FitColumns();
  std::vector<TColumn> columns_;
  std::vector<bool> hidden_;  // as made
  TBrokerDataSource* source_ = nullptr;
  std::vector<TCondition> filter_;
};

class TfrmBrokerAccountView : public TSubjectForm, public IOpenedWindow, public IChildToolbar, public ITradeItemSource {
  Q_OBJECT
public:
  explicit TfrmBrokerAccountView(QWidget* owner = nullptr);
  ~TfrmBrokerAccountView() override;

  std::string GetTabCaption() override { return "Broker Accounts"; }
  std::string GetWindowTitle() override { return "Broker Accounts"; }
  std::string GetDescription() override { return "Broker Accounts"; }
  std::string GetGroupName() override { return "Broking"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  // The broker manager's and the current account's notifications.
  void Update(std::int32_t kind, const std::string& text) override;
  // The account by its key, then the market, as the frame's opener names them.
  void SetName(const std::string& accountKey) override;
  void SetOption(const std::string& option, int value) override;

  void SelectAccountAndMarket(TBrokerTradingAccount* account, int market);
  // The only account, or the default one of several.
  void SelectInitialAccount();
  // Nil: no account (the "Define new Account..." entry).
  void SelectAccount(TBrokerTradingAccount* account);
  void SelectMarket(int market);
  void ApplyFilters(int market, TDateTime since);
  void RebuildAssetPie();
  void RefreshAccountData(const std::string& argument);
  void DateChanged(TDateTime chosen);
  // The trade items for the frame's Buy and Sell.
  void GetTradeItems(TTradeItemArray& items) override;
  // A right click on the pie at that point.
  void PieClicked(const QPoint& at);

  TBrokerTradingAccount* CurrentAccount() const { return account_; }
  int CurrentMarket() const;
  TBrokerGrid* Grid(const char* name) const;
  TAllocationPie* Pie() const { return pie_; }
  QMenu* AccountMenu() const { return accountMenu_; }
  QMenu* MarketMenu() const { return marketMenu_; }
  QToolButton* AccountButton() const { return accountButton_; }
  QToolButton* MarketButton() const { return marketButton_; }
  QTabWidget* OrderPages() const { return orders_; }
  QDateEdit* DateCombo() const { return date_; }
  QMenu* PositionsMenu() const { return positionsMenu_; }
  QMenu* PieMenu() const { return pieMenu_; }
  QMenu* OpenOrdersMenu() const { return openOrdersMenu_; }
  QMenu* HistoryMenu() const { return historyMenu_; }
  int PiePositionKey() const { return pieKey_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FillAccountMenu();
  void AddAccountEntry(TBrokerTradingAccount* account, bool atTop);
  void Unbind();
  void PageChanged();
  void RefillGrids();
  // The order grid of the shown page tells the account its focused order,
  // whose events the detail grid then shows.
  void FocusOrderEvents();
  void BuildMenus();
  TBrokerPosition* PositionBySlice(int slice);
  TBrokerPosition* FocusedPosition();
  const TBrokerRecord* FocusedOrder(bool history) const;
  bool HasLocalSecurity(const TSymbolRec& symbol) const;
  void OpenChartFor(const TSymbolRec& symbol);
  void Trade(const TSymbolRec& symbol, std::uint8_t action);
  IBrokerIntegrationManager* Manager() const;

  TBrokerTradingAccount* account_ = nullptr;
  bool shown_ = false;
  int pieKey_ = -1;
  bool dateHandler_ = true;
  QToolBar* toolbar_ = nullptr;
  QToolButton* accountButton_ = nullptr;
  QToolButton* marketButton_ = nullptr;
  QMenu* accountMenu_ = nullptr;
  QMenu* marketMenu_ = nullptr;
  QAction* newAccount_ = nullptr;
  QDateEdit* date_ = nullptr;
  QTabWidget* orders_ = nullptr;
  TBrokerGrid* balances_ = nullptr;
  TBrokerGrid* openOrders_ = nullptr;
  TBrokerGrid* history_ = nullptr;
  TBrokerGrid* activity_ = nullptr;
  TBrokerGrid* positions_ = nullptr;
  TBrokerGrid* events_ = nullptr;  // the detail of the focused order
  QWidget* eventsPanel_ = nullptr;
  QSplitter* openOrdersPage_ = nullptr;
  QSplitter* historyPage_ = nullptr;
  bool refilling_ = false;
  TAllocationPie* pie_ = nullptr;
  QMenu* positionsMenu_ = nullptr;
  QMenu* pieMenu_ = nullptr;
  QMenu* openOrdersMenu_ = nullptr;
  QMenu* historyMenu_ = nullptr;
  std::string pendingKey_;
};

// Registers the window class the frame's "Broker Accounts" opens.
void RegisterBrokerAccountWindow();

}  // namespace mivo
