#pragma once
// One row of the portfolio list: an own portfolio or a broker trading
// account shown as a portfolio, with the values the list shows of it.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "portfolio/PortfolioClasses.h"
#include "settings/BrokerTrading.h"

namespace mivo {

// What a row of the portfolio list stands for.
enum TConsolidatedKind : std::uint8_t {
  ckOwnPortfolio = 0,   // a portfolio of the program's own
  ckBrokerAccount = 1,  // a broker trading account shown as a portfolio
};

struct TConsolidatedPortfolioAccount {
  TPortfolio* Portfolio = nullptr;                     // own portfolio; not owned
  TBrokerAccountPortfolio* BrokerPortfolio = nullptr;  // broker account; not owned
  TConsolidatedKind Kind = ckOwnPortfolio;
  bool Include = true;                  // in the totals, the pies
  TColor Colour = clDefault;            // its slice in the portfolios pie
  std::vector<TColor> PositionColours;  // by own open position, in the symbols pie
  bool Own() const { return Kind == ckOwnPortfolio; }
  std::string Currency() const { return Own() ? Portfolio->DefaultCurrency : std::string(); }
  std::string Name() const { return Own() ? Portfolio->Name : BrokerPortfolio->Name; }
  std::string Description() const { return Own() ? Portfolio->Description : BrokerPortfolio->Description; }
  int OpenTrades() const;
  double CashBalance() const { return Own() ? Portfolio->GetCash() : BrokerPortfolio->CashValue; }
  double SecurityBalance() const { return Own() ? Portfolio->GetMarketValue() : BrokerPortfolio->SecuritiesValue; }
  double TotalValue() const { return Own() ? CashBalance() + SecurityBalance() : BrokerPortfolio->TotalValue; }
  // The quote group's number: the portfolio's, or the synthetic one.
  std::int32_t Number() const { return Own() ? Portfolio->ID : BrokerPortfolio->SyntheticPortfolioNumber; }
  // Open positions: own ones, or the broker portfolio's.
  int PositionCount() const {
    return Own() ? Portfolio->Positions.Count() : static_cast<int>(BrokerPortfolio->Positions.size());
  }
};

}  // namespace mivo
