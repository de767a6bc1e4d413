// The navigation frame over a small SYMBOLS table: lazy filling, wrapping
// next and previous, locating a security, and filters that downloaded codes
// holding quotes cannot bend.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include "LookupTestSupport.h"
#include "chartwindows/forms/NavigationFrame.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "platform/dbase/DbfTable.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/MIVOTreeBar.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

using platform::TDbfTable;

struct Row {
  const char* Instrument;
  const char* Exchange;
  const char* Symbol;
  int Occurrence;
  const char* Description;
  TDateTime Expiry = 0;
};

class NavigationFrame : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() /
             ("mivo-nav-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  void Write(const std::vector<Row>& Rows) {
    TDbfTable::Create(Folder, "SYMBOLS",
                      {{"INSTRUMENT", platform::dftCharacter, 20},
                       {"EXCH_CODE", platform::dftCharacter, 10},
                       {"SYMBOL_ID", platform::dftCharacter, 20},
                       {"OCCURRENCE", platform::dftNumeric, 3},
                       {"DESC", platform::dftCharacter, 40},
                       {"EXP_DATE", platform::dftDate, 8}});
    TDbfTable t;
    t.Open(Folder, "SYMBOLS");
    for (const Row& r : Rows) {
      t.Append();
      t.FieldByName("INSTRUMENT").SetAsString(r.Instrument);
      t.FieldByName("EXCH_CODE").SetAsString(r.Exchange);
      t.FieldByName("SYMBOL_ID").SetAsString(r.Symbol);
      t.FieldByName("OCCURRENCE").SetAsInteger(r.Occurrence);
      t.FieldByName("DESC").SetAsString(r.Description);
      t.FieldByName("EXP_DATE").SetAsDateTime(r.Expiry);
      t.Post();
    }
  }
  std::filesystem::path Folder;
};

TNavSymbol Security(const std::string& Instrument, const std::string& Exchange, const std::string& Symbol,
                    int Occurrence = 1) {
  TNavSymbol s;
  s.Instrument = Instrument;
  s.Exchange = Exchange;
  s.Symbol = Symbol;
  s.Occurrence = Occurrence;
  return s;
}

std::vector<std::string> Symbols(const std::vector<TNavSymbol>& v) {
  std::vector<std::string> s;
  for (const auto& r : v) s.push_back(r.Symbol);
  return s;
}

TEST_F(NavigationFrame, QuotesInCodesCannotChangeTheFilter) {
  Write({{"Stock", "ASX", "BHP", 1, "BHP Group"},
         {"Stock", "O'X", "ODD", 1, "Odd exchange"},
         {"Stock", "NYSE", "IBM", 1, "IBM"}});
  // A code holding a quote selects only its own rows...
  EXPECT_EQ(Symbols(QueryNavSymbols(Folder, NavBranchFilter("Stock", "O'X", "20260101"))),
            (std::vector<std::string>{"ODD"}));
  // ...and a crafted one selects nothing instead of everything.
  const std::string crafted = "X' .OR. EXCH_CODE<>'";
  EXPECT_TRUE(QueryNavSymbols(Folder, NavBranchFilter("Stock", crafted, "20260101")).empty());
  EXPECT_TRUE(QueryNavSymbols(Folder, NavInstrumentFilter("Stock' .OR. INSTRUMENT<>'", "20260101")).empty());
  EXPECT_EQ(QueryNavSymbols(Folder, NavInstrumentFilter("Stock", "20260101")).size(), 3u);
}

TEST_F(NavigationFrame, FillsLazilyWrapsAndLocates) {
  Write({{"Stock", "ASX", "BHP", 1, "BHP Group"},
         {"Stock", "ASX", "ANZ", 1, "ANZ Bank"},
         {"Stock", "ASX", "CBA", 1, "Commonwealth Bank"},
         {"Stock", "ASX", "CBA", 2, "Commonwealth Bank second"},
         {"Stock", "ASX", "OLD", 1, "Expired", EncodeDate(2001, 1, 1)},
         {"Future", "SFE", "AP", 1, "SPI 200"}});
  TFrameNav nav;
  nav.Initialise(Folder, {{"Stock", "Stocks"}, {"Future", "Futures"}}, {{"ASX", "Australia"}}, 2, "20260101");
  // The first group shown loads; the other waits until it is shown.
  nav.EnsureGroupLoaded(0);
  EXPECT_TRUE(nav.GroupLoaded(0));
  EXPECT_FALSE(nav.GroupLoaded(1));
  QTreeWidget* stocks = nav.GroupTree(0);
  ASSERT_EQ(stocks->topLevelItemCount(), 1);
  QTreeWidgetItem* market = stocks->topLevelItem(0);
  EXPECT_EQ(market->text(0), "Australia");
  QTreeWidgetItem* branch = market->child(0);
  EXPECT_EQ(branch->text(0), "Undefined");
  ASSERT_EQ(branch->childCount(), 1);  // only the placeholder until opened
  EXPECT_EQ(branch->child(0)->text(0), "");
  branch->setExpanded(true);
  ASSERT_EQ(branch->childCount(), 3);  // second occurrence and expired rows left out
  EXPECT_EQ(branch->child(0)->text(0), "ANZ - ANZ Bank");
  EXPECT_EQ(branch->child(2)->text(0), "CBA - Commonwealth Bank");

  std::vector<int> kinds;
  nav.OnSelect = [&](QTreeWidget*, const TNavSymbol&, int Kind) { kinds.push_back(Kind); };
  ASSERT_TRUE(nav.LocateSymbol(Security("stock", "ASX", "CBA")));
  EXPECT_EQ(stocks->currentItem(), branch->child(2));
  const TNavSymbol* next = nav.SelectNextSecurity();  // wraps from the last to the first
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Symbol, "ANZ");
  const TNavSymbol* prev = nav.SelectPreviousSecurity();  // and back from the first to the last
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(prev->Symbol, "CBA");
  EXPECT_EQ(kinds, (std::vector<int>{2, 3}));
  EXPECT_FALSE(nav.LocateSymbol(Security("Stock", "ASX", "ZZZ")));
  EXPECT_FALSE(nav.LocateSymbol(Security("Bond", "ASX", "CBA")));

  // Futures have no market level; locating loads their group.
  ASSERT_TRUE(nav.LocateSymbol(Security("Future", "SFE", "AP")));
  EXPECT_TRUE(nav.GroupLoaded(1));
  EXPECT_EQ(nav.CurrentGroup(), 1);
  QTreeWidget* futures = nav.GroupTree(1);
  EXPECT_EQ(futures->topLevelItem(0)->text(0), "Undefined");
  // A branch with one security gives nothing for next.
  kinds.clear();
  EXPECT_EQ(nav.SelectNextSecurity(), nullptr);
  EXPECT_TRUE(kinds.empty());
}

TEST_F(NavigationFrame, EmptyGroupAndDisplayByDescription) {
  Write({{"Stock", "NYSE", "IBM", 1, "Zeta"}, {"Stock", "NYSE", "AAA", 1, "Alpha"}});
  TFrameNav nav;
  nav.Initialise(Folder, {{"Bond", "Bonds"}}, {}, 0, "20260101");
  EXPECT_TRUE(nav.GroupLoaded(0));  // a single group loads at once
  EXPECT_EQ(nav.GroupTree(0)->topLevelItem(0)->text(0), "No symbols found.");
  TFrameNav byDesc;
  byDesc.Initialise(Folder, {{"Stock", "Stocks"}}, {}, 0, "20260101");
  QTreeWidgetItem* market = byDesc.GroupTree(0)->topLevelItem(0);
  EXPECT_EQ(market->text(0), "Unknown Market");
  market->child(0)->setExpanded(true);
  EXPECT_EQ(market->child(0)->child(0)->text(0), "Alpha");
  EXPECT_EQ(market->child(0)->child(1)->text(0), "Zeta");
}

// ---------------------------------------------------------------------------
// Over the program's own symbols database, with classifications and pages.

using Texts = std::vector<std::string>;
Texts Children(QTreeWidgetItem* Node) {
  Texts c;
  for (int i = 0; i < Node->childCount(); ++i) c.push_back(Node->child(i)->text(0).toStdString());
  return c;
}
Texts TopLevel(QTreeWidget* Tree) {
  Texts c;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) c.push_back(Tree->topLevelItem(i)->text(0).toStdString());
  return c;
}
QTreeWidgetItem* Child(QTreeWidgetItem* Node, const QString& Caption) {
  for (int i = 0; i < Node->childCount(); ++i)
    if (Node->child(i)->text(0) == Caption) return Node->child(i);
  ADD_FAILURE() << Caption.toStdString();
  return nullptr;
}

class NavigationTree : public ::testing::Test {
protected:
  void SetUp() override {
    Store = std::make_unique<test::SymbolsStore>();
    for (const test::TSymbolRow& r : std::vector<test::TSymbolRow>{
             {"BHP", "ASX", 1, "Stock", "BHP Group"},
             {"RIO", "ASX", 1, "Stock", "Rio Tinto"},
             {"CBA", "ASX", 1, "Stock", "Commonwealth Bank"},
             {"CBA", "ASX", 2, "Stock", "Commonwealth Bank second"},
             {"NAB", "ASX", 1, "Stock", "National Australia Bank"},
             {"XYZ", "CHIX", 1, "Stock", "Xyz Metals"},
             {"ODD", "O'X", 1, "Stock", "Odd exchange"},
             {"XJO", "ASX", 1, "Index", "ASX 200"},
             {"AP", "SFE", 1, "Future", "SPI 200"},
             {"OLD", "SFE", 1, "Future", "Expired", 0, EncodeDate(2020, 1, 1)}})
      Store->AddLocal(r);
    Store->AddExchange("CHIX", "Australia");
    Store->AddExchange("O'X", "Australia");
    Store->AddCode(10, 0, "Materials", "GICS");
    Store->AddCode(1010, 10, "Metals & Mining", "GICS");
    Store->AddCode(40, 0, "Financials", "GICS");
    Store->AddCode(4010, 40, "Banks", "GICS");
    Store->AddCode(900, 0, "Index Futures", "FUTURE");
    Store->Classify("BHP", "ASX", 1010, "GICS");
    Store->Classify("RIO", "ASX", 1010, "GICS");
    Store->Classify("XYZ", "CHIX", 1010, "GICS");
    Store->Classify("CBA", "ASX", 4010, "GICS");
    Store->Classify("AP", "SFE", 900, "FUTURE");
    Store->SaveClassifications();
    KelvarnSettings()->SetSymbolTreeInstruments("Stocks;Futures");
    KelvarnSettings()->SetSymbolTreeDisplay(2);
  }
  void TearDown() override {
    TfrmSymbolSearch::Runner() = nullptr;
    Store.reset();
  }
  std::filesystem::path Program() const { return Store->dir.Path(); }
  void WriteQuoteList(const std::string& File, const std::string& Type,
                      const std::vector<std::tuple<std::string, std::string, int>>& Items) {
    TObjectFiler f;
    f.SetFileType(Type);
    f.SetVersion(1.0);
    f.GetObject("FileDesc")->WriteString("Description", "");
    TObjectFilerObject* list = f.GetObject("WatchList")->GetObject("ItemList");
    for (const auto& [symbol, exchange, group] : Items) {
      auto item = std::make_unique<TObjectFilerObject>("Item");
      item->WriteString("Exchange", exchange);
      item->WriteString("Symbol", symbol);
      item->WriteInteger("Occurrence", 1);
      item->WriteInteger("Group", group);
      list->Objects().Add(std::move(item));
    }
    std::filesystem::create_directories((Program() / File).parent_path());
    f.SaveToFile((Program() / File).string());
  }
  void WriteChartPage(const std::string& File, const std::string& Symbol) {
    TObjectFiler f;
    f.SetFileType("Chart Page");
    f.SetVersion(1.0);
    TObjectFilerObject* base = f.GetObject("Chart")->GetObject("BaseSeries");
    base->WriteString("Symbol", Symbol);
    base->WriteString("Exchange", "ASX");
    base->WriteInteger("Occurrence", 1);
    std::filesystem::create_directories((Program() / File).parent_path());
    f.SaveToFile((Program() / File).string());
  }
  std::unique_ptr<test::SymbolsStore> Store;
};

TEST_F(NavigationTree, ClassificationLevelsFillLazily) {
  TFrameNav nav;
  nav.Initialise(1);
  ASSERT_EQ(nav.GroupCount(), 4);
  // In the order of the instrument kinds.
  EXPECT_EQ(nav.GroupCaption(0), "Futures");
  EXPECT_EQ(nav.GroupCaption(1), "Stocks");
  EXPECT_EQ(nav.GroupCaption(2), "Quote Pages");
  EXPECT_EQ(nav.GroupCaption(3), "Chart Pages");
  EXPECT_EQ(nav.ExchangeClassificationType("ASX"), "GICS");
  EXPECT_EQ(nav.ExchangeClassificationType("SFE"), "FUTURE");
  EXPECT_EQ(nav.ExchangeClassificationType("NOWHERE"), "ICB");
  for (int g = 0; g < 4; ++g) EXPECT_FALSE(nav.GroupLoaded(g)) << g;
  nav.EnsureFirstGroupLoaded();
  EXPECT_TRUE(nav.GroupLoaded(0));
  EXPECT_FALSE(nav.GroupLoaded(1));
  // The group bar: a click on a group's button slides it open and fills its tree.
  nav.resize(260, 420);
  nav.show();
  ASSERT_EQ(nav.Bar()->GroupCount(), 4);
  EXPECT_EQ(nav.Bar()->ButtonStyle(), tbsHyperLink);
  QTest::mouseClick(nav.Bar()->GetGroup(2)->Button(), Qt::LeftButton);
  EXPECT_EQ(nav.CurrentGroup(), 1);
  EXPECT_TRUE(nav.GroupLoaded(1));
  EXPECT_TRUE(nav.GroupTree(1)->isVisible());
  EXPECT_FALSE(nav.GroupTree(0)->isVisible());
  EXPECT_GT(nav.GroupTree(1)->height(), nav.Bar()->ButtonHeight());
  {
    test::TempDir pictures;
    const std::filesystem::path png = pictures.Path() / "navigation-group-bar.png";
    ASSERT_TRUE(nav.grab().save(QString::fromStdString(png.string())));
    test::KeepPicture(png, "navigation-group-bar.png");
  }

  QTreeWidget* stocks = nav.GroupTree(1);
  EXPECT_EQ(TopLevel(stocks), Texts({"Australia"}));
  QTreeWidgetItem* australia = stocks->topLevelItem(0);
  EXPECT_EQ(Children(australia), Texts({"Financials", "Materials", "Undefined"}));
  QTreeWidgetItem* metals = Child(Child(australia, "Materials"), "Metals & Mining");
  ASSERT_NE(metals, nullptr);
  EXPECT_EQ(Children(metals), Texts({""}));  // only the placeholder until opened
  metals->setExpanded(true);
  // One classification on two exchanges of the market: both are listed.
  EXPECT_EQ(Children(metals), Texts({"BHP - BHP Group", "RIO - Rio Tinto", "XYZ - Xyz Metals"}));
  QTreeWidgetItem* undefined = Child(australia, "Undefined");
  undefined->setExpanded(true);
  // The exchange code holding a quote selects its own row; second occurrences stay out.
  EXPECT_EQ(Children(undefined), Texts({"NAB - National Australia Bank", "ODD - Odd exchange"}));
  QTreeWidgetItem* banks = Child(Child(australia, "Financials"), "Banks");
  EXPECT_EQ(Children(banks), Texts({""}));

  std::vector<std::pair<std::string, int>> chosen;
  nav.OnSelect = [&](QTreeWidget*, const TNavSymbol& S, int Kind) { chosen.emplace_back(S.Symbol, Kind); };
  ASSERT_TRUE(nav.LocateSymbol(test::SymbolsStore::Rec("CBA", "ASX", 1)));  // instrument completed from the table
  EXPECT_EQ(stocks->currentItem()->text(0), "CBA - Commonwealth Bank");
  EXPECT_EQ(nav.SelectNextSecurity(), nullptr);  // alone in its branch
  ASSERT_TRUE(nav.LocateSymbol(Security("Stock", "CHIX", "XYZ")));
  ASSERT_NE(nav.SelectNextSecurity(), nullptr);
  EXPECT_EQ(nav.SelectedSymbol.Symbol, "BHP");  // wraps to the first
  EXPECT_EQ(chosen, (std::vector<std::pair<std::string, int>>{{"BHP", 2}}));
  EXPECT_FALSE(nav.LocateSymbol(Security("Stock", "ASX", "CBA", 2)));

  // Futures: no market level, their own classification type, expired ones left out.
  ASSERT_TRUE(nav.LocateSymbol(Security("Future", "SFE", "AP")));
  EXPECT_EQ(nav.CurrentGroup(), 0);
  EXPECT_EQ(TopLevel(nav.GroupTree(0)), Texts({"Index Futures"}));
  EXPECT_EQ(Children(nav.GroupTree(0)->topLevelItem(0)), Texts({"AP - SPI 200"}));

  // Enter in a tree chooses the selected security.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(nav.GroupTree(0), &enter);
  EXPECT_EQ(chosen.back(), (std::pair<std::string, int>{"AP", 1}));
}

TEST_F(NavigationTree, QuotePagesAndChartPagesAreListed) {
  WriteQuoteList("Quote Lists/Banks.mql", "Quote List",
                 {{"Group A", "", -1}, {"NAB", "ASX", 1}, {"CBA", "ASX", 1}, {"GONE", "ASX", 1}, {"XJO", "ASX", 1}});
  WriteQuoteList("Quote Lists/Sub/Miners.mql", "Quote List", {{"BHP", "ASX", 1}});
  WriteQuoteList("Quote Lists/Scan.mql", "Market Scan", {{"BHP", "ASX", 1}});
  WriteChartPage("Chart Pages/Top.mcp", "CBA");
  WriteChartPage("Chart Pages/Intraday/Tech/Two.mcp", "RIO");
  WriteChartPage("Chart Pages/Intraday/Tech/One.mcp", "BHP");
  TFrameNav nav;
  nav.Initialise(1);
  nav.EnsureGroupLoaded(2);
  QTreeWidget* quotes = nav.GroupTree(2);
  EXPECT_EQ(TopLevel(quotes), Texts({"Banks", "Miners"}));
  // Unknown codes and group headers are left out; captions sorted.
  EXPECT_EQ(Children(quotes->topLevelItem(0)),
            Texts({"CBA - Commonwealth Bank", "NAB - National Australia Bank", "XJO - ASX 200"}));
  const TNavSymbol* nab = nav.NodeData(quotes->topLevelItem(0)->child(1));
  ASSERT_NE(nab, nullptr);
  EXPECT_EQ(nab->Instrument, "Stock");

  nav.EnsureGroupLoaded(3);
  QTreeWidget* pages = nav.GroupTree(3);
  EXPECT_EQ(TopLevel(pages), Texts({"Intraday", "Top"}));
  QTreeWidgetItem* tech = Child(pages->topLevelItem(0), "Tech");
  ASSERT_NE(tech, nullptr);
  EXPECT_EQ(Children(tech), Texts({"One", "Two"}));  // one folder node for both
  const TNavSymbol* one = nav.NodeData(tech->child(0));
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(one->IsChartPage);
  EXPECT_EQ(one->PageName, "One");
  EXPECT_EQ(one->Symbol, "BHP");
  EXPECT_EQ(std::filesystem::path(one->PageFile).filename(), "One.mcp");
  std::vector<int> kinds;
  nav.OnSelect = [&](QTreeWidget*, const TNavSymbol& S, int Kind) {
    if (S.IsChartPage) kinds.push_back(Kind);
  };
  pages->setCurrentItem(tech->child(0));
  emit pages->itemDoubleClicked(tech->child(0), 0);
  EXPECT_EQ(kinds, (std::vector<int>{0}));
}

TEST_F(NavigationTree, SearchLocatesInTheTreesThenInThePages) {
  WriteQuoteList("Quote Lists/Indices.mql", "Quote List", {{"XJO", "ASX", 1}});
  test::RecordedDialogs dialogs;
  TFrameNav nav;
  nav.Initialise(1);
  std::vector<std::pair<std::string, int>> chosen;
  nav.OnSelect = [&](QTreeWidget*, const TNavSymbol& S, int Kind) { chosen.emplace_back(S.Symbol, Kind); };
  // The search button: the security chosen in the symbol search is found in its tree.
  TfrmSymbolSearch::Runner() = [](TfrmSymbolSearch& D) {
    D.findChild<QRadioButton*>("optSymbol")->setChecked(true);
    D.findChild<QRadioButton*>("rbtnExactMatch")->setChecked(true);
    D.findChild<QLineEdit*>("edtSearchData")->setText("NAB");
    D.findChild<QPushButton*>("btnSearch")->click();
    D.findChild<QPushButton*>("btnOK")->click();
    return D.result() == QDialog::Accepted;
  };
  nav.findChild<QPushButton*>("btnSearchSymbolTree")->click();
  EXPECT_EQ(nav.CurrentGroup(), 1);
  EXPECT_EQ(nav.GroupTree(1)->currentItem()->text(0), "NAB - National Australia Bank");
  // An index has no group of its own here: the quote pages hold it.
  TSymbolRec xjo = test::SymbolsStore::Rec("XJO", "ASX", 1);
  xjo.Instrument = "Index";
  EXPECT_TRUE(nav.SearchSymbolTree(xjo));
  EXPECT_EQ(nav.CurrentGroup(), 2);
  EXPECT_EQ(nav.GroupTree(2)->currentItem()->text(0), "XJO - ASX 200");
  EXPECT_TRUE(nav.GroupTree(2)->topLevelItem(0)->isExpanded());
  EXPECT_EQ(chosen, (std::vector<std::pair<std::string, int>>{{"NAB", 0}, {"XJO", 0}}));
  EXPECT_TRUE(dialogs.Texts.empty());
  EXPECT_FALSE(nav.SearchSymbolTree(test::SymbolsStore::Rec("ZZZ", "ASX", 1)));
  EXPECT_EQ(dialogs.Texts, (std::vector<std::string>{"Unable to find Security within the Symbol Tree."}));
  EXPECT_EQ(chosen.size(), 2u);
}

TEST_F(NavigationTree, ALoopingClassCodeTreeEndsItsWalk) {
  Store->AddCode(500, 501, "Loop A", "GICS");
  Store->AddCode(501, 500, "Loop B", "GICS");
  Store->Classify("NAB", "ASX", 500, "GICS");
  Store->SaveClassifications();
  TFrameNav nav;
  nav.Initialise(0);
  nav.EnsureGroupLoaded(1);
  QTreeWidgetItem* loop = Child(Child(nav.GroupTree(1)->topLevelItem(0), "Loop B"), "Loop A");
  ASSERT_NE(loop, nullptr);
  loop->setExpanded(true);
  EXPECT_EQ(Children(loop), Texts({"NAB - National Australia Bank"}));
}

TEST_F(NavigationTree, RendersThePicture) {
  WriteQuoteList("Quote Lists/Banks.mql", "Quote List", {{"NAB", "ASX", 1}, {"CBA", "ASX", 1}});
  TFrameNav nav;
  nav.Initialise(1);
  ASSERT_TRUE(nav.LocateSymbol(Security("Stock", "ASX", "RIO")));
  Child(nav.GroupTree(1)->topLevelItem(0), "Undefined")->setExpanded(true);
  nav.resize(280, 460);
  nav.show();
  QApplication::processEvents();
  const QImage image = nav.grab().toImage();
  ASSERT_FALSE(image.isNull());
  const auto file = Store->dir.Path() / "navigation-frame.png";
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
  test::KeepPicture(file, "navigation-frame.png");
}

}  // namespace
}  // namespace mivo
