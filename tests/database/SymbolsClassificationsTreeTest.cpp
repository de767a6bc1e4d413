// Classifications, class codes, symbol classifications, update stamps, the
// lookup tables and housekeeping; tree rows and the path and search-group
// selections.
#include <gtest/gtest.h>

#include "database/SymbolsClassificationTypes.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {
namespace {

class SymbolsClassificationsTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    ASSERT_TRUE(symbols->EnsureOpen());
  }
  std::uint32_t Rows(TCBTable& t) {
    std::uint32_t n = 0;
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) ++n;
    return n;
  }
  static TClassification Classification(std::int32_t id, int pairs) {
    TClassification c;
    c.Id = id;
    c.ClassType = "GICS";
    for (int i = 1; i <= pairs; ++i) c.AddPair("Level " + std::to_string(i), "Value " + std::to_string(i));
    return c;
  }
};

TEST_F(SymbolsClassificationsTest, SavingAClassificationReplacesItsRows) {
  SymbolsDatabase->ClearTable(1);
  ASSERT_TRUE(SymbolsDatabase->AddClassificationRow({"", "1", "300", "GICS", "10", "Sector", "Energy"}));
  ASSERT_TRUE(SymbolsDatabase->AddClassificationRow({"", "2", "300", "GICS", "10", "Industry", "Oil"}));
  EXPECT_FALSE(SymbolsDatabase->AddClassificationRow({"", "x", "300", "GICS", "10", "Sector", "Energy"}));
  EXPECT_FALSE(SymbolsDatabase->AddClassificationRow({"", "1"}));

  SymbolsDatabase->SaveClassification(Classification(7, 5));
  SymbolsDatabase->SaveClassification(Classification(7, 3));
  TClassificationList list;
  ASSERT_TRUE(SymbolsDatabase->LoadClassifications(list));
  ASSERT_EQ(list.Count(), 2);
  const TClassification* c = list.FindById(7);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->Pairs.size(), 3u);
  EXPECT_EQ(c->Pairs[2].second, "Value 3");
  EXPECT_EQ(c->ClassCode, "");
  EXPECT_EQ(list.FindById(300)->Pairs[1].second, "Oil");
  EXPECT_EQ(list.FindById(300)->ClassCode, "10");
  EXPECT_EQ(list.GetClassificationText(300), "Inst;Exch;Energy;Oil");
  EXPECT_EQ(list.GetClassificationText(12345), "Inst;Exch;Undefined");

  // ORDER 1 to 3 in CLASS_ID order.
  TCBTable& t = symbols->cbtblClassify;
  EXPECT_FALSE(t.Active());  // reading closes it
  t.Open();
  std::vector<int> orders;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("CLASS_ID").AsInteger() == 7) orders.push_back(t.FieldByName("ORDER").AsInteger());
  EXPECT_EQ(orders, (std::vector<int>{1, 2, 3}));

  // The singleton loads once and again after being freed.
  TClassificationList* one = SymbolsDatabase->GetClassifications();
  EXPECT_EQ(one, SymbolsDatabase->GetClassifications());
  EXPECT_EQ(one->Count(), 2);
  SymbolsDatabase->DeleteClassification(300);
  SymbolsDatabase->FreeClassifications();
  EXPECT_EQ(SymbolsDatabase->GetClassifications()->Count(), 1);
}

TEST_F(SymbolsClassificationsTest, ClearingKeepsRowsWithoutAPositiveId) {
  SymbolsDatabase->ClearTable(1);
  for (const char* id : {"0", "-4", "5", "6"})
    ASSERT_TRUE(SymbolsDatabase->AddClassificationRow({"", "1", id, "T", "C", "D", "E"}));
  SymbolsDatabase->ClearTable(1);
  TClassificationList list;
  ASSERT_TRUE(SymbolsDatabase->LoadClassifications(list));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_NE(list.FindById(-4), nullptr);
  EXPECT_NE(list.FindById(0), nullptr);
}

TEST_F(SymbolsClassificationsTest, ClassCodesAndTypes) {
  TDownloadedClassificationList codes;
  for (int i = 1; i <= 3; ++i) {
    auto n = std::make_unique<TDownloadedClassification>();
    n->Id = 100 + i;
    n->ParentId = i == 1 ? 0 : 101;
    n->ClassType = i == 3 ? "ICB" : "GICS";
    n->ClassTypeId = i;
    n->CodeName = "Code " + std::to_string(i);
    n->Level = i;
    codes.Add(std::move(n));
  }
  SymbolsDatabase->SaveClassCodes(codes);
  SymbolsDatabase->SaveClassCodes(codes);  // replaces, never doubles
  TDownloadedClassificationList loaded;
  SymbolsDatabase->LoadClassCodes(loaded);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.FindById(103)->ClassType, "ICB");
  EXPECT_EQ(loaded.FindById(102)->ParentId, 101);
  std::vector<std::string> types{"stale"};
  SymbolsDatabase->FillClassTypes(types);
  EXPECT_EQ(types, (std::vector<std::string>{"GICS", "ICB"}));
  EXPECT_FALSE(symbols->cbtblClassCodes.Active());
}

TEST_F(SymbolsClassificationsTest, SymbolClassificationKeyIsFourRightAlignedFields) {
  TSymbolClassification c;
  c.SymbolId = 5;
  c.Occurrence = 1;
  c.ExchangeId = 12;
  c.ClassId = 300;
  EXPECT_EQ(SymbolClassificationKey(c), std::string(10, ' ') + "5" + std::string(10, ' ') + "1" +
                                            std::string(9, ' ') + "12" + std::string(8, ' ') + "300");
  EXPECT_EQ(SymbolClassificationKey(c).size(), 44u);
}

TEST_F(SymbolsClassificationsTest, SymbolClassificationsAreStoredAndFound) {
  auto make = [](std::int32_t symbolId, const std::string& symbol, const std::string& type, std::int32_t classId) {
    TSymbolClassification c;
    c.SymbolId = symbolId;
    c.Symbol = symbol;
    c.Occurrence = 1;
    c.ExchangeId = 12;
    c.ExchangeCode = "ASX";
    c.ClassId = classId;
    c.ClassType = type;
    c.ClassTypeId = 2;
    c.Country = "Australia";
    c.Instrument = "Stock";
    c.UpdatedTS = EncodeDate(2024, 1, 10);
    return c;
  };
  SymbolsDatabase->ClearSymbolClassifications();
  SymbolsDatabase->BeginSymbolClassifications();
  EXPECT_TRUE(SymbolsDatabase->SaveSymbolClassification(make(5, "BHP", "GICS", 300)));
  EXPECT_TRUE(SymbolsDatabase->SaveSymbolClassification(make(5, "BHP", "GICS", 300)));  // same key: edited
  EXPECT_TRUE(SymbolsDatabase->SaveSymbolClassification(make(6, "BHPX", "GICS", 301)));
  EXPECT_TRUE(SymbolsDatabase->SaveSymbolClassification(make(8, "ANZX", "GICS", 310)));
  EXPECT_TRUE(SymbolsDatabase->SaveSymbolClassification(make(9, "ANZ", "GICS", 311)));
  EXPECT_TRUE(SymbolsDatabase->SaveSymbolClassification(make(7, "O'R\"X", "Bob's", 302)));
  SymbolsDatabase->EndSymbolClassifications();
  EXPECT_FALSE(symbols->cbtblSmbClass.Active());

  TSymbolClassificationList all;
  SymbolsDatabase->LoadSymbolClassifications(all);
  ASSERT_EQ(all.Count(), 5);
  ASSERT_NE(all.Find("BHP_1_ASX_GICS"), nullptr);
  EXPECT_EQ(all.Find("BHP_1_ASX_GICS")->ClassId, 300);

  // What a lookup is given: the symbol, occurrence, exchange and class type.
  auto query = [](const std::string& symbol, const std::string& type) {
    TSymbolClassification c;
    c.Symbol = symbol;
    c.Occurrence = 1;
    c.ExchangeCode = "ASX";
    c.ClassType = type;
    return c;
  };
  TSymbolClassification one = query("BHPX", "GICS");
  ASSERT_TRUE(SymbolsDatabase->LoadSymbolClassification(one));
  EXPECT_EQ(one.SymbolId, 6);
  EXPECT_EQ(one.ClassId, 301);
  EXPECT_EQ(one.Country, "Australia");
  EXPECT_EQ(one.UpdatedTS, EncodeDate(2024, 1, 10));

  // A longer symbol met first by the filter's comparison is passed over.
  TSymbolClassification anz = query("ANZ", "GICS");
  ASSERT_TRUE(SymbolsDatabase->LoadSymbolClassification(anz));
  EXPECT_EQ(anz.ClassId, 311);

  // Quotes in the texts are part of the values, not of the expression.
  TSymbolClassification quoted = query("O'R\"X", "Bob's");
  ASSERT_TRUE(SymbolsDatabase->LoadSymbolClassification(quoted));
  EXPECT_EQ(quoted.ClassId, 302);
  TSymbolClassification injected = query("X' .OR. SYMBOL<>'", "GICS");
  EXPECT_FALSE(SymbolsDatabase->LoadSymbolClassification(injected));
}

TEST_F(SymbolsClassificationsTest, UpdateStamps) {
  EXPECT_EQ(SymbolsDatabase->GetUpdateStamp("Symbols"), 0);
  SymbolsDatabase->SetUpdateStamp("Symbols", EncodeDateTime(2024, 1, 10, 15, 30, 0, 0));
  SymbolsDatabase->SetUpdateStamp("Symbols", EncodeDateTime(2024, 1, 12, 9, 0, 0, 0));
  SymbolsDatabase->SetUpdateStamp("Classes", EncodeDate(2023, 12, 1));
  EXPECT_EQ(SymbolsDatabase->GetUpdateStamp("SYMBOLS"), EncodeDate(2024, 1, 12));
  TSystemUpdatedTimestampList stamps;
  ASSERT_TRUE(SymbolsDatabase->LoadUpdateStamps(stamps));
  ASSERT_EQ(stamps.Count(), 2);
  EXPECT_EQ(stamps.GetItem(0)->SystemObject, "Classes");  // key order
  EXPECT_FALSE(symbols->cbtblSysUpdTime.Active());
  symbols->cbtblSysUpdTime.Open();
  EXPECT_EQ(Rows(symbols->cbtblSysUpdTime), 2u);
  symbols->cbtblSysUpdTime.Close();
}

TEST_F(SymbolsClassificationsTest, LookupTablesAndHousekeeping) {
  AddLocal({"BHP", "ASX", 1, "Stock", "BHP", 0, 0, "", "Mining", "Materials"});
  AddLocal({"WPL", "ASX", 1, "Stock", "Woodside", 0, 0, "", "Oil", "Energy"});
  AddLocal({"STO", "ASX", 1, "Stock", "Santos", 0, 0, "", "Gas", "Energy"});
  AddLocal({"QQ", "ASX", 1, "Stock", "Quote", 0, 0, "", "Sub'1", "Bob's"});
  SymbolsDatabase->RebuildStockClasses();

  SymbolsDatabase->OpenLookupTables("FuturesGroups,StockClasses,StockSubClasses,Nonsense");
  EXPECT_TRUE(symbols->cbtblFuturesGroups.Active());
  TItemList classes;
  SymbolsDatabase->FillStockClasses(classes);
  EXPECT_EQ(classes.Texts(), (std::vector<std::string>{"Bob's", "Energy", "Materials"}));
  TItemList subs;
  SymbolsDatabase->FillSubClasses(subs, "Energy");
  EXPECT_EQ(subs.Texts(), (std::vector<std::string>{"All", "Gas", "Oil"}));
  EXPECT_EQ(subs.ItemIndex, 0);
  SymbolsDatabase->FillSubClasses(subs, "Bob's");
  EXPECT_EQ(subs.Texts(), (std::vector<std::string>{"All", "Sub'1"}));
  SymbolsDatabase->FillSubClasses(subs, "x' .OR. CLASS<>'");
  EXPECT_EQ(subs.Texts(), std::vector<std::string>{"All"});
  SymbolsDatabase->FillSubClasses(subs, "Nothing");
  EXPECT_EQ(subs.Texts(), std::vector<std::string>{"All"});
  EXPECT_EQ(subs.ItemIndex, 0);

  SymbolsDatabase->CloseLookupTables("StockClasses,StockSubClasses");
  EXPECT_FALSE(symbols->cbtblStockClasses.Active());
  EXPECT_FALSE(symbols->cbtblStockSubClasses.Active());
  EXPECT_TRUE(symbols->cbtblFuturesGroups.Active());

  symbols->cbtblSymbols.SetFilter("INSTRUMENT='Stock'");
  symbols->cbtblSymbols.SetFiltered(true);
  symbols->cbtblSymbols.SetTag("INST_CLASS");
  SymbolsDatabase->ResetCursors(8 | 16 | 4, 0);
  EXPECT_FALSE(symbols->cbtblSymbols.Filtered());
  EXPECT_EQ(symbols->cbtblSymbols.Tag(), "SYMBOL_ID");
  EXPECT_EQ(symbols->cbtblFuturesRoot.Tag(), "ROOTSYMBOL");
  SymbolsDatabase->ResetCursors(4, 2);
  EXPECT_EQ(symbols->cbtblExchanges.Tag(), "CODE");
  symbols->cbtblSymbols.SetTag("INST_CLASS");
  SymbolsDatabase->ClearTable(3);
  EXPECT_EQ(symbols->cbtblSymbols.Tag(), "SYMBOL_ID");
  EXPECT_EQ(Rows(symbols->cbtblSymbols), 4u);
}

// ---------------------------------------------------------------------------
// Tree rows and selections

class SymbolsTreeTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    ASSERT_TRUE(symbols->EnsureOpen());
  }
  void AddRoot(const std::string& root, const std::string& group, const std::string& cls, const std::string& exch) {
    TFuturesInfo info;
    info.RootSymbol = root;
    info.Exchange = exch;
    info.Group = group;
    info.Class = cls;
    SymbolsDatabase->AddFuturesRoot(info);
  }
  void AddOptionRow(const std::string& symbol, const std::string& root, int secType, double strike, TDateTime expiry) {
    TCBTable& t = symbols->cbtblSymbols;
    t.Append();
    t.FieldByName("SYMBOL_ID").SetAsString(symbol);
    t.FieldByName("EXCH_CODE").SetAsString("ASX");
    t.FieldByName("OCCURRENCE").SetAsInteger(DayNumber(expiry));
    t.FieldByName("INSTRUMENT").SetAsString("Option");
    t.FieldByName("DESC").SetAsString(symbol);
    t.FieldByName("EXP_DATE").SetAsDateTime(expiry);
    t.FieldByName("ROOT_SYM").SetAsString(root);
    t.FieldByName("SEC_TYPE").SetAsInteger(secType);
    t.FieldByName("STRIKE").SetAsFloat(strike);
    t.Post();
  }
  TInstData Kind(const std::string& instrument) {
    TInstDataList* kinds = MainDatabase->InstDataList();
    return *kinds->GetInstData(kinds->IndexOfInstrument(instrument));
  }
  static std::vector<std::string> Symbols(const std::vector<std::unique_ptr<TTreeData>>& rows) {
    std::vector<std::string> s;
    for (const auto& r : rows) s.push_back(r->Symbol.Symbol);
    return s;
  }
};

TEST_F(SymbolsTreeTest, OptionRowsGroupByUnderlyingTypeStrikeAndExpiry) {
  const TDateTime d = Today();
  AddOptionRow("B4", "BHP;ASX;1", 91, 30, d + 30);
  AddOptionRow("B1", "BHP;ASX;1", 90, 40, d + 60);
  AddOptionRow("B2", "BHP;ASX;1", 90, 30, d + 60);
  AddOptionRow("B3", "BHP;ASX;1", 90, 30, d + 30);
  AddOptionRow("A1", "ANZ;ASX;1", 91, 10, d + 30);
  AddOptionRow("X1", "BHP;ASX;1", 90, 10, d - 1);  // expired
  std::vector<std::unique_ptr<TTreeData>> rows;
  SymbolsDatabase->GetTreeRows(rows, false, Kind("Option"));
  EXPECT_EQ(Symbols(rows), (std::vector<std::string>{"A1", "B3", "B2", "B1", "B4"}));
  EXPECT_EQ(rows[1]->Underlying.Symbol, "BHP");
  EXPECT_EQ(rows[1]->SecurityType, 90);
  EXPECT_EQ(rows[1]->Instrument, "Option");
  EXPECT_EQ(rows[1]->ImageIndex, Kind("Option").ImageIndex);
}

TEST_F(SymbolsTreeTest, RootModeOrdersByGroupClassAndDescription) {
  AddRoot("AP", "Index", "Australian", "SFE");
  AddRoot("YT", "Interest", "Bonds", "SFE");
  AddLocal({"YTH4", "SFE", 1, "Future", "b 3 year", 0, 0, "YT;SFE;1"});
  AddLocal({"APH4", "SFE", 1, "Future", "z spi", 0, 0, "AP;SFE;1"});
  AddLocal({"APM4", "SFE", 1, "Future", "a spi", 0, 0, "AP;SFE;1"});
  AddLocal({"ZZH4", "SFE", 1, "Future", "lost root", 0, 0, "ZZ;SFE;1"});
  std::vector<std::unique_ptr<TTreeData>> rows;
  SymbolsDatabase->GetTreeRows(rows, true, Kind("Future"));
  EXPECT_EQ(Symbols(rows), (std::vector<std::string>{"APM4", "APH4", "YTH4", "ZZH4"}));
  EXPECT_EQ(rows[0]->SubClass, "Index");
  EXPECT_EQ(rows[0]->Class, "Australian");
  EXPECT_EQ(rows[3]->Class, "Undefined");
  EXPECT_EQ(rows[3]->SubClass, "Undefined");

  // Class mode keeps the tag order (instrument, class, sub-class, symbol).
  rows.clear();
  AddLocal({"WPL", "ASX", 1, "Stock", "Woodside", 0, 0, "", "Oil", "Energy"});
  AddLocal({"BHP", "ASX", 1, "Stock", "BHP", 0, 0, "", "Mining", "Materials"});
  AddLocal({"STO", "ASX", 1, "Stock", "Santos", 0, 0, "", "Gas", "Energy"});
  SymbolsDatabase->GetTreeRows(rows, false, Kind("Stock"));
  EXPECT_EQ(Symbols(rows), (std::vector<std::string>{"STO", "WPL", "BHP"}));
  EXPECT_EQ(rows[0]->SubClass, "Gas");
}

TEST_F(SymbolsTreeTest, TreeDataOfOneSymbol) {
  AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group", 300, 0, "", "Mining", "Materials"});
  AddRemote({"RIO", "ASX", 2, "Stock", "Rio", 0, 0, "RT;LSE;1"});
  TTreeData data;
  ASSERT_TRUE(SymbolsDatabase->GetSymbolTreeData(Rec("bhp", "ASX", 1), data));
  EXPECT_EQ(data.Symbol.Symbol, "BHP");
  EXPECT_EQ(data.ClassId, 300);
  EXPECT_EQ(data.Class, "Unknown");
  EXPECT_EQ(data.SubClass, "Unknown");
  EXPECT_EQ(data.ImageIndex, -1);
  ASSERT_TRUE(SymbolsDatabase->GetSymbolTreeData(Rec("rio", "ASX", 2), data));
  EXPECT_EQ(data.Symbol.Symbol, "rio");  // the record itself
  EXPECT_EQ(data.Underlying.Symbol, "RT");
  data.Description = "kept";
  EXPECT_FALSE(SymbolsDatabase->GetSymbolTreeData(Rec("NONE", "ASX", 1), data));
  EXPECT_EQ(data.Description, "kept");
}

TEST_F(SymbolsTreeTest, PathSelections) {
  const TDateTime d = Today();
  AddRoot("AP", "Index", "Australian", "SFE");
  AddLocal({"BHP", "ASX", 1, "Stock", "BHP", 0, 0, "", "Mining", "Materials"});
  AddLocal({"WPL", "ASX", 1, "Stock", "Woodside", 0, 0, "", "Oil", "Energy"});
  AddLocal({"OLD", "ASX", 1, "Stock", "Gone", 0, d - 1, "", "Oil", "Energy"});
  AddLocal({"NAB", "NZX", 1, "Stock", "NZ", 0, 0, "", "Banks", "Finance"});
  AddLocal({"APH4", "SFE", 1, "Future", "spi", 0, d + 50, "AP;SFE;1"});
  AddLocal({"ZZH4", "SFE", 1, "Future", "lost root", 0, d + 50, "ZZ;SFE;1"});
  AddLocal({"BHPC", "ASX", DayNumber(d + 20), "Option", "call", 0, d + 20, "BHP;ASX;1"});

  TSymbolList result;
  SymbolsDatabase->GetSymbolsByPath(result, nullptr, {"All"}, {"stocks\\asx\\energy"}, 0);
  EXPECT_EQ(Keys(result), (std::vector<std::string>{"APH4;SFE;1", "BHP;ASX;1", "BHPC;ASX;" + std::to_string(DayNumber(d + 20)),
                                                    "NAB;NZX;1", "ZZH4;SFE;1"}));

  result.Clear();
  SymbolsDatabase->GetSymbolsByPath(result, nullptr, {"futures\\index"}, {}, 0);
  EXPECT_EQ(Keys(result), std::vector<std::string>{"APH4;SFE;1"});

  // The existing list's rows come back whatever their path or expiry.
  TSymbolList existing;
  existing.Add(std::make_unique<TSymbolData>("OLD", "ASX", 1, "", ""));
  result.Clear();
  SymbolsDatabase->GetSymbolsByPath(result, &existing, {"Stocks\\NZX"}, {}, 0);
  EXPECT_EQ(Keys(result), (std::vector<std::string>{"NAB;NZX;1", "OLD;ASX;1"}));
  // As of a day before it expired, OLD is selected by path too.
  result.Clear();
  SymbolsDatabase->GetSymbolsByPath(result, nullptr, {"STOCKS\\ASX\\ENERGY"}, {}, d - 2);
  EXPECT_EQ(Keys(result), (std::vector<std::string>{"OLD;ASX;1", "WPL;ASX;1"}));

  // The option-aware path: plural name, exchange and the underlying's symbol.
  result.Clear();
  SymbolsDatabase->GetSymbolsByPathEx(result, nullptr, {"Options\\ASX\\BHP"}, 0);
  ASSERT_EQ(result.Count(), 1);
  EXPECT_EQ(result.GetItem(0)->Symbol, "BHPC");
  EXPECT_EQ(result.GetItem(0)->Instrument, "Option");
  result.Clear();
  SymbolsDatabase->GetSymbolsByPathEx(result, &existing, {}, 0);
  EXPECT_EQ(Keys(result), std::vector<std::string>{"OLD;ASX;1"});
}

TEST_F(SymbolsTreeTest, SearchGroupsAndCountries) {
  AddExchange("ASX", "Australia");
  AddExchange("NZX", "New Zealand");
  SymbolsDatabase->ReloadExchanges();

  AddLocal({"BHP", "ASX", 1, "Stock", "", 300});
  AddLocal({"WPL", "ASX", 1, "Stock", "", 301});
  AddLocal({"CBA", "ASX", 1, "Stock", "", 302, Today() - 5});
  AddLocal({"AIR", "NZX", 1, "Stock", "", 300});
  AddLocal({"BHPC", "ASX", 1, "Option", "", 300});
  AddRemote({"RIO", "ASX", 1, "Stock", "", 300});

  TSearchGroupList groups;
  AddSearchGroup(groups, "Equity", "australia", "300,302");
  AddSearchGroup(groups, "Stock", "Australia");

  const std::int32_t asOf = DayNumber(Today());
  TSymbolListEx result;
  SymbolsDatabase->GetSymbolsForSearchGroupsEx(groups, asOf, result);
  EXPECT_EQ(Keys(result), (std::vector<std::string>{"BHP;ASX;1", "RIO;ASX;1", "BHP;ASX;1", "WPL;ASX;1", "RIO;ASX;1"}));
  EXPECT_EQ(result.GetItem(0)->Instrument, "Stock");
  EXPECT_FALSE(symbols->cbtblSymbols.Filtered());

  TSymbolList plain;
  SymbolsDatabase->GetSymbolsForSearchGroups(plain, groups, asOf - 10);
  EXPECT_EQ(plain.Count(), 7);  // CBA had not expired yet

  // Quotes in a group's texts stay inside the constant.
  TSearchGroupList odd;
  AddSearchGroup(odd, "Stock' .OR. INSTRUMENT<>'", "Australia", "300) .OR. (CLASS_ID>0");
  EXPECT_EQ(odd.GetItem(0)->GetFilter(asOf).find("CLASS_ID>0"), std::string::npos);
  TSymbolListEx none;
  SymbolsDatabase->GetSymbolsForSearchGroupsEx(odd, asOf, none);
  EXPECT_EQ(none.Count(), 0);

  EXPECT_EQ(SymbolsDatabase->IndexOfSymbolInCountry(result, "New Zealand"), -1);
  TSymbolListEx mixed;
  mixed.Add(std::make_unique<TSymbolDataEx>("X", "LSE", 1, "Stock", ""));
  mixed.Add(std::make_unique<TSymbolDataEx>("AIR", "NZX", 1, "Stock", ""));
  EXPECT_EQ(SymbolsDatabase->IndexOfSymbolInCountry(mixed, "new zealand"), 1);
}

TEST(SearchGroupFilter, Form) {
  TSearchGroup g;
  g.Instrument = "Equity";
  g.ClassIds = "141, 155";
  EXPECT_EQ(g.GetFilter(DayNumber(EncodeDate(2024, 1, 15))),
            "INSTRUMENT='Stock' .AND. ((DTOS(EXP_DATE)>='20240115') .OR. (DTOS(EXP_DATE)='        ')) .AND. "
            "((CLASS_ID=141) .OR. (CLASS_ID=155))");
  g.ClassIds = "";
  g.Instrument = "Future";
  EXPECT_EQ(g.GetFilter(0),
            "INSTRUMENT='Future' .AND. ((DTOS(EXP_DATE)>='        ') .OR. (DTOS(EXP_DATE)='        '))");
}

}  // namespace
}  // namespace mivo::test
