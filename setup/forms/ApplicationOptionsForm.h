#pragma once
// "Application Settings": the program-wide settings on thirteen pages (four
// of them hidden). Loads from the settings object when made and writes
// everything back only when OK passes its checks.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setup/ApplicationOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace mivo {

class IBroker;
class TDataProvider;

// The dialogs of neighbours the window opens. Left empty, the button says in
// a box that the feature is not there yet.
struct TApplicationOptionsHooks {
  std::function<bool()> EditCurrencies;
  std::function<void(int Context)> ShowHelp;
};
TApplicationOptionsHooks& ApplicationOptionsHooks();

class TfrmApplicationOptions : public QDialog {
  Q_OBJECT
public:
  explicit TfrmApplicationOptions(QWidget* Parent = nullptr);
  ~TfrmApplicationOptions() override;

  // After OK.
  bool DefaultDatabaseChanged() const { return model_.DefaultDatabaseChanged; }
  const std::string& NewDefaultDatabaseLocation() const { return model_.NewDefaultDatabaseLocation; }
  bool FirstDatabaseChanged() const { return model_.FirstDatabaseChanged; }
  int HelpContext() const { return helpContext_; }
  TApplicationOptions& Model() { return model_; }

  // Where OK saves to; the settings object unless a test gives another.
  std::function<std::unique_ptr<TApplicationOptionsStore>()> StoreFactory;

  QTabWidget* pgcOptions;
  // General
  QComboBox* cmbBaseCurrency;
  QPushButton* btnCurrencies;
  QLineEdit* edtLocalTaxName;
  QLineEdit* edtLocalTaxRate;
  QCheckBox* chkLoadMRUSymbol;
  QCheckBox* chkShowStartPage;
  QCheckBox* chkRunAlerts;
  QCheckBox* chkAlwaysUseDefaultTemplate;
  QSpinBox* spnReminder;
  // Databases
  QTableWidget* grdDatabases;
  QPushButton* btnAddDatabase;
  QPushButton* btnEditDatabase;
  QPushButton* btnDeleteDatabase;
  // Connection
  QRadioButton* rbModem;
  QRadioButton* rbLAN;
  QLabel* lblConnection;
  QComboBox* cmbConnection;
  QPushButton* btnConnectionSettings;
  QPushButton* btnAdvancedConnection;
  QLineEdit* edtUpdateAddress;
  // Servers
  QListWidget* lstServers;
  QPushButton* btnAddServer;
  QPushButton* btnEditServer;
  QPushButton* btnDeleteServer;
  QPushButton* btnMoveUp;
  QPushButton* btnMoveDown;
  // Nav Bar
  QRadioButton* rbDisplaySymbols;
  QRadioButton* rbDisplayDescriptions;
  QRadioButton* rbDisplayBoth;
  QCheckBox* chkChartWindows;
  QCheckBox* chkQuotePages;
  QListWidget* clbInstruments;
  // Remote Data
  QCheckBox* chkStreamOnOpen;
  QCheckBox* chkUpdateOnOpen;
  QCheckBox* chkNoData;
  QComboBox* cmbNoData;
  QLabel* lblRequestNumber;
  QLineEdit* edtRequestNumber;
  QComboBox* cmbRequestType;
  QLineEdit* edtRequestTick;
  QLineEdit* edtRequestMinute;
  QCheckBox* chkOldData;
  QComboBox* cmbOldData;
  // Data Providers
  QListWidget* lstProviders;
  QListWidget* lstProviderSettings;
  QPushButton* btnProviderEdit;
  // Fundamental
  QCheckBox* chkFundCharts3D;
  QCheckBox* chkOldFundData;
  QComboBox* cmbOldFundData;
  QCheckBox* chkNoFundData;
  QComboBox* cmbNoFundData;
  QSpinBox* spnFundRequestNumber;
  QComboBox* cmbFundRequestType;
  QComboBox* cmbFundDataType;
  QSpinBox* spnFundYears;
  // Brokers
  QListWidget* lstBrokers;
  QListWidget* lstAccounts;
  QPushButton* btnNewAccount;
  QPushButton* btnModifyAccount;
  QPushButton* btnDeleteAccount;
  QLabel* lblNoBrokers;
  QLineEdit* edtBrokerServiceAddress;
  // Start Page
  QListWidget* clbStartPage;
  // News
  QComboBox* cmbNewsMarket;
  QSpinBox* spnNewsArticles;
  // Download (hidden)
  QLineEdit* edtLogin;
  QLineEdit* edtPassword;
  // Ascii Export (hidden)
  QCheckBox* chkExportAscii;
  QListWidget* lstSpecifications;
  QPushButton* btnAddSpecification;
  QPushButton* btnDeleteSpecification;

  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  QWidget* AddPage(const char* Name, const char* Caption);
  void BuildPages();
  void LoadControls();
  void ReadControls(TApplicationOptionsValues& V) const;
  void ApplyEnabling();
  void FillDatabaseGrid();
  void DatabaseRowClicked(int Row);
  void AddDatabase();
  void EditDatabase(int Row);
  void DeleteDatabase();
  void FillServers();
  void BrokerSelected();
  IBroker* CurrentBroker() const;
  void OkClicked();
  void ProviderSelected();
  void SaveDataProviders();

  TApplicationOptions model_;
  std::vector<std::unique_ptr<TDataProvider>> providers_;  // the settings window's own, one per agent
  int helpContext_ = 970;
  int selectedDatabaseRow_ = -1;
  bool modemAvailable_ = false;
};

}  // namespace mivo
