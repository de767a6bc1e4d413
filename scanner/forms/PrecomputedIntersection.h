#pragma once
// The securities common to several ticked pre-computed lists of one market.
// Each ticked list is fetched or loaded through the catalogue; the symbols
// that every list holds become the rows of a scan result. The catalogue
// replaces its entries when it reloads, so a list is always looked up again
// by market and scan name before it is used.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "scanner/ScannerResults.h"

namespace mivo {

class TCountryGroupList;
class TDownloadList;
class TScanIntersectionHandler;

// One qualifying row of a ticked list: the unit of comparison.
struct TScanSymbol {
  std::string Symbol;
  std::string Exchange;
  std::string Description;
  std::string Instrument;
  std::int32_t Occurrence = 0;
  bool Optionable = false;
  std::uint8_t ResultType = 2;
  std::uint8_t TradeType = 0;
  std::int32_t DataDate = 0;
};
using TScanSymbolList = std::vector<TScanSymbol>;

// One ticked list.
class TPScanResultItem {
public:
  TPScanResultItem();
  ~TPScanResultItem();
  TPScanResultItem(const TPScanResultItem&) = delete;
  TPScanResultItem& operator=(const TPScanResultItem&) = delete;

  std::string Caption() const { return ScanName + " (" + GroupName + ")"; }
  // Finds the list, loads or downloads its results and collects its symbols.
  void Prepare();
  void CollectSymbols();
  bool HasSymbol(const std::string& Symbol, const std::string& Exchange) const;

  std::string ScanName;
  std::string GroupName;
  bool Pending = false;
  TScanSymbolList Symbols;
  std::function<void()> OnReady;
  TScanIntersectionHandler* Owner = nullptr;
  TDownloadList* List = nullptr;  // the catalogue's, not owned

private:
  // Tells a download that ends after the item was freed not to touch it.
  std::shared_ptr<bool> Alive_;
};

class TScanIntersectionHandler {
public:
  TScanIntersectionHandler() = default;
  ~TScanIntersectionHandler();
  TScanIntersectionHandler(const TScanIntersectionHandler&) = delete;
  TScanIntersectionHandler& operator=(const TScanIntersectionHandler&) = delete;

  // Each rebinds the ticked lists when there are any.
  void SetDate(TDateTime Value);
  void SetCountry(const std::string& Name);
  void SetCatalogue(TCountryGroupList* Value);
  TDateTime Date() const { return Date_; }
  const std::string& Country() const { return Country_; }
  TCountryGroupList* Catalogue() const { return Catalogue_; }

  void AddList(const std::string& GroupName, const std::string& ScanName);
  void RemoveList(const std::string& GroupName, const std::string& ScanName);
  // Group and scan name ignoring case.
  bool Contains(const std::string& GroupName, const std::string& ScanName) const;
  bool HasLists() const { return !Items_.empty(); }
  int Count() const { return static_cast<int>(Items_.size()); }
  const TPScanResultItem* Item(int Index) const { return Items_[static_cast<std::size_t>(Index)].get(); }
  // The scan name exactly.
  bool IsPending(const std::string& ScanName) const;
  void Clear();
  // The latest list date and the joined series texts of the ticked lists.
  void UpdateTexts();
  // The rows of the first ticked list that every other one holds.
  void Intersect(TScanerResult* Into);
  // The list of that scan name in the market, as the catalogue holds it now.
  TDownloadList* FindList(const std::string& ScanName) const;

  std::string AdditionalSeries;
  std::string RemoveSeries;
  std::function<void()> OnListReady;
  std::function<void(int Index, const std::string& Caption)> OnListAdded;
  std::function<void(const std::string& Caption)> OnListRemoved;
  std::function<void(TScanIntersectionHandler* Handler)> OnListsReset;

private:
  void RebindLists();
  TDateTime Date_ = 0;
  std::string Country_;
  TCountryGroupList* Catalogue_ = nullptr;
  std::vector<std::unique_ptr<TPScanResultItem>> Items_;
};

}  // namespace mivo
