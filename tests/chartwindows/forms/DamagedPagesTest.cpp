// Damaged chart pages and split screens opened the ways a user opens them
// (Charts > Open Price Chart, the command line, a page named in a split
// screen, a template): the user is told which file and what is wrong, the
// program goes on, and the windows already open are left as they were.
#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>

#include "DialogTestSupport.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameLayouts.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "core/ObjectFilers.h"
#include "shell/SecurityServices.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/PostStartRoutine.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/FileDialogRecorder.h"

namespace mivo::test {
namespace {

constexpr const char* kNoKind = "Base Series Available not for this Chart";

class DamagedPagesTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    InstallChartTextMeasure();
    RegisterChartSeries();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    RegisterChartWindow();
    RegisterSplitScreenWindow();
    PostStartHooks().OpenChartFile = [](const std::string& File, const std::string& Name) {
      TGlobalForms::OpenChartFile(File, Name);
    };
    PostStartHooks().OpenSplitScreen = [](const std::string& Name, const std::string& File) {
      TGlobalForms::OpenSplitScreen(Name, File);
    };
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1000, 700);
    frame->show();
    frame->setEnabled(true);
    std::map<int, double> closes;
    for (int d = 0; d < 60; ++d) closes[45300 + d] = 20 + d % 7;
    WriteSecurity(Location("Default"), "BHP", closes);
    MakeFixtures();
  }
  void TearDown() override {
    frame.reset();
    PostStartHooks() = TPostStartHooks();
    TGlobalForms::UnregisterWindowClass("Chart");
    TGlobalForms::UnregisterWindowClass("Split Screen");
    PriceDataFixture::TearDown();
  }
  std::string File(const std::string& name) const { return (dir.Path() / name).string(); }

  // good.mcs: panel 2 shows BHP. bad.mcp: a chart page whose base series is
  // of a kind nobody registered; bad.mcs: the same in a split screen's own
  // chart; paged.mcs: panel 1 from bad.mcp, panel 2 its own good chart.
  void MakeFixtures() {
    {
      TfrmFrames source(nullptr);
      source.ApplyLayout(CreateStandardSplitLayout(2));
      source.LoadSecurityIntoPanel(2, TSecurityServices::FindSecurityByCode("BHP", "ASX", 1, 2));
      source.FileName = File("good.mcs");
      ASSERT_TRUE(source.SavePage());
    }
    TObjectFiler split;
    split.LoadFromFile(File("good.mcs"));
    TObjectFilerObject* list = split.Objects().FindByName("ChartList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Objects().Count(), 1);
    TObjectFilerObject* inlineChart = list->Objects().GetItem(0);
    {
      TObjectFiler page;
      page.Objects().Add(inlineChart->Clone());
      page.Objects().GetItem(0)->GetObject("BaseSeries")->WriteString("SeriesName", "No Such Kind");
      page.SaveToFile(File("bad.mcp"));
    }
    auto pageEntry = std::make_unique<TObjectFilerObject>("Chart");
    pageEntry->WriteInteger("WindowIndex", 1);
    pageEntry->WriteBoolean("ChartPage", true);
    pageEntry->WriteString("ChartPageFilename", File("bad.mcp"));
    list->Objects().Add(std::move(pageEntry));
    split.SaveToFile(File("paged.mcs"));
    inlineChart->GetObject("BaseSeries")->WriteString("SeriesName", "No Such Kind");
    split.SaveToFile(File("bad.mcs"));
  }
  // A split screen whose frames each split the newest window once more.
  void WriteNestedSplitScreen(const std::string& Name, int Steps) {
    TObjectFiler filer;
    TObjectFilerObject* layout = filer.GetObject("FrameLayout");
    layout->WriteInteger("FormMode", 0);
    TObjectFilerObject* steps = layout->GetObject("FrameList");
    for (int i = 0; i < Steps; ++i) {
      auto step = std::make_unique<TObjectFilerObject>("FrameStep");
      step->WriteInteger("SplitType", i % 2);
      step->WriteInteger("SplitWindow", i + 1);
      step->WriteInteger("NewWindowSize", 50);
      steps->Objects().Add(std::move(step));
    }
    filer.GetObject("ChartList");
    filer.SaveToFile(File(Name));
  }
  void OpenByMenu(const std::string& file) {
    FileDialogRecorder files;
    files.Answer({file});
    frame->Commands()->Execute("actChartPages");
    QApplication::processEvents();
  }
  // The one box that names the file and says what is wrong.
  void ExpectOneBoxNaming(const std::string& file, const std::string& problem) {
    ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? "" : messages.back());
    EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(problem), std::string::npos) << messages[0];
  }

  std::unique_ptr<TfrmMain> frame;
};

TEST_F(DamagedPagesTest, AChartPageOfAnUnknownKindFromTheMenuIsNamedAndLeavesTheOpenWindowsAlone) {
  TGlobalForms::OpenSplitScreen("good", File("good.mcs"));
  QApplication::processEvents();
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  auto* good = dynamic_cast<TfrmFrames*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(good, nullptr);
  ASSERT_NE(good->ChartIn(2), nullptr);

  for (const char* name : {"bad.mcp", "bad.mcs"}) {
    messages.clear();
    OpenByMenu(File(name));
    ExpectOneBoxNaming(File(name), kNoKind);
    QApplication::processEvents();
    // No empty window is left behind, and the open split screen still shows its chart.
    ASSERT_EQ(frame->OpenWindows.size(), 1u) << name;
    EXPECT_EQ(frame->OpenWindows[0]->Form, good) << name;
    ASSERT_NE(good->ChartIn(2), nullptr) << name;
    EXPECT_EQ(good->ChartIn(2)->Chart().BaseSeries()->Symbol, "BHP") << name;
  }
}

TEST_F(DamagedPagesTest, FromTheCommandLineTheFileIsNamedAndNoEmptyWindowAppears) {
  for (const char* name : {"bad.mcp", "bad.mcs"}) {
    messages.clear();
    OpenCommandLineDocument({File(name)});
    QApplication::processEvents();
    ExpectOneBoxNaming(File(name), kNoKind);
    EXPECT_TRUE(frame->OpenWindows.empty()) << name;
  }
}

TEST_F(DamagedPagesTest, APageNamedInASplitScreenIsNamedAndItsPanelStaysEmpty) {
  TGlobalForms::OpenSplitScreen("paged", File("paged.mcs"));
  QApplication::processEvents();
  ExpectOneBoxNaming(File("bad.mcp"), kNoKind);
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  auto* frames = dynamic_cast<TfrmFrames*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->ChartIn(1), nullptr);
  ASSERT_NE(frames->ChartIn(2), nullptr);
  EXPECT_EQ(frames->ChartIn(2)->Chart().BaseSeries()->Symbol, "BHP");

  // Loaded into a panel that shows a chart, the page leaves that chart as it was.
  messages.clear();
  EXPECT_FALSE(frames->LoadChartPageIntoPanel(2, File("bad.mcp")));
  ExpectOneBoxNaming(File("bad.mcp"), kNoKind);
  ASSERT_NE(frames->ChartIn(2), nullptr);
  ASSERT_NE(frames->ChartIn(2)->Chart().BaseSeries(), nullptr);
  EXPECT_EQ(frames->ChartIn(2)->Chart().BaseSeries()->Symbol, "BHP");
}

TEST_F(DamagedPagesTest, ATemplateOfAnUnknownKindLeavesTheChartShown) {
  TGlobalForms::OpenChartFile(File("good.mcp"), "good");  // no such file: named, nothing opens
  QApplication::processEvents();
  ExpectOneBoxNaming(File("good.mcp"), "does not exist");
  EXPECT_TRUE(frame->OpenWindows.empty());

  // A page of a kind that is known opens; the bad one as its template changes nothing.
  TObjectFiler filer;
  filer.LoadFromFile(File("bad.mcp"));
  filer.Objects().GetItem(0)->GetObject("BaseSeries")->WriteString("SeriesName", "Bar");
  filer.SaveToFile(File("fixed.mcp"));
  messages.clear();
  TGlobalForms::OpenChartFile(File("fixed.mcp"), "fixed");
  QApplication::processEvents();
  ASSERT_EQ(frame->OpenWindows.size(), 1u) << (messages.empty() ? "" : messages[0]);
  auto* chart = dynamic_cast<TfrmChart*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(chart->Frame()->MainSeries(), nullptr);
  const int panes = chart->Chart().GetChartWindows().Count();
  EXPECT_FALSE(chart->LoadTemplate(File("bad.mcp")));
  ExpectOneBoxNaming(File("bad.mcp"), kNoKind);
  ASSERT_NE(chart->Frame()->MainSeries(), nullptr);
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "BHP");
  EXPECT_EQ(chart->Chart().GetChartWindows().Count(), panes);
}

// 400 frames took half a minute before the first paint, 800 more than three
// minutes: a split screen beyond the limit is refused at once with a message;
// one at the limit opens.
TEST_F(DamagedPagesTest, ASplitScreenWithTooManyFramesIsRefusedWithAMessage) {
  WriteNestedSplitScreen("deep.mcs", 400);
  QElapsedTimer timer;
  timer.start();
  OpenByMenu(File("deep.mcs"));
  EXPECT_LT(timer.elapsed(), 10000);
  ExpectOneBoxNaming(File("deep.mcs"), "at most " + std::to_string(kMaxFrameSteps));
  EXPECT_TRUE(frame->OpenWindows.empty());

  WriteNestedSplitScreen("limit.mcs", kMaxFrameSteps);
  messages.clear();
  OpenByMenu(File("limit.mcs"));
  EXPECT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  auto* frames = dynamic_cast<TfrmFrames*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(frames, nullptr);
  EXPECT_NE(frames->Panel(kMaxFrameSteps + 1), nullptr);
}

}  // namespace
}  // namespace mivo::test
