#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "core/ObjectFilers.h"
#include "tests/broking/ManagerFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/WhenModal.h"

using namespace mivo::broking;
using namespace std::chrono_literals;
using mivo::test::RecordingObserver;

namespace {

using Manager = mivo::test::ManagerFixture;
using Calls = std::vector<RecordingObserver::Call>;

bool IsLoaded(const std::filesystem::path& file) {
  void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

}  // namespace

TEST_F(Manager, LoadsOnlyBrokerPlugInsOfTheProgramFolder) {
  mivo::test::WriteFileBytes(program / "libJunk.so", "not a library at all");
  Copy("libFakeNotABroker.so");
  Copy("libFakeMarkedOnly.so");
  Copy("libFakeBroker.so");
  // A broker in the data folder is never looked at.
  std::filesystem::copy_file(std::filesystem::path(FAKE_BROKER_DIR) / "libFakeBrokerTwo.so", data / "libFakeBrokerTwo.so");
  TBrokerIntegrationManager& m = Load();
  ASSERT_EQ(m.BrokerCount(), 1);
  EXPECT_TRUE(m.BrokersLoaded());
  std::string name;
  m.Brokers()[0]->GetBrokerName(name);
  EXPECT_EQ(name, "Fake Broker");
  EXPECT_EQ(m.GetBroker(0)->GetBrokerName(), "Fake Broker");
  EXPECT_EQ(m.Brokers()[0]->FManager, &m.Host());
  EXPECT_NE(m.Brokers()[0]->FLibraryHandle, nullptr);
  // No broker plug-in: unloaded at once. Marked but without a broker: stays, yields nothing.
  EXPECT_FALSE(IsLoaded(program / "libFakeNotABroker.so"));
  EXPECT_TRUE(IsLoaded(program / "libFakeMarkedOnly.so"));
  EXPECT_FALSE(IsLoaded(data / "libFakeBrokerTwo.so"));
  m.DeInitialiseBrokers();
  // Only the real broker has an accounts file.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(AccountsFolder())) files.push_back(e.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"{5A1C0DE5-0000-4000-8000-FA4EB40C0001}.BAF"});
  EXPECT_FALSE(IsLoaded(program / "libFakeBroker.so"));
  manager.reset();
  EXPECT_FALSE(IsLoaded(program / "libFakeMarkedOnly.so"));
}

TEST_F(Manager, AnExceptionWhileLoadingIsShownOnceAndEndsTheSearch) {
  Copy("libFakeBroker.so");
  Copy("libFakeBrokerTwo.so");
  mivo::test::DialogRecorder boxes;
  setenv("FAKE_BROKER_THROW", "1", 1);
  Load();
  unsetenv("FAKE_BROKER_THROW");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "The fake broker could not start.");
  EXPECT_EQ(manager->BrokerCount(), 0);
  EXPECT_FALSE(IsLoaded(program / "libFakeBrokerTwo.so"));  // later files are not examined
}

TEST_F(Manager, AccountsFileIsWrittenAndReadWithoutSecrets) {
  Copy("libFakeBroker.so");
  Load();
  TBroker* broker = manager->Brokers()[0];
  TBrokerAccount* a = NewAccount(broker, "Main");
  a->FUsername = "jo.user";
  a->FTradingPassword = "s3cret!";
  a->FDefault = true;
  a->FLogInOnStartup = true;
  a->FTradingSettings->SetInstrument(biStock, bcUS, 0);
  NewAccount(broker, "Second");
  const std::string id = a->FId;
  const std::string file = manager->AccountsFileName(broker);
  manager->DeInitialiseBrokers();

  mivo::TObjectFiler filer;
  filer.LoadFromFile(file);
  EXPECT_EQ(filer.FileType(), "BrokerAccountsFile");
  EXPECT_EQ(filer.Version(), 1.0);
  mivo::TObjectFilerObject* list = filer.GetObject("AccountList");
  ASSERT_EQ(list->Objects().Count(), 2);
  EXPECT_EQ(list->Objects().GetItem(0)->Name(), "Account");
  EXPECT_EQ(list->Objects().GetItem(0)->ReadString("Name", ""), "Main");
  EXPECT_EQ(list->Objects().GetItem(1)->ReadString("Name", ""), "Second");
  const std::string bytes = mivo::test::ReadFileBytes(file);
  EXPECT_EQ(bytes.find("s3cret!"), std::string::npos);
  EXPECT_EQ(bytes.find("jo.user"), std::string::npos);

  // A foreign child of "AccountList" is skipped when the file is read.
  list->Objects().Add(std::make_unique<mivo::TObjectFilerObject>("Portfolio"));
  list->Objects().GetItem(2)->WriteString("Name", "Not an account");
  filer.SaveToFile(file);
  RecordingObserver seen;
  manager->Accounts.Attach(&seen);
  manager->InitialiseBrokers();
  broker = manager->Brokers()[0];
  ASSERT_EQ(broker->FAccounts.Count(), 2);
  TBrokerAccount* back = broker->FAccounts.Items(0);
  EXPECT_EQ(back->FName, "Main");
  EXPECT_TRUE(back->FDefault);
  EXPECT_TRUE(back->FLogInOnStartup);
  EXPECT_TRUE(back->FTradingSettings->HasInstrument(biStock, bcUS));
  // The same account again: its id, and with it the login and the trading password.
  EXPECT_EQ(back->FId, id);
  EXPECT_EQ(back->FUsername, "jo.user");
  EXPECT_EQ(back->FTradingPassword, "s3cret!");
  EXPECT_EQ(manager->TradingAccountCount(), 2);
  EXPECT_EQ(manager->GetTradingAccount(0)->Key, back->FId);
  // Each loaded account is announced.
  ASSERT_EQ(seen.calls.size(), 4u);
  EXPECT_EQ(seen.calls[0], (RecordingObserver::Call{239, back->FId}));
  EXPECT_EQ(seen.calls[1], (RecordingObserver::Call{250, ""}));
  manager->Accounts.Detach(&seen);
}

TEST_F(Manager, AccountListChangesAndTheCurrentAccountAreAnnounced) {
  Copy("libFakeBroker.so");
  Load();
  TBroker* broker = manager->Brokers()[0];
  RecordingObserver seen;
  manager->Accounts.Attach(&seen);
  TBrokerAccount* a = NewAccount(broker, "A");
  TBrokerAccount* b = NewAccount(broker, "B");
  const std::string ida = a->FId, idb = b->FId;
  EXPECT_EQ(manager->FindAccountById("  " + mivo::LowerCase(idb) + " "), b);
  EXPECT_EQ(manager->FindAccountById("   "), nullptr);
  // A window names its account: the manager takes it and passes the news on.
  b->Notify(249, idb);
  EXPECT_EQ(manager->CurrentAccount(), b);
  manager->RemoveAccount(b);
  EXPECT_EQ(manager->CurrentAccount(), nullptr);
  std::unique_ptr<TBrokerAccount> out = broker->ExtractAccount(a);
  EXPECT_EQ(seen.calls, (Calls{{239, ida}, {250, ""}, {239, idb}, {250, ""}, {249, idb}, {240, idb}, {250, ""},
                               {240, ida}, {250, ""}}));
  EXPECT_EQ(manager->TradingAccountCount(), 0);
  manager->Accounts.Detach(&seen);
}

TEST_F(Manager, TheLastLoadedBrokerIsSavedFreedAndUnloadedFirst) {
  Copy("libFakeBroker.so");
  Copy("libFakeBrokerTwo.so");
  Load();
  ASSERT_EQ(manager->BrokerCount(), 2);
  const std::string first = NewAccount(manager->Brokers()[0], "one")->FId;
  const std::string second = NewAccount(manager->Brokers()[1], "two")->FId;
  RecordingObserver seen;
  manager->Accounts.Attach(&seen);
  seen.onUpdate = [&](std::int32_t kind, const std::string& id) {
    // When the first broker's account goes, the second library is already unloaded.
    if (kind == 240 && id == first) {
      EXPECT_FALSE(IsLoaded(program / "libFakeBrokerTwo.so"));
    }
    if (kind == 240 && id == second) {
      EXPECT_TRUE(IsLoaded(program / "libFakeBroker.so"));
    }
  };
  manager->DeInitialiseBrokers();
  EXPECT_EQ(seen.calls, (Calls{{240, second}, {250, ""}, {240, first}, {250, ""}}));
  EXPECT_EQ(manager->BrokerCount(), 0);
  manager->Accounts.Detach(&seen);
}

TEST_F(Manager, SessionCheckDropsOldLoginsEvenWhenUsedAndSurvivesTheTickWrap) {
  Copy("libFakeBroker.so");
  Load();
  TBrokerAccount* a = NewAccount(manager->Brokers()[0], "A");
  std::uint32_t now = 0;
  manager->Sessions().Ticks = [&] { return now; };
  std::vector<TBrokerAccount*> dropped;
  manager->OnAccountTimeout = [&](TBrokerAccount* x) { dropped.push_back(x); };
  struct Case {
    std::uint32_t login, now;
    int state, expected;
  };
  const Case cases[] = {
      {0xFFFFF000u, 0xFFFFF000u + 1200000u, 1, 1},      // exactly the time-out, across the wrap: kept
      {0xFFFFF000u, 0xFFFFF000u + 1200001u, 1, 0},      // one more millisecond: dropped
      {1000u, 1000u + 60000u, 1, 1},                    // used a moment ago, logged in a minute ago
      {1000u, 1000u + 1200000u + 60000u, 1, 0},         // logged in 21 minutes ago: dropped though used
      {1000u, 1000u + 5000000u, 2, 2},                  // cancelled logins are the status thread's
  };
  for (const Case& c : cases) {
    dropped.clear();
    a->FLoginState = static_cast<std::uint8_t>(c.state);
    a->FLoginTick = c.login;
    now = c.now;
    manager->AccountTimeoutCheck();
    EXPECT_EQ(a->FLoginState, c.expected) << c.login << " " << c.now;
    EXPECT_EQ(dropped.size(), c.expected == c.state ? 0u : 1u);
  }
  // A busy session lock leaves the account for the next check.
  a->FLoginState = 1;
  a->FLoginTick = 0;
  now = 2000000;
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    TMutex lock(a->FId);
    lock.Wait(1000);
    held = true;
    while (!release) std::this_thread::sleep_for(1ms);
    lock.Release();
  });
  while (!held) std::this_thread::sleep_for(1ms);
  manager->AccountTimeoutCheck();
  EXPECT_EQ(a->FLoginState, 1);
  release = true;
  holder.join();
  manager->AccountTimeoutCheck();
  EXPECT_EQ(a->FLoginState, 0);
}

TEST_F(Manager, AfterTheSessionIsDroppedTheNextRequestLogsInAgain) {
  Copy("libFakeBroker.so");
  Load();
  TBroker* broker = manager->Brokers()[0];
  mivo::test::TFakeBrokerScript* script = Script(broker);
  TBrokerAccount* a = NewAccount(broker, "A");
  int finished = 0;
  std::vector<std::string> log;
  manager->OnNextRequestID = [n = 40]() mutable { return ++n; };
  manager->OnRequestStarted = [&](void* sender, std::int32_t id, const mivo::TRemoteActionTexts& t, std::uint8_t state,
                                  const void* glyph) {
    EXPECT_EQ(sender, a);
    EXPECT_NE(glyph, nullptr);  // the broker's logo
    log.push_back(mivo::Format("started %d %s %s %d", id, t.Name.c_str(), t.Source.c_str(), state));
  };
  manager->OnRequestFinished = [&](void*, std::int32_t id, const mivo::TRemoteActionTexts& t, std::uint8_t state,
                                   const void*) {
    log.push_back(mivo::Format("finished %d %s %s %d", id, t.Name.c_str(), t.Source.c_str(), state));
    ++finished;
  };
  const auto answerLogin = [] {
    mivo::test::OnNextModal([](QDialog* d) {
      d->findChild<QLineEdit*>("Password")->setText("pw");
      d->accept();
    });
  };
  answerLogin();
  a->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return finished == 1; }));
  EXPECT_EQ(script->LoginCalls, 1);
  // The request log of the main window hears of each request, numbered by the program.
  EXPECT_EQ(log, (std::vector<std::string>{"started 41 Get Balances Broker 2", "finished 41 Get Balances Broker 0"}));
  a->GetBalances(nullptr);  // used: no new login
  ASSERT_TRUE(Pump([&] { return finished == 2; }));
  EXPECT_EQ(script->LoginCalls, 1);
  const std::uint32_t login = a->FLoginTick;
  manager->Sessions().Ticks = [login] { return login + 1200001u; };
  manager->AccountTimeoutCheck();
  EXPECT_EQ(a->FLoginState, 0);
  answerLogin();
  a->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return finished == 3; }));
  EXPECT_EQ(script->LoginCalls, 2);
}

TEST_F(Manager, ACancelledLoginLastsOneToTwoSeconds) {
  Copy("libFakeBroker.so");
  Load();
  TBrokerAccount* a = NewAccount(manager->Brokers()[0], "A");
  ASSERT_TRUE(a->FMutex->Wait(1000));
  a->FLoginState = 2;
  a->FCancelledTick = TickCount();
  a->FMutex->Release();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Pump([&] {
    if (!a->FMutex->Wait(50)) return false;
    const bool back = a->FLoginState == 0;
    a->FMutex->Release();
    return back;
  }, 5s));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 1000ms);
  EXPECT_LE(took, 3000ms);  // one to two seconds, with room for a loaded machine
}

TEST_F(Manager, DestroyingTheManagerStopsTheStatusThreadAtOnce) {
  Make(60000);  // a pass a minute: only the stop can end the wait
  EXPECT_TRUE(manager->Sessions().Running());
  const auto start = std::chrono::steady_clock::now();
  manager.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(Manager, StartupLoginsAreForTheMarkedAccountsOnly) {
  Make();
  manager->LoginStartupAccounts();  // no broker loaded: nothing to do
  Copy("libFakeBroker.so");
  manager->InitialiseBrokers();
  TBroker* broker = manager->Brokers()[0];
  TBrokerAccount* marked = NewAccount(broker, "Marked");
  NewAccount(broker, "Other");
  marked->FLogInOnStartup = true;
  std::vector<QString> dialogs;
  mivo::test::OnNextModal([&](QDialog* d) {
    dialogs.push_back(d->windowTitle());
    d->findChild<QLineEdit*>("Password")->setText("pw");
    d->accept();
  });
  manager->LoginStartupAccounts();
  ASSERT_TRUE(Pump([&] { return marked->FLoginState == 1; }));
  Pump([] { return false; }, 200ms);
  EXPECT_EQ(dialogs, std::vector<QString>{"Marked"});
  EXPECT_EQ(Script(broker)->LoginCalls, 1);
}
