// libRostrel.so's flat exports: UTF-8 texts in, -1 for true and 0 for false
// out, no error escaping.
#include <cstdint>
#include <string>

#include "upgrade/Rostrel.h"

#define ROSTREL_EXPORT extern "C" __attribute__((visibility("default"))) std::int32_t

namespace {

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
std::int32_t Answer(bool b) { return b ? -1 : 0; }

template <class F>
std::int32_t Guard(F&& f) {
  try {
    return Answer(f());
  } catch (...) {
    return 0;
  }
}

}  // namespace

using namespace mivo::rostrel;

ROSTREL_EXPORT KillRunningProcess(const char* name) {
  try {
    return Answer(mivo::rostrel::KillRunningProcess(Text(name)));
  } catch (...) {
    return -1;
  }
}
ROSTREL_EXPORT UpgradeFormSettings(const char* folder, const char* form) {
  return Guard([&] { return mivo::rostrel::UpgradeFormSettings(Text(folder), Text(form)); });
}
ROSTREL_EXPORT UpgradeTradeScans(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpgradeTradeScans(Text(folder)); });
}
ROSTREL_EXPORT UpgradeSystemTests(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpgradeSystemTests(Text(folder)); });
}
ROSTREL_EXPORT UpdateNavTreeDisplaySetting() {
  mivo::rostrel::UpdateNavTreeDisplaySetting();
  return -1;
}
ROSTREL_EXPORT UpdateFilesLocations(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpdateFilesLocations(Text(folder)); });
}
ROSTREL_EXPORT UpdateChartsExchanges(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpdateChartsExchanges(Text(folder)); });
}
ROSTREL_EXPORT UpdateQuotesExchanges(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpdateQuotesExchanges(Text(folder)); });
}
ROSTREL_EXPORT UpgradeVolatilityPlots(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpgradeVolatilityPlots(Text(folder)); });
}
ROSTREL_EXPORT UpgradeMarketScanResults(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpgradeMarketScanResults(Text(folder)); });
}
ROSTREL_EXPORT UpgradeMarketScans(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpgradeMarketScans(Text(folder)); });
}
ROSTREL_EXPORT UpgradeAlerts(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpgradeAlerts(Text(folder)); });
}
ROSTREL_EXPORT UpgradeQuoteLists(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpgradeQuoteLists(Text(folder)); });
}
ROSTREL_EXPORT UpgradeCompressions(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpgradeCompressions(Text(folder)); });
}
ROSTREL_EXPORT RenameRegistryKey(const char* oldKey, const char* newKey) {
  try {
    mivo::rostrel::RenameRegistryKey(Text(oldKey), Text(newKey));
  } catch (...) {
  }
  return -1;
}
ROSTREL_EXPORT RenameFundExperts(const char* folder) {
  return Guard([&] { return mivo::rostrel::RenameFundExperts(Text(folder)); });
}
ROSTREL_EXPORT MoveChartFiles(const char* folder, const char* productKey) {
  return Guard([&] { return mivo::rostrel::MoveChartFiles(Text(folder), Text(productKey)); });
}
ROSTREL_EXPORT MoveChartFavourites(const char* folder) {
  return Guard([&] { return mivo::rostrel::MoveChartFavourites(Text(folder)); });
}
ROSTREL_EXPORT FixSymbolRecs(const char* folder) {
  return Guard([&] { return mivo::rostrel::FixSymbolRecs(Text(folder)); });
}
