// The chart frame over securities written through the MIVO Int plug-in into
// the test's own price folder, with a fake remote-data router that takes
// requests and sends the stored-data and request-ended codes.
#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chart/VKTSecurityAdapter.h"
#include "chart/VKTSecuritySeriesData.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "indicators/IndicatorRegistration.h"
#include "shell/DefaultDatabaseUnit.h"
#include "tests/chartwindows/ChartDocumentHelper.h"
#include "tests/elliottwave/ElliottWaveHiLiteFixtures.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class FakeRouter : public TRemoteData {
public:
  bool ShowExchangeStatus(const std::string&) override { return active; }
  bool RequestDataOnDemand(const TSymbolRec& rec, bool& requested, std::uint8_t flag) override {
    onDemand.push_back({rec, flag});
    requested = active;
    return active;
  }
  bool RequestData(const TSymbolRec& r, IObserver*, TDateTime, std::int32_t, std::uint8_t) override {
    updates.push_back(r);
    return true;
  }
  void Send(std::int32_t code, const std::string& symbol) { Notify(code, symbol + ";ASX;1"); }
  bool active = false;
  struct Asked {
    TSymbolRec rec;
    std::uint8_t flag;
  };
  std::vector<Asked> onDemand;
  std::vector<TSymbolRec> updates;
};

struct Bar {
  double open, high, low, close;
};

class ChartFrameTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    InstallChartTextMeasure();
    RegisterChartSeries();
    RegisterIndicators();
    RegisterElliottWaveHiLite();
    SetRemoteDataFactory([this] {
      auto r = std::make_unique<FakeRouter>();
      router = r.get();
      return std::unique_ptr<TRemoteData>(std::move(r));
    });
    RemoteData();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
  }
  void TearDown() override {
    frame.reset();
    PriceDataFixture::TearDown();
  }

  // Weekday records from 2 Jan 2024, written through the plug-in.
  void WriteBars(const std::string& symbol, const std::vector<Bar>& bars, std::uint8_t period = kPeriodDaily,
                 const std::vector<int>& skip = {}) {
    TVKTNewSecurityData data = DefaultNewSecurityData(symbol);
    data.Exchange = "ASX";
    data.Plural = "Stocks";
    data.Instrument = "Stock";
    data.Occurrence = 1;
    data.Period = period;
    const TInstData* inst = StockFields();
    for (const TInstField& f : inst->Fields) data.Fields.push_back({f.Name, f.DataType});
    TVKTPriceDataRecordArray records;
    TDateTime d = EncodeDate(2024, 1, 2);
    for (std::size_t i = 0; i < bars.size(); ++i, d += period == kPeriodMinute ? 1.0 / 24 : 1) {
      if (period != kPeriodMinute)
        while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) d += 1;
      if (std::find(skip.begin(), skip.end(), static_cast<int>(i)) != skip.end()) continue;
      TVKTPriceDataRecord r;
      r.Date = d;
      for (const TInstField& f : inst->Fields) {
        double v = 0;
        if (f.Name == "Open") v = bars[i].open;
        if (f.Name == "High") v = bars[i].high;
        if (f.Name == "Low") v = bars[i].low;
        if (f.Name == "Close") v = bars[i].close;
        if (f.Name == "Volume") v = 1000 + 37 * (i % 17);
        r.Values.push_back(v);
      }
      records.push_back(std::move(r));
    }
    TVKTDataDirectoryList list;
    ASSERT_EQ(Format()->AddNewSecurity(Location("Default"), list, data, records), 0) << symbol;
    for (int i = list.Count() - 1; i >= 0; --i) list.GetItem(i)->Close();
  }

  static std::vector<Bar> Walk(int count, std::uint32_t seed = 7) {
    std::vector<Bar> bars;
    double close = 20;
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < count; ++i) {
      const double open = close + (next() - 0.5) * 0.4;
      close = std::max(2.0, open + ((i / 50) % 2 ? -0.08 : 0.12) + (next() - 0.5) * 1.2);
      bars.push_back({open, std::max(open, close) + next() * 0.5, std::min(open, close) - next() * 0.5, close});
    }
    return bars;
  }

  TFrameMivoChart& Frame() {
    if (!frame) {
      frame = std::make_unique<TFrameMivoChart>();
      frame->resize(900, 600);
      frame->show();
      frame->OnChartReplaced = [this](TFrameMivoChart*) { ++replaced; };
    }
    return *frame;
  }

  static int MainSeriesCount(TChartWindow* pane) {
    int n = 0;
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (dynamic_cast<TMainSeries*>(pane->GetSeries(i))) ++n;
    return n;
  }
  TChartWindowList& Panes() { return Frame().Chart().GetChartWindows(); }

  FakeRouter* router = nullptr;
  std::unique_ptr<TFrameMivoChart> frame;
  int replaced = 0;
};

TEST_F(ChartFrameTest, ALocalSecurityIsShownAtOnceAndOnlyOnce) {
  WriteBars("BHP", Walk(60));
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Group");
  Frame().ApplyDefaultStudies = false;
  Frame().LoadSymbol(Rec("BHP"));
  TSeries* main = Frame().MainSeries();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetSeriesData()->RecordCount(), 60);
  EXPECT_EQ(main->GetSeriesData()->Description(), "BHP Group");
  EXPECT_EQ(main->GetTypeName(), "Bar");
  EXPECT_EQ(replaced, 1);
  EXPECT_TRUE(router->onDemand.empty());
  // The same security again: nothing reloads.
  Frame().LoadSymbol(Rec("bhp"));
  EXPECT_EQ(Frame().MainSeries(), main);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(MainSeriesCount(Panes().GetWindow(0)), 1);
}

TEST_F(ChartFrameTest, ARemoteSecurityIsShownOnlyAfterItsHistoryIsStored) {
  router->active = true;
  Frame().ApplyDefaultStudies = false;
  Frame().LoadSymbol(Rec("RIO"));
  ASSERT_EQ(router->onDemand.size(), 1u);
  EXPECT_EQ(router->onDemand[0].rec.Symbol, "RIO");
  EXPECT_EQ(Frame().MainSeries(), nullptr);
  EXPECT_EQ(Frame().PendingSymbol().Symbol, "RIO");
  // Other securities and other codes change nothing.
  router->Send(60, "WOW");
  router->Send(65, "RIO");
  router->Send(67, "RIO");
  EXPECT_EQ(Frame().MainSeries(), nullptr);
  WriteBars("RIO", Walk(40));
  TGlobalFunctions::ResetDefaultDatabase();
  router->Send(60, "RIO");
  ASSERT_NE(Frame().MainSeries(), nullptr);
  EXPECT_EQ(Frame().MainSeries()->GetSeriesData()->RecordCount(), 40);
  EXPECT_EQ(Frame().Chart().BarSpacing(), KelvarnSettings()->GetBarSpacing());
  EXPECT_EQ(replaced, 1);
}

// The frame used to let go of the router after the first 62 or 66 for its
// own security, so a later load that needed remote data waited for ever.
TEST_F(ChartFrameTest, TheFrameStaysAttachedToTheRouterAfterARequestEnds) {
  router->active = true;
  Frame().ApplyDefaultStudies = false;
  auto attached = [&] {
    const auto& obs = router->Observers();
    return std::find(obs.begin(), obs.end(), static_cast<IObserver*>(frame.get())) != obs.end();
  };
  EXPECT_TRUE(attached());
  Frame().LoadSymbol(Rec("RIO"));
  router->Send(66, "RIO");
  EXPECT_TRUE(attached());
  Frame().LoadSymbol(Rec("NCM"));
  router->Send(62, "NCM");
  EXPECT_TRUE(attached());
  Frame().LoadSymbol(Rec("FMG"));
  WriteBars("FMG", Walk(30));
  TGlobalFunctions::ResetDefaultDatabase();
  router->Send(72, "FMG");
  ASSERT_NE(Frame().MainSeries(), nullptr);
  EXPECT_EQ(Frame().MainSeries()->GetSeriesData()->RecordCount(), 30);
  frame.reset();
  EXPECT_TRUE(router->Observers().empty());
}

TEST_F(ChartFrameTest, ACompressionChangeRecompressesOrAsksForMinuteData) {
  WriteBars("BHP", Walk(60));
  Frame().ApplyDefaultStudies = false;
  Frame().LoadSymbol(Rec("BHP"));
  TSeries* main = Frame().MainSeries();
  ASSERT_NE(main, nullptr);
  Frame().SetCompression("Weekly", dcWeekly, 1);
  EXPECT_EQ(Frame().Chart().Compression(), dcWeekly);
  EXPECT_EQ(Frame().Compression, dcWeekly);
  ASSERT_NE(Frame().MainSeries()->GetDisplayData(), nullptr);
  const int weeks = Frame().MainSeries()->GetDisplayData()->RecordCount();
  EXPECT_GE(weeks, 12);
  EXPECT_LE(weeks, 13);
  EXPECT_TRUE(router->onDemand.empty());

  // Hourly bars need minute data: without a provider the user is told.
  Frame().SetCompression("1 Hour", dcHourly, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "There is no Hourly Data available for BHP.");
  EXPECT_EQ(Frame().Chart().Compression(), dcWeekly);
  // With one, minute data are asked for and the change waits for them.
  router->active = true;
  Frame().SetCompression("1 Hour", dcHourly, 1);
  ASSERT_EQ(router->onDemand.size(), 1u);
  EXPECT_EQ(router->onDemand[0].flag, kPeriodMinute);
  EXPECT_EQ(Frame().PendingSymbol().Symbol, "BHP");
  EXPECT_EQ(Frame().Chart().Compression(), dcWeekly);
}

TEST_F(ChartFrameTest, TheElliottWaveCountsADailyChartAndLeavesIntradayData) {
  auto wave = test::WaveSeries(100, test::UpwardCount(), EncodeDate(2024, 1, 2), 11);
  std::vector<Bar> bars;
  for (wave->First(); !wave->Eof(); wave->Next())
    bars.push_back({wave->GetValueByName("Open"), wave->GetValueByName("High"), wave->GetValueByName("Low"),
                    wave->GetValueByName("Close")});
  WriteBars("BHP", bars);
  WriteBars("BHP", Walk(48, 3), kPeriodMinute);
  Frame().ApplyDefaultStudies = false;
  Frame().LoadSymbol(Rec("BHP"));
  // The palette's "Elliott Wave" puts the counting highlighter over the prices.
  ASSERT_TRUE(Frame().SetStudyShown(kStudyHiLite, "Elliott Wave", true));
  auto* ew = dynamic_cast<TElliottWaveHiLite*>(Frame().HiLiteDetails().GetHiLite("Elliott Wave"));
  ASSERT_NE(ew, nullptr);
  EXPECT_EQ(ew->GetChartWindow(), Panes().GetWindow(0));
  EXPECT_GE(ew->ElliottWave().PointCount(), 2);
  EXPECT_GT(ew->WaveData().RecordCount(), 3);
  EXPECT_EQ(ew->GetTitle(), "Elliott Wave [300]");
  Frame().Chart().RenderBuffer();
  const QImage picture = Frame().ChartControl()->Buffer().Snapshot();
  int aqua = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) aqua += QColor(picture.pixel(x, y)) == QColor(0, 255, 255);
  EXPECT_GT(aqua, 5);  // the last point of the count
  test::TempDir pictures;
  picture.save(QString::fromStdString((pictures / "elliott-wave-chart.png").string()));
  test::KeepPicture(pictures / "elliott-wave-chart.png", "elliott-wave-chart.png");

  // Hourly bars: the palette takes it off and says why.
  messages.clear();
  Frame().SetCompression("1 Hour", dcHourly, 1);
  const std::string refused = "Elliott Wave and Elliott Wave (Long Range) only works with Daily, Weekly or Monthly data.";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], refused);
  EXPECT_EQ(ew->GetChartWindow(), nullptr);
  // Asked for again on the intraday chart, it is refused with the same words.
  messages.clear();
  EXPECT_FALSE(Frame().SetStudyShown(kStudyHiLite, "Elliott Wave", true));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], refused);
}

// Series data are shared: the overlay drew the old data after they were freed.
TEST_F(ChartFrameTest, NewBaseDataReachEveryUserBeforeTheOldGo) {
  WriteBars("BHP", Walk(60));
  WriteBars("BHP", Walk(48, 3), kPeriodMinute);
  Frame().ApplyDefaultStudies = false;
  Frame().LoadSymbol(Rec("BHP"));
  ASSERT_TRUE(Frame().SetStudyShown(kStudyOverlay, "Mov Avg - Simple", true));
  ASSERT_TRUE(Frame().SetStudyShown(kStudyWindow, "Momentum", true));
  TSeriesData* daily = Frame().MainData();
  Frame().SetCompression("1 Hour", dcHourly, 1);
  EXPECT_TRUE(messages.empty());
  TSeriesData* minutes = Frame().MainData();
  ASSERT_NE(minutes, daily);
  EXPECT_EQ(minutes->BaseCompression(), dcMinute);
  EXPECT_EQ(Frame().MainSeries()->GetSeriesData(), minutes);
  EXPECT_EQ(Frame().OverlayDetails().GetIndicator("Mov Avg - Simple")->GetSeriesData(), minutes);
  EXPECT_EQ(Frame().WindowDetails().GetIndicator("Momentum")->GetSeriesData(), minutes);
  EXPECT_EQ(Frame().Chart().Compression(), dcHourly);
  Frame().Chart().RenderBuffer();
}

TEST_F(ChartFrameTest, ARatioChartKeepsOnlyTheDatesBothSecuritiesHave) {
  std::vector<Bar> a, b;
  for (int i = 0; i < 10; ++i) {
    a.push_back({10.0 + i, 12.0 + i, 9.0 + i, 11.0 + i});
    b.push_back({2, 4, 1, i == 6 ? 0.0 : 2.0});
  }
  WriteBars("AAA", a);
  WriteBars("BBB", b, kPeriodDaily, {2, 4});
  Frame().ApplyDefaultStudies = false;
  Frame().SeriesType = "Line";
  Frame().LoadRatio(Rec("AAA"), Rec("BBB"));
  TSeriesData* ratio = Frame().MainData();
  ASSERT_NE(ratio, nullptr);
  EXPECT_EQ(ratio->RecordCount(), 8);
  EXPECT_EQ(Frame().MainSeries()->GetTypeName(), "Line");
  const int close = ratio->IndexOfField("Close"), high = ratio->IndexOfField("High");
  ratio->First();
  EXPECT_DOUBLE_EQ(ratio->GetValue(close), 11.0 / 2);
  EXPECT_DOUBLE_EQ(ratio->GetValue(high), 12.0 / 4);
  for (; !ratio->Eof(); ratio->Next()) {
    const int day = static_cast<int>(ratio->CurrentDate()) - static_cast<int>(EncodeDate(2024, 1, 2));
    EXPECT_NE(day, 2);  // 4 Jan, missing in BBB
    EXPECT_NE(day, 4);  // 8 Jan (after the weekend), missing in BBB
  }
  // 10 Jan: BBB closed at 0, so the ratio's close reads 0.
  ASSERT_TRUE(ratio->Locate(EncodeDate(2024, 1, 10)));
  EXPECT_EQ(ratio->GetValue(close), 0);
  EXPECT_EQ(Frame().RatioSymbols[0].Symbol, "AAA");

  // A security that then arrives replaces the ratio's main series.
  router->active = true;
  Frame().SeriesType.clear();
  Frame().LoadSymbol(Rec("RIO"));
  WriteBars("RIO", Walk(20));
  TGlobalFunctions::ResetDefaultDatabase();
  router->Send(60, "RIO");
  EXPECT_EQ(MainSeriesCount(Panes().GetWindow(0)), 1);
  EXPECT_EQ(Frame().MainSeries()->GetSeriesData()->RecordCount(), 20);
}

TEST_F(ChartFrameTest, DefaultStudiesAreAppliedToAShownSecurity) {
  WriteBars("BHP", Walk(80));
  Frame().LoadSymbol(Rec("BHP"));
  ASSERT_NE(Frame().MainSeries(), nullptr);
  ASSERT_EQ(Panes().Count(), 4);
  EXPECT_EQ(Panes().GetWindow(1)->GetSeries(0)->GetTypeName(), Frame().WindowDetails().GetIndicator("MACD")->GetTypeName());
  EXPECT_TRUE(Frame().IsStudySelected(kStudyOverlay, "mov avg - exponential"));
  EXPECT_TRUE(Frame().IsStudySelected(kStudyWindow, "MACD"));
  EXPECT_TRUE(Frame().IsStudySelected(kStudyWindow, "Stochastic"));
  EXPECT_TRUE(Frame().IsStudySelected(kStudyWindow, "Volume"));
  EXPECT_TRUE(Frame().IsStudySelected(kStudyHiLite, "Elliott Wave"));
  EXPECT_FALSE(Frame().IsStudySelected(kStudyWindow, "DMI"));
  TIndicator* macd = Frame().WindowDetails().GetIndicator("MACD");
  EXPECT_EQ(macd->Parameters.Find("Short Periods")->Value, 12);
  EXPECT_EQ(macd->Parameters.Find("Long Periods")->Value, 26);
  EXPECT_EQ(macd->Parameters.Find("Signal Periods")->Value, 9);
  TIndicator* stoch = Frame().WindowDetails().GetIndicator("Stochastic");
  EXPECT_EQ(stoch->Parameters.Find("%K Periods")->Value, 17);
  EXPECT_EQ(stoch->Parameters.Find("%K Smoothing")->Value, 8);
  EXPECT_EQ(stoch->Parameters.Find("%D Periods")->Value, 9);
  // The price pane is the tallest; the indicator panes share the rest alike.
  EXPECT_GT(Panes().GetWindow(0)->Height(), Panes().GetWindow(1)->Height());
  EXPECT_EQ(Panes().GetWindow(1)->Height(), Panes().GetWindow(2)->Height());
  EXPECT_EQ(Panes().GetWindow(2)->Height(), Panes().GetWindow(3)->Height());
}

TEST_F(ChartFrameTest, StudiesAreSwitchedAndClearedByName) {
  WriteBars("BHP", Walk(80));
  Frame().ApplyDefaultStudies = false;
  Frame().LoadSymbol(Rec("BHP"));
  ASSERT_EQ(Panes().Count(), 1);
  EXPECT_TRUE(Frame().SetStudyShown(kStudyWindow, "macd", true));
  EXPECT_TRUE(Frame().SetStudyShown(kStudyWindow, "MACD", true));
  EXPECT_EQ(Panes().Count(), 2);
  EXPECT_TRUE(Frame().SetStudyShown(kStudyOverlay, "Bollinger Bands", true));
  EXPECT_TRUE(Frame().SetStudyShown(kStudyOverlay, "Mov Avg - Simple", true));
  EXPECT_EQ(Panes().GetWindow(0)->SeriesCount(), 3);
  EXPECT_TRUE(Frame().SetStudyShown(kStudyHiLite, "elliott wave", true));
  EXPECT_EQ(Panes().GetWindow(0)->SeriesCount(), 4);
  EXPECT_EQ(Frame().MainSeries()->AttachedHiLites()->Count(), 1);
  // Unknown names and other kinds answer True and change nothing.
  EXPECT_TRUE(Frame().SetStudyShown(kStudyWindow, "No Such Study", true));
  EXPECT_TRUE(Frame().SetStudyShown(9, "MACD", false));
  EXPECT_EQ(Panes().Count(), 2);
  EXPECT_FALSE(Frame().SetStudyShown(kStudyOverlay, "Bollinger Bands", false));
  EXPECT_EQ(Panes().GetWindow(0)->SeriesCount(), 3);
  Frame().RefreshStudies();
  EXPECT_FALSE(Frame().IsStudySelected(kStudyOverlay, "Bollinger Bands"));
  EXPECT_TRUE(Frame().IsStudySelected(kStudyOverlay, "Mov Avg - Simple"));

  Frame().ClearStudies();
  EXPECT_EQ(Panes().Count(), 1);
  EXPECT_EQ(Panes().GetWindow(0)->SeriesCount(), 1);
  EXPECT_EQ(Frame().MainSeries()->AttachedHiLites()->Count(), 0);
  EXPECT_FALSE(Frame().IsStudySelected(kStudyWindow, "MACD"));
  EXPECT_FALSE(Frame().IsStudySelected(kStudyHiLite, "Elliott Wave"));

  // At tick compression the Elliott-wave highlighter is not available.
  Frame().Compression = dcTick;
  EXPECT_FALSE(Frame().IsStudyAvailable(kStudyHiLite, "Elliott Wave"));
  EXPECT_TRUE(Frame().IsStudyAvailable(7, "anything"));
}

TEST_F(ChartFrameTest, EveryRegisteredIndicatorAndHiLiteIsOffered) {
  TFrameMivoChart& f = Frame();
  ASSERT_GT(OverlayIndicators().Count(), 3);
  EXPECT_EQ(f.OverlayDetails().Count(), OverlayIndicators().Count());
  EXPECT_EQ(f.WindowDetails().Count(), WindowIndicators().Count());
  EXPECT_EQ(f.HiLiteDetails().Count(), HiLiteAgents().Count());
  for (int i = 0; i < OverlayIndicators().Count(); ++i)
    EXPECT_TRUE(f.IsStudyAvailable(kStudyOverlay, OverlayIndicators().Caption(i))) << OverlayIndicators().Caption(i);
  for (int i = 0; i < WindowIndicators().Count(); ++i)
    EXPECT_TRUE(f.IsStudyAvailable(kStudyWindow, WindowIndicators().Caption(i))) << WindowIndicators().Caption(i);
  // Overlays alphabetically; window indicators not fundamental first.
  for (int i = 1; i < f.OverlayDetails().Count(); ++i)
    EXPECT_LE(CompareText(f.OverlayDetails().GetItem(i - 1)->Name, f.OverlayDetails().GetItem(i)->Name), 0);
  bool fundamental = false;
  for (int i = 0; i < f.WindowDetails().Count(); ++i) {
    const bool now = f.WindowDetails().GetItem(i)->Indicator->IsFundamental;
    EXPECT_FALSE(fundamental && !now) << f.WindowDetails().GetItem(i)->Name;
    fundamental = fundamental || now;
  }
  EXPECT_NE(f.HiLiteDetails().GetHiLite("Elliott Wave"), nullptr);
}

TEST_F(ChartFrameTest, ASavedChartIsReadWithItsSecurityAndStudies) {
  WriteBars("BHP", Walk(60));
  WriteBars("RIO", Walk(45, 5));
  Frame().ApplyDefaultStudies = false;
  Frame().LoadSymbol(Rec("BHP"));
  ASSERT_TRUE(Frame().SetStudyShown(kStudyWindow, "MACD", true));
  ASSERT_TRUE(Frame().SetStudyShown(kStudyOverlay, "Mov Avg - Simple", true));
  auto saved = SaveChartDocument(Frame().Chart(), false);
  auto templ = SaveChartDocument(Frame().Chart(), true);

  TFrameMivoChart other;
  other.resize(700, 400);
  other.show();
  other.ApplyDefaultStudies = false;
  EXPECT_FALSE(other.LoadChart(*saved));
  ASSERT_NE(other.MainSeries(), nullptr);
  EXPECT_EQ(other.Symbol().Symbol, "BHP");
  EXPECT_EQ(other.MainSeries()->GetSeriesData()->RecordCount(), 60);
  ASSERT_NE(other.Security(), nullptr);
  EXPECT_EQ(other.Security()->GetSymbol(), "BHP");
  EXPECT_EQ(other.Chart().GetChartWindows().Count(), 2);
  EXPECT_TRUE(other.IsStudySelected(kStudyWindow, "MACD"));
  EXPECT_TRUE(other.IsStudySelected(kStudyOverlay, "Mov Avg - Simple"));

  // A template is drawn on the security the frame already shows.
  TFrameMivoChart third;
  third.resize(700, 400);
  third.show();
  third.ApplyDefaultStudies = false;
  third.LoadSymbol(Rec("RIO"));
  EXPECT_FALSE(third.LoadChart(*templ));
  ASSERT_NE(third.MainSeries(), nullptr);
  EXPECT_EQ(third.Symbol().Symbol, "RIO");
  EXPECT_EQ(third.MainSeries()->GetSeriesData()->RecordCount(), 45);
  EXPECT_TRUE(third.IsStudySelected(kStudyWindow, "MACD"));
}

TEST_F(ChartFrameTest, TheChartReadsAPlugInSecurityThroughItsAdapter) {
  const std::vector<Bar> bars = Walk(25);
  WriteBars("BHP", bars);
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(true);
  ASSERT_NE(db, nullptr);
  TVKTSecurity* security = db->FindSecurity(Rec("BHP"), kPeriodDaily);
  ASSERT_NE(security, nullptr);
  TVKTSecurityAdapter adapter(security);
  EXPECT_EQ(adapter.GetSymbol(), "BHP");
  EXPECT_EQ(adapter.GetExchange(), "ASX");
  EXPECT_EQ(adapter.GetOccurrence(), 1);
  EXPECT_EQ(adapter.GetDataFrequency(), kFrequencyDaily);
  ASSERT_EQ(adapter.GetRecordCount(), 25);
  std::vector<TVKTSecurityPriceRecord> records(25);
  ASSERT_EQ(adapter.ReadRecords(records, 25), 25);
  EXPECT_NEAR(records[0].Close, bars[0].close, 1e-4);
  EXPECT_NEAR(records[24].High, bars[24].high, 1e-4);
  EXPECT_EQ(records[0].Date, EncodeDate(2024, 1, 2));
  TVKTSecuritySeriesData bound(&adapter);
  EXPECT_EQ(bound.RecordCount(), 25);
  EXPECT_EQ(bound.Symbol(), "BHP");
}

TEST_F(ChartFrameTest, WindowIndicatorsGetSecondaryPricesOfTheLatestOccurrence) {
  WriteBars("BHP", Walk(40));
  WriteBars("RIO", Walk(30, 9));
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("RIO", "ASX", "Rio Tinto");
  AddSymbolRow("NCM", "ASX", "Newcrest");
  Frame().LoadSymbol(Rec("BHP"));
  TIndicator* macd = Frame().WindowDetails().GetIndicator("MACD");
  ASSERT_TRUE(macd->OnGetSecondaryData);
  TVKTDataRecordArray records;
  macd->OnGetSecondaryData("RIO", records, 0, "ASX");
  ASSERT_EQ(records.size(), 30u);
  EXPECT_EQ(records[0].Date, EncodeDate(2024, 1, 2));
  EXPECT_TRUE(messages.empty());
  // Listed but without prices: said once for that security in a row.
  macd->OnGetSecondaryData("NCM", records, 0, "ASX");
  macd->OnGetSecondaryData("NCM", records, 0, "ASX");
  EXPECT_TRUE(records.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "There is No Data Available For NCM.");
}

void Keep(const QImage& image, const std::filesystem::path& file) {
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
  ASSERT_GT(std::filesystem::file_size(file), 1000u);
  if (const char* dir = std::getenv("MIVO_PICTURES_DIR")) {
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(file, std::filesystem::path(dir) / file.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(ChartFrameTest, RenderedFrameWithTwoOverlaysAndAPaneIndicator) {
  WriteBars("BHP", Walk(220, 11));
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Group");
  Frame().ApplyDefaultStudies = false;
  Frame().SeriesType = "CandleStick";
  Frame().LoadSymbol(Rec("BHP"));
  ASSERT_NE(Frame().MainSeries(), nullptr);
  EXPECT_EQ(Frame().MainSeries()->GetTypeName(), "CandleStick");
  Frame().Chart().SetBarSpacing(6);
  ASSERT_TRUE(Frame().SetStudyShown(kStudyOverlay, "Bollinger Bands", true));
  ASSERT_TRUE(Frame().SetStudyShown(kStudyOverlay, "Mov Avg - Simple", true));
  ASSERT_TRUE(Frame().SetStudyShown(kStudyWindow, "MACD", true));
  Frame().show();
  Frame().Chart().RenderBuffer();
  const QImage& image = Frame().ChartControl()->Buffer().Image();
  ASSERT_EQ(image.width(), 900);
  ASSERT_EQ(Panes().Count(), 2);
  // Something other than the white background in both panes.
  auto inked = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 800; ++x)
        if (image.pixelColor(x, y) != QColor(Qt::white)) ++n;
    return n;
  };
  EXPECT_GT(inked(Panes().GetWindow(0)->Top() + 30, Panes().GetWindow(0)->Bottom()), 2000);
  EXPECT_GT(inked(Panes().GetWindow(1)->Top() + 5, Panes().GetWindow(1)->Bottom()), 500);
  TempDir dir;
  Keep(image, dir.Path() / "chart-frame.png");
}

// The oscillators in panes of their own: each pane shows its lines and the
// levels between which they move.
TEST_F(ChartFrameTest, RenderedFrameWithRSIAndStochasticPanes) {
  WriteBars("BHP", Walk(220, 5));
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Group");
  Frame().ApplyDefaultStudies = false;
  Frame().LoadSymbol(Rec("BHP"));
  ASSERT_NE(Frame().MainSeries(), nullptr);
  Frame().Chart().SetBarSpacing(6);
  ASSERT_TRUE(Frame().SetStudyShown(kStudyWindow, "Relative Strength Index", true));
  ASSERT_TRUE(Frame().SetStudyShown(kStudyWindow, "Stochastic", true));
  Frame().show();
  Frame().Chart().RenderBuffer();
  const QImage& image = Frame().ChartControl()->Buffer().Image();
  ASSERT_EQ(Panes().Count(), 3);
  for (int p = 1; p < 3; ++p) {
    const int top = Panes().GetWindow(p)->Top() + 5, bottom = Panes().GetWindow(p)->Bottom();
    int inked = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 800; ++x)
        if (image.pixelColor(x, y) != QColor(Qt::white)) ++inked;
    EXPECT_GT(inked, 500) << p;
  }
  TempDir dir;
  Keep(image, dir.Path() / "chart-frame-oscillators.png");
}

}  // namespace
}  // namespace mivo::test
