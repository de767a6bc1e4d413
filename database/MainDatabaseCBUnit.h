#pragma once
// The main database on the dBASE tables of the main data module (dmMain).
// InstallDatabases() (database/DatabaseInstallation.h) installs TMainDatabaseCB
// as MainDatabase; callers never name it. Symbol questions go to the symbols database through
// SymbolsDataLink() (database/MainDataModule.h).
//
// Every operation needs dmMain. Operations that answer success
// (DeleteBrokerRows, SaveBroker, LoadServers, SaveServers) and the loaders
// LoadBrokers and DeleteSelectionGroup turn engine errors into their failure
// result; the others let engine errors reach the caller.
#include "database/MainDatabaseUnit.h"

namespace mivo {

class TMainDatabaseCB : public TMainDatabase {
public:
  void AddSelectionGroup(const std::string& groupType, const std::string& groupName) override;
  void OpenTables() override;
  void CloseTables() override;
  void PrepareImportTable(int kind) override;
  void SetCrossRate(const std::string& base, const std::string& cross, TDateTime date, double value) override;
  bool DeleteBrokerRows(std::int32_t brokerId, const std::string& instrument,
                        const std::string& triggerType) override;
  bool DeleteSelectionGroup(const std::string& groupType, const std::string& groupName) override;
  bool DeleteTarget(const TSymbolRec& symbol) override;
  void ReindexImportTable(int kind) override;
  std::string GetSymbolDescription(const TSymbolRec& symbol) override;
  void GetSymbolRoot(const TSymbolRec& symbol, TSymbolRec& rootSymbol) override;
  std::unique_ptr<TInstData> GetInstDataByPlural(const std::string& plural) override;
  void PrepareTables(int flags, int mode) override;
  bool IsFileKey(int kind, const std::string& key, const std::string& name) override;
  void LoadBrokers(TBrokerList& list) override;
  void FillBrokerCombo(TItemList& combo, bool includeBlank, bool onlyReadOnly) override;
  void LoadFundDataTypes(TFundDataTypeList& list) override;
  void LoadInstDataList(TInstDataList& list) override;
  void FillInstrumentComboBox(TItemList& combo, bool includeAll, bool usePlural) override;
  void FillInstrumentCxComboBox(TItemList& combo, bool includeAll, bool usePlural) override;
  void FillCompressionMenu(TMenuEntries& menu, bool includeIntraday, TMenuClickHandler clickHandler,
                           bool includeDaily) override;
  void FillCompressionPopup(TMenuEntries& menu, bool includeIntraday, TMenuClickHandler clickHandler,
                            bool includeDaily) override;
  void FillCompressionList(TItemList& list, bool includeIntraday, bool includeDaily) override;
  void LoadCrossRates(TCrossRateList& list) override;
  void LoadSelectionGroups(std::vector<std::string>& groupNames, const std::string& groupType) override;
  void GetWizardCountries(std::vector<std::string>& list) override;
  void FillCountryCombo(TItemList& combo, bool includeAll) override;
  void GetPortfolioFiles(std::vector<std::string>& files) override;
  std::vector<std::string> GetWizardInstruments() override;
  bool LoadServers(TServerList& list) override;
  bool GetTarget(const TSymbolRec& symbol, TDateTime& startDate, TDateTime& endDate, double& startValue,
                 double& endValue) override;
  std::int32_t PeriodFromCaption(const std::string& caption) override;
  bool SaveBroker(TBroker& broker) override;
  bool SaveServers(const TServerList& list) override;
  bool SetTarget(const TSymbolRec& symbol, TDateTime startDate, TDateTime endDate, double startValue,
                 double endValue) override;
  bool GetFundDataTypeId(const std::string& name, std::int32_t& typeId) override;
};

// The one instance MainDatabase points at once installed.
TMainDatabaseCB* MainDatabaseCB();
// Points MainDatabase at it (InstallDatabases does).
void InstallMainDatabase();

}  // namespace mivo
