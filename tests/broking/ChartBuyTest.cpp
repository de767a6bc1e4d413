// Buy in a chart window with the fake broker in the program folder: the
// window's trade goes to the broker manager as the program wires it, the
// order entry comes up and a stock order is submitted and accepted.
#include <gtest/gtest.h>

#include <QAction>

#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "tests/broking/OrderEntryFixture.h"

using namespace mivo::broking;
using mivo::test::Until;

namespace {

class ChartBuy : public mivo::test::OrderEntryFixture {
protected:
  void SetUp() override {
    OrderEntryFixture::SetUp();
    // As the program wires the chart windows' trades.
    mivo::ChartActionHooks().PlaceTrade = [](const std::vector<mivo::TTradeItem>& items) {
      if (auto* m = BrokingManager()) m->PlaceTrade(items);
    };
    mivo::ChartActionHooks().PlaceBlankStockOrder = [](int action) {
      if (auto* m = BrokingManager()) m->PlaceBlankStockOrder(action);
    };
  }
  void TearDown() override {
    mivo::ChartActionHooks().PlaceTrade = nullptr;
    mivo::ChartActionHooks().PlaceBlankStockOrder = nullptr;
    OrderEntryFixture::TearDown();
  }
};

}  // namespace

TEST_F(ChartBuy, BuyInAChartWindowOpensOrderEntryAndTheStockOrderIsAccepted) {
  mivo::TfrmFrames window(nullptr);
  window.resize(800, 500);
  window.show();
  bool seen = false;
  mivo::test::OnModalNamed("TGenericOrderEntry", [&](QDialog* d) {
    seen = true;
    auto& f = *static_cast<TGenericOrderEntry*>(d);
    auto* leg = &f.OrderDetail1->Leg(1);
    EXPECT_EQ(f.windowTitle(), "Order Entry");
    EXPECT_EQ(f.pnlHeaderLeft->text(), "Stock Order Form");
    EXPECT_EQ(leg->Action->currentText(), "BUY");
    EXPECT_EQ(leg->Qty->text(), "1");
    EXPECT_FALSE(f.btnSubmit->isEnabled());  // no symbol yet
    TypeSymbol(leg->Symbol, "bhp");
    EXPECT_EQ(leg->Symbol->text(), "BHP");
    ASSERT_TRUE(Until([&] { return f.OrderDetail1->IsLegQuoteValid(1); }));
    leg->Qty->setText("250");
    f.OrderDetail1->edtPrice1->setText("45.05");
    ASSERT_TRUE(f.btnSubmit->isEnabled());
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); }));
    EXPECT_EQ(Info(f), "Your order was accepted by Fake Broker.  Your receipt number is R-1001.");
    f.btnCancel->click();  // "Close"
  });
  window.findChild<QAction*>("btnTradeBuy")->trigger();
  EXPECT_TRUE(seen);
  ASSERT_EQ(script->Sent.size(), 1u);
  EXPECT_EQ(script->Sent[0].Legs, std::vector<std::string>{"BUY 250 BHP"});
  EXPECT_DOUBLE_EQ(script->Sent[0].Limit, 45.05);
  EXPECT_EQ(script->Sent[0].Exchange, beASX);
}
