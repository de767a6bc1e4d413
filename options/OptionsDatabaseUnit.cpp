#include "options/OptionsDatabaseUnit.h"

namespace mivo {

namespace {
[[noreturn]] void AbstractCall() { throw EOptionsAbstractCall("Abstract Error"); }

TOptionsDatabase& AbstractStore() {
  static TOptionsDatabase store;
  return store;
}
}  // namespace

TOptionsDatabase* OptionsDatabase = &AbstractStore();

std::int32_t TOptionsDatabase::DeleteStrategy(TStrategyTemplate& /*strategy*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::DeleteStrategyLine(std::int32_t /*lineId*/) { AbstractCall(); }
double TOptionsDatabase::GetCloseOnDate(const TSymbolRec& /*symbol*/, TDateTime /*date*/) { AbstractCall(); }
double TOptionsDatabase::GetCloseAtDate(const TSymbolRec& /*symbol*/, TDateTime /*date*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::LoadStrategyLegs(std::vector<std::unique_ptr<TStrategyLeg>>& /*list*/) { AbstractCall(); }
bool TOptionsDatabase::LoadOptionPrices(TOptionPrices& /*option*/, bool /*localOnly*/, TDateTime /*date*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::LoadStrategyLines(TStrategyTemplate& /*strategy*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::LoadStrategyLeg(TStrategyLeg& /*leg*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::LoadStrategyLine(TStrategyTemplate& /*strategy*/, std::int32_t /*lineId*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::LoadStrategy(TStrategyTemplate& /*strategy*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::LoadStrategyTemplates(TStrategyTemplateList& /*list*/, const TStrategyGroupSet& /*groups*/) { AbstractCall(); }
bool TOptionsDatabase::LoadUnderlyingPrices(TUnderlyingAsset& /*underlying*/, bool /*keepQuote*/) { AbstractCall(); }
bool TOptionsDatabase::LoadUnderlyingPricesFrom(TUnderlyingAsset& /*underlying*/, const TSymbolRec* /*security*/, bool /*keepQuote*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::LoadManualVolatilities(TUnderlyingAsset& /*underlying*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::SaveStrategy(TStrategyTemplate& /*strategy*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::SaveStrategyLine(TStrategyLineBase& /*line*/) { AbstractCall(); }
std::int32_t TOptionsDatabase::SaveManualVolatilities(TUnderlyingAsset& /*underlying*/) { AbstractCall(); }

}  // namespace mivo
