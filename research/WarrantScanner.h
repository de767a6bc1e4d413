#pragma once
// The warrant scanner's model: for one warrant underlying, every warrant of
// the chosen kinds still alive on a search date is priced as an option at a
// target price of the underlying, its theoretical value set against its
// last price as profit to risk, and the best ones kept, highest first, in a
// result table for the window's grid.
//
// Ownership: the scanner owns its results, which own the table rows; the
// underlying and its warrants belong to the warrant registry and are only
// borrowed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/MemoryTable.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"
#include "options/Warrants.h"

namespace mivo {

class TBinomialTree;

// Bit n stands for warrant kind n (Instalment 2, StrucInvest 4, Trading 8,
// Endowment 16, Barrier 32).
using TWarrantKindSet = std::uint32_t;
constexpr TWarrantKindSet WarrantKindBit(TWarrantKind Kind) { return TWarrantKindSet{1} << Kind; }

// The order the kinds' lists are visited in.
inline constexpr TWarrantKind kWarrantScanOrder[] = {wkEndowment, wkInstalment, wkStructured, wkTrading, wkBarrier};

class TWarrantScanResultBase {
public:
  virtual ~TWarrantScanResultBase() = default;
  // Appends and posts one row; raises when the table refuses a value.
  virtual void AppendToDataSet(TMemoryTable& DataSet) const = 0;
  // Negative when this one ranks first.
  virtual int CompareTo(const TWarrantScanResultBase& Other) const = 0;
};

class TWarrantProfitToRiskResult : public TWarrantScanResultBase {
public:
  void AppendToDataSet(TMemoryTable& DataSet) const override;
  // Higher ProfitRisk first.
  int CompareTo(const TWarrantScanResultBase& Other) const override;

  double Value = 0;
  TSymbolRec UnderlyingSymbol;
  TSymbolRec WarrantSymbol;
  const TWarrantBase* Warrant = nullptr;
  double Profit = 0;
  double ProfitRisk = 0;
  double Risk = 0;
};

class TWarrantScanResultList {
public:
  int Add(std::unique_ptr<TWarrantScanResultBase> Result);
  TWarrantScanResultBase* GetResult(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear();
  void Sort();
  // Frees results from the end until at most Count remain.
  void Truncate(int Count);
  // One row per result in list order; a row that raises is cancelled and
  // the fill stops with False.
  bool FillDataSet();

  TMemoryTable DataSet{"WarrantScanResults"};

private:
  std::vector<std::unique_ptr<TWarrantScanResultBase>> Items_;
};

// One kind of warrant scan.
class TWarrantScanTypeBase {
public:
  // Takes a copy of the settings' default option model.
  TWarrantScanTypeBase();
  virtual ~TWarrantScanTypeBase() = default;

  // Drops the table's rows and fields and defines the scan's own.
  virtual void BuildResultFields(TMemoryTable& DataSet) = 0;
  // The result of the current warrant, or nullptr.
  virtual std::unique_ptr<TWarrantScanResultBase> Evaluate() = 0;

  // Field kinds: 1 text of Size characters, 3 integer, 6 float "#.0000",
  // 11 date-time "yyyy-mm-dd"; another code adds nothing.
  static void AddField(TMemoryTable& DataSet, const std::string& Name, const std::string& Label, int Kind,
                       int Size = 0);

  TOptionModelSettings ModelSettings;
  TWarrantUnderlyingAsset* Underlying = nullptr;
  TWarrantBase* Warrant = nullptr;
  TWarrantKindSet Kinds = 0;
  // The pricing errors of the last run, each text once, in order.
  std::vector<std::string> PricingErrors;
};

class TWarrantProfitToRiskScan : public TWarrantScanTypeBase {
public:
  // Kinds {Trading}.
  TWarrantProfitToRiskScan();
  ~TWarrantProfitToRiskScan() override;

  void BuildResultFields(TMemoryTable& DataSet) override;
  std::unique_ptr<TWarrantScanResultBase> Evaluate() override;

  // The underlying's volatility for the current warrant (-1 when none).
  virtual double WarrantVolatility();
  // The underlying's historical volatility at its evaluation date (-1).
  virtual double HistoricalVolatility();
  // Prices call and put with the scan's model; false with the pricer's
  // error text when it failed.
  virtual bool PriceWarrant(int InstrumentKind, double S, double K, double R, double T, double Sigma,
                            TOptionPricingResult& Result, std::string& Error);

  double TargetPrice = 0;
  TDateTime SearchDate = 0;

private:
  // Made at the first binomial pricing (it binds the Pricora library).
  std::unique_ptr<TBinomialTree> Tree_;
};

class TWarrantScanner {
public:
  // Runs one scan over Underlying; nothing without one.
  void Run(TWarrantScanTypeBase& Scan);

  int MaxResults = 0;  // 0 keeps every result
  TWarrantUnderlyingAsset* Underlying = nullptr;
  TWarrantScanResultList Results;
};

}  // namespace mivo
