#include "online/SymbolDownloader.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

void TDownloadSymbolList::Remove(int Index) {
  TDownloadSymbol* item = items_.at(static_cast<std::size_t>(Index));
  items_.erase(items_.begin() + Index);
  if (owns_) delete item;
}

void TDownloadSymbolList::Clear() {
  if (owns_)
    for (TDownloadSymbol* item : items_) delete item;
  items_.clear();
}

TSymbolDownloaderServices& SymbolDownloaderServices() {
  static TSymbolDownloaderServices services;
  return services;
}

namespace {
TDateTime TodayOf() {
  const auto& s = SymbolDownloaderServices();
  return s.Today ? s.Today() : Today();
}
TDateTime LatestPriceOf(const TSymbolRec& rec) {
  const auto& s = SymbolDownloaderServices();
  TDateTime d = 0;
  if (s.LatestPrice) {
    d = s.LatestPrice(rec);
  } else if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase()) {
    if (TVKTSecurity* security = db->FindSecurity(rec, kPeriodDaily)) d = security->GetLastDate();
  }
  d = std::min(d, TodayOf());
  return d > 0 ? std::floor(d) : 0;
}
bool SameDownloadSymbol(const TSymbolRec& a, const TSymbolRec& b) {
  return SameText(a.Exchange, b.Exchange) && SameText(a.Symbol, b.Symbol) && a.Occurrence == b.Occurrence;
}
}  // namespace

TSymbolDownloader::TSymbolDownloader(QObject* parent) : QObject(parent) {
  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  Timer->setInterval(1000);
  Timer->setSingleShot(true);
  connect(Timer, &QTimer::timeout, this, [this] { TimerFired(); });
}

TSymbolDownloader::~TSymbolDownloader() {
  Timer->stop();
  if (attached_) RemoteData()->Detach(this);
}

void TSymbolDownloader::Start() {
  RemoteData()->Attach(this);
  attached_ = true;
  Busy = true;
  Working.Clear();
  extras_.clear();
  for (int i = 0; i < Symbols.Count(); ++i) {
    TDownloadSymbol* entry = Symbols.Get(i);
    if (entry->Symbol.Instrument.empty()) continue;
    Working.Add(entry);
    const int type = InstrumentTypeFromText(entry->Symbol.Instrument);
    if (IncludeImpliedVolatility && (type == itStock || type == itIndex || type == itCFD)) {
      for (const char* suffix : {"-IVAG", "-IV30", "-IV60", "-IV90", "-IV90+"}) {
        TSymbolRec rec = entry->Symbol;
        rec.Symbol += suffix;
        rec.Instrument = "Extras";
        extras_.push_back(std::make_unique<TDownloadSymbol>(rec));
        Working.Add(extras_.back().get());
      }
    }
  }
  // Nothing to fetch finishes at once rather than never.
  if (Working.Count() == 0) return Finish();
  // A snapshot: an answer that arrives during a request may shorten Working.
  std::vector<TDownloadSymbol*> requests;
  for (int i = 0; i < Working.Count(); ++i) requests.push_back(Working.Get(i));
  for (TDownloadSymbol* entry : requests) Request(*entry);
}

void TSymbolDownloader::Request(TDownloadSymbol& Entry) {
  const TDateTime today = TodayOf();
  Entry.StartDate = today;
  const int type = InstrumentTypeFromText(Entry.Symbol.Instrument);
  const auto& services = SymbolDownloaderServices();
  if (type == itRoot) {
    Entry.Pending = kRequestFutures;
    if (services.FuturesOfRoot)
      for (const TSymbolRec& future : services.FuturesOfRoot(Entry.Symbol))
        Entry.StartDate = std::min(Entry.StartDate, LatestPriceOf(future));
  } else {
    Entry.Pending = kRequestQuote;
    Entry.StartDate = LatestPriceOf(Entry.Symbol);
    if (Entry.StartDate == 0) {
      TMIVOKelvarnSettings* s = KelvarnSettings();
      int months = s->ReadRequestNumber();
      if (SameText(s->ReadRequestType(), "Years")) months *= 12;
      Entry.StartDate = std::floor(IncMonth(today, -months));
    }
    const bool outOfDate = services.IsDataOutOfDate ? services.IsDataOutOfDate(Entry.Symbol.Exchange, Entry.StartDate)
                                                    : Entry.StartDate < today;
    if (Entry.StartDate > -1 && outOfDate) Entry.Pending |= kRequestHistory;
  }
  if (IncludeOptions && (type == itStock || type == itIndex || type == itRoot)) Entry.Pending |= kRequestOptions;
  Entry.Requested = Entry.Pending;
  RemoteData()->RequestData(Entry.Symbol, nullptr, Entry.StartDate, Entry.Pending, 2 /* daily */);
}

void TSymbolDownloader::Update(std::int32_t Code, const std::string& Text) {
  std::uint16_t bit = 0;
  switch (Code) {
    case 60: bit = kRequestHistory; break;
    case 62: bit = kRequestQuote; break;
    // Requests that ended without data answer their parts too.
    case 65:
    case 67:
    case 68: bit = kRequestHistory; break;
    case 66: bit = kRequestHistory | kRequestQuote; break;
    case 203:
    case 204: bit = kRequestOptions; break;
    case 209:
    case 210: bit = kRequestFutures; break;
    default: return;
  }
  TSymbolRec rec;
  KeyToSymbolRec(Text, rec);
  ClearPending(rec, bit);
}

void TSymbolDownloader::ClearPending(const TSymbolRec& Symbol, std::uint16_t Bit) {
  if (!Busy) return;
  for (int i = 0; i < Working.Count(); ++i) {
    TDownloadSymbol* entry = Working.Get(i);
    if (!SameDownloadSymbol(entry->Symbol, Symbol)) continue;
    entry->Pending = static_cast<std::uint16_t>(entry->Pending & ~Bit);
    if (entry->Pending == 0) Working.Remove(i);
    break;
  }
  if (Working.Count() == 0) Finish();
}

void TSymbolDownloader::Finish() {
  if (attached_) RemoteData()->Detach(this);
  attached_ = false;
  Busy = false;
  if (OnFinished) OnFinished(*this);
  Timer->start();
}

void TSymbolDownloader::TimerFired() {
  Timer->stop();
  if (!DistributeAfter) return;
  if (SymbolDownloaderServices().DistributeHistories) SymbolDownloaderServices().DistributeHistories(Symbols);
}

}  // namespace mivo
