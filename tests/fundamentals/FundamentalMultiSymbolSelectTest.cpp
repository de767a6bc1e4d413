// "Market Scan Results" over a scan result file written by the scanner.
#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "base/Dialogs.h"
#include "fundamentals/forms/FundamentalMultiSymbolSelect.h"
#include "scanner/ScannerResults.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class ScanResults : public ::testing::Test {
protected:
  void SetUp() override {
    previous = SetDialogHandler([this](const TDialogRequest& r) {
      messages.push_back(r.text);
      return TDialogAnswer{};
    });
    TScanerResult scan;
    for (int i = 0; i < 16; ++i) {
      auto row = std::make_unique<TScannerResultItem>();
      row->Symbol = std::string("S") + char('P' - i);  // written out of order
      row->Exchange = "ASX";
      row->Description = "Share " + std::to_string(i);
      scan.AllRows.Add(std::move(row));
    }
    file = (dir.Path() / "Result.msr").string();
    ASSERT_TRUE(scan.SaveToFile(file, "Test", true));
  }
  void TearDown() override { SetDialogHandler(previous); }
  // Ticks the first Count rows and presses OK.
  void Tick(TfrmFundamentalMultiSymbolSelect& d, int Count) {
    auto* tree = d.findChild<QTreeWidget*>("tlSymbols");
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      tree->topLevelItem(i)->setCheckState(1, i < Count ? Qt::Checked : Qt::Unchecked);
    d.findChild<QPushButton*>("btnOK")->click();
  }
  TempDir dir;
  std::string file;
  std::vector<std::string> messages;
  TDialogHandler previous;
};

TEST_F(ScanResults, LimitOfFifteenSymbols) {
  TfrmFundamentalMultiSymbolSelect d;
  ASSERT_TRUE(d.LoadFile(file));
  d.show();
  auto* tree = d.findChild<QTreeWidget*>("tlSymbols");
  ASSERT_EQ(tree->topLevelItemCount(), 16);
  EXPECT_EQ(tree->topLevelItem(0)->text(2), "SA");  // sorted by symbol
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
  EXPECT_EQ(tree->topLevelItem(0)->checkState(1), Qt::Unchecked);

  const struct {
    int ticked;
    const char* message;  // nullptr: the dialog closes with OK
  } cases[] = {
      {0, "Please, select at least one symbol!"},
      {16, "No more than 15 symbols can be selected at the same time!"},
      {15, nullptr},
  };
  for (const auto& c : cases) {
    messages.clear();
    d.setResult(0);
    Tick(d, c.ticked);
    if (c.message) {
      EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.ticked;
      EXPECT_NE(d.result(), QDialog::Accepted) << c.ticked;
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(d.result(), QDialog::Accepted);
      ASSERT_EQ(d.Chosen().size(), 15u);
      EXPECT_EQ(d.Chosen()[0], "SA;ASX");
    }
  }
}

TEST_F(ScanResults, DamagedFileFails) {
  const std::string bad = (dir.Path() / "Bad.msr").string();
  WriteFileBytes(bad, "not a scan result");
  TfrmFundamentalMultiSymbolSelect d;
  EXPECT_FALSE(d.LoadFile(bad));
}

}  // namespace
}  // namespace mivo::test
