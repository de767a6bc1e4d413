#pragma once
// Where the options broker's services are: one https address kept in the
// settings store under "Brokers\Tolvane", read by the broker's web-service
// shim on every call and edited on the Brokers page of the settings window.
// Header only: the shim is a plug-in that links the platform layer alone.
#include <cctype>
#include <string>

#include "platform/Registry.h"

namespace mivo {

inline constexpr char kBrokersDevelopmentKey[] = "\\Software\\MIVO\\Brokers\\IsDevelopment";
inline constexpr char kBrokerShimKey[] = "\\Software\\MIVO\\Brokers\\Tolvane";

inline constexpr char kBrokerServiceNotConfigured[] =
    "The broker's service address is not configured. Enter the broker's https address on the Brokers page of "
    "File > Settings.";
inline constexpr char kBrokerServiceNotHttps[] =
    "The broker's service address must begin with https://; the broker is reached over https only.";
inline constexpr char kBrokerServiceMalformed[] =
    "The broker's service address must be https:// followed by a host and an optional port, such as "
    "https://broker.example.com:443; the broker is reached over https only.";

// The development server's value while the key "Brokers\IsDevelopment" exists.
inline bool IsBrokerDevelopmentServer() {
  platform::TRegistry reg;
  return reg.KeyExists(kBrokersDevelopmentKey);
}
inline const char* BrokerServiceValueName() {
  return IsBrokerDevelopmentServer() ? "DevelopmentServer" : "ProductionServer";
}

struct TBrokerServiceAddress {
  std::string HostPort;  // host with an optional port; empty when none or refused
  std::string Error;     // why the text was refused; empty otherwise
};

// A typed or stored address: "https://host[:port]" (a closing "/" allowed)
// or the bare "host[:port]" the store keeps; an empty text is no address.
inline TBrokerServiceAddress ParseBrokerServiceAddress(std::string Text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!Text.empty() && blank(Text.front())) Text.erase(Text.begin());
  while (!Text.empty() && blank(Text.back())) Text.pop_back();
  TBrokerServiceAddress out;
  if (Text.empty()) return out;
  std::string lower;
  for (unsigned char c : Text) lower += static_cast<char>(std::tolower(c));
  const std::string https = "https://";
  if (lower.rfind(https, 0) == 0) {
    Text.erase(0, https.size());
    if (!Text.empty() && Text.back() == '/') Text.pop_back();
  } else if (lower.find("://") != std::string::npos) {
    out.Error = kBrokerServiceNotHttps;
    return out;
  }
  bool ok = !Text.empty();
  for (unsigned char c : Text)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) ok = false;
  if (!ok) {
    out.Error = kBrokerServiceMalformed;
    return out;
  }
  out.HostPort = Text;
  return out;
}

// The stored value the shim uses now; empty when there is none.
inline std::string ReadBrokerServiceAddress() {
  platform::TRegistry reg;
  const std::string name = BrokerServiceValueName();
  try {
    if (reg.OpenKeyReadOnly(kBrokerShimKey) && reg.ValueExists(name)) return reg.ReadString(name);
  } catch (const std::exception&) {
  }
  return {};
}

// Stores the host and port where the shim's next call looks.
inline void WriteBrokerServiceAddress(const std::string& HostPort) {
  platform::TRegistry reg;
  const std::string name = BrokerServiceValueName();
  if (reg.OpenKey(kBrokerShimKey, true)) reg.WriteString(name, HostPort);
}

}  // namespace mivo
