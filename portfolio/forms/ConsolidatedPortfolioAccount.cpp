#include "portfolio/forms/ConsolidatedPortfolioAccount.h"

namespace mivo {

int TConsolidatedPortfolioAccount::OpenTrades() const {
  if (!Own()) return BrokerPortfolio->OpenTrades;
  int n = 0;
  for (int i = 0; i < Portfolio->Positions.Count(); ++i) n += Portfolio->Positions.GetPosition(i)->Trades.Count();
  return n;
}

}  // namespace mivo
