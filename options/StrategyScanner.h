#pragma once
// The strategy scanner: for one line of a strategy template it tries every
// admissible combination of an underlying's options, prices each as a paper
// trade, drops what breaks the filters and keeps the best in a ranked
// result list. Main thread; it yields to the event loop between
// combinations through ProcessMessages and never re-enters; the underlying
// is borrowed meanwhile, so a chain reload of it waits for the line's end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "options/OptionChain.h"
#include "options/OptionTransactions.h"
#include "options/ScanResults.h"

namespace mivo {

class TOptionFilter;
class TStrategyLineBase;
class TStrategyTemplateList;
class TUnderlyingAssetBase;

MIVO_DECLARE_EXCEPTION(EStrategyScannerError, Exception);

// One option list per strategy leg (borrowed), with the leg's id and quantity.
class TOptionListList {
public:
  int Count() const { return static_cast<int>(Lists_.size()); }
  TOptionList* GetList(int Index) const;  // nullptr out of range
  int Add(TOptionList* List, std::int32_t LegId, std::int32_t Quantity);
  void Clear();
  // The getters and setters grow the arrays to the index.
  std::int32_t LegId(int Index);
  std::int32_t LegQuantity(int Index);
  void SetLegId(int Index, std::int32_t Value);
  void SetLegQuantity(int Index, std::int32_t Value);

private:
  void Grow(int Index);
  std::vector<TOptionList*> Lists_;
  std::vector<std::int32_t> LegIds_, Quantities_;
};

class TStrategyScanner {
public:
  TStrategyScanner();
  ~TStrategyScanner();
  TStrategyScanner(const TStrategyScanner&) = delete;
  TStrategyScanner& operator=(const TStrategyScanner&) = delete;

  // The set-up calls and ScanLine raise while a scan runs (called from
  // inside ProcessMessages): the window defers them until ScanLine returns.
  // Results go to the given list, else to one the scanner owns.
  void Initialise(const TSymbolRec& Symbol, const TOptionFilter* Filter, TScanResultList* Results,
                  TDateTime SearchDate);
  void InitialiseOptionList(const TSymbolRec& Symbol, TOptionBaseList* Options, TDateTime SearchDate);
  void SetAsset(TUnderlyingAssetBase* Asset);
  void SetSymbol(const TSymbolRec& Symbol);
  void CollectOptions();
  void ScanLine(const std::string& StrategyName, const TStrategyLineBase& Line);
  void SelectByExpiry(TOptionList& CallsOut, TOptionList& PutsOut, std::int32_t ExpiryDay) const;
  void SelectByStrike(TOptionList& CallsOut, TOptionList& PutsOut, double Strike) const;

  bool Scanning() const { return Scanning_; }
  TScanResultList* Results() const { return Results_; }
  TOptionBaseList* SingleOptions() const { return Options_; }
  std::int32_t EvaluationCount() const { return EvalCount_; }
  TOptionTradeDetail& PaperTrade() { return Paper_; }
  // The percent change of the underlying that doubles a debit trade, at the
  // trade's current legs; 0 for other trades.
  double PercentToDouble(double Down4, double Up4);

  // Settings the caller sets before a run.
  int ResultLimit = 10;
  int RankOrder = 0;
  int EntryPriceKind = 0;  // price kinds of TOptionBase::GetPrice
  TStrategyTemplateList* Templates = nullptr;
  bool NaturalIV = false;
  bool UseMaxDelta = false, UseMaxGamma = false;
  double MaxDelta = 0, MaxGamma = 0;
  bool Cancelled = false;  // set from the window's Stop command
  std::function<void(TStrategyScanner&, int)> OnCancel;
  std::function<void(TStrategyScanner&)> OnResult;
  std::function<void(int Position, int Maximum)> OnProgress;
  std::function<void(const std::string&)> OnCaption;
  // Pending window messages; the window binds its event loop here.
  std::function<void()> ProcessMessages;

private:
  struct TLegSlot {
    TOptionTransBase* Option = nullptr;  // null for a stock leg
    TTransBase* Trans = nullptr;
    std::int32_t LegId = 0;
    std::int32_t Quantity = 1;
  };
  void RefuseWhileScanning() const;
  void Start(const TSymbolRec& Symbol, TDateTime SearchDate);
  // The three set-up errors, in order; then the underlying's price and volatility.
  void CheckReady(const TSymbolRec& Symbol);
  void ClearPaperTrade();
  void Enumerate(int Mode);
  void Fill(int K, int Mode, int Previous, double PreviousStrike);
  void Evaluate();
  bool Measure(TScanResult& R, std::int32_t Expiry);
  bool Stop();

  TUnderlyingAssetBase* Asset_ = nullptr;
  const TOptionFilter* Filter_ = nullptr;
  TSymbolRec Symbol_;
  double StrikeAbove_ = 0, StrikeBelow_ = 0, StrikeNearest_ = 0;
  double UnderlyingPrice_ = 0;
  double HistVol_ = -1;
  TDateTime SearchDate_ = 0;
  std::int32_t LineId_ = 0, StratId_ = 0;
  std::string StratName_;
  TOptionList Calls_{false}, FarCalls_{false}, Puts_{false}, FarPuts_{false};
  TOptionListList PerLeg_;
  std::vector<TLegSlot> Slots_;
  std::vector<std::unique_ptr<TTransBase>> Legs_;
  TOptionTradeDetail Paper_;
  std::unique_ptr<TScanResultList> OwnedResults_;
  TScanResultList* Results_ = nullptr;
  std::unique_ptr<TOptionBaseList> OwnedOptions_;
  TOptionBaseList* Options_ = nullptr;
  std::unique_ptr<TScanResult> Scratch_;
  std::int32_t Order_ = 0;
  std::int32_t EvalCount_ = 0;
  int Pacing_ = 0;
  bool Scanning_ = false;
  bool Stopped_ = false;
};

}  // namespace mivo
