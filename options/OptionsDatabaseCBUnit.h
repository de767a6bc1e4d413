#pragma once
// The options store on the tables of the options data module (dmOptions)
// and, for prices, on the default price database (database/PriceDataLink.h).
// Loading this unit installs TOptionsDatabaseCB as OptionsDatabase.
//
// No operation catches engine errors; they reach the caller. Missing data
// (no database, no security, no row) gives 0, false or an unchanged object.
#include <set>
#include <string>

#include "core/SymbolListUnit.h"
#include "options/OptionsDatabaseUnit.h"

namespace mivo {

// Width of VOLTY.ROOT_SYM and TRANS.ROOT_SYM.
inline constexpr std::size_t kRootKeyWidth = 15;
// The short key of a symbol as those columns hold it, without trailing
// blanks. A key that fits is stored as it is; a longer one is stored as its
// start, "~" and a check code of the whole key, 15 characters that no key that
// fits can be, so two roots that differ anywhere have different rows.
std::string StoredRootKey(const TSymbolRec& symbol);
// What versions before the check code stored for a long key: the key cut to
// the width. Rows under it are still read, never deleted for another root.
std::string CutRootKey(const TSymbolRec& symbol);
// Whether a stored text is the coded form of a long key.
bool IsCodedRootKey(const std::string& text);
// Whether two records stand for the same stored root key (a record read back
// from a stored key matches the full record it was written for).
bool RootKeysMatch(const TSymbolRec& a, const TSymbolRec& b);
// The record of a stored root key. A coded key cannot be turned back into the
// symbol: the record's symbol carries the coded text, which matches the full
// record it was written for. A cut key of the earlier form gives its parts as
// far as they go (a cut occurrence reads 0) instead of the record being dropped.
void StoredRootKeyToSymbolRec(const std::string& text, TSymbolRec& rec);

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

}  // namespace mivo
