#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/Dialogs.h"
#include "base/MainThreadDispatcher.h"
#include "broking/BrokerClasses.h"
#include "core/MivoUtils.h"
#include "core/ObjectFilers.h"
#include "platform/Modules.h"
#include "platform/Secrets.h"
#include "tests/broking/FakeBrokerScript.h"
#include "settings/NeighbourServices.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

using namespace mivo;
using namespace mivo::broking;
using namespace std::chrono_literals;

namespace {

struct LogEntry {
  std::string kind;
  std::int32_t number;
  bool hasLogo;
  int status;
  std::string message, name, source;
};

// The host's side: loads the plug-in as the program does and keeps a request log.
class PluginHost : public ::testing::Test {
protected:
  void SetUp() override {
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    library = platform::LoadLibrary(FAKE_BROKER_PLUGIN);
    ASSERT_NE(library, nullptr) << platform::LastModuleError();
    script = reinterpret_cast<test::TFakeBrokerScript* (*)()>(platform::GetProcAddress(library, "FakeBrokerScript"))();
    script->DoLogin = nullptr;
    script->BalancesReply = nullptr;
    script->LoginCalls = 0;
    script->BrokerCalls = 0;
    host.Secrets = platform::TSecretStore::Open(dir.Path() / "secrets");
    host.OnRequestStarted = [this](TBrokerAccount*, std::int32_t n, const std::vector<std::uint8_t>* logo, std::uint8_t st,
                                   const std::string& m, const std::string& name, const std::string& src, void*) {
      log.push_back({"started", n, logo != nullptr, st, m, name, src});
    };
    host.OnRequestFinished = [this](TBrokerAccount*, std::int32_t n, const std::vector<std::uint8_t>* logo,
                                    std::uint8_t st, const std::string& m, const std::string& name,
                                    const std::string& src, void*) {
      log.push_back({"finished", n, logo != nullptr, st, m, name, src});
    };
  }
  void TearDown() override {
    broker.reset();
    if (library) {
      if (auto fin = reinterpret_cast<TFinalizeProc>(platform::GetProcAddress(library, "Finalize"))) fin();
      platform::FreeLibrary(library);
    }
  }
  void MakeBroker() {
    reinterpret_cast<TInitializeProc>(platform::GetProcAddress(library, "Initialize"))();
    auto instance = reinterpret_cast<TBrokerInstanceProc>(platform::GetProcAddress(library, "BrokerInstance"));
    ASSERT_NE(instance, nullptr);
    broker.reset(instance()->Create());
    broker->FLibraryHandle = library;
    broker->FManager = &host;
  }
  TBrokerAccount* NewAccount(const std::string& name) {
    auto a = broker->CreateAccount();
    a->FName = name;
    return broker->AddAccount(std::move(a));
  }
  int Finished() const {
    int n = 0;
    for (auto& e : log) n += e.kind == "finished" ? 1 : 0;
    return n;
  }
  static bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = test::kUntilLimit) {
    return test::Until(done, limit);
  }
  // Answers the next login dialogs in turn with these passwords, or cancels
  // one for an empty entry. All answers are set up before the first dialog,
  // as a later dialog may open inside the pumping loop itself.
  static void AnswerLogins(std::vector<QString> passwords) {
    if (passwords.empty()) return;
    test::OnNextModal([passwords](QDialog* d) {
      EXPECT_EQ(d->objectName(), "FakeLoginDialog");
      const QString password = passwords.front();
      AnswerLogins({passwords.begin() + 1, passwords.end()});
      if (password.isEmpty()) return d->reject();
      d->findChild<QLineEdit*>("Password")->setText(password);
      d->accept();
    });
  }

  test::TempDir dir;
  platform::TModuleHandle library = nullptr;
  test::TFakeBrokerScript* script = nullptr;
  TBrokerHostServices host;
  std::unique_ptr<TBroker> broker;
  std::vector<LogEntry> log;
};

}  // namespace

TEST_F(PluginHost, ExportsConstructionAndHostFields) {
  for (const char* name : {"BrokerImplementationLibrary", "Initialize", "BrokerInstance", "Finalize", "Version"})
    EXPECT_NE(platform::GetProcAddress(library, name), nullptr) << name;
  const int before = script->Initialized;
  MakeBroker();
  EXPECT_EQ(script->Initialized, before + 1);
  EXPECT_EQ(broker->FLibraryHandle, library);
  EXPECT_EQ(broker->FManager, &host);
  EXPECT_EQ(broker->FReserved, -1);
  EXPECT_FALSE(broker->FProductionBuild);
  std::string text;
  broker->GetBrokerName(text);
  EXPECT_EQ(text, "Fake Broker");
  TBrokerAccount* a = NewAccount("  ");
  a->GetDisplayName(text);
  EXPECT_EQ(text, "Fake Broker - Unnamed Account");
  a->FName = "Main";
  a->GetDisplayName(text);
  EXPECT_EQ(text, "Fake Broker - Main");
  EXPECT_EQ(a->FTradingSettings->ToText(), "bcAU:|bcUS:");
  EXPECT_EQ(a->FSessionTimeout, 1200000);
  EXPECT_EQ(a->FThreadPool->Thread(0).Name(), "_0");  // named when made, before the name was set
  ASSERT_EQ(host.AllAccounts.Count(), 1);
  EXPECT_EQ(host.AllAccounts.Items(0), a);
  // Made in the plug-in, freed by the host.
  broker->ExtractAccount(a).reset();
  EXPECT_TRUE(host.AllAccounts.Empty());
}

TEST_F(PluginHost, VersionShowsAMessageOnlyForAWrongCaller) {
  std::vector<std::string> shown;
  test::TSetterGuard previous(SetDialogHandler, [&](const TDialogRequest& r) {
    shown.push_back(r.text);
    return TDialogAnswer{};
  });
  auto version = reinterpret_cast<TVersionProc>(platform::GetProcAddress(library, "Version"));
  TVersion good;
  good.Name = "MivoDesk";
  good.VersionText = "1.0";
  good.AddUnit("MivoRemoteBrokerClasses", 1);
  good.AddUnit("MivoUtils", 1);
  version(&good);
  EXPECT_TRUE(shown.empty());
  TVersion wrong = good;
  wrong.Units[0].Version = 2;
  version(&wrong);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(PluginHost, RequestProtocolNumbersAndStatuses) {
  MakeBroker();
  TBrokerAccount* a = NewAccount("Main");
  a->FLoginState = 1;  // logged in already
  int next = 40;
  host.OnGetRequestNumber = [&] { return ++next; };
  std::atomic<int> replies{0};
  script->BalancesReply = [&] { return std::string(++replies == 1 ? "<ok/>" : "error:Service unavailable"); };
  a->GetBalances(nullptr);
  EXPECT_TRUE(a->FBalancesState.Requested());
  a->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return log.size() == 4; }));
  struct { const char* kind; int number; bool logo; int status; const char* message; } want[] = {
      {"started", 41, true, 2, ""}, {"started", 42, true, 2, ""},
      {"finished", 41, false, 0, ""}, {"finished", 42, false, 1, "Service unavailable"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(log[i].kind, want[i].kind) << i;
    EXPECT_EQ(log[i].number, want[i].number) << i;
    EXPECT_EQ(log[i].hasLogo, want[i].logo) << i;
    EXPECT_EQ(log[i].status, want[i].status) << i;
    EXPECT_EQ(log[i].message, want[i].message) << i;
    EXPECT_EQ(log[i].name, "Get Balances");
    EXPECT_EQ(log[i].source, "Broker");
  }
  EXPECT_TRUE(a->FBalancesState.Loaded());

  // Without a numbering event requests carry -1, and without the events the log stays silent.
  host.OnGetRequestNumber = nullptr;
  host.OnRequestStarted = nullptr;
  a->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return log.size() == 5; }));
  EXPECT_EQ(log[4].number, -1);
  EXPECT_EQ(log[4].kind, "finished");
}

TEST_F(PluginHost, LoginDialogRepeatsUntilDoLoginSucceeds) {
  MakeBroker();
  TBrokerAccount* a = NewAccount("Main");
  std::vector<std::string> previous;
  script->DoLogin = [&](const std::string& prev, bool&, std::string& message) {
    previous.push_back(prev);
    const bool ok = a->FPassword == "right";
    message = ok ? "" : "Wrong password";
    return ok;
  };
  AnswerLogins({"wrong", "right"});
  a->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return Finished() == 1; }));
  EXPECT_EQ(log.back().status, 0);
  EXPECT_EQ(a->FLoginState, 1);
  EXPECT_EQ(previous, (std::vector<std::string>{"", "Wrong password"}));
  EXPECT_EQ(script->BrokerCalls, 1);
}

TEST_F(PluginHost, CancelAbandonsTheQueuedRequests) {
  MakeBroker();
  TBrokerAccount* a = NewAccount("Main");
  AnswerLogins({""});
  a->GetBalances(nullptr);
  a->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return Finished() == 2; }));
  EXPECT_EQ(a->FLoginState, 2);
  EXPECT_EQ(script->LoginCalls, 0);
  EXPECT_EQ(script->BrokerCalls, 0);
  EXPECT_FALSE(a->FBalancesState.Loaded());
  for (auto& e : log)
    if (e.kind == "finished") {
      EXPECT_EQ(e.status, 1);
    }
}

TEST_F(PluginHost, DestroyingTheAccountWhileItsLoginDialogIsOpen) {
  MakeBroker();
  TBrokerAccount* a = NewAccount("Main");
  bool dialogSeen = false;
  test::OnNextModal([&](QDialog* d) {
    dialogSeen = true;
    // The pool goes while its thread waits for this dialog.
    broker->ExtractAccount(a).reset();
    d->reject();
  });
  a->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return dialogSeen; }));
  Pump([] { return false; }, 50ms);
  EXPECT_TRUE(broker->FAccounts.Empty());
}

TEST_F(PluginHost, LoginAndTradingPasswordLiveInTheSecretStoreNotTheFile) {
  MakeBroker();
  TBrokerAccount* a = NewAccount("Main");
  a->FUsername = "jo";
  a->FTradingPassword = "s3cret!";
  a->FDefault = true;
  a->FLookBackDays = 30;
  a->FTradingSettings->SetInstrument(biStock, broking::bcUS, 0);
  TObjectFilerObject saved("Account");
  a->SaveToFiler(&saved);
  EXPECT_EQ(saved.ReadString("TradingPassword", "?"), "");
  EXPECT_EQ(saved.ReadString("Username", "?"), "");
  EXPECT_EQ(saved.ReadString("Name", ""), "Main");
  EXPECT_TRUE(saved.ReadBoolean("Default", false));
  EXPECT_EQ(saved.ReadInteger("LookBackDays", 0), 30);
  EXPECT_EQ(saved.ReadString("TradingSettings", ""), "bcAU:|bcUS:biStock");
  std::string value;
  ASSERT_TRUE(host.Secrets->Get(a->SecretName("TradingPassword"), value));
  EXPECT_EQ(value, "s3cret!");

  // The same id reads them back.
  auto b = broker->CreateAccount();
  b->FId = a->FId;
  b->LoadFromFiler(&saved);
  EXPECT_EQ(b->FUsername, "jo");
  EXPECT_EQ(b->FTradingPassword, "s3cret!");
  EXPECT_EQ(b->FLookBackDays, 30);
  EXPECT_TRUE(b->FTradingSettings->HasInstrument(biStock, broking::bcUS));

  // An older file in the clear moves its values into the store; the next save drops them.
  TObjectFilerObject old("Account");
  old.WriteString("Username", "legacy");
  old.WriteString("TradingPassword", "plain");
  auto c = broker->CreateAccount();
  c->LoadFromFiler(&old);
  EXPECT_EQ(c->FTradingPassword, "plain");
  ASSERT_TRUE(host.Secrets->Get(c->SecretName("Username"), value));
  EXPECT_EQ(value, "legacy");
  EXPECT_EQ(c->FTradingSettings->ToText(), "bcAU:|bcUS:");  // empty stored text keeps the defaults
  c->SaveToFiler(&old);
  EXPECT_EQ(old.ReadString("TradingPassword", "?"), "");
  EXPECT_EQ(old.ReadString("Username", "?"), "");
}

TEST_F(PluginHost, PositionsAndActivityArriveSortedAndReachTheirGridSources) {
  MakeBroker();
  TBrokerAccount* a = NewAccount("Main");
  script->PositionsReply = [a](TBrokerAccountPositionsRequest& r) {
    for (const char* symbol : {"wow", "BHP", "anz"}) {
      auto p = std::make_unique<broking::TBrokerPosition>(a);
      p->FBrokerId = std::string("P-") + symbol;
      p->FInstrument->FSymbol = symbol;
      p->FInstrument->FDescription = std::string(symbol) + " Ltd";
      p->FInstrument->FLast = 12.5;
      p->FCountry = broking::bcAU;
      p->FHolding = -40;
      p->FValue = 123456;  // 12.3456
      p->FPrice = 3.25;
      p->FCurrency = "AUD";
      r.FPositions.push_back(std::move(p));
    }
  };
  script->ActivityReply = [](TBrokerAccountActivityRequest& r) {
    auto x = std::make_unique<TBrokerActivity>();
    x->FBrokerId = "A1", x->FCountry = broking::bcUS, x->FKind = 3, x->FSymbol = "IBM", x->FDescription = "Dividend";
    r.FActivities.push_back(std::move(x));
  };
  test::RecordingObserver seen;
  a->Attach(&seen);
  AnswerLogins({"pw"});
  a->GetPositions(nullptr);
  a->GetActivity(nullptr);
  ASSERT_TRUE(Pump([&] { return Finished() == 2; }));
  EXPECT_TRUE(a->FPositionsState.Requested() && a->FPositionsState.Loaded());
  EXPECT_EQ(seen.calls, (std::vector<test::RecordingObserver::Call>{{242, a->FId}, {243, a->FId}}));
  TBrokerPositionsDS& p = *a->FPositionsDS;
  ASSERT_EQ(p.rowCount(), 3);
  const std::vector<QVariant> first = {"P-anz", "AU", "anz", "anz Ltd", 12.5, -40, 12.3456, 3.25, "AUD"};
  for (int c = 0; c < TBrokerPositionsDS::kColumns; ++c) EXPECT_EQ(p.data(p.index(0, c)), first[c]) << c;
  EXPECT_EQ(p.data(p.index(1, 2)).toString(), "BHP");
  EXPECT_EQ(p.data(p.index(2, 2)).toString(), "wow");
  std::string details;
  p.ItemAt(0)->GetDetailsText(details);
  EXPECT_EQ(details, "Holding: -40\nSymbol: anz - anz Ltd\nValue: 12.35");
  TBrokerActivityDS& act = *a->FActivityDS;
  ASSERT_EQ(act.rowCount(), 1);
  EXPECT_EQ(act.data(act.index(0, 1)).toString(), "US");
  EXPECT_EQ(act.data(act.index(0, 2)).toInt(), 3);
  EXPECT_EQ(act.data(act.index(0, 5)).toString(), "Dividend");
  // The balance lines: none until a balance holds lines; cells by column.
  EXPECT_EQ(a->FBalancesDS->rowCount(), 0);
  auto line = std::make_unique<TBrokerBalanceLineItem>();
  line->FCountry = broking::bcUK, line->FLabel = "Cash Totals", line->FAmount = 25000, line->FCurrency = "GBP";
  a->FBalance->FLines.push_back(std::move(line));
  a->FBalancesDS->DataChanged();
  ASSERT_EQ(a->FBalancesDS->rowCount(), 1);
  const std::vector<QVariant> balance = {"UK", "Cash Totals", 2.5, "GBP"};
  for (int c = 0; c < TBrokerBalanceDS::kColumns; ++c)
    EXPECT_EQ(a->FBalancesDS->data(a->FBalancesDS->index(0, c)), balance[c]) << c;
  EXPECT_EQ(TBrokerBalanceDS(nullptr).rowCount(), 0);
  a->Detach(&seen);
}

TEST_F(PluginHost, LogosAndStatusImagesComeFromQtResources) {
  MakeBroker();
  QImage logo;
  ASSERT_TRUE(logo.loadFromData(broker->FLogo.data(), static_cast<int>(broker->FLogo.size())));
  EXPECT_EQ(logo.size(), QSize(16, 16));
  const std::vector<std::uint8_t> list = broker->Bitmap(101);
  QImage listLogo;
  ASSERT_TRUE(listLogo.loadFromData(list.data(), static_cast<int>(list.size())));
  EXPECT_EQ(listLogo.size(), QSize(120, 40));
  EXPECT_TRUE(broker->Bitmap(999).empty());
  TBrokerAccount* a = NewAccount("Main");
  ASSERT_EQ(a->FStatusImages.size(), 5u);
  for (const QImage& i : a->FStatusImages) EXPECT_EQ(i.size(), QSize(16, 16));
  // Fuchsia is the background: the corners are clear, the middle of an image is not.
  EXPECT_EQ(qAlpha(a->FStatusImages[3].pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(a->FStatusImages[3].pixel(8, 8)), 255);
  EXPECT_EQ(a->FStatusImages[TBrokerBase::OrderStatusImageIndex(7)].pixel(8, 8),
            a->FStatusImages[3].pixel(8, 8));
}

TEST_F(PluginHost, InitializeMakesTheHostWindowOwnTheDialogsAndUsageReachesTheHost) {
  QWidget main;
  main.setObjectName("HostMainWindow");
  main.show();
  QApplication::setActiveWindow(&main);
  ASSERT_TRUE(Pump([&] { return QApplication::activeWindow() == &main; }, 5s));
  MakeBroker();
  main.hide();  // another window active later must not take the dialogs
  TBrokerAccount* a = NewAccount("Main");
  AnswerLogins({"pw"});
  a->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return Finished() == 1; }));
  EXPECT_EQ(script->LoginOwner, "HostMainWindow");
  IFeatureUsageController usage;
  broker->RecordUsage(4);  // no controller yet: nothing happens
  host.UsageController = &usage;
  broker->RecordUsage(broker->GetUsageActivityId());
  EXPECT_EQ(usage.Pending, std::vector<std::int32_t>{4});
}
