#pragma once
// A quoted chain for the crosstab and adjustment windows: a stock at 102.50
// with calls and puts in two months (12 and 40 days out) at six strikes
// (90 to 115), multiplier 100, and an option strategy over it whose
// transaction dialogs are scripted.
#include <filesystem>
#include <memory>
#include <string>

#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/PortfolioInterface.h"
#include "tests/options/ChainFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

inline constexpr double kFixturePrice = 102.5;
inline constexpr int kNearDays = 12, kFarDays = 40;
inline constexpr double kStrikes[] = {90, 95, 100, 105, 110, 115};

// A live underlying (with a quote list) filled by hand.
class CrosstabAsset : public TUnderlyingAsset {
public:
  CrosstabAsset() {
    ProgramFolder = ProgramFolderOfBuild();
    QuoteFixtureUnderlying(*this, kFixturePrice);
  }
  static std::int32_t Day() { return static_cast<std::int32_t>(DayNumber(Today())); }
  TOptionBase& Add(TOptionType type, double strike, int days, double bid, double ask, double last) {
    auto o = std::make_unique<TOption>();
    o->Detached = true;
    o->OptionType = type;
    o->Strike = strike;
    o->ExpiryDate = Day() + days;
    o->Occurrence = o->ExpiryDate;
    o->Symbol = std::string(type == otCall ? "C" : "P") + std::to_string(static_cast<int>(strike)) + "-" +
                std::to_string(days);
    o->Exchange = "ASX";
    o->Underlying = Symbol;
    o->InterestRate = 0.05;
    o->Bid = bid;
    o->Ask = ask;
    o->Last = last;
    o->QuoteDate = Today();
    o->LastTradedDate = Today();
    o->HasData = true;
    TOptionBase& ref = *o;
    (type == otCall ? Calls : Puts).AddOption(std::move(o));
    return ref;
  }
  void Build() {
    Calls.BuildMonthsAndStrikes(Underlyings);
    Puts.BuildMonthsAndStrikes(Underlyings);
  }
};

class CrosstabChain {
public:
  CrosstabChain() {
    RegisterOptionTransactions();
    asset.Underlyings.GetUnderlying(0)->QuoteValues[5] = 102.4;
    asset.Underlyings.GetUnderlying(0)->QuoteValues[6] = 102.6;
    asset.Underlyings.GetUnderlying(0)->QuoteValues[11] = Today();
    for (int days : {kNearDays, kFarDays}) {
      for (double k : kStrikes) {
        for (TOptionType type : {otCall, otPut}) {
          // Bids a cent or so under asks, rising with the money.
          const double intrinsic = type == otCall ? std::max(0.0, kFixturePrice - k) : std::max(0.0, k - kFixturePrice);
          const double base = intrinsic + 1.0 + days / 20.0;
          TOptionBase& o = asset.Add(type, k, days, base, base + 0.10, base + 0.05);
          o.Multiplier = 100;
          o.Description = std::string(type == otCall ? "Call " : "Put ") + std::to_string(static_cast<int>(k));
          o.Volatility = 0.25;
          o.SetUnderlyingPrice(kFixturePrice);
        }
      }
    }
    asset.Build();
    detail.Asset = &asset;
    detail.SetAsOfDate(Today());
    detail.Trade->Currency = "AUD";
  }
  TOptionBase* Option(TOptionType type, double strike, int days) const {
    const TOptionList& list = type == otCall ? asset.Calls : asset.Puts;
    return list.FindByExpiryAndStrike(strike, CrosstabAsset::Day() + days);
  }
  // A leg of the strategy added as the crosstab would, of Count contracts
  // (negative: a sale).
  TTransBase* AddLeg(TOptionBase& option, int count, bool locked = false) {
    std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(NewTemporaryRow(), false);
    auto* leg = dynamic_cast<TOptionTransBase*>(t.get());
    leg->SetOption(&option, false);
    leg->SetTransType(count < 0 ? 2 : 1);
    leg->SetFillQuantity(std::abs(count) * option.Multiplier);
    leg->SetFillPrice(option.GetPrice(3, count < 0 ? 2 : 1));
    leg->SetFillDate(Today());
    leg->SetLocked(locked);
    leg->CalculateTotal();
    TTransBase* raw = t.release();
    detail.AddTransaction(raw);
    return raw;
  }
  std::int32_t NewTemporaryRow() {
    auto* row = new TPersistedTransaction;
    row->TransID = row->ID = TPortfolioInterface::NextTemporaryID();
    row->SetInstrument("Option");
    row->RootSymbol = asset.Symbol;
    Repository().AddObject(row);
    return row->TransID;
  }

  CrosstabAsset asset;
  TOptionTradeDetail detail;
  ScriptedDialogs dialogs;
};

}  // namespace mivo::test
