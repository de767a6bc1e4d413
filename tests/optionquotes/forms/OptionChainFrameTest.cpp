// The option chain frame inside the option selection dialog, over the
// options registry's fixture chain of three expiries and five strikes: the
// strike-by-expiry tables, the chain lists' sorting, widths and arrangement,
// selection and re-focusing, views and the saved button, loading rules, and
// the dialog's handling of the chain and quote broadcasts.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "optionquotes/forms/OptionChainFrame.h"
#include "optionquotes/forms/OptionSelectionForm.h"
#include "platform/qt/SystemColors.h"
#include "settings/FormSettings.h"
#include "shell/kit/DataBar.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/optionquotes/forms/OptionChainWindowFixture.h"

namespace mivo::test {
namespace {

class OptionChainFrame : public OptionChainWindowFixture {
protected:
  std::unique_ptr<TfrmOptionSelection> Dialog(int kind, const std::string& preselect = "", const char* under = "BHP") {
    auto d = std::make_unique<TfrmOptionSelection>(frame.get());
    TSymbolRec option;
    if (!preselect.empty()) option = ChainSym(preselect, "Option");
    d->Initialise(kind, option, ChainSym(under));
    d->resize(900, 600);
    d->show();
    Drain();
    return d;
  }
  static void ChainPage(QWidget* d) { Find<QTabWidget>(d, "pgcOptions")->setCurrentIndex(1); }
  // Whether a toolbar button shows (the toolbar hides it through its action).
  static bool Shown(QWidget* d, const char* name) {
    auto* bar = Find<QToolBar>(d, "tbOptions");
    QWidget* w = Find<QWidget>(d, name);
    for (QAction* a : bar->actions())
      if (bar->widgetForAction(a) == w) return a->isVisible();
    return false;
  }
};

TEST_F(OptionChainFrame, TheCrossTabShowsLastPricesByStrikeAndExpiry) {
  QuotedAsset("BHP");
  auto d = Dialog(0);
  EXPECT_EQ(d->windowTitle(), "Options (BHP)");
  EXPECT_EQ(Find<QTabWidget>(d.get(), "pgcOptions")->currentIndex(), 0) << "the CrossTab page first";
  EXPECT_EQ(Find<QTabWidget>(d.get(), "pgcOptions")->tabText(0), "CrossTab");
  EXPECT_EQ(Find<QTabWidget>(d.get(), "pgcOptions")->tabText(1), " Options Chain ");
  auto* calls = Find<QTableWidget>(d.get(), "CrossTabCalls");
  auto* puts = Find<QTableWidget>(d.get(), "CrossTabPuts");
  ASSERT_EQ(calls->columnCount(), 6);
  ASSERT_EQ(calls->rowCount(), 5);
  EXPECT_TRUE(calls->isColumnHidden(0));
  EXPECT_EQ(calls->columnWidth(1), 12);
  EXPECT_EQ(calls->columnWidth(2), 80);
  EXPECT_EQ(calls->horizontalHeaderItem(2)->text(), "Calls");
  EXPECT_EQ(puts->horizontalHeaderItem(2)->text(), "Puts");
  for (int m = 0; m < 3; ++m)
    EXPECT_EQ(calls->horizontalHeaderItem(3 + m)->text().toStdString(), FormatDateTime("mmm yy", today + kExpiries[m]));
  // Strikes in the list's strike format; last prices "0.00"; rows in the
  // moneyness colour of the strike.
  TUnderlyingAsset* bhp = UnderlyingAssets().FindOrCreateAsset(ChainSym("BHP"), true, false);
  for (int r = 0; r < 5; ++r) {
    std::string strike;
    bhp->Calls.Strikes.FormatPrice(r, strike);
    EXPECT_EQ(calls->item(r, 2)->text().toStdString(), strike);
    EXPECT_EQ(calls->item(r, 3)->background().color(),
              platform::ToQColor(static_cast<TColor>(bhp->Calls.Strikes.GetPrice(r)->Colour)));
  }
  EXPECT_EQ(calls->item(0, 3)->text(), "11.00");  // strike 90: intrinsic 10 + 1
  EXPECT_EQ(calls->item(4, 5)->text(), "1.00");
  EXPECT_EQ(puts->item(2, 4)->text(), "2.00");
  KeepWindowPicture(d.get(), "option-chain-frame-crosstab.png");

  // The focus never rests on the marker column; a strike cell picks nothing.
  auto* ok = Find<QPushButton>(d.get(), "btnOK");
  calls->setCurrentCell(1, 1);
  EXPECT_EQ(calls->currentColumn(), 2);
  EXPECT_EQ(d->Frame()->GetSelectedOption(), nullptr);
  EXPECT_FALSE(ok->isEnabled());
  calls->setCurrentCell(1, 4);
  ASSERT_NE(d->Frame()->GetSelectedOption(), nullptr);
  EXPECT_EQ(d->Frame()->GetSelectedOption()->Symbol, "BHPC95-60");
  EXPECT_TRUE(ok->isEnabled());
  // Entering the puts table leaves the calls table without a focus.
  puts->setCurrentCell(3, 5);
  EXPECT_EQ(calls->currentRow(), -1);
  EXPECT_EQ(d->Frame()->GetSelectedOption()->Symbol, "BHPP105-90");
  ok->click();
  ASSERT_NE(d->SelectedOption(), nullptr);
  EXPECT_EQ(d->SelectedOption()->Symbol, "BHPP105-90");
}

TEST_F(OptionChainFrame, ChainListsSortAndKeepTheirWidthsInStep) {
  QuotedAsset("BHP");
  auto d = Dialog(0);
  ChainPage(d.get());
  auto* calls = Find<QTreeView>(d.get(), "Calls");
  auto* puts = Find<QTreeView>(d.get(), "Puts");
  ASSERT_EQ(calls->model()->columnCount(), 32);
  std::vector<int> shown;
  for (int c = 0; c < 32; ++c)
    if (!calls->header()->isSectionHidden(c)) shown.push_back(c);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 10, 14, 20, 29}));
  EXPECT_EQ(calls->header()->sectionSize(0), 22);
  EXPECT_EQ(CellText(calls, 0, 10).toStdString(), FormatDateTime("mm/yy", today + 30));
  EXPECT_EQ(CellText(calls, 0, 14), "90.00");
  EXPECT_EQ(CellText(calls, 0, 20), "11.000");
  EXPECT_EQ(CellText(calls, 0, 0), "") << "the marker column has no text";
  Drain();
  KeepWindowPicture(d.get(), "option-chain-frame-chain.png");

  // Last ascending, then descending; the marker column does not sort.
  calls->header()->sectionClicked(20);
  EXPECT_EQ(CellText(calls, 0, 20), "1.000");
  calls->header()->sectionClicked(20);
  EXPECT_EQ(CellText(calls, 0, 20), "11.000");
  const QString top = CellText(calls, 0, 1);
  calls->header()->sectionClicked(0);
  EXPECT_EQ(CellText(calls, 0, 1), top);
  calls->header()->sectionClicked(14);
  EXPECT_EQ(CellText(calls, 0, 14), "90.00");
  calls->header()->sectionClicked(1);
  EXPECT_EQ(CellText(calls, 0, 1), "BHPC100-30") << "codes compare as text";

  // Widths follow the same caption in the other list.
  calls->header()->resizeSection(14, 133);
  EXPECT_EQ(puts->header()->sectionSize(14), 133);
  puts->header()->resizeSection(20, 71);
  EXPECT_EQ(calls->header()->sectionSize(20), 71);
}

TEST_F(OptionChainFrame, ArrangingFollowsTheButtonsAndTheSplitter) {
  QuotedAsset("BHP");
  auto d = Dialog(0);
  ChainPage(d.get());
  auto* calls = Find<QTreeView>(d.get(), "Calls");
  auto* puts = Find<QTreeView>(d.get(), "Puts");
  auto* splitter = Find<QSplitter>(d.get(), "splChain");
  auto* vert = Find<QToolButton>(d.get(), "btnVert");
  auto* horz = Find<QToolButton>(d.get(), "btnHorz");
  struct Case {
    bool calls, puts;
    bool callsShown, putsShown, arrangeShown;
  } cases[] = {{true, true, true, true, true}, {false, true, false, true, false},
               {true, false, true, false, false}, {false, false, false, false, false}};
  for (const Case& c : cases) {
    Find<QToolButton>(d.get(), "btnCalls")->setChecked(c.calls);
    Find<QToolButton>(d.get(), "btnPuts")->setChecked(c.puts);
    d->Frame()->ArrangeGrids();
    EXPECT_EQ(calls->isVisible(), c.callsShown) << c.calls << c.puts;
    EXPECT_EQ(puts->isVisible(), c.putsShown) << c.calls << c.puts;
    EXPECT_EQ(Shown(d.get(), "btnVert"), c.arrangeShown) << c.calls << c.puts;
    EXPECT_EQ(vert->isEnabled(), c.calls && c.puts);
  }
  Find<QToolButton>(d.get(), "btnCalls")->click();
  Find<QToolButton>(d.get(), "btnPuts")->click();
  // "Vert": calls at the left, half the page less the splitter.
  ASSERT_TRUE(vert->isChecked());
  EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
  EXPECT_EQ(splitter->handleWidth(), 3);
  const int page = splitter->parentWidget()->width();
  EXPECT_NEAR(calls->width(), (page - 3) / 2, 1);
  horz->click();
  EXPECT_EQ(splitter->orientation(), Qt::Vertical);
  EXPECT_LT(calls->geometry().top(), puts->geometry().top());
  // A moved splitter is remembered for that arrangement.
  splitter->setSizes({120, splitter->height() - 123});
  emit splitter->splitterMoved(120, 1);
  const int moved = splitter->sizes()[0];
  vert->click();
  EXPECT_NE(splitter->sizes()[0], moved);
  horz->click();
  EXPECT_EQ(splitter->sizes()[0], moved);
  // A resized frame moves a remembered part by half its own change.
  const int before = splitter->sizes()[0];
  d->resize(d->width(), d->height() + 100);
  Drain();
  EXPECT_EQ(splitter->sizes()[0], before + 50);
  // Only the chain page shows "Configure" and the views.
  EXPECT_TRUE(Shown(d.get(), "btnConfigure"));
  EXPECT_TRUE(Shown(d.get(), "cbxViews"));
  Find<QTabWidget>(d.get(), "pgcOptions")->setCurrentIndex(0);
  EXPECT_FALSE(Shown(d.get(), "btnConfigure"));
  EXPECT_FALSE(Shown(d.get(), "cbxViews"));
}

TEST_F(OptionChainFrame, OneKindFocusesThePreselectedOption) {
  QuotedAsset("BHP");
  struct Case {
    int kind;
    const char* preselect;
    const char* list;
    int focusedRow;  // -1: nothing focused
  } cases[] = {
      {0, "BHPC100-60", "Calls", -1},  // both kinds: not focused
      {1, "BHPC100-60", "Calls", 7},
      {1, "NOSUCH", "Calls", 0},  // none matches: the first call
      {2, "BHPP110-90", "Puts", 14},
  };
  for (const Case& c : cases) {
    auto d = Dialog(c.kind, c.preselect);
    auto* list = Find<QTreeView>(d.get(), c.list);
    EXPECT_EQ(list->currentIndex().isValid() ? list->currentIndex().row() : -1, c.focusedRow) << c.kind << c.preselect;
    EXPECT_EQ(Find<QPushButton>(d.get(), "btnOK")->isEnabled(), c.focusedRow >= 0) << c.kind;
    // One kind hides the other kind's list and the kind buttons.
    EXPECT_EQ(Shown(d.get(), "btnCalls"), c.kind == 0) << c.kind;
    if (c.kind == 1) {
      EXPECT_FALSE(Find<QTreeView>(d.get(), "Puts")->isVisible());
    }
    if (c.kind == 2) {
      EXPECT_FALSE(Find<QTreeView>(d.get(), "Calls")->isVisible());
    }
  }
}

TEST_F(OptionChainFrame, LoadingRulesAndTheDialogsBroadcasts) {
  QuotedAsset("BHP");
  QuotedAsset("WES");
  router->requests.clear();
  // A full chain asks for nothing, and choosing it again does not reload.
  auto d = Dialog(0);
  EXPECT_TRUE(router->requests.empty());
  EXPECT_FALSE(d->Attached());
  TOptionBase* call = UnderlyingAssets().FindOrCreateAsset(ChainSym("BHP"), true, false)->FindOption(ChainSym("BHPC90-30", "Option"));
  call->Last = 42;
  d->Frame()->SetUnderlying(ChainSym("BHP"));
  EXPECT_EQ(Find<QTableWidget>(d.get(), "CrossTabCalls")->item(0, 3)->text(), "11.00");
  d->Frame()->Reload();
  EXPECT_EQ(Find<QTableWidget>(d.get(), "CrossTabCalls")->item(0, 3)->text(), "42.00");

  // Calls without puts: the frame asks for the chain and the dialog listens.
  auto w = Dialog(0, "", "WES");
  ASSERT_EQ(router->requests.size(), 1u);
  EXPECT_EQ(router->requests[0].key, FakeQuoteRouter::KeyOf(ChainSym("WES")));
  EXPECT_TRUE(w->Frame()->ChainPending);
  EXPECT_TRUE(w->Frame()->QuotePending);
  EXPECT_TRUE(w->Attached());
  std::vector<std::pair<std::int32_t, std::string>> passed;
  struct Listener : IObserver {
    std::vector<std::pair<std::int32_t, std::string>>& seen;
    explicit Listener(std::vector<std::pair<std::int32_t, std::string>>& s) : seen(s) {}
    void Update(std::int32_t k, const std::string& t) override { seen.emplace_back(k, t); }
  } listener(passed);
  w->Observers.Attach(&listener);
  // Another symbol's answers change nothing.
  router->Deliver(ChainSym("RIO"), Quote(5, 5));
  EXPECT_TRUE(w->Frame()->QuotePending);
  router->Deliver(ChainSym("WES"), Quote(103, 100));
  EXPECT_FALSE(w->Frame()->QuotePending);
  EXPECT_TRUE(Find<TDatabar>(w.get(), "Databar1")->CellLabel(dvLast)->text().contains("103"));
  EXPECT_TRUE(w->Attached()) << "the chain is still outstanding";
  TUnderlyingAsset* wes = w->Frame()->Underlying() ? UnderlyingAssets().FindOrCreateAsset(ChainSym("WES"), true, false) : nullptr;
  ASSERT_NE(wes, nullptr);
  const std::string code = Code("WES", otPut, 100, 30);
  contracts[code] = {otPut, 100, 30, "WES"};
  wes->Puts.AddOption(TOption::CreateFor(ChainSym(code, "Option"), 0, false));
  Broadcast(203, "WES");
  EXPECT_FALSE(w->Frame()->ChainPending);
  EXPECT_FALSE(w->Attached()) << "both answers in: detached";
  EXPECT_EQ(Find<QTableWidget>(w.get(), "CrossTabPuts")->rowCount(), 1);
  EXPECT_FALSE(passed.empty());
  EXPECT_EQ(passed.back().first, 203) << "notifications go on to the dialog's observers";
  w->Observers.Detach(&listener);
}

TEST_F(OptionChainFrame, ViewsAndThePutsButtonAreKept) {
  QuotedAsset("BHP");
  {
    auto d = Dialog(0);
    ChainPage(d.get());
    EXPECT_EQ(d->Frame()->ViewName(), kDefaultViewName);
    EXPECT_EQ(Find<QComboBox>(d.get(), "cbxViews")->currentText(), kDefaultViewName);
    Find<QTreeView>(d.get(), "Puts")->header()->resizeSection(14, 111);
    Find<QToolButton>(d.get(), "btnPuts")->click();
    EXPECT_FALSE(Find<QToolButton>(d.get(), "btnPuts")->isChecked());
  }  // the dialog saves on destruction
  EXPECT_NE(StringTreeHeaders().Entries().Find("OptionSelection", kDefaultViewName, "CallsAndPuts"), nullptr);
  std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings("FrameOptionQuotes", dir.Path().string() + "/");
  EXPECT_FALSE(s->ReadBoolean("btnPutsDown", true));
  auto d = Dialog(0);
  EXPECT_FALSE(Find<QToolButton>(d.get(), "btnPuts")->isChecked());
  EXPECT_EQ(Find<QTreeView>(d.get(), "Calls")->header()->sectionSize(14), 111) << "the saved view";
}

}  // namespace
}  // namespace mivo::test
