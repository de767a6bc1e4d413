#pragma once
// An option leg as a portfolio transaction, and an option strategy as a
// trade detail of such legs priced through its underlying.
//
// Ownership: a leg owns its option only with OwnsOption; otherwise it
// borrows one of its underlying's options, which the registry keeps for the
// life of the program. A detail borrows its underlying (Asset).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/OptionModelSettings.h"
#include "options/OptionChain.h"
#include "options/OptionsClasses.h"
#include "options/UnderlyingAsset.h"
#include "portfolio/PortfolioClasses.h"

namespace mivo {

class TOptionTradeDetail;

class TOptionTransBase : public TTransBase, public IPricedLeg {
public:
  explicit TOptionTransBase(TPersistedTransactionBase* stored);
  ~TOptionTransBase() override;

  // Stores the option and copies its symbol into the row.
  void SetOption(TOptionBase* option, bool owns);
  TOptionBase* GetOption() const { return Option; }
  int LegDirection() const override { return GetTransType(); }
  bool IsOptionLeg() const override { return true; }
  double LegEntryVolatility() const override { return EntryVolatility; }

  TDateTime GetExpiry() const override;
  double GetCurrentPrice() const override;  // the option's last, else the quoted price
  // (model value - fill price) x quantity x point value / point size,
  // negated for a sell; 0 unless the option's values are valid.
  double GetProfit() const override;
  double GetStrikePrice() const override;
  double GetMultiplier() const override;
  // The option's underlying; the row's root while the option has no
  // details read; empty without an option.
  std::string GetRootProduct() const override;
  void GetRootProductSymbol(TSymbolRec& rec) const override;
  double GetGreek(int kind) const override;
  double GetModelDifference() const override;
  double GetModelDifferencePercent() const override;
  // Bit 2 the volatility, bit 1 the values (bit 8 passed on), bit 4 the
  // moneyness, in that order.
  void RefreshOptionValues(int flags) override;
  void Assign(const TTransBase& other) override;
  std::unique_ptr<TTransBase> Clone() const override;
  // The option's columns; a leg without quote data shows the base columns
  // but for its contract count, expiry and strike.
  void GetColumnTextFormatted(const std::string& format, int column, std::string& text, double m) override;
  double GetColumnValue(int column) override;
  // The stored count, else the quantity in contracts of the option.
  double GetContractCount() const;
  // Texts ignoring case, numbers ascending; ties by day, then id.
  int CompareByColumn(TTransBase& other, int column) override;
  void GetColumnCodeText(int column, std::string& text) const override;
  // Writes the entry volatility into the row, then the row.
  bool Save() override;

  // The leg's volatility; the model's rate when its detail asks for it.
  double GetVolatility() const;
  // "+1 * Mar 09 45.00C @ $2.500".
  std::string ConstructionText() const;
  void UpdateVolatility();
  void UpdateMoneyness();
  void CalcValues(int flags);

  TOptionBase* Option = nullptr;
  bool OwnsOption = false;
  double Volatility = 0;
  // Non-zero replaces the model's when priced; kept in the row's spare
  // number column (DoubleField1), which nothing else of a transaction uses.
  double EntryVolatility = 0;
  double ModelValue = 0;

protected:
  TOptionTradeDetail* OptionOwner() const;

private:
  // The owner as a trade detail, found once for each owner it is given
  // (asked for at every valuation of the leg).
  mutable const TPortfolioBase* ownerSeen_ = nullptr;
  mutable TOptionTradeDetail* ownerDetail_ = nullptr;
};

// The transaction as an option leg; nullptr for any other.
inline TOptionTransBase* AsOptionLeg(TTransBase* t) {
  return t && t->IsOptionLeg() ? static_cast<TOptionTransBase*>(t) : nullptr;
}
inline const TOptionTransBase* AsOptionLeg(const TTransBase* t) {
  return t && t->IsOptionLeg() ? static_cast<const TOptionTransBase*>(t) : nullptr;
}

class TOptionTransaction : public TOptionTransBase {
public:
  // With OwnsOption a new option over the row's symbol, refreshed for today
  // when Refresh is set.
  TOptionTransaction(TPersistedTransactionBase* stored, bool refresh, bool detached, bool ownsOption);
  std::unique_ptr<TTransBase> Clone() const override;
  // The contract of the option's underlying gives the point size, value and
  // currency; the base's without a contract.
  void LoadPointInfo() override;
};

// The last when it lies between bid and ask, the ask above, the bid below;
// a result of 0 gives the last.
double ClampToSpread(double last, double bid, double ask);

class TOptionTradeDetail : public TTradeDetail {
public:
  TOptionTradeDetail();
  ~TOptionTradeDetail() override;

  bool AddTransaction(TTransBase* t) override;
  // The underlying's price at the date; local prices only while the asset
  // values at an evaluation date before today.
  void SetAsOfDate(TDateTime date) override;
  // The base steps, then the other detail's valuation date and underlying,
  // and the legs' prices.
  void LoadFromTradeDetail(const TTradeDetail& other, std::int32_t tradeId) override;
  void LoadFromPortfolio(const TPortfolioBase& portfolio, std::int32_t tradeId) override;
  // Stock legs at the detail date's price; option legs' quotes through the
  // asset.
  void RefreshPrices();
  // The strategy template's description when the trade names one, else the
  // trade's own type text, else "Option".
  std::string GetTypeText() const;
  // The AND of the trade's and the modified legs' saves; the modified flag
  // and the removed rows go only when all of them succeeded.
  bool Save() override;
  void SetUnderlying(const TSymbolRec& symbol) override;

  // Prices the leg at the valuation date and underlying price; the leg's
  // model value, or 0 (values cleared) without an underlying.
  double CalcTransactionValues(TOptionTransBase& leg, int flags);
  double GetTransactionVolatility(const TOptionBase& option) const;
  double UnderlyingPriceForOccurrence(std::int32_t occurrence) const;
  // Sum of the legs' Greek x quantity, buys positive, sells negative.
  double GetNetGreek(int index) const;
  // Sum of the legs' model value x quantity, buys positive.
  double GetModelValue() const;
  // Sum of the legs' profits with the fees charged; a stock leg of the
  // underlying valued at OptionUnderlyingPrice like the options.
  double GetStrategyProfit() const;
  // Whether a leg is the underlying's own stock, valued at the price the
  // legs are valued at.
  bool MovesWithUnderlying(const TTransBase& t) const;
  // The leg's profit at the valuation's underlying price.
  double LegProfit(TTransBase& t) const;
  void SetModelSettings(const TOptionModelSettings& settings);
  void SetUseModelVolatilityRate(bool flag);
  virtual TUnderlyingAssetBase* GetUnderlyingAsset(const TSymbolRec& symbol);
  void RefreshLegs(int flags);

  // Profits over dates of the positions window.
  double PreviousCloseProfit(TDateTime date) const;
  double CurrentProfit(TDateTime date) const;
  double DayProfitChange(TDateTime date) const { return PreviousCloseProfit(date) - CurrentProfit(date); }
  double ProfitOfDay(TDateTime date) const;
  double ProfitToDate(TDateTime date) const { return ProfitOfDay(date) + PreviousCloseProfit(date); }

  // Strategy analysis.
  enum TStatStatus : int { ssZero = 0, ssComputed = 3, ssNotAvailable = 4, ssUnlimited = 5, ssNotComputed = 6 };
  // The profit (slot 34) with the legs valued at that underlying price.
  double ProfitAt(double price);
  void CalculateStatistics();
  // Over 200 prices from High down towards Low; the price and legs restored.
  void GetProfitRange(double& expected, double& ratio, double high, double low, double& maxProfit,
                      double& minProfit, int& expectedStatus, int& ratioStatus);
  // Valued at Expiry over [Low, High]; the date and price restored on every
  // way out, exceptions included.
  void GetBreakEvens(double& upper, double& lower, std::int32_t expiry, double high, double low, double& maxProfit,
                     double& minProfit, int& maxStatus, int& lossStatus, bool reset);
  int GetStatus(int displayField) const;
  void SetStatus(int displayField, int status);
  // "Zero", "n/a", "Unlimited" by status, else the statistic's text.
  std::string StatisticText(const std::string& format, int displayField, double scale);
  // The earliest expiry of the option legs; 0 without.
  std::int32_t OpenLegsExpiry() const;

  // Whether a candidate built from Line is well formed and passes the
  // underlying's structural filters; Reason 0 valid, 1 structure or strike
  // filters, 2 quantities, 3 strike order, 4 expiries, 5 moneyness, 6 strike
  // gaps, 7 volatilities. StrikeBelow (A) and StrikeAbove (B) are the
  // strikes next to the underlying price.
  bool ValidateStrategy(std::int32_t& earliestExpiry, int& reason, double strikeAbove, double strikeBelow);
  bool IsValidStrategy(std::int32_t& earliestExpiry, double strikeAbove, double strikeBelow) {
    int reason = 0;
    return ValidateStrategy(earliestExpiry, reason, strikeAbove, strikeBelow);
  }
  bool FindAssetFilter(const std::string& name, TFilter& filter) const;

  const TStrategyTemplate* Template = nullptr;  // borrowed, set by the scanner
  const TStrategyLineBase* Line = nullptr;      // borrowed
  std::map<int, int> StatusList;
  double Cost = 0, ModelProfit = 0, ModelProfitPercent = 0;
  std::uint8_t CostSign = 0;
  double MaxProfit = 0, MaxLoss = 0, WinLossRatio = 0, ExpectedProfit = 0;
  std::int64_t MinVolume = 0;
  std::int32_t MinOpenInterest = 0;
  double MaxProfitOverRisk = 0, MaxProfitOverCost = 0, ExpectedProfitOverRisk = 0, HistVol = -1;
  double DownsideBreakEven = -1, UpsideBreakEven = -1, UpsideChange = 0, DownsideChange = 0, UpsideSDs = 0,
         DownsideSDs = 0;
  bool UseSideVolatility = false;  // legs revalued at their side's implied volatility

  TUnderlyingAssetBase* Asset = nullptr;  // borrowed
  // The underlying's dividends up to the detail date, loaded as it is set.
  TDividendList Dividends;
  TOptionModelSettings ModelSettings;
  bool UseModelVolatilityRate = false;
  std::int32_t ValuationDate = 0;
  double OptionUnderlyingPrice = 0;  // the price the legs are valued at
  double VolatilityOffset = 0;
  bool ChargeEntryFees = false, ChargeExitFees = false;

private:
  // The profit rule of the dated sums over the valid legs dated before (or
  // on) the day, at the price Price gives (0 skips the leg).
  template <class F>
  double SumOverLegs(TDateTime date, bool onDay, F price) const;
};

// The portfolio of recorded option strategies (type 1), "Option Strategies"
// in the base currency when none is stored yet.
class TOptionStrategies : public TPortfolio {
public:
  // With or without its transactions; dated today and marked loaded.
  static std::unique_ptr<TOptionStrategies> Create(bool withTransactions = true);
  static std::unique_ptr<TOptionStrategies> CreateHeader() { return Create(false); }
};

// Registers the option legs into the portfolio's wrap factory.
void RegisterOptionTransactions();

}  // namespace mivo
