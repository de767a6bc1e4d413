#include "core/QuoteDataUnit.h"

#include <chrono>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/RemoteData.h"

namespace mivo {

namespace {

std::uint64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TTickSource& TickSource() {
  static TTickSource source = SteadyMilliseconds;
  return source;
}

bool ValidSlot(int Slot) { return Slot >= 0 && Slot < kQuoteValueCount; }

bool HasTimePart(TDateTime dt) { return TimeOf(dt) != 0; }

// The slot whose change a display field shows; -1 for fields that do not flash.
int FlashSlotOf(TMivoDisplayField Field) {
  switch (Field) {
    case mdfBid: return qvBid;
    case mdfAsk: return qvAsk;
    case mdfHigh: return qvHigh;
    case mdfLow: return qvLow;
    case mdfFirst: return qvOpen;
    case mdfLast: return qvLast;
    case mdfCumSalesVolume: return qvCumVolume;
    case mdfOpenInt: return qvOpenInterest;
    case mdfTickSize: return qvTradeVolume;
    default: return -1;
  }
}

}  // namespace

TTickSource SetQuoteTickSource(TTickSource Source) {
  if (!Source) Source = SteadyMilliseconds;
  std::swap(TickSource(), Source);
  return Source;
}

std::uint64_t QuoteTickCount() { return TickSource()(); }

TQuoteServices& QuoteServices() {
  static TQuoteServices services;
  return services;
}

TColor ChangeColor(double Value) {
  if (Value > 0) return 0x008000;
  if (Value < 0) return 0x0000FF;
  return 0;
}

std::string QuoteDirectionText(int Direction) {
  switch (Direction) {
    case 1: return "Up";
    case 2: return "Down";
    case 3: return "No Change";
    default: return {};
  }
}

// --- TQuote -----------------------------------------------------------------

TQuote::TQuote(const TSymbolRec& Record) : Symbol(Record) {
  InstrumentKind = static_cast<std::uint8_t>(InstrumentTypeFromText(Symbol.Instrument));
  Initialise();
}

std::unique_ptr<TQuote> TQuote::CreateForSymbol(const std::string& Symbol, const std::string& Exchange,
                                                std::int32_t Occurrence, const std::string& Instrument,
                                                const std::string& Description) {
  std::unique_ptr<TQuote> quote(new TQuote());
  quote->Symbol.Symbol = Symbol;
  quote->Symbol.Exchange = Exchange;
  quote->Symbol.Occurrence = Occurrence;
  quote->Symbol.Instrument = Instrument;
  quote->Symbol.Description = Description;
  quote->InstrumentKind = static_cast<std::uint8_t>(InstrumentTypeFromText(Instrument));
  quote->Initialise();
  return quote;
}

void TQuote::Initialise() {
  LastDataDate = -1;
  ClearQuoteValues(Values);
  ChangeTicks.fill(0);
  const TQuoteServices& services = QuoteServices();
  TimeOffset = services.ExchangeTimeOffset ? services.ExchangeTimeOffset(Symbol.Exchange) : 0;
  if (services.CompleteSymbolRec) services.CompleteSymbolRec(Symbol);
}

double TQuote::GetValue(int Slot) const {
  Slot %= 128;
  return ValidSlot(Slot) ? Values[static_cast<std::size_t>(Slot)] : 0.0;
}

bool TQuote::SetValue(int Slot, double Value) {
  if (!ValidSlot(Slot) || Values[static_cast<std::size_t>(Slot)] == Value) return false;
  Values[static_cast<std::size_t>(Slot)] = Value;
  // Tick 0 means "never changed", so a change at a clock's very start still flashes.
  std::uint64_t now = QuoteTickCount();
  ChangeTicks[static_cast<std::size_t>(Slot)] = now == 0 ? 1 : now;
  return true;
}

int TQuote::GetKindValue() const { return static_cast<int>(Values[qvKind]); }

double TQuote::GetChange() const {
  return Values[qvLast] != 0 && Values[qvPreviousClose] != 0 ? Values[qvLast] - Values[qvPreviousClose] : 0;
}

double TQuote::GetChangeFromOpen() const {
  return Values[qvLast] != 0 && Values[qvOpen] != 0 ? Values[qvLast] - Values[qvOpen] : 0;
}

double TQuote::GetQuoteChangeRatio() const {
  return Values[qvLast] != 0 && Values[qvPreviousClose] != 0
             ? (Values[qvLast] - Values[qvPreviousClose]) / Values[qvPreviousClose]
             : 0;
}

double TQuote::GetQuoteChangeRatioFromOpen() const {
  return Values[qvLast] != 0 && Values[qvOpen] != 0 ? (Values[qvLast] - Values[qvOpen]) / Values[qvOpen] : 0;
}

int TQuote::GetQuoteDirection() const {
  if (Values[qvPreviousClose] == 0) return 3;
  if (Values[qvLast] > Values[qvPreviousClose]) return 1;
  if (Values[qvLast] < Values[qvPreviousClose]) return 2;
  return 3;
}

std::string TQuote::FormatQuoteDateTime() const {
  TDateTime at = Values[qvTradeDateTime];
  if (at == 0) return {};
  return HasTimePart(at) ? DateTimeToStrDef(at) : DateToStrDef(at);
}

TDateTime TQuote::GetQuoteLocalDateTime() const {
  TDateTime at = Values[qvTradeDateTime];
  return HasTimePart(at) ? at + TimeOffset : 0;
}

std::string TQuote::FormatQuoteLocalDateTime() const {
  TDateTime at = GetQuoteLocalDateTime();
  if (at == 0) return {};
  return HasTimePart(at) ? DateTimeToStrDef(at) : DateToStrDef(at);
}

void TQuote::GetQuoteValueByFieldName(const std::string& Name, bool TickMode, double& Value) const {
  std::string name = LowerCase(Name);
  if (TickMode && (name == "open" || name == "high" || name == "low" || name == "close")) {
    Value = Values[qvLast];
  } else if (name == "open") {
    Value = Values[qvOpen];
  } else if (name == "high") {
    Value = Values[qvHigh];
  } else if (name == "low") {
    Value = Values[qvLow];
  } else if (name == "close") {
    Value = Values[qvLast];
  } else if (name == "bid") {
    Value = Values[qvBid];
  } else if (name == "ask") {
    Value = Values[qvAsk];
  } else if (name == "volume") {
    Value = TickMode ? Values[qvTradeVolume] : Values[qvCumVolume];
  } else if (name == "open interest") {
    Value = Values[qvOpenInterest];
  } else if (name == "occurrence") {
    Value = Symbol.Occurrence;
  }
}

TColor TQuote::GetFieldColor(TMivoDisplayField Field) const {
  switch (Field) {
    case mdfChange:
    case mdfChangePercent: return ChangeColor(GetChange());
    case mdfChangeOpen:
    case mdfPercentOpen: return ChangeColor(GetChangeFromOpen());
    default: return clBlack;
  }
}

std::uint64_t TQuote::ElapsedSinceChange(int Slot) const {
  if (!ValidSlot(Slot)) return UINT64_MAX;
  std::uint64_t tick = ChangeTicks[static_cast<std::size_t>(Slot)];
  if (tick == 0) return UINT64_MAX;
  std::uint64_t now = QuoteTickCount();
  // A 32-bit tick counter may have wrapped since.
  if (now < tick) return (0x100000000ull - (tick & 0xFFFFFFFFull)) + (now & 0xFFFFFFFFull);
  return now - tick;
}

bool TQuote::QuoteFieldChangedRecently(TMivoDisplayField Field) const {
  int slot = FlashSlotOf(Field);
  return slot >= 0 && ElapsedSinceChange(slot) < kQuoteFlashMilliseconds;
}

bool TQuote::QuoteValuesSettled() const {
  for (int slot = 0; slot < kQuoteValueCount; ++slot)
    if (ElapsedSinceChange(slot) < kQuoteFlashMilliseconds) return false;
  return true;
}

void TQuote::SetSymbolRec(const TSymbolRec& Record) {
  if (SameSymbol(Symbol, Record)) return;
  Symbol = Record;
  InstrumentKind = static_cast<std::uint8_t>(InstrumentTypeFromText(Symbol.Instrument));
  ClearQuoteValues(Values);
}

void TQuote::CompleteInstrument() {
  if (!Trim(Symbol.Instrument).empty()) return;
  if (const auto& get = QuoteServices().GetInstrument) {
    get(Symbol, Symbol.Instrument);
    InstrumentKind = static_cast<std::uint8_t>(InstrumentTypeFromText(Symbol.Instrument));
  }
}

void TQuote::SetActive(bool Value, IObserver* Owner, std::uint8_t Periodicity, bool ExtraFlag) {
  if (Active == Value) return;
  Active = Value;
  if (Active) {
    CompleteInstrument();
    std::int32_t flags = 1;
    if (LastDataDate != -1) flags |= 4;
    if (ExtraFlag) flags |= 16;
    RemoteData()->RequestData(Symbol, Owner, LastDataDate, flags, Periodicity);
  } else {
    RemoteData()->RequestQuoteUpdate(Symbol, Owner, ExtraFlag ? 1 | 16 : 1);
  }
}

bool TQuote::RequestUpdate(IObserver* Owner, bool ExtraFlag) {
  CompleteInstrument();
  std::int32_t flags = 2;
  if (LastDataDate != -1) {
    const auto& outOfDate = QuoteServices().IsDataOutOfDate;
    if (HasTimePart(LastDataDate) || (outOfDate && outOfDate(Symbol.Exchange, true, LastDataDate))) flags |= 4;
  }
  if (ExtraFlag) flags |= 16;
  return RemoteData()->RequestData(Symbol, Owner, LastDataDate, flags, 2);
}

bool TQuote::RefreshFromRemoteData() {
  TQuoteValues latest{};
  if (!RemoteData()->GetLatestQuote(Symbol, latest)) return false;
  // A quote without the close before it (the router's local one, or a
  // service's that leaves it out) takes it from the local bars, so that
  // every window showing the day's change shows it.
  const auto& closeBefore = QuoteServices().LocalCloseBefore;
  if (latest[qvPreviousClose] == 0 && latest[qvTradeDateTime] > 0 && closeBefore)
    latest[qvPreviousClose] = closeBefore(Symbol, latest[qvTradeDateTime]);
  for (int slot = 0; slot < kQuoteValueCount; ++slot) SetValue(slot, latest[static_cast<std::size_t>(slot)]);
  return true;
}

// --- TQuoteList -----------------------------------------------------------

int TQuoteList::Add(std::unique_ptr<TQuote> Quote) {
  Items_.push_back(std::move(Quote));
  return Count() - 1;
}

TQuote* TQuoteList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

TQuote* TQuoteList::FindBySymbolRec(const TSymbolRec& Record) const {
  for (const auto& quote : Items_)
    if (SameSymbol(quote->Symbol, Record)) return quote.get();
  return nullptr;
}

void TQuoteList::SetActive(bool Value, IObserver* /*Owner*/) { Active = Value; }

}  // namespace mivo
