#pragma once
// The option contract as the options model sees it, and the lists that hold
// the calls or the puts of one underlying with their distinct expiry months
// (each able to fit a volatility smile) and strikes. Prices are per unit of
// the underlying; volatilities and rates are fractions, -1 meaning none.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/MivoConstants.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"
#include "pricing/volmesh/Volmesh.h"

namespace mivo {

class TUnderlyingAssetBase;
class TUnderlyingList;

// One condition of an option filter.
struct TFilter {
  std::string Addition;  // price basis of ModelLast: "Last", "Mid", "Bid" or "Ask"
  std::uint8_t Kind = 0;  // 1-based index in FilterNames; 0 for an unknown name
  std::string Name;
  std::int32_t Operator = 0;  // 1 >, 2 >=, 3 <, 4 <=, 5 =, 6 |x| <=
  double Value = 0;
  double Value1 = 0;
  double Value2 = 0;
};
using TFilterArray = std::vector<TFilter>;

inline constexpr int kFilterNameCount = 40;
extern const char* const FilterNames[kFilterNameCount];
// The kind of a filter name (exact), 0 when it is not one.
std::uint8_t FilterKindOfName(const std::string& Name);

// 1 x > bound, 2 x >= bound, 3 x < bound, 4 x <= bound, 5 x rounded to five
// decimals equals bound, 6 |x| <= bound; any other operator passes.
bool FilterCompare(std::int32_t Operator, double Bound, double Value);

class TOptionBase {
public:
  TOptionBase();
  // Symbol, exchange and occurrence from the record, then Refresh of the day.
  TOptionBase(const TSymbolRec& Rec, TDateTime Date);
  virtual ~TOptionBase() = default;

  virtual std::int32_t GetDaysSinceLastTrade() const { return 0; }
  virtual std::int32_t GetExpiryDate() const { return ExpiryDate; }
  virtual std::string GetMoneyTypeText() const;
  virtual std::string GetOptionTypeText() const;
  virtual void GetSymbolRec(TSymbolRec& Rec) const;
  virtual double GetModelValue() const;
  virtual void SetMultiplier(std::int32_t Value) { Multiplier = Value; }
  virtual void SetOptionType(TOptionType Value) { OptionType = Value; }
  virtual void SetStrike(double Value) { Strike = Value; }
  virtual void ClearQuote();
  virtual void GetDisplayText(TMivoDisplayField Column, std::string& Text, double Scale) const;
  virtual void FormatDisplayText(const std::string& Format, TMivoDisplayField Column, std::string& Text,
                                 double Scale) const;
  virtual bool MatchesFilter(TFilter Filter, TUnderlyingAssetBase& Underlying);
  virtual void Refresh(std::int32_t /*Day*/) {}
  virtual void SetMoneyTypeText(const std::string& Text);
  virtual void LoadQuote(std::uint8_t /*Flag*/, double Date) { QuoteRequestDate = Date; }
  virtual void Assign(const TOptionBase& Source);
  virtual void Clear();

  TSymbolRec GetSymbolRec() const {
    TSymbolRec r;
    GetSymbolRec(r);
    return r;
  }
  // Price type 0 last, 1 model, 2 mid, 3 natural of the side (1 buy, 2
  // sell); not positive: the model price to the nearest cent.
  double GetPrice(int PriceType, int Side) const;
  double GetMidPrice() const;
  double GetNaturalPrice(int Side) const;
  double GetIntrinsicValue() const;
  // 0 delta, 1 vega, 2 gamma, 3 rho, 4 theta of this option's side.
  double GetGreek(int Index) const;
  void SetGreek(int Index, double Value);
  double GetPercentToDouble() const;
  void SetImpliedVolatility(TImpliedVolatilityType Type, double Value) { ImpliedVolatilities[Type] = Value; }
  void ClearValues();
  TImpliedAverageType GetAutoAverageType();
  char GetOptionTypeLetter() const;
  void SetSymbolText(const std::string& Key);
  // Moneyness against the underlying price, with a band of 1 % of it.
  void SetUnderlyingPrice(double Price);
  void SetMonthFlags(std::int32_t MaxOpenInterest, TImpliedVolatilityType MaxType, std::int64_t MaxVolume,
                     TImpliedVolatilityType MinType, double MaxIV, double MinIV);
  // Negative when this one sorts first; ties by strike, then symbol.
  int CompareByColumn(const TOptionBase& Other, TMivoDisplayField Column) const;

  bool Detached = false;
  std::string AbbDesc;
  double Ask = 0;
  double Bid = 0;
  std::string Broker;
  double CumSalesValue = 0;
  std::int64_t Volume = 0;
  TDateTime QuoteDate = 0;
  std::string Description;
  std::string Exchange;
  std::string ExTypeCode;
  double First = 0;
  TDateTime FirstActive = 0;
  double High = 0;
  double InterestRate = 0;
  double IntrinsicValue = 0;
  std::string ISIN;
  double Last = 0;
  TDateTime LastActive = 0;
  TDateTime LastTradedDate = 0;
  TDateTime LastTradedTime = 0;
  bool HasData = false;
  double Low = 0;
  double ModelPrice = -1;
  TMoneyType MoneyType = mtNone;
  double MoneyDistance = 0;
  std::int32_t Multiplier = 0;
  std::int32_t NumBuyers = 0;
  std::int32_t NumSellers = 0;
  std::int32_t OpenInterest = 0;
  TOptionPricingResult Values;
  double PrevClose = 0;
  bool IsMonthHighIV = false, IsMonthLowIV = false, IsMonthHighVolume = false, IsMonthHighOpenInterest = false;
  std::string RootProdCode;
  std::string ShortDesc;
  std::string Symbol;
  double QuoteRequestDate = 0;
  double UnderlyingPrice = 0;
  TImpliedAverageType AutoAverageType = static_cast<TImpliedAverageType>(1);
  std::int32_t Occurrence = 0;
  std::int32_t ExpiryDate = 0;
  TOptionType OptionType = otNone;
  TSymbolRec Underlying;
  double Strike = 0;
  double Volatility = -1;
  double SkewVolatility = -1;
  TVolatilityType VolatilityTypeUsed = vtImplied;
  std::array<double, 4> ImpliedVolatilities{-1, -1, -1, -1};
  TDateTime QuoteTime = 0;
};

// Light green, light yellow, light red by moneyness ($00BBGGRR), else the
// window colour.
std::uint32_t OptionMoneynessColor(const TOptionBase& Option);

// Sort orders: by expiry, strike, symbol; by strike, symbol.
bool OptionLessByExpiryStrikeSymbol(const TOptionBase& A, const TOptionBase& B);
bool OptionLessByStrikeSymbol(const TOptionBase& A, const TOptionBase& B);

class TOptionBaseList {
public:
  explicit TOptionBaseList(bool OwnsObjects = true) : OwnsObjects_(OwnsObjects) {}
  virtual ~TOptionBaseList();
  TOptionBaseList(const TOptionBaseList&) = delete;
  TOptionBaseList& operator=(const TOptionBaseList&) = delete;
  int Count() const { return static_cast<int>(Items_.size()); }
  TOptionBase* GetOption(int Index) const;  // nullptr out of range
  TOptionBase* GetItem(int Index) const { return GetOption(Index); }
  // An owning list takes ownership.
  int Add(TOptionBase* Option);
  int AddOption(std::unique_ptr<TOptionBase> Option) { return Add(Option.release()); }
  void Delete(int Index);  // frees it when owning
  void Clear();
  bool OwnsObjects() const { return OwnsObjects_; }
  std::vector<TOptionBase*>& Items() { return Items_; }

protected:
  std::vector<TOptionBase*> Items_;
  bool OwnsObjects_;
};

// One distinct strike of an option list.
struct TPrice {
  std::uint32_t Colour = 0;
  double Strike = 0;
  TMoneyType MoneyType = mtNone;
};

class TPriceList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  TPrice* GetPrice(int Index) const;  // nullptr out of range
  int Add(std::unique_ptr<TPrice> Price);
  void Clear() { Items_.clear(); }
  void Sort();  // by strike
  int IndexOfStrike(double Strike) const;
  void FormatPrice(int Index, std::string& Text) const;
  // The middle of the run of at-the-money strikes, read where the money
  // type first changes; 0 when it never does.
  int GetAtTheMoneyIndex() const;

  std::string StrikeFormat = "0.####";

private:
  std::vector<std::unique_ptr<TPrice>> Items_;
};

// One expiry of an option list, with the points and result of its smile fit.
class TExpiryMonth {
public:
  TExpiryMonth(std::int32_t ExpiryDate, const std::string& Name, const std::string& UnderlyingKey);
  ~TExpiryMonth() { ClearFitData(); }
  void ClearFitData();
  void AddFitPoint(double Volatility, double Strike);
  // A degree-2 fit of the points through Routine; nothing without one.
  void FitSmile(TVolmesh Routine, double UnderlyingPrice);
  // -1 when the fit is not valid.
  double Evaluate(double Strike) const;
  void ResetStatistics();
  void AddStatistics(std::int32_t OpenInterest, std::int64_t Volume, double IVForMax, double IVForMin);

  std::string Name;
  std::vector<double> Coefficients;
  bool FitValid = false;
  std::int32_t MaxOpenInterest = 0;
  std::int64_t MaxVolume = 0;
  double MaxIV = 0;
  double MinIV = 100000;
  std::vector<double> Strikes, Volatilities, Sigmas;
  std::vector<double> StandardErrors;
  std::int32_t ExpiryDate = 0;
  std::string UnderlyingKey;
  TSymbolRec UnderlyingSymbol;
};

class TExpiryMonthList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  int Add(std::unique_ptr<TExpiryMonth> Month);
  TExpiryMonth* GetMonth(int Index) const;  // nullptr out of range
  int IndexOfExpiry(std::int32_t ExpiryDate) const;
  TExpiryMonth* FindMonth(std::int32_t ExpiryDate) const { return GetMonth(IndexOfExpiry(ExpiryDate)); }
  void AddFitPoint(std::int32_t ExpiryDate, double Volatility, double Strike);
  void AddStatistics(std::int32_t ExpiryDate, std::int32_t OpenInterest, std::int64_t Volume, double IVForMax,
                     double IVForMin);
  void ClearFitData();
  void ResetStatistics();
  void Clear() { Items_.clear(); }
  void Sort();  // by expiry

private:
  std::vector<std::unique_ptr<TExpiryMonth>> Items_;
};

// The calls or the puts of one underlying.
class TOptionList : public TOptionBaseList {
public:
  explicit TOptionList(bool OwnsObjects = true) : TOptionBaseList(OwnsObjects) {}
  // Same year, month and day of expiry and exactly the strike; nullptr.
  TOptionBase* FindByExpiryAndStrike(double Strike, TDateTime Date) const;
  int IndexOfSymbolCode(const std::string& Code) const;
  int IndexOfStrike(double Strike) const;
  int IndexOfSymbol(const TSymbolRec& Rec) const;
  int IndexOf(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence) const;
  // Kind 0 the last price, 1 the last price and the volatility, 2 the model
  // price and the volatility; empty when there is no such contract.
  void GetPriceText(int Kind, std::string& Text, double Strike, TDateTime Date) const;
  // Also chooses the strike format: "0.####" for other than stocks,
  // "0.00##" for stocks on "LSE", else "$0.00##".
  void SetUnderlyingSymbol(const TSymbolRec& Rec);
  void SortByExpiryStrikeSymbol();
  void BuildMonthsAndStrikes(const TUnderlyingList& Quotes);
  void RemoveInactive(std::int32_t Day);
  // Nothing when Force is 0 and the date is the one last asked for.
  void LoadQuotes(std::uint8_t Force, double Date);

  TSymbolRec UnderlyingSymbol;
  TExpiryMonthList Months;
  TPriceList Strikes;
  double QuoteRequestDate = 0;
};

// The "mmm yy" name of a day.
std::string MonthYearName(TDateTime Date);

}  // namespace mivo
