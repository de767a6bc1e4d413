#pragma once
// The portfolio list: every portfolio of every account with its main values,
// from which a portfolio's detail window is opened.
#include <QTableWidget>
#include <QToolBar>

#include <cstdint>
#include <string>
#include <vector>

#include "core/forms/SubjectForms.h"
#include "portfolio/PortfolioClasses.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"

class QAction;

namespace mivo {

// One row of the list: an own portfolio and its values.
struct TConsolidatedPortfolioAccount {
  TPortfolio* Portfolio = nullptr;  // not owned
  std::uint8_t Kind = 0;            // 0 own portfolio
  bool Include = true;              // in the totals
  std::string Name() const { return Portfolio->Name; }
  std::string Description() const { return Portfolio->Description; }
  int OpenTrades() const;
  double CashBalance() const { return Portfolio->GetCash(); }
  double SecurityBalance() const { return Portfolio->GetMarketValue(); }
  double TotalValue() const { return CashBalance() + SecurityBalance(); }
};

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

  // Loads the accounts with their portfolios again and refills the grid.
  void Reload();
  void RefreshView();
  // Opens the focused entry's detail window.
  void OpenPortfolio();
  // The creation dialog; the new account and portfolio arrive by broadcast.
  void NewPortfolio();
  void EditPortfolio();
  void DeletePortfolio();
  // The footer's sums over the included entries.
  void UpdateFooter();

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
};

// Registers the window class the main frame's "Portfolio Manager" opens.
void RegisterPortfolioListWindow();

}  // namespace mivo
