#pragma once
// An option strategy over a stock at 100 whose volatility estimate the test
// sets: legs of a quantity (one by default) on options that expire a number
// of days out.
#include <memory>
#include <vector>

#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "tests/options/ChainFixture.h"
#include "tests/options/OptionLegFixture.h"

namespace mivo::test {

class RiskAsset : public TUnderlyingAssetBase {
public:
  RiskAsset() {
    QuoteFixtureUnderlying(*this, 100);
    ModelSettings.DividendType = dtNone;
  }
  double GetHistoricalVolatility() override { return Vol; }
  double Vol = 0.25;
};

class RiskStrategy {
public:
  static constexpr std::uint8_t kBuy = 1, kSell = 2;
  RiskStrategy() {
    detail.Asset = &asset;
    detail.Underlying = asset.Symbol;
    detail.OptionUnderlyingPrice = 100;
    detail.ValuationDate = Today();
  }
  ~RiskStrategy() {
    detail.Transactions->Clear();
    for (auto& l : legs) l->Owner = nullptr;
  }
  RiskStrategy(const RiskStrategy&) = delete;
  RiskStrategy& operator=(const RiskStrategy&) = delete;
  static std::int32_t Today() { return static_cast<std::int32_t>(DayNumber(mivo::Today())); }

  template <class Leg = TOptionTransaction>
  Leg* Add(TOptionType type, double strike, std::uint8_t side, double fill, int days, double quantity = 1) {
    const int id = NextId();
    return AddOptionLeg<Leg>(detail, asset.Symbol, legs, -id,
                             {"RG" + std::to_string(id) + (type == otCall ? "C" : "P"), type, strike, Today() + days,
                              side, fill, quantity, 0.25});
  }

  // The underlying's own stock bought or sold at a price, its open lot
  // matched as the positions window matches the legs it holds.
  TTransaction* AddStock(std::uint8_t side, double fill, double quantity) {
    TPersistedTransactionBase* row = Repository().AcquireByID<TPersistedTransaction>(-NextId());
    row->Symbol = asset.Symbol;
    row->SetInstrument("Stock");
    row->TransType = side;
    row->FillQuantity = quantity;
    row->FillPrice = fill;
    row->FillDate = Today();
    row->PointSize = row->PointValue = 1;
    auto* leg = new TTransaction(row);
    leg->SetCurrentPrice(asset.GetUnderlyingValue(4));
    leg->Owner = &detail;
    legs.emplace_back(leg);
    detail.Transactions->Add(leg);
    detail.Transactions->CalculateGains(1);
    return leg;
  }

  RiskAsset asset;
  TOptionTradeDetail detail;
  std::vector<std::unique_ptr<TTransBase>> legs;

private:
  static int NextId() {
    static int id = 880000;
    return ++id;
  }
};

}  // namespace mivo::test
