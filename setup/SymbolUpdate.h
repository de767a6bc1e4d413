#pragma once
// The symbol update of the data-on-demand service, without windows: the
// groups the user chose (instrument by market), the date of each group's
// last update, the symbol-search request built from them and the writing of
// a reply into the symbols tables. The symbol maintenance wizard, the
// start-up wizard and the download run share it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/SymbolListUnit.h"
#include "database/SymbolsClassificationTypes.h"
#include "watchlists/UpdateDates.h"

namespace mivo {

class TClientExchangeList;
class TObjectFilerObject;

// One chosen group.
struct TSymbolGroup {
  std::string Instrument;
  std::string Country;
  std::string Exchange;
};

// The chosen groups, each once, in the order they were chosen.
class TSymbolGroupSelection {
public:
  // The groups a market stands for: "Foreign Exchange" is Forex, "World
  // Futures" Future (no country); any other market Stock and Index of that
  // country, and CFD as well for every market (cfdEverywhere) or for
  // "Australia" only.
  static std::vector<TSymbolGroup> MarketGroups(const std::string& market, bool cfdEverywhere);
  void AddMarket(const std::string& market, bool cfdEverywhere);
  void RemoveMarket(const std::string& market);
  bool HasMarket(const std::string& market) const;
  void AddGroup(const TSymbolGroup& group);
  void RemoveGroup(const TSymbolGroup& group);
  bool HasGroup(const TSymbolGroup& group) const;
  // Sorted, each once: the countries, "World Futures", "Foreign Exchange".
  std::vector<std::string> Markets() const;
  const std::vector<TSymbolGroup>& Groups() const { return groups_; }
  bool Empty() const { return groups_.empty(); }
  void Clear() { groups_.clear(); }

  // One opening row per group for the request's S1 part; with
  // classifications, rows with an instrument also ask for them.
  std::string RequestRows(const TUpdateDateList& dates, bool withClassifications) const;
  // Every group gets the day; as a classification date under the
  // instrument followed by "SMB_CLASS".
  void SetUpdateDates(TUpdateDateList& dates, std::int32_t day, bool classification) const;

  // As "ClassificationNode" leaves: market roots with one child per group.
  void SaveToFiler(TObjectFilerObject& object) const;
  void LoadFromFiler(const TObjectFilerObject& object);

private:
  std::vector<TSymbolGroup> groups_;
};

// The market of a group as the choosers show it.
std::string MarketOfGroup(const TSymbolGroup& group);

// The choices the request and the writing follow.
struct TSymbolUpdateOptions {
  bool RefreshAll = false;
  bool RefreshOptions = false;
  bool RemoveExpired = false;
  bool FuturesRoot = false;
};

inline constexpr const char* kFuturesRootRow =
    "<r co=\"\" s=\"\" e=\"\" inst=\"FuturesRoot\" st=\"0\" sb=\"0\" md=\"0\">";

// The whole request of the maintenance wizard: rows, the futures-root row
// when asked for (or when none is stored), then the provider rows of the
// exchange list in S2.
std::string BuildSymbolRequest(const TSymbolGroupSelection& selection, const TUpdateDateList& dates,
                               bool futuresRootRow, const TClientExchangeList& exchanges);

// Before the request: "Refresh all Symbols" forgets every date (exchanges
// saved), "Refresh all Option Symbols" the option dates.
void PrepareSymbolUpdate(const TSymbolUpdateOptions& options, TUpdateDateList& dates, TClientExchangeList& exchanges);

// What the symbol-search worker brought back.
struct TSymbolUpdateResults {
  TSymbolListEx Symbols;
  TSymbolListEx Mappings;
  TFutureListEx FuturesRoots;
  TSymbolClassificationList Classifications;
  void Clear() {
    Symbols.Clear();
    Mappings.Clear();
    FuturesRoots.Clear();
    Classifications.Clear();
  }
};

// Writes a successful reply into the symbols tables and answers the
// result text ("n Symbols have been added (or updated) ...").
std::string WriteSymbolUpdate(const TSymbolUpdateOptions& options, const TSymbolUpdateResults& results,
                              std::int32_t day, const TSymbolGroupSelection& selection, TUpdateDateList& dates,
                              TClientExchangeList& exchanges);

// The start-up wizard's writing: symbols, mappings (the last one closing the
// batch) and futures roots; the day becomes each group's update date.
void WriteStartUpSymbols(const TSymbolUpdateResults& results, std::int32_t day,
                         const TSymbolGroupSelection& selection, TUpdateDateList& dates);

// The form-settings entry both wizards keep their choice under.
inline constexpr const char* kMaintainSymbolsEntry = "TfrmMaintainSymbolsWizard";
void LoadSymbolChoice(const std::string& programFolder, TSymbolGroupSelection& selection, TUpdateDateList& dates);
void SaveSymbolChoice(const std::string& programFolder, const TSymbolGroupSelection& selection,
                      const TUpdateDateList& dates);

inline constexpr const char* kSymbolUpdateFailed =
    "An error has occured during symbol update.  Symbols have not been updated";
inline constexpr const char* kSymbolSearchTimedOut = "The Search has timed out on the server.\r\r";

}  // namespace mivo
