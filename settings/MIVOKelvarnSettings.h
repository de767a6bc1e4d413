#pragma once
// Every user setting that is not a document, under HKEY_CURRENT_USER\ + the
// registry base key + a section. A missing or unreadable value gives the
// setting's built-in default, a failed write is ignored, and section keys
// are made on first access, so the program runs on an empty registry.
// Logins and passwords are kept in the secrets store, never in the hive.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ExtRegistry.h"
#include "base/Formatting.h"
#include "core/MivoRemoteDataClasses.h"
#include "core/OptionModelSettings.h"
#include "core/SeriesData.h"
#include "platform/Secrets.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

enum TStartPageType : std::uint8_t { spNone, spMivoDesk, spTarnelToolKit, spQuorvel, spTandrel, spBrenlow, spNorvessa };
inline constexpr const char* StartPageTypeValueNames[] = {"spNone",   "spMivoDesk", "spTarnelToolKit", "spQuorvel",
                                                          "spTandrel", "spBrenlow",  "spNorvessa"};

// The sections exported to and restored from the program folder.
inline constexpr const char* AppSettingsSections[] = {"Alerts",  "Connection",    "ExportAscii", "ExportAsciiListing",
                                                      "General", "NavigationBar", "RemoteData",  "StringTrees"};
inline constexpr const char* ChartDefaultsSections[] = {"Charts", "Indicators", "Chart Types", "DataWindow",
                                                        "ChartFavorites"};

// Where a settings object keeps its state; empty members take the user's own.
struct TSettingsEnvironment {
  std::string ProgramFolder;  // ends with '/'; empty: the user's data folder (platform/Folders.h)
  std::shared_ptr<platform::TRegistryHive> Hive;
  std::shared_ptr<platform::TSecretStore> Secrets;
  std::optional<std::string> LocaleCountry;        // English country name of the user's locale
  std::optional<TFormatSettings> FormatSettings;  // number texts in the user's locale
};

// The update-manager reminder: shows the text with Yes and No and a "Do not
// remind me again" box; answers the modal result and whether the box was ticked.
using TReminderBox = std::function<int(const std::string& Caption, const std::string& Text, bool& DoNotRemind)>;

// Called after the default option model was saved, to hand it to every
// option underlying (the options subsystem installs it).
void SetDefaultOptionModelHandler(std::function<void()> Handler);

// Where a missing login is noted each time a command needs it (the main
// frame's status bar; the shell installs it).
void SetLoginNoteHandler(std::function<void(const std::string& Text)> Handler);

// The settings object. Registry work runs on the main thread; worker threads
// may call GetLoginID and GetLoginPassword (they read only cached texts).
class TMIVOKelvarnSettings {
public:
  explicit TMIVOKelvarnSettings(TSettingsEnvironment Environment = {});
  virtual ~TMIVOKelvarnSettings();
  TMIVOKelvarnSettings(const TMIVOKelvarnSettings&) = delete;
  TMIVOKelvarnSettings& operator=(const TMIVOKelvarnSettings&) = delete;

  const std::string& ProgramFolder() const { return ProgramFolder_; }
  // HKEY_CURRENT_USER path of the settings, from the global properties.
  std::string BaseKey() const;
  TExtRegistry& Registry() { return Registry_; }
  const TFormatSettings& NumberFormat() const { return FormatSettings_; }

  // Generic typed access for values other parts keep in the same tree. Reads
  // give the default for a missing value or one of another type; writes
  // swallow every failure.
  bool ReadBool(const std::string& Section, const std::string& Name, bool Default);
  std::int32_t ReadInteger(const std::string& Section, const std::string& Name, std::int32_t Default);
  std::string ReadString(const std::string& Section, const std::string& Name, const std::string& Default);
  void ReadString(const std::string& Section, const std::string& Name, const std::string& Default, std::string& Out) {
    Out = ReadString(Section, Name, Default);
  }
  void WriteBool(const std::string& Section, const std::string& Name, bool Value);
  void WriteInteger(const std::string& Section, const std::string& Name, std::int32_t Value);
  void WriteString(const std::string& Section, const std::string& Name, const std::string& Value);

  // --- Alerts
  bool GetRunAfterDownload();
  void SetRunAfterDownload(bool Value);

  // --- General
  bool GetAlwaysUseDefaultTemplate();
  void SetAlwaysUseDefaultTemplate(bool Value);
  std::string GetFundCurrentMarket();
  void SetFundCurrentMarket(const std::string& Value);
  const std::string& BaseCurrency() const { return BaseCurrency_; }
  std::string ReadBaseCurrency();
  void SetBaseCurrency(const std::string& Value);
  bool GetShowStartPage();
  void SetShowStartPage(bool Value);
  void SetUpdateManagerLastRun(std::int32_t Day);
  std::int32_t GetRunUpdateManagerEvery();
  void SetRunUpdateManagerEvery(std::int32_t Days);
  bool GetSampleInstalled();
  void SetSampleInstalled(bool Value);
  bool LoadMRUSymbol() const { return LoadMRUSymbol_; }
  bool ReadLoadMRUSymbol();
  void SetLoadMRUSymbol(bool Value);
  TStartPageType DefaultStartPage() const { return DefaultStartPage_; }
  TStartPageType ReadDefaultStartPage();
  void SetDefaultStartPage(TStartPageType Value);
  const std::string& LastUsedExchange() const { return LastUsedExchange_; }
  std::string ReadLastUsedExchange();
  void SetLastUsedExchange(const std::string& Value);
  bool GetEditServers();
  std::string GetNewsDefaultMarket();
  void SetNewsDefaultMarket(const std::string& Value);
  std::int32_t GetNewsArticleLimit();
  void SetNewsArticleLimit(std::int32_t Value);
  const std::string& GetLocalTaxName() const { return LocalTaxName_; }
  void SetLocalTaxName(const std::string& Value);
  double GetLocalTaxRate() const { return LocalTaxRate_; }
  void SetLocalTaxRate(double Value);
  bool GetFXCashContract();
  void SetFXCashContract(bool Value);
  bool GetFXDaySession();
  void SetFXDaySession(bool Value);
  bool GetFXFullSession();
  void SetFXFullSession(bool Value);
  bool GetFXGannContract();
  void SetFXGannContract(bool Value);
  bool GetFXNightSession();
  void SetFXNightSession(bool Value);
  bool GetFXSpotContract();
  void SetFXSpotContract(bool Value);
  bool GetFXSpotVContract();
  void SetFXSpotVContract(bool Value);

  // --- Charts
  bool GetFundCharts3D();
  void SetFundCharts3D(bool Value);
  TDataCompression GetDefaultChartPeriods();
  void SetDefaultChartPeriods(TDataCompression Value);
  std::int32_t GetDefaultChartCompressionPeriods();
  void SetDefaultChartCompressionPeriods(std::int32_t Value);
  std::string GetDefaultChartTemplate();
  void SetDefaultChartTemplate(const std::string& Value);
  std::string GetDefaultChartType();
  void SetDefaultChartType(const std::string& Value);
  bool GetPromptToSaveOnModify();
  void SetPromptToSaveOnModify(bool Value);
  bool GetPromptToTrade();
  bool GetTradeFromRiskToReward();
  void SetTradeFromRiskToReward(bool Value);
  std::int32_t GetBarSpacing();

  // --- Connection
  bool GetAutoDisconnect();
  void SetAutoDisconnect(bool Value);
  bool GetDisconnectExisting();
  void SetDisconnectExisting(bool Value);
  std::string GetDUNEntry();
  void SetDUNEntry(const std::string& Value);
  bool GetNoServerPing();
  void SetNoServerPing(bool Value);  // always stores True
  bool GetPassive();
  void SetPassive(bool Value);
  bool GetUseHTTP();
  void SetUseHTTP(bool Value);
  std::string GetProxyAddress();
  void SetProxyAddress(const std::string& Value);
  std::string GetProxyUsername();  // secrets store
  void SetProxyUsername(const std::string& Value);
  std::string GetProxyPassword();  // secrets store
  void SetProxyPassword(const std::string& Value);
  // The data site's FTP password (secrets store; empty: none is sent).
  std::string GetFTPPassword();
  void SetFTPPassword(const std::string& Value);
  // The downloaded archives' password (secrets store); empty: none.
  std::string GetArchivePassword();
  void SetArchivePassword(const std::string& Value);
  bool GetProxyAdvanced();
  void SetProxyAdvanced(bool Value);
  std::string GetProxyFTPAddress();
  void SetProxyFTPAddress(const std::string& Value);
  std::int32_t GetProxyFTPPort();
  void SetProxyFTPPort(std::int32_t Value);
  std::string GetProxyHTTPAddress();
  void SetProxyHTTPAddress(const std::string& Value);
  std::int32_t GetProxyHTTPPort();
  void SetProxyHTTPPort(std::int32_t Value);
  std::int32_t GetProxyPort();
  void SetProxyPort(std::int32_t Value);
  bool GetLANConnection();
  void SetLANConnection(bool Value);
  bool GetModemConnection();
  void SetModemConnection(bool Value);
  bool GetUseProxy();
  void SetUseProxy(bool Value);
  std::string GetEmailAddress();
  void SetEmailAddress(const std::string& Value);
  // The login of the support mail's server (secrets store).
  std::string GetMailLogin();
  void SetMailLogin(const std::string& Value);
  std::string GetMailPassword();
  void SetMailPassword(const std::string& Value);

  // --- Databases
  std::string GetPackTypes();
  void SetPackTypes(const std::string& Value);
  // Rebuilt on every call (the entries of the previous call are freed); an
  // entry whose format no loaded plug-in provides is left out.
  const std::vector<std::unique_ptr<TMIVODatabase>>& GetDatabases();
  // Once the "Sample Data" database was made it is never made again, even
  // after the user removed it.
  bool GetSampleDatabaseCreated();
  void SetSampleDatabaseCreated(bool Value);
  void SetDatabases(const std::vector<std::unique_ptr<TMIVODatabase>>& List);
  void ReloadDatabaseIncludes(const std::vector<std::unique_ptr<TMIVODatabase>>& List);

  // --- Download (the login values live in the secrets store)
  std::string GetLoginID(bool Ask);
  std::string GetLoginPassword(bool Ask);
  std::string GetCommunityHandle();
  void SetLoginID(const std::string& Value);
  void SetLoginPassword(const std::string& Value);
  void SetCommunityHandle(const std::string& Value);
  bool IsLoginMissing(bool Ask);
  // An account at the data service is optional: without a login, download,
  // news and data on demand stay off. Each use says so, with where the login
  // is entered: in a box the first time in a session, as a note after that.
  // True when it is missing.
  bool NoteLoginNeeded(const std::string& Feature);
  // Whether the data service's settings were offered at a start without a
  // login; they are offered once, later only from File > Settings.
  bool GetLoginOffered();
  void SetLoginOffered(bool Value);
  void ReloadLogin();
  // The login another product keeps under its own base key ("Software\...\").
  std::string ReadLoginIDFrom(const std::string& OtherBaseKey);
  bool GetRemoveDownloadedFiles();
  std::int32_t GetRemoveDownloadedFilesDays();

  // --- ExportAscii, ExportAsciiListing
  bool GetExportAscii();
  void SetExportAscii(bool Value);
  const std::vector<std::string>& GetExportAsciiListing();
  void SetExportAsciiListing(const std::vector<std::string>& List);

  // --- Indicators (written only)
  void SetTopIndicators(const std::string& Value);
  void SetBottomIndicators(const std::string& Value);

  // --- Initialisation
  bool GetDatabaseCopied();
  bool GetClientDatabaseStructure();
  void SetClientDatabaseStructure(bool Value);
  bool GetSymbolsDatabaseStructure();
  void SetSymbolsDatabaseStructure(bool Value);
  void SetShowStartupWizard(bool Value);

  // --- NavigationBar
  bool GetNavOpenInChartWindow();
  void SetNavOpenInChartWindow(bool Value);
  bool GetNavOpenInWatchList();
  void SetNavOpenInWatchList(bool Value);
  std::int32_t GetSymbolTreeDisplay();
  void SetSymbolTreeDisplay(std::int32_t Value);
  std::string GetSymbolTreeInstruments();
  void SetSymbolTreeInstruments(const std::string& Value);

  // --- RemoteData
  bool GetESignalInstalled();
  void SetESignalInstalled(bool Value);
  TDataUpdateType NoDataUpdateType() const { return NoDataUpdateType_; }
  TDataUpdateType ReadNoDataUpdateType();
  void SetNoDataUpdateType(TDataUpdateType Value);
  TDataUpdateType OldDataUpdateType() const { return OldDataUpdateType_; }
  TDataUpdateType ReadOldDataUpdateType();
  void SetOldDataUpdateType(TDataUpdateType Value);
  TDataUpdateType NoFundDataUpdateType() const { return NoFundDataUpdateType_; }
  TDataUpdateType ReadNoFundDataUpdateType();
  void SetNoFundDataUpdateType(TDataUpdateType Value);
  TDataUpdateType OldFundDataUpdateType() const { return OldFundDataUpdateType_; }
  TDataUpdateType ReadOldFundDataUpdateType();
  void SetOldFundDataUpdateType(TDataUpdateType Value);
  const std::string& FundDataType() const { return FundDataType_; }
  std::string ReadFundDataType();
  void SetFundDataType(const std::string& Value);
  std::int32_t RequestMinute() const { return RequestMinute_; }
  std::int32_t ReadRequestMinute();
  void SetRequestMinute(std::int32_t Value);
  std::int32_t RequestNumber() const { return RequestNumber_; }
  std::int32_t ReadRequestNumber();
  void SetRequestNumber(std::int32_t Value);
  std::int32_t RequestTick() const { return RequestTick_; }
  std::int32_t ReadRequestTick();
  void SetRequestTick(std::int32_t Value);
  const std::string& RequestType() const { return RequestType_; }
  std::string ReadRequestType();
  void SetRequestType(const std::string& Value);
  std::int32_t RequestMonths() const { return RequestMonths_; }
  std::int32_t FundRequestNumber() const { return FundRequestNumber_; }
  std::int32_t ReadFundRequestNumber();
  void SetFundRequestNumber(std::int32_t Value);
  const std::string& FundRequestType() const { return FundRequestType_; }
  std::string ReadFundRequestType();
  void SetFundRequestType(const std::string& Value);
  std::int32_t FundRequestMonths() const { return FundRequestMonths_; }
  bool StreamOnOpen() const { return StreamOnOpen_; }
  bool ReadStreamOnOpen();
  void SetStreamOnOpen(bool Value);
  bool UpdateOnOpen() const { return UpdateOnOpen_; }
  bool ReadUpdateOnOpen();
  void SetUpdateOnOpen(bool Value);
  std::int32_t GetFundYearsToDisplay();
  void SetFundYearsToDisplay(std::int32_t Value);
  // No data feed of that kind exists on Linux: answers False, names no provider.
  bool CheckESignalInstalled(std::string& ProviderName);
  bool GetProviderButtonShown() const { return false; }

  // --- StringTrees
  std::string GetStringTreeSetting(const std::string& Name, const std::string& Default);
  void SetStringTreeSetting(const std::string& Name, const std::string& Value);

  // --- Option models
  TOptionModelSettings LoadOptionModelSettings(const std::string& Section);
  void SaveOptionModelSettings(const std::string& Section, const TOptionModelSettings& Source,
                               TOptionModelSettings& Kept);
  const TOptionModelSettings& OptionModel() const { return OptionModel_; }
  const TOptionModelSettings& InstalmentWarrantModel() const { return InstalmentWarrantModel_; }
  const TOptionModelSettings& TradingWarrantModel() const { return TradingWarrantModel_; }
  const TOptionModelSettings& StruInvWarrantModel() const { return StruInvWarrantModel_; }
  const TOptionModelSettings& EndowmentWarrantModel() const { return EndowmentWarrantModel_; }
  void SetOptionModel(const TOptionModelSettings& Value);
  void SetTradingWarrantModel(const TOptionModelSettings& Value);
  std::string GetOptionModelCaption() const { return FormatOptionModelCaption(OptionModel_); }
  static std::string FormatOptionModelCaption(const TOptionModelSettings& Model);

  // --- Update manager
  // True when the user chose to run the update manager now.
  bool CheckUpdateManagerReminder();
  void SetReminderBox(TReminderBox Box) { ReminderBox_ = std::move(Box); }

  // --- Export and import of sections (files in the program folder)
  // Writes each application section to "Settings/AppSettings/<section>.aps"
  // and each chart-defaults section (not "ChartFavorites") to
  // "Settings/ChartDefaults/<section>.chd". A section missing from the
  // registry leaves its file as it is. False when a file could not be
  // written; the reasons go to `Failures`.
  bool BackupSettings(std::vector<std::string>* Failures = nullptr);
  // Kind 0: the application sections, kind 1: the chart defaults (never
  // "ChartFavorites"), any other kind: nothing. Each file present is read in
  // full first and then replaces its section in one step; a missing file
  // leaves its section alone, and a file that cannot be read, does not parse
  // or names keys outside its section leaves the old section and is reported
  // (False, the reasons in `Failures` and on stderr).
  bool RestoreSettings(int Kind, std::vector<std::string>* Failures = nullptr);

private:
  std::string SectionKey(const std::string& Section) const { return "\\" + BaseKey() + Section; }
  std::string SecretName(const std::string& KeyPath, const std::string& Name) const;
  std::string ReadSecret(const std::string& KeyPath, const std::string& Name);
  void WriteSecret(const std::string& KeyPath, const std::string& Name, const std::string& Value);
  template <typename E, std::size_t N>
  E ReadEnum(const std::string& Section, const std::string& Name, const char* const (&Names)[N], E Default,
             E EmptyText);
  template <typename E, std::size_t N>
  void WriteEnum(const std::string& Section, const std::string& Name, const char* const (&Names)[N], E Value);
  void ReadCachedValues();
  void RecalcRequestMonths();

  std::string ProgramFolder_;
  std::shared_ptr<platform::TSecretStore> Secrets_;
  TExtRegistry Registry_;
  TFormatSettings FormatSettings_;
  std::string LocaleCountry_;
  TReminderBox ReminderBox_;

  std::string BaseCurrency_;
  std::vector<std::unique_ptr<TMIVODatabase>> Databases_;
  std::vector<std::string> ExportAsciiListing_;
  std::string LastUsedExchange_;
  bool LoadMRUSymbol_ = true;
  std::string LocalTaxName_;
  double LocalTaxRate_ = 0;
  TOptionModelSettings OptionModel_, InstalmentWarrantModel_, TradingWarrantModel_, StruInvWarrantModel_,
      EndowmentWarrantModel_;
  std::string RequestType_;
  std::int32_t RequestMinute_ = 10, RequestNumber_ = 36, RequestTick_ = 2, RequestMonths_ = 36;
  TDataUpdateType NoDataUpdateType_ = duAuto, OldDataUpdateType_ = duAuto, NoFundDataUpdateType_ = duAuto,
                  OldFundDataUpdateType_ = duAuto;
  bool StreamOnOpen_ = false, UpdateOnOpen_ = true;
  std::string FundRequestType_;
  std::int32_t FundRequestNumber_ = 60, FundRequestMonths_ = 60;
  std::string FundDataType_;
  TStartPageType DefaultStartPage_ = spMivoDesk;
  std::string NewsDefaultMarket_;
  std::int32_t NewsArticleLimit_ = 25;

  // Read by worker threads too.
  mutable std::mutex LoginLock_;
  std::string LoginID_, LoginPassword_, CommunityHandle_;
  bool LoginMessageShown_ = false;
  std::vector<std::string> LoginNotesShown_;
};

// The program's settings object, made on the first call.
TMIVOKelvarnSettings* KelvarnSettings();
// At the end of the run.
void FreeKelvarnSettings();

}  // namespace mivo
