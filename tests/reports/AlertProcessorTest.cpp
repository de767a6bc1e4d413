// The alert run over securities written through the real data-format plug-in.
#include <gtest/gtest.h>

#include <map>

#include "reports/AlertProcessor.h"
#include "shell/DefaultDatabaseUnit.h"
#include "tests/scanner/TestCriterion.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

const TDateTime kFirst = EncodeDate(2024, 1, 1);

// Records every step; cancels when the given status is shown.
class RecordingProgress : public IAlertProgress {
public:
  void ShowProgress(int Position, const std::string& Status) override {
    positions.push_back(Position);
    statuses.push_back(Status);
    if (Status == cancelAt) cancelled = true;
  }
  bool Cancelled() const override { return cancelled; }
  void Cancel() override { cancelled = true; }
  std::vector<int> positions;
  std::vector<std::string> statuses;
  std::string cancelAt;
  bool cancelled = false;
};

class AlertRun : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    if (!ScannerRegistry().FindItem("Chart", "Alert Test"))
      ScannerRegistry().RegisterItem("Chart", "Alert Test", CreateScannerItem<TTestCriterion>("Chart", "Alert Test"));
    saved = AlertSecuritySource();
    AlertSecuritySource().Database = [] { return TPriceDatabases::DefaultDatabase(false); };
    for (const char* s : {"AAA", "BBB", "CCC", "DDD"}) {
      std::map<int, double> closes;
      for (int d = 0; d < 20; ++d) closes[static_cast<int>(kFirst) + d] = 10 + d;
      WriteSecurity(Location("Default"), s, closes);
    }
    processor.Alerts = &alerts;
    processor.ActivatedAlerts = &activated;
  }
  void TearDown() override {
    AlertSecuritySource() = saved;
    PriceDataFixture::TearDown();
  }
  TTestCriterion& Add(const std::string& symbol, bool active = true, const std::string& dates = "*") {
    auto a = std::make_unique<TAlert>();
    a->SetSymbol(Rec(symbol));
    a->Active = active;
    a->ScannerItem = ScannerRegistry().FindItem("Chart", "Alert Test");
    auto& item = static_cast<TTestCriterion&>(*a->ScannerItem);
    item.Dates = dates;
    alerts.Add(std::move(a));
    return item;
  }
  int Run(RecordingProgress& progress) {
    processor.NewCount = 0;
    processor.ProcessAlerts(progress);
    return processor.NewCount;
  }

  TAlertList alerts;
  TActivatedAlertList activated;
  TAlertProcessor processor;
  TAlertSecuritySource saved;
};

TEST_F(AlertRun, FiresOncePerSymbolCriterionAndDateNewestFirst) {
  Add("AAA");
  Add("BBB");
  RecordingProgress first;
  EXPECT_EQ(Run(first), 2);
  ASSERT_EQ(activated.Count(), 2);
  EXPECT_EQ(activated.GetItem(0)->Symbol.Symbol, "BBB");  // the newest activation comes first
  EXPECT_EQ(activated.GetItem(0)->DateActivated, kFirst + 19);  // the last record's date
  RecordingProgress second;
  EXPECT_EQ(Run(second), 0);
  EXPECT_EQ(activated.Count(), 2);

  // The same criterion with other parameters is another activation.
  Add("AAA", true, IntToStr(static_cast<std::int64_t>(kFirst) + 19) + ";");
  RecordingProgress third;
  EXPECT_EQ(Run(third), 1);
  EXPECT_EQ(activated.Count(), 3);
}

TEST_F(AlertRun, ShowsProgressOnlyForTestedAlerts) {
  struct Case {
    std::vector<bool> active;
    std::vector<int> positions;
  } cases[] = {
      {{true, true, true, true}, {25, 50, 75, 100}},
      {{true, false, true, true}, {25, 75, 100}},
  };
  const char* symbols[] = {"AAA", "BBB", "CCC", "DDD"};
  for (const Case& c : cases) {
    alerts.Clear();
    activated.Clear();
    std::vector<TTestCriterion*> items;
    for (int i = 0; i < 4; ++i) items.push_back(&Add(symbols[i], c.active[static_cast<std::size_t>(i)]));
    RecordingProgress progress;
    Run(progress);
    EXPECT_EQ(progress.positions, c.positions);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(items[static_cast<std::size_t>(i)]->SeenBars > 0, c.active[static_cast<std::size_t>(i)]) << i;
  }
}

TEST_F(AlertRun, AsksForMoreBarsThanThereAreAndGetsTheHistory) {
  TTestCriterion& item = Add("AAA");
  item.Bars = 50;
  RecordingProgress progress;
  Run(progress);
  EXPECT_EQ(item.SeenBars, 20);
  ASSERT_EQ(item.SeenPrices.size(), 20u);
  EXPECT_EQ(item.SeenPrices.front().Date, kFirst);
  EXPECT_EQ(item.SeenPrices.back().Close, 29);
}

TEST_F(AlertRun, CancelOnTheThirdAlertKeepsWhatWasFound) {
  Add("AAA");
  Add("BBB");
  TTestCriterion& third = Add("CCC");
  Add("DDD");
  RecordingProgress progress;
  progress.cancelAt = "CCC/Chart:Alert Test";
  EXPECT_EQ(Run(progress), 2);
  EXPECT_EQ(third.SeenBars, 0);  // not evaluated
  EXPECT_EQ(activated.Count(), 2);
  EXPECT_TRUE(progress.cancelled);
}

TEST_F(AlertRun, NoDefaultDatabaseCancels) {
  Add("AAA");
  AlertSecuritySource().Database = [] { return static_cast<TMIVODatabase*>(nullptr); };
  RecordingProgress progress;
  EXPECT_EQ(Run(progress), 0);
  EXPECT_TRUE(progress.cancelled);
  EXPECT_TRUE(progress.positions.empty());
}

// A criterion that fails while it evaluates.
class TThrowingCriterion : public TTestCriterion {
public:
  bool EvaluatePriceData(const TMIVOPriceDataRecordArray&, int, const std::string&, TDateTime,
                         std::string&) override {
    throw std::runtime_error("bad item");
  }

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override { return std::make_unique<TThrowingCriterion>(); }
};

TEST_F(AlertRun, AnErrorOfAnItemEndsTheRunKeepingTheActivations) {
  Add("AAA");
  auto a = std::make_unique<TAlert>();
  a->SetSymbol(Rec("BBB"));
  a->ScannerItem = CreateScannerItem<TThrowingCriterion>("Chart", "Alert Test");
  alerts.Add(std::move(a));
  TTestCriterion& after = Add("CCC");
  RecordingProgress progress;
  EXPECT_EQ(Run(progress), 1);
  EXPECT_EQ(processor.ErrorText, "bad item");
  EXPECT_TRUE(progress.cancelled);
  EXPECT_EQ(after.SeenBars, 0);
}

}  // namespace
}  // namespace mivo::test
