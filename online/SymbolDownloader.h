#pragma once
// Fetches fresh data for a list of symbols in one go: for each it asks the
// remote-data router for what is missing (a quote, the history since the last
// local bar, the option chain, a root's futures chain), follows the router's
// notifications until every part has answered, then tells its owner and,
// when asked, offers the fetched histories for the other price databases.
// Main thread only.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"

class QTimer;

namespace mivo {

// Request bits of the data-provider contract the downloader sends.
inline constexpr std::uint16_t kRequestQuote = 0x2;
inline constexpr std::uint16_t kRequestHistory = 0x4;
inline constexpr std::uint16_t kRequestOptions = 0x10;
inline constexpr std::uint16_t kRequestFutures = 0x20;

struct TDownloadSymbol {
  explicit TDownloadSymbol(const TSymbolRec& Rec) : Symbol(Rec) {}
  TDateTime StartDate = -1;
  std::uint16_t Requested = 0;
  TSymbolRec Symbol;
  std::uint16_t Pending = 0;
};

class TDownloadSymbolList {
public:
  explicit TDownloadSymbolList(bool OwnsObjects) : owns_(OwnsObjects) {}
  ~TDownloadSymbolList() { Clear(); }
  TDownloadSymbolList(const TDownloadSymbolList&) = delete;
  TDownloadSymbolList& operator=(const TDownloadSymbolList&) = delete;
  int Count() const { return static_cast<int>(items_.size()); }
  TDownloadSymbol* Get(int Index) const { return items_.at(static_cast<std::size_t>(Index)); }
  void Add(TDownloadSymbol* Item) { items_.push_back(Item); }
  void Remove(int Index);
  void Clear();

private:
  bool owns_;
  std::vector<TDownloadSymbol*> items_;
};

// What the downloader asks of the program; the neutral answers unless set.
struct TSymbolDownloaderServices {
  // Date of the symbol's latest local price up to today; 0 when none.
  std::function<TDateTime(const TSymbolRec&)> LatestPrice;
  // The futures of a root in the symbols database.
  std::function<std::vector<TSymbolRec>(const TSymbolRec& Root)> FuturesOfRoot;
  // Whether the exchange's data is out of date relative to the date.
  std::function<bool(const std::string& Exchange, TDateTime Date)> IsDataOutOfDate;
  // Shows the history copy into the other databases (modal); the online
  // services' installer sets the distribution window here.
  std::function<void(TDownloadSymbolList& Symbols)> DistributeHistories;
  std::function<TDateTime()> Today;
};
TSymbolDownloaderServices& SymbolDownloaderServices();

class TSymbolDownloader : public QObject, public IObserver {
  Q_OBJECT
public:
  explicit TSymbolDownloader(QObject* parent = nullptr);
  ~TSymbolDownloader() override;

  void Start();
  void Update(std::int32_t Code, const std::string& Text) override;
  void ClearPending(const TSymbolRec& Symbol, std::uint16_t Bit);

  bool Busy = false;
  std::function<void(TSymbolDownloader& Sender)> OnFinished;
  TDownloadSymbolList Symbols{true};
  QTimer* Timer;
  bool IncludeImpliedVolatility = false;
  bool IncludeOptions = false;
  bool DistributeAfter = false;
  TDownloadSymbolList Working{false};

private:
  void Request(TDownloadSymbol& Entry);
  void Finish();
  void TimerFired();
  bool attached_ = false;
  // The implied-volatility entries belong to the downloader alone.
  std::vector<std::unique_ptr<TDownloadSymbol>> extras_;
};

}  // namespace mivo
