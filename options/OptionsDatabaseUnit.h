#pragma once
// The abstract options store: the 17 operations through which the options
// model loads and saves strategy templates, fills option and underlying
// prices and keeps manual volatilities, in their fixed order. Every one
// raises the abstract-call error here; the dBASE implementation
// (options/OptionsDatabaseCBUnit.h) replaces the class reference when it is
// loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/SymbolListUnit.h"
#include "options/OptionsClasses.h"
#include "options/UnderlyingAssets.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EOptionsAbstractCall, Exception);

// One bit per strategy group id 0..255.
struct TStrategyGroupSet {
  std::uint64_t Bits[4] = {0, 0, 0, 0};
  void Include(int id) {
    if (id >= 0 && id < 256) Bits[id / 64] |= std::uint64_t{1} << (id % 64);
  }
  bool Contains(std::int64_t id) const { return id >= 0 && id < 256 && (Bits[id / 64] >> (id % 64)) & 1u; }
};

class TOptionsDatabase {
public:
  virtual ~TOptionsDatabase() = default;

  virtual std::int32_t DeleteStrategy(TStrategyTemplate& strategy);
  virtual std::int32_t DeleteStrategyLine(std::int32_t lineId);
  virtual double GetCloseOnDate(const TSymbolRec& symbol, TDateTime date);
  virtual double GetCloseAtDate(const TSymbolRec& symbol, TDateTime date);
  virtual std::int32_t LoadStrategyLegs(std::vector<std::unique_ptr<TStrategyLeg>>& list);
  virtual bool LoadOptionPrices(TOptionPrices& option, bool localOnly, TDateTime date);
  virtual std::int32_t LoadStrategyLines(TStrategyTemplate& strategy);
  virtual std::int32_t LoadStrategyLeg(TStrategyLeg& leg);
  virtual std::int32_t LoadStrategyLine(TStrategyTemplate& strategy, std::int32_t lineId);
  virtual std::int32_t LoadStrategy(TStrategyTemplate& strategy);
  virtual std::int32_t LoadStrategyTemplates(TStrategyTemplateList& list, const TStrategyGroupSet& groups);
  virtual bool LoadUnderlyingPrices(TUnderlyingAsset& underlying, bool keepQuote);
  virtual bool LoadUnderlyingPricesFrom(TUnderlyingAsset& underlying, const TSymbolRec* security, bool keepQuote);
  virtual std::int32_t LoadManualVolatilities(TUnderlyingAsset& underlying);
  virtual std::int32_t SaveStrategy(TStrategyTemplate& strategy);
  virtual std::int32_t SaveStrategyLine(TStrategyLineBase& line);
  virtual std::int32_t SaveManualVolatilities(TUnderlyingAsset& underlying);
};

// The class reference the options model calls.
extern TOptionsDatabase* OptionsDatabase;

}  // namespace mivo
