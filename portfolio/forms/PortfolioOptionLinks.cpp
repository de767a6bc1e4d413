#include "portfolio/forms/PortfolioOptionLinks.h"

#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"

#include <memory>

namespace mivo {

namespace {
// A cloned leg borrows its source leg's contract, which goes with the source
// portfolio: the window's leg takes a copy of its own, unless it borrows the
// program's registered contract, which lives as long as the program.
void OwnContract(TOptionTransBase& leg) {
  TOptionBase* option = leg.Option;
  if (leg.OwnsOption || UnderlyingAssets().FindRegisteredOption(option->Underlying, option->GetSymbolRec()) == option)
    return;
  std::unique_ptr<TOption> own =
      dynamic_cast<TFutureOption*>(option) ? std::make_unique<TFutureOption>() : std::make_unique<TOption>();
  own->Assign(*option);
  leg.SetOption(own.release(), true);
}
}  // namespace

void LinkPortfolioOptions(TPortfolio& portfolio) {
  if (!portfolio.StoredTransactions) return;
  for (TTransBase* t : portfolio.StoredTransactions->Items()) {
    auto* leg = dynamic_cast<TOptionTransBase*>(t);
    if (!leg || !leg->Option) continue;
    OwnContract(*leg);
    TOptionBase& option = *leg->Option;
    // Rows load with the contract's symbol only.
    if (!option.HasData && option.Underlying.Symbol.empty()) option.Refresh(0);
    if (option.Underlying.Symbol.empty()) continue;
    TUnderlyingAsset* asset = UnderlyingAssets().FindOrCreateAsset(option.Underlying, false, false);
    if (!asset) continue;
    option.Volatility = asset->GetVolatility(option, 0);
    leg->RefreshOptionValues(2);
    option.ModelPrice = asset->UpdateOptionValues(option, true);
  }
}

}  // namespace mivo
