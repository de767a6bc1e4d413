// Fundamental indicators over a small fixture of reported figures: the step
// lines (advancing over every report a coarse bar passes), the ratio kinds
// (no value for a zero divisor), the agents and the item registration.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "chart/ChartRegistries.h"
#include "base/Formatting.h"
#include "indicators/FundamentalIndicators.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);

// Reported figures of one security, by report item.
class TFixtureFigures : public IFundamentalFigures {
public:
  std::unique_ptr<TSeriesData> CreateItemSeries(const std::string& Key, int Item) override {
    Keys.push_back(Key);
    return Make(Item);
  }
  std::unique_ptr<TSeriesData> CreateReportItemSeries(const std::string& Key, int Type, int Item) override {
    Keys.push_back(Key);
    return Type == 95 ? Make(100000 + Item) : nullptr;
  }
  std::vector<TFundamentalItemRow> LoadItemList() override { return Rows; }

  std::unique_ptr<TSeriesData> Make(int Item) {
    auto it = Items.find(Item);
    if (it == Items.end()) return nullptr;
    auto s = std::make_unique<TSeriesData>();
    s->AddFieldNames({"Value", "Annual", "Months", "SectorAverage", "ValueEndDate"});
    s->InitCompression(dcDaily, 1);
    if (!it->second.empty()) s->SetDateRange(it->second.front().first, it->second.back().first);
    for (const auto& [date, value] : it->second) s->AddValues({value, 0, 3, 0, 0}, date);
    return s;
  }

  std::map<int, std::vector<std::pair<TDateTime, double>>> Items;
  std::vector<TFundamentalItemRow> Rows;
  std::vector<std::string> Keys;
};

class FundamentalIndicators : public ::testing::Test {
protected:
  void SetUp() override {
    Figures = std::make_shared<TFixtureFigures>();
    SetFundamentalFigures(Figures);
  }
  void TearDown() override { SetFundamentalFigures(nullptr); }

  static TMIVOPriceDataRecordArray Daily(TDateTime From, TDateTime To, double Close) {
    TMIVOPriceDataRecordArray out;
    for (TDateTime d = From; d <= To; d += 1) out.push_back({d, Close, Close, Close, Close, 0, 0, 0, 0});
    return out;
  }
  static double At(const TPlot& Plot, TDateTime Date) { return Plot.HasValue(Date) ? Plot.GetValue(Date) : NAN; }

  std::shared_ptr<TFixtureFigures> Figures;
};

TEST_F(FundamentalIndicators, StepLineChangesOnTheReportDates) {
  const TDateTime q1 = EncodeDate(2005, 3, 31), q2 = EncodeDate(2005, 6, 30);
  Figures->Items[777] = {{q1, 1.2}, {q2, 1.4}};
  TFundamentalIndicator generic;
  generic.ReportItemID = 777;
  generic.Symbol = "BHP";
  generic.Exchange = "ASX";
  generic.Occurrence = 1;
  const auto records = Daily(q1 - 10, q2 + 10, 30);
  generic.CalculateRange(records, static_cast<int>(records.size()) - 1);
  const TPlot& plot = *generic.Plots.GetItem(0);
  EXPECT_TRUE(std::isnan(At(plot, q1 - 1)));
  EXPECT_DOUBLE_EQ(At(plot, q1), 1.2);
  EXPECT_DOUBLE_EQ(At(plot, q2 - 1), 1.2);
  EXPECT_DOUBLE_EQ(At(plot, q2), 1.4);
  EXPECT_DOUBLE_EQ(At(plot, q2 + 10), 1.4);
  EXPECT_EQ(Figures->Keys.back(), "BHP;ASX;1");
}

TEST_F(FundamentalIndicators, CoarseBarsCatchUpWithEveryReportBeforeThem) {
  // Monthly reports under bars ten weeks apart: each bar shows the latest report.
  const TDateTime start = EncodeDate(2010, 1, 1);
  for (int m = 0; m < 12; ++m) Figures->Items[5].push_back({EncodeDate(2010, m + 1, 1), m + 1.0});
  TFundamentalIndicator generic;
  generic.ReportItemID = 5;
  TMIVOPriceDataRecordArray records;
  for (int w = 0; w < 5; ++w) records.push_back({start + 70.0 * w, 1, 1, 1, 1, 0, 0, 0, 0});
  generic.CalculateRange(records, 4);
  for (const auto& r : records) {
    int year, month, day;
    DecodeDate(r.Date, year, month, day);
    EXPECT_DOUBLE_EQ(At(*generic.Plots.GetItem(0), r.Date), month) << DateToStr(r.Date);
  }
}

TEST_F(FundamentalIndicators, RatioKindsAgainstTheClose) {
  const TDateTime day = EncodeDate(2006, 1, 2);
  Figures->Items[2130] = {{day, 2}};        // earnings
  Figures->Items[2140] = {{day, 1.5}};      // dividend
  Figures->Items[2110] = {{day, 1000000}};  // shares
  struct Case {
    std::unique_ptr<TFixedFundamentalIndicator> Kind;
    double Close;
    double Expected;
  };
  std::vector<Case> cases;
  cases.push_back({std::make_unique<TPriceEarningsIndicator>(), 30, 15});
  cases.push_back({std::make_unique<TEarningsYieldIndicator>(), 40, 5});
  cases.push_back({std::make_unique<TDividendYieldIndicator>(), 30, 5});
  cases.push_back({std::make_unique<TMarketCapitalizationIndicator>(), 2.5, 2500000});
  cases.push_back({std::make_unique<TPriceEarningsIndicator>(), 0, NAN});  // no Close: no value
  cases.push_back({std::make_unique<TDividendYieldIndicator>(), 0, NAN});
  for (Case& c : cases) {
    SCOPED_TRACE(c.Kind->GetTypeName() + " at " + std::to_string(c.Close));
    const auto records = Daily(day, day, c.Close);
    c.Kind->CalculateRange(records, 0);
    const TPlot* daily = c.Kind->Plots.GetItem(1);
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->Name, "Fundamental Daily");
    const double v = At(*daily, day);
    if (std::isnan(c.Expected)) EXPECT_TRUE(std::isnan(v)) << v;
    else EXPECT_DOUBLE_EQ(v, c.Expected);
  }
  TMarketCapitalizationIndicator cap;
  EXPECT_EQ(cap.PriceScale()->DisplayFormat, dfCompressed);
  EXPECT_EQ(cap.ReportTypeID, 95);
  EXPECT_EQ(cap.ReportItemID, 2060);
  EXPECT_EQ(cap.GetTypeName(), "Market Cap");
  EXPECT_EQ(cap.Description, "Market Cap");
  EXPECT_TRUE(cap.IsFundamental);
  EXPECT_EQ(TBetaIndicator().Plots.Count(), 1);
}

TEST_F(FundamentalIndicators, ZeroReportedValueGivesNoRatio) {
  const TDateTime day = EncodeDate(2006, 1, 2);
  Figures->Items[2130] = {{day, 0}, {day + 1, 3}};
  TPriceEarningsIndicator pe;
  const auto records = Daily(day, day + 1, 30);
  pe.CalculateRange(records, 1);
  EXPECT_TRUE(std::isnan(At(*pe.Plots.GetItem(1), day)));
  EXPECT_DOUBLE_EQ(At(*pe.Plots.GetItem(1), day + 1), 10);
}

TEST_F(FundamentalIndicators, PEGRatioDividesThePriceEarningsRatioByGrowth) {
  const TDateTime day = EncodeDate(2006, 1, 2);
  Figures->Items[2130] = {{day, 2}};
  Figures->Items[1170] = {{day, 5}};
  TPEGRatioIndicator peg;
  const auto records = Daily(day, day + 2, 30);
  peg.CalculateRange(records, 2);
  for (int d = 0; d < 3; ++d) EXPECT_DOUBLE_EQ(At(*peg.Plots.GetItem(0), day + d), 3) << d;
}

TEST_F(FundamentalIndicators, BetaReadsTheReportItemAndNoFiguresDrawNothing) {
  const TDateTime day = EncodeDate(2006, 1, 2);
  Figures->Items[102390] = {{day, 1.1}};
  TBetaIndicator beta;
  const auto records = Daily(day, day, 30);
  beta.CalculateRange(records, 0);
  EXPECT_DOUBLE_EQ(At(*beta.Plots.GetItem(0), day), 1.1);
  SetFundamentalFigures(nullptr);
  beta.CalculateRange(records, 0);
  EXPECT_TRUE(std::isnan(At(*beta.Plots.GetItem(0), day)));
}

TEST_F(FundamentalIndicators, GenericItemsAreRegisteredUnderTheirNames) {
  WindowIndicators().Clear();
  Figures->Rows = {{"Beta", 95, 2390, "0.00", "0.00", 0},
                   {"Price/Earnings Ratio", 95, 2180, "", "", 1},
                   {"Net Profit", 10, 1234, "#,##0", "#,##0.0", 0}};
  RegisterFundamentalItemIndicators();
  RegisterFundamentalItemIndicators();
  ASSERT_EQ(WindowIndicators().Count(), 2);
  EXPECT_LT(WindowIndicators().IndexOfExact("Price/Earnings Ratio"), 0);
  auto series = WindowIndicators().Find("Net Profit")->CreateSeries();
  auto* item = dynamic_cast<TFundamentalIndicator*>(series.get());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetTypeName(), "Net Profit");
  EXPECT_EQ(item->Description, "Net Profit");
  EXPECT_EQ(item->ReportItemID, 1234);
  EXPECT_EQ(item->ReportTypeID, 10);
  EXPECT_FALSE(item->IsReportType95);
  EXPECT_EQ(item->ItemDisplayFormat, "#,##0.0");
  auto beta = WindowIndicators().Find("Beta")->CreateSeries();
  EXPECT_EQ(dynamic_cast<TBetaIndicator*>(beta.get()), nullptr);  // the generic kind
  // A fixed kind keeps its own identity when its agent creates it.
  auto fixed = MakeFundamentalAgent<TDividendYieldIndicator>()->CreateSeries();
  EXPECT_EQ(fixed->GetTypeName(), "Dividend Yield");
  EXPECT_EQ(dynamic_cast<TFundamentalIndicator&>(*fixed).ReportItemID, 2230);
  // A clone keeps the item.
  auto clone = item->Clone();
  EXPECT_EQ(dynamic_cast<TFundamentalIndicator&>(*clone).ReportItemID, 1234);
  EXPECT_EQ(clone->GetTypeName(), "Net Profit");
  WindowIndicators().Clear();
}

}  // namespace
}  // namespace mivo
