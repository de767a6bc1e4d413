// The desktop start page as a user meets it: opened after start-up and by
// the frame's command, its pre-computed lists over a catalogue on disk, the
// stock chart and the index charts with the market wrap, the media frame
// over a fake player, the chart clicks (also on a page whose window the
// press activates), its layout kept across a close, a close while the
// start-page items are still on their way, and no items asked for without a
// login.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <filesystem>

#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "core/QuoteDataUnit.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "settings/FormSettings.h"
#include "shell/forms/PostStartRoutine.h"
#include "startpage/forms/ArticlesListingFrame.h"
#include "scanner/forms/ScanResultsFrame.h"
#include "tests/startpage/forms/DesktopFixture.h"
#include "tests/support/DemandServer.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TestSupport.h"
#include "tests/watchlists/FakeQuoteRouter.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

const char* kCatalogue =
    "<Lists>"
    "<r co=\"United States\" rc=\"2\" wrc=\"1\" orc=\"2\" worc=\"1\" d=\"20230314\" group=\"Momentum\" scan=\"EMA Cross\" "
    "sr_o=\"1\" sup_g=\"Technical\" pc_chart=\"TRUE\"/>"
    "<r co=\"United States\" rc=\"0\" wrc=\"0\" d=\"20230314\" group=\"Momentum\" scan=\"Gappers\" sr_o=\"2\" "
    "sup_g=\"Technical\" pc_chart=\"TRUE\"/>"
    "<r co=\"United States\" rc=\"1\" wrc=\"1\" orc=\"1\" worc=\"0\" d=\"20230314\" group=\"Breakouts\" scan=\"New Highs\" "
    "sr_o=\"3\" sup_g=\"Technical\" pc_chart=\"TRUE\"/>"
    "<r co=\"United States\" rc=\"9\" d=\"20230314\" group=\"Breakouts\" scan=\"No Chart\" sr_o=\"4\" sup_g=\"Technical\"/>"
    "<r co=\"Australia\" rc=\"1\" d=\"20230314\" group=\"Rankings\" scan=\"Value Rank\" sr_o=\"1\" sup_g=\"Fundamental\" "
    "pc_chart=\"TRUE\"/>"
    "</Lists>";
const char* kOldCatalogue =
    "<Lists><r co=\"United States\" rc=\"3\" d=\"20080303\" group=\"Momentum\" scan=\"Old Cross\" sr_o=\"1\" "
    "sup_g=\"Technical\" pc_chart=\"TRUE\"/></Lists>";

class DesktopStartPage : public DesktopFixture {
protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    WriteCatalogue();
  }

  void WriteCatalogue() {
    TCountryGroupList writer;
    writer.Folder = (dir.Path() / "PrecomputedLists/").string();
    writer.ParseCatalogue(kCatalogue);
    writer.SaveCatalogue(kCatalogue, 0);
    Fill(*writer.FindList("United States", "EMA Cross"), {"AAPL", "MSFT"}, "NYSE");
    Fill(*writer.FindList("United States", "Gappers"), {}, "NYSE");
    Fill(*writer.FindList("United States", "New Highs"), {"IBM"}, "NYSE");
    Fill(*writer.FindList("Australia", "Value Rank"), {"BHP"}, "ASX");
    TCountryGroupList old;
    old.Folder = writer.Folder;
    old.ParseCatalogue(kOldCatalogue);
    old.SaveCatalogue(kOldCatalogue, EncodeDate(2008, 3, 3));
  }
  static void Fill(TDownloadList& list, const std::vector<std::string>& symbols, const std::string& exchange) {
    TScanerResult& r = *list.Results;
    r.DataDate = list.Date;
    r.AdditionalSeries = "MA(20)";
    r.RemoveSeries = "Volume";
    for (const std::string& s : symbols) {
      auto row = std::make_unique<TScannerResultItem>(0);
      row->Symbol = s;
      row->Exchange = exchange;
      row->Description = s + " Inc";
      row->Instrument = "Stock";
      row->Occurrence = 1;
      row->Compression = scDaily;
      row->Optionable = true;
      r.AllRows.Add(std::move(row));
    }
    list.SaveResults();
  }

  static std::vector<std::string> Tree(TFramePrecomputedResults* f) {
    std::vector<std::string> out;
    for (int g = 0; g < f->vdtLists->topLevelItemCount(); ++g) {
      QTreeWidgetItem* group = f->vdtLists->topLevelItem(g);
      out.push_back("[" + group->text(0).toStdString() + "]");
      for (int i = 0; i < group->childCount(); ++i)
        out.push_back(group->child(i)->text(0).toStdString() + " " + group->child(i)->text(1).toStdString());
    }
    return out;
  }
  static QTreeWidgetItem* Row(TFramePrecomputedResults* f, const std::string& name) {
    for (int g = 0; g < f->vdtLists->topLevelItemCount(); ++g)
      for (int i = 0; i < f->vdtLists->topLevelItem(g)->childCount(); ++i)
        if (f->vdtLists->topLevelItem(g)->child(i)->text(0).toStdString() == name)
          return f->vdtLists->topLevelItem(g)->child(i);
    return nullptr;
  }
  static std::string Shown(TFramePrecomputedResults* f) {
    TDownloadList* l = f->SelectedList();
    return l ? l->ScanName + " " + std::to_string(f->FrameScanResultsDisplay1->ShownCount()) : "none";
  }
  static const std::vector<TFundamentalChartFrame::TChartSeries::TPoint>& Points(TFrameKeyChart* k) {
    return k->PriceChartFrame->Series("Custom")->Points;
  }
  static std::vector<std::string> Labels(TFrameKeyChart* k) {
    std::vector<std::string> out;
    for (const auto& p : Points(k))
      if (!p.Label.empty()) out.push_back(p.Label);
    return out;
  }
  static std::string Text(QLabel* l) { return l->text().toStdString(); }
  static std::string Picture(QLabel* l) { return l->property("picture").toString().toStdString(); }
  static void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QApplication::processEvents();
  }
  void Picture(QWidget* w, const std::string& name) {
    const fs::path file = dir.Path() / (name + ".png");
    ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name + ".png");
  }
};

TEST_F(DesktopStartPage, ANewUserGetsThePageAfterStartUpAndTheCommandKeepsOneWindow) {
  std::map<int, double> closes;
  for (int d = 0; d < 90; ++d) closes[kToday - 89 + d] = 33000 + 400 * std::sin(d / 9.0) + 5 * d;
  Security("INDU", "CBOT", closes, "Dow Jones Industrials");
  server.SetXml("MarketSnapshot",
                "<rs><r><mar>DOW</mar><cap>Dow</cap><c>33100.44</c><pm>0.25</pm></r>"
                "<r><mar>DOW</mar><cap>Transports</cap><c>14000</c><pm>-1.5</pm></r>"
                "<r><mar>DOW</mar><cap>Utilities</cap><c>950.06</c><pm>0</pm></r></rs>");
  KelvarnSettings()->SetShowStartPage(true);
  RunPostStartRoutine(*frame);
  TfrmMivoDeskStartPage* page = nullptr;
  ASSERT_TRUE(Until([&] { return (page = Page()) && page->Quote(); }));
  EXPECT_EQ(page->windowTitle().toStdString(), "MivoDesk Start Page");
  EXPECT_EQ(page->objectName().toStdString(), "frmMivoDeskStartPage");
  ASSERT_TRUE(Until([&] { return page->FrameKeyChart->PriceChartFrame->HasActiveSeries(); }));
  // The index frame: four tabs, the Dow charted; the stock frame waits for a symbol.
  QTabBar* tabs = page->FrameKeyChart->sPageControl;
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(0).toStdString(), " Dow ");
  EXPECT_EQ(tabs->tabText(3).toStdString(), " FTSE ");
  EXPECT_EQ(page->FrameKeyChart->CurrentSymbol().Symbol, "INDU");
  EXPECT_EQ(page->FrameKeyChartStock->sPageControl->count(), 0);
  EXPECT_FALSE(page->FrameKeyChartStock->sPageControl->isVisible());
  EXPECT_FALSE(page->FrameKeyChartStock->PriceChartFrame->HasActiveSeries());
  EXPECT_EQ(page->FrameKeyChartStock->PriceChartFrame->Title(), "");
  EXPECT_EQ(Text(page->FrameKeyChartStock->lblClose), "");
  EXPECT_FALSE(page->FrameKeyChart->pnlKeyFigures->isVisible());
  EXPECT_TRUE(page->FrameKeyChart->pnlMarketWrap->isVisible());
  // With no layout entry: a third of the width on the left, half the lower
  // right for news (measured on a window wide enough for the centre's minimum).
  Widen(page);
  EXPECT_NEAR(page->pnlleft->width(), page->width() / 3, 8);
  EXPECT_NEAR(page->pnlNews->height(), page->pnlBottomRight->height() / 2, 8);
  // The start-page items bring the video address: it waits behind the picture.
  ASSERT_TRUE(Until([&] { return page->FrameMediaPlayer->URL() == "http://video.example/wrap.mp4"; }));
  EXPECT_TRUE(page->FrameMediaPlayer->pnlImage->isVisible());
  ASSERT_EQ(server.Requests("StartPageItems").size(), 1u);
  ASSERT_TRUE(Until([&] { return Shown(page->FramePrecomputedResults) == "EMA Cross 2"; }));
  Picture(page, "desktop-start-page");
  // The frame's command brings the same window forward.
  frame->Commands()->Execute("actMivoDesk");
  Serve(30);
  int pages = 0;
  for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList())
    pages += dynamic_cast<TfrmMivoDeskStartPage*>(sub->widget()) != nullptr;
  EXPECT_EQ(pages, 1);
}

// Offline (no server takes the connection), the page says why its lists are
// empty instead of loading for good, and the index chart without prices says
// it has none; once the service answers, the next list replaces the notice.
TEST_F(DesktopStartPage, OfflineTheArticlesSayWhyAndTheEmptyChartSaysSo) {
  RefusingLoopbackPort nobody;
  UseDemandServer(nobody.HostPort());
  frame->Commands()->Execute("actMivoDesk");
  TfrmMivoDeskStartPage* page = nullptr;
  ASSERT_TRUE(Until([&] { return (page = Page()) != nullptr; }));
  TArticlesListingFrame* articles = page->ArticlesListingFrame1;
  const std::string why = "Articles are not available: could not connect to the server";
  ASSERT_TRUE(Until([&] { return articles->NoDataText() == why; })) << articles->NoDataText();
  EXPECT_FALSE(articles->Loading());
  EXPECT_EQ(articles->Grid()->rowCount(), 0);
  // No prices of the Dow in the default database.
  EXPECT_FALSE(page->FrameKeyChart->PriceChartFrame->HasActiveSeries());
  EXPECT_EQ(page->FrameKeyChart->PriceChartFrame->Notice(), "<No data to display>");
  Serve(200);
  Widen(page);
  Picture(page, "desktop-start-page-offline");

  UseDemandServer(server.HostPort());
  server.SetXml("Articles",
                "<a><r><ArticleID>7</ArticleID><Title>Back online</Title><Extract>The list again</Extract>"
                "<ArticleAuthorId>0</ArticleAuthorId><ArticleDate>20230315</ArticleDate></r></a>");
  articles->Reload();
  ASSERT_TRUE(Until([&] { return articles->Grid()->rowCount() == 1; }));
  EXPECT_EQ(articles->NoDataText(), "No articles available for the selected criteria.");
}

TEST_F(DesktopStartPage, TheIndexChartShowsFourMarketWrapItemsOfItsMarket) {
  std::map<int, double> closes;
  for (int d = 0; d < 40; ++d) closes[kToday - 39 + d] = 100 + d;
  Security("INDU", "CBOT", closes, "Dow Jones Industrials");
  server.SetXml("MarketSnapshot",
                "<rs><r><mar>DOW</mar><cap>Dow</cap><c>33100.44</c><pm>0.25</pm><s>INDU</s><e>CBOT</e><u>1</u></r>"
                "<r><mar>DOW</mar><cap>Transports</cap><c>14000</c><pm>-1.5</pm></r>"
                "<r><mar>FTSE</mar><cap>FTSE 100</cap><c>7500</c><pm>1</pm></r>"
                "<r><mar>DOW</mar><cap>Utilities</cap><c>950.06</c><pm>0</pm></r>"
                "<r><mar>dow</mar><cap>Composite</cap><c>11000</c><pm>0.1</pm></r>"
                "<r><mar>DOW</mar><cap>Fifth</cap><c>1</c><pm>1</pm></r></rs>");
  TfrmMivoDeskStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  Widen(page);
  TFrameKeyChart* k = page->FrameKeyChart;
  ASSERT_TRUE(Until([&] { return k->pnlItem[3]->isVisible(); }));
  EXPECT_EQ(server.Requests("MarketSnapshot").at(0).Lines, std::vector<std::string>{"AccountName=acct"});
  // 40 days of records: 40 points, February and March labelled once each.
  EXPECT_EQ(Points(k).size(), 40u);
  EXPECT_EQ(Labels(k), (std::vector<std::string>{"Feb", "Mar"}));
  EXPECT_EQ(k->PriceChartFrame->Title(), "Dow Jones Industrials");
  const std::vector<std::array<std::string, 4>> expected = {{"Dow", "33100.4 ", " 0.3%", "MOVE_UP"},
                                                            {"Transports", "14000.0 ", " -1.5%", "MOVE_DOWN"},
                                                            {"Utilities", "950.1 ", " 0.0%", "MOVE_NONE"},
                                                            {"Composite", "11000.0 ", " 0.1%", "MOVE_UP"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(k->lblItemCaption[i]), expected[static_cast<std::size_t>(i)][0]);
    EXPECT_EQ(Text(k->lblItemClose[i]), expected[static_cast<std::size_t>(i)][1]);
    EXPECT_EQ(Text(k->lblItemMove[i]), expected[static_cast<std::size_t>(i)][2]);
    EXPECT_EQ(Picture(k->imgItem[i]), expected[static_cast<std::size_t>(i)][3]);
  }
  EXPECT_NE(k->lblItemMove[1]->styleSheet().indexOf("#FF0000"), -1);
  // Moving over the FTSE tab shows its item; panels once shown stay.
  QTabBar* tabs = k->sPageControl;
  QMouseEvent move(QEvent::MouseMove, QPointF(tabs->tabRect(3).center()), QPointF(tabs->mapToGlobal(tabs->tabRect(3).center())),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(tabs, &move);
  EXPECT_EQ(tabs->currentIndex(), 3);
  EXPECT_EQ(Text(k->lblItemCaption[0]), "FTSE 100");
  EXPECT_TRUE(k->pnlItem[3]->isVisible());
  EXPECT_FALSE(k->PriceChartFrame->HasActiveSeries());  // FTSE has no local data
  Picture(k, "desktop-index-chart");
}

TEST_F(DesktopStartPage, AChosenSymbolIsChartedWithItsKeyFigures) {
  // 10 December to 9 February: December, the year in January, February.
  const int dec10 = static_cast<int>(EncodeDate(2022, 12, 10));
  std::map<int, double> closes;
  for (int d = 0; d < 62; ++d) closes[dec10 + d] = 50 + (d % 7);
  closes[dec10 + 61] = closes[dec10 + 60];  // the last day unchanged
  Security("BHP", "ASX", closes, "BHP Group");
  Security("RIO", "ASX", {{kToday - 1, 80}, {kToday, 78}}, "Rio Tinto");
  TfrmMivoDeskStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  Widen(page);
  TFrameKeyChart* k = page->FrameKeyChartStock;
  page->FrameSymbolLookup->SetSymbolRec(Rec("BHP"));
  ASSERT_TRUE(Until([&] { return k->PriceChartFrame->HasActiveSeries(); }));
  EXPECT_EQ(Labels(k), (std::vector<std::string>{"Dec", "23", "Feb"}));
  const std::string last = FormatFloat("0.00", closes[dec10 + 61]);
  EXPECT_EQ(Text(k->lblClose), last);
  EXPECT_EQ(Text(k->lblOpen), last);
  EXPECT_EQ(Text(k->lblChange), "0.00");
  EXPECT_EQ(Text(k->lblPercent), "0.00%");
  EXPECT_EQ(Picture(k->TodaysChangeImage), "MOVE_NONE");
  EXPECT_FALSE(k->imgUp->isHidden());
  EXPECT_TRUE(k->imgDown->isHidden());
  EXPECT_EQ(page->Quote()->Symbol.Symbol, "BHP");
  EXPECT_TRUE(page->btnDataOnDemand->isEnabled());
  ASSERT_TRUE(Until([&] { return !server.Requests("news").empty(); }));
  EXPECT_EQ(server.Requests("news").back().Value("Symbol"), "BHP");
  // The same symbol again changes nothing: no painting lock, no new request.
  const int locks = page->PaintLocks;
  const std::size_t asked = server.Requests("news").size();
  page->SymbolChosen(true, Rec("BHP"));
  Serve(30);
  EXPECT_EQ(page->PaintLocks, locks);
  EXPECT_EQ(server.Requests("news").size(), asked);
  // A later symbol is charted at once; the quote serves the buy and sell commands.
  page->FrameSymbolLookup->SetSymbolRec(Rec("RIO"));
  ASSERT_TRUE(Until([&] { return k->CurrentSymbol().Symbol == "RIO"; }));
  EXPECT_EQ(Text(k->lblChange), "-2.00");
  EXPECT_EQ(Text(k->lblPercent), "-2.50%");
  EXPECT_FALSE(k->imgDown->isHidden());
  TTradeItemArray items;
  page->GetTradeItems(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Symbol.Symbol, "RIO");
  EXPECT_EQ(items[0].Quantity, 1);
  Picture(page->pnlCenter, "desktop-stock-chart");
}

// A year of closes up to the last day of December: the first point is the
// December before, a day ahead of January's "26". Whatever the chart's width,
// no two month labels overlap; where there is room for them all but the
// partial month, the year's label shows.
TEST_F(DesktopStartPage, TheKeyChartsMonthLabelsNeverOverlap) {
  const int end = static_cast<int>(EncodeDate(2026, 12, 31));
  KeyChartTodayOf = [end] { return static_cast<TDateTime>(end); };
  std::map<int, double> closes;
  for (int d = end - 365; d <= end; ++d)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[d] = 50 + 5 * std::sin((d - end) / 30.0);
  Security("BHP", "ASX", closes, "BHP Group");
  TfrmMivoDeskStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  Widen(page);
  TFrameKeyChart* k = page->FrameKeyChartStock;
  page->FrameSymbolLookup->SetSymbolRec(Rec("BHP"));
  ASSERT_TRUE(Until([&] { return k->PriceChartFrame->HasActiveSeries(); }));
  ASSERT_EQ(Labels(k).front(), "Dec");
  Picture(page->pnlCenter, "desktop-key-chart-labels");
  for (int width : {900, 420, 240}) {
    SCOPED_TRACE(width);
    k->PriceChartFrame->setFixedWidth(width);
    k->PriceChartFrame->grab();  // a paint at that width
    const auto& drawn = k->PriceChartFrame->DrawnLabels();
    ASSERT_GE(drawn.size(), 2u);
    std::string shown;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      shown += drawn[i].first + " ";
      if (i > 0) EXPECT_LT(drawn[i - 1].second.right(), drawn[i].second.left()) << drawn[i].first;
      EXPECT_LE(drawn[i].second.right(), width);
    }
    if (width >= 420) EXPECT_NE(shown.find("26 "), std::string::npos) << shown;
  }
}

TEST_F(DesktopStartPage, TheSummaryIndexChartTakesALaterLiveQuoteAndFollowsTheRouter) {
  FreeRemoteData();
  FakeQuoteRouter* router = nullptr;
  UseFakeQuoteRouter(router);
  Security("INDU", "CBOT", {{kToday - 1, 100}, {kToday, 110}}, "Dow Industrials");
  auto k = std::make_unique<TSorvaneKeyChartFrame>();
  std::vector<std::string> entries;
  for (const TEntitledSymbolRec& e : k->Entries()) entries.push_back(e.Caption + "|" + e.Hint);
  EXPECT_EQ(entries, (std::vector<std::string>{" DOW |DOW", " NASDAQ |NASDAQ", " S&P 500 |S&P 500"}));
  std::vector<std::string> keys;
  for (const TEntitledSymbolRec& e : k->Entries()) keys.push_back(e.Symbol.Symbol + ";" + e.Symbol.Exchange);
  EXPECT_EQ(keys, (std::vector<std::string>{"INDU;CBOT", "COMPQ;NASD", "SPX;CBOE"}));
  EXPECT_EQ(k->sPageControl->tabText(2).toStdString(), " S&&P 500 ");
  EXPECT_TRUE(router->Observes(k.get()));
  EXPECT_FALSE(k->pnlMarketWrap->isVisible());
  // No live quote: the last two records.
  ASSERT_EQ(Points(k.get()).size(), 2u);
  EXPECT_EQ(k->PriceChartFrame->Title(), "");
  EXPECT_EQ(Text(k->lblOpen), "110");
  EXPECT_EQ(Text(k->lblChange), "10.00");
  EXPECT_EQ(Text(k->lblPercent), "10.00%");
  struct Case {
    TDateTime tradeDate;
    const char *open, *close, *change, *percent;
    bool down;
  };
  // A quote of a later day is today's figures against the last record; one
  // of the record's own day leaves the records in charge.
  for (const Case& c : {Case{kToday + 1.5, "111", "99", "-11.00", "-10.00%", true},
                        Case{kToday + 0.6, "110", "110", "10.00", "10.00%", false}}) {
    TQuoteValues v = QuoteValues(99, 110, 0, 0, c.tradeDate);
    v[qvOpen] = 111;
    router->cache[FakeQuoteRouter::KeyOf(k->CurrentSymbol())] = v;
    k->LoadActiveTab();
    EXPECT_EQ(Text(k->lblOpen), c.open);
    EXPECT_EQ(Text(k->lblClose), c.close);
    EXPECT_EQ(Text(k->lblChange), c.change);
    EXPECT_EQ(Text(k->lblPercent), c.percent);
    EXPECT_EQ(k->imgDown->isHidden(), !c.down);
    EXPECT_EQ(k->imgUp->isHidden(), c.down);
  }
  // The provider could not deliver the shown index: it starts afresh later.
  router->Fail(k->CurrentSymbol());
  EXPECT_TRUE(k->CurrentSymbol().Symbol.empty());
  TSorvaneKeyChartFrame* gone = k.get();
  k.reset();
  EXPECT_FALSE(router->Observes(gone));
  FreeRemoteData();
  SetRemoteDataFactory(nullptr);
}

TEST_F(DesktopStartPage, PrecomputedListsOpenTheFirstListAndFollowTheSettings) {
  TfrmMivoDeskStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  TFramePrecomputedResults* f = page->FramePrecomputedResults;
  // The United States (the default market): groups and their chart lists.
  EXPECT_EQ(f->cbxCountry->currentText().toStdString(), "United States");
  EXPECT_EQ(Tree(f), (std::vector<std::string>{"[Momentum]", "EMA Cross 2", "Gappers 0", "[Breakouts]", "New Highs 1"}));
  // Nothing focused: the first list opens by itself.
  ASSERT_TRUE(Until([&] { return Shown(f) == "EMA Cross 2"; }));
  EXPECT_EQ(f->AdditionalSeries, "MA(20)");
  // Optionables only and weekly: the worc counts; the focused list stays.
  f->chkOptionablesOnly->setChecked(true);
  f->cbxScanCompression->setCurrentText("Weekly");
  EXPECT_EQ(f->vdtLists->headerItem()->text(0).toStdString(), "List Name (Optionables Only)");
  EXPECT_EQ(Tree(f), (std::vector<std::string>{"[Momentum]", "EMA Cross 1", "Gappers 0", "[Breakouts]", "New Highs 0"}));
  ASSERT_NE(f->vdtLists->currentItem(), nullptr);
  EXPECT_EQ(f->vdtLists->currentItem()->text(0).toStdString(), "EMA Cross");
  EXPECT_TRUE(f->vdtLists->currentItem()->isSelected());
  f->cbxScanCompression->setCurrentText("Daily");
  f->chkOptionablesOnly->setChecked(false);
  // A list without results puts SPX on CBOE into the symbol entry.
  f->vdtLists->setCurrentItem(Row(f, "Gappers"));
  ASSERT_TRUE(Until([&] { return page->FrameSymbolLookup->GetSymbol() == "SPX"; }));
  EXPECT_EQ(page->FrameSymbolLookup->GetExchange(), "CBOE");
  EXPECT_EQ(Shown(f), "Gappers 0");
  // A group row empties the display.
  f->vdtLists->setCurrentItem(f->vdtLists->topLevelItem(1));
  ASSERT_TRUE(Until([&] { return f->SelectedList() == nullptr; }));
  EXPECT_EQ(f->FrameScanResultsDisplay1->Result, nullptr);
  // The list keeps its results for the next time it is chosen.
  f->vdtLists->setCurrentItem(Row(f, "EMA Cross"));
  ASSERT_TRUE(Until([&] { return Shown(f) == "EMA Cross 2"; }));
  // The grid view lists every chart list with its group's super group.
  std::vector<std::pair<std::string, std::string>> clicks;
  f->OnWebItemClick = [&](const std::string& l, const std::string& g) { clicks.push_back({l, g}); };
  f->SetViewMode(1);
  ASSERT_EQ(f->gvPrecompLists->rowCount(), 3);
  QTest::mouseClick(f->gvPrecompLists->viewport(), Qt::LeftButton, {},
                    f->gvPrecompLists->visualItemRect(f->gvPrecompLists->item(2, 1)).center());
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (std::pair<std::string, std::string>{"New Highs", "Technical"}));
  f->SetViewMode(0);
  Picture(page->pnlleft, "desktop-precomputed-lists");
}

TEST_F(DesktopStartPage, APastCatalogueAndAMarketThatWent) {
  TfrmMivoDeskStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  TFramePrecomputedResults* f = page->FramePrecomputedResults;
  ASSERT_TRUE(Until([&] { return Shown(f) == "EMA Cross 2"; }));
  // Unchecking "Use Current Data" with 3 March 2008 loads that day's catalogue.
  f->dtSearchDate->setDate(QDate(2008, 3, 3));
  f->chkUseLastDate->setChecked(false);
  EXPECT_TRUE(f->dtSearchDate->isEnabled());
  EXPECT_EQ(f->SearchDate(), EncodeDate(2008, 3, 3));
  EXPECT_EQ(Tree(f), (std::vector<std::string>{"[Momentum]", "Old Cross 3"}));
  f->chkUseLastDate->setChecked(true);
  EXPECT_EQ(Tree(f), (std::vector<std::string>{"[Momentum]", "EMA Cross 2", "Gappers 0", "[Breakouts]", "New Highs 1"}));
  // The user drops the chosen market from the symbol settings: kind 252
  // shows the first remaining market and its lists.
  markets = {"Australia"};
  page->Update(252, "");
  EXPECT_EQ(f->cbxCountry->count(), 1);
  EXPECT_EQ(f->cbxCountry->currentText().toStdString(), "Australia");
  EXPECT_EQ(Tree(f), (std::vector<std::string>{"[Rankings]", "Value Rank 1"}));
  // A catalogue of no chosen market says so.
  markets = {"Japan"};
  f->LoadCurrentCatalogue();
  EXPECT_EQ(f->cbxCountry->currentText().toStdString(), kNoResultsAvailable);
  EXPECT_TRUE(Tree(f).empty());
}

TEST_F(DesktopStartPage, TheMediaFrameWaitsBehindThePictureUntilClicked) {
  server.SetXml("StartPageItems", "<s><MarketWrapURL></MarketWrapURL></s>");
  TfrmMivoDeskStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Until([&] { return page->ItemsWorker() == nullptr; }));
  TFrameMediaPlayer* m = page->FrameMediaPlayer;
  ASSERT_NE(player, nullptr);
  // An empty address shows the picture and loads nothing.
  EXPECT_TRUE(player->log.empty());
  EXPECT_TRUE(m->pnlImage->isVisible());
  StartPageData().MarketWrapURL = "http://video.example/a.mp4";
  page->ItemsLoaded();
  EXPECT_EQ(player->log, std::vector<std::string>{"url http://video.example/a.mp4"});
  // The same address again does not reload the player.
  page->ItemsLoaded();
  EXPECT_EQ(player->log.size(), 1u);
  // The first playing state stops and rewinds; the picture stays.
  player->Report(2);
  player->Report(kPlayStatePlaying);
  EXPECT_EQ(player->log, (std::vector<std::string>{"url http://video.example/a.mp4", "stop", "position 0"}));
  EXPECT_TRUE(m->pnlImage->isVisible());
  // The user's click plays; the next playing state shows the video.
  Click(m->Image1);
  EXPECT_EQ(player->log.back(), "play");
  player->Report(kPlayStatePlaying);
  EXPECT_FALSE(m->pnlImage->isVisible());
  // A new address brings the picture back.
  StartPageData().MarketWrapURL = "http://video.example/b.mp4";
  page->ItemsLoaded();
  EXPECT_TRUE(m->pnlImage->isVisible());
  EXPECT_TRUE(m->JustLoaded());
  StartPageData() = TStartPageData();
}

// The start-page items come from the data service: without its login the
// page asks for nothing, and the media frame keeps its picture.
TEST_F(DesktopStartPage, WithoutALoginNoItemsAreAsked) {
  KelvarnSettings()->SetLoginID("");
  TfrmMivoDeskStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->ItemsWorker(), nullptr);
  Serve(50);
  EXPECT_TRUE(server.Requests("StartPageItems").empty());
  EXPECT_EQ(page->FrameMediaPlayer->URL(), "");
  EXPECT_TRUE(page->FrameMediaPlayer->pnlImage->isVisible());
}

TEST_F(DesktopStartPage, AStockChartClickOpensTheChartWithTheScanContextOfItsRow) {
  Security("AAPL", "NYSE", {{kToday - 1, 150}, {kToday, 151}}, "Apple Inc");
  Security("RIO", "ASX", {{kToday - 1, 80}, {kToday, 78}}, "Rio Tinto");
  TfrmMivoDeskStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  TFramePrecomputedResults* f = page->FramePrecomputedResults;
  ASSERT_TRUE(Until([&] { return Shown(f) == "EMA Cross 2"; }));
  // The user settles on AAPL in the results: the symbol entry and the chart follow.
  QTableView* grid = f->FrameScanResultsDisplay1->grdResults;
  grid->setCurrentIndex(grid->model()->index(0, 0));
  ASSERT_TRUE(Until([&] { return page->FrameKeyChartStock->PriceChartFrame->HasActiveSeries(); }));
  EXPECT_EQ(page->FrameSymbolLookup->GetSymbol(), "AAPL");
  page->FrameMediaPlayer->SetURL("http://video.example/a.mp4");
  player->log.clear();
  Click(page->FrameKeyChartStock->PriceChartFrame);
  EXPECT_EQ(player->log, std::vector<std::string>{"pause"});
  ASSERT_EQ(ChartsOpened().size(), 1u);
  EXPECT_EQ(ChartsOpened()[0], "AAPL|MA(20)|Volume|" + std::to_string(static_cast<int>(EncodeDate(2023, 3, 14))));
  // The chart steps through the result's rows, each at the result's date.
  const std::string day = std::to_string(static_cast<int>(EncodeDate(2023, 3, 14)));
  ASSERT_EQ(ChartListsOpened().size(), 1u);
  EXPECT_EQ(ChartListsOpened()[0], "AAPL " + day + ";MSFT " + day + " #0");
  // A symbol that is no row of the results opens a plain chart.
  page->FrameSymbolLookup->SetSymbolRec(Rec("RIO"));
  ASSERT_TRUE(Until([&] { return page->FrameKeyChartStock->CurrentSymbol().Symbol == "RIO"; }));
  Click(page->FrameKeyChartStock->PriceChartFrame);
  ASSERT_EQ(ChartsOpened().size(), 2u);
  EXPECT_EQ(ChartsOpened()[1], "RIO|Bar||0");
  EXPECT_EQ(ChartListsOpened().back(), " #-1");
  Picture(page, "desktop-start-page-rio-key-chart");
}

TEST_F(DesktopStartPage, TheLayoutIsKeptAndAClosedPageIgnoresItsLateWorker) {
  TfrmMivoDeskStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  page->Splitter3->setSizes({300, page->Splitter3->width() - 300});
  page->Splitter1->setSizes({140, page->Splitter1->height() - 140});
  page->FramePrecomputedResults->cbxCountry->setCurrentText("Australia");
  Serve(30);
  // Each opening asks for the start-page items; a slow machine may take a while.
  ASSERT_TRUE(Until([&] { return server.Requests("StartPageItems").size() >= 1; }));
  const int left = page->pnlleft->width(), news = page->pnlNews->height(), keys = page->pnlKeyCharts->height();
  Close(page);
  auto entry = TFormSettings::GetSettings("TfrmMivoDeskStartPage", dir.Path().string() + "/");
  EXPECT_EQ(entry->ReadString("Country", ""), "Australia");
  EXPECT_EQ(entry->ReadInteger("pnlLeftWidth", 0), left);
  EXPECT_EQ(entry->ReadInteger("pnlNewsHeight", 0), news);
  EXPECT_EQ(entry->ReadInteger("pnlKeyChartsheight", 0), keys);
  EXPECT_EQ(entry->ReadInteger("pnlSymbolsHeight", 0), 330);
  // Opened again: the sizes and the market come back.
  page = Open();
  ASSERT_NE(page, nullptr);
  Serve(30);
  ASSERT_TRUE(Until([&] { return server.Requests("StartPageItems").size() >= 2; }));
  EXPECT_NEAR(page->pnlleft->width(), left, 2);
  EXPECT_NEAR(page->pnlNews->height(), news, 2);
  EXPECT_EQ(page->FramePrecomputedResults->cbxCountry->currentText().toStdString(), "Australia");
  // The start-page items come late; the page is closed before they do.
  server.Set("StartPageItems", TNewsReply{0, "<s><MarketWrapURL>http://video.example/late.mp4</MarketWrapURL></s>",
                                          "", "", false, -1, 400});
  Close(page);
  frame->Commands()->Execute("actMivoDesk");
  // Closed once the request is out and its reply still on the way.
  ASSERT_TRUE(Until([&] { return server.Requests("StartPageItems").size() >= 3; }));
  ASSERT_NE(Page(), nullptr);
  ASSERT_NE(Page()->ItemsWorker(), nullptr);
  Close(Page());
  EXPECT_EQ(Page(), nullptr);
  Serve(700);
  EXPECT_EQ(Page(), nullptr);
}

}  // namespace
}  // namespace mivo::test
