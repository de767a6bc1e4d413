#include "research/FutureChains.h"

#include <algorithm>

namespace mivo {

const char* const kFutureChainsTabs[kFutureChainsTabCount] = {
    "Full List", "Stock Index", "Commodity Index", "Currencies", "Energies", "Financials",
    "Grains",    "Meats",       "Metals",          "Softs",      "Individual Share Futures"};
const char* const kFutureChainsSectors[kFutureChainsTabCount] = {
    "", "Stock Index", "Commodity Index", "Currencies", "Energies", "Financials",
    "Grains", "Meats", "Metals", "Softs", "Share Futures"};

namespace {
bool Has(const std::string& Text, const char* Part) { return Text.find(Part) != std::string::npos; }
}  // namespace

bool FutureContractExcluded(const TFutureChainsFlags& F, const TSymbolRecEx& C) {
  const std::string& s = C.Symbol;
  const std::string& d = C.Description;
  if (!F.Spot && Has(s, "Spot") && !Has(s, "SpotV")) return true;
  if (!F.SpotV && Has(s, "SpotV")) return true;
  if (!F.Gann && Has(s, "Gann")) return true;
  if (!F.Cash && Has(s, "Cash")) return true;
  if (!F.Day && Has(d, "(Day)")) return true;
  if (!F.Night && Has(d, "(Night)")) return true;
  if (!F.FullSession && !Has(d, "(Day)") && !Has(d, "(Night)")) return true;
  return false;
}

TFuturesSectorMap BuildFuturesSectorMap(const std::vector<std::string>& Groups,
                                        const std::function<std::vector<std::string>(const std::string&)>& RootsOf) {
  TFuturesSectorMap map;
  for (const std::string& g : Groups)
    if (g != "Industrials" && g != "Food Stuffs") map.emplace(g, RootsOf(g));
  std::vector<std::string> softs;
  for (const char* merged : {"Industrials", "Food Stuffs"})
    if (std::find(Groups.begin(), Groups.end(), merged) != Groups.end())
      for (const std::string& k : RootsOf(merged)) softs.push_back(k);
  // A sector of the table named "Softs" wins.
  if (!softs.empty()) map.emplace("Softs", std::move(softs));
  return map;
}

void SortByExpiry(std::vector<TSymbolRecEx>& Contracts) {
  std::stable_sort(Contracts.begin(), Contracts.end(), [](const TSymbolRecEx& a, const TSymbolRecEx& b) {
    if ((a.ExpiryDate == 0) != (b.ExpiryDate == 0)) return b.ExpiryDate == 0;
    return a.ExpiryDate < b.ExpiryDate;
  });
}

int FrontMonthIndex(const std::vector<TSymbolRecEx>& Contracts, TDateTime Now) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(Contracts.size()); ++i) {
    const TDateTime e = Contracts[static_cast<std::size_t>(i)].ExpiryDate;
    if (e <= Now || e >= 4294967295.0) continue;
    if (best < 0 || e < Contracts[static_cast<std::size_t>(best)].ExpiryDate) best = i;
  }
  return best;
}

void AddRootRows(const std::vector<TSymbolRecEx>& Sorted, const TFutureChainsFlags& Flags, TDateTime Now,
                 std::vector<TFutureChainRow>& Front, std::vector<TFutureChainRow>& Open) {
  const int front = FrontMonthIndex(Sorted, Now);
  if (front < 0) return;
  // A front month the flags exclude leaves the whole root out, so its other
  // contracts never appear under the next root's row.
  const TSymbolRecEx& f = Sorted[static_cast<std::size_t>(front)];
  if (f.Symbol.empty() || FutureContractExcluded(Flags, f)) return;
  const int n = static_cast<int>(Front.size());
  for (int i = 0; i < static_cast<int>(Sorted.size()); ++i) {
    const TSymbolRecEx& c = Sorted[static_cast<std::size_t>(i)];
    if (c.Symbol.empty() || FutureContractExcluded(Flags, c)) continue;
    if (i == front) Front.push_back({c, 0});
    Open.push_back({c, n});
  }
}

std::string FutureChainsPriceText(double Value, const TFormatSettings& Fs) {
  const std::string text = FormatFloat("0.000#", Value, Fs);
  return Value > 0 ? "+" + text : text;
}

std::string FutureChainsMonthText(TDateTime Expiry, const TFormatSettings& Fs) {
  if (Expiry == 0) return "-";
  return FormatDateTime("mmm yy", Expiry, Fs);
}

std::string FutureOptionRoot(const std::string& Symbol) { return "@" + Symbol.substr(0, Symbol.find('-')); }

}  // namespace mivo
