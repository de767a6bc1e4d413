#pragma once
// The observer protocol between model objects and windows: a subject notifies
// its attached observers with a numeric code and a text, synchronously, on
// the main thread. References are not counted: observer lists hold plain
// pointers and owners free objects themselves; an observer that is freed
// leaves the lists it is still in, so no subject calls it afterwards.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

// Interface identifiers, fixed across the program and its plug-ins.
inline constexpr std::string_view IID_IObserver = "{54796171-6985-11D3-BFB6-0000E8E570AF}";
inline constexpr std::string_view IID_ISubject = "{54796172-6985-11D3-BFB6-0000E8E570AF}";

// Results of QueryInterface.
inline constexpr std::int32_t kS_OK = 0;
inline constexpr std::int32_t kE_NOINTERFACE = static_cast<std::int32_t>(0x80004002u);

class TObserverList;

// An observer knows the lists it is attached to and leaves them when it is
// destroyed, so a subject never calls an observer that is gone, whichever
// of the two is freed first.
class IObserver {
public:
  IObserver() = default;
  // A copy is attached to nothing; an assignment keeps the target's lists.
  IObserver(const IObserver&) noexcept {}
  IObserver& operator=(const IObserver&) noexcept { return *this; }
  virtual ~IObserver();
  // The receiving side; codes an observer does not handle are ignored.
  virtual void Update(std::int32_t Kind, const std::string& Data) = 0;

private:
  friend class TObserverList;
  // The lists holding this observer, each once.
  std::vector<TObserverList*> AttachedTo_;
};

// Every subject can itself be attached as an observer of another subject.
class ISubject : public IObserver {
public:
  virtual void Notify(std::int32_t Kind, const std::string& Data) = 0;
  virtual void Attach(IObserver* Observer) = 0;
  virtual void Detach(IObserver* Observer) = 0;
};

// The observers of one subject, in the order they were attached; the
// subject bases of model objects and of windows keep theirs here.
class TObserverList {
public:
  TObserverList() = default;
  // Observers are attached to a subject, not to its value: a copy starts
  // empty and an assignment keeps the target's observers.
  TObserverList(const TObserverList&) noexcept {}
  TObserverList& operator=(const TObserverList&) noexcept { return *this; }
  // Its observers forget the list; they are not told.
  ~TObserverList();

  // Appends the observer (a null one is ignored); with Unique not when it is
  // attached already.
  void Attach(IObserver* Observer, bool Unique);
  // Removes the first occurrence; an observer that is not attached is ignored.
  void Detach(IObserver* Observer);
  // From the last attached observer to the first, the count taken once; an
  // observer may detach itself from inside its Update. One detached or
  // destroyed during the pass is not called any more. Guarded, an exception
  // of one observer is swallowed and the others still hear; unguarded it
  // ends the pass and reaches the caller.
  void Notify(std::int32_t Kind, const std::string& Data, bool Guarded);
  // The attached observers in attaching order.
  const std::vector<IObserver*>& Items() const;

private:
  friend class IObserver;
  // Every occurrence of an observer that is being destroyed.
  void Forget(IObserver* Observer);
  bool Holds(const IObserver* Observer) const;
  void Pack() const;

  // While a pass runs, removed observers leave an empty slot that is packed
  // away when the outermost pass ends.
  mutable std::vector<IObserver*> Items_;
  int Passes_ = 0;
  mutable bool HasGaps_ = false;
};

// Subject base of model objects. Notify calls the observers from the last
// attached to the first and keeps going when one of them throws.
class TSimpleSubject : public ISubject {
public:
  TSimpleSubject() = default;
  // Observers are not told when the subject goes away.
  ~TSimpleSubject() override = default;
  TSimpleSubject(const TSimpleSubject&) = delete;
  TSimpleSubject& operator=(const TSimpleSubject&) = delete;

  // Answers this object as IObserver or ISubject; kE_NOINTERFACE otherwise.
  virtual std::int32_t QueryInterface(std::string_view iid, void** obj);
  void Update(std::int32_t Kind, const std::string& Data) override;
  void Notify(std::int32_t Kind, const std::string& Data) override;
  // Appends the observer unless it is attached already.
  void Attach(IObserver* Observer) override;
  // Removes the first occurrence; an observer that is not attached is ignored.
  void Detach(IObserver* Observer) override;

  const std::vector<IObserver*>& Observers() const { return Observers_.Items(); }

private:
  TObserverList Observers_;
};

// Access-bar pages, as stored by the windows.
enum TAccessType : std::uint8_t {
  atRemoteAction,
  atQuotePages,
  atDrawingTools,
  atIndicators,
  atHiLites,
  atChartFavourites,
  atSorvane
};
inline constexpr int kAccessTypeCount = 7;
// The access bar's caption of each page, indexed by TAccessType.
extern const char* const AccessTypeCaptions[kAccessTypeCount];

enum TAccessDataType : std::uint8_t {
  adtNone,
  adtStandardCursor,
  adtTextTool,
  adtDrawingTool,
  adtOverlayIndicator,
  adtIndicator,
  adtHiLite
};

// Kinds of child windows; the value is stored as a byte.
enum TTabFormType : std::uint8_t {
  tabNone,
  tabChart,
  tabWatchList,
  tabPortfolio,
  tabAccount,
  tabReport,
  tabMarketScan,
  tabFundScan,
  tabSplitScreen,
  tabVolatilityChart,
  tabVolatilitySkew,
  tabTradeScan,
  tabTradeScanResults,
  tabOptionScan,
  tabOptionGraphs,
  tabOptionAnalysis,
  tabOptionChain,
  tabPriceData,
  tabStartPage,
  tabSystemBuild,
  tabSystemTest,
  tabSystemStop,
  tabFundData,
  tabAlerts,
  tabPrecomputed,
  tabCalculator,
  tabSupportCenter,
  tabVerdano,
  tabSorvane,
  tabSorvaneDetail,
  tabPrecomputedStrategy,
  tabFutureChains,
  tabInterMarket,
  tabInterEconomy,
  tabBlog,
  tabMivoDesk,
  tabWebBrowser,
  tabWarrantChain,
  tabCommunity,
  tabKavReport,
  tabKavCalendarEntries,
  tabTopRating,
  tabFXPairs,
  tabNorvessa,
  tabBrokingAccountView
};
inline constexpr int kTabFormTypeCount = 45;

// Notification codes (the first argument of Notify and Update). The text is
// empty unless noted.
inline constexpr std::int32_t kNotifyWindowClosing = 2;         // a child window is closing
inline constexpr std::int32_t kNotifyContentChanged = 3;        // portfolio, account, option, strategy, trade
inline constexpr std::int32_t kNotifyTradePageChanged = 4;      // text: the window's component name
inline constexpr std::int32_t kNotifyWatchListSaved = 10;
inline constexpr std::int32_t kNotifyPageSaved = 20;            // chart or split-screen page saved
inline constexpr std::int32_t kNotifyIndicatorsConfigured = 25;
inline constexpr std::int32_t kNotifySearchResultsSaved = 32;
inline constexpr std::int32_t kNotifyTransactionChanged = 43;
inline constexpr std::int32_t kNotifyTradeDetailChanged = 45;
inline constexpr std::int32_t kNotifyStrategyDeleted = 47;      // text: the strategy's name
inline constexpr std::int32_t kNotifyAccountCreated = 51;       // text: the account
inline constexpr std::int32_t kNotifySymbolRepriced = 62;       // text: the symbol key
inline constexpr std::int32_t kNotifySymbolsRepriced = 63;
inline constexpr std::int32_t kNotifyDiaryEntryAdded = 70;
inline constexpr std::int32_t kNotifyDiaryEntryEdited = 71;
inline constexpr std::int32_t kNotifyDataWindowHidden = 80;
inline constexpr std::int32_t kNotifyDataWindowShown = 81;
inline constexpr std::int32_t kNotifyAlertCheckRun = 90;
inline constexpr std::int32_t kNotifyRecordAdded = 110;         // a price series got a record
inline constexpr std::int32_t kNotifyPricesChanged = 111;       // a security's prices changed / reloaded
inline constexpr std::int32_t kNotifyOptionTablesClosing = 154;
inline constexpr std::int32_t kNotifyBottomDateAxisEdited = 200;
inline constexpr std::int32_t kNotifyTopDateAxisEdited = 201;
inline constexpr std::int32_t kNotifyRightPriceAxisEdited = 202;
inline constexpr std::int32_t kNotifyLeftPriceAxisEdited = 203;
inline constexpr std::int32_t kNotifySeriesEdited = 204;
inline constexpr std::int32_t kNotifySeriesRemoved = 205;
inline constexpr std::int32_t kNotifyToolEdited = 206;
inline constexpr std::int32_t kNotifyToolRemoved = 207;
inline constexpr std::int32_t kNotifyTextEdited = 208;
inline constexpr std::int32_t kNotifyTextRemoved = 209;
inline constexpr std::int32_t kNotifyTradingWarrantModelAccepted = 217;
inline constexpr std::int32_t kNotifyBrokerAccount239 = 239;     // text: the account's identifier
inline constexpr std::int32_t kNotifyBrokerAccount240 = 240;     // text: the account's identifier
inline constexpr std::int32_t kNotifyOrderEntryEvent = 249;     // text: the account's identifier
inline constexpr std::int32_t kNotifyBrokerListEvent = 250;
inline constexpr std::int32_t kNotifyDataProviderState = 253;
inline constexpr std::int32_t kNotifyOptionModelAccepted = 255;

}  // namespace mivo
