// The market snapshot panel of the panel start page, opened with the page
// from the frame's command over the fake quote router: its defaults, the
// page text it shows, where its links go and its settings dialog.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

#include <fstream>
#include <sstream>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/SymbolsDatabaseUnit.h"
#include "startpage/forms/StartPageListPanels.h"
#include "startpage/forms/StartPageMarketWrapPanel.h"
#include "startpage/forms/StartPagePortfolioSummary.h"
#include "startpage/forms/StartPagePrecomputedPanel.h"
#include "tests/startpage/forms/StartPageFixture.h"
#include "tests/support/WhenModal.h"
#include "watchlists/WatchListUnit.h"

namespace mivo::test {
namespace {

const std::string kHead =
    "<HEAD><style type=\"text/css\"><!--td {font-family: Verdana; font-size: 8pt;}--></style></HEAD><table "
    "bgcolor=\"white\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">";
const std::string kTail = "<tr><td align=\"center\" valign=\"top\" colspan=\"4\">";

TSymbolRec KeyRec(const std::string& Key) {
  TSymbolRec r;
  KeyToSymbolRec(Key, r);
  return r;
}

class StartPageMarketWrap : public StartPageFixture {
protected:
  void SetUp() override {
    StartPageFixture::SetUp();
    RegisterStartPageListPanels();
    WriteLayout({}, "StartPageMarketWrap");
  }
  void TearDown() override {
    StartPagePanelClasses().erase("StartPageChartPages");
    StartPagePanelClasses().erase("StartPageQuotePages");
    StartPagePanelClasses().erase("StartPagePrecomputed");
    StartPagePanelClasses().erase("StartPageMarketWrap");
    StartPageFixture::TearDown();
  }
  // The panel settings' "MarketWrap" symbols as "key=name".
  void StoreSymbols(const std::vector<std::pair<std::string, std::string>>& Symbols) const {
    auto entry = PanelSettings();
    TObjectFilerObject* wrap = entry->GetObject("MarketWrap");
    for (const auto& [key, name] : Symbols) {
      auto o = std::make_unique<TObjectFilerObject>("Symbol");
      o->WriteString("SymbolRec", key);
      o->WriteString("AbbDesc", name);
      wrap->Objects().Add(std::move(o));
    }
    TFormSettings::SaveSettings(kStartPageFormName, *entry, dir.Path().string() + "/");
  }
  std::vector<std::string> StoredSymbols() const {
    auto entry = PanelSettings();
    std::vector<std::string> out;
    TObjectFilerObject* wrap = entry->GetObject("MarketWrap");
    for (int i = 0; i < wrap->Objects().Count(); ++i) {
      TObjectFilerObject* o = wrap->Objects().GetItem(i);
      out.push_back(o->Name() + " " + o->ReadString("SymbolRec", "") + "=" + o->ReadString("AbbDesc", ""));
    }
    return out;
  }
  static std::vector<std::string> Shown(TfrmStartPageMarketWrap* p) {
    std::vector<std::string> out;
    for (int i = 0; i < p->Symbols().Quotes.Count(); ++i) {
      const TWatchListQuote& q = *p->Symbols().Quotes.GetItem(i);
      out.push_back(SymbolRecToShortKey(q.Symbol) + "=" + q.AbbreviatedDescription);
    }
    return out;
  }
  TfrmStartPageMarketWrap* OpenPanel() {
    page = Open();
    if (!page) return nullptr;
    auto panels = PanelsOf<TfrmStartPageMarketWrap>(page);
    return panels.size() == 1 ? panels[0] : nullptr;
  }
  TfrmStartPage* page = nullptr;
};

TEST_F(StartPageMarketWrap, WithoutSettingsTheTenDefaultsShowAreWrittenToTheSymbolsAndKept) {
  ASSERT_FALSE(SymbolsDatabase->SymbolExists(KeyRec("XJO;ASX;1")));
  TfrmStartPageMarketWrap* p = OpenPanel();
  ASSERT_NE(p, nullptr);
  const std::vector<std::string> defaults = {
      "INDU;CBOT;1=Dow Jones", "SPX;CBOE;1=SPX",     "COMPQ;NASD;1=COMPQ",      "VIX;CBOE;1=VIX",
      "FTSE;LSE;1=FTSE",       "XJO;ASX;1=XJO",      "TSX;TSX;1=TSX",           "HHA-Cash;HKFE;1=HHA-Cash",
      "SSG-Cash;SIME;1=SSG-Cash", "SNI-Cash;SGX;1=SNI-Cash"};
  EXPECT_EQ(Shown(p), defaults);
  // Each default the symbols database lacked is in it now, with its class.
  for (const char* key : {"INDU;CBOT;1", "XJO;ASX;1", "SNI-Cash;SGX;1"}) EXPECT_TRUE(SymbolsDatabase->SymbolExists(KeyRec(key))) << key;
  TTreeData xjo;
  ASSERT_TRUE(SymbolsDatabase->GetSymbolTreeData(KeyRec("XJO;ASX;1"), xjo));
  EXPECT_EQ(xjo.ClassId, 137);
  EXPECT_EQ(xjo.Description, "S&P/ASX 200");
  // The description is escaped in the link's title.
  EXPECT_NE(p->Page().find("<a href=\"SPX;CBOE;1\" title=\"S&amp;P 500 Cash\">SPX</a>"), std::string::npos);
  EXPECT_EQ(p->lblTitle->text().toStdString(), "Market Snapshot");
  Close(page);
  std::vector<std::string> kept;
  for (const std::string& d : defaults) kept.push_back("Symbol " + d);
  EXPECT_EQ(StoredSymbols(), kept);
}

TEST_F(StartPageMarketWrap, ThePageTextEscapesEveryTextAndEncodesEachKey) {
  AddSymbolRow("Q&A", "ASX", "Quotes <& \"Answers\">");
  StoreSymbols({{"Q&A;ASX;1", "<b>\"N\" & A</b>"}, {"BHP;ASX;1", ""}, {"NAB;ASX;1", "Bank"}, {"bad;;0", "x"}});
  TfrmStartPageMarketWrap* p = OpenPanel();
  ASSERT_NE(p, nullptr);
  // Each symbol was asked for once; the replies rebuild the page.
  for (const char* key : {"Q&A;ASX;1", "BHP;ASX;1", "NAB;ASX;1"}) EXPECT_TRUE(p->Symbols().Quotes.IndexOfSymbol(KeyRec(key)) >= 0) << key;
  page->RefreshPanels();
  ASSERT_TRUE(router->Observes(p));
  router->Deliver(KeyRec("Q&A;ASX;1"), QuoteValues(98.766, 100));     // -1.234
  router->Deliver(KeyRec("BHP;ASX;1"), QuoteValues(50, 0));           // no previous close
  router->Deliver(KeyRec("NAB;ASX;1"), QuoteValues(1234.5, 1150));    // +84.50, +7.35%
  Drain();
  EXPECT_FALSE(router->Observes(p));  // every reply is in
  const std::string expected =
      kHead +
      "<tr align=\"right\"><td align=\"left\" nowrap colspan=\"1\"><a href=\"Q%26A;ASX;1\" title=\"Quotes &lt;&amp; "
      "&quot;Answers&quot;&gt;\">&lt;b&gt;&quot;N&quot; &amp; A&lt;/b&gt;</a></td><td nowrap>98.77</td><td nowrap><font "
      "color=\"#CC0000\">-1.23</font></td><td nowrap><font color=\"#CC0000\">(-1.23%)</font></td></tr>"
      "<tr align=\"right\"><td align=\"left\" nowrap colspan=\"1\"><a href=\"BHP;ASX;1\" title=\"BHP Group\">BHP</a>"
      "</td><td nowrap>50.00</td><td nowrap><font color=\"#000000\">0.00</font></td><td nowrap><font "
      "color=\"#000000\">(0.00%)</font></td></tr>"
      "<tr align=\"right\"><td align=\"left\" nowrap colspan=\"1\"><a href=\"NAB;ASX;1\" title=\"National Australia "
      "Bank\">Bank</a></td><td nowrap>1,234.50</td><td nowrap><font color=\"#339900\">+84.50</font></td><td "
      "nowrap><font color=\"#339900\">(+7.35%)</font></td></tr>" +
      kTail;
  EXPECT_EQ(p->Page(), expected);
  // A click on a link in the shown page opens that symbol's chart.
  auto* view = p->WebBrowser1->findChild<QWebEngineView*>();
  ASSERT_NE(view, nullptr);
  int links = 0;
  QTRY_VERIFY_WITH_TIMEOUT((view->page()->runJavaScript("document.links.length", [&](const QVariant& v) { links = v.toInt(); }),
                            links == 3),
                           10000);
  Opened().clear();
  view->page()->runJavaScript("document.links[2].click()");
  QTRY_VERIFY_WITH_TIMEOUT(std::find(Opened().begin(), Opened().end(), "Chart NAB") != Opened().end(), 10000);
  const auto picture = dir.Path() / "market-snapshot.png";
  ASSERT_TRUE(p->grab().save(QString::fromStdString(picture.string())));
  KeepPicture(picture, "startpage-market-snapshot.png");
  // Shown from its file, which the page keeps beside the program.
  Close(page);
  std::ifstream in(TfrmStartPageMarketWrap::PageFile(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), expected);
}

TEST_F(StartPageMarketWrap, ALinkOpensTheChartOfAKnownSymbolOnly) {
  const std::string folder = dir.Path().string();
  const std::string existing = (dir.Path() / "Quote Lists" / "Banks.mql").string();
  struct TCase {
    std::string Url;
    TSnapshotNavigation Result;
    std::string Symbol;
  } cases[] = {
      {"about:blank", TSnapshotNavigation::Allow, ""},
      {"about:blankNAB;ASX;1", TSnapshotNavigation::OpenChart, "NAB"},
      {"file://" + folder + "/BHP;ASX;1", TSnapshotNavigation::OpenChart, "BHP"},
      {"file://" + folder + "/" + PercentEncodeKey("Q&A;ASX;1"), TSnapshotNavigation::Cancel, ""},
      {"file://" + folder + "/ZZZ;ASX;1", TSnapshotNavigation::Cancel, ""},
      {QUrl::fromLocalFile(QString::fromStdString(existing)).toString().toStdString(), TSnapshotNavigation::Allow, ""},
      {"https://example.com/x", TSnapshotNavigation::Cancel, ""},
  };
  for (const TCase& c : cases) {
    TSymbolRec symbol;
    EXPECT_EQ(MarketSnapshotNavigation(c.Url, symbol), c.Result) << c.Url;
    if (c.Result == TSnapshotNavigation::OpenChart) {
      EXPECT_EQ(symbol.Symbol, c.Symbol) << c.Url;
    }
  }
  AddSymbolRow("Q&A", "ASX", "Quotes");
  TSymbolRec symbol;
  EXPECT_EQ(MarketSnapshotNavigation("file://" + folder + "/Q%26A;ASX;1", symbol), TSnapshotNavigation::OpenChart);
  EXPECT_EQ(symbol.Symbol, "Q&A");
  EXPECT_EQ(PercentEncodeKey("A<\"B C;ASX;1"), "A%3C%22B%20C;ASX;1");
  EXPECT_EQ(EscapeHtmlText("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d'");
}

TEST_F(StartPageMarketWrap, TheSettingsDialogEditsTenSymbolsAndKeepsOnlyThose) {
  TFlatWatchList scratch;
  AddDefaultSnapshotSymbols(scratch);  // the ten defaults become known symbols
  std::vector<std::pair<std::string, std::string>> eleven;
  for (int i = 0; i < scratch.Quotes.Count(); ++i)
    eleven.push_back({SymbolRecToShortKey(scratch.Quotes.GetItem(i)->Symbol), "Name " + std::to_string(i + 1)});
  eleven.insert(eleven.begin(), {"NAB;ASX;1", "Bank"});
  StoreSymbols(eleven);
  TfrmStartPageMarketWrap* p = OpenPanel();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(Shown(p).size(), 11u);  // all shown from the settings
  std::string title, first, firstName;
  bool listsShown = true, optionablesShown = true;
  OnNextModal([&](QDialog* d) {
    auto* s = static_cast<TfrmStartPagePrecomputedSettings*>(d);
    title = s->windowTitle().toStdString();
    listsShown = s->findChild<QWidget*>("pnlPrecomputed")->isVisible();
    optionablesShown = s->chkOptionablesOnly->isVisible();
    auto* frame1 = s->findChild<TFrameSymbolLookup*>("FrameSymbolLookup1");
    first = SymbolRecToShortKey(frame1->GetSymbolRec());
    firstName = s->findChild<QLineEdit*>("edDescription1")->text().toStdString();
    s->findChild<QLineEdit*>("edDescription2")->setText("Dow <30>");
    // A new symbol in frame 3 drops the old name.
    s->findChild<TFrameSymbolLookup*>("FrameSymbolLookup3")->SetSymbol("BHP", "ASX", 1, true);
    s->btnOK->click();
  });
  p->cxButton1->click();
  Drain();
  EXPECT_EQ(title, "Market Wrap Settings");
  EXPECT_FALSE(listsShown);
  EXPECT_FALSE(optionablesShown);
  EXPECT_EQ(first, "NAB;ASX;1");
  EXPECT_EQ(firstName, "Bank");
  const std::vector<std::string> after = {"NAB;ASX;1=Bank",   "INDU;CBOT;1=Dow <30>", "BHP;ASX;1=BHP",
                                          "COMPQ;NASD;1=Name 3", "VIX;CBOE;1=Name 4", "FTSE;LSE;1=Name 5",
                                          "XJO;ASX;1=Name 6",  "TSX;TSX;1=Name 7",  "HHA-Cash;HKFE;1=Name 8",
                                          "SSG-Cash;SIME;1=Name 9"};
  EXPECT_EQ(Shown(p), after);
  EXPECT_NE(p->Page().find(">Dow &lt;30&gt;</a>"), std::string::npos);
  // The dialog's other mode is the pre-computed one, as before.
  TfrmStartPagePrecomputedSettings plain;
  EXPECT_EQ(plain.windowTitle().toStdString(), "Precomputed List Settings");
  EXPECT_TRUE(plain.pnlMarketWrap->isHidden());
  Close(page);
  EXPECT_EQ(StoredSymbols().size(), 10u);
}

std::string SummaryRow(const std::string& L, const char* LC, const std::string& LV, const std::string& R,
                       const char* RC, const std::string& RV) {
  return "<tr align=\"right\"><td align=\"left\" nowrap colspan=\"1\">" + L + "</td><td nowrap><font color=\"" + LC +
         "\" >" + LV + "</font></td><td nowrap>" + R + "</td><td nowrap><font color=\"" + RC + "\" >" + RV +
         "</font></td></tr>";
}

TEST(StartPagePortfolioSummaryPage, TheAccountSummaryTextWithEscapedSign) {
  // Two winners and three losers: 300 over 5 trades averages 60; 2:3.
  const std::string page = PortfolioSummaryPage({2, 3, 500, -200, 10, 5}, "A<$>");
  const std::string s = "A&lt;$&gt;";
  const std::string expected =
      "<HEAD><style type=\"text/css\"><!--td {font-family: Verdana; font-size: 8pt;}--></style></HEAD><hr size=\"1\" "
      "color=\"cccccc\"><table bgcolor=\"white\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">" +
      SummaryRow("Total Trades", "#000000", "5", "Winning Trades", "#339900", "2") +
      SummaryRow("Total P&L", "#000000", s + "300.00", "Losing Trades", "#CC0000", "3") +
      SummaryRow("Average Trade P&L", "#000000", s + "60.00", "% Winning Trades", "#339900", "40.00%") +
      SummaryRow("Gross Profit", "#339900", s + "500.00", "% Losing Trades", "#CC0000", "60.00%") +
      SummaryRow("Gross Loss", "#CC0000", "-" + s + "200.00", "Win Loss Ratio", "#000000", "2:3") +
      SummaryRow("Brokerage/Costs", "#000000", s + "15.00", "Average winning trade", "#339900", s + "250.00") +
      // The gross results less the costs, taken off once.
      SummaryRow("Net Profit/Loss", "#000000", s + "285.00", "Average losing trade", "#CC0000", "-" + s + "66.67") +
      "<tr><td align=\"center\" valign=\"top\" colspan=\"4\"><hr size=\"1\" color=\"cccccc\">";
  EXPECT_EQ(page, expected);
}

TEST(StartPagePortfolioSummaryPage, NoTradesOnlyWinnersAndALargerRatio) {
  // The value shown in the cell after the label's.
  auto has = [](const std::string& Page, const std::string& Label, const std::string& Value) {
    const std::size_t at = Page.find(">" + Label + "</td>");
    return at != std::string::npos && Page.find("\" >" + Value + "</font>", at) == Page.find("\" >", at);
  };
  const std::string none = PortfolioSummaryPage({}, "$");
  for (const auto& [label, value] : std::vector<std::pair<std::string, std::string>>{
           {"Total Trades", "0"}, {"Total P&L", "$0.00"}, {"Average Trade P&L", "$0.00"}, {"% Winning Trades", "0.00%"},
           {"% Losing Trades", "0.00%"}, {"Win Loss Ratio", "n/a"}, {"Average losing trade", "$0.00"}})
    EXPECT_TRUE(has(none, label, value)) << label;
  const std::string winners = PortfolioSummaryPage({3, 0, 90, 0, 0, 0}, "$");
  EXPECT_TRUE(has(winners, "% Winning Trades", "100.00%"));
  EXPECT_TRUE(has(winners, "% Losing Trades", "0.00%"));
  EXPECT_TRUE(has(winners, "Win Loss Ratio", "n/a"));
  EXPECT_TRUE(has(PortfolioSummaryPage({4, 6, 1, -1, 0, 0}, "$"), "Win Loss Ratio", "2:3"));
}

}  // namespace
}  // namespace mivo::test
