// libQuillon.so and libSarvik.so as the program loads them, from a program
// folder of their own beside fake doubles of libOmbrel.so and libFenwray.so
// that answer canned XML and record every call.
#define FAKE_BROKER_DIR CMC_PLUGIN_DIR
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <thread>

#include "broking/BrokerClasses.h"
#include "settings/NeighbourServices.h"
#include "tests/broking/ManagerFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"


using namespace mivo::broking;
using mivo::test::OnModalNamed;

namespace {

const char* const kNs = "xmlns:NS1=\"urn:cmc\"";

// What the broker objects trace, caught from the log stream; pool threads
// write to it too.
class TraceCatcher : public std::streambuf {
public:
  TraceCatcher() : previous_(std::clog.rdbuf(this)) {}
  ~TraceCatcher() override { std::clog.rdbuf(previous_); }
  std::string Text() {
    std::lock_guard<std::mutex> g(lock_);
    return text_;
  }

protected:
  int overflow(int c) override {
    std::lock_guard<std::mutex> g(lock_);
    if (c != EOF) text_ += static_cast<char>(c);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard<std::mutex> g(lock_);
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }

private:
  std::mutex lock_;
  std::string text_;
  std::streambuf* previous_;
};

std::string Doc(const std::string& body) { return std::string("<Answer ") + kNs + ">" + body + "</Answer>"; }

class CMCPlugins : public mivo::test::ManagerFixture {
protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    for (const char* f : {"libQuillon.so", "libSarvik.so"})
      std::filesystem::copy_file(std::filesystem::path(CMC_PLUGIN_DIR) / f, program.Path() / f);
    setenv("FAKE_CMC_FIXTURES", answers.Path().c_str(), 1);
    setenv("FAKE_CMC_RECORD", (record.Path() / "calls.txt").c_str(), 1);
    unsetenv("FAKE_CMC_PRODUCTION");
  }
  void TearDown() override {
    ManagerFixture::TearDown();
    unsetenv("FAKE_CMC_FIXTURES");
    unsetenv("FAKE_CMC_RECORD");
  }
  void Shim(const char* variant, const char* file) {
    std::filesystem::copy_file(std::filesystem::path(CMC_SHIM_DIR) / variant / file, program.Path() / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
  TBroker* Broker(const std::string& name) {
    if (!manager) {
      Make();
      manager->Host().UsageController = &usage;
      manager->InitialiseBrokers();
    }
    for (TBroker* b : manager->Brokers()) {
      std::string n;
      b->GetBrokerName(n);
      if (n == name) return b;
    }
    return nullptr;
  }
  void Answer(const std::string& name, const std::string& xml) {
    mivo::test::WriteFileBytes(answers.Path() / (name + ".xml"), xml);
  }
  void Refuse(const std::string& name, const std::string& text) {
    std::filesystem::remove(answers.Path() / (name + ".xml"));
    mivo::test::WriteFileBytes(answers.Path() / (name + ".false"), text);
  }
  std::vector<std::string> Calls(const std::string& prefix = "") {
    std::vector<std::string> lines;
    std::ifstream in(record.Path() / "calls.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0 && line != "WSFreeMemory") lines.push_back(line);
    return lines;
  }
  // The account settings dialog, as the account list's Edit opens it.
  TBrokerAccount* NewConfigured(TBroker* broker, const char* dialog, const std::string& user,
                                const std::string& number) {
    TBrokerAccount* account = NewAccount(broker, broker == Broker("CMC Markets MarketMaker") ? "My CFDs" : "My Shares");
    OnModalNamed(dialog, [&](QDialog* d) {
      d->findChild<QLineEdit*>("editUsername")->setText(QString::fromStdString(user));
      d->findChild<QLineEdit*>("editAccountNumber")->setText(QString::fromStdString(number));
      d->findChild<QPushButton*>("btnOK")->click();
    });
    EXPECT_TRUE(broker->EditAccountSettings(account));
    account->Attach(&observer);
    return account;
  }
  // Answers the login dialog with a password, once it shows.
  void LogInWith(const char* dialog, const std::string& password, QWidget** seen = nullptr) {
    OnModalNamed(dialog, [password, seen](QDialog* d) {
      if (seen) *seen = d;
      d->findChild<QLineEdit*>("editPassword")->setText(QString::fromStdString(password));
      d->findChild<QPushButton*>("btnOK")->click();
    });
  }
  bool Notified(std::int32_t kind, std::string* data = nullptr) {
    const bool ok = Pump([&] {
      for (const auto& c : observer.calls)
        if (c.kind == kind) return true;
      return false;
    });
    for (const auto& c : observer.calls)
      if (c.kind == kind && data) *data = c.data;
    observer.calls.clear();
    return ok;
  }
  void Picture(QWidget* w, const std::string& name) {
    const auto file = record.Path() / (name + ".png");
    w->grab().save(QString::fromStdString(file.string()));
    mivo::test::KeepPicture(file, name + ".png");
  }
  std::unique_ptr<TBrokerCompositeOrder> Order(TBroker* broker, TBOrderAction action, const char* symbol) {
    auto c = std::make_unique<TBrokerCompositeOrder>();
    broker->InitialiseNewOrder(c.get());
    auto& o = *c->FOrders.front();
    o.FirstLeg()->FAction = action;
    o.FirstLeg()->FInstrument->FSymbol = symbol;
    o.FirstLeg()->FQuantity = 100;
    return c;
  }

  // A Quillon account "12345" of login "client9" whose logon the shim accepts.
  TBrokerAccount* Shares(TBroker*& q, const char* shim = "full") {
    Shim(shim, "libOmbrel.so");
    q = Broker("CMC Markets Stockbroking");
    TBrokerAccount* a = NewConfigured(q, "frmAccountSettingsCMC", "client9", "12345");
    Answer("CMCWSLogon", Doc("<ClientId>77</ClientId><Status>LOGGEDON</Status>"));
    Answer("CMCWSGetTradingAccounts", Doc("<AccountNumber>12345</AccountNumber>"));
    return a;
  }

  mivo::test::TempDir answers;
  mivo::test::TempDir record;
  mivo::IFeatureUsageController usage;
  mivo::test::RecordingObserver observer;
};

}  // namespace

TEST_F(CMCPlugins, QuillonBrokerAnswersAndAccountSettings) {
  Shim("full", "libOmbrel.so");
  TBroker* q = Broker("CMC Markets Stockbroking");
  ASSERT_NE(q, nullptr);
  std::string id;
  q->GetBrokerId(id);
  EXPECT_EQ(id, "45562333-9DF2-4A71-BB75-7817FA521077");
  EXPECT_EQ(q->GetBrokerIndex(), 1);
  EXPECT_EQ(q->GetUsageActivityId(), 4);
  EXPECT_TRUE(q->RequiresTradingPassword());
  EXPECT_EQ(q->FShimVersion, 7);
  EXPECT_FALSE(q->FProductionBuild);
  const auto fields = q->GetOrderAmendableFields(nullptr);
  for (int f = 0; f < 40; ++f) EXPECT_EQ(fields.Has(f), f == 2 || f == 13 || f == 15 || f == 16) << f;
  EXPECT_EQ(q->GetPricesByCountry(bcAU, bsStock, biStock), SetOf<TBOrderPriceSet>({bpLimit}));
  EXPECT_EQ(q->GetPricesByCountry(bcAU, bsCFD, biStock), SetOf<TBOrderPriceSet>({bpNone}));
  EXPECT_EQ(q->GetDurationsByCountry(bcUS, 0, biNone), SetOf<TBOrderDurationSet>({bdDay, bdGTC, bdDate}));
  EXPECT_EQ(q->GetActionsByCountry(bcUS, 0, biNone), SetOf<TBOrderActionSet>({baNone}));
  EXPECT_EQ(q->GetCountryInstrumentTypes(bcAU), SetOf<TBInstrumentTypeSet>({biStock}));
  EXPECT_EQ(q->GetDefaultExchange(bcAU), beASX);
  EXPECT_EQ(q->CapabilityFlagA(3, 4, 5), 1);

  TBrokerAccount* a = NewAccount(q, "Shares");
  EXPECT_EQ(std::unique_ptr<TBrokerAccount>(q->CreateAccount().release())->FName, "CMC Markets Stockbroking");
  OnModalNamed("frmAccountSettingsCMC", [&](QDialog* d) {
    EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "Stockbroking Account Name:");
    EXPECT_EQ(d->findChild<QLabel*>("Label3")->text(), "Web Site Client Login Code:");
    EXPECT_EQ(d->findChild<QLabel*>("lblAccountNumber")->text(), "Account Number:");
    d->findChild<QLineEdit*>("editAccountNumber")->setText("12345");
    d->findChild<QLineEdit*>("editUsername")->setText("client9");
    Picture(d, "quillon-account-settings");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  EXPECT_TRUE(q->EditAccountSettings(a));
  // Loaded again, and unchanged after Cancel.
  OnModalNamed("frmAccountSettingsCMC", [&](QDialog* d) {
    EXPECT_EQ(d->findChild<QLineEdit*>("editAccountNumber")->text(), "12345");
    d->findChild<QLineEdit*>("editAccountNumber")->setText("999");
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  EXPECT_FALSE(q->EditAccountSettings(a));
  EXPECT_FALSE(q->EditAccountSettings(nullptr));
  manager->SaveAllBrokerAccounts();
  const std::string file = mivo::test::ReadFileBytes(AccountsFolder() + id + ".BAF");
  EXPECT_NE(file.find("12345"), std::string::npos);
  EXPECT_EQ(file.find("999"), std::string::npos);
  // Read back by a new manager.
  manager.reset();
  TBroker* again = Broker("CMC Markets Stockbroking");
  ASSERT_EQ(again->FAccounts.Count(), 1);
  OnModalNamed("frmAccountSettingsCMC", [&](QDialog* d) {
    EXPECT_EQ(d->findChild<QLineEdit*>("editAccountNumber")->text(), "12345");
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  again->EditAccountSettings(again->FAccounts.Items(0));
}

TEST_F(CMCPlugins, QuillonLogsInThroughItsDialogAndReadsFunds) {
  TBroker* q = nullptr;
  TBrokerAccount* a = Shares(q);
  Answer("CMCWSGetTradingAccount.funds", Doc("<NS1:Funds><AvailableFunds>1000.50</AvailableFunds>"
                                             "<PendingAmounts>3</PendingAmounts></NS1:Funds>"));
  TraceCatcher trace;
  a->FDebug = true;
  bool checked = false;
  OnModalNamed("frmCMCAuthenticationForm", [&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "My Shares");
    auto* user = d->findChild<QLineEdit*>("edtUsername");
    EXPECT_EQ(user->text(), "client9");
    EXPECT_FALSE(user->isEnabled());
    EXPECT_EQ(d->findChild<QLabel*>("lblUsername")->text(), "Web site Client Login Code:");
    EXPECT_TRUE(d->findChild<QLabel*>("lblAPI")->isVisible());  // a development shim
    EXPECT_FALSE(d->findChild<QWidget*>("pnlFailure")->isVisible());
    d->findChild<QLineEdit*>("editPassword")->setText("s3cret");
    Picture(d, "quillon-login");
    checked = true;
    d->findChild<QPushButton*>("btnOK")->click();
  });
  a->GetBalances(nullptr);
  ASSERT_TRUE(Notified(241));
  EXPECT_TRUE(checked);
  ASSERT_EQ(a->FBalance->FLines.size(), 2u);
  EXPECT_EQ(a->FBalance->FLines[0]->FLabel, "Available Funds");
  EXPECT_EQ(a->FLoginState, 1);
  const std::string traced = trace.Text();
  // The window thread's calls and the worker's each keep their order; the
  // worker may start before GetBalances has returned.
  for (const auto& sequence :
       {std::vector<const char*>{"->TAccountCMC.GetBalances", "<-TAccountCMC.GetBalances",
                                 "->TAccountCMC.OnBalancesReturned", "<-TAccountCMC.OnBalancesReturned"},
        std::vector<const char*>{"->TAccountCMC.GetBalances", "->TAccountCMC.DoGetBalances",
                                 "->TAccountCMC.DoInternalLogin", "<-TAccountCMC.DoInternalLogin",
                                 "<-TAccountCMC.DoGetBalances"}}) {
    std::size_t at = 0;
    for (const char* line : sequence) {
      const std::size_t found = traced.find(std::string(line) + "\n", at);
      ASSERT_NE(found, std::string::npos) << line << " in\n" << traced;
      at = found;
    }
  }
  EXPECT_EQ(traced.find("s3cret"), std::string::npos);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CMCWSLogon|client9|s3cret", "CMCWSGetTradingAccounts",
                                               "CMCWSGetTradingAccount|77|12345|1|0"}));
  a->RebuildPortfolio();
  ASSERT_EQ(a->FPortfolios.size(), 1u);
  EXPECT_DOUBLE_EQ(a->FPortfolios[0]->FCash, 1000.5);

  // Holdings with the client id of the login.
  Answer("CMCWSGetTradingAccount.holdings",
         Doc("<NS1:AccountHolding><AsxCode>BHP</AsxCode><Value>100</Value></NS1:AccountHolding>"
             "<NS1:AccountHolding><AsxCode>ANZ</AsxCode><Value>250</Value></NS1:AccountHolding>"));
  a->GetPositions(nullptr);
  ASSERT_TRUE(Notified(242));
  EXPECT_EQ(Calls("CMCWSGetTradingAccount|77|12345|0|1").size(), 1u);
  a->RebuildPortfolio();
  EXPECT_DOUBLE_EQ(a->FPortfolios[0]->FSecurities, 350);

  // The password never reaches a file of ours.
  manager->SaveAllBrokerAccounts();
  for (const auto& e : std::filesystem::recursive_directory_iterator(data.Path())) {
    if (e.is_regular_file()) {
      EXPECT_EQ(mivo::test::ReadFileBytes(e.path()).find("s3cret"), std::string::npos) << e.path();
    }
  }
}

// Why a login fails, as the next login dialog's link tells it.
TEST_F(CMCPlugins, QuillonLoginFailures) {
  struct TCase {
    const char* name;
    std::function<void()> setUp;
    const char* message;
  };
  const TCase cases[] = {
      {"invalid entry point",
       [this] { Answer("CMCWSLogon", Doc("<Status>INVALIDENTRYPOINT</Status><Reason>Bad code</Reason>")); },
       "Bad code"},
      {"empty status",
       [this] { Answer("CMCWSLogon", Doc("<ClientId>1</ClientId><Status> </Status>")); },
       "No value supplied to TCMCLogonResult.StringToCMCLogonStatus"},
      {"logon refused by the shim", [this] { Refuse("CMCWSLogon", "Service unavailable"); },
       "Service unavailable"},
      {"accounts not answered",
       [this] {
         Answer("CMCWSLogon", Doc("<ClientId>1</ClientId><Status>LOGGEDON</Status>"));
         Refuse("CMCWSGetTradingAccounts", "x");
       },
       "Could not query accounts linked to this login."},
      {"no shim", [this] { std::filesystem::remove(program.Path() / "libOmbrel.so"); },
       "Could not load libOmbrel.so"},
  };
  TBroker* q = nullptr;
  TBrokerAccount* a = Shares(q);
  mivo::test::DialogRecorder boxes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shim("full", "libOmbrel.so");
    for (const auto& e : std::filesystem::directory_iterator(answers.Path())) std::filesystem::remove(e.path());
    c.setUp();
    a->FLoginState = 0;
    boxes.shown.clear();
    OnModalNamed("frmCMCAuthenticationForm", [&](QDialog* first) {
      OnModalNamed("frmCMCAuthenticationForm", [&](QDialog* d) {
        EXPECT_TRUE(d->findChild<QWidget*>("pnlFailure")->isVisible());
        QMetaObject::invokeMethod(d->findChild<QLabel*>("WebLabel1"), "clicked");
        d->findChild<QPushButton*>("btnCancel")->click();
      });
      first->findChild<QPushButton*>("btnOK")->click();
    });
    a->GetBalances(nullptr);
    ASSERT_TRUE(Notified(241));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              std::string("CMC Markets returned the following information about the failure:\r\n\r\n") + c.message);
  }
}

TEST_F(CMCPlugins, QuillonNeedsTheWholeAccountNumberAndShowsWhyTheLoginFailed) {
  Shim("full", "libOmbrel.so");
  TBroker* q = Broker("CMC Markets Stockbroking");
  TBrokerAccount* a = NewConfigured(q, "frmAccountSettingsCMC", "client9", "12345");
  Answer("CMCWSLogon", Doc("<ClientId>77</ClientId><Status>LOGGEDON</Status>"));
  // Only ends with the number: not linked.
  Answer("CMCWSGetTradingAccounts", Doc("<AccountNumber>912345</AccountNumber>"));
  mivo::test::DialogRecorder boxes;
  bool failureShown = false;
  // The second dialog shows the failure and its link; then the user gives up.
  OnModalNamed("frmCMCAuthenticationForm", [&](QDialog* first) {
    first->findChild<QLineEdit*>("editPassword")->setText("pw1");
    OnModalNamed("frmCMCAuthenticationForm", [&](QDialog* d) {
      failureShown = d->findChild<QWidget*>("pnlFailure")->isVisible();
      EXPECT_EQ(d->findChild<QLabel*>("Label2")->text(), "Login failed.");
      auto* link = d->findChild<QLabel*>("WebLabel1");
      QMetaObject::invokeMethod(link, "clicked");
      Picture(d, "quillon-login-failed");
      d->findChild<QPushButton*>("btnCancel")->click();
    });
    first->findChild<QPushButton*>("btnOK")->click();
  });
  a->GetBalances(nullptr);
  ASSERT_TRUE(Notified(241));
  EXPECT_TRUE(failureShown);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Login Failure");
  EXPECT_EQ(boxes.shown[0].text,
            "CMC Markets returned the following information about the failure:\r\n\r\n"
            "The account number specified is not linked with this Web site login.");
  EXPECT_TRUE(a->FBalance->FLines.empty());  // the cancelled login shows nothing
  EXPECT_EQ(a->FLoginState, 2);
  EXPECT_EQ(Calls("CMCWSGetTradingAccount|").size(), 0u);
}

TEST_F(CMCPlugins, QuillonPlacesCancelsAndAmendsOrders) {
  TBroker* q = nullptr;
  TBrokerAccount* a = Shares(q);
  Answer("CMCWSBuyOrder", Doc("<Success>true</Success><ReceiptId>R1</ReceiptId><TagId>T1</TagId>"));
  LogInWith("frmCMCAuthenticationForm", "pw");
  TraceCatcher trace;
  a->FDebug = true;
  auto buy = Order(q, baBUY, "BHP");
  buy->FOrders.front()->FLimitPrice = 1.235;
  buy->FOrders.front()->FDuration = bdGTC;
  buy->FText = "trade-pw";
  a->SubmitOrderRequest(buy.get());
  std::string result;
  ASSERT_TRUE(Notified(246, &result));
  EXPECT_NE(result.find("<error>0</error>"), std::string::npos) << result;
  EXPECT_NE(result.find("<TagId>T1</TagId>"), std::string::npos);
  const std::string host = QApplication::applicationDisplayName().toStdString();
  EXPECT_EQ(Calls("CMCWSBuyOrder"),
            (std::vector<std::string>{"CMCWSBuyOrder|12345|BHP|trade-pw|12350|100|2|0.000000|Submitted via " + host}));
  for (const char* line : {"->TAccountCMC.BuyOrder\n", "->TAccountCMC.DoBuyOrder\n", "<-TAccountCMC.DoBuyOrder\n",
                           "->TAccountCMC.OnBuyOrderReturned\n", "<-TAccountCMC.OnBuyOrderReturned\n"})
    EXPECT_NE(trace.Text().find(line), std::string::npos) << line;
  EXPECT_EQ(trace.Text().find("trade-pw"), std::string::npos);
  ASSERT_EQ(a->FOrders.size(), 1u);
  EXPECT_EQ(a->FOrders[0]->FStatus, 2);
  EXPECT_EQ(a->FOrders[0]->FReference, "R1");
  EXPECT_EQ(a->FOrders[0]->FBrokerId, "T1");

  // An answer without an outcome is no acceptance.
  Answer("CMCWSSellOrder", Doc("<ReceiptId>R2</ReceiptId>"));
  auto sell = Order(q, baSELL, "BHP");
  sell->FOrders.front()->FDuration = bdDate;
  sell->FOrders.front()->FExpiryDate = 46100;
  a->SubmitOrderRequest(sell.get());
  ASSERT_TRUE(Notified(246, &result));
  EXPECT_NE(result.find("carried no outcome"), std::string::npos) << result;
  EXPECT_EQ(a->FOrders.size(), 1u);
  EXPECT_NE(Calls("CMCWSSellOrder")[0].find("|100|3|46100.000000|"), std::string::npos);

  // Not a share action: nothing is sent.
  auto bto = Order(q, baBTO, "BHP");
  a->SubmitOrderRequest(bto.get());

  Answer("CMCWSCancelOrder", Doc("<Success>yes</Success><ReceiptId>R1</ReceiptId>"));
  auto cancel = std::make_unique<TBrokerCompositeOrder>();
  cancel->FOrders.push_back(a->FOrders[0]->Clone());
  cancel->FText = "trade-pw";
  a->CancelOrder(cancel.get());
  ASSERT_TRUE(Notified(247, &result));
  EXPECT_EQ(Calls("CMCWSCancelOrder"),
            (std::vector<std::string>{"CMCWSCancelOrder|12345|trade-pw|T1|Cancelled via " + host}));

  Answer("CMCWSAmendOrder", Doc("<Success>true</Success><TagId>T9</TagId>"));
  TBrokerOrderAmendmentOrders amend;
  amend.FExistingOrder = a->FOrders[0].get();
  amend.FNewOrder = Order(q, baBUY, "BHP");
  amend.FNewOrder->FOrders.front()->FLimitPrice = 1.5;
  amend.FNewOrder->FOrders.front()->FirstLeg()->FQuantity = 200;
  amend.FNewOrder->FOrders.front()->FDuration = bdDay;
  amend.FTradingPassword = "trade-pw";
  a->ModifyOrder(&amend);
  ASSERT_TRUE(Notified(248, &result));
  EXPECT_NE(result.find("<TagId>T9</TagId>"), std::string::npos);
  const auto amended = Calls("CMCWSAmendOrder");
  ASSERT_EQ(amended.size(), 1u);
  EXPECT_EQ(amended[0].rfind("CMCWSAmendOrder|12345|BHP|trade-pw|12350|100|15000|200|2|", 0), 0u) << amended[0];
  EXPECT_NE(amended[0].find("|T1|Modified via " + host), std::string::npos);
  EXPECT_DOUBLE_EQ(a->FOrders[0]->FLimitPrice, 1.5);
  EXPECT_EQ(a->FOrders[0]->FirstLeg()->FQuantity, 200);
  EXPECT_EQ(usage.Pending, (std::vector<std::int32_t>{7, 7, 13, 10}));
}

TEST_F(CMCPlugins, QuillonOrdersAndFillsComeFromTheShimThenFromTheCache) {
  TBroker* q = nullptr;
  TBrokerAccount* a = Shares(q);
  Answer("CMCWSGetActivities",
         Doc("<MyRemotable><TagId>T1</TagId><AsxCode>BHP</AsxCode><OrderType>Buy</OrderType></MyRemotable>"
             "<MyRemotable><TagId>T2</TagId><AsxCode>ANZ</AsxCode><OrderType>Sell</OrderType></MyRemotable>"));
  LogInWith("frmCMCAuthenticationForm", "pw");
  TraceCatcher trace;
  a->FDebug = true;
  std::vector<std::string> asked;
  int answers = 0;
  manager->Host().OnInstrumentOrdersAndFills = [&](const mivo::TSymbolRec&, const std::vector<TBrokerOrder*>& orders) {
    ++answers;
    for (auto* o : orders) asked.push_back(o->FBrokerId);
  };
  mivo::TSymbolRec bhp;
  bhp.Symbol = "BHP";
  bhp.Exchange = TBrokingExchange(beASX).Code();
  a->GetOrdersAndFills(new TBrokerSymbolInstance(false, bhp));
  ASSERT_TRUE(Pump([&] { return answers == 1; }));
  EXPECT_EQ(asked, (std::vector<std::string>{"T1"}));
  EXPECT_EQ(a->FOrders.size(), 2u);  // the account's orders came with it
  EXPECT_EQ(Calls("CMCWSGetActivities").size(), 1u);
  a->GetOrdersAndFills(new TBrokerSymbolInstance(false, bhp));
  ASSERT_TRUE(Pump([&] { return answers == 2; }));
  EXPECT_EQ(asked, (std::vector<std::string>{"T1", "T1"}));
  EXPECT_EQ(Calls("CMCWSGetActivities").size(), 1u);  // from the cache
  const std::string traced = trace.Text();
  const auto web = traced.find("TAccountCMC.GetOrdersAndFills: OrderState.Cached = False (Access data via Web Service)");
  const auto cache = traced.find("TAccountCMC.GetOrdersAndFills: OrderState.Cached = True (Access data from cache)");
  EXPECT_NE(web, std::string::npos) << traced;
  EXPECT_NE(cache, std::string::npos);
  EXPECT_LT(web, cache);
  a->GetOrdersAndFills(new TBrokerSymbolInstance(true, bhp));
  ASSERT_TRUE(Pump([&] { return answers == 3; }));
  EXPECT_EQ(Calls("CMCWSGetActivities").size(), 2u);
}

TEST_F(CMCPlugins, AMissingExportFailsTheRequestNamingIt) {
  TBroker* q = nullptr;
  TBrokerAccount* a = Shares(q, "lacking");
  LogInWith("frmCMCAuthenticationForm", "pw");
  auto order = Order(q, baBUY, "BHP");
  a->CancelOrder(order.get());
  std::string result;
  ASSERT_TRUE(Notified(247, &result));
  EXPECT_NE(result.find("<error>1</error><errormsg>libOmbrel.so does not export CMCWSCancelOrder.</errormsg>"),
            std::string::npos)
      << result;
  // The shim's own refusal carries its text, or "Unknown Error" without one.
  Refuse("CMCWSGetMarketInformation", "");
  TBrokerInstrument bhp("BHP", 0, biStock, beASX);
  a->SubmitQuoteRequest(&bhp);
  ASSERT_TRUE(Notified(245, &result));
  EXPECT_NE(result.find("<errormsg>Unknown Error</errormsg>"), std::string::npos) << result;
}

TEST_F(CMCPlugins, LogOutWaitsForTheSessionLockWithoutBlocking) {
  TBroker* q = nullptr;
  TBrokerAccount* a = Shares(q);
  Answer("CMCWSGetTradingAccount.funds", Doc("<NS1:Funds/>"));
  LogInWith("frmCMCAuthenticationForm", "pw");
  a->GetBalances(nullptr);
  ASSERT_TRUE(Notified(241));
  ASSERT_EQ(a->FLoginState, 1);
  // Another thread holds the session lock (as a pool thread waiting for a
  // login dialog would).
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    TMutex lock(a->FId);
    lock.Wait(5000);
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    lock.Release();
  });
  ASSERT_TRUE(Pump([&] { return held.load(); }));
  a->UnAuthenticate(nullptr);
  Pump([] { return false; }, std::chrono::milliseconds(1500));  // the main thread keeps running meanwhile
  EXPECT_EQ(a->FLoginState, 1);
  release = true;
  holder.join();
  EXPECT_TRUE(Pump([&] { return a->FLoginState == 0; }));
  EXPECT_EQ(Calls("CMCWSLogoff").size(), 1u);
}

TEST_F(CMCPlugins, SarvikBrokerAnswersLoginPositionsAndOrders) {
  Shim("full", "libFenwray.so");
  setenv("FAKE_CMC_PRODUCTION", "1", 1);
  TBroker* s = Broker("CMC Markets MarketMaker");
  ASSERT_NE(s, nullptr);
  std::string id;
  s->GetBrokerId(id);
  EXPECT_EQ(id, "69B5E76C-A2C4-45C2-BD9A-31CC0D8B267C");
  EXPECT_EQ(s->GetBrokerIndex(), 2);
  EXPECT_EQ(s->GetUsageActivityId(), 5);
  EXPECT_FALSE(s->RequiresTradingPassword());
  EXPECT_FALSE(s->CanSelectMarket());
  EXPECT_TRUE(s->GetOrderAmendableFields(nullptr).Empty());
  EXPECT_EQ(s->GetAccountViews(), 3);
  EXPECT_EQ(s->GetPricesByCountry(bcAU, bsCFD, biCFD),
            SetOf<TBOrderPriceSet>({bpLimit, bpStop, bpFillOrKill, bpMarketToLimit}));
  EXPECT_EQ(s->GetDurationsForPriceType(bcAU, bsCFD, biCFD, bpFillOrKill), 0);
  EXPECT_EQ(s->GetDurationsForPriceType(bcAU, bsCFD, biCFD, bpStop), SetOf<TBOrderDurationSet>({bdDay, bdGTC}));
  TBrokerInstrument bhp("BHP", 0, biCFD, beASX);
  bhp.FBrokerCode = "BHP";
  std::string text;
  s->GetInstrumentDisplayText(&bhp, true, text);
  EXPECT_EQ(text, "BHP.AU.CFD");
  bhp.FSymbol = "BHP.AU.CFD";
  s->GetInstrumentDisplayText(&bhp, true, text);
  EXPECT_EQ(text, "BHP.AU.CFD");

  TBrokerAccount* a = NewAccount(s, "My CFDs");
  a->Attach(&observer);
  OnModalNamed("frmAccountSettingsCMCCFD", [&](QDialog* d) {
    EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "CFD Account Name:");
    EXPECT_EQ(d->findChild<QLabel*>("lblAccountNumber")->text(), "MarketMaker Account Number:");
    EXPECT_EQ(d->findChild<QPushButton*>("btnTradingPasswordConfig")->text(), "CFD Trading Password");
    d->findChild<QLineEdit*>("editUsername")->setText("cfduser");
    d->findChild<QLineEdit*>("editAccountNumber")->setText("CFD-1");
    Picture(d, "sarvik-account-settings");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  ASSERT_TRUE(s->EditAccountSettings(a));

  // A matching block whose status is not LOGGEDIN fails with the status.
  Answer("CFDWSLogon", Doc("<NS1:CfdAccount><AccountId>cfd-1</AccountId><Status>Locked</Status></NS1:CfdAccount>"));
  OnModalNamed("frmCMCCFDAuthenticationForm", [&](QDialog* first) {
    first->findChild<QLineEdit*>("editPassword")->setText("cfdpw");
    OnModalNamed("frmCMCCFDAuthenticationForm", [&](QDialog* d) {
      EXPECT_FALSE(d->findChild<QLabel*>("lblAPI")->isVisible());  // a production shim
      EXPECT_TRUE(d->findChild<QWidget*>("pnlFailure")->isVisible());
      Answer("CFDWSLogon", Doc("<NS1:CfdAccount><AccountId>CFD-1</AccountId><Status>LOGGEDIN</Status>"
                               "</NS1:CfdAccount><ClientId>C1</ClientId>"));
      d->findChild<QLineEdit*>("editPassword")->setText("cfdpw");
      Picture(d, "sarvik-login-failed");
      d->findChild<QPushButton*>("btnOK")->click();
    });
    first->findChild<QPushButton*>("btnOK")->click();
  });
  Answer("CFDWSGetCfdPositionDetails",
         Doc("<ReportingCurrency>AUD</ReportingCurrency><TotalEquity>1000</TotalEquity><TotalMargin>250</TotalMargin>"
             "<FreeEquity>750</FreeEquity><NS1:CmcCfdPosition><StockCode>BHP</StockCode><Quantity>-150</Quantity>"
             "<InstrumentType>Share</InstrumentType><Currency>AUD</Currency><Revaluation>1</Revaluation>"
             "<ProfitLoss>12</ProfitLoss><Margin>10</Margin><MarginPercent>5</MarginPercent></NS1:CmcCfdPosition>"));
  a->GetPositions(nullptr);
  ASSERT_TRUE(Notified(242));
  ASSERT_EQ(a->FPositions.size(), 1u);
  EXPECT_EQ(a->FPositions[0]->FHolding, 150);
  EXPECT_EQ(a->FPositions[0]->FExtra,
            "Direction: Short\nInstrument Type: Share\nExchange Rate: 1 AUD:1 AUD\nProfit/Loss: 12 AUD\n"
            "Margin: 10.000000 AUD@5.000000");
  a->GetBalances(nullptr);
  ASSERT_TRUE(Notified(241));
  a->RebuildPortfolio();
  EXPECT_DOUBLE_EQ(a->FPortfolios[0]->FCash, 750);
  EXPECT_EQ(Calls("CFDWSLogon"), (std::vector<std::string>{"CFDWSLogon|cfduser|cfdpw", "CFDWSLogon|cfduser|cfdpw"}));
  EXPECT_EQ(Calls("CFDWSGetCfdPositionDetails"),
            (std::vector<std::string>{"CFDWSGetCfdPositionDetails|CFD-1", "CFDWSGetCfdPositionDetails|CFD-1"}));

  // Orders: a stop order sends its stop price as the price too.
  Answer("CFDWSPlaceCfdOrder", Doc("<OrderId>O7</OrderId>"));
  struct TPlaced {
    TBOrderAction action;
    TBOrderPrice price;
    TBOrderDuration duration;
    const char* line;
  };
  const TPlaced placed[] = {
      {baBUY, bpStop, bdDay, "CFDWSPlaceCfdOrder|CFD-1|BHP|100|52500|0|1|52500|1|"},
      {baSELL, bpFillOrKill, bdGTC, "CFDWSPlaceCfdOrder|CFD-1|BHP|100|0|1|3|52500|3|"},
      {baSELL, bpLimit, bdGTC, "CFDWSPlaceCfdOrder|CFD-1|BHP|100|0|1|0|52500|2|"},
  };
  for (const auto& p : placed) {
    auto c = Order(s, p.action, "BHP");
    auto& o = *c->FOrders.front();
    o.FPriceType = p.price;
    o.FDuration = p.duration;
    o.FStopPrice = 5.25;
    c->FText = "never-sent";
    a->SubmitOrderRequest(c.get());
    std::string result;
    ASSERT_TRUE(Notified(246, &result));
    EXPECT_NE(result.find("<TagId>O7</TagId>"), std::string::npos);
    EXPECT_EQ(Calls("CFDWSPlaceCfdOrder").back(), p.line);
  }
  ASSERT_EQ(a->FOrders.size(), 3u);
  EXPECT_EQ(a->FOrders[0]->FBrokerId, "O7");
  for (const auto& line : Calls()) EXPECT_EQ(line.find("never-sent"), std::string::npos) << line;

  Answer("CFDWSCancelCfdOrder", Doc("<ErrorText>Too late</ErrorText>"));
  auto cancel = std::make_unique<TBrokerCompositeOrder>();
  cancel->FOrders.push_back(a->FOrders[0]->Clone());
  cancel->FOrders[0]->FGroupId = "AWC1";
  a->CancelOrder(cancel.get());
  std::string result;
  ASSERT_TRUE(Notified(247, &result));
  EXPECT_NE(result.find("<errormsg>Too late</errormsg>"), std::string::npos) << result;
  EXPECT_EQ(Calls("CFDWSCancelCfdOrder"), (std::vector<std::string>{"CFDWSCancelCfdOrder|CFD-1|AWC1|O7|BHP|0"}));
  // No activity view, no amendment.
  a->GetActivity(nullptr);
  TBrokerOrderAmendmentOrders amend;
  a->ModifyOrder(&amend);
  EXPECT_EQ(usage.Pending, (std::vector<std::int32_t>{8, 8, 8, 14}));

  // One instrument's orders come from the symbol's own history, narrowed to it.
  Answer("CMCWSGetActivitiesForSymbol",
         Doc("<NS1:OrderHistoryOrder><OrderId>H1</OrderId><Instrument>BHP</Instrument></NS1:OrderHistoryOrder>"
             "<NS1:OrderHistoryOrder><OrderId>H2</OrderId><Instrument>RIO</Instrument></NS1:OrderHistoryOrder>"));
  std::vector<std::string> listed;
  manager->Host().OnInstrumentOrdersAndFills = [&](const mivo::TSymbolRec&, const std::vector<TBrokerOrder*>& orders) {
    for (auto* o : orders) listed.push_back(o->FBrokerId);
  };
  mivo::TSymbolRec symbol;
  symbol.Symbol = "BHP";
  symbol.Exchange = TBrokingExchange(beASX).Code();
  symbol.Instrument = "CFD";
  a->GetOrdersAndFills(new TBrokerSymbolInstance(true, symbol));
  ASSERT_TRUE(Pump([&] { return !listed.empty(); }));
  EXPECT_EQ(listed, (std::vector<std::string>{"H1"}));
  ASSERT_EQ(Calls("CMCWSGetActivitiesForSymbol").size(), 1u);
  EXPECT_NE(Calls("CMCWSGetActivitiesForSymbol")[0].find("|BHP|CFD"), std::string::npos);

  auto single = Order(s, baBUY, "BHP");
  EXPECT_TRUE(a->IsOrderSupported(single->FOrders.front().get()));
  EXPECT_EQ(single->FOrders.front()->FStrategy, bsCFD);
  single->FOrders.front()->SetActiveLegs(2);
  EXPECT_FALSE(a->IsOrderSupported(single->FOrders.front().get()));
  unsetenv("FAKE_CMC_PRODUCTION");
}

TEST_F(CMCPlugins, LoginDialogsShowDebugWithoutAShim) {
  TBroker* s = Broker("CMC Markets MarketMaker");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->FProductionBuild);
  TBrokerAccount* a = NewConfigured(s, "frmAccountSettingsCMCCFD", "cfduser", "CFD-1");
  bool debug = false;
  OnModalNamed("frmCMCCFDAuthenticationForm", [&](QDialog* d) {
    debug = d->findChild<QLabel*>("lblAPI")->isVisible();
    EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "Web site Password:");
    Picture(d, "sarvik-login");
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  a->GetPositions(nullptr);
  ASSERT_TRUE(Notified(242));
  EXPECT_TRUE(debug);
  EXPECT_TRUE(a->FPositions.empty());
}
