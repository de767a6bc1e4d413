#include "core/SymbolListUnit.h"

#include <algorithm>
#include <limits>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "platform/FileLookup.h"

namespace mivo {

int InstrumentTypeFromText(const std::string& text) {
  if (text.size() < 2) return itNone;
  switch (text[1]) {
    case 'F': return itCFD;
    case 'a': return itWarrant;
    case 'n': return itIndex;
    case 'o':
      if (text[0] == 'F') return itForex;
      if (text[0] == 'R') return itRoot;
      return itNone;
    case 'p': return itOption;
    case 'q':
    case 't': return itStock;
    case 'u': return text.size() == 12 ? itRoot : itFuture;
    case 'x': return itExtras;
    default: return itNone;
  }
}

std::string InstrumentTypeName(int code) {
  static const char* const kNames[] = {"", "Future", "Stock", "Option", "Warrant", "Forex",
                                       "Index", "Extras", "Root", "CFD"};
  if (code < 0 || code > 9) return std::string();
  return kNames[code];
}

std::string InstrumentDisplayName(const std::string& text) {
  return InstrumentTypeFromText(text) == itStock ? std::string("Equity") : text;
}

void ClearSymbolRec(TSymbolRec& rec) {
  rec.Description.clear();
  rec.Exchange.clear();
  rec.Instrument.clear();
  rec.Occurrence = 0;
  rec.Symbol.clear();
}

void CopySymbolRec(const TSymbolRec& source, TSymbolRec& target) { target = source; }

bool IsValidSymbolRec(const TSymbolRec& rec) {
  return !rec.Exchange.empty() && !rec.Symbol.empty() && rec.Occurrence > 0;
}

bool SameSymbol(const TSymbolRec& a, const TSymbolRec& b) {
  return a.Occurrence == b.Occurrence && SameText(a.Exchange, b.Exchange) && SameText(a.Symbol, b.Symbol);
}

int CompareSymbolRec(const TSymbolRec& a, const TSymbolRec& b) {
  int c = CompareText(a.Exchange, b.Exchange);
  if (c != 0) return c;
  c = CompareText(a.Symbol, b.Symbol);
  if (c != 0) return c;
  return a.Occurrence < b.Occurrence ? -1 : (a.Occurrence > b.Occurrence ? 1 : 0);
}

std::string SymbolRecToKey(const TSymbolRec& rec) {
  return rec.Symbol + ";" + rec.Exchange + ";" + std::to_string(rec.Occurrence) + ";" + rec.Instrument + ";" +
         rec.Description;
}

std::string SymbolRecToShortKey(const TSymbolRec& rec) {
  return rec.Symbol + ";" + rec.Exchange + ";" + std::to_string(rec.Occurrence);
}

namespace {

bool ParseOccurrence(const std::string& text, std::int32_t& out) {
  std::int64_t v;
  if (!TryStrToInt(text, v)) return false;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

void KeyToSymbolRec(const std::string& key, TSymbolRec& rec) {
  if (key.empty()) {
    ClearSymbolRec(rec);
    return;
  }
  std::size_t p = key.find(';');
  if (p == std::string::npos) return;
  rec.Symbol = key.substr(0, p);
  std::string rest = key.substr(p + 1);

  p = rest.find(';');
  if (p == std::string::npos) {
    rec.Exchange.clear();
  } else {
    rec.Exchange = rest.substr(0, p);
    rest.erase(0, p + 1);
  }

  std::int32_t occurrence = 0;
  p = rest.find(';');
  if (p == std::string::npos) {
    if (!ParseOccurrence(rest, occurrence)) {
      ClearSymbolRec(rec);
      return;
    }
    rec.Occurrence = occurrence;
    return;
  }
  if (!ParseOccurrence(rest.substr(0, p), occurrence)) {
    ClearSymbolRec(rec);
    return;
  }
  rec.Occurrence = occurrence;
  rest.erase(0, p + 1);
  if (Trim(rest).empty()) return;
  p = rest.find(';');
  if (p == std::string::npos) {
    rec.Instrument = rest;
    rec.Description = rest;
  } else {
    rec.Instrument = rest.substr(0, p);
    rec.Description = rest.substr(p + 1);
  }
}

void KeyPairToSymbolRecs(const std::string& text, TSymbolRec& first, TSymbolRec& second) {
  if (text.empty()) {
    ClearSymbolRec(first);
    ClearSymbolRec(second);
    return;
  }
  std::size_t p = text.find('|');
  if (p == std::string::npos) {
    KeyToSymbolRec(text, first);
    KeyToSymbolRec(std::string(), second);
    return;
  }
  KeyToSymbolRec(text.substr(0, p), first);
  KeyToSymbolRec(text.substr(p + 1), second);
}

// ---------------------------------------------------------------------------

TSymbolData::TSymbolData(const std::string& symbol, const std::string& exchange, std::int32_t occurrence,
                         const std::string& instrument, const std::string& description)
    : Description(description), Exchange(exchange), Instrument(instrument), Occurrence(occurrence), Symbol(symbol) {}

void TSymbolData::GetSymbolRec(TSymbolRec& rec) const {
  rec.Description = Description;
  rec.Exchange = Exchange;
  rec.Instrument = Instrument;
  rec.Occurrence = Occurrence;
  rec.Symbol = Symbol;
}

void TSymbolData::SetSymbolRec(const TSymbolRec& rec) {
  Description = rec.Description;
  Exchange = rec.Exchange;
  Instrument = rec.Instrument;
  Occurrence = rec.Occurrence;
  Symbol = rec.Symbol;
}

void TSymbolData::Assign(const TSymbolData& other) {
  SetSymbolRec(other.GetSymbolRec());
}

std::unique_ptr<TSymbolData> TSymbolData::Clone() const {
  auto c = std::make_unique<TSymbolData>();
  c->Assign(*this);
  return c;
}

bool IsValidSymbolData(const TSymbolData& data) {
  return !data.Exchange.empty() && !data.Symbol.empty() && data.Occurrence > 0;
}

void TSymbolDataEx::Clear() {
  Description.clear();
  Exchange.clear();
  Instrument.clear();
  Symbol.clear();
  LastUsed = 0;
  Occurrence = 0;
  AbbDesc.clear();
  ClassId = 0;
  Class.clear();
  DateDeleted = 0;
  ExpiryDate = 0;
  ExerciseType.clear();
  FirstActive = 0;
  LastActive = 0;
  Multiplier = 0;
  RootCode.clear();
  RootSymbol.clear();
  SecurityType = 0;
  ShortDesc.clear();
  SpareInteger = 0;
  Strike = 0;
  SubClass.clear();
  SpareFloat1 = 0.01;
  SpareFloat2 = 0.01;
  SpareText.clear();
}

std::unique_ptr<TSymbolData> TSymbolDataEx::Clone() const {
  auto c = std::make_unique<TSymbolDataEx>(*this);
  c->LastUsed = 0;
  return c;
}

std::unique_ptr<TSymbolData> TFutureDataEx::Clone() const {
  auto c = std::make_unique<TFutureDataEx>(*this);
  c->LastUsed = 0;
  return c;
}

// ---------------------------------------------------------------------------

std::string TSymbolList::GetKeysText() const {
  std::string text;
  for (const auto& item : items_) text += item->GetKey() + "|";
  return text;
}

void TSymbolList::AddFromKeys(const std::string& text, bool optionShift) {
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) break;
    TSymbolRec rec;
    KeyToSymbolRec(text.substr(start, bar - start), rec);
    start = bar + 1;
    if (!IsValidSymbolRec(rec)) continue;
    if (optionShift && InstrumentTypeFromText(rec.Instrument) == itOption) rec.Occurrence += 2;
    Add(TSymbolData::CreateFromRec(rec));
  }
}

int TSymbolList::IndexOfSymbol(const std::string& symbol, const std::string& exchange,
                               std::int32_t occurrence) const {
  if (occurrence == 0) return FindLatestOccurrence(symbol, exchange, true);
  for (int i = 0; i < Count(); ++i) {
    const TSymbolData& d = *items_[static_cast<std::size_t>(i)];
    if (d.Occurrence == occurrence && SameText(d.Exchange, exchange) && SameText(d.Symbol, symbol)) return i;
  }
  return -1;
}

int TSymbolList::IndexOfSymbolRec(const TSymbolRec& rec) const {
  return IndexOfSymbol(rec.Symbol, rec.Exchange, rec.Occurrence);
}

int TSymbolList::FindLatestOccurrence(const std::string& symbol, const std::string& exchange,
                                      bool allowSeveral) const {
  int found = -1;
  for (int i = 0; i < Count(); ++i) {
    const TSymbolData& d = *items_[static_cast<std::size_t>(i)];
    if (!SameText(d.Symbol, symbol) || !SameText(d.Exchange, exchange)) continue;
    if (found >= 0) {
      if (!allowSeveral) return -1;
      if (d.Occurrence > items_[static_cast<std::size_t>(found)]->Occurrence) found = i;
    } else {
      found = i;
    }
  }
  return found;
}

// ---------------------------------------------------------------------------

TMRUSymbolList::TMRUSymbolList(std::string programFolder) : folder_(std::move(programFolder)) {}

TMRUSymbolList::~TMRUSymbolList() {
  try {
    Save();
  } catch (...) {
    // A destructor cannot report; the list is only a convenience.
  }
}

std::string TMRUSymbolList::FileName() const {
  return platform::ResolvePath(folder_, "MRUSymbols.dat").string();
}

void TMRUSymbolList::AddSymbol(const TSymbolRec& rec, bool resort) {
  switch (InstrumentTypeFromText(rec.Instrument)) {
    case itFuture:
    case itStock:
    case itForex:
    case itIndex:
    case itCFD: LastSymbol = rec; break;
    default: break;
  }
  const int i = IndexOfSymbolRec(rec);
  if (i >= 0) {
    items_[static_cast<std::size_t>(i)]->LastUsed = Now();
  } else {
    auto item = TSymbolData::CreateFromRec(rec);
    item->LastUsed = Now();
    Add(std::move(item));
  }
  if (!resort) return;
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    int c = CompareText(a->Symbol, b->Symbol);
    if (c != 0) return c < 0;
    if (a->LastUsed != b->LastUsed) return a->LastUsed > b->LastUsed;
    c = CompareText(a->Exchange, b->Exchange);
    if (c != 0) return c < 0;
    return a->Occurrence < b->Occurrence;
  });
}

int TMRUSymbolList::FindByPrefix(const std::string& text, bool returnPrevious, std::uint32_t kindSet) const {
  const std::string prefix = UpperCase(text);
  for (int i = 0; i < Count(); ++i) {
    const TSymbolData& d = *items_[static_cast<std::size_t>(i)];
    const int kind = InstrumentTypeFromText(d.Instrument);
    if (!(kindSet & 1u) && !(kindSet & (1u << kind))) continue;
    if (UpperCase(d.Symbol).starts_with(prefix)) return i;
    if (CompareText(d.Symbol, text) > 0) return returnPrevious ? i - 1 : -1;
  }
  return -1;
}

namespace {

void WriteRec(TObjectFilerObject& o, const TSymbolRec& rec) {
  o.WriteString("Symbol", rec.Symbol);
  o.WriteString("Exchange", rec.Exchange);
  o.WriteInteger("Occurrence", rec.Occurrence);
  o.WriteString("Description", rec.Description);
  o.WriteString("Instrument", rec.Instrument);
}

TSymbolRec ReadRec(const TObjectFilerObject& o, const std::string& exchange, std::int32_t occurrence) {
  TSymbolRec rec;
  rec.Symbol = o.ReadString("Symbol", "");
  rec.Exchange = o.ReadString("Exchange", exchange);
  rec.Occurrence = o.ReadInteger("Occurrence", occurrence);
  rec.Description = o.ReadString("Description", "");
  rec.Instrument = o.ReadString("Instrument", "");
  return rec;
}

}  // namespace

void TMRUSymbolList::Load() {
  Clear();
  try {
    TObjectFiler filer;
    filer.LoadFromFile(FileName());
    const TObjectFilerObject* list = filer.GetObject("SymbolsList");
    for (int i = 0; i < list->Objects().Count(); ++i) AddSymbol(ReadRec(*list->Objects().GetItem(i), "ASX", 1), false);
    LastSymbol = ReadRec(*filer.GetObject("MRUSymbol"), "", 0);
  } catch (const std::exception&) {
    // A damaged list is not worth a message; what was read stays.
  }
}

void TMRUSymbolList::Save() const {
  TObjectFiler filer;
  filer.SetFileType("MRUSymbols");
  filer.SetVersion(1.0);
  WriteRec(*filer.GetObject("MRUSymbol"), LastSymbol);
  TObjectFilerObject* list = filer.GetObject("SymbolsList");
  for (const auto& item : items_) {
    auto entry = std::make_unique<TObjectFilerObject>("Symbol");
    WriteRec(*entry, item->GetSymbolRec());
    list->Objects().Add(std::move(entry));
  }
  filer.SaveToFile(FileName());
}

// ---------------------------------------------------------------------------

}  // namespace mivo
