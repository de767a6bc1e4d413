// The "Option Analysis" window opened the way a user opens it (the main
// frame's "New Strategy Analysis" and the portfolio interface's openers),
// over a quoted fixture chain, the stores in a temporary folder, a recording
// router and fakes of the floating tables, the paper-trade wizard and the
// broker hand-over, offscreen.
#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/GeneralUtils.h"
#include "optionanalysis/forms/AnalysisFrameLink.h"
#include "optionanalysis/forms/OptionAnalysisWindow.h"
#include "optionanalysis/forms/TradeChart.h"
#include "optionanalysis/forms/TradeFrame.h"
#include "optionquotes/forms/FloatingTablesForm.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "platform/Registry.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/WhenModal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/DataBar.h"
#include "shell/forms/MainCommands.h"
#include "tests/database/StoresFixture.h"
#include "tests/optionanalysis/forms/CrosstabFixture.h"
#include "tests/optionanalysis/forms/FakeFloatingTables.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/watchlists/FakeQuoteRouter.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
std::shared_ptr<void> InstallStyleController();
namespace {

// The router of the program as far as the window asks it.
class AnalysisRouter : public FakeQuoteRouter {
public:
  bool RequestData(const TSymbolRec& Record, IObserver* Owner, TDateTime From, std::int32_t Flags,
                   std::uint8_t Periodicity) override {
    from.push_back(static_cast<std::int32_t>(From));
    return FakeQuoteRouter::RequestData(Record, Owner, From, Flags, Periodicity);
  }
  void RequestHistoricalOptions(const TSymbolRec& Symbol, std::int32_t Day) override {
    historical.push_back(Symbol.Symbol + " " + std::to_string(Day));
  }
  std::vector<std::int32_t> from;
  std::vector<std::string> historical;
};

// The back-test copy of the chain: revalued at a day without a store to
// reload its prices from.
class BackTestAsset : public CrosstabAsset {
public:
  bool SetEvaluationDate(TDateTime Date) override {
    EvaluationDate = DayNumber(Date);
    return true;
  }
};

std::int32_t Day(int y, int m, int d) { return static_cast<std::int32_t>(DayNumber(EncodeDate(y, m, d))); }
std::string KeyOf(const TSymbolRec& s) { return SymbolRecToKey(s); }

class OptionAnalysisWindowTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    style = InstallStyleController();
    AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
    AddLocal({"XYZ", "ASX", 1, "Stock", "XYZ Ltd"});
    KelvarnSettings()->SetUpdateOnOpen(true);
    KelvarnSettings()->SetStreamOnOpen(false);
    KelvarnSettings()->SetNoDataUpdateType(duNone);
    FreeRemoteData();
    SetRemoteDataFactory([this] {
      auto r = std::make_unique<AnalysisRouter>();
      router = r.get();
      return std::unique_ptr<TRemoteData>(std::move(r));
    });
    RemoteData();
    chain = std::make_unique<CrosstabChain>();
    xyz = std::make_unique<CrosstabAsset>();
    KeyToSymbolRec("XYZ;ASX;1;Stock;XYZ Ltd", xyz->Symbol);
    TOptionAnalysisHooks& h = OptionAnalysisHooks();
    h = TOptionAnalysisHooks{};
    h.SymbolKnown = [](const TSymbolRec& s) { return s.Symbol != "NEW"; };
    h.FetchSymbol = [this](const TSymbolRec& s, IObserver*) { fetched.push_back(s.Symbol); };
    h.UnderlyingOf = [this](const TSymbolRec& s) -> TUnderlyingAssetBase* {
      if (s.Symbol == "BHP") return &chain->asset;
      if (s.Symbol == "XYZ") return xyz.get();
      return nullptr;
    };
    h.MakeBackTestCopy = [](const TSymbolRec& s) -> std::unique_ptr<TUnderlyingAssetBase> {
      auto copy = std::make_unique<BackTestAsset>();
      copy->Symbol = s;
      for (double k : kStrikes) copy->Add(otCall, k, kFarDays, 2, 2.1, 2.05).Multiplier = 100;
      copy->Build();
      return copy;
    };
    h.LastPriceDay = [this](const TSymbolRec&) { return lastPriceDay; };
    h.FloatingTables = [this](QWidget*, IObserver* observer) -> std::unique_ptr<IFloatingOptionTables> {
      auto t = std::make_unique<FakeFloatingTables>();
      t->Observer = observer;
      tables = t.get();
      return t;
    };
    h.PaperTrade = [this](TOptionTradeDetail&, bool& open, std::int32_t&) {
      ++wizards;
      open = false;
      return true;
    };
    h.GraphProperties = [this](QWidget*) {
      ++graphProperties;
      return true;
    };
    FrameCommandHooks().PlaceTrade = [this](const TTradeItemArray& items) { placed.push_back(items); };
    RegisterOptionAnalysisWindow();
    main = std::make_unique<TfrmMain>(program.Path().string() + "/");
    main->setEnabled(true);
    main->resize(1280, 860);
    main->show();
  }
  void TearDown() override {
    main.reset();
    TGlobalForms::UnregisterWindowClass(TfrmOptionAnalysis::kClassCaption);
    FrameCommandHooks().PlaceTrade = nullptr;
    OptionAnalysisHooks() = TOptionAnalysisHooks{};
    xyz.reset();
    chain.reset();
    FreeRemoteData();
    SetRemoteDataFactory({});
    style.reset();
    StoresFixture::TearDown();
  }

  // The main frame's "New Strategy Analysis".
  TfrmOptionAnalysis* OpenNew() {
    QAction* command = main->findChild<QAction*>("actAnalysisNew");
    EXPECT_NE(command, nullptr);
    if (!command) return nullptr;
    command->trigger();
    QApplication::processEvents();
    return Window();
  }
  TfrmOptionAnalysis* Window() {
    for (QMdiSubWindow* s : main->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmOptionAnalysis*>(s->widget())) return w;
    return nullptr;
  }
  QAction* Act(TfrmOptionAnalysis* w, const char* name) { return w->findChild<QAction*>(name); }
  TSymbolRec Bhp() const { return chain->asset.Symbol; }
  void ShowBhp(TfrmOptionAnalysis* w) {
    w->SetSymbol(Bhp());
    QApplication::processEvents();
  }
  // Opens the window on the chain's strategy through the portfolio interface.
  TfrmOptionAnalysis* OpenStrategy(const std::string& view = "CrossTab", bool saveAllowed = true) {
    chain->detail.Trade->Underlying = Bhp();
    chain->detail.Trade->SymbolCode = "BHP";
    chain->detail.Trade->Kind = 3;
    TPortfolioInterface::Instance().ShowOptionAnalysis(chain->detail, view, saveAllowed, {}, std::string());
    QApplication::processEvents();
    return Window();
  }
  // A leg of the chain's strategy, a row of its trade.
  void AddLeg(TOptionType type, double strike, int days, int count) {
    chain->AddLeg(*chain->Option(type, strike, days), count)->SetTradeID(chain->detail.Trade->TradeID);
  }
  // The page's bar shows in the frame's bar, once: none of the window's own bars shows.
  std::vector<std::string> MergedCaptions() {
    std::vector<std::string> out;
    TfrmOptionAnalysis* w = Window();
    if (!w) return out;
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(w->Toolbar(k)->isVisible()) << k;
    for (QAction* a : main->SubMenuBar()->actions())
      if (a->isVisible() && !a->isSeparator() && !qobject_cast<QWidgetAction*>(a)) out.push_back(a->iconText().toStdString());
    return out;
  }
  // The window with the page's tool bar as the frame shows it, the bar on a
  // row of its own so that it is not folded.
  void Picture(const std::string& name) {
    TfrmOptionAnalysis* w = Window();
    QToolBar* bar = main->SubMenuBar();
    if (!w || !bar) return;
    main->insertToolBarBreak(bar);
    QApplication::processEvents();
    QWidget* sub = w->parentWidget();
    QImage image(QSize(std::max(sub->width(), bar->width()), bar->height() + sub->height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    bar->render(&painter);
    sub->render(&painter, QPoint(0, bar->height()));
    painter.end();
    main->removeToolBarBreak(bar);
    Keep(image, name);
    // The window's own bar for the page, its items side by side as they
    // stand in it (the window is narrower than the bar).
    QToolBar* own = w->Toolbar(w->Frame()->ActivePageKind());
    std::vector<QWidget*> items;
    int width = 4;
    for (QAction* a : own->actions()) {
      QWidget* item = own->widgetForAction(a);
      if (!item || !a->isVisible()) continue;
      if (!item->isVisible()) item->resize(item->sizeHint());
      items.push_back(item);
      width += item->width() + 4;
    }
    QImage strip(QSize(width, own->height()), QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter stripPainter(&strip);
    int x = 4;
    for (QWidget* item : items) {
      item->render(&stripPainter, QPoint(x, (own->height() - item->height()) / 2));
      x += item->width() + 4;
    }
    stripPainter.end();
    Keep(strip, name.substr(0, name.size() - 4) + "-toolbar.png");
  }
  static void Keep(const QImage& image, const std::string& name) {
    TempDir dir;
    const std::filesystem::path file = dir / name;
    image.save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }

  TempDir program;
  std::shared_ptr<void> style;
  std::unique_ptr<TfrmMain> main;
  FrameWindowHost host;
  std::unique_ptr<CrosstabChain> chain;
  std::unique_ptr<CrosstabAsset> xyz;
  AnalysisRouter* router = nullptr;
  FakeFloatingTables* tables = nullptr;
  std::vector<std::string> fetched;
  std::vector<TTradeItemArray> placed;
  std::int32_t lastPriceDay = 0;
  int wizards = 0, graphProperties = 0;
  DialogRecorder dialogs;
};

TEST_F(OptionAnalysisWindowTest, NewStrategyAnalysisOpensTheWindowAndItsTitleFollowsTheUnderlying) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->FormType, tabOptionAnalysis);
  EXPECT_EQ(w->GetWindowTitle(), "Analysis");
  EXPECT_EQ(w->GetTabCaption(), "Analysis");
  EXPECT_EQ(w->HelpContext(), 14215);
  // No stand-in box: the command opened the real window.
  for (const TDialogRequest& r : dialogs.shown) EXPECT_EQ(r.text.find("not available"), std::string::npos) << r.text;
  w->SetSymbol(xyz->Symbol);
  QApplication::processEvents();
  EXPECT_EQ(w->GetWindowTitle(), "XYZ Analysis");
  EXPECT_EQ(w->GetTabCaption(), "XYZ Analysis");
  EXPECT_EQ(w->Frame()->Underlying(), xyz.get());
  TSymbolRec current;
  ASSERT_TRUE(w->GetCurrentSymbol(current));
  EXPECT_EQ(current.Symbol, "XYZ");
  // The strategy page's bar shows in the frame's bar, not in the window.
  EXPECT_EQ(w->GetChildToolbar(), w->Toolbar(0));
  EXPECT_EQ(main->MergedToolbar, w->Toolbar(0));
  EXPECT_FALSE(w->Toolbar(0)->isVisible());
  ShowBhp(w);
  EXPECT_EQ(w->GetWindowTitle(), "BHP Analysis");
  Picture("option-analysis-strategy.png");
}

// What the window says once an underlying is loaded: its caption (which
// the main window's follows), the Trade row's "% to D" of a strategy
// without legs, and the Summary page's two-line headers, each line whole.
TEST_F(OptionAnalysisWindowTest, CaptionAndTextsAfterLoadingAnUnderlying) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  ShowBhp(w);
  TFrameTrade* trade = w->Frame();
  QTabWidget* pages = trade->PageControl();
  const auto pageNamed = [&](const char* text) {
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == text) pages->setCurrentIndex(i);
    QApplication::processEvents();
  };
  pageNamed("Graphs");
  auto* tradeRow = trade->findChild<QTableWidget*>("vdtTrade");
  ASSERT_NE(tradeRow, nullptr);
  pageNamed("Summary");
  QWidget* summaryPage = trade->findChild<QWidget*>("tsSummary");
  ASSERT_NE(summaryPage, nullptr);
  auto* summary = summaryPage->findChild<QTreeView*>("vdtSummary");
  ASSERT_NE(summary, nullptr);
  QHeaderView* header = summary->header();
  const QFontMetrics fm(header->font());
  // Each caption, wrapped at its column's width, fits its cell in the
  // header's height; "Max Profit / Risk" takes two lines.
  std::string cutHeaders, wrapped;
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    const QString caption = header->model()->headerData(c, Qt::Horizontal).toString();
    const QRect cell(0, 0, header->sectionSize(c) - 4, 1000);
    const QRect used = fm.boundingRect(cell, Qt::AlignCenter | Qt::TextWordWrap, QString(caption).replace('|', '\n'));
    if (used.height() + 4 > header->height()) cutHeaders += caption.toStdString() + "; ";
    if (used.height() >= 2 * fm.height()) wrapped += caption.toStdString() + "; ";
  }
  struct Text {
    const char* what;
    std::string shown, wanted;
  } texts[] = {
      {"the window's caption", w->windowTitle().toStdString(), "BHP Analysis"},
      {"the frame's child caption", w->parentWidget()->windowTitle().toStdString(), "BHP Analysis"},
      {"the page entry", w->GetTabCaption(), "BHP Analysis"},
      {"\"% to D\" without legs", tradeRow->item(0, 14) ? tradeRow->item(0, 14)->text().toStdString() : "", "n/a"},
      {"Summary headers cut", cutHeaders, ""},
      {"Summary headers on two lines", wrapped.find("Max Profit / Risk") != std::string::npos ? "yes" : wrapped, "yes"},
  };
  for (const Text& t : texts) EXPECT_EQ(t.shown, t.wanted) << t.what;
  EXPECT_GE(header->height(), 2 * fm.height());
  Picture("option-analysis-summary.png");
}

TEST_F(OptionAnalysisWindowTest, EachPageKindShowsItsOwnToolbarAndActions) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  ShowBhp(w);
  const std::vector<std::string> strategy = MergedCaptions();
  EXPECT_NE(std::find(strategy.begin(), strategy.end(), " C "), strategy.end());
  EXPECT_NE(std::find(strategy.begin(), strategy.end(), "Add Table"), strategy.end());
  EXPECT_EQ(std::find(strategy.begin(), strategy.end(), "Zoom"), strategy.end());
  QTabWidget* pages = w->Frame()->PageControl();
  struct Case {
    const char* page;
    int kind;
    int help;
    std::vector<std::string> shown, hidden;
    const char* picture;
  } cases[] = {
      {"tsCharts", 1, 14220, {"Floating Tables", "Price Charts", "Price Targets", " G  ", " Tr ", "Zoom", "Center"},
       {"Add Table", " C ", "Model"}, "option-analysis-graphs.png"},
      {"tsSummary", 2, 14225, {"Floating Tables", "Save", "Stream"}, {" Tr ", "Zoom", "Add Table"},
       "option-analysis-summary.png"},
  };
  for (const Case& c : cases) {
    pages->setCurrentWidget(pages->findChild<QWidget*>(c.page));
    QApplication::processEvents();
    EXPECT_EQ(w->Frame()->ActivePageKind(), c.kind);
    EXPECT_EQ(w->HelpContext(), c.help);
    EXPECT_EQ(w->GetChildToolbar(), w->Toolbar(c.kind)) << c.page;
    EXPECT_EQ(main->MergedToolbar, w->Toolbar(c.kind)) << c.page;
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(w->Toolbar(k)->isVisible()) << c.page;
    const std::vector<std::string> merged = MergedCaptions();
    for (const std::string& s : c.shown) EXPECT_NE(std::find(merged.begin(), merged.end(), s), merged.end()) << c.page << s;
    for (const std::string& s : c.hidden) EXPECT_EQ(std::find(merged.begin(), merged.end(), s), merged.end()) << c.page << s;
    Picture(c.picture);
  }
  EXPECT_FALSE(Act(w, "actConfigure")->isEnabled() && w->Frame()->ActivePageKind() == 1);
}

TEST_F(OptionAnalysisWindowTest, ViewsChartsCrossTabAndOtherCase) {
  struct Case {
    const char* view;
    int kind;
  } cases[] = {{"Charts", 1}, {"CrossTab", 0}, {"charts", 0}};
  for (const Case& c : cases) {
    TPortfolioInterface::Instance().ShowSymbolOptionAnalysis(Bhp(), c.view);
    QApplication::processEvents();
    TfrmOptionAnalysis* w = Window();
    ASSERT_NE(w, nullptr) << c.view;
    EXPECT_EQ(w->Frame()->ActivePageKind(), c.kind) << c.view;
    EXPECT_EQ(w->Frame()->Underlying(), &chain->asset);
    // A symbol request leaves saving off.
    EXPECT_FALSE(w->SaveAllowed());
    w->parentWidget()->close();
    QApplication::processEvents();
  }
  TPortfolioInterface::Instance().ShowOptionCrossTab(true);
  QApplication::processEvents();
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->SaveAllowed());
  EXPECT_EQ(Window()->Frame()->ActivePageKind(), 0);
}

TEST_F(OptionAnalysisWindowTest, AddTableStopsAtSixStrategiesAndRemoveTableFollowsThePage) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  ShowBhp(w);
  QAction* add = Act(w, "actAddTable");
  QAction* remove = Act(w, "actRemoveTable");
  EXPECT_EQ(add->toolTip(), "Add Strategy");
  EXPECT_FALSE(remove->isEnabled());
  for (int i = 0; i < 7; ++i) add->trigger();
  EXPECT_EQ(w->Frame()->StrategyCount(), 6);
  EXPECT_TRUE(remove->isEnabled());
  // Every page's crosstab offers the window's context menu.
  for (TFrameOptionCrosstab* f : w->Frame()->CrosstabFrames())
    EXPECT_EQ(f->findChild<QTableWidget*>("vdtCalls")->contextMenuPolicy(), Qt::CustomContextMenu);
  remove->trigger();
  EXPECT_EQ(w->Frame()->StrategyCount(), 5);
}

TEST_F(OptionAnalysisWindowTest, DateStepsSkipTheWeekendOnlyInBackTestMode) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  ShowBhp(w);
  auto* date = WindowControl<QDateEdit>(w, "deAnalysisDate");
  ASSERT_NE(date, nullptr);
  // Outside back-test mode a changed date changes nothing.
  const std::int32_t before = chain->asset.EvaluationDay();
  router->historical.clear();
  date->setDate(QDate(2024, 1, 10));
  EXPECT_EQ(chain->asset.EvaluationDay(), before);
  EXPECT_FALSE(w->Frame()->InBackTestMode());
  EXPECT_TRUE(router->historical.empty());
  EXPECT_FALSE(Act(w, "actDateDown")->isVisible());

  Act(w, "actBackTest")->trigger();
  ASSERT_TRUE(w->InBackTest());
  EXPECT_TRUE(Act(w, "actDateDown")->isVisible());
  struct Case {
    std::int32_t from;
    const char* step;
    std::int32_t to;
  } cases[] = {{Day(2024, 1, 8), "actDateDown", Day(2024, 1, 5)},   // Monday back to Friday
               {Day(2024, 1, 5), "actDateUp", Day(2024, 1, 8)},     // Friday on to Monday
               {Day(2024, 1, 10), "actDateUp", Day(2024, 1, 11)}};  // a weekday on to the next
  for (const Case& c : cases) {
    w->SetAnalysisDay(c.from, false);
    Act(w, c.step)->trigger();
    EXPECT_EQ(w->AnalysisDay(), c.to) << c.from;
    EXPECT_EQ(w->Frame()->Underlying()->EvaluationDay(), c.to) << c.from;
  }
  Picture("option-analysis-backtest.png");
}

TEST_F(OptionAnalysisWindowTest, BackTestHidesAndReleasesStream) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  ShowBhp(w);
  QAction* stream = Act(w, "actStream");
  stream->trigger();
  ASSERT_TRUE(w->Link().Streaming());
  EXPECT_TRUE(chain->asset.IsWatching(w));
  EXPECT_FALSE(Act(w, "btnDataOnDemand")->isEnabled());
  Act(w, "actBackTest")->trigger();
  EXPECT_FALSE(stream->isVisible());
  EXPECT_FALSE(stream->isChecked());
  EXPECT_FALSE(w->Link().Streaming());
  EXPECT_FALSE(chain->asset.IsWatching(w));
  Act(w, "actBackTest")->trigger();
  EXPECT_TRUE(stream->isVisible());
  EXPECT_FALSE(w->InBackTest());
}

TEST_F(OptionAnalysisWindowTest, StartBackTestAtAsksForTheHistoricalOptionsOfThatDay) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  ShowBhp(w);
  router->historical.clear();
  // Another symbol's key starts nothing; neither does an unreadable date.
  w->StartBackTestAt(KeyOf(xyz->Symbol) + "|20240110");
  w->StartBackTestAt(KeyOf(Bhp()) + "|2024xx10");
  EXPECT_FALSE(w->InBackTest());
  EXPECT_TRUE(router->historical.empty());
  w->StartBackTestAt(KeyOf(Bhp()) + "|20240110");
  EXPECT_TRUE(w->InBackTest());
  EXPECT_TRUE(Act(w, "actBackTest")->isChecked());
  EXPECT_EQ(w->AnalysisDay(), Day(2024, 1, 10));
  ASSERT_FALSE(router->historical.empty());
  EXPECT_EQ(router->historical.back(), "BHP " + std::to_string(Day(2024, 1, 10)));
  // The answer of that day reloads the copy and ends the wait.
  w->Update(207, KeyOf(Bhp()) + "|20240110");
  EXPECT_FALSE(w->ChainPending());
}

TEST_F(OptionAnalysisWindowTest, DataCheckAndTheStartDayOfTheRequest) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  const auto quoteDay = static_cast<std::int32_t>(std::floor(chain->asset.GetUnderlyingValue(0)));
  // Update on open: asked at once; the history ends on the quote's day: no start day.
  lastPriceDay = quoteDay;
  ShowBhp(w);
  ASSERT_FALSE(router->from.empty());
  EXPECT_EQ(router->from.back(), 0);  // -1 + 1 from the underlying
  EXPECT_TRUE(w->QuotesPending());
  EXPECT_TRUE(w->ChainPending());
  EXPECT_TRUE(Act(w, "btnDataOnDemand")->isChecked());
  // Both answers release the Refresh button, one after the other.
  w->Update(62, KeyOf(Bhp()));
  EXPECT_TRUE(Act(w, "btnDataOnDemand")->isChecked());
  w->Update(203, KeyOf(Bhp()));
  EXPECT_FALSE(Act(w, "btnDataOnDemand")->isChecked());

  // An older history starts the day after its last day.
  lastPriceDay = quoteDay - 5;
  Act(w, "btnDataOnDemand")->trigger();
  EXPECT_EQ(router->from.back(), quoteDay - 5 + 1 + 1);

  // Without update on open the data check decides: refused, nothing is asked.
  KelvarnSettings()->SetUpdateOnOpen(false);
  const std::size_t asked = router->from.size();
  w->SetSymbol(xyz->Symbol);
  QApplication::processEvents();
  EXPECT_EQ(router->from.size(), asked);
  // Agreed (the stored answer fetches), the request goes out.
  KelvarnSettings()->SetNoDataUpdateType(duAuto);
  w->SetSymbol(Bhp());
  QApplication::processEvents();
  EXPECT_EQ(router->from.size(), asked + 1);
}

TEST_F(OptionAnalysisWindowTest, ProgramWideNotificationsRowByRow) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  ShowBhp(w);
  const std::string bhp = KeyOf(Bhp()), other = KeyOf(xyz->Symbol);
  struct Case {
    std::int32_t kind;
    std::string text;
    int historyLoads, targets, databars;
  } cases[] = {
      {60, "", 1, 0, 0},   {60, bhp, 1, 0, 0},  {60, other, 0, 0, 0}, {206, bhp, 1, 0, 0},
      {62, bhp, 1, 0, 1},  {62, other, 0, 0, 0}, {75, bhp, 0, 1, 0},  {75, other, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const int loads = w->Frame()->PriceHistoryLoads(), targets = w->Link().PriceTargetLoads(),
              databars = w->Link().DatabarUpdates();
    main->NotifyWindows(c.kind, c.text);
    EXPECT_EQ(w->Frame()->PriceHistoryLoads() - loads, c.historyLoads) << c.kind << " " << c.text;
    EXPECT_EQ(w->Link().PriceTargetLoads() - targets, c.targets) << c.kind << " " << c.text;
    EXPECT_EQ(w->Link().DatabarUpdates() - databars, c.databars) << c.kind << " " << c.text;
  }
  // 63: an option quote of the current underlying flashes its strike row.
  const std::string option = KeyOf(chain->Option(otPut, 110, kNearDays)->GetSymbolRec());
  TFrameOptionCrosstab* crosstab = w->Frame()->CrosstabFrames()[0];
  main->NotifyWindows(63, other + "|" + option);
  EXPECT_TRUE(crosstab->FlashList(false).empty());
  main->NotifyWindows(63, bhp + "|" + option);
  EXPECT_EQ(crosstab->FlashList(false), (std::vector<std::string>{"110"}));
  // 203/204/205 end the chain wait for the current symbol only.
  for (std::int32_t kind : {203, 204, 205}) {
    Act(w, "btnDataOnDemand")->trigger();
    main->NotifyWindows(kind, other);
    EXPECT_TRUE(w->ChainPending()) << kind;
    main->NotifyWindows(kind, bhp);
    EXPECT_FALSE(w->ChainPending()) << kind;
  }
  // 255: the saved default model reaches the primary strategy.
  TOptionModelSettings model = KelvarnSettings()->OptionModel();
  w->Frame()->GetTradeDetail()->ModelSettings.Steps = 7;
  main->NotifyWindows(255, "");
  EXPECT_EQ(w->Frame()->GetTradeDetail()->ModelSettings.Steps, model.Steps);
  // 195 and 196: a renamed current view is followed, a deleted one falls back.
  EXPECT_EQ(w->Link().CrosstabView(), kDefaultViewName);
  main->NotifyWindows(196, std::string(kDefaultViewName) + ";Mine");
  EXPECT_EQ(w->Link().CrosstabView(), kDefaultViewName);  // no view "Mine" is stored
  main->NotifyWindows(195, kDefaultViewName);
  EXPECT_EQ(w->Link().CrosstabView(), kDefaultViewName);
}

TEST_F(OptionAnalysisWindowTest, ObservedNotificationsRowByRow) {
  TfrmOptionAnalysis* w = OpenStrategy();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(tables, nullptr);
  // 45 of one of the window's strategies: Save follows the modified mark.
  TOptionTradeDetail* d = w->Frame()->GetTradeDetail();
  d->SetModified(true);
  EXPECT_TRUE(Act(w, "actSave")->isEnabled());
  d->SetModified(false);
  EXPECT_FALSE(Act(w, "actSave")->isEnabled());
  // 154: the user closed the floating tables.
  QTabWidget* pages = w->Frame()->PageControl();
  pages->setCurrentWidget(pages->findChild<QWidget*>("tsCharts"));
  Act(w, "actFloatingTables")->trigger();
  EXPECT_TRUE(tables->Visible);
  tables->CloseByUser();
  EXPECT_FALSE(Act(w, "actFloatingTables")->isChecked());
  EXPECT_FALSE(w->Link().ShowFloatingTables());
  EXPECT_FALSE(tables->Visible);
  // Page changes keep them hidden while the button is up.
  pages->setCurrentWidget(pages->findChild<QWidget*>("tsSummary"));
  EXPECT_FALSE(tables->Visible);
  // Leaving the page hides them, coming back shows them again when checked.
  Act(w, "actFloatingTables")->trigger();
  EXPECT_TRUE(tables->Visible);
  w->HideToolWindows();
  EXPECT_FALSE(tables->Visible);
  w->ShowToolWindows();
  EXPECT_TRUE(tables->Visible);
}

TEST_F(OptionAnalysisWindowTest, DeletingTheShownAnalysisClosesWithoutAQuestion) {
  chain->detail.Trade->Description = "Iron Fly";
  AddLeg(otCall, 105, kFarDays, 1);
  TfrmOptionAnalysis* w = OpenStrategy();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Iron Fly Analysis");
  w->Frame()->GetTradeDetail()->SetModified(true);
  ASSERT_TRUE(w->GetModified());
  // Another analysis's name changes nothing.
  main->NotifyWindows(47, "Condor");
  QApplication::processEvents();
  ASSERT_NE(Window(), nullptr);
  dialogs.shown.clear();
  main->NotifyWindows(47, "iron fly");
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OptionAnalysisWindowTest, BuyGivesTheLegsOrOneOrderOfTheUnderlying) {
  AddLeg(otCall, 105, kFarDays, 2);
  AddLeg(otPut, 95, kFarDays, -1);
  TfrmOptionAnalysis* w = OpenStrategy();
  ASSERT_NE(w, nullptr);
  Act(w, "actBuy")->trigger();
  ASSERT_EQ(placed.size(), 1u);
  ASSERT_EQ(placed[0].size(), 2u);
  struct Leg {
    const char* symbol;
    double quantity;
    int action;
  } legs[] = {{"C105-40", 2, kTradeActionBuy}, {"P95-40", 1, kTradeActionSell}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(placed[0][i].Kind);
    EXPECT_EQ(placed[0][i].Symbol.Symbol, legs[i].symbol);
    EXPECT_EQ(placed[0][i].Quantity, legs[i].quantity);
    EXPECT_EQ(placed[0][i].Action, legs[i].action);
    EXPECT_EQ(placed[0][i].Price1, 0);
  }
  dialogs.Answer(mrNo);
  w->parentWidget()->close();
  QApplication::processEvents();
  ASSERT_EQ(Window(), nullptr);

  // Without legs: one order of the underlying, as the command asked.
  TfrmOptionAnalysis* fresh = OpenNew();
  ASSERT_NE(fresh, nullptr);
  ShowBhp(fresh);
  for (int action : {kTradeActionBuy, kTradeActionSell}) {
    fresh->PlaceTrade(action);
    ASSERT_EQ(placed.back().size(), 1u);
    EXPECT_FALSE(placed.back()[0].Kind);
    EXPECT_EQ(placed.back()[0].Symbol.Symbol, "BHP");
    EXPECT_EQ(placed.back()[0].Quantity, 1);
    EXPECT_EQ(placed.back()[0].Action, action);
  }
  // The main frame's Sell asks the window and makes the order a sale.
  QAction* sell = main->findChild<QAction*>("acBrokerSell");
  ASSERT_NE(sell, nullptr);
  const std::size_t before = placed.size();
  sell->trigger();
  ASSERT_EQ(placed.size(), before + 1);
  EXPECT_EQ(placed.back()[0].Symbol.Symbol, "BHP");
  EXPECT_EQ(placed.back()[0].Action, kTradeActionSell);
}

TEST_F(OptionAnalysisWindowTest, ALegBoughtInTwoTransactionsIsOneOrderLine) {
  AddLeg(otCall, 105, kFarDays, 1);
  AddLeg(otPut, 95, kFarDays, -1);
  AddLeg(otCall, 105, kFarDays, 1);
  // Bought and sold back: nothing to order.
  AddLeg(otCall, 110, kNearDays, 1);
  AddLeg(otCall, 110, kNearDays, -1);
  TfrmOptionAnalysis* w = OpenStrategy();
  ASSERT_NE(w, nullptr);
  TTradeItemArray items;
  w->GetTradeItems(items, kTradeActionBuy);
  ASSERT_EQ(items.size(), 2u);
  std::map<std::string, std::pair<double, int>> bySymbol;
  for (const TTradeItem& i : items) bySymbol[i.Symbol.Symbol] = {i.Quantity, i.Action};
  EXPECT_EQ(bySymbol["C105-40"], std::make_pair(2.0, kTradeActionBuy));
  EXPECT_EQ(bySymbol["P95-40"], std::make_pair(1.0, kTradeActionSell));
}

TEST_F(OptionAnalysisWindowTest, AConfirmedModelDialogReachesThePrimaryStrategy) {
  TfrmOptionAnalysis* w = OpenStrategy();
  ASSERT_NE(w, nullptr);
  int shownSteps = 0;
  bool confirm = false;
  OptionAnalysisHooks().OptionModel = [&](QWidget*, TOptionModelSettings& settings) {
    shownSteps = settings.Steps;
    settings.Steps = 99;
    return confirm;
  };
  w->Frame()->GetTradeDetail()->ModelSettings.Steps = 33;
  Act(w, "actOptionModel")->trigger();
  EXPECT_EQ(shownSteps, 33);  // loaded with the strategy's own record
  EXPECT_EQ(w->Frame()->GetTradeDetail()->ModelSettings.Steps, 33);  // cancelled
  confirm = true;
  Act(w, "actOptionModel")->trigger();
  EXPECT_EQ(w->Frame()->GetTradeDetail()->ModelSettings.Steps, 99);
}

TEST_F(OptionAnalysisWindowTest, APortfolioTradeIsTitledByItsTradeAndAnalysedOnItsUnderlying) {
  TTradeDetail trade;
  trade.Trade->Kind = 2;
  trade.Trade->TradeID = 12;
  trade.Underlying = Bhp();  // the trade row names no underlying
  TPortfolioInterface::Instance().ShowOptionAnalysis(trade, "CrossTab", true, {}, std::string());
  QApplication::processEvents();
  TfrmOptionAnalysis* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Frame()->Underlying(), &chain->asset);
  EXPECT_EQ(w->Lookup()->GetSymbol(), "BHP");
  EXPECT_EQ(w->GetWindowTitle(), "Trade 12");
}

TEST_F(OptionAnalysisWindowTest, AStoredTradeOnAnUnknownSymbolWaitsForItsData) {
  bool known = false;
  OptionAnalysisHooks().SymbolKnown = [&](const TSymbolRec&) { return known; };
  chain->detail.Trade->Underlying = Bhp();
  chain->detail.Trade->Kind = 3;
  TPortfolioInterface::Instance().ShowOptionAnalysis(chain->detail, "CrossTab", true, {}, std::string());
  QApplication::processEvents();
  TfrmOptionAnalysis* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(fetched, (std::vector<std::string>{"BHP"}));
  EXPECT_EQ(w->Frame()->PendingSymbol().Symbol, "BHP");
  EXPECT_FALSE(w->Frame()->PageControl()->isEnabled());
  // Another symbol's data changes nothing; the pending one completes the change.
  known = true;
  main->NotifyWindows(200, KeyOf(xyz->Symbol));
  EXPECT_TRUE(w->Frame()->PendingSymbol().Symbol == "BHP");
  main->NotifyWindows(200, KeyOf(Bhp()));
  EXPECT_TRUE(w->Frame()->PendingSymbol().Symbol.empty());
  EXPECT_EQ(w->Frame()->Underlying(), &chain->asset);
  EXPECT_TRUE(w->Frame()->PageControl()->isEnabled());
  EXPECT_EQ(w->Lookup()->GetSymbol(), "BHP");
}

TEST_F(OptionAnalysisWindowTest, RightClickOnACellNamesItsOptionInTheMenus) {
  AddLeg(otCall, 105, kFarDays, 1);
  TfrmOptionAnalysis* w = OpenStrategy();
  ASSERT_NE(w, nullptr);
  auto* calls = w->Frame()->CrosstabFrames()[0]->findChild<QTableWidget*>("vdtCalls");
  ASSERT_NE(calls, nullptr);
  QMenu* menu = w->ContextMenu();
  const auto entry = [&](const char* name) { return menu->findChild<QAction*>(name); };
  struct Case {
    double strike;
    int column;
    bool leg;
    const char* symbol;
  } cases[] = {{105, 1, true, "C105-40"}, {95, 0, false, "C95-12"}};
  for (const Case& c : cases) {
    const int row = static_cast<int>(std::find(std::begin(kStrikes), std::end(kStrikes), c.strike) - std::begin(kStrikes));
    const QPoint at = calls->visualRect(calls->model()->index(row, c.column)).center();
    emit calls->customContextMenuRequested(at);
    QApplication::processEvents();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(entry("mnuAddToStrategy")->isEnabled()) << c.symbol;
    EXPECT_TRUE(entry("mnuClear")->isEnabled()) << c.symbol;
    EXPECT_TRUE(entry("mnuOptionsGraph")->isVisible()) << c.symbol;
    EXPECT_TRUE(entry("mnuOptionsGraph")->isEnabled()) << c.symbol;
    // Buy and Sell only for a leg of the primary strategy.
    EXPECT_EQ(Act(w, "actBuy")->isEnabled(), c.leg) << c.symbol;
    EXPECT_EQ(Act(w, "actSell")->isEnabled(), c.leg) << c.symbol;
    auto* actionsFor = w->ActionMenu()->findChild<QMenu*>("mnuActionsFor");
    EXPECT_EQ(actionsFor->title().toStdString(), std::string("Actions for \"") + c.symbol + "\"");
    if (c.leg) Keep(menu->grab().toImage(), "option-analysis-context-menu.png");
    menu->hide();
  }
  // Nothing selected: the symbol entries are disabled and the sub-menu says so.
  calls->setCurrentIndex(QModelIndex());
  calls->clearSelection();
  emit w->ActionMenu()->aboutToShow();
  auto* actionsFor = w->ActionMenu()->findChild<QMenu*>("mnuActionsFor");
  EXPECT_EQ(actionsFor->title().toStdString(), "Actions for ...");
  EXPECT_FALSE(actionsFor->isEnabled());
  EXPECT_FALSE(Act(w, "actPriceData")->isEnabled());
  EXPECT_FALSE(Act(w, "actBuy")->isEnabled());
  w->ActionMenu()->popup(QPoint(0, 0));
  QApplication::processEvents();
  Keep(w->ActionMenu()->grab().toImage(), "option-analysis-action-menu.png");
  w->ActionMenu()->hide();
}

TEST_F(OptionAnalysisWindowTest, InformationShowsTheAsOfWindowInBackTestMode) {
  TfrmOptionAnalysis* w = OpenStrategy();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> shown;
  TSeamGuard previous(ChartActionHooks().ShowSymbolInformation,
                      [&](const TSymbolRec& s) { shown.push_back(s.Symbol); });
  auto* calls = w->Frame()->CrosstabFrames()[0]->findChild<QTableWidget*>("vdtCalls");
  const auto pick = [&] {
    emit calls->customContextMenuRequested(calls->visualRect(calls->model()->index(3, 1)).center());
    QApplication::processEvents();
    w->ContextMenu()->hide();
  };
  pick();
  Act(w, "actInformation")->trigger();
  EXPECT_EQ(shown, (std::vector<std::string>{"C105-40"}));
  // In back-test mode the dialog shows the copy as of the analysis date.
  Act(w, "actBackTest")->trigger();
  w->SetAnalysisDay(Day(2024, 1, 10), true);
  pick();
  std::string title;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    d->reject();
  });
  Act(w, "actInformation")->trigger();
  EXPECT_EQ(shown.size(), 1u);
  const std::string suffix = " (" + DateToStr(Day(2024, 1, 10)) + ")";
  ASSERT_GE(title.size(), suffix.size());
  EXPECT_EQ(title.substr(title.size() - suffix.size()), suffix);
}

TEST_F(OptionAnalysisWindowTest, APaperTradeNeedsTransactions) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  ShowBhp(w);
  Act(w, "actRecordasPaperTrade")->trigger();
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text, "This strategy can not be converted to a trade as it has no transactions");
  EXPECT_EQ(wizards, 0);
  w->parentWidget()->close();
  QApplication::processEvents();
  AddLeg(otCall, 100, kNearDays, 1);
  TfrmOptionAnalysis* withLeg = OpenStrategy();
  ASSERT_NE(withLeg, nullptr);
  Act(withLeg, "actRecordasPaperTrade")->trigger();
  EXPECT_EQ(wizards, 1);
}

// The Graphs page's buttons, the Scale box and the summary views work on
// the trade frame itself; a zoom of its charts releases Zoom.
TEST_F(OptionAnalysisWindowTest, GraphsButtonsDriveTheTradeFrame) {
  AddLeg(otCall, 100, kNearDays, 1);
  TfrmOptionAnalysis* w = OpenStrategy("Charts");
  ASSERT_NE(w, nullptr);
  TFrameTrade* f = w->Frame();
  ASSERT_EQ(f->ActivePageKind(), 1);
  struct Toggle {
    const char* action;
    std::function<bool()> state;
  } toggles[] = {
      {"actGreeks", [f] { return f->ShowGreeks(); }},
      {"actTarget", [f] { return f->Settings().ShowPriceTargets; }},
      {"actPriceCharts", [f] { return f->Settings().ShowPriceChart; }},
      {"actTransactions", [f] { return f->ShowTransactions(); }},
      {"actZoom", [f] { return f->ZoomMode(); }},
  };
  for (const Toggle& t : toggles) {
    QAction* a = Act(w, t.action);
    EXPECT_EQ(a->isChecked(), t.state()) << t.action;
    a->trigger();
    EXPECT_EQ(a->isChecked(), t.state()) << t.action;
    a->trigger();
    EXPECT_EQ(a->isChecked(), t.state()) << t.action;
  }
  EXPECT_EQ(f->findChild<QWidget*>("pnlGreeks")->isVisibleTo(f), f->ShowGreeks());
  // Nudges and Center.
  Act(w, "actNudgeDown")->trigger();
  Act(w, "actNudgeDown")->trigger();
  EXPECT_EQ(f->Nudge(), 2);
  Act(w, "actNudgeUp")->trigger();
  EXPECT_EQ(f->Nudge(), 1);
  Act(w, "actCenter")->trigger();
  EXPECT_EQ(f->Nudge(), 0);
  // The Scale box is the frame's scale.
  EXPECT_EQ(f->StdDevCount(), 1);
  WindowControl<QDoubleSpinBox>(w, "edStdDevs")->setValue(3);
  EXPECT_EQ(f->StdDevCount(), 3);
  // A zoom of the charts: Reset Scales on, Zoom released in the frame too.
  Act(w, "actZoom")->setChecked(false);
  Act(w, "actZoom")->trigger();
  ASSERT_TRUE(f->ZoomMode());
  ASSERT_TRUE(f->OnZoom);
  f->OnZoom(*f);
  EXPECT_TRUE(Act(w, "actResetScales")->isEnabled());
  EXPECT_FALSE(Act(w, "actZoom")->isChecked());
  EXPECT_FALSE(f->ZoomMode());
  // The quote bar on the Graphs page shows the underlying.
  auto* bar = f->findChild<TDatabar*>("Databar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(f->Databar, bar);
  EXPECT_EQ(bar->CellLabel(dvSymbol)->text(), "BHP");
  // A summary view chosen in the window is the frame's grid view.
  w->Link().SetSummaryViewButton(WindowControl<QToolButton>(w, "btnView"), "Risk");
  EXPECT_EQ(f->SummaryView(), "Risk");
  Picture("option-analysis-graphs-wired.png");
}

TEST_F(OptionAnalysisWindowTest, TheTenViewSettingsSurviveACloseAndReopen) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  // The defaults without a stored entry.
  EXPECT_TRUE(Act(w, "actPriceCharts")->isChecked());
  EXPECT_TRUE(Act(w, "actCalls")->isChecked());
  EXPECT_TRUE(Act(w, "actVert")->isChecked());
  EXPECT_FALSE(Act(w, "actHorz")->isChecked());
  EXPECT_FALSE(Act(w, "actFloatingTables")->isChecked());
  EXPECT_EQ(w->Link().StandardDeviations(), 1.0);
  for (const char* name : {"actPriceCharts", "actPuts", "actHorz", "actFloatingTables"}) Act(w, name)->trigger();
  WindowControl<QDoubleSpinBox>(w, "edStdDevs")->setValue(2.5);
  w->Frame()->SetMonthsOfData(9);
  w->Link().SetSummaryViewButton(WindowControl<QToolButton>(w, "btnView"), "Risk");
  w->parentWidget()->close();
  QApplication::processEvents();
  ASSERT_EQ(Window(), nullptr);

  TfrmOptionAnalysis* again = OpenNew();
  ASSERT_NE(again, nullptr);
  struct Check {
    const char* action;
    bool checked;
  } checks[] = {{"actPriceCharts", false}, {"actCalls", true},  {"actPuts", false},
                {"actVert", false},        {"actHorz", true},   {"actFloatingTables", true}};
  for (const Check& c : checks) EXPECT_EQ(Act(again, c.action)->isChecked(), c.checked) << c.action;
  EXPECT_EQ(again->Link().StandardDeviations(), 2.5);
  EXPECT_EQ(WindowControl<QDoubleSpinBox>(again, "edStdDevs")->value(), 2.5);
  EXPECT_EQ(again->Frame()->MonthsOfData(), 9);
  EXPECT_EQ(again->Link().SummaryView(), "Risk");
  QToolButton* view = WindowControl<QToolButton>(again, "btnView");
  EXPECT_EQ(view->text(), "Risk");
  std::vector<std::string> views;
  for (QAction* a : view->menu()->actions()) views.push_back(a->text().toStdString());
  // The frame stores its preset views; the button lists the stored views
  // in their stored order.
  EXPECT_EQ(views, (std::vector<std::string>{"Default View", "Profitability", "Ratios", "Risk", "Sensitivity"}));
  EXPECT_EQ(again->Link().CrosstabView(), kDefaultViewName);
  EXPECT_FALSE(again->Link().ShowPriceChart());
  // Scales outside 0.5..6 are ignored.
  again->Link().SetStandardDeviations(6.5);
  again->Link().SetStandardDeviations(0.4);
  EXPECT_EQ(again->Link().StandardDeviations(), 2.5);
}

// The real floating tables: a pressed time-line button values the Trade
// readout and the Greeks at that line's day and gives the readout its colour.
TEST_F(OptionAnalysisWindowTest, ATimeLineButtonValuesTheForecastAtItsLinesDay) {
  OptionAnalysisHooks().FloatingTables = [](QWidget* owner, IObserver* observer) -> std::unique_ptr<IFloatingOptionTables> {
    TfrmFloatingOptionTables* t = CreateFloatingOptionTables(owner);
    if (observer) t->Attach(observer);
    return std::unique_ptr<IFloatingOptionTables>(t);
  };
  AddLeg(otCall, 100, kNearDays, 1);
  TfrmOptionAnalysis* w = OpenStrategy("Charts");
  ASSERT_NE(w, nullptr);
  TFrameTrade* f = w->Frame();
  auto* t = dynamic_cast<TfrmFloatingOptionTables*>(w->FloatingTables());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(f->ActivePageKind(), 1);
  const std::int32_t today = CrosstabAsset::Day(), expiry = today + kNearDays;
  // The buttons carry the strategy's line days, the edits the days to expiry.
  const auto& days = f->LineDays(0);
  EXPECT_EQ(days[0], today);
  EXPECT_EQ(days[4], expiry);
  EXPECT_GT(days[2], today);
  EXPECT_LT(days[2], expiry);
  for (int i = 0; i < kProfitLineCount; ++i) {
    EXPECT_EQ(t->GetTimeLineButton(i)->Date, days[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(t->GetDaysEdit(i)->text().toStdString(), std::to_string(expiry - days[static_cast<std::size_t>(i)])) << i;
  }
  QWidget* charts = f->findChild<QWidget*>("tsCharts");
  ASSERT_NE(charts, nullptr);
  auto* grid = charts->findChild<QTableWidget*>("vdtTrade");
  auto* greeks = charts->findChild<QTableWidget*>("vdtForecastLine");
  auto* status = t->findChild<QLabel*>("StatusBar1");
  ASSERT_TRUE(grid && greeks && status);
  // The profit the Greeks grid gives at its two highest prices, both above
  // the strike, and their difference.
  const auto profitStep = [&](double& step) {
    const int last = greeks->columnCount() - 1;
    const double high = StrToFloatDef(greeks->horizontalHeaderItem(last)->text().toStdString(), 0);
    const double low = StrToFloatDef(greeks->horizontalHeaderItem(last - 1)->text().toStdString(), 0);
    step = (high - low) * 100;
    return StrToFloatDef(greeks->item(0, last)->text().toStdString(), 0) -
           StrToFloatDef(greeks->item(0, last - 1)->text().toStdString(), 0);
  };
  // The readout's background as painted, beside the text of its cell.
  const auto readout = [&] {
    QApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(0, 8));
    return image.pixelColor(cell.left() + 2, cell.top() + 2).rgb() & 0xFFFFFF;
  };
  ASSERT_GT(greeks->columnCount(), 4);
  ASSERT_GT(StrToFloatDef(greeks->horizontalHeaderItem(greeks->columnCount() - 2)->text().toStdString(), 0), 100);
  const auto rgb = [](TColor c) { return static_cast<QRgb>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
  struct Case {
    int line;
    const char* name;
  } cases[] = {{4, "expiry"}, {2, "middle line"}, {0, "today"}};
  double todayStep = 0;
  for (const Case& c : cases) {
    const std::int32_t day = days[static_cast<std::size_t>(c.line)];
    TTimeLineSpButton* b = t->GetTimeLineButton(c.line);
    b->click();
    QApplication::processEvents();
    EXPECT_TRUE(b->isChecked()) << c.name;
    EXPECT_EQ(t->GetAnalysisDate(), day) << c.name;
    EXPECT_EQ(status->text().toStdString(), "Analysis Date: " + DateToStrDef(day)) << c.name;
    // The readout is valued at that day, in the button's colour.
    EXPECT_EQ(grid->item(0, 4)->text().toStdString(), DateToStrDef(day)) << c.name;
    EXPECT_EQ(grid->item(0, 5)->text().toStdString(), std::to_string(expiry - day)) << c.name;
    EXPECT_EQ(f->ReadoutColor(), b->LineColor) << c.name;
    EXPECT_EQ(readout(), rgb(b->LineColor)) << c.name;
    double step = 0;
    const double gain = profitStep(step);
    if (c.line == 4) {
      // On expiry the call is worth what it is in the money.
      EXPECT_NEAR(gain, step, 1.0) << c.name;
    } else {
      EXPECT_LT(gain, step - 1.0) << c.name;
    }
    if (c.line == 0) todayStep = gain;
  }
  EXPECT_EQ(t->GetTimeLineButton(4)->LineColor, f->Settings().Lines[4].CustomColor);
  // A second strategy chosen in the tables brings its own line days; the
  // pressed button keeps its place and colour.
  t->GetTimeLineButton(4)->click();
  Act(w, "actAddTable")->trigger();
  QApplication::processEvents();
  QTabWidget* pages = f->PageControl();
  pages->setCurrentWidget(pages->findChild<QWidget*>("tsCharts"));
  QApplication::processEvents();
  ASSERT_EQ(f->StrategyCount(), 2);
  t->Row(1)->btnStrategy->click();
  QApplication::processEvents();
  EXPECT_EQ(f->SelectedStrategy(), 1);
  for (int i = 0; i < kProfitLineCount; ++i)
    EXPECT_EQ(t->GetTimeLineButton(i)->Date, f->LineDays(1)[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(t->GetAnalysisDate(), f->LineDays(1)[4]);
  EXPECT_EQ(f->ReadoutColor(), t->GetTimeLineButton(4)->LineColor);
  t->Row(0)->btnStrategy->click();
  QApplication::processEvents();
  EXPECT_EQ(f->SelectedStrategy(), 0);
  EXPECT_EQ(t->GetAnalysisDate(), expiry);
  EXPECT_EQ(grid->item(0, 4)->text().toStdString(), DateToStrDef(expiry));
  double step = 0;
  const double gain = profitStep(step);
  EXPECT_NEAR(gain, step, 1.0);
  EXPECT_LT(todayStep, step - 1.0);
  KeepWidgetPicture(*t, "floating-tables-expiry-pressed.png");
  Picture("option-analysis-expiry-line.png");
}

// An empty price chart labels no day on its date axis (day 0 read 30/12/99).
TEST_F(OptionAnalysisWindowTest, AnEmptyPriceChartShowsNoDate) {
  TfrmOptionAnalysis* w = OpenNew();
  ASSERT_NE(w, nullptr);
  QTabWidget* pages = w->Frame()->PageControl();
  pages->setCurrentWidget(pages->findChild<QWidget*>("tsCharts"));
  QApplication::processEvents();
  auto* chart = w->Frame()->findChild<TTradeChart*>("ChartPrice");
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->Axis(caBottom).Dates);
  // Dark pixels in the row of the date labels, under the plot and above the
  // axis title.
  const auto labelInk = [&] {
    const QImage image = chart->Render(chart->size());
    const QRect plot = chart->PlotRect();
    const QFontMetrics fm(chart->font());
    int ink = 0;
    for (int y = plot.bottom() + 5; y < plot.bottom() + 5 + fm.height(); ++y)
      for (int x = plot.left(); x <= plot.right(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
  };
  EXPECT_EQ(labelInk(), 0);
  KeepWidgetPicture(*chart, "trade-frame-empty-price-chart.png");
  // With a day of data the same axis labels its days.
  TChartLineSeries& line = *chart->Series("PriceLineSeries");
  line.Points.emplace_back(CrosstabAsset::Day(), 100.0);
  chart->Axis(caBottom).Minimum = CrosstabAsset::Day() - 10;
  chart->Axis(caBottom).Maximum = CrosstabAsset::Day() + 1;
  EXPECT_GT(labelInk(), 0);
  line.Points.clear();
}

}  // namespace
}  // namespace mivo::test
