#pragma once
// The exchange list of the symbols database: the EXCHANGE rows of one type
// as exchanges that know their zone's offset from the computer's time, with
// the market operations of the exchange-settings window and the download
// run's provider symbol-mapping request.
//
// A market is a country, "World Futures" (every futures exchange) or
// "Foreign Exchange" (every forex exchange); a country market takes the
// exchanges of that country that are not futures exchanges.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/MivoUtils.h"

namespace mivo {

class TClientExchange : public TExchange {
public:
  std::unique_ptr<TExchange> Clone() const override;
  // Stores the zone's Windows key name and, when the system's zone list
  // knows it (letter case ignored), its display name, its current bias and
  // the exchange's offset from the computer's time. An empty or unknown name
  // leaves the derived fields as they were.
  void SetTimeZone(const std::string& name) override;
};

class TClientExchangeList : public TExchangeList {
public:
  std::unique_ptr<TExchange> NewItem() const override { return std::make_unique<TClientExchange>(); }
  TClientExchange* GetItem(int index) const { return static_cast<TClientExchange*>(TExchangeList::GetItem(index)); }

  // LoadExchanges / SaveExchanges of the symbols database.
  void Load(std::int32_t exchangeType);
  void Save();

  static bool InMarket(const TExchange& exchange, const std::string& market);

  void ClassificationTypeForMarket(const std::string& market, std::string& text) const;
  void ClassificationTypeForExchange(const std::string& code, std::string& text) const;
  void DataProviderForMarket(const std::string& market, std::string& text) const;
  void SetMarketClassificationType(const std::string& market, const std::string& classType);
  void SetMarketDataProvider(const std::string& market, const std::string& provider);
  // An empty market switches every exchange of the list.
  void SetMarketInUse(const std::string& market, bool inUse);
  // -1 when the list is empty or every exchange of the market is in use;
  // otherwise how many of them are.
  std::int32_t CountMarketInUse(const std::string& market) const;
  // Never mapped (0) for exchanges without a provider or with clear set,
  // else yesterday; then Save.
  void ResetMappingDates(bool clear);
  // "YYYYMMDD", or "0" for no day.
  static std::string MappingDateText(std::int32_t day);
  void GetMappingRequest(std::string& text) const;
};

// DATA_PRO as stored (plug-in names) to and from the provider names of the list.
std::string DataProviderFromStored(const std::string& stored);
std::string DataProviderToStored(const std::string& provider);

// The data-provider plug-ins the download run knows: answers whether one of
// that exact name is registered and, if so, its option flags. Installed by the
// online services; none is registered until then.
using TDataProviderAgentLookup = std::function<bool(const std::string& name, std::uint32_t& optionFlags)>;
TDataProviderAgentLookup SetDataProviderAgentLookup(TDataProviderAgentLookup lookup);
// True when a registered agent of that name is marked as exchange provider.
bool IsExchangeDataProvider(const std::string& name);

}  // namespace mivo
