#include "options/OptionTransactions.h"

#include <cmath>
#include <cstdio>

#include "base/Formatting.h"
#include "core/MivoKinds.h"
#include "options/OptionModelUnit.h"
#include "core/RemoteData.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
constexpr std::uint8_t kBuy = 1, kSell = 2;

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The option's own prices, shown, valued and compared from the option.
bool IsOptionPriceColumn(int column) {
  switch (column) {
    case mdfStrikePrice:
    case mdfBid:
    case mdfAsk:
    case mdfHigh:
    case mdfLow:
    case mdfFirst:
    case mdfLast:
    case mdfCumSalesValue:
    case mdfIntrinsicValue: return true;
    default: return false;
  }
}

double SignedQuantity(const TTransBase& t) {
  if (t.GetTransType() == kBuy) return t.GetFillQuantity();
  return -t.GetFillQuantity();
}
}  // namespace

// --- TOptionTransBase ----------------------------------------------------------

TOptionTransBase::TOptionTransBase(TPersistedTransactionBase* stored)
    : TTransBase(stored), EntryVolatility(stored ? stored->DoubleField1 : 0) {}

bool TOptionTransBase::Save() {
  Stored().DoubleField1 = EntryVolatility;
  return TTransBase::Save();
}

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

TOptionTradeDetail* TOptionTransBase::OptionOwner() const {
  if (Owner != ownerSeen_) {
    ownerSeen_ = Owner;
    ownerDetail_ = dynamic_cast<TOptionTradeDetail*>(Owner);
  }
  return ownerDetail_;
}

TDateTime TOptionTransBase::GetExpiry() const { return Option ? Option->GetExpiryDate() : -1; }
// The portfolios price legs by their quotes too: their price stands while
// the option has no last of its own.
double TOptionTransBase::GetCurrentPrice() const {
  return Option && Option->Last != 0 ? Option->Last : CurrentPrice;
}
double TOptionTransBase::GetStrikePrice() const { return Option ? Option->Strike : 0; }
double TOptionTransBase::GetMultiplier() const { return Option ? Option->Multiplier : 1; }
void TOptionTransBase::GetRootProductSymbol(TSymbolRec& rec) const {
  ClearSymbolRec(rec);
  if (!Option) return;
  rec = !Option->Underlying.Symbol.empty() ? Option->Underlying : Stored().RootSymbol;
}
std::string TOptionTransBase::GetRootProduct() const {
  TSymbolRec rec;
  GetRootProductSymbol(rec);
  return rec.Symbol;
}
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
  // The pricing writes all the values (at every valuation): cleared only
  // when there is none.
  if (TOptionTradeDetail* d = OptionOwner()) d->CalcTransactionValues(*this, flags);
  else Option->ClearValues();
}

void TOptionTransBase::RefreshOptionValues(int flags) {
  if (!Option) return;
  if (flags & 2) UpdateVolatility();
  if (flags & 1) CalcValues((flags & 8) ? kPriceAtLegSide : 0);
  if (flags & 4) UpdateMoneyness();
}

void TOptionTransBase::Assign(const TTransBase& other) {
  TTransBase::Assign(other);
  if (const auto* o = AsOptionLeg(&other)) {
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

double TOptionTransBase::GetContractCount() const {
  if (GetContracts() != 0 || !Option || Option->Multiplier == 0) return GetContracts();
  return GetFillQuantity() / Option->Multiplier;
}

double TOptionTransBase::GetColumnValue(int column) {
  if (!Option) return TTransBase::GetColumnValue(column);
  const TOptionBase& o = *Option;
  switch (column) {
    case mdfContracts: return GetContractCount();
    case mdfVolatility: return GetVolatility();
    case mdfExpiryDate: return o.GetExpiryDate();
    case mdfStrikePrice: return o.Strike;
    case mdfBid: return o.Bid;
    case mdfAsk: return o.Ask;
    case mdfHigh: return o.High;
    case mdfLow: return o.Low;
    case mdfFirst: return o.First;
    case mdfLast: return o.Last;
    case mdfCumSalesValue: return o.CumSalesValue;
    case mdfIntrinsicValue: return o.GetIntrinsicValue();
    default: return TTransBase::GetColumnValue(column);
  }
}

int TOptionTransBase::CompareByColumn(TTransBase& other, int column) {
  auto* o = AsOptionLeg(&other);
  if (!o || !Option || !o->Option) return TTransBase::CompareByColumn(other, column);
  int result = 0;
  switch (column) {
    case mdfRootProd:
    case mdfInstrument:
    case mdfRootProdCode:
    case mdfDescription:
    case mdfAbbDesc:
    case mdfShortDesc:
    case mdfISIN:
    case mdfExTypeCode:
    case mdfBroker: {
      std::string a, b;
      GetColumnCodeText(column, a);
      o->GetColumnCodeText(column, b);
      result = CompareText(a, b);
      break;
    }
    case mdfVolatility: result = Sign(GetVolatility() - o->GetVolatility()); break;
    case mdfMultiplier: result = Sign(GetMultiplier() - o->GetMultiplier()); break;
    case mdfExpiryDate: result = Sign(Option->GetExpiryDate() - o->Option->GetExpiryDate()); break;
    case mdfCumSalesVolume: result = Sign(static_cast<double>(Option->Volume - o->Option->Volume)); break;
    case mdfNumSellers: result = Sign(Option->NumSellers - o->Option->NumSellers); break;
    case mdfNumBuyers: result = Sign(Option->NumBuyers - o->Option->NumBuyers); break;
    default:
      if (!IsOptionPriceColumn(column)) return TTransBase::CompareByColumn(other, column);
      result = Sign(GetColumnValue(column) - o->GetColumnValue(column));
  }
  if (result == 0) result = Sign(std::floor(GetFillDate()) - std::floor(other.GetFillDate()));
  if (result == 0) result = CompareTransIDs(GetTransID(), other.GetTransID());
  return result;
}

void TOptionTransBase::GetColumnCodeText(int column, std::string& text) const {
  if (!Option) {
    TTransBase::GetColumnCodeText(column, text);
    return;
  }
  const TOptionBase& o = *Option;
  switch (column) {
    case mdfRootProd: text = o.Underlying.Symbol; return;
    case mdfInstrument: text = o.GetOptionTypeText(); return;
    case mdfRootProdCode: text = o.RootProdCode; return;
    case mdfDescription: text = o.Description; return;
    case mdfAbbDesc: text = o.AbbDesc; return;
    case mdfShortDesc: text = o.ShortDesc; return;
    case mdfISIN: text = o.ISIN; return;
    case mdfExTypeCode: text = o.ExTypeCode; return;
    case mdfBroker: text = o.Broker; return;
    default: TTransBase::GetColumnCodeText(column, text);
  }
}

void TOptionTransBase::GetColumnTextFormatted(const std::string& format, int column, std::string& text, double m) {
  // The contract's own terms are known without its quotes.
  if (Option) {
    switch (column) {
      case mdfContracts: text = FormatFloat(format, GetContractCount()); return;
      case mdfExpiryDate:
      case mdfStrikePrice: Option->FormatDisplayText(format, static_cast<TMivoDisplayField>(column), text, m); return;
      default: break;
    }
  }
  if (!Option || !Option->HasData) {
    TTransBase::GetColumnTextFormatted(format, column, text, m);
    return;
  }
  const TOptionBase& o = *Option;
  switch (column) {
    case mdfVolatility:
    case mdfBuyIvSellIv: {
      const double v = GetVolatility();
      text = v == -1 ? "N/A" : FormatFloat(format, v * 100);
      return;
    }
    case mdfForecastValue: text = o.Values.Valid ? FormatFloat(format, m * o.GetModelValue()) : "N/A"; return;
    case mdfForecastProfit: text = o.Values.Valid ? FormatFloat(format, m * GetProfit()) : "N/A"; return;
    case mdfConstruction: text = ConstructionText(); return;
    case mdfDays:
      text = std::to_string(o.GetExpiryDate() - static_cast<std::int32_t>(std::floor(GetFillDate())));
      return;
    case mdfDelta: text = FormatFloat(format, m * GetFillQuantity() * o.GetGreek(0)); return;
    case mdfVega: text = FormatFloat(format, m * GetFillQuantity() * o.GetGreek(1)); return;
    case mdfGamma: text = FormatFloat(format, m * GetFillQuantity() * o.GetGreek(2)); return;
    case mdfTheta: text = FormatFloat(format, m * GetFillQuantity() * o.GetGreek(4)); return;
    case mdfModelPrice:
      if (EntryVolatility != 0) {
        text = FormatFloat(format, ModelValue);
        return;
      }
      break;
    default: break;
  }
  if (IsOptionPriceColumn(column) || column == mdfModelPrice || column == mdfExpiryDate || column == mdfRho)
    o.FormatDisplayText(format, static_cast<TMivoDisplayField>(column), text, m);
  else
    TTransBase::GetColumnTextFormatted(format, column, text, m);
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

void TOptionTransaction::LoadPointInfo() {
  TSymbolRec underlying;
  GetRootProductSymbol(underlying);
  if (underlying.Symbol.empty()) underlying = Stored().RootSymbol;
  double size = 0, value = 0;
  std::string currency;
  IPortfolioSymbolSource* source = PortfolioSymbolSource();
  if (source && !underlying.Symbol.empty() && source->GetContractSpec(underlying, size, value, currency) &&
      size != 0) {
    Stored().PointSize = size;
    Stored().PointValue = value;
    Stored().PointCurrency = currency.empty() ? Stored().Currency : currency;
    return;
  }
  TTransBase::LoadPointInfo();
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
  Trade->Kind = trOption;
  Trade->InstrumentText = "Option";
}

TOptionTradeDetail::~TOptionTradeDetail() = default;

bool TOptionTradeDetail::AddTransaction(TTransBase* t) {
  if (!TTradeDetail::AddTransaction(t)) return false;
  t->SetCurrentPrice(TPortfolioInterface::Instance().PriceAt(t->GetSymbol(), DayNumber(Today())));
  t->RefreshOptionValues(7);
  return true;
}

void TOptionTradeDetail::SetAsOfDate(TDateTime date) {
  TTradeDetailBase::SetAsOfDate(date);
  if (!IsValidSymbolRec(Underlying)) return;
  const bool localOnly = Asset && Asset->UseEvaluationDate && Asset->EvaluationDate < DayNumber(Today());
  UnderlyingPrice =
      TPortfolioInterface::Instance().GetLatestPrice(Underlying, UnderlyingPriceDate, AsOfDate, localOnly);
}

void TOptionTradeDetail::LoadFromTradeDetail(const TTradeDetail& other, std::int32_t tradeId) {
  TTradeDetail::LoadFromTradeDetail(other, tradeId);
  if (const auto* o = dynamic_cast<const TOptionTradeDetail*>(&other)) {
    ValuationDate = o->ValuationDate;
    Asset = o->Asset;  // borrowed from the registry, as the other's is
    OptionUnderlyingPrice = o->OptionUnderlyingPrice;
  }
  const bool modified = Modified;
  RefreshPrices();
  Modified = modified;
}

void TOptionTradeDetail::LoadFromPortfolio(const TPortfolioBase& portfolio, std::int32_t tradeId) {
  TTradeDetail::LoadFromPortfolio(portfolio, tradeId);
  // Option legs of one underlying differ in their own symbols: the
  // underlying is what they must share.
  const TTransBaseList& shown = *portfolio.Transactions;
  if (!IsValidSymbolRec(Underlying) && shown.Count() > 0) {
    const auto underlyingOf = [](const TTransBase& t) {
      TSymbolRec rec = t.GetSymbol();
      if (InstrumentTypeFromText(rec.Instrument) == itOption) t.GetRootProductSymbol(rec);
      return rec;
    };
    const TSymbolRec first = underlyingOf(*shown[0]);
    bool shared = true;
    for (TTransBase* t : shown.Items()) {
      const TSymbolRec u = underlyingOf(*t);
      shared = shared && u.Symbol == first.Symbol && u.Exchange == first.Exchange;
    }
    if (shared) SetUnderlying(first);
  }
  RefreshPrices();
  Modified = false;
}

void TOptionTradeDetail::RefreshPrices() {
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  for (TTransBase* t : Transactions->Items()) {
    if (auto* leg = AsOptionLeg(t); leg && leg->Option) {
      if (Asset) leg->Option->LoadQuote(Asset->UseEvaluationDate ? 1 : 0, AsOfDate);
    } else if (InstrumentTypeFromText(t->GetInstrument()) != itOption) {
      t->SetCurrentPrice(pi.PriceAt(t->GetSymbol(), AsOfDate));
    }
  }
}

std::string TOptionTradeDetail::GetTypeText() const {
  if (Trade->StrategyID > 0) {
    if (const TStrategyTemplate* t = StrategyTemplates().FindStrategy(Trade->StrategyID)) return t->Desc;
    return "Option";
  }
  return Trade->InstrumentText.empty() ? std::string("Option") : Trade->InstrumentText;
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
  if (OptionServices().LoadDividends) {
    Dividends.Clear();
    OptionServices().LoadDividends(Dividends, symbol, 0, AsOfDate);
  }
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
    if (const auto* leg = AsOptionLeg(t)) sum += leg->ModelValue * SignedQuantity(*t);
  return sum;
}

bool TOptionTradeDetail::MovesWithUnderlying(const TTransBase& t) const {
  if (AsOptionLeg(&t) || InstrumentTypeFromText(t.GetInstrument()) == itOption) return false;
  if (Underlying.Symbol.empty()) return true;
  const TSymbolRec s = t.GetSymbol();
  return SameText(s.Symbol, Underlying.Symbol) || (Asset && Asset->Underlyings.ContainsSymbol(s));
}

double TOptionTradeDetail::LegProfit(TTransBase& t) const {
  // A stock leg is worth the price the legs are valued at, as the options
  // are: its own quote would hold it flat over a revaluation.
  if (OptionUnderlyingPrice <= 0 || !MovesWithUnderlying(t)) return t.GetProfit();
  struct TQuotedBack {
    TTransBase& Leg;
    double Quoted;
    ~TQuotedBack() { Leg.CurrentPrice = Quoted; }
  } back{t, t.CurrentPrice};
  t.CurrentPrice = OptionUnderlyingPrice;
  return t.GetProfit();
}

double TOptionTradeDetail::GetStrategyProfit() const {
  double sum = 0;
  const int charges = (ChargeEntryFees ? 1 : 0) + (ChargeExitFees ? 1 : 0);
  for (TTransBase* t : Transactions->Items()) sum += LegProfit(*t) - charges * t->GetBrokerage();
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
    const auto* leg = AsOptionLeg(t);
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
    return o ? o->PrevClose : (Asset ? Asset->GetUnderlyingValue(qvPreviousClose) : 0);
  });
}

double TOptionTradeDetail::CurrentProfit(TDateTime date) const {
  return SumOverLegs(date, false, [this](const TOptionBase* o) {
    if (o) return o->ModelPrice;
    return Asset ? ClampToSpread(Asset->GetUnderlyingValue(qvLast), Asset->GetUnderlyingValue(qvBid),
                                 Asset->GetUnderlyingValue(qvAsk))
                 : 0;
  });
}

double TOptionTradeDetail::ProfitOfDay(TDateTime date) const {
  return SumOverLegs(date, true, [this](const TOptionBase* o) {
    if (o) return ClampToSpread(o->Last, o->Bid, o->Ask);
    return Asset ? ClampToSpread(Asset->GetUnderlyingValue(qvLast), Asset->GetUnderlyingValue(qvBid),
                                 Asset->GetUnderlyingValue(qvAsk))
                 : 0;
  });
}

// --- Strategy analysis -------------------------------------------------------

namespace {
constexpr double kHuge = 9.2233720368547758e18;  // 2^63

// Puts the detail's valuation date and price back and revalues the legs on
// every way out of a revaluation run.
class TRevaluationScope {
public:
  explicit TRevaluationScope(TOptionTradeDetail& d)
      : d_(d), date_(d.ValuationDate), price_(d.OptionUnderlyingPrice) {}
  ~TRevaluationScope() {
    d_.ValuationDate = date_;
    d_.OptionUnderlyingPrice = price_;
    try {
      d_.RefreshLegs(1);
    } catch (...) {
      // restoring must not raise; the values are recomputed on the next run
    }
  }
  TRevaluationScope(const TRevaluationScope&) = delete;
  TRevaluationScope& operator=(const TRevaluationScope&) = delete;
  double Price() const { return price_; }

private:
  TOptionTradeDetail& d_;
  std::int32_t date_;
  double price_;
};

}  // namespace

double TOptionTradeDetail::ProfitAt(double price) {
  OptionUnderlyingPrice = price;
  RefreshLegs(UseSideVolatility ? 17 : 1);
  return GetStrategyProfit();
}

std::int32_t TOptionTradeDetail::OpenLegsExpiry() const {
  std::int32_t e = 0;
  for (TTransBase* t : Transactions->Items())
    if (const auto* leg = AsOptionLeg(t); leg && leg->Option) {
      const std::int32_t x = leg->Option->GetExpiryDate();
      if (e == 0 || x < e) e = x;
    }
  return e;
}

int TOptionTradeDetail::GetStatus(int displayField) const {
  const auto at = StatusList.find(displayField);
  return at == StatusList.end() ? ssNotComputed : at->second;
}

void TOptionTradeDetail::SetStatus(int displayField, int status) { StatusList[displayField] = status; }

void TOptionTradeDetail::GetProfitRange(double& expected, double& ratio, double high, double low, double& maxProfit,
                                        double& minProfit, int& expectedStatus, int& ratioStatus) {
  minProfit = kHuge;
  maxProfit = -kHuge;
  double winSum = 0, lossSum = 0;
  int wins = 0, losses = 0;
  {
    TRevaluationScope restore(*this);
    for (int i = 0; i < 200; ++i) {
      const double p = ProfitAt(high + i * (low - high) / 200);
      if (p > 0) {
        maxProfit = std::max(maxProfit, p);
        winSum += p;
        ++wins;
      } else if (p < 0) {
        minProfit = std::min(minProfit, p);
        lossSum += p;
        ++losses;
      }
    }
  }
  const double w = wins ? winSum / wins : 0;
  const double l = losses ? lossSum / losses : 0;
  expected = w + l;
  expectedStatus = ssComputed;
  if (w != 0 && l != 0) {
    ratio = std::fabs(w / l);
    ratioStatus = ssComputed;
  } else {
    ratioStatus = ssNotAvailable;
  }
}

void TOptionTradeDetail::GetBreakEvens(double& upper, double& lower, std::int32_t expiry, double high, double low,
                                       double& maxProfit, double& minProfit, int& maxStatus, int& lossStatus,
                                       bool reset) {
  upper = lower = -1;
  maxStatus = lossStatus = ssNotAvailable;
  if (reset) {
    maxProfit = -kHuge;
    minProfit = kHuge;
  }
  if (Transactions->Count() == 0) return;
  TRevaluationScope restore(*this);
  ValuationDate = expiry;
  std::vector<double> grid{low};
  for (int k = 1; low + k * 0.1 < high; ++k) grid.push_back(low + k * 0.1);
  if (high > low) grid.push_back(high);
  std::vector<double> profits;
  profits.reserve(grid.size());
  for (double price : grid) profits.push_back(ProfitAt(price));

  std::vector<double> evens;
  for (std::size_t i = 0; i + 1 < grid.size(); ++i) {
    double a = grid[i], b = grid[i + 1], pa = profits[i], pb = profits[i + 1];
    // A crossing that lands on a grid price has no pair of opposite signs:
    // the price itself is the break-even.
    if (pb == 0 && i + 2 < grid.size() && Sign(pa) * Sign(profits[i + 2]) < 0) evens.push_back(b);
    if (Sign(pa) * Sign(pb) >= 0) continue;
    for (;;) {
      const double next = a * 1.05, pn = ProfitAt(next);
      if (next >= b || Sign(pn) != Sign(pa) || std::fabs(pn) >= std::fabs(pa)) break;
      a = next;
      pa = pn;
    }
    for (;;) {
      const double next = b / 1.05, pn = ProfitAt(next);
      if (next <= a || Sign(pn) != Sign(pb) || std::fabs(pn) >= std::fabs(pb)) break;
      b = next;
      pb = pn;
    }
    evens.push_back(a + (b - a) * std::fabs(pa) / (std::fabs(pa) + std::fabs(pb)));
  }
  const double s = restore.Price();
  for (double e : evens) {
    if (e > s && (upper == -1 || e < upper)) upper = e;
    if (e < s && (lower == -1 || e > lower)) lower = e;
  }

  const auto fold = [&](double p) {
    maxProfit = std::max(maxProfit, p);
    minProfit = std::min(minProfit, p);
  };
  for (std::size_t i = 0; i + 1 < grid.size(); ++i) {
    double pa = profits[i], pb = profits[i + 1];
    const bool first = i == 0, last = i + 2 == grid.size();
    if (first && std::fabs(pa - pb) > 0.01) {
      pa = ProfitAt(0.01);
      fold(pa);
    }
    // When the high lies just past a grid step the last pair is a sliver
    // whose profits barely differ even on an open-ended leg: the slope at
    // the top is judged over a whole step.
    const double topSlope = last && grid[i + 1] - grid[i] < 0.1 - 1e-9 ? ProfitAt(grid[i + 1] - 0.1) : pa;
    if (last && std::fabs(topSlope - pb) > 0.01) {
      pa = ProfitAt(2 * grid[i + 1]);
      pb = ProfitAt(2 * grid[i + 1] + 1);
      if (std::fabs(pa - pb) > 0.01) {
        if (pb > pa) maxStatus = ssUnlimited;
        else lossStatus = ssUnlimited;
        continue;
      }
    }
    fold(pa);
    fold(pb);
    if (maxStatus != ssUnlimited) maxStatus = ssComputed;
    if (lossStatus != ssUnlimited) lossStatus = ssComputed;
  }
  if (maxStatus == ssComputed && maxProfit <= 0) maxStatus = ssZero;
  if (lossStatus == ssComputed && minProfit >= 0) lossStatus = ssZero;
}

void TOptionTradeDetail::CalculateStatistics() {
  StatusList.clear();
  SetStatus(mdfVolume, ssNotAvailable);
  SetStatus(mdfOpenInterest, ssNotAvailable);
  for (int f : {mdfMaxProfit1, mdfMaxRisk, mdfExpectedProfit, mdfOdds, mdfMaxProfitOverRisk, mdfMaxProfitOverCost,
                mdfExpectedProfitOverRisk, mdfDownsideBreakEven, mdfUpsideBreakEven, mdfStockChangeToUpsideBE,
                mdfStockChangeToDownsideBE, mdfNumOfSvsToUpsideBE, mdfNumOfSvsToDownsideBE})
    SetStatus(f, ssNotComputed);
  if (Underlying.Symbol.empty()) return;

  MinVolume = 2147483647;
  MinOpenInterest = 2147483647;
  RefreshLegs(7);
  double c = 0, m = 0;
  for (TTransBase* t : Transactions->Items()) {
    double value = 0;
    if (const auto* leg = AsOptionLeg(t); leg && leg->Option) {
      MinVolume = std::min(MinVolume, leg->Option->Volume);
      MinOpenInterest = std::min(MinOpenInterest, leg->Option->OpenInterest);
      SetStatus(mdfVolume, ssComputed);
      SetStatus(mdfOpenInterest, ssComputed);
      value = leg->ModelValue;
    }
    if (t->GetTransType() == kBuy) {
      c -= t->GetFillPrice() * t->GetFillQuantity();
      m += value * t->GetFillQuantity();
    } else {
      c += t->GetFillPrice() * t->GetFillQuantity();
      m -= value * t->GetFillQuantity();
    }
  }
  Cost = c;
  ModelProfit = c + m;
  CostSign = c < 0 ? 1 : c > 0 ? 2 : 0;
  if (c < 0) ModelProfitPercent = (c + m) / std::fabs(c) * 100;

  const std::int32_t expiry = OpenLegsExpiry();
  const double s = OptionUnderlyingPrice;
  const int days = expiry ? expiry - static_cast<std::int32_t>(DayNumber(Today())) : 0;
  double high = s, low = s;
  if (Asset) {
    HistVol = Asset->GetHistoricalVolatility();
    high = StdDevPriceUp(days, 4, s, HistVol);
    low = StdDevPriceDown(days, 4, s, HistVol);
  } else {
    HistVol = -1;
  }
  double maxP = 0, minP = 0;
  int es = 0, rs = 0, ms = 0, ls = 0;
  GetProfitRange(ExpectedProfit, WinLossRatio, high, low, maxP, minP, es, rs);
  SetStatus(mdfExpectedProfit, es);
  SetStatus(mdfOdds, rs);
  double up = -1, down = -1;
  GetBreakEvens(up, down, expiry, high, low, maxP, minP, ms, ls, false);

  const auto side = [&](double b, double& be, double& change, double& sds, int fBe, int fChange, int fSds) {
    SetStatus(fBe, ssNotAvailable);
    SetStatus(fChange, ssNotAvailable);
    SetStatus(fSds, ssNotAvailable);
    if (b == -1) return;
    be = b;
    SetStatus(fBe, ssComputed);
    if (s <= 0) return;
    change = (b - s) / s;
    SetStatus(fChange, ssComputed);
    if (expiry > ValuationDate && HistVol > 0) {
      sds = std::log(b / s) / (std::sqrt((expiry - ValuationDate) / 365.25) * HistVol);
      SetStatus(fSds, ssComputed);
    }
  };
  side(up, UpsideBreakEven, UpsideChange, UpsideSDs, mdfUpsideBreakEven, mdfStockChangeToUpsideBE,
       mdfNumOfSvsToUpsideBE);
  side(down, DownsideBreakEven, DownsideChange, DownsideSDs, mdfDownsideBreakEven, mdfStockChangeToDownsideBE,
       mdfNumOfSvsToDownsideBE);

  SetStatus(mdfMaxProfit1, ms);
  MaxProfit = maxP;
  SetStatus(mdfMaxRisk, ls);
  MaxLoss = minP;
  MaxProfitOverRisk = MaxProfitOverCost = 0;
  SetStatus(mdfMaxProfitOverRisk, ssNotAvailable);
  SetStatus(mdfMaxProfitOverCost, ssNotAvailable);
  if (ms == ssComputed && ls == ssComputed) {
    MaxProfitOverRisk = -MaxProfit / MaxLoss;
    SetStatus(mdfMaxProfitOverRisk, ssComputed);
    if (Cost != 0) {
      MaxProfitOverCost = MaxProfit / Cost;
      SetStatus(mdfMaxProfitOverCost, ssComputed);
    }
    if (GetStatus(mdfExpectedProfit) == ssComputed) {
      ExpectedProfitOverRisk = ExpectedProfit / MaxLoss;
      SetStatus(mdfExpectedProfitOverRisk, ssComputed);
    }
  }
}

std::string TOptionTradeDetail::StatisticText(const std::string& format, int displayField, double scale) {
  switch (GetStatus(displayField)) {
    case ssZero: return "Zero";
    case ssNotAvailable: return "n/a";
    case ssUnlimited: return "Unlimited";
    default: break;
  }
  switch (displayField) {
    case mdfRootProd:
    case mdfSymbol:
    case mdfStock: return Underlying.Symbol;
    case mdfInstrument: return !Underlying.Instrument.empty() || !Asset ? Underlying.Instrument : Asset->Symbol.Instrument;
    case mdfExpiryDate: {
      const std::int32_t e = OpenLegsExpiry();
      return e ? DateToStr(e) : std::string();
    }
    case mdfMargin: return FormatFloat(format, Trade->GetMargin());
    case mdfForecastProfit: return FormatFloat(format, GetStrategyProfit() * scale);
    // Minus the cost paid: a debit shows negative.
    case mdfCost: return FormatFloat(format, Trade->GetNetCash());
    case mdfMaxProfit1: return FormatFloat(format, scale * MaxProfit);
    case mdfMaxRisk: return FormatFloat(format, scale * MaxLoss);
    case mdfExpectedProfit: return FormatFloat(format, scale * ExpectedProfit);
    case mdfOdds: return FormatFloat("0.0 to 1", WinLossRatio);
    case mdfVolume: return std::to_string(MinVolume);
    case mdfOpenInt:
    case mdfOpenInterest: return std::to_string(MinOpenInterest);
    case mdfUpsideBreakEven: return FormatFloat(format, scale * UpsideBreakEven);
    case mdfDownsideBreakEven: return FormatFloat(format, scale * DownsideBreakEven);
    case mdfStockChangeToUpsideBE: return FormatFloat(format, UpsideChange * 100);
    case mdfStockChangeToDownsideBE: return FormatFloat(format, DownsideChange * 100);
    case mdfNumOfSvsToUpsideBE: return FormatFloat(format, UpsideSDs);
    case mdfNumOfSvsToDownsideBE: return FormatFloat(format, DownsideSDs);
    case mdfMaxProfitOverRisk: return FormatFloat(format, MaxProfitOverRisk * 100);
    case mdfMaxProfitOverCost: return FormatFloat(format, MaxProfitOverCost * 100);
    case mdfExpectedProfitOverRisk: return FormatFloat(format, ExpectedProfitOverRisk * 100);
    case mdfStockPrice: return FormatFloat(format, OptionUnderlyingPrice);
    case mdfSv: return FormatFloat(format, HistVol * 100);
    case mdfConstruction: return std::string();
    case mdfDays: {
      const std::int32_t e = OpenLegsExpiry();
      return e ? std::to_string(e - ValuationDate) : "-";
    }
    case mdfVega: return FormatFloat(format, GetNetGreek(1));
    case mdfGamma: return FormatFloat(format, GetNetGreek(2));
    case mdfTheta: return FormatFloat(format, GetNetGreek(4));
    case mdfDelta: return FormatFloat(format, GetNetGreek(0));
    case mdfProbProfit:
    case mdfOddsOverProbOdds:
    case mdfAtmIvOverSv:
    case mdfAtmIvNearFar:
    case mdfHighAtmIv:
    case mdfLowAtmIv:
    case mdfBuyIvSellIv:
    case mdfModelProfit:
    case mdfReturnRateToExpiration: return "-";
    default: {
      std::string text;
      GetColumnText(format, displayField, text, scale);
      return text;
    }
  }
}

bool TOptionTradeDetail::FindAssetFilter(const std::string& name, TFilter& filter) const {
  return Asset && Asset->FindFilter(FilterKindOfName(name), filter);
}

bool TOptionTradeDetail::ValidateStrategy(std::int32_t& earliestExpiry, int& reason, double strikeAbove,
                                          double strikeBelow) {
  reason = 0;
  earliestExpiry = 0;
  if (!Line || Line->StratId == 25) return true;
  reason = 1;
  const auto& lineLegs = Line->Legs;
  const std::size_t n = lineLegs.size();
  if (static_cast<std::size_t>(Transactions->Count()) != n) return false;
  const auto legOf = [this](std::int32_t id) -> TOptionTransBase* {
    for (TTransBase* t : Transactions->Items())
      if (t->GetLegID() == id) return AsOptionLeg(t);
    return nullptr;
  };
  std::vector<TTransBase*> matched;
  for (const auto& l : lineLegs) {
    if (l->Id == 0) return false;
    TTransBase* found = nullptr;
    for (TTransBase* t : Transactions->Items())
      if (t->GetLegID() == l->Id) found = t;
    if (!found || found->GetLegID() == 0) return false;
    matched.push_back(found);
  }
  const auto isOption = [&](std::size_t i) {
    const auto* leg = AsOptionLeg(matched[i]);
    return leg && leg->Option;
  };
  const bool pure = n == 1 ? false : n == 2 ? isOption(0) && isOption(1) : isOption(1);
  // The legs the strike position check applies to when no line leg names a
  // money type: the dearer leg of a pair, of a condor's inner legs, of a
  // hedge's first two.
  const std::string desc = Template ? LowerCase(Template->Desc) : std::string();
  const bool everyLeg = (Template && Template->PriceType == ptSameStrikeValue) || !pure;
  int dearer = -1;
  const auto price = [&](int i) { return matched[static_cast<std::size_t>(i)]->GetFillPrice(); };
  if (n == 2) dearer = price(1) > price(0) ? 1 : 0;
  else if (n == 4 && desc.find("condor") != std::string::npos) dearer = price(2) > price(1) ? 2 : 1;
  else if (n == 3 && desc.find("hedge") != std::string::npos) dearer = price(1) > price(0) ? 1 : 0;

  TFilter up, down, f;
  const bool hasUp = FindAssetFilter("StrikeUp", up), hasDown = FindAssetFilter("StrikeDown", down);
  const double s = OptionUnderlyingPrice;
  double maxBought = -1, minSold = 2147483647, unit = 0;
  bool anyBought = false, anySold = false, first = true;
  std::vector<double> strikes;
  std::map<std::int32_t, std::pair<std::int32_t, double>> byDateType;  // expiry, volatility
  for (std::size_t i = 0; i < n; ++i) {
    const TStrategyLeg& lineLeg = *lineLegs[i];
    auto* leg = legOf(lineLeg.Id);
    if (!matched[i]) return false;
    if (!leg || !leg->Option) continue;
    const TOptionBase& o = *leg->Option;
    if (leg->GetTransType() == kBuy) {
      maxBought = std::max(maxBought, leg->GetVolatility());
      anyBought = true;
    } else if (leg->GetTransType() == kSell) {
      minSold = std::min(minSold, leg->GetVolatility());
      anySold = true;
    }
    const double legUnit = lineLeg.Quantity ? std::trunc(leg->GetFillQuantity()) / lineLeg.Quantity : 0;
    if (first) unit = legUnit;
    const bool applies = lineLeg.MoneyType != mtNone || everyLeg || static_cast<int>(i) == dearer;
    if (applies) {
      const bool atm = lineLeg.MoneyType == mtAtTheMoney && (o.Strike == strikeBelow || o.Strike == strikeAbove);
      if (!hasUp && !hasDown) {
        if (lineLeg.MoneyType != mtNone && !atm && lineLeg.MoneyType != o.MoneyType) {
          reason = 5;
          return false;
        }
      } else {
        bool pass = atm || (hasUp && up.Value == 0 && o.Strike == strikeAbove) ||
                    (hasDown && down.Value == 0 && o.Strike == strikeBelow);
        if (!pass && s > 0) {
          pass = true;
          if (hasUp && o.Strike > s && (o.Strike - s) / s > up.Value) pass = false;
          if (hasDown && o.Strike < s && (s - o.Strike) / s > down.Value) pass = false;
        }
        if (!pass) {
          reason = 1;
          return false;
        }
      }
    }
    if (legUnit != unit) {
      reason = 2;
      return false;
    }
    strikes.push_back(o.Strike);
    if (first) earliestExpiry = o.GetExpiryDate();
    if (i > 0 && !lineLeg.StrikeLabel.empty() && !lineLegs[i - 1]->StrikeLabel.empty() && strikes.size() >= 2) {
      const double prev = strikes[strikes.size() - 2];
      const int byStrike = Sign(prev - o.Strike);
      const int byLabel = Sign(CompareText(lineLegs[i - 1]->StrikeLabel, lineLeg.StrikeLabel));
      if (byStrike != byLabel) {
        reason = 3;
        return false;
      }
    }
    auto [at, made] = byDateType.try_emplace(lineLeg.DateType, o.GetExpiryDate(), leg->GetVolatility());
    if (!made && at->second.first != o.GetExpiryDate()) {
      reason = 4;
      return false;
    }
    first = false;
  }

  if (byDateType.count(2) && byDateType.count(3)) {
    const auto [e2, v2] = byDateType[2];
    const auto [e3, v3] = byDateType[3];
    const std::int32_t gap = e3 - e2;
    const auto* firstLeg = legOf(lineLegs[0]->Id);
    if (gap <= 0 || (firstLeg && firstLeg->Option &&
                     byDateType[lineLegs[0]->DateType].first != firstLeg->Option->GetExpiryDate())) {
      reason = 4;
      return false;
    }
    if ((FindAssetFilter("CalendarMin", f) && gap < f.Value) || (FindAssetFilter("CalendarMax", f) && gap > f.Value)) {
      reason = 1;
      return false;
    }
    if ((FindAssetFilter("NearIVHigher", f) && v3 != 0 && (v2 - v3) / v3 < f.Value) ||
        (FindAssetFilter("NearIVLower", f) && v2 != 0 && (v3 - v2) / v2 < f.Value)) {
      reason = 7;
      return false;
    }
  }

  const auto gapAt = [&](std::size_t i) { return std::fabs(strikes[i + 1] - strikes[i]); };
  if (Template && Template->PriceType == ptSameStrikeGap && strikes.size() >= 3) {
    for (std::size_t i = 1; i + 1 < strikes.size(); ++i)
      if (std::fabs(gapAt(i) - gapAt(0)) > 1e-9) {
        reason = 6;
        return false;
      }
  }
  if (Template && Template->PriceType == ptABGapEqualsCDGap && strikes.size() == 4 &&
      std::fabs(gapAt(2) - gapAt(0)) > 1e-9) {
    reason = 6;
    return false;
  }
  for (std::size_t i = 0; i + 1 < strikes.size(); ++i)
    if ((FindAssetFilter("MaxStrikeInc", f) && gapAt(i) > f.Value) ||
        (FindAssetFilter("MinStrikeInc", f) && gapAt(i) < f.Value)) {
      reason = 6;
      return false;
    }
  if (anyBought && anySold && maxBought > 0 && FindAssetFilter("BuySell", f) && (minSold - maxBought) / maxBought < f.Value) {
    reason = 7;
    return false;
  }
  for (const auto& [type, entry] : byDateType)
    if (earliestExpiry == 0 || entry.first < earliestExpiry) earliestExpiry = entry.first;
  reason = 0;
  return true;
}

std::unique_ptr<TOptionStrategies> TOptionStrategies::Create(bool withTransactions) {
  auto p = std::make_unique<TOptionStrategies>();
  if (PortfolioDatabase) {
    try {
      PortfolioDatabase->OpenPortfolioOfType(*p, 1, "Option Strategies", withTransactions);
    } catch (const std::exception&) {
      // no store: an empty portfolio of strategies
    }
  }
  if (p->Name.empty()) {
    p->Name = p->Description = "Option Strategies";
    p->DefaultCurrency = KelvarnSettings()->BaseCurrency();
    p->PortfolioType = 1;
  }
  p->SetAsOfDate(DayNumber(Today()));
  p->Loaded = true;
  return p;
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
