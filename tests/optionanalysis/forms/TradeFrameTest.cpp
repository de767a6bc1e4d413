// The trade frame in a small host (OptionAnalysisWindowTest drives it inside
// the option analysis window): strategy pages and their menu, naming, loading a
// symbol, the days-to-expiry notice, the back-test copy and saving to the
// portfolio store, offscreen, with a fake of the floating option tables.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "optionanalysis/forms/TradeFrame.h"
#include "options/OptionFilters.h"
#include "platform/Registry.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/database/StoresFixture.h"
#include "tests/optionanalysis/forms/CrosstabFixture.h"
#include "tests/optionanalysis/forms/TradeFrameFixture.h"
#include "tests/support/DialogRecorder.h"

namespace mivo::test {
// The program's style module for the scope of the answer (StyleScope.cpp:
// its header cannot meet the chart headers in one unit).
std::shared_ptr<void> InstallStyleController();
namespace {

class TradeFrameTest : public TradeFrameFixture {};

TEST_F(TradeFrameTest, StrategyPagesComeFirstAndASeventhIsNotAdded) {
  EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Strategy 1", "Graphs", "Summary"}));
  EXPECT_EQ(frame->GetTradeText(), "NewStrategy1");
  EXPECT_EQ(frame->GetTradeType(), 3);
  for (int i = 0; i < 7; ++i) frame->AddStrategy(nullptr);
  EXPECT_EQ(frame->StrategyCount(), 6);
  EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Strategy 1", "Strategy 2", "Strategy 3", "Strategy 4", "Strategy 5",
                                                  "Strategy 6", "Graphs", "Summary"}));
  EXPECT_EQ(tables.Captions.size(), 6u);
  EXPECT_EQ(tables.Captions[5], "Strategy 6");
  EXPECT_EQ(frame->CrosstabFrames().size(), 6u);
  EXPECT_EQ(frame->CrosstabFrames()[5]->StrategyId, 5);
  EXPECT_EQ(frame->CrosstabFrames()[5]->PercentToDoubleExchange, frame);
}

TEST_F(TradeFrameTest, ANewStrategyIsNumberedAfterTheLargestNumberedName) {
  frame->AddStrategy(nullptr);
  frame->StrategyDetail(1)->Trade->Name = "Strategy 4";
  auto named = std::make_unique<TOptionTradeDetail>();
  named->Trade->Name = "Iron 99x";  // not a number: does not count
  frame->AddStrategy(std::move(named));
  frame->AddStrategy(nullptr);
  EXPECT_EQ(frame->StrategyName(3), "Strategy 5");
}

TEST_F(TradeFrameTest, RemovingTheMiddleOfThreeActivatesThePageBeforeAndRenumbersTheTables) {
  frame->AddStrategy(nullptr);
  frame->AddStrategy(nullptr);
  frame->StrategyDetail(1)->Trade->TradeID = 41;  // a stored trade
  frame->PageControl()->setCurrentIndex(1);
  ASSERT_TRUE(frame->CanRemoveStrategy());
  frame->SetModified(false);
  frame->RemoveStrategy();
  EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Strategy 1", "Strategy 3", "Graphs", "Summary"}));
  EXPECT_EQ(frame->PageControl()->currentIndex(), 0);
  EXPECT_EQ(tables.Captions[0], "Strategy 1");
  EXPECT_EQ(tables.Captions[1], "Strategy 3");
  EXPECT_EQ(frame->DeletedTradeIds(), (std::vector<std::string>{"41"}));
  EXPECT_TRUE(frame->IsModified());
  EXPECT_EQ(frame->CrosstabFrames()[1]->StrategyId, 1);

  // On the Graphs page, or with one strategy left, nothing goes.
  frame->PageControl()->setCurrentWidget(frame->findChild<QWidget*>("tsCharts"));
  EXPECT_FALSE(frame->CanRemoveStrategy());
  frame->RemoveStrategy();
  EXPECT_EQ(frame->StrategyCount(), 2);
  frame->PageControl()->setCurrentIndex(0);
  frame->RemoveStrategy();
  EXPECT_EQ(frame->StrategyCount(), 1);
  frame->RemoveStrategy();
  EXPECT_EQ(frame->StrategyCount(), 1);
}

TEST_F(TradeFrameTest, ThePageMenuShowsItsItemsByPage) {
  RightClickTab(0);
  EXPECT_EQ(frame->PageControl()->currentIndex(), 0);
  EXPECT_TRUE(Item("mitmRenameStrategy")->isVisible());
  EXPECT_TRUE(Item("mitmCloneStrategy")->isVisible());
  EXPECT_FALSE(Item("mitmGraphProperties")->isVisible());
  frame->PageMenu()->hide();

  // Without a Graph Properties handler the Graphs page shows none of its items.
  RightClickTab(1);
  EXPECT_EQ(frame->ActivePageKind(), 1);
  EXPECT_FALSE(Item("mitmRenameStrategy")->isVisible());
  EXPECT_FALSE(Item("mitmGraphProperties")->isVisible());
  frame->PageMenu()->hide();

  int properties = 0;
  frame->OnGraphProperties = [&](TFrameTrade&) { ++properties; };
  RightClickTab(1);
  EXPECT_TRUE(Item("mitmGraphProperties")->isVisible());
  EXPECT_TRUE(Item("mitm6Months")->isVisible());
  EXPECT_TRUE(Item("mitm6Months")->isChecked());
  KeepWidgetPicture(*frame->PageMenu(), "trade_frame_page_menu.png");
  Item("mitm9Months")->trigger();
  EXPECT_EQ(frame->MonthsOfData(), 9);
  Item("mitmGraphProperties")->trigger();
  EXPECT_EQ(properties, 1);
  frame->PageMenu()->hide();
}

TEST_F(TradeFrameTest, RenameAsksAgainForAnEmptyNameAndCloneIsNumbered) {
  frame->SetSymbol(Sym("BHP"));
  AddLeg(0, *chain->Option(otCall, 100, kNearDays), 1);
  AddLeg(0, *chain->Option(otPut, 95, kNearDays), -1);

  RightClickTab(0);
  Item("mitmCloneStrategy")->trigger();
  ASSERT_EQ(frame->StrategyCount(), 2);
  EXPECT_EQ(frame->StrategyName(1), "Strategy 2");
  TOptionTradeDetail* clone = frame->StrategyDetail(1);
  ASSERT_EQ(clone->StoredTransactions->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    TTransBase* a = frame->StrategyDetail(0)->StoredTransactions->GetItem(i);
    TTransBase* b = clone->StoredTransactions->GetItem(i);
    EXPECT_NE(a->GetTransID(), b->GetTransID());
    EXPECT_LT(b->GetTransID(), -9);
    EXPECT_EQ(b->GetSymbolCode(), a->GetSymbolCode());
  }
  EXPECT_TRUE(clone->IsModified());
  EXPECT_EQ(clone->Trade->TradeID, NewTradeID);
  frame->PageMenu()->hide();
  frame->PageControl()->setCurrentIndex(0);
  dialogs.Answer(mrOk, "   ");
  dialogs.Answer(mrOk);
  dialogs.Answer(mrOk, "  Iron fly ");
  RightClickTab(0);
  Item("mitmRenameStrategy")->trigger();
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[0].caption, "Rename Strategy");
  EXPECT_EQ(dialogs.shown[0].text, "New Strategy Name:");
  EXPECT_EQ(dialogs.shown[0].defaultValue, "Strategy 1");
  EXPECT_EQ(dialogs.shown[1].text, "Please enter a valid strategy name.");
  EXPECT_EQ(frame->StrategyName(0), "Iron fly");
  EXPECT_EQ(frame->PageControl()->tabText(0).toStdString(), "Iron fly");
  EXPECT_EQ(tables.Captions[0], "Iron fly");
  EXPECT_TRUE(frame->StrategyDetail(0)->IsModified());

  // Cancelling leaves the name.
  dialogs.Answer(mrCancel);
  Item("mitmRenameStrategy")->trigger();
  EXPECT_EQ(frame->StrategyName(0), "Iron fly");

  frame->PageMenu()->hide();
  frame->AddStrategy(nullptr);
  EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Iron fly", "Strategy 2", "Strategy 3", "Graphs", "Summary"}));
  frame->PageControl()->setCurrentIndex(0);
  frame->FilterOptions();
  // The program's style module draws the tabs.
  const std::shared_ptr<void> style = InstallStyleController();
  frame->PageControl()->tabBar()->update();
  QApplication::processEvents();
  KeepWidgetPicture(host, "trade_frame_strategies.png");
}

TEST_F(TradeFrameTest, AnUnknownSymbolIsRequestedAndTheSameSymbolTwiceDoesNothing) {
  frame->SetSymbol(Sym("NEW"));
  EXPECT_EQ(requested, 1);
  EXPECT_EQ(fetched, (std::vector<std::string>{"NEW"}));
  EXPECT_EQ(frame->PendingSymbol().Symbol, "NEW");
  EXPECT_FALSE(frame->PageControl()->isEnabled());
  EXPECT_EQ(lookups, 0);
  EXPECT_EQ(frame->Underlying(), nullptr);

  frame->SetSymbol(Sym("BHP"));
  EXPECT_TRUE(frame->PageControl()->isEnabled());
  EXPECT_EQ(frame->Underlying(), &chain->asset);
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(frame->StrategyDetail(0)->Asset, &chain->asset);
  EXPECT_EQ(frame->StrategyDetail(0)->Trade->SymbolCode, "BHP");
  EXPECT_EQ(frame->GetAnalysisName(), "BHP");
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->CallOptions().Count(), chain->asset.Calls.Count());
  EXPECT_EQ(frame->CrosstabFrames()[0]->Underlying(), &chain->asset);
  frame->SetSymbol(Sym("BHP"));
  EXPECT_EQ(lookups, 1);

  // A new symbol empties the legs and makes the trade new again.
  AddLeg(0, *chain->Option(otCall, 100, kNearDays), 1);
  frame->StrategyDetail(0)->Trade->TradeID = 12;
  EXPECT_EQ(frame->GetTradeText(), "Strategy 12");
  frame->StrategyDetail(0)->Trade->Description = "My BHP";
  EXPECT_EQ(frame->GetAnalysisName(), "My BHP");
  frame->SetSymbol(Sym("RIO"));
  EXPECT_EQ(frame->StrategyDetail(0)->StoredTransactions->Count(), 0);
  EXPECT_EQ(frame->StrategyDetail(0)->Trade->TradeID, NewTradeID);
  EXPECT_EQ(frame->StrategyDetail(0)->Trade->Description, "");
}

TEST_F(TradeFrameTest, TheGraphsPageLoadsThePriceHistoryOnce) {
  frame->SetSymbol(Sym("BHP"));
  QWidget* charts = frame->findChild<QWidget*>("tsCharts");
  frame->PageControl()->setCurrentWidget(charts);
  EXPECT_EQ(frame->PriceHistoryLoads(), 1);
  EXPECT_TRUE(tables.Visible);
  EXPECT_EQ(tables.ButtonImage, 0);
  frame->PageControl()->setCurrentIndex(0);
  EXPECT_FALSE(tables.Visible);
  frame->PageControl()->setCurrentWidget(charts);
  EXPECT_EQ(frame->PriceHistoryLoads(), 1);
}

TEST_F(TradeFrameTest, PercentToDoubleOfAForeignFrameIsZero) {
  TFrameOptionCrosstab foreign;
  EXPECT_EQ(frame->GetPercentToDoubleOf(&foreign, 0), 0.0);
  EXPECT_EQ(frame->GetPercentToDoubleOf(frame->CrosstabFrames()[0], 2), -1.0);
  EXPECT_EQ(frame->GetPercentToDouble(7, 0), 0.0);
}

TEST_F(TradeFrameTest, TheDaysToExpiryNoticeCanBeTurnedOff) {
  frame->SetSymbol(Sym("BHP"));
  AddLeg(0, *chain->Option(otCall, 100, kFarDays), 1);
  frame->AddStrategy(nullptr);
  AddLeg(1, *chain->Option(otCall, 105, kNearDays), 1);
  dialogs.Answer(mrOk, "1");  // "Do not tell me this again" ticked
  tables.Events.DaysToExpirySet(1, 10);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, DaysToExpiryNotice(1, 10, CrosstabAsset::Day() + kFarDays,
                                                      CrosstabAsset::Day() + kNearDays));
  EXPECT_NE(dialogs.shown[0].text.find("This will correspond to 38 days"), std::string::npos);
  EXPECT_EQ(frame->Settings().Lines[1].DaysToExp, 10);
  tables.Events.DaysToExpirySet(2, 5);
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(frame->Settings().Lines[2].DaysToExp, 5);
}

TEST_F(TradeFrameTest, BackTestLegsMoveToTheCopyAndBackBeforeItIsFreed) {
  frame->SetSymbol(Sym("BHP"));
  AddLeg(0, *chain->Option(otCall, 100, kNearDays), 1);
  // The analysis date does nothing outside back-test mode.
  const std::int32_t before = frame->StrategyDetail(0)->ValuationDate;
  frame->SetAnalysisDate(CrosstabAsset::Day() - 5);
  EXPECT_EQ(frame->StrategyDetail(0)->ValuationDate, before);
  EXPECT_FALSE(frame->InBackTestMode());

  CrosstabAsset* copy = nullptr;
  frame->MakeBackTestCopy = [&](const TSymbolRec& s) {
    auto c = CopyOfChain(s);
    copy = c.get();
    return std::unique_ptr<TUnderlyingAssetBase>(std::move(c));
  };
  frame->SetBackTestMode(true);
  ASSERT_TRUE(frame->InBackTestMode());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->UseEvaluationDate);
  auto* leg = dynamic_cast<TOptionTransBase*>(frame->StrategyDetail(0)->StoredTransactions->GetItem(0));
  EXPECT_EQ(leg->Option, copy->Calls.FindByExpiryAndStrike(100, CrosstabAsset::Day() + kNearDays));
  EXPECT_EQ(frame->StrategyDetail(0)->Asset, copy);

  frame->SetAnalysisDate(CrosstabAsset::Day() - 5);
  EXPECT_EQ(frame->StrategyDetail(0)->ValuationDate, CrosstabAsset::Day() - 5);

  frame->SetBackTestMode(false);
  EXPECT_FALSE(frame->InBackTestMode());
  leg = dynamic_cast<TOptionTransBase*>(frame->StrategyDetail(0)->StoredTransactions->GetItem(0));
  EXPECT_EQ(leg->Option, chain->Option(otCall, 100, kNearDays));
  EXPECT_EQ(frame->StrategyDetail(0)->Asset, &chain->asset);
  EXPECT_EQ(frame->Underlying(), &chain->asset);
  // The freed copy's options are never read again.
  EXPECT_DOUBLE_EQ(leg->Option->Strike, 100);
  leg->RefreshOptionValues(2);
}

TEST_F(TradeFrameTest, APortfolioTradeWithTwoStrategiesIsSavedOnlyAsNewTrades) {
  frame->SetSymbol(Sym("BHP"));
  AddLeg(0, *chain->Option(otCall, 100, kNearDays), 1);
  frame->AddStrategy(nullptr);
  AddLeg(1, *chain->Option(otPut, 95, kNearDays), -1);
  frame->StrategyDetail(0)->Trade->Kind = 2;
  frame->StrategyDetail(0)->Trade->TradeID = 5;
  dialogs.Answer(mrOk);
  EXPECT_FALSE(frame->Save());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Additional strategies can not be saved with a portfolio trade.\r\rPlease use \"Save As\" to create a new "
            "analysis.");

  dialogs.Answer(mrOk, "BHP collar");
  ASSERT_TRUE(frame->SaveAs());
  for (int i = 0; i < 2; ++i) {
    TOptionTradeDetail* d = frame->StrategyDetail(i);
    EXPECT_GT(d->Trade->TradeID, 0) << i;
    EXPECT_NE(d->Trade->TradeID, 5);
    EXPECT_EQ(d->Trade->Kind, 3);
    EXPECT_EQ(d->Trade->Description, "BHP collar");
    EXPECT_FALSE(d->IsModified());
  }
  EXPECT_NE(frame->StrategyDetail(0)->Trade->TradeID, frame->StrategyDetail(1)->Trade->TradeID);
  EXPECT_FALSE(frame->IsModified());
}

TEST_F(TradeFrameTest, SavingDeletesRemovedTradesOnlyAfterItSucceeds) {
  frame->SetSymbol(Sym("BHP"));
  AddLeg(0, *chain->Option(otCall, 100, kNearDays), 1);
  frame->AddStrategy(nullptr);
  AddLeg(1, *chain->Option(otPut, 95, kNearDays), -1);
  dialogs.Answer(mrOk, "Pair");
  ASSERT_TRUE(frame->Save());
  const std::int32_t second = frame->StrategyDetail(1)->Trade->TradeID;
  ASSERT_GT(second, 0);

  frame->PageControl()->setCurrentIndex(1);
  frame->RemoveStrategy();
  EXPECT_EQ(frame->DeletedTradeIds(), (std::vector<std::string>{std::to_string(second)}));
  // The question on closing: Cancel keeps the window, and nothing is deleted.
  dialogs.Answer(mrCancel);
  EXPECT_FALSE(frame->QuerySave());
  EXPECT_EQ(dialogs.shown.back().text, "Do you want to save the changes you made to this Analysis?");
  EXPECT_EQ(frame->DeletedTradeIds().size(), 1u);
  dialogs.Answer(mrYes);
  EXPECT_TRUE(frame->QuerySave());
  EXPECT_TRUE(frame->DeletedTradeIds().empty());
  TTrade gone;
  gone.SetTradeID(second);
  EXPECT_FALSE(gone.LoadResult);
  EXPECT_TRUE(frame->QuerySave());  // nothing left to ask
}

TEST_F(TradeFrameTest, AnsweringNoLeavesTheStoredTradeAsItWas) {
  frame->SetSymbol(Sym("BHP"));
  AddLeg(0, *chain->Option(otCall, 100, kNearDays), 1);
  dialogs.Answer(mrOk, "Single");
  ASSERT_TRUE(frame->Save());
  const std::int32_t id = frame->StrategyDetail(0)->Trade->TradeID;
  AddLeg(0, *chain->Option(otPut, 95, kNearDays), 1);
  ASSERT_TRUE(frame->IsModified());
  dialogs.Answer(mrNo);
  EXPECT_TRUE(frame->QuerySave());
  TOptionTradeDetail stored;
  stored.LoadFromPortfolio(*TOptionStrategies::Create(), id);
  EXPECT_EQ(stored.StoredTransactions->Count(), 1);
}

TEST_F(TradeFrameTest, AFilterLeavesTheCrosstabsOnlyTheOptionsThatPassIt) {
  frame->SetSymbol(Sym("BHP"));
  auto filter = std::make_unique<TOptionFilter>();
  filter->Name = "Near the money";
  filter->Criteria[6] = TFilterCriterion{true, otWithin, 0.05};
  OptionFilterList().Add(std::move(filter));
  frame->SetOptionFilter("Near the money");
  FreeOptionFilterList();
  // 100 and 105 lie within 5% of 102.50, in both months.
  ASSERT_EQ(frame->CallOptions().Count(), 4);
  ASSERT_EQ(frame->PutOptions().Count(), 4);
  for (int i = 0; i < 4; ++i) {
    const double k = frame->CallOptions().GetItem(i)->Strike;
    EXPECT_TRUE(k == 100 || k == 105) << k;
  }
  EXPECT_EQ(frame->CallOptions().Strikes.Count(), 2);
  EXPECT_EQ(frame->CallOptions().UnderlyingSymbol.Symbol, "BHP");
  frame->SetOptionFilter("");
  EXPECT_EQ(frame->CallOptions().Count(), chain->asset.Calls.Count());
}

TEST_F(TradeFrameTest, AStoredStrategyTakesTheFirstPageWithItsNameAndSymbol) {
  auto stored = std::make_unique<TOptionTradeDetail>();
  stored->Trade->Name = "Saved collar";
  stored->Trade->TradeID = 77;
  stored->Trade->Kind = 3;
  stored->Trade->Underlying = Sym("BHP");
  stored->SetAsOfDate(mivo::Today());
  stored->SetModified(true);
  TOptionTradeDetail* raw = stored.get();
  frame->LoadTradeDetail(std::move(stored));
  EXPECT_EQ(frame->GetTradeDetail(), raw);
  EXPECT_EQ(frame->PageControl()->tabText(0).toStdString(), "Saved collar");
  EXPECT_EQ(tables.Captions[0], "Saved collar");
  EXPECT_EQ(frame->Underlying(), &chain->asset);
  EXPECT_EQ(raw->Asset, &chain->asset);
  EXPECT_EQ(raw->Trade->TradeID, 77);  // a first symbol keeps the stored trade
  EXPECT_TRUE(raw->IsModified());       // the flag it came with
  EXPECT_EQ(frame->CrosstabFrames()[0]->TradeDetail(), raw);
  EXPECT_EQ(frame->GetTradeText(), "Strategy 77");
}

}  // namespace
}  // namespace mivo::test
