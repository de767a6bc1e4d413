#pragma once
// A remote-data router for the fundamental windows' tests: online, it
// records the fundamentals requests it is given ("symbol call-type", the
// value calculator's as "symbol calculator"). Installed for the life of the
// object, the previous router factory put back afterwards.
#include <memory>
#include <string>
#include <vector>

#include "core/RemoteData.h"

namespace mivo::test {

class FundamentalsRouter : public TRemoteData {
public:
  bool IsOnline() override { return true; }
  void RequestFundamentals(const TSymbolRec& Symbol, std::int32_t From, std::int32_t Months,
                           std::int32_t CallType) override {
    requests.push_back(Symbol.Symbol + " " + std::to_string(CallType));
    details.push_back(requests.back() + " from " + std::to_string(From) + " months " + std::to_string(Months));
    if (refuse) Fail(Symbol);
  }
  void RequestValueCalculatorData(const TSymbolRec& Symbol) override {
    requests.push_back(Symbol.Symbol + " calculator");
    if (refuse) Fail(Symbol);
  }
  // The notice of a request that ended without data (66), as the router
  // gives it when the provider could not deliver.
  void Fail(const TSymbolRec& Symbol) { Notify(66, SymbolRecToKey(Symbol)); }
  // Every request fails at once, as when no provider takes it.
  bool refuse = false;
  std::vector<std::string> requests;
  // The same with the start day and the length: "BHP 2 from -1 months 60".
  std::vector<std::string> details;
};

class UseFundamentalsRouter {
public:
  UseFundamentalsRouter() {
    previous_ = SetRemoteDataFactory([this] {
      auto r = std::make_unique<FundamentalsRouter>();
      router = r.get();
      return r;
    });
    FreeRemoteData();
    RemoteData();
  }
  ~UseFundamentalsRouter() {
    FreeRemoteData();
    SetRemoteDataFactory(previous_);
  }
  UseFundamentalsRouter(const UseFundamentalsRouter&) = delete;
  UseFundamentalsRouter& operator=(const UseFundamentalsRouter&) = delete;

  FundamentalsRouter* router = nullptr;

private:
  TRemoteDataFactory previous_;
};

}  // namespace mivo::test
