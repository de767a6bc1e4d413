#include "options/OptionTransactions.h"

#include <cmath>
#include <cstdio>

#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
constexpr std::uint8_t kBuy = 1, kSell = 2;

double SignedQuantity(const TTransBase& t) {
  if (t.GetTransType() == kBuy) return t.GetFillQuantity();
  return -t.GetFillQuantity();
}
}  // namespace

// --- TOptionTransBase ----------------------------------------------------------

TOptionTransBase::TOptionTransBase(TPersistedTransactionBase* stored) : TTransBase(stored) {}

TOptionTransBase::~TOptionTransBase() {
  if (OwnsOption) delete Option;
}

void TOptionTransBase::SetOption(TOptionBase* option, bool owns) {
  if (OwnsOption && Option != option) delete Option;
  Option = option;
  OwnsOption = owns;
  if (!option) return;
  const TSymbolRec rec = option->GetSymbolRec();
  Stored().Symbol.Symbol = rec.Symbol;
  Stored().Symbol.Exchange = rec.Exchange;
  Stored().Symbol.Occurrence = rec.Occurrence;
}

TOptionTradeDetail* TOptionTransBase::OptionOwner() const { return dynamic_cast<TOptionTradeDetail*>(Owner); }

TDateTime TOptionTransBase::GetExpiry() const { return Option ? Option->GetExpiryDate() : -1; }
// The portfolios price legs by their quotes too: their price stands while
// the option has no last of its own.
double TOptionTransBase::GetCurrentPrice() const {
  return Option && Option->Last != 0 ? Option->Last : CurrentPrice;
}
double TOptionTransBase::GetStrikePrice() const { return Option ? Option->Strike : 0; }
double TOptionTransBase::GetMultiplier() const { return Option ? Option->Multiplier : 1; }
double TOptionTransBase::GetGreek(int kind) const { return Option ? Option->GetGreek(kind) : 0; }

double TOptionTransBase::GetProfit() const {
  if (!Option || !Option->Values.Valid) return 0;
  const double size = Stored().PointSize != 0 ? Stored().PointSize : 1;
  const double value = Stored().PointValue != 0 ? Stored().PointValue : 1;
  const double profit = (Option->GetModelValue() - GetFillPrice()) * GetFillQuantity() * value / size;
  return GetTransType() == kSell ? -profit : profit;
}

double TOptionTransBase::GetModelDifference() const { return Option ? GetFillPrice() - Option->GetModelValue() : 0; }

double TOptionTransBase::GetModelDifferencePercent() const {
  if (!Option || GetFillPrice() <= 0) return 0;
  return (GetFillPrice() - Option->GetModelValue()) / GetFillPrice();
}

double TOptionTransBase::GetVolatility() const {
  if (const TOptionTradeDetail* d = OptionOwner(); d && d->UseModelVolatilityRate) return d->ModelSettings.VolatilityRate;
  return Volatility;
}

void TOptionTransBase::UpdateVolatility() {
  if (const TOptionTradeDetail* d = OptionOwner()) {
    Volatility = Option ? d->GetTransactionVolatility(*Option) : -1;
    return;
  }
  Volatility = Option && Option->Volatility > 0 ? Option->Volatility : 0;
}

void TOptionTransBase::UpdateMoneyness() {
  if (!Option) return;
  if (const TOptionTradeDetail* d = OptionOwner()) Option->SetUnderlyingPrice(d->UnderlyingPriceForOccurrence(Option->Occurrence));
  else Option->MoneyType = mtNone;
}

void TOptionTransBase::CalcValues(int flags) {
  if (!Option) return;
  Option->ClearValues();
  if (TOptionTradeDetail* d = OptionOwner()) d->CalcTransactionValues(*this, flags);
}

void TOptionTransBase::RefreshOptionValues(int flags) {
  if (!Option) return;
  if (flags & 2) UpdateVolatility();
  if (flags & 1) CalcValues((flags & 8) ? kPriceAtLegSide : 0);
  if (flags & 4) UpdateMoneyness();
}

void TOptionTransBase::Assign(const TTransBase& other) {
  TTransBase::Assign(other);
  if (const auto* o = dynamic_cast<const TOptionTransBase*>(&other)) {
    if (OwnsOption && Option != o->Option) delete Option;
    Option = o->Option;
    OwnsOption = false;  // shared with the other leg
    Volatility = o->GetVolatility();
    EntryVolatility = o->EntryVolatility;
    ModelValue = o->ModelValue;
  }
}

std::unique_ptr<TTransBase> TOptionTransBase::Clone() const {
  auto copy = std::make_unique<TOptionTransBase>(ShareStored(*this));
  copy->Assign(*this);
  return copy;
}

std::string TOptionTransBase::ConstructionText() const {
  const std::string sign = GetTransType() == kBuy ? "+" : GetTransType() == kSell ? "- " : "";
  const std::string expiry = Option ? FormatDateTime("mmm yy", Option->GetExpiryDate()) : std::string();
  const std::string strike = FormatFloat("0.00", Option ? Option->Strike : 0);
  const char letter = Option ? Option->GetOptionTypeLetter() : ' ';
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s%.0f * %s %s%c @ $%.3f", sign.c_str(), GetFillQuantity(), expiry.c_str(),
                strike.c_str(), letter, GetFillPrice());
  return buffer;
}

// --- TOptionTransaction --------------------------------------------------------

TOptionTransaction::TOptionTransaction(TPersistedTransactionBase* stored, bool refresh, bool detached, bool ownsOption)
    : TOptionTransBase(stored) {
  OwnsOption = ownsOption;
  if (!ownsOption) return;
  auto* option = new TOption();
  option->Symbol = Stored().Symbol.Symbol;
  option->Exchange = Stored().Symbol.Exchange;
  option->Occurrence = Stored().Symbol.Occurrence;
  option->Detached = detached;
  Option = option;
  if (refresh) option->Refresh(static_cast<std::int32_t>(DayNumber(Today())));
}

std::unique_ptr<TTransBase> TOptionTransaction::Clone() const {
  auto copy = std::make_unique<TOptionTransaction>(ShareStored(*this), false, false, false);
  copy->Assign(*this);
  return copy;
}

double ClampToSpread(double last, double bid, double ask) {
  double p = last;
  if (ask > 0 && last > ask) p = ask;
  else if (bid > 0 && last < bid) p = bid;
  return p == 0 ? last : p;
}

// --- TOptionTradeDetail ----------------------------------------------------------

TOptionTradeDetail::TOptionTradeDetail() {
  ValuationDate = static_cast<std::int32_t>(DayNumber(Today()));
  ModelSettings = KelvarnSettings()->OptionModel();
  Trade->Kind = 2;
  Trade->InstrumentText = "Option";
}

TOptionTradeDetail::~TOptionTradeDetail() = default;

bool TOptionTradeDetail::AddTransaction(TTransBase* t) {
  if (!TTradeDetail::AddTransaction(t)) return false;
  t->SetCurrentPrice(TPortfolioInterface::Instance().PriceAt(t->GetSymbol(), DayNumber(Today())));
  t->RefreshOptionValues(7);
  return true;
}

bool TOptionTradeDetail::Save() {
  if (!Modified) return true;
  // A store that raises counts as a failed write.
  const auto attempt = [](auto&& write) {
    try {
      return static_cast<bool>(write());
    } catch (const std::exception&) {
      return false;
    }
  };
  auto* trade = dynamic_cast<TTrade*>(Trade.get());
  bool result = attempt([&] { return trade ? trade->Save(false) : Trade->Save(); });
  // Every modified leg is tried, so one failure loses no other edit.
  for (TTransBase* t : Transactions->Items())
    if (t->Modified && !attempt([t] { return t->Save(); })) result = false;
  if (!result) return false;  // still modified, the removed rows kept: offered again
  std::vector<std::int32_t> deleted;
  deleted.swap(DeletedIDs);
  for (std::int32_t id : deleted) {
    TPersistedTransaction* stored = Repository().AcquireByID<TPersistedTransaction>(id);
    if (!stored) continue;
    stored->Delete(true);
    Repository().ReleaseObject(stored);
  }
  SetModified(false);
  Notify(45, std::to_string(Trade->TradeID));
  return true;
}

void TOptionTradeDetail::SetUnderlying(const TSymbolRec& symbol) {
  if (Asset && Asset->Underlyings.ContainsSymbol(symbol)) return;
  TTradeDetail::SetUnderlying(symbol);
  Asset = UnderlyingAssets().GetAsset(symbol);
  if (Asset && OptionUnderlyingPrice == 0) OptionUnderlyingPrice = UnderlyingPrice;
}

TUnderlyingAssetBase* TOptionTradeDetail::GetUnderlyingAsset(const TSymbolRec& symbol) {
  if (Asset && Asset->UseEvaluationDate) return Asset;
  if (Asset) return Asset;
  return UnderlyingAssets().FindOrCreateAsset(symbol, false, true);
}

double TOptionTradeDetail::CalcTransactionValues(TOptionTransBase& leg, int flags) {
  TOptionBase* option = leg.Option;
  if (!option) return 0;
  TUnderlyingAssetBase* asset = GetUnderlyingAsset(option->Underlying);
  if (!asset) {
    option->ClearValues();
    return 0;
  }
  asset->PriceOption(*option, ValuationDate, option->Values, &leg, flags, true, VolatilityOffset,
                     OptionUnderlyingPrice);
  leg.ModelValue = option->OptionType == otPut ? option->Values.PutPrice : option->Values.CallPrice;
  return leg.ModelValue;
}

double TOptionTradeDetail::GetTransactionVolatility(const TOptionBase& option) const {
  return Asset ? option.Volatility + VolatilityOffset : -1;
}

double TOptionTradeDetail::UnderlyingPriceForOccurrence(std::int32_t occurrence) const {
  return Asset ? Asset->Underlyings.PriceForOccurrence(occurrence) : 0;
}

double TOptionTradeDetail::GetNetGreek(int index) const {
  double sum = 0;
  for (TTransBase* t : Transactions->Items()) {
    if (t->GetTransType() != kBuy && t->GetTransType() != kSell) continue;
    sum += t->GetGreek(index) * SignedQuantity(*t);
  }
  return sum;
}

double TOptionTradeDetail::GetModelValue() const {
  double sum = 0;
  for (TTransBase* t : Transactions->Items())
    if (const auto* leg = dynamic_cast<const TOptionTransBase*>(t)) sum += leg->ModelValue * SignedQuantity(*t);
  return sum;
}

double TOptionTradeDetail::GetStrategyProfit() const {
  double sum = 0;
  const int charges = (ChargeEntryFees ? 1 : 0) + (ChargeExitFees ? 1 : 0);
  for (TTransBase* t : Transactions->Items()) sum += t->GetProfit() - charges * t->GetBrokerage();
  return sum;
}

void TOptionTradeDetail::RefreshLegs(int flags) {
  for (TTransBase* t : Transactions->Items()) t->RefreshOptionValues(flags);
}

void TOptionTradeDetail::SetModelSettings(const TOptionModelSettings& settings) {
  ModelSettings = settings;
  RefreshLegs(3);
}

void TOptionTradeDetail::SetUseModelVolatilityRate(bool flag) {
  if (flag == UseModelVolatilityRate) return;
  UseModelVolatilityRate = flag;
  RefreshLegs(3);
  SetModified(true);
  Notify(45, std::to_string(Trade->TradeID));
}

template <class F>
double TOptionTradeDetail::SumOverLegs(TDateTime date, bool onDay, F price) const {
  double sum = 0;
  const double day = std::floor(date);
  for (TTransBase* t : Transactions->Items()) {
    if (t->GetCancelled()) continue;
    const auto* leg = dynamic_cast<const TOptionTransBase*>(t);
    const bool optionLeg = InstrumentTypeFromText(t->GetInstrument()) == itOption;
    if (optionLeg && (!leg || !leg->Option)) continue;
    const double legDay = std::floor(t->GetFillDate());
    if (onDay ? legDay != day : legDay >= day) continue;
    const double p = price(optionLeg ? leg->Option : nullptr);
    if (p == 0) continue;
    const double move = t->GetTransType() == kBuy ? p - t->GetFillPrice() : t->GetFillPrice() - p;
    sum += move * t->GetFillQuantity() - t->GetBrokerage();
  }
  return sum;
}

double TOptionTradeDetail::PreviousCloseProfit(TDateTime date) const {
  return SumOverLegs(date, false, [this](const TOptionBase* o) {
    return o ? o->PrevClose : (Asset ? Asset->GetUnderlyingValue(10) : 0);
  });
}

double TOptionTradeDetail::CurrentProfit(TDateTime date) const {
  return SumOverLegs(date, false, [this](const TOptionBase* o) {
    if (o) return o->ModelPrice;
    return Asset ? ClampToSpread(Asset->GetUnderlyingValue(4), Asset->GetUnderlyingValue(5), Asset->GetUnderlyingValue(6))
                 : 0;
  });
}

double TOptionTradeDetail::ProfitOfDay(TDateTime date) const {
  return SumOverLegs(date, true, [this](const TOptionBase* o) {
    if (o) return ClampToSpread(o->Last, o->Bid, o->Ask);
    return Asset ? ClampToSpread(Asset->GetUnderlyingValue(4), Asset->GetUnderlyingValue(5), Asset->GetUnderlyingValue(6))
                 : 0;
  });
}

void RegisterOptionTransactions() {
  RegisterOptionTransactionFactory([](TPersistedTransactionBase* stored) -> std::unique_ptr<TTransBase> {
    return std::make_unique<TOptionTransaction>(stored, false, false, true);
  });
  SetPortfolioOptionDataRequest(
      [](const TSymbolRec& option, const TSymbolRec& root, int kind, int flags, IObserver* requester) {
        RemoteData()->RequestOptionData(option, root, !root.Symbol.empty(), static_cast<std::uint8_t>(kind), flags,
                                        requester, -1);
      });
}

namespace {
// Option rows load as option legs from start-up on.
const bool kRegistered = (RegisterOptionTransactions(), true);
}  // namespace

}  // namespace mivo
