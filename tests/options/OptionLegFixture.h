#pragma once
// An option leg of a strategy made by hand: a detached option over the
// underlying's symbol, owned by its leg, on a transaction row with point
// size and value 1; the test keeps the legs and the detail borrows them.
#include <cstdint>
#include <memory>
#include <vector>

#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"

namespace mivo::test {

struct TOptionLegSpec {
  std::string Symbol;
  TOptionType Type = otCall;
  double Strike = 0;
  std::int32_t Expiry = 0;
  std::uint8_t Side = 1;  // 1 buy, 2 sell
  double Fill = 0;
  double Quantity = 1;
  double Volatility = 0.3;
};

template <class Leg = TOptionTransaction>
Leg* AddOptionLeg(TOptionTradeDetail& detail, const TSymbolRec& underlying, std::vector<std::unique_ptr<TTransBase>>& legs,
                  std::int32_t rowId, const TOptionLegSpec& spec) {
  auto o = std::make_unique<TOption>();
  o->Symbol = spec.Symbol;
  o->Exchange = underlying.Exchange;
  o->OptionType = spec.Type;
  o->Strike = spec.Strike;
  o->ExpiryDate = spec.Expiry;
  o->Underlying = underlying;
  o->Volatility = spec.Volatility;
  o->InterestRate = 0.05;
  o->Detached = true;
  TPersistedTransactionBase* row = Repository().AcquireByID<TPersistedTransaction>(rowId);
  row->SetInstrument("Option");
  row->TransType = spec.Side;
  row->FillQuantity = spec.Quantity;
  row->FillPrice = spec.Fill;
  row->PointSize = row->PointValue = 1;
  auto* leg = new Leg(row, false, false, false);
  leg->SetOption(o.release(), true);
  leg->Owner = &detail;
  legs.emplace_back(leg);
  detail.Transactions->Add(leg);
  return leg;
}

}  // namespace mivo::test
