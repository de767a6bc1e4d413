#include "portfolio/TransBaseLists.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/Formatting.h"
#include "portfolio/PortfolioModelText.h"
#include "portfolio/TradeDetailBase.h"

namespace mivo {

using namespace portfolio_text;

namespace {

bool IsFuture(const TTransBase& t) { return InstrumentTypeFromText(t.GetInstrument()) == itFuture; }

}  // namespace

// ---------------------------------------------------------------------------
// Orders

int CompareTransIDs(std::int32_t a, std::int32_t b) {
  if (a < 0 && b < 0) return b < a ? -1 : b > a ? 1 : 0;
  if (a < 0 && b >= 0) return 1;
  if (a >= 0 && b < 0) return -1;
  return a < b ? -1 : a > b ? 1 : 0;
}

int CompareByDate(TTransBase* a, TTransBase* b) {
  const int da = DayNumber(a->GetFillDate()), db = DayNumber(b->GetFillDate());
  if (da != db) return da < db ? -1 : 1;
  return CompareTransIDs(a->GetTransID(), b->GetTransID());
}

int CompareBySymbol(TTransBase* a, TTransBase* b) {
  const int c = CompareText(a->GetSymbolCode(), b->GetSymbolCode());
  if (c != 0) return c;
  return CompareByDate(a, b);
}

int CompareByStrike(TTransBase* a, TTransBase* b) {
  const std::int32_t sa = Whole(a->GetStrikePrice()), sb = Whole(b->GetStrikePrice());
  if (sa != sb) return sa < sb ? -1 : 1;
  const int c = CompareText(a->GetSymbolCode(), b->GetSymbolCode());
  if (c != 0) return c;
  return CompareTransIDs(a->GetTransID(), b->GetTransID());
}

// ---------------------------------------------------------------------------
// Lists

TTransBase* TTransBaseList::GetItem(int index) const {
  CheckListIndex(index, Count());
  return items_[index];
}

int TTransBaseList::Add(TTransBase* t) {
  items_.push_back(t);
  return Count() - 1;
}

int TTransBaseList::IndexOf(const TTransBase* t) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == t) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::Remove(TTransBase* t) {
  const int at = IndexOf(t);
  if (at >= 0) items_.erase(items_.begin() + at);
  return at;
}

TTransBase* TTransBaseList::Extract(int index) {
  CheckListIndex(index, Count());
  TTransBase* t = items_[index];
  items_.erase(items_.begin() + index);
  return t;
}

void TTransBaseList::Delete(int index) {
  TTransBase* t = Extract(index);
  if (OwnsObjects) delete t;
}

void TTransBaseList::Clear() {
  std::vector<TTransBase*> gone;
  gone.swap(items_);
  if (OwnsObjects)
    for (TTransBase* t : gone) delete t;
}

void TTransBaseList::SetOwner(TPortfolioBase* owner) {
  for (TTransBase* t : items_) t->Owner = owner;
}

void TTransBaseList::ClearCurrentPrices() {
  for (TTransBase* t : items_) t->SetCurrentPrice(0);
}

void TTransBaseList::Sort(int (*compare)(TTransBase*, TTransBase*)) {
  std::stable_sort(items_.begin(), items_.end(), [&](TTransBase* a, TTransBase* b) { return compare(a, b) < 0; });
}

int TTransBaseList::AddSorted(TTransBase* t) {
  const int at = IndexOf(t);
  if (at >= 0) return at;
  const int added = Add(t);
  RecalculateRunningCash();
  return added;
}

int TTransBaseList::AddSorted(std::unique_ptr<TTransBase> t) { return AddSorted(t.release()); }

bool TTransBaseList::AddAll(const TTransBaseList& list) {
  for (TTransBase* t : list.items_) AddSorted(t);
  return true;
}

void TTransBaseList::ClearWithOwnership(bool owns) {
  const bool kept = OwnsObjects;
  OwnsObjects = owns;
  Clear();
  OwnsObjects = kept;
}

int TTransBaseList::IndexOfTransID(std::int32_t id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->GetTransID() == id) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::IndexOfLegID(std::int32_t id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->GetLegID() == id) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::IndexOfFillDate(TDateTime date) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->GetFillDate() == date) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::IndexOfSymbol(const TSymbolRec& symbol) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameSymbol(items_[i]->Stored().Symbol, symbol)) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::IndexOfUnlocked(const TSymbolRec& symbol) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameSymbol(items_[i]->Stored().Symbol, symbol) && !items_[i]->GetLocked()) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::CountOfSymbol(const TSymbolRec& symbol) const {
  int n = 0;
  for (TTransBase* t : items_) n += SameSymbol(t->Stored().Symbol, symbol);
  return n;
}

int TTransBaseList::LockedCountOfSymbol(const TSymbolRec& symbol) const {
  int n = 0;
  for (TTransBase* t : items_) n += SameSymbol(t->Stored().Symbol, symbol) && t->GetLocked();
  return n;
}

std::vector<std::int32_t> TTransBaseList::IDsOfSymbol(const TSymbolRec& symbol) const {
  std::vector<std::int32_t> ids;
  for (TTransBase* t : items_)
    if (SameSymbol(t->Stored().Symbol, symbol)) ids.push_back(t->GetTransID());
  return ids;
}

bool TTransBaseList::AllSameSymbol() const {
  if (items_.empty()) return false;
  for (TTransBase* t : items_)
    if (!SameSymbol(t->Stored().Symbol, items_[0]->Stored().Symbol)) return false;
  return true;
}

TDateTime TTransBaseList::EarliestFillDate() const {
  if (items_.empty()) return 0;
  TDateTime d = items_[0]->GetFillDate();
  for (TTransBase* t : items_) d = std::min(d, t->GetFillDate());
  return d;
}

TDateTime TTransBaseList::LatestFillDate() const {
  if (items_.empty()) return 0;
  TDateTime d = items_[0]->GetFillDate();
  for (TTransBase* t : items_) d = std::max(d, t->GetFillDate());
  return d;
}

std::int32_t TTransBaseList::NetQuantity(const TSymbolRec& symbol, int& lockedCount) const {
  std::int32_t net = 0;
  lockedCount = 0;
  for (TTransBase* t : items_) {
    if (!SameSymbol(t->Stored().Symbol, symbol)) continue;
    if (t->GetLocked()) ++lockedCount;
    if (t->GetTransType() == ttBuy) net += Whole(t->GetFillQuantity());
    if (t->GetTransType() == ttSell) net -= Whole(t->GetFillQuantity());
  }
  return net;
}

double TTransBaseList::SumColumn(int column, bool isSigned, double factor) const {
  if (column == mdfTranCount) return Count();
  double sum = 0;
  for (TTransBase* t : items_) {
    const double v = t->GetColumnValue(column);
    if (isSigned && t->GetTransType() == ttBuy)
      sum -= factor * v;
    else if (isSigned && t->GetTransType() == ttSell)
      sum += factor * v;
    else
      sum += v;
  }
  return sum;
}

TDateTime TTransBaseList::NearestOpenExpiry() const {
  TDateTime best = 0;
  bool found = false;
  for (TTransBase* t : items_) {
    const TDateTime expiry = t->GetExpiry();
    if (expiry == -1) continue;
    int locked = 0;
    if (NetQuantity(t->Stored().Symbol, locked) == 0) continue;
    const TDateTime whole = DayNumber(expiry);
    if (!found || whole < best) best = whole;
    found = true;
  }
  return found ? best : 0;
}

void TTransBaseList::NearestExpirySymbol(TSymbolRec& rec) const {
  ClearSymbolRec(rec);
  TTransBase* best = nullptr;
  for (TTransBase* t : items_)
    if (!best || t->GetExpiry() < best->GetExpiry()) best = t;
  if (best) best->GetRootProductSymbol(rec);
}

void TTransBaseList::SortByDateWithinSymbol() {
  for (std::size_t i = 0; i < items_.size(); ++i)
    for (std::size_t j = i + 1; j < items_.size(); ++j)
      if (SameSymbol(items_[i]->Stored().Symbol, items_[j]->Stored().Symbol) &&
          items_[j]->GetFillDate() < items_[i]->GetFillDate())
        std::swap(items_[i], items_[j]);
}

void TTransBaseList::AssignExitFlags() {
  std::vector<bool> processed(items_.size(), false);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (processed[i]) continue;
    TTransBase* first = items_[i];
    if (first->GetFillQuantity() == 0) continue;
    processed[i] = true;
    first->Stored().Exit = false;
    int direction = first->GetTransType();
    std::int64_t open = std::llround(first->GetFillQuantity());
    for (std::size_t j = i + 1; j < items_.size() && open != 0; ++j) {
      if (processed[j]) continue;
      TTransBase* t = items_[j];
      if (!SameSymbol(t->Stored().Symbol, first->Stored().Symbol)) continue;
      processed[j] = true;
      const std::int64_t q = std::llround(t->GetFillQuantity());
      if (t->GetTransType() == direction) {
        t->Stored().Exit = false;
        open += q;
      } else {
        t->Stored().Exit = true;
        open -= q;
        if (open < 0) {
          // The position turned: the rest opens the other way.
          direction = t->GetTransType();
          open = -open;
        }
      }
    }
  }
}

void TTransBaseList::RecalculateRunningCash() {
  Sort(CompareByDate);
  double sum = 0;
  for (TTransBase* t : items_) {
    switch (t->GetTransType()) {
      case ttBuy:
        sum -= t->GetTotal();
        break;
      case ttSell:
      case ttCashIn:
      case ttCashOut:
      case ttDividendIncome:
      case ttInterestIncome:
      case ttInterestExpense:
        sum += t->GetTotal();
        break;
      default:
        break;
    }
    t->RunningCash = sum;
  }
}

namespace {

struct TEntryData {
  std::int32_t TransID = -1;
  TDateTime FillDate = 0;
  std::int32_t Quantity = 0;
  TSymbolRec Symbol;
  long double Cost = 0;
  double Brokerage = 0;
};

struct TEntryDataList {
  TSymbolRec Symbol;
  std::vector<TEntryData> Lots;
};

}  // namespace

void TTransBaseList::CalculateGains(int lotMethod) {
  std::vector<TEntryDataList> lists;
  auto listOf = [&](const TSymbolRec& symbol) -> TEntryDataList* {
    for (TEntryDataList& l : lists)
      if (SameSymbol(l.Symbol, symbol)) return &l;
    return nullptr;
  };
  for (TTransBase* t : items_) {
    t->MatchedCost = 0;
    t->RealisedProfit = 0;
    t->OpenQuantity = 0;
    if (t->IsExit()) continue;
    TEntryData lot;
    lot.TransID = t->GetTransID();
    lot.FillDate = t->GetFillDate();
    lot.Quantity = Whole(t->GetFillQuantity());
    lot.Symbol = t->Stored().Symbol;
    if (t->GetTransType() == ttBuy) {
      lot.Cost = -static_cast<long double>(t->GetValue());
      lot.Brokerage = -t->GetBrokerage();
    } else if (t->GetTransType() == ttSell) {
      lot.Cost = t->GetValue();
      lot.Brokerage = t->GetBrokerage();
    }
    TEntryDataList* l = listOf(lot.Symbol);
    if (!l) {
      lists.push_back(TEntryDataList{lot.Symbol, {}});
      l = &lists.back();
    }
    l->Lots.push_back(lot);
  }
  for (TEntryDataList& l : lists) {
    auto byDay = [](const TEntryData& e) { return DayNumber(e.FillDate); };
    if (lotMethod == 0)
      std::stable_sort(l.Lots.begin(), l.Lots.end(), [&](const TEntryData& a, const TEntryData& b) {
        if (byDay(a) != byDay(b)) return byDay(a) < byDay(b);
        return CompareTransIDs(a.TransID, b.TransID) < 0;
      });
    else if (lotMethod == 1)
      std::stable_sort(l.Lots.begin(), l.Lots.end(), [&](const TEntryData& a, const TEntryData& b) {
        if (byDay(a) != byDay(b)) return byDay(a) > byDay(b);
        return CompareTransIDs(a.TransID, b.TransID) < 0;
      });
  }
  for (TTransBase* t : items_) {
    if (!t->IsExit()) continue;
    TEntryDataList* l = listOf(t->Stored().Symbol);
    std::int32_t q = Whole(t->GetFillQuantity());
    long double matched = 0;
    bool partial = false;
    int holding = DayNumber(t->GetFillDate());
    if (l && q != 0 && !l->Lots.empty()) {
      holding = DayNumber(l->Lots.back().FillDate);
      auto note = [&](const TEntryData& lot) {
        const int day = DayNumber(lot.FillDate);
        if (day != holding) partial = true;
        holding = std::min(holding, day);
      };
      while (q > 0 && !l->Lots.empty()) {
        TEntryData& lot = l->Lots.back();
        if (lot.Quantity <= q) {
          matched += lot.Cost + lot.Brokerage;
          note(lot);
          q -= lot.Quantity;
          l->Lots.pop_back();
        } else {
          const long double share = static_cast<long double>(q) / lot.Quantity;
          const long double cost = lot.Cost * share;
          const long double brokerage = lot.Brokerage * share;
          matched += cost + brokerage;
          lot.Cost -= cost;
          lot.Brokerage -= static_cast<double>(brokerage);
          lot.Quantity -= q;
          note(lot);
          q = 0;
        }
      }
    }
    t->MatchedCost = static_cast<double>(matched);
    t->PartialHolding = partial;
    t->DaysHeld = DayNumber(t->GetFillDate()) - holding;
    if (t->GetTransType() == ttSell)
      t->RealisedProfit = (t->GetValue() - t->GetBrokerage()) - std::fabs(t->MatchedCost);
    else if (t->GetTransType() == ttBuy)
      // Short side: the entries' proceeds net of their brokerage, less the
      // cost of buying back with its brokerage.
      t->RealisedProfit = t->MatchedCost - (t->GetValue() + t->GetBrokerage());
    if (IsFuture(*t)) t->MatchedCost = 0;
  }
  const int today = DayNumber(Today());
  for (TEntryDataList& l : lists)
    for (const TEntryData& lot : l.Lots) {
      const int at = IndexOfTransID(lot.TransID);
      if (at < 0) continue;
      TTransBase* t = items_[at];
      if (!IsFuture(*t)) t->MatchedCost = static_cast<double>(lot.Cost);
      if (t->GetTransType() == ttBuy) t->MatchedCost += lot.Brokerage;
      if (t->GetTransType() == ttSell) t->MatchedCost -= lot.Brokerage;
      t->OpenQuantity = lot.Quantity;
      t->DaysHeld = today - DayNumber(t->GetFillDate());
    }
}

void TTransBaseList::RefreshOptionValues(int flags) {
  for (TTransBase* t : items_) t->RefreshOptionValues(flags);
}

void TTransBaseStoreList::AttachObserverToAll(IObserver* observer) {
  for (TTransBase* t : Items()) t->AttachObserver(observer);
}

void TTransBaseStoreList::DetachObserverFromAll(IObserver* observer) {
  for (TTransBase* t : Items()) t->DetachObserver(observer);
}

bool TTransBaseStoreList::AnyAwaitingQuote() const {
  for (TTransBase* t : Items())
    if (t->AwaitingQuote) return true;
  return false;
}

void TTransBaseStoreList::SetCurrentPrices(TDateTime /*date*/) {
  for (TTransBase* t : Items()) t->SetCurrentPrice(0);
}

// ---------------------------------------------------------------------------
// Split factors

namespace {
std::int64_t NextFactorsVersion() {
  static std::int64_t stamp = 0;
  return ++stamp;
}
}  // namespace

void TSplitTransactionList::AddSplit(TTransBase* t) {
  if (IndexOf(t) < 0) Add(t);
  Sort(CompareBySymbol);
  RecalculateFactors();
}

void TSplitTransactionList::RemoveSplit(TTransBase* t) {
  Remove(t);
  RecalculateFactors();
}

void TSplitTransactionList::Rebuild(const TTransBaseList& store) {
  Clear();
  for (TTransBase* t : store.Items())
    if (t->GetTransType() == ttStockSplit) Add(t);
  Sort(CompareBySymbol);
  RecalculateFactors();
}

void TSplitTransactionList::SetAsOfDate(TDateTime date) {
  if (date == AsOfDate) return;
  AsOfDate = date;
  RecalculateFactors();
}

void TSplitTransactionList::RecalculateFactors() {
  double f = 1;
  std::string symbol;
  bool first = true;
  for (int i = Count() - 1; i >= 0; --i) {
    TTransBase* t = GetItem(i);
    if (first || t->GetSymbolCode() != symbol) f = 1;
    first = false;
    symbol = t->GetSymbolCode();
    if (t->GetFillDate() > AsOfDate) continue;
    // A ratio with no old quantity would make every price infinite.
    if (t->GetOldQuantity() != 0 && t->GetFillQuantity() != 0) f = f * t->GetFillQuantity() / t->GetOldQuantity();
    t->SplitFactor = f;
  }
  FactorsVersion = NextFactorsVersion();
}

int TSplitTransactionList::IndexOfSymbolCode(const std::string& code) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetSymbolCode() == code) return i;
  return -1;
}

double TSplitTransactionList::GetFactor(const std::string& symbolCode, TDateTime date) const {
  if (date > AsOfDate) return 1;
  for (int i = IndexOfSymbolCode(symbolCode); i >= 0 && i < Count(); ++i) {
    TTransBase* t = GetItem(i);
    if (t->GetSymbolCode() != symbolCode || t->GetFillDate() > AsOfDate) break;
    if (t->GetFillDate() >= date) return t->SplitFactor;
  }
  return 1;
}

}  // namespace mivo
