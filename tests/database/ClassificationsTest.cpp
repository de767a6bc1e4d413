// User classifications with their node tree, node trees through the object
// filer, group paths of the group-selection tree, search groups and the
// industry path of a security, over a small symbols database.
#include <gtest/gtest.h>

#include "core/ObjectFilers.h"
#include "database/SymbolsClassificationTypes.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {
namespace {

class ClassificationsTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    ASSERT_TRUE(symbols->EnsureOpen());
    SymbolsDatabase->ClearTable(1);
  }
  // Every node of the tree as "depth:description#id", depth first.
  static void Walk(const TClassificationNodeList& list, std::vector<std::string>& out, int depth = 0) {
    for (int i = 0; i < list.Count(); ++i) {
      const TClassificationNode* n = list.GetItem(i);
      out.push_back(std::to_string(depth) + ":" + n->Description + "#" + std::to_string(n->ClassificationId));
      Walk(n->Children(), out, depth + 1);
    }
  }
  static std::vector<std::string> Walk(const TClassificationNodeList& list) {
    std::vector<std::string> out;
    Walk(list, out);
    return out;
  }
};

TEST_F(ClassificationsTest, UserClassificationsTakeNegativeIdsAndRefuseEqualOnes) {
  // Seven stored ones: the next new one gets -8.
  for (int id = -1; id >= -7; --id) {
    TClassification c;
    c.Id = id;
    c.ClassType = "Sectors";
    c.AddField("Sector", "S" + std::to_string(-id));
    SymbolsDatabase->SaveClassification(c);
  }
  TClassificationList list;
  list.Load();
  ASSERT_EQ(list.Count(), 7);
  EXPECT_EQ(list.NextId(), -8);
  EXPECT_EQ(list.AddClassification("Mine", {{"Sector", "Energy"}, {"Industry", "Oil & Gas"}}), 0);
  EXPECT_EQ(list.FindById(-8)->JoinValues(" - ", true), "Energy - Oil && Gas");
  EXPECT_EQ(list.NextId(), -9);

  // Equal means class type, field count and values, all ignoring case.
  EXPECT_EQ(list.AddClassification("MINE", {{"a", "energy"}, {"b", "OIL & GAS"}}), -1);
  EXPECT_EQ(list.NextId(), -9);
  EXPECT_GE(list.AddClassification("Mine", {{"Sector", "Energy"}}), 0);  // fewer fields: another one
  TClassificationList stored;
  ASSERT_TRUE(SymbolsDatabase->LoadClassifications(stored));
  EXPECT_EQ(stored.Count(), 9);  // the refused one was not saved

  // Sorted by class type, then field count, then values.
  std::vector<std::string> order;
  for (int i = 0; i < list.Count(); ++i) order.push_back(list.GetItem(i)->ClassType + "/" + list.GetItem(i)->JoinValues("/", false));
  EXPECT_EQ(order.front(), "Mine/Energy");
  EXPECT_EQ(order[1], "Mine/Energy/Oil & Gas");

  // The tree has each class type as a root and the last field carries the id.
  const std::vector<std::string> tree = Walk(list.Tree());
  EXPECT_EQ(tree[0], "0:Mine#0");
  EXPECT_EQ(tree[1], "1:Energy#-9");
  EXPECT_EQ(tree[2], "2:Oil & Gas#-8");
  EXPECT_EQ(tree[3], "0:Sectors#0");

  // Texts for new securities.
  EXPECT_EQ(list.GetClassificationText(-8), "Inst;Exch;Energy;Oil & Gas");
  EXPECT_EQ(list.GetClassificationText(42), "Inst;Exch;Undefined");

  // Update gives the id new values, stored and in a tree built anew.
  list.Update(-8, "Mine", {{"Sector", "Energy"}, {"Industry", "Coal"}});
  EXPECT_EQ(list.GetClassificationText(-8), "Inst;Exch;Energy;Coal");
  EXPECT_EQ(Walk(list.Tree())[2], "2:Coal#-8");
  TClassificationList again;
  again.Load();
  EXPECT_EQ(again.GetClassificationText(-8), "Inst;Exch;Energy;Coal");
}

TEST_F(ClassificationsTest, NodeNamesIdsAndLeaves) {
  TClassificationNodeList roots;
  TClassificationNode* fx = roots.AddNew("Currencies");
  fx->Instrument = "Forex";
  TClassificationNode* fut = roots.AddNew("Commodities");
  fut->Instrument = "Future";
  EXPECT_EQ(roots.IndexOfName("Foreign Exchange"), 0);
  EXPECT_EQ(roots.IndexOfName("World Futures"), 1);
  EXPECT_EQ(roots.IndexOfName("commodities"), 1);
  EXPECT_EQ(roots.IndexOfName("foreign exchange"), -1);  // the other names are exact
  EXPECT_EQ(roots.FindChild("World Futures"), nullptr);

  TClassificationNode node;
  node.ClassificationId = 12;
  node.Children().AddNew("a")->ClassificationId = 5;
  node.Children().AddNew("b")->ClassificationId = 7;
  EXPECT_EQ(node.CollectIds(), "5,7,12,");
  node.Children().AddNew("Mine")->ClassificationId = -3;  // user ones go by their name
  node.Children().AddNew("group");                       // 0: only groups
  EXPECT_EQ(node.CollectIds(), "5,7,Mine,12,");
  std::vector<TClassificationNode*> leaves;
  roots.CollectLeaves(leaves);
  EXPECT_EQ(leaves.size(), 2u);
}

TEST_F(ClassificationsTest, ANodeTreeGoesThroughTheFilerUnchanged) {
  TClassificationNodeList tree;
  TClassificationNode* root = tree.FindOrAddRoot("Stock");
  TClassificationNode* au = root->Children().AddNew("Australia");
  au->AllChildrenIds = "5,7,";
  au->ClassificationId = 9;
  au->Country = "Australia";
  au->Display = "Stock,Australia";
  au->Exchange = "ASX";
  au->Instrument = "Stock";
  au->Level = 1;
  au->P1 = "5,";
  au->P2 = "BHP,";
  au->Selected = 1;
  au->ServerText = "Stock,Australia,ASX";
  au->Children().AddNew("Energy")->ClassificationId = -2;

  TObjectFiler filer;
  tree.SaveToFiler(*filer.GetObject("LeafNodes"));
  TObjectFiler back;
  back.LoadFromBytes(filer.SaveToBytes());
  const TObjectFilerObject* leaf = back.GetObject("LeafNodes");
  ASSERT_EQ(leaf->Objects().Count(), 1);
  EXPECT_EQ(leaf->Objects().GetItem(0)->Name(), "ClassificationNode");
  TClassificationNodeList read;
  read.LoadFromFiler(*leaf);
  EXPECT_EQ(Walk(read), Walk(tree));
  const TClassificationNode* r = read.GetItem(0)->Children().GetItem(0);
  for (auto [got, want] : std::vector<std::pair<std::string, std::string>>{
           {r->AllChildrenIds, au->AllChildrenIds}, {r->Country, au->Country}, {r->Display, au->Display},
           {r->Exchange, au->Exchange}, {r->Instrument, au->Instrument}, {r->P1, au->P1}, {r->P2, au->P2},
           {r->ServerText, au->ServerText}})
    EXPECT_EQ(got, want);
  EXPECT_EQ(r->Level, 1);
  EXPECT_EQ(r->Selected, 1);
  EXPECT_EQ(r->ClassificationId, 9);
  // Saving again replaces what the object held.
  read.SaveToFiler(*back.GetObject("LeafNodes"));
  EXPECT_EQ(back.GetObject("LeafNodes")->Objects().Count(), 1);
}

TEST_F(ClassificationsTest, GroupPathsOfTheGroupSelectionTree) {
  SymbolsDatabase->AddFuturesRoot(FuturesRoot("SPI", "Index", "Australian"));
  SymbolsDatabase->AddFuturesRoot(FuturesRoot("YT", "Rates", "Bonds"));
  SymbolsDatabase->AddFuturesRoot(FuturesRoot("XX", "", ""));
  TClassificationList* user = SymbolsDatabase->GetClassifications();
  ASSERT_GE(user->AddClassification("Mine", {{"Sector", "Energy"}, {"Industry", "Oil"}}), 0);

  struct Case {
    const char* Path;
    std::uint32_t Flags;
    const char* Result;  // Description of the node given; "" for none
    std::vector<std::string> Tree;
  };
  const Case cases[] = {
      {"", 0, "", {}},
      {"Stock,Australia,ASX", 0, "ASX", {"0:Stock#0", "1:Australia#0", "2:ASX#0"}},
      {"Stock,Australia", 0, "Australia", {"0:Stock#0", "1:Australia#0"}},
      {"Stock,Australia,ASX,Energy,Oil", 0, "Oil",
       {"0:Stock#0", "1:Australia#0", "2:ASX#0", "3:Energy#0", "4:Oil#0"}},
      {"Stock,Australia,ASX,Energy", 8, "ASX", {"0:Stock#0", "1:Australia#0", "2:ASX#0"}},
      {"Stock,Australia,ASX,-1,x,77", 2, "", {"0:Stock#0", "1:Australia#0", "2:ASX#0", "3:Energy#0", "4:Oil#-1"}},
      {"Stock", 1, "Stock", {"0:Stock#0"}},
      {"Future,x,Energy,Crude", 0, "Crude", {"0:Future#0", "1:Energy#0", "2:Crude#0"}},
      {"Future,x", 0, "Future", {"0:Future#0"}},
      {"Future", 4, "Future", {"0:Future#0", "1:XX#0"}},
      {"Future,x,Rates,Bonds", 4, "Future", {"0:Future#0", "1:YT#0"}},
      // Downloaded combination lines of two and three items name no group
      // and class: nothing is read beyond them and no roots are added.
      {"Future,x", 4, "Future", {"0:Future#0"}},
      {"Future,x,Rates", 4, "Future", {"0:Future#0"}},
      {"Forex,Australia", 0, "Forex", {"0:Forex#0"}},
      {"Index,Australia,ASX", 0, "ASX", {"0:Index#0", "1:Australia#0", "2:ASX#0"}},
      {"Stock,Australia", 16, "Australia", {"0:Australia#0"}},
      {"Index,Australia", 32, "", {}},
      {"Stock", 16, "", {}},
  };
  for (const Case& c : cases) {
    TClassificationNodeList tree;
    TClassificationNode* got = tree.AddGroupPath(c.Path, c.Flags);
    EXPECT_EQ(got ? got->Description : std::string(), c.Result) << c.Path << " " << c.Flags;
    if (got) {
      EXPECT_EQ(got->Display, c.Path);
    }
    EXPECT_EQ(Walk(tree), c.Tree) << c.Path << " " << c.Flags;
  }

  // Country and exchange nodes carry the instrument, country and exchange.
  TClassificationNodeList tree;
  TClassificationNode* asx = tree.AddGroupPath("Stock,Australia,ASX", 0);
  EXPECT_EQ(asx->Instrument + "/" + asx->Country + "/" + asx->Exchange, "Stock/Australia/ASX");
  tree.AddGroupPath("Stock,Australia,ASX,Energy", 0);
  EXPECT_EQ(tree.AddGroupPath("Stock,Australia,ASX", 1), asx);  // single level empties the exchange
  EXPECT_EQ(asx->Children().Count(), 0);
  tree.AddGroupPath("Index,Australia", 0);
  EXPECT_EQ(tree.GetItem(0)->Description, "Index");  // roots sorted
  tree.RemovePath("Index,Australia");
  EXPECT_EQ(tree.GetItem(0)->Children().Count(), 0);
  tree.RemovePath("Index");
  EXPECT_EQ(tree.Count(), 1);
  tree.AddGroupPath("Forex,x", 0);
  tree.RemoveGroup("Foreign Exchange");
  tree.RemoveGroup("Australia");  // the last child goes and its root with it
  EXPECT_EQ(tree.Count(), 0);
}

TEST_F(ClassificationsTest, SearchGroupsFiltersAndRequests) {
  SymbolsDatabase->AddFuturesRoot(FuturesRoot("YT", "Rates", "Bonds"));
  SymbolsDatabase->AddFuturesRoot(FuturesRoot("IR", "Rates", "Bonds"));
  TClassificationNode fut;
  fut.SetFromServerText("Future,Australia,Rates,Bonds", "ignored");
  EXPECT_EQ(fut.Instrument + "|" + fut.Country + "|" + fut.Exchange + "|" + fut.P1, "Future|Australia||Rates");
  EXPECT_NE(fut.P2.find("YT,"), std::string::npos);
  EXPECT_NE(fut.P2.find("IR,"), std::string::npos);
  TClassificationNode stock;
  stock.ServerText = "old";
  stock.SetFromServerText("Equity,Australia,ASX", "3,");
  EXPECT_EQ(stock.Exchange + "|" + stock.P1 + "|" + stock.P2 + "|" + stock.ServerText, "ASX|3,||");
  TClassificationNode more;
  more.Instrument = "equity";
  more.Country = "AUSTRALIA";
  more.Exchange = "asx";
  more.P1 = "4,";

  TSearchGroupList groups;
  groups.AddNode(stock);
  groups.AddNode(more);  // same instrument, country and exchange: joins
  groups.AddNode(fut);
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_EQ(groups.GetItem(0)->ClassIds, "3,4,");
  EXPECT_EQ(groups.GetItem(0)->GetFilter(0),
            "INSTRUMENT='Stock' .AND. ((DTOS(EXP_DATE)>='        ') .OR. (DTOS(EXP_DATE)='        ')) .AND. "
            "((CLASS_ID=3) .OR. (CLASS_ID=4))");
  EXPECT_EQ(groups.GetItem(0)->RequestText(), "co=|Australia| e=|ASX| inst=|Equity| P1=|3,4,| P2=||");
}

TEST_F(ClassificationsTest, IndustryPathFromTheDownloadedCodes) {
  TDownloadedClassificationList codes;
  auto code = [&](int id, int parent, const char* name) {
    auto n = std::make_unique<TDownloadedClassification>();
    n->Id = id;
    n->ParentId = parent;
    n->CodeName = name;
    n->ClassType = "GICS";
    codes.Add(std::move(n));
  };
  code(10, 0, "A");
  code(1010, 10, "B");
  code(101010, 1010, "C");
  SymbolsDatabase->SaveClassCodes(codes);
  TSymbolClassification c;
  c.SymbolId = 1;
  c.Symbol = "BHP";
  c.Occurrence = 1;
  c.ExchangeId = 1;
  c.ExchangeCode = "ASX";
  c.ClassId = 101010;
  c.ClassType = "GICS";
  c.Instrument = "Stock";
  SymbolsDatabase->ClearSymbolClassifications();
  SymbolsDatabase->BeginSymbolClassifications();
  SymbolsDatabase->SaveSymbolClassification(c);
  SymbolsDatabase->EndSymbolClassifications();
  FreeClassificationLists();

  EXPECT_EQ(GetClassificationPath(Rec("BHP", "ASX", 1)), "A\\B\\C");
  EXPECT_EQ(GetClassificationPath(Rec("CBA", "ASX", 1)), "");  // no classification
  EXPECT_EQ(GetClassificationPath(Rec("BHP", "ASX", 2)), "");
  EXPECT_EQ(DownloadedClassifications().FindById(-1), nullptr);
}

}  // namespace
}  // namespace mivo::test
