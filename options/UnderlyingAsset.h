#pragma once
// One underlying security with all its listed options: the calls and puts by
// expiry month and strike, its own quotes, dividends, manual volatilities
// and the model settings that price them. It chooses each option's
// volatility along a fallback chain, fits a smile per month, prices the
// chain and applies option filters. The stores are reached by the
// descendants that load options, quotes, dividends and rates.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DataProviderUnit.h"
#include "core/OptionModelSettings.h"
#include "options/BinomialTree.h"
#include "options/OptionChain.h"
#include "options/OptionProc.h"
#include "options/OptionsClasses.h"
#include "pricing/volmesh/Volmesh.h"

namespace mivo {

// One quote entry of the underlying: the security itself, or one futures
// contract of a futures root.
class TUnderlying {
public:
  double GetChange() const;
  double GetChangePercent() const;
  void FormatDisplayText(const std::string& Format, TMivoDisplayField Column, std::string& Text) const;

  std::int32_t MonthDate = 0;
  std::int32_t ExpiryDate = 0;
  TSymbolRec Symbol;
  // By the qv slots; qvTradeVolume and qvCumVolume both hold volumes.
  TQuoteValues QuoteValues{};
};

class TUnderlyingList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  int Add(std::unique_ptr<TUnderlying> Item);
  TUnderlying* GetUnderlying(int Index) const;  // nullptr out of range
  void Clear() { Items_.clear(); }
  bool ContainsSymbol(const TSymbolRec& Rec) const { return IndexOfSymbol(Rec) >= 0; }
  int IndexOfSymbol(const TSymbolRec& Rec) const;
  // The last price of the first entry expiring on or after the occurrence;
  // with one entry, its last price; else 0.
  double PriceForOccurrence(std::int32_t Occurrence) const;
  // "mmm yy [days to expiry]".
  std::string GetMonthText(const TUnderlying& Entry, std::int32_t Days) const;

private:
  std::vector<std::unique_ptr<TUnderlying>> Items_;
};

// A leg priced at its own side's implied volatility (flag 16 of PriceOption).
class IPricedLeg {
public:
  virtual ~IPricedLeg() = default;
  virtual int LegDirection() const = 0;  // 1 buy, 2 sell
  virtual double LegEntryVolatility() const = 0;  // 0 when none
};

inline constexpr int kPriceAtLegSide = 16;

// The settings' volatility type, then the fallbacks options and warrants
// share: with manual volatilities the implied average of the expiry's days,
// then of all; else skew and the settings' average after an implied type;
// the historical volatility last. Attempt gives one type's volatility.
double CascadeVolatility(const TOptionModelSettings& Settings, std::int32_t Expiry,
                         const std::function<double(TVolatilityType, TImpliedAverageType)>& Attempt);

struct TPriceItem;
// The implied-average calculator's item of a contract at the underlying price.
std::unique_ptr<TPriceItem> PriceItemOf(const TOptionBase& Option, double UnderlyingPrice);

// Binds lib/libvolmesh.so of the program folder by its absolute path, once
// per process; nullptr when the file or its export is missing.
TVolmesh LoadVolmesh(const std::filesystem::path& ProgramFolder = {});

class TUnderlyingAssetBase {
public:
  // ProgramFolder: where lib/ holds the pricing libraries; the running
  // program's folder when empty.
  explicit TUnderlyingAssetBase(const std::filesystem::path& ProgramFolder = {});
  virtual ~TUnderlyingAssetBase();
  TUnderlyingAssetBase(const TUnderlyingAssetBase&) = delete;
  TUnderlyingAssetBase& operator=(const TUnderlyingAssetBase&) = delete;

  virtual void SetSymbol(const TSymbolRec& Rec);
  virtual bool SetEvaluationDate(TDateTime Date);
  virtual double GetAverageSeriesClose(const std::string& /*SeriesName*/, std::int32_t /*Day*/) { return -1; }
  virtual void ApplyPercentileFilter(TOptionBaseList& /*Calls*/, TOptionBaseList& /*Puts*/, const TFilter& /*F*/) {}
  virtual void AddFilter(const TFilter& /*Filter*/) {}
  virtual void CalculateImpliedAverages();
  virtual void DeleteDividend(TDividend* /*Dividend*/) {}
  virtual void GetDisplayText(TMivoDisplayField Column, std::string& Text);
  virtual double GetUnderlyingPriceAt(const TSymbolRec& Rec, std::int32_t Day) const;
  virtual double GetUnderlyingVolumeAt(const TSymbolRec& Rec, std::int32_t Day) const;
  virtual void GetUnderlyingSymbol(TSymbolRec& Rec) const;
  virtual double GetHistoricalVolatility();
  virtual double HistoricalVolatilityAt(TDateTime /*Date*/) { return -1; }
  virtual double GetUnderlyingValue(int Slot) const;
  virtual double GetUnderlyingValueFor(int Slot, const TSymbolRec& Rec) const;
  virtual bool LoadOptions() { return false; }
  virtual bool LoadUnderlyingQuote() { return false; }
  virtual void LoadDividends(TDateTime /*From*/, TDateTime /*To*/) {}
  virtual void GetFilteredOptions(TOptionBaseList& CallsOut, TOptionBaseList& PutsOut, double Strike,
                                  std::int32_t Expiry);
  virtual bool LoadUnderlyings() { return false; }
  virtual bool HasNoOptions() const;
  virtual bool CheckDataAvailable(bool& Answer, bool Quick);
  virtual void SetInterestRates();
  virtual void Recalculate();
  virtual void SetRankSettings(TImpliedVolatilityType MaxIVPriceType, TImpliedVolatilityType MinIVPriceType,
                               double MinIVThreshold, double MaxIVThreshold);

  // The evaluation day: EvaluationDate when used, else FixedDate, else today.
  std::int32_t EvaluationDay() const;
  void CalcOptionValues(TOptionBase& Option, bool Greeks, TOptionPricingResult& Result);
  // Flags: kPriceAtLegSide prices a leg at the implied volatility of the
  // side it trades at. Binomial pricing raises when Pricora is missing.
  void PriceOption(TOptionBase& Option, std::int32_t Day, TOptionPricingResult& Result, const IPricedLeg* Leg,
                   int Flags, bool Greeks, double Offset, double UnderlyingPrice);
  double UpdateOptionValues(TOptionBase& Option, bool Greeks);
  // The volatility type of the settings, then along the fallback chain.
  double GetVolatility(TOptionBase& Option, double Offset);
  double GetVolatilityOfType(TOptionBase& Option, TVolatilityType Type, double Offset, TImpliedAverageType Average,
                             TImpliedVolatilityType Implied);
  double ImpliedVolatilityAt(TOptionBase& Option, std::int32_t Day, double Price);
  void FitSmile();
  bool FindFilter(std::uint8_t Kind, TFilter& Filter) const;
  TOptionBase* FindOption(const TSymbolRec& Rec) const;
  void FindNearestStrikes(double& Above, double& Below, double& Nearest) const;
  void Reset();
  void ClearFilters() { Filters.clear(); }
  int GetInstrumentType() const;
  double GetUnderlyingChange() const;
  double GetUnderlyingChangePercent() const;
  void FormatImpliedAverage(TImpliedAverageType Average, std::string& Text) const;
  // Created at the first binomial pricing.
  TBinomialTree& GetTree();
  // A scan that lets events run borrows the asset's options; a reload that
  // would free them is held until the last borrower gives the asset back,
  // and runs then.
  void Borrow() { ++Borrowers_; }
  void GiveBack();
  bool Borrowed() const { return Borrowers_ > 0; }
  // The manual volatility of that expiry and strike, -1 when none.
  double LookupManualVolatility(std::int32_t Expiry, double Strike) const;

  std::int32_t FixedDate = 0;
  TUnderlyingList Underlyings;
  bool UseEvaluationDate = false;
  TSymbolRec Symbol;
  std::unique_ptr<TBinomialTree> Tree;
  TOptionList Calls{true};
  TDividendList Dividends;
  TFilterArray Filters;
  double HistVolCache = -1;
  std::int32_t HistVolCacheDate = 0;
  std::array<double, kImpliedAverageTypeCount> PercentileBounds{};
  std::array<double, kImpliedAverageTypeCount> ImpliedAverages{};
  bool LoadOptionsOnCreate = false;
  TManualVolatilityList ManualVolatilities;
  double MaxIVThreshold = 0;
  double MinIVThreshold = 0;
  bool OptionsLoaded = false;
  TOptionModelSettings ModelSettings;
  TOptionList Puts{true};
  bool HistDataRequested = false;
  TVolmesh FitRoutine = nullptr;
  bool Streaming = false;
  double EvaluationDate = 0;
  TImpliedVolatilityType MaxIVPriceType = ivBidAsk;
  TImpliedVolatilityType MinIVPriceType = ivBidAsk;
  std::filesystem::path ProgramFolder;

protected:
  // The reloads held while borrowed; none here.
  virtual void RunHeldReloads() {}

private:
  int Borrowers_ = 0;
  double VolatilityOfType(TOptionBase& O, TVolatilityType Type, double Offset, TImpliedAverageType Average,
                          TImpliedVolatilityType Implied, double Price, std::int32_t Day, bool Manual);
  void RecalculateSide(TOptionList& List, bool Calls);
};

// Borrows an asset for a scope; giving it back runs the reloads held meanwhile.
class TAssetBorrow {
public:
  explicit TAssetBorrow(TUnderlyingAssetBase* Asset) : Asset_(Asset) {
    if (Asset_) Asset_->Borrow();
  }
  ~TAssetBorrow();
  TAssetBorrow(const TAssetBorrow&) = delete;
  TAssetBorrow& operator=(const TAssetBorrow&) = delete;

private:
  TUnderlyingAssetBase* Asset_;
};

}  // namespace mivo
