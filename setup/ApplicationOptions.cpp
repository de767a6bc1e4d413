#include "setup/ApplicationOptions.h"

#include <cmath>
#include <cstdio>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/DataFormatLoader.h"
#include "core/GeneralUtils.h"
#include "core/VKTDataClasses.h"
#include "database/MainDatabaseUnit.h"
#include "settings/BrokerServiceAddress.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/NeighbourServices.h"

namespace mivo {


std::string LocalTaxRateText(double Rate) {
  // Twelve digits hide the binary rest of rate * 100 (7.4999... for 0.075).
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12g", Rate * 100);
  return std::string(buf) + "%";
}

double LocalTaxRateValue(const std::string& TaxName, const std::string& Shown) {
  if (TaxName.empty()) return 0;
  const std::string text = StripNumberSymbols(Shown);
  if (!IsNumericText(text)) return 0;
  double v = 0;
  if (!TryStrToFloat(text, v)) return 0;
  return v / 100;
}

// ---------------------------------------------------------------------------
// The store

void TApplicationOptionsStore::BackupSettings() { Settings.BackupSettings(); }

void TApplicationOptionsStore::SaveStartPage(const TApplicationOptionsValues& V) {
  Settings.SetDefaultStartPage(V.DefaultStartPage);
}

void TApplicationOptionsStore::ReloadLogin() { Settings.ReloadLogin(); }

void TApplicationOptionsStore::SaveDatabases(const std::vector<std::unique_ptr<TMIVODatabase>>& List) {
  Settings.SetDatabases(List);
}

void TApplicationOptionsStore::SaveExportAscii(const TApplicationOptionsValues& V) {
  Settings.SetExportAscii(V.ExportAscii);
  Settings.SetExportAsciiListing(V.ExportAscii ? V.ExportSpecifications : std::vector<std::string>());
}

void TApplicationOptionsStore::SaveConnection(const TApplicationOptionsValues& V) {
  const bool modem = V.ModemConnection && V.ModemAvailable;
  Settings.SetModemConnection(modem);
  Settings.SetDUNEntry(modem ? V.DUNEntry : std::string());
  Settings.SetAutoDisconnect(modem && V.AutoDisconnect);
  Settings.SetDisconnectExisting(modem && V.DisconnectExisting);
  Settings.SetLANConnection(!modem);
  Settings.SetUseProxy(V.UseProxy);
  Settings.SetProxyAdvanced(V.ProxyAdvanced);
  Settings.SetProxyAddress(V.ProxyAddress);
  // The settings object keeps these two in the secrets store.
  Settings.SetProxyUsername(V.ProxyUsername);
  Settings.SetProxyPassword(V.ProxyPassword);
  Settings.SetProxyPort(V.ProxyPort);
  Settings.SetProxyFTPAddress(V.ProxyFTPAddress);
  Settings.SetProxyFTPPort(V.ProxyFTPPort);
  Settings.SetProxyHTTPAddress(V.ProxyHTTPAddress);
  Settings.SetProxyHTTPPort(V.ProxyHTTPPort);
  Settings.SetPassive(V.Passive);
  Settings.SetNoServerPing(V.NoServerPing);
  Settings.SetUseHTTP(V.UseHTTP);
  StoreUpdateAddress(Settings, V.UpdateAddress);
}

void TApplicationOptionsStore::SaveServers(const std::vector<TOptionsServer>& Servers) { SaveServerTable(Servers); }

void TApplicationOptionsStore::SaveNavigationBar(const TApplicationOptionsValues& V) {
  Settings.SetNavOpenInChartWindow(V.ChartWindow);
  Settings.SetNavOpenInWatchList(V.WatchList);
  if (Settings.GetSymbolTreeDisplay() != V.SymbolTreeDisplay) ClearSymbolTreeCache();
  Settings.SetSymbolTreeDisplay(V.SymbolTreeDisplay);
  Settings.SetSymbolTreeInstruments(V.SymbolTreeInstruments);
}

void TApplicationOptionsStore::SaveGeneral(const TApplicationOptionsValues& V) {
  Settings.SetRunAfterDownload(V.RunAfterDownload);
  Settings.SetAlwaysUseDefaultTemplate(V.AlwaysUseDefaultTemplate);
  Settings.SetBaseCurrency(V.BaseCurrency);
  Settings.SetLocalTaxName(V.LocalTaxName);
  Settings.SetLocalTaxRate(LocalTaxRateValue(V.LocalTaxName, V.LocalTaxRate));
  Settings.SetLoadMRUSymbol(V.LoadMRUSymbol);
  Settings.SetShowStartPage(V.ShowStartPage);
  Settings.SetRunUpdateManagerEvery(V.RunUpdateManagerEvery < 0 ? 0 : V.RunUpdateManagerEvery);
}

namespace {
std::int32_t IntOf(const std::string& Text, std::int32_t Default) {
  try {
    return static_cast<std::int32_t>(std::stol(Text));
  } catch (...) {
    return Default;
  }
}
}  // namespace

void TApplicationOptionsStore::SaveRemoteData(const TApplicationOptionsValues& V) {
  Settings.SetRequestTick(IntOf(V.RequestTick, 2));
  Settings.SetRequestMinute(IntOf(V.RequestMinute, 10));
  Settings.SetRequestNumber(IntOf(V.RequestNumber, 36));
  Settings.SetRequestType(V.RequestType);
  Settings.SetNoDataUpdateType(V.NoDataUpdateType);
  Settings.SetOldDataUpdateType(V.OldDataUpdateType);
  Settings.SetStreamOnOpen(V.StreamOnOpen);
  Settings.SetUpdateOnOpen(V.UpdateOnOpen);
}

void TApplicationOptionsStore::SaveFundamental(const TApplicationOptionsValues& V) {
  Settings.SetFundCharts3D(V.FundCharts3D);
  // The hidden no-data row always answers "Ask Me".
  Settings.SetNoFundDataUpdateType(duAsk);
  Settings.SetOldFundDataUpdateType(V.OldFundDataUpdateType);
  Settings.SetFundDataType(V.FundDataType.empty() ? std::string("Annual") : V.FundDataType);
  Settings.SetFundRequestNumber(V.FundRequestNumber);
  Settings.SetFundYearsToDisplay(V.FundYearsToDisplay);
  Settings.SetFundRequestType(V.FundRequestType);
}

void TApplicationOptionsStore::SaveNews(const TApplicationOptionsValues& V) {
  Settings.SetNewsDefaultMarket(V.NewsDefaultMarket);
  Settings.SetNewsArticleLimit(V.NewsArticleLimit);
}

void TApplicationOptionsStore::SaveBrokerAccounts() {
  if (HasBrokerIntegration()) BrokerIntegration()->SaveAllBrokerAccounts();
}

void TApplicationOptionsStore::SaveBrokerServiceAddress(const std::string& HostPort) {
  WriteBrokerServiceAddress(HostPort);
}

void TApplicationOptionsStore::ClearSymbolTreeCache() {
  if (NeighbourServices().ClearSymbolTreeCache) NeighbourServices().ClearSymbolTreeCache();
}

std::string StoredUpdateAddress(TMIVOKelvarnSettings& Settings) {
  return Trim(Settings.ReadString("Connection", "UpdateAddress", ""));
}

void StoreUpdateAddress(TMIVOKelvarnSettings& Settings, const std::string& Address) {
  Settings.WriteString("Connection", "UpdateAddress", Trim(Address));
}

std::vector<TOptionsServer> LoadServerTable() {
  std::vector<TOptionsServer> out;
  if (!MainDatabase) return out;
  TServerList list;
  try {
    list.Load();
  } catch (...) {
    return out;
  }
  for (int i = 0; i < list.Count(); ++i) {
    const TServer* s = list.GetServer(i);
    out.push_back({s->Address, s->Description, s->MailServer, s->SupportAddress});
  }
  return out;
}

void SaveServerTable(const std::vector<TOptionsServer>& Servers) {
  if (!MainDatabase) return;
  TServerList list;
  for (std::size_t i = 0; i < Servers.size(); ++i) {
    auto s = std::make_unique<TServer>();
    s->Address = Servers[i].Address;
    s->Description = Servers[i].Description;
    s->Order = static_cast<std::int32_t>(i + 1);
    // A blank column loads as the deployment's default: that value goes back blank.
    s->MailServer = Servers[i].MailServer == DefaultMailServer() ? std::string() : Servers[i].MailServer;
    s->SupportAddress =
        Servers[i].SupportAddress == DefaultSupportAddress() ? std::string() : Servers[i].SupportAddress;
    list.Add(std::move(s));
  }
  try {
    list.Save();
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------
// Loading, checking, saving

namespace {
std::unique_ptr<TMIVODatabase> CopyDatabase(const TMIVODatabase& From) {
  auto db = std::make_unique<TMIVODatabase>();
  db->FormatName = From.FormatName;
  db->Location = From.Location;
  db->Include = From.Include;
  db->SetDataFormat(From.GetDataFormat() ? From.GetDataFormat() : FindDataFormat(From.FormatName));
  if (From.GetFormatSettings() && db->GetDataFormat()) {
    std::unique_ptr<TVKTExtendedSettings> copy = db->GetDataFormat()->CreateExtendedSettings();
    if (copy) {
      copy->Assign(*From.GetFormatSettings());
      db->SetFormatSettings(std::move(copy));
    }
  }
  return db;
}
}  // namespace

void TApplicationOptions::Load(TMIVOKelvarnSettings& S) {
  TApplicationOptionsValues& V = Values;
  V.BaseCurrency = S.ReadBaseCurrency();
  V.LocalTaxName = S.ReadString("General", "LocalTaxName", "Local Tax");
  V.LocalTaxRate = LocalTaxRateText(S.GetLocalTaxRate());
  V.LoadMRUSymbol = S.ReadLoadMRUSymbol();
  V.ShowStartPage = S.GetShowStartPage();
  V.RunAfterDownload = S.GetRunAfterDownload();
  V.AlwaysUseDefaultTemplate = S.GetAlwaysUseDefaultTemplate();
  V.RunUpdateManagerEvery = S.GetRunUpdateManagerEvery();
  V.ModemConnection = S.GetModemConnection();
  V.LANConnection = S.GetLANConnection();
  V.DUNEntry = S.GetDUNEntry();
  V.AutoDisconnect = S.GetAutoDisconnect();
  V.DisconnectExisting = S.GetDisconnectExisting();
  V.UseProxy = S.GetUseProxy();
  V.ProxyAdvanced = S.GetProxyAdvanced();
  V.ProxyAddress = S.GetProxyAddress();
  V.ProxyUsername = S.GetProxyUsername();
  V.ProxyPassword = S.GetProxyPassword();
  V.ProxyPort = S.GetProxyPort();
  V.ProxyFTPAddress = S.GetProxyFTPAddress();
  V.ProxyFTPPort = S.GetProxyFTPPort();
  V.ProxyHTTPAddress = S.GetProxyHTTPAddress();
  V.ProxyHTTPPort = S.GetProxyHTTPPort();
  V.Passive = S.GetPassive();
  V.NoServerPing = S.GetNoServerPing();
  V.UseHTTP = S.GetUseHTTP();
  V.UpdateAddress = StoredUpdateAddress(S);
  V.EditServers = S.GetEditServers();
  V.Servers = LoadServerTable();
  V.SymbolTreeDisplay = S.GetSymbolTreeDisplay();
  StoredSymbolTreeDisplay = V.SymbolTreeDisplay;
  V.ChartWindow = S.GetNavOpenInChartWindow();
  V.WatchList = S.GetNavOpenInWatchList();
  V.SymbolTreeInstruments = S.GetSymbolTreeInstruments();
  V.StreamOnOpen = S.ReadStreamOnOpen();
  V.UpdateOnOpen = S.ReadUpdateOnOpen();
  V.NoDataUpdateType = S.ReadNoDataUpdateType();
  V.OldDataUpdateType = S.ReadOldDataUpdateType();
  V.RequestNumber = std::to_string(S.ReadRequestNumber());
  V.RequestTick = std::to_string(S.ReadRequestTick());
  V.RequestMinute = std::to_string(S.ReadRequestMinute());
  V.RequestType = S.ReadRequestType();
  V.FundCharts3D = S.GetFundCharts3D();
  V.OldFundDataUpdateType = S.ReadOldFundDataUpdateType();
  V.FundRequestNumber = S.ReadFundRequestNumber();
  V.FundRequestType = S.ReadFundRequestType();
  V.FundDataType = S.ReadFundDataType();
  V.FundYearsToDisplay = S.GetFundYearsToDisplay();
  V.DefaultStartPage = S.ReadDefaultStartPage();
  V.NewsDefaultMarket = S.GetNewsDefaultMarket();
  if (V.NewsDefaultMarket.empty()) V.NewsDefaultMarket = "United States";
  V.NewsArticleLimit = S.GetNewsArticleLimit();
  V.Login = S.GetLoginID(false);
  V.Password = S.GetLoginPassword(false);
  V.ExportAscii = S.GetExportAscii();
  V.ExportSpecifications = S.GetExportAsciiListing();
  // A stored value the shim refuses is shown as it stands, for the user to mend.
  StoredBrokerServiceAddress = ReadBrokerServiceAddress();
  const TBrokerServiceAddress broker = ParseBrokerServiceAddress(StoredBrokerServiceAddress);
  V.BrokerServiceAddress = broker.HostPort.empty() ? StoredBrokerServiceAddress : "https://" + broker.HostPort;
  Databases.clear();
  for (const auto& db : S.GetDatabases()) Databases.push_back(CopyDatabase(*db));
  FirstDatabaseChanged = false;
}

int TApplicationOptions::Check(const TApplicationOptionsValues& V, std::string& Message) const {
  auto fail = [&Message](int n, const char* text) {
    Message = text;
    return n;
  };
  // The login page is not shown: a login the user cannot reach never blocks OK.
  if (V.DownloadPageShown && V.Login.find(' ') != std::string::npos)
    return fail(1, "Your Login cannot contain spaces. Please correct before continuing.");
  if (V.DownloadPageShown && V.Password.find(' ') != std::string::npos)
    return fail(2, "Your Password cannot contain spaces. Please correct before continuing.");
  if (Databases.empty()) return fail(3, "You must set up your database location. Please correct before continuing.");
  if (V.ModemConnection && V.ModemAvailable && V.DUNEntry.empty())
    return fail(4, "Please Select a Dialup Connection to use.");
  if (V.ExportAscii && V.ExportSpecifications.empty())
    return fail(5,
                "You have selected to Export Ascii Data at Completion of Distribution.\rPlease Add a Specification "
                "before clicking on OK.");
  if (V.BaseCurrencyListed && V.BaseCurrency.empty()) return fail(6, "Please select a Base Currency for the Application.");
  if (!IsNumericText(V.RequestNumber)) return fail(7, "Please specify number of months for remote daily data on demand.");
  if (!IsNumericText(V.RequestTick)) return fail(8, "Please specify number of days for remote tick data on demand.");
  if (!IsNumericText(V.RequestMinute)) return fail(9, "Please specify number of days for remote minute data on demand.");
  if (!V.LocalTaxName.empty() && !IsNumericText(StripNumberSymbols(V.LocalTaxRate)))
    return fail(10, "You must set up a valid local tax rate. Please correct before continuing.");
  if (const TBrokerServiceAddress a = ParseBrokerServiceAddress(V.BrokerServiceAddress); !a.Error.empty()) {
    Message = a.Error;
    return 11;
  }
  Message.clear();
  return 0;
}

void TApplicationOptions::Save(const TApplicationOptionsValues& V, TApplicationOptionsStore& Store) {
  Store.BackupSettings();
  Store.SaveDataProviders();
  Store.SaveStartPage(V);
  Store.ReloadLogin();
  Store.SaveDatabases(Databases);
  Store.SaveExportAscii(V);
  Store.SaveConnection(V);
  if (V.EditServers) Store.SaveServers(V.Servers);
  Store.SaveNavigationBar(V);
  Store.SaveGeneral(V);
  Store.SaveRemoteData(V);
  Store.SaveFundamental(V);
  DefaultDatabaseChanged = FirstDatabaseChanged;
  NewDefaultDatabaseLocation = Databases.empty() ? std::string() : Databases.front()->Location;
  Store.SaveDefaultDatabaseResult(DefaultDatabaseChanged, NewDefaultDatabaseLocation);
  Store.SaveNews(V);
  Store.SaveBrokerAccounts();
  const std::string broker = ParseBrokerServiceAddress(V.BrokerServiceAddress).HostPort;
  if (broker != StoredBrokerServiceAddress) {
    Store.SaveBrokerServiceAddress(broker);
    StoredBrokerServiceAddress = broker;
  }
  // The new default database is opened at once by the settings command (with
  // its wait window): no restart is needed, so none is asked for.
  if (FirstDatabaseChanged && TGlobalFunctions::HasDefaultDatabase()) Store.Settings.SetSymbolsDatabaseStructure(true);
}

// ---------------------------------------------------------------------------
// The database list

std::string TApplicationOptions::TrimLocation(const std::string& Location) {
  // One trailing separator goes, either kind.
  if (!Location.empty() && (Location.back() == '\\' || Location.back() == '/') && Location.size() > 1)
    return Location.substr(0, Location.size() - 1);
  return Location;
}

bool TApplicationOptions::LocationListed(const std::string& Location, int ExceptRow) const {
  for (int i = 0; i < static_cast<int>(Databases.size()); ++i)
    if (i != ExceptRow && SameText(Databases[static_cast<std::size_t>(i)]->Location, Location)) return true;
  return false;
}

std::string TApplicationOptions::AddDatabase(std::unique_ptr<TMIVODatabase> Database) {
  Database->Location = TrimLocation(Database->Location);
  if (LocationListed(Database->Location, -1)) return kDatabaseExists;
  if (!Database->GetDataFormat()) Database->SetDataFormat(FindDataFormat(Database->FormatName));
  if (Databases.empty()) FirstDatabaseChanged = true;
  Databases.push_back(std::move(Database));
  return {};
}

std::string TApplicationOptions::EditDatabase(int Row, const std::string& FormatName, const std::string& Location,
                                              const std::string& IncludeText,
                                              std::unique_ptr<TVKTExtendedSettings> Settings, bool SettingsChanged) {
  if (Row < 0 || Row >= static_cast<int>(Databases.size())) return {};
  const std::string location = TrimLocation(Location);
  if (LocationListed(location, Row)) return kDatabaseExists;
  TMIVODatabase& db = *Databases[static_cast<std::size_t>(Row)];
  if (Row == 0 && db.Location != location) FirstDatabaseChanged = true;
  db.FormatName = FormatName;
  db.Location = location;
  db.Include.clear();
  std::string item;
  for (char c : IncludeText + ",") {
    if (c != ',') {
      item += c;
    } else if (!item.empty()) {
      db.Include.push_back(item);
      item.clear();
    }
  }
  db.SetDataFormat(FindDataFormat(FormatName));
  if (SettingsChanged) db.SetFormatSettings(std::move(Settings));
  return {};
}

std::string TApplicationOptions::CanRemoveDatabase(int Row) const {
  return Row == 0 ? std::string(kFirstDatabaseNotRemovable) : std::string();
}

void TApplicationOptions::RemoveDatabase(int Row) {
  if (Row <= 0 || Row >= static_cast<int>(Databases.size())) return;
  Databases.erase(Databases.begin() + Row);
}

}  // namespace mivo
