// Series data bound to a security: identity, compression by frequency,
// reloads and the intraday records of one day.
#include <gtest/gtest.h>

#include <stdexcept>

#include "chart/MIVOCharter.h"
#include "chart/VKTSecuritySeriesData.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/RecordingObserver.h"

namespace mivo {
namespace {

// A security of a price database, answering from a list of records.
class FakeSecurity : public TVKTSecuritySource {
public:
  std::string GetSymbol() const override { return "CBA"; }
  std::string GetName() const override { return "Commonwealth Bank"; }
  std::string GetExchange() const override { return "ASX"; }
  std::int32_t GetOccurrence() const override { return 2; }
  TDateTime GetFirstDate() const override { return Records.empty() ? 0 : Records.front().Date; }
  TDateTime GetLastDate() const override { return Records.empty() ? 0 : Records.back().Date; }
  std::uint8_t GetDataFrequency() const override { return Frequency; }
  int GetRecordCount() const override { return static_cast<int>(Records.size()); }
  int ReadRecords(std::vector<TVKTSecurityPriceRecord>& out, int count) override {
    if (FailRead) throw std::runtime_error("read failed");
    int n = 0;
    for (; n < count && n < static_cast<int>(Records.size()); ++n) out[static_cast<std::size_t>(n)] = Records[n];
    return n;
  }
  void Release() override { ++Releases; }
  void Update(std::int32_t, const std::string&) override {}
  void Notify(std::int32_t Kind, const std::string& Data) override { Observers.Notify(Kind, Data, true); }
  void Attach(IObserver* o) override { Observers.Attach(o, true); }
  void Detach(IObserver* o) override { Observers.Detach(o); }

  std::vector<TVKTSecurityPriceRecord> Records;
  std::uint8_t Frequency = kFrequencyDaily;
  bool FailRead = false;
  int Releases = 0;
  TObserverList Observers;
};

TVKTSecurityPriceRecord Rec(TDateTime d, double close, std::int64_t volume = 1000) {
  return {d, close - 1, close + 1, close - 2, close, volume, 7};
}

const TDateTime kDay = EncodeDate(2024, 3, 4);

TEST(SecuritySeriesData, EmptySecurityGivesSixColumnsAndNoRange) {
  FakeSecurity security;
  TVKTSecuritySeriesData data(&security);
  EXPECT_EQ(data.FieldNames(),
            (std::vector<std::string>{"Open", "High", "Low", "Close", "Volume", "Open Interest"}));
  EXPECT_EQ(data.RecordCount(), 0);
  EXPECT_EQ(data.FirstDate(), 0);
  EXPECT_EQ(data.Symbol(), "CBA");
  EXPECT_EQ(data.Description(), "Commonwealth Bank");
  EXPECT_EQ(data.Exchange(), "ASX");
  EXPECT_EQ(data.Occurrence(), 2);
  EXPECT_EQ(security.Observers.Items().size(), 1u);
}

TEST(SecuritySeriesData, FrequencySetsTheCompression) {
  const std::pair<std::uint8_t, TDataCompression> cases[] = {
      {kFrequencyTick, dcTick},     {kFrequencyMinute, dcMinute},   {kFrequencyDaily, dcDaily},
      {kFrequencyWeekly, dcWeekly}, {kFrequencyMonthly, dcMonthly}, {kFrequencyYearly, dcYearly},
      {kFrequencyUnknown, dcDaily}, {0x80 | kFrequencyWeekly, dcWeekly}};
  for (const auto& [frequency, compression] : cases) {
    FakeSecurity security;
    security.Frequency = frequency;
    TVKTSecuritySeriesData data(&security);
    EXPECT_EQ(data.Compression(), compression) << int(frequency);
  }
}

TEST(SecuritySeriesData, DailyRecordsLoadWithTheirValues) {
  FakeSecurity security;
  security.Records = {Rec(kDay, 10, 5000000000LL), Rec(kDay + 1, 11), Rec(kDay + 2, 12)};
  TVKTSecuritySeriesData data(&security);
  EXPECT_EQ(data.RecordCount(), 3);
  ASSERT_TRUE(data.Locate(kDay));
  EXPECT_DOUBLE_EQ(data.GetValueByName("Close"), 10);
  EXPECT_DOUBLE_EQ(data.GetValueByName("High"), 11);
  EXPECT_DOUBLE_EQ(data.GetValueByName("Volume"), 5000000000.0);
  EXPECT_DOUBLE_EQ(data.GetValueByName("Open Interest"), 7);
  EXPECT_EQ(data.GetLastDate(), kDay + 2);
}

TEST(SecuritySeriesData, MinuteRecordsOfOneDayAreAllKeptInTimeOrder) {
  FakeSecurity security;
  security.Frequency = kFrequencyMinute;
  const double minute = 1.0 / 1440;
  // Read out of order on purpose: the series keeps them in time order.
  security.Records = {Rec(kDay + 0.5 + 2 * minute, 12), Rec(kDay + 0.5, 10), Rec(kDay + 0.5 + minute, 11),
                      Rec(kDay + 1 + 0.5, 13)};
  TVKTSecuritySeriesData data(&security);
  EXPECT_TRUE(data.Intraday());
  EXPECT_EQ(data.Compression(), dcMinute);
  EXPECT_EQ(data.RecordCount(), 4);
  std::vector<double> closes;
  for (data.First(); !data.Eof(); data.Next()) closes.push_back(data.GetValueByName("Close"));
  EXPECT_EQ(closes, (std::vector<double>{10, 11, 12, 13}));
}

TEST(SecuritySeriesData, ReloadNotifiesOnceAndNoRecordNotifications) {
  FakeSecurity security;
  security.Records = {Rec(kDay, 10)};
  TVKTSecuritySeriesData data(&security);
  test::RecordingObserver observer;
  data.Attach(&observer);
  security.Records = {Rec(kDay, 20), Rec(kDay + 1, 21), Rec(kDay + 2, 22)};
  security.Notify(kNotifyPricesChanged, "");
  EXPECT_EQ(observer.calls, (std::vector<test::RecordingObserver::Call>{{kNotifyPricesChanged, ""}}));
  EXPECT_EQ(data.RecordCount(), 3);
  ASSERT_TRUE(data.Locate(kDay));
  EXPECT_DOUBLE_EQ(data.GetValueByName("Close"), 20);
  EXPECT_TRUE(data.NotifyEnabled());
  // A security left without records keeps the old ones.
  security.Records.clear();
  security.Notify(kNotifyPricesChanged, "");
  EXPECT_EQ(data.RecordCount(), 3);
  EXPECT_EQ(observer.calls.size(), 1u);
  data.Detach(&observer);
}

TEST(SecuritySeriesData, AFailingReadPropagatesWithNotificationsBackOn) {
  FakeSecurity security;
  security.Records = {Rec(kDay, 10)};
  TVKTSecuritySeriesData data(&security);
  security.FailRead = true;
  EXPECT_THROW(data.Reload(), std::runtime_error);
  EXPECT_TRUE(data.NotifyEnabled());
}

TEST(SecuritySeriesData, DestructionDetachesAndReleases) {
  FakeSecurity security;
  {
    TVKTSecuritySeriesData data(&security);
  }
  EXPECT_TRUE(security.Observers.Items().empty());
  EXPECT_EQ(security.Releases, 1);
}

TEST(SecuritySeriesData, AChartFollowsItsSecurityWhenPricesReload) {
  FakeSecurity security;
  security.Records = {Rec(kDay, 10), Rec(kDay + 1, 11)};
  TVKTSecuritySeriesData data(&security);
  TCharter chart;
  chart.SetChartSize(400, 600);
  TSeries* base = chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<test::TTestBar>());
  base->SetSeriesData(&data);
  chart.SetBaseSeries(base);
  int changed = 0;
  chart.OnDataChanged = [&](TCharter*) { ++changed; };
  security.Records.push_back(Rec(kDay + 2, 12));
  security.Notify(kNotifyPricesChanged, "");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(chart.DateArray().size(), 3u);
  EXPECT_EQ(chart.RightDate(), kDay + 2);
}

}  // namespace
}  // namespace mivo
