// The symbol tree's page groups over a temporary program folder: the quote
// lists of the catalogue with the symbols the symbols database knows, the
// chart pages under their folders, page files written and read back, and
// the cache operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Exception.h"
#include "core/ObjectFilers.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/DefaultDatabaseUnit.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/watchlists/QuoteListFile.h"
#include "watchlists/SymbolTreeUnit.h"
#include "watchlists/UserFileCatalogue.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class SymbolTree : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    RegisterUserFileCatalogues();
    SymbolTreeFolderCache().clear();
    WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  }
  void TearDown() override {
    SymbolTreeFolderCache().clear();
    PriceDataFixture::TearDown();
  }
  void WriteList(const std::string& name, const std::vector<std::string>& symbols) {
    fs::create_directories(dir.Path() / "Quote Lists");
    WriteQuoteListFile((dir.Path() / "Quote Lists" / (name + ".mql")).string(), {{"Main", symbols}});
  }
  void WriteChartPage(const std::string& relative, const std::string& symbol) {
    TObjectFiler f;
    f.SetFileType("Chart Page");
    f.SetVersion(1.0);
    TObjectFilerObject* base = f.GetObject("Chart")->GetObject("BaseSeries");
    base->WriteString("Symbol", symbol);
    base->WriteString("Exchange", "ASX");
    base->WriteInteger("Occurrence", 1);
    fs::create_directories((dir.Path() / "Chart Pages" / relative).parent_path());
    f.SaveToFile((dir.Path() / "Chart Pages" / relative).string());
  }
  static std::vector<std::string> Captions(const std::vector<TSymbolTreeNode>& nodes) {
    std::vector<std::string> out;
    for (const TSymbolTreeNode& n : nodes) out.push_back(n.Caption);
    return out;
  }
};

TEST_F(SymbolTree, QuotePagesListTheKnownSymbolsOfEveryQuoteListSorted) {
  AddSymbolRow("WBC", "ASX", "Westpac");
  AddSymbolRow("CBA", "ASX", "Commonwealth Bank");
  WriteList("Banks", {"WBC", "CBA", "ZZZ"});
  WriteList("Unknown", {"QQQ"});
  const struct {
    int mode;
    std::vector<std::string> banks;
  } modes[] = {{0, {"Commonwealth Bank", "Westpac"}},
               {1, {"CBA", "WBC"}},
               {2, {"CBA - Commonwealth Bank", "WBC - Westpac"}}};
  for (const auto& m : modes) {
    const std::vector<TSymbolTreeNode> tree = TSymbolTreeFunctions::FillQuotePagesTree(m.mode);
    ASSERT_EQ(Captions(tree), (std::vector<std::string>{"Banks", "Unknown"})) << m.mode;
    EXPECT_EQ(Captions(tree[0].Children), m.banks) << m.mode;
    // A list none of whose symbols are known shows without rows.
    EXPECT_TRUE(tree[1].Children.empty());
    ASSERT_TRUE(tree[0].Children[0].Data);
    EXPECT_TRUE(tree[0].Children[0].Data->IsSymbol);
    EXPECT_EQ(tree[0].Children[0].Data->Symbol.Symbol, "CBA");
    EXPECT_EQ(tree[0].Children[0].Data->Symbol.Instrument, "Stock");
  }
}

TEST_F(SymbolTree, ChartPagesSitUnderOneNodePerFolderLevel) {
  WriteChartPage("Intraday/Tech/BHP.mcp", "BHP");
  WriteChartPage("Intraday/Tech/RIO.mcp", "RIO");
  WriteChartPage("Top.mcp", "NAB");
  const std::vector<TSymbolTreeNode> tree = TSymbolTreeFunctions::FillChartPagesTree();
  ASSERT_EQ(Captions(tree), (std::vector<std::string>{"Intraday", "Top"}));
  EXPECT_EQ(tree[0].ImageIndex, 0);
  ASSERT_EQ(Captions(tree[0].Children), std::vector<std::string>{"Tech"});
  const TSymbolTreeNode& tech = tree[0].Children[0];
  EXPECT_EQ(Captions(tech.Children), (std::vector<std::string>{"BHP", "RIO"}));
  ASSERT_TRUE(tech.Children[1].Data);
  EXPECT_TRUE(tech.Children[1].Data->IsChartPage);
  EXPECT_EQ(tech.Children[1].ImageIndex, 1);
  EXPECT_EQ(tech.Children[1].Data->Symbol.Symbol, "RIO");
  EXPECT_EQ(fs::path(tech.Children[1].Data->PageFile).filename(), "RIO.mcp");
}

TEST_F(SymbolTree, APageFileKeepsTheNodeDataAndTheCacheDropsOnlyItsOwn) {
  std::vector<TSymbolTreeNode> tree(2);
  tree[0].Caption = "Stocks";
  tree[0].ImageIndex = 3;
  TSymbolTreeNode bhp{"BHP - BHP Group", 5, std::make_shared<TInstrumentData>(), {}};
  bhp.Data->Text1 = "one";
  bhp.Data->InstrumentGroup = "Stocks";
  bhp.Data->Number1 = -7;
  bhp.Data->Text2 = "two";
  bhp.Data->Text3 = "three";
  bhp.Data->Text4 = "four";
  bhp.Data->IsSymbol = true;
  bhp.Data->Symbol.Symbol = "BHP";
  bhp.Data->Symbol.Exchange = "ASX";
  bhp.Data->Symbol.Occurrence = 2;
  bhp.Data->PageName = "page";
  bhp.Data->PageFile = "C:\\pages\\x.mcp";
  tree[0].Children.push_back(bhp);
  tree[1].Caption = "Empty";
  GlobalProperties()->SymbolsFolder = (dir.Path() / "Symbols").string() + "/";
  fs::create_directories(dir.Path() / "Symbols" / "sub");
  const fs::path page = dir.Path() / "Symbols" / "st_Stocks.dat";
  TSymbolTreeFunctions::SavePageFile(page, tree);
  const std::vector<TSymbolTreeNode> back = TSymbolTreeFunctions::LoadPageFile(page);
  ASSERT_EQ(Captions(back), (std::vector<std::string>{"Stocks", "Empty"}));
  EXPECT_EQ(back[0].ImageIndex, 3);
  EXPECT_FALSE(back[0].Data);
  ASSERT_EQ(back[0].Children.size(), 1u);
  const TInstrumentData& d = *back[0].Children[0].Data;
  EXPECT_EQ(back[0].Children[0].Caption, "BHP - BHP Group");
  EXPECT_EQ(back[0].Children[0].ImageIndex, 5);
  EXPECT_EQ(d.Text1, "one");
  EXPECT_EQ(d.InstrumentGroup, "Stocks");
  EXPECT_EQ(d.Number1, -7);
  EXPECT_EQ(d.Text2 + d.Text3 + d.Text4, "twothreefour");
  EXPECT_TRUE(d.IsSymbol);
  EXPECT_EQ(d.Symbol.Symbol + d.Symbol.Exchange, "BHPASX");
  EXPECT_EQ(d.Symbol.Occurrence, 2);
  EXPECT_FALSE(d.IsChartPage);
  EXPECT_EQ(d.PageName, "page");
  EXPECT_EQ(d.PageFile, "C:\\pages\\x.mcp");
  EXPECT_TRUE(d.Instrument.empty());  // not among the stored fields

  // A file that is not a page file, or cut short, is refused.
  { std::ofstream(dir.Path() / "Symbols" / "st_bad.dat") << "junk"; }
  EXPECT_THROW(TSymbolTreeFunctions::LoadPageFile(dir.Path() / "Symbols" / "st_bad.dat"), EReadError);
  std::string bytes;
  {
    std::ifstream in(page, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  { std::ofstream(dir.Path() / "Symbols" / "st_cut.dat", std::ios::binary) << bytes.substr(0, bytes.size() / 2); }
  EXPECT_THROW(TSymbolTreeFunctions::LoadPageFile(dir.Path() / "Symbols" / "st_cut.dat"), EReadError);

  // Clearing the page names: the last entry of that name only.
  struct TBuilt : TSymbolTreeCacheObject {};
  auto& cache = SymbolTreeFolderCache();
  for (const char* name : {"Quote Pages", "Stocks", "Quote Pages"}) cache.emplace_back(name, std::make_unique<TBuilt>());
  TSymbolTreeFunctions::ClearChartPagesTreeCache();
  EXPECT_EQ(cache.size(), 3u);
  TSymbolTreeFunctions::ClearQuotePagesTreeCache();
  ASSERT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache[0].first, "Quote Pages");
  EXPECT_EQ(cache[1].first, "Stocks");

  // The whole cache and the page files of the symbols folder, nothing else.
  for (const char* other : {"sub/st_Deep.dat", "st_Stocks.txt", "Symbols.dat"})
    std::ofstream(dir.Path() / "Symbols" / other) << "x";
  TSymbolTreeFunctions::ClearSymbolTreeCache();
  EXPECT_TRUE(cache.empty());
  EXPECT_FALSE(fs::exists(page));
  EXPECT_FALSE(fs::exists(dir.Path() / "Symbols" / "st_bad.dat"));
  for (const char* other : {"sub/st_Deep.dat", "st_Stocks.txt", "Symbols.dat"})
    EXPECT_TRUE(fs::exists(dir.Path() / "Symbols" / other)) << other;
}

}  // namespace
}  // namespace mivo::test
