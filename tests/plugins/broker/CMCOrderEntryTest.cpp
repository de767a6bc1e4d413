// Quillon and Sarvik accounts in the order entry form, opened from the main
// frame's Buy as the user opens it, over the fake shims that answer canned
// XML and record every call: a share order accepted with its receipt shown,
// and a CFD stop order whose call carries the stop price.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "broking/forms/BrokerIntegrationManager.h"
#include "broking/forms/OrderEntryForm.h"
#include "broking/forms/OrderLegFrame.h"
#include "platform/Secrets.h"
#include "portfolio/forms/BrokerAccountForm.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/NeighbourServices.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/broking/OrderEntryProbes.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

using namespace mivo::broking;
using namespace mivo::test;

namespace {

std::string Doc(const std::string& body) { return "<Answer xmlns:NS1=\"urn:cmc\">" + body + "</Answer>"; }

class CMCOrderEntry : public ::testing::Test {
protected:
  using TForm = TGenericOrderEntry;
  void SetUp() override {
    mivo::TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    namespace fs = std::filesystem;
    for (const char* f : {"libQuillon.so", "libSarvik.so"})
      fs::copy_file(fs::path(CMC_PLUGIN_DIR) / f, program_.Path() / f);
    for (const char* f : {"libOmbrel.so", "libFenwray.so"})
      fs::copy_file(fs::path(CMC_SHIM_DIR) / "full" / f, program_.Path() / f);
    setenv("FAKE_CMC_FIXTURES", answers_.Path().c_str(), 1);
    setenv("FAKE_CMC_RECORD", (answers_.Path() / "calls.txt").c_str(), 1);
    unsetenv("FAKE_CMC_PRODUCTION");
    InstallBrokerIntegration();
    mivo::SetBrokerIntegrationProgramFolder(data_.Path().string() + "/");
    mivo::NeighbourServices().BrokerFactory = [this](const std::string&, const std::string& title) {
      auto m = std::make_unique<TBrokerIntegrationManager>((data_.Path() / "BrokerAccounts").string() + "/", title,
                                                           program_.Path());
      m->Host().Secrets = mivo::platform::TSecretStore::Open(data_.Path() / "secrets");
      m->Host().UsageController = &usage_;
      return std::unique_ptr<mivo::IBrokerIntegrationManager>(std::move(m));
    };
    manager_ = BrokingManager();
    ASSERT_NE(manager_, nullptr);
    manager_->InitialiseBrokers();
  }
  void TearDown() override {
    frame_.reset();
    mivo::FreeBrokerIntegration();
    mivo::NeighbourServices().BrokerFactory = nullptr;
    mivo::SetBrokerIntegrationProgramFolder("");
    unsetenv("FAKE_CMC_FIXTURES");
    unsetenv("FAKE_CMC_RECORD");
  }

  // The one account of `brokerName`, set up in its settings dialog as the
  // account list's Edit opens it, and then the frame.
  TBrokerAccount* Account(const std::string& brokerName, const char* dialog, const char* user, const char* number) {
    TBroker* broker = nullptr;
    for (TBroker* b : manager_->Brokers()) {
      std::string n;
      b->GetBrokerName(n);
      if (n == brokerName) broker = b;
    }
    if (!broker) return nullptr;
    auto a = broker->CreateAccount();
    a->FName = "Mine";
    TBrokerAccount* account = manager_->AddAccount(broker, std::move(a));
    OnModalNamed(dialog, [&](QDialog* d) {
      d->findChild<QLineEdit*>("editUsername")->setText(user);
      d->findChild<QLineEdit*>("editAccountNumber")->setText(number);
      d->findChild<QPushButton*>("btnOK")->click();
    });
    EXPECT_TRUE(broker->EditAccountSettings(account));
    frame_ = std::make_unique<mivo::TfrmMain>(program_.Path().string() + "/");
    frame_->show();
    frame_->setEnabled(true);
    return account;
  }
  void Answer(const std::string& name, const std::string& xml) {
    WriteFileBytes(answers_.Path() / (name + ".xml"), xml);
  }
  // Answers each login dialog with the password.
  void LogInWith(const char* dialog, const char* password) {
    OnModalNamed(dialog, [this, dialog, password](QDialog* d) {
      ++logins_;
      d->findChild<QLineEdit*>("editPassword")->setText(password);
      d->findChild<QPushButton*>("btnOK")->click();
    });
  }
  std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> lines;
    std::ifstream in(answers_.Path() / "calls.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  // Runs `body` on the form the frame's Buy opens, then closes it.
  bool Buy(const std::function<void(TForm&)>& body) {
    return OnOrderEntry([this] { frame_->Commands()->Execute("acBrokerBuy"); }, body);
  }
  // The symbol typed and quoted, the quantity given.
  static void Fill(TForm& f, const char* symbol, const char* quantity) {
    ASSERT_TRUE(Until([&] { return OrderInfo(f) == "Ready to Trade"; })) << OrderInfo(f);
    TOrderDetail* d = f.OrderDetail1;
    TypeSymbol(d->Leg(1).Symbol, symbol);
    d->Leg(1).Qty->setText(quantity);
    ASSERT_TRUE(Until([&] { return d->IsLegQuoteValid(1); })) << OrderInfo(f);
  }

  TempDir program_, data_, answers_;
  mivo::IFeatureUsageController usage_;
  TBrokerIntegrationManager* manager_ = nullptr;
  std::unique_ptr<mivo::TfrmMain> frame_;
  int logins_ = 0;
};

}  // namespace

TEST_F(CMCOrderEntry, AShareOrderFromBuyIsAcceptedWithItsReceiptInGreen) {
  TBrokerAccount* a = Account("CMC Markets Stockbroking", "frmAccountSettingsCMC", "client9", "12345");
  ASSERT_NE(a, nullptr);
  Answer("CMCWSLogon", Doc("<ClientId>77</ClientId><Status>LOGGEDON</Status>"));
  Answer("CMCWSGetTradingAccounts", Doc("<AccountNumber>12345</AccountNumber>"));
  Answer("CMCWSGetMarketInformation", Doc("<CompanyName>BHP Billiton</CompanyName><NS1:MarketQuote><LastPrice>12.3</LastPrice>"
                                          "<BestBuyPrice>12.29</BestBuyPrice><BestSellPrice>12.31</BestSellPrice>"
                                          "</NS1:MarketQuote>"));
  Answer("CMCWSBuyOrder", Doc("<Success>true</Success><ReceiptId>R1</ReceiptId><TagId>T1</TagId>"));
  LogInWith("frmCMCAuthenticationForm", "pw");
  DialogRecorder boxes;
  ASSERT_TRUE(Buy([&](TForm& f) {
    EXPECT_EQ(f.cbAccount->currentText(), "CMC Markets Stockbroking - Mine");
    EXPECT_TRUE(f.edtTradingPassword->isEnabled());
    Fill(f, "BHP", "100");
    EXPECT_EQ(f.OrderDetail1->Leg(1).Last->text(), "12.3");
    f.OrderDetail1->cbPrice->setCurrentText("Limit");
    f.OrderDetail1->edtPrice1->setText("12.35");
    f.edtTradingPassword->setText("trade-pw");
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isEnabled(); }));
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); })) << OrderInfo(f);
    EXPECT_EQ(OrderInfo(f), "Your order was accepted by CMC Markets Stockbroking.  Your receipt number is R1.");
    EXPECT_EQ(OrderInfoColour(f), QColor("#008000"));
    KeepFormPicture(f, "quillon-order-accepted.png");
  }));
  EXPECT_EQ(logins_, 1);
  const auto placed = Calls("CMCWSBuyOrder|");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].rfind("CMCWSBuyOrder|12345|BHP|trade-pw|123500|100|", 0), 0u) << placed[0];
  ASSERT_EQ(a->FOrders.size(), 1u);
  EXPECT_EQ(a->FOrders[0]->FReference, "R1");
  EXPECT_EQ(a->FOrders[0]->FStatus, 2);
}

TEST_F(CMCOrderEntry, ACFDStopOrderFromBuyCarriesItsStopPriceAsThePrice) {
  TBrokerAccount* a = Account("CMC Markets MarketMaker", "frmAccountSettingsCMCCFD", "cfduser", "CFD-1");
  ASSERT_NE(a, nullptr);
  Answer("CFDWSLogon", Doc("<NS1:CfdAccount><AccountId>CFD-1</AccountId><Status>LOGGEDIN</Status>"
                           "</NS1:CfdAccount><ClientId>C1</ClientId>"));
  Answer("CFDWSGetCfd", Doc("<CompanyName>BHP</CompanyName><Type>CFD</Type><Currency>AUD</Currency>"
                            "<NS1:Quote><BidPrice>5.19</BidPrice><OfferPrice>5.21</OfferPrice></NS1:Quote>"));
  Answer("CFDWSPlaceCfdOrder", Doc("<OrderId>O7</OrderId>"));
  LogInWith("frmCMCCFDAuthenticationForm", "cfdpw");
  DialogRecorder boxes;
  ASSERT_TRUE(Buy([&](TForm& f) {
    EXPECT_EQ(f.cbAccount->currentText(), "CMC Markets MarketMaker - Mine");
    Fill(f, "BHP", "100");
    TOrderDetail* d = f.OrderDetail1;
    d->cbPrice->setCurrentText("Stop");
    ASSERT_EQ(d->cbPrice->currentText(), "Stop");
    d->edtPrice2->setText("5.25");
    d->cbDuration->setCurrentIndex(0);
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isEnabled(); })) << OrderInfo(f);
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); })) << OrderInfo(f);
    EXPECT_EQ(OrderInfo(f), "Your order was accepted by CMC Markets MarketMaker.  Your receipt number is O7.");
    EXPECT_EQ(OrderInfoColour(f), QColor("#008000")) << OrderInfo(f);
    KeepFormPicture(f, "sarvik-stop-order.png");
  }));
  EXPECT_EQ(logins_, 1);
  // Account, symbol, quantity, Price, IsSell, OrderType, StopPrice, Validity.
  EXPECT_EQ(Calls("CFDWSPlaceCfdOrder|"),
            (std::vector<std::string>{"CFDWSPlaceCfdOrder|CFD-1|BHP|100|52500|0|1|52500|1|"}));
  ASSERT_EQ(a->FOrders.size(), 1u);
  EXPECT_EQ(a->FOrders[0]->FBrokerId, "O7");
}

// The account view's positions grid loses the price column, which share
// accounts never fill.
TEST_F(CMCOrderEntry, TheAccountViewHidesTheSharePositionPriceColumn) {
  mivo::RegisterBrokerAccountWindow();
  ASSERT_NE(Account("CMC Markets Stockbroking", "frmAccountSettingsCMC", "client9", "12345"), nullptr);
  Answer("CMCWSLogon", Doc("<ClientId>77</ClientId><Status>LOGGEDON</Status>"));
  Answer("CMCWSGetTradingAccounts", Doc("<AccountNumber>12345</AccountNumber>"));
  LogInWith("frmCMCAuthenticationForm", "pw");
  frame_->findChild<QAction*>("actAccountInfo")->trigger();
  mivo::TfrmBrokerAccountView* view = nullptr;
  ASSERT_TRUE(Until([&] {
    for (QMdiSubWindow* s : frame_->ClientArea()->subWindowList())
      if ((view = qobject_cast<mivo::TfrmBrokerAccountView*>(s->widget()))) return true;
    return false;
  }));
  mivo::TBrokerGrid* positions = view->Grid("cxGridPositionsView");
  ASSERT_NE(positions, nullptr);
  int price = -1;
  for (int col = 0; col < positions->ColumnCount(); ++col)
    if (positions->ColumnBinding(col) == 7 && price < 0) price = col;
  ASSERT_GE(price, 0);
  EXPECT_TRUE(Until([&] { return positions->isColumnHidden(price); }));
  mivo::TGlobalForms::UnregisterWindowClass("Broker Accounts");
}
