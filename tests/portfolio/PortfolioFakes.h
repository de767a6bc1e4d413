#pragma once
// Stand-ins for what the portfolio model reaches outside itself: a router
// that records requests and holds quotes, a scripted dialog provider, a
// window host that records what it is asked to open, and local prices.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "portfolio/PortfolioInterface.h"

namespace mivo::test {

inline TSymbolRec Sym(const std::string& code, const std::string& exchange = "ASX",
                      const std::string& instrument = "Stock") {
  TSymbolRec r;
  r.Symbol = code;
  r.Exchange = exchange;
  r.Occurrence = 1;
  r.Instrument = instrument;
  return r;
}

// A row of a portfolio's transaction as the tests write them (not saved).
inline TPersistedTransaction* NewRow(std::int32_t portfolio, std::int32_t account, std::uint8_t type,
                                     const std::string& code, TDateTime fill, std::int32_t trade, double quantity,
                                     double price, const std::string& currency, std::uint8_t fillType,
                                     const std::string& instrument) {
  auto* t = new TPersistedTransaction;
  t->PortfolioID = portfolio;
  t->AccountID = account;
  t->TransType = type;
  t->Symbol = Sym(code, "ASX", instrument);
  t->FillDate = fill;
  t->FillType = fillType;
  t->TradeID = trade;
  t->NewTradeType = 1;
  t->FillQuantity = quantity;
  t->FillPrice = price;
  t->OrderQuantity = static_cast<std::int32_t>(quantity);
  t->OrderPrice = price;
  t->Total = quantity * price;
  t->Currency = currency;
  t->Exit = type == ttSell;
  return t;
}

// An account row as the tests write them (saved), its id.
inline std::int32_t SavedAccount(const std::string& name, const std::string& currency,
                                 const std::string& broker = "") {
  TAccount a;
  a.Name = name;
  a.Currency = currency;
  a.Broker = broker;
  EXPECT_TRUE(a.Save());
  return a.ID;
}

// A portfolio row of the account (saved), its id.
inline std::int32_t SavedPortfolio(const std::string& name, std::int32_t account, const std::string& currency) {
  TPortfolio p;
  p.Name = name;
  p.DefaultAccountID = account;
  p.DefaultCurrency = currency;
  EXPECT_TRUE(p.Save());
  return p.ID;
}

class FakeRouter : public TRemoteData {
public:
  struct Request {
    std::string Symbol;
    IObserver* Owner;
    TDateTime From;
    std::int32_t Flags;
    int Periodicity;
    bool operator==(const Request&) const = default;
  };
  bool RequestData(const TSymbolRec& r, IObserver* owner, TDateTime from, std::int32_t flags,
                   std::uint8_t periodicity) override {
    Requests.push_back({r.Symbol, owner, from, flags, periodicity});
    return true;
  }
  void RequestQuoteUpdate(const TSymbolRec& r, IObserver* owner, std::int32_t flags) override {
    QuoteUpdates.push_back({r.Symbol, owner, 0, flags, 0});
  }
  bool GetLatestQuote(const TSymbolRec& r, TQuoteValues& values) override {
    ClearQuoteValues(values);
    const auto at = Quotes.find(r.Symbol);
    if (at == Quotes.end()) return false;
    values[qvLast] = at->second.first;
    values[qvTradeDateTime] = at->second.second;
    return true;
  }
  std::vector<Request> Requests, QuoteUpdates;
  std::map<std::string, std::pair<double, TDateTime>> Quotes;  // last, date
};

// Installs a fake router for the scope and frees it afterwards.
class RouterScope {
public:
  RouterScope() {
    FreeRemoteData();
    previous_ = SetRemoteDataFactory([] { return std::make_unique<FakeRouter>(); });
    router = static_cast<FakeRouter*>(RemoteData());
  }
  ~RouterScope() {
    FreeRemoteData();
    SetRemoteDataFactory(previous_);
  }
  RouterScope(const RouterScope&) = delete;
  RouterScope& operator=(const RouterScope&) = delete;
  bool Attached(IObserver* o) const {
    for (IObserver* x : router->Observers())
      if (x == o) return true;
    return false;
  }
  FakeRouter* router;

private:
  TRemoteDataFactory previous_;
};

// Answers each dialog by the next script step (cancel when none is left).
class ScriptedDialogs : public IPortfolioDialogProvider {
public:
  ScriptedDialogs() { previous_ = SetPortfolioDialogProvider(this); }
  ~ScriptedDialogs() override { SetPortfolioDialogProvider(previous_); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
  int Execute(TPortfolioDialog& d) override {
    Shown.push_back(d);
    if (Steps.empty()) return 2;
    auto step = std::move(Steps.front());
    Steps.pop_front();
    return step(d);
  }
  // Fills the dialog and answers OK.
  void Ok(std::function<void(TPortfolioDialog&)> fill = {}) {
    Steps.push_back([fill](TPortfolioDialog& d) {
      if (fill) fill(d);
      return 1;
    });
  }
  void Cancel() {
    Steps.push_back([](TPortfolioDialog&) { return 2; });
  }
  std::deque<std::function<int(TPortfolioDialog&)>> Steps;
  std::vector<TPortfolioDialog> Shown;

private:
  IPortfolioDialogProvider* previous_;
};

class RecordingWindowHost : public IPortfolioWindowHost {
public:
  RecordingWindowHost() { previous_ = SetPortfolioWindowHost(this); }
  ~RecordingWindowHost() override { SetPortfolioWindowHost(previous_); }
  RecordingWindowHost(const RecordingWindowHost&) = delete;
  RecordingWindowHost& operator=(const RecordingWindowHost&) = delete;
  struct Opened {
    TPortfolioWindowRequest Request;
    bool LockedByOpener;
  };
  bool Open(const TPortfolioWindowRequest& r) override {
    Windows.push_back({r, depth_ > 0});
    return true;
  }
  bool ShowModal(std::int32_t usage, const std::string& classCaption) override {
    Modal.emplace_back(usage, classCaption);
    return true;
  }
  void BeginUpdate() override { ++depth_; }
  void EndUpdate() override { --depth_; }
  void NotifyWindows(std::int32_t code, const std::string& data) override { Told.emplace_back(code, data); }
  int Depth() const { return depth_; }
  std::vector<Opened> Windows;
  std::vector<std::pair<std::int32_t, std::string>> Modal;
  std::vector<std::pair<std::int32_t, std::string>> Told;

private:
  IPortfolioWindowHost* previous_;
  int depth_ = 0;
};

// Local closes by symbol code, each with its record date.
class LocalPrices {
public:
  LocalPrices() {
    SetPortfolioPriceLookup([this](const TSymbolRec& s, TDateTime, double& close, TDateTime& date) {
      const auto at = Closes.find(s.Symbol);
      if (at == Closes.end()) return false;
      close = at->second.first;
      date = at->second.second;
      return true;
    });
  }
  ~LocalPrices() { SetPortfolioPriceLookup({}); }
  LocalPrices(const LocalPrices&) = delete;
  LocalPrices& operator=(const LocalPrices&) = delete;
  std::map<std::string, std::pair<double, TDateTime>> Closes;
};

}  // namespace mivo::test
