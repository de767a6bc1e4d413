#include "online/ConnectionSettings.h"

#include <cmath>
#include <limits>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// A port that is a plain decimal number, checked first with IsNumericText.
std::string CheckPort(const std::string& Port, const char* Row) {
  const std::string row(Row);
  if (Port.empty()) return "Please enter a Port Number for the " + row + " Proxy you have specified.";
  // A decimal point passes the numeric check but is no port number either.
  if (!IsNumericText(Port) || Port.find('.') != std::string::npos || Port[0] == '-')
    return "The " + row + " Proxy Port Number you have specified appears to be incorrect.\r" +
           "Please make sure this number is Numeric before continuing.";
  return {};
}

}  // namespace

std::string CheckPlainProxy(const std::string& Address, const std::string& Port, const std::string& UserName,
                            const std::string& Password) {
  if (Blank(Address)) return "Please enter a Proxy Address.";
  if (Blank(Port)) return "Please enter the Port that this Proxy Server uses.";
  if (!IsNumericText(Trimmed(Port)) || PortOfText(Port) < 0)
    return "Please enter a Numeric Port for this Proxy Server.";
  if (!Blank(Password) && Blank(UserName)) return "Please enter a Proxy User Name.";
  return {};
}

std::int32_t PortOfText(const std::string& Port) {
  double v = 0;
  if (!TryStrToFloat(Trimmed(Port), v) || !std::isfinite(v)) return 0;
  v = std::trunc(v);
  if (v < 0) return -1;
  if (v > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<std::int32_t>(v);
}

TProxySettingsValues AdvancedResults(const TProxySettingsValues& Current, bool ProxyChecked, const std::string& Address,
                                     const std::string& Port, const std::string& UserName, const std::string& Password,
                                     bool Passive) {
  TProxySettingsValues r = Current;
  r.ProxyAccess = ProxyChecked;
  if (ProxyChecked) {
    r.ProxyUserName = Trimmed(UserName);
    r.ProxyPassword = Trimmed(Password);
    if (r.AdvancedProxy) {
      // The box shows a hint then, never an address.
      r.ProxyAddress.clear();
      r.ProxyPort = 0;
    } else {
      r.ProxyAddress = Address;
      r.ProxyPort = PortOfText(Port);
      r.FTPProxyAddress.clear();
      r.FTPProxyPort = 0;
      r.HTTPProxyAddress.clear();
      r.HTTPProxyPort = 0;
    }
  } else {
    r.AdvancedProxy = false;
    r.ProxyAddress.clear();
    r.ProxyUserName.clear();
    r.ProxyPassword.clear();
    r.ProxyPort = 0;
    r.FTPProxyAddress.clear();
    r.FTPProxyPort = 0;
    r.HTTPProxyAddress.clear();
    r.HTTPProxyPort = 0;
  }
  r.Passive = Passive;
  r.NoPing = true;
  return r;
}

std::string CheckProtocolProxies(const std::string& FTPAddress, const std::string& FTPPort,
                                 const std::string& HTTPAddress, const std::string& HTTPPort) {
  if (!FTPAddress.empty()) {
    std::string m = CheckPort(FTPPort, "FTP");
    if (!m.empty()) return m;
  }
  if (!HTTPAddress.empty()) {
    std::string m = CheckPort(HTTPPort, "HTTP");
    if (!m.empty()) return m;
  }
  return {};
}

std::string CheckServerDetails(const std::string& Address) {
  return Address.empty() ? "Please enter an Address for this Server." : std::string();
}

std::string CheckDialUpChoice(int EntryCount, bool EntrySelected) {
  if (EntryCount == 0)
    return "Please add a New Dial-Up Networking Connection and select it from the list before clicking on OK.";
  if (!EntrySelected) return "Please select a Dial-Up Networking Connection from the list before clicking on OK.";
  return {};
}

std::string CheckConnectionChoice(bool Modem, const std::string& Entry) {
  return Modem && Entry.empty() ? "Please Select a Dialup Connection to use." : std::string();
}

TProxySettingsValues StoredProxySettings(TMIVOKelvarnSettings& S) {
  TProxySettingsValues v;
  v.ProxyAccess = S.GetUseProxy();
  v.AdvancedProxy = S.GetProxyAdvanced();
  v.ProxyAddress = S.GetProxyAddress();
  v.ProxyUserName = S.GetProxyUsername();
  v.ProxyPassword = S.GetProxyPassword();
  v.ProxyPort = S.GetProxyPort();
  v.FTPProxyAddress = S.GetProxyFTPAddress();
  v.FTPProxyPort = S.GetProxyFTPPort();
  v.HTTPProxyAddress = S.GetProxyHTTPAddress();
  v.HTTPProxyPort = S.GetProxyHTTPPort();
  v.Passive = S.GetPassive();
  v.NoPing = S.GetNoServerPing();
  v.UseHTTP = S.GetUseHTTP();
  return v;
}

void StoreProxySettings(TMIVOKelvarnSettings& S, const TProxySettingsValues& v) {
  S.SetUseProxy(v.ProxyAccess);
  S.SetProxyAdvanced(v.AdvancedProxy);
  S.SetProxyAddress(v.ProxyAddress);
  S.SetProxyUsername(v.ProxyUserName);
  S.SetProxyPassword(v.ProxyPassword);
  S.SetProxyPort(v.ProxyPort);
  S.SetProxyFTPAddress(v.FTPProxyAddress);
  S.SetProxyFTPPort(v.FTPProxyPort);
  S.SetProxyHTTPAddress(v.HTTPProxyAddress);
  S.SetProxyHTTPPort(v.HTTPProxyPort);
  S.SetPassive(v.Passive);
  S.SetNoServerPing(v.NoPing);
  S.SetUseHTTP(v.UseHTTP);
}

}  // namespace mivo
