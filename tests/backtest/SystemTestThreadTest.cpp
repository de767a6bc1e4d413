// The back-test run on its worker thread, driven without a window: weekday
// bars with gaps held in memory, the test criterion kind as the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backtest/PriceStops.h"
#include "backtest/SystemTestThread.h"
#include "backtest/TradingSystems.h"
#include "scanner/ABCScannerItems.h"
#include "base/MainThreadDispatcher.h"
#include "tests/backtest/BacktestFixture.h"
#include "tests/backtest/SystemTestRunFixture.h"

namespace mivo::test {
namespace {

TEST_F(SystemTestRun, AWeekendAloneProcessesNoDayButReportsBoth) {
  test.StartDate = monday - 2;  // Saturday
  test.EndDate = monday - 1;    // Sunday
  source.Add("BHP", monday, 10, 11, 9, 10);
  TSystemTestThread run(test, System("*", 0), &window, source);
  RunToEnd(run);
  EXPECT_EQ(source.reads, 0);
  // The window's reports come at most 20 times a second; the first is at once.
  ASSERT_FALSE(window.progress.empty());
  EXPECT_EQ(window.progress.front(), 0);  // each day reports before it becomes the current one
  EXPECT_LE(window.progress.size(), 2u);
  EXPECT_TRUE(window.ended);
  EXPECT_EQ(test.AllTrades.Count(), 0);
}

TEST_F(SystemTestRun, ProgressOfATestOfOneDayIsWhole) {
  EXPECT_EQ(TSystemTestThread::ProgressPercent(monday, monday, monday), 100);
  EXPECT_EQ(TSystemTestThread::ProgressPercent(monday + 1, monday, monday + 4), 25);
  EXPECT_EQ(TSystemTestThread::ProgressPercent(monday + 1, monday, monday + 8), 12);  // 12.5 to the even neighbour
}

TEST_F(SystemTestRun, AnEntryAtTheCloseIsStoppedTheNextDayAndTheAccountMovesByItsProfit) {
  test.StartDate = monday;
  test.EndDate = monday + 4;
  test.Rules.Brokerage = DoubleToCurrency(10);
  source.Add("BHP", monday, 3.30, 3.40, 3.20, 3.30);      // entry day: its low is below the stop
  source.Add("BHP", monday + 1, 3.30, 3.35, 3.25, 3.30);  // quiet
  // Wednesday has no bar.
  source.Add("BHP", monday + 3, 3.20, 3.25, 2.10, 2.20);  // stopped at 2.30
  TSystemTestThread run(test, System(Day(monday), 1.0), &window, source);
  RunToEnd(run);
  ASSERT_EQ(test.AllTrades.Count(), 1);
  const TSystemTrade& trade = *test.AllTrades.GetItem(0);
  EXPECT_EQ(trade.SharesBought, 303);  // 10 % of 10000 at 3.30
  EXPECT_DOUBLE_EQ(trade.EntryPrice, 3.30);
  EXPECT_EQ(std::trunc(trade.ExitData.TradeDate), std::trunc(monday + 3));
  EXPECT_DOUBLE_EQ(trade.ExitPrice, 2.30);
  EXPECT_NEAR(test.Accountbalance - 10000, trade.GetNetProfit(), 1e-6);
  EXPECT_NEAR(test.Profit, trade.GetNetProfit(), 1e-6);
  EXPECT_EQ(window.progress.back(), 100);
}

// Entries the rules gave but a money setting refused, every one of them:
// the run names that setting instead of ending with an empty listing.
TEST_F(SystemTestRun, ARunWhoseEveryEntryASettingRefusedNamesTheSetting) {
  struct Case {
    const char* name;
    std::function<void(TSystemTest&)> set;
    std::string says;  // empty: trades and no message
  };
  const Case cases[] = {
      {"as set", [](TSystemTest&) {}, ""},
      {"minimum trade value", [](TSystemTest& t) { t.MinimumTradeValue = DoubleToCurrency(5000); },
       "the trade was worth less than the \"Minimum Trade Value ($):\""},
      {"sizing", [](TSystemTest& t) { t.Rules.SharePercentage = 0.01; },
       "the \"Trade Sizing:\" share of the account balance did not buy one share"},
      {"brokerage", [](TSystemTest& t) { t.Rules.Brokerage = DoubleToCurrency(6000); },
       "one share and the brokerage cost more than the account balance (\"Opening Account Balance:\", "
       "\"Brokerage (per trade):\")"},
      {"minimum balance", [](TSystemTest& t) { t.Rules.MinimumAccountBalance = 10000; },
       "the account balance was not above the \"Minimum Account Balance:\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSystemTest t;
    Fund(t);
    t.Rules.UseAvailableBalance = true;
    t.StartDate = monday;
    t.EndDate = monday + 2;
    c.set(t);
    source.records.clear();
    for (int d = 0; d < 3; ++d) source.Add("BHP", monday + d, 20, 21, 19, 20);
    messages.clear();
    TSystemTestThread run(t, System("*", 0), &window, source);
    RunToEnd(run);
    if (c.says.empty()) {
      EXPECT_GT(t.AllTrades.Count(), 0);
      EXPECT_TRUE(messages.empty());
    } else {
      EXPECT_EQ(t.AllTrades.Count(), 0);
      EXPECT_EQ(messages, (std::vector<std::string>{"The entry rules gave 3 entries, but no trade was entered: " +
                                                    c.says + "."}));
    }
  }
}

TEST_F(SystemTestRun, AnEntryAtTheOpenIsStoppedTheSameDayByTheSecondPass) {
  test.StartDate = monday;
  test.EndDate = monday + 1;
  source.Add("BHP", monday, 3.30, 3.40, 2.10, 2.20);
  TSystemTestThread run(test, System(Day(monday), 1.0, mdfFirst), &window, source);
  RunToEnd(run);
  ASSERT_EQ(test.AllTrades.Count(), 1);
  const TSystemTrade& trade = *test.AllTrades.GetItem(0);
  EXPECT_EQ(std::trunc(trade.ExitData.TradeDate), std::trunc(monday));
  EXPECT_DOUBLE_EQ(trade.ExitPrice, 2.30);
}

TEST_F(SystemTestRun, AutoRunEndsYesterdayAndStillDividesByTheEndDate) {
  const TDateTime today = std::trunc(Now());
  test.AutoRun = true;
  test.StartDate = today - 9;
  test.EndDate = today + 20;
  for (int d = -12; d <= 1; ++d) source.Add("BHP", today + d, 10, 11, 9, 10);
  TSystemTestThread run(test, System("", 0), &window, source);
  RunToEnd(run);
  TDateTime lastWeekday = today - 1;
  while (DayOfWeek(lastWeekday) == 1 || DayOfWeek(lastWeekday) == 7) lastWeekday -= 1;
  EXPECT_EQ(source.lastDay, lastWeekday);
  EXPECT_LT(window.progress.back(), 100);
  EXPECT_EQ(test.AllTrades.Count(), 0);  // a rule without dates never holds
}

// A stop that asks for more bars the longer its trade is held and keeps the
// windows it is shown: the run reads its records ahead in blocks of days, and
// a window longer than a block holds is read on its own.
class TWindowStop : public TSystemStop {
public:
  explicit TWindowStop(std::uint8_t Code) : TSystemStop(Code) {}
  bool CheckStop(TSystemTrade&, TStopData&, const TPriceBarArray& Prices, int Index) override {
    Seen().push_back({Prices.front().Date, Prices[static_cast<std::size_t>(Index)].Date, Index + 1});
    return false;
  }
  int GetLookbackBars(const TSystemTrade* Trade) const override {
    return Trade ? static_cast<int>(std::trunc(Trade->CurrentDate) - std::trunc(Trade->EntryData.TradeDate)) + 2 : 3;
  }
  struct TWindow {
    TDateTime First, Last;
    int Count;
  };
  static std::vector<TWindow>& Seen() {
    static std::vector<TWindow> seen;
    return seen;
  }

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TWindowStop>(StopType); }
};

TEST_F(SystemTestRun, StopWindowsAcrossBlocksOfDaysAndLongerThanABlock) {
  constexpr std::uint8_t kWindowStopCode = 250;
  TSystemStopList::RegisterStopKind(kWindowStopCode, [](std::uint8_t c) { return std::make_unique<TWindowStop>(c); });
  test.StartDate = monday;
  test.EndDate = monday + 200;
  std::vector<TDateTime> days;
  for (TDateTime d = monday - 30; d <= monday + 200; d += 1)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7 && d != monday + 50) {
      source.Add("BHP", d, 10, 11, 9, 10);
      days.push_back(d);
    }
  TWindowStop::Seen().clear();
  TSystemTestThread run(test, System(Day(monday), [](TTradingSystem& s) { s.LongStops.AddNewStop(kWindowStopCode); }),
                        &window, source);
  RunToEnd(run);
  ASSERT_EQ(test.AllTrades.Count(), 1);
  const std::vector<TWindowStop::TWindow>& seen = TWindowStop::Seen();
  ASSERT_FALSE(seen.empty());
  TDateTime held = 0;  // the trade's current date before the check
  for (const TWindowStop::TWindow& w : seen) {
    // The newest bar is the day's; the window the trade's lookback on the
    // day before (its current date then) plus two, back over the records.
    const auto last = std::find(days.begin(), days.end(), w.Last);
    ASSERT_NE(last, days.end());
    const int asked = static_cast<int>(std::trunc(held == 0 ? monday : held) - std::trunc(monday)) + 2;
    const auto first = last - std::min<std::ptrdiff_t>(asked - 1, last - days.begin());
    EXPECT_EQ(w.First, *first) << "window ending " << w.Last - monday;
    EXPECT_EQ(w.Count, static_cast<int>(last - first) + 1) << "window ending " << w.Last - monday;
    held = w.Last;
  }
  EXPECT_GE(seen.back().Count, 100);  // longer than a block of days
  EXPECT_EQ(seen.back().Last, days.back());
}

TEST_F(SystemTestRun, NoSecondTradeWithoutSimultaneousTradesAndNoEntryAtAZeroPrice) {
  test.StartDate = monday;
  test.EndDate = monday + 1;
  source.Add("BHP", monday, 10, 11, 9, 10);
  source.Add("BHP", monday + 1, 10, 11, 9, 10);
  TSymbolRec bad;
  bad.Symbol = "BAD";
  source.securities.push_back(bad);
  source.Add("BAD", monday, 0, 0, 0, 0);
  TSystemTestThread run(test, System("*", 0), &window, source);
  RunToEnd(run);
  ASSERT_EQ(test.AllTrades.Count(), 1);
  EXPECT_EQ(test.AllTrades.GetItem(0)->Security.Symbol, "BHP");
}

TEST_F(SystemTestRun, NoSecuritiesIsReportedThroughTheMainThread) {
  source.securities.clear();
  test.SearchGroupName = "Banks";
  test.StartDate = monday;
  test.EndDate = monday;
  std::vector<bool> onMain;
  SetDialogHandler([&](const TDialogRequest& r) {
    messages.push_back(r.text);
    onMain.push_back(TMainThreadDispatcher::Instance().IsMainThread());
    return TDialogAnswer{};
  });
  TSystemTestThread run(test, System("*", 0), &window, source);
  RunToEnd(run);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Unable to load securities for Banks.\rPlease ensure that the quote list exists, and that your symbols are "
            "up to date.");
  EXPECT_EQ(onMain, std::vector<bool>{true});
  EXPECT_TRUE(window.ended);
}

TEST_F(SystemTestRun, AnErrorEndsTheRunWithItsMessageOnTheMainThread) {
  test.StartDate = monday;
  test.EndDate = monday + 4;
  source.failure = "disk gone";
  std::vector<bool> onMain;
  SetDialogHandler([&](const TDialogRequest& r) {
    messages.push_back(r.text);
    onMain.push_back(TMainThreadDispatcher::Instance().IsMainThread());
    return TDialogAnswer{};
  });
  TSystemTestThread run(test, System("*", 0), &window, source);
  RunToEnd(run);
  EXPECT_EQ(messages, std::vector<std::string>{"An unexpected error occurred during system test. The error which "
                                               "occurred is: disk gone"});
  EXPECT_EQ(onMain, std::vector<bool>{true});
  EXPECT_EQ(source.reads, 1);
  EXPECT_TRUE(window.ended);
}

TEST_F(SystemTestRun, PauseWaitsAtACheckPointAndStartResumesTheRun) {
  test.StartDate = monday;
  test.EndDate = monday + 400;
  for (int d = 0; d <= 400; ++d)
    if (DayOfWeek(monday + d) != 1 && DayOfWeek(monday + d) != 7) source.Add("BHP", monday + d, 10, 11, 9, 10);
  TSystemTestThread run(test, System("*", 0), &window, source);
  TSystemTestThread* self = &run;
  // The window hears of the run at most every 50 ms; a report that keeps the
  // run waiting longer than that lets the window hear of the next day too.
  const auto waitPastTheSpacing = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
  int pausedAt = -1;
  // It pauses on the tenth day, by when the run holds its one trade.
  window.onProgress = [&](TSystemTest& t) {
    if (pausedAt >= 0) return;
    if (t.CurrentDate >= monday + 10) {
      pausedAt = static_cast<int>(window.progress.size());
      self->Pause();
    } else {
      waitPastTheSpacing();
    }
  };
  run.Start();
  // Serve the worker until it pauses: then it asks nothing more.
  while (pausedAt < 0) TMainThreadDispatcher::Instance().ProcessPending();
  while (!run.WaitingAtCheckPoint()) TMainThreadDispatcher::Instance().ProcessPending();
  const std::size_t whilePaused = window.progress.size();
  {
    std::lock_guard<std::mutex> g(run.TestLock());  // the trades may be read under the lock
    EXPECT_EQ(test.AllTrades.Count(), 1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  TMainThreadDispatcher::Instance().ProcessPending();
  EXPECT_EQ(window.progress.size(), whilePaused);
  EXPECT_TRUE(run.Running());

  // Start resumes the same run from the day it paused on; Stop then ends it before the end date, without a message.
  const TDateTime pausedOn = test.CurrentDate;
  window.onProgress = [&](TSystemTest& t) {
    if (t.CurrentDate >= pausedOn + 5) self->Stop();
    else waitPastTheSpacing();
  };
  waitPastTheSpacing();  // so the window hears of the first day after the pause
  run.Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (run.Running() && std::chrono::steady_clock::now() < deadline) {
    TMainThreadDispatcher::Instance().ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool resumed = !run.Running();
  if (!resumed) run.Stop();
  ServeToEnd(run);
  ASSERT_TRUE(resumed) << "the paused run did not go on after Start";
  EXPECT_GE(test.CurrentDate, pausedOn + 5);
  EXPECT_LE(test.CurrentDate, pausedOn + 6);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(window.ended);
}

// A long waiting one day for 5 cents above the signal day's high (10.05):
// the next weekday fills at its open above the level, at the level when its
// high reaches it, or drops the entry; a security without Tuesday's bar
// waits for Wednesday. As an immediate entry the rule never fills.
TEST_F(SystemTestRun, AWaitingEntryFillsAtTheOpenOrTheLevelOrIsDropped) {
  test.StartDate = monday;
  test.EndDate = monday + 4;
  source.securities.clear();
  for (const char* symbol : {"OPEN", "LEVEL", "MISS", "GAP"}) {
    AddSecurity(symbol);
    source.Add(symbol, monday, 9.80, 10.00, 9.70, 9.90);
  }
  source.Add("OPEN", monday + 1, 10.20, 10.30, 10.10, 10.25);
  source.Add("LEVEL", monday + 1, 10.00, 10.10, 9.90, 10.00);
  source.Add("MISS", monday + 1, 9.90, 10.00, 9.80, 9.95);
  source.Add("GAP", monday + 2, 10.10, 10.20, 10.00, 10.10);  // no Tuesday
  auto shape = [](int wait) {
    return [wait](TTradingSystem& s) {
      s.LongEntryAction.PriceField = mdfHighLow;
      s.LongEntryAction.Points = 5;
      s.LongEntryAction.PointType = 0;
      s.LongEntryAction.MinDaysToWait = wait;
    };
  };
  {
    TSystemTestThread run(test, System(Day(monday), shape(1)), &window, source);
    RunToEnd(run);
  }
  ASSERT_EQ(test.AllTrades.Count(), 3);
  ASSERT_NE(TradeOf("OPEN"), nullptr);
  EXPECT_DOUBLE_EQ(TradeOf("OPEN")->EntryPrice, 10.20);
  EXPECT_EQ(TradeOf("OPEN")->EntryData.TradeDate, monday + 1);
  ASSERT_NE(TradeOf("LEVEL"), nullptr);
  EXPECT_NEAR(TradeOf("LEVEL")->EntryPrice, 10.05, 1e-9);
  EXPECT_EQ(TradeOf("MISS"), nullptr);
  ASSERT_NE(TradeOf("GAP"), nullptr);
  EXPECT_EQ(TradeOf("GAP")->EntryData.TradeDate, monday + 2);
  EXPECT_DOUBLE_EQ(TradeOf("GAP")->EntryPrice, 10.10);
  EXPECT_EQ(test.PendingEntries.Count(), 0);

  TSystemTest immediate;
  Fund(immediate);
  immediate.StartDate = monday;
  immediate.EndDate = monday + 4;
  TSystemTestThread run(immediate, System(Day(monday), shape(0)), nullptr, source);
  RunToEnd(run);
  EXPECT_EQ(immediate.AllTrades.Count(), 0);
}

// A waiting entry ready from the second to the third day after its signal,
// with no bar on either, is dropped on the fourth instead of filling.
TEST_F(SystemTestRun, AWaitingEntryPastItsLastDayIsDropped) {
  test.StartDate = monday;
  test.EndDate = monday + 4;
  source.Add("BHP", monday, 9.80, 10.00, 9.70, 9.90);
  source.Add("BHP", monday + 1, 9.80, 10.00, 9.70, 9.90);
  source.Add("BHP", monday + 4, 10.20, 10.30, 10.10, 10.25);  // would fill at its open
  auto shape = [](TTradingSystem& s) {
    s.LongEntryAction.MinDaysToWait = 2;
    s.LongEntryAction.MaxDaysToWait = 3;
  };
  TSystemTestThread run(test, System(Day(monday), shape), &window, source);
  RunToEnd(run);
  EXPECT_EQ(test.AllTrades.Count(), 0);
  EXPECT_EQ(test.PendingEntries.Count(), 0);
}

// An exit found on Monday that waits two days closes on Wednesday: at
// Wednesday's close, or at Monday's close bounded by Wednesday's range when
// the exit prices from the signal day.
TEST_F(SystemTestRun, AnExitFoundOnMondayWaitingTwoDaysClosesOnWednesday) {
  const TDateTime friday = monday - 3;
  source.Add("BHP", friday, 10, 10.5, 9.5, 10);
  source.Add("BHP", monday, 10.5, 11.2, 10.4, 11.0);
  source.Add("BHP", monday + 1, 10.8, 10.9, 10.6, 10.7);
  source.Add("BHP", monday + 2, 10.2, 10.8, 9.9, 10.5);
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    TSystemTest t;
    Fund(t);
    t.StartDate = friday;
    t.EndDate = monday + 4;
    auto shape = [&](TTradingSystem& s) {
      auto rule = CreateScannerItem<TTestCriterion>("Chart", "Test Rule");
      rule->Dates = Day(monday);
      rule->Note = "Monday's exit";
      s.LongExitCriteria.ScanItems.Add(std::move(rule));
      s.LongExitAction.MinDaysToWait = 2;
      s.LongExitAction.EnterExitLevel = static_cast<std::uint8_t>(level);
      s.LongExitAction.PriceField = mdfLast;
    };
    TSystemTestThread run(t, System(Day(friday), shape), nullptr, source);
    RunToEnd(run);
    ASSERT_EQ(t.AllTrades.Count(), 1);
    const TSystemTrade& trade = *t.AllTrades.GetItem(0);
    EXPECT_EQ(trade.ExitData.TradeDate, monday + 2);
    EXPECT_DOUBLE_EQ(trade.ExitPrice, level == 0 ? 10.8 : 10.5);
    EXPECT_EQ(trade.ExitType, "Monday's exit");
    EXPECT_EQ(t.PendingExits.Count(), 0);
    EXPECT_NEAR(t.Accountbalance - 10000, trade.GetNetProfit(), 1e-6);
  }
}

// With simultaneous trades off, neither a second long nor a short opens on
// a security that already has an open trade.
TEST_F(SystemTestRun, NoSecondTradeInEitherDirection) {
  test.StartDate = monday;
  test.EndDate = monday + 2;
  for (int d = 0; d <= 2; ++d) source.Add("BHP", monday + d, 10, 11, 9, 10);
  auto shape = [](TTradingSystem& s) {
    auto rule = CreateScannerItem<TTestCriterion>("Chart", "Test Rule");
    s.ShortEntryCriteria.ScanItems.Add(std::move(rule));
  };
  TSystemTestThread run(test, System("*", shape), &window, source);
  RunToEnd(run);
  ASSERT_EQ(test.AllTrades.Count(), 1);
  EXPECT_TRUE(test.AllTrades.GetItem(0)->Long);
}

// With a window of three bars (a stop asks for them) entries still open only
// on days the security traded: on Wednesday (no bar) the window ends on
// Tuesday, which was judged on its own day.
TEST_F(SystemTestRun, AnEntryNeedsABarOfTheDayEvenWithALongerWindow) {
  test.StartDate = monday;
  test.EndDate = monday + 3;
  test.Rules.AllowSimultaneousTrades = true;
  for (int d : {0, 1, 3}) source.Add("BHP", monday + d, 10, 11, 9, 10);
  auto shape = [](TTradingSystem& s) {
    auto* stop = static_cast<TTestStop*>(s.LongStops.GetItem(s.LongStops.AddNewStop(stPriceStopLoss)));
    stop->Bars = 3;
    stop->Level = 100;  // never reached
  };
  TSystemTestThread run(test, System("*", shape), &window, source);
  RunToEnd(run);
  ASSERT_EQ(test.AllTrades.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(test.AllTrades.GetItem(i)->EntryData.TradeDate, monday + 2);
}

// A trade whose strategy has a trailing stop carries the keys of the lines it
// follows, and the stop can close it inside the run.
TEST_F(SystemTestRun, APercentageTrailingStopClosesATradeInTheRun) {
  RegisterPriceStops();
  test.StartDate = monday;
  test.EndDate = monday + 4;
  source.Add("BHP", monday, 10, 10.5, 9.8, 10);
  source.Add("BHP", monday + 1, 10, 11.2, 10, 11);
  source.Add("BHP", monday + 2, 11, 12.2, 11, 12);
  source.Add("BHP", monday + 3, 11.5, 11.6, 10.5, 11);
  auto shape = [](TTradingSystem& s) {
    TSystemStop* stop = s.LongStops.GetItem(s.LongStops.AddNewStop(stPercentageTrailingStop));
    stop->SetParamsAsString("\"Percentage=10\",\"Add/Subtract Using=2\",");
  };
  TSystemTestThread run(test, System(Day(monday), shape), &window, source);
  RunToEnd(run);
  ASSERT_EQ(test.AllTrades.Count(), 1);
  const TSystemTrade& trade = *test.AllTrades.GetItem(0);
  EXPECT_EQ(trade.ExitData.TradeDate, monday + 3);
  EXPECT_NEAR(trade.ExitPrice, 10.8, 1e-9);
  EXPECT_EQ(trade.ExitType, "Percentage Trailing Stop ");
  EXPECT_NE(trade.ChartIndicators.find("|\"SeriesName="), std::string::npos) << trade.ChartIndicators;
}

// An entry on a confirmed ABC formation at the ABC level: the day gaps above
// the formation's limit (C 10 + 25% of A 8 to B 15 = 11.75) and trades back
// to it, so the trade is priced at the limit and carries the formation.
TEST_F(SystemTestRun, AnABCEntryAtTheABCLevelIsPricedAtTheLimitAndCarriesTheFormation) {
  RegisterABCScannerItem();
  const TDateTime start = monday - 7;  // A on Wednesday, B on Friday, C on Tuesday
  const double bars[][2] = {{12, 11}, {11, 10}, {10, 8}, {12, 9}, {15, 11}, {14, 12}, {13, 10}};
  const TDateTime days[] = {start, start + 1, start + 2, start + 3, start + 4, monday, monday + 1};
  for (int i = 0; i < 7; ++i) source.Add("BHP", days[i], bars[i][1], bars[i][0], bars[i][1], bars[i][0]);
  source.Add("BHP", monday + 2, 12.2, 13.5, 11.5, 13.2);
  test.StartDate = monday + 2;
  test.EndDate = monday + 2;
  auto shape = [](TTradingSystem& s) {
    s.LongEntryAction.EnterExitLevel = 2;
    s.LongEntryAction.PriceField = mdfHighLow;
    s.LongEntryAction.Points = 5;
    s.LongEntryAction.PointType = 0;
    auto abc = CreateScannerItem<TABCScannerItem>("HiLites", "ABC Points");
    abc->ConfirmedCOnly = true;
    abc->IncludeOpenOutsideLimitTrades = true;
    s.LongEntryCriteria.ScanItems.Add(std::move(abc));
  };
  TSystemTestThread run(test, System(Day(monday + 2), shape), &window, source);
  RunToEnd(run);
  ASSERT_EQ(test.AllTrades.Count(), 1);
  const TSystemTrade& trade = *test.AllTrades.GetItem(0);
  EXPECT_DOUBLE_EQ(trade.EntryPrice, 11.75);
  EXPECT_TRUE(trade.HasABCRecord());
  EXPECT_DOUBLE_EQ(trade.ABCFormation.CDate, monday + 1);
  EXPECT_DOUBLE_EQ(trade.ABCFormation.APrice, 8);
  EXPECT_DOUBLE_EQ(trade.ABCFormation.BPrice, 15);
  EXPECT_DOUBLE_EQ(trade.ABCFormation.CPrice, 10);
  EXPECT_DOUBLE_EQ(trade.ABCEntryPercent, 25);
}

}  // namespace
}  // namespace mivo::test
