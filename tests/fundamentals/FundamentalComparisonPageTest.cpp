// The company comparison page against a symbols table and a fundamentals
// database: symbols from "Enter Symbol" and from a saved scan result
// ("Market Scan Results"), requested ones completed when written.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <fstream>

#include "core/RemoteData.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/forms/frameFundamentalComparison.h"
#include "fundamentals/forms/frameFundamentalCriteria.h"
#include "scanner/ScannerResults.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/fundamentals/FundamentalsRouter.h"
#include "tests/fundamentals/StocksFixture.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class ComparisonPage : public StocksFixture {
protected:
  void SetUp() override {
    StocksFixture::SetUp();
    data.SetSymbol(Rec("BHP"));
    page.SetData(&data);
    page.resize(900, 500);
    page.show();
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    for (int i = 0; i < page.Symbols()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* r = page.Symbols()->topLevelItem(i);
      out.push_back(r->text(0).toStdString() + "|" + r->text(1).toStdString() + "|" + r->text(2).toStdString());
    }
    return out;
  }
  // "Add" with the symbol typed into "Enter Symbol".
  void Add(const std::string& Symbol) {
    AnswerEnterSymbol(Symbol);
    page.findChild<QPushButton*>("btnAddSymbol")->click();
  }
  TFundamentalData data;
  TFundamentalComparisonPage page;
};

TEST_F(ComparisonPage, OfflineSymbolsNeedTheirIssuer) {
  page.FillComparisonLists(Rec("BHP"));
  EXPECT_EQ(Listed(), std::vector<std::string>{"BHP|BHP GROUP|10"});
  // The items: "Earnings per Share" (2180) ticked at the start.
  ASSERT_EQ(page.Items()->topLevelItemCount(), 2);
  EXPECT_EQ(page.Items()->topLevelItem(0)->text(1), "Earnings per Share");
  EXPECT_EQ(page.Items()->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(page.Items()->topLevelItem(1)->checkState(0), Qt::Unchecked);
  page.RefreshComparison();
  EXPECT_EQ(page.Sheet()->Grid()->model()->rowCount(), 1);
  EXPECT_EQ(page.Sheet()->ComparisonItems(), std::vector<int>{2180});
  // Offline without an issuer: the message, nothing added.
  Add("NEW");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().rfind("Selected symbol can not be added to comparison sheet.", 0), 0u);
  EXPECT_EQ(Listed().size(), 1u);
  // Listed already (any case): nothing changes.
  messages.clear();
  Add("bhp");
  EXPECT_EQ(Listed().size(), 1u);
  Add("RIO");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"BHP|BHP GROUP|10", "RIO|RIO TINTO|20"}));
  EXPECT_EQ(page.Sheet()->ComparisonIssuers(), (std::vector<int>{10, 20}));
  KeepWidgetPicture(page, "comparison-page.png");
  // Remove: without a selection it says so; with one, after the question.
  page.Symbols()->clearSelection();
  messages.clear();
  page.findChild<QPushButton*>("btnRemoveSymbol")->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Please, select a symbol you want to remove from the list.");
  page.Symbols()->topLevelItem(0)->setSelected(true);
  answer = mrOk;
  page.findChild<QPushButton*>("btnRemoveSymbol")->click();
  EXPECT_EQ(messages.back(), "Delete selected symbol(s)?");
  EXPECT_EQ(Listed(), std::vector<std::string>{"RIO|RIO TINTO|20"});
  // Clear All unticks every item after the question.
  page.findChild<QPushButton*>("btnClearAll")->click();
  EXPECT_EQ(messages.back(), "Are you sure you want to clear the comparison sheet?");
  EXPECT_EQ(page.Items()->topLevelItem(0)->checkState(0), Qt::Unchecked);
}

TEST_F(ComparisonPage, OnlineMissingDataIsRequestedAndCompletedWhenWritten) {
  UseFundamentalsRouter online;
  FundamentalsRouter* router = online.router;
  page.FillComparisonLists(Rec("BHP"));
  Add("NEW");
  ASSERT_NE(router, nullptr);
  EXPECT_EQ(router->requests.back(), "NEW 8");
  ASSERT_EQ(Listed().size(), 2u);
  EXPECT_EQ(Listed()[1], "NEW|Requesting data...|-1");
  // Another symbol's arrival leaves the row waiting.
  page.UpdateRequestedRows(Rec("RIO"));
  EXPECT_EQ(Listed()[1], "NEW|Requesting data...|-1");
  fund.Run("insert into tblSecurityIssuers values (30, 'New', 1, 'A12', 1, 'AUS', 1);"
           "insert into tblSecuritySymbols values (102, 5, 'NEW', 0, 2, 30, 'NEW', 1);");
  page.UpdateRequestedRows(Rec("NEW"));
  EXPECT_EQ(Listed()[1], "NEW|NEW CO|30");
}

TEST_F(ComparisonPage, AScanResultReplacesTheWholeList) {
  TScanerResult scan;
  for (const char* s : {"BHP", "ZZZ", "NEW"}) {
    auto row = std::make_unique<TScannerResultItem>();
    row->Symbol = s;
    row->Exchange = "ASX";
    row->Description = s;
    scan.AllRows.Add(std::move(row));
  }
  const std::string file = (dir.Path() / "Miners.msr").string();
  ASSERT_TRUE(scan.SaveToFile(file, "Miners", true));
  fund.Run("insert into tblSecurityIssuers values (30, 'New', 1, 'A12', 1, 'AUS', 1);"
           "insert into tblSecuritySymbols values (102, 5, 'NEW', 0, 2, 30, 'NEW', 1);");
  page.FillComparisonLists(Rec("RIO"));
  ASSERT_EQ(Listed(), std::vector<std::string>{"RIO|RIO TINTO|20"});
  FileDialogRecorder files;
  files.Answer({file});
  int offered = 0;
  OnNextModal([&](QDialog* d) {
    auto* tree = d->findChild<QTreeWidget*>("tlSymbols");
    offered = tree->topLevelItemCount();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setCheckState(1, Qt::Checked);
    d->findChild<QPushButton*>("btnOK")->click();
  });
  answer = mrYes;
  page.findChild<QPushButton*>("btnOpenSymbols")->click();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Select a file...");
  EXPECT_EQ(files.shown[0].filter, "Market Scan Result (*.msr)|*.msr");
  EXPECT_EQ(offered, 3);
  EXPECT_EQ(messages.back(), "The existing list of symbols will be lost. Do you wish to continue?");
  // The current symbol is gone; the unknown ZZZ is left out.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"BHP|BHP GROUP|10", "NEW|NEW CO|30"}));
  // A file that is no scan result.
  const std::string bad = (dir.Path() / "Broken.msr").string();
  std::ofstream(bad) << "not a scan result";
  files.Answer({bad});
  page.findChild<QPushButton*>("btnOpenSymbols")->click();
  EXPECT_EQ(messages.back(), "Error loading saved scan result!");
  EXPECT_EQ(Listed().size(), 2u);
}

}  // namespace
}  // namespace mivo::test
