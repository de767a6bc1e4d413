#pragma once
// The account detail window: every transaction of one account in date order
// with its running cash balance, across the account's portfolios and its own
// cash entries. Its Action menu enters cash, stock transfers, dividends and
// interest through the portfolio interface; a double-click edits a row.
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "portfolio/PortfolioClasses.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/StringTreeView.h"

class QMenu;

namespace mivo {

class TfrmAccountDetail : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TfrmAccountDetail(QWidget* owner = nullptr);
  ~TfrmAccountDetail() override;

  // Takes the account, lists its transactions and follows its portfolios.
  void ShowAccount(std::unique_ptr<TAccount> account);
  TAccount* Account() const { return account_.get(); }

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetDescription() override { return account_ ? account_->Name : std::string("Account Details"); }
  std::string GetGroupName() override { return "Portfolio"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  void Update(std::int32_t code, const std::string& data) override;
  // The account's portfolios' own notifications.
  void AccountChanged(std::int32_t code, const std::string& data);

  void SetDisplayCurrency(const std::string& code);
  const std::string& DisplayCurrency() const { return currency_; }
  TVirtualStringTree* Tree() const { return tree_; }
  QAction* Action(const std::string& name) const;
  const TTransactionList& Transactions() const { return transactions_; }
  TTransBase* TransactionAt(int row) const;

protected:
  void FormClose() override;

private:
  class TAccountObserver;
  void CollectTransactions();
  void RefreshTree();
  void Sort(int section);
  void EditRow(int row);

  std::unique_ptr<TAccount> account_;
  std::unique_ptr<TAccountObserver> observer_;
  TTransactionList transactions_;
  std::vector<TTransBase*> shown_;
  std::string currency_, currencyFormat_, currencyFormat3_;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
  QToolBar* toolbar_;
  QToolButton* currencyButton_;
  TVirtualStringTree* tree_;
};

// Registers the window under the class caption the portfolio interface opens.
void RegisterAccountDetailWindow();

}  // namespace mivo
