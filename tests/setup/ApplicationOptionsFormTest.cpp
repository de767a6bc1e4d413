// The settings window, the database addition dialog and the default-database
// windows, opened from a real main frame the way a user opens them.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <array>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <functional>
#include <memory>
#include <thread>

#include "core/DataFormatLoader.h"
#include "core/VKTDataClasses.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/MIVOKelvarnSettings.h"
#include "settings/NeighbourServices.h"
#include "online/forms/AsciiExportSpecificationForms.h"
#include "online/forms/ConnectionSettingsForms.h"
#include "setup/forms/ApplicationOptionsForm.h"
#include "setup/forms/DatabaseAdditionForm.h"
#include "setup/forms/InitialisingDefaultDatabaseForm.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/SetupWindows.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/FtpTestServer.h"
#include "online/AutoUpdate.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// A format with a settings object of its own; EditExtendedSettings stands
// for the user changing it in the format's dialog.
class FakeSettings : public TVKTExtendedSettings {
public:
  std::string Value = "new";
  void Assign(const TVKTExtendedSettings& Source) override { Value = static_cast<const FakeSettings&>(Source).Value; }
  void SetFolder(const std::string&) override {}
  void LoadFromRegistry(platform::TRegistry&) override {}
  void SaveToRegistry(platform::TRegistry&) override {}
};
class OtherSettings : public FakeSettings {};

class FakeFormat : public TVKTDataFormat {
public:
  FakeFormat(std::string name, bool other) : name_(std::move(name)), other_(other) {}
  std::string GetName() override { return name_; }
  bool HasExtendedSettings() override { return true; }
  std::unique_ptr<TVKTExtendedSettings> CreateExtendedSettings() override {
    if (other_) return std::make_unique<OtherSettings>();
    return std::make_unique<FakeSettings>();
  }
  void EditExtendedSettings(TVKTExtendedSettings* Settings) override {
    ++edits;
    static_cast<FakeSettings*>(Settings)->Value = "edited " + std::to_string(edits);
  }
  int edits = 0;

private:
  std::string name_;
  bool other_;
};

// Acts on modal windows as they come up: each step waits for the window of
// its name, and a step may open the next window (which then blocks it).
class ModalScript {
public:
  void Then(const std::string& Name, std::function<void(QDialog&)> Step) {
    steps_.push_back({Name, std::move(Step)});
    if (steps_.size() == 1) Poll();
  }
  bool Done() const { return steps_.empty(); }
  std::string Waiting() const { return steps_.empty() ? std::string() : steps_.front().first; }

private:
  void Poll() {
    QTimer::singleShot(10, [this] {
      if (steps_.empty()) return;
      auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!w || w->objectName().toStdString() != steps_.front().first || !w->isVisible()) {
        if (++polls_ > 3000) {  // 30 s: close whatever is open rather than hang
          if (w) w->reject();
          steps_.clear();
          return;
        }
        return Poll();
      }
      polls_ = 0;
      auto step = std::move(steps_.front().second);
      steps_.pop_front();
      if (!steps_.empty()) Poll();
      step(*w);
    });
  }
  std::deque<std::pair<std::string, std::function<void(QDialog&)>>> steps_;
  int polls_ = 0;
};

template <typename T>
T* Find(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

class OptionsWindowTest : public MainFrameTest {
protected:
  static void SetUpTestSuite() { LoadDataFormats(BinaryDir() / "MivoDesk"); }
  static void TearDownTestSuite() {
    TGlobalFunctions::ResetDefaultDatabase();
    FreeKelvarnSettings();
    UnloadDataFormats();
  }
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    setenv("MIVO_DATA_DIR", program.Path().c_str(), 1);
    // As the program's installation sets it.
    ApplicationOptionsHooks().ShowHelp = ShowHelpContext;
    // The default database's wait window, as the program installs it.
    InstallSetupWindows();
    TGlobalFunctions::ResetDefaultDatabase();
    FreeKelvarnSettings();
    // The main and symbols data modules, as the program has them.
    SetMainProgramFolder(program.Path());
    TMainDatabase::FreeSingletons();
    TSymbolsDatabase::FreeSingletons();
    TSymbolsDatabaseCB::FreeExchanges();
    mainModule = std::make_unique<TdmMain>(program.Path());
    symbolsModule = std::make_unique<TdmSymbolsCB>();
    MainFrameTest::SetUp();
  }
  void TearDown() override {
    SetDataFormatChoices(nullptr);
    SetOpticalDiscTest(nullptr);
    MainFrameTest::TearDown();
    TGlobalFunctions::ResetDefaultDatabase();
    TSymbolsDatabaseCB::FreeExchanges();
    TSymbolsDatabase::FreeSingletons();
    TMainDatabase::FreeSingletons();
    symbolsModule.reset();
    mainModule.reset();
    GlobalProperties()->SymbolsFolder.clear();
    SetMainProgramFolder({});
    FreeKelvarnSettings();
    unsetenv("MIVO_DATA_DIR");
  }
  TMIVOKelvarnSettings& S() { return *KelvarnSettings(); }
  std::string Folder(const std::string& name) {
    fs::create_directories(program / "prices" / name);
    return (program / "prices" / name).string();
  }
  void Configure(const std::vector<std::string>& locations) {
    std::vector<std::unique_ptr<TMIVODatabase>> list;
    for (const std::string& l : locations) {
      auto db = std::make_unique<TMIVODatabase>();
      db->FormatName = "MIVO Int";
      db->Location = l;
      db->Include = {"Stock"};
      list.push_back(std::move(db));
    }
    S().SetDatabases(list);
  }
  // File > Settings with the window handed to `Act`, which ends it.
  void Settings(const std::function<void(TfrmApplicationOptions&)>& Act) {
    script.Then("frmApplicationOptions", [this, Act](QDialog& d) {
      Act(static_cast<TfrmApplicationOptions&>(d));
      if (d.isVisible()) {
        std::string shown;
        for (const std::string& t : Texts()) shown += t + "; ";
        ADD_FAILURE() << "the window is still open after: " << shown;
        d.reject();
      }
    });
    frame->Commands()->Execute("mitmFileSettings");
    Drain();
    EXPECT_TRUE(script.Done()) << "still waiting for " << script.Waiting();
  }
  // Clicks the button that opens the database dialog, with `Act` on the dialog.
  void WithDatabaseDialog(QPushButton* Opener, const std::function<void(TfrmAddNewDatabase&)>& Act) {
    script.Then("frmAddNewDatabase", [Act](QDialog& d) {
      Act(static_cast<TfrmAddNewDatabase&>(d));
      if (d.isVisible()) {
        ADD_FAILURE() << "the database dialog is still open";
        d.reject();
      }
    });
    Opener->click();
  }
  static void AddIn(TfrmAddNewDatabase& d, const std::string& format, const std::string& location) {
    d.cmbFormat->setCurrentIndex(d.cmbFormat->findText(QString::fromStdString(format)));
    emit d.cmbFormat->activated(d.cmbFormat->currentIndex());
    d.edtLocation->setText(QString::fromStdString(location));
    d.btnOK->click();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const TDialogRequest& r : dialogs.shown) out.push_back(r.text);
    dialogs.shown.clear();
    return out;
  }
  std::vector<std::string> GridRows(TfrmApplicationOptions& w) {
    std::vector<std::string> rows;
    for (int r = 0; r < w.grdDatabases->rowCount(); ++r)
      rows.push_back(w.grdDatabases->item(r, 0)->text().toStdString() + "|" +
                     w.grdDatabases->item(r, 1)->text().toStdString());
    return rows;
  }
  void Picture(QWidget& w, const std::string& name) {
    const fs::path file = program / name;
    w.grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }

  TempDir config;
  ModalScript script;
  std::unique_ptr<TdmMain> mainModule;
  std::unique_ptr<TdmSymbolsCB> symbolsModule;
};

using V = std::vector<std::string>;

TEST_F(OptionsWindowTest, TheWindowShowsTheStoredValuesOnItsPagesAndCancelStoresNothing) {
  S().SetLocalTaxRate(0.1);
  S().WriteString("RemoteData", "RequestType", "Fortnights");
  S().SetDefaultStartPage(spQuorvel);
  S().SetOldDataUpdateType(duAsk);
  S().SetNoDataUpdateType(duNone);
  // Reading makes empty section keys; only the values count.
  auto values = [] {
    std::string out, line;
    std::istringstream in(ReadFileBytes(platform::TRegistryHive::DefaultFile()));
    while (std::getline(in, line))
      if (line.find('=') != std::string::npos) out += line + "\n";
    return out;
  };
  const std::string before = values();
  Settings([&](TfrmApplicationOptions& w) {
    EXPECT_EQ(w.windowTitle(), "Application Settings");
    // Pages in tab order; the four hidden ones cannot be reached.
    V captions, shown;
    for (int i = 0; i < w.pgcOptions->count(); ++i) {
      captions.push_back(w.pgcOptions->tabText(i).toStdString());
      if (w.pgcOptions->isTabVisible(i)) shown.push_back(w.pgcOptions->tabText(i).toStdString());
    }
    EXPECT_EQ(captions, V({"Download", "Databases", "Ascii Export", "Connection", "Servers", "Nav Bar", "General ",
                           "Remote Data", "Data Providers", "Fundamental", "Brokers", "Start Page", "News && Articles"}));
    EXPECT_EQ(shown.size(), 11u);
    EXPECT_EQ(w.pgcOptions->tabText(w.pgcOptions->currentIndex()), "Databases");
    EXPECT_EQ(w.HelpContext(), 820);
    w.pgcOptions->setCurrentIndex(3);
    EXPECT_EQ(w.HelpContext(), 900);
    std::vector<int> help;
    FrameCommandHooks().ShowHelp = [&help](int c) { help.push_back(c); };
    w.btnHelp->click();
    FrameCommandHooks().ShowHelp = nullptr;
    EXPECT_EQ(help, std::vector<int>({900}));
    EXPECT_EQ(w.edtLocalTaxRate->text(), "10%");
    EXPECT_EQ(w.edtLocalTaxName->text(), "Local Tax");
    // An unknown unit shows the first item.
    EXPECT_EQ(w.cmbRequestType->currentText(), "Months");
    EXPECT_EQ(w.cmbRequestType->count(), 2);
    // The update-type combos: "Ask Me" and "Automatic", boxes checked unless duNone.
    for (QComboBox* c : {w.cmbNoData, w.cmbOldData, w.cmbOldFundData}) {
      ASSERT_EQ(c->count(), 2);
      EXPECT_EQ(c->itemText(0), "Ask Me");
      EXPECT_EQ(c->itemText(1), "Automatic");
    }
    EXPECT_FALSE(w.chkNoData->isChecked());
    EXPECT_FALSE(w.edtRequestNumber->isEnabled());
    EXPECT_TRUE(w.chkOldData->isChecked());
    EXPECT_EQ(w.cmbOldData->currentText(), "Ask Me");
    EXPECT_TRUE(w.chkOldFundData->isChecked());
    EXPECT_EQ(w.cmbOldFundData->currentText(), "Automatic");
    // Start page: the third item for spQuorvel, "Norvessa" disabled.
    ASSERT_EQ(w.clbStartPage->count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.clbStartPage->item(i)->checkState() == Qt::Checked, i == 2) << i;
    EXPECT_FALSE(w.clbStartPage->item(5)->flags() & Qt::ItemIsEnabled);
    // No dial-up phonebook: LAN, modem disabled.
    EXPECT_FALSE(w.rbModem->isEnabled());
    EXPECT_TRUE(w.rbLAN->isChecked());
    // The neutral broker manager has no brokers.
    EXPECT_FALSE(w.lstBrokers->isEnabled());
    EXPECT_FALSE(w.btnNewAccount->isEnabled());
    EXPECT_EQ(w.spnNewsArticles->value(), 25);
    EXPECT_EQ(w.cmbNewsMarket->currentText(), "United States");
    EXPECT_EQ(w.grdDatabases->horizontalHeaderItem(0)->text(), "Location");
    EXPECT_EQ(w.grdDatabases->horizontalHeaderItem(1)->text(), "Format");
    for (int i = 0; i < w.pgcOptions->count(); ++i) {
      if (!w.pgcOptions->isTabVisible(i)) continue;
      w.pgcOptions->setCurrentIndex(i);
      Drain();
      std::string name = w.pgcOptions->widget(i)->objectName().toStdString();
      Picture(w, "options-" + name + ".png");
    }
    w.edtLocalTaxName->setText("Changed");
    w.btnCancel->click();
  });
  FreeKelvarnSettings();
  EXPECT_EQ(S().GetLocalTaxName(), "Local Tax");
  EXPECT_EQ(values(), before);
}

// The edge cases of the window, each from a fresh File > Settings.
TEST_F(OptionsWindowTest, EdgeCases) {
  struct Row {
    const char* name;
    std::function<void()> before;
    std::function<void(TfrmApplicationOptions&)> act;
    std::function<void()> after;
  };
  // A manager with one broker and two accounts.
  struct Account : IBrokerAccount {
    std::string name;
    explicit Account(std::string n) : name(std::move(n)) {}
    std::string GetDisplayName() override { return name; }
  };
  struct Broker : IBroker {
    std::vector<std::unique_ptr<IBrokerAccount>> accounts;
    std::string GetBrokerName() override { return "Test Broker"; }
    std::int32_t GetBrokerIndex() override { return 7; }
    int AccountCount() override { return static_cast<int>(accounts.size()); }
    IBrokerAccount* GetAccount(int i) override {
      return i >= 0 && i < AccountCount() ? accounts[static_cast<std::size_t>(i)].get() : nullptr;
    }
    std::unique_ptr<IBrokerAccount> CreateAccount() override { return std::make_unique<Account>("new"); }
    bool EditAccountSettings(IBrokerAccount&) override { return true; }
    void AddAccount(std::unique_ptr<IBrokerAccount> a) override { accounts.push_back(std::move(a)); }
    void RemoveAccount(IBrokerAccount* a) override {
      std::erase_if(accounts, [a](const auto& p) { return p.get() == a; });
    }
  };
  struct Manager : IBrokerIntegrationManager {
    using IBrokerIntegrationManager::IBrokerIntegrationManager;
    Broker broker;
    int saved = 0;
    int BrokerCount() override { return 1; }
    IBroker* GetBroker(int i) override { return i == 0 ? &broker : nullptr; }
    void SaveAllBrokerAccounts() override { ++saved; }
  };
  Manager* manager = nullptr;
  bool sawWait = false;

  const std::vector<Row> rows = {
      {"no databases: placeholder, OK refuses, the first added becomes the default",
       [&] { Configure({}); },
       [&](TfrmApplicationOptions& w) {
         EXPECT_EQ(GridRows(w), V({"No Databases Specified|"}));
         w.grdDatabases->setCurrentCell(0, 0);
         emit w.grdDatabases->cellClicked(0, 0);
         EXPECT_FALSE(w.btnEditDatabase->isEnabled());
         EXPECT_FALSE(w.btnDeleteDatabase->isEnabled());
         w.btnOK->click();
         EXPECT_EQ(Texts(), V({"You must set up your database location. Please correct before continuing."}));
         w.pgcOptions->setCurrentWidget(w.findChild<QWidget*>("tsDatabases"));
         Picture(w, "options-databases-empty.png");
         const std::string first = Folder("first");
         WithDatabaseDialog(w.btnAddDatabase, [&](TfrmAddNewDatabase& d) {
           EXPECT_EQ(d.windowTitle(), "Add a New Database");
           Picture(d, "database-add.png");
           AddIn(d, "MIVO Int", first + "/");
         });
         EXPECT_EQ(GridRows(w), V({first + "|MIVO Int"}));
         // After OK the new default loads its folders behind the wait window.
         script.Then("frmInitialisingDefaultDatabase", [&](QDialog& wait) {
           EXPECT_EQ(wait.windowTitle(), "Initialising Default Database");
           sawWait = true;
         });
         w.btnOK->click();
       },
       [&] {
         ASSERT_EQ(S().GetDatabases().size(), 1u);
         ASSERT_NE(TGlobalFunctions::CurrentDefaultDatabase(), nullptr);
         // The scan gives the location its closing separator.
         EXPECT_EQ(TGlobalFunctions::CurrentDefaultDatabase()->Location, (program / "prices/first/").string());
         EXPECT_EQ(frame->Commands()->Action("mnuToolsStartupWizard")->isVisible(), false);
         EXPECT_TRUE(sawWait);
       }},
      {"a second location that differs in case and a trailing separator is a duplicate",
       [&] { Configure({"c:\\data"}); },
       [&](TfrmApplicationOptions& w) {
         WithDatabaseDialog(w.btnAddDatabase, [&](TfrmAddNewDatabase& d) {
           EXPECT_FALSE(d.IsFirstDatabase);
           AddIn(d, "MIVO Int", "C:\\Data\\");
         });
         EXPECT_EQ(Texts(), V({"The Database you have specified already exists. Please choose another."}));
         EXPECT_EQ(GridRows(w), V({"c:\\data|MIVO Int"}));
         w.btnCancel->click();
       },
       [] {}},
      {"retyping the first location in another case changes the default; two rows kept",
       [&] { Configure({Folder("Main"), Folder("Second")}); },
       [&](TfrmApplicationOptions& w) {
         w.pgcOptions->setCurrentWidget(w.findChild<QWidget*>("tsDatabases"));
         Picture(w, "options-databases-two.png");
         emit w.grdDatabases->cellClicked(0, 0);
         WithDatabaseDialog(w.btnEditDatabase, [&](TfrmAddNewDatabase& d) {
           EXPECT_EQ(d.windowTitle(), " Modify Existing Database ");
           EXPECT_TRUE(d.IsFirstDatabase);
           EXPECT_EQ(d.edtLocation->text().toStdString(), (program / "prices/Main").string());
           Picture(d, "database-modify.png");
           d.edtLocation->setText(QString::fromStdString((program / "prices/MAIN").string()));
           d.btnOK->click();
         });
         EXPECT_TRUE(w.FirstDatabaseChanged());
         w.btnOK->click();
       },
       [&] {
         ASSERT_EQ(S().GetDatabases().size(), 2u) << "the second database stays";
         EXPECT_EQ(S().GetDatabases()[0]->Location, (program / "prices/MAIN").string());
       }},
      {"the first database cannot be removed; a later one can",
       [&] { Configure({Folder("A"), Folder("B")}); },
       [&](TfrmApplicationOptions& w) {
         emit w.grdDatabases->cellClicked(0, 0);
         w.btnDeleteDatabase->click();
         EXPECT_EQ(Texts(), V({"The First Database cannot be removed."}));
         emit w.grdDatabases->cellClicked(1, 0);
         dialogs.Answer(mrYes);
         w.btnDeleteDatabase->click();
         EXPECT_EQ(Texts(), V({"Are you sure you wish to remove the Database you have selected?"}));
         EXPECT_EQ(w.grdDatabases->rowCount(), 1);
         w.btnOK->click();
       },
       [&] { EXPECT_EQ(S().GetDatabases().size(), 1u); }},
      {"unchecking every start page stores spNone",
       [&] { S().SetDefaultStartPage(spQuorvel); },
       [&](TfrmApplicationOptions& w) {
         w.clbStartPage->item(2)->setCheckState(Qt::Unchecked);
         w.btnOK->click();
       },
       [&] { EXPECT_EQ(S().ReadString("General", "DefaultStartPage", ""), "spNone"); }},
      {"typing 7.5% stores 0.075",
       [] {},
       [&](TfrmApplicationOptions& w) {
         w.edtLocalTaxName->setText("GST");
         w.edtLocalTaxRate->setText("7.5%");
         w.btnOK->click();
       },
       [&] {
         FreeKelvarnSettings();
         EXPECT_DOUBLE_EQ(S().GetLocalTaxRate(), 0.075);
       }},
      {"an empty tax name stores 0 whatever the rate shows",
       [&] { S().SetLocalTaxRate(0.2); },
       [&](TfrmApplicationOptions& w) {
         w.edtLocalTaxName->setText("");
         w.edtLocalTaxRate->setText("nonsense");
         w.btnOK->click();
       },
       [&] {
         FreeKelvarnSettings();
         EXPECT_DOUBLE_EQ(S().GetLocalTaxRate(), 0);
       }},
      {"a negative reminder interval becomes 0",
       [&] { S().WriteInteger("General", "RunUpdateManagerEvery", -3); },
       [&](TfrmApplicationOptions& w) {
         EXPECT_EQ(w.spnReminder->value(), 0);
         w.btnOK->click();
       },
       [&] { EXPECT_EQ(S().GetRunUpdateManagerEvery(), 0); }},
      {"LAN stores an empty dial-up entry and False for both dial-up flags",
       [&] {
         S().SetDUNEntry("Office");
         S().SetAutoDisconnect(true);
         S().SetDisconnectExisting(true);
         S().SetModemConnection(true);
       },
       [&](TfrmApplicationOptions& w) {
         EXPECT_TRUE(w.rbLAN->isChecked());
         w.btnOK->click();
       },
       [&] {
         EXPECT_EQ(S().GetDUNEntry(), "");
         EXPECT_FALSE(S().GetAutoDisconnect());
         EXPECT_FALSE(S().GetDisconnectExisting());
         EXPECT_FALSE(S().GetModemConnection());
         EXPECT_TRUE(S().GetLANConnection());
       }},
      {"saving twice writes duAsk for missing fundamental data both times",
       [&] { S().SetNoFundDataUpdateType(duAuto); },
       [&](TfrmApplicationOptions& w) { w.btnOK->click(); },
       [&] {
         EXPECT_EQ(S().ReadString("RemoteData", "NoFundDataUpdateType", ""), "duAsk");
         S().SetNoFundDataUpdateType(duAuto);
         Settings([](TfrmApplicationOptions& w) { w.btnOK->click(); });
         EXPECT_EQ(S().ReadString("RemoteData", "NoFundDataUpdateType", ""), "duAsk");
       }},
      {"Cancel after deleting a broker account leaves it deleted",
       [&] {
         NeighbourServices().BrokerFactory = [&](const std::string& folder, const std::string& title) {
           auto m = std::make_unique<Manager>(folder, title);
           m->broker.accounts.push_back(std::make_unique<Account>("First"));
           m->broker.accounts.push_back(std::make_unique<Account>("Second"));
           manager = m.get();
           return m;
         };
         BrokerIntegration();
       },
       [&](TfrmApplicationOptions& w) {
         EXPECT_EQ(w.lstBrokers->item(0)->text(), "Test Broker");
         ASSERT_EQ(w.lstAccounts->count(), 2);
         EXPECT_EQ(w.lstAccounts->currentRow(), 0);
         w.pgcOptions->setCurrentWidget(w.findChild<QWidget*>("tsBrokers"));
         Picture(w, "options-tsBrokers-one-broker.png");
         w.btnDeleteAccount->click();
         EXPECT_EQ(w.lstAccounts->count(), 1);
         EXPECT_EQ(w.lstAccounts->item(0)->text(), "Second");
         w.btnCancel->click();
       },
       [&] {
         ASSERT_NE(manager, nullptr);
         ASSERT_EQ(manager->broker.accounts.size(), 1u);
         EXPECT_EQ(manager->broker.accounts[0]->GetDisplayName(), "Second");
         EXPECT_EQ(manager->saved, 0) << "only OK writes the accounts files";
         FreeBrokerIntegration();
         NeighbourServices().BrokerFactory = nullptr;
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Configure({Folder("default")});
    r.before();
    Settings(r.act);
    r.after();
    Configure({});
    TGlobalFunctions::ResetDefaultDatabase();
    dialogs.shown.clear();
  }
}

TEST_F(OptionsWindowTest, OkShowsTheConnectionPageForAMissingDialUpEntryOnlyWhenAModemCanBeChosen) {
  // With no phonebook the modem cannot be chosen, so the check never fires;
  // the window's own enabling shows why.
  Configure({Folder("default")});
  Settings([&](TfrmApplicationOptions& w) {
    EXPECT_FALSE(w.rbModem->isEnabled());
    EXPECT_FALSE(w.cmbConnection->isEnabled());
    w.btnCancel->click();
  });
  // The check itself, with the modem forced on as a phonebook would allow.
  Settings([&](TfrmApplicationOptions& w) {
    TApplicationOptionsValues v = w.Model().Values;
    v.ModemAvailable = v.ModemConnection = true;
    v.DUNEntry.clear();
    std::string msg;
    EXPECT_EQ(w.Model().Check(v, msg), 4);
    EXPECT_EQ(msg, "Please Select a Dialup Connection to use.");
    w.btnCancel->click();
  });
}

// The database dialog with a format that keeps settings of its own.
TEST_F(OptionsWindowTest, TheDatabaseDialogAndItsFormatSettings) {
  FakeFormat fake("Fake Ext", false), other("Other Ext", true);
  TVKTDataFormat* mivo = FindDataFormat("MIVO Int");
  ASSERT_NE(mivo, nullptr);
  const std::string cd = Folder("cdrom");
  SetOpticalDiscTest([cd](const std::string& f) { return f.rfind(cd, 0) == 0; });
  // A single format: chosen at once, "&Settings" follows it.
  for (const auto& choice : std::vector<std::pair<TVKTDataFormat*, bool>>{{&fake, true}, {mivo, false}}) {
    // Named copies: lambdas capture these, and clang 14 cannot capture structured bindings.
    TVKTDataFormat* format = choice.first;
    const bool enabled = choice.second;
    SetDataFormatChoices([format] { return TDataFormatChoices{{format->GetName(), format}}; });
    Configure({});
    Settings([&, format, enabled](TfrmApplicationOptions& w) {
      WithDatabaseDialog(w.btnAddDatabase, [&, format, enabled](TfrmAddNewDatabase& d) {
        EXPECT_EQ(d.cmbFormat->currentText().toStdString(), format->GetName());
        EXPECT_EQ(d.btnSettings->isEnabled(), enabled);
        d.btnCancel->click();
      });
      w.btnCancel->click();
    });
  }
  SetDataFormatChoices([&] { return TDataFormatChoices{{"MIVO Int", mivo}, {"Fake Ext", &fake}, {"Other Ext", &other}}; });
  S().SetPackTypes("Futures,Bond");
  const std::string main = Folder("main"), second = Folder("second");
  Configure({});
  Settings([&](TfrmApplicationOptions& w) {
    // The messages of OK, in their order, as the first database.
    WithDatabaseDialog(w.btnAddDatabase, [&](TfrmAddNewDatabase& d) {
      EXPECT_TRUE(d.IsFirstDatabase);
      EXPECT_EQ(d.cmbFormat->currentIndex(), -1);
      EXPECT_FALSE(d.btnSettings->isEnabled());
      V kinds;
      for (int i = 0; i < d.clbInclude->count(); ++i) kinds.push_back(d.clbInclude->item(i)->text().toStdString());
      EXPECT_EQ(kinds, V({"Bond", "Forex", "Future", "Futures", "Index", "Stock"}));
      d.btnOK->click();
      d.cmbFormat->setCurrentIndex(1);
      emit d.cmbFormat->activated(1);
      EXPECT_TRUE(d.btnSettings->isEnabled());
      d.btnOK->click();
      d.edtLocation->setText(QString::fromStdString(main));
      d.btnOK->click();
      d.cmbFormat->setCurrentIndex(0);
      emit d.cmbFormat->activated(0);
      d.edtLocation->setText(QString::fromStdString(cd + "/prices"));
      d.btnOK->click();
      EXPECT_EQ(Texts(), V({"Please select a Format for this Database.", "Please enter a Location for this Database.",
                            "The First Database in the Database Listing must be in MIVO Format.",
                            "You cannot use a Database that exists on a CD."}));
      // A network path passes the disc check.
      SetOpticalDiscTest(nullptr);
      d.edtLocation->setText("\\\\server\\prices");
      d.clbInclude->item(5)->setCheckState(Qt::Checked);
      d.clbInclude->item(4)->setCheckState(Qt::Checked);
      d.btnOK->click();
      EXPECT_TRUE(Texts().empty());
      EXPECT_EQ(d.IncludeText, "Index,Stock,");
    });
    ASSERT_EQ(w.Model().Databases.size(), 1u);
    EXPECT_EQ(w.Model().Databases[0]->GetFormatSettings(), nullptr) << "MIVO Int keeps no settings";
    EXPECT_EQ(w.Model().Databases[0]->Include, V({"Index", "Stock"}));
    // No settings before: the working object becomes the database's.
    WithDatabaseDialog(w.btnAddDatabase, [&](TfrmAddNewDatabase& d) {
      EXPECT_FALSE(d.IsFirstDatabase);
      d.cmbFormat->setCurrentIndex(1);
      emit d.cmbFormat->activated(1);
      d.btnSettings->click();
      d.edtLocation->setText(QString::fromStdString(second));
      d.btnOK->click();
    });
    ASSERT_EQ(w.Model().Databases.size(), 2u);
    TMIVODatabase& db = *w.Model().Databases[1];
    auto* kept = dynamic_cast<FakeSettings*>(db.GetFormatSettings());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Value, "edited 1");
    db.Include = {"Futures", "Index"};
    // Cancel after "&Settings" leaves the database's object as it was.
    emit w.grdDatabases->cellClicked(1, 0);
    WithDatabaseDialog(w.btnEditDatabase, [&](TfrmAddNewDatabase& d) {
      // "Future" is within the stored "Futures": checked too.
      V checked;
      for (int i = 0; i < d.clbInclude->count(); ++i)
        if (d.clbInclude->item(i)->checkState() == Qt::Checked) checked.push_back(d.clbInclude->item(i)->text().toStdString());
      EXPECT_EQ(checked, V({"Future", "Futures", "Index"}));
      d.btnSettings->click();
      d.btnCancel->click();
    });
    EXPECT_EQ(db.GetFormatSettings(), kept);
    EXPECT_EQ(kept->Value, "edited 1");
    // Same class: the edited copy goes into the existing object.
    WithDatabaseDialog(w.btnEditDatabase, [&](TfrmAddNewDatabase& d) {
      d.btnSettings->click();
      d.btnOK->click();
    });
    EXPECT_EQ(db.GetFormatSettings(), kept);
    EXPECT_EQ(kept->Value, "edited 3");
    // Another class: the working object replaces the existing one.
    WithDatabaseDialog(w.btnEditDatabase, [&](TfrmAddNewDatabase& d) {
      d.cmbFormat->setCurrentIndex(2);
      emit d.cmbFormat->activated(2);
      d.btnOK->click();
    });
    EXPECT_NE(dynamic_cast<OtherSettings*>(db.GetFormatSettings()), nullptr);
    EXPECT_EQ(db.FormatName, "Other Ext");
    FakeSettings* replaced = static_cast<FakeSettings*>(db.GetFormatSettings());
    // A format without settings: the existing object stays as it was.
    WithDatabaseDialog(w.btnEditDatabase, [&](TfrmAddNewDatabase& d) {
      d.cmbFormat->setCurrentIndex(0);
      emit d.cmbFormat->activated(0);
      EXPECT_FALSE(d.btnSettings->isEnabled());
      d.btnOK->click();
    });
    EXPECT_EQ(db.GetFormatSettings(), replaced);
    EXPECT_EQ(db.FormatName, "MIVO Int");
    w.btnCancel->click();
  });
}

// The wait window closes itself 100 ms after the loading routine returns.
TEST_F(OptionsWindowTest, TheWaitWindowReturnsShortlyAfterTheLoadingRoutine) {
  TScanPresenter shown = SetScanPresenter(nullptr);
  SetScanPresenter(shown);
  ASSERT_TRUE(shown);
  TMIVODatabase db;
  QElapsedTimer clock;
  qint64 finished = 0;
  std::string title, scanning, folder;
  bool pictured = false;
  clock.start();
  shown(db, [&] {
    auto* w = qobject_cast<TfrmInitialisingDefaultDatabase*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    title = w->windowTitle().toStdString();
    scanning = w->lblScanning->text().toStdString();
    folder = w->lblFolder->text().toStdString();
    db.ScanProgress("/prices/Daily/Stocks/");
    Picture(*w, "initialising-default-database.png");
    pictured = true;
    finished = clock.elapsed();
  });
  const qint64 returned = clock.elapsed();
  EXPECT_TRUE(pictured);
  EXPECT_EQ(title, "Initialising Default Database");
  EXPECT_EQ(scanning, "Scanning:");
  EXPECT_EQ(folder, "N/A");
  // A coarse Qt timer may fire up to 5 % early, and the clock counts whole milliseconds.
  EXPECT_GE(returned - finished, 90);
  EXPECT_LT(returned - finished, 5000);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OptionsWindowTest, TheStatusMessagesWindowShowsOnlyWithMessagesAndSaveOverwrites) {
  GlobalProperties()->StatusMessages.clear();
  frame->Commands()->Execute("sbStatus");
  Drain();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "an empty list shows nothing";
  const fs::path file = program / "StatusMessages.txt";
  GlobalProperties()->StatusMessages = {"First message", "Second message", "Third message"};
  script.Then("frmDisplayStrings", [&](QDialog& d) {
    auto& w = static_cast<TfrmDisplayStrings&>(d);
    EXPECT_EQ(w.windowTitle(), "Status Messages");
    ASSERT_EQ(w.lstStrings->count(), 3);
    EXPECT_EQ(w.lstStrings->item(1)->text(), "Second message");
    Picture(w, "status-messages.png");
    w.btnSave->click();
    EXPECT_EQ(ReadFileBytes(file), "First message\nSecond message\nThird message\n");
    w.SetStrings("Only one\r\nline left");
    w.btnSave->click();
    EXPECT_EQ(ReadFileBytes(file), "Only one\nline left\n");
    EXPECT_TRUE(w.btnClose->isDefault());
    w.btnClose->click();
  });
  frame->Commands()->Execute("sbStatus");
  Drain();
  EXPECT_TRUE(script.Done());
  GlobalProperties()->StatusMessages.clear();
}

// The connection dialogs the Connection and Servers pages open.
TEST_F(OptionsWindowTest, TheAdvancedConnectionDialogsKeepPerProtocolProxiesAndCheckPorts) {
  Configure({Folder("default")});
  S().SetUseProxy(true);
  S().SetProxyAdvanced(true);
  S().SetProxyAddress("stale.proxy");
  S().SetProxyFTPAddress("ftp.proxy");
  S().SetProxyFTPPort(2121);
  S().SetNoServerPing(false);
  Settings([&](TfrmApplicationOptions& w) {
    script.Then("frmAdvancedInternetSettings", [&](QDialog& dlg) {
      auto& d = static_cast<TfrmAdvancedInternetSettings&>(dlg);
      EXPECT_EQ(d.windowTitle(), "Advanced Connection Settings");
      EXPECT_TRUE(d.chkProxy->isChecked());
      EXPECT_EQ(d.edtAddress->text().toStdString(), "[See Advanced for Details]");
      EXPECT_FALSE(d.edtAddress->isEnabled());
      EXPECT_FALSE(d.edtPort->isEnabled());
      EXPECT_TRUE(d.edtUserName->isEnabled());
      EXPECT_TRUE(d.chkNoPing->isHidden());
      EXPECT_TRUE(d.Values.NoPing);
      EXPECT_TRUE(d.optHTTP->isChecked());
      EXPECT_FALSE(d.chkPassive->isEnabled());  // passive is an FTP matter
      d.optFTP->click();
      EXPECT_TRUE(d.chkPassive->isEnabled());
      EXPECT_FALSE(d.Values.UseHTTP);
      Picture(d, "connection-advanced.png");
      script.Then("frmAdvancedProxySettings", [&](QDialog& pdlg) {
        auto& p = static_cast<TfrmAdvancedProxySettings&>(pdlg);
        EXPECT_EQ(p.edtFTPAddress->text(), "ftp.proxy");
        EXPECT_EQ(p.edtFTPPort->text(), "2121");
        Picture(p, "connection-advanced-proxy.png");
        p.edtHTTPAddress->setText("http.proxy");
        p.edtHTTPPort->clear();
        p.Buttons.btnOK->click();
        p.edtHTTPPort->setText("80.5");
        p.Buttons.btnOK->click();
        p.edtHTTPPort->setText("8080");
        p.Buttons.btnOK->click();
      });
      d.btnAdvanced->click();
      EXPECT_EQ(Texts(), V({"Please enter a Port Number for the HTTP Proxy you have specified.",
                            "The HTTP Proxy Port Number you have specified appears to be incorrect.\rPlease make "
                            "sure this number is Numeric before continuing."}));
      EXPECT_EQ(d.edtAddress->text().toStdString(), "[See Advanced for Details]");
      d.Buttons.btnOK->click();
    });
    w.btnAdvancedConnection->click();
    w.btnOK->click();
  });
  EXPECT_EQ(S().GetProxyAddress(), "");  // the hint is never stored as an address
  EXPECT_EQ(S().GetProxyPort(), 0);
  EXPECT_EQ(S().GetProxyFTPAddress(), "ftp.proxy");
  EXPECT_EQ(S().GetProxyHTTPAddress(), "http.proxy");
  EXPECT_EQ(S().GetProxyHTTPPort(), 8080);
  EXPECT_TRUE(S().GetProxyAdvanced());
  EXPECT_FALSE(S().GetUseHTTP());
  EXPECT_TRUE(S().GetNoServerPing());
}

TEST_F(OptionsWindowTest, APlainProxyIsCheckedInOrderAndItsPortKeepsTheWholePart) {
  Configure({Folder("default")});
  S().SetUseProxy(false);
  S().SetProxyAdvanced(false);
  Settings([&](TfrmApplicationOptions& w) {
    script.Then("frmAdvancedInternetSettings", [&](QDialog& dlg) {
      auto& d = static_cast<TfrmAdvancedInternetSettings&>(dlg);
      EXPECT_FALSE(d.edtAddress->isEnabled());
      d.chkProxy->click();
      EXPECT_TRUE(d.edtAddress->isEnabled());
      EXPECT_TRUE(d.btnAdvanced->isEnabled());
      d.edtPassword->setText("secret");
      for (auto [address, port, user] : std::vector<std::array<const char*, 3>>{
               {" ", "", ""}, {"proxy.lan", " ", ""}, {"proxy.lan", "80x", ""}, {"proxy.lan", "8080.5", " "},
               {"proxy.lan", "8080.5", " me "}}) {
        d.edtAddress->setText(address);
        d.edtPort->setText(port);
        d.edtUserName->setText(user);
        d.Buttons.btnOK->click();
      }
    });
    w.btnAdvancedConnection->click();
    EXPECT_EQ(Texts(), V({"Please enter a Proxy Address.", "Please enter the Port that this Proxy Server uses.",
                          "Please enter a Numeric Port for this Proxy Server.", "Please enter a Proxy User Name."}));
    w.btnOK->click();
  });
  EXPECT_TRUE(S().GetUseProxy());
  EXPECT_EQ(S().GetProxyAddress(), "proxy.lan");
  EXPECT_EQ(S().GetProxyPort(), 8080);
  EXPECT_EQ(S().GetProxyUsername(), "me");
  EXPECT_EQ(S().GetProxyPassword(), "secret");
}

TEST_F(OptionsWindowTest, TheServerButtonsEditServersInTheirDialog) {
  Configure({Folder("default")});
  S().WriteBool("General", "EditServers", true);
  Settings([&](TfrmApplicationOptions& w) {
    const int before = w.lstServers->count();
    script.Then("frmServerDetails", [&](QDialog& dlg) {
      auto& d = static_cast<TfrmServerDetails&>(dlg);
      EXPECT_EQ(d.windowTitle(), "Edit Server");
      d.Buttons.btnOK->click();  // no address
      d.edtServerAddress->setText("data.example.net");
      d.edtServerDescription->setText("MIVO Backup Server");
      Picture(d, "connection-server.png");
      d.Buttons.btnOK->click();
    });
    w.btnAddServer->click();
    EXPECT_EQ(Texts(), V({"Please enter an Address for this Server."}));
    ASSERT_EQ(w.lstServers->count(), before + 1);
    EXPECT_NE(w.lstServers->item(before)->text().indexOf("data.example.net"), -1);
    w.lstServers->setCurrentRow(before);
    script.Then("frmServerDetails", [&](QDialog& dlg) {
      auto& d = static_cast<TfrmServerDetails&>(dlg);
      EXPECT_EQ(d.edtServerAddress->text(), "data.example.net");
      EXPECT_EQ(d.edtServerDescription->text(), "MIVO Backup Server");
      d.edtServerDescription->setText("Renamed");
      d.Buttons.btnCancel->click();
    });
    w.btnEditServer->click();
    EXPECT_NE(w.lstServers->item(before)->text().indexOf("MIVO Backup Server"), -1);  // Cancel changes nothing
    w.btnCancel->click();
  });
}

// Help > Auto Update without an update address says in its window where the
// address goes and stays open; the address is entered on the Connection
// page, and the window then looks there: a loopback site without the file
// has no update, a site that is gone cannot be reached.
TEST_F(OptionsWindowTest, AutoUpdateUsesTheUpdateAddressOfTheConnectionPage) {
  Configure({Folder("default")});
  FtpTestServer ftp;
  ftp.AddFile("/pub/Other.bin", "x");
  std::string gone;  // a port nobody listens on any more
  {
    FtpTestServer closed;
    gone = "ftp://127.0.0.1:" + std::to_string(closed.Port()) + "/Upgrade.bin";
  }
  const std::string here = "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/pub/Upgrade.bin";
  auto autoUpdate = [&](const std::string& picture) {
    std::string shown;
    bool stayed = false, startable = true;
    script.Then("frmAutoUpdate", [&](QDialog& d) {
      // The window looks on its own once shown (letting events run while its
      // client waits): it is looked at from the event loop until it ends on
      // what it found, then cancelled.
      auto* poll = new QTimer(&d);
      auto since = std::make_shared<QElapsedTimer>();
      since->start();
      QObject::connect(poll, &QTimer::timeout, &d, [&, poll, since, dialog = &d] {
        const QString text = Find<QLabel>(*dialog, "Label1")->text();
        if ((text.startsWith("Please press") || text.endsWith("...")) && since->elapsed() < 20000) return;
        poll->stop();
        shown = text.toStdString();
        stayed = dialog->isVisible();
        startable = Find<QPushButton>(*dialog, "btnStart")->isEnabled();
        Picture(*dialog, picture);
        Find<QPushButton>(*dialog, "btnCancel")->click();
      });
      poll->start(20);
    });
    frame->Commands()->Execute("mnuHelpAutoUpdate");
    Drain();
    EXPECT_TRUE(script.Done()) << "still waiting for " << script.Waiting();
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(startable);
    EXPECT_TRUE(Texts().empty());
    return shown;
  };
  EXPECT_EQ(autoUpdate("help-autoupdate-no-address.png"), QString(kAutoUpdateNoAddress).replace('\r', '\n').toStdString());
  for (const std::string& address : {here, gone}) {
    Settings([&](TfrmApplicationOptions& w) {
      w.pgcOptions->setCurrentWidget(w.findChild<QWidget*>("tsConnection"));
      auto* edit = Find<QLineEdit>(w, "edtUpdateAddress");
      edit->setText(QString::fromStdString("  " + address + " "));
      if (address == here) Picture(w, "settings-connection-update-address.png");
      w.btnOK->click();
    });
    EXPECT_EQ(S().ReadString("Connection", "UpdateAddress", ""), address);
  }
  // The page shows what is stored.
  Settings([&](TfrmApplicationOptions& w) {
    EXPECT_EQ(Find<QLineEdit>(w, "edtUpdateAddress")->text().toStdString(), gone);
    w.btnCancel->click();
  });
  const std::string unreachable = autoUpdate("help-autoupdate-unreachable.png");
  EXPECT_EQ(unreachable.rfind(kAutoUpdateUnreachable, 0), 0u) << unreachable;
  EXPECT_GT(unreachable.size(), std::string(kAutoUpdateUnreachable).size());
  StoreUpdateAddress(S(), here);
  EXPECT_EQ(autoUpdate("help-autoupdate-none.png"), kAutoUpdateNone);
  EXPECT_GE(ftp.Logins(), 1);
}

// The export specifications list and wizard that "&Add" of the Ascii Export page opens.
TEST_F(OptionsWindowTest, TheExportSpecificationWizardCreatesEditsAndTheListSelects) {
  Configure({Folder("default")});
  TfrmAsciiExportSpecificationWizard::Clock() = [] { return EncodeDate(2009, 3, 7); };
  const fs::path file = fs::path(S().ProgramFolder()) / "ExportSpecifications.dat";
  std::vector<std::string> instruments;
  Settings([&](TfrmApplicationOptions& w) {
    w.chkExportAscii->setChecked(true);
    script.Then("frmAsciiExportSpecifications", [&](QDialog& ldlg) {
      auto& l = static_cast<TfrmAsciiExportSpecifications&>(ldlg);
      EXPECT_EQ(l.lstSpecifications->count(), 0);
      l.btnEdit->click();
      l.btnDelete->click();
      l.btnSelect->click();
      EXPECT_EQ(Texts(), V({"Please select a Specification from the list to edit.",
                            "Please select a Specification from the list to delete.",
                            "Please select a Specification from the list to use."}));
      script.Then("frmAsciiExportSpecificationWizard", [&](QDialog& wdlg) {
        auto& z = static_cast<TfrmAsciiExportSpecificationWizard&>(wdlg);
        // The defaults of a new specification.
        EXPECT_EQ(z.lblStep->text(), "Step 1 - Introduction");
        EXPECT_FALSE(z.btnPrevious->isEnabled());
        EXPECT_EQ(z.HelpContext(), 850);
        EXPECT_EQ(z.cboFileDateFormat->currentText(), "dd/mm/yyyy");
        EXPECT_EQ(z.cboFieldDelimiter->currentText(), "Comma - ','");
        EXPECT_EQ(z.cboTextDelimiter->currentText(), "Quotes - \" \"");
        EXPECT_EQ(z.cboFileExtension->currentText(), ".txt");
        EXPECT_TRUE(z.chkHeadingsOnFirstLine->isChecked());
        V available, exported;
        for (int i = 0; i < z.lstAvailableFields->count(); ++i)
          available.push_back(z.lstAvailableFields->item(i)->text().toStdString());
        for (int i = 0; i < z.lstFieldsToExport->count(); ++i)
          exported.push_back(z.lstFieldsToExport->item(i)->text().toStdString());
        EXPECT_EQ(available, V({"Instrument", "BidPrice", "AskPrice"}));
        EXPECT_EQ(exported, V({"SymbolID", "DataDate", "OpenPrice", "HighPrice", "LowPrice", "ClosePrice", "Volume",
                               "OpenInterest"}));
        for (int i = 0; i < z.chklstInstruments->count(); ++i) {
          EXPECT_EQ(z.chklstInstruments->item(i)->checkState(), Qt::Checked);
          instruments.push_back(z.chklstInstruments->item(i)->text().toStdString());
        }
        for (QComboBox* c : z.cboOperator) EXPECT_EQ(c->currentText(), "Add");
        const int helps[] = {850, 852, 853, 854, 855, 856, 857};
        for (int page = 0; page < 7; ++page) {
          EXPECT_EQ(z.HelpContext(), helps[page]);
          EXPECT_EQ(z.btnNext->text(), page == 6 ? "&Finish" : "&Next");
          if (page == 1) z.edtSpecificationName->setText("Daily EOD");
          if (page == 2) {
            z.edtFilePrefix->setText("EOD");
            z.cboFileDateFormat->setCurrentIndex(4);
            EXPECT_EQ(z.lblFileExample->text(), "EOD20090307.txt");
            EXPECT_FALSE(z.edtOutputFilename->isEnabled());
            z.optDataFileSame->click();
            EXPECT_TRUE(z.edtOutputFilename->isEnabled());
            EXPECT_FALSE(z.edtFilePrefix->isEnabled());
            z.optFormattedDataFile->click();
          }
          if (page == 3) {
            EXPECT_FALSE(z.btnMoveUp->isEnabled());
            z.lstAvailableFields->item(1)->setSelected(true);  // BidPrice
            z.btnAddField->click();
            z.lstFieldsToExport->setCurrentRow(8);
            EXPECT_TRUE(z.btnMoveUp->isEnabled());
            EXPECT_FALSE(z.btnMoveDown->isEnabled());
            z.btnMoveUp->click();  // BidPrice before OpenInterest
            z.cboFieldDelimiter->setCurrentIndex(2);
            z.cboTextDelimiter->setCurrentIndex(1);
          }
          if (page == 5) {
            EXPECT_FALSE(z.chkModify[amOpen]->isEnabled());
            z.optDataModificationSpecify->click();
            EXPECT_TRUE(z.chkModify[amOpen]->isEnabled());
            z.chkModify[amOpen]->setChecked(true);
            z.chkModify[amClose]->setChecked(true);
            dialogs.Answer(mrYes);
            z.cboOperator[amOpen]->setCurrentIndex(2);
            emit z.cboOperator[amOpen]->activated(2);
            EXPECT_EQ(z.cboOperator[amClose]->currentText(), "Multiply");
            z.edtValue[amOpen]->setText("1.5");
            z.edtValue[amClose]->setText("two");
          }
          Picture(z, "ascii-wizard-step" + std::to_string(page + 1) + ".png");
          z.btnNext->click();
        }
        EXPECT_EQ(Texts(), V({"Do you wish to use this Operator for High, Low and Close?",
                              "'two' is not a valid floating point value"}));
        EXPECT_TRUE(z.isVisible());  // the value keeps the wizard open
        z.edtValue[amClose]->setText("2");
        z.btnNext->click();
      });
      l.btnAdd->click();
      ASSERT_EQ(l.lstSpecifications->count(), 1);
      EXPECT_EQ(l.lstSpecifications->item(0)->text(), "Daily EOD");
      l.lstSpecifications->setCurrentRow(0);
      Picture(l, "ascii-specifications.png");
      l.btnSelect->click();
      if (l.isVisible()) {
        ADD_FAILURE() << "the list is still open";
        l.reject();
      }
    });
    w.btnAddSpecification->click();
    ASSERT_EQ(w.lstSpecifications->count(), 1);
    EXPECT_EQ(w.lstSpecifications->item(0)->text(), "Daily EOD");
    w.btnOK->click();
  });
  EXPECT_EQ(S().GetExportAsciiListing(), V({"Daily EOD"}));
  std::vector<TAsciiSpecification> saved;
  LoadSpecifications(saved, file);
  ASSERT_EQ(saved.size(), 1u);
  const TAsciiSpecification& s = saved[0];
  EXPECT_EQ(s.FileNaming, 0);
  EXPECT_EQ(s.FilePrefix + s.FileDateFormat + s.FileExtension, "EODyyyymmdd.txt");
  EXPECT_EQ(s.Fields, "SymbolID,DataDate,OpenPrice,HighPrice,LowPrice,ClosePrice,Volume,BidPrice,OpenInterest");
  EXPECT_EQ(s.FieldDelimiter, ";");
  EXPECT_EQ(s.TextDelimiter, "");
  EXPECT_TRUE(s.ModifyData);
  EXPECT_EQ(s.Modifications[amOpen], (TAsciiModification{true, moMultiply, 1.5}));
  EXPECT_EQ(s.Modifications[amClose], (TAsciiModification{true, moMultiply, 2}));
  EXPECT_FALSE(s.Modifications[amHigh].Enabled);

  // Editing: the name stays, an unknown delimiter becomes "<None>", an
  // instrument the specification does not list is unticked; Delete and
  // Cancel leave the file as it was.
  TAsciiSpecification edited = s;
  edited.FieldDelimiter = "|";
  edited.Instruments = instruments.empty() ? "" : instruments.front();
  ASSERT_TRUE(SaveSpecifications({edited}, file));
  const std::string bytes = ReadFileBytes(file);
  Settings([&](TfrmApplicationOptions& w) {
    script.Then("frmAsciiExportSpecifications", [&](QDialog& ldlg) {
      auto& l = static_cast<TfrmAsciiExportSpecifications&>(ldlg);
      EXPECT_EQ(l.lstSpecifications->currentRow(), 0);
      l.btnDelete->click();
      EXPECT_EQ(l.lstSpecifications->count(), 0);
      l.btnCancel->click();
    });
    w.btnAddSpecification->click();
    EXPECT_EQ(ReadFileBytes(file), bytes);
    script.Then("frmAsciiExportSpecifications", [&](QDialog& ldlg) {
      auto& l = static_cast<TfrmAsciiExportSpecifications&>(ldlg);
      script.Then("frmAsciiExportSpecificationWizard", [&](QDialog& wdlg) {
        auto& z = static_cast<TfrmAsciiExportSpecificationWizard&>(wdlg);
        EXPECT_FALSE(z.edtSpecificationName->isEnabled());
        EXPECT_EQ(z.cboFieldDelimiter->currentText(), "<None>");
        EXPECT_EQ(z.cboOperator[amOpen]->currentText(), "Multiply");
        EXPECT_EQ(z.edtValue[amOpen]->text(), "1.5");
        for (int i = 0; i < z.chklstInstruments->count(); ++i)
          EXPECT_EQ(z.chklstInstruments->item(i)->checkState(), i == 0 ? Qt::Checked : Qt::Unchecked);
        for (int page = 0; page < 7; ++page) z.btnNext->click();
      });
      emit l.lstSpecifications->itemDoubleClicked(l.lstSpecifications->item(0));
      l.btnSelect->click();
    });
    w.btnAddSpecification->click();
    EXPECT_EQ(w.lstSpecifications->count(), 1);
    EXPECT_EQ(w.lstSpecifications->item(0)->text(), "Daily EOD");  // the same name after an edit
    w.btnCancel->click();
  });
  saved.clear();
  LoadSpecifications(saved, file);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].FieldDelimiter, "");
  TfrmAsciiExportSpecificationWizard::Clock() = [] { return Today(); };
}

}  // namespace
}  // namespace mivo::test
