#pragma once
// Installs the Elliott-wave settings dialogs as the highlighters' property
// dialogs (start-up), and what the dialogs share.
#include <functional>
#include <string>

namespace mivo {

class TExtRegistry;

void InstallElliottWaveDialogs();

// Opens (creating) the settings key in the chart settings hive, runs Write
// and closes the key whatever happens.
void WriteDefaults(const std::string& SettingsKey, const std::function<void(TExtRegistry&)>& Write);

}  // namespace mivo
