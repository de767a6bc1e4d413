// The "Futures Research" window against the loopback data-on-demand server,
// and the "Futures Chains" window over fixture FUTROOT and symbols rows and a
// fake remote-data router, both opened by the main frame's commands,
// offscreen.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "research/forms/FutureChainsForm.h"
#include "app/FuturesKeyChart.h"
#include "research/forms/FuturesResearchForm.h"
#include "settings/FormSettings.h"
#include "shell/forms/MainForm.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/startpage/NewsFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"
#include "startpage/forms/FrameKeyChart.h"
#include "tests/watchlists/FakeQuoteRouter.h"

namespace fs = std::filesystem;

namespace mivo::test {
namespace {

template <class W>
void Close(W* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
  else w->close();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Keep(QWidget* w, const fs::path& folder, const std::string& name) {
  const fs::path file = folder / name;
  ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, name);
}

// ---- Futures Research

const char* kReport =
    "<reply><rd ReportDate=\"10/05/2007\"/>"
    "<r idComment=\"11\" title=\"Corn firms on export demand\" content=\"Corn futures rose on strong export sales "
    "and a weaker dollar.\" type=\"0\" idCommodityGroup=\"3\" CommodityGroup=\"grains\"/>"
    "<r idComment=\"12\" title=\"Wheat holds support\" content=\"Wheat tested its 40-day average and held.\" "
    "type=\"1\" idCommodityGroup=\"3\" CommodityGroup=\"grains\"/>"
    "<s CommodityGroup=\"grains\" SpecificContract=\"CN07\" Exchange=\"CBT\" CommodityName=\"Corn\" "
    "ContractMonth=\"Jul 07\" FutureRootID=\"5\"/>"
    "<s CommodityGroup=\"grains\" SpecificContract=\"WN07\" Exchange=\"CBT\" CommodityName=\"Wheat\" "
    "ContractMonth=\"Jul 07\" FutureRootID=\"6\"/></reply>";
const char* kComment =
    "<reply><r title=\"Corn outlook\" content=\"Planting is ahead of pace.\" type=\"0\" MivoFutureSymbol=\"WN7\"/>"
    "<r title=\"Wheat outlook\" content=\"Dry weather in Kansas.\" type=\"0\" MivoFutureSymbol=\"CN7\"/></reply>";
const char* kStatistics =
    "<reply><r contract=\"CN7\" description=\"Corn Jul 07\" close=\"3.7525\" rsi9day=\"61.2\" rsi14day=\"58.4\" "
    "ssd14day=\"70.1\" ssk14day=\"74.3\" mavg20day=\"3.61\" mavg40day=\"3.55\" mavg50day=\"3.52\" mavg60day=\"3.5\" "
    "support2=\"3.65\" support1=\"3.70\" pivot=\"3.74\" resist1=\"3.79\" resist2=\"3.83\" FutureRootID=\"5\"/>"
    "<r contract=\"WN7\" description=\"Wheat Jul 07\" close=\"0.5\" FutureRootID=\"6\"/></reply>";
const char* kCommitment =
    "<reply><r displayname=\"Grains COT\" startdate=\"01/05/2007\" enddate=\"08/05/2007\" commodity=\"Corn\" "
    "nc_net=\"12000.5\" nc_net_change=\"-300\" c_net=\"-15000\" c_net_change=\"250\" nr_net=\"3000\" "
    "nr_net_change=\"50\" futureRootID=\"5\"/>"
    "<r commodity=\"Wheat\" nc_net=\"0.25\" futureRootID=\"6\"/></reply>";

class ResearchWindowTest : public NewsFixture {
protected:
  void SetUp() override {
    NewsFixture::SetUp();
    server.SetXml("headlines", kReport);
    server.SetXml("comment", kComment);
    server.SetXml("statistics", kStatistics);
    server.SetXml("commitment", kCommitment);
    RegisterFuturesResearchWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1300, 900);
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Futures Research");
    NewsFixture::TearDown();
  }
  TfrmFuturesResearch* Open() {
    frame->findChild<QAction*>("btnFuturesResearch")->trigger();
    QApplication::processEvents();
    auto* w = frame->findChild<TfrmFuturesResearch*>();
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Every feed of the report has answered.
  bool Settled(TfrmFuturesResearch* w) {
    return Until([&] {
      return w->Headlines.Running() + w->Commentary.Running() + w->Statistics.Running() + w->Commitment.Running() ==
             0;
    });
  }
  std::unique_ptr<TfrmMain> frame;
  DialogRecorder dialogs;
};

TEST_F(ResearchWindowTest, TheFirstOpeningAsksForTheLatestReportAndShowsItsPanes) {
  TfrmFuturesResearch* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Futures Research");
  EXPECT_EQ(w->GetChildToolbar(), w->dxBarChartDefault);
  // Its bar shows on the frame's bar, the date and the check box with it.
  EXPECT_EQ(frame->MergedToolbar, w->dxBarChartDefault);
  EXPECT_EQ(w->deReportDate->parentWidget(), frame->SubMenuBar());
  EXPECT_EQ(w->cbUseCurrentData->parentWidget(), frame->SubMenuBar());
  EXPECT_TRUE(w->cbUseCurrentData->isChecked());
  EXPECT_FALSE(w->deReportDate->isEnabled());
  ASSERT_TRUE(Settled(w));
  ASSERT_TRUE(Settled(w));
  const auto heads = server.Requests("headlines");
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].Value("RequestXML"), "DataDate=18991230");
  // The date box shows the report's own date.
  EXPECT_EQ(w->deReportDate->date(), QDate(2007, 5, 10));
  EXPECT_EQ(w->gvHeadline->model()->rowCount(), 2);
  EXPECT_EQ(w->lblCommodityGroup->text().toStdString(), "Grains Group");
  EXPECT_EQ(w->lblCommentaryCaption->text().toStdString(), "Fundamental Commentary Titles");
  EXPECT_EQ(server.Requests("statistics")[0].Value("RequestXML"), "DataDate=20070510 IDCommodityGroup=3");
  EXPECT_EQ(w->gvTechnicalStatistics->model()->index(0, 1).data().toString().toStdString(), "3.75");
  EXPECT_EQ(w->gvCommitment->model()->index(1, 1).data().toString().toStdString(), ".25");
  // The first row's start date wins over its display name.
  EXPECT_EQ(w->pnlCommitmentCaption->text().toStdString(), "Commitment of Traders - 1/05/2007 - 8/05/2007");
  // The first commentary is focused; its symbol moves the statistics focus.
  EXPECT_EQ(w->reComment->toPlainText().toStdString(), "Planting is ahead of pace.");
  EXPECT_EQ(w->lblCommentCaption->text().toStdString(), "Corn outlook");
  // Choosing the other commentary points the statistics at its contract.
  w->gvCommentaryTitle->setCurrentIndex(w->gvCommentaryTitle->model()->index(1, 0));
  EXPECT_EQ(w->Statistics.FocusedContract(), "CN7");
  EXPECT_EQ(w->reComment->toPlainText().toStdString(), "Dry weather in Kansas.");
  // A statistics row moves the commitment focus and the key chart's page.
  w->gvTechnicalStatistics->setCurrentIndex(w->gvTechnicalStatistics->model()->index(1, 0));
  EXPECT_EQ(w->Commitment.FocusedRecord, 1);
  EXPECT_EQ(w->KeyChartFrame->ActivePage(), 1);
  // One key chart page per front month, titled and hinted.
  EXPECT_EQ(w->KeyChartFrame->PageCount(), 2);
  auto* pages = w->findChild<QTabWidget*>("sPageControl");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->tabText(0).toStdString(), " Corn ");
  EXPECT_EQ(pages->tabToolTip(1).toStdString(), "Wheat (Jul 07)");
  // The technical headline is drawn with its own icon and caption.
  w->gvHeadline->setCurrentIndex(w->gvHeadline->model()->index(1, 1));
  ASSERT_TRUE(Settled(w));
  EXPECT_EQ(w->lblCommentaryCaption->text().toStdString(), "Technical Commentary Titles");
  w->gvHeadline->setCurrentIndex(w->gvHeadline->model()->index(0, 1));
  ASSERT_TRUE(Settled(w));
  w->resize(1200, 800);
  Keep(w, dir.Path(), "futures-research.png");
  Close(w);
}

TEST_F(ResearchWindowTest, TheProgramsFrontMonthsAreTheStartPagesKeyChart) {
  InstallFuturesKeyChart();
  TfrmFuturesResearch* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Settled(w));
  ASSERT_TRUE(Settled(w));
  auto* chart = qobject_cast<TFrameKeyChart*>(w->KeyChartFrame->Widget());
  ASSERT_NE(chart, nullptr);
  // One tab per front month, hinted with its contract month.
  EXPECT_EQ(w->KeyChartFrame->PageCount(), 2);
  EXPECT_EQ(chart->sPageControl->tabToolTip(1).toStdString(), "Wheat (Jul 07)");
  // A statistics row turns the chart to its contract.
  w->gvTechnicalStatistics->setCurrentIndex(w->gvTechnicalStatistics->model()->index(1, 0));
  EXPECT_EQ(w->KeyChartFrame->ActivePage(), 1);
  Close(w);
  SetFuturesKeyChartFactory(nullptr);
}

TEST_F(ResearchWindowTest, DatesTabsAndTheStoredSettings) {
  TfrmFuturesResearch* w = Open();
  ASSERT_TRUE(Settled(w));
  // Tabs map to the service's groups.
  const char* groups[] = {"grains", "livestock", "financials", "currencies", "metals", "energies", "softs"};
  for (int i = 0; i < 7; ++i) {
    w->TabControl->setCurrentIndex(i);
    EXPECT_EQ(w->CurrentGroup, groups[i]);
  }
  // A date before 9 May 2007 is refused and the box goes back.
  w->cbUseCurrentData->setChecked(false);
  ASSERT_TRUE(Settled(w));
  EXPECT_TRUE(w->deReportDate->isEnabledTo(w->dxBarChartDefault));
  const std::size_t before = dialogs.shown.size();
  w->deReportDate->setDate(QDate(2007, 5, 8));
  w->deReportDatePropertiesCloseUp();
  ASSERT_EQ(dialogs.shown.size(), before + 1);
  EXPECT_EQ(dialogs.shown.back().text, "There is no report data available prior to 9 May 2007.");
  EXPECT_EQ(w->deReportDate->date(), QDate(2007, 5, 10));
  // A day the service has nothing for says so.
  server.SetXml("headlines", "<reply><rd ReportDate=\"11/05/2007\"/></reply>");
  w->deReportDate->setDate(QDate(2007, 5, 11));
  w->deReportDatePropertiesCloseUp();
  ASSERT_TRUE(Settled(w));
  EXPECT_EQ(dialogs.shown.back().text, "There is no report data available for the selected date.");
  // The entry keeps the tabs under their own (mis)spelled names.
  w->tabStatistics->setCurrentIndex(1);
  w->TabControl->setCurrentIndex(4);
  ASSERT_TRUE(Settled(w));
  Close(w);
  auto entry = TFormSettings::GetSettings("TfrmFuturesResearch", dir.Path().string() + "/");
  EXPECT_EQ(entry->ReadInteger("StatiscticsActiveTab", -1), 1);
  EXPECT_EQ(entry->ReadInteger("CommodityGroupActiveTab", -1), 4);
  EXPECT_GT(entry->ReadInteger("pnlHeadlines", -1), 0);
}

TEST_F(ResearchWindowTest, RefreshTabChangesDuringARequestAndAnEmptyGroup) {
  TfrmFuturesResearch* w = Open();
  ASSERT_TRUE(Settled(w));
  // After "Refresh" every headline chosen reloads its dependants from the service.
  w->btnDataOnDemand->trigger();
  ASSERT_TRUE(Settled(w));
  const std::size_t stats = server.Requests("statistics").size();
  w->gvHeadline->setCurrentIndex(w->gvHeadline->model()->index(1, 1));
  ASSERT_TRUE(Settled(w));
  EXPECT_GT(server.Requests("statistics").size(), stats);
  // A tab change while the headlines are asked for keeps them.
  TNewsReply slow{0, kReport};
  slow.DelayMs = 300;
  server.Set("headlines", slow);
  w->btnDataOnDemand->trigger();
  w->TabControl->setCurrentIndex(2);
  EXPECT_EQ(w->TabControl->currentIndex(), 2);
  EXPECT_EQ(w->Headlines.CurrentGroup(), "grains");
  ASSERT_TRUE(Settled(w));
  // A group without headlines empties the three dependent panes.
  w->TabControl->setCurrentIndex(3);
  EXPECT_EQ(w->Headlines.CurrentGroup(), "currencies");
  EXPECT_EQ(w->gvHeadline->model()->rowCount(), 0);
  EXPECT_EQ(w->gvCommentaryTitle->model()->rowCount(), 0);
  EXPECT_EQ(w->gvTechnicalStatistics->model()->rowCount(), 0);
  EXPECT_EQ(w->gvCommitment->model()->rowCount(), 0);
  EXPECT_EQ(w->KeyChartFrame->PageCount(), 0);
  Close(w);
}

TEST_F(ResearchWindowTest, TheChainsOpenerShowsTheGroupOfItsTabAndReusesTheWindow) {
  TfrmFuturesResearch* w = Open();
  ASSERT_TRUE(Settled(w));
  TSymbolRec rec;
  rec.Symbol = "CN7";
  const struct {
    const char* tab;
    int index;
  } cases[] = {{"Metals", 4}, {"Meats", 1}, {"Softs", 6}, {"Stock Index", 0}, {"metals", 0}};
  for (const auto& c : cases) {
    TGlobalForms::OpenFuturesResearch(c.tab, rec);
    ASSERT_TRUE(Settled(w));
    EXPECT_EQ(w->TabControl->currentIndex(), c.index) << c.tab;
  }
  EXPECT_EQ(frame->findChildren<TfrmFuturesResearch*>().size(), 1u);
  // Grains again: the statistics follow the contract handed over.
  EXPECT_EQ(w->Statistics.FocusedContract(), "CN7");
  Close(w);
}

TEST_F(ResearchWindowTest, DeleteOfflineContentRemovesTheCacheFolder) {
  TfrmFuturesResearch* w = Open();
  ASSERT_TRUE(Settled(w));
  const fs::path cache = dir.Path() / "DailyReports";
  ASSERT_TRUE(fs::exists(cache / "Daily_Header_Summary_20070510"));
  // A link inside goes without what it points to.
  TempDir outside;
  std::ofstream(outside.Path() / "keep.txt") << "keep";
  fs::create_symlink(outside.Path(), cache / "link");
  dialogs.Answer(mrYes);
  w->btnDeleteOfflineContent->trigger();
  EXPECT_FALSE(fs::exists(cache));
  EXPECT_TRUE(fs::exists(outside.Path() / "keep.txt"));
  EXPECT_EQ(dialogs.shown[dialogs.shown.size() - 2].text, "Do you want to remove Futures Research offline content?");
  EXPECT_EQ(dialogs.shown.back().text, "Futures Research offline content has been successfully removed.");
  Close(w);
}

TEST_F(ResearchWindowTest, ClosedWithRequestsOutstandingItEndsCleanly) {
  TNewsReply slow{0, kReport};
  slow.DelayMs = 400;
  server.Set("headlines", slow);
  TfrmFuturesResearch* w = Open();
  ASSERT_EQ(w->Headlines.Running(), 1);
  Close(w);
  EXPECT_EQ(frame->findChild<TfrmFuturesResearch*>(), nullptr);
  Serve(600);
  ExpectPairedActions();
}

// ---- Futures Chains

class ChainsRouter : public FakeQuoteRouter {};

class ChainsWindowTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    FreeRemoteData();
    SetRemoteDataFactory([this] {
      auto r = std::make_unique<ChainsRouter>();
      router = r.get();
      return r;
    });
    RemoteData();
    ASSERT_TRUE(symbols->EnsureOpen());
    for (auto [root, group] : {std::pair{"AP", "Stock Index"}, {"YT", "Financials"}, {"OLD", "Stock Index"},
                               {"SB", "Food Stuffs"}})
      SymbolsDatabase->AddFuturesRoot(FuturesRoot(root, group, "Futures"));
    const TDateTime now = Now();
    const auto contract = [&](const std::string& sym, const std::string& root, TDateTime exp,
                              const std::string& desc = "") {
      AddLocal({sym, "SFE", 1, "Future", desc.empty() ? sym + " contract" : desc, 0, exp, root + ";SFE;1"});
    };
    contract("AP-Z9", "AP", now + 90);
    contract("AP-H9", "AP", now + 30);
    contract("APSpot", "AP", 0);
    contract("APSpotV", "AP", 0);
    contract("AP-N", "AP", now + 60, "SPI (Night)");
    contract("YT-H9", "YT", now + 20);
    contract("OLD-H1", "OLD", now - 10);
    contract("SB-K9", "SB", now + 40);
    RegisterFutureChainsWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1300, 900);
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Future Chains");
    FreeRemoteData();
    SetRemoteDataFactory({});
    SymbolsDbFixture::TearDown();
  }
  TfrmFutureChains* Open() {
    frame->findChild<QAction*>("actForexFutures")->trigger();
    QApplication::processEvents();
    return frame->findChild<TfrmFutureChains*>();
  }
  static std::vector<std::string> Column(QTableView* g, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < g->model()->rowCount(); ++r) out.push_back(g->model()->index(r, c).data().toString().toStdString());
    return out;
  }
  ChainsRouter* router = nullptr;
  std::unique_ptr<TfrmMain> frame;
  DialogRecorder dialogs;
};

using V = std::vector<std::string>;

TEST_F(ChainsWindowTest, FrontMonthsAndOpenContractsOfTheSelectedSector) {
  TfrmFutureChains* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Futures Chains");
  // The command finds the open window by its caption.
  frame->findChild<QAction*>("actForexFutures")->trigger();
  EXPECT_EQ(frame->findChildren<TfrmFutureChains*>().size(), 1u);
  // "Stock Index" on first opening; the expired root is missing.
  EXPECT_EQ(w->TabControl->tabText(w->TabControl->currentIndex()).toStdString(), "Stock Index");
  EXPECT_EQ(Column(w->gvFutureChains, 1), V({"AP-H9"}));
  // Focusing it lists every contract, earliest first, those without expiry last.
  EXPECT_EQ(Column(w->gvFutureChainsDetail, 1), V({"AP-H9", "AP-N", "AP-Z9", "APSpot", "APSpotV"}));
  EXPECT_EQ(Column(w->gvFutureChainsDetail, 3)[3], "-");
  EXPECT_EQ(Column(w->gvFutureChains, 11)[0], FormatDateTime("d/MM/yyyy", mivo::Today()));
  // Only the front months were asked for; they wait in yellow.
  ASSERT_FALSE(router->requests.empty());
  EXPECT_EQ(router->requests[0].key, "AP-H9;SFE;1");
  EXPECT_TRUE(w->tmrCheckForWaiting->isActive());
  EXPECT_EQ(w->gvFutureChains->model()->index(0, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  // "Full List": the sectors in tab order; "Softs" holds the food stuffs.
  w->TabControl->setCurrentIndex(0);
  EXPECT_EQ(Column(w->gvFutureChains, 1), V({"AP-H9", "YT-H9", "SB-K9"}));
  w->TabControl->setCurrentIndex(9);
  EXPECT_EQ(Column(w->gvFutureChains, 1), V({"SB-K9"}));
  w->resize(1100, 600);
  w->TabControl->setCurrentIndex(0);
  Keep(w, dir.Path(), "futures-chains.png");
}

TEST_F(ChainsWindowTest, ArrivingDataShowsPricesAndTheTimerStopsOnceNothingWaits) {
  TfrmFutureChains* w = Open();
  ASSERT_NE(w, nullptr);
  TSymbolRec rec = Rec("AP-H9", "SFE", 1);
  for (const auto& r : router->requests) {
    TSymbolRec k;
    KeyToSymbolRec(r.key, k);
    router->Deliver(k, QuoteValues(12.5, 12.0));
  }
  EXPECT_EQ(w->gvFutureChains->model()->index(0, 4).data().toString().toStdString(), "+12.500");
  EXPECT_EQ(w->gvFutureChains->model()->index(0, 5).data().toString().toStdString(), "+0.500");
  EXPECT_EQ(w->gvFutureChains->model()->index(0, 5).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
  for (int i = 0; i < 3 && w->tmrCheckForWaiting->isActive(); ++i) w->tmrCheckForWaitingTimer();
  EXPECT_FALSE(w->tmrCheckForWaiting->isActive());
  (void)rec;
}

TEST_F(ChainsWindowTest, TheFlagsOfTheSettingsDialog) {
  TfrmFutureChains* w = Open();
  ASSERT_NE(w, nullptr);
  // Clearing Spot keeps SpotV; clearing Full Session keeps only the named sessions.
  bool answered = false;
  OnNextModal([&](QDialog* d) {
    auto* s = static_cast<TfrmFutureChainsSettings*>(d);
    EXPECT_EQ(s->windowTitle().toStdString(), "Future Chains Settings");
    for (QCheckBox* c : {s->cbDay, s->cbNight, s->cbFullSession, s->cbSpot, s->cbSpotV, s->cbGann, s->cbCash})
      EXPECT_TRUE(c->isChecked());
    s->cbSpot->setChecked(false);
    // No session ticked: refused.
    s->cbDay->setChecked(false);
    s->cbNight->setChecked(false);
    s->cbFullSession->setChecked(false);
    s->done(QDialog::Accepted);
    EXPECT_TRUE(s->isVisible());
    s->cbFullSession->setChecked(true);
    s->cbDay->setChecked(true);
    s->cbNight->setChecked(true);
    answered = true;
    s->done(QDialog::Accepted);
  });
  w->btnSettings->trigger();
  ASSERT_TRUE(answered);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown[0].text, "At least one session type must be selected.");
  EXPECT_EQ(Column(w->gvFutureChainsDetail, 1), V({"AP-H9", "AP-N", "AP-Z9", "APSpotV"}));
  TFutureChainsFlags f = w->Flags;
  f.FullSession = false;
  w->Flags = f;
  w->TabControlTabChanged();
  // The front month itself is a full-session contract: the root is left out.
  EXPECT_TRUE(Column(w->gvFutureChains, 1).empty());
  EXPECT_TRUE(Column(w->gvFutureChainsDetail, 1).empty());
  // The seven flags go to "General" when the window closes.
  Close(w);
  TMIVOKelvarnSettings* s = KelvarnSettings();
  EXPECT_FALSE(s->GetFXSpotContract());
  EXPECT_FALSE(s->GetFXFullSession());
  EXPECT_TRUE(s->GetFXSpotVContract() && s->GetFXGannContract() && s->GetFXCashContract() && s->GetFXDaySession() &&
              s->GetFXNightSession());
  s->SetFXSpotContract(true);
  s->SetFXFullSession(true);
}

TEST_F(ChainsWindowTest, TheActionMenuNamesTheFocusedContract) {
  TfrmFutureChains* w = Open();
  ASSERT_NE(w, nullptr);
  w->PrepareActionMenu();
  EXPECT_EQ(w->dxmitmActionsFor->title().toStdString(), "Actions for \"AP-H9\"");
  EXPECT_TRUE(w->dxmitmActionsFor->isEnabled());
  EXPECT_FALSE(w->dxmitmFundamentalData->isVisible());
  w->TabControl->setCurrentIndex(2);  // no roots there
  w->PrepareActionMenu();
  EXPECT_EQ(w->dxmitmActionsFor->title().toStdString(), "Actions for ...");
  EXPECT_FALSE(w->dxmitmActionsFor->isEnabled());
  EXPECT_EQ(FutureOptionRoot("AP-H9"), "@AP");
  EXPECT_EQ(FutureOptionRoot("APSpot"), "@APSpot");
}

}  // namespace
}  // namespace mivo::test
