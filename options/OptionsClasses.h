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
  // The description and the strike label, its first character.
  void SetSymbolDescription(const std::string& text) {
    SymbolDescription = text;
    StrikeLabel = text.empty() ? std::string() : text.substr(0, 1);
  }

  std::int32_t Id;
  std::int32_t DateType;
  TOptionType OptionType = otNone;
  std::int32_t Quantity;
  std::int32_t TransactionKind = 0;
  bool UserDefined = false;
  std::string SymbolDescription;
  std::string StrikeLabel;
  TMoneyType MoneyType = mtNone;
  std::int32_t Order = 0;
};

class TStrategyLineBase {
public:
  std::int32_t LineId = -1;
  std::int32_t StratId = -1;
  bool Natural = false;
  bool UserDefined = false;
  std::vector<std::unique_ptr<TStrategyLeg>> Legs;  // in ORDER
  // The leg signature: leg ids by description, "=" joining equal ones and
  // "," the groups; the later of two equal descriptions comes first.
  std::string LegText;
  bool FirstBeforeSecond = false;
  bool FirstAfterSecond = false;

  void RebuildLegText();
  void UpdateLineKind();
  int IndexOfLeg(std::int32_t legId) const;
  std::int32_t GetLegDateType(std::int32_t legId) const;  // 0 when absent
};

class TStrategyTemplate {
public:
  TStrategyTemplate(std::int32_t id = -1) : ID(id) {}

  // Files a leg under the line with that id, making the line when missing.
  void AddLineLeg(std::int32_t lineId, std::int32_t legId, std::int32_t order, bool userDefined, bool natural,
                  const std::string& moneyTypeName);
  TStrategyLineBase* FindLine(std::int32_t lineId) const;
  void SortLines();  // by line id, ascending
  // "USER_DEF_STRATEGY" for a user's template, else the description in
  // capitals without blanks.
  std::string GetPictureName() const;
  // The picture files of ProgramFolder/WebPages/OptionStrategy_files: the
  // name's ".gif" and "2.gif", each falling back to
  // "chartnotavailable145.gif"; empty when neither file exists.
  void LoadPictures(const std::string& programFolder);
  // Bias and volatility sets from their texts; 2 (neutral) when none matched.
  static std::uint8_t BiasFlagsOf(const std::string& marketBias);
  static std::uint8_t VolatilityFlagsOf(const std::string& volatility);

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
  std::string PicturePath;
  std::string Picture2Path;
  std::vector<std::unique_ptr<TStrategyLineBase>> Lines;
};

class TStrategyTemplateList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TStrategyTemplate* GetItem(int index) const;
  int Add(std::unique_ptr<TStrategyTemplate> item);
  void Clear() { items_.clear(); }
  void SortByDescription();  // ignoring case
  int IndexOfStrategy(std::int32_t id) const;
  TStrategyTemplate* FindStrategy(std::int32_t id) const;
  // The first leg of that id in any line of any template; nil.
  TStrategyLeg* FindLeg(std::int32_t legId) const;
  // The id of the first template holding the line; 0 when none.
  std::int32_t StrategyIdOfLine(std::int32_t lineId) const;
  // Deletes the stored template with its lines; the object stays listed.
  bool DeleteTemplate(int index);

private:
  std::vector<std::unique_ptr<TStrategyTemplate>> items_;
};

// The program-wide templates of group 1, loaded through the options store
// on first use and kept for the life of the program.
TStrategyTemplateList& StrategyTemplates();
void FreeStrategyTemplates();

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

// The underlying's fields the options store reads and fills; the
// underlying asset (options/UnderlyingAssets.h) carries them.
struct TUnderlyingStoredFields {
  TDateTime FirstExpiryOfInterest = 0;
  bool HasLiveQuote = false;
  TUnderlyingPriceRecord LiveQuote;
  TUnderlyingPriceRecord Price;
  std::string Name;
  std::string LongName;
  TDateTime CurrentPriceDate = 0;
  TDateTime FromDate = 0;
  TDateTime ToDate = 0;  // 0: up to the latest record
};

// One option's prices as the store hands them over.
class TOptionPrices {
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
