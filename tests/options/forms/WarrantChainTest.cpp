// The warrant chain opened from the main frame's "Warrant Chain" command,
// offscreen, over an in-memory warrant store.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/ObjectFilers.h"
#include "options/OptionsDatabaseUnit.h"
#include "options/forms/WarrantAnalysisForm.h"
#include "options/forms/WarrantForms.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/FormSettings.h"
#include "shell/kit/DataBar.h"
#include "tests/options/forms/WarrantFormsFixture.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class WarrantChainTest : public WarrantFormsFixture {
protected:
  void SetUp() override {
    WarrantFormsFixture::SetUp();
    Rows["BHPTZA"] = {"BHP", "0000", 48, 11, today + 90, 2, 0.62, 0.6, 0.64};
    Rows["BHPTZB"] = {"BHP", "0000", 48, 12, today + 90, 2, 0.41, 0.4, 0.42};
    Rows["BHPTZC"] = {"BHP", "0000", 49, 13, today + 120, 2, 0.55, 0.54, 0.57};
    Rows["RIOIZA"] = {"RIO", "1000", 48, 40, today + 400, 1, 30, 29.5, 30.5};
    Rows["RIOTZA"] = {"RIO", "0000", 48, 90, today + 60, 4, 2.1, 2, 2.2};
  }
  static std::vector<std::string> Column(QTableView* grid, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      out.push_back(grid->model()->index(r, column).data().toString().toStdString());
    return out;
  }
  static std::string Header(QTableView* grid, int column) {
    return grid->model()->headerData(column, Qt::Horizontal).toString().toStdString();
  }

};

// The price database's last bar of an underlying, as the options store
// reads it for the option windows' data bars.
class PriceDatabaseBar : public TOptionsDatabase {
public:
  bool LoadUnderlyingPrices(TUnderlyingAsset& u, bool) override {
    u.Price.Date = Day;
    u.Price.Open = 27.88;
    u.Price.High = 28.11;
    u.Price.Low = 27.75;
    u.Price.Close = 27.92;
    u.Price.Volume = 4321000;
    return true;
  }
  bool LoadUnderlyingPricesFrom(TUnderlyingAsset& u, const TSymbolRec*, bool keep) override {
    return LoadUnderlyingPrices(u, keep);
  }
  TDateTime Day = 0;
};

// A warrants store that reads no underlying prices (the program's own)
// leaves the bar to the price database: the bar of the option windows.
TEST_F(WarrantChainTest, TheDataBarShowsThePriceDatabasesBarWithoutWarrantPrices) {
  store.ReadsUnderlying = false;
  PriceDatabaseBar prices;
  prices.Day = today - 1;
  TOptionsDatabase* previous = OptionsDatabase;
  OptionsDatabase = &prices;
  TWarrantAnalysisFrm* w = OpenFromMenu<TWarrantAnalysisFrm>("actQuotesWarrantChain");
  ASSERT_NE(w, nullptr);
  w->SetSymbol(WarrantSym("BHP", "Stock"));
  const TDatabar* bar = Find<TDatabar>(w, "UnderlyingAssetDatabar");
  EXPECT_EQ(bar->SymbolText, "BHP");
  EXPECT_DOUBLE_EQ(bar->Open, 27.88);
  EXPECT_DOUBLE_EQ(bar->High, 28.11);
  EXPECT_DOUBLE_EQ(bar->Low, 27.75);
  EXPECT_DOUBLE_EQ(bar->Last, 27.92);
  EXPECT_DOUBLE_EQ(bar->DataDate, today - 1);
  EXPECT_EQ(bar->Volume, 4321000);
  Picture(w, 1000, 360, "warrant-chain-databar.png");
  OptionsDatabase = previous;
}

TEST_F(WarrantChainTest, ShowsTheKindThatHasWarrantsInCallAndPutGrids) {
  TWarrantAnalysisFrm* w = OpenFromMenu<TWarrantAnalysisFrm>("actQuotesWarrantChain");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Warrants Chain");
  EXPECT_FALSE(Find<QToolButton>(w, "btnDataOnDemand")->isEnabled());
  w->SetSymbol(WarrantSym("BHP", "Stock"));
  EXPECT_EQ(w->GetWindowTitle(), "BHP Warrants Chain");
  EXPECT_EQ(w->GetTabCaption(), "BHP Warrants Chain");
  EXPECT_TRUE(Find<QToolButton>(w, "btnDataOnDemand")->isEnabled());
  // Instalment asked for, trading shown; only its button is enabled.
  EXPECT_EQ(w->ShownKind(), wkTrading);
  EXPECT_EQ(Find<QToolButton>(w, "btnWarrantType")->text(), "Trading");
  for (const char* name : {"dxInstalment", "dxStructInvest", "dxEndowment", "dxBarrier"})
    EXPECT_FALSE(Find<QAction>(w, name)->isEnabled()) << name;
  EXPECT_TRUE(Find<QAction>(w, "dxTrading")->isEnabled());
  EXPECT_TRUE(Find<QAction>(w, "dxTrading")->isChecked());
  auto* calls = Find<QTableView>(w, "cxCallWarrantGrid");
  auto* puts = Find<QTableView>(w, "cxPutWarrantGrid");
  EXPECT_EQ(Header(calls, 0), "Calls");
  EXPECT_EQ(Header(puts, 0), "Puts");
  EXPECT_EQ(Column(calls, 0), (std::vector<std::string>{"BHPTZA", "BHPTZB"}));
  EXPECT_EQ(Column(puts, 0), std::vector<std::string>{"BHPTZC"});
  EXPECT_TRUE(calls->isColumnHidden(1));
  EXPECT_TRUE(calls->isColumnHidden(2));
  EXPECT_EQ(calls->toolTip(), "Trading");
  // Trading warrants sort by strike, not by their bid.
  calls->horizontalHeader()->setSortIndicator(5, Qt::DescendingOrder);
  EXPECT_EQ(Column(calls, 0), (std::vector<std::string>{"BHPTZB", "BHPTZA"}));
  calls->horizontalHeader()->setSortIndicator(7, Qt::AscendingOrder);
  EXPECT_EQ(calls->horizontalHeader()->sortIndicatorSection(), -1);
  calls->horizontalHeader()->setSortIndicator(5, Qt::AscendingOrder);
  // Asking for barrier warrants wraps round to trading again.
  Find<QAction>(w, "dxBarrier")->trigger();
  EXPECT_EQ(w->ShownKind(), wkTrading);
  // The data bar shows the underlying's prices.
  EXPECT_EQ(Find<TDatabar>(w, "UnderlyingAssetDatabar")->SymbolText, "BHP");
  EXPECT_DOUBLE_EQ(Find<TDatabar>(w, "UnderlyingAssetDatabar")->Last, 12);

  Picture(w, 1000, 360, "warrant-chain.png");

  // 62 refreshes the data bar; 60 shows the underlying again.
  const std::string key = SymbolRecToShortKey(WarrantSym("BHP", "Stock"));
  TWarrantUnderlyingAsset* bhp = WarrantUnderlyingAssets().GetAsset(WarrantSym("BHP", "Stock"), false);
  store.UnderlyingLast = 14;
  bhp->LoadUnderlyings();
  frame->NotifyWindows(62, key);
  EXPECT_DOUBLE_EQ(Find<TDatabar>(w, "UnderlyingAssetDatabar")->Last, 14);
  Rows["BHPTZD"] = {"BHP", "0000", 48, 14, today + 90, 2};
  bhp->LoadOptions();
  frame->NotifyWindows(95, key + "|" + SymbolRecToShortKey(WarrantSym("BHPTZD")));
  EXPECT_EQ(Column(calls, 0).size(), 2u);
  frame->NotifyWindows(60, key);
  EXPECT_EQ(Column(calls, 0), (std::vector<std::string>{"BHPTZA", "BHPTZB", "BHPTZD"}));
}

TEST_F(WarrantChainTest, RowMenuOffersTheCalculatorForTradingWarrantsOnly) {
  TWarrantAnalysisFrm* w = OpenFromMenu<TWarrantAnalysisFrm>("actQuotesWarrantChain");
  ASSERT_NE(w, nullptr);
  auto* menu = Find<QMenu>(w, "pmnuCallContext");
  auto action = [&](const char* name) {
    for (QAction* a : menu->actions())
      if (a->objectName() == name) return a;
    return static_cast<QAction*>(nullptr);
  };
  // No row: all disabled.
  w->PrepareMenu(true);
  for (const char* name : {"mit2PriceChart", "mit2ValueCalculator", "mit2Information"})
    EXPECT_FALSE(action(name)->isEnabled()) << name;
  EXPECT_FALSE(action("mit2PriceData")->isVisible());

  w->SetSymbol(WarrantSym("RIO", "Stock"));
  auto* calls = Find<QTableView>(w, "cxCallWarrantGrid");
  ASSERT_EQ(w->ShownKind(), wkInstalment);
  calls->setCurrentIndex(calls->model()->index(0, 0));
  w->PrepareMenu(true);
  EXPECT_TRUE(action("mit2PriceChart")->isEnabled());
  EXPECT_TRUE(action("mit2Information")->isEnabled());
  EXPECT_FALSE(action("mit2ValueCalculator")->isEnabled());

  Find<QAction>(w, "dxTrading")->trigger();
  ASSERT_EQ(w->ShownKind(), wkTrading);
  calls->setCurrentIndex(calls->model()->index(0, 0));
  w->PrepareMenu(true);
  EXPECT_TRUE(action("mit2ValueCalculator")->isEnabled());
  // It opens the fair value calculator through the portfolio interface.
  FrameWindowHost host;
  action("mit2ValueCalculator")->trigger();
  ASSERT_EQ(host.Windows.size(), 1u);
  EXPECT_EQ(host.Windows[0].Request.ClassCaption, kFairValueClass);
  EXPECT_EQ(host.Windows[0].Request.Symbol.Symbol, "RIOTZA");
}

TEST_F(WarrantChainTest, GridArrangements) {
  TWarrantAnalysisFrm* w = OpenFromMenu<TWarrantAnalysisFrm>("actQuotesWarrantChain");
  ASSERT_NE(w, nullptr);
  w->SetSymbol(WarrantSym("BHP", "Stock"));
  auto* calls = Find<QTableView>(w, "cxCallWarrantGrid");
  auto* puts = Find<QTableView>(w, "cxPutWarrantGrid");
  auto* split = Find<QSplitter>(w, "splSeries");
  EXPECT_EQ(split->orientation(), Qt::Horizontal);
  EXPECT_EQ(split->handleWidth(), 5);
  Find<QToolButton>(w, "btnHorizontal")->click();
  EXPECT_EQ(split->orientation(), Qt::Vertical);
  Find<QToolButton>(w, "btnCalls")->click();
  EXPECT_FALSE(calls->isVisible());
  EXPECT_TRUE(puts->isVisible());
  EXPECT_FALSE(Find<QToolButton>(w, "btnVertical")->isEnabled());
  EXPECT_FALSE(Find<QToolButton>(w, "btnHorizontal")->isEnabled());
}

TEST_F(WarrantChainTest, LayoutsAndButtonsSurviveARestartPerKind) {
  {
    TWarrantAnalysisFrm* w = OpenFromMenu<TWarrantAnalysisFrm>("actQuotesWarrantChain");
    ASSERT_NE(w, nullptr);
    w->SetSymbol(WarrantSym("RIO", "Stock"));
    Find<QTableView>(w, "cxCallWarrantGrid")->setColumnWidth(5, 133);  // instalment loan amount
    Find<QAction>(w, "dxTrading")->trigger();
    Find<QTableView>(w, "cxPutWarrantGrid")->setColumnWidth(5, 144);  // trading strike
    Find<QToolButton>(w, "btnPuts")->click();
    frame.reset();  // the program ends
  }
  std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings("TWarrantAnalysisFrm", data.Path().string() + "/");
  EXPECT_FALSE(s->ReadBoolean("ButtonPutsDown", true));
  TMemoryStream none;
  EXPECT_NE(s->ReadStream("CallGridInstalment", &none), &none);
  EXPECT_NE(s->ReadStream("PutGridTrading", &none), &none);
  EXPECT_EQ(s->ReadStream("CallGridBarrier", &none), &none);

  OpenFrame();
  TWarrantAnalysisFrm* w = OpenFromMenu<TWarrantAnalysisFrm>("actQuotesWarrantChain");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Find<QToolButton>(w, "btnPuts")->isChecked());
  w->SetSymbol(WarrantSym("RIO", "Stock"));
  EXPECT_EQ(Find<QTableView>(w, "cxCallWarrantGrid")->columnWidth(5), 133);
  Find<QAction>(w, "dxTrading")->trigger();
  EXPECT_EQ(Find<QTableView>(w, "cxPutWarrantGrid")->columnWidth(5), 144);
  EXPECT_NE(Find<QTableView>(w, "cxCallWarrantGrid")->columnWidth(5), 133);
}

TEST_F(WarrantChainTest, AnUnderlyingWithoutWarrantsAsksTheServiceOnce) {
  KelvarnSettings()->SetNoDataUpdateType(duAuto);
  TWarrantAnalysisFrm* w = OpenFromMenu<TWarrantAnalysisFrm>("actQuotesWarrantChain");
  ASSERT_NE(w, nullptr);
  w->SetSymbol(WarrantSym("CBA", "Stock"));
  auto& requests = routerScope.router->Requests;
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], (FakeRouter::Request{"CBA", w, 0, 4098, 2}));
  EXPECT_TRUE(w->RequestPending());
  w->SetSymbol(WarrantSym("CBA", "Stock"));
  EXPECT_EQ(requests.size(), 1u);
  // The service answers without warrants: the request is over.
  const std::string key = SymbolRecToShortKey(WarrantSym("CBA", "Stock"));
  frame->NotifyWindows(66, key);
  EXPECT_FALSE(w->RequestPending());
  EXPECT_EQ(Find<QTableView>(w, "cxCallWarrantGrid")->toolTip(), "Empty");
  // "Go" asks again.
  Find<QToolButton>(w, "btnDataOnDemand")->click();
  EXPECT_EQ(requests.size(), 2u);
  // The warrants arrive and the underlying is shown again.
  Rows["CBATZA"] = {"CBA", "0000", 48, 100, today + 90, 1};
  WarrantUnderlyingAssets().Update(213, key);
  frame->NotifyWindows(213, key);
  EXPECT_FALSE(w->RequestPending());
  EXPECT_EQ(Column(Find<QTableView>(w, "cxCallWarrantGrid"), 0), std::vector<std::string>{"CBATZA"});
  // Another symbol's notification changes nothing.
  frame->NotifyWindows(66, SymbolRecToShortKey(WarrantSym("BHP", "Stock")));
  // Without asking (the setting says no), nothing is requested.
  KelvarnSettings()->SetNoDataUpdateType(duNone);
  w->SetSymbol(WarrantSym("ANZ", "Stock"));
  EXPECT_EQ(requests.size(), 2u);
}

TEST_F(WarrantChainTest, PortfolioInterfaceOpensTheChain) {
  FrameWindowHost host;
  TPortfolioInterface::Instance().ShowWarrantsChain("BHP", "ASX", 1);
  ASSERT_EQ(host.Windows.size(), 1u);
  EXPECT_EQ(host.Windows[0].Request.ClassCaption, kWarrantChainClass);
  ASSERT_EQ(frame->ClientArea()->subWindowList().size(), 1);
  EXPECT_NE(qobject_cast<TWarrantAnalysisFrm*>(frame->ClientArea()->subWindowList()[0]->widget()), nullptr);
}

}  // namespace
}  // namespace mivo::test
