#pragma once
// The options model on live data: the option contracts the program creates,
// the underlying asset that loads its options, quotes and manual
// volatilities from the stores and the remote-data router, and the
// program-wide registry of underlyings that keeps them current through the
// router's notifications.
//
// Ownership: the registry owns its underlyings for the life of the program;
// windows and strategies only borrow them and never free them. A window
// that makes an underlying of its own (a back-test copy) owns that one. An
// underlying never holds its watchers; a window must stop watching before it
// goes. Nothing is freed inside a notification that reaches it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/MivoRemoteDataClasses.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/QuoteDataUnit.h"
#include "core/SeriesData.h"
#include "indicators/IndicatorKinds.h"
#include "options/OptionsClasses.h"
#include "options/UnderlyingAsset.h"

namespace mivo {

class TOptionList;
class TBondRateListList;

// The stores and program services the underlyings reach, installed at start
// (the symbols store, the default database, the main frame's broadcast, the
// don't-ask box and the progress window). Every member may be empty; an
// empty one does nothing and answers no.
struct TOptionServices {
  std::function<void(TSymbolRec&)> CompleteSymbol;
  // Adds the option contracts of one underlying entry listed on the day.
  std::function<void(TOptionList& Calls, TOptionList& Puts, TDateTime Day, const TSymbolRec& Entry)> LoadOptionChain;
  std::function<bool(TOptionBase&)> ReadOptionDetails;
  // The futures contracts of a root with their expiry days.
  std::function<std::vector<std::pair<TSymbolRec, std::int32_t>>(const TSymbolRec& Root)> FuturesContracts;
  // The delivery months a futures root trades (January first); false when
  // the root is not known.
  std::function<bool(const TSymbolRec& Root, std::array<bool, 12>& Months)> FuturesMonths;
  // The country of an exchange (empty when the exchange is not known) and
  // the program's bond-rate curves (nullptr when none are held).
  std::function<std::string(const std::string& Exchange)> ExchangeCountry;
  std::function<TBondRateListList*()> BondRates;
  // The symbols store's dividends of a symbol within [From, To] (To 0: no
  // end), and the deletion of one stored dividend.
  std::function<bool(TDividendList& List, const TSymbolRec& Symbol, TDateTime From, TDateTime To)> LoadDividends;
  std::function<void(const TSymbolRec& Symbol, const TDividend& Dividend)> DeleteDividend;
  // The code an implied-average series appends to the symbol code ("IVAG"
  // for "IV Avg."); empty for a name that is no series.
  std::function<std::string(const std::string& SeriesName)> AverageSeriesSuffix;
  // The rank settings the main store's crosstab views hold: the price types
  // of the highest and lowest implied volatility and their thresholds.
  std::function<bool(TImpliedVolatilityType& MaxType, TImpliedVolatilityType& MinType, double& MinThreshold,
                     double& MaxThreshold)>
      RankSettings;
  std::function<bool()> HasDefaultDatabase;
  // The stored price history of a security, false without the security or
  // while it is being fetched (Requested set then).
  std::function<bool(const TSymbolRec& Security, bool& Requested, TMIVOPriceDataRecordArray& Records)> PriceHistory;
  // Empty: the quote services' answer, and 0 days.
  std::function<bool(const std::string& Exchange, bool AfterClose, TDateTime Day)> IsDataOutOfDate;
  std::function<std::int32_t(const std::string& Exchange, bool AfterClose, TDateTime Day)> DaysOutOfDate;
  // The program-wide broadcast to the windows.
  std::function<void(std::int32_t Code, const std::string& Text)> Notify;
  // A Yes/No question with "Don't ask me this again"; the modal result, and
  // Ticked set when the box was ticked. Empty: the message-box entry point
  // without the box.
  std::function<int(const std::string& Text, bool& Ticked)> AskDontAsk;
  // The modal progress window: shows Caption and Text while Work runs.
  std::function<void(const std::string& Caption, const std::string& Text, const std::function<void()>& Work)>
      ShowProgress;
  // The hourglass cursor on (true) and off again.
  std::function<void(bool On)> Hourglass;
};

const TOptionServices& OptionServices();
// Installs the services and answers the previous ones.
TOptionServices SetOptionServices(TOptionServices Services);

// The used bond-rate curve of the exchange's country; nullptr without the
// country, the curves or a curve with terms.
class TBondRate;
TBondRate* BondCurveOfExchange(const std::string& Exchange);

// While False (the saved-analyses window sets it so), underlyings load
// without the progress window.
extern bool ShowOptionLoadProgress;

// A listed option contract of a stock underlying.
class TOption : public TOptionBase {
public:
  TOption() = default;
  // The record's contract; its details and, for a positive day, its quote.
  static std::unique_ptr<TOption> CreateFor(const TSymbolRec& Rec, std::int32_t Day, bool Future);

  std::int32_t GetDaysSinceLastTrade() const override;
  // Details from the symbols store, the registered contract's values unless
  // Detached, and the quote of a positive day.
  void Refresh(std::int32_t Day) override;
  void LoadQuote(std::uint8_t Flag, double Date) override;
};

// The first day of the first delivery month the table marks from the
// expiry's month on (wrapping into the next year); with none marked, the
// expiry's month of the following year.
std::int32_t DeliveryMonthDate(std::int32_t Expiry, const std::array<bool, 12>& Months);

// An option on a future or an index: its multiplier is always 1.
class TFutureOption : public TOption {
public:
  TFutureOption() { Multiplier = 1; }
  void SetMultiplier(std::int32_t) override { Multiplier = 1; }
  void FormatDisplayText(const std::string& Format, TMivoDisplayField Column, std::string& Text,
                         double Scale) const override;
};

// The contract kinds the symbols store fills the chain with.
using TStockOption = TOption;

class TUnderlyingAsset : public TUnderlyingAssetBase, public TUnderlyingStoredFields {
public:
  // An empty record for the stores to fill.
  TUnderlyingAsset();
  // Loads the entries of the record and, with Load, its options (under the
  // progress window when Progress and ShowOptionLoadProgress are set).
  TUnderlyingAsset(const TSymbolRec& Rec, bool Progress, bool UseEvaluation, TDateTime Date, bool Load);
  ~TUnderlyingAsset() override;

  void SetSymbol(const TSymbolRec& Rec) override;
  double GetUnderlyingPriceAt(const TSymbolRec& Rec, std::int32_t Day) const override;
  bool LoadOptions() override;
  bool LoadUnderlyingQuote() override;
  bool LoadUnderlyings() override;
  // Each option's rate from the used bond curve of the exchange's country
  // for its days to expiry; the flat default without an exchange or curve.
  void SetInterestRates() override;
  // Kind from the name (unknown names are dropped), the percentage kinds as
  // fractions, TradeRisk negated.
  void AddFilter(const TFilter& Filter) override;
  // The implied-average type named by Addition bounds each option's
  // volatility at that average series' decile Value over Value1 months.
  void ApplyPercentileFilter(TOptionBaseList& Calls, TOptionBaseList& Puts, const TFilter& F) override;
  // The close on the day of the underlying's series of that implied
  // average in the default database; -1 without the series, the bar or the
  // database.
  double GetAverageSeriesClose(const std::string& SeriesName, std::int32_t Day) override;
  void LoadDividends(TDateTime From, TDateTime To) override;
  // Deleted from the store, then from the list (which frees it).
  void DeleteDividend(TDividend* Dividend) override;
  // mdfDataDate1 the quote's date (and time), mdfHistVol the historical
  // volatility in percent; "-" otherwise.
  void GetDisplayText(TMivoDisplayField Column, std::string& Text) override;
  bool HasNoOptions() const override;
  bool CheckDataAvailable(bool& Answer, bool Quick) override;
  // The indicator's last value on or before the day, from the local prices
  // once they span its period; too short a history is asked for (one
  // request at a time) and gives -1 until it arrives, the local prices
  // grow long enough, or an answered request lets the short one count.
  double HistoricalVolatilityAt(TDateTime Date) override;
  // The indicator's periods and trading days; recalculated on next use.
  void SetHistVolPeriods(int Periods, int TradingDays);
  virtual void SetWatching(bool Add, IObserver* Window);

  bool AddOptionSymbol(const TSymbolRec& Rec);
  void EnsureOptionQuotes();
  void RefreshUnderlyingQuotes(bool Force);
  void UpdateOptionQuote(const TSymbolRec& Rec);
  void RefreshAll();
  bool RequestOptionData(IObserver* Window, std::int32_t LastDataDay);
  void RequestHistoricalOptions(std::int32_t Day);
  bool AllUnderlyingsComplete() const;
  bool IsFutureRoot() const;
  std::string KeyText() const { return SymbolRecToKey(Symbol); }
  bool IsWatching(IObserver* Window) const;
  int WatcherCount() const { return static_cast<int>(Watchers.size()); }
  // A chain notification for this asset while it is borrowed; each kind
  // and text once, run in arrival order when the asset is given back.
  void HoldReload(std::int32_t Code, const std::string& Text);

  TQuoteList OptionQuotes;
  TQuoteList UnderlyingQuotes;
  std::vector<IObserver*> Watchers;  // borrowed
  TSymbolRec HistRequestSymbol;
  TDateTime HistRequestTime = 0;
  bool OptionQuotesFilled = false;
  TIHistoricalVolatility HistVolIndicator;
  bool HistVolReady = false;

protected:
  // The loading steps of the constructor, run by the most derived class so
  // that its own LoadUnderlyings is the one called.
  void Open(const TSymbolRec& Rec, bool Progress, bool UseEvaluation, TDateTime Date, bool Load);
  void CopyPriceToEntry(int Index);
  void Broadcast(std::int32_t Code, const std::string& Text) const;
  void RunHeldReloads() override;

private:
  std::vector<std::pair<std::int32_t, std::string>> HeldReloads_;
};

class TFutureUnderlyingAsset : public TUnderlyingAsset {
public:
  TFutureUnderlyingAsset() = default;
  TFutureUnderlyingAsset(const TSymbolRec& Rec, bool Progress, bool UseEvaluation, TDateTime Date, bool Load);
  bool LoadUnderlyings() override;
};

// The registry of underlyings, one per symbol, observing the router.
class TUnderlyingAssetList : public IObserver {
public:
  TUnderlyingAssetList() = default;
  ~TUnderlyingAssetList() override;
  TUnderlyingAssetList(const TUnderlyingAssetList&) = delete;
  TUnderlyingAssetList& operator=(const TUnderlyingAssetList&) = delete;

  void Update(std::int32_t Kind, const std::string& Data) override { HandleNotification(Kind, Data); }

  int Count() const { return static_cast<int>(Items_.size()); }
  TUnderlyingAsset* GetItem(int Index) const;
  // The first underlying whose symbol is the record or whose entries hold it.
  int IndexOfAsset(const TSymbolRec& Rec) const;
  TUnderlyingAsset* GetAsset(const TSymbolRec& Rec) { return FindOrCreateAsset(Rec, true, true); }
  // Nil for a record without a symbol code.
  TUnderlyingAsset* FindOrCreateAsset(const TSymbolRec& Rec, bool Load, bool Progress);
  TOptionBase* FindRegisteredOption(const TSymbolRec& Underlying, const TSymbolRec& Option) const;
  void SetRankSettings(TImpliedVolatilityType MaxType, TImpliedVolatilityType MinType, double MinThreshold,
                       double MaxThreshold);
  void RefreshAll();
  // Every underlying's historical-volatility indicator takes the periods and
  // trading days and is computed anew on next use.
  void SetHistoricalVolatilityParameters(int Periods, int TradingDays);
  // Every underlying takes the settings' default option model and reprices.
  void ApplyDefaultModel();
  void HandleNotification(std::int32_t Code, const std::string& Text);
  // The chain notifications (203, 204, 209, 210) for one asset; held while
  // the asset is borrowed.
  void ReloadAsset(TUnderlyingAsset& Asset, std::int32_t Code, const std::string& Text);
  void Clear() { Items_.clear(); }

  double MaxIVThreshold = 0;
  double MinIVThreshold = 0;
  TImpliedVolatilityType MaxIVPriceType = ivBidAsk;
  TImpliedVolatilityType MinIVPriceType = ivBidAsk;

private:
  std::vector<TUnderlyingAsset*> WithSymbol(const TSymbolRec& Rec) const;
  TUnderlyingAsset* FirstHoldingEntry(const TSymbolRec& Rec) const;
  std::vector<std::unique_ptr<TUnderlyingAsset>> Items_;
  bool RankSet_ = false;
};

// The registry, made on first use with the crosstab views' rank settings
// and attached to the router.
TUnderlyingAssetList& UnderlyingAssets();
// Detaches and frees the registry (program end, tests).
void FreeUnderlyingAssets();

}  // namespace mivo
