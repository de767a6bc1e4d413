#pragma once
// The account summary page of the panel start page's portfolio summary:
// trade counts, profit and loss, averages, win/loss ratio and costs.
#include <cstdint>
#include <string>

namespace mivo {

// One rebuild's figures, amounts in the chosen currency.
struct TPortfolioSummaryFigures {
  std::int64_t Winning = 0, Losing = 0;
  double GrossProfit = 0, GrossLoss = 0;  // the loss 0 or below
  double WinningCosts = 0, LosingCosts = 0;
};

// The page: money with the currency's sign before "#,##0.00", per cents as
// "0.00%"; every text escaped.
std::string PortfolioSummaryPage(const TPortfolioSummaryFigures& Figures, const std::string& CurrencySign);

}  // namespace mivo
