#pragma once
// A temporary program folder, message boxes answered and recorded, the test
// stop kind and the test criterion kind registered, and small makers of bars
// and trades for the back-test tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backtest/SystemStops.h"
#include "backtest/SystemTrades.h"
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "scanner/ScannerItems.h"
#include "tests/backtest/TestStop.h"
#include "tests/scanner/TestCriterion.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

class BacktestFixture : public ::testing::Test {
protected:
  void SetUp() override {
    SetMainProgramFolder(dir.Path());
    RegisterTestStops();
    ScannerRegistry().RegisterItem("Chart", "Test Rule", CreateScannerItem<TTestCriterion>("Chart", "Test Rule"));
    previousDialog = SetDialogHandler([this](const TDialogRequest& r) {
      messages.push_back(r.text);
      return TDialogAnswer{};
    });
  }
  void TearDown() override {
    SetDialogHandler(previousDialog);
    SetMainProgramFolder({});
  }

  std::string PathOf(const std::string& name) const { return (dir / name).string(); }

  // The names of an object's properties, in order.
  static std::vector<std::string> Keys(const TObjectFilerObject& o) {
    std::vector<std::string> keys;
    for (int i = 0; i < o.Properties().Count(); ++i) keys.push_back(o.Properties().GetItem(i)->Name());
    return keys;
  }
  static std::vector<std::string> Children(const TObjectFilerObject& o) {
    std::vector<std::string> names;
    for (int i = 0; i < o.Objects().Count(); ++i) names.push_back(o.Objects().GetItem(i)->Name());
    return names;
  }

  static TPriceBar Bar(TDateTime date, double open, double high, double low, double close) {
    TPriceBar b;
    b.Date = date;
    b.Open = open;
    b.High = high;
    b.Low = low;
    b.Close = close;
    b.Volume = 1000;
    return b;
  }
  // A trade of `shares` entered on `date` at `price`, brokerage per side `brokerage`.
  static std::unique_ptr<TSystemTrade> Trade(TDateTime date, double price, int shares, double brokerage,
                                             bool isLong = true) {
    auto t = std::make_unique<TSystemTrade>();
    t->EntryData.TradeDate = date;
    t->EntryData.PriceField = mdfFirst;
    t->EntryPrice = price;
    t->SharesBought = shares;
    t->Brokerage = brokerage;
    t->Long = isLong;
    t->Security.Symbol = "BHP";
    t->Security.Exchange = "ASX";
    t->Security.Occurrence = 1;
    return t;
  }

  // A stop set up for a trade with the window ending at index, and one check on a bar.
  static TStopData Start(TSystemStop& stop, TSystemTrade& trade, const TPriceBarArray& bars, int index) {
    TStopData data(stop.StopType, stop.ValueCount);
    stop.InitialiseForTrade(trade, data, bars, index);
    return data;
  }
  static bool Check(TSystemStop& stop, TSystemTrade& trade, TStopData& data, const TPriceBar& bar) {
    trade.ExitPrice = 0;
    trade.ExitAtOpen = false;
    return stop.CheckStop(trade, data, {bar}, 0);
  }

  TempDir dir;
  std::vector<std::string> messages;
  TDialogHandler previousDialog;
};

}  // namespace mivo::test
