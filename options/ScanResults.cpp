#include "options/ScanResults.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"

namespace mivo {

const char* const ScanRankNames[kScanRankCount] = {
    "Dollars", "Percent", "Probility of Profit", "Max Profit", "Max Profit / Risk", "Expected Profit / Risk",
    "Odds", "Max Profit / Cost", "Rate Of Return", "Cost"};

namespace {

constexpr const char* kResultTypeNames[] = {"rtZero", "rtDebit", "rtCredit", "rtValid",
                                            "rtInvalid", "rtUnlimited", "rtNone"};

// The 24 trailing doubles in their stored order, first field mdfOddsOverProbOdds.
using TDoubleMember = double TScanResult::*;
constexpr TDoubleMember kTrailing[] = {
    &TScanResult::OddsOverProbOdds, &TScanResult::ExpectedProfit, &TScanResult::MaxProfitOverRisk,
    &TScanResult::MaxProfitOverCost, &TScanResult::ExpectedProfitOverRisk, &TScanResult::AtmIvOverSv,
    &TScanResult::Vega, &TScanResult::Theta, &TScanResult::Gamma, &TScanResult::Delta,
    &TScanResult::AtmIvNearFar, &TScanResult::HighAtmIv, &TScanResult::LowAtmIv, &TScanResult::Sv,
    &TScanResult::BuyIvSellIv, &TScanResult::ModelProfit, &TScanResult::DownsideBreakEven,
    &TScanResult::UpsideBreakEven, &TScanResult::StockChangeToUpsideBE, &TScanResult::StockChangeToDownsideBE,
    &TScanResult::NumOfSvsToUpsideBE, &TScanResult::NumOfSvsToDownsideBE, &TScanResult::ReturnRateToExpiration,
    &TScanResult::PercentToDouble};
constexpr const char* kTrailingNames[] = {
    "OddsOverProbOdds", "ExpectedProfit", "MaxProfitOverRisk", "MaxProfitOverCost", "ExpectedProfitOverRisk",
    "AtmIvOverSv", "Vega", "Theta", "Gamma", "Delta", "AtmIvNearFar", "HighAtmIv", "LowAtmIv", "Sv",
    "BuyIvSellIv", "ModelProfit", "DownsideBreakEven", "UpsideBreakEven", "StockChangeToUpsideBE",
    "StockChangeToDownsideBE", "NumOfSvsToUpsideBE", "NumOfSvsToDownsideBE", "ReturnRateToExpiration",
    "PercentToDouble"};
constexpr int kTrailingCount = 24;
static_assert(std::size(kTrailing) == kTrailingCount && std::size(kTrailingNames) == kTrailingCount);

template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The items of a "|"-terminated text; the last unterminated item only when asked.
std::vector<std::string> SplitItems(const std::string& text, bool keepUnterminated) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) {
      if (keepUnterminated && start < text.size()) items.push_back(text.substr(start));
      return items;
    }
    items.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
}

std::string FloatText(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

bool ParseDouble(const std::string& s, double& v) {
  const char* b = s.data();
  const char* e = b + s.size();
  while (b < e && *b == ' ') ++b;
  if (b < e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e && b != e;
}

// A whole number of 32 bits; anything else (a fraction, out of range) is none.
bool ParseInt(const std::string& s, std::int32_t& v) {
  const char* b = s.data();
  const char* e = b + s.size();
  while (b < e && *b == ' ') ++b;
  if (b < e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e && b != e;
}

}  // namespace

const char* ResultTypeName(TResultType value) { return value <= rtNone ? kResultTypeNames[value] : "rtNone"; }

TResultType ResultTypeOfName(const std::string& name) {
  for (int i = 0; i <= rtNone; ++i)
    if (SameText(kResultTypeNames[i], name)) return static_cast<TResultType>(i);
  return rtNone;
}

// ---------------------------------------------------------------------------

TScanResult::TScanResult()
    : MinVolume(std::numeric_limits<std::int64_t>::max()), MinOI(std::numeric_limits<std::int32_t>::max()) {
  for (int f = mdfRank; f <= mdfCost; ++f) SetFieldState(static_cast<TMivoDisplayField>(f), rtValid);
  for (TMivoDisplayField f : {mdfDays, mdfVega, mdfTheta, mdfGamma, mdfDelta, mdfSv, mdfBuyIvSellIv})
    SetFieldState(f, rtValid);
  for (TMivoDisplayField f : {mdfMaxProfit1, mdfMaxRisk, mdfProbProfit, mdfOdds}) SetFieldState(f, rtNone);
  for (int f = mdfVolume; f <= mdfAtmIvOverSv; ++f) SetFieldState(static_cast<TMivoDisplayField>(f), rtNone);
  for (int f = mdfAtmIvNearFar; f <= mdfLowAtmIv; ++f) SetFieldState(static_cast<TMivoDisplayField>(f), rtNone);
  for (int f = mdfModelProfit; f <= mdfReturnRateToExpiration; ++f)
    SetFieldState(static_cast<TMivoDisplayField>(f), rtNone);
}

namespace {
// The maximum profit has a second field with no column of its own.
std::int32_t StateTag(TMivoDisplayField Field) {
  return DisplayFieldToColumnTag(Field == mdfMaxProfit ? mdfMaxProfit1 : Field);
}
}  // namespace

TResultType TScanResult::FieldState(TMivoDisplayField Field) const {
  const auto it = ResultTypes.find(StateTag(Field));
  return it == ResultTypes.end() ? rtNone : it->second;
}

void TScanResult::SetFieldState(TMivoDisplayField Field, TResultType State) {
  ResultTypes[StateTag(Field)] = State;
}

void TScanResult::SetUnderlying(const TSymbolRec& Rec) {
  AssetRec = Rec;
  Stock = Rec.Symbol;
}

void TScanResult::SetLegCount(int Count) {
  const auto n = static_cast<std::size_t>(std::max(Count, 0));
  LegIds.resize(n);
  EntryPrices.resize(n);
  Display.resize(n);
  ImpliedVols.resize(n);
}

void TScanResult::SetProfit(std::int32_t Size, double Gross, double Net) {
  if (Net < 0) {
    ResultType = rtDebit;
    ProfitPercent = (Net + Gross) / std::fabs(Net) * 100;
  } else {
    ResultType = Net > 0 ? rtCredit : rtZero;
  }
  ProfitDollars = (Net + Gross) * Size;
}

void TScanResult::SetStockPrice(double Price) {
  StockPrice = Price;
  SetFieldState(mdfStockPrice, rtValid);
  if (Volatility != -1 && Days != -1) {
    const double s = Volatility * std::sqrt(std::max(Days, 30) / 365.25);
    StdDevUp4 = Price * std::exp(4 * s);
    StdDevDown4 = Price * std::exp(-4 * s);
  }
}

void TScanResult::SetBreakEven(double B, double& Level, double& Change, double& Deviations,
                               TMivoDisplayField LevelField, TMivoDisplayField ChangeField,
                               TMivoDisplayField DeviationsField, bool DaysKnown) {
  SetFieldState(LevelField, rtInvalid);
  SetFieldState(ChangeField, rtInvalid);
  SetFieldState(DeviationsField, rtInvalid);
  Level = B;
  if (B == -1) return;
  SetFieldState(LevelField, rtValid);
  if (StockPrice == -1) return;
  Change = (B - StockPrice) / StockPrice;
  SetFieldState(ChangeField, rtValid);
  if (Volatility != -1 && DaysKnown) {
    Deviations = std::log(B / StockPrice) / (std::sqrt(Days / 365.25) * Volatility);
    SetFieldState(DeviationsField, rtValid);
  }
}

void TScanResult::SetUpsideBreakEven(double B) {
  SetBreakEven(B, UpsideBreakEven, StockChangeToUpsideBE, NumOfSvsToUpsideBE, mdfUpsideBreakEven,
               mdfStockChangeToUpsideBE, mdfNumOfSvsToUpsideBE, Days != 0 && Days != -1);
}

void TScanResult::SetDownsideBreakEven(double B) {
  SetBreakEven(B, DownsideBreakEven, StockChangeToDownsideBE, NumOfSvsToDownsideBE, mdfDownsideBreakEven,
               mdfStockChangeToDownsideBE, mdfNumOfSvsToDownsideBE, Days > 0);
}

void TScanResult::SetMaxProfitRisk(TResultType ProfitState, TResultType RiskState, double Profit, double Risk) {
  MaxProfit = Profit;
  MaxRisk = Risk;
  SetFieldState(mdfMaxProfit1, ProfitState);
  SetFieldState(mdfMaxRisk, RiskState);
  if (ProfitState != rtValid || RiskState != rtValid) return;
  MaxProfitOverRisk = Profit / Risk * -1;
  SetFieldState(mdfMaxProfitOverRisk, rtValid);
  if (Cost != 0) MaxProfitOverCost = Profit / Cost;
  if (FieldState(mdfExpectedProfit) == rtValid) {
    ExpectedProfitOverRisk = ExpectedProfit / Risk;
    SetFieldState(mdfExpectedProfitOverRisk, rtValid);
  }
}

std::string TScanResult::DisplayText(const std::string& Format, TMivoDisplayField Field, double Multiplier) const {
  switch (FieldState(Field)) {
    case rtZero: return "Zero";
    case rtInvalid: return "n/a";
    case rtUnlimited: return "Unlimited";
    case rtNone: return "-";
    default: break;
  }
  const auto scaled = [&](double v) { return FormatFloat(Format, v * Multiplier); };
  const auto percent = [&](double v) { return FormatFloat(Format, v * 100); };
  switch (Field) {
    case mdfMaxProfit:
    case mdfMaxProfit1: return scaled(MaxProfit);
    case mdfStockPrice: return scaled(StockPrice);
    case mdfCost: return scaled(Cost);
    case mdfMaxRisk: return scaled(MaxRisk);
    case mdfExpectedProfit: return scaled(ExpectedProfit);
    case mdfVega: return scaled(Vega);
    case mdfTheta: return scaled(Theta);
    case mdfGamma: return scaled(Gamma);
    case mdfDelta: return scaled(Delta);
    case mdfDownsideBreakEven: return scaled(DownsideBreakEven);
    case mdfUpsideBreakEven: return scaled(UpsideBreakEven);
    case mdfMaxProfitOverRisk: return percent(MaxProfitOverRisk);
    case mdfMaxProfitOverCost: return percent(MaxProfitOverCost);
    case mdfExpectedProfitOverRisk: return percent(ExpectedProfitOverRisk);
    case mdfSv: return percent(Sv);
    case mdfStockChangeToUpsideBE: return percent(StockChangeToUpsideBE);
    case mdfStockChangeToDownsideBE: return percent(StockChangeToDownsideBE);
    case mdfNumOfSvsToUpsideBE: return FormatFloat(Format, NumOfSvsToUpsideBE);
    case mdfNumOfSvsToDownsideBE: return FormatFloat(Format, NumOfSvsToDownsideBE);
    case mdfOdds: return FormatFloat("0.0 to 1", Odds);
    case mdfRank: return std::to_string(Rank);
    case mdfDays: return std::to_string(Days);
    case mdfOpenInt:
    case mdfOpenInterest: return std::to_string(MinOI);
    case mdfVolume: return std::to_string(MinVolume);
    case mdfStock: return Stock.empty() ? AssetRec.Symbol : Stock;
    case mdfStrategy: return StratDesc;
    case mdfConstruction: return ConstructionText();
    case mdfBuyIvSellIv: return ImpliedVolsText();
    case mdfProbProfit:
    case mdfOddsOverProbOdds:
    case mdfAtmIvOverSv:
    case mdfAtmIvNearFar:
    case mdfHighAtmIv:
    case mdfLowAtmIv:
    case mdfModelProfit:
    case mdfReturnRateToExpiration: return "-";
    default: return "n/a";
  }
}

std::string TScanResult::ConstructionText() const {
  std::string s;
  for (const std::string& d : Display) s += d + "\n\r";
  return s;
}

std::string TScanResult::ImpliedVolsText() const {
  std::string s;
  for (const std::string& d : ImpliedVols) s += d + "\n\r";
  return s;
}

double TScanResult::EntryPriceOfLeg(std::int32_t LegId) const {
  for (std::size_t i = 0; i < LegIds.size() && i < EntryPrices.size(); ++i)
    if (LegIds[i] == LegId) return EntryPrices[i];
  return 0;
}

double TScanResult::ImpliedVolOfLeg(std::int32_t LegId) const {
  for (std::size_t i = 0; i < LegIds.size() && i < ImpliedVols.size(); ++i) {
    if (LegIds[i] != LegId) continue;
    std::string digits;
    for (char c : ImpliedVols[i])
      if ((c >= '0' && c <= '9') || c == '-' || c == '.') digits += c;
    double v = 0;
    return ParseDouble(digits, v) ? v / 100 : -1;
  }
  return -1;
}

bool TScanResult::SameLegs(const TScanResult& Other) const {
  if (SymbolList.Count() != Other.SymbolList.Count()) return false;
  for (int i = 0; i < SymbolList.Count(); ++i)
    if (!SameSymbol(SymbolList.GetItem(i)->GetSymbolRec(), Other.SymbolList.GetItem(i)->GetSymbolRec()))
      return false;
  return true;
}

void TScanResult::ParseLegIds(const std::string& Text) {
  for (const std::string& item : SplitItems(Text, false)) {
    std::int32_t v = 0;
    LegIds.push_back(ParseInt(item, v) ? v : 0);
  }
}

void TScanResult::ParseDisplay(const std::string& Text) {
  for (std::string& item : SplitItems(Text, true)) Display.push_back(std::move(item));
}

void TScanResult::ParseEntryPrices(const std::string& Text) {
  for (const std::string& item : SplitItems(Text, false)) {
    double v = 0;
    EntryPrices.push_back(ParseDouble(item, v) ? v : 0);
  }
}

void TScanResult::ParseImpliedVols(const std::string& Text) {
  for (std::string& item : SplitItems(Text, true)) ImpliedVols.push_back(std::move(item));
}

void TScanResult::ParseResultTypes(const std::string& Text) {
  ResultTypes.clear();
  for (const std::string& item : SplitItems(Text, false)) {
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    std::int32_t tag = 0;
    if (!ParseInt(item.substr(0, eq), tag)) continue;
    ResultTypes[tag] = ResultTypeOfName(item.substr(eq + 1));
  }
}

std::string TScanResult::LegIdsText() const {
  std::string s;
  for (std::int32_t id : LegIds) s += std::to_string(id) + "|";
  return s;
}

std::string TScanResult::EntryPricesText() const {
  std::string s;
  for (double p : EntryPrices) s += FloatText(p) + "|";
  return s;
}

std::string TScanResult::ResultTypesText() const {
  std::string s;
  for (const auto& [tag, state] : ResultTypes) s += std::to_string(tag) + "=" + ResultTypeName(state) + "|";
  return s;
}

void TScanResult::SaveToObject(TObjectFilerObject& Parent) const {
  auto owned = std::make_unique<TObjectFilerObject>("ScanResult");
  TObjectFilerObject& o = *owned;
  o.WriteFloat("AssetClose", AssetClose);
  o.WriteString("AssetRec", SymbolRecToKey(AssetRec));
  o.WriteInteger("ContractSize", ContractSize);
  o.WriteInteger("Order", Order);
  o.WriteInteger("LineId", LineId);
  o.WriteFloat("ProfitDollars", ProfitDollars);
  o.WriteFloat("ProfitPercent", ProfitPercent);
  o.WriteInteger("Rank", Rank);
  o.WriteString("ResultType", ResultTypeName(ResultType));
  o.WriteFloat("StdDevUp4", StdDevUp4);
  o.WriteFloat("StdDevDown4", StdDevDown4);
  o.WriteString("StratDesc", StratDesc);
  o.WriteInteger("StratId", StratId);
  o.WriteFloat("Volatility", Volatility);
  std::string display, vols;
  for (const std::string& d : Display) display += d + "|";
  for (const std::string& v : ImpliedVols) vols += v + "|";
  o.WriteString("Display", display);
  o.WriteString("ResultTypes", ResultTypesText());
  o.WriteString("ImpliedVols", vols);
  o.WriteString("LegIds", LegIdsText());
  o.WriteString("EntryPrices", EntryPricesText());
  o.WriteString("SymbolList", SymbolList.GetKeysText());
  o.WriteString("Stock", Stock);
  o.WriteFloat("StockPrice", StockPrice);
  o.WriteFloat("Cost", Cost);
  o.WriteFloat("MaxProfit", MaxProfit);
  o.WriteFloat("MaxRisk", MaxRisk);
  o.WriteFloat("ProbProfit", ProbProfit);
  o.WriteFloat("Odds", Odds);
  o.WriteInteger("Days", Days);
  o.WriteInt64("MinVolume", MinVolume);
  o.WriteInteger("MinOI", MinOI);
  for (int i = 0; i < kTrailingCount; ++i) o.WriteFloat(kTrailingNames[i], this->*kTrailing[i]);
  Parent.Objects().Add(std::move(owned));
}

void TScanResult::LoadFromObject(TObjectFilerObject& o) {
  AssetClose = o.ReadFloat("AssetClose", 0);
  KeyToSymbolRec(o.ReadString("AssetRec", ""), AssetRec);
  ContractSize = o.ReadInteger("ContractSize", 0);
  Order = o.ReadInteger("Order", 0);
  LineId = o.ReadInteger("LineId", 0);
  ProfitDollars = o.ReadFloat("ProfitDollars", 0);
  ProfitPercent = o.ReadFloat("ProfitPercent", 0);
  Rank = o.ReadInteger("Rank", 0);
  ResultType = ResultTypeOfName(o.ReadString("ResultType", ""));
  StdDevUp4 = o.ReadFloat("StdDevUp4", 0);
  StdDevDown4 = o.ReadFloat("StdDevDown4", 0);
  StratDesc = o.ReadString("StratDesc", "");
  StratId = o.ReadInteger("StratId", 0);
  Volatility = o.ReadFloat("Volatility", 0);
  Display.clear();
  ImpliedVols.clear();
  LegIds.clear();
  EntryPrices.clear();
  ParseDisplay(o.ReadString("Display", ""));
  ParseResultTypes(o.ReadString("ResultTypes", ""));
  ParseImpliedVols(o.ReadString("ImpliedVols", ""));
  ParseLegIds(o.ReadString("LegIds", ""));
  ParseEntryPrices(o.ReadString("EntryPrices", ""));
  SymbolList.Clear();
  SymbolList.AddFromKeys(o.ReadString("SymbolList", ""), false);
  Stock = o.ReadString("Stock", "");
  StockPrice = o.ReadFloat("StockPrice", 0);
  Cost = o.ReadFloat("Cost", 0);
  MaxProfit = o.ReadFloat("MaxProfit", 0);
  MaxRisk = o.ReadFloat("MaxRisk", 0);
  ProbProfit = o.ReadFloat("ProbProfit", 0);
  Odds = o.ReadFloat("Odds", 0);
  Days = o.ReadInteger("Days", 0);
  MinVolume = o.ReadInt64("MinVolume", 0);
  MinOI = o.ReadInteger("MinOI", 0);
  for (int i = 0; i < kTrailingCount; ++i) this->*kTrailing[i] = o.ReadFloat(kTrailingNames[i], 0);
}

int TScanResult::Compare(TMivoDisplayField Field, const TScanResult& Other) const {
  const TScanResult& B = Other;
  int c = 0;
  switch (Field) {
    case mdfProfitDollars: c = Sign(B.ProfitDollars, ProfitDollars); break;
    case mdfMaxProfit:
    case mdfMaxProfit1: c = Sign(B.MaxProfit, MaxProfit); break;
    case mdfCost: c = Sign(B.Cost, Cost); break;
    case mdfProfitPercent:
      c = Sign(ResultType, B.ResultType);
      if (c == 0) c = Sign(B.ProfitPercent, ProfitPercent);
      break;
    case mdfOpenInt:
    case mdfOpenInterest: c = Sign(MinOI, B.MinOI); break;
    case mdfRank:
    case mdfConstruction: c = Sign(Rank, B.Rank); break;
    case mdfStockPrice: c = Sign(StockPrice, B.StockPrice); break;
    case mdfMaxRisk: c = Sign(MaxRisk, B.MaxRisk); break;
    case mdfProbProfit: c = Sign(ProbProfit, B.ProbProfit); break;
    case mdfOdds: c = Sign(Odds, B.Odds); break;
    case mdfDays: c = Sign(Days, B.Days); break;
    case mdfVolume: c = Sign(MinVolume, B.MinVolume); break;
    case mdfSymbol:
    case mdfStock: c = CompareText(Stock, B.Stock); break;
    case mdfStrategy: c = CompareText(StratDesc, B.StratDesc); break;
    default:
      if (Field >= mdfOddsOverProbOdds && Field <= mdfReturnRateToExpiration) {
        const TDoubleMember m = kTrailing[Field - mdfOddsOverProbOdds];
        c = Sign(this->*m, B.*m);
      }
      break;
  }
  if (c != 0) return c < 0 ? -1 : 1;
  return Sign(B.Order, Order);  // the later result first
}

int CompareByRankOrder(const TScanResult& A, const TScanResult& B, int Order) {
  static constexpr TMivoDisplayField kFields[] = {
      mdfProfitDollars, mdfProfitPercent, mdfProbProfit, mdfMaxProfit, mdfMaxProfitOverRisk,
      mdfExpectedProfitOverRisk, mdfOdds, mdfMaxProfitOverCost, mdfReturnRateToExpiration};
  if (Order == 9) return -A.Compare(mdfCost, B);
  if (Order < 0 || Order > 8) Order = 1;
  return A.Compare(kFields[Order], B);
}

TSymbolRec TScanResult::GetAssetRec() const {
  if (!IsValidSymbolRec(AssetRec)) throw EScanResultError("TScanResult.GetAssetRec: Asset record not set");
  return AssetRec;
}

double TScanResult::GetAssetClose() const {
  if (AssetClose == 0) throw EScanResultError("TScanResult.GetAssetRec: Asset close not set");
  return AssetClose;
}

// ---------------------------------------------------------------------------

TScanResult* TScanResultList::GetResult(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TScanResultList::Add(std::unique_ptr<TScanResult> Result) {
  Items_.push_back(std::move(Result));
  return Count() - 1;
}

std::unique_ptr<TScanResult> TScanResultList::AddRanked(std::unique_ptr<TScanResult> Result, int Order, int Limit) {
  Limit = std::max(Limit, 1);
  if (Count() >= Limit && CompareByRankOrder(*Result, *Items_.back(), Order) >= 0) return Result;
  Result->Rank = 0;
  Items_.push_back(std::move(Result));
  std::stable_sort(Items_.begin(), Items_.end(),
                   [Order](const auto& a, const auto& b) { return CompareByRankOrder(*a, *b, Order) < 0; });
  Trim(Limit);
  for (int i = 0; i < Count(); ++i) Items_[static_cast<std::size_t>(i)]->Rank = i + 1;
  return nullptr;
}

bool TScanResultList::ContainsLegs(const TScanResult& Result) const {
  for (const auto& r : Items_)
    if (r->SameLegs(Result)) return true;
  return false;
}

void TScanResultList::Trim(int Limit) {
  if (Count() > std::max(Limit, 0)) Items_.resize(static_cast<std::size_t>(std::max(Limit, 0)));
}

bool TScanResultList::LoadFromFile(const std::string& Path) {
  try {
    TObjectFiler filer;
    filer.LoadFromFile(Path);
    TObjectFilerObject& root = *filer.GetObject("ScanResults");
    Title = root.ReadString("Title", "");
    MaxLegs = root.ReadInteger("MaxLegs", 1);
    for (int i = 0; i < root.Objects().Count(); ++i) {
      auto r = std::make_unique<TScanResult>();
      r->LoadFromObject(*root.Objects().GetItem(i));
      Items_.push_back(std::move(r));
    }
    return filer.LoadError().empty();
  } catch (...) {
    return false;
  }
}

void TScanResultList::SaveToFile(const std::string& Path) const {
  TObjectFiler filer;
  filer.SetFileType(kTradeScanResultKind);
  filer.SetVersion(1.0);
  TObjectFilerObject& root = *filer.GetObject("ScanResults");
  root.WriteString("Title", Title);
  root.WriteInteger("MaxLegs", MaxLegs);
  for (const auto& r : Items_) r->SaveToObject(root);
  filer.SaveToFile(Path);
}

}  // namespace mivo
