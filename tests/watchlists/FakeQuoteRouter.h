#pragma once
// A remote-data router for watch-list tests: it keeps a cache of the latest
// values per security, records the requests it is given and answers them
// when the test says so, with the kinds the real router uses (62 a quote
// arrived, 66 it cannot be delivered) and the symbol key.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "core/SymbolListUnit.h"

namespace mivo::test {

class FakeQuoteRouter : public TRemoteData {
public:
  struct Request {
    std::string key;
    std::int32_t flags;
  };

  static std::string KeyOf(const TSymbolRec& Record) { return SymbolRecToShortKey(Record); }

  bool IsOnline() override { return true; }
  bool RequestData(const TSymbolRec& Record, IObserver*, TDateTime, std::int32_t Flags, std::uint8_t) override {
    requests.push_back({KeyOf(Record), Flags});
    return true;
  }
  void RequestQuoteUpdate(const TSymbolRec& Record, IObserver*, std::int32_t Flags) override {
    stops.push_back({KeyOf(Record), Flags});
  }
  bool GetLatestQuote(const TSymbolRec& Record, TQuoteValues& Values) override {
    ClearQuoteValues(Values);
    auto it = cache.find(KeyOf(Record));
    if (it == cache.end()) return false;
    Values = it->second;
    return true;
  }

  // Stores the values and tells the observers with kind 62.
  void Deliver(const TSymbolRec& Record, const TQuoteValues& Values) {
    cache[KeyOf(Record)] = Values;
    Notify(62, KeyOf(Record));
  }
  // The provider could not deliver: kind 66, nothing cached.
  void Fail(const TSymbolRec& Record) { Notify(66, KeyOf(Record)); }
  bool Observes(IObserver* Observer) const {
    for (IObserver* o : Observers())
      if (o == Observer) return true;
    return false;
  }

  std::map<std::string, TQuoteValues> cache;
  std::vector<Request> requests;
  std::vector<Request> stops;
};

// Values of a quote: last, previous close, and the rest 0 unless given.
inline TQuoteValues QuoteValues(double Last, double PreviousClose, double Bid = 0, double Ask = 0,
                                TDateTime At = 0) {
  TQuoteValues v{};
  v[qvTradeDateTime] = At;
  v[qvLast] = Last;
  v[qvPreviousClose] = PreviousClose;
  v[qvBid] = Bid;
  v[qvAsk] = Ask;
  return v;
}

// Makes the program's router a fake one, kept in Router while it lives.
inline void UseFakeQuoteRouter(FakeQuoteRouter*& Router) {
  SetRemoteDataFactory([&Router] {
    auto r = std::make_unique<FakeQuoteRouter>();
    Router = r.get();
    return r;
  });
  RemoteData();
}

}  // namespace mivo::test
