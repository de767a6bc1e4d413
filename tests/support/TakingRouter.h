#pragma once
// A data service for the window tests: it takes on-demand requests for the
// symbols named, as a provider would, and records every data request with
// its start date, flags and period.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/RemoteData.h"

namespace mivo::test {

class TakingRouter : public TRemoteData {
public:
  bool ShowExchangeStatus(const std::string&) override { return true; }
  bool RequestDataOnDemand(const TSymbolRec& r, bool& Requested, std::uint8_t) override {
    Requested = Takes.count(r.Symbol) > 0;
    if (Requested) Asked.push_back(r.Symbol);
    return Requested;
  }
  bool RequestData(const TSymbolRec& r, IObserver* receiver, TDateTime from, std::int32_t flags,
                   std::uint8_t period) override {
    Data.push_back({r.Symbol, from, flags, period, receiver});
    return true;
  }
  struct TRequest {
    std::string Symbol;
    TDateTime From;
    std::int32_t Flags;
    int Period;
    IObserver* Receiver;
  };
  // Whether a data request for the symbol was made.
  bool Requested(const std::string& Symbol) const {
    return std::any_of(Data.begin(), Data.end(), [&](const TRequest& q) { return q.Symbol == Symbol; });
  }
  std::set<std::string> Takes;
  std::vector<std::string> Asked;
  std::vector<TRequest> Data;

  // Made the program's data service; the service owns it.
  static TakingRouter* Install() {
    SetRemoteDataFactory([] { return std::make_unique<TakingRouter>(); });
    return static_cast<TakingRouter*>(RemoteData());
  }
};

}  // namespace mivo::test
