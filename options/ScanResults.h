#pragma once
// Results of the strategy scanner and of server-side option scans: one
// priced trade per result with its ranking figures and per-field states,
// its stored form, and the ranked list kept as a trade-scan-result document.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "core/MivoConstants.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class TObjectFilerObject;

MIVO_DECLARE_EXCEPTION(EScanResultError, Exception);

// The texts the option windows offer; index = ranking order.
inline constexpr int kScanRankCount = 10;
extern const char* const ScanRankNames[kScanRankCount];

const char* ResultTypeName(TResultType value);
// rtNone for a text that is no value name.
TResultType ResultTypeOfName(const std::string& name);

class TScanResult {
public:
  TScanResult();
  virtual ~TScanResult() = default;

  virtual void LoadFromObject(TObjectFilerObject& Object);
  // Adds a "ScanResult" child to the parent.
  virtual void SaveToObject(TObjectFilerObject& Parent) const;

  // Negative when this result sorts before the other by the field.
  int Compare(TMivoDisplayField Field, const TScanResult& Other) const;

  void SetUnderlying(const TSymbolRec& Rec);
  void SetLegCount(int Count);
  void SetProfit(std::int32_t ContractSize, double Gross, double Net);
  void SetStockPrice(double Price);
  void SetUpsideBreakEven(double Price);
  void SetDownsideBreakEven(double Price);
  void SetMaxProfitRisk(TResultType ProfitState, TResultType RiskState, double Profit, double Risk);
  TResultType FieldState(TMivoDisplayField Field) const;
  void SetFieldState(TMivoDisplayField Field, TResultType State);
  std::string DisplayText(const std::string& Format, TMivoDisplayField Field, double Multiplier) const;
  std::string ConstructionText() const;
  std::string ImpliedVolsText() const;
  double EntryPriceOfLeg(std::int32_t LegId) const;
  double ImpliedVolOfLeg(std::int32_t LegId) const;
  bool SameLegs(const TScanResult& Other) const;

  // Readers of the stored texts, each appending (the states are cleared first).
  void ParseLegIds(const std::string& Text);
  void ParseDisplay(const std::string& Text);
  void ParseEntryPrices(const std::string& Text);
  void ParseImpliedVols(const std::string& Text);
  void ParseResultTypes(const std::string& Text);
  // The stored texts.
  std::string LegIdsText() const;
  std::string EntryPricesText() const;
  std::string ResultTypesText() const;

  TSymbolRec GetAssetRec() const;
  double GetAssetClose() const;

  double AssetClose = 0;
  TSymbolRec AssetRec;
  std::int32_t ContractSize = 0;
  std::int32_t Order = 0;
  std::int32_t LineId = 0;
  double ProfitDollars = 0;
  double ProfitPercent = 0;
  std::int32_t Rank = -1;
  TResultType ResultType = rtZero;
  double StdDevUp4 = 0, StdDevDown4 = 0;
  std::string StratDesc;
  std::int32_t StratId = 0;
  double Volatility = 0;
  std::map<std::int32_t, TResultType> ResultTypes;  // column tag -> state
  TSymbolList SymbolList;
  std::vector<std::string> Display;
  std::vector<std::string> ImpliedVols;
  std::vector<std::int32_t> LegIds;
  std::vector<double> EntryPrices;
  std::string Stock;
  double StockPrice = 0, Cost = 0, MaxProfit = 0, MaxRisk = 0, ProbProfit = 0, Odds = 0;
  std::int32_t Days = -1;
  std::int64_t MinVolume;
  std::int32_t MinOI;
  double OddsOverProbOdds = 0, ExpectedProfit = 0, MaxProfitOverRisk = 0, MaxProfitOverCost = 0,
         ExpectedProfitOverRisk = 0, AtmIvOverSv = 0, Vega = 0, Theta = 0, Gamma = 0, Delta = 0, AtmIvNearFar = 0,
         HighAtmIv = 0, LowAtmIv = 0, Sv = 0, BuyIvSellIv = 0, ModelProfit = 0, DownsideBreakEven = 0,
         UpsideBreakEven = 0, StockChangeToUpsideBE = 0, StockChangeToDownsideBE = 0, NumOfSvsToUpsideBE = 0,
         NumOfSvsToDownsideBE = 0, ReturnRateToExpiration = 0, PercentToDouble = 0;

private:
  void SetBreakEven(double B, double& Level, double& Change, double& Deviations, TMivoDisplayField LevelField,
                    TMivoDisplayField ChangeField, TMivoDisplayField DeviationsField, bool DaysKnown);
};

// The comparer of a ranking order (orders 10 and above sort as 1).
int CompareByRankOrder(const TScanResult& A, const TScanResult& B, int Order);

class TScanResultList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  TScanResult* GetResult(int Index) const;  // nullptr out of range
  int Add(std::unique_ptr<TScanResult> Result);
  void Clear() { Items_.clear(); }
  // Removes the result at the index and gives it to the caller.
  std::unique_ptr<TScanResult> Take(int Index) {
    auto r = std::move(Items_.at(static_cast<std::size_t>(Index)));
    Items_.erase(Items_.begin() + Index);
    return r;
  }
  // Takes the result when accepted (a limit below 1 counts as 1); a
  // rejected one comes back to the caller.
  std::unique_ptr<TScanResult> AddRanked(std::unique_ptr<TScanResult> Result, int Order, int Limit);
  bool ContainsLegs(const TScanResult& Result) const;
  void Trim(int Limit);
  // False on any failure; what was read stays.
  bool LoadFromFile(const std::string& Path);
  void SaveToFile(const std::string& Path) const;

  std::string Title;
  std::int32_t MaxLegs = 1;

private:
  std::vector<std::unique_ptr<TScanResult>> Items_;
};

// The file type of trade-scan-result documents.
inline constexpr const char* kTradeScanResultKind = "Trade Scan Result";

}  // namespace mivo
