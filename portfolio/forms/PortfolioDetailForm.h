#pragma once
// The portfolio detail window: one portfolio's positions, trades,
// transactions, orders and greeks on five pages, with the action menu from
// which every change is asked of the portfolio interface. The window never
// writes to the database; it rebuilds on the portfolio's notifications.
#include <QDateEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/forms/SubjectForms.h"
#include "portfolio/PortfolioClasses.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/StringTreeView.h"

class QMenu;
class QAction;

namespace mivo {

// The remembered row of one tree: its level (-1 none) and its object's id.
struct TFocusData {
  int Tag = 0;
  int Level = -1;
  std::int32_t ID = -1;
};

// What a node of a page stands for.
struct TPortfolioRow {
  std::uint8_t Kind = 0;  // Positions: 1 position, 2 trade, 3 transaction, 4 total; Trades/Greeks: 1 trade, 2 transaction
  TOpenPosition* Position = nullptr;
  TTradeBase* Trade = nullptr;
  TTransBase* Transaction = nullptr;
};

class TfrmPortfolioDetail : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TfrmPortfolioDetail(QWidget* owner = nullptr);
  ~TfrmPortfolioDetail() override;

  // Takes the portfolio and follows its notifications.
  void SetPortfolio(std::unique_ptr<TPortfolio> portfolio);
  TPortfolio* Portfolio() const { return portfolio_.get(); }

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetGroupName() override { return "Portfolio"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  // The main window's broadcast.
  void Update(std::int32_t code, const std::string& data) override;
  // The portfolio's own notifications.
  void PortfolioChanged(std::int32_t code, const std::string& data);

  void RebuildAllTrees();
  void RebuildCurrentTree();
  void SetDisplayCurrency(const std::string& code);
  void SetAnalysisDate(TDateTime date);
  void SetTradeStatusFilter(const std::string& caption);
  void ApplyView(const std::string& name);
  void SetStreaming(bool on);

  // The action menu's state for the current selection (also run when it opens).
  void UpdateActionMenu();
  QMenu* ActionMenu() const { return actionMenu_; }
  QAction* Action(const std::string& name) const;

  TVirtualStringTree* Tree(int tag) const { return trees_[tag]; }
  TVirtualStringTree* CurrentTree() const;
  // What the focused row of a tree stands for (Kind 0 without one).
  TPortfolioRow FocusedRow(int tag) const;
  TPortfolioRow RowAt(int tag, const QModelIndex& index) const;
  const std::vector<std::string>& ExpandedKeys() const { return expandedKeys_; }
  const std::array<TFocusData, 5>& FocusMemory() const { return focusMemory_; }
  std::uint32_t TradeStatusSet() const { return statusSet_; }
  const std::string& DisplayCurrency() const { return currency_; }
  const std::string& CurrencyFormat3() const { return currencyFormat3_; }
  const std::string& ViewName() const { return viewName_; }
  bool Streaming() const { return streaming_; }
  TTransBase* EditingTransaction() const { return editing_; }

  // The texts of a transaction row for the column ids.
  void FillTransactionRow(std::vector<std::string>& texts, const TIntArray& ids, const std::set<int>& dashFields,
                          TTransBase& t) const;
  std::string ColumnFormat(int columnId) const;
  static const TIntArray& ColumnIds(int tag);

protected:
  void FormClose() override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  class TPortfolioObserver;
  void BuildToolbar();
  void BuildActionMenu();
  void ApplyPortfolioType();
  void RebuildTree(int tag);
  void FillPositions(TStringTreeModel& m);
  void FillTrades(TStringTreeModel& m, bool greeks);
  void FillFlat(TStringTreeModel& m, const TTransBaseList& list, int tag);
  void RestoreExpandedAndFocus(int tag);
  void RememberNeighbour(int tag);
  void Unfocus();
  void RowsRemoved(std::int32_t code, const std::string& data);
  void SaveViews();
  void SortFlat(int tag, int section);
  double Rate(const std::string& from) const;
  std::string TradeStatusCaption() const;
  TPortfolioRow RowOf(const TStringTreeNode* node) const;
  std::string KeyOf(int tag, const TPortfolioRow& row) const;

  // Actions.
  void EnterTransaction();
  void ModifyTransaction();
  void DeleteTransaction();
  void DeleteTrade();
  void ToggleTradeActive();
  void CreateTradeExits();
  void FillOrder();
  void CancelOrder();

  std::unique_ptr<TPortfolio> portfolio_;
  std::unique_ptr<TPortfolioObserver> observer_;
  std::string currency_, currencySign_, currencyFormat_, currencyFormat3_;
  std::string viewName_;
  std::vector<std::string> expandedKeys_;
  std::array<TFocusData, 5> focusMemory_;
  TSymbolRec actionSymbol_;
  bool streaming_ = false;
  TTransBase* editing_ = nullptr;
  std::uint32_t statusSet_ = 1;
  bool rebuilding_ = false;
  std::array<int, 5> sortColumn_{-1, -1, -1, -1, -1};
  std::array<bool, 5> sortDescending_{};

  QToolBar* toolbar_ = nullptr;
  QTabWidget* pages_ = nullptr;
  std::array<TVirtualStringTree*, 5> trees_{};
  // Row records of the nodes, by node.
  std::map<const TStringTreeNode*, TPortfolioRow> rows_;
  QMenu* actionMenu_ = nullptr;
  QMenu* actionsFor_ = nullptr;
  QToolButton* statusButton_ = nullptr;
  QAction* statusButtonAction_ = nullptr;
  QToolButton* viewsButton_ = nullptr;
  QToolButton* currencyButton_ = nullptr;
  QAction* streamAction_ = nullptr;
  QDateEdit* dateEdit_ = nullptr;
  std::vector<QAction*> dateActions_;
};

// Registers the window under the class caption the portfolio interface opens.
void RegisterPortfolioDetailWindow();
// Shows the detail of the first portfolio of that name (any letter case);
// false when there is none (OpenerHooks().PortfolioByName).
bool ShowPortfolioNamed(const std::string& Name);
// Ties a new window's option legs to their underlyings and prices them; the
// options model installs it at start-up (this library sits below it).
using TPortfolioOptionLinker = std::function<void(TPortfolio&)>;
void SetPortfolioOptionLinker(TPortfolioOptionLinker linker);
// A window that takes the whole request (the option analysis window).
class IPortfolioRequestWindow {
public:
  virtual ~IPortfolioRequestWindow() = default;
  virtual void TakeRequest(const struct TPortfolioWindowRequest& request) = 0;
};
// Hands a newly opened window what the interface's request carries.
void HandPortfolioWindow(IOpenedWindow& window, const struct TPortfolioWindowRequest& request);

}  // namespace mivo
