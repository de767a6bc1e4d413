#pragma once
// A small underlying for the chain tests: a stock quoted today, with calls
// and puts added one by one, priced from the build's program folder (or
// another folder given).
#include <filesystem>

#include "base/DateTime.h"
#include "options/OptionProc.h"
#include "options/UnderlyingAsset.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

inline std::filesystem::path ProgramFolderOfBuild() { return BinaryDir() / "MivoDesk"; }

// BHP on the ASX quoted today at the price, its lists told so.
inline void QuoteFixtureUnderlying(TUnderlyingAssetBase& asset, double price) {
  KeyToSymbolRec("BHP;ASX;1;Stock;BHP Group", asset.Symbol);
  auto u = std::make_unique<TUnderlying>();
  u->Symbol = asset.Symbol;
  u->QuoteValues[0] = Today();
  u->QuoteValues[4] = price;
  asset.Underlyings.Add(std::move(u));
  asset.Calls.SetUnderlyingSymbol(asset.Symbol);
  asset.Puts.SetUnderlyingSymbol(asset.Symbol);
}

class TFixtureUnderlying : public TUnderlyingAssetBase {
public:
  explicit TFixtureUnderlying(const std::filesystem::path& folder = ProgramFolderOfBuild(), double price = 100)
      : TUnderlyingAssetBase(folder) {
    QuoteFixtureUnderlying(*this, price);
  }
  double HistoricalVolatilityAt(TDateTime) override { return HistVol; }

  static std::int32_t Day() { return DayNumber(Today()); }
  double Price() const { return GetUnderlyingValue(4); }

  // A contract quoted today at the bid and ask, expiring days from today.
  TOptionBase& Add(TOptionType type, double strike, int days, double bid = 0, double ask = 0, double last = 0) {
    auto o = std::make_unique<TOptionBase>();
    o->OptionType = type;
    o->Strike = strike;
    o->ExpiryDate = Day() + days;
    o->Occurrence = o->ExpiryDate;
    o->Symbol = std::string(type == otCall ? "C" : "P") + std::to_string(static_cast<int>(strike * 100)) + "-" +
                std::to_string(days);
    o->Exchange = "ASX";
    o->Underlying = Symbol;
    o->InterestRate = 0.05;
    o->Bid = bid;
    o->Ask = ask;
    o->Last = last;
    if (bid || ask) o->QuoteDate = Today();
    if (last) o->LastTradedDate = Today();
    TOptionList& list = type == otCall ? Calls : Puts;
    TOptionBase& ref = *o;
    list.AddOption(std::move(o));
    return ref;
  }
  // The Black-Scholes price of the contract at a volatility, today.
  double PriceAt(const TOptionBase& o, double sigma) const {
    TOptionPricingResult r;
    TOptionProc::CalcOptionValues(itStock, ModelSettings, Price(), o.Strike, o.InterestRate,
                                  (o.ExpiryDate - Day()) / 365.25, sigma, Dividends, r, false);
    return o.OptionType == otCall ? r.CallPrice : r.PutPrice;
  }
  // Bid and ask a fraction either side of the price at a volatility, so the
  // mid implies it.
  void QuoteAt(TOptionBase& o, double sigma, double halfSpread = 0.01) {
    const double p = PriceAt(o, sigma);
    o.Bid = p * (1 - halfSpread);
    o.Ask = p * (1 + halfSpread);
    o.QuoteDate = Today();
  }
  void Build() {
    Calls.BuildMonthsAndStrikes(Underlyings);
    Puts.BuildMonthsAndStrikes(Underlyings);
  }

  double HistVol = 0.2;
};

}  // namespace mivo::test
