#pragma once
// What the portfolio windows use of a broker's trading accounts: the account
// with its data sets as record lists, the request flags read under the
// account's lock, the log-in with a completion callback, and the broker's
// markets and account pages. The bases answer neutrally: no markets, no
// pages, nothing fetched; the broking subsystem derives the real ones.
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"
#include "core/TradeItems.h"
#include "settings/BrokerGridView.h"

namespace mivo {

// Markets: 1 AU, 2 BR, 3 CA, 4 EU, 5 FR, 6 DE, 7 NL, 8 HK, 9 IN, 10 IE,
// 11 IT, 12 JP, 13 KR, 14 MY, 15 NZ, 16 SG, 17 ES, 18 SE, 19 CH, 20 UK,
// 22 US; 0 none and 21 have no code.
enum TBCountry : int { bcNone = 0, bcAU = 1, bcUK = 20, bcUS = 22 };
constexpr int kLastBCountry = 22;

inline std::string CountryToCode(int country) {
  static const char* const codes[] = {"",   "AU", "BR", "CA", "EU", "FR", "DE", "NL", "HK", "IN", "IE", "IT",
                                      "JP", "KR", "MY", "NZ", "SG", "ES", "SE", "CH", "UK", "",   "US"};
  return country >= 0 && country <= kLastBCountry ? codes[country] : "";
}
inline int CountryFromCode(const std::string& code) {
  if (code.empty()) return bcNone;
  for (int c = 1; c <= kLastBCountry; ++c)
    if (CountryToCode(c) == code) return c;
  return bcNone;
}

// One value of a record: a text, a number or a date-time.
struct TBrokerValue {
  enum TKind { vkNone, vkText, vkNumber, vkDateTime } Kind = vkNone;
  std::string Text;
  double Number = 0;
  static TBrokerValue OfText(std::string t) { return {vkText, std::move(t), 0}; }
  static TBrokerValue OfNumber(double n) { return {vkNumber, {}, n}; }
  static TBrokerValue OfDateTime(TDateTime d) { return {vkDateTime, {}, d}; }
};

// A row of a data source, by the value indexes its data set defines; an
// order also names its first leg's symbol.
struct TBrokerRecord {
  std::vector<TBrokerValue> Values;
  std::string Message;
  std::string Details;
  TSymbolRec FirstLeg;  // orders: empty symbol when the order has no leg
  std::string InstrumentsText;
  const TBrokerValue& Value(int index) const {
    static const TBrokerValue none;
    return index >= 0 && index < static_cast<int>(Values.size()) ? Values[index] : none;
  }
};

// A data set of the account; the account fills Records on the main thread
// and then tells the windows through Changed.
class TBrokerDataSource {
public:
  std::vector<TBrokerRecord> Records;
  // Called after every change; grids bound to the source refill.
  std::function<void()> OnChanged;
  void DataChanged() {
    if (OnChanged) OnChanged();
  }
};

// Whether the account has asked its broker for a data set; written on the
// account's worker thread, read on the main thread.
class TBrokerDataState {
public:
  bool Requested() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requested_;
  }
  void SetRequested(bool on) {
    std::lock_guard<std::mutex> hold(lock_);
    requested_ = on;
  }

private:
  mutable std::mutex lock_;
  bool requested_ = false;
};

// A position as the positions list and the pie see it.
struct TBrokerPosition {
  TSymbolRec Instrument;
  int Market = bcNone;
  double MarketValue = 0;  // the broker's fixed-point amount, four decimals
  int SliceIndex = -1;     // written by the window that draws the pie
  std::string Message;
  std::string Details;
};

enum : std::uint8_t { baBUY = kTradeActionBuy, baSELL = kTradeActionSell };

class TTradingBroker {
public:
  virtual ~TTradingBroker() = default;
  virtual std::string GetBrokerName() { return {}; }
  // The markets its accounts trade in.
  virtual std::set<int> GetSupportedCountries() { return {}; }
  // Bit 0 open orders, bit 1 order history, bit 2 activity.
  virtual unsigned GetAccountViews() { return 0; }
  // Whether an order may be amended: the exchanges it may go to.
  virtual bool HasOrderExchanges(const TBrokerRecord& /*order*/) { return false; }
  // The account's settings dialog; true on OK.
  virtual bool EditAccountSettings(class TBrokerTradingAccount& /*account*/) { return false; }
};

// A position of a trading account shown as a portfolio.
struct TBrokerAccountPortfolioOpenPosition {
  double MarketValue = 0;
  TColor Colour = clDefault;  // set by the portfolio list
  int Number = -1;            // running number, set by the portfolio list
  std::string Country;
  std::string Currency;
  double Profit = 0;
  bool ProfitKnown = false;
  std::int32_t Quantity = 0;
  TSymbolRec Symbol;
};

// A trading account shown as a portfolio.
struct TBrokerAccountPortfolio {
  class TBrokerTradingAccount* Account = nullptr;  // not owned
  std::int32_t SyntheticAccountID = -1;  // both set by the portfolio list
  std::int32_t SyntheticPortfolioNumber = -1;
  std::string Name;
  std::string Description;
  double CashValue = 0;
  double SecuritiesValue = 0;
  double TotalValue = 0;
  std::int32_t OpenTrades = 0;
  std::vector<TBrokerAccountPortfolioOpenPosition> Positions;
};

// A trading account of a broker plug-in.
class TBrokerTradingAccount : public TSimpleSubject {
public:
  enum : int { lsLoggedOut = 0, lsLoggedIn = 1, lsAbandoned = 2 };
  virtual std::string GetDisplayName() { return Name; }
  // Authenticates and then calls done on the main thread.
  virtual void Login(std::function<void(const std::string& argument)> done) {
    if (done) done({});
  }
  // Each asks the broker once more; the answer fills the data source later.
  virtual void GetBalances(const std::string& /*argument*/) { BalancesState.SetRequested(true); }
  virtual void GetPositions(const std::string& /*argument*/) { PositionsState.SetRequested(true); }
  virtual void GetOrders(const std::string& /*argument*/) { OrdersState.SetRequested(true); }
  virtual void GetActivity(const std::string& /*argument*/) { ActivityState.SetRequested(true); }
  // Makes the portfolio records from the account's balances and positions.
  virtual void RebuildPortfolio() {}
  // The broker adjusts the window's grids to its data before they show it.
  virtual void ConfigureBalancesView(IBrokerGridView&) {}
  virtual void ConfigurePositionsView(IBrokerGridView&) {}
  virtual void ConfigureOpenOrdersView(IBrokerGridView&) {}
  virtual void ConfigureOrderHistoryView(IBrokerGridView&) {}
  virtual void ConfigureOrderEventsView(IBrokerGridView&) {}
  virtual void ConfigureActivityView(IBrokerGridView&) {}
  // The order of record `Record` of Orders is the focused one (-1: none);
  // OrderEvents then holds that order's events and announces the change.
  virtual void FocusOrder(int /*Record*/) {}

  std::string Key;  // unique per account object
  std::string Name;
  TTradingBroker* Broker = nullptr;  // not owned
  int LoginState = lsLoggedOut;
  TDateTime HistoryStart = 0;
  int HistoryDays = 30;
  bool Default = false;
  TBrokerDataSource Balances, Positions, Orders, OrderEvents, Activity;
  TBrokerDataState BalancesState, PositionsState, OrdersState, ActivityState;
  // The positions, in the order of the positions data source's records.
  std::vector<TBrokerPosition> PositionList;
  std::vector<TBrokerAccountPortfolio> Portfolios;
};

}  // namespace mivo
