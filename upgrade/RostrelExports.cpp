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

// The document rewrites of older layouts are not part of this library yet:
// they do nothing and say so.
std::int32_t NotDone() { return 0; }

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
ROSTREL_EXPORT UpgradeTradeScans(const char*) { return NotDone(); }
ROSTREL_EXPORT UpgradeSystemTests(const char*) { return NotDone(); }
ROSTREL_EXPORT UpdateNavTreeDisplaySetting() {
  mivo::rostrel::UpdateNavTreeDisplaySetting();
  return -1;
}
ROSTREL_EXPORT UpdateFilesLocations(const char* folder) {
  return Guard([&] { return mivo::rostrel::UpdateFilesLocations(Text(folder)); });
}
ROSTREL_EXPORT UpdateChartsExchanges(const char*) { return NotDone(); }
ROSTREL_EXPORT UpdateQuotesExchanges(const char*) { return NotDone(); }
ROSTREL_EXPORT UpgradeVolatilityPlots(const char*) { return NotDone(); }
ROSTREL_EXPORT UpgradeMarketScanResults(const char*) { return NotDone(); }
ROSTREL_EXPORT UpgradeMarketScans(const char*) { return NotDone(); }
ROSTREL_EXPORT UpgradeAlerts(const char*) { return NotDone(); }
ROSTREL_EXPORT UpgradeQuoteLists(const char*) { return NotDone(); }
ROSTREL_EXPORT UpgradeCompressions(const char*) { return NotDone(); }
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
ROSTREL_EXPORT FixSymbolRecs(const char*) { return NotDone(); }
