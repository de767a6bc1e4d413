#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/ChartPageUnit.h"
#include "core/ObjectFilers.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

// A program folder with a few chart pages and templates.
class ChartFiles : public ::testing::Test {
protected:
  void SetUp() override {
    program_ = dir_.Path().string() + "/";
    WriteChart("Chart Pages/Top.mcp", "BHP", "ASX", 2, "Candle");
    WriteChart("Chart Pages/Sector/Banks/CBA.daily.mcp", "CBA", "ASX", 1, "");
    WriteChart("Chart Pages/Sector/Banks/Second.MCP", "CBA", "ASX", 1, "");
    test::WriteFileBytes(dir_ / "Chart Pages/Sector/notes.txt", "x");
    test::WriteFileBytes(dir_ / "Chart Pages/Sector/Plain.mcp", "not a document");
    WriteChart("Chart Templates/Sector/T1.mct", "", "", 1, "Line");
  }

  void WriteChart(const std::string& relative, const std::string& symbol, const std::string& exchange,
                  int occurrence, const std::string& series) {
    TObjectFiler f;
    TObjectFilerObject* base = f.GetObject("Chart")->GetObject("BaseSeries");
    base->WriteString("Symbol", symbol);
    base->WriteString("Exchange", exchange);
    base->WriteInteger("Occurrence", occurrence);
    if (!series.empty()) base->WriteString("SeriesName", series);
    test::WriteFileBytes(dir_ / relative, f.SaveToBytes());
  }

  std::vector<std::string> Names(const TChartItemList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.GetItem(i)->Name);
    return names;
  }

  test::TempDir dir_;
  std::string program_;
};

TEST_F(ChartFiles, MasksAndRecursion) {
  TChartItemList list;
  CollectChartFiles(list, "mcp", program_ + "Chart Pages", true, true, program_);
  EXPECT_EQ(list.Count(), 0);
  CollectChartFiles(list, ".mcp", program_ + "Chart Pages", true, true, program_);
  const std::vector<std::string> dotted = Names(list);
  CollectChartFiles(list, "*.MCP", program_ + "Chart Pages", true, true, program_);
  EXPECT_EQ(Names(list), dotted);
  EXPECT_EQ(list.Count(), 4);
  CollectChartFiles(list, "*.mcp", program_ + "Chart Pages", true, false, program_);
  EXPECT_EQ(Names(list), std::vector<std::string>{"Top"});
  CollectChartFiles(list, "*.mcp", program_ + "Missing", false, true, program_);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(ChartFiles, LinkedFoldersAreNotFollowed) {
  std::filesystem::create_directory_symlink(dir_.Path() / "Chart Pages", dir_.Path() / "Chart Pages/Sector/Loop");
  std::filesystem::create_directory_symlink(dir_.Path() / "Chart Templates", dir_.Path() / "Chart Pages/Elsewhere");
  TChartItemList list;
  CollectChartFiles(list, "*.mcp", program_ + "Chart Pages", true, true, program_);
  EXPECT_EQ(list.Count(), 4);
}

TEST(ChartPages, StoredFileNamesWithBackslashesAreReducedToTheName) {
  test::TempDir dir;
  const std::string program = dir.Path().string();
  TObjectFiler f;
  f.SetFileType("ChartPageListingFile");
  TObjectFilerObject* list = f.GetObject("ChartPageList");
  for (const char* file : {"C:\\Charts\\old\\bhp.mcp", "plain.mcp", "/abs/x.mcp"}) {
    auto owned = std::make_unique<TObjectFilerObject>("ChartPage");
    TObjectFilerObject* page = owned.get();
    list->Objects().Add(std::move(owned));
    page->WriteString("Name", file);
    page->WriteString("Filename", file);
  }
  f.SaveToFile(program + "/ChartPages.msp");
  TChartPageList pages(program);
  pages.LoadDefault();
  std::set<std::string> names;
  for (int i = 0; i < pages.Count(); ++i) names.insert(pages.GetItem(i)->Filename);
  EXPECT_EQ(names, (std::set<std::string>{program + "/bhp.mcp", program + "/plain.mcp", program + "/x.mcp"}));
}

TEST_F(ChartFiles, ItemsKnowTheirFoldersAndSymbols) {
  test::DialogRecorder dialogs;  // the file that is no document loads as nothing
  TChartItemList list;
  CollectChartFiles(list, "*.mcp", program_ + "Chart Pages/", true, true, program_);
  CollectChartFiles(list, "*.mct", program_ + "Chart Templates", false, true, program_);

  const TChartItem* cba = list.GetItem(list.IndexOfName("cba"));
  EXPECT_EQ(cba->Name, "CBA");  // cut at the first dot
  EXPECT_EQ(cba->FileName, program_ + "Chart Pages/Sector/Banks/CBA.daily.mcp");
  EXPECT_EQ(cba->Folders, (std::vector<std::string>{"Sector", "Banks"}));
  EXPECT_EQ(cba->SeriesName, "Bar");

  const TChartItem* top = list.GetItem(list.IndexOfName("Top"));
  EXPECT_TRUE(top->Folders.empty());
  EXPECT_EQ(top->Symbol, "BHP");
  EXPECT_EQ(top->Occurrence, 2);
  EXPECT_EQ(top->SeriesName, "Candle");

  const TChartItem* plain = list.GetItem(list.IndexOfName("Plain"));
  EXPECT_EQ(plain->Occurrence, 1);
  EXPECT_EQ(plain->Symbol, "");

  EXPECT_TRUE(list.GetItem(list.IndexOfName("T1"))->Folders.empty());  // templates have none

  int count = -1;
  EXPECT_EQ(list.FindBySymbol("CBA", "ASX", 1, count), list.IndexOfName("CBA"));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(list.FindBySymbol("cba", "ASX", 1, count), -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.IndexOfFileName(program_ + "Chart Pages/top.mcp"), -1);
  EXPECT_EQ(list.GetFileNameByName("TOP"), program_ + "Chart Pages/Top.mcp");
  EXPECT_EQ(list.GetFileNameByName("none"), "");
}

TEST(ChartItems, FoldersOutsideTheChartPageFolderAndFolderFirstOrder) {
  TChartItem outside("x", "/data/charts/x.mcp", "/opt/Mivo/");
  EXPECT_EQ(outside.Folders, (std::vector<std::string>{"data", "charts"}));

  TChartItemList list;
  list.Add(std::make_unique<TChartItem>("a", "/opt/Mivo/Chart Pages/a.mcp", "/opt/Mivo"));
  list.Add(std::make_unique<TChartItem>("z", "/opt/Mivo/Chart Pages/Z/z.mcp", "/opt/Mivo"));
  list.Add(std::make_unique<TChartItem>("b", "/opt/Mivo/Chart Pages/b/b.mcp", "/opt/Mivo"));
  list.Sort(CompareChartItemsFolderFirst);
  EXPECT_EQ(list.GetItem(0)->Name, "b");
  EXPECT_EQ(list.GetItem(1)->Name, "z");
  EXPECT_EQ(list.GetItem(2)->Name, "a");
}

TEST(ChartPages, FileRoundTrip) {
  test::TempDir dir;
  const std::string program = dir.Path().string();
  TChartPageList pages(program);
  auto add = [&](const std::string& name, const std::string& description, const std::string& file, bool split) {
    auto p = std::make_unique<TChartPage>();
    p->Name = name;
    p->Description = description;
    p->Filename = file;
    p->SplitScreenFile = split;
    p->Symbol = "BHP";
    p->Exchange = "ASX";
    p->Occurrence = 3;
    p->Author = "me";
    p->DateCreated = 45000.25;
    p->Group = "Miners";
    p->BaseSeriesName = "Candle";
    p->ImageIndex = 7;
    pages.Add(std::move(p));
  };
  add("beta", "two", "/somewhere/else/b.mcp", false);
  add("Alpha", "z", "/x/a.mcs", true);
  add("alpha", "a", "/x/a2.mcp", false);
  pages.Save("ChartPages.msp");
  EXPECT_EQ(pages.GetItem(0)->Description, "a");  // sorted after saving

  TObjectFiler f;
  f.LoadFromFile(program + "/ChartPages.msp");
  EXPECT_EQ(f.FileType(), "ChartPageListingFile");
  EXPECT_EQ(f.Version(), 1.0);
  const TObjectFilerObject* list = f.GetObject("ChartPageList");
  ASSERT_EQ(list->Objects().Count(), 3);
  EXPECT_EQ(list->Objects().GetItem(0)->Name(), "ChartPage");
  EXPECT_EQ(list->Objects().GetItem(0)->ReadString("Filename", ""), "b.mcp");
  EXPECT_EQ(list->Objects().GetItem(0)->Properties().GetItem(9)->Name(), "BaseSeriesName");

  TChartPageList back(program);
  back.LoadDefault();
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.GetItem(0)->Description, "a");
  EXPECT_EQ(back.GetItem(1)->Description, "z");
  const TChartPage* b = back.GetItem(2);
  EXPECT_EQ(b->Filename, program + "/b.mcp");
  EXPECT_EQ(b->Occurrence, 3);
  EXPECT_EQ(b->DateCreated, 45000.25);
  EXPECT_EQ(b->Group, "Miners");
  EXPECT_EQ(b->BaseSeriesName, "Candle");
  EXPECT_EQ(b->ImageIndex, 7);
  EXPECT_TRUE(back.GetItem(1)->SplitScreenFile);
}

TEST(ChartPages, DefaultsAndForeignChildren) {
  test::TempDir dir;
  TObjectFiler f;
  TObjectFilerObject* list = f.GetObject("ChartPageList");
  list->GetObject("ChartPage")->WriteBoolean("SplitScreenFile", true);
  auto plain = std::make_unique<TObjectFilerObject>("CHARTPAGE");
  plain->WriteString("Name", "b");
  list->Objects().Add(std::move(plain));
  list->GetObject("Other")->WriteString("Name", "ignored");
  f.SaveToFile((dir / "Pages.msp").string());

  TChartPageList pages(dir.Path().string());
  pages.Load("Pages.msp");
  ASSERT_EQ(pages.Count(), 2);
  EXPECT_EQ(pages.GetItem(0)->ImageIndex, 105);
  EXPECT_EQ(pages.GetItem(0)->Occurrence, 1);
  EXPECT_EQ(pages.GetItem(0)->BaseSeriesName, "Bar");
  EXPECT_EQ(pages.GetItem(0)->DateCreated, Today());
  EXPECT_EQ(pages.GetItem(1)->ImageIndex, 0);

  pages.Load("missing.msp");
  EXPECT_EQ(pages.Count(), 0);
}

TEST(PrintSetups, FileRoundTripAndDefaults) {
  test::TempDir dir;
  TWallChartPrintSetupList setups(dir.Path().string());
  auto s = std::make_unique<TWallChartPrintSetup>();
  s->Name = "A0 wall";
  s->PrinterIndex = 2;
  s->GrayScale = true;
  s->Orientation = 0;
  s->PaperSize = 9;
  s->PaperHeight = 118.9;
  s->PaperHeightCM = true;
  s->StartDate = 40000;
  s->EndDate = 41000.5;
  s->BottomOfChart = -3.25;
  s->BarsPerUnit = 5;
  s->PointSize = 0.5;
  s->MinorUnits = 4;
  s->OverlapBars = true;
  s->BarsOverlap = 12;
  s->DecimalPlaces = 3;
  s->GridStyle = 0;
  setups.Add(std::move(s));
  setups.Save();

  TObjectFiler f;
  f.LoadFromFile((dir / "PrintSetups.msp").string());
  EXPECT_EQ(f.FileType(), "WallChartPrintSetups");
  const TObjectFilerObject* o = f.GetObject("WallChartPrintSetupList")->GetObject("WallChartPrintSetup");
  ASSERT_EQ(o->Properties().Count(), 27);
  EXPECT_EQ(o->Properties().GetItem(5)->Name(), "Orientation");
  EXPECT_EQ(o->Properties().GetItem(5)->Kind(), pkInteger);
  EXPECT_EQ(o->Properties().GetItem(26)->Name(), "GridStyle");

  TWallChartPrintSetupList back(dir.Path().string());
  back.Load();
  back.Load();  // appends
  ASSERT_EQ(back.Count(), 2);
  const TWallChartPrintSetup* b = back.GetItem(1);
  EXPECT_EQ(b->Name, "A0 wall");
  EXPECT_EQ(b->PrinterIndex, 2);
  EXPECT_TRUE(b->GrayScale);
  EXPECT_EQ(b->Orientation, 0);
  EXPECT_EQ(b->PaperSize, 9);
  EXPECT_EQ(b->PaperHeight, 118.9);
  EXPECT_TRUE(b->PaperHeightCM);
  EXPECT_EQ(b->EndDate, 41000.5);
  EXPECT_EQ(b->BottomOfChart, -3.25);
  EXPECT_EQ(b->PointSize, 0.5);
  EXPECT_EQ(b->BarsOverlap, 12);
  EXPECT_EQ(b->DecimalPlaces, 3);
  EXPECT_EQ(b->GridStyle, 0);

  // Missing values read with their defaults.
  TObjectFiler bare;
  bare.GetObject("WallChartPrintSetupList")->GetObject("wallchartprintsetup")->WriteString("Name", "bare");
  bare.SaveToFile((dir / "PrintSetups.msp").string());
  TWallChartPrintSetupList defaults(dir.Path().string());
  defaults.Load();
  ASSERT_EQ(defaults.Count(), 1);
  EXPECT_EQ(defaults.GetItem(0)->PointSize, 1.0);
  EXPECT_EQ(defaults.GetItem(0)->DecimalPlaces, 2);
  EXPECT_EQ(defaults.GetItem(0)->Orientation, 1);
  EXPECT_EQ(defaults.GetItem(0)->GridStyle, 1);
}

}  // namespace
}  // namespace mivo
