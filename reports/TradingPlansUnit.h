#pragma once
// Trading plans: one trade planned from an ABC formation with its entries and
// exits, stored in TRADPLAN, ENTRPLAN and LIQUPLAN of the main database.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class TdmMain;

class TEntryPlan {
public:
  std::int32_t ID = -1;
  std::int32_t TradeNumber = -1;
  int EntryType = 0;  // 0 "Initial Entry", 1 "Additional Contracts"
  TDateTime EntryDate = 0;
  double Price = 0, Quantity = 0, Brokerage = 0, Stop = 0, Risked = 0;
  std::string Reasons;

  static std::unique_ptr<TEntryPlan> CreateFromRow(std::int32_t id);
  void Assign(const TEntryPlan& source) { *this = source; }
  std::unique_ptr<TEntryPlan> Clone() const { return std::make_unique<TEntryPlan>(*this); }
  void Load(std::int32_t id);
  void Save();
  void Delete();
};

class TLiquidationPlan {
public:
  std::int32_t ID = -1;
  std::int32_t TradeNumber = -1;
  TDateTime LiquidationDate = 0;
  double Price = 0, Quantity = 0, Brokerage = 0;
  std::string Reasons;

  static std::unique_ptr<TLiquidationPlan> CreateFromRow(std::int32_t id);
  void Assign(const TLiquidationPlan& source) { *this = source; }
  std::unique_ptr<TLiquidationPlan> Clone() const { return std::make_unique<TLiquidationPlan>(*this); }
  void Load(std::int32_t id);
  void Save();
  void Delete();
};

template <class T>
class TPlanList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  T* Item(int i) const { return items_[static_cast<std::size_t>(i)].get(); }
  void Add(std::unique_ptr<T> item) { items_.push_back(std::move(item)); }
  void Delete(int i) { items_.erase(items_.begin() + i); }
  void Clear() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

protected:
  std::vector<std::unique_ptr<T>> items_;
};

class TEntryPlanList : public TPlanList<TEntryPlan> {
public:
  // Leaves ENTRPLAN filtered on the trade until the next single-row operation.
  void LoadForTrade(std::int32_t tradeNumber);
};

class TLiquidationPlanList : public TPlanList<TLiquidationPlan> {
public:
  void LoadForTrade(std::int32_t tradeNumber);
};

// Exit trigger codes (EX_TRIG).
const char* ExitTriggerText(int code);  // "" for 0 and unknown codes

class TTradingPlan {
public:
  TTradingPlan() = default;
  static std::unique_ptr<TTradingPlan> CreateForTrade(std::int32_t tradeNumber);

  std::int32_t TradeNumber = -1;
  TSymbolRec Symbol;
  std::string Direction;
  TDateTime ADate = 0, BDate = 0, CDate = 0, EntryDate = 0, ExitDate = 0;
  double APrice = 0, BPrice = 0, CPrice = 0, EntryPrice = 0, ExitPrice = 0;
  int ExitTrigger = 0;
  int TradePreparation = 0, SelfConfidence = 0, LevelOfPatience = 0, EmotionalControl = 0, SelfDiscipline = 0;
  int Performance = 0, Success = 0, FollowedPlan = 0;
  std::string Notes;
  bool Completed = false;
  double PointSize = 0, PointValue = 0;
  std::string PointCurrency;
  TEntryPlanList EntryPlans;
  TLiquidationPlanList LiquidationPlans;

  double LastPrice = 0;
  TDateTime LastPriceDate = 0;
  double ProfitLossPoints = 0, ProfitLoss = 0, Brokerage = 0, NetResult = 0;

  bool IsLong() const { return Direction == "Long"; }
  void Load(std::int32_t tradeNumber);
  void Save();
  void Delete();
  void SetSymbol(const TSymbolRec& symbol);
  void RefreshPointInfo();
  void Assign(const TTradingPlan& source);
  std::unique_ptr<TTradingPlan> Clone() const;
  void Recalculate() { RecalculateAsOf(0); }
  void RecalculateAsOf(TDateTime asOfDate);
};

class TTradingPlanList : public TPlanList<TTradingPlan> {
public:
  void LoadAll();
  void SaveAll();
};

// The latest close of a security on or before a date (0: its last date) and
// the security's last date; false when there is no security or no data. The
// shell installs the price-database lookup; unset, plans are valued at 0.
using TTradingPlanPriceSource =
    std::function<bool(const TSymbolRec& symbol, TDateTime asOf, double& close, TDateTime& lastDate)>;
void SetTradingPlanPriceSource(TTradingPlanPriceSource source);
// The currency plan results are converted to; the shell installs the
// configured base currency, "AUD" until then.
void SetTradingPlanHomeCurrency(std::function<std::string()> currency);

struct TTradingPlanFunctions {
  static void GetPointSize(const TSymbolRec& symbol, double& pointSize);
};

}  // namespace mivo
