// The summary page opened by the frame's "Summary Page" command over a
// fixture catalogue of the volume leaders and the trade setups.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "startpage/forms/FundamentalOverviewNews.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/formSorvaneDetailUnit.h"
#include "fundamentals/forms/frmFundamentalSummaryUnit.h"
#include "fundamentals/forms/frmSorvaneSummaryUnit.h"
#include "shell/forms/PostStartRoutine.h"
#include "online/PrecomputedLists.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "scanner/forms/PrecomputedScansWindow.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/WindowTestSupport.h"
#include "tests/fundamentals/StocksFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

const char* kCatalogue =
    "<Lists>"
    "<r co=\"United States\" rc=\"14\" d=\"20260310\" group=\"Tarnel Toolkit Rankings\" "
    "scan=\"Volume Leaders - NYSE\" sr_o=\"1\" sup_g=\"Technical\"/>"
    "<r co=\"United States\" rc=\"2\" d=\"20260310\" group=\"Tarnel Toolkit Rankings\" "
    "scan=\"Volume Leaders - NASD\" sr_o=\"2\" sup_g=\"Technical\"/>"
    "<r co=\"United States\" rc=\"5\" d=\"20260310\" group=\"Trade Setups\" scan=\"3 Green Arrows\" sr_o=\"1\" "
    "sup_g=\"Setups\" lamc=\"1\" memc=\"2\" smmc=\"3\" mimc=\"4\" lamc2=\"11\" memc2=\"12\" smmc2=\"13\" mimc2=\"14\"/>"
    "<r co=\"United States\" rc=\"3\" d=\"20260310\" group=\"Trade Setups\" scan=\"Pullbacks\" sr_o=\"0\" "
    "sup_g=\"Setups\" lamc=\"5\" memc=\"6\" smmc=\"7\" mimc=\"8\"/>"
    "<r co=\"United States\" rc=\"3\" d=\"20260310\" group=\"Trade Setups\" scan=\"Late Movers\" sr_o=\"4\" "
    "sup_g=\"Setups\"/>"
    "</Lists>";

class SummaryPage : public StocksFixture {
protected:
  void SetUp() override {
    StocksFixture::SetUp();
    WriteCatalogue();
    AddSymbolRow("INDU", "CBOT", "Dow Jones Industrials");
    RegisterSummaryPage();
    RegisterCompanyProfile();
    RegisterPrecomputedScansWindow();
    frame = ShownMainFrame(dir.Path().string(), 1280, 900);
  }
  void TearDown() override {
    frame.reset();
    TSQLiteThreadProcessor::Free();
    for (const char* c : {TfrmSorvaneStartPage::kClassCaption, TformSorvaneDetail::kClassCaption,
                          TformSorvaneDetail::kCommandClass, "Precomputed Scans"})
      TGlobalForms::UnregisterWindowClass(c);
    StocksFixture::TearDown();
  }
  void WriteCatalogue() {
    TCountryGroupList writer;
    writer.Folder = (dir.Path() / "PrecomputedLists/").string();
    writer.ParseCatalogue(kCatalogue);
    writer.SaveCatalogue(kCatalogue, 0);
    // NYSE: 14 rows, the fourth weekly (hidden by the daily result); NASDAQ two.
    auto fill = [](TDownloadList* List, int Rows) {
      ASSERT_NE(List, nullptr);
      TScanerResult& r = *List->Results;
      for (const char* c : {"Price", "Volume", "Change", "Change %"}) {
        auto col = std::make_unique<TScannerResultColumn>();
        col->ColumnName = c;
        col->Sequence = r.Columns.Count();
        r.Columns.Add(std::move(col));
      }
      for (int i = 0; i < Rows; ++i) {
        auto row = std::make_unique<TScannerResultItem>(4);
        row->Symbol = "S" + std::to_string(i);
        row->Exchange = "NYSE";
        row->Instrument = "Stock";
        row->Occurrence = 1;
        row->Compression = i == 3 ? scWeekly : scDaily;
        row->Display = {std::to_string(10 + i), std::to_string(1000 * i), i % 2 ? "-0.5" : "0.25",
                        i % 2 ? "-1.2" : "0.8"};
        for (std::size_t c = 0; c < 4; ++c) row->Results[c] = true;
        r.AllRows.Add(std::move(row));
      }
      List->SaveResults();
    };
    fill(writer.FindList("United States", "Volume Leaders - NYSE"), 14);
    fill(writer.FindList("United States", "Volume Leaders - NASD"), 2);
  }
  TfrmSorvaneStartPage* Open() {
    frame->Commands()->Execute("actSorvane");
    return OpenWindowOf<TfrmSorvaneStartPage>(*frame);
  }
  template <class T>
  T* Window() const {
    return OpenWindowOf<T>(*frame);
  }
  static QStringList Column(QTableWidget* Grid, int C) {
    QStringList out;
    for (int r = 0; r < Grid->rowCount(); ++r) out << Grid->item(r, C)->text();
    return out;
  }
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(SummaryPage, TheVolumeLeadersFillTheRoomOfTheGridNasdaqAfterNyse) {
  TfrmSorvaneStartPage* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Summary Page");
  EXPECT_EQ(w->Lookup()->GetSymbolRec().Symbol, "INDU");
  TSorvaneVolLeaders* v = w->VolLeaders();
  EXPECT_TRUE(v->tmrNYSE.isSingleShot());
  EXPECT_EQ(v->tmrNYSE.interval(), 100);
  EXPECT_EQ(v->tmrNASD.interval(), 100);
  v->Nyse()->setFixedHeight(220);
  EXPECT_EQ(v->RowLimit(), 10);
  QTRY_COMPARE(v->Nyse()->rowCount(), 10);  // indexes 0 to 10 but the hidden one
  EXPECT_EQ(Column(v->Nyse(), 0),
            (QStringList{"S0", "S1", "S2", "S4", "S5", "S6", "S7", "S8", "S9", "S10"}));
  EXPECT_EQ(v->Nyse()->item(0, 1)->text(), "10");
  EXPECT_EQ(v->Nyse()->item(0, 2)->foreground().color(), QColor(0, 128, 0));
  EXPECT_EQ(v->Nyse()->item(1, 3)->foreground().color(), QColor(Qt::red));
  EXPECT_EQ(v->Nyse()->item(2, 4)->text(), "2000");
  // The NYSE list's completion starts the NASDAQ one a tenth of a second later.
  EXPECT_TRUE(v->tmrNASD.isActive() || v->Nasdaq()->rowCount() == 2);
  QTRY_COMPARE(v->Nasdaq()->rowCount(), 2);
  EXPECT_FALSE(v->tmrNASD.isActive());
}

TEST_F(SummaryPage, TradeSetupsListTheLowSortOrdersAndOpenTheScansByClass) {
  TfrmSorvaneStartPage* w = Open();
  ASSERT_NE(w, nullptr);
  QTableWidget* g = w->Screenings()->Grid();
  // In sort order; sort order 4 is left out.
  EXPECT_EQ(Column(g, 1), (QStringList{"Pullbacks", "3 Green Arrows"}));
  EXPECT_EQ(Column(g, 4), (QStringList{"7", "13"}));  // the arrows' second counts
  QApplication::processEvents();
  ClickCell(g, 1, 4);  // "S"
  auto* scans = Window<TfrmPrecomputedScans>();
  ASSERT_NE(scans, nullptr);
  EXPECT_EQ(scans->MarketCapFilter, "Small");
  EXPECT_EQ(scans->CurrentList ? scans->CurrentList->ScanName : scans->RequestedList, "3 Green Arrows");
}

TEST_F(SummaryPage, TheIndexChartsShowTheTabbedKeyChart) {
  InstallSummaryIndexCharts();
  TfrmSorvaneStartPage* w = Open();
  ASSERT_NE(w, nullptr);
  auto* chart = dynamic_cast<TSorvaneKeyChartFrame*>(w->findChild<QWidget*>("KeyChartFrame"));
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->sPageControl->count(), 3);
  EXPECT_EQ(chart->sPageControl->tabText(1).toStdString(), " NASDAQ ");
  SummaryIndexCharts() = nullptr;
}

TEST_F(SummaryPage, TheLinksReachTheirWindows) {
  TfrmSorvaneStartPage* w = Open();
  ASSERT_NE(w, nullptr);
  w->Lookup()->SetSymbol("BHP", "ASX", 1, true);
  EXPECT_EQ(w->LastSymbol().Symbol, "BHP");
  QStringList captions;
  for (const char* n : {"Label5", "Label16", "Label17", "Label18", "Label22", "Label23", "Label24", "Label2"})
    captions << w->Link(n)->text().remove(QRegularExpression("<[^>]*>"));
  EXPECT_EQ(captions, (QStringList{"Precomputed Scans", "Splits Calendar", "Fundamental", "Technical", "Portfolio",
                                   "Watch List", "Paper Trade", "Education"}));
  emit w->Link("Label16")->linkActivated("go");
  auto* profile = Window<TformSorvaneDetail>();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->Pages()->currentIndex(), TformSorvaneDetail::pgSplits);
  EXPECT_EQ(profile->Symbol().Symbol, "BHP");
  emit w->Link("Label17")->linkActivated("go");
  EXPECT_EQ(profile->Pages()->currentIndex(), TformSorvaneDetail::pgRating);
  emit w->Link("Label5")->linkActivated("go");
  EXPECT_NE(Window<TfrmPrecomputedScans>(), nullptr);
  // The page chooser: "Company Profile" opens the first page.
  w->AppPage()->setCurrentIndex(0);
  w->OpenButton()->click();
  EXPECT_EQ(profile->Pages()->currentIndex(), TformSorvaneDetail::pgProfile);
  w->VolLeaders()->Nyse()->setFixedHeight(220);
  QTRY_COMPARE(w->VolLeaders()->Nasdaq()->rowCount(), 2);
  w->parentWidget()->resize(1240, 820);
  QApplication::processEvents();
  KeepWidgetPicture(*w, "summary-page.png");
}

TEST_F(SummaryPage, PaperTradeOpensThePortfolioOfThatNameElseTheManager) {
  RecordingWindowHost host;
  // As the portfolio windows' installation sets it.
  TSeamGuard portfolios(OpenerHooks().PortfolioByName, ShowPortfolioNamed);
  TGlobalForms::RegisterWindowClass("Portfolio List", TestWindowClass());
  TfrmSorvaneStartPage* w = Open();
  ASSERT_NE(w, nullptr);
  // None yet: the main frame's portfolio manager.
  emit w->Link("Label24")->linkActivated("go");
  QStringList titles;
  for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList()) titles << sub->windowTitle();
  EXPECT_TRUE(titles.contains("Portfolios")) << titles.join(", ").toStdString();
  EXPECT_TRUE(host.Windows.empty());
  TGlobalForms::UnregisterWindowClass("Portfolio List");
  for (const char* name : {"Growth", "paper trade portfolio"}) {
    TPortfolio p;
    p.Name = name;
    p.DefaultAccountID = 1;
    ASSERT_TRUE(p.Save());
  }
  emit w->Link("Label24")->linkActivated("go");
  ASSERT_EQ(host.Windows.size(), 1u);
  EXPECT_EQ(host.Windows[0].Request.ClassCaption, "Portfolio Details");
  EXPECT_EQ(host.Windows[0].Request.Caption, "Portfolio - paper trade portfolio");
  EXPECT_TRUE(host.Windows[0].Request.PortfolioClone);
}

// As a new user starts the program: the chosen start page opens after start-up.
TEST_F(SummaryPage, TheStartUpOpensTheChosenStartPage) {
  RegisterFundamentalSummary();
  const struct {
    TStartPageType Kind;
    const char* Class;
  } kinds[] = {{spTarnelToolKit, "TfrmSorvaneStartPage"}, {spBrenlow, "TfrmFundamentalSummary"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Class);
    frame = ShownMainFrame(dir.Path().string());
    InstallPostStartRoutine(*frame);
    KelvarnSettings()->SetShowStartPage(true);
    KelvarnSettings()->SetDefaultStartPage(k.Kind);
    frame->PostStart();
    QStringList open;
    for (const auto& info : frame->OpenWindows) open << info->Form->metaObject()->className();
    EXPECT_TRUE(open.contains(QString("mivo::") + k.Class)) << open.join(",").toStdString();
  }
  TGlobalForms::UnregisterWindowClass(TfrmFundamentalSummary::kClassCaption);
  KelvarnSettings()->SetDefaultStartPage(spMivoDesk);
}

}  // namespace
}  // namespace mivo::test
