#pragma once
// The remote-data router as the model sees it: the one program-wide object
// that asks the data providers for prices and quotes and tells its observers
// when a provider's state changes. Until the online services install their
// router, the neutral one below answers: offline, no exchange served, every
// request refused, no quote held. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DataProviderUnit.h"
#include "core/MivoRemoteDataClasses.h"
#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class TRemoteData : public TSimpleSubject {
public:
  TRemoteData() = default;
  ~TRemoteData() override = default;

  virtual bool IsOnline() { return false; }
  // Whether the provider serving the exchange is active (and shows its status).
  virtual bool ShowExchangeStatus(const std::string& /*Exchange*/) { return false; }
  // Missing price data on demand; Requested tells whether a provider took it.
  virtual bool RequestDataOnDemand(const TSymbolRec& /*Record*/, bool& Requested, std::uint8_t /*LookupFlag*/) {
    Requested = false;
    return false;
  }
  // The user asks again for a security whose on-demand history failed: the
  // next look-up may send a request at once.
  virtual void RefreshDataOnDemand(const TSymbolRec& /*Record*/) {}
  // False when no provider took the request.
  virtual bool RequestData(const TSymbolRec& /*Record*/, IObserver* /*Owner*/, TDateTime /*From*/,
                           std::int32_t /*Flags*/, std::uint8_t /*Periodicity*/) {
    return false;
  }
  virtual void RequestQuoteUpdate(const TSymbolRec& /*Record*/, IObserver* /*Owner*/, std::int32_t /*Flags*/) {}
  // An option's data, asked by its root (flag 16 added) when UseRoot is set.
  virtual bool RequestOptionData(const TSymbolRec& /*Option*/, const TSymbolRec& /*Root*/, bool /*UseRoot*/,
                                 std::uint8_t /*Periodicity*/, std::int32_t /*Flags*/, IObserver* /*Owner*/,
                                 TDateTime /*Date*/) {
    return false;
  }
  // The option data of the symbol as of that day; the arrival comes as 207.
  virtual void RequestHistoricalOptions(const TSymbolRec& /*Symbol*/, std::int32_t /*Day*/) {}
  // Empties Values; true with the 13 values of the latest quote of the record.
  virtual bool GetLatestQuote(const TSymbolRec& /*Record*/, TQuoteValues& Values) {
    ClearQuoteValues(Values);
    return false;
  }
  virtual bool IsExchangeServed(const std::string& /*Exchange*/) { return false; }
  virtual bool IsSymbolServed(const TSymbolRec& /*Record*/, std::uint8_t /*Periodicity*/) { return false; }
  virtual bool HasProvider(const std::string& /*Name*/) { return false; }
  virtual void EditProviderSettings(const std::string& /*Name*/) {}
  // An empty first line, then the exchange providers whose filter key holds Filter.
  virtual std::vector<std::string> FillProviderNames(const std::string& /*Filter*/) const { return {std::string()}; }
  // One unconnected provider per registered agent, answering through the
  // router's query callback: the settings window edits and saves these.
  virtual std::vector<std::unique_ptr<TDataProvider>> CreateSettingsProviders() { return {}; }
  // The running provider of that name takes its saved settings.
  virtual void ReloadProviderSettings(const std::string& /*Name*/) {}
  // The provider's settings summary (name=value lines); empty without the provider.
  virtual std::vector<std::string> GetProviderSettings(const std::string& /*Name*/) { return {}; }
  // The picture of an active provider, nullptr without one.
  virtual const void* GetProviderImage(const std::string& /*Name*/) { return nullptr; }
  virtual const void* GetOwnProviderImage() { return nullptr; }
  virtual bool HasSevenDayData(const std::string& /*Exchange*/) { return false; }

  // Requests only the own provider serves.
  virtual void RequestFundamentalHistory(const TSymbolRec& /*Symbol*/) {}
  virtual void RequestFundamentals(const TSymbolRec& /*Symbol*/, std::int32_t /*StartDate*/,
                                   std::int32_t /*MonthsBack*/, std::int32_t /*CallType*/) {}
  virtual void RequestFundamentalData(const TSymbolRec& /*Symbol*/, std::int32_t /*CallType*/) {}
  virtual void RequestStockSplits(const TSymbolRec& /*Symbol*/, TDateTime /*FromDate*/) {}
  virtual void RequestChartFundamentals(const TSymbolRec& /*Symbol*/, std::int32_t /*StartDate*/,
                                        std::int32_t /*Extra*/, std::int32_t /*MonthsBack*/) {}
  virtual void RequestValueCalculatorData(const TSymbolRec& /*Symbol*/) {}
  virtual bool RequestOptionChain(const TSymbolRec& /*Symbol*/, std::int32_t /*Date*/) { return false; }
  // An option, or its underlying when the option is not known locally (portfolio).
  virtual bool RequestDataEx(const TSymbolRec& /*Symbol*/, const TSymbolRec& /*Underlying*/, bool /*UseUnderlying*/,
                             std::uint8_t /*Periodicity*/, std::int32_t /*Flags*/, IObserver* /*Listener*/,
                             TDateTime /*Date*/) {
    return false;
  }
  virtual void NotifySymbolSelected(const TSymbolRec& /*Symbol*/, const std::string& /*ProviderName*/ = {}) {}
  // The information boxes of a request that ended without data.
  virtual void ShowNoData(const TSymbolRec& /*Symbol*/, std::int32_t /*Flags*/) {}
  virtual void ShowNoOptions(const TSymbolRec& /*Symbol*/) {}
  virtual void ShowNoWarrants(const TSymbolRec& /*Symbol*/) {}
  virtual void ClearQuotes() {}
  virtual void Shutdown() {}

  // Tells the observers that a provider's state changed (kNotifyDataProviderState).
  void DataProviderStateChanged() { Notify(kNotifyDataProviderState, {}); }
};

// One remote request in the log: started by the router, ended when its
// answer came (or failed).
struct TRequestLog {
  std::int32_t Id = 0;
  std::string Name, Source, Description, Detail;
  std::uint8_t State = 0;
  std::string Category = "Data";  // "Data" or "Search"
  TDateTime Started = 0;
  TDateTime Finished = 0;  // 0 while in progress
  bool InProgress() const { return Finished == 0; }
};

// The requests of this run in the order they started. Observers hear
// kNotifyRequestLogChanged with the request's id after every change.
class TRequestLogList : public TSimpleSubject {
public:
  static constexpr std::int32_t kNotifyRequestLogChanged = 156;
  // Told as the list goes away, so that windows showing it let go of it.
  static constexpr std::int32_t kNotifyRequestLogFreed = 157;
  TRequestLogList() = default;
  ~TRequestLogList() override { Notify(kNotifyRequestLogFreed, {}); }
  // Kind 2 starts an entry (an id already listed is started afresh; a
  // finished entry of the same texts goes, as the request is asked again); kind 3
  // ends the entry of that id with the state and the texts it brings (ignored
  // for an unknown id); kind 4 takes the entry out, as its asker has gone.
  void Add(std::int32_t Kind, std::int32_t Id, const std::string& Name, const std::string& Source,
           const std::string& Description, const std::string& Detail, std::uint8_t State, TDateTime At = Now(),
           const std::string& Category = "Data");
  const std::vector<TRequestLog>& Items() const { return Items_; }
  int Count() const { return static_cast<int>(Items_.size()); }
  int InProgressCount() const;
  // "Complete" without a pending entry, else "[Category] Text" of the last pending one.
  std::string CurrentText() const;
  // The log text of a provider request and its category.
  static std::string RequestText(const TRequest& Request, std::string& Category);
  static constexpr int kMaxEntries = 1000;
  const TRequestLog* Find(std::int32_t Id) const;
  void Clear();

private:
  std::vector<TRequestLog> Items_;
};

// The router, made on first use by the installed factory (the neutral router
// when none is installed).
TRemoteData* RemoteData();
// Frees the router when it exists.
void FreeRemoteData();
using TRemoteDataFactory = std::function<std::unique_ptr<TRemoteData>()>;
// Installs the factory for the next RemoteData() and answers the previous one;
// the router that exists is kept until FreeRemoteData.
TRemoteDataFactory SetRemoteDataFactory(TRemoteDataFactory Factory);

}  // namespace mivo
