#include "optionanalysis/CrosstabLegs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/Formatting.h"
#include "core/MivoUtils.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/BrokingIntegrationLink.h"

namespace mivo {

namespace {

constexpr std::uint8_t kBuy = 1, kSell = 2;

std::int64_t WholeQuantity(const TTransBase& t) { return static_cast<std::int64_t>(std::trunc(t.GetFillQuantity())); }

int MultiplierOf(const TOptionBase& o) { return o.Multiplier > 0 ? o.Multiplier : 1; }

}  // namespace

TLegChange StepOptionLeg(TOptionTradeDetail& detail, TUnderlyingAssetBase* underlying, TOptionBase& option, int step,
                         const TCrosstabLegServices& services) {
  const TSymbolRec symbol = option.GetSymbolRec();
  TTransBaseList& legs = *detail.Transactions;
  if (legs.LockedCountOfSymbol(symbol) >= 1) return TLegChange::Locked;
  const int at = legs.IndexOfUnlocked(symbol);
  if (step == 0 && at < 0) return TLegChange::None;
  std::unique_ptr<TTransBase> made;
  TTransBase* leg = at >= 0 ? legs.GetItem(at) : nullptr;
  if (!leg) {
    made = services.MakeLeg ? services.MakeLeg("Option", underlying ? underlying->Symbol : option.Underlying) : nullptr;
    if (!made) return TLegChange::None;
    if (auto* optionLeg = dynamic_cast<TOptionTransBase*>(made.get())) optionLeg->SetOption(&option, false);
    made->SetInstrument("Option");
    made->SetCurrency(detail.Trade->Currency);
    made->SetTradeID(detail.Trade->TradeID);
    made->SetBrokerID(services.DefaultBroker ? services.DefaultBroker() : 0);
    made->SetTransType(step > 0 ? kBuy : kSell);
    leg = made.get();
  }
  leg->SetSymbolCode(option.Symbol);
  leg->SetFillDate(underlying && underlying->UseEvaluationDate ? underlying->EvaluationDay()
                   : underlying                                 ? std::floor(underlying->GetUnderlyingValue(11))
                                                                : std::floor(Today()));
  std::int64_t held = WholeQuantity(*leg) / MultiplierOf(option);
  if (leg->GetTransType() == kSell) held = -held;
  const std::int64_t count = step == 0 ? 0 : held + step;
  if (count < 0) leg->SetTransType(kSell);
  if (count > 0) leg->SetTransType(kBuy);
  leg->SetFillPrice(option.GetPrice(3, leg->GetTransType()));
  if (count == 0) {
    if (!made) detail.RemoveTransaction(leg);
    return TLegChange::Recalculate;
  }
  leg->SetFillQuantity(static_cast<double>(std::llabs(count) * MultiplierOf(option)));
  leg->CalculateTotal();
  const double brokerage =
      services.Brokerage ? services.Brokerage(leg->GetBrokerID(), leg->GetSymbol(), leg->GetTotal(),
                                              static_cast<double>(std::llabs(count)),
                                              static_cast<std::int32_t>(WholeQuantity(*leg)))
                         : 0;
  leg->SetCommission(brokerage);
  leg->CalculateTotal();
  if (made) {
    TTransBase* raw = made.release();
    if (!detail.AddTransaction(raw)) delete raw;
  }
  return TLegChange::Recalculate;
}

TLegChange StepUnderlyingLeg(TOptionTradeDetail& detail, TUnderlyingAssetBase* underlying, const TSymbolRec& symbol,
                             int step, const TCrosstabLegServices& services) {
  TTransBaseList& legs = *detail.Transactions;
  const int at = legs.IndexOfUnlocked(symbol);
  if (step == 0 && at < 0) return TLegChange::None;
  std::unique_ptr<TTransBase> made;
  TTransBase* leg = at >= 0 ? legs.GetItem(at) : nullptr;
  if (!leg) {
    made = services.MakeLeg ? services.MakeLeg(symbol.Instrument, TSymbolRec()) : nullptr;
    if (!made) return TLegChange::None;
    made->Stored().Symbol = symbol;
    made->SetInstrument(symbol.Instrument);
    made->SetCurrency(detail.Trade->Currency);
    made->SetTradeID(detail.Trade->TradeID);
    made->SetFillPrice(underlying ? underlying->GetUnderlyingValueFor(4, symbol) : 0);
    made->SetFillDate(underlying ? std::floor(underlying->GetUnderlyingValueFor(11, symbol)) : std::floor(Today()));
    made->SetTransType(step > 0 ? kBuy : kSell);
    leg = made.get();
  }
  std::int64_t held = WholeQuantity(*leg);
  if (leg->GetTransType() == kSell) held = -held;
  const std::int64_t count = step == 0 ? 0 : held + step;
  if (count < 0) leg->SetTransType(kSell);
  if (count > 0) leg->SetTransType(kBuy);
  if (count == 0) {
    if (!made) detail.RemoveTransaction(leg);
    return TLegChange::Recalculate;
  }
  leg->SetFillQuantity(static_cast<double>(std::llabs(count)));
  leg->CalculateTotal();
  if (!made) return TLegChange::RefreshRows;
  TTransBase* raw = made.release();
  if (!detail.AddTransaction(raw)) delete raw;
  return TLegChange::Recalculate;
}

void JoinEnteredLeg(TOptionTradeDetail& detail, std::int32_t id, TOptionBase* option) {
  if (id == 0) return;
  std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(id, false);
  if (!t) return;
  if (auto* leg = dynamic_cast<TOptionTransBase*>(t.get()); leg && option) leg->SetOption(option, false);
  t->SetModified(true);
  t->SetTradeID(detail.Trade->TradeID);
  TTransBase* raw = t.release();
  if (!detail.AddTransaction(raw)) delete raw;
}

double VolatilityEntry(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != '%') plain += c;
  return StrToFloatDefault(Trim(plain), 0);
}

bool ApplyLegFieldText(TTransBase& leg, TMivoDisplayField field, const std::string& text) {
  switch (field) {
    case mdfFillQuantity: {
      const double q = static_cast<double>(std::stoll(Trim(text)));
      if (q == leg.GetFillQuantity()) return false;
      leg.SetFillQuantity(q);
      leg.CalculateTotal();
      return true;
    }
    case mdfType: {
      const std::uint8_t type = text == "Buy" ? kBuy : kSell;
      if (type == leg.GetTransType()) return false;
      leg.SetTransType(type);
      return true;
    }
    case mdfEntryPrice: {
      const double p = StrToFloat(Trim(text));
      if (p == leg.GetFillPrice()) return false;
      leg.SetFillPrice(p);
      leg.CalculateTotal();
      return true;
    }
    default: return false;
  }
}

bool ApplyLegVolatilityText(TTransBase& leg, const std::string& text) {
  auto* option = dynamic_cast<TOptionTransBase*>(&leg);
  if (!option || !option->Option) {
    leg.CalculateTotal();
    return true;
  }
  const double v = VolatilityEntry(text);
  if (v / 100 == option->EntryVolatility) return false;
  option->EntryVolatility = v / 100;
  leg.CalculateTotal();
  return true;
}

bool ClearLegVolatility(TTransBase* leg) {
  auto* option = dynamic_cast<TOptionTransBase*>(leg);
  if (!option || !option->Option || option->EntryVolatility == 0) return false;
  option->EntryVolatility = 0;
  leg->CalculateTotal();
  return true;
}

TTradeItemArray CrosstabTradeItems(const TOptionTradeDetail* detail, const TUnderlyingAssetBase* underlying) {
  TTradeItemArray items;
  if (!detail || !detail->Transactions) return items;
  std::uint8_t strategy = 0;
  try {
    strategy = BrokerIntegration()->StrategyFromText(detail->GetTypeText());
  } catch (const std::exception&) {
    strategy = 0;  // no broker manager: no strategy ordinal
  }
  std::vector<TSymbolRec> given;
  for (TTransBase* t : detail->Transactions->Items()) {
    // The net count is the symbol's over all its legs: one order a symbol,
    // or two legs of one option would order their net twice.
    if (std::any_of(given.begin(), given.end(), [t](const TSymbolRec& s) { return SameSymbol(s, t->GetSymbol()); }))
      continue;
    given.push_back(t->GetSymbol());
    int locked = 0;
    const double m = t->GetMultiplier() != 0 ? t->GetMultiplier() : 1;
    const std::int64_t count = static_cast<std::int64_t>(detail->Transactions->NetQuantity(t->GetSymbol(), locked) / m);
    if (count == 0) continue;
    TTradeItem item;
    item.Strategy = strategy;
    item.Kind = true;
    item.Symbol = t->GetSymbol();
    if (item.Symbol.Description.empty() && underlying)
      if (const TOptionBase* o = underlying->FindOption(item.Symbol)) item.Symbol.Description = o->Description;
    item.Quantity = static_cast<double>(std::llabs(count));
    item.Action = count > 0 ? kTradeActionBuy : kTradeActionSell;
    items.push_back(item);
  }
  return items;
}

}  // namespace mivo
