// The fundamentals start page opened by the main frame's command over a
// fixture catalogue of the experts' lists and BHP's and RIO's fundamentals.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/frameFundamentalPortfolio.h"
#include "fundamentals/forms/frameFundamentalRating.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "fundamentals/forms/frmFundamentalSummaryUnit.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "online/PrecomputedLists.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/WindowTestSupport.h"
#include "tests/fundamentals/StocksFixture.h"

namespace mivo::test {
namespace {

// Australia has the three expert groups (a "Growth Investor" list also in
// "Income"), New Zealand none, the United States only "Value".
const char* kCatalogue =
    "<Lists>"
    "<r co=\"Australia\" rc=\"3\" d=\"20260310\" group=\"Growth\" scan=\"Growth Investor\" sr_o=\"1\"/>"
    "<r co=\"Australia\" rc=\"1\" d=\"20260310\" group=\"Growth\" scan=\"ann growth\" sr_o=\"2\"/>"
    "<r co=\"Australia\" rc=\"1\" d=\"20260310\" group=\"Growth\" scan=\"Nobody\" sr_o=\"3\"/>"
    "<r co=\"Australia\" rc=\"1\" d=\"20260310\" group=\"Income\" scan=\"Growth Investor\" sr_o=\"1\"/>"
    "<r co=\"Australia\" rc=\"1\" d=\"20260310\" group=\"Value\" scan=\"Value Investor\" sr_o=\"1\"/>"
    "<r co=\"New Zealand\" rc=\"1\" d=\"20260310\" group=\"Breakouts\" scan=\"New Highs\" sr_o=\"1\"/>"
    "<r co=\"United States\" rc=\"1\" d=\"20260310\" group=\"Value\" scan=\"Value Investor\" sr_o=\"1\"/>"
    "</Lists>";

constexpr const char* kExperts = R"(
insert into tblAnalysis values (1, 'Growth at a price', 'Ann Growth', 'Buys growth.', null, 1),
  (2, 'Deep value', 'Bob Value', 'Buys cheap.', null, 1);
insert into tblAnalysisGroup values (1, 1), (2, 2);
insert into tblAnalysisScores values (10, 46000.0, 1, 80, 1, null), (10, 46000.0, 2, 55, 1, null);
insert into tblRequestHistory values (100, 5, 1, 46000.5);
)";

class SummaryWindow : public StocksFixture {
protected:
  void SetUp() override {
    StocksFixture::SetUp();
    fund.Run(kExperts);
    WriteCatalogue();
    KelvarnSettings()->SetOldFundDataUpdateType(duNone);
    KelvarnSettings()->SetFundCurrentMarket("Mars");
    RegisterFundamentalDetail();
    RegisterFundamentalSummary();
    frame = ShownMainFrame(dir.Path().string());
  }
  void TearDown() override {
    frame.reset();
    TSQLiteThreadProcessor::Free();
    TGlobalForms::UnregisterWindowClass(TfrmFundamentalSummary::kClassCaption);
    UnregisterFundamentalDetail();
    StocksFixture::TearDown();
  }
  void WriteCatalogue() {
    TCountryGroupList writer;
    writer.Folder = (dir.Path() / "PrecomputedLists/").string();
    writer.ParseCatalogue(kCatalogue);
    writer.SaveCatalogue(kCatalogue, 0);
    // The growth experts' stocks: BHP and RIO daily, CBA weekly.
    TDownloadList* list = writer.FindList("Australia", "Growth Investor");
    ASSERT_NE(list, nullptr);
    for (auto [symbol, compression] : {std::pair{"BHP", scDaily}, {"CBA", scWeekly}, {"RIO", scDaily}}) {
      auto row = std::make_unique<TScannerResultItem>(0);
      row->Symbol = symbol;
      row->Exchange = "ASX";
      row->Description = std::string(symbol) + " Ltd";
      row->Instrument = "Stock";
      row->Occurrence = 1;
      row->Compression = compression;
      list->Results->AllRows.Add(std::move(row));
    }
    list->SaveResults();
  }
  template <class T>
  std::vector<T*> Windows() const {
    return OpenWindowsOf<T>(*frame);
  }
  TfrmFundamentalSummary* Open() {
    frame->Commands()->Execute("actFundamentalStart");
    const auto open = Windows<TfrmFundamentalSummary>();
    return open.empty() ? nullptr : open.back();
  }
  static QStringList Items(QComboBox* Combo) {
    QStringList out;
    for (int i = 0; i < Combo->count(); ++i) out << Combo->itemText(i);
    return out;
  }
  // "name/expert group" with children indented.
  static QStringList Experts(QTreeWidget* Tree) {
    QStringList out;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = Tree->topLevelItem(i);
      out << top->text(0) + "/" + top->text(TfrmFundamentalSummary::ecExpertGroup);
      for (int c = 0; c < top->childCount(); ++c)
        out << "  " + top->child(c)->text(0) + "/" + top->child(c)->text(TfrmFundamentalSummary::ecExpertGroup);
    }
    return out;
  }
  static QStringList Symbols(QTreeWidget* Tree) {
    QStringList out;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) out << Tree->topLevelItem(i)->text(0);
    return out;
  }
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(SummaryWindow, TheCommandListsTheExpertsOfTheMarketsThatHaveThem) {
  TfrmFundamentalSummary* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Fundamental (Start Page)");
  EXPECT_EQ(w->property("HelpContext").toInt(), 20055);
  // New Zealand has no expert group; the stored market is not offered, so the first is shown.
  EXPECT_EQ(Items(w->Market()), (QStringList{"Australia", "United States"}));
  EXPECT_EQ(w->Market()->currentText(), "Australia");
  EXPECT_EQ(KelvarnSettings()->GetFundCurrentMarket(), "Mars");
  // "Growth Investor" of "Income" is a growth node too; "Nobody" has no expert.
  EXPECT_EQ(Experts(w->Experts()), (QStringList{"Growth Investor/1", "  ann growth/1", "Growth Investor/1",
                                                "Value Investor/2"}));
  // Weekly rows are not listed; the first stock is shown.
  EXPECT_EQ(Symbols(w->Symbols()), (QStringList{"BHP", "RIO"}));
  EXPECT_EQ(w->Lookup()->GetSymbolRec().Symbol, "BHP");
  EXPECT_EQ(w->Data().Symbol.Symbol, "BHP");
  EXPECT_EQ(w->DateText()->text(), "Data date for (BHP, AUS): 09 DECEMBER 25");
  EXPECT_EQ(w->Portfolio()->Group(), 1);

  // A click on the value experts shows their gauge; on RIO loads RIO.
  w->Experts()->setCurrentItem(w->Experts()->topLevelItem(2));
  emit w->Experts()->itemClicked(w->Experts()->topLevelItem(2), 0);
  EXPECT_EQ(w->Portfolio()->Group(), 2);
  EXPECT_TRUE(Symbols(w->Symbols()).isEmpty());
  w->Experts()->setCurrentItem(w->Experts()->topLevelItem(0));
  emit w->Experts()->itemClicked(w->Experts()->topLevelItem(0), 0);
  EXPECT_EQ(w->Portfolio()->Group(), 1);
  w->Symbols()->setCurrentItem(w->Symbols()->topLevelItem(1));
  emit w->Symbols()->itemClicked(w->Symbols()->topLevelItem(1), 0);
  EXPECT_EQ(w->Data().Symbol.Symbol, "RIO");
  EXPECT_EQ(w->DateText()->text(), "Data date for (RIO, AUS): ");

  // The user's choice of market is kept.
  w->Market()->setCurrentIndex(1);
  EXPECT_EQ(KelvarnSettings()->GetFundCurrentMarket(), "United States");
  EXPECT_EQ(Experts(w->Experts()), QStringList{"Value Investor/2"});
  w->Market()->setCurrentIndex(0);
  w->parentWidget()->resize(1240, 760);
  QApplication::processEvents();
  KeepWidgetPicture(*w, "fundamental-start-page.png");
}

TEST_F(SummaryWindow, ThePageButtonsAndADoubleClickOpenTheDetailWindow) {
  TfrmFundamentalSummary* w = Open();
  ASSERT_NE(w, nullptr);
  emit w->Symbols()->itemDoubleClicked(w->Symbols()->topLevelItem(0), 0);
  auto details = Windows<TfrmFundamentalDetail>();
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0]->Data().Symbol.Symbol, "BHP");
  EXPECT_EQ(details[0]->Pages()->currentIndex(), TfrmFundamentalDetail::pgOverview);
  w->PageButton(4)->click();
  EXPECT_EQ(details[0]->Pages()->currentIndex(), TfrmFundamentalDetail::pgRatios);
}

TEST_F(SummaryWindow, TheOpenerStartsOnItsStockAndGroup) {
  TSymbolRec rio = Rec("RIO");
  TGlobalForms::OpenFundamentalSummary(rio, 2);
  const auto open = Windows<TfrmFundamentalSummary>();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->Lookup()->GetSymbolRec().Symbol, "RIO");
  EXPECT_EQ(open[0]->Data().Symbol.Symbol, "RIO");
  EXPECT_EQ(open[0]->Portfolio()->Group(), 2);
  // Opened again under the same caption: the same window.
  TGlobalForms::OpenFundamentalSummary(rio, 3);
  EXPECT_EQ(Windows<TfrmFundamentalSummary>().size(), 1u);
}

}  // namespace
}  // namespace mivo::test
