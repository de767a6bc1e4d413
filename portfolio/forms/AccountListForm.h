#pragma once
// The accounts with their value in a chosen currency, from which accounts
// are opened, made, edited and deleted; and the dialog that makes a new
// portfolio together with its own account.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "core/forms/SubjectForms.h"
#include "portfolio/PortfolioClasses.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace mivo {

class TfrmAccountList : public TSubjectForm, public IOpenedWindow {
  Q_OBJECT
public:
  explicit TfrmAccountList(QWidget* owner = nullptr);
  ~TfrmAccountList() override;

  std::string GetTabCaption() override { return "Accounts"; }
  std::string GetWindowTitle() override { return "Accounts"; }
  std::string GetGroupName() override { return "Portfolio"; }
  void Update(std::int32_t code, const std::string& data) override;
  void RefreshWindow() override { Reload(); }

  // Loads every account again and refills the list.
  void Reload();
  // Rewrites the rows and the total, keeping the selected row's place.
  void FillList();
  // Makes the currency of that description the one values are shown in.
  void ChooseCurrency(const std::string& description);
  const std::string& Currency() const { return currency_; }
  const TAccountList& Accounts() const { return accounts_; }
  // The sign followed by " 0.00": the sign is copied as it is, never read
  // as part of the number picture.
  std::string ValueText(double value) const;

  static std::function<void(int context)> ShowHelp;

private:
  TAccount* Selected() const;
  void UpdateButtons();
  void WriteRow(int row, const TAccount& account);
  void UpdateTotal();
  void OpenAccount();
  void NewAccount();
  void EditAccount();
  void DeleteAccount();
  double Balance(const TAccount& account) const;

  TAccountList accounts_;
  std::string currency_, description_, sign_;
  QTreeWidget* list_ = nullptr;
  QComboBox* currencies_ = nullptr;
  QLabel* total_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
};

// Makes a portfolio and the account of the same name it belongs to.
class TfrmPortfolioCreate : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPortfolioCreate(QWidget* parent = nullptr);
  // Ids of what OK made; -1 before.
  std::int32_t AccountID() const { return accountId_; }
  std::int32_t PortfolioID() const { return portfolioId_; }

  static std::function<void(int context)> ShowHelp;

protected:
  void accept() override;

private:
  bool Refuse(QLineEdit* edit, const char* message);
  QLineEdit* name_;
  QLineEdit* description_;
  QComboBox* type_;
  QComboBox* currency_;
  std::int32_t accountId_ = -1;
  std::int32_t portfolioId_ = -1;
};

// Shows the creation dialog modally; true when a portfolio was made.
bool ShowPortfolioCreate(QWidget* parent);

// Registers the window class the main frame's "Accounts" opens.
void RegisterAccountListWindow();

}  // namespace mivo
