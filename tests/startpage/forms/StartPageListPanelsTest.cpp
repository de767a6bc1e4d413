// The chart pages and quote lists panels of the panel start page, opened
// with the page from the frame's command: what they list and what a double
// click opens, and the boxes without rows or without a focused row.
#include <QTest>
#include <QTreeWidget>

#include <fstream>

#include "startpage/forms/StartPageListPanels.h"
#include "tests/startpage/forms/StartPageFixture.h"

namespace mivo::test {
namespace {

inline constexpr char kSpSplit[] = "Split Screen", kSpQuoteList[] = "Quote List";

class StartPageListPanels : public StartPageFixture {
protected:
  void SetUp() override {
    StartPageFixture::SetUp();
    RegisterStartPageListPanels();
    TGlobalForms::RegisterWindowClass(kSpSplit, FormClassOf<TRecordingWindow<kSpSplit>>("TfrmSplitScreen"));
    TGlobalForms::RegisterWindowClass(kSpQuoteList, FormClassOf<TRecordingWindow<kSpQuoteList>>("TfrmWatchList"));
  }
  void TearDown() override {
    for (const char* c : {kSpSplit, kSpQuoteList}) TGlobalForms::UnregisterWindowClass(c);
    StartPagePanelClasses().erase("StartPageChartPages");
    StartPagePanelClasses().erase("StartPageQuotePages");
    StartPageFixture::TearDown();
  }
  static std::vector<std::string> Rows(QTreeWidget* t) {
    std::vector<std::string> out;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
      out.push_back(t->topLevelItem(i)->text(0).toStdString() + " " +
                    std::to_string(t->topLevelItem(i)->data(0, Qt::UserRole).toInt()) +
                    (t->topLevelItem(i)->text(1).isEmpty() ? " -" : " dated"));
    return out;
  }
  static void DoubleClick(QTreeWidget* t, int row) {
    t->setCurrentItem(nullptr);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(row)).center());
  }
};

TEST_F(StartPageListPanels, ChartPagesFromSubFoldersAndSplitScreensOpenWhereTheyBelong) {
  const auto pages = dir.Path() / "Chart Pages";
  WriteChartPage(pages / "Banks" / "NAB Daily.mcp", "NAB");
  WriteChartPage(pages / "Miners" / "NAB Daily.mcp", "NAB");
  WriteChartPage(pages / "BHP Weekly.mcp", "BHP");
  std::filesystem::create_directories(pages);
  std::ofstream(pages / "Miners.mcs") << "split";
  TfrmStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  auto panels = PanelsOf<TfrmStartPageChartPages>(page);
  ASSERT_EQ(panels.size(), 1u);
  QTreeWidget* t = panels[0]->vstChartPages;
  ASSERT_EQ(t->topLevelItemCount(), 4);
  std::vector<std::string> rows = Rows(t);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"BHP Weekly 101 dated", "Miners 208 dated", "NAB Daily 101 dated",
                                            "NAB Daily 101 dated"}));
  // Nothing focused yet: a box asks for a choice.
  t->setCurrentItem(nullptr);
  panels[0]->OpenFocused();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Please select the Chart Page you wish to Open.");
  Opened().clear();
  for (int i = 0; i < t->topLevelItemCount(); ++i) {
    DoubleClick(t, i);
    Drain();
  }
  std::vector<std::string> opened = TakeOpened();
  std::sort(opened.begin(), opened.end());
  // The two pages of one name open the first entry of that name, twice.
  const std::string first = panels[0]->Files.GetItem(panels[0]->Files.IndexOfName("NAB Daily"))->FileName;
  EXPECT_EQ(opened, (std::vector<std::string>{"Chart file BHP Weekly.mcp", "Chart file NAB Daily.mcp",
                                              "Chart file NAB Daily.mcp", "Split Screen file Miners.mcs"}));
  EXPECT_NE(first.find("NAB Daily"), std::string::npos);
}

TEST_F(StartPageListPanels, QuoteListsOpenInTheQuoteListWindowAndAnEmptyPanelSaysSo) {
  TfrmStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  auto lists = PanelsOf<TftmStartPageQuotePages>(page);
  ASSERT_EQ(lists.size(), 1u);
  QTreeWidget* t = lists[0]->vstWatchLists;
  ASSERT_EQ(t->topLevelItemCount(), 2);
  EXPECT_EQ(t->topLevelItem(0)->data(0, Qt::UserRole).toInt(), kQuoteListImage);
  Opened().clear();
  DoubleClick(t, 1);
  const std::vector<std::string> opened = TakeOpened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "Quote List file " + t->topLevelItem(1)->text(0).toStdString() + ".mql");
  t->setCurrentItem(nullptr);
  lists[0]->OpenFocused();
  EXPECT_EQ(messages.back(), "Please select the Quote List you wish to Open.");
  // No chart pages at all.
  auto charts = PanelsOf<TfrmStartPageChartPages>(page);
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0]->vstChartPages->topLevelItemCount(), 0);
  charts[0]->OpenFocused();
  EXPECT_EQ(messages.back(), "There are no Chart Pages to Open.");
  // The panel's height is kept under its key.
  Close(page);
  EXPECT_GT(PanelSettings()->ReadInteger("pnlQuotePageListHeight", 0), 0);
}

}  // namespace
}  // namespace mivo::test
