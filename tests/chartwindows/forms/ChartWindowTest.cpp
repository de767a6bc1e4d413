// The chart window inside the main frame, over securities written through the
// MIVO Int plug-in into the test's own price folder: opened by the new-chart
// command, saved and read back as pages and templates, and closed.
#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <set>

#include "DialogTestSupport.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "core/ObjectFilers.h"
#include "indicators/IndicatorRegistration.h"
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
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    RegisterChartWindow();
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

}  // namespace
}  // namespace mivo::test
