// The broker windows as the user reaches them: "Broker Account Configuration"
// and Buy from the main frame, with a fake broker plug-in in the program
// folder; the account settings and trading-password dialogs from the broker
// list and from the Brokers page of Settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QUrl>

#include "broking/forms/AccountSettingsDialogs.h"
#include "broking/forms/BrokerListForms.h"
#include "settings/BrokingIntegrationLink.h"
#include "shell/kit/MIVOSkinPanel.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/broking/ManagerFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/WhenModal.h"

using namespace mivo::broking;
using mivo::test::OnNextModal;

namespace {

const char* const kFakeId = "{5A1C0DE5-0000-4000-8000-FA4EB40C0001}";

void Picture(QWidget& w, const std::string& name) {
  QApplication::processEvents();
  mivo::test::TempDir dir;
  const auto file = dir.Path() / name;
  ASSERT_TRUE(w.grab().save(QString::fromStdString(file.string())));
  mivo::test::KeepPicture(file, name);
}

template <class T> T* Find(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

std::vector<QString> Items(QComboBox* c) {
  std::vector<QString> out;
  for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i));
  return out;
}

QListWidgetItem* ItemNamed(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return list->item(i);
  return nullptr;
}

class BrokerWindows : public mivo::test::ManagerFixture {
protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    setenv("MIVO_DATA_DIR", data.Path().c_str(), 1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Copy("libFakeBroker.so");
    InstallBrokerIntegration();
    mivo::SetBrokerIntegrationProgramFolder(data.Path().string() + "/");
    mivo::NeighbourServices().BrokerFactory = [this](const std::string&, const std::string& title) {
      auto m = std::make_unique<TBrokerIntegrationManager>(AccountsFolder(), title, program.Path());
      m->Host().Secrets = mivo::platform::TSecretStore::Open(data.Path() / "secrets");
      return std::unique_ptr<mivo::IBrokerIntegrationManager>(std::move(m));
    };
    linked = BrokingManager();
    ASSERT_NE(linked, nullptr);
    linked->UsageController = &usage;
    linked->OpenInDefaultBrowser = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    linked->InitialiseBrokers();
    ASSERT_EQ(linked->BrokerCount(), 1);
    broker = linked->Brokers()[0];
    script = Script(broker);
    script->SignupCountries = SetOf<TBCountrySet>({bcUS});
    script->Kinds = {{bcUS, SetOf<TBInstrumentTypeSet>({biStock, biOption, biCFD})}, {bcAU, SetOf<TBInstrumentTypeSet>({biStock})}};
    frame = std::make_unique<mivo::TfrmMain>(program.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    mivo::FreeBrokerIntegration();
    mivo::NeighbourServices().BrokerFactory = nullptr;
    mivo::SetBrokerIntegrationProgramFolder("");
    unsetenv("MIVO_DATA_DIR");
    ManagerFixture::TearDown();
  }
  void Menu(const char* command) { frame->Commands()->Execute(command); }
  static void Configure(QDialog* list, int entry = 0) {
    auto* e = Find<TfraBrokerListEntry>(list, QString("BrokerEntry%1").arg(entry).toUtf8().constData());
    QTest::mouseClick(e->pnlConfigureBrokerBtn, Qt::LeftButton);
  }

  TBroker* broker = nullptr;
  mivo::test::TFakeBrokerScript* script = nullptr;
  mivo::IFeatureUsageController usage;
  std::vector<std::string> opened;
  std::unique_ptr<mivo::TfrmMain> frame;
};

}  // namespace

TEST_F(BrokerWindows, BrokerAccountConfigurationSetsUpAnAccountFromTheMenu) {
  std::vector<std::string> steps;
  OnNextModal([&](QDialog* list) {
    steps.push_back(list->objectName().toStdString());
    EXPECT_EQ(list->windowTitle(), "Broker Account Configuration");
    auto* country = Find<QComboBox>(list, "cbCountry");
    EXPECT_EQ(Items(country), (std::vector<QString>{"Australia", "United States"}));
    EXPECT_EQ(country->currentText(), "United States");  // the locale's country
    auto* entry = Find<TfraBrokerListEntry>(list, "BrokerEntry0");
    EXPECT_EQ(entry->pnlConfigureBrokerBtn->Caption(), "Configure Fake Broker...");
    EXPECT_FALSE(entry->imgLogo->pixmap().isNull());
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(entry->imgSupportStocks->isVisible());
    EXPECT_TRUE(entry->imgSupportOptions->isVisible());
    EXPECT_TRUE(entry->imgSupportCFDs->isVisible());
    EXPECT_FALSE(entry->imgSupportFutures->isVisible());
    EXPECT_FALSE(entry->imgSupportFX->isVisible());
    EXPECT_FALSE(Find<QLabel>(list, "pnlNoSupport")->isVisible());
    Picture(*list, "broker-list-supported.png");
    // No sign-up in Australia: only the note.
    country->setCurrentIndex(0);
    EXPECT_FALSE(entry->isVisible());
    EXPECT_TRUE(Find<QLabel>(list, "pnlNoSupport")->isVisible());
    Picture(*list, "broker-list-unsupported.png");
    country->setCurrentIndex(1);
    OnNextModal([&](QDialog* overview) {
      steps.push_back(overview->objectName().toStdString());
      EXPECT_EQ(overview->windowTitle(), "Broker Overview");
      EXPECT_EQ(Find<QLabel>(overview, "lblTitle")->text(), "Fake Broker Overview");
      EXPECT_EQ(Find<QLabel>(overview, "lblInfo")->text(),
                "If you already have an account with Fake Broker, click 'I already have an Account' to enter your "
                "details.  If you don't already have an Account with Fake Broker, click 'Open an Account' to be "
                "directed to the Fake Broker account creation page.");
      OnNextModal([&](QDialog* settings) {
        steps.push_back(settings->objectName().toStdString());
        EXPECT_EQ(settings->windowTitle(), "Broker Account Configuration");
        EXPECT_EQ(Find<QLabel>(settings, "lblTitle")->text(), "Fake Broker Account Settings");
        EXPECT_EQ(Find<QLabel>(settings, "lblInfo")->text(),
                  "Provide your Fake Broker username and specify your trading settings.  You can change these "
                  "settings at any time via the Application Settings dialog.");
        Find<QLineEdit>(settings, "editAccountName")->setText("Main");
        Find<QLineEdit>(settings, "editUsername")->setText("jo.user.name");
        Find<QCheckBox>(settings, "cbDefaultAccount")->setChecked(true);
        auto* market = Find<QComboBox>(settings, "cbMarketCombo");
        EXPECT_EQ(Items(market), (std::vector<QString>{"Australia", "United States"}));
        market->setCurrentIndex(1);
        auto* kinds = Find<QListWidget>(settings, "clbInstruments");
        ASSERT_EQ(kinds->count(), 3);
        ItemNamed(kinds, "Stock")->setCheckState(Qt::Checked);
        Picture(*settings, "account-settings.png");
        OnNextModal([&](QDialog* password) {
          steps.push_back(password->objectName().toStdString());
          EXPECT_EQ(password->windowTitle(), "Change Trading Password");
          EXPECT_FALSE(Find<QLineEdit>(password, "edtOldPassword")->isEnabled());
          Find<QLineEdit>(password, "edtNewPassword")->setText("Tr4de!");
          Find<QLineEdit>(password, "edtConfirmPassword")->setText("Tr4de!");
          Picture(*password, "trading-password.png");
          Find<QPushButton>(password, "btnOK")->click();
        });
        Find<QPushButton>(settings, "btnTradingPasswordConfig")->click();
        Find<QPushButton>(settings, "btnOK")->click();
      });
      Find<QPushButton>(overview, "btnHaveAccount")->click();
    });
    Configure(list);
  });
  Menu("actBrokingManager");
  EXPECT_EQ(steps, (std::vector<std::string>{"frmBrokersList", "frmBrokerOverview", "frmAccountSettingsGeneric",
                                             "frmAccountTradingPasswordChange"}));
  ASSERT_EQ(linked->AllAccounts().Count(), 1);
  TBrokerAccount* a = linked->AllAccounts().Items(0);
  EXPECT_EQ(a->FName, "Main");
  EXPECT_EQ(a->FUsername, "jo.user.name");
  EXPECT_EQ(a->FTradingPassword, "Tr4de!");
  EXPECT_TRUE(a->FDefault);
  EXPECT_TRUE(a->FTradingSettings->HasInstrument(biStock, bcUS));
  EXPECT_EQ(linked->TradingAccountCount(), 1);
  // Saved, the file names neither the login nor the password.
  linked->SaveAllBrokerAccounts();
  const std::string bytes = mivo::test::ReadFileBytes(AccountsFolder() + kFakeId + ".BAF");
  EXPECT_NE(bytes.find("Main"), std::string::npos);
  EXPECT_EQ(bytes.find("jo.user.name"), std::string::npos);
  EXPECT_EQ(bytes.find("Tr4de!"), std::string::npos);
}

TEST_F(BrokerWindows, OpenAnAccountGoesToTheSignUpPageAndRecordsTheUsage) {
  linked->SetRedirectAddress("https://redirect.example.com/go");
  OnNextModal([&](QDialog* list) {
    OnNextModal([&](QDialog* overview) { Find<QPushButton>(overview, "btnOpenAccount")->click(); });
    Configure(list);
  });
  Menu("actBrokingManager");
  EXPECT_EQ(opened, std::vector<std::string>{std::string("https://redirect.example.com/go?brokerid=") + kFakeId +
                                             "&action=Signup"});
  EXPECT_EQ(usage.Pending, std::vector<std::int32_t>{4});
  EXPECT_EQ(linked->AllAccounts().Count(), 0);
  // Cancel in the settings dialog frees the new account and leaves the list open; Close gives none.
  bool stillOpen = false;
  OnNextModal([&](QDialog* list) {
    OnNextModal([&](QDialog* overview) {
      OnNextModal([&](QDialog* settings) { Find<QPushButton>(settings, "btnCancel")->click(); });
      Find<QPushButton>(overview, "btnHelp")->click();
    });
    Configure(list);
    stillOpen = list->isVisible();
    Find<QPushButton>(list, "btnCancel")->click();
  });
  Menu("actBrokingManager");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(linked->AllAccounts().Count(), 0);
  // An address that is not https is refused for the sign-up page.
  linked->SetRedirectAddress("http://redirect.example.com/go");
  EXPECT_EQ(linked->RedirectAddress().rfind("https://", 0), 0u);
}

TEST_F(BrokerWindows, TheOverviewShowsTheLandingPageOfTheRedirectService) {
  mivo::test::HttpTestServer server;
  server.SetDefault([](const mivo::test::THttpTestRequest&) {
    mivo::test::THttpTestReply r;
    r.Headers = {{"Content-Type", "text/html"}};
    r.Body = "<html><body style='font-family:sans-serif'><h2>Fake Broker</h2><p>Trade stocks, options and CFDs."
             "</p></body></html>";
    return r;
  });
  linked->SetRedirectAddress("http://" + server.HostPort() + "/redirect");
  bool requested = false;
  std::string target;
  OnNextModal([&](QDialog* list) {
    OnNextModal([&](QDialog* overview) {
      requested = Pump([&] { return server.RequestCount() > 0; }, std::chrono::seconds(30));
      if (requested) target = server.Requests().front().Target;
      Pump([] { return false; }, std::chrono::milliseconds(800));  // let the page paint
      Picture(*overview, "broker-overview.png");
      Find<QPushButton>(overview, "btnCancel")->click();
    });
    Configure(list);
    Find<QPushButton>(list, "btnCancel")->click();
  });
  Menu("actBrokingManager");
  ASSERT_TRUE(requested);
  // The browser may escape the braces of the id on the wire.
  EXPECT_EQ(QUrl::fromPercentEncoding(QByteArray::fromStdString(target)).toStdString(),
            std::string("/redirect?brokerid=") + kFakeId + "&action=Landing");
}

TEST_F(BrokerWindows, BuyWithSeveralAccountsAsksWhichOne) {
  for (const char* name : {"First", "Second"}) NewAccount(broker, name)->FTradingSettings->SetInstrument(biCFD, bcUS, 0);
  mivo::test::DialogRecorder boxes;
  QString chosen;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Select a Broking Account");
    EXPECT_EQ(Find<QLabel>(d, "lblInfo")->text(), "Select the account to use then press OK.");
    auto* list = Find<QListWidget>(d, "lbAccounts");
    EXPECT_EQ(list->currentRow(), 0);
    Picture(*d, "account-list.png");
    list->setCurrentRow(1);
    chosen = list->currentItem()->text();
    Find<QPushButton>(d, "btnOK")->click();
  });
  std::vector<TBrokerAccount*> placed;
  auto previous = OrderEntryForm();
  OrderEntryForm() = [&](TOrderEntryRequest& r) { placed.push_back(r.Account); };
  Menu("acBrokerBuy");
  OrderEntryForm() = previous;
  EXPECT_EQ(chosen, "Fake Broker - Second");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->FName, "Second");
  // An empty account list selects nothing, so OK gives no account.
  TfrmBrokerAccountList empty(frame.get());
  empty.ShowAccounts({});
  EXPECT_EQ(empty.SelectedAccount(), nullptr);
}

TEST_F(BrokerWindows, AccountSettingsRulesAsTheBrokersPageUsesThem) {
  mivo::IBroker* page = linked->GetBroker(0);  // what the Brokers page of Settings calls
  TBrokerAccount* first = NewAccount(broker, "First");
  TBrokerAccount* second = NewAccount(broker, "Second");
  first->FDefault = true;
  first->FTradingSettings->SetInstrument(biStock, bcUS, 0);
  first->FTradingSettings->SetInstrument(biCFD, bcUS, 0);
  mivo::test::DialogRecorder boxes;
  boxes.Answer(mivo::mrNo);
  // Stocks for the US move from the first account to the second; the default question is answered No.
  OnNextModal([&](QDialog* d) {
    auto* market = Find<QComboBox>(d, "cbMarketCombo");
    market->setCurrentIndex(market->findText("United States"));
    ItemNamed(Find<QListWidget>(d, "clbInstruments"), "Stock")->setCheckState(Qt::Checked);
    Find<QCheckBox>(d, "cbDefaultAccount")->setChecked(true);
    Find<QPushButton>(d, "btnOK")->click();
  });
  ASSERT_TRUE(page->EditAccountSettings(*page->GetAccount(1)));
  EXPECT_TRUE(second->FTradingSettings->HasInstrument(biStock, bcUS));
  EXPECT_FALSE(first->FTradingSettings->HasInstrument(biStock, bcUS));
  EXPECT_TRUE(first->FTradingSettings->HasInstrument(biCFD, bcUS));  // other kinds stay
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Default Account Change");
  EXPECT_EQ(boxes.shown[0].text, "Change the default trading account from 'First' to 'Second'?");
  EXPECT_EQ(boxes.shown[0].type, mivo::mtConfirmation);
  EXPECT_FALSE(second->FDefault);
  EXPECT_TRUE(first->FDefault);
  // Yes moves the mark.
  boxes.Answer(mivo::mrYes);
  OnNextModal([&](QDialog* d) {
    Find<QCheckBox>(d, "cbDefaultAccount")->setChecked(true);
    Find<QPushButton>(d, "btnOK")->click();
  });
  ASSERT_TRUE(page->EditAccountSettings(*page->GetAccount(1)));
  EXPECT_TRUE(second->FDefault);
  EXPECT_FALSE(first->FDefault);
  // Cancel stores nothing.
  OnNextModal([&](QDialog* d) {
    Find<QLineEdit>(d, "editAccountName")->setText("Changed");
    Find<QPushButton>(d, "btnCancel")->click();
  });
  EXPECT_FALSE(page->EditAccountSettings(*page->GetAccount(0)));
  EXPECT_EQ(first->FName, "First");
  // A broker that checks trading passwords itself: no button; a country of
  // {biNone} shows one item with an empty text.
  script->RequiresTradingPassword = true;
  script->Kinds[bcAU] = SetOf<TBInstrumentTypeSet>({biNone});
  OnNextModal([&](QDialog* d) {
    EXPECT_FALSE(Find<QPushButton>(d, "btnTradingPasswordConfig")->isVisible());
    auto* market = Find<QComboBox>(d, "cbMarketCombo");
    market->setCurrentIndex(market->findText("Australia"));
    auto* kinds = Find<QListWidget>(d, "clbInstruments");
    EXPECT_EQ(kinds->count(), 1);
    if (kinds->count() == 1) {
      EXPECT_EQ(kinds->item(0)->text(), "");
    }
    Find<QPushButton>(d, "btnCancel")->click();
  });
  page->EditAccountSettings(*page->GetAccount(0));
  // The Brokers page's New and Delete: a new account joins on OK, Delete frees it.
  script->RequiresTradingPassword = false;
  std::unique_ptr<mivo::IBrokerAccount> fresh = page->CreateAccount();
  OnNextModal([&](QDialog* d) {
    Find<QLineEdit>(d, "editAccountName")->setText("Third");
    Find<QPushButton>(d, "btnOK")->click();
  });
  ASSERT_TRUE(page->EditAccountSettings(*fresh));
  page->AddAccount(std::move(fresh));
  ASSERT_EQ(page->AccountCount(), 3);
  EXPECT_EQ(page->GetAccount(2)->GetDisplayName(), "Fake Broker - Third");
  page->RemoveAccount(page->GetAccount(0));
  EXPECT_EQ(page->AccountCount(), 2);
  EXPECT_EQ(page->GetAccount(0)->GetDisplayName(), "Fake Broker - Second");
}

TEST_F(BrokerWindows, TheTradingPasswordDialogChecksTheOldPasswordIgnoringCase) {
  TBrokerAccount* a = NewAccount(broker, "Main");
  struct Case {
    const char* stored;
    const char* old;
    const char* fresh;
    const char* again;
    bool ok;
  };
  const Case cases[] = {
      {"", "", "", "", true},               // no password yet: empty entries may be stored
      {"", "", "new", "NEW", true},         // the entries agree, case ignored
      {"", "", "new", "other", false},
      {"Secret", "", "new", "new", false},  // the old one must be given
      {"Secret", "sECRET", "new", "new", true},
      {"Secret", "wrong", "new", "new", false},
  };
  for (const Case& c : cases) {
    a->FTradingPassword = c.stored;
    bool enabled = false, oldEnabled = false;
    OnNextModal([&](QDialog* d) {
      OnNextModal([&](QDialog* p) {
        oldEnabled = Find<QLineEdit>(p, "edtOldPassword")->isEnabled();
        Find<QLineEdit>(p, "edtOldPassword")->setText(c.old);
        Find<QLineEdit>(p, "edtNewPassword")->setText(c.fresh);
        Find<QLineEdit>(p, "edtConfirmPassword")->setText(c.again);
        enabled = Find<QPushButton>(p, "btnOK")->isEnabled();
        if (enabled) Find<QPushButton>(p, "btnOK")->click();
        else Find<QPushButton>(p, "btnCancel")->click();
      });
      Find<QPushButton>(d, "btnTradingPasswordConfig")->click();
      // The new password holds even when the settings are cancelled.
      Find<QPushButton>(d, "btnCancel")->click();
    });
    linked->GetBroker(0)->EditAccountSettings(*linked->GetBroker(0)->GetAccount(0));
    EXPECT_EQ(enabled, c.ok) << c.stored << "/" << c.old << "/" << c.fresh << "/" << c.again;
    EXPECT_EQ(oldEnabled, *c.stored != 0);
    EXPECT_EQ(a->FTradingPassword, c.ok ? std::string(c.again) : std::string(c.stored));
  }
}

TEST_F(BrokerWindows, TheBrokersPageOfSettingsAddsModifiesAndDeletesAccounts) {
  NewAccount(broker, "First");
  mivo::test::DialogRecorder boxes;
  std::vector<QString> accounts;
  OnNextModal([&](QDialog* settings) {
    auto* brokers = Find<QListWidget>(settings, "lstBrokers");
    auto* list = Find<QListWidget>(settings, "lstAccounts");
    if (!brokers || !list) return settings->reject();
    EXPECT_EQ(brokers->item(0)->text(), "Fake Broker");
    // New: the account settings dialog, then the account in the list.
    OnNextModal([&](QDialog* d) {
      Find<QLineEdit>(d, "editAccountName")->setText("Second");
      Find<QLineEdit>(d, "editUsername")->setText("second.login");
      Find<QPushButton>(d, "btnOK")->click();
    });
    Find<QPushButton>(settings, "btnNewAccount")->click();
    // Modify the first: renamed in the list.
    list->setCurrentRow(0);
    OnNextModal([&](QDialog* d) {
      Find<QLineEdit>(d, "editAccountName")->setText("Renamed");
      Find<QPushButton>(d, "btnOK")->click();
    });
    Find<QPushButton>(settings, "btnModifyAccount")->click();
    for (int i = 0; i < list->count(); ++i) accounts.push_back(list->item(i)->text());
    // Delete the renamed one.
    list->setCurrentRow(0);
    Find<QPushButton>(settings, "btnDeleteAccount")->click();
    Find<QPushButton>(settings, "btnOK")->click();
    if (settings->isVisible()) settings->reject();
  });
  Menu("mitmFileSettings");
  EXPECT_EQ(accounts, (std::vector<QString>{"Fake Broker - Renamed", "Fake Broker - Second"}));
  ASSERT_EQ(linked->AllAccounts().Count(), 1);
  EXPECT_EQ(linked->AllAccounts().Items(0)->FName, "Second");
  linked->SaveAllBrokerAccounts();
  const std::string bytes = mivo::test::ReadFileBytes(AccountsFolder() + kFakeId + ".BAF");
  EXPECT_NE(bytes.find("Second"), std::string::npos);
  EXPECT_EQ(bytes.find("second.login"), std::string::npos);
}

TEST_F(BrokerWindows, TheHeadingsMoveLeftBesideTheListsScrollBar) {
  linked->DeInitialiseBrokers();
  Copy("libFakeBrokerTwo.so");
  linked->InitialiseBrokers();
  for (TBroker* b : linked->Brokers()) Script(b)->SignupCountries = SetOf<TBCountrySet>({bcAU, bcUS});
  int before = -1, after = -1;
  bool scrolling = false;
  OnNextModal([&](QDialog* list) {
    auto* holder = Find<QWidget>(list, "pnlFeatureHolder");
    before = holder->contentsMargins().right();
    list->resize(660, 300);  // too low for both entries
    Pump([] { return false; }, std::chrono::milliseconds(100));
    scrolling = Find<QScrollArea>(list, "sbBrokers")->verticalScrollBar()->isVisible();
    after = holder->contentsMargins().right();
    Picture(*list, "broker-list-two-brokers.png");
    Find<QPushButton>(list, "btnCancel")->click();
  });
  Menu("actBrokingManager");
  ASSERT_TRUE(scrolling);
  EXPECT_EQ(after - before, QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
}

TEST_F(BrokerWindows, BuyAndSellFromTheFrameOpenOrderEntryOnTheAccount) {
  // The account that trades Australian stocks takes the trade.
  NewAccount(broker, "First")->FTradingSettings->SetInstrument(biCFD, bcUS, 0);
  NewAccount(broker, "Second")->FTradingSettings->SetInstrument(biStock, bcAU, 0);
  for (TBrokerAccount* a : linked->AllAccounts()) a->FLoginState = 1;
  script->Strategies = SetOf<TBOrderStrategySet>({bsStock});
  mivo::test::DialogRecorder boxes;
  struct Case {
    const char* command;
    const char* action;
  } cases[] = {{"acBrokerBuy", "BUY"}, {"acBrokerSell", "SELL"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    bool seen = false;
    mivo::test::OnModalNamed("TGenericOrderEntry", [&](QDialog* d) {
      seen = true;
      EXPECT_EQ(d->windowTitle(), "Order Entry");
      EXPECT_EQ(Find<QComboBox>(d, "cbAccount")->currentText(), "Fake Broker - Second");
      EXPECT_EQ(Find<QLabel>(d, "pnlHeaderLeft")->text(), "Stock Order Form");
      // Both order frames name their controls alike: the first order's.
      QWidget* order = Find<QWidget>(d, "OrderDetail1");
      EXPECT_EQ(Find<QComboBox>(order, "cbLeg1Action")->currentText(), k.action);
      EXPECT_EQ(Find<QComboBox>(order, "cbMarket")->currentText(), "Australia");
      d->reject();
    });
    Menu(k.command);
    EXPECT_TRUE(seen);
  }
  EXPECT_TRUE(boxes.shown.empty());
}
