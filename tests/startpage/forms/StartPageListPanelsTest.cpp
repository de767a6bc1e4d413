// The chart pages and quote lists panels of the panel start page, opened
// with the page from the frame's command: what they list and what a double
// click opens, and the boxes without rows or without a focused row.
#include <QTest>
#include <QTreeWidget>

#include <fstream>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "online/PrecomputedLists.h"
#include "scanner/forms/PrecomputedScansWindow.h"
#include "startpage/forms/FramePrecomputedResults.h"
#include "startpage/forms/StartPageListPanels.h"
#include "startpage/forms/StartPagePrecomputedPanel.h"
#include "tests/support/WhenModal.h"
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
    StartPagePanelClasses().erase("StartPagePrecomputed");
    TGlobalForms::UnregisterWindowClass("Precomputed Scans");
    TFramePrecomputedResults::ChosenMarketsOf = nullptr;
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

const char* kCatalogue =
    "<Lists>"
    "<r co=\"United States\" rc=\"4\" orc=\"3\" d=\"20240304\" group=\"Momentum\" scan=\"EMA Cross\" sr_o=\"1\"/>"
    "<r co=\"United States\" rc=\"2\" orc=\"1\" d=\"20240304\" group=\"Momentum\" scan=\"Gap Up\" sr_o=\"5\"/>"
    "<r co=\"United States\" rc=\"9\" d=\"20240304\" group=\"Rankings\" scan=\"Value Rank\" sr_o=\"6\"/>"
    "<r co=\"Australia\" rc=\"7\" orc=\"5\" d=\"20240304\" group=\"Breakouts\" scan=\"Gap Up\" sr_o=\"2\"/>"
    "</Lists>";

class StartPagePrecomputedPanel : public StartPageListPanels {
protected:
  void SetUp() override {
    StartPageListPanels::SetUp();
    TFramePrecomputedResults::ChosenMarketsOf = [] {
      return std::vector<std::string>{"United States", "Japan"};
    };
    RegisterPrecomputedScansWindow();
    TCountryGroupList writer;
    writer.Folder = (dir.Path() / "PrecomputedLists/").string();
    writer.ParseCatalogue(kCatalogue);
    writer.SaveCatalogue(kCatalogue, 0);
    WriteLayout({}, "StartPagePrecomputed");
  }
  static std::vector<std::string> Tree(QTreeWidget* t) {
    std::vector<std::string> out;
    for (int g = 0; g < t->topLevelItemCount(); ++g) {
      QTreeWidgetItem* c = t->topLevelItem(g);
      out.push_back("[" + c->text(0).toStdString() + "]");
      for (int i = 0; i < c->childCount(); ++i)
        out.push_back(c->child(i)->text(0).toStdString() + " " + c->child(i)->text(1).toStdString() + " " +
                      c->child(i)->text(2).toStdString());
    }
    return out;
  }
};

TEST_F(StartPagePrecomputedPanel, FirstUseShowsTheChosenCountriesAndTheTopListsAndOpensOne) {
  TfrmStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  auto panels = PanelsOf<TfrmStartPagePrecomputed>(page);
  ASSERT_EQ(panels.size(), 1u);
  TfrmStartPagePrecomputed* p = panels[0];
  // The symbol-maintenance countries; lists of order 5 and less preselected;
  // a country the catalogue lacks has no rows.
  EXPECT_EQ(Tree(p->vstPrecomputed),
            (std::vector<std::string>{"[United States]", "EMA Cross 04 Mar 4", "Gap Up 04 Mar 2", "[Japan]"}));
  EXPECT_EQ(p->ListNames, "\"EMA Cross\",\"Gap Up\",");
  EXPECT_EQ(p->lblTitle->text().toStdString(), "Precomputed Scans");
  // A double click on a list opens it in the pre-computed scans window.
  QTreeWidgetItem* row = p->vstPrecomputed->topLevelItem(0)->child(0);
  QTest::mouseDClick(p->vstPrecomputed->viewport(), Qt::LeftButton, {}, p->vstPrecomputed->visualItemRect(row).center());
  Drain();
  auto* scans = frame->findChild<TfrmPrecomputedScans*>();
  ASSERT_NE(scans, nullptr);
  // The settings: every country once, the chosen lists ticked; optionables only.
  std::vector<std::string> countries, lists;
  OnNextModal([&](QDialog* d) {
    auto* s = static_cast<TfrmStartPagePrecomputedSettings*>(d);
    EXPECT_EQ(s->windowTitle().toStdString(), "Precomputed List Settings");
    for (int i = 0; i < s->CheckListBox1->count(); ++i)
      countries.push_back(s->CheckListBox1->item(i)->text().toStdString() +
                          (s->CheckListBox1->item(i)->checkState() == Qt::Checked ? "+" : ""));
    for (int i = 0; i < s->CheckListBox2->count(); ++i)
      lists.push_back(s->CheckListBox2->item(i)->text().toStdString() +
                      (s->CheckListBox2->item(i)->checkState() == Qt::Checked ? "+" : ""));
    s->CheckListBox1->item(0)->setCheckState(Qt::Checked);   // Australia
    s->CheckListBox2->item(0)->setCheckState(Qt::Unchecked);  // EMA Cross
    s->chkOptionablesOnly->setChecked(true);
    s->btnOK->click();
  });
  p->cxButton1->click();
  Drain();
  EXPECT_EQ(countries, (std::vector<std::string>{"Australia", "United States+"}));
  EXPECT_EQ(lists, (std::vector<std::string>{"EMA Cross+", "Gap Up+", "Value Rank"}));
  EXPECT_EQ(p->lblTitle->text().toStdString(), "Precomputed Scans (Optionables Only)");
  EXPECT_EQ(Tree(p->vstPrecomputed),
            (std::vector<std::string>{"[Australia]", "Gap Up 04 Mar 5", "[United States]", "Gap Up 04 Mar 1"}));
  const auto picture = dir.Path() / "precomputed-panel.png";
  ASSERT_TRUE(p->grab().save(QString::fromStdString(picture.string())));
  KeepPicture(picture, "startpage-precomputed-panel.png");
  // Kept under the page's one entry.
  Close(page);
  auto entry = PanelSettings();
  EXPECT_EQ(entry->ReadString("FilterCountries", ""), "Australia,\"United States\"");
  EXPECT_EQ(entry->ReadString("FilterListnames", ""), "\"Gap Up\",");
  EXPECT_TRUE(entry->ReadBoolean("OptionablesOnly", false));
}

TEST(StartPageCommaText, NamesWithBlanksCommasAndQuotesComeBack) {
  const std::vector<std::string> names = {"Australia", "United States", "A,B", "Say \"hi\""};
  EXPECT_EQ(ToCommaText(names), "Australia,\"United States\",\"A,B\",\"Say \"\"hi\"\"\"");
  EXPECT_EQ(FromCommaText(ToCommaText(names)), names);
  // An empty name after the last comma is no country.
  EXPECT_EQ(FromCommaText("Japan,"), std::vector<std::string>{"Japan"});
  EXPECT_TRUE(HoldsQuotedName("\"Gap Up\",", "Gap Up"));
  EXPECT_FALSE(HoldsQuotedName("\"Gap Up Big\",", "Gap Up"));
}

}  // namespace
}  // namespace mivo::test
