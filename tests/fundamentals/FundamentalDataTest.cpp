// The fundamentals access object over a fixture database: item histories
// under the display settings, request lengths, broker consensus, criterion
// texts, the remote-servers question, and the figures the fundamental
// indicators draw (the Price/Earnings pane's steps).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "indicators/FundamentalIndicators.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/fundamentals/FundFixture.h"

namespace mivo {
namespace {

class AccessObject : public test::FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    Run(test::kBhpFigures);
    data.SetSymbolParts("BHP", "ASX", 0);
  }
  void TearDown() override {
    KelvarnSettings()->SetFundDataType("Annual");
    KelvarnSettings()->SetFundYearsToDisplay(5);
    FundFixture::TearDown();
  }
  std::vector<std::string> Years(std::int32_t Item) {
    TMemoryData t;
    data.LoadItemHistory(t, Item);
    std::vector<std::string> out;
    for (int r = 0; r < t.RecordCount(); ++r) out.push_back(t.AsString(r, "DataYear"));
    return out;
  }
  TFundamentalData data;
};

TEST_F(AccessObject, ItemHistoryFollowsTheDisplaySettings) {
  struct TCase {
    const char* DataType;
    int Years;
    std::vector<std::string> Expected;
  };
  const std::vector<TCase> cases = {
      {"Annual", 5, {"22", "24"}},
      {"Annual", -5, {"22", "24"}},  // the magnitude counts
      {"Annual", 8, {"19", "22", "24"}},
      {"Interim", 5, {"25 (i1)", "25 (q3)", "25 (q4)"}},
      {"All", 5, {"22", "24"}},  // annual rows, unlabelled
  };
  ASSERT_EQ(data.Info.IssuerId, 10);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.DataType) + " " + std::to_string(c.Years));
    KelvarnSettings()->SetFundDataType(c.DataType);
    KelvarnSettings()->SetFundYearsToDisplay(c.Years);
    EXPECT_EQ(Years(2180), c.Expected);
  }
  // A year of annual type 2 starts in July: its July quarter is the first, January's six months the second.
  Run("insert into tblSecurityIssuers values (11, 'Other', 1, 'B1', 2, 'AUS', 1);"
      "insert into tblSecuritySymbols values (101, 5, 'OTH', 0, 2, 11, 'OTH', 1);"
      "insert into tblFundamentalPeriods values (7, 2, 3, 2025, 1, 45839.0, 45930.0), (8, 2, 2, 2025, 2, 45658.0, 45838.0);"
      "insert into tblFundamentalReports values (17, 11, 7, 45950.0, 1, null), (18, 11, 8, 45900.0, 1, null);"
      "insert into tblFundamentalKeys values (17, 95, 2180, 1.0), (18, 95, 2180, 2.0);");
  data.SetSymbolParts("OTH", "ASX", 0);
  KelvarnSettings()->SetFundDataType("Interim");
  EXPECT_EQ(Years(2180), (std::vector<std::string>{"25 (i2)", "25 (q1)"}));
}

TEST_F(AccessObject, WorkerThreadsReadFiguresSideBySide) {
  TFundamentalFiguresSource figures;
  std::atomic<int> good{0}, ready{0};
  std::vector<std::thread> workers;
  // No data module yet: the first calls of all threads come at once.
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      ++ready;
      while (ready < 4) std::this_thread::yield();
      for (int i = 0; i < 25; ++i) {
        auto series = figures.CreateItemSeries("BHP;ASX;0", 2180);
        good += series != nullptr;
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(good, 100);
  EXPECT_TRUE(log.empty());
}

TEST_F(AccessObject, RequestLengthsBrokerConsensusAndAnnualOnlyRows) {
  for (auto [type, number, months] : {std::tuple{"Years", 3, 36}, std::tuple{"Months", 3, 3}, std::tuple{"Years", -2, 24}}) {
    KelvarnSettings()->SetFundRequestType(type);
    KelvarnSettings()->SetFundRequestNumber(number);
    EXPECT_EQ(TFundamentalData::GetRequestMonths(), months) << type << " " << number;
  }
  for (auto [consensus, expected] : {std::pair{5.5, -1.0}, std::pair{0.5, -1.0}, std::pair{2.0, 2.0}}) {
    Run("delete from tblBrokerRecommendations; insert into tblBrokerRecommendations values (10, 1, " +
        std::to_string(consensus) + ", 'Hold', 46000.0);");
    const TBrokerRec rec = data.GetBrokerRecommendation();
    EXPECT_DOUBLE_EQ(rec.RecCon, expected) << consensus;
    EXPECT_EQ(rec.RecTxt, expected < 0 ? "" : "Hold");
  }
  // Interim, annual, interim: the third is annual - first interim + second interim; a leading interim is dropped.
  const auto rows = SelectSeriesRows({{1, 0, 1.0, 0, 6, false}, {2, 0, 10.0, 0, 12, true}, {3, 0, 2.5, 0, 6, false}},
                                     true);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0].Value, 10.0);
  EXPECT_DOUBLE_EQ(rows[1].Value, 11.5);
  EXPECT_EQ(SelectSeriesRows({{1, 0, 1.0, 0, 6, false}, {2, 0, 10.0, 0, 12, true}}, false).size(), 2u);
}

TEST_F(AccessObject, ComparisonListsAreWholeNumbersOnly) {
  TMemoryData t;
  data.LoadComparison(t, {2180}, {10});
  EXPECT_GT(t.RecordCount(), 0);
  data.LoadComparison(t, {}, {});  // "-1" for an empty list: no rows, no error
  EXPECT_EQ(t.RecordCount(), 0);
}

TEST_F(AccessObject, CriterionTexts) {
  EXPECT_EQ(data.GetCriteriaText(1), "Growth is 1.235 m. against 2.500 m.: PASS");
  EXPECT_EQ(data.GetCriteriaText(2), "A FAST GROWER company");
  EXPECT_EQ(data.GetCriteriaText(3), "No place-holders here");
  EXPECT_EQ(data.GetCriteriaText(99), "");
  EXPECT_EQ(ShortenValueText("2500000000"), "2.500 b.");
  EXPECT_EQ(ShortenValueText("12.5"), "12.500");
  EXPECT_EQ(ShortenValueText("n/a"), "n/a");
}

TEST_F(AccessObject, TheRemoteServersQuestionRemembersTheAnswer) {
  std::string asked;
  struct TCase {
    bool Yes, Ticked;
    TDataUpdateType After;
  };
  for (const TCase& c : {TCase{true, true, duAuto}, TCase{false, true, duNone}, TCase{true, false, duAsk}}) {
    KelvarnSettings()->SetOldFundDataUpdateType(duAsk);
    TFundamentalData::AskHook = [&](const std::string& Text, bool& Ticked) {
      asked = Text;
      Ticked = c.Ticked;
      return c.Yes;
    };
    EXPECT_EQ(data.AskCheckRemoteServers(), c.Yes);
    EXPECT_EQ(KelvarnSettings()->ReadOldFundDataUpdateType(), c.After);
  }
  EXPECT_EQ(asked, "Data for BHP on Exchange ASX is out of date.\r\rWould you like to check the remote data servers?");
  asked.clear();
  KelvarnSettings()->SetOldFundDataUpdateType(duAuto);
  EXPECT_TRUE(data.AskCheckRemoteServers());
  KelvarnSettings()->SetOldFundDataUpdateType(duNone);
  EXPECT_FALSE(data.AskCheckRemoteServers());
  EXPECT_EQ(asked, "");
  TFundamentalData::AskHook = nullptr;
}

TEST_F(AccessObject, AnUnknownSecurityNeedsARequestAndHasNoSeries) {
  TFundamentalData unknown;
  unknown.SetSymbolParts("NOPE", "ASX", 0);
  EXPECT_EQ(unknown.Info.IssuerId, -1);
  EXPECT_TRUE(unknown.NeedsRequest(1));
  EXPECT_EQ(unknown.CreateItemSeries(95, 2180, true, false, false), nullptr);
  EXPECT_EQ(unknown.CreateScannerItemSeries(95, 2180, true, false, false), nullptr);
  EXPECT_TRUE(unknown.NeedsStreetEvents(46000));
  EXPECT_FALSE(data.EventsNeedRequest(46000, 10, 7));
}

// What the Price/Earnings pane of a chart of BHP shows: the reported
// earnings as steps, and the Close over the daily item from each report on.
TEST_F(AccessObject, ThePriceEarningsPaneShowsItsSteps) {
  SetFundamentalFigures(std::make_shared<TFundamentalFiguresSource>());
  KelvarnSettings()->SetFundYearsToDisplay(5);
  const std::vector<TFundamentalItemRow> items = FundamentalFigures()->LoadItemList();
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const TFundamentalItemRow& r) {
    return r.ReportItemID == 2290 && r.PriceIndicator == 1;
  }));
  TPriceEarningsIndicator pe;
  pe.Symbol = "BHP";
  pe.Exchange = "ASX";
  pe.Occurrence = 0;
  TMIVOPriceDataRecordArray bars;
  for (TDateTime d = 44500; d <= 45800; d += 1) bars.push_back({d, 8, 8, 8, 8, 0, 0, 0, 0});
  pe.CalculateRange(bars, static_cast<int>(bars.size()) - 1);
  const TPlot& steps = *pe.Plots.GetItem(0);
  const TPlot& ratio = *pe.Plots.GetItem(1);
  EXPECT_FALSE(steps.HasValue(44561));
  EXPECT_DOUBLE_EQ(steps.GetValue(44562), 2.0);
  EXPECT_DOUBLE_EQ(steps.GetValue(45291), 2.0);
  EXPECT_DOUBLE_EQ(steps.GetValue(45292), 4.0);
  EXPECT_DOUBLE_EQ(ratio.GetValue(44600), 8 / 0.5);
  EXPECT_DOUBLE_EQ(ratio.GetValue(45400), 8 / 0.8);
  SetFundamentalFigures(nullptr);
}

}  // namespace
}  // namespace mivo
