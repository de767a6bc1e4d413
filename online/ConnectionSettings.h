#pragma once
// The checks and value rules of the connection settings dialogs, apart from
// their widgets: each check gives the message the dialog shows, or an empty
// text when the entries pass.
#include <cstdint>
#include <string>

namespace mivo {

inline constexpr const char* kSeeAdvancedForDetails = "[See Advanced for Details]";

// The values the advanced dialog edits (the thirteen proxy and transfer settings).
struct TProxySettingsValues {
  bool ProxyAccess = false;
  bool AdvancedProxy = false;
  std::string ProxyAddress, ProxyUserName, ProxyPassword;
  std::int32_t ProxyPort = 0;
  std::string FTPProxyAddress;
  std::int32_t FTPProxyPort = 0;
  std::string HTTPProxyAddress;
  std::int32_t HTTPProxyPort = 0;
  bool Passive = true;
  bool NoPing = true;
  bool UseHTTP = true;
};

// The advanced dialog's OK checks, in order, for a checked proxy box in plain mode.
std::string CheckPlainProxy(const std::string& Address, const std::string& Port, const std::string& UserName,
                            const std::string& Password);
// The whole part of a port text that passed the numeric check ("8080.5" gives 8080).
std::int32_t PortOfText(const std::string& Port);
// The advanced dialog's results from what its controls show.
TProxySettingsValues AdvancedResults(const TProxySettingsValues& Current, bool ProxyChecked, const std::string& Address,
                                     const std::string& Port, const std::string& UserName, const std::string& Password,
                                     bool Passive);

// The per-protocol proxy dialog's checks: the FTP row first, then HTTP.
std::string CheckProtocolProxies(const std::string& FTPAddress, const std::string& FTPPort,
                                 const std::string& HTTPAddress, const std::string& HTTPPort);

std::string CheckServerDetails(const std::string& Address);

// The internet connection dialog's OK check.
std::string CheckDialUpChoice(int EntryCount, bool EntrySelected);
// The connection settings dialog's OK check.
std::string CheckConnectionChoice(bool Modem, const std::string& Entry);

class TMIVOKelvarnSettings;

// The thirteen values as the settings section Connection holds them, and
// back.
TProxySettingsValues StoredProxySettings(TMIVOKelvarnSettings& Settings);
void StoreProxySettings(TMIVOKelvarnSettings& Settings, const TProxySettingsValues& Values);

}  // namespace mivo
