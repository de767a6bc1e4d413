// Choosing indicator and HiLite kinds: the palette list configuration and the
// add dialogs, driven offscreen against small registered kinds.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <QTreeWidget>

#include "DialogTestSupport.h"
#include "LookupTestSupport.h"
#include "tests/support/TestSupport.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "chart/ChartRegistries.h"
#include "chartwindows/forms/IndicatorChoiceDialogs.h"
#include "indicators/MIVOIndicator.h"

namespace mivo::test {
namespace {

bool gAcceptProperties = true;

class TKind : public TIndicator {
public:
  std::string GetTypeName() const override { return "Kind"; }
  bool EditProperties() override { return gAcceptProperties; }
  std::unique_ptr<TIndicator> CreateInstance() const override { return std::make_unique<TKind>(); }
};
class TFundamentalKind : public TKind {
public:
  TFundamentalKind() { IsFundamental = true; }
  std::unique_ptr<TIndicator> CreateInstance() const override { return std::make_unique<TFundamentalKind>(); }
};

class IndicatorChoice : public DialogFixture {
protected:
  void SetUp() override {
    DialogFixture::SetUp();
    FreeChartRegistries();
    for (const char* n : {"SMA", "Bollinger", "EMA"}) OverlayIndicators().Add(n, MakeSeriesAgent<TKind>());
    WindowIndicators().Add("MACD", MakeSeriesAgent<TKind>());
    WindowIndicators().Add("P/E Ratio", MakeSeriesAgent<TFundamentalKind>());
    WindowIndicators().Add("adx", MakeSeriesAgent<TKind>());
    WindowIndicators().Add("Dividend Yield", MakeSeriesAgent<TFundamentalKind>());
    HiLiteAgents().Add("Gaps", MakeSeriesAgent<TKind>());
    gAcceptProperties = true;
  }
  void TearDown() override {
    FreeChartRegistries();
    DialogFixture::TearDown();
  }
};

std::vector<std::string> Names(QListWidget* L) {
  std::vector<std::string> v;
  for (int i = 0; i < L->count(); ++i) v.push_back(L->item(i)->text().toStdString());
  return v;
}
std::vector<std::string> Names(const TIndicatorEntryList& L) {
  std::vector<std::string> v;
  for (const auto& e : L) v.push_back(e.Name);
  return v;
}
using Strings = std::vector<std::string>;
QListWidget* list(QDialog& D) { return D.findChild<QListWidget*>("lstIndicators"); }

TEST_F(IndicatorChoice, ConfigureListOffersWhatIsNotCurrent) {
  TfrmConfigureIndicatorList d;
  EXPECT_EQ(d.windowTitle(), "Configure Indicator List");
  int palette = 7;
  d.SetBottomIndicators({{"MACD", &palette}});
  auto* avail = Find<QListWidget>(&d, "lstAvailableBottomIndicators");
  auto* current = Find<QListWidget>(&d, "lstCurrentBottomIndicators");
  EXPECT_EQ(Names(avail), (Strings{"adx", "Dividend Yield", "P/E Ratio"}));
  EXPECT_EQ(Names(current), (Strings{"MACD"}));
  EXPECT_FALSE(Find<QPushButton>(&d, "btnAddBottomOne")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(&d, "btnAddBottomAll")->isEnabled());
  avail->item(0)->setSelected(true);
  EXPECT_TRUE(Find<QPushButton>(&d, "btnAddBottomOne")->isEnabled());
  Click(&d, "btnAddBottomOne");
  EXPECT_EQ(Names(current), (Strings{"MACD", "adx"}));
  Click(&d, "btnOK");
  EXPECT_EQ(Names(d.BottomIndicators()), (Strings{"MACD", "adx"}));
  EXPECT_EQ(d.BottomIndicators()[0].Object, &palette);  // the caller's object travels with its name
}

TEST_F(IndicatorChoice, MovingUpKeepsSelectionAndTheFirstStays) {
  TfrmConfigureIndicatorList d;
  d.SetTopIndicators({{"SMA"}, {"EMA"}, {"Bollinger"}});
  auto* current = Find<QListWidget>(&d, "lstCurrentTopIndicators");
  current->setCurrentRow(1);
  EXPECT_TRUE(Find<QPushButton>(&d, "btnMoveCurrentTopUp")->isEnabled());
  Click(&d, "btnMoveCurrentTopUp");
  EXPECT_EQ(Names(current), (Strings{"EMA", "SMA", "Bollinger"}));
  EXPECT_TRUE(current->item(0)->isSelected());
  EXPECT_FALSE(Find<QPushButton>(&d, "btnMoveCurrentTopUp")->isEnabled());
  Click(&d, "btnMoveCurrentTopUp");  // nothing happens on the first item
  EXPECT_EQ(Names(current), (Strings{"EMA", "SMA", "Bollinger"}));
  Click(&d, "btnMoveCurrentTopDown");
  EXPECT_EQ(Names(current), (Strings{"SMA", "EMA", "Bollinger"}));
}

TEST_F(IndicatorChoice, ResetOrdersByNameWithFundamentalsLast) {
  TfrmConfigureIndicatorList d;
  d.SetTopIndicators({{"SMA"}});
  Click(&d, "btnReset");
  EXPECT_EQ(Names(Find<QListWidget>(&d, "lstCurrentTopIndicators")), (Strings{"Bollinger", "EMA", "SMA"}));
  EXPECT_EQ(Names(Find<QListWidget>(&d, "lstCurrentBottomIndicators")),
            (Strings{"adx", "MACD", "Dividend Yield", "P/E Ratio"}));
  EXPECT_EQ(Find<QListWidget>(&d, "lstAvailableBottomIndicators")->count(), 0);
}

TEST_F(IndicatorChoice, CancelLeavesTheCallersLists) {
  TfrmConfigureIndicatorList d;
  d.SetTopIndicators({{"SMA"}, {"EMA"}});
  Click(&d, "btnRemoveTopAll");
  Click(&d, "btnCancel");
  EXPECT_EQ(Names(d.TopIndicators()), (Strings{"SMA", "EMA"}));
}

TEST_F(IndicatorChoice, AddIndicatorChoosesOneKind) {
  TfrmAddIndicator d;
  EXPECT_EQ(d.windowTitle(), "Add Indicator");
  auto* top = Find<QListWidget>(&d, "lstTopIndicators");
  auto* bottom = Find<QListWidget>(&d, "lstBottomIndicators");
  Click(&d, "btnOK");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Please select an Indicator to Add to the Chart.");
  top->item(0)->setSelected(true);
  bottom->item(0)->setSelected(true);
  EXPECT_FALSE(top->item(0)->isSelected());
  // A pane indicator without room for a pane.
  Click(&d, "btnOK");
  EXPECT_EQ(Messages.back(), "You cannot add any more Sub Indicator windows to this Chart.");
  EXPECT_NE(d.result(), QDialog::Accepted);
  // A cancelled property dialog keeps the dialog open with nothing made.
  d.AllowNewPane = true;
  gAcceptProperties = false;
  Click(&d, "btnOK");
  EXPECT_EQ(d.NewIndicator, nullptr);
  EXPECT_NE(d.result(), QDialog::Accepted);
  gAcceptProperties = true;
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_NE(d.NewIndicator, nullptr);
}

TEST_F(IndicatorChoice, AddHilite) {
  TfrmAddHilite d;
  EXPECT_EQ(d.windowTitle(), "Add Hilite");
  auto* list = Find<QListWidget>(&d, "lstHilites");
  Click(&d, "btnOK");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Please select a Hilite to Add to the Chart.");
  list->item(0)->setSelected(true);
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_NE(d.NewHiLite, nullptr);
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {
TEST_F(IndicatorChoice, NewIndicatorNeedsASecurityAndAKind) {
  SymbolsStore store;
  store.AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
  store.AddLocal({"CBA", "ASX", 1, "Stock", "Commonwealth Bank"});
  TfrmFrameIndicator d;
  EXPECT_EQ(d.windowTitle(), "New Indicator");
  auto* ok = Find<QPushButton>(&d, "btnOK");
  auto* list = Find<QListWidget>(&d, "lstIndicators");
  // The security is named in the symbol lookup frame, not in plain boxes.
  ASSERT_NE(d.findChild<TFrameSymbolLookup*>("FrameSymbolLookup1"), nullptr);
  EXPECT_EQ(d.findChild<QLineEdit*>("edtSymbol"), nullptr);
  // Overlays first, then pane indicators, each in registry order.
  EXPECT_EQ(Names(list), (Strings{"Bollinger", "EMA", "SMA", "adx", "Dividend Yield", "MACD", "P/E Ratio"}));
  EXPECT_FALSE(ok->isEnabled());
  ChooseSecurity(&d, "ZZZ", "ASX");  // not listed
  EXPECT_FALSE(ok->isEnabled());
  ChooseSecurity(&d, "bhp", "ASX");
  EXPECT_TRUE(ok->isEnabled());
  {
    d.show();
    TempDir pictures;
    const auto file = pictures / "new-indicator.png";
    ASSERT_TRUE(d.grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, "new-indicator.png");
    d.hide();
  }
  Click(&d, "btnOK");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Please select the Indicator you wish to Chart.");
  list->item(5)->setSelected(true);
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.ChosenAgent, WindowIndicators().Find("MACD"));
  EXPECT_EQ(d.ChosenSymbol.Symbol, "BHP");
  EXPECT_EQ(d.ChosenSymbol.Exchange, "ASX");
  EXPECT_EQ(d.ChosenSymbol.Description, "BHP Group");
  // The chosen security heads the recent symbols.
  TMRUSymbolList* recent = SymbolsDatabase->GetRecentSymbols();
  ASSERT_GE(recent->Count(), 1);
  EXPECT_EQ(recent->GetItem(0)->Symbol, "BHP");
}

TEST_F(IndicatorChoice, NewIndicatorSearchPutsTheFoundSecurityInTheFrame) {
  SymbolsStore store;
  store.AddLocal({"CBA", "ASX", 1, "Stock", "Commonwealth Bank"});
  TfrmFrameIndicator d;
  auto* ok = Find<QPushButton>(&d, "btnOK");
  bool searched = false;
  TfrmSymbolSearch::Runner() = [&](TfrmSymbolSearch& search) {
    searched = true;
    search.findChild<QLineEdit*>("edtSearchData")->setText("commonwealth");
    search.findChild<QPushButton*>("btnSearch")->click();
    auto* grid = search.findChild<QTreeWidget*>("grdResults");
    if (!grid || grid->topLevelItemCount() != 1) return false;
    grid->setCurrentItem(grid->topLevelItem(0));
    search.findChild<QPushButton*>("btnOK")->click();
    return search.result() == QDialog::Accepted;
  };
  Click(&d, "btnSearch");
  TfrmSymbolSearch::Runner() = nullptr;
  EXPECT_TRUE(searched);
  auto* frame = d.findChild<TFrameSymbolLookup*>("FrameSymbolLookup1");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetSymbol(), "CBA");
  EXPECT_TRUE(ok->isEnabled());
  list(d)->item(0)->setSelected(true);
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.ChosenSymbol.Symbol, "CBA");
}

TEST_F(IndicatorChoice, BottomDownMovesTheFocusedItemWithoutASelection) {
  TfrmConfigureIndicatorList d;
  d.SetBottomIndicators({{"MACD", nullptr}, {"adx", nullptr}, {"P/E Ratio", nullptr}});
  d.SetTopIndicators({{"SMA", nullptr}, {"EMA", nullptr}});
  for (const char* side : {"Bottom", "Top"}) {
    SCOPED_TRACE(side);
    auto* current = Find<QListWidget>(&d, (std::string("lstCurrent") + side + "Indicators").c_str());
    auto* down = Find<QPushButton>(&d, (std::string("btnMoveCurrent") + side + "Down").c_str());
    current->setCurrentRow(0, QItemSelectionModel::Clear);
    ASSERT_FALSE(current->item(0)->isSelected());
    const std::string first = current->item(0)->text().toStdString();
    // Down needs a selected item in the top list only.
    EXPECT_EQ(down->isEnabled(), std::string(side) == "Bottom");
    if (!down->isEnabled()) continue;
    down->click();
    EXPECT_EQ(current->item(1)->text().toStdString(), first);
    EXPECT_EQ(current->currentRow(), 1);
    current->setCurrentRow(current->count() - 1, QItemSelectionModel::Clear);
    EXPECT_FALSE(down->isEnabled());  // the last item goes no further
  }
}
}  // namespace
}  // namespace mivo::test
