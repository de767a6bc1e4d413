#pragma once
// What the application settings window edits, without its widgets: every
// value with its default, the checks OK runs, the save order and the rules
// of the database list.
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/MivoRemoteDataClasses.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

class TVKTDataFormat;
class TVKTExtendedSettings;

struct TOptionsServer {
  std::string Address;
  std::string Description;
  // Columns the page does not edit, carried with the row so that saving keeps them.
  std::string MailServer;
  std::string SupportAddress;
  bool operator==(const TOptionsServer&) const = default;
};

// The values of every page, as the controls show them.
struct TApplicationOptionsValues {
  // General
  std::string BaseCurrency;
  bool BaseCurrencyListed = false;  // the combo offers the currency table's codes
  std::string LocalTaxName = "Local Tax";
  std::string LocalTaxRate = "0%";  // as shown: the rate times 100 and "%"
  bool LoadMRUSymbol = true;
  bool ShowStartPage = true;
  bool RunAfterDownload = false;
  bool AlwaysUseDefaultTemplate = false;
  std::int32_t RunUpdateManagerEvery = 1;
  // Connection
  bool ModemAvailable = false;  // no dial-up phonebook on this system
  bool ModemConnection = false;
  bool LANConnection = true;
  std::string DUNEntry;
  bool AutoDisconnect = false, DisconnectExisting = false;
  bool UseProxy = false, ProxyAdvanced = false;
  std::string ProxyAddress, ProxyUsername, ProxyPassword;
  std::int32_t ProxyPort = 0;
  std::string ProxyFTPAddress;
  std::int32_t ProxyFTPPort = 0;
  std::string ProxyHTTPAddress;
  std::int32_t ProxyHTTPPort = 0;
  bool Passive = true, NoServerPing = true, UseHTTP = true;
  std::string UpdateAddress;  // of Help > Auto Update
  // Servers
  bool EditServers = false;
  std::vector<TOptionsServer> Servers;
  // Nav Bar
  std::int32_t SymbolTreeDisplay = 2;
  bool ChartWindow = false, WatchList = false;
  std::string SymbolTreeInstruments;
  // Remote Data
  bool StreamOnOpen = false, UpdateOnOpen = true;
  TDataUpdateType NoDataUpdateType = duAuto, OldDataUpdateType = duAuto;
  std::string RequestNumber = "36", RequestTick = "2", RequestMinute = "10";
  std::string RequestType = "Months";
  // Fundamental
  bool FundCharts3D = false;
  TDataUpdateType OldFundDataUpdateType = duAuto;
  std::int32_t FundRequestNumber = 60;
  std::string FundRequestType = "Months";
  std::string FundDataType = "Annual";
  std::int32_t FundYearsToDisplay = 5;
  // Start Page, News
  TStartPageType DefaultStartPage = spMivoDesk;
  std::string NewsDefaultMarket = "United States";
  std::int32_t NewsArticleLimit = 25;
  // Download (a page the user cannot reach) and Ascii Export
  bool DownloadPageShown = false;
  std::string Login, Password;
  bool ExportAscii = false;
  std::vector<std::string> ExportSpecifications;
  // Brokers: where the options broker's services are, as typed (https only).
  std::string BrokerServiceAddress;
};

// "10%" for 0.1; the rate stored for a typed text (0 when the tax name is empty).
std::string LocalTaxRateText(double Rate);
double LocalTaxRateValue(const std::string& TaxName, const std::string& Shown);

// Where a save goes, one call per step in the order OK runs them. The base
// writes into a settings object; a step may be overridden (to watch it, or to
// reach a neighbour that is not built here).
class TApplicationOptionsStore {
public:
  explicit TApplicationOptionsStore(TMIVOKelvarnSettings& Settings) : Settings(Settings) {}
  virtual ~TApplicationOptionsStore() = default;
  virtual void BackupSettings();                                             // 1
  virtual void SaveDataProviders() {                                         // 2
    if (OnSaveDataProviders) OnSaveDataProviders();
  }
  virtual void SaveStartPage(const TApplicationOptionsValues& V);           // 3
  virtual void ReloadLogin();                                                // 4
  virtual void SaveDatabases(const std::vector<std::unique_ptr<TMIVODatabase>>& List);  // 5
  virtual void SaveExportAscii(const TApplicationOptionsValues& V);         // 6
  virtual void SaveConnection(const TApplicationOptionsValues& V);          // 7
  virtual void SaveServers(const std::vector<TOptionsServer>& Servers);     // 8
  virtual void SaveNavigationBar(const TApplicationOptionsValues& V);       // 9
  virtual void SaveGeneral(const TApplicationOptionsValues& V);             // 10
  virtual void SaveRemoteData(const TApplicationOptionsValues& V);          // 11
  virtual void SaveFundamental(const TApplicationOptionsValues& V);         // 12
  virtual void SaveDefaultDatabaseResult(bool /*Changed*/, const std::string& /*Location*/) {}  // 13
  virtual void SaveNews(const TApplicationOptionsValues& V);                // 14
  virtual void SaveBrokerAccounts();                                         // 15
  // The broker's service address (host and port), after the fifteen steps
  // and only when the user changed it.
  virtual void SaveBrokerServiceAddress(const std::string& HostPort);
  // Frees the cached symbol tree (its pages in the symbols folder).
  virtual void ClearSymbolTreeCache();

  TMIVOKelvarnSettings& Settings;
  // Step 2's work: the settings window's providers save and the router reloads them.
  std::function<void()> OnSaveDataProviders;
};

// The FTP address of the update file Help > Auto Update fetches, a
// connection setting; empty when none is set.
std::string StoredUpdateAddress(TMIVOKelvarnSettings& Settings);
void StoreUpdateAddress(TMIVOKelvarnSettings& Settings, const std::string& Address);

// The server table of the main database, when it is open. Saving reloads the
// rows for every reader of them (web-service workers, the own data provider,
// the exit message).
std::vector<TOptionsServer> LoadServerTable();
void SaveServerTable(const std::vector<TOptionsServer>& Servers);

class TApplicationOptions {
public:
  // Reads every value from the settings object (a missing value gives its default).
  void Load(TMIVOKelvarnSettings& Settings);

  // 0 when OK may save; otherwise the number of the first failed check and
  // its text in Message.
  int Check(const TApplicationOptionsValues& V, std::string& Message) const;
  // Stores everything in the fixed order; afterwards DefaultDatabaseChanged
  // and NewDefaultDatabaseLocation hold the results for the caller.
  void Save(const TApplicationOptionsValues& V, TApplicationOptionsStore& Store);

  // The database list. Each answers an empty text or the message to show.
  static std::string TrimLocation(const std::string& Location);
  std::string AddDatabase(std::unique_ptr<TMIVODatabase> Database);
  std::string EditDatabase(int Row, const std::string& FormatName, const std::string& Location,
                           const std::string& IncludeText, std::unique_ptr<TVKTExtendedSettings> Settings,
                           bool SettingsChanged);
  std::string CanRemoveDatabase(int Row) const;
  void RemoveDatabase(int Row);
  bool LocationListed(const std::string& Location, int ExceptRow) const;

  TApplicationOptionsValues Values;
  std::vector<std::unique_ptr<TMIVODatabase>> Databases;
  bool FirstDatabaseChanged = false;
  bool DefaultDatabaseChanged = false;
  std::string NewDefaultDatabaseLocation;
  std::int32_t StoredSymbolTreeDisplay = 2;
  std::string StoredBrokerServiceAddress;  // as stored when loaded
};

inline constexpr const char* kDatabaseExists = "The Database you have specified already exists. Please choose another.";
inline constexpr const char* kFirstDatabaseNotRemovable = "The First Database cannot be removed.";

}  // namespace mivo
