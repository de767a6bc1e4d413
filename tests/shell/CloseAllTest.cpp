// File > Close All and File > Exit over a chart and a market scanner, as the
// program installs them: the save question's answer is kept (Yes asks each
// changed window for itself, No closes all without asking, Cancel closes
// none); and the chart window's own parts: an untouched chart closes without
// a question, its menu's Buy and Sell reach the order entry, and its
// pre-computed-scan mode shows the pre-computed lists beside the chart.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart/MIVOCharter.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "online/PrecomputedLists.h"
#include "scanner/ScannerResults.h"
#include "scanner/forms/ScanResultsFrame.h"
#include "scanner/forms/ScannerWindow.h"
#include "startpage/forms/FramePrecomputedResults.h"
#include "tests/shell/ProgramFrameFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Answers each box by the start of its text and keeps what was asked.
class AnswerByText {
public:
  explicit AnswerByText(std::vector<std::pair<std::string, int>> Answers) : answers_(std::move(Answers)) {
    previous_ = SetDialogHandler([this](const TDialogRequest& r) {
      asked.push_back(r.text);
      TDialogAnswer a;
      a.modalResult = ModalResultOf(r.defaultButton);
      for (const auto& [start, result] : answers_)
        if (r.text.rfind(start, 0) == 0) a.modalResult = result;
      return a;
    });
  }
  ~AnswerByText() { SetDialogHandler(previous_); }
  std::vector<std::string> asked;

private:
  std::vector<std::pair<std::string, int>> answers_;
  TDialogHandler previous_;
};

class CloseAllTest : public ProgramFrameFixture {
protected:
  // The active window's own close box.
  void CloseActiveWindow() {
    QMdiSubWindow* sub = frame->ClientArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    sub->close();
    Drain();
  }
  // A chart of BHP with its page file, and a new market scanner, both from the menus.
  void OpenChartAndScanner() {
    chart = NewChartFromMenu();
    ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
    page = dir.Path() / "Chart Pages" / "BHP.mcp";
    ASSERT_TRUE(chart->SavePage(page.string()));
    Choose("mitmNewMarketScanner");
    ASSERT_EQ(frame->OpenWindows.size(), 2u) << (messages.empty() ? "" : messages.back());
    scanner = dynamic_cast<TfrmScannerServerSide*>(frame->OpenWindows.back()->Form);
    ASSERT_NE(scanner, nullptr);
  }
  // The chart gets the first overlay of the access bar's Indicators page;
  // the scan's weekly box is ticked.
  void ChangeChart() { AddOverlayFromAccessBar(*chart); }
  void ChangeScanner() {
    auto* weekly = scanner->findChild<QCheckBox*>("chkWeekly");
    ASSERT_NE(weekly, nullptr);
    weekly->click();
    ASSERT_TRUE(scanner->GetModified());
  }

  TfrmChart* chart = nullptr;
  TfrmScannerServerSide* scanner = nullptr;
  fs::path page;
};

TEST_F(CloseAllTest, TheSaveAnswerIsKeptByCloseAllAndExit) {
  const std::string chartQuestion = "Do you want to save the changes to Chart - ";
  const std::string scanQuestion = "Search criteria for this scan have changed.";
  const std::string frameQuestion = "One or more open windows have changed.\rDo you want to save these changes?";
  enum TChanged { kNone, kChart, kChartAndScanner };
  const struct {
    const char* command;
    int answer;
    TChanged changed;
    std::vector<std::string> asked;  // after the command's own "Do you wish to close ..."
    bool saved;                      // the chart's page file was written
    bool closed;
  } cases[] = {
      {"mitmFileCloseAll", mrYes, kChart, {frameQuestion, chartQuestion}, true, true},
      {"mitmFileCloseAll", mrYes, kChartAndScanner, {frameQuestion, scanQuestion, chartQuestion}, true, true},
      {"mitmFileCloseAll", mrYes, kNone, {}, false, true},
      {"mitmFileCloseAll", mrNo, kChart, {frameQuestion}, false, true},
      {"mitmFileCloseAll", mrNo, kChartAndScanner, {frameQuestion}, false, true},
      {"mitmFileCloseAll", mrNo, kNone, {}, false, true},
      {"mitmFileCloseAll", mrCancel, kChart, {frameQuestion}, false, false},
      {"mitmFileCloseAll", mrCancel, kChartAndScanner, {frameQuestion}, false, false},
      {"mitmFileCloseAll", mrCancel, kNone, {}, false, true},
      {"mitmFileExit", mrYes, kChart, {frameQuestion, chartQuestion}, true, true},
      {"mitmFileExit", mrYes, kChartAndScanner, {frameQuestion, scanQuestion, chartQuestion}, true, true},
      {"mitmFileExit", mrYes, kNone, {}, false, true},
      {"mitmFileExit", mrNo, kChart, {frameQuestion}, false, true},
      {"mitmFileExit", mrNo, kChartAndScanner, {frameQuestion}, false, true},
      {"mitmFileExit", mrNo, kNone, {}, false, true},
      {"mitmFileExit", mrCancel, kChart, {frameQuestion}, false, false},
      {"mitmFileExit", mrCancel, kChartAndScanner, {frameQuestion}, false, false},
      {"mitmFileExit", mrCancel, kNone, {}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " answer " + std::to_string(c.answer) + " changed " +
                 std::to_string(c.changed));
    OpenFrame();
    OpenChartAndScanner();
    if (HasFatalFailure()) return;
    const std::string before = FileText(page);
    if (c.changed != kNone) ChangeChart();
    if (c.changed == kChartAndScanner) ChangeScanner();
    if (HasFatalFailure()) return;

    // Each window saves when asked for itself; the scan is not kept.
    AnswerByText answers({{"Do you wish to close", mrYes},
                          {"One or more open windows", c.answer},
                          {chartQuestion, mrYes},
                          {scanQuestion, mrNo}});
    Choose(c.command);
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked.front().rfind("Do you wish to close all 2 open windows", 0), 0u) << answers.asked.front();
    std::vector<std::string> rest(answers.asked.begin() + 1, answers.asked.end());
    for (std::string& text : rest)
      for (const std::string& q : {chartQuestion, scanQuestion})
        if (text.rfind(q, 0) == 0) text = q;
    EXPECT_EQ(rest, c.asked);

    const std::string after = FileText(page);
    EXPECT_EQ(after != before, c.saved);
    if (c.saved) EXPECT_GT(after.size(), before.size());  // the page holds the indicator now
    EXPECT_EQ(frame->OpenWindows.size(), c.closed ? 0u : 2u);
    if (std::string(c.command) == "mitmFileExit") EXPECT_EQ(frame->isVisible(), !c.closed);
    if (!c.closed) {
      // Cancel leaves the changes where they were.
      EXPECT_TRUE(chart->GetModified());
      EXPECT_EQ(scanner->GetModified(), c.changed == kChartAndScanner);
    }
    if (std::string(c.command) == "mitmFileCloseAll") EXPECT_EQ(TGlobalFunctions::GetCloseSaveMode(), 0);
  }
}

// Closing everything without saving is for that once: a chart changed
// afterwards asks again when it closes.
TEST_F(CloseAllTest, AfterNoToCloseAllAChangedWindowAsksAgain) {
  OpenChartAndScanner();
  ChangeChart();
  {
    AnswerByText answers({{"Do you wish to close", mrYes}, {"One or more open windows", mrNo}});
    Choose("mitmFileCloseAll");
    ASSERT_EQ(frame->OpenWindows.size(), 0u);
  }
  chart = NewChartFromMenu();
  ASSERT_NE(chart, nullptr);
  ChangeChart();
  AnswerByText answers({{"Do you want to save the changes", mrNo}});
  CloseActiveWindow();
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].rfind("Do you want to save the changes to Chart - ", 0), 0u) << answers.asked[0];
  EXPECT_EQ(frame->OpenWindows.size(), 0u);
}

// A chart the user did not change closes without a question, however it
// was opened; one the user changed asks.
TEST_F(CloseAllTest, AnUntouchedChartClosesWithoutAQuestion) {
  KelvarnSettings()->SetPromptToSaveOnModify(true);
  // A template of the default road: saved from a chart with an indicator.
  TfrmChart* first = NewChartFromMenu();
  ASSERT_NE(first, nullptr);
  AddOverlayFromAccessBar(*first);
  const fs::path templateFile = dir.Path() / "Chart Templates" / "Average.mct";
  ASSERT_TRUE(first->SaveTemplate(templateFile.string()));
  first->CloseUnasked();
  Drain();
  const struct {
    const char* name;
    std::function<void()> open;
    bool templated;
  } roads[] = {
      {"File > New > Price Chart", [this] { NewChartFromMenu(); }, false},
      {"File > New > Price Chart with the default template",
       [&] {
         KelvarnSettings()->SetAlwaysUseDefaultTemplate(true);
         KelvarnSettings()->SetDefaultChartTemplate(templateFile.string());
         NewChartFromMenu();
       },
       true},
      {"the command of the pre-computed scans chart", [this] { frame->Commands()->Execute("actQuorvel"); }, false},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    OpenFrame();
    road.open();
    Drain();
    ASSERT_EQ(frame->OpenWindows.size(), 1u) << (messages.empty() ? "" : messages.back());
    auto* shown = dynamic_cast<TfrmChart*>(frame->OpenWindows[0]->Form);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->GetModified());
    if (road.templated) EXPECT_TRUE(shown->IsStudyShown(kStudyOverlay, lastOverlay)) << lastOverlay;
    AnswerByText answers({});
    CloseActiveWindow();
    EXPECT_TRUE(answers.asked.empty()) << answers.asked.front();
    EXPECT_EQ(frame->OpenWindows.size(), 0u);
  }
  KelvarnSettings()->SetAlwaysUseDefaultTemplate(false);
}

// Buy and Sell of the chart's menu order the chart's security.
TEST_F(CloseAllTest, TheChartMenusBuyAndSellOpenTheOrderEntryForItsSecurity) {
  // The program's own order road, watched on its way.
  std::vector<TTradeItem> placed;
  TSeamGuard program(ChartActionHooks().PlaceTrade);
  ASSERT_TRUE(static_cast<bool>(program.Saved()));
  ChartActionHooks().PlaceTrade = [&](const std::vector<TTradeItem>& Items) {
    placed.insert(placed.end(), Items.begin(), Items.end());
    program.Saved()(Items);
  };
  TfrmChart* w = NewChartFromMenu();
  ASSERT_NE(w, nullptr);
  // The broker integration's windows are answered with Cancel.
  std::vector<std::string> windows;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
      windows.push_back(d->windowTitle().toStdString());
      d->reject();
    }
  });
  answerer.start(25);
  TCharter& c = w->Chart();
  for (const char* item : {"Buy", "Sell"}) {
    SCOPED_TRACE(item);
    messages.clear();
    windows.clear();
    c.UpdateChartMenu();
    TChartMenuItem* command = c.PopupMenu().Find(item);
    ASSERT_NE(command, nullptr);
    command->OnClick();
    Drain();
    // Without a broker account the order road asks for one or says there is none.
    std::printf("%s: windows %zu, boxes %zu%s%s\n", item, windows.size(), messages.size(),
                windows.empty() ? "" : (" first \"" + windows[0] + "\"").c_str(),
                messages.empty() ? "" : (" last box \"" + messages.back() + "\"").c_str());
    EXPECT_FALSE(windows.empty() && messages.empty());
  }
  answerer.stop();
  program.Restore();
  ASSERT_EQ(placed.size(), 2u);
  for (const TTradeItem& t : placed) {
    EXPECT_EQ(t.Symbol.Symbol, "BHP");
    EXPECT_EQ(t.Symbol.Exchange, "ASX");
    EXPECT_EQ(t.Quantity, 1);
  }
  EXPECT_EQ(placed[0].Action, kTradeActionBuy);
  EXPECT_EQ(placed[1].Action, kTradeActionSell);
}

// The pre-computed-scan mode: the lists beside the chart, the result row the
// user settles on charted; the plain chart has none.
TEST_F(CloseAllTest, ThePrecomputedScansChartShowsTheListsBesideItsChart) {
  // Today's catalogue of the scan service with one list, kept beside the program.
  const char* catalogue =
      "<Lists><r co=\"Australia\" rc=\"1\" d=\"20240101\" group=\"Rankings\" scan=\"Value Rank\" sr_o=\"1\" "
      "sup_g=\"Technical\" pc_chart=\"TRUE\"/></Lists>";
  TCountryGroupList writer;
  writer.Folder = (dir.Path() / "PrecomputedLists/").string();
  writer.ParseCatalogue(catalogue);
  writer.SaveCatalogue(catalogue, 0);
  TDownloadList& list = *writer.FindList("Australia", "Value Rank");
  list.Results->DataDate = list.Date;
  auto row = std::make_unique<TScannerResultItem>(0);
  row->Symbol = "BHP";
  row->Exchange = "ASX";
  row->Description = "BHP Group";
  row->Instrument = "Stock";
  row->Occurrence = 1;
  row->Compression = scDaily;
  list.Results->AllRows.Add(std::move(row));
  list.SaveResults();
  TSeamGuard markets(TFramePrecomputedResults::ChosenMarketsOf, [] { return std::vector<std::string>{"Australia"}; });

  frame->Commands()->Execute("actQuorvel");
  Drain();
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  auto* w = dynamic_cast<TfrmChart*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->PrecomputedScanMode());
  auto* lists = w->findChild<TFramePrecomputedResults*>("FramePrecomputedResults1");
  ASSERT_NE(lists, nullptr);
  EXPECT_TRUE(lists->isVisible());
  // The list opens by itself; the user settles on its row.
  ASSERT_TRUE(Until([&] { return lists->SelectedList() && lists->FrameScanResultsDisplay1->ShownCount() == 1; },
                    kUntilLimit, kQtEvents));
  QTableView* grid = lists->FrameScanResultsDisplay1->grdResults;
  grid->setCurrentIndex(grid->model()->index(0, 0));
  ASSERT_TRUE(Until([&] { return w->Frame()->Security() != nullptr; }, kUntilLimit, kQtEvents));
  EXPECT_EQ(w->Frame()->Security()->GetSymbol(), "BHP");
  EXPECT_EQ(w->GetWindowTitle().rfind("Chart - ", 0), 0u) << w->GetWindowTitle();
  EXPECT_FALSE(w->GetModified());
  Picture(frame.get(), "precomputed-scans-chart");
  markets.Restore();
  TfrmChart* plain = NewChartFromMenu();
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->PrecomputedScanMode());
  EXPECT_EQ(plain->findChild<TFramePrecomputedResults*>(), nullptr);
}

}  // namespace
}  // namespace mivo::test
