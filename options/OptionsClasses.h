#pragma once
// The options model's records that the options store loads and saves:
// strategy templates with their lines and legs, manual volatilities, the
// underlying asset's stored fields and an option's prices. Only what the
// store reads or writes is here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/MivoConstants.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"
#include "options/OptionModelUnit.h"

namespace mivo {

// Market-bias and volatility sets.
inline constexpr std::uint8_t mbBullish = 1, mbNeutral = 2, mbBearish = 4;
inline constexpr std::uint8_t vsHigh = 1, vsNeutral = 2, vsLow = 4;

class TStrategyLeg {
public:
  TStrategyLeg(std::int32_t id = -1, std::int32_t dateType = -1, std::int32_t quantity = 0)
      : Id(id), DateType(dateType), Quantity(quantity) {}
  void SetSymbolDescription(const std::string& text) { SymbolDescription = text; }

  std::int32_t Id;
  std::int32_t DateType;
  TOptionType OptionType = otNone;
  std::int32_t Quantity;
  std::int32_t TransactionKind = 0;
  bool UserDefined = false;
  std::string SymbolDescription;
  TMoneyType MoneyType = mtNone;
};

class TStrategyLineBase {
public:
  std::int32_t LineId = -1;
  std::int32_t StratId = -1;
  bool Natural = false;
  bool UserDefined = false;
  std::vector<std::unique_ptr<TStrategyLeg>> Legs;  // in ORDER
};

class TStrategyTemplate {
public:
  TStrategyTemplate(std::int32_t id = -1) : ID(id) {}

  // Files a leg under the line with that id, making the line when missing.
  void AddLineLeg(std::int32_t lineId, std::int32_t legId, std::int32_t order, bool userDefined, bool natural,
                  const std::string& moneyTypeName);
  TStrategyLineBase* FindLine(std::int32_t lineId) const;
  void SortLines();  // by line id, ascending

  std::int32_t ID;
  std::string Desc;
  std::string Desc1;
  std::string Desc2;
  std::int32_t GroupId = 0;
  std::string BreakEven;
  std::string Margins;
  std::string MarketBias;
  std::uint8_t MarketBiasSet = 0;
  std::string MaxLoss;
  std::string MaxProfit;
  std::string EntryPoint;
  TStrategyPricing PriceType = ptNone;
  std::string Risk;
  std::int32_t StratType = 0;
  std::string TimeEffect;
  std::string Volatility;
  std::uint8_t VolatilitySet = 0;
  bool UserDefined = false;
  bool OST = false;
  std::vector<std::unique_ptr<TStrategyLineBase>> Lines;
};

class TStrategyTemplateList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TStrategyTemplate* GetItem(int index) const;
  int Add(std::unique_ptr<TStrategyTemplate> item);
  void Clear() { items_.clear(); }
  void SortByDescription();  // ignoring case

private:
  std::vector<std::unique_ptr<TStrategyTemplate>> items_;
};

struct TManualVolatility {
  TDateTime ExpiryDate = 0;
  double Strike = 0;
  double Volatility = 0;  // a fraction
};
using TManualVolatilityList = std::vector<TManualVolatility>;

// One day of prices as the store hands them over.
struct TUnderlyingPriceRecord {
  TDateTime Date = 0;
  double Open = 0;
  double High = 0;
  double Low = 0;
  double Close = 0;
  double Volume = 0;
  double OpenInterest = 0;
  double PreviousClose = 0;
};

class TUnderlyingAsset {
public:
  TSymbolRec Symbol;
  TDateTime FirstExpiryOfInterest = 0;
  TManualVolatilityList ManualVolatilities;
  bool HasLiveQuote = false;
  TUnderlyingPriceRecord LiveQuote;
  TUnderlyingPriceRecord Price;
  std::string Name;
  std::string LongName;
  TDateTime CurrentPriceDate = 0;
  TDateTime FromDate = 0;
  TDateTime ToDate = 0;  // 0: up to the latest record
};

class TOption {
public:
  void ClearPrices();

  TSymbolRec Symbol;
  TDateTime Date = 0;
  double Open = 0;
  double High = 0;
  double Low = 0;
  double Close = 0;
  double Bid = 0;
  double Ask = 0;
  double LastTradedPrice = 0;
  double LastTradedTime = 0;
  double CumSaleValue = 0;
  double IntrinsicValue = 0;
  std::int64_t Volume = 0;
  std::int32_t NumBuyers = 0;
  std::int32_t NumSellers = 0;
  std::int32_t OpenInterest = 0;
};

}  // namespace mivo
