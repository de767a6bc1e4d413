// The split-screen window over securities written through the MIVO Int
// plug-in: layouts, pages with inline and referenced charts, panels waiting
// for remote data, and chart training.
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <filesystem>
#include <map>

#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "base/DateTime.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "shell/SecurityServices.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class FakeRouter : public TRemoteData {
public:
  bool ShowExchangeStatus(const std::string&) override { return active; }
  bool RequestDataOnDemand(const TSymbolRec&, bool& requested, std::uint8_t) override {
    requested = active;
    return active;
  }
  bool RequestData(const TSymbolRec&, IObserver*, TDateTime, std::int32_t, std::uint8_t) override { return true; }
  bool active = false;
};

class SplitScreenTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    InstallChartTextMeasure();
    RegisterChartSeries();
    SetRemoteDataFactory([this] {
      auto r = std::make_unique<FakeRouter>();
      router = r.get();
      return std::unique_ptr<TRemoteData>(std::move(r));
    });
    RemoteData();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    WriteDaily("BHP", 10);
    WriteDaily("RIO", 30);
  }
  void TearDown() override {
    windows.clear();
    PriceDataFixture::TearDown();
  }
  // Weekdays from Monday 1 Jan 2024 to Friday 26 Jan 2024.
  void WriteDaily(const std::string& symbol, double base) {
    std::map<int, double> closes;
    for (TDateTime d = EncodeDate(2024, 1, 1); d <= EncodeDate(2024, 1, 26); d += 1)
      if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[static_cast<int>(d)] = base + static_cast<int>(d) % 5;
    WriteSecurity(Location("Default"), symbol, closes);
  }
  TfrmFrames& NewWindow() {
    windows.push_back(std::make_unique<TfrmFrames>(nullptr));
    windows.back()->resize(900, 600);
    windows.back()->show();
    return *windows.back();
  }
  TVKTSecurity* Security(const std::string& symbol) { return TSecurityServices::FindSecurity(Rec(symbol), 2, 2); }
  std::string File(const std::string& name) const { return (dir.Path() / name).string(); }
  static std::string SymbolIn(TfrmFrames& w, int n) {
    TChartControl* c = w.ChartIn(n);
    return c && c->Chart().BaseSeries() ? c->Chart().BaseSeries()->Symbol : std::string();
  }

  FakeRouter* router = nullptr;
  std::vector<std::unique_ptr<TfrmFrames>> windows;
};

// Rows of window numbers as the panels stand on screen.
std::vector<std::vector<int>> PanelRows(TfrmFrames& w) {
  std::map<int, std::map<int, int>> byTop;
  for (int n = 1; n <= w.PanelCounter(); ++n) {
    QFrame* p = w.Panel(n);
    if (!p) continue;
    QPoint at = p->mapTo(&w, QPoint(0, 0));
    byTop[at.y() / 20][at.x()] = n;
  }
  std::vector<std::vector<int>> rows;
  for (auto& [top, row] : byTop) {
    rows.emplace_back();
    for (auto& [x, n] : row) rows.back().push_back(n);
  }
  return rows;
}

TEST_F(SplitScreenTest, StandardLayoutsGiveTheirWindowNumbers) {
  struct Case {
    int number;
    std::vector<std::vector<int>> rows;
  } cases[] = {{0, {{1, 3}, {2, 4}}}, {1, {{1}, {2}}}, {2, {{1, 2}}}, {3, {{1, 4, 3}, {2, 6, 5}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    TfrmFrames& w = NewWindow();
    w.ApplyLayout(CreateStandardSplitLayout(c.number));
    QApplication::processEvents();
    EXPECT_EQ(PanelRows(w), c.rows);
  }
}

TEST_F(SplitScreenTest, PagesRoundTripWithInlineAndReferencedCharts) {
  // A chart page of RIO to refer to.
  const std::string chartPage = File("rio.mcp");
  {
    TfrmFrames& source = NewWindow();
    source.LoadSecurityIntoPanel(1, Security("RIO"));
    TObjectFiler filer;
    source.ChartIn(1)->Chart().SaveToFiler(*filer.GetObject("Chart"), false);
    filer.SaveToFile(chartPage);
  }
  TfrmFrames& w = NewWindow();
  w.ApplyLayout(CreateStandardSplitLayout(0));
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  w.LoadSecurityIntoPanel(4, Security("RIO"));
  // A chart page placed in a panel is stored inside the page.
  ASSERT_TRUE(w.LoadChartPageIntoPanel(2, chartPage));
  w.FileName = File("four.mcs");
  ASSERT_TRUE(w.SavePage());

  // The page gets a chart that refers to the chart page, and one that refers
  // to a missing file.
  TObjectFiler page;
  page.LoadFromFile(w.FileName);
  TObjectFilerObject* list = page.Objects().FindByName("ChartList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Objects().Count(), 3);
  auto ref = std::make_unique<TObjectFilerObject>("Chart");
  ref->WriteInteger("WindowIndex", 3);
  ref->WriteBoolean("ChartPage", true);
  ref->WriteString("ChartPageFilename", chartPage);
  list->Objects().Add(std::move(ref));
  page.SaveToFile(File("mixed.mcs"));

  TfrmFrames& back = NewWindow();
  back.LoadFile("mixed", File("mixed.mcs"));
  EXPECT_EQ(back.GetWindowTitle(), "Split Screen - mixed");
  EXPECT_EQ(PanelRows(back), (std::vector<std::vector<int>>{{1, 3}, {2, 4}}));
  EXPECT_EQ(SymbolIn(back, 1), "BHP");
  EXPECT_EQ(SymbolIn(back, 2), "RIO");
  EXPECT_EQ(SymbolIn(back, 3), "RIO");
  EXPECT_EQ(SymbolIn(back, 4), "RIO");
  ASSERT_NE(back.ChartIn(1)->Chart().BaseSeries()->GetSeriesData(), nullptr);
  EXPECT_GT(back.ChartIn(1)->Chart().BaseSeries()->GetSeriesData()->RecordCount(), 0);
  EXPECT_EQ(back.ChartPageFiles[3], chartPage);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) {
    QApplication::processEvents();
    back.grab().save(QString(keep) + "/split-screen.png");
  }

  // Saved again, the reference stays a reference and the rest stays inline.
  back.FileName = File("again.mcs");
  ASSERT_TRUE(back.SavePage());
  TObjectFiler again;
  again.LoadFromFile(back.FileName);
  list = again.Objects().FindByName("ChartList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Objects().Count(), 4);
  int references = 0;
  for (int i = 0; i < list->Objects().Count(); ++i) {
    TObjectFilerObject* c = list->Objects().GetItem(i);
    if (c->ReadBoolean("ChartPage", false)) {
      ++references;
      EXPECT_EQ(c->ReadInteger("WindowIndex", 0), 3);
      EXPECT_EQ(c->ReadString("ChartPageFilename", ""), chartPage);
    } else {
      EXPECT_NE(c->Objects().Count(), 0);
    }
  }
  EXPECT_EQ(references, 1);

  // A reference to a missing chart page leaves its panel empty.
  std::filesystem::remove(chartPage);
  TfrmFrames& missing = NewWindow();
  missing.LoadPage(File("again.mcs"));
  EXPECT_EQ(missing.ChartIn(3), nullptr);
  EXPECT_EQ(SymbolIn(missing, 1), "BHP");
}

TEST_F(SplitScreenTest, AWaitingPanelFillsWhenItsDataArrive) {
  TfrmFrames& w = NewWindow();
  w.ApplyLayout(CreateStandardSplitLayout(2));
  router->active = true;
  w.ChooseSecurityForPanel(2, Rec("NEW"));
  EXPECT_EQ(w.ChartIn(2), nullptr);
  ASSERT_EQ(w.PendingSymbols().size(), 1u);
  // Data of another security fill nothing.
  WriteDaily("NEW", 5);
  TGlobalFunctions::ResetDefaultDatabase();
  w.Update(60, "BHP;ASX;1");
  EXPECT_EQ(w.ChartIn(2), nullptr);
  w.Update(60, "NEW;ASX;1");
  EXPECT_TRUE(w.PendingSymbols().empty());
  EXPECT_EQ(SymbolIn(w, 2), "NEW");
  EXPECT_EQ(w.GetSelectedChart(), &w.ChartIn(2)->Chart());
}

TEST_F(SplitScreenTest, TrainingStepsOverWeekendsUnlessTheChartShowsThem) {
  TfrmFrames& w = NewWindow();
  EXPECT_FALSE(w.findChild<QAction*>("btnNextDay")->isVisible());
  w.SetFormMode(1);
  EXPECT_EQ(w.GetWindowTitle(), "Chart Training");
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  QDateEdit* box = w.TradeDateBox();
  EXPECT_EQ(box->date(), QDate(2024, 1, 26));
  EXPECT_EQ(box->minimumDate(), QDate(2024, 1, 1));
  // A step beyond the last date does nothing.
  w.StepTradeDate(1);
  EXPECT_EQ(box->date(), QDate(2024, 1, 26));
  box->setDate(QDate(2024, 1, 12));  // a Friday
  // The tool bar's "Next Day" steps and applies the date.
  QAction* nextDay = w.findChild<QAction*>("btnNextDay");
  ASSERT_NE(nextDay, nullptr);
  EXPECT_TRUE(nextDay->isVisible());
  EXPECT_EQ(nextDay->text(), "Next Day");
  nextDay->trigger();
  EXPECT_EQ(box->date(), QDate(2024, 1, 15));
  EXPECT_EQ(w.ChartIn(1)->Chart().BaseSeries()->GetSeriesData()->GetLastDate(), EncodeDate(2024, 1, 15));
  w.StepTradeDate(-1);
  EXPECT_EQ(box->date(), QDate(2024, 1, 12));
  // The chart ends at the training date.
  w.TradeDateChanged();
  EXPECT_EQ(w.ChartIn(1)->Chart().BaseSeries()->GetSeriesData()->GetLastDate(), EncodeDate(2024, 1, 12));
  w.ChartIn(1)->Chart().SetDisplayWeekends(true);
  w.StepTradeDate(1);
  EXPECT_EQ(box->date(), QDate(2024, 1, 13));
}

TEST_F(SplitScreenTest, ReplaceSwapsTheSelectedChartsSecurityAndSwingsAreNotOverlaid) {
  TfrmFrames& w = NewWindow();
  w.ApplyLayout(CreateStandardSplitLayout(2));
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  w.LoadSecurityIntoPanel(2, Security("BHP"));
  w.SelectPanel(1);
  w.ApplyNewChartChoice(2, "Bar", "", Security("RIO"));
  EXPECT_EQ(SymbolIn(w, 1), "RIO");
  EXPECT_EQ(SymbolIn(w, 2), "BHP");
  TSeriesData* data = w.ChartIn(1)->Chart().BaseSeries()->GetSeriesData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Symbol(), "RIO");
  // In training every chart is replaced.
  w.SetFormMode(1);
  w.ApplyNewChartChoice(2, "Bar", "", Security("BHP"));
  EXPECT_EQ(SymbolIn(w, 1), "BHP");
  EXPECT_EQ(SymbolIn(w, 2), "BHP");
  messages.clear();
  w.ApplyNewChartChoice(3, "Swing Chart", "", Security("RIO"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "A Swing Chart cannot be overlayed on another Chart.");
}

TEST_F(SplitScreenTest, CrosshairMovesFollowTheChartUnderTheMouseWhenSwitchedOn) {
  TfrmFrames& w = NewWindow();
  w.ApplyLayout(CreateStandardSplitLayout(2));
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  w.LoadSecurityIntoPanel(2, Security("RIO"));
  QApplication::processEvents();
  TCharter& first = w.ChartIn(1)->Chart();
  TCharter& second = w.ChartIn(2)->Chart();
  const TPoint before = second.CrosshairPoint();
  first.OnMouseMoveOverDataBar(&first, EncodeDate(2024, 1, 10));
  EXPECT_EQ(second.CrosshairPoint().X, before.X);  // switched off
  w.CrosshairButton()->setChecked(true);
  EXPECT_TRUE(second.CrosshairVisible());
  first.OnMouseMoveOverDataBar(&first, EncodeDate(2024, 1, 10));
  const TPoint at10 = second.CrosshairPoint();
  first.OnMouseMoveOverDataBar(&first, EncodeDate(2024, 1, 22));
  EXPECT_GT(second.CrosshairPoint().X, at10.X);
}

TEST_F(SplitScreenTest, SpacingButtonsStopAtTheLargestAndSmallestStep) {
  TfrmFrames& w = NewWindow();
  QAction* more = w.findChild<QAction*>("btnIncreaseSpacing");
  QAction* less = w.findChild<QAction*>("btnDecreaseSpacing");
  ASSERT_NE(more, nullptr);
  ASSERT_NE(less, nullptr);
  w.LoadSecurityIntoPanel(1, Security("BHP"));
  TCharter& chart = w.ChartIn(1)->Chart();
  chart.SetBarSpacing(199);
  w.UpdateSpacingButtons();
  more->trigger();
  EXPECT_EQ(chart.BarSpacing(), 200);
  EXPECT_FALSE(more->isEnabled());
  EXPECT_TRUE(less->isEnabled());
  chart.SetBarSpacing(-11);
  QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  QApplication::sendEvent(&w, &f8);
  EXPECT_EQ(chart.BarSpacing(), -12);
  EXPECT_FALSE(less->isEnabled());
  w.ChangeSpacing(-1);
  EXPECT_EQ(chart.BarSpacing(), -12);
}

TEST_F(SplitScreenTest, ClosingAsksWhetherToSaveThePage) {
  const std::string saved =
      "Do you wish to save changes made to four?\r\nIf you select no, any changes you have made will be lost.";
  struct Case {
    bool named;
    int answer;
    bool closes, written;
    std::string text;
  } cases[] = {
      {true, mrYes, true, true, saved},
      {true, mrNo, true, false, saved},
      {true, mrCancel, false, false, saved},
      {false, mrNo, true, false, "Do you wish to Save this Split Screen Layout?"},
      {false, mrCancel, false, false, "Do you wish to Save this Split Screen Layout?"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    TfrmFrames& w = NewWindow();
    w.ApplyLayout(CreateStandardSplitLayout(2));
    w.LoadSecurityIntoPanel(1, Security("BHP"));
    const std::string file = File("four.mcs");
    std::filesystem::remove(file);
    if (c.named) {
      w.FileName = file;
      w.SetPageName("four");
    }
    messages.clear();
    answer = c.answer;
    EXPECT_EQ(w.CloseQuery(), c.closes);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.text);
    EXPECT_EQ(std::filesystem::exists(file), c.written);
    // Once confirmed, closing asks no more.
    if (c.closes) {
      messages.clear();
      EXPECT_TRUE(w.CloseQuery());
      EXPECT_TRUE(messages.empty());
    }
  }
}

}  // namespace
}  // namespace mivo::test
