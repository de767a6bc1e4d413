#pragma once
// The panel start page's portfolio summary: trade counts, profit and loss,
// averages, win/loss ratio and costs of one account or of all accounts, in
// a chosen currency, as a small HTML table.
#include <cstdint>
#include <string>

#include "core/ObserverSubjectInterfaces.h"
#include "portfolio/PortfolioClasses.h"
#include "startpage/forms/StartPageFormBase.h"

class QComboBox;
class QLabel;

namespace mivo {

// One rebuild's figures, amounts in the chosen currency; each trade's
// result is after its costs.
struct TPortfolioSummaryFigures {
  std::int64_t Winning = 0, Losing = 0;
  double GrossProfit = 0, GrossLoss = 0;  // the loss 0 or below
  double WinningCosts = 0, LosingCosts = 0;
};

// The page: money with the currency's sign before "#,##0.00", per cents as
// "0.00%"; every text escaped.
std::string PortfolioSummaryPage(const TPortfolioSummaryFigures& Figures, const std::string& CurrencySign);

// The figures of the active and closed trades of every portfolio of the
// account, or of every account when Account is nullptr.
TPortfolioSummaryFigures CollectSummaryFigures(const TAccountList& Accounts, const TAccount* Account,
                                               const std::string& Currency);

class TfrmStartPagePortfolioSummary : public TStartPageFormBase, public IObserver {
  Q_OBJECT
public:
  explicit TfrmStartPagePortfolioSummary(QWidget* Owner = nullptr);
  ~TfrmStartPagePortfolioSummary() override;
  std::string ClassName() const override { return "TfrmStartPagePortfolioSummary"; }
  void Refresh() override;
  void Update(std::int32_t Kind, const std::string& Text) override;
  void LoadSettings(TObjectFilerObject& Entry) override;
  void SaveSettings(TObjectFilerObject& Entry) override;
  void BuildPage();

  const std::string& Page() const { return page_; }
  TAccountList& Accounts() { return accounts_; }
  int Rebuilds = 0;

  QLabel* lblTitle = nullptr;
  QComboBox *cbxAccounts = nullptr, *cbxCurrency = nullptr;
  QWidget* WebBrowser1 = nullptr;  // the browser frame; a label when the browser cannot load

private:
  void CheckReplies();
  TAccountList accounts_;
  std::string page_;
};

}  // namespace mivo
