#include "database/ClientExchangeUnit.h"

#include <mutex>

#include "base/Formatting.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/GpTimezone.h"

namespace mivo {

namespace {

TDataProviderAgentLookup& AgentLookupStore() {
  static TDataProviderAgentLookup lookup;
  return lookup;
}

bool ProviderRegistered(const std::string& name, std::uint32_t& flags) {
  const TDataProviderAgentLookup& lookup = AgentLookupStore();
  flags = 0;
  return lookup && lookup(name, flags);
}

}  // namespace

bool IsExchangeDataProvider(const std::string& name) {
  std::uint32_t flags = 0;
  return !name.empty() && ProviderRegistered(name, flags) && (flags & 1u) != 0;
}

TDataProviderAgentLookup SetDataProviderAgentLookup(TDataProviderAgentLookup lookup) {
  TDataProviderAgentLookup previous = std::move(AgentLookupStore());
  AgentLookupStore() = std::move(lookup);
  return previous;
}

std::string DataProviderFromStored(const std::string& stored) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"Orvalis", "MIVO"}, {"dpeSignal", "eSignal"}, {"dpBourse", "Bourse"}, {"dpReuters", "Reuters"}, {"dpNone", ""}};
  for (const auto& [plugin, provider] : kNames)
    if (SameText(stored, plugin)) return provider;
  return stored;
}

std::string DataProviderToStored(const std::string& provider) {
  if (provider == "MIVO") return "Orvalis";
  if (provider.empty()) return "dpNone";
  if (LowerCase(provider).rfind("dp", 0) == 0) return provider;
  return "dp" + provider;
}

// ---------------------------------------------------------------------------

std::unique_ptr<TExchange> TClientExchange::Clone() const {
  auto e = std::make_unique<TClientExchange>();
  e->Assign(*this);
  return e;
}

void TClientExchange::SetTimeZone(const std::string& name) {
  TimeZone = name;
  if (name.empty()) return;
  const platform::TGpRegistryTimeZone* zone = RegistryTimeZones().FindKeyName(name);
  if (!zone) return;
  TimeZoneName = zone->DisplayName();
  const TDateTime utc = platform::TimeZoneUtcNow();
  ZoneBias = zone->BiasAt(utc);
  ZoneBiasDays = ZoneBias / kMinsPerDay;
  OffsetMinutes = ZoneBias - platform::LocalBiasAt(utc);
  TimeOffset = OffsetMinutes / kMinsPerDay;
  NegTimeOffset = -TimeOffset;
}

// ---------------------------------------------------------------------------

void TClientExchangeList::Load(std::int32_t exchangeType) { SymbolsDatabase->LoadExchanges(*this, exchangeType); }

void TClientExchangeList::Save() { SymbolsDatabase->SaveExchanges(*this); }

bool TClientExchangeList::InMarket(const TExchange& exchange, const std::string& market) {
  if (market == "World Futures" && exchange.Instrument == "Future") return true;
  if (market == "Foreign Exchange" && exchange.Instrument == "Forex") return true;
  return exchange.Country == market && exchange.Instrument != "Future";
}

void TClientExchangeList::ClassificationTypeForMarket(const std::string& market, std::string& text) const {
  text.clear();
  for (int i = 0; i < Count(); ++i) {
    const TExchange* e = TExchangeList::GetItem(i);
    if (InMarket(*e, market) && !e->ClassType.empty()) {
      text = e->ClassType;
      return;
    }
  }
}

void TClientExchangeList::ClassificationTypeForExchange(const std::string& code, std::string& text) const {
  text.clear();
  for (int i = 0; i < Count(); ++i) {
    const TExchange* e = TExchangeList::GetItem(i);
    if (e->Code == code) ClassificationTypeForMarket(e->Country, text);
  }
}

void TClientExchangeList::DataProviderForMarket(const std::string& market, std::string& text) const {
  text.clear();
  for (int i = 0; i < Count(); ++i) {
    const TExchange* e = TExchangeList::GetItem(i);
    if (InMarket(*e, market) && !e->DataProvider.empty()) {
      text = e->DataProvider;
      return;
    }
  }
}

void TClientExchangeList::SetMarketClassificationType(const std::string& market, const std::string& classType) {
  for (int i = 0; i < Count(); ++i) {
    TExchange* e = TExchangeList::GetItem(i);
    if (InMarket(*e, market)) e->ClassType = classType;
  }
}

void TClientExchangeList::SetMarketDataProvider(const std::string& market, const std::string& provider) {
  for (int i = 0; i < Count(); ++i) {
    TExchange* e = TExchangeList::GetItem(i);
    if (InMarket(*e, market)) e->DataProvider = provider;
  }
}

void TClientExchangeList::SetMarketInUse(const std::string& market, bool inUse) {
  for (int i = 0; i < Count(); ++i) {
    TExchange* e = TExchangeList::GetItem(i);
    if (market.empty() || InMarket(*e, market)) e->Use = inUse;
  }
}

std::int32_t TClientExchangeList::CountMarketInUse(const std::string& market) const {
  if (Count() == 0) return -1;
  int members = 0, inUse = 0;
  for (int i = 0; i < Count(); ++i) {
    const TExchange* e = TExchangeList::GetItem(i);
    if (!InMarket(*e, market)) continue;
    ++members;
    if (e->Use) ++inUse;
  }
  return inUse == members ? -1 : inUse;
}

void TClientExchangeList::ResetMappingDates(bool clear) {
  const std::int32_t yesterday = DayNumber(SymbolsToday()) - 1;
  for (int i = 0; i < Count(); ++i) {
    TExchange* e = TExchangeList::GetItem(i);
    e->MappingsUpdated = (e->DataProvider.empty() || clear) ? 0 : yesterday;
  }
  Save();
}

std::string TClientExchangeList::MappingDateText(std::int32_t day) {
  return day > 0 ? FormatDateTime("yyyymmdd", day) : std::string("0");
}

void TClientExchangeList::GetMappingRequest(std::string& text) const {
  text.clear();
  for (int i = 0; i < Count(); ++i) {
    const TExchange* e = TExchangeList::GetItem(i);
    if (e->DataProvider.empty()) continue;
    std::uint32_t flags = 0;
    if (!ProviderRegistered(e->DataProvider, flags) || (flags & 1u) == 0) continue;
    const std::string element = "<r inst=\"" + e->Instrument + "\" dp=\"" + e->DataProvider + "\" md=\"" +
                                MappingDateText(e->MappingsUpdated) + "\">";
    if (text.find(element) == std::string::npos) text += element;
  }
}

}  // namespace mivo
