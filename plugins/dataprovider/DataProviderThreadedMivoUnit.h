#pragma once
// The own data provider "MIVO": every request of the program becomes a
// request for the maker's data-on-demand server, served by two pools of
// worker threads (one request at a time, or up to 25 quotes at once).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DataProviderUnit.h"
#include "platform/Registry.h"
#include "platform/Secrets.h"
#include "plugins/dataprovider/MivoDataProcess.h"
#include "plugins/dataprovider/WorkerThreads.h"

namespace mivo::orvalis {

// What the settings dialog shows and gives back.
struct TOrvalisSettings {
  bool AutoRemove = false;
  std::int32_t RemoveDays = 0;
  std::string Login;
  std::string Password;
};

class TMivoRemoteData : public TDataProvider {
public:
  TMivoRemoteData();
  ~TMivoRemoteData() override;

  // The settings dialog: fills it from Values, true with the values taken back after OK.
  static std::function<bool(TOrvalisSettings& Values)> SettingsDialog;
  // Where the login lives; the user's stores unless a test gives its own.
  static std::shared_ptr<platform::TSecretStore> SecretsOverride;
  static std::shared_ptr<platform::TRegistryHive> HiveOverride;

  void SetActive(bool Value) override;
  void SetCallback(TQueryCallback Callback) override;
  void CheckRequest(const std::string& Country, std::uint8_t Instrument, bool EndOfDay, std::uint16_t& Requested,
                    std::uint16_t& Unsupported) override;
  void RequestQuote(const TSymbolRec&, IObserver*, std::int32_t) override {}
  void RequestFundamentalHistory(const TSymbolRec& Symbol) override;
  void RequestFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t MonthsBack,
                           std::int32_t CallType, const TCallVersionInfo& Version) override;
  void RequestStockSplits(const TSymbolRec& Symbol, TDateTime FromDate) override;
  void RequestFundamentalData(const TSymbolRec& Symbol, std::int32_t CallType, const TCallVersionInfo& Version) override;
  void RequestValueCalculatorData(const TSymbolRec& Symbol) override;
  void RequestChartFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t Extra,
                                std::int32_t MonthsBack) override;
  bool Connect(const std::string& Host) override;
  void RequestPeriodHistory(const TSymbolRec& Symbol, std::uint8_t Periodicity) override;
  bool RequestOptionChain(const TSymbolRec& Symbol, std::int32_t Date) override;
  bool RequestWarrants(const TSymbolRec& Symbol, std::int32_t Date) override;
  void ForgetSymbol(const TSymbolRec& Symbol) override;
  void Reserved17() override {}
  bool HasSymbol(const TSymbolRec& Symbol, bool EndOfDay) override;
  void SymbolSelected(const TSymbolRec&) override {}
  const std::vector<std::string>& GetSettingsSummary() override;
  void SaveSettings() override;
  void ShowSettingsDialog() override;
  void ApplySettings() override;
  void LoadSettings() override;
  void Reserved25() override {}
  bool RequestData(const TSymbolRec& Symbol, IObserver* Listener, TDateTime Date, std::int32_t Flags,
                   std::uint8_t Periodicity) override;

  bool RequestDataInternal(const TSymbolRec& Symbol, TDateTime Start, std::uint8_t Periodicity, std::int32_t Flags,
                           IObserver* Listener);
  std::string GetLoginID();
  void SetLogin(const std::string& Text);

  bool RemoveDownloadedFiles = false;
  std::int32_t RemoveDownloadedFilesDays = 0;
  std::string Host;
  std::vector<TSymbolRec> KnownSymbols;
  std::string LoginID;
  bool LoginMissing = false;
  std::string Password;
  std::string SettingsKey;
  std::string UniqueID;
  std::string BaseAddress;
  std::unique_ptr<TThreadPoolManager> SinglePool;
  std::unique_ptr<TThreadPoolManager> BatchPool;
  long ReadTimeoutMs = kReadTimeoutMs;  // of the processes' HTTP clients

private:
  std::string QueryKey();
  std::int32_t ReadInt(const std::string& Name, std::int32_t Default);
  void WriteInt(const std::string& Name, std::int32_t Value);
  std::string ReadSecretValue(const std::string& Name);
  void WriteSecretValue(const std::string& Name, const std::string& Value);
  void MigrateEnciphered(bool LoginOnly);
  std::unique_ptr<TRequest> NewRequest(const TSymbolRec& Symbol, std::uint8_t Kind, TDateTime Start, IObserver* Listener);
  void Queue(TThreadPoolManager& Pool, std::unique_ptr<TRequest> R);
  void NewFundamentals(const TSymbolRec& Symbol, std::uint8_t Kind, TDateTime Start, std::int32_t CallType,
                       const TCallVersionInfo& Version, std::int32_t Extra = 0);
  std::unique_ptr<TThreadPoolManager> MakePool(int BatchSize);
  void ForEachProcess(const std::function<void(TMivoDataProcess&)>& Call);
  void OnMain(const std::function<void()>& Call);
  platform::TSecretStore& Secrets();
  std::string SecretName(const std::string& Name) const;

  std::shared_ptr<platform::TSecretStore> Secrets_;
  std::shared_ptr<platform::TRegistryHive> Hive_;
  std::atomic<bool> Stopping_{false};
  bool Connected_ = false;
};

class TMivoRemoteDataAgent : public TDataProviderAgent {
public:
  TMivoRemoteDataAgent();
  std::unique_ptr<TDataProvider> CreateProvider() override { return std::make_unique<TMivoRemoteData>(); }
};

// The provider's small picture (an XPM).
const void* OrvalisPicture();

// "MIVO", or "Sorvane" when the program file is named SORVANE.
std::string ServerBrand();

}  // namespace mivo::orvalis
