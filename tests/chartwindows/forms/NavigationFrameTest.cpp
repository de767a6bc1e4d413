// The navigation frame over a small SYMBOLS table: lazy filling, wrapping
// next and previous, locating a security, and filters that downloaded codes
// holding quotes cannot bend.
#include <QToolBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include "chartwindows/forms/NavigationFrame.h"
#include "platform/dbase/DbfTable.h"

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
  ASSERT_TRUE(nav.LocateSymbol({"stock", "ASX", "CBA", "", 1}));
  EXPECT_EQ(stocks->currentItem(), branch->child(2));
  const TNavSymbol* next = nav.SelectNextSecurity();  // wraps from the last to the first
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Symbol, "ANZ");
  const TNavSymbol* prev = nav.SelectPreviousSecurity();  // and back from the first to the last
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(prev->Symbol, "CBA");
  EXPECT_EQ(kinds, (std::vector<int>{2, 3}));
  EXPECT_FALSE(nav.LocateSymbol({"Stock", "ASX", "ZZZ", "", 1}));
  EXPECT_FALSE(nav.LocateSymbol({"Bond", "ASX", "CBA", "", 1}));

  // Futures have no market level; locating loads their group.
  ASSERT_TRUE(nav.LocateSymbol({"Future", "SFE", "AP", "", 1}));
  EXPECT_TRUE(nav.GroupLoaded(1));
  EXPECT_EQ(nav.Bar()->currentIndex(), 1);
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

}  // namespace
}  // namespace mivo
