// The news window, its headline and article frames, the news ticker and the
// economic reports calendar, opened from the main frame's menu against the
// loopback news server.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/MainForm.h"
#include "startpage/forms/EconomicCalendarWindow.h"
#include "startpage/forms/NewsWindow.h"
#include "shell/kit/dmStyleControllerUnit.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/startpage/NewsFixture.h"
#include "tests/support/DemandServer.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/LoopbackListener.h"

namespace mivo::test {
namespace {

const char* kHeadlines =
    "<n><r><a>11</a><d>20240305 143000</d><s>RBA|#|Rates on hold</s></r>"
    "<r><a>12</a><d>20240305 090500</d><s>Iron ore|#|Prices fall</s></r>"
    "<r><a>13</a><d>20240304 081500</d><s>Gold|#|A new high</s></r></n>";
const char* kArticles =
    "<a><r><ArticleID>501</ArticleID><Title>Reading the yield curve</Title><Extract>What the bond market says"
    "</Extract><ArticleAuthorId>3</ArticleAuthorId><ArticleDate>20240305</ArticleDate></r>"
    "<r><ArticleID>502</ArticleID><Title>Dividend season</Title><Extract>Who pays...</Extract>"
    "<ArticleAuthorId>4</ArticleAuthorId><ArticleDate>18991230</ArticleDate></r></a>";
const char* kStatic =
    "<s><Author><AuthorId>3</AuthorId><Name>Jo Bloggs</Name></Author><Author><AuthorId>4</AuthorId>"
    "<Name>Sam Lee</Name></Author>"
    "<Category><GroupId>1</GroupId><GroupName>Markets</GroupName><CategoryId>11</CategoryId>"
    "<CategoryName>Equities</CategoryName></Category>"
    "<Category><GroupId>1</GroupId><GroupName>Markets</GroupName><CategoryId>12</CategoryId>"
    "<CategoryName>Bonds</CategoryName></Category>"
    "<Category><GroupId>2</GroupId><GroupName>Education</GroupName><CategoryId>21</CategoryId>"
    "<CategoryName>Basics</CategoryName></Category></s>";

class NewsWindows : public NewsFixture {
protected:
  void SetUp() override {
    NewsFixture::SetUp();
    KelvarnSettings()->SetNewsArticleLimit(20);
    KelvarnSettings()->SetNewsDefaultMarket("United States");
    server.SetXml("NewsFilters",
                  "<f><Filter><Filter>G</Filter><D>General</D><Priority>1</Priority></Filter>"
                  "<Filter><Filter>MRG</Filter><D>Mergers</D><Priority>0</Priority></Filter></f>");
    server.SetXml("news", kHeadlines);
    server.SetHandler("newsbody", [](const TNewsRequest& r) {
      TNewsReply a;
      a.Xml = "<x><r><b>&lt;p&gt;Story of article " + r.Value("articleid") +
              ": the Reserve Bank left the cash rate unchanged.&lt;/p&gt;</b></r></x>";
      return a;
    });
    server.SetXml("ArticlesStaticData", kStatic);
    server.SetXml("Articles", kArticles);
    server.SetHandler("ArticleContent", [](const TNewsRequest& r) {
      TNewsReply a;
      a.Xml = "<c><ArticleID>" + r.Value("ArticleID") + "</ArticleID><Content>&lt;h2&gt;Article " +
              r.Value("ArticleID") + "&lt;/h2&gt;</Content></c>";
      return a;
    });
    server.SetXml("calendarentries", "<Calendar nodata=\"1\"/>");
    RegisterNewsWindows();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1280, 860);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("News");
    TGlobalForms::UnregisterWindowClass(kEconomicCalendarClass);
    NeighbourServices().NewsFactory = nullptr;
    NewsFixture::TearDown();
  }
  TfrmNews* OpenNews(const char* command = "btnDisplayNews") {
    QAction* a = MenuItem(frame.get(), command);
    if (!a) return nullptr;
    a->trigger();
    auto* w = frame->findChild<TfrmNews*>();
    EXPECT_NE(w, nullptr);
    return w;
  }
  static int Rows(TSorvaneNewsFrame* f) { return f->Grid()->rowCount(); }
  std::unique_ptr<TfrmMain> frame;
  DialogRecorder dialogs;
};

TEST_F(NewsWindows, TheNewsCommandShowsBreakingNewsAndTheFirstStory) {
  TfrmNews* w = OpenNews();
  ASSERT_NE(w, nullptr);
  TFrameNews* page = w->Page();
  ASSERT_TRUE(Until([&] { return page->Story()->ContentShown(); }));
  EXPECT_EQ(Rows(page->Headlines()), 3);
  EXPECT_EQ(page->Headlines()->Grid()->item(0, 1)->text().toStdString(), "RBA");
  EXPECT_FALSE(page->Headlines()->Grid()->isColumnHidden(2));  // the issue date shows
  // The default market with the article-limit setting; the first story's body.
  const TNewsRequest list = server.Requests("news").at(0);
  EXPECT_EQ(list.Value("Market"), "United States");
  EXPECT_EQ(list.Value("ArticleLimit"), "20");
  EXPECT_EQ(server.Requests("newsbody").at(0).Value("articleid"), "11");
  // A bare fragment is shown inside a whole page.
  EXPECT_EQ(page->Story()->Html(),
            "<html><head></head>\n<body>\n<p>Story of article 11: the Reserve Bank left the cash rate "
            "unchanged.</p>\n</body>\n</html>");
  EXPECT_EQ(page->Story()->Title(), "RBA");
  EXPECT_EQ(page->Story()->Date(), NewsDateText(EncodeDateTime(2024, 3, 5, 14, 30, 0, 0)));
  // The topics came with the filters request.
  auto* filters = Find<QListWidget>(w, "chklstFilters");
  ASSERT_EQ(filters->count(), 2);
  EXPECT_TRUE(filters->item(0)->font().bold());
  EXPECT_FALSE(filters->item(1)->font().bold());
  // Clicking the second headline shows its story.
  QTableWidget* grid = page->Headlines()->Grid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
  ASSERT_TRUE(Until([&] { return page->Story()->Title() == "Iron ore"; }));
  Serve(1500);  // the page paints
  KeepWindowPicture(w, "news_window.png");

  // "Breaking News Stories" with a ticked topic sends its code.
  filters->item(1)->setCheckState(Qt::Checked);
  Find<QCheckBox>(w, "chkMeetAllCriteria")->setChecked(true);
  Find<QPushButton>(w, "lblBreakingNewsDefault")->click();
  ASSERT_TRUE(Until([&] { return server.Requests("news").size() == 2; }));
  EXPECT_EQ(server.Requests("news")[1].Value("Filters"), "MRG");
  EXPECT_EQ(server.Requests("news")[1].Value("FilterOperator"), "AND");
  EXPECT_EQ(page->ListHeader(), "  Breaking News (United States)");
  Find<QPushButton>(w, "lblBreakingNewsAll")->click();
  ASSERT_TRUE(Until([&] { return server.Requests("news").size() == 3; }));
  EXPECT_EQ(server.Requests("news")[2].Value("Filters"), "G");
  EXPECT_FALSE(server.Requests("news")[2].Has("Market"));
  EXPECT_EQ(page->ListHeader(), "  Breaking News (All Markets)");
  ExpectPairedActions();
}

TEST_F(NewsWindows, TheHeadlinesFrameFollowsItsRules) {
  TfrmNews* w = OpenNews();
  ASSERT_NE(w, nullptr);
  TSorvaneNewsFrame* f = w->Page()->Headlines();
  ASSERT_TRUE(Until([&] { return Rows(f) == 3 && server.Requests("newsbody").size() == 1; }));
  // A symbol request uses the frame's limit; a symbol without news shows why.
  f->AutoLoadBody = false;
  f->ArticleLimit = 4;
  server.Set("news", {-10});
  TSymbolRec bhp;
  bhp.Symbol = "BHP";
  bhp.Exchange = "ASX";
  f->LoadNews(bhp);
  EXPECT_TRUE(f->Loading());
  ASSERT_TRUE(Until([&] { return Rows(f) == 0; }));
  EXPECT_FALSE(f->Loading());
  EXPECT_EQ(server.Requests("news").back().Value("ArticleLimit"), "4");
  EXPECT_EQ(server.Requests("news").back().Value("Symbol"), "BHP");
  EXPECT_EQ(f->NoDataText(), "No news for BHP on ASX");
  // Without automatic bodies no story is asked for.
  server.SetXml("news", kHeadlines);
  f->LoadMarketNews("Australia");
  ASSERT_TRUE(Until([&] { return Rows(f) == 3; }));
  EXPECT_EQ(server.Requests("news").back().Value("ArticleLimit"), "20");
  EXPECT_EQ(f->NoDataText(), "No news available for Australia");
  Serve(200);
  EXPECT_EQ(server.Requests("newsbody").size(), 1u);
  // A click below the last row raises nothing.
  QTableWidget* grid = f->Grid();
  grid->resize(grid->width(), 400);
  const QRect last = grid->visualItemRect(grid->item(2, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 30));
  Serve(200);
  EXPECT_EQ(server.Requests("newsbody").size(), 1u);
  // A failed list ends the loading notice: the empty list says why.
  server.Set("news", {-101, "", "Not subscribed"});
  f->LoadMarketNews("Australia");
  ASSERT_TRUE(Until([&] { return LastFinish() && LastFinish()->ErrorMessage == "Not subscribed"; }));
  EXPECT_FALSE(f->Loading());
  EXPECT_EQ(Rows(f), 0);
  EXPECT_EQ(f->NoDataText(), "News is not available: Not subscribed");
}

// The grid draws each cell itself: the focused row white on the selection
// colour, a silver line under every row, the "More..." arrow centred in the
// first column; the hand shows only over a row.
TEST_F(NewsWindows, TheHeadlinesAreDrawnCellByCellWithTheHandOnlyOverARow) {
  TfrmNews* w = OpenNews();
  ASSERT_NE(w, nullptr);
  TSorvaneNewsFrame* f = w->Page()->Headlines();
  ASSERT_TRUE(Until([&] { return w->Page()->Story()->ContentShown(); }));
  QTableWidget* grid = f->Grid();
  ASSERT_EQ(grid->currentRow(), 0);  // the story shown is the first
  grid->clearSelection();            // focused, not selected, is enough
  const QImage cells = grid->viewport()->grab().toImage();
  const QRect focused = grid->visualRect(grid->model()->index(0, 1));
  const QRect plain = grid->visualRect(grid->model()->index(1, 1));
  const QColor highlight = grid->palette().color(QPalette::Highlight);
  EXPECT_EQ(cells.pixelColor(focused.right() - 2, focused.top() + 2), highlight);
  EXPECT_EQ(cells.pixelColor(plain.right() - 2, plain.top() + 2), QColor(Qt::white));
  EXPECT_EQ(cells.pixelColor(plain.left() + 10, plain.bottom()), QColor(192, 192, 192));
  // The darkest and the lightest pixel of a cell's text.
  auto ink = [&](const QRect& r, bool darkest) {
    int best = darkest ? 255 : 0;
    for (int x = r.left(); x < r.left() + 60 && x <= r.right(); ++x)
      for (int y = r.top() + 3; y < r.bottom() - 3; ++y) {
        const int l = cells.pixelColor(x, y).lightness();
        best = darkest ? std::min(best, l) : std::max(best, l);
      }
    return best;
  };
  EXPECT_EQ(ink(focused, false), 255);  // white text on the selection colour
  EXPECT_LT(ink(plain, true), 80);      // dark text on white
  const QRect more = grid->visualRect(grid->model()->index(1, 0));
  EXPECT_EQ(cells.pixelColor(more.center().x() - 1, more.center().y()), QColor(0, 0, 128));
  EXPECT_EQ(grid->item(1, 0)->toolTip().toStdString(), "More...");

  auto moveTo = [&](const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), grid->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
  };
  grid->resize(grid->width(), 400);
  moveTo(plain.center());
  EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
  const QRect last = grid->visualRect(grid->model()->index(2, 1));
  moveTo(QPoint(last.center().x(), last.bottom() + 30));
  EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
  moveTo(plain.center());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(grid->viewport(), &leave);
  EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// The story pane shows its loading notice until a story comes; with no
// headlines at all it says there is nothing rather than loading on.
TEST_F(NewsWindows, TheStoryPaneLoadsUntilAStoryOrAnEmptyListComes) {
  server.Set("news", {-10});
  TfrmNews* w = OpenNews();
  ASSERT_NE(w, nullptr);
  TfraFeaturedNews* story = w->Page()->Story();
  ASSERT_TRUE(Until([&] { return !story->Loading(); }));
  EXPECT_FALSE(story->ContentShown());
  EXPECT_EQ(story->NoDataText(), "No news items matched the given criteria");
  // A story on its way: the notice again, the caption emptied; a story to go: its panel hides.
  story->Update(TfraFeaturedNews::kStoryLoading, "");
  EXPECT_TRUE(story->Loading());
  EXPECT_EQ(story->NoDataText(), "");
  server.SetXml("news", kHeadlines);
  Find<QPushButton>(w, "lblBreakingNewsDefault")->click();
  ASSERT_TRUE(Until([&] { return story->ContentShown(); }));
  EXPECT_FALSE(story->Loading());
  story->Update(TfraFeaturedNews::kStoryHidden, "");
  EXPECT_FALSE(story->ContentShown());
}

// A list request that fails (no server to connect to, or the service's
// refusal) ends the loading notices: the headlines, the story pane, the
// article list and the article pane say why, until a list arrives again.
TEST_F(NewsWindows, AFailedListSaysWhyUntilTheNextListComes) {
  HttpTestServer plain;
  const std::string plainAddress = "http://" + plain.HostPort();
  const struct {
    const char* what;
    int server;  // 0: no server listens; 1: a plain http server, never asked; 2: the service answers an error
    std::string reason;
  } cases[] = {
      {"connection refused", 0, "could not connect to the server"},
      {"plain http server", 1,
       "The request carries your login and goes only over https, but " + plainAddress +
           "/scripts/MivoDODWebSrvP.dll/news is not an https address. Change the server's address (File > Settings > "
           "Servers) to an https address."},
      {"service error", 2, "The news service is closed for maintenance."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RefusingLoopbackPort nobody;
    if (c.server == 0) {
      UseDemandServer(nobody.HostPort());
    } else if (c.server == 1) {
      UseDemandServer(plainAddress);
    } else {
      TNewsReply error;
      error.ErrorCode = -5;
      error.ErrorMessage = c.reason;
      server.Set("news", error);
      server.Set("Articles", error);
    }
    TfrmNews* w = OpenNews();
    ASSERT_NE(w, nullptr);
    TFrameNews* page = w->Page();
    TSorvaneNewsFrame* headlines = page->Headlines();
    TfraFeaturedNews* story = page->Story();
    // The window is kept once opened: its breaking news asked for again.
    Find<QPushButton>(w, "lblBreakingNewsDefault")->click();
    const std::string news = std::string("News is not available: ") + c.reason;
    ASSERT_TRUE(Until([&] { return !headlines->Loading() && !story->Loading(); }));
    EXPECT_EQ(Rows(headlines), 0);
    EXPECT_EQ(headlines->NoDataText(), news);
    EXPECT_EQ(story->NoDataText(), news);
    EXPECT_FALSE(story->ContentShown());
    // The articles side likewise.
    Find<QTabWidget>(w, "clPageControlLinks")->setCurrentIndex(1);
    page->ShowLatestArticles();
    TArticlesListingFrame* listing = page->Listing();
    std::string articles = std::string("Articles are not available: ") + c.reason;
    if (c.server == 1) articles.replace(articles.find("/news is"), 8, "/Articles is");
    ASSERT_TRUE(Until([&] { return listing->NoDataText() == articles; }));
    EXPECT_FALSE(listing->Loading());
    // As far as the page writes it unescaped.
    EXPECT_NE(page->ArticleHtml().find(articles.substr(0, articles.find('>'))), std::string::npos)
        << page->ArticleHtml();
    if (c.server == 1) {
      Serve(800);  // the page paints
      KeepWindowPicture(w, "news_window_plain_http.png");
    }

    // The service back: the next list replaces the notice.
    UseDemandServer(server.HostPort());
    server.SetXml("news", kHeadlines);
    server.SetXml("Articles", kArticles);
    Find<QTabWidget>(w, "clPageControlLinks")->setCurrentIndex(0);
    Find<QPushButton>(w, "lblBreakingNewsDefault")->click();
    ASSERT_TRUE(Until([&] { return story->ContentShown(); }));
    EXPECT_EQ(Rows(headlines), 3);
    EXPECT_EQ(headlines->FailureText(), "");
    EXPECT_NE(headlines->NoDataText().find("not available"), 0u);
    page->ShowLatestArticles();
    ASSERT_TRUE(Until([&] { return listing->Grid()->rowCount() == 2; }));
    EXPECT_EQ(listing->NoDataText(), "No articles available for the selected criteria.");
    w->close();
    Serve(30);
  }
  EXPECT_EQ(plain.RequestCount(), 0u);
}

// Without a login and without the service the News and Articles commands
// still open the window, whose frames say why they are empty.
TEST_F(NewsWindows, WithoutALoginOrServiceTheWindowOpensAndSaysWhy) {
  KelvarnSettings()->SetLoginID("");
  KelvarnSettings()->SetLoginPassword("");
  RefusingLoopbackPort nobody;
  UseDemandServer(nobody.HostPort());
  TfrmNews* w = OpenNews();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(frame->CurrentWindow, w);
  TSorvaneNewsFrame* headlines = w->Page()->Headlines();
  ASSERT_TRUE(Until([&] { return !headlines->Loading() && !headlines->FailureText().empty(); }));
  // Both panes name the one cause alike: the missing login.
  EXPECT_EQ(headlines->NoDataText(),
            "News needs a login at the data service: enter it in File > Settings > Data Providers.");
  EXPECT_EQ(OpenNews("btnArticles"), w);
  EXPECT_EQ(Find<QTabWidget>(w, "clPageControlLinks")->currentIndex(), 1);
  TArticlesListingFrame* listing = w->Page()->Listing();
  ASSERT_TRUE(Until([&] { return !listing->Loading() && listing->NoDataText().find("login") != std::string::npos; }));
  EXPECT_EQ(listing->NoDataText(),
            "Articles need a login at the data service: enter it in File > Settings > Data Providers.");
  // The articles' search shows one Search button.
  int searches = 0;
  for (QPushButton* b : Find<QWidget>(w, "tsArticleLinks")->findChildren<QPushButton*>())
    if (b->isVisible() && b->text() == "Search") ++searches;
  EXPECT_EQ(searches, 1);
  for (const auto& d : dialogs.shown) ADD_FAILURE() << "a box: " << d.text;
  const std::filesystem::path picture = dir.Path() / "news-window-offline.png";
  EXPECT_TRUE(w->grab().save(QString::fromStdString(picture.string())));
  KeepPicture(picture, picture.filename().string());
  UseDemandServer(server.HostPort());
}

// With the program's style module the link tabs are its own drawing.
TEST_F(NewsWindows, TheLinkTabsAreDrawnByTheStyleModule) {
  TdmStyleController style;
  TfrmNews* w = OpenNews();
  ASSERT_NE(w, nullptr);
  auto* links = Find<QTabWidget>(w, "clPageControlLinks");
  ASSERT_EQ(links->count(), 2);
  EXPECT_EQ(links->tabText(0).toStdString(), " News ");
  EXPECT_EQ(links->tabText(1).toStdString(), " Articles ");
  QTabBar* bar = links->tabBar();
  const QImage tabs = bar->grab().toImage();
  const QRect active = bar->tabRect(links->currentIndex());
  const TColor c = kActiveTabColor;
  EXPECT_EQ(tabs.pixelColor(active.left() + 3, active.top() + 3), QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  const QRect other = bar->tabRect(1 - links->currentIndex());
  EXPECT_NE(tabs.pixelColor(other.left() + 3, other.top() + 3), tabs.pixelColor(active.left() + 3, active.top() + 3));
}

TEST_F(NewsWindows, TheArticlesCommandOpensTheArticlesSide) {
  TfrmNews* w = OpenNews("btnArticles");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "News");
  auto* tabs = Find<QTabWidget>(w, "clPageControlLinks");
  EXPECT_EQ(tabs->currentIndex(), 1);
  TFrameNews* page = w->Page();
  TArticlesListingFrame* listing = page->Listing();
  ASSERT_TRUE(Until([&] { return page->ArticleHtml().find("Article 501") != std::string::npos; }));
  // An article fragment goes inside head and html only.
  EXPECT_EQ(page->ArticleHtml(), "<html><head></head><h2>Article 501</h2></html>");
  EXPECT_EQ(listing->Header(), "Articles (United States)");
  EXPECT_EQ(server.Requests("Articles").size(), 1u);  // one list, of the default market
  EXPECT_EQ(server.Requests("Articles")[0].Value("Market"), "United States");
  ASSERT_EQ(listing->Grid()->rowCount(), 2);
  EXPECT_EQ(listing->Grid()->item(0, 2)->text().toStdString(), "Jo Bloggs");
  EXPECT_EQ(listing->Grid()->item(1, 3)->text().toStdString(), "");  // no date
  EXPECT_FALSE(listing->Grid()->item(0, 3)->text().isEmpty());
  // An article whose content is held is shown at once, without a request.
  const std::size_t asked = server.Requests("ArticleContent").size();
  std::vector<std::int32_t> ready;
  listing->OnContentReady = [&](std::int32_t id) { ready.push_back(id); };
  listing->SelectArticle(501);
  EXPECT_EQ(ready, (std::vector<std::int32_t>{501}));
  EXPECT_EQ(server.Requests("ArticleContent").size(), asked);
  // -1 stands for the first article.
  ready.clear();
  listing->SelectArticle(-1);
  EXPECT_EQ(ready, (std::vector<std::int32_t>{501}));

  // A group's tick goes to its categories; a category leaves its group.
  auto* tree = Find<QTreeWidget>(w, "tlArticleCategories");
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem* markets = tree->topLevelItem(0);
  markets->setCheckState(0, Qt::Checked);
  EXPECT_EQ(markets->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(markets->child(1)->checkState(0), Qt::Checked);
  // A click on a category's name unticks it and leaves its group ticked.
  const QRect bonds = tree->visualItemRect(markets->child(1));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(bonds.right() - 10, bonds.center().y()));
  EXPECT_EQ(markets->child(1)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(markets->checkState(0), Qt::Checked);
  EXPECT_EQ(markets->child(0)->checkState(0), Qt::Checked);
  ASSERT_TRUE(Until([&] { return !listing->Loading(); }));
  const std::size_t searches = server.Requests("Articles").size();
  Find<QPushButton>(w, "btnArticlesSearch")->click();
  ASSERT_TRUE(Until([&] { return server.Requests("Articles").size() == searches + 1; }));
  EXPECT_EQ(server.Requests("Articles").back().Value("Categories"), "11");
  EXPECT_EQ(server.Requests("Articles").back().Value("Condition"), "0");
  EXPECT_EQ(listing->Header(), "Articles - Search Results");
  // Nothing chosen: the message and no request.
  markets->setCheckState(0, Qt::Unchecked);
  Find<QPushButton>(w, "cxButton1")->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Please select a search criteria.");
  Serve(200);
  EXPECT_EQ(server.Requests("Articles").size(), searches + 1);
  // Back on the news tab the headlines are asked for once; again, no request.
  const std::size_t lists = server.Requests("news").size();
  tabs->setCurrentIndex(0);
  ASSERT_TRUE(Until([&] { return Rows(page->Headlines()) == 3; }));
  tabs->setCurrentIndex(1);
  tabs->setCurrentIndex(0);
  Serve(200);
  EXPECT_LE(server.Requests("news").size(), lists + 1);
}

TEST_F(NewsWindows, OpeningAnItemAddsItAndReusesTheWindow) {
  // The first story, asked for once the list came, answers late: the item
  // opened meanwhile is the one that stays shown.
  server.SetHandler("newsbody", [](const TNewsRequest& r) {
    TNewsReply a;
    a.Xml = "<x><r><b>&lt;p&gt;Story of article " + r.Value("articleid") + ".&lt;/p&gt;</b></r></x>";
    if (r.Value("articleid") == "11") a.DelayMs = 700;
    return a;
  });
  TfrmNews* w = OpenNews();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&] { return Rows(w->Page()->Headlines()) == 3; }));
  ASSERT_TRUE(Until([&] { return server.Requests("newsbody").size() == 1; }));
  TNewsItem extra;
  extra.ArticleId = 77;
  extra.SetHeadlineText("Oil|#|Supply cut");
  EXPECT_EQ(OpenNewsItem(&extra, nullptr), w);
  EXPECT_EQ(frame->findChildren<TfrmNews*>().size(), 1u);
  TSorvaneNewsFrame* f = w->Page()->Headlines();
  ASSERT_EQ(Rows(f), 4);
  EXPECT_EQ(f->Grid()->item(3, 1)->text().toStdString(), "Oil");
  ASSERT_TRUE(Until([&] { return w->Page()->Story()->Html().find("article 77") != std::string::npos; }));
  ASSERT_TRUE(Until([&] { return f->News().Running() == 0; }));
  EXPECT_NE(w->Page()->Story()->Html().find("article 77"), std::string::npos);
  EXPECT_EQ(w->Page()->Story()->Title(), "Oil");
  EXPECT_EQ(f->Grid()->currentRow(), 3);

  // An article: the list hidden, the criteria cleared, the article shown.
  Find<QCheckBox>(w, "chkArticleAuthor")->setChecked(true);
  TArticleItem article;
  article.ArticleId = 900;
  article.Title = "From the start page";
  OpenNewsItem(nullptr, &article);
  EXPECT_EQ(frame->findChildren<TfrmNews*>().size(), 1u);
  EXPECT_TRUE(w->Page()->Listing()->isHidden());
  EXPECT_FALSE(Find<QCheckBox>(w, "chkArticleAuthor")->isChecked());
  ASSERT_TRUE(Until([&] { return w->Page()->ArticleHtml().find("Article 900") != std::string::npos; }));
}

TEST_F(NewsWindows, AWindowOpenedOnAnItemKeepsIt) {
  TNewsItem item;
  item.ArticleId = 88;
  item.SetHeadlineText("Copper|#|Demand rises");
  auto* w = dynamic_cast<TfrmNews*>(OpenNewsItem(&item, nullptr));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&] { return w->Page()->Story()->Title() == "Copper"; }));
  Serve(500);
  ASSERT_EQ(Rows(w->Page()->Headlines()), 1);
  EXPECT_EQ(w->Page()->Headlines()->News().GetItem(0)->ArticleId, 88);
  EXPECT_TRUE(server.Requests("news").empty());
  // The articles side asked for the latest articles once.
  EXPECT_EQ(server.Requests("Articles").size(), 1u);
}

TEST_F(NewsWindows, TheLayoutIsKeptPerWindowClass) {
  TfrmNews* w = OpenNews();
  ASSERT_NE(w, nullptr);
  w->Page()->MainSplitter()->setSizes({333, 700});
  w->Page()->NewsSplitter()->setSizes({300, 222});
  w->Page()->ArticlesSplitter()->setSizes({211, 300});
  const int left = w->Page()->MainSplitter()->sizes().value(0);
  const int body = w->Page()->NewsSplitter()->sizes().value(1);
  const int list = w->Page()->ArticlesSplitter()->sizes().value(0);
  qobject_cast<QWidget*>(w->parent())->close();
  Serve(100);
  auto s = TFormSettings::GetSettings("TfrmNews", dir.Path().string() + "/");
  EXPECT_EQ(s->ReadInteger("LeftWidth", -1), left);
  EXPECT_EQ(s->ReadInteger("NewsBodyHeight", -1), body);
  EXPECT_EQ(s->ReadInteger("ArticleListHeight", -1), list);
  TfrmNews* again = OpenNews();
  ASSERT_NE(again, nullptr);
  Serve(100);
  EXPECT_NEAR(again->Page()->MainSplitter()->sizes().value(0), left, 8);
  EXPECT_NEAR(again->Page()->NewsSplitter()->sizes().value(1), body, 8);
}

TEST_F(NewsWindows, AListArrivingWhileAnotherWindowIsActiveSelectsNothing) {
  TfrmNews* w = OpenNews();
  ASSERT_NE(w, nullptr);
  TArticlesListingFrame* listing = w->Page()->Listing();
  ASSERT_TRUE(Until([&] { return listing->Grid()->rowCount() == 2; }));
  Serve(300);
  MenuItem(frame.get(), "btnEconomicCalendar")->trigger();
  ASSERT_NE(frame->CurrentWindow, w);
  std::vector<std::int32_t> selected;
  listing->OnArticleSelected = [&](std::int32_t id) { selected.push_back(id); };
  const std::size_t asked = server.Requests("ArticleContent").size();
  listing->Reload();
  ASSERT_TRUE(Until([&] { return !listing->Loading(); }));
  Serve(200);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(server.Requests("ArticleContent").size(), asked);
  EXPECT_EQ(listing->Grid()->rowCount(), 2);
}

TEST_F(NewsWindows, TheTickerShowsTheFirstHeadline) {
  frame->NewsCollection = CreateNewsCollection();
  ASSERT_NE(dynamic_cast<TTickerNews*>(frame->NewsCollection.get()), nullptr);
  TfrmMain* f = frame.get();
  frame->NewsCollection->OnChanged = [f] { f->AccessBar()->NewsChanged(); };
  frame->NewsCollection->RequestHeadlines("Australia", true);
  QLabel* header = frame->AccessBar()->NewsHeader();
  ASSERT_TRUE(Until([&] { return !header->toolTip().isEmpty(); }));
  EXPECT_EQ(header->toolTip().toStdString(), "NEWS: RBA:Rates on hold ");
  EXPECT_EQ(server.Requests("news").at(0).Value("Market"), "Australia");
  // Opening the latest item shows it in the news window.
  frame->NewsCollection->OpenItem(0);
  auto* w = frame->findChild<TfrmNews*>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&] { return w->Page()->Story()->Title() == "RBA"; }));
}

// A day's calendar for the day n days before today.
std::string DayXml(int back) {
  const std::string d = FormatDateTime("dd/mm/yyyy", Today() - back);
  return "<Calendar><CalendarReportTitle CalendarReportID=\"7\" DataDate=\"" + d +
         "\" Title=\"Consumer Prices\"/><CalendarReportTitle CalendarReportID=\"8\" DataDate=\"" + d +
         "\" Title=\"Retail Sales\"/><CalendarEntry CalendarReportID=\"7\" Title=\"CPI q/q\" DataDateTime=\"" + d +
         " 14:30:00\"/><CalendarEntry CalendarReportID=\"8\" Title=\"Sales m/m\" DataDateTime=\"" + d +
         "\"/></Calendar>";
}

TEST_F(NewsWindows, TheCalendarStepsBackToTheLastDayWithReports) {
  const std::string wanted = FormatDateTime("yyyymmdd", Today() - 2);
  server.SetHandler("calendarentries", [wanted](const TNewsRequest& r) {
    return r.Value("RequestXML") == "DataDate=" + wanted ? TNewsReply::Of(DayXml(2))
                                                         : TNewsReply::Of("<Calendar nodata=\"1\"/>");
  });
  MenuItem(frame.get(), "btnEconomicCalendar")->trigger();
  auto* w = frame->findChild<TfrmKXCalendarEntries*>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Economic Reports Calendar");
  auto* titles = Find<QListWidget>(w, "lbCalendarTitles");
  ASSERT_TRUE(Until([&] { return titles->count() == 2; }));
  EXPECT_EQ(server.Requests("calendarentries").size(), 3u);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(titles->item(0)->text().toStdString(), "Consumer Prices");
  auto* grid = Find<QTableWidget>(w, "grdCalendarEntries");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 2)->text().toStdString(), "CPI q/q");
  // A click on a title shows its report's events.
  titles->setCurrentRow(1);
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 2)->text().toStdString(), "Sales m/m");
  EXPECT_EQ(grid->item(0, 1)->text().toStdString(), FormatDateTime("hh:nn am/pm", (*w->Source().CurrentEntries)[0].LocalTime));
  Serve(300);
  KeepWindowPicture(w, "economic_calendar.png");
  // Only the day with reports was kept.
  EXPECT_TRUE(std::filesystem::exists(w->Source().DayFile(Today() - 2)));
  EXPECT_FALSE(std::filesystem::exists(w->Source().DayFile(Today())));
  // An empty day once reports were found warns at once.
  w->ChooseDay(Today() - 10);
  ASSERT_TRUE(Until([&] { return dialogs.shown.size() == 1; }));
  EXPECT_EQ(dialogs.shown[0].text, "There is no report data available for the selected date.");
  // Before 9 May 2007: the warning, and the shown day stays.
  w->ChooseDay(EncodeDate(2007, 5, 8));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, "There is no report data available prior to 9 May 2007.");
  EXPECT_TRUE(SameDateTime(w->Source().SelectedDate, Today() - 10));
}

// With a login an empty calendar steps back five days, then warns; without
// one no day can bring reports, so it asks once and names the login.
TEST_F(NewsWindows, ANewCalendarStepsBackFiveDaysThenWarnsOrNamesTheLogin) {
  const struct {
    bool login;
    std::size_t requests;
    int daysBack;
    std::string box;
  } cases[] = {
      {true, 6, 5, "There is no report data available for the selected date."},
      {false, 1, 0,
       "The Economic Reports Calendar needs a login at the data service: enter it in File > Settings > Data "
       "Providers."},
  };
  // A Wednesday, so the five days back cross a weekend.
  const TDateTime today = EncodeDate(2026, 6, 17);
  const ScopedTestClock clock(today + 0.5);
  const std::string login = KelvarnSettings()->GetLoginID(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.login ? "with a login" : "without a login");
    KelvarnSettings()->SetLoginID(c.login ? login : "");
    dialogs.shown.clear();
    const std::size_t asked = server.Requests("calendarentries").size();
    MenuItem(frame.get(), "btnEconomicCalendar")->trigger();
    auto* w = dynamic_cast<TfrmKXCalendarEntries*>(frame->CurrentWindow);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Until([&] { return dialogs.shown.size() == 1; }));
    EXPECT_EQ(dialogs.shown[0].text, c.box);
    EXPECT_EQ(server.Requests("calendarentries").size() - asked, c.requests);
    EXPECT_TRUE(SameDateTime(w->Source().SelectedDate, today - c.daysBack));
    w->close();
    Serve(30);
  }
  KelvarnSettings()->SetLoginID(login);
}

TEST_F(NewsWindows, OfflineContentIsDeletedOnlyWhenConfirmed) {
  server.SetXml("calendarentries", DayXml(0));
  MenuItem(frame.get(), "btnEconomicCalendar")->trigger();
  auto* w = frame->findChild<TfrmKXCalendarEntries*>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&] { return std::filesystem::exists(w->Source().DayFile(Today())); }));
  QAction* remove = nullptr;
  for (QAction* a : w->findChildren<QAction*>())
    if (a->objectName() == "btnDeleteOfflineContent") remove = a;
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->text(), "Delete Offline Content");
  dialogs.Answer(mrNo);
  remove->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Do you want to remove Economic Reports Calendar offline content?");
  EXPECT_TRUE(std::filesystem::exists(w->CacheFolder()));
  dialogs.Answer(mrYes);
  dialogs.Answer(mrOk);
  remove->trigger();
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[2].text, "Economic Reports Calendar offline content has been successfully removed.");
  EXPECT_FALSE(std::filesystem::exists(w->CacheFolder()));
  // The day is asked for again after "Refresh"... and shown again without one until then.
  w->Refresh();
  ASSERT_TRUE(Until([&] { return server.Requests("calendarentries").size() == 2 && !w->Source().Thread; }));
}

}  // namespace
}  // namespace mivo::test
