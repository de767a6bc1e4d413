#pragma once
// The options store on the tables of the options data module (dmOptions)
// and, for prices, on the default price database (database/PriceDataLink.h).
// InstallOptionsStore() installs TOptionsDatabaseCB as OptionsDatabase.
//
// No operation catches engine errors; they reach the caller. Missing data
// (no database, no security, no row) gives 0, false or an unchanged object.
#include <set>
#include <string>

#include "core/SymbolListUnit.h"
#include "options/OptionsDatabaseUnit.h"

namespace mivo {

class TOptionsDatabaseCB : public TOptionsDatabase {
public:
  std::int32_t DeleteStrategy(TStrategyTemplate& strategy) override;
  std::int32_t DeleteStrategyLine(std::int32_t lineId) override;
  double GetCloseOnDate(const TSymbolRec& symbol, TDateTime date) override;
  double GetCloseAtDate(const TSymbolRec& symbol, TDateTime date) override;
  std::int32_t LoadStrategyLegs(std::vector<std::unique_ptr<TStrategyLeg>>& list) override;
  bool LoadOptionPrices(TOptionPrices& option, bool localOnly, TDateTime date) override;
  std::int32_t LoadStrategyLines(TStrategyTemplate& strategy) override;
  std::int32_t LoadStrategyLeg(TStrategyLeg& leg) override;
  std::int32_t LoadStrategyLine(TStrategyTemplate& strategy, std::int32_t lineId) override;
  std::int32_t LoadStrategy(TStrategyTemplate& strategy) override;
  std::int32_t LoadStrategyTemplates(TStrategyTemplateList& list, const TStrategyGroupSet& groups) override;
  bool LoadUnderlyingPrices(TUnderlyingAsset& underlying, bool keepQuote) override;
  bool LoadUnderlyingPricesFrom(TUnderlyingAsset& underlying, const TSymbolRec* security, bool keepQuote) override;
  std::int32_t LoadManualVolatilities(TUnderlyingAsset& underlying) override;
  std::int32_t SaveStrategy(TStrategyTemplate& strategy) override;
  std::int32_t SaveStrategyLine(TStrategyLineBase& line) override;
  std::int32_t SaveManualVolatilities(TUnderlyingAsset& underlying) override;

private:
  // Long keys whose rows were read from the earlier cut form: their next save
  // moves those rows to the coded key.
  std::set<std::string> adoptedCutKeys_;
};

TOptionsDatabaseCB* OptionsDatabaseCB();

// The options store as OptionsDatabase and the maker of contracts from the
// symbols database's rows (options/SymbolContractMaker.h); the program's
// installer calls it before any window.
void InstallOptionsStore();

}  // namespace mivo
