#pragma once
// The host side of the data-provider interface: the quote value array, the
// records exchanged with a provider, the provider object's shape and the list
// of loaded providers. The remote-data router creates the providers and owns
// the one program-wide list.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <functional>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/Agents.h"
#include "core/MivoRemoteDataClasses.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class IObserver;

// The 13 value slots of a quote (trade date-time, open, high, low, last, bid,
// ask, last-trade volume, cumulative volume, open interest, previous close,
// a further value, quote kind).
inline constexpr int kQuoteValueCount = 13;
using TQuoteValues = std::array<double, kQuoteValueCount>;

// The slots of TQuoteValues.
enum : int {
  qvTradeDateTime = 0,
  qvOpen = 1,
  qvHigh = 2,
  qvLow = 3,
  qvLast = 4,
  qvBid = 5,
  qvAsk = 6,
  qvTradeVolume = 7,
  qvCumVolume = 8,
  qvOpenInterest = 9,
  qvPreviousClose = 10,
  qvExtra = 11,  // the time of the last trade
  qvKind = 12,   // a TQuoteKind
};

// What the qvKind slot holds.
enum TQuoteKind : int {
  qkDaily = 0,
  qkTick = 1,
  qkNotCharted = 2,  // charts leave the quote out
};

// Every slot to 0.
void ClearQuoteValues(TQuoteValues& Values);

// One real-time quote as a provider delivers it.
struct TRealTimeQuote {
  TSymbolRec Symbol;
  TQuoteValues Values{};
};

class TExchangeList;
class TVersion;

// The tree-node data of a symbol: two dates and a number.
struct TSymbolTreeInfo {
  TDateTime First = 0, Last = 0;
  std::int32_t Value = 0;
};

// An operation a provider does not serve was called.
class EAbstractCall : public Exception {
public:
  EAbstractCall() : Exception("Abstract Error") {}
};

// A data provider of a provider plug-in. The operations a provider must
// serve raise EAbstractCall in the base; the others do nothing. Every event
// is fired on the main thread and only when assigned.
class TDataProvider : public TAgentInstance {
public:
  explicit TDataProvider(std::string Name = {});
  ~TDataProvider() override;
  TDataProvider(const TDataProvider&) = delete;
  TDataProvider& operator=(const TDataProvider&) = delete;

  using TQueryCallback = std::function<void(const std::string& Key, std::string& Value)>;

  // --- operations, in contract order ---
  virtual void SetActive(bool Value) { Active = Value; }
  virtual void SetCallback(TQueryCallback Callback) { OnQueryValue = std::move(Callback); }
  // (The constructor comes third.)
  virtual void CheckRequest(const std::string& Country, std::uint8_t Instrument, bool EndOfDay,
                            std::uint16_t& Requested, std::uint16_t& Unsupported);
  virtual void RequestQuote(const TSymbolRec& Symbol, IObserver* Listener, std::int32_t Flags);
  virtual void RequestFundamentalHistory(const TSymbolRec&) {}
  virtual void RequestFundamentals(const TSymbolRec&, std::int32_t /*StartDate*/, std::int32_t /*MonthsBack*/,
                                   std::int32_t /*CallType*/, const TCallVersionInfo&) {}
  virtual void GetStatusText(const std::string& /*Exchange*/, std::string& Text) { Text.clear(); }
  virtual void RequestStockSplits(const TSymbolRec&, TDateTime /*FromDate*/) {}
  virtual void RequestFundamentalData(const TSymbolRec&, std::int32_t /*CallType*/, const TCallVersionInfo&) {}
  virtual void RequestValueCalculatorData(const TSymbolRec&) {}
  virtual void RequestChartFundamentals(const TSymbolRec&, std::int32_t /*StartDate*/, std::int32_t /*Extra*/,
                                        std::int32_t /*MonthsBack*/) {}
  // The base takes the exchange list from OnGetExchanges.
  virtual bool Connect(const std::string& Host);
  virtual void RequestPeriodHistory(const TSymbolRec& Symbol, std::uint8_t Periodicity);
  virtual bool RequestOptionChain(const TSymbolRec& Symbol, std::int32_t Date);
  virtual bool RequestWarrants(const TSymbolRec& Symbol, std::int32_t Date);
  virtual void ForgetSymbol(const TSymbolRec& Symbol);
  virtual void Reserved17();
  virtual bool HasSymbol(const TSymbolRec& Symbol, bool EndOfDay);
  virtual void SymbolSelected(const TSymbolRec& Symbol);
  virtual const std::vector<std::string>& GetSettingsSummary() { return SettingsLines; }
  virtual void SaveSettings() {}
  virtual void ShowSettingsDialog() {}
  virtual void ApplySettings() {}
  virtual void LoadSettings() {}
  virtual void Reserved25() {}
  virtual bool RequestData(const TSymbolRec& Symbol, IObserver* Listener, TDateTime Date, std::int32_t Flags,
                           std::uint8_t Periodicity);

  // --- helpers every provider uses ---
  void NotifyRequestStarted(TRequest& Request);
  // OnStatusText with Name + ": " + Message.
  void PostStatus(const std::string& Message, const std::string& Data = {});
  std::int32_t HistoryLength() const { return OnGetHistoryLength ? OnGetHistoryLength() : 0; }
  std::int32_t NextSequence() const { return OnNextSequenceNumber ? OnNextSequenceNumber() : -1; }

  // --- fields, in contract order ---
  bool Active = true;
  std::unique_ptr<TExchangeList> Exchanges;
  const void* Image = nullptr;  // the provider's small picture (owned by the provider's library)
  std::string Name;             // compared exactly by TDataProviderList::IndexOfName
  bool SevenDayData = false;
  std::vector<std::string> SettingsLines;
  void* Owner = nullptr;
  TCallVersionInfo CallVersion;

  // --- events, in contract order ---
  std::function<void(const std::string& ProviderName, const TSymbolRec& Symbol, TSymbolRec& Mapped)> OnMapSymbol;
  std::function<std::int32_t()> OnGetTickHistoryLength;
  std::function<std::int32_t()> OnGetMinuteHistoryLength;
  std::function<std::unique_ptr<TExchangeList>(const std::string& Host)> OnGetExchanges;
  std::function<std::int32_t(std::int32_t& FieldCount, const std::string& Instrument, const std::string& Exchange,
                             std::int32_t Flag, TVKTFieldLayout& Layout)>
      OnGetFieldLayout;
  std::function<bool(const std::string& Text, TZXQFutureRootItem& Item)> OnGetFutureRoot;
  TQueryCallback OnQueryValue;
  std::function<std::int32_t()> OnGetHistoryLength;
  std::function<std::int32_t()> OnGetProxyPort;
  std::function<std::int32_t()> OnNextSequenceNumber;
  std::function<void(void* Sender, std::int32_t Code, const std::string& Text)> OnNotify;
  std::function<void(void* Sender, std::int32_t Code, const std::string& Text)> OnBroadcast;
  std::function<bool(const TSymbolData& SymbolData, bool Flag)> OnStoreSymbol;
  std::function<bool(const TSymbolData& WarrantData, bool Flag)> OnStoreWarrant;
  std::function<void(void* Sender, TRequest& Request)> OnRequestStarted;
  std::function<void(void* Sender, TRequest& Request)> OnRequestFinished;
  std::function<void(void* Sender, const TSymbolRec& Symbol, const TQuoteValues& Values)> OnQuote;
  std::function<void(void* Sender, const std::string& Text, const std::string& Data)> OnStatusText;
  std::function<bool(const TSymbolRec& Symbol, const std::string& RootSymbol)> OnIsSymbolKnown;
  std::function<void(const TSymbolRec& Symbol, TSymbolTreeInfo& Info)> OnGetSymbolTreeInfo;
  std::function<void(void* Sender, std::int32_t Code, const std::string& Key)> OnRequestDone;
  std::function<void(void* Sender, const std::vector<TVKTPriceDataRecord>& Records, const TSymbolRec& Symbol,
                     std::int32_t Code, const std::string& Key, std::uint8_t Periodicity, bool ClearFirst)>
      OnPriceData;
  std::function<void(void* Sender, const TFundamentalRecordArray& Records, const TSymbolRec& Symbol,
                     std::int32_t Code, const std::string& Key)>
      OnFundamentalHistory;
  std::function<void(void* Sender, const TStockSplitsDataArray& Splits, std::int32_t Code, const std::string& Key)>
      OnStockSplits;
  std::function<void(void* Sender, const std::string& Script, const TSymbolRec& Symbol, std::int32_t CallType,
                     std::int32_t StartDate, std::int32_t Code, const std::string& Key)>
      OnFundamentalScript;
  std::function<void(void* Sender, const TStreetEventDataRec& Events, const TSymbolRec& Symbol, std::int32_t Code,
                     const std::string& Key)>
      OnStreetEvents;
};

// Stores the program's identity in the provider before it connects.
void SetClientInfo(TDataProvider& Provider, const std::string& FileVersion, const std::string& ProductNumberText,
                   const std::string& ProductVersion, std::int32_t ProductNumber);

// The agent a provider library hands to the host; it makes the providers.
class TDataProviderAgent : public TRegisterAgent {
public:
  explicit TDataProviderAgent(std::string Name = {}) : TRegisterAgent(std::move(Name)) {}
  // A new provider, owned by the caller.
  virtual std::unique_ptr<TDataProvider> CreateProvider() = 0;
  std::unique_ptr<TAgentInstance> CreateInstance() override { return CreateProvider(); }

  void* LibraryHandle = nullptr;  // written by the host
  std::string FilterKey;
  std::int32_t Capabilities = 0;
};

// The five C exports of a provider library, bound by name.
extern "C" {
using TDataProviderDLLProc = void (*)();
using TDataProviderInitializeProc = void (*)();
using TDataProviderFinalizeProc = void (*)();
using TDataProviderVersionProc = void (*)(const TVersion* HostVersion);
// The agent factory: a new agent, owned by the host.
using TDataProviderAgentFactory = TDataProviderAgent* (*)();
using TDataProviderAgentProc = TDataProviderAgentFactory (*)();
}

// The loaded providers in the order they were added; owns them.
class TDataProviderList {
public:
  int Add(std::unique_ptr<TDataProvider> Provider);
  TDataProvider* GetItem(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  // The first provider whose name equals Name exactly (letter case counts); -1 when none.
  int IndexOfName(const std::string& Name) const;
  void Clear() { Items_.clear(); }

private:
  std::vector<std::unique_ptr<TDataProvider>> Items_;
};

// The program-wide provider list, made on first use; the router fills it.
TDataProviderList* DataProviderList();
void FreeDataProviderList();

}  // namespace mivo
