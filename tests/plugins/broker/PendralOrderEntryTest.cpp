// A Pendral account in the main frame's windows, opened as the user opens
// them: the order entry form from Buy (the login dialog, the legs' quotes, a
// spread sent through the real Tolvane to the loopback broker and the
// broker's answer shown in the form) and the broker account view.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "broking/forms/BrokerIntegrationManager.h"
#include "broking/forms/OrderEntryForm.h"
#include "broking/forms/OrderLegFrame.h"
#include "portfolio/forms/BrokerAccountForm.h"
#include "settings/BrokingIntegrationLink.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/broking/OrderEntryProbes.h"
#include "tests/plugins/broker/PendralFixture.h"
#include "tests/support/DialogRecorder.h"
#include "core/DataFormatLoader.h"
#include "core/VKTDataClasses.h"
#include "settings/BrokerServiceAddress.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

using namespace mivo::broking;
using namespace mivo::test;

namespace {

class PendralOrderEntry : public PendralFixture {
protected:
  using TForm = TGenericOrderEntry;
  void SetUp() override {
    PendralFixture::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto plugin = PrivateProgramFolder(std::filesystem::path(MIVO_PROGRAM_DIR) / "libTolvane.so");
    program_ = plugin.parent_path();
    InstallBrokerIntegration();
    mivo::SetBrokerIntegrationProgramFolder(data_.Path().string() + "/");
    mivo::NeighbourServices().BrokerFactory = [this](const std::string&, const std::string& title) {
      auto m = std::make_unique<TBrokerIntegrationManager>((data_.Path() / "BrokerAccounts").string() + "/", title,
                                                           program_);
      m->Host().Secrets = mivo::platform::TSecretStore::Open(data_.Path() / "secrets");
      m->Host().UsageController = &usage_;
      return std::unique_ptr<mivo::IBrokerIntegrationManager>(std::move(m));
    };
    manager_ = BrokingManager();
    ASSERT_NE(manager_, nullptr);
    manager_->InitialiseBrokers();
    for (TBroker* b : manager_->Brokers()) {
      std::string name;
      b->GetBrokerName(name);
      if (name == "optionsXpress") pendral_ = b;
    }
    ASSERT_NE(pendral_, nullptr);
    auto a = pendral_->CreateAccount();
    a->FName = "Options";
    a->FUsername = "ann";
    options_ = manager_->AddAccount(pendral_, std::move(a));
    frame_ = std::make_unique<mivo::TfrmMain>(program_.string() + "/");
    frame_->show();
    frame_->setEnabled(true);
  }
  void TearDown() override {
    mivo::TGlobalForms::UnregisterWindowClass("Broker Accounts");
    frame_.reset();
    mivo::FreeBrokerIntegration();
    mivo::NeighbourServices().BrokerFactory = nullptr;
    mivo::SetBrokerIntegrationProgramFolder("");
    PendralFixture::TearDown();
  }

  // Runs `body` on the form the frame's Buy opens, then closes it.
  bool Buy(const std::function<void(TForm&)>& body) {
    return OnOrderEntry([this] { frame_->Commands()->Execute("acBrokerBuy"); }, body);
  }
  static std::string Info(TForm& f) { return OrderInfo(f); }
  static QColor InfoColour(TForm& f) { return OrderInfoColour(f); }
  // A call spread on IBM, both legs typed and quoted, Limit/Debit 1.25.
  void FillSpread(TForm& f) {
    ASSERT_TRUE(Until([&] { return Info(f) == "Ready to Trade"; })) << Info(f);
    f.findChild<QAction*>("acSpreads")->trigger();
    ASSERT_EQ(f.pnlHeaderLeft->text(), "Spread Order Form");
    TOrderDetail* d = f.OrderDetail1;
    const struct {
      const char* symbol;
      const char* action;
      const char* quantity;
    } legs[] = {{"IBM C100", "BTO", "2"}, {"IBM C110", "STO", "2"}};
    for (int n = 1; n <= 2; ++n) {
      d->Leg(n).Action->setCurrentText(legs[n - 1].action);
      TypeSymbol(d->Leg(n).Symbol, legs[n - 1].symbol);
      d->Leg(n).Qty->setText(legs[n - 1].quantity);
    }
    for (int n = 1; n <= 2; ++n) ASSERT_TRUE(Until([&] { return d->IsLegQuoteValid(n); })) << n;
    d->cbPrice->setCurrentText("Limit/Debit");
    d->edtPrice1->setText("1.25");
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isEnabled(); }));
  }
  static std::vector<QString> Prices(TOrderDetail* d) {
    std::vector<QString> out;
    for (int i = 0; i < d->cbPrice->count(); ++i) out.push_back(d->cbPrice->itemText(i));
    return out;
  }
  std::vector<TSoapTestRequest> Sent(const std::string& operation) const {
    std::vector<TSoapTestRequest> out;
    for (const auto& r : server_->Requests())
      if (r.Operation == operation) out.push_back(r);
    return out;
  }
  static std::vector<std::string> Items(const TSoapTestRequest& r, const std::string& list) {
    auto it = r.Lists.find(list);
    return it == r.Lists.end() ? std::vector<std::string>{} : it->second;
  }

  // The frame's Broker Account View, once its window is up.
  mivo::TfrmBrokerAccountView* OpenAccountView() {
    mivo::RegisterBrokerAccountWindow();
    QAction* command = frame_->findChild<QAction*>("actAccountInfo");
    if (!command) return nullptr;
    command->trigger();
    mivo::TfrmBrokerAccountView* view = nullptr;
    Until([&] {
      for (QMdiSubWindow* s : frame_->ClientArea()->subWindowList())
        if ((view = qobject_cast<mivo::TfrmBrokerAccountView*>(s->widget()))) return true;
      return false;
    });
    return view;
  }
  void KeepPicture(QWidget& w, const std::string& name) {
    const auto file = folder_ / name;
    ASSERT_TRUE(w.grab().save(QString::fromStdString(file.string())));
    mivo::test::KeepPicture(file, name);
  }

  std::filesystem::path program_;
  TBrokerIntegrationManager* manager_ = nullptr;
  TBroker* pendral_ = nullptr;
  TBrokerAccount* options_ = nullptr;
  std::unique_ptr<mivo::TfrmMain> frame_;
};

}  // namespace

TEST_F(PendralOrderEntry, ASpreadFromBuyIsAcceptedWithItsReceiptInGreen) {
  server_->Result("GetGenericQuote", "<Symbol>IBM</Symbol><SymbolDescr>IBM Call</SymbolDescr><Bid>2.4</Bid>"
                                     "<Ask>2.6</Ask><LastSale>2.5</LastSale><Volume>10</Volume>");
  AnswerLogins({"secret"});
  DialogRecorder boxes;
  ASSERT_TRUE(Buy([&](TForm& f) {
    EXPECT_EQ(f.cbAccount->currentText(), "optionsXpress - Options");
    // Buy starts an Australian stock order, which an options account reshapes.
    EXPECT_EQ(f.OrderDetail1->cbMarket->currentText(), "United States");
    FillSpread(f);
    for (int n = 1; n <= 2; ++n) {
      EXPECT_EQ(f.OrderDetail1->Leg(n).Desc->text(), "IBM Call");
      EXPECT_EQ(f.OrderDetail1->Leg(n).Last->text(), "2.5");
      EXPECT_EQ(f.OrderDetail1->Leg(n).Bid->text(), "2.4");
      EXPECT_EQ(f.OrderDetail1->Leg(n).Ask->text(), "2.6");
    }
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); })) << Info(f);
    EXPECT_EQ(Info(f), "Your order was accepted by optionsXpress.  Your receipt number is 123.");
    EXPECT_EQ(InfoColour(f), QColor("#008000"));
    EXPECT_EQ(f.btnCancel->text(), "Close");
    KeepFormPicture(f, "pendral-spread-accepted.png");
  }));
  ASSERT_EQ(shown_.size(), 1u);  // one login, from the form
  std::vector<std::string> captions;
  for (const auto& b : boxes.shown) captions.push_back(b.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Instrument/Strategy Not Supported", "Broker Account Capabilities Warning"}));
  EXPECT_EQ(options_->FLoginState, 1);
  // The legs were quoted as options, with the leading ".".
  const auto quotes = Sent("GetGenericQuote");
  ASSERT_GE(quotes.size(), 2u);
  for (const auto& q : quotes) {
    EXPECT_EQ(q.Field("sSecurityType"), "Option");
    EXPECT_EQ(q.Field("sSymbol").rfind(".IBM C1", 0), 0u) << q.Field("sSymbol");
  }
  const auto placed = Sent("PlaceSpreadOrder");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].Field("sSessionID"), "S-1");
  EXPECT_EQ(Items(placed[0], "sSymbol"), (std::vector<std::string>{".IBM C100", ".IBM C110"}));
  EXPECT_EQ(Items(placed[0], "sAction"), (std::vector<std::string>{"BTO", "STO"}));
  EXPECT_EQ(Items(placed[0], "dQty"), (std::vector<std::string>{"2", "2"}));
  EXPECT_EQ(placed[0].Field("dLimitPrice"), "1.25");
  // The account holds the order with the broker's receipt.
  ASSERT_FALSE(options_->FOrders.empty());
  EXPECT_EQ(options_->FOrders.back()->FStrategy, bsSpread);
  EXPECT_EQ(options_->FOrders.back()->FReference, "123");
  EXPECT_EQ(options_->FOrders.back()->FStatus, 2);
}

TEST_F(PendralOrderEntry, ABrokersRefusalIsShownInRedAndTheFormStaysEditable) {
  server_->Result("PlaceSpreadOrder", "<lOrderID>0</lOrderID><sError>Insufficient buying power</sError>");
  AnswerLogins({"secret"});
  DialogRecorder boxes;
  ASSERT_TRUE(Buy([&](TForm& f) {
    FillSpread(f);
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return Info(f).rfind("An error", 0) == 0; })) << Info(f);
    EXPECT_EQ(Info(f), "An error occurred placing the order.  The following message was returned by optionsXpress: "
                       "\"Insufficient buying power\".");
    EXPECT_EQ(InfoColour(f), QColor("#FF0000"));
    EXPECT_TRUE(f.btnSubmit->isEnabled());
    EXPECT_TRUE(f.OrderDetail1->Editable());
  }));
  EXPECT_TRUE(options_->FOrders.empty());
}

// A futures leg: its quote brings the broker's futures data, whose order
// types narrow the form's price types and whose product names the leg.
TEST_F(PendralOrderEntry, AFuturesQuoteNamesTheContractAndNarrowsThePriceTypes) {
  server_->Result("GetGenericQuote", "<Symbol>CLF9</Symbol><Bid>44.5</Bid><Ask>44.75</Ask><LastSale>44.6</LastSale>"
                                     "<Volume>500</Volume>");
  server_->Result("GetFuturesData", "<Symbol>CLF9</Symbol><ProductDescription>Crude Oil</ProductDescription>"
                                    "<ExpirationMonth>1</ExpirationMonth><ExpirationYear>2009</ExpirationYear>"
                                    "<OrderTypes>Market,Limit</OrderTypes>");
  AnswerLogins({"secret"});
  DialogRecorder boxes;
  ASSERT_TRUE(Buy([&](TForm& f) {
    ASSERT_TRUE(Until([&] { return Info(f) == "Ready to Trade"; })) << Info(f);
    f.findChild<QAction*>("acFutures")->trigger();
    ASSERT_EQ(f.pnlHeaderLeft->text(), "Futures Order Form");
    TOrderDetail* d = f.OrderDetail1;
    const std::vector<QString> before = Prices(d);
    EXPECT_GT(before.size(), 2u);
    TypeSymbol(d->Leg(1).Symbol, "CLF9");
    d->Leg(1).Qty->setText("1");
    ASSERT_TRUE(Until([&] { return d->IsLegQuoteValid(1); }));
    EXPECT_EQ(d->Leg(1).Desc->text(), "Crude Oil JAN 2009");
    EXPECT_EQ(d->Leg(1).Last->text(), "44.6");
    EXPECT_EQ(Prices(d), (std::vector<QString>{"Market", "Limit"}));
    d->cbPrice->setCurrentText("Limit");
    d->edtPrice1->setText("44.5");
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isEnabled(); }));
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); })) << Info(f);
    EXPECT_EQ(Info(f), "Your order was accepted by optionsXpress.  Your receipt number is 123.");
    EXPECT_EQ(InfoColour(f), QColor("#008000"));
  }));
  const auto futures = Sent("GetFuturesData");
  ASSERT_EQ(futures.size(), 1u);
  const auto placed = Sent("PlaceFuturesOrder");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].Field("sSymbol"), "CLF9");
  EXPECT_EQ(placed[0].Field("sAction"), "BUY");
}

// The placed spread amended and then cancelled from the form, as the order
// grids' Amend Order and Cancel Order open it: only its price and expiry may
// change, and both go to the broker as a combination.
TEST_F(PendralOrderEntry, APlacedSpreadIsAmendedAndCancelledAsACombination) {
  AnswerLogins({"secret"});
  DialogRecorder boxes;
  ASSERT_TRUE(Buy([&](TForm& f) {
    FillSpread(f);
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); })) << Info(f);
  }));
  ASSERT_EQ(options_->FOrders.size(), 1u);
  const std::string id = options_->FOrders[0]->FBrokerId;
  ASSERT_EQ(id, "123");

  bool seen = false;
  OnModalNamed("TGenericOrderEntry", [&](QDialog* d) {
    seen = true;
    auto& f = *static_cast<TForm*>(d);
    TOrderDetail* o = f.OrderDetail1;
    EXPECT_EQ(f.windowTitle(), "Order Amendment");
    EXPECT_FALSE(o->Leg(1).Symbol->isEnabled());
    EXPECT_FALSE(o->Leg(2).Qty->isEnabled());
    EXPECT_FALSE(o->cbPrice->isEnabled());
    EXPECT_TRUE(o->edtPrice1->isEnabled());
    EXPECT_TRUE(o->cbDuration->isEnabled());
    o->edtPrice1->setText("1.3");
    if (Until([&] { return f.btnSubmit->isEnabled(); })) {
      f.btnSubmit->click();
      Until([&] { return f.btnSubmit->isHidden(); });
    }
    EXPECT_EQ(Info(f), "Your order was amended.  The receipt number reported by optionsXpress is 123.");
    EXPECT_EQ(InfoColour(f), QColor("#008000"));
    d->reject();
  });
  manager_->ModifyOrderById(options_->FId, id);
  ASSERT_TRUE(seen);
  const auto amended = Sent("CancelReplaceComboOrder");
  ASSERT_EQ(amended.size(), 1u);
  EXPECT_NE(amended[0].Body.find(">123<"), std::string::npos) << amended[0].Body;
  EXPECT_NE(amended[0].Body.find(">1.3<"), std::string::npos) << amended[0].Body;

  seen = false;
  OnModalNamed("TGenericOrderEntry", [&](QDialog* d) {
    seen = true;
    auto& f = *static_cast<TForm*>(d);
    EXPECT_EQ(f.windowTitle(), "Order Cancellation");
    if (Until([&] { return f.btnSubmit->isEnabled(); })) {
      f.btnSubmit->click();
      Until([&] { return f.btnSubmit->isHidden(); });
    }
    EXPECT_EQ(Info(f),
              "Your order cancellation request was accepted.  The receipt number reported by optionsXpress is 123.");
    EXPECT_EQ(InfoColour(f), QColor("#008000"));
    d->reject();
  });
  manager_->CancelOrderById(options_->FId, id);
  ASSERT_TRUE(seen);
  const auto cancelled = Sent("CancelComboOrder");
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_NE(cancelled[0].Body.find(">123<"), std::string::npos) << cancelled[0].Body;
  EXPECT_EQ(options_->FOrders[0]->FStatus, 4);  // Cancelling
  EXPECT_EQ(shown_.size(), 1u);
}

// The account view's positions grid loses the price column, which this
// broker never fills; the positions themselves come from the broker.
TEST_F(PendralOrderEntry, TheAccountViewHidesThePositionPriceColumn) {
  server_->Result("GetCustPositions", "<CServPosition><SecurityType>1</SecurityType><PositionID>11</PositionID>"
                                      "<Symbol>MSFT</Symbol><Quantity>10</Quantity><Last>25.5</Last>"
                                      "<SymbolDescr>Microsoft</SymbolDescr></CServPosition>");
  AnswerLogins({"secret"});
  mivo::TfrmBrokerAccountView* view = OpenAccountView();
  ASSERT_NE(view, nullptr);
  mivo::TBrokerGrid* positions = view->Grid("cxGridPositionsView");
  ASSERT_NE(positions, nullptr);
  ASSERT_TRUE(Until([&] { return positions->topLevelItemCount() == 1; }));
  EXPECT_EQ(positions->CellText(0, "Symbol"), "MSFT");
  EXPECT_EQ(positions->CellText(0, "Holding"), "10");
  for (int c = 0; c < positions->ColumnCount(); ++c)
    EXPECT_EQ(positions->isColumnHidden(c), c == 0 || positions->ColumnBinding(c) == 7)
        << positions->headerItem()->text(c).toStdString();
  EXPECT_EQ(shown_.size(), 1u);
}

// The orders and their events come from the broker: choosing an order in a
// grid shows its events, and only its own, in the detail grid below it.
TEST_F(PendralOrderEntry, TheAccountViewShowsTheEventsOfTheChosenOrder) {
  auto order = [](const char* id, const char* symbol, const char* status) {
    return std::string("<CServOrder><OrderID>") + id + "</OrderID><Symbol>" + symbol +
           "</Symbol><Quantity>10</Quantity><OrderStatus>" + status +
           "</OrderStatus><Action>Buy</Action><TIF>GTC</TIF><OrderType>Limit</OrderType><LimitPrice>25.5</LimitPrice>"
           "<SecurityType>Stock</SecurityType><InsertDate>2026-06-16T10:00:00.0000000-04:00</InsertDate></CServOrder>";
  };
  auto activity = [](const char* order, const char* trans, const char* message, const char* when) {
    return std::string("<CServActivity><OrderID>") + order + "</OrderID><TransID>" + trans +
           "</TransID><TransactionType>3</TransactionType><Symbol>MSFT</Symbol><OrderAction>Buy</OrderAction>"
           "<Message>" + message + "</Message><ExecutionDate>" + when + "</ExecutionDate></CServActivity>";
  };
  server_->Result("GetCustOrders", order("5", "MSFT", "Open") + order("6", "IBM", "Open"));
  server_->Result("GetCustActivity",
                  activity("5", "100", "Order received", "2026-06-16T10:00:05.0000000-04:00") +
                      activity("6", "101", "Order received", "2026-06-16T11:00:00.0000000-04:00") +
                      activity("5", "102", "Filled 4 at 25.50", "2026-06-16T10:30:00.0000000-04:00"));
  AnswerLogins({"secret"});
  mivo::TfrmBrokerAccountView* view = OpenAccountView();
  ASSERT_NE(view, nullptr);
  // Room for every column in the picture.
  QMdiSubWindow* sub = frame_->ClientArea()->subWindowList().front();
  sub->showNormal();
  sub->resize(1100, 720);
  QApplication::processEvents();
  mivo::TBrokerGrid* open = view->Grid("cxGridOpenOrdersView");
  mivo::TBrokerGrid* events = view->Grid("cxGridOrderEventsView");
  ASSERT_NE(events, nullptr);
  // The events arrive with the activity, after the orders.
  ASSERT_TRUE(Until([&] { return open->topLevelItemCount() == 2 && options_->FActivityState.Requested() &&
                                   !options_->FOrders.empty() && !options_->FOrders[0]->FEvents.empty(); }));
  QApplication::processEvents();
  EXPECT_EQ(events->topLevelItemCount(), 0);  // no order chosen yet
  auto rowOf = [&](const char* id) {
    for (int r = 0; r < open->topLevelItemCount(); ++r)
      if (open->CellText(r, "Order ID") == id) return r;
    return -1;
  };
  auto choose = [&](const char* id) {
    const int r = rowOf(id);
    ASSERT_GE(r, 0) << id;
    const QRect at = open->visualItemRect(open->topLevelItem(r));
    QTest::mouseClick(open->viewport(), Qt::LeftButton, {}, at.center());
  };
  auto column = [&](const char* caption) {
    std::vector<std::string> out;
    for (int r = 0; r < events->topLevelItemCount(); ++r) out.push_back(events->CellText(r, caption));
    return out;
  };
  choose("5");
  EXPECT_EQ(column("Description"), (std::vector<std::string>{"Order received", "Filled 4 at 25.50"}));
  EXPECT_EQ(column("Event Type"), (std::vector<std::string>{"Event", "Event"}));
  EXPECT_FALSE(column("Date")[0].empty());
  KeepPicture(*view, "pendral-account-view-order-events.png");
  choose("6");
  EXPECT_EQ(column("Description"), (std::vector<std::string>{"Order received"}));
  // Refresh replaces the orders; the chosen one stays chosen and its new
  // events come with the activity.
  server_->Result("GetCustActivity",
                  activity("6", "101", "Order received", "2026-06-16T11:00:00.0000000-04:00") +
                      activity("6", "103", "Cancel requested", "2026-06-16T12:00:00.0000000-04:00"));
  view->findChild<QAction*>("btnRefresh")->trigger();
  ASSERT_TRUE(Until([&] { return events->topLevelItemCount() == 2; })) << events->topLevelItemCount();
  EXPECT_EQ(open->CellText(open->indexOfTopLevelItem(open->currentItem()), "Order ID"), "6");
  EXPECT_EQ(column("Description"), (std::vector<std::string>{"Order received", "Cancel requested"}));
}

// With no service address the logon says so in plain words; the address
// entered on the Brokers page of File > Settings (https only) is where the
// next logon goes.
TEST_F(PendralOrderEntry, TheBrokersPageSetsTheServiceAddressTheNextLogonUses) {
  Configure("ProductionServer", "");
  // The settings window's OK wants a price database, of a loaded format.
  mivo::LoadDataFormats(MIVO_PROGRAM_DIR);
  struct TUnload {
    ~TUnload() {
      mivo::FreeKelvarnSettings();
      mivo::UnloadDataFormats();
    }
  } unload;
  {
    mivo::TVKTDataFormat* format = mivo::FindDataFormat("MIVO Int");
    ASSERT_NE(format, nullptr);
    std::vector<std::unique_ptr<mivo::TMIVODatabase>> list;
    auto db = std::make_unique<mivo::TMIVODatabase>();
    db->FormatName = format->GetName();
    db->Location = (data_.Path() / "DB").string();
    db->Include = {"Stock"};
    db->SetDataFormat(format);
    db->SetFormatSettings(format->CreateExtendedSettings());
    list.push_back(std::move(db));
    mivo::KelvarnSettings()->SetDatabases(list);
  }
  DialogRecorder boxes;
  AnswerLogins({"secret", ""}, [this](QDialog* d) {
    if (shown_.size() == 2) d->findChild<mivo::TWebLabel*>("WebLabel1")->clicked();
  });
  options_->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return options_->FLoginState == 2; }));  // the second dialog cancelled
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_TRUE(shown_[1].FailureVisible);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "optionsXpress returned the following information about the failure:\r\n\r\n"
            "The broker's service address is not configured. Enter the broker's https address on the Brokers "
            "page of File > Settings.");
  EXPECT_EQ(server_->RequestCount(), 0u);

  // File > Settings, Brokers: a plain http address is refused, the https one kept.
  boxes.shown.clear();
  bool stayed = false;
  OnModalNamed("frmApplicationOptions", [&](QDialog* d) {
    auto* pages = d->findChild<QTabWidget*>("pgcOptions");
    auto* address = d->findChild<QLineEdit*>("edtBrokerServiceAddress");
    if (!pages || !address) return d->reject();
    pages->setCurrentWidget(d->findChild<QWidget*>("tsBrokers"));
    EXPECT_EQ(address->text(), "");
    address->setText(QString::fromStdString("http://" + server_->HostPort()));
    d->findChild<QPushButton*>("btnOK")->click();
    stayed = d->isVisible();
    address->setText(QString::fromStdString("https://" + server_->HostPort()));
    KeepPicture(*d, "settings-brokers-page.png");
    d->findChild<QPushButton*>("btnOK")->click();
    if (d->isVisible()) d->reject();
  });
  frame_->Commands()->Execute("mitmFileSettings");
  EXPECT_TRUE(stayed);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown[0].text,
            "The broker's service address must begin with https://; the broker is reached over https only.");
  EXPECT_EQ(mivo::ReadBrokerServiceAddress(), server_->HostPort());

  // Once the manager's status check has cleared the cancelled logon (after
  // a second), the next logon reaches the loopback broker.
  ASSERT_TRUE(Pump([&] { return options_->FLoginState == 0; }));
  AnswerLogins({"secret"});
  options_->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return Sent("GetCustBalance").size() == 1; }));
  ASSERT_EQ(Sent("GetOxSessionWithSource").size(), 1u);
  EXPECT_EQ(options_->FLoginState, 1);
  // The window shows the stored address with its scheme.
  OnModalNamed("frmApplicationOptions", [&](QDialog* d) {
    EXPECT_EQ(d->findChild<QLineEdit*>("edtBrokerServiceAddress")->text().toStdString(),
              "https://" + server_->HostPort());
    d->reject();
  });
  frame_->Commands()->Execute("mitmFileSettings");
}
