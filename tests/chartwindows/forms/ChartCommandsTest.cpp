// What the user does to charts through the new-chart dialog and the split
// screen's tool bar, over securities written through the MIVO Int plug-in:
// the main frame's New Chart road (new, replace, overlay, swing refused,
// saved pages, split screen), the quick symbol entry and panel filling,
// Refresh, Buy and Sell, Add Indicator and the Action menu.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRadioButton>

#include <filesystem>
#include <map>

#include "DialogTestSupport.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/ChartDialogs.h"
#include "chartwindows/forms/ChartSecurityActions.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "chartwindows/forms/SymbolLookupForm.h"
#include "base/DateTime.h"
#include "core/RemoteData.h"
#include "drawingtools/MIVODrawingTool.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "hilites/MIVOCharterHiLites.h"
#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicator.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/FileDialogRecorder.h"

namespace mivo::test {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// An indicator of its own pane and one drawn over the prices.
class TPaneKind : public TIndicator {
public:
  TPaneKind() { OwnPane = true; }
  std::string GetTypeName() const override { return "Test Oscillator"; }
  bool EditProperties() override { return true; }
  std::unique_ptr<TIndicator> CreateInstance() const override { return std::make_unique<TPaneKind>(); }
};
class TOverKind : public TIndicator {
public:
  std::string GetTypeName() const override { return "Test Average"; }
  bool EditProperties() override { return true; }
  std::unique_ptr<TIndicator> CreateInstance() const override { return std::make_unique<TOverKind>(); }
};

int gHiLitePropertiesShown = 0;
class TTestHiLite : public THiLite {
public:
  std::string GetTypeName() const override { return "Test Gaps"; }
  bool ExecutePropertiesDialog() override {
    ++gHiLitePropertiesShown;
    return true;
  }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TTestHiLite>(); }
};

class RecordingRouter : public TRemoteData {
public:
  bool RequestData(const TSymbolRec& r, IObserver*, TDateTime from, std::int32_t flags,
                   std::uint8_t periodicity) override {
    requests.push_back({r.Symbol, from, flags, periodicity});
    return true;
  }
  // With onDemand, a security without local prices is asked of the provider.
  bool ShowExchangeStatus(const std::string&) override { return onDemand; }
  bool RequestDataOnDemand(const TSymbolRec& r, bool& requested, std::uint8_t) override {
    requested = onDemand;
    if (onDemand) demanded.push_back(r.Symbol);
    return onDemand;
  }
  bool onDemand = false;
  std::vector<std::string> demanded;
  struct Request {
    std::string symbol;
    TDateTime from;
    std::int32_t flags;
    std::uint8_t periodicity;
  };
  std::vector<Request> requests;
};

class ChartCommandsTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    InstallChartTextMeasure();
    RegisterChartSeries();
    WindowIndicators().Add("Test Oscillator", MakeSeriesAgent<TPaneKind>());
    OverlayIndicators().Add("Test Average", MakeSeriesAgent<TOverKind>());
    HiLiteAgents().Add("Test Gaps", MakeSeriesAgent<TTestHiLite>());
    SetRemoteDataFactory([this] {
      auto r = std::make_unique<RecordingRouter>();
      router = r.get();
      return std::unique_ptr<TRemoteData>(std::move(r));
    });
    RemoteData();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    RegisterChartWindow();
    RegisterSplitScreenWindow();
    FrameCommandHooks().NewChart = OpenNewChartWindow;
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1000, 700);
    frame->show();
    frame->setEnabled(true);
    WriteDaily("BHP", 10);
    WriteDaily("RIO", 30);
    // The dialog's lookup frame accepts only listed codes.
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");  // false when listed already
    TSymbolsDatabaseCB::FreeExchanges();
    // No descriptions: the chart captions then name the codes.
    for (const char* code : {"BHP", "RIO", "CBA", "WBC"}) AddSymbolRow(code);
  }
  void TearDown() override {
    windows.clear();
    frame.reset();
    ChartActionHooks() = TChartActionHooks();
    FrameCommandHooks() = TFrameCommandHooks();
    UnregisterDialogClass("TfrmSymbolLookup");
    UnregisterDialogClass("TfrmSymbolSearch");
    TGlobalForms::UnregisterWindowClass("Chart");
    TGlobalForms::UnregisterWindowClass("Split Screen");
    PriceDataFixture::TearDown();
    // The listing of the fixture securities for a picture of the program, when asked for.
    if (const char* keep = std::getenv("MIVO_PICTURE_SYMBOLS"))
      std::filesystem::copy(dir.Path() / "Default" / "Symbols", keep,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // Weekdays from Monday 1 Jan 2024 to Friday 26 Jan 2024.
  void WriteDaily(const std::string& symbol, double base) {
    std::map<int, double> closes;
    for (TDateTime d = EncodeDate(2024, 1, 1); d <= EncodeDate(2024, 1, 26); d += 1)
      if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[static_cast<int>(d)] = base + static_cast<int>(d) % 5;
    WriteSecurity(Location("Default"), symbol, closes);
  }
  TVKTSecurity* Security(const std::string& symbol) { return TSecurityServices::FindSecurity(Rec(symbol), 2, 2); }
  TfrmFrames& NewWindow(int layout = -1) {
    windows.push_back(std::make_unique<TfrmFrames>(nullptr));
    TfrmFrames& w = *windows.back();
    w.resize(900, 600);
    w.show();
    if (layout >= 0) w.ApplyLayout(CreateStandardSplitLayout(layout));
    QApplication::processEvents();
    return w;
  }
  static std::string SymbolIn(TfrmFrames& w, int n) {
    TChartControl* c = w.ChartIn(n);
    return c && c->Chart().BaseSeries() ? c->Chart().BaseSeries()->Symbol : std::string();
  }
  // Answers the next new-chart dialog: symbol, exchange, the option's radio
  // (none: as it stands) and the kind; then runs Then (a nested dialog) and OK.
  void AnswerNewChart(const std::string& symbol, const char* option = nullptr, const std::string& kind = {},
                      std::function<void()> then = {}) {
    OnNextModal([=](QDialog* d) {
      ChooseSecurity(d, symbol, "ASX");
      if (!kind.empty()) {
        auto* kinds = Find<QComboBox>(d, "cboChartType");
        kinds->setCurrentIndex(kinds->findText(Q(kind)));
      }
      if (option) Find<QRadioButton>(d, option)->click();
      if (then) then();
      Click(d, "btnOK");
    });
  }
  TfrmChart* ActiveChart() {
    QMdiSubWindow* s = frame->ClientArea()->activeSubWindow();
    return s ? qobject_cast<TfrmChart*>(s->widget()) : nullptr;
  }
  static std::vector<TSeries*> Overlays(TCharter& chart) {
    std::vector<TSeries*> found;
    TChartWindow* first = chart.GetChartWindows().GetWindow(0);
    for (int i = 0; i < first->SeriesCount(); ++i) {
      TSeries* s = first->GetSeries(i);
      if (s != chart.BaseSeries() && !s->Symbol.empty() && !dynamic_cast<TIndicator*>(s)) found.push_back(s);
    }
    return found;
  }

  RecordingRouter* router = nullptr;
  std::unique_ptr<TfrmMain> frame;
  std::vector<std::unique_ptr<TfrmFrames>> windows;
};

TEST_F(ChartCommandsTest, TheNewChartRoadOpensReplacesAndOverlaysChartWindows) {
  // New: a chart window of the security in the chosen kind.
  AnswerNewChart("BHP", nullptr, "Line");
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  TfrmChart* chart = ActiveChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(chart->Frame()->MainSeries(), nullptr);
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "BHP");
  EXPECT_EQ(chart->Frame()->MainSeries()->GetTypeName(), "Line");

  // Replace: the active chart window shows the other security; no window opens.
  AnswerNewChart("RIO", "optReplaceChart");
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "RIO");

  // Overlay: the price scale location is asked, the series comes in the
  // chart's next free colour on the left axis, which is made visible.
  TCharter& c = chart->Chart();
  const TColor colour = c.NextFreeSeriesColor();
  c.LeftPriceAxis().SetVisible(false);
  AnswerNewChart("BHP", "optOverlayChart", "Bar", [] {
    OnNextModal([](QDialog* d) {
      EXPECT_EQ(d->windowTitle(), "Price Scale Location");
      Find<QRadioButton>(d, "optDisplayOnLeft")->click();
      Click(d, "btnOK");
    });
  });
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  std::vector<TSeries*> overlays = Overlays(c);
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_EQ(overlays[0]->Symbol, "BHP");
  EXPECT_EQ(overlays[0]->Color, colour);
  EXPECT_EQ(overlays[0]->PriceScale()->Location, 1);
  ASSERT_NE(overlays[0]->GetSeriesData(), nullptr);
  EXPECT_EQ(overlays[0]->GetSeriesData()->Symbol(), "BHP");
  EXPECT_TRUE(c.LeftPriceAxis().Visible());
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "RIO");

  // A swing kind is refused before anything is asked or added.
  messages.clear();
  AnswerNewChart("BHP", "optOverlayChart", "Time Swing");
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "A Swing Chart cannot be overlayed on another Chart.");
  EXPECT_EQ(Overlays(c).size(), 1u);
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
}

TEST_F(ChartCommandsTest, TheNewChartRoadOpensTheListingTheLookupChose) {
  // A second BHP on the ASX, with prices of its own.
  std::map<int, double> closes;
  for (TDateTime d = EncodeDate(2024, 1, 1); d <= EncodeDate(2024, 1, 26); d += 1)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[static_cast<int>(d)] = 70;
  WriteSecurity(Location("Default"), "BHP", closes, "ASX", "Stocks", 2);
  ASSERT_TRUE(symbols->EnsureOpen());
  TCBTable& t = symbols->cbtblSymbols;
  t.Append();
  t.FieldByName("SYMBOL_ID").SetAsString("BHP");
  t.FieldByName("EXCH_CODE").SetAsString("ASX");
  t.FieldByName("OCCURRENCE").SetAsInteger(2);
  t.FieldByName("INSTRUMENT").SetAsString("Stock");
  t.Post();
  for (const char* option : {"optNewChart", "optReplaceChart"}) {
    SCOPED_TRACE(option);
    OnNextModal([=](QDialog* d) {
      auto* dialog = dynamic_cast<TfrmNewChart*>(d);
      ASSERT_NE(dialog, nullptr);
      dialog->SymbolLookup()->SetSymbol("BHP", "ASX", 2, false);
      Find<QRadioButton>(d, option)->click();
      Click(d, "btnOK");
    });
    frame->Commands()->Execute("actChartNew");
    QApplication::processEvents();
    TfrmChart* chart = ActiveChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->Frame()->MainData(), nullptr);
    TSeriesData& data = *chart->Frame()->MainData();
    ASSERT_GT(data.RecordCount(), 0);
    // The second listing's prices, not the first's.
    data.Last();
    EXPECT_EQ(data.GetValueByName("Close"), 70);
  }
}

TEST_F(ChartCommandsTest, TheDialogsHandOverToSavedPagesAndSplitScreens) {
  // "Saved &Charts" runs the saved chart pages command.
  FileDialogRecorder files;
  OnNextModal([](QDialog* d) { Click(d, "btnSavedCharts"); });
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(frame->OpenWindows.size(), 0u);

  // "Spli&t Screen" asks the layout; untouched it is the two rows of three.
  OnNextModal([](QDialog* d) {
    OnNextModal([](QDialog* layout) {
      EXPECT_EQ(layout->windowTitle(), "Select Split Screen Layout");
      Click(layout, "btnOK");
    });
    Click(d, "btnSplitScreen");
  });
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  auto* frames = dynamic_cast<TfrmFrames*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->FormMode(), 0);
  EXPECT_EQ(frames->PanelCounter(), 6);
}

TEST_F(ChartCommandsTest, OverlayLocationsPickTheScaleAxis) {
  struct Case {
    int location;
    int scaleLocation;
    bool leftShown, rightShown;  // after starting with both hidden
  } cases[] = {
      {olDisplayOnLeft, 1, true, false}, {olDisplayOnRight, 2, false, true}, {olDoNotDisplay, 0, false, false},
      {olReplaceLeft, 1, false, false},  {olReplaceRight, 2, false, false},
  };
  std::vector<std::unique_ptr<TSeriesData>> kept;
  auto keep = [&](std::unique_ptr<TSeriesData> d) {
    kept.push_back(std::move(d));
    return kept.back().get();
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.location);
    TfrmFrames& w = NewWindow();
    w.LoadSecurityIntoPanel(1, Security("BHP"));
    TCharter& chart = w.ChartIn(1)->Chart();
    chart.LeftPriceAxis().SetVisible(false);
    chart.RightPriceAxis().SetVisible(false);
    if (k.location == olDoNotDisplay) chart.SetCompression(dcWeekly, 1);
    TSeries* s = OverlaySecurity(chart, Security("RIO"), "Line", k.location, keep);
    ASSERT_NE(s, nullptr);
    // The overlay follows the chart's compression (four weeks of January).
    EXPECT_EQ(s->GetDisplayData()->RecordCount(), k.location == olDoNotDisplay ? 4 : 20);
    EXPECT_EQ(s->GetTypeName(), "Line");
    EXPECT_EQ(s->PriceScale()->Location, k.scaleLocation);
    EXPECT_EQ(chart.LeftPriceAxis().Visible(), k.leftShown);
    EXPECT_EQ(chart.RightPriceAxis().Visible(), k.rightShown);
    EXPECT_NE(s->Color, chart.BaseSeries()->Color);
  }
}

TEST_F(ChartCommandsTest, QuickSymbolEntryReplacesTheSelectedChartKeepingItsCompression) {
  TfrmFrames& w = NewWindow(2);
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  w.LoadSecurityIntoPanel(2, Security("BHP"));
  w.SelectPanel(1);
  TCharter& chart = w.ChartIn(1)->Chart();
  auto line = std::make_unique<TVerticalLine>();
  line->SetChartWindow(chart.GetChartWindows().GetWindow(0));
  line->SetSeries(chart.BaseSeries());
  chart.AddDrawingTool(std::move(line));
  TSeries* oscillator = PlaceIndicator(chart, std::make_unique<TPaneKind>());
  ASSERT_NE(oscillator, nullptr);
  // The compression buttons act on the selected chart and show its compression.
  w.findChild<QAction*>("btnCompressionWeekly")->trigger();
  EXPECT_EQ(chart.Compression(), dcWeekly);
  EXPECT_EQ(w.findChild<QToolButton*>("btnCompression")->text(), "Weekly");
  EXPECT_TRUE(w.findChild<QAction*>("btnCompressionWeekly")->isChecked());
  EXPECT_FALSE(w.findChild<QAction*>("btnCompressionDaily")->isChecked());
  EXPECT_EQ(w.ChartIn(2)->Chart().Compression(), dcDaily);

  // A letter typed over the chart opens the dialog with it, in its split-screen form.
  std::string typed;
  bool optionsShown = true, pagesShown = false;
  OnNextModal([&](QDialog* d) {
    typed = Find<QLineEdit>(d, "edSymbol")->text().toStdString();
    optionsShown = Find<QRadioButton>(d, "optReplaceChart")->isVisibleTo(d);
    pagesShown = Find<QPushButton>(d, "btnSavedCharts")->isVisibleTo(d);
    ChooseSecurity(d, "RIO", "ASX");
    Click(d, "btnOK");
  });
  QKeyEvent key(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, "r");
  QApplication::sendEvent(w.ChartIn(1), &key);
  EXPECT_EQ(typed, "R");
  EXPECT_FALSE(optionsShown);
  EXPECT_TRUE(pagesShown);
  EXPECT_EQ(SymbolIn(w, 1), "RIO");
  EXPECT_EQ(SymbolIn(w, 2), "BHP");
  EXPECT_EQ(chart.DrawingToolCount(), 0);
  EXPECT_EQ(chart.Compression(), dcWeekly);
  ASSERT_NE(chart.BaseSeries()->GetSeriesData(), nullptr);
  EXPECT_EQ(chart.BaseSeries()->GetSeriesData()->Symbol(), "RIO");
  // The new prices are drawn weekly: four weeks of January.
  EXPECT_EQ(chart.BaseSeries()->GetDisplayData()->RecordCount(), 4);
  // The indicator that drew the old prices draws the new ones.
  EXPECT_EQ(oscillator->GetSeriesData(), chart.BaseSeries()->GetSeriesData());
  // The chart's caption names the security.
  EXPECT_EQ(chart.BaseSeries()->GetDisplayName().rfind("RIO - ", 0), 0u) << chart.BaseSeries()->GetDisplayName();

  // With modifiers or without a selected chart nothing opens.
  QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, "b");
  QApplication::sendEvent(w.ChartIn(1), &ctrl);
  EXPECT_EQ(SymbolIn(w, 1), "RIO");
  // Nor does a letter that reaches the window from elsewhere.
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
  QApplication::sendEvent(&w, &plain);
  EXPECT_EQ(SymbolIn(w, 1), "RIO");
}

TEST_F(ChartCommandsTest, ClickingAnEmptyPanelFillsItWithTheChosenKind) {
  TfrmFrames& w = NewWindow(2);
  bool optionsShown = true, pagesShown = false;
  OnNextModal([&](QDialog* d) {
    optionsShown = Find<QRadioButton>(d, "optNewChart")->isVisibleTo(d);
    pagesShown = Find<QPushButton>(d, "btnSavedCharts")->isVisibleTo(d);
    ChooseSecurity(d, "RIO", "ASX");
    auto* kinds = Find<QComboBox>(d, "cboChartType");
    kinds->setCurrentIndex(kinds->findText("Line"));
    Click(d, "btnOK");
  });
  for (int n : {1, 2}) EXPECT_EQ(w.Panel(n)->findChild<QLabel*>("lblCaption")->text(), "Click to Fill this Panel");
  QFrame* panel = w.Panel(2);
  ASSERT_NE(panel, nullptr);
  const QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(panel, &press);
  EXPECT_FALSE(optionsShown);
  EXPECT_TRUE(pagesShown);
  ASSERT_NE(w.ChartIn(2), nullptr);
  EXPECT_EQ(SymbolIn(w, 2), "RIO");
  EXPECT_EQ(w.ChartIn(2)->Chart().BaseSeries()->GetTypeName(), "Line");
  EXPECT_EQ(w.GetSelectedChart(), &w.ChartIn(2)->Chart());
  // Split-screen charts have no border and panes the user may size.
  EXPECT_FALSE(w.ChartIn(2)->Chart().DisplayBorder());
  EXPECT_TRUE(w.ChartIn(2)->Chart().AllowSizeWindows);
  EXPECT_EQ(w.ChartIn(1), nullptr);
}

TEST_F(ChartCommandsTest, RefreshAsksFromTheLastDateOrTheConfiguredLengthBeforeToday) {
  WriteSecurity(Location("Default"), "NIL", {});
  struct Case {
    std::string type;
    int number;
    int months;
  } cases[] = {{"Months", 6, 6}, {"Years", 2, 24}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    KelvarnSettings()->SetRequestType(k.type);
    KelvarnSettings()->SetRequestNumber(k.number);
    TfrmFrames& w = NewWindow(2);
    w.LoadSecurityIntoPanel(1, Security("BHP"));
    ASSERT_NE(Security("NIL"), nullptr);
    w.LoadSecurityIntoPanel(2, Security("NIL"));
    ASSERT_EQ(w.ChartIn(2)->Chart().BaseSeries()->GetSeriesData()->RecordCount(), 0);
    router->requests.clear();
    QAction* refresh = w.findChild<QAction*>("btnDataOnDemand");
    ASSERT_NE(refresh, nullptr);
    refresh->trigger();
    ASSERT_EQ(router->requests.size(), 2u);
    std::map<std::string, TDateTime> from;
    for (const auto& r : router->requests) {
      from[r.symbol] = r.from;
      EXPECT_EQ(r.periodicity, 2);
      EXPECT_EQ(r.flags, 4);
    }
    EXPECT_EQ(from["BHP"], EncodeDate(2024, 1, 26));
    EXPECT_EQ(from["NIL"], IncMonth(Today(), -k.months));
    // The button stays pressed until every request has ended.
    EXPECT_TRUE(refresh->isChecked());
    EXPECT_EQ(w.PendingSymbols().size(), 2u);
    w.Update(65, "BHP;ASX;1");
    EXPECT_TRUE(refresh->isChecked());
    w.Update(66, "NIL;ASX;1");
    EXPECT_FALSE(refresh->isChecked());
  }
}

TEST_F(ChartCommandsTest, ArrivingPricesReloadEveryChartOfThatSecurity) {
  TfrmFrames& w = NewWindow(2);
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  w.LoadSecurityIntoPanel(2, Security("RIO"));
  TCharter& bhp = w.ChartIn(1)->Chart();
  w.SelectPanel(1);
  w.SetCompression(dcWeekly);
  TSeries* oscillator = PlaceIndicator(bhp, std::make_unique<TPaneKind>());
  w.findChild<QAction*>("btnDataOnDemand")->trigger();
  // The router stores a longer history of BHP (the folder is written afresh).
  TGlobalFunctions::ResetDefaultDatabase();
  std::filesystem::remove_all(Location("Default"));
  std::map<int, double> closes;
  for (TDateTime d = EncodeDate(2024, 1, 1); d <= EncodeDate(2024, 2, 9); d += 1)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[static_cast<int>(d)] = 12;
  WriteSecurity(Location("Default"), "BHP", closes);
  WriteDaily("RIO", 30);
  TGlobalFunctions::ResetDefaultDatabase();
  w.Update(60, "BHP;ASX;1");
  TSeriesData* data = bhp.BaseSeries()->GetSeriesData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetLastDate(), EncodeDate(2024, 2, 9));
  EXPECT_EQ(oscillator->GetSeriesData(), data);
  EXPECT_EQ(bhp.Compression(), dcWeekly);
  EXPECT_EQ(bhp.BaseSeries()->GetDisplayData()->RecordCount(), 6);  // weeks to 9 February
  EXPECT_EQ(w.ChartIn(2)->Chart().BaseSeries()->GetSeriesData()->GetLastDate(), EncodeDate(2024, 1, 26));
  EXPECT_EQ(w.PendingSymbols().size(), 1u);  // RIO is still asked for
}

TEST_F(ChartCommandsTest, BuyAndSellTradeTheSelectedSecurityOrOpenABlankOrder) {
  struct Case {
    bool chart;
    const char* button;
    int action;
  } cases[] = {{false, "btnTradeBuy", 5}, {false, "btnTradeSell", 6}, {true, "btnTradeBuy", 5},
               {true, "btnTradeSell", 6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.button) + (k.chart ? " with a chart" : " without a chart"));
    std::vector<int> blank;
    std::vector<TTradeItem> traded;
    ChartActionHooks().PlaceBlankStockOrder = [&](int a) { blank.push_back(a); };
    ChartActionHooks().PlaceTrade = [&](const std::vector<TTradeItem>& items) {
      traded.insert(traded.end(), items.begin(), items.end());
    };
    TfrmFrames& w = NewWindow();
    if (k.chart) w.LoadSecurityIntoPanel(1, Security("BHP"));
    w.findChild<QAction*>(k.button)->trigger();
    if (k.chart) {
      EXPECT_TRUE(blank.empty());
      ASSERT_EQ(traded.size(), 1u);
      EXPECT_EQ(traded[0].Symbol.Symbol, "BHP");
      EXPECT_EQ(traded[0].Symbol.Exchange, "ASX");
      EXPECT_EQ(traded[0].Quantity, 1);
      EXPECT_EQ(traded[0].Action, k.action);
    } else {
      EXPECT_TRUE(traded.empty());
      EXPECT_EQ(blank, std::vector<int>{k.action});
    }
  }
  // The chart's own trade request trades that chart's security.
  std::vector<TTradeItem> traded;
  ChartActionHooks().PlaceTrade = [&](const std::vector<TTradeItem>& items) { traded = items; };
  TfrmFrames& w = NewWindow(2);
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  w.LoadSecurityIntoPanel(2, Security("RIO"));
  TCharter& first = w.ChartIn(1)->Chart();
  first.OnTradeRequest(&first, false);
  ASSERT_EQ(traded.size(), 1u);
  EXPECT_EQ(traded[0].Symbol.Symbol, "BHP");
  EXPECT_EQ(traded[0].Action, 6);
  first.OnTradeRequest(&first, true);
  ASSERT_EQ(traded.size(), 1u);
  EXPECT_EQ(traded[0].Action, 5);
}

TEST_F(ChartCommandsTest, AddIndicatorPlacesPaneIndicatorsInANewPaneWhileThereIsRoom) {
  struct Case {
    int panesBefore;
    const char* list;
    const char* kind;
    int panesAfter;
    bool refused;
  } cases[] = {
      {1, "lstBottomIndicators", "Test Oscillator", 2, false},
      {1, "lstTopIndicators", "Test Average", 1, false},
      {4, "lstBottomIndicators", "Test Oscillator", 5, false},
      {5, "lstBottomIndicators", "Test Oscillator", 5, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.panesBefore) + " " + k.kind);
    TfrmFrames& w = NewWindow();
    w.LoadSecurityIntoPanel(1, Security("BHP"));
    TCharter& chart = w.ChartIn(1)->Chart();
    while (chart.GetChartWindows().Count() < k.panesBefore) chart.AddChartWindow();
    messages.clear();
    OnNextModal([&](QDialog* d) {
      auto* list = Find<QListWidget>(d, k.list);
      auto found = list->findItems(k.kind, Qt::MatchExactly);
      if (found.size() != 1) {
        ADD_FAILURE() << "no " << k.kind;
        d->reject();
        return;
      }
      found[0]->setSelected(true);
      Click(d, "btnOK");
      if (d->isVisible()) Click(d, "btnCancel");
    });
    w.findChild<QAction*>("btnFloatingStudies")->trigger();
    EXPECT_EQ(chart.GetChartWindows().Count(), k.panesAfter);
    if (k.refused) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], "You cannot add any more Sub Indicator windows to this Chart.");
      continue;
    }
    TChartWindow* pane = chart.GetChartWindows().GetWindow(k.panesAfter == k.panesBefore ? 0 : k.panesAfter - 1);
    TSeries* added = pane->GetSeries(pane->SeriesCount() - 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetTypeName(), k.kind);
    EXPECT_EQ(added->GetSeriesData(), chart.BaseSeries()->GetSeriesData());
    if (k.panesAfter == k.panesBefore) {
      EXPECT_EQ(added->GetScaleSeries(), chart.BaseSeries());
    }
  }
}

TEST_F(ChartCommandsTest, TheActionMenuNamesTheSelectedSecurity) {
  TfrmFrames& w = NewWindow(2);
  QMenu* menu = w.ActionMenu();
  ASSERT_NE(menu, nullptr);
  auto* actionsFor = w.findChild<QMenu*>("mitmActionsFor");
  ASSERT_NE(actionsFor, nullptr);
  emit menu->aboutToShow();
  EXPECT_EQ(actionsFor->title(), "Actions for ...");
  EXPECT_FALSE(actionsFor->isEnabled());
  EXPECT_FALSE(w.findChild<QAction*>("btnTradeBuy")->isEnabled());
  w.LoadSecurityIntoPanel(2, Security("BHP"));
  w.LoadSecurityIntoPanel(1, Security("RIO"));
  std::vector<std::unique_ptr<TSeriesData>> owned;
  OverlaySecurity(w.ChartIn(1)->Chart(), Security("BHP"), "Line", olDisplayOnLeft,
                  [&](std::unique_ptr<TSeriesData> d) {
                    owned.push_back(std::move(d));
                    return owned.back().get();
                  });
  w.SelectPanel(2);
  emit menu->aboutToShow();
  EXPECT_EQ(actionsFor->title(), "Actions for \"BHP\"");
  EXPECT_TRUE(actionsFor->isEnabled());
  EXPECT_TRUE(w.findChild<QAction*>("btnTradeSell")->isEnabled());
  // "&Information" reaches the information hook with the selected security.
  TSymbolRec shown;
  ChartActionHooks().ShowSymbolInformation = [&](const TSymbolRec& r) { shown = r; };
  w.findChild<QAction*>("mitmInformation")->trigger();
  EXPECT_EQ(shown.Symbol, "BHP");
  EXPECT_EQ(shown.Exchange, "ASX");

  // The picture: RIO with BHP overlaid on the left scale beside BHP, the action menu open.
  QApplication::processEvents();
  const std::filesystem::path file = dir.Path() / "split-screen-overlay.png";
  w.grab().save(Q(file.string()));
  KeepPicture(file, "split-screen-overlay.png");
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ChartCommandsTest, KeysAndToggleButtonsActOnTheSelectedChart) {
  TfrmFrames& w = NewWindow(2);
  std::vector<std::pair<bool, TCharter*>> tools;
  w.OnShowDrawingTools = [&](bool show, TCharter* chart) { tools.push_back({show, chart}); };
  QAction* drawing = w.findChild<QAction*>("btnFloatingDrawingTools");
  QAction* data = w.findChild<QAction*>("btnData");
  ASSERT_NE(drawing, nullptr);
  ASSERT_NE(data, nullptr);
  // Without a selected chart the drawing tools stay hidden and the button raised.
  drawing->trigger();
  EXPECT_FALSE(drawing->isChecked());
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_FALSE(tools[0].first);
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  TCharter* chart = w.GetSelectedChart();
  drawing->trigger();
  EXPECT_TRUE(drawing->isChecked());
  EXPECT_EQ(tools.back(), std::make_pair(true, chart));
  // Selecting another chart hands it to the shown drawing tools.
  w.LoadSecurityIntoPanel(2, Security("RIO"));
  EXPECT_EQ(tools.back(), std::make_pair(true, &w.ChartIn(2)->Chart()));
  drawing->trigger();
  EXPECT_EQ(tools.back().first, false);

  // F5 toggles the data window through the main frame, as the button does;
  // the frame's notifications move the button.
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool dataShown;
    int spacing;
  } keys[] = {
      {Qt::Key_F5, Qt::NoModifier, true, 0},  {Qt::Key_F5, Qt::ShiftModifier, true, 0},
      {Qt::Key_F7, Qt::NoModifier, true, 1},  {Qt::Key_F8, Qt::NoModifier, true, 0},
      {Qt::Key_F5, Qt::NoModifier, false, 0},
  };
  TCharter& selected = w.ChartIn(2)->Chart();
  const int spacing = selected.BarSpacing();
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    QKeyEvent e(QEvent::KeyPress, k.key, k.mods);
    QApplication::sendEvent(w.ChartIn(2), &e);
    EXPECT_EQ(data->isChecked(), k.dataShown);
    EXPECT_EQ(frame->DataWindowVisible, k.dataShown);
    EXPECT_EQ(w.GetDataWindowVisible(), k.dataShown);
    EXPECT_EQ(selected.BarSpacing(), spacing + k.spacing);
  }
  w.Update(81, "");
  EXPECT_TRUE(data->isChecked());
  w.Update(80, "");
  EXPECT_FALSE(data->isChecked());

  // "&Save Split Screen" asks for the file and writes the page.
  FileDialogRecorder files;
  const std::string page = (dir.Path() / "two.mcs").string();
  files.Answer({page});
  w.findChild<QAction*>("mitmSave")->trigger();
  EXPECT_TRUE(std::filesystem::exists(page));
  EXPECT_EQ(w.GetWindowTitle(), "Split Screen - two");
}

TEST_F(ChartCommandsTest, TheChartWindowsNewChartDialogStartsFromItsOwnSecurity) {
  AnswerNewChart("BHP");
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  TfrmChart* chart = ActiveChart();
  ASSERT_NE(chart, nullptr);
  std::string symbol;
  bool replace = false, splitShown = false;
  OnNextModal([&](QDialog* d) {
    symbol = Find<QLineEdit>(d, "edSymbol")->text().toStdString();
    replace = Find<QRadioButton>(d, "optReplaceChart")->isChecked();
    splitShown = Find<QPushButton>(d, "btnSplitScreen")->isVisibleTo(d);
    ChooseSecurity(d, "RIO", "ASX");
    Click(d, "btnOK");
  });
  chart->NewChart();
  EXPECT_EQ(symbol, "BHP");
  EXPECT_TRUE(replace);
  EXPECT_TRUE(splitShown);
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "RIO");
  EXPECT_EQ(frame->OpenWindows.size(), 1u);

  // A security picked for the chart asks how to add it; Replace is the default.
  OnNextModal([](QDialog* d) {
    EXPECT_TRUE(Find<QRadioButton>(d, "optReplaceChart")->isChecked());
    Click(d, "btnOK");
  });
  chart->AddSecurity(Security("BHP"));
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "BHP");
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
  // So does a security chosen for the window elsewhere; New opens another window.
  OnNextModal([](QDialog* d) {
    Find<QRadioButton>(d, "optNewChart")->click();
    Click(d, "btnOK");
  });
  chart->ChangeSymbol(Rec("RIO"));
  QApplication::processEvents();
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "BHP");
  ASSERT_EQ(frame->OpenWindows.size(), 2u);
  auto* other = dynamic_cast<TfrmChart*>(frame->OpenWindows[1]->Form);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Frame()->MainSeries()->Symbol, "RIO");
}

TEST_F(ChartCommandsTest, InTrainingTheQuickEntryCanOverlayTheSelectedChart) {
  TfrmFrames& w = NewWindow(2);
  w.SetFormMode(1);
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  w.LoadSecurityIntoPanel(2, Security("BHP"));
  w.SelectPanel(1);
  bool optionsShown = false;
  OnNextModal([&](QDialog* d) {
    optionsShown = Find<QRadioButton>(d, "optOverlayChart")->isVisibleTo(d);
    ChooseSecurity(d, "RIO", "ASX");
    Find<QRadioButton>(d, "optOverlayChart")->click();
    OnNextModal([](QDialog* scale) {
      Find<QRadioButton>(scale, "optDoNotDisplay")->click();
      Click(scale, "btnOK");
    });
    Click(d, "btnOK");
  });
  QKeyEvent key(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
  QApplication::sendEvent(w.ChartIn(1), &key);
  EXPECT_TRUE(optionsShown);
  std::vector<TSeries*> overlays = Overlays(w.ChartIn(1)->Chart());
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_EQ(overlays[0]->Symbol, "RIO");
  EXPECT_EQ(overlays[0]->PriceScale()->Location, 0);
  EXPECT_EQ(SymbolIn(w, 1), "BHP");
  EXPECT_TRUE(Overlays(w.ChartIn(2)->Chart()).empty());
  // Replacing in training changes every chart, each keeping its own kind.
  w.ChartIn(2)->Chart().ChangeSeriesType(w.ChartIn(2)->Chart().BaseSeries(), "Line", false);
  w.ApplyNewChartChoice(2, "CandleStick", "", Security("RIO"));
  EXPECT_EQ(SymbolIn(w, 1), "RIO");
  EXPECT_EQ(SymbolIn(w, 2), "RIO");
  EXPECT_EQ(w.ChartIn(1)->Chart().BaseSeries()->GetTypeName(), "Bar");
  EXPECT_EQ(w.ChartIn(2)->Chart().BaseSeries()->GetTypeName(), "Line");
  // "&New Chart" opens a chart window of the security in the chosen kind.
  w.ApplyNewChartChoice(0, "CandleStick", "", Security("BHP"));
  QApplication::processEvents();
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  auto* opened = dynamic_cast<TfrmChart*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Frame()->MainSeries()->Symbol, "BHP");
  EXPECT_EQ(opened->Frame()->MainSeries()->GetTypeName(), "CandleStick");
}

TEST_F(ChartCommandsTest, TeachTrainsOnTheLookedUpSymbolInASwingAndABarChart) {
  RegisterSymbolLookupDialogs();
  FrameCommandHooks().OpenSplitScreen = OpenFrameSplitScreen;
  AddSymbolRow("NEW", "ASX", "New Mining Ltd");
  QAction* teach = frame->findChild<QAction*>("mnuTeach");
  ASSERT_NE(teach, nullptr);
  // Tools > Teach, the code typed into "Symbol Lookup" and OK: the training window it opened.
  auto teachOn = [&](const std::string& symbol) -> TfrmFrames* {
    const std::size_t before = frame->OpenWindows.size();
    OnNextModal([=](QDialog* d) {
      ChooseSecurity(d, symbol, "ASX");
      Click(d, "btnOK");
    });
    teach->trigger();
    QApplication::processEvents();
    if (frame->OpenWindows.size() != before + 1) return nullptr;
    return dynamic_cast<TfrmFrames*>(frame->OpenWindows.back()->Form);
  };
  auto kindIn = [](TfrmFrames& w, int n) {
    TChartControl* c = w.ChartIn(n);
    return c && c->Chart().BaseSeries() ? c->Chart().BaseSeries()->GetTypeName() : std::string();
  };
  auto picture = [&](TfrmFrames& w, const std::string& name) {
    const std::filesystem::path file = dir.Path() / name;
    w.grab().save(Q(file.string()));
    KeepPicture(file, name);
  };

  // Asked of the provider: both panels wait for it, named, and the window lists it as pending.
  router->onDemand = true;
  TfrmFrames* remote = teachOn("NEW");
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(router->demanded, std::vector<std::string>{"NEW"});
  EXPECT_EQ(remote->FormMode(), 1);
  EXPECT_EQ(remote->PanelCounter(), 2);
  ASSERT_EQ(remote->PendingSymbols().size(), 1u);
  EXPECT_EQ(remote->PendingSymbols()[0].Symbol, "NEW");
  EXPECT_EQ(remote->ChartIn(1), nullptr);
  EXPECT_EQ(remote->ChartIn(2), nullptr);
  for (int n : {1, 2})
    EXPECT_EQ(remote->Panel(n)->findChild<QLabel*>("lblCaption")->text().toStdString(), "New Mining Ltd") << n;
  EXPECT_TRUE(remote->findChild<QAction*>("btnDataOnDemand")->isChecked());
  QApplication::processEvents();
  picture(*remote, "teach-waiting.png");
  // The prices arrive after a distribution: the swing chart left, the bar chart right.
  WriteDaily("NEW", 5);
  TGlobalFunctions::ResetDefaultDatabase();
  frame->NotifyWindows(60, "NEW;ASX;1");
  EXPECT_TRUE(remote->PendingSymbols().empty());
  EXPECT_EQ(SymbolIn(*remote, 1), "NEW");
  EXPECT_EQ(SymbolIn(*remote, 2), "NEW");
  EXPECT_EQ(kindIn(*remote, 1), "Time Swing");
  EXPECT_EQ(kindIn(*remote, 2), "Bar");

  // A local security: loaded at once in both panels, nothing asked.
  TfrmFrames* local = teachOn("BHP");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(router->demanded, std::vector<std::string>{"NEW"});
  EXPECT_EQ(local->GetWindowTitle(), "Chart Training");
  EXPECT_LT(local->Panel(1)->mapTo(local, QPoint()).x(), local->Panel(2)->mapTo(local, QPoint()).x());
  EXPECT_EQ(SymbolIn(*local, 1), "BHP");
  EXPECT_EQ(SymbolIn(*local, 2), "BHP");
  EXPECT_EQ(kindIn(*local, 1), "Time Swing");
  EXPECT_EQ(kindIn(*local, 2), "Bar");
  EXPECT_TRUE(local->PendingSymbols().empty());
  EXPECT_EQ(local->TradeDateBox()->date(), QDate(2024, 1, 26));
  QApplication::processEvents();
  picture(*local, "teach-local.png");

  // Listed, without prices and without a provider: said so, no window.
  router->onDemand = false;
  messages.clear();
  EXPECT_EQ(teachOn("WBC"), nullptr);
  EXPECT_EQ(messages, std::vector<std::string>{"There is No Data Available For WBC."});
}

// Picks the highlighter in the next "Add HiLite" dialog and presses OK.
void ChooseHiLiteOnNextModal(const std::string& Name) {
  OnNextModal([Name](QDialog* d) {
    auto found = Find<QListWidget>(d, "lstHilites")->findItems(Q(Name), Qt::MatchExactly);
    if (found.size() != 1) {
      ADD_FAILURE();
      d->reject();
      return;
    }
    found[0]->setSelected(true);
    Click(d, "btnOK");
  });
}

TEST_F(ChartCommandsTest, HiLitesAreAddedOverThePricesAfterTheirProperties) {
  TfrmFrames& w = NewWindow();
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  TCharter& chart = w.ChartIn(1)->Chart();
  gHiLitePropertiesShown = 0;
  ChooseHiLiteOnNextModal("Test Gaps");
  w.findChild<QAction*>("btnFloatingHiLites")->trigger();
  EXPECT_EQ(gHiLitePropertiesShown, 1);
  TChartWindow* first = chart.GetChartWindows().GetWindow(0);
  TSeries* added = first->GetSeries(first->SeriesCount() - 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetTypeName(), "Test Gaps");
  EXPECT_EQ(added->GetSeriesData(), chart.BaseSeries()->GetSeriesData());
  EXPECT_EQ(added->GetScaleSeries(), chart.BaseSeries());
}

TEST_F(ChartCommandsTest, TheElliottWaveIsAddedFromTheHiLiteButton) {
  RegisterElliottWaveHiLite();
  TfrmFrames& w = NewWindow();
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  TCharter& chart = w.ChartIn(1)->Chart();
  ChooseHiLiteOnNextModal("Elliott Wave");
  w.findChild<QAction*>("btnFloatingHiLites")->trigger();
  TChartWindow* first = chart.GetChartWindows().GetWindow(0);
  auto* added = dynamic_cast<TElliottWaveHiLite*>(first->GetSeries(first->SeriesCount() - 1));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetSeriesData(), chart.BaseSeries()->GetSeriesData());
  EXPECT_GT(added->CountRuns, 0);
  EXPECT_EQ(added->GetTitle(), "Elliott Wave [300]");
}

TEST_F(ChartCommandsTest, AChartReadFromAPageMovesItsStudiesWithItsSecurity) {
  const std::string page = (dir.Path() / "bhp.mcs").string();
  {
    TfrmFrames& source = NewWindow();
    source.LoadSecurityIntoPanel(1, Security("BHP"));
    ASSERT_NE(PlaceIndicator(source.ChartIn(1)->Chart(), std::make_unique<TPaneKind>()), nullptr);
    ASSERT_NE(PlaceIndicator(source.ChartIn(1)->Chart(), std::make_unique<TOverKind>()), nullptr);
    source.FileName = page;
    ASSERT_TRUE(source.SavePage());
  }
  TfrmFrames& w = NewWindow();
  w.LoadPage(page);
  TCharter& chart = w.ChartIn(1)->Chart();
  TSeries* main = chart.BaseSeries();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(chart.GetChartWindows().Count(), 2);
  // The main series is the one drawn in the first pane, not a copy beside it.
  TChartWindow* first = chart.GetChartWindows().GetWindow(0);
  EXPECT_EQ(first->IndexOfSeries(main), 0);
  std::vector<TSeries*> studies;
  for (int p = 0; p < 2; ++p) {
    TChartWindow* pane = chart.GetChartWindows().GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (pane->GetSeries(i) != main) studies.push_back(pane->GetSeries(i));
  }
  ASSERT_EQ(studies.size(), 2u);
  for (TSeries* s : studies) EXPECT_EQ(s->GetSeriesData(), main->GetSeriesData()) << s->GetTypeName();
  // Replaced, the studies draw the new security.
  w.ReplaceChartSecurity(1, Security("RIO"));
  EXPECT_EQ(SymbolIn(w, 1), "RIO");
  for (TSeries* s : studies) {
    ASSERT_NE(s->GetSeriesData(), nullptr);
    EXPECT_EQ(s->GetSeriesData()->Symbol(), "RIO") << s->GetTypeName();
  }
  int mains = 0;
  for (int i = 0; i < first->SeriesCount(); ++i) mains += dynamic_cast<TMainSeries*>(first->GetSeries(i)) != nullptr;
  EXPECT_EQ(mains, 1);
}

// Pivot Points read the daily prices of the security they are drawn on from
// the price database. In a split screen, one added from the tool bar and one
// read back with a page must be told where those prices are, or they draw nothing.
TEST_F(ChartCommandsTest, PivotPointsDrawInASplitScreenWhenAddedAndWhenItsPageIsReadBack) {
  RegisterIndicators();
  InstallChartDialogs();  // the study's properties dialog; this test comes last for it
  auto pivots = [](TfrmFrames& w) -> TIndicator* {
    TChartControl* c = w.ChartIn(1);
    TChartWindow* prices = c ? c->Chart().GetChartWindows().GetWindow(0) : nullptr;
    for (int i = 0; prices && i < prices->SeriesCount(); ++i)
      if (auto* ind = dynamic_cast<TIndicator*>(prices->GetSeries(i)); ind && ind->GetTypeName() == "Pivot Points")
        return ind;
    return nullptr;
  };
  auto lastLevel = [](TfrmFrames& w, TIndicator* ind) {
    return ind->GetValueAtDate(w.ChartIn(1)->Chart().BaseSeries()->GetSeriesData()->GetLastDate());
  };
  TfrmFrames& w = NewWindow(2);
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  w.SelectPanel(1);
  OnNextModal([](QDialog* d) {
    auto found = Find<QListWidget>(d, "lstTopIndicators")->findItems("Pivot Points", Qt::MatchExactly);
    if (found.size() != 1) {
      ADD_FAILURE() << "no Pivot Points";
      d->reject();
      return;
    }
    found[0]->setSelected(true);
    OnNextModal([](QDialog* properties) { Click(properties, "btnOK"); });
    Click(d, "btnOK");
    if (d->isVisible()) d->reject();
  });
  w.findChild<QAction*>("btnFloatingStudies")->trigger();
  QApplication::processEvents();
  TIndicator* added = pivots(w);
  ASSERT_NE(added, nullptr);
  const double shown = lastLevel(w, added);
  EXPECT_GT(shown, 0);

  const std::string page = (dir.Path() / "pivots.mcs").string();
  w.FileName = page;
  ASSERT_TRUE(w.SavePage());
  TGlobalForms::OpenSplitScreen("pivots", page);
  QApplication::processEvents();
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  auto* again = dynamic_cast<TfrmFrames*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(again, nullptr);
  TIndicator* read = pivots(*again);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->OnGetSecondaryData);
  EXPECT_DOUBLE_EQ(lastLevel(*again, read), shown);
  EXPECT_TRUE(messages.empty()) << messages.front();
  const std::filesystem::path picture = dir.Path() / "split-screen-pivot-points.png";
  again->grab().save(Q(picture.string()));
  KeepPicture(picture, "split-screen-pivot-points.png");
}

}  // namespace
}  // namespace mivo::test
