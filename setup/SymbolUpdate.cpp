#include "setup/SymbolUpdate.h"

#include <algorithm>
#include <set>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/FormSettings.h"

namespace mivo {

namespace {

bool Same(const TSymbolGroup& a, const TSymbolGroup& b) {
  return SameText(a.Instrument, b.Instrument) && SameText(a.Country, b.Country) && SameText(a.Exchange, b.Exchange);
}

constexpr const char* kClassificationSuffix = "SMB_CLASS";

}  // namespace

std::string MarketOfGroup(const TSymbolGroup& group) {
  if (SameText(group.Instrument, "Forex")) return "Foreign Exchange";
  if (SameText(group.Instrument, "Future") && group.Country.empty()) return "World Futures";
  return group.Country;
}

std::vector<TSymbolGroup> TSymbolGroupSelection::MarketGroups(const std::string& market, bool cfdEverywhere) {
  if (market == "Foreign Exchange") return {{"Forex", "", ""}};
  if (market == "World Futures") return {{"Future", "", ""}};
  std::vector<TSymbolGroup> groups{{"Stock", market, ""}, {"Index", market, ""}};
  if (cfdEverywhere || market == "Australia") groups.push_back({"CFD", market, ""});
  return groups;
}

void TSymbolGroupSelection::AddMarket(const std::string& market, bool cfdEverywhere) {
  for (const TSymbolGroup& g : MarketGroups(market, cfdEverywhere)) AddGroup(g);
}

void TSymbolGroupSelection::RemoveMarket(const std::string& market) {
  groups_.erase(std::remove_if(groups_.begin(), groups_.end(),
                               [&](const TSymbolGroup& g) { return MarketOfGroup(g) == market; }),
                groups_.end());
}

bool TSymbolGroupSelection::HasMarket(const std::string& market) const {
  return std::any_of(groups_.begin(), groups_.end(), [&](const TSymbolGroup& g) { return MarketOfGroup(g) == market; });
}

void TSymbolGroupSelection::AddGroup(const TSymbolGroup& group) {
  if (!HasGroup(group)) groups_.push_back(group);
}

void TSymbolGroupSelection::RemoveGroup(const TSymbolGroup& group) {
  groups_.erase(std::remove_if(groups_.begin(), groups_.end(), [&](const TSymbolGroup& g) { return Same(g, group); }),
                groups_.end());
}

bool TSymbolGroupSelection::HasGroup(const TSymbolGroup& group) const {
  return std::any_of(groups_.begin(), groups_.end(), [&](const TSymbolGroup& g) { return Same(g, group); });
}

std::vector<std::string> TSymbolGroupSelection::Markets() const {
  std::set<std::string> markets;
  for (const TSymbolGroup& g : groups_) markets.insert(MarketOfGroup(g));
  markets.erase("");
  return {markets.begin(), markets.end()};
}

std::string TSymbolGroupSelection::RequestRows(const TUpdateDateList& dates, bool withClassifications) const {
  std::string text;
  for (const TSymbolGroup& g : groups_)
    text += BuildRequestRow(g.Country, g.Exchange, g.Instrument, dates, withClassifications);
  return text;
}

void TSymbolGroupSelection::SetUpdateDates(TUpdateDateList& dates, std::int32_t day, bool classification) const {
  for (const TSymbolGroup& g : groups_)
    dates.SetUpdateDate(g.Country, g.Exchange, day, classification ? g.Instrument + kClassificationSuffix : g.Instrument);
}

void TSymbolGroupSelection::SaveToFiler(TObjectFilerObject& object) const {
  TClassificationNodeList roots;
  for (const TSymbolGroup& g : groups_) {
    TClassificationNode* root = roots.FindOrAddRoot(MarketOfGroup(g));
    TClassificationNode* leaf = root->Children().AddNew(g.Instrument);
    leaf->Instrument = g.Instrument;
    leaf->Country = g.Country;
    leaf->Exchange = g.Exchange;
    leaf->Level = 1;
  }
  roots.SaveToFiler(object);
}

void TSymbolGroupSelection::LoadFromFiler(const TObjectFilerObject& object) {
  groups_.clear();
  TClassificationNodeList roots;
  roots.LoadFromFiler(object);
  std::vector<TClassificationNode*> leaves;
  roots.CollectLeaves(leaves);
  for (const TClassificationNode* leaf : leaves)
    if (!leaf->Instrument.empty()) AddGroup({leaf->Instrument, leaf->Country, leaf->Exchange});
}

std::string BuildSymbolRequest(const TSymbolGroupSelection& selection, const TUpdateDateList& dates,
                               bool futuresRootRow, const TClientExchangeList& exchanges) {
  std::string criteria = selection.RequestRows(dates, true);
  if (futuresRootRow) criteria += kFuturesRootRow;
  std::string providers;
  exchanges.GetMappingRequest(providers);
  return "<?xml version=|1.0| standalone=|yes| ?><ScanParams><S1>" + criteria + "</S1><S2>" + providers +
         "</S2></ScanParams>";
}

void PrepareSymbolUpdate(const TSymbolUpdateOptions& options, TUpdateDateList& dates, TClientExchangeList& exchanges) {
  if (options.RefreshAll) {
    exchanges.ResetMappingDates(true);
    dates.Clear();
  } else if (options.RefreshOptions) {
    dates.DeleteInstrument("Option");
  }
}

std::string WriteSymbolUpdate(const TSymbolUpdateOptions& options, const TSymbolUpdateResults& results,
                              std::int32_t day, const TSymbolGroupSelection& selection, TUpdateDateList& dates,
                              TClientExchangeList& exchanges) {
  TSymbolsDatabase& db = *SymbolsDatabase;
  // 1-2.
  db.PurgeSymbols(options.RefreshAll, options.RefreshOptions, options.RemoveExpired);
  if (options.RefreshAll) db.ClearSymbolClassifications();
  // 3-5, written together: the classifications, the symbols and all but
  // the last mapping, which re-indexes the mapping table.
  const bool classifications = results.Classifications.Count() > 0;
  const int mappings = results.Mappings.Count();
  if (classifications) db.BeginSymbolClassifications();
  db.BeginSymbolUpdate();
  try {
    for (int i = 0; i < results.Classifications.Count(); ++i)
      db.SaveSymbolClassification(*results.Classifications.GetItem(i));
    for (int i = 0; i < results.Symbols.Count(); ++i) db.SaveSymbolData(*results.Symbols.GetItem(i));
    for (int i = 0; i + 1 < mappings; ++i) db.SaveSymbolMapping(*results.Mappings.GetItem(i), false);
  } catch (...) {
    db.EndSymbolUpdate();
    throw;
  }
  db.EndSymbolUpdate();
  if (classifications) {
    db.EndSymbolClassifications();
    selection.SetUpdateDates(dates, day, true);
  }
  if (mappings > 0) db.SaveSymbolMapping(*results.Mappings.GetItem(mappings - 1), true);
  // 6.
  if (options.FuturesRoot || db.GetFuturesRootCount() == 0) {
    db.ClearFuturesRoots();
    for (int i = 0; i < results.FuturesRoots.Count(); ++i) db.AddFuturesRootData(*results.FuturesRoots.GetItem(i));
    db.AddFuturesRootSymbols();
  }
  // 7-8.
  exchanges.ResetMappingDates(false);
  selection.SetUpdateDates(dates, day, false);
  // 9. The flags stay in memory: the list is not saved again here.
  const std::vector<std::string> markets = selection.Markets();
  if (!markets.empty()) {
    exchanges.SetMarketInUse("", false);
    for (const std::string& m : markets) exchanges.SetMarketInUse(m, true);
  }
  // 10.
  return std::to_string(results.Symbols.Count() + results.FuturesRoots.Count()) +
         " Symbols have been added (or updated) to your local symbols listing.";
}

void WriteStartUpSymbols(const TSymbolUpdateResults& results, std::int32_t day,
                         const TSymbolGroupSelection& selection, TUpdateDateList& dates) {
  TSymbolsDatabase& db = *SymbolsDatabase;
  for (int i = 0; i < results.Symbols.Count(); ++i) db.SaveSymbolData(*results.Symbols.GetItem(i));
  for (int i = 0; i < results.Mappings.Count(); ++i)
    db.SaveSymbolMapping(*results.Mappings.GetItem(i), i == results.Mappings.Count() - 1);
  for (int i = 0; i < results.FuturesRoots.Count(); ++i) db.AddFuturesRootData(*results.FuturesRoots.GetItem(i));
  selection.SetUpdateDates(dates, day, false);
}

void LoadSymbolChoice(const std::string& programFolder, TSymbolGroupSelection& selection, TUpdateDateList& dates) {
  std::unique_ptr<TObjectFilerObject> entry;
  try {
    entry = TFormSettings::GetSettings(kMaintainSymbolsEntry, programFolder);
  } catch (const std::exception&) {
    return;  // a damaged file gives the first-run choice
  }
  if (TObjectFilerObject* leaves = entry->Objects().FindByName("LeafNodes")) selection.LoadFromFiler(*leaves);
  if (TObjectFilerObject* d = entry->Objects().FindByName("UpdateDates")) dates.LoadFromFiler(*d);
}

void SaveSymbolChoice(const std::string& programFolder, const TSymbolGroupSelection& selection,
                      const TUpdateDateList& dates) {
  std::unique_ptr<TObjectFilerObject> entry;
  try {
    entry = TFormSettings::GetSettings(kMaintainSymbolsEntry, programFolder);
  } catch (const std::exception&) {
    entry = std::make_unique<TObjectFilerObject>(kMaintainSymbolsEntry);
  }
  selection.SaveToFiler(*entry->GetObject("LeafNodes"));
  dates.SaveToFiler(*entry->GetObject("UpdateDates"));
  TFormSettings::SaveSettings(kMaintainSymbolsEntry, *entry, programFolder);
}

}  // namespace mivo
