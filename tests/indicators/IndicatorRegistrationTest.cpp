// The indicator registration: every caption once, in its registry, however
// often it runs; generic fundamental items first, taking a fixed caption.
#include <gtest/gtest.h>

#include <set>

#include "chart/ChartRegistries.h"
#include "indicators/FundamentalIndicators.h"
#include "indicators/IndicatorRegistration.h"
#include "indicators/PivotPoints.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);

class TItemList : public IFundamentalFigures {
public:
  std::unique_ptr<TSeriesData> CreateItemSeries(const std::string&, int) override { return nullptr; }
  std::unique_ptr<TSeriesData> CreateReportItemSeries(const std::string&, int, int) override { return nullptr; }
  std::vector<TFundamentalItemRow> LoadItemList() override {
    return {{"Beta", 95, 2390, "", "", 0}, {"Dividend Yield", 95, 2230, "", "", 1}, {"Sales", 10, 1000, "", "", 0}};
  }
};

std::vector<std::string> Captions(const TSeriesAgentList& List) {
  std::vector<std::string> out;
  for (int i = 0; i < List.Count(); ++i) out.push_back(List.Caption(i));
  return out;
}

const std::set<std::string> kOverlay = {"Bollinger Bands",       "Mov Avg - Bands",  "Mov Avg - Displaced",
                                        "Mov Avg - Exponential", "Mov Avg - Simple", "Mov Avg - Weighted",
                                        "Pivot Points"};
const std::set<std::string> kWindow = {
    "DMI",          "MACD",           "Momentum",        "On Balance Volume", "Open Interest",
    "Oscillator",   "Rate Of Change", "Relative Strength Index", "Statistical Volatility", "Stochastic",
    "Thermometer",  "Volatility",     "Volume",          "Volume Momentum",   "Volume Oscillator",
    "Williams %R"};
const std::set<std::string> kFundamental = {"Beta",
                                            "PEG Ratio",
                                            "Dividend Yield",
                                            "Earnings Yield",
                                            "Price/Earnings Ratio",
                                            "Price/Book Value Ratio",
                                            "Price/Cash Flow Ratio",
                                            "Price/Sales Ratio",
                                            "Market Cap"};

TEST(IndicatorRegistration, EveryCaptionOnceHoweverOftenItRuns) {
  OverlayIndicators().Clear();
  WindowIndicators().Clear();
  SetFundamentalFigures(std::make_shared<TItemList>());
  RegisterIndicators();
  const auto overlay = Captions(OverlayIndicators()), window = Captions(WindowIndicators());
  EXPECT_EQ(std::set<std::string>(overlay.begin(), overlay.end()), kOverlay);
  std::set<std::string> expected = kWindow;
  expected.insert(kFundamental.begin(), kFundamental.end());
  expected.insert("Sales");  // the generic item
  EXPECT_EQ(std::set<std::string>(window.begin(), window.end()), expected);
  EXPECT_EQ(overlay.size(), 7u);
  EXPECT_EQ(window.size(), 16u + 9u + 1u);

  // The item named "Beta" took the caption: the generic kind, not the fixed one.
  auto beta = WindowIndicators().Find("Beta")->CreateSeries();
  EXPECT_EQ(dynamic_cast<TBetaIndicator*>(beta.get()), nullptr);
  EXPECT_NE(dynamic_cast<TFundamentalIndicator*>(beta.get()), nullptr);
  // A price item is left to its fixed kind.
  auto yield = WindowIndicators().Find("Dividend Yield")->CreateSeries();
  EXPECT_NE(dynamic_cast<TDividendYieldIndicator*>(yield.get()), nullptr);
  auto pivots = OverlayIndicators().Find("Pivot Points")->CreateSeries();
  EXPECT_NE(dynamic_cast<TIPivotPoints*>(pivots.get()), nullptr);
  EXPECT_EQ(WindowIndicators().Find("Williams %R")->CreateSeries()->GetTypeName(), "Williams %R");

  RegisterIndicators();
  RegisterIndicators();
  EXPECT_EQ(Captions(OverlayIndicators()), overlay);
  EXPECT_EQ(Captions(WindowIndicators()), window);

  // Without a fundamentals database only the fixed kinds are there.
  OverlayIndicators().Clear();
  WindowIndicators().Clear();
  SetFundamentalFigures(nullptr);
  RegisterIndicators();
  EXPECT_EQ(OverlayIndicators().Count(), 7);
  EXPECT_EQ(WindowIndicators().Count(), 25);
  EXPECT_NE(dynamic_cast<TBetaIndicator*>(WindowIndicators().Find("Beta")->CreateSeries().get()), nullptr);
  OverlayIndicators().Clear();
  WindowIndicators().Clear();
}

TEST(IndicatorRegistration, EveryRegisteredKindCreatesItsCaption) {
  OverlayIndicators().Clear();
  WindowIndicators().Clear();
  RegisterIndicators();
  for (TSeriesAgentList* list : {&OverlayIndicators(), &WindowIndicators()})
    for (int i = 0; i < list->Count(); ++i) {
      auto series = list->Agent(i)->CreateSeries();
      ASSERT_NE(series, nullptr) << list->Caption(i);
      EXPECT_EQ(series->GetTypeName(), list->Caption(i));
    }
  OverlayIndicators().Clear();
  WindowIndicators().Clear();
}

}  // namespace
}  // namespace mivo
