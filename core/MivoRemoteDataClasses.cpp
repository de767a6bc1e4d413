#include "core/MivoRemoteDataClasses.h"

#include "base/Exception.h"
#include "base/Formatting.h"

namespace mivo {

std::string PeriodicityName(std::uint8_t Periodicity) {
  static const char* const names[] = {"Tick",   "Minute",  "Daily",    "Weekly",
                                      "Monthly", "Yearly", "Unknown", "Snapshot", "GetFutureDescription"};
  return Periodicity < std::size(names) ? names[Periodicity] : std::string();
}

bool IsEndOfDayPeriodicity(std::uint8_t Periodicity) {
  return Periodicity >= pdDaily && Periodicity <= pdUnknown;
}

TRequest::TRequest(std::int32_t SequenceNo)
    : SymbolData(std::make_unique<TSymbolData>()), SequenceNo(SequenceNo) {}

TRequest::TRequest(std::int32_t SequenceNo, TDateTime EndDate, TDateTime StartDate, std::uint8_t Kind,
                   IObserver* Listener, const TSymbolRec& Symbol)
    : TRequest(SequenceNo) {
  if (Symbol.Instrument.empty()) throw Exception("TRequest.Create: Instrument not set!");
  this->EndDate = EndDate;
  this->StartDate = StartDate;
  this->Kind = Kind;
  if (Listener) Listeners.push_back(Listener);
  this->Symbol = Symbol;
  SymbolData->SetSymbolRec(Symbol);
  Instrument = static_cast<std::uint8_t>(InstrumentTypeFromText(Symbol.Instrument));
}

std::string TRequest::SecurityType() const {
  if (Instrument == itStock || Instrument == itIndex || Instrument == itExtras) return "Equity";
  return Symbol.Instrument;
}

std::int32_t TRequest::ServerOccurrence() const {
  return Instrument == itOption ? Symbol.Occurrence - 2 : Symbol.Occurrence;
}

std::string TRequest::KeyText() const {
  static const std::string command = "ROSCOMMAND_OPT(";
  const std::string tail = ";" + Symbol.Exchange + ";" + std::to_string(Symbol.Occurrence);
  if (Symbol.Symbol.compare(0, command.size(), command) == 0) {
    const std::size_t close = Symbol.Symbol.find(')');
    if (close == std::string::npos || close != Symbol.Symbol.size() - 1) return {};
    return Symbol.Symbol.substr(command.size(), close - command.size()) + tail;
  }
  return Symbol.Symbol + tail;
}

TRequest* TRequestList::Add(std::unique_ptr<TRequest> Request) {
  Items_.push_back(std::move(Request));
  return Items_.back().get();
}

TRequest* TRequestList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

void TRequestList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) Items_.erase(Items_.begin() + Index);
}

std::unique_ptr<TRequest> TRequestList::Extract(TRequest* Request) {
  for (auto it = Items_.begin(); it != Items_.end(); ++it)
    if (it->get() == Request) {
      std::unique_ptr<TRequest> out = std::move(*it);
      Items_.erase(it);
      return out;
    }
  return nullptr;
}

int TRequestList::IndexOfSymbol(const TSymbolRec& Symbol, bool MatchChainKind, std::uint16_t ChainKind) const {
  for (int i = 0; i < Count(); ++i) {
    const TRequest& r = *Items_[static_cast<std::size_t>(i)];
    if (!SameText(r.Symbol.Symbol, Symbol.Symbol) || !SameText(r.Symbol.Exchange, Symbol.Exchange)) continue;
    if (Symbol.Occurrence != 0 && r.Symbol.Occurrence != Symbol.Occurrence) continue;
    if (MatchChainKind && r.ChainKind != ChainKind) continue;
    return i;
  }
  return -1;
}

TRequest* TRequestList::FindSymbol(const TSymbolRec& Symbol, bool MatchChainKind, std::uint16_t ChainKind) const {
  return GetItem(IndexOfSymbol(Symbol, MatchChainKind, ChainKind));
}

}  // namespace mivo
