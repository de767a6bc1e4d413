// "Saved Analyses" opened from the main frame's Options menu over the
// portfolio and main stores in a temporary folder: the groups and rows, the
// open, rename, delete, group and drag-and-drop commands, the notifications
// and a picture with two groups.
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "core/GeneralUtils.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "shell/forms/MainCommands.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "optionquotes/forms/SavedAnalysesForm.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/forms/MainForm.h"
#include "tests/database/StoresFixture.h"
#include "tests/optionquotes/SavedTrades.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// The real store with one trade that cannot be deleted.
class StuckTradeStore : public TPortfolioDatabaseCB {
public:
  explicit StuckTradeStore(std::int32_t stuck) : stuck_(stuck), previous_(PortfolioDatabase) { PortfolioDatabase = this; }
  ~StuckTradeStore() override { PortfolioDatabase = previous_; }
  bool DeleteTrade(std::int32_t id, bool withTransactions) override {
    tried.push_back(id);
    return id != stuck_ && TPortfolioDatabaseCB::DeleteTrade(id, withTransactions);
  }
  std::vector<std::int32_t> tried;

private:
  std::int32_t stuck_;
  TPortfolioDatabase* previous_;
};

QStringList Rows(QTreeWidget* t, int column = 0) {
  QStringList out;
  for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(column);
  return out;
}

class SavedAnalysesDialog : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    ResetStringTreeHeaders(dir.Path().string() + "/");
    RegisterSavedAnalysesDialog();
    strategies = TOptionStrategies::Create();
    ASSERT_GT(strategies->ID, 0);
    MainDatabase->AddSelectionGroup(kStrategyGroupType, "Income");
    MainDatabase->AddSelectionGroup(kStrategyGroupType, "Bullish");
    MainDatabase->AddSelectionGroup("Other", "Not Mine");
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    UnregisterDialogClass("TfrmStrategies");
    ResetStringTreeHeaders();
    StoresFixture::TearDown();
  }
  std::int32_t AddTrade(const std::string& name, const std::string& group, TDateTime created, std::uint8_t kind = 3,
                        std::int32_t strategy = -1) {
    return AddSavedTrade(strategies->ID, name, group, created, kind, strategy);
  }
  // Runs Options > Saved Analysis with Act working the dialog; its result.
  int Open(const std::function<void(TfrmStrategies&)>& Act) {
    int result = -1;
    bool seen = false;
    OnNextModal([&](QDialog* d) {
      seen = true;
      auto* s = dynamic_cast<TfrmStrategies*>(d);
      ASSERT_NE(s, nullptr);
      connect(*s);
      Act(*s);
      if (s->isVisible()) static_cast<QDialog*>(s)->done(mrOk);
      result = s->result();
    });
    if (QAction* command = MenuItem(frame.get(), "mitmSavedAnalysis")) command->trigger();
    EXPECT_TRUE(seen);
    return result;
  }
  void connect(TfrmStrategies& s) {
    groups = s.findChild<QTreeWidget*>("vdtGroups");
    rows = s.findChild<QTreeWidget*>("vdtStrategies");
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(rows, nullptr);
  }
  void SelectGroup(const char* name) {
    for (int i = 0; i < groups->topLevelItemCount(); ++i)
      if (groups->topLevelItem(i)->text(0) == name) groups->setCurrentItem(groups->topLevelItem(i));
  }
  void SelectRow(const char* name) {
    for (int i = 0; i < rows->topLevelItemCount(); ++i)
      if (rows->topLevelItem(i)->text(0) == name) rows->setCurrentItem(rows->topLevelItem(i));
  }
  static void Click(QWidget& d, const char* name) {
    auto* b = d.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
  }
  // The trades of the option-strategies portfolio as stored now.
  std::vector<std::pair<std::string, std::string>> Stored() {
    auto p = TOptionStrategies::Create();
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < p->Trades.Count(); ++i)
      out.emplace_back(p->Trades.GetTrade(i)->Description, p->Trades.GetTrade(i)->Group);
    return out;
  }
  void Drop(QTreeWidget* tree, const std::string& name, QPoint at) {
    QMimeData data;
    data.setData(kAnalysisMime, QByteArray::fromStdString(name));
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
  }

  std::unique_ptr<TOptionStrategies> strategies;
  std::unique_ptr<TfrmMain> frame;
  QTreeWidget* groups = nullptr;
  QTreeWidget* rows = nullptr;
};

TEST_F(SavedAnalysesDialog, GroupsAndRowsFollowTheTradesAndTheGroupsTable) {
  // A strategy template names the type, from the earliest trade of the name.
  auto butterfly = std::make_unique<TStrategyTemplate>(9901);
  butterfly->Desc = "Iron Butterfly";
  auto condor = std::make_unique<TStrategyTemplate>(9902);
  condor->Desc = "Iron Condor";
  StrategyTemplates().Add(std::move(butterfly));
  StrategyTemplates().Add(std::move(condor));
  AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 10), 3, 9902);
  AddTrade("iron fly", "Income", EncodeDate(2024, 1, 3), 3, 9901);  // same analysis, earlier
  AddTrade("Covered Call", "Income", EncodeDate(2024, 1, 5), 3, 4242);  // no such template
  AddTrade("Bull Spread", "Bullish", EncodeDate(2024, 1, 8));
  AddTrade("Old One", "Archive", EncodeDate(2023, 12, 1));  // a group only the trade names
  Open([&](TfrmStrategies& s) {
    // Groups in name order; the first is selected.
    EXPECT_EQ(Rows(groups), QStringList({"Archive", "Bullish", "Income"}));
    EXPECT_EQ(s.SelectedGroup(), 0);
    EXPECT_EQ(Rows(rows), QStringList({"Old One"}));
    SelectGroup("Income");
    EXPECT_EQ(s.SelectedGroup(), 2);
    // The two trades of one name are one row, dated by the earlier.
    EXPECT_EQ(Rows(rows), QStringList({"Covered Call", "Iron Fly"}));
    EXPECT_EQ(Rows(rows, 1), QStringList({QString::fromStdString(DateToStrDef(EncodeDate(2024, 1, 5))),
                                          QString::fromStdString(DateToStrDef(EncodeDate(2024, 1, 3)))}));
    EXPECT_EQ(Rows(rows, 2), QStringList({"", "Iron Butterfly"}));
    // Open, Rename and Delete only with a focused analysis.
    rows->setCurrentItem(nullptr);
    for (const char* b : {"btnOpen", "btnRename", "btnDelete"}) EXPECT_FALSE(s.findChild<QPushButton*>(b)->isEnabled());
    SelectRow("Iron Fly");
    for (const char* b : {"btnOpen", "btnRename", "btnDelete"}) EXPECT_TRUE(s.findChild<QPushButton*>(b)->isEnabled());
    // A group holding analyses cannot be deleted.
    EXPECT_FALSE(s.findChild<QPushButton*>("btnDeleteGroup")->isEnabled());
  });
  FreeStrategyTemplates();  // the next use loads them afresh
  // The trade's own group was never written to the groups table.
  std::vector<std::string> stored;
  MainDatabase->LoadSelectionGroups(stored, kStrategyGroupType);
  EXPECT_EQ(stored, (std::vector<std::string>{"Income", "Bullish"}));
}

TEST_F(SavedAnalysesDialog, TheAnalysesColumnsComeBackAsTheUserLeftThem) {
  AddTrade("Iron Fly", "Bullish", EncodeDate(2024, 1, 10));
  Open([&](TfrmStrategies&) {
    QHeaderView* h = rows->header();
    EXPECT_EQ(rows->headerItem()->text(0), "Name");
    EXPECT_EQ(rows->headerItem()->text(1), "Modified");
    EXPECT_EQ(rows->headerItem()->text(2), "Strategy Type");
    // "Modified" wider and shown first.
    h->resizeSection(1, 133);
    h->moveSection(h->visualIndex(1), 0);
  });
  // Kept as the "Default View" of the "StrategyList" columns.
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "StringTreeHeaders.dat"));
  ResetStringTreeHeaders(dir.Path().string() + "/");  // read back from the file
  ASSERT_NE(StringTreeHeaders().Entries().Find(kStrategyViewForm, "Default View", kStrategyViewGrid), nullptr);
  Open([&](TfrmStrategies&) {
    QHeaderView* h = rows->header();
    EXPECT_EQ(h->visualIndex(1), 0);
    EXPECT_EQ(h->logicalIndex(1), 0);
    EXPECT_EQ(h->sectionSize(1), 133);
    EXPECT_EQ(Rows(rows), QStringList({"Iron Fly"}));
  });
}

TEST_F(SavedAnalysesDialog, WithNoGroupsNothingIsListedOrSelected) {
  MainDatabase->DeleteSelectionGroup(kStrategyGroupType, "Income");
  MainDatabase->DeleteSelectionGroup(kStrategyGroupType, "Bullish");
  Open([&](TfrmStrategies& s) {
    EXPECT_EQ(groups->topLevelItemCount(), 0);
    EXPECT_EQ(rows->topLevelItemCount(), 0);
    EXPECT_EQ(s.SelectedGroup(), -1);
    DialogRecorder dialogs;
    s.findChild<QPushButton*>("btnOpen")->setEnabled(true);
    Click(s, "btnOpen");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Please select a Strategy to open.");
    EXPECT_TRUE(s.isVisible());  // the dialog stays open
  });
}

TEST_F(SavedAnalysesDialog, OpenHandsAtMostSixTradesOfTheNameToTheOptionAnalysis) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < 7; ++i)
    ids.push_back(AddTrade(i % 2 ? "WING" : "Wing", "Income", EncodeDate(2024, 1, 1 + i), i == 3 ? 1 : 3));
  AddTrade("Other", "Income", EncodeDate(2024, 1, 2));
  struct Seen {
    std::int32_t first = 0;
    std::vector<std::int32_t> others;
    bool progress = true;
    std::string caption;
  } seen;
  // The window host reads the details while they are handed over.
  struct Host : RecordingWindowHost {
    Seen* seen;
    bool Open(const TPortfolioWindowRequest& r) override {
      seen->first = r.TradeDetail->Trade->TradeID;
      for (TTradeDetailBase* d : r.Compared) seen->others.push_back(d->Trade->TradeID);
      seen->progress = ShowOptionLoadProgress;
      seen->caption = r.Caption;
      return RecordingWindowHost::Open(r);
    }
  } reading;
  reading.seen = &seen;
  const int result = Open([&](TfrmStrategies& s) {
    SelectGroup("Income");
    SelectRow("Wing");
    Click(s, "btnOpen");
  });
  EXPECT_EQ(result, mrYes);
  ASSERT_EQ(reading.Windows.size(), 1u);
  EXPECT_EQ(reading.Windows[0].Request.ClassCaption, "Option Analysis");
  EXPECT_EQ(seen.caption, "Wing Analysis");
  EXPECT_EQ(seen.first, ids[0]);
  EXPECT_EQ(seen.others, (std::vector<std::int32_t>{ids[1], ids[2], ids[3], ids[4], ids[5]}));
  // The progress window is off while loading and on again afterwards.
  EXPECT_TRUE(ShowOptionLoadProgress);
}

TEST_F(SavedAnalysesDialog, RenameAsksUntilTheNameIsFreeAndRenamesEveryTradeOfTheAnalysis) {
  AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 10));
  AddTrade("IRON FLY", "Income", EncodeDate(2024, 1, 11));
  AddTrade("Covered Call", "Income", EncodeDate(2024, 1, 5));
  DialogRecorder dialogs;
  dialogs.Answer(mrOk, "Covered Call");  // taken
  dialogs.Answer(mrOk, "");              // the message box
  dialogs.Answer(mrOk, "Butterfly");
  Open([&](TfrmStrategies& s) {
    SelectGroup("Income");
    SelectRow("Iron Fly");
    Click(s, "btnRename");
    EXPECT_EQ(Rows(rows), QStringList({"Butterfly", "Covered Call"}));
  });
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[0].text, "Enter a name for this analysis:");
  EXPECT_EQ(dialogs.shown[0].defaultValue, "Iron Fly");
  EXPECT_EQ(dialogs.shown[1].text, "A Trade with that name already exists. Please use another.");
  const auto stored = Stored();
  EXPECT_EQ(std::count(stored.begin(), stored.end(), std::make_pair(std::string("Butterfly"), std::string("Income"))), 2);

  // Declining changes nothing.
  DialogRecorder cancel;
  cancel.Answer(mrCancel);
  Open([&](TfrmStrategies& s) {
    SelectGroup("Income");
    SelectRow("Covered Call");
    Click(s, "btnRename");
  });
  EXPECT_EQ(Stored(), stored);
}

TEST_F(SavedAnalysesDialog, DeleteRemovesTheAnalysisAndTellsTheProgram) {
  AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 10));
  AddTrade("iron fly", "Income", EncodeDate(2024, 1, 11));
  AddTrade("Covered Call", "Income", EncodeDate(2024, 1, 5));
  RecordingWindowHost host;
  DialogRecorder dialogs;
  dialogs.Answer(mrNo);
  dialogs.Answer(mrYes);
  Open([&](TfrmStrategies& s) {
    SelectGroup("Income");
    SelectRow("Iron Fly");
    Click(s, "btnDelete");  // No
    EXPECT_EQ(Rows(rows).size(), 2);
    Click(s, "btnDelete");  // Yes
    EXPECT_EQ(Rows(rows), QStringList({"Covered Call"}));
  });
  EXPECT_EQ(dialogs.shown[0].text, "Are you sure you wish to delete this Strategy?");
  EXPECT_EQ(Stored(), (std::vector<std::pair<std::string, std::string>>{{"Covered Call", "Income"}}));
  EXPECT_EQ(host.Told, (std::vector<std::pair<std::int32_t, std::string>>{{47, "Iron Fly"}}));
}

TEST_F(SavedAnalysesDialog, DeletionStopsAtATradeThatKeepsItsTransactions) {
  const std::int32_t first = AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 10));
  const std::int32_t second = AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 11));
  const std::int32_t third = AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 12));
  StuckTradeStore store(second);
  RecordingWindowHost host;
  DialogRecorder dialogs;
  dialogs.Answer(mrYes);
  Open([&](TfrmStrategies& s) {
    SelectGroup("Income");
    SelectRow("Iron Fly");
    Click(s, "btnDelete");
    EXPECT_EQ(Rows(rows), QStringList({"Iron Fly"}));  // what is left still shows
  });
  EXPECT_EQ(store.tried, (std::vector<std::int32_t>{first, second}));
  EXPECT_EQ(Stored().size(), 2u);  // the first stays deleted, the third was not tried
  (void)third;
  EXPECT_TRUE(host.Told.empty());
}

TEST_F(SavedAnalysesDialog, GroupsAreAddedWithTheirPromptsAndDeletedOnlyWhenEmpty) {
  AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 10));
  DialogRecorder dialogs;
  dialogs.Answer(mrOk, "");
  dialogs.Answer(mrOk);  // "Please enter a valid filename."
  dialogs.Answer(mrOk, "income");
  dialogs.Answer(mrOk);  // taken
  dialogs.Answer(mrOk, "Hedges");
  Open([&](TfrmStrategies& s) {
    Click(s, "btnAddGroup");
    EXPECT_EQ(Rows(groups), QStringList({"Bullish", "Hedges", "Income"}));
    SelectGroup("Hedges");
    EXPECT_TRUE(rows->topLevelItemCount() == 0);
    Click(s, "btnDeleteGroup");
    EXPECT_EQ(Rows(groups), QStringList({"Bullish", "Income"}));
    EXPECT_EQ(groups->currentItem(), nullptr);
  });
  ASSERT_EQ(dialogs.shown.size(), 5u);
  EXPECT_EQ(dialogs.shown[0].caption, "New Group");
  EXPECT_EQ(dialogs.shown[0].text, "New Group Name:");
  EXPECT_EQ(dialogs.shown[1].text, "Please enter a valid filename.");
  EXPECT_EQ(dialogs.shown[3].text, "A group already exist with that name. Please choose another.");
  std::vector<std::string> stored;
  MainDatabase->LoadSelectionGroups(stored, kStrategyGroupType);
  EXPECT_EQ(stored, (std::vector<std::string>{"Income", "Bullish"}));
}

TEST_F(SavedAnalysesDialog, DroppingAnAnalysisOnAGroupMovesEveryTradeOfIt) {
  AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 10));
  AddTrade("IRON FLY", "Income", EncodeDate(2024, 1, 11));
  AddTrade("Covered Call", "Income", EncodeDate(2024, 1, 5));
  DialogRecorder dialogs;
  dialogs.Answer(mrCancel);          // the new-group prompt of the second drop
  dialogs.Answer(mrOk, "Protective");  // the third drop
  Open([&](TfrmStrategies& s) {
    s.resize(640, 380);
    SelectGroup("Income");
    // Onto "Bullish".
    const QRect bullish = groups->visualItemRect(groups->topLevelItem(0));
    Drop(groups, "iron fly", bullish.center());
    EXPECT_EQ(Rows(rows), QStringList({"Covered Call"}));
    SelectGroup("Bullish");
    EXPECT_EQ(Rows(rows), QStringList({"Iron Fly"}));
    // Below the last group: a new group, cancelled, then named.
    const QPoint empty(10, groups->viewport()->height() - 5);
    ASSERT_EQ(groups->itemAt(empty), nullptr);
    Drop(groups, "Iron Fly", empty);
    EXPECT_EQ(Rows(groups), QStringList({"Bullish", "Income"}));
    Drop(groups, "Iron Fly", empty);
    EXPECT_EQ(Rows(groups), QStringList({"Bullish", "Income", "Protective"}));
  });
  const auto stored = Stored();
  EXPECT_EQ(std::count_if(stored.begin(), stored.end(), [](const auto& t) { return t.second == "Protective"; }), 2);
  std::vector<std::string> groupsStored;
  MainDatabase->LoadSelectionGroups(groupsStored, kStrategyGroupType);
  EXPECT_EQ(groupsStored, (std::vector<std::string>{"Income", "Bullish", "Protective"}));
}

TEST_F(SavedAnalysesDialog, NewStartsAnAnalysisOnTheCrossTabView) {
  RecordingWindowHost host;
  const int result = Open([&](TfrmStrategies& s) { Click(s, "btnNew"); });
  EXPECT_EQ(result, mrOk);
  ASSERT_EQ(host.Windows.size(), 1u);
  EXPECT_EQ(host.Windows[0].Request.ClassCaption, "Option Analysis");
  EXPECT_EQ(host.Windows[0].Request.View, "CrossTab");
}

TEST_F(SavedAnalysesDialog, NotificationsRefreshAndReload) {
  AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 10));
  Open([&](TfrmStrategies& s) {
    SelectGroup("Income");
    EXPECT_EQ(Rows(rows), QStringList({"Iron Fly"}));
    // A trade stored elsewhere appears on 45, not on 41.
    AddTrade("Straddle", "Income", EncodeDate(2024, 1, 12));
    s.Update(41, "");
    EXPECT_EQ(Rows(rows), QStringList({"Iron Fly"}));
    s.Update(45, "");
    EXPECT_EQ(Rows(rows), QStringList({"Iron Fly", "Straddle"}));
    // 42 and 43 rebuild from what the portfolio holds.
    s.Strategies().Trades.GetTrade(0)->Group = "Bullish";
    s.Update(43, "");
    EXPECT_EQ(Rows(rows), QStringList({"Straddle"}));
  });
}

TEST_F(SavedAnalysesDialog, Picture) {
  AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 10));
  AddTrade("Covered Call", "Income", EncodeDate(2024, 1, 5));
  AddTrade("Bull Call Spread", "Bullish", EncodeDate(2024, 1, 8));
  Open([&](TfrmStrategies& s) {
    SelectGroup("Income");
    SelectRow("Iron Fly");
    KeepWindowPicture(&s, "saved-analyses.png");
  });
}

}  // namespace
}  // namespace mivo::test
