#include "broking/BrokerObjects.h"

#include <algorithm>

#include "base/Formatting.h"
#include "broking/BrokerClasses.h"

namespace mivo::broking {

namespace {
std::string Money(double value) { return FormatFloat("#,##0.00", value); }
std::string EscapeAmp(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '&' ? std::string("&amp;") : std::string(1, c);
  return out;
}
}  // namespace

// --- instruments -------------------------------------------------------------------

TBrokerInstrument::TBrokerInstrument(const std::string& symbol, std::int32_t tag, TBInstrumentType kind,
                                     TBExchange exchange)
    : FExchange(exchange), FBrokerCode(UpperCase(symbol)), FSymbol(UpperCase(symbol)), FInstrumentType(kind) {
  FTag = tag;
}

void TBrokerInstrument::CopyFrom(const TBrokerInstrument& o) {
  FTag = o.FTag;
  FAsk = o.FAsk, FBid = o.FBid, FChange = o.FChange, FClose = o.FClose;
  FCountry = o.FCountry, FCurrency = o.FCurrency, FCurrencyUnit = o.FCurrencyUnit, FDescription = o.FDescription;
  FExchange = o.FExchange, FBrokerCode = o.FBrokerCode, FLast = o.FLast, FOccurrence = o.FOccurrence;
  FSymbol = o.FSymbol, FInstrumentType = o.FInstrumentType, FVolume = o.FVolume;
}

std::unique_ptr<TBrokerInstrument> TBrokerInstrument::Clone() const {
  auto c = std::make_unique<TBrokerInstrument>();
  c->CopyFrom(*this);
  return c;
}

std::string TBrokerInstrument::QuoteXML() const {
  return Format("<quote><tag>%d</tag><symbol>%s</symbol><exchange>%s</exchange><country>%s</country><type>%s</type>"
                "<change>%g</change><bid>%g</bid><ask>%g</ask><last>%g</last><volume>%lld</volume><desc>%s</desc>"
                "<close>%g</close><currency>%s</currency><cu>%s</cu></quote>",
                FTag, FSymbol.c_str(), ExchangeName(FExchange).c_str(), CountryName(FCountry).c_str(),
                InstrumentTypeName(FInstrumentType).c_str(), FChange, FBid, FAsk, FLast,
                static_cast<long long>(FVolume), EscapeAmp(FDescription).c_str(), FClose, FCurrency.c_str(),
                FCurrencyUnit.c_str());
}

void TBrokerInstrument::ToSymbolRec(TSymbolRec& rec) const {
  rec.Symbol = FSymbol;
  rec.Exchange = TBrokingExchange(FExchange).Code();
  const std::string kind = InstrumentTypeText(FInstrumentType);
  rec.Instrument = kind.empty() ? "Stock" : kind;
  rec.Occurrence = FOccurrence;
}

// --- events ------------------------------------------------------------------------

std::string TBrokerOrderEvent::EventText() const {
  if (FKind == 1) return Format("Filled %lld at ", static_cast<long long>(FFillQuantity)) + Money(FFillPrice / 10000.0);
  if (FKind == 2) return FText;
  return "";
}

std::unique_ptr<TBrokerOrderEvent> TBrokerOrderEvent::Clone(TBrokerOrder* owner) const {
  auto c = std::make_unique<TBrokerOrderEvent>(owner);
  c->FBrokerId = FBrokerId, c->FGroupId = FGroupId, c->FExtra = FExtra, c->FReference = FReference;
  c->FLocalId = FLocalId, c->FTag = FTag;
  c->FDate = FDate, c->FFillQuantity = FFillQuantity, c->FKind = FKind, c->FFillPrice = FFillPrice;
  c->FText = EventText();
  return c;
}

// --- orders ------------------------------------------------------------------------

TBrokerOrder::TBrokerOrder(TBrokerAccount* account)
    : FAccount(account), FContingency(std::make_unique<TBrokerContingency>()), FDate(Now()) {
  FExpiryDate = FDate;
  for (auto& leg : FLegs) leg = std::make_unique<TBrokerLeg>(this);
}

int TBrokerOrder::ActiveLegCount() const {
  int n = 0;
  for (const auto& leg : FLegs) n += leg->FActive ? 1 : 0;
  return n;
}

void TBrokerOrder::SetActiveLegs(int n) {
  for (int i = 0; i < 4; ++i) FLegs[i]->FActive = i < n;
}

TBrokerLeg* TBrokerOrder::Leg(int n) const { return n >= 1 && n <= 4 ? FLegs[n - 1].get() : nullptr; }

namespace {
template <class F> std::string JoinActive(const TBrokerOrder& order, F text) {
  std::string out;
  for (const auto& leg : order.FLegs)
    if (leg->FActive) out += text(*leg) + "\\";
  if (!out.empty()) out.pop_back();
  return out;
}
}  // namespace

std::string TBrokerOrder::SymbolsText() const {
  return JoinActive(*this, [](const TBrokerLeg& l) { return l.FInstrument->FSymbol; });
}
std::string TBrokerOrder::QuantitiesText() const {
  return JoinActive(*this, [](const TBrokerLeg& l) { return std::to_string(l.FQuantity); });
}
std::string TBrokerOrder::ActionsText() const {
  return JoinActive(*this, [](const TBrokerLeg& l) { return ActionCode(l.FAction); });
}
std::string TBrokerOrder::Description() const {
  return SymbolsText() + " " + StrategyText(FStrategy) + " " + PriceTypeText(FPriceType) + " order";
}

void TBrokerOrder::RelinkChildren() {
  for (auto& leg : FLegs) leg->FOrder = this;
  for (auto& e : FEvents) e->FOrder = this;
}

std::unique_ptr<TBrokerOrder> TBrokerOrder::Clone() const {
  auto c = std::make_unique<TBrokerOrder>(FAccount);
  c->FReference = FReference, c->FBrokerId = FBrokerId, c->FGroupId = FGroupId;
  c->FStatus = FStatus, c->FDate = FDate, c->FCountry = FCountry, c->FExchange = FExchange;
  c->SetActiveLegs(ActiveLegCount());
  c->FItemFlag = FItemFlag;
  for (int i = 0; i < 4; ++i) {
    const TBrokerLeg& from = *FLegs[i];
    if (!from.FActive) continue;
    TBrokerLeg& to = *c->FLegs[i];
    to.FActive = true;
    to.FOrder = c.get();
    to.FAction = from.FAction;
    to.FQuantity = from.FQuantity;
    to.FInstrument->CopyFrom(*from.FInstrument);
    to.FInstrument->FOccurrence = 1;  // not among the copied instrument fields
    to.FInstrument->FCurrency.clear();
    to.FInstrument->FCurrencyUnit.clear();
  }
  for (const auto& e : FEvents) c->FEvents.push_back(e->Clone(c.get()));
  c->FDuration = FDuration, c->FExpiryDate = FExpiryDate, c->FAllOrNone = FAllOrNone;
  c->FLimitPrice = FLimitPrice, c->FStopPrice = FStopPrice, c->FStrategy = FStrategy, c->FPriceType = FPriceType;
  c->FNote = FNote;
  return c;
}

void TBrokerOrder::CountSides(int& buys, int& sells) const {
  buys = sells = 0;
  for (const auto& leg : FLegs)
    if (leg->FActive) {
      buys += IsBuyAction(leg->FAction) ? 1 : 0;
      sells += IsSellAction(leg->FAction) ? 1 : 0;
    }
}

TBOrderStrategySet DeriveStrategies(const std::vector<TLegShape>& legs) {
  int buys = 0, sells = 0, calls = 0, puts = 0, stocks = 0, options = 0;
  for (const TLegShape& l : legs) {
    buys += TBrokerBase::IsBuyAction(l.Action) ? 1 : 0;
    sells += TBrokerBase::IsSellAction(l.Action) ? 1 : 0;
    const std::string d = UpperCase(l.Description);
    calls += d.find("CALL") != std::string::npos ? 1 : 0;
    puts += d.find("PUT") != std::string::npos ? 1 : 0;
    stocks += SameText(l.KindText, "Stock") || SameText(l.KindText, "Equity") ? 1 : 0;
    options += SameText(l.KindText, "Option") ? 1 : 0;
  }
  auto one = [](int s) { return static_cast<TBOrderStrategySet>(1u << s); };
  switch (legs.size()) {
    case 0: return one(bsNone);
    case 1: {
      const std::string& k = legs[0].KindText;
      if (SameText(k, "Cfd")) return one(bsCFD);
      if (SameText(k, "Future")) return one(bsFuture);
      if (SameText(k, "Fx")) return one(bsFX);
      if (SameText(k, "Option")) return one(bsOption);
      if (SameText(k, "Warrant")) return one(bsWarrant);
      return one(bsStock);
    }
    case 2:
      if (stocks > 0 && options > 0) return one(bsCoveredCall);
      if (buys != sells) return one(bsStraddle);
      if (calls == puts) return one(bsCombo);
      return one(bsSpread);
    case 3:
      if (options == 3) return one(bsButterfly);
      if (options == 2 && stocks == 1) return one(bsCollar);
      return one(bsStock);
    case 4: return one(bsCondor);
    default: return one(bsStock);
  }
}

TBOrderStrategySet TBrokerOrder::DeriveStrategies() const {
  std::vector<TLegShape> legs;
  for (const auto& leg : FLegs)
    if (leg->FActive)
      legs.push_back({leg->FAction, InstrumentTypeText(leg->FInstrument->FInstrumentType), leg->FInstrument->FDescription});
  return broking::DeriveStrategies(legs);
}

void TBrokerOrder::SortLegs() {
  auto buys = [&](int n) { return IsBuyAction(Leg(n)->FAction); };
  auto sells = [&](int n) { return IsSellAction(Leg(n)->FAction); };
  auto swapLegs = [&](int a, int b) { std::swap(FLegs[a - 1], FLegs[b - 1]); };
  switch (FStrategy) {
    case bsSpread:
    case bsCombo:
      if (buys(1)) swapLegs(1, 2);
      break;
    case bsButterfly:
    case bsCollar: {
      int s = 0, b = 0;
      for (int n = 1; n <= 3; ++n) s += sells(n) ? 1 : 0, b += buys(n) ? 1 : 0;
      const bool wantSeller = s < b;
      for (int n : {1, 3})
        if (wantSeller ? sells(n) : buys(n)) {
          swapLegs(n, 2);
          break;
        }
      break;
    }
    case bsCondor:
      for (int guard = 0; guard < 8; ++guard) {
        const int middle = sells(2) ? 2 : sells(3) ? 3 : 0;
        if (middle == 0) break;
        if (buys(1)) swapLegs(middle, 1);
        else if (buys(4)) swapLegs(middle, 4);
        else break;
      }
      break;
    case bsCoveredCall:
      if (Leg(1)->FInstrument->FInstrumentType != biStock) swapLegs(1, 2);
      break;
    default:
      break;
  }
}

void TBrokerOrder::GetDetailsText(std::string& text) const {
  std::string t = "Order ID: " + FReference + "\n";
  t += "Order Strategy: " + StrategyText(FStrategy) + "\n";
  t += "Date: " + DateTimeToStr(FDate) + "\n";
  t += "Status: " + OrderStatusText(FStatus) + "\n";
  t += FDuration == bdDate ? "Expiry Date: " + DateToStr(FExpiryDate) + "\n" : "Duration: " + DurationCode(FDuration) + "\n";
  if (FLimitPrice != 0) t += "Limit Price: " + Money(FLimitPrice) + "\n";
  if (FStopPrice != 0) t += "Stop Price: " + Money(FStopPrice) + "\n";
  t += "\n";
  const int active = ActiveLegCount();
  int n = 0;
  for (const auto& leg : FLegs) {
    if (!leg->FActive) continue;
    ++n;
    const std::string line = ActionCode(leg->FAction) + " " + std::to_string(leg->FQuantity) + " " + leg->FInstrument->FSymbol;
    t += active == 1 ? line + "\n" : "Leg " + std::to_string(n) + ": " + line + "\n";
  }
  text = Trim(t);
}

// --- strategies --------------------------------------------------------------------

void ApplyStrategy(TBrokerCompositeOrder* composite, int strategy) {
  if (!composite || composite->FOrders.empty()) return;
  TBrokerOrder& o = *composite->FOrders.front();
  auto leg = [&](int n) { return o.Leg(n); };
  auto normalise = [](TBrokerLeg* l) { l->FAction = TBrokerBase::IsBuyAction(l->FAction) ? baBTO : baSTO; };
  auto opposite = [](TBrokerLeg* l) { l->FAction = TBrokerBase::IsSellAction(l->FAction) ? baSTO : baBTO; };
  auto kind = [](TBrokerLeg* l, TBInstrumentType k) { l->FInstrument->FInstrumentType = k; };
  auto reset = [&](std::initializer_list<TBOrderAction> actions) {
    int n = 1;
    for (TBOrderAction a : actions) leg(n++)->FAction = a;
  };
  int buys = 0, sells = 0;
  auto legs = [&](int n) {
    o.SetActiveLegs(n);
    o.CountSides(buys, sells);
  };
  if (strategy >= bsStock && strategy <= bsCoveredCall && strategy != bsWarrant) o.FStrategy = static_cast<std::uint8_t>(strategy);
  switch (strategy) {
    case bsStock: case bsCFD: case bsFuture: case bsFX: {
      o.SetActiveLegs(1);
      const TBInstrumentType k = strategy == bsStock ? biStock : strategy == bsCFD ? biCFD : strategy == bsFuture ? biFutures : biFX;
      kind(leg(1), k);
      leg(1)->FAction = TBrokerBase::IsBuyAction(leg(1)->FAction) ? baBUY : baSELL;
      break;
    }
    case bsOption:
      o.SetActiveLegs(1);
      kind(leg(1), biOption);
      normalise(leg(1));
      break;
    case bsSpread:
    case bsCombo: {
      legs(2);
      const bool keep = strategy == bsSpread ? (buys == 1 || sells == 1) : (buys == 1 && sells == 1);
      if (!keep) reset({baBTO, baSTO});
      kind(leg(1), biOption), kind(leg(2), biOption);
      normalise(leg(1)), opposite(leg(2));
      break;
    }
    case bsStraddle:
      legs(2);
      if (!(buys == 2 || sells == 2)) reset({baBTO, baBTO});
      kind(leg(1), biOption), kind(leg(2), biOption);
      normalise(leg(1)), normalise(leg(2));
      break;
    case bsButterfly:
    case bsCollar: {
      legs(3);
      if ((buys != 2) != (sells != 2)) {
        if (strategy == bsButterfly) reset({baBTO, baSTO, baBTO});
        else reset({baBUY, baSTO, baBTO});
      }
      kind(leg(1), strategy == bsButterfly ? biOption : biStock);
      normalise(leg(1));
      kind(leg(2), biOption), opposite(leg(2));
      kind(leg(3), biOption), normalise(leg(3));
      break;
    }
    case bsCondor:
      legs(4);
      if (!(buys == 2 || sells == 2)) reset({baBTO, baSTO, baSTO, baBTO});
      kind(leg(1), biOption), normalise(leg(1));
      kind(leg(2), biOption), opposite(leg(2));
      kind(leg(3), biOption), opposite(leg(3));
      kind(leg(4), biOption), normalise(leg(4));
      break;
    case bsCoveredCall: {
      legs(2);
      if (!(buys == 1 || sells == 1)) reset({baBUY, baSTO});
      kind(leg(1), biStock);
      leg(1)->FAction = TBrokerBase::IsBuyAction(leg(1)->FAction) ? baBUY : baSELL;
      kind(leg(2), biOption);
      const bool b1 = TBrokerBase::IsBuyAction(leg(1)->FAction), b2 = TBrokerBase::IsBuyAction(leg(2)->FAction);
      const bool s1 = TBrokerBase::IsSellAction(leg(1)->FAction), s2 = TBrokerBase::IsSellAction(leg(2)->FAction);
      if (b1 && b2) leg(2)->FAction = baSELL;
      else if (s1 && s2) leg(2)->FAction = baBUY;
      leg(2)->FAction = TBrokerBase::IsSellAction(leg(2)->FAction) ? baSTO : baBTO;
      break;
    }
    default:
      break;
  }
  o.SortLegs();
}

// --- trading settings --------------------------------------------------------------

TBrokerTradingSettings::TBrokerTradingSettings(TBroker* broker) : FBroker(broker) {
  if (!broker) return;
  const TBCountrySet countries = broker->GetSupportedCountries();
  for (int c = 0; c <= kLastCountry; ++c)
    if (InSet(countries, c)) FSettings.push_back({static_cast<TBCountry>(c), 0});
}

void TBrokerTradingSettings::Assign(const TBrokerTradingSettings& other) {
  FBroker = other.FBroker;
  FSettings = other.FSettings;
}

std::unique_ptr<TBrokerTradingSettings> TBrokerTradingSettings::Clone() const {
  auto c = std::make_unique<TBrokerTradingSettings>(nullptr);
  c->Assign(*this);
  return c;
}

TBrokerTradingSetting* TBrokerTradingSettings::FindSetting(TBCountry country) {
  for (auto& s : FSettings)
    if (s.FCountry == country) return &s;
  return nullptr;
}

bool TBrokerTradingSettings::HasInstrument(TBInstrumentType kind, TBCountry country) const {
  for (const auto& s : FSettings)
    if (s.FCountry == country) return InSet(s.FInstrumentTypes, kind);
  return false;
}

void TBrokerTradingSettings::SetInstrument(TBInstrumentType kind, TBCountry country, int mode) {
  TBrokerTradingSetting* s = FindSetting(country);
  if (!s) return;
  if (mode == 0) s->FInstrumentTypes = static_cast<TBInstrumentTypeSet>(s->FInstrumentTypes | (1u << kind));
  else if (mode == 1) s->FInstrumentTypes = static_cast<TBInstrumentTypeSet>(s->FInstrumentTypes & ~(1u << kind));
}

std::string TBrokerTradingSettings::ToText() const {
  std::string out;
  for (std::size_t i = 0; i < FSettings.size(); ++i) {
    if (i) out += "|";
    out += CountryName(FSettings[i].FCountry) + ":";
    std::string kinds;
    for (int k = 0; k <= biIndex; ++k)
      if (InSet(FSettings[i].FInstrumentTypes, k)) kinds += (kinds.empty() ? "" : ",") + InstrumentTypeName(k);
    out += kinds;
  }
  return out;
}

namespace {
std::vector<std::string> SplitAt(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : text) {
    if (c == sep) parts.push_back(cur), cur.clear();
    else cur += c;
  }
  parts.push_back(cur);
  return parts;
}
}  // namespace

void TBrokerTradingSettings::FromText(const std::string& text) {
  if (Trim(text).empty()) return;
  FSettings.clear();
  for (const std::string& rawPart : SplitAt(text, '|')) {
    const std::string part = Trim(rawPart);
    const std::size_t colon = part.find(':');
    TBrokerTradingSetting s;
    s.FCountry = CountryFromName(Trim(part.substr(0, colon)));
    if (colon != std::string::npos) {
      const std::string list = part.substr(colon + 1);
      if (!Trim(list).empty())
        for (const std::string& name : SplitAt(list, ','))
          s.FInstrumentTypes = static_cast<TBInstrumentTypeSet>(s.FInstrumentTypes | (1u << InstrumentTypeFromName(Trim(name))));
    }
    FSettings.push_back(s);
  }
}

// --- request results ---------------------------------------------------------------

void TBrokerAsyncState::GetResultXML(std::string& text) const {
  text = Format("<bas><error>%d</error><errormsg>%s</errormsg><reqno>%d</reqno></bas>", FError ? 1 : 0,
                FErrorMessage.c_str(), FRequestNumber);
}

void TBrokerAccountCancelOrderRequest::GetResultXML(std::string& text) const {
  TBrokerAsyncState::GetResultXML(text);
  text += "<RecieptID>" + FReceiptId + "</RecieptID>";
}

void TBrokerAccountModifyOrderRequest::GetResultXML(std::string& text) const {
  TBrokerAsyncState::GetResultXML(text);
  text += "<RecieptID>" + FReceiptId + "</RecieptID>";
}

void TBrokerQuoteRequest::GetResultXML(std::string& text) const {
  TBrokerAsyncState::GetResultXML(text);
  text += FInstrument->QuoteXML();
}

void TBrokerPlaceOrderRequest::GetResultXML(std::string& text) const {
  TBrokerAsyncState::GetResultXML(text);
  text += "<RecieptID>" + FReceiptId + "</RecieptID><symbol>" + FSymbol + "</symbol><exchange>" + FExchange +
          "</exchange><instrument>" + FInstrument + "</instrument>";
}

}  // namespace mivo::broking

namespace mivo::broking {

// --- positions, activity, portfolios ------------------------------------------------

namespace {
void CopyAccountObject(const TBrokerAccountObject& from, TBrokerAccountObject& to) {
  to.FBrokerId = from.FBrokerId, to.FGroupId = from.FGroupId, to.FExtra = from.FExtra;
  to.FReference = from.FReference, to.FLocalId = from.FLocalId;
}
}  // namespace

std::unique_ptr<TBrokerPosition> TBrokerPosition::Clone() const {
  auto c = std::make_unique<TBrokerPosition>(FAccount);
  CopyAccountObject(*this, *c);
  c->FCountry = FCountry, c->FHolding = FHolding, c->FValue = FValue, c->FPrice = FPrice, c->FCurrency = FCurrency;
  const TBrokerInstrument& i = *FInstrument;
  TBrokerInstrument& o = *c->FInstrument;
  o.FCountry = i.FCountry, o.FExchange = i.FExchange, o.FInstrumentType = i.FInstrumentType;
  o.FDescription = i.FDescription, o.FSymbol = i.FSymbol, o.FBrokerCode = i.FBrokerCode;
  o.FAsk = i.FAsk, o.FBid = i.FBid, o.FLast = i.FLast, o.FChange = i.FChange, o.FVolume = i.FVolume;
  return c;
}

void TBrokerPosition::GetDetailsText(std::string& text) const {
  text = Trim(Format("Holding: %d", FHolding) + "\n" + "Symbol: " + FInstrument->FSymbol + " - " +
              FInstrument->FDescription + "\n" + "Value: " + Money(FValue / 10000.0));
}

std::unique_ptr<TBrokerActivity> TBrokerActivity::Clone() const {
  auto c = std::make_unique<TBrokerActivity>();
  CopyAccountObject(*this, *c);
  c->FKind = FKind, c->FDate = FDate, c->FDescription = FDescription, c->FCountry = FCountry, c->FSymbol = FSymbol;
  return c;
}

void TBrokerActivity::GetDetailsText(std::string& text) const { text = DateTimeToStr(FDate) + " - " + FDescription; }

TBrokerAccountPortfolio::TBrokerAccountPortfolio(TBrokerAccount* account) : FAccount(account) {
  if (!account) return;
  account->GetDisplayName(FDisplayName);
  FAccountName = account->FName;
}

void TBrokerAccountPositionsRequest::SortBySymbol() {
  std::stable_sort(FPositions.begin(), FPositions.end(), [](const auto& a, const auto& b) {
    return CompareText(a->FInstrument->FSymbol, b->FInstrument->FSymbol) < 0;
  });
}

TDateTime HistoryStartDate() { return EncodeDate(2008, 1, 1); }

}  // namespace mivo::broking
