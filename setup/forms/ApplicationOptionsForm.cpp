#include "setup/forms/ApplicationOptionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "core/DataProviderUnit.h"
#include "core/RemoteData.h"
#include "core/VKTDataClasses.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/forms/AsciiExportSpecificationForms.h"
#include "online/forms/ConnectionSettingsForms.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/FeatureUsage.h"
#include "settings/NeighbourServices.h"
#include "setup/forms/DatabaseAdditionForm.h"

namespace mivo {

TApplicationOptionsHooks& ApplicationOptionsHooks() {
  static TApplicationOptionsHooks hooks;
  return hooks;
}

namespace {

constexpr const char* kNotAvailable = "This feature is not available in this version.";
void NotAvailable() { MessageDlg(kNotAvailable, mtInformation, {mbOK}); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

struct TPageInfo {
  const char* Name;
  const char* Caption;
  bool Shown;
  int Help;
};
// In tab order.
constexpr TPageInfo kPages[] = {
    {"tsDownload", "Download", false, 810},       {"tsDatabases", "Databases", true, 820},
    {"tsAsciiExport", "Ascii Export", false, 830}, {"tsConnection", "Connection", true, 900},
    {"tsServers", "Servers", true, 980},           {"tsNavBar", "Nav Bar", true, 940},
    {"tsGeneral", "General ", true, 960},          {"tsRemoteData", "Remote Data", true, 990},
    {"tsDataProviders", "Data Providers", true, 970}, {"tsFundamental", "Fundamental", true, 950},
    {"tsBrokers", "Brokers", true, 800},           {"tsStartPage", "Start Page", true, 800},
    {"tsNews", "News && Articles", true, 800}};

constexpr const char* kStartPages[] = {"MivoDesk", "Tarnel ToolKit", "Quorvel", "Tandrel", "Brenlow", "Norvessa"};
constexpr const char* kNoDatabases = "No Databases Specified";

template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QComboBox* UpdateTypeCombo(QWidget* parent, const char* name) {
  auto* c = Named(new QComboBox(parent), name);
  c->addItems({"Ask Me", "Automatic"});
  return c;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  return Named(new QCheckBox(caption, parent), name);
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = Named(new QPushButton(caption, parent), name);
  b->setAutoDefault(false);
  return b;
}

QListWidgetItem* CheckItem(QListWidget* list, const QString& text) {
  auto* it = new QListWidgetItem(text, list);
  it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
  it->setCheckState(Qt::Unchecked);
  return it;
}

void SelectText(QComboBox* c, const std::string& text) {
  const int i = c->findText(Q(text), Qt::MatchFixedString);
  c->setCurrentIndex(i < 0 ? 0 : i);
}

TDataUpdateType UpdateTypeOf(const QCheckBox* box, const QComboBox* combo) {
  if (!box->isChecked()) return duNone;
  return combo->currentText() == "Automatic" ? duAuto : duAsk;
}

void ShowUpdateType(QCheckBox* box, QComboBox* combo, TDataUpdateType t) {
  box->setChecked(t != duNone);
  combo->setCurrentIndex(t == duAuto ? 1 : 0);
}

// The "Edit Server" dialog filled with the server; true and the new values after OK.
bool EditServerDetails(QWidget* owner, TOptionsServer& server) {
  TfrmServerDetails d(owner);
  d.SetServerAddress(server.Address);
  d.SetServerDescription(server.Description);
  if (d.exec() != QDialog::Accepted) return false;
  server.Address = d.ServerAddress;
  server.Description = d.ServerDescription;
  return true;
}

std::string IncludeTextOf(const TMIVODatabase& db) {
  std::string s;
  for (const std::string& k : db.Include) s += k + ",";
  return s;
}

}  // namespace

TfrmApplicationOptions::TfrmApplicationOptions(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmApplicationOptions");
  setWindowTitle("Application Settings");
  auto* outer = new QVBoxLayout(this);
  pgcOptions = Named(new QTabWidget(this), "pgcOptions");
  outer->addWidget(pgcOptions);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = Named(new QPushButton("OK", this), "btnOK");
  btnOK->setDefault(true);
  btnCancel = Button(this, "btnCancel", "Cancel");
  btnHelp = Button(this, "btnHelp", "&Help");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  outer->addLayout(buttons);
  BuildPages();
  resize(1100, 480);

  // 1. Pages the user does not reach.
  for (int i = 0; i < pgcOptions->count(); ++i) pgcOptions->setTabVisible(i, kPages[i].Shown);
  edtRequestTick->setVisible(false);
  edtRequestMinute->setVisible(false);
  chkNoFundData->setVisible(false);
  cmbNoFundData->setVisible(false);
  // 2. News markets.
  if (SymbolsDatabase) {
    TItemList markets;
    try {
      SymbolsDatabase->FillScannableStockMarkets(markets);
    } catch (...) {
    }
    std::vector<std::string> names;
    for (const auto& e : markets.Items)
      if (std::find(names.begin(), names.end(), e.Text) == names.end()) names.push_back(e.Text);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) cmbNewsMarket->addItem(Q(n));
  }
  // 3. Start pages: all unchecked, "Norvessa" disabled.
  for (const char* p : kStartPages) {
    QListWidgetItem* it = CheckItem(clbStartPage, p);
    if (std::string(p) == "Norvessa") it->setFlags(it->flags() & ~Qt::ItemIsEnabled);
  }
  // 5. Open on "Databases", the page a new user comes for first.
  pgcOptions->setCurrentWidget(pgcOptions->findChild<QWidget*>("tsDatabases"));
  helpContext_ = 820;
  // 6. No dial-up phonebook on this system.
  modemAvailable_ = false;
  rbModem->setEnabled(false);
  rbLAN->setChecked(true);
  // 7. Symbol-tree instruments.
  if (MainDatabase) {
    try {
      if (TInstDataList* list = MainDatabase->InstDataList())
        for (int i = 0; i < list->Count(); ++i) {
          const std::string name = list->GetInstData(i)->Instrument;
          if (name == "Options" || name == "Extras" || name == "Warrants" || name == "Futures Root") continue;
          CheckItem(clbInstruments, Q(name));
        }
    } catch (...) {
    }
  }
  // 8. Base currencies from the symbols database, when it is there.
  bool currencies = false;
  if (dmSymbolsCB) {
    std::vector<std::string> codes;
    try {
      dmSymbolsCB->GetCurrencyCodes(codes);
    } catch (...) {
      codes.clear();
    }
    for (const std::string& c : codes) cmbBaseCurrency->addItem(Q(c));
    currencies = !codes.empty();
  }
  cmbBaseCurrency->setEnabled(currencies);
  btnCurrencies->setEnabled(currencies);
  // 9. The stored values.
  model_.Load(*KelvarnSettings());
  model_.Values.BaseCurrencyListed = currencies;
  model_.Values.ModemAvailable = modemAvailable_;
  LoadControls();
  // 10. Servers.
  FillServers();
  const bool edit = model_.Values.EditServers;
  for (QPushButton* b : {btnAddServer, btnEditServer, btnDeleteServer, btnMoveUp, btnMoveDown}) b->setVisible(edit);
  // 11. The enabling rules once.
  ApplyEnabling();
  // 12. One provider object per registered data-provider agent, listed by name.
  providers_ = RemoteData()->CreateSettingsProviders();
  for (const auto& p : providers_) lstProviders->addItem(Q(p->Name));
  if (QLabel* none = findChild<QLabel*>("lblNoProviders")) none->setVisible(providers_.empty());
  connect(lstProviders, &QListWidget::currentRowChanged, this, [this] { ProviderSelected(); });
  connect(btnProviderEdit, &QPushButton::clicked, this, [this] {
    const int row = lstProviders->currentRow();
    if (row < 0 || row >= static_cast<int>(providers_.size())) return;
    providers_[static_cast<std::size_t>(row)]->ShowSettingsDialog();
    ProviderSelected();
  });
  if (providers_.empty())
    ProviderSelected();
  else
    lstProviders->setCurrentRow(0);
  // 13. Brokers.
  IBrokerIntegrationManager* manager = HasBrokerIntegration() ? BrokerIntegration() : nullptr;
  const int brokers = manager ? manager->BrokerCount() : 0;
  lblNoBrokers->setVisible(brokers == 0);
  if (brokers == 0) {
    for (QWidget* w : std::initializer_list<QWidget*>{lstBrokers, lstAccounts, btnNewAccount, btnModifyAccount,
                                                     btnDeleteAccount})
      w->setEnabled(false);
  } else {
    for (int i = 0; i < brokers; ++i)
      if (IBroker* b = manager->GetBroker(i)) lstBrokers->addItem(Q(b->GetBrokerName()));
    btnNewAccount->setEnabled(true);
    lstBrokers->setCurrentRow(0);
    BrokerSelected();
  }

  connect(pgcOptions, &QTabWidget::currentChanged, this, [this](int i) {
    if (i >= 0 && i < static_cast<int>(std::size(kPages))) helpContext_ = kPages[i].Help;
  });
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    if (ApplicationOptionsHooks().ShowHelp) ApplicationOptionsHooks().ShowHelp(helpContext_);
  });
  connect(btnOK, &QPushButton::clicked, this, &TfrmApplicationOptions::OkClicked);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmApplicationOptions::~TfrmApplicationOptions() = default;

QWidget* TfrmApplicationOptions::AddPage(const char* Name, const char* Caption) {
  auto* page = new QWidget(pgcOptions);
  page->setObjectName(Name);
  pgcOptions->addTab(page, Caption);
  return page;
}

void TfrmApplicationOptions::BuildPages() {
  // Download (hidden)
  {
    QWidget* p = AddPage("tsDownload", "Download");
    auto* f = new QFormLayout(p);
    edtLogin = Named(new QLineEdit(p), "edtLogin");
    edtPassword = Named(new QLineEdit(p), "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    f->addRow("&Login:", edtLogin);
    f->addRow("&Password:", edtPassword);
  }
  // Databases
  {
    QWidget* p = AddPage("tsDatabases", "Databases");
    auto* l = new QVBoxLayout(p);
    grdDatabases = Named(new QTableWidget(0, 2, p), "grdDatabases");
    grdDatabases->setHorizontalHeaderLabels({"Location", "Format"});
    grdDatabases->verticalHeader()->setVisible(false);
    grdDatabases->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDatabases->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDatabases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const double scale = logicalDpiX() / 96.0;
    grdDatabases->horizontalHeader()->setDefaultSectionSize(static_cast<int>(190 * scale));
    grdDatabases->verticalHeader()->setDefaultSectionSize(static_cast<int>(19 * scale));
    grdDatabases->setColumnWidth(0, static_cast<int>(220 * scale));
    grdDatabases->setColumnWidth(1, static_cast<int>(160 * scale));
    grdDatabases->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(grdDatabases);
    auto* row = new QHBoxLayout;
    btnAddDatabase = Button(p, "btnAddDatabase", "&Add");
    btnEditDatabase = Button(p, "btnEditDatabase", "Edit");
    btnDeleteDatabase = Button(p, "btnDeleteDatabase", "Delete");
    row->addWidget(btnAddDatabase);
    row->addWidget(btnEditDatabase);
    row->addWidget(btnDeleteDatabase);
    row->addStretch();
    l->addLayout(row);
    connect(grdDatabases, &QTableWidget::cellClicked, this, [this](int r, int) { DatabaseRowClicked(r); });
    connect(grdDatabases, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
      DatabaseRowClicked(r);
      if (selectedDatabaseRow_ >= 0) EditDatabase(selectedDatabaseRow_);
    });
    connect(btnAddDatabase, &QPushButton::clicked, this, &TfrmApplicationOptions::AddDatabase);
    connect(btnEditDatabase, &QPushButton::clicked, this, [this] { EditDatabase(selectedDatabaseRow_); });
    connect(btnDeleteDatabase, &QPushButton::clicked, this, &TfrmApplicationOptions::DeleteDatabase);
  }
  // Ascii Export (hidden)
  {
    QWidget* p = AddPage("tsAsciiExport", "Ascii Export");
    auto* l = new QVBoxLayout(p);
    chkExportAscii = Check(p, "chkExportAscii", "E&xport Ascii data at Completion of Distribution");
    l->addWidget(chkExportAscii);
    l->addWidget(new QLabel("&Specifications:", p));
    lstSpecifications = Named(new QListWidget(p), "lstSpecifications");
    l->addWidget(lstSpecifications);
    auto* row = new QHBoxLayout;
    btnAddSpecification = Button(p, "btnAddSpecification", "&Add");
    btnDeleteSpecification = Button(p, "btnDeleteSpecification", "&Delete");
    row->addWidget(btnAddSpecification);
    row->addWidget(btnDeleteSpecification);
    row->addStretch();
    l->addLayout(row);
    connect(chkExportAscii, &QCheckBox::toggled, this, [this] { ApplyEnabling(); });
    connect(btnAddSpecification, &QPushButton::clicked, this, [this] {
      TfrmAsciiExportSpecifications d(this);
      if (d.exec() != QDialog::Accepted) return;
      const std::string name = d.SelectedName();
      if (!name.empty() && lstSpecifications->findItems(Q(name), Qt::MatchExactly).isEmpty())
        lstSpecifications->addItem(Q(name));
    });
    connect(btnDeleteSpecification, &QPushButton::clicked, this, [this] {
      if (lstSpecifications->currentRow() < 0) {
        MessageDlg("Please select a Specification from the list to remove.", mtInformation, {mbOK});
        return;
      }
      delete lstSpecifications->takeItem(lstSpecifications->currentRow());
    });
  }
  // Connection
  {
    QWidget* p = AddPage("tsConnection", "Connection");
    auto* l = new QVBoxLayout(p);
    rbModem = Named(new QRadioButton("Connect to the Internet using a &Modem", p), "rbModem");
    rbLAN = Named(new QRadioButton("Connect to the Internet using a &Local Area Network", p), "rbLAN");
    l->addWidget(rbModem);
    auto* row = new QHBoxLayout;
    lblConnection = new QLabel("&Connection:", p);
    cmbConnection = Named(new QComboBox(p), "cmbConnection");
    lblConnection->setBuddy(cmbConnection);
    btnConnectionSettings = Button(p, "btnConnectionSettings", "&Settings...");
    row->addSpacing(20);
    row->addWidget(lblConnection);
    row->addWidget(cmbConnection, 1);
    row->addWidget(btnConnectionSettings);
    l->addLayout(row);
    l->addWidget(rbLAN);
    btnAdvancedConnection = Button(p, "btnAdvancedConnection", "&Advanced Connection Settings...");
    l->addWidget(btnAdvancedConnection, 0, Qt::AlignLeft);
    // Where Help > Auto Update looks for the update file.
    auto* update = new QHBoxLayout;
    auto* lblUpdateAddress = new QLabel("&Update address:", p);
    edtUpdateAddress = Named(new QLineEdit(p), "edtUpdateAddress");
    edtUpdateAddress->setPlaceholderText("ftp://host/folder/file");
    lblUpdateAddress->setBuddy(edtUpdateAddress);
    update->addWidget(lblUpdateAddress);
    update->addWidget(edtUpdateAddress, 1);
    l->addSpacing(8);
    l->addLayout(update);
    l->addStretch();
    connect(rbModem, &QRadioButton::toggled, this, [this] { ApplyEnabling(); });
    connect(btnConnectionSettings, &QPushButton::clicked, this, [this] {
      TfrmInternetConnectionSettings d(this);
      std::string entry = cmbConnection->currentText().toStdString();
      d.SetConnection(entry);
      d.SetDisconnectWhenComplete(model_.Values.AutoDisconnect);
      d.SetDisconnectExisting(model_.Values.DisconnectExisting);
      if (d.exec() != QDialog::Accepted) return;
      model_.Values.AutoDisconnect = d.DisconnectWhenComplete;
      model_.Values.DisconnectExisting = d.DisconnectExisting;
      entry = d.Connection;
      if (d.EntriesChanged) {
        cmbConnection->clear();
        TRASManager ras;
        if (ras.Available())
          for (const std::string& e : ras.GetEntries()) cmbConnection->addItem(Q(e));
      }
      if (cmbConnection->findText(Q(entry)) < 0) cmbConnection->addItem(Q(entry));
      cmbConnection->setCurrentIndex(cmbConnection->findText(Q(entry)));
    });
    connect(btnAdvancedConnection, &QPushButton::clicked, this, [this] {
      TApplicationOptionsValues& m = model_.Values;
      TfrmAdvancedInternetSettings d(this);
      d.SetValues({m.UseProxy, m.ProxyAdvanced, m.ProxyAddress, m.ProxyUsername, m.ProxyPassword, m.ProxyPort,
                   m.ProxyFTPAddress, m.ProxyFTPPort, m.ProxyHTTPAddress, m.ProxyHTTPPort, m.Passive, m.NoServerPing,
                   m.UseHTTP});
      if (d.exec() != QDialog::Accepted) return;
      const TProxySettingsValues& v = d.Values;
      m.UseProxy = v.ProxyAccess;
      m.ProxyAdvanced = v.AdvancedProxy;
      m.ProxyAddress = v.ProxyAddress;
      m.ProxyUsername = v.ProxyUserName;
      m.ProxyPassword = v.ProxyPassword;
      m.ProxyPort = v.ProxyPort;
      m.ProxyFTPAddress = v.FTPProxyAddress;
      m.ProxyFTPPort = v.FTPProxyPort;
      m.ProxyHTTPAddress = v.HTTPProxyAddress;
      m.ProxyHTTPPort = v.HTTPProxyPort;
      m.Passive = v.Passive;
      m.NoServerPing = v.NoPing;
      m.UseHTTP = v.UseHTTP;
    });
  }
  // Servers
  {
    QWidget* p = AddPage("tsServers", "Servers");
    auto* l = new QHBoxLayout(p);
    lstServers = Named(new QListWidget(p), "lstServers");
    l->addWidget(lstServers, 1);
    auto* col = new QVBoxLayout;
    btnAddServer = Button(p, "btnAddServer", "&Add");
    btnEditServer = Button(p, "btnEditServer", "&Edit");
    btnDeleteServer = Button(p, "btnDeleteServer", "&Delete");
    btnMoveUp = Button(p, "btnMoveUp", "Move Up");
    btnMoveDown = Button(p, "btnMoveDown", "Move Down");
    for (QPushButton* b : {btnAddServer, btnEditServer, btnDeleteServer, btnMoveUp, btnMoveDown}) col->addWidget(b);
    col->addStretch();
    l->addLayout(col);
    connect(lstServers, &QListWidget::currentRowChanged, this, [this] { ApplyEnabling(); });
    connect(lstServers, &QListWidget::itemDoubleClicked, this, [this] {
      if (model_.Values.EditServers) btnEditServer->click();
    });
    auto& servers = model_.Values.Servers;
    connect(btnAddServer, &QPushButton::clicked, this, [this, &servers] {
      TOptionsServer s;
      if (!EditServerDetails(this, s)) return;
      servers.push_back(s);
      FillServers();
    });
    connect(btnEditServer, &QPushButton::clicked, this, [this, &servers] {
      const int r = lstServers->currentRow();
      if (r < 0) return void(MessageDlg("Please select a Server to Modify.", mtInformation, {mbOK}));
      TOptionsServer s = servers[static_cast<std::size_t>(r)];
      if (!EditServerDetails(this, s)) return;
      servers[static_cast<std::size_t>(r)] = s;
      FillServers();
      lstServers->setCurrentRow(r);
    });
    connect(btnDeleteServer, &QPushButton::clicked, this, [this, &servers] {
      const int r = lstServers->currentRow();
      if (r < 0) return void(MessageDlg("Please select a Server to Remove.", mtInformation, {mbOK}));
      servers.erase(servers.begin() + r);
      FillServers();
    });
    auto move = [this, &servers](int delta, const char* none) {
      const int r = lstServers->currentRow();
      if (r < 0) return void(MessageDlg(none, mtInformation, {mbOK}));
      const int to = r + delta;
      if (to < 0 || to >= static_cast<int>(servers.size())) return;
      std::swap(servers[static_cast<std::size_t>(r)], servers[static_cast<std::size_t>(to)]);
      FillServers();
      lstServers->setCurrentRow(to);
    };
    connect(btnMoveUp, &QPushButton::clicked, this, [move] { move(-1, "Please select a Server to Move Up."); });
    connect(btnMoveDown, &QPushButton::clicked, this, [move] { move(1, "Please select a Server to Move Down."); });
  }
  // Nav Bar
  {
    QWidget* p = AddPage("tsNavBar", "Nav Bar");
    auto* l = new QGridLayout(p);
    rbDisplaySymbols = Named(new QRadioButton("Dis&play Symbols", p), "rbDisplaySymbols");
    rbDisplayDescriptions = Named(new QRadioButton("Di&splay Descriptions", p), "rbDisplayDescriptions");
    rbDisplayBoth = Named(new QRadioButton("Display Sy&mbols and Descriptions", p), "rbDisplayBoth");
    chkChartWindows = Check(p, "chkChartWindows", "Chart &Windows");
    chkQuotePages = Check(p, "chkQuotePages", "Q&uote Pages");
    clbInstruments = Named(new QListWidget(p), "clbInstruments");
    l->addWidget(new QLabel("Symbol Tree Display", p), 0, 0);
    l->addWidget(rbDisplaySymbols, 1, 0);
    l->addWidget(rbDisplayDescriptions, 2, 0);
    l->addWidget(rbDisplayBoth, 3, 0);
    l->addWidget(new QLabel("Open by default in", p), 4, 0);
    l->addWidget(chkChartWindows, 5, 0);
    l->addWidget(chkQuotePages, 6, 0);
    l->addWidget(new QLabel("Symbol Tree Instruments to Load", p), 0, 1);
    l->addWidget(clbInstruments, 1, 1, 7, 1);
    l->setRowStretch(7, 1);
  }
  // General
  {
    QWidget* p = AddPage("tsGeneral", "General ");
    auto* l = new QGridLayout(p);
    cmbBaseCurrency = Named(new QComboBox(p), "cmbBaseCurrency");
    btnCurrencies = Button(p, "btnCurrencies", "...");
    btnCurrencies->setFixedWidth(28);
    edtLocalTaxName = Named(new QLineEdit(p), "edtLocalTaxName");
    edtLocalTaxRate = Named(new QLineEdit(p), "edtLocalTaxRate");
    auto* lblCurrency = new QLabel("&Base Currency:", p);
    lblCurrency->setBuddy(cmbBaseCurrency);
    auto* lblTaxName = new QLabel("L&ocal Tax Name:", p);
    lblTaxName->setBuddy(edtLocalTaxName);
    auto* lblTaxRate = new QLabel("Lo&cal Tax Rate:", p);
    lblTaxRate->setBuddy(edtLocalTaxRate);
    l->addWidget(lblCurrency, 0, 0);
    l->addWidget(cmbBaseCurrency, 0, 1);
    l->addWidget(btnCurrencies, 0, 2);
    l->addWidget(lblTaxName, 1, 0);
    l->addWidget(edtLocalTaxName, 1, 1);
    l->addWidget(lblTaxRate, 2, 0);
    l->addWidget(edtLocalTaxRate, 2, 1);
    chkLoadMRUSymbol = Check(p, "chkLoadMRUSymbol", "&Load most recently used symbol");
    chkShowStartPage = Check(p, "chkShowStartPage", "&Show Start Page on Application Start");
    chkRunAlerts = Check(p, "chkRunAlerts", "&Run Alerts at Completion of Download");
    chkAlwaysUseDefaultTemplate = Check(p, "chkAlwaysUseDefaultTemplate", "&Always Use Default Template");
    l->addWidget(chkLoadMRUSymbol, 3, 0, 1, 3);
    l->addWidget(chkShowStartPage, 4, 0, 1, 3);
    l->addWidget(chkRunAlerts, 5, 0, 1, 3);
    l->addWidget(chkAlwaysUseDefaultTemplate, 6, 0, 1, 3);
    auto* row = new QHBoxLayout;
    spnReminder = Named(new QSpinBox(p), "spnReminder");
    spnReminder->setRange(0, 999);
    row->addWidget(new QLabel("Remind me to run the update manager every", p));
    row->addWidget(spnReminder);
    auto* days = new QLabel("&day(s)", p);
    days->setBuddy(spnReminder);
    row->addWidget(days);
    row->addStretch();
    l->addLayout(row, 7, 0, 1, 3);
    l->setRowStretch(8, 1);
    l->setColumnStretch(1, 1);
    connect(btnCurrencies, &QPushButton::clicked, this, [this] {
      auto& hook = ApplicationOptionsHooks().EditCurrencies;
      if (!hook) return NotAvailable();
      const QString shown = cmbBaseCurrency->currentText();
      if (!hook()) return;
      cmbBaseCurrency->clear();
      std::vector<std::string> codes;
      if (dmSymbolsCB) dmSymbolsCB->GetCurrencyCodes(codes);
      for (const std::string& c : codes) cmbBaseCurrency->addItem(Q(c));
      cmbBaseCurrency->setCurrentIndex(cmbBaseCurrency->findText(shown));
    });
  }
  // Remote Data
  {
    QWidget* p = AddPage("tsRemoteData", "Remote Data");
    auto* l = new QGridLayout(p);
    chkStreamOnOpen = Check(p, "chkStreamOnOpen", "&Stream data when new window is opened");
    chkUpdateOnOpen = Check(p, "chkUpdateOnOpen", "&Update data when new window is opened");
    chkNoData = Check(p, "chkNoData", "R&equest when symbol has no daily data:");
    cmbNoData = UpdateTypeCombo(p, "cmbNoData");
    lblRequestNumber = new QLabel("Amount of &daily data to request:", p);
    edtRequestNumber = Named(new QLineEdit(p), "edtRequestNumber");
    lblRequestNumber->setBuddy(edtRequestNumber);
    cmbRequestType = Named(new QComboBox(p), "cmbRequestType");
    cmbRequestType->addItems({"Months", "Years"});
    edtRequestTick = Named(new QLineEdit(p), "edtRequestTick");
    edtRequestMinute = Named(new QLineEdit(p), "edtRequestMinute");
    chkOldData = Check(p, "chkOldData", "&Request when symbol data is old:");
    cmbOldData = UpdateTypeCombo(p, "cmbOldData");
    // Digits and backspace only.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    for (QLineEdit* e : {edtRequestNumber, edtRequestTick, edtRequestMinute}) e->setValidator(digits);
    l->addWidget(chkStreamOnOpen, 0, 0, 1, 3);
    l->addWidget(chkUpdateOnOpen, 1, 0, 1, 3);
    l->addWidget(chkNoData, 2, 0);
    l->addWidget(cmbNoData, 2, 1);
    l->addWidget(lblRequestNumber, 3, 0);
    l->addWidget(edtRequestNumber, 3, 1);
    l->addWidget(cmbRequestType, 3, 2);
    l->addWidget(edtRequestTick, 4, 1);
    l->addWidget(edtRequestMinute, 5, 1);
    l->addWidget(chkOldData, 6, 0);
    l->addWidget(cmbOldData, 6, 1);
    l->setRowStretch(7, 1);
    // The two "new window" boxes exclude each other.
    connect(chkStreamOnOpen, &QCheckBox::clicked, this, [this] { chkUpdateOnOpen->setChecked(false); });
    connect(chkUpdateOnOpen, &QCheckBox::clicked, this, [this] { chkStreamOnOpen->setChecked(false); });
    connect(chkNoData, &QCheckBox::toggled, this, [this] { ApplyEnabling(); });
    connect(chkOldData, &QCheckBox::toggled, this, [this] { ApplyEnabling(); });
  }
  // Data Providers
  {
    QWidget* p = AddPage("tsDataProviders", "Data Providers");
    auto* l = new QGridLayout(p);
    lstProviders = Named(new QListWidget(p), "lstProviders");
    lstProviderSettings = Named(new QListWidget(p), "lstProviderSettings");
    btnProviderEdit = Button(p, "btnProviderEdit", "&Edit");
    l->addWidget(new QLabel("Data Providers", p), 0, 0);
    l->addWidget(lstProviders, 1, 0, 2, 1);
    l->addWidget(new QLabel("Settings", p), 0, 1);
    l->addWidget(lstProviderSettings, 1, 1);
    l->addWidget(btnProviderEdit, 2, 1, Qt::AlignRight);
    auto* none = Named(new QLabel("No data providers are installed.", p), "lblNoProviders");
    l->addWidget(none, 3, 0, 1, 2);
  }
  // Fundamental
  {
    QWidget* p = AddPage("tsFundamental", "Fundamental");
    auto* l = new QGridLayout(p);
    chkFundCharts3D = Check(p, "chkFundCharts3D", "Use &3D Charts");
    chkNoFundData = Check(p, "chkNoFundData", "R&equest when symbol has no fundamental data:");
    cmbNoFundData = UpdateTypeCombo(p, "cmbNoFundData");
    chkOldFundData = Check(p, "chkOldFundData", "&Request when symbol data is old:");
    cmbOldFundData = UpdateTypeCombo(p, "cmbOldFundData");
    spnFundRequestNumber = Named(new QSpinBox(p), "spnFundRequestNumber");
    spnFundRequestNumber->setRange(1, 100);
    cmbFundRequestType = Named(new QComboBox(p), "cmbFundRequestType");
    cmbFundRequestType->addItems({"Months", "Years"});
    cmbFundDataType = Named(new QComboBox(p), "cmbFundDataType");
    cmbFundDataType->addItems({"Annual", "Interim"});
    spnFundYears = Named(new QSpinBox(p), "spnFundYears");
    spnFundYears->setRange(1, 100);
    l->addWidget(chkFundCharts3D, 0, 0, 1, 3);
    l->addWidget(chkNoFundData, 1, 0);
    l->addWidget(cmbNoFundData, 1, 1);
    l->addWidget(chkOldFundData, 2, 0);
    l->addWidget(cmbOldFundData, 2, 1);
    l->addWidget(new QLabel("Amount of fundamental data to request:", p), 3, 0);
    l->addWidget(spnFundRequestNumber, 3, 1);
    l->addWidget(cmbFundRequestType, 3, 2);
    auto* lblDisplay = new QLabel("&Display:", p);
    lblDisplay->setBuddy(cmbFundDataType);
    l->addWidget(lblDisplay, 4, 0);
    l->addWidget(cmbFundDataType, 4, 1);
    auto* lblYears = new QLabel("Di&splay:", p);
    lblYears->setBuddy(spnFundYears);
    l->addWidget(lblYears, 5, 0);
    auto* years = new QHBoxLayout;
    years->addWidget(spnFundYears);
    years->addWidget(new QLabel("years", p));
    l->addLayout(years, 5, 1);
    l->setRowStretch(6, 1);
    connect(chkOldFundData, &QCheckBox::toggled, this, [this] { ApplyEnabling(); });
  }
  // Brokers
  {
    QWidget* p = AddPage("tsBrokers", "Brokers");
    auto* l = new QGridLayout(p);
    lstBrokers = Named(new QListWidget(p), "lstBrokers");
    lstAccounts = Named(new QListWidget(p), "lstAccounts");
    btnNewAccount = Button(p, "btnNewAccount", "New");
    btnModifyAccount = Button(p, "btnModifyAccount", "Modify");
    btnDeleteAccount = Button(p, "btnDeleteAccount", "Delete");
    lblNoBrokers = Named(new QLabel("No brokers are installed.", p), "lblNoBrokers");
    l->addWidget(new QLabel("Brokers", p), 0, 0);
    l->addWidget(lstBrokers, 1, 0);
    l->addWidget(new QLabel("Accounts", p), 0, 1);
    l->addWidget(lstAccounts, 1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(btnNewAccount);
    row->addWidget(btnModifyAccount);
    row->addWidget(btnDeleteAccount);
    row->addStretch();
    l->addLayout(row, 2, 1);
    l->addWidget(lblNoBrokers, 3, 0, 1, 2);
    // Where the options broker's services are; the shim takes https only.
    edtBrokerServiceAddress = Named(new QLineEdit(p), "edtBrokerServiceAddress");
    edtBrokerServiceAddress->setPlaceholderText("https://");
    auto* lblService = new QLabel("Broker &service address:", p);
    lblService->setBuddy(edtBrokerServiceAddress);
    l->addWidget(lblService, 4, 0, 1, 2);
    l->addWidget(edtBrokerServiceAddress, 5, 0, 1, 2);
    connect(lstBrokers, &QListWidget::currentRowChanged, this, [this] { BrokerSelected(); });
    connect(lstAccounts, &QListWidget::currentRowChanged, this, [this] { ApplyEnabling(); });
    connect(btnNewAccount, &QPushButton::clicked, this, [this] {
      IBroker* b = CurrentBroker();
      if (!b) return;
      std::unique_ptr<IBrokerAccount> account = b->CreateAccount();
      if (!account || !b->EditAccountSettings(*account)) return;  // Cancel frees the new account
      RecordFeatureUsage(b->GetBrokerIndex());
      b->AddAccount(std::move(account));
      BrokerSelected();
      lstAccounts->setCurrentRow(lstAccounts->count() - 1);
    });
    connect(btnModifyAccount, &QPushButton::clicked, this, [this] {
      IBroker* b = CurrentBroker();
      const int r = lstAccounts->currentRow();
      if (!b || r < 0 || !b->GetAccount(r)) return;
      if (b->EditAccountSettings(*b->GetAccount(r))) lstAccounts->item(r)->setText(Q(b->GetAccount(r)->GetDisplayName()));
    });
    connect(btnDeleteAccount, &QPushButton::clicked, this, [this] {
      IBroker* b = CurrentBroker();
      const int r = lstAccounts->currentRow();
      if (!b || r < 0 || !b->GetAccount(r)) return;
      b->RemoveAccount(b->GetAccount(r));
      BrokerSelected();
    });
  }
  // Start Page
  {
    QWidget* p = AddPage("tsStartPage", "Start Page");
    auto* l = new QVBoxLayout(p);
    l->addWidget(new QLabel("Default Start Page", p));
    clbStartPage = Named(new QListWidget(p), "clbStartPage");
    l->addWidget(clbStartPage);
    // A single choice: checking one item unchecks the others.
    connect(clbStartPage, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
      if (it->checkState() != Qt::Checked) return;
      QSignalBlocker block(clbStartPage);
      for (int i = 0; i < clbStartPage->count(); ++i)
        if (clbStartPage->item(i) != it) clbStartPage->item(i)->setCheckState(Qt::Unchecked);
    });
  }
  // News
  {
    QWidget* p = AddPage("tsNews", "News && Articles");
    auto* f = new QFormLayout(p);
    cmbNewsMarket = Named(new QComboBox(p), "cmbNewsMarket");
    spnNewsArticles = Named(new QSpinBox(p), "spnNewsArticles");
    spnNewsArticles->setRange(1, 40);
    f->addRow("Default Market:", cmbNewsMarket);
    f->addRow("Maximum number of articles:", spnNewsArticles);
  }
}

void TfrmApplicationOptions::LoadControls() {
  const TApplicationOptionsValues& V = model_.Values;
  if (cmbBaseCurrency->isEnabled()) {
    cmbBaseCurrency->setCurrentIndex(cmbBaseCurrency->findText(Q(V.BaseCurrency)));
  } else {
    cmbBaseCurrency->setEditable(true);
    cmbBaseCurrency->setEditText(Q(V.BaseCurrency));
  }
  edtLocalTaxName->setText(Q(V.LocalTaxName));
  edtLocalTaxRate->setText(Q(V.LocalTaxRate));
  chkLoadMRUSymbol->setChecked(V.LoadMRUSymbol);
  chkShowStartPage->setChecked(V.ShowStartPage);
  chkRunAlerts->setChecked(V.RunAfterDownload);
  chkAlwaysUseDefaultTemplate->setChecked(V.AlwaysUseDefaultTemplate);
  spnReminder->setValue(std::max(0, V.RunUpdateManagerEvery));
  FillDatabaseGrid();
  if (rbModem->isEnabled() && V.ModemConnection) {
    rbModem->setChecked(true);
    cmbConnection->setCurrentIndex(cmbConnection->findText(Q(V.DUNEntry)));
  } else {
    rbLAN->setChecked(true);
  }
  edtUpdateAddress->setText(Q(V.UpdateAddress));
  rbDisplaySymbols->setChecked(V.SymbolTreeDisplay == 1);
  rbDisplayDescriptions->setChecked(V.SymbolTreeDisplay == 0);
  rbDisplayBoth->setChecked(V.SymbolTreeDisplay != 0 && V.SymbolTreeDisplay != 1);
  chkChartWindows->setChecked(V.ChartWindow);
  chkQuotePages->setChecked(V.WatchList);
  const std::string instruments = ";" + V.SymbolTreeInstruments + ";";
  for (int i = 0; i < clbInstruments->count(); ++i) {
    QListWidgetItem* it = clbInstruments->item(i);
    it->setCheckState(instruments.find(";" + it->text().toStdString() + ";") != std::string::npos ? Qt::Checked
                                                                                                  : Qt::Unchecked);
  }
  {
    // Set without running their click handlers.
    QSignalBlocker a(chkStreamOnOpen), b(chkUpdateOnOpen);
    chkStreamOnOpen->setChecked(V.StreamOnOpen);
    chkUpdateOnOpen->setChecked(V.UpdateOnOpen);
  }
  ShowUpdateType(chkNoData, cmbNoData, V.NoDataUpdateType);
  ShowUpdateType(chkOldData, cmbOldData, V.OldDataUpdateType);
  edtRequestNumber->setText(Q(V.RequestNumber));
  edtRequestTick->setText(Q(V.RequestTick));
  edtRequestMinute->setText(Q(V.RequestMinute));
  SelectText(cmbRequestType, V.RequestType);
  chkFundCharts3D->setChecked(V.FundCharts3D);
  ShowUpdateType(chkOldFundData, cmbOldFundData, V.OldFundDataUpdateType);
  cmbNoFundData->setCurrentIndex(0);  // always "Ask Me"
  spnFundRequestNumber->setValue(V.FundRequestNumber);
  SelectText(cmbFundRequestType, V.FundRequestType);
  SelectText(cmbFundDataType, V.FundDataType);
  spnFundYears->setValue(V.FundYearsToDisplay);
  {
    QSignalBlocker block(clbStartPage);
    for (int i = 0; i < clbStartPage->count(); ++i) clbStartPage->item(i)->setCheckState(Qt::Unchecked);
    const int page = static_cast<int>(V.DefaultStartPage);
    if (page >= 1 && page <= clbStartPage->count()) clbStartPage->item(page - 1)->setCheckState(Qt::Checked);
  }
  if (cmbNewsMarket->findText(Q(V.NewsDefaultMarket)) < 0) cmbNewsMarket->addItem(Q(V.NewsDefaultMarket));
  cmbNewsMarket->setCurrentIndex(cmbNewsMarket->findText(Q(V.NewsDefaultMarket)));
  spnNewsArticles->setValue(V.NewsArticleLimit);
  edtLogin->setText(Q(V.Login));
  edtPassword->setText(Q(V.Password));
  chkExportAscii->setChecked(V.ExportAscii);
  edtBrokerServiceAddress->setText(Q(V.BrokerServiceAddress));
  lstSpecifications->clear();
  for (const std::string& s : V.ExportSpecifications) lstSpecifications->addItem(Q(s));
}

void TfrmApplicationOptions::ReadControls(TApplicationOptionsValues& V) const {
  V.BaseCurrencyListed = cmbBaseCurrency->isEnabled();
  V.BaseCurrency = V.BaseCurrencyListed && cmbBaseCurrency->currentIndex() < 0
                       ? std::string()
                       : cmbBaseCurrency->currentText().toStdString();
  V.LocalTaxName = edtLocalTaxName->text().toStdString();
  V.LocalTaxRate = edtLocalTaxRate->text().toStdString();
  V.BrokerServiceAddress = edtBrokerServiceAddress->text().toStdString();
  V.LoadMRUSymbol = chkLoadMRUSymbol->isChecked();
  V.ShowStartPage = chkShowStartPage->isChecked();
  V.RunAfterDownload = chkRunAlerts->isChecked();
  V.AlwaysUseDefaultTemplate = chkAlwaysUseDefaultTemplate->isChecked();
  V.RunUpdateManagerEvery = std::max(0, spnReminder->value());
  V.ModemAvailable = modemAvailable_;
  V.ModemConnection = rbModem->isChecked();
  V.LANConnection = rbLAN->isChecked();
  V.DUNEntry = cmbConnection->currentIndex() < 0 ? std::string() : cmbConnection->currentText().toStdString();
  V.UpdateAddress = edtUpdateAddress->text().trimmed().toStdString();
  V.SymbolTreeDisplay = rbDisplaySymbols->isChecked() ? 1 : rbDisplayDescriptions->isChecked() ? 0 : 2;
  V.ChartWindow = chkChartWindows->isChecked();
  V.WatchList = chkQuotePages->isChecked();
  std::string instruments;
  for (int i = 0; i < clbInstruments->count(); ++i)
    if (clbInstruments->item(i)->checkState() == Qt::Checked)
      instruments += (instruments.empty() ? "" : ";") + clbInstruments->item(i)->text().toStdString();
  V.SymbolTreeInstruments = instruments;
  V.StreamOnOpen = chkStreamOnOpen->isChecked();
  V.UpdateOnOpen = chkUpdateOnOpen->isChecked();
  V.NoDataUpdateType = UpdateTypeOf(chkNoData, cmbNoData);
  V.OldDataUpdateType = UpdateTypeOf(chkOldData, cmbOldData);
  V.RequestNumber = edtRequestNumber->text().toStdString();
  V.RequestTick = edtRequestTick->text().toStdString();
  V.RequestMinute = edtRequestMinute->text().toStdString();
  V.RequestType = cmbRequestType->currentText().toStdString();
  V.FundCharts3D = chkFundCharts3D->isChecked();
  V.OldFundDataUpdateType = UpdateTypeOf(chkOldFundData, cmbOldFundData);
  V.FundRequestNumber = spnFundRequestNumber->value();
  V.FundRequestType = cmbFundRequestType->currentText().toStdString();
  V.FundDataType = cmbFundDataType->currentIndex() < 0 ? "Annual" : cmbFundDataType->currentText().toStdString();
  V.FundYearsToDisplay = spnFundYears->value();
  V.DefaultStartPage = spNone;
  for (int i = 0; i < clbStartPage->count(); ++i)
    if (clbStartPage->item(i)->checkState() == Qt::Checked) {
      V.DefaultStartPage = static_cast<TStartPageType>(i + 1);
      break;
    }
  V.NewsDefaultMarket = cmbNewsMarket->currentText().toStdString();
  V.NewsArticleLimit = spnNewsArticles->value();
  V.DownloadPageShown = pgcOptions->isTabVisible(0);
  V.Login = edtLogin->text().toStdString();
  V.Password = edtPassword->text().toStdString();
  V.ExportAscii = chkExportAscii->isChecked();
  V.ExportSpecifications.clear();
  for (int i = 0; i < lstSpecifications->count(); ++i)
    V.ExportSpecifications.push_back(lstSpecifications->item(i)->text().toStdString());
}

void TfrmApplicationOptions::ApplyEnabling() {
  const bool noData = chkNoData->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{cmbNoData, lblRequestNumber, edtRequestNumber, cmbRequestType,
                                                   edtRequestTick, edtRequestMinute})
    w->setEnabled(noData);
  cmbOldData->setEnabled(chkOldData->isChecked());
  cmbOldFundData->setEnabled(chkOldFundData->isChecked());
  const bool modem = rbModem->isChecked();
  lblConnection->setEnabled(modem);
  cmbConnection->setEnabled(modem);
  btnConnectionSettings->setEnabled(modem);
  const bool exporting = chkExportAscii->isChecked();
  lstSpecifications->setEnabled(exporting);
  btnAddSpecification->setEnabled(exporting);
  btnDeleteSpecification->setEnabled(exporting);
  const bool real = selectedDatabaseRow_ >= 0 && selectedDatabaseRow_ < static_cast<int>(model_.Databases.size());
  btnEditDatabase->setEnabled(real);
  btnDeleteDatabase->setEnabled(real);
  const bool server = lstServers->currentRow() >= 0;
  btnEditServer->setEnabled(server);
  btnDeleteServer->setEnabled(server);
  const bool account = lstAccounts->currentRow() >= 0 && CurrentBroker();
  btnModifyAccount->setEnabled(account);
  btnDeleteAccount->setEnabled(account);
}

void TfrmApplicationOptions::FillDatabaseGrid() {
  grdDatabases->clearContents();
  const auto& list = model_.Databases;
  if (list.empty()) {
    grdDatabases->setRowCount(1);
    grdDatabases->setItem(0, 0, new QTableWidgetItem(kNoDatabases));
    grdDatabases->setItem(0, 1, new QTableWidgetItem(""));
  } else {
    grdDatabases->setRowCount(static_cast<int>(list.size()));
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      grdDatabases->setItem(i, 0, new QTableWidgetItem(Q(list[static_cast<std::size_t>(i)]->Location)));
      grdDatabases->setItem(i, 1, new QTableWidgetItem(Q(list[static_cast<std::size_t>(i)]->FormatName)));
    }
  }
  if (selectedDatabaseRow_ >= static_cast<int>(list.size())) selectedDatabaseRow_ = -1;
}

void TfrmApplicationOptions::DatabaseRowClicked(int Row) {
  selectedDatabaseRow_ = Row >= 0 && Row < static_cast<int>(model_.Databases.size()) ? Row : -1;
  ApplyEnabling();
}

void TfrmApplicationOptions::AddDatabase() {
  TfrmAddNewDatabase dialog(this);
  dialog.HelpContext = 821;
  dialog.OnHelp = ApplicationOptionsHooks().ShowHelp;
  dialog.IsFirstDatabase = model_.Databases.empty();
  if (dialog.exec() != QDialog::Accepted) return;
  auto db = std::make_unique<TMIVODatabase>();
  db->FormatName = dialog.DatabaseFormat;
  db->Location = dialog.DatabaseLocation;
  std::string item;
  for (char c : dialog.IncludeText) {
    if (c != ',') {
      item += c;
    } else if (!item.empty()) {
      db->Include.push_back(item);
      item.clear();
    }
  }
  db->SetDataFormat(dialog.ChosenFormat());
  if (dialog.NewSettings) db->SetFormatSettings(std::move(dialog.NewSettings));
  const std::string error = model_.AddDatabase(std::move(db));
  if (!error.empty()) {
    MessageDlg(error, mtInformation, {mbOK});
    return;
  }
  FillDatabaseGrid();
  ApplyEnabling();
}

void TfrmApplicationOptions::EditDatabase(int Row) {
  if (Row < 0 || Row >= static_cast<int>(model_.Databases.size())) return;
  TMIVODatabase& db = *model_.Databases[static_cast<std::size_t>(Row)];
  TfrmAddNewDatabase dialog(this);
  dialog.SetCaption(" Modify Existing Database ");
  dialog.SetFormat(db.FormatName);
  dialog.SetLocation(db.Location);
  dialog.SetFormatSettings(db.GetFormatSettings());
  dialog.SetInclude(IncludeTextOf(db));
  dialog.HelpContext = 822;
  dialog.OnHelp = ApplicationOptionsHooks().ShowHelp;
  dialog.IsFirstDatabase = Row == 0;
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string error = model_.EditDatabase(Row, dialog.DatabaseFormat, dialog.DatabaseLocation, dialog.IncludeText,
                                                std::move(dialog.NewSettings), dialog.ReplaceSettings);
  if (!error.empty()) {
    MessageDlg(error, mtInformation, {mbOK});
    return;
  }
  if (dialog.ChosenFormat()) db.SetDataFormat(dialog.ChosenFormat());
  FillDatabaseGrid();
}

void TfrmApplicationOptions::DeleteDatabase() {
  const int row = selectedDatabaseRow_;
  if (row < 0) return;
  const std::string refusal = model_.CanRemoveDatabase(row);
  if (!refusal.empty()) {
    MessageDlg(refusal, mtInformation, {mbOK});
    return;
  }
  if (MessageDlg("Are you sure you wish to remove the Database you have selected?", mtConfirmation, {mbYes, mbNo}) !=
      mrYes)
    return;
  model_.RemoveDatabase(row);
  selectedDatabaseRow_ = -1;
  FillDatabaseGrid();
  ApplyEnabling();
}

void TfrmApplicationOptions::FillServers() {
  lstServers->clear();
  for (const TOptionsServer& s : model_.Values.Servers) lstServers->addItem(Q(s.Address + "\t" + s.Description));
}

IBroker* TfrmApplicationOptions::CurrentBroker() const {
  if (!HasBrokerIntegration()) return nullptr;
  const int r = lstBrokers->currentRow();
  return r < 0 ? nullptr : BrokerIntegration()->GetBroker(r);
}

void TfrmApplicationOptions::BrokerSelected() {
  lstAccounts->clear();
  if (IBroker* b = CurrentBroker()) {
    for (int i = 0; i < b->AccountCount(); ++i)
      if (IBrokerAccount* a = b->GetAccount(i)) lstAccounts->addItem(Q(a->GetDisplayName()));
    if (lstAccounts->count() > 0) lstAccounts->setCurrentRow(0);
  }
  ApplyEnabling();
}

// The summary's "Action" line names the edit button, its "Display" lines are listed.
void TfrmApplicationOptions::ProviderSelected() {
  lstProviderSettings->clear();
  const int row = lstProviders->currentRow();
  std::vector<std::string> summary;
  if (row >= 0 && row < static_cast<int>(providers_.size()))
    summary = providers_[static_cast<std::size_t>(row)]->GetSettingsSummary();
  lstProviderSettings->setEnabled(!summary.empty());
  btnProviderEdit->setEnabled(!summary.empty());
  btnProviderEdit->setText("&Edit");
  for (const std::string& line : summary) {
    const std::size_t eq = line.find('=');
    const std::string name = line.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    if (name == "Action")
      btnProviderEdit->setText(Q("&" + value));
    else if (name == "Display")
      lstProviderSettings->addItem(Q(value));
  }
}

// Each provider stores its settings and the router's running one of that name takes them.
void TfrmApplicationOptions::SaveDataProviders() {
  for (const auto& p : providers_) {
    p->SaveSettings();
    RemoteData()->ReloadProviderSettings(p->Name);
  }
}

void TfrmApplicationOptions::OkClicked() {
  TApplicationOptionsValues v = model_.Values;
  ReadControls(v);
  std::string message;
  const int failed = model_.Check(v, message);
  if (failed != 0) {
    if (failed == 4) pgcOptions->setCurrentWidget(pgcOptions->findChild<QWidget*>("tsConnection"));
    if (failed == 11) {
      pgcOptions->setCurrentWidget(pgcOptions->findChild<QWidget*>("tsBrokers"));
      edtBrokerServiceAddress->setFocus();
    }
    MessageDlg(message, mtInformation, {mbOK});
    return;
  }
  model_.Values = v;
  std::unique_ptr<TApplicationOptionsStore> store =
      StoreFactory ? StoreFactory() : std::make_unique<TApplicationOptionsStore>(*KelvarnSettings());
  store->OnSaveDataProviders = [this] { SaveDataProviders(); };
  model_.Save(v, *store);
  accept();
}

}  // namespace mivo
