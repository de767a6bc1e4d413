// The chart window inside the main frame, over securities written through the
// MIVO Int plug-in into the test's own price folder: opened by the new-chart
// command, saved and read back as pages and templates, and closed.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <set>

#include "DialogTestSupport.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/ChartDialogs.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/SeriesPropertiesForm.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "chartwindows/forms/SplitScreenOpen.h"
#include "core/ObjectFilers.h"
#include "drawingtools/MIVODrawingTool.h"
#include "indicators/IndicatorRegistration.h"
#include "shell/forms/DataWindowForm.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class ChartWindowTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    InstallChartTextMeasure();
    RegisterChartSeries();
    RegisterIndicators();
    RegisterDrawingTools();
    InstallChartDialogs();
    InstallSeriesDialogs();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    RegisterChartWindow();
    RegisterSplitScreenWindow();
    FrameCommandHooks().NewChart = OpenNewChartWindow;
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1000, 700);
    frame->show();
    frame->setEnabled(true);
    std::map<int, double> closes;
    for (int d = 0; d < 90; ++d) closes[45300 + d] = 10 + (d % 11) * 0.7 + d * 0.05;
    WriteSecurity(Location("Default"), "BHP", closes);
    for (auto& [day, close] : closes) close = 50 - close;
    WriteSecurity(Location("Default"), "RIO", closes);
    // The dialog's lookup frame accepts only listed codes; NONE is listed
    // without prices.
    ASSERT_NE(TGlobalFunctions::DefaultDatabase(false), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");  // false when listed already
    TSymbolsDatabaseCB::FreeExchanges();
    for (const char* code : {"BHP", "RIO", "NONE"}) AddSymbolRow(code);
  }
  void TearDown() override {
    frame.reset();
    FrameCommandHooks() = TFrameCommandHooks();
    TGlobalForms::UnregisterWindowClass("Chart");
    TGlobalForms::UnregisterWindowClass("Split Screen");
    PriceDataFixture::TearDown();
  }

  // Answers the New Chart dialog with "symbol" or "symbol;exchange".
  TfrmChart* OpenByCommand(const std::string& text) {
    const std::size_t semi = text.find(';');
    const std::string symbol = text.substr(0, semi);
    const std::string exchange = semi == std::string::npos ? std::string() : text.substr(semi + 1);
    OnNextModal([=](QDialog* d) {
      ChooseSecurity(d, symbol, exchange);
      Click(d, "btnOK");
    });
    std::size_t before = frame->OpenWindows.size();
    frame->Commands()->Execute("actChartNew");
    QApplication::processEvents();
    if (frame->OpenWindows.size() != before + 1) return nullptr;
    return dynamic_cast<TfrmChart*>(frame->OpenWindows.back()->Form);
  }
  std::string File(const std::string& name) const { return (dir.Path() / name).string(); }

  // The chart window alone in the frame, a daily candle chart laid out and shown.
  TfrmChart* OpenShownChart() {
    TfrmChart* chart = OpenByCommand("BHP;ASX");
    if (!chart) return nullptr;
    chart->ShowKindAndCompression("CandleStick", dcDaily, 1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QApplication::processEvents();
    return chart;
  }
  // A point on the main series' bar RightIndex - Back, found by asking the series.
  static QPoint OnMainSeries(TfrmChart* chart, int Back) {
    TCharter& c = chart->Chart();
    TSeries* main = chart->Frame()->MainSeries();
    const int x = c.DateToX(c.DateArray()[static_cast<std::size_t>(c.RightIndex() - Back)]);
    TChartWindow* pane = c.GetChartWindows().GetWindow(0);
    for (int y = pane->Top(); y < pane->Top() + pane->Height(); ++y)
      if (main->HitTest(x, y)) return {x, y};
    ADD_FAILURE() << "no point of the main series at x " << x;
    return {x, pane->Top() + pane->Height() / 2};
  }
  // A point of the first pane that holds no series.
  static QPoint EmptyPoint(TfrmChart* chart) {
    TChartWindow* pane = chart->Chart().GetChartWindows().GetWindow(0);
    return {chart->Frame()->ChartControl()->width() / 2, pane->Top() + 12};
  }
  static QAction* MenuItem(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }

  std::unique_ptr<TfrmMain> frame;
};

TEST_F(ChartWindowTest, NewChartOpensAChartWindowThatShowsTheSecurity) {
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->GetWindowTitle().rfind("Chart - ", 0), 0u);
  ASSERT_NE(chart->Frame()->MainSeries(), nullptr);
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "BHP");
  EXPECT_EQ(chart->Frame()->MainData()->RecordCount() > 0, true);
  // A listing without a description still names the code in the caption.
  EXPECT_EQ(chart->Frame()->MainSeries()->GetDisplayName().rfind("BHP - ", 0), 0u)
      << chart->Frame()->MainSeries()->GetDisplayName();
  EXPECT_TRUE(chart->Chart().ShowExtraToolCommand);
  EXPECT_FALSE(chart->GetModified());
  EXPECT_EQ(chart->GetCharter(), chart->Frame()->ChartControl());
  // What the window shows is a drawn chart, not an empty area.
  QImage picture = chart->Frame()->ChartControl()->grab().toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 3u);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) picture.save(QString(keep) + "/chart-window.png");
  // A symbol without data opens nothing and says so.
  messages.clear();
  EXPECT_EQ(OpenByCommand("NONE"), nullptr);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "There is No Data Available For NONE.");
}

TEST_F(ChartWindowTest, PagesAndTemplatesRoundTripThroughTheChartObject) {
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->Frame()->SetStudyShown(kStudyWindow, "Momentum", true));
  const int panes = chart->Chart().GetChartWindows().Count();
  const std::string page = File("mine.mcp"), templ = File("look.mct");
  ASSERT_TRUE(chart->SavePage(page));
  EXPECT_FALSE(chart->GetModified());
  EXPECT_EQ(chart->GetWindowTitle(), "Chart - mine");
  ASSERT_TRUE(chart->SaveTemplate(templ));
  {
    TObjectFiler filer;
    filer.LoadFromFile(page);
    ASSERT_NE(filer.Objects().FindByName("Chart"), nullptr);
  }

  // The page opens as a chart window of the same security and panes.
  TGlobalForms::OpenChartFile(page, "mine");
  QApplication::processEvents();
  auto* again = dynamic_cast<TfrmChart*>(frame->OpenWindows.back()->Form);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, chart);
  ASSERT_NE(again->Frame()->MainSeries(), nullptr);
  EXPECT_EQ(again->Frame()->MainSeries()->Symbol, "BHP");
  EXPECT_EQ(again->Chart().GetChartWindows().Count(), panes);
  EXPECT_EQ(again->FileName(), page);
  EXPECT_FALSE(again->GetModified());

  // The template brings the panes but keeps the security shown.
  TfrmChart* rio = OpenByCommand("RIO;ASX");
  ASSERT_NE(rio, nullptr);
  ASSERT_NE(rio->Chart().GetChartWindows().Count(), panes);
  ASSERT_TRUE(rio->LoadTemplate(templ));
  ASSERT_NE(rio->Frame()->MainSeries(), nullptr);
  EXPECT_EQ(rio->Frame()->MainSeries()->Symbol, "RIO");
  EXPECT_EQ(rio->Chart().GetChartWindows().Count(), panes);

  // A file that is no chart document is refused with a message.
  { std::ofstream(File("junk.mcp")) << "not a chart"; }
  messages.clear();
  EXPECT_FALSE(rio->LoadPage(File("junk.mcp")));
  EXPECT_FALSE(messages.empty());
  EXPECT_FALSE(rio->LoadPage(File("missing.mcp")));
}

TEST_F(ChartWindowTest, ClosingAModifiedChartAsksToSaveWhenTheSettingSaysSo) {
  struct Case {
    bool prompt, modified;
    int answer;
    bool asked, closes, saved;
  } cases[] = {
      {true, true, mrYes, true, true, true},    {true, true, mrNo, true, true, false},
      {true, true, mrCancel, true, false, false}, {false, true, mrYes, false, true, false},
      {true, false, mrYes, false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    KelvarnSettings()->SetPromptToSaveOnModify(c.prompt);
    TfrmChart* chart = OpenByCommand("BHP;ASX");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Chart().PromptToSaveOnModify, c.prompt);
    const std::string page = File("close" + std::to_string(n++) + ".mcp");
    ASSERT_TRUE(chart->SavePage(page));
    std::filesystem::remove(page);
    if (c.modified) chart->Chart().SetModified(true);
    messages.clear();
    answer = c.answer;
    EXPECT_EQ(chart->CloseQuery(), c.closes);
    EXPECT_EQ(!messages.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(messages.back(), "Do you want to save the changes to Chart - " +
                                     std::filesystem::path(page).stem().string() + "?");
    }
    EXPECT_EQ(std::filesystem::exists(page), c.saved);
    chart->Chart().SetModified(false);
    chart->close();
    QApplication::processEvents();
  }
  // The chart's own switch goes back to the settings after a settings change.
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  chart->Chart().PromptToSaveOnModify = false;
  chart->Chart().OnSettingsChanged(&chart->Chart());
  EXPECT_FALSE(KelvarnSettings()->GetPromptToSaveOnModify());
  EXPECT_TRUE(chart->GetModified());
}

TEST_F(ChartWindowTest, TheChartWindowAnswersTheMouseAsTheSplitScreenDoes) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  TChartControl* control = chart->Frame()->ChartControl();
  TCharter& c = chart->Chart();
  c.SetBarSpacing(6);
  c.SetRightDate(c.DateArray().back());
  control->update();
  QApplication::processEvents();
  EXPECT_EQ(chart->Frame()->MainSeries()->GetTypeName(), "CandleStick");
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) frame->grab().save(QString(keep) + "/chart-window-candle.png");

  // Right-click on an empty spot: the chart's menu.
  QTest::mouseClick(control, Qt::RightButton, {}, EmptyPoint(chart));
  QMenu* menu = control->LastPopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "ChartPopupMenu");
  ASSERT_NE(MenuItem(menu, "Chart &Properties"), nullptr);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) {
    QImage shot = frame->grab().toImage();
    QImage items = menu->grab().toImage();
    QPainter p(&shot);
    p.drawImage(frame->mapFromGlobal(menu->pos()), items);
    p.end();
    shot.save(QString(keep) + "/chart-window-menu.png");
  }
  // A new chart is locked; the menu's item unlocks it and a drag then scrolls.
  QAction* unlock = MenuItem(menu, "&Unlock Chart");
  ASSERT_NE(unlock, nullptr);
  unlock->trigger();
  menu->close();
  EXPECT_FALSE(c.Locked);
  const int right = c.RightIndex();
  const QPoint from = OnMainSeries(chart, 10) + QPoint(0, 0);
  QTest::mousePress(control, Qt::LeftButton, {}, from);
  QTest::mouseMove(control, from + QPoint(c.BarWidthInt() * 5, 0));
  QTest::mouseRelease(control, Qt::LeftButton, {}, from + QPoint(c.BarWidthInt() * 5, 0));
  EXPECT_EQ(c.RightIndex(), right - 5);
  EXPECT_TRUE(chart->GetModified());
  // The keys reach the chart too.
  control->setFocus();
  QTest::keyClick(control, Qt::Key_End);
  EXPECT_EQ(c.RightIndex(), static_cast<int>(c.DateArray().size()) - 1);

  // A double click on the main series opens its properties, one on the
  // empty chart the chart's.
  std::vector<std::string> opened;
  OnNextModal([&](QDialog* d) {
    opened.push_back(d->objectName().toStdString());
    d->reject();
  });
  const QPoint bar = OnMainSeries(chart, 3);
  QTest::mouseClick(control, Qt::LeftButton, {}, bar);
  QTest::mouseDClick(control, Qt::LeftButton, {}, bar);
  OnNextModal([&](QDialog* d) {
    opened.push_back(d->objectName().toStdString());
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR"))
      d->grab().toImage().save(QString(keep) + "/chart-window-properties.png");
    d->reject();
  });
  QTest::mouseClick(control, Qt::LeftButton, {}, EmptyPoint(chart));
  QTest::mouseDClick(control, Qt::LeftButton, {}, EmptyPoint(chart));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "frmMainSeriesProperties");
  EXPECT_EQ(opened[1], "frmChartProperties");
}

TEST_F(ChartWindowTest, TheAccessBarAddsAndRemovesStudiesAndPicksToolsOnAChartWindow) {
  frame->AccessBar()->Refresh();
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(frame->CurrentWindow, chart);
  TAccessBar* bar = frame->AccessBar();
  auto showPage = [&](TAccessType page) {
    const int i = bar->Combo()->findData(static_cast<int>(page));
    ASSERT_GE(i, 0);
    bar->Combo()->setCurrentIndex(i);
    emit bar->Combo()->activated(i);
    QApplication::processEvents();
  };
  auto cellOf = [&](const std::string& name) {
    const auto& cells = bar->Tree()->Cells();
    for (std::size_t n = 0; n < cells.size(); ++n)
      if (cells[n].Name == name) return static_cast<int>(n);
    return -1;
  };
  auto click = [&](int cell) {
    const QPoint at = bar->Tree()->CellRect(cell).center();
    QTest::mousePress(bar->Tree(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(bar->Tree(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  };
  showPage(atIndicators);
  const int rsi = cellOf("Relative Strength Index");
  ASSERT_GE(rsi, 0);
  EXPECT_TRUE(bar->Tree()->Cells()[static_cast<std::size_t>(rsi)].HasStudy);
  EXPECT_FALSE(bar->Tree()->Cells()[static_cast<std::size_t>(rsi)].IsShown);
  // The default studies show as shown.
  const int macd = cellOf("MACD");
  ASSERT_GE(macd, 0);
  EXPECT_TRUE(bar->Tree()->Cells()[static_cast<std::size_t>(macd)].IsShown);

  const int panes = chart->Chart().GetChartWindows().Count();
  click(rsi);
  EXPECT_TRUE(chart->IsStudyShown(kStudyWindow, "Relative Strength Index"));
  EXPECT_EQ(chart->Chart().GetChartWindows().Count(), panes + 1);
  EXPECT_TRUE(bar->Tree()->Cells()[static_cast<std::size_t>(rsi)].IsShown);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) frame->grab().save(QString(keep) + "/chart-window-rsi.png");
  click(rsi);
  EXPECT_FALSE(chart->IsStudyShown(kStudyWindow, "Relative Strength Index"));
  EXPECT_EQ(chart->Chart().GetChartWindows().Count(), panes);
  // "Detach" floats the page's palette over the chart.
  bar->DetachCommand();
  EXPECT_TRUE(chart->Studies()->isVisible());
  chart->Studies()->hide();

  // Drawing tools: a tool cell starts placing it, the text tool its mode,
  // the standard cursor neither.
  showPage(atDrawingTools);
  const auto& cells = bar->Tree()->Cells();
  ASSERT_GT(cells.size(), 2u);
  ASSERT_EQ(cells[2].Kind, adtDrawingTool);
  const std::string tool = cells[2].Name;
  click(2);
  ASSERT_NE(chart->Chart().PlacingAgent, nullptr);
  EXPECT_EQ(chart->Chart().PlacingAgent->Caption(), tool);
  click(1);
  EXPECT_TRUE(chart->Chart().TextToolMode());
  EXPECT_EQ(chart->Chart().PlacingAgent, nullptr);
  click(0);
  EXPECT_FALSE(chart->Chart().TextToolMode());
  EXPECT_EQ(chart->Chart().PlacingAgent, nullptr);
  bar->DetachCommand();
  auto* tools = chart->findChild<TfrmFloatingDrawingTools*>();
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(tools->isVisible());
  // The palette's tool still ends as the frame ends it: placing stops, the chart is modified.
  chart->Chart().SetModified(false);
  chart->Chart().OnEndDrawingTool(&chart->Chart());
  EXPECT_TRUE(chart->GetModified());
  EXPECT_TRUE(tools->StandardCursorSelected());
  tools->hide();
}

TEST_F(ChartWindowTest, TheDataWindowFollowsTheMouseOverAChartWindow) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  TfrmDataWindow* data = TGlobalForms::DataWindow();
  ASSERT_NE(data, nullptr);
  EXPECT_NE(std::find(data->Clients.begin(), data->Clients.end(), chart), data->Clients.end());
  TChartControl* control = chart->Frame()->ChartControl();
  chart->Chart().SetBarSpacing(12);  // fewer bars than the data hold
  chart->Chart().SetRightDate(chart->Chart().DateArray().back());
  ASSERT_GT(chart->Chart().FirstVisibleIndex(), 20);
  // F5 over the chart shows the data window with the last day's values.
  control->setFocus();
  QTest::keyClick(control, Qt::Key_F5);
  QApplication::processEvents();
  EXPECT_TRUE(frame->DataWindowVisible);
  EXPECT_TRUE(data->isVisible());
  ASSERT_GT(data->DataValues()->count(), 2);
  const QString last = data->DataValues()->item(0)->text();
  EXPECT_TRUE(last.startsWith("Date:\t")) << last.toStdString();
  // Moving over an earlier bar shows that bar's date.
  QTest::mouseMove(control, OnMainSeries(chart, 20));
  QApplication::processEvents();
  const QString earlier = data->DataValues()->item(0)->text();
  EXPECT_NE(earlier, last);
  // Scrolling under a still mouse shows the bar that came under it.
  chart->Chart().Locked = false;
  QWheelEvent wheel(QPointF(OnMainSeries(chart, 20)), control->mapToGlobal(QPointF(OnMainSeries(chart, 20))), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(control, &wheel);
  QApplication::processEvents();
  EXPECT_NE(data->DataValues()->item(0)->text(), earlier);
  // Keys typed in the data window reach the chart.
  const int spacing = chart->Chart().BarSpacing();
  QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
  QApplication::sendEvent(data, &f7);
  EXPECT_EQ(chart->Chart().BarSpacing(), spacing + 1);
  control->setFocus();
  // F5 again hides it; closing the chart leaves it without clients.
  QTest::keyClick(control, Qt::Key_F5);
  EXPECT_FALSE(frame->DataWindowVisible);
  EXPECT_FALSE(data->isVisible());
  QPointer<TfrmChart> gone(chart);
  chart->parentWidget()->close();  // the window's own frame in the client area
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(gone.isNull());
  EXPECT_EQ(std::find(data->Clients.begin(), data->Clients.end(), chart), data->Clients.end());
}

TEST_F(ChartWindowTest, SaveDialogsStartInTheChartPagesFolderAndASavedSplitScreenClosesQuietly) {
  const std::filesystem::path pages = MainProgramFolder() / "Chart Pages";
  FileDialogRecorder files;
  // A modified chart's save question: Yes asks for the page in "Chart Pages".
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  KelvarnSettings()->SetPromptToSaveOnModify(true);
  chart->Chart().PromptToSaveOnModify = true;
  chart->Chart().SetModified(true);
  files.Answer({(pages / "mine").string()});
  answer = mrYes;
  EXPECT_TRUE(chart->CloseQuery());
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].initialDir, pages.string());
  EXPECT_TRUE(std::filesystem::exists(pages / "mine.mcp"));

  // A split screen saved by its own command: its dialog starts there too,
  // the file gets its extension, and Exit asks nothing more of it.
  TfrmFrames* split = OpenSplitScreenWindow(0, {});
  ASSERT_NE(split, nullptr);
  split->LoadSecurityIntoPanel(1, TGlobalFunctions::FindSecurityByCode("RIO", "ASX", 1, 2));
  files.Answer({(pages / "layout").string()});
  split->findChild<QAction*>("mitmSave")->trigger();
  ASSERT_EQ(files.shown.size(), 2u);
  EXPECT_EQ(files.shown[1].initialDir, pages.string());
  EXPECT_TRUE(std::filesystem::exists(pages / "layout.mcs"));
  // Its Data Window button shows the data window with the chart's values.
  auto* data = split->findChild<QAction*>("btnData");
  ASSERT_NE(data, nullptr);
  data->trigger();
  QApplication::processEvents();
  ASSERT_NE(TGlobalForms::DataWindow(), nullptr);
  EXPECT_TRUE(TGlobalForms::DataWindow()->isVisible());
  QTest::mouseMove(split->ChartIn(1), split->ChartIn(1)->rect().center());
  EXPECT_GT(TGlobalForms::DataWindow()->DataValues()->count(), 2);
  data->trigger();

  // A second, never saved: Exit asks, and Yes writes it.
  TfrmFrames* fresh = OpenSplitScreenWindow(0, {});
  ASSERT_NE(fresh, nullptr);
  fresh->LoadSecurityIntoPanel(1, TGlobalFunctions::FindSecurityByCode("BHP", "ASX", 1, 2));
  files.Answer({(pages / "second").string()});
  messages.clear();
  answer = mrYes;
  frame->close();
  QApplication::processEvents();
  std::vector<std::string> splitQuestions;
  for (const std::string& m : messages)
    if (m.find("Split Screen") != std::string::npos || m.find("layout") != std::string::npos) splitQuestions.push_back(m);
  ASSERT_EQ(splitQuestions.size(), 1u) << (splitQuestions.empty() ? "" : splitQuestions.back());
  EXPECT_EQ(splitQuestions[0], "Do you wish to Save this Split Screen Layout?");
  EXPECT_TRUE(std::filesystem::exists(pages / "second.mcs"));
}

}  // namespace
}  // namespace mivo::test
