// The option filters dialog as the selector's button opens it: new, rename,
// delete and apply with their notifications, the file stored and read back,
// the selector following its filter; the dialog with no filters.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include "optionquotes/forms/OptionFiltersForm.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

void Click(QWidget* w, const char* name) { Find<QPushButton>(w, name)->click(); }

class OptionFiltersDialog : public ::testing::Test {
protected:
  OptionFiltersDialog() : list((dir.Path() / "OptionFilters.dat").string()) { list.Attach(&heard); }
  ~OptionFiltersDialog() override { list.Detach(&heard); }
  void AddFilter(const std::string& Name) {
    auto f = std::make_unique<TOptionFilter>();
    f->Name = Name;
    list.Add(std::move(f));
  }
  // Clicks the selector's button and lets Act work the dialog.
  void OpenFrom(TFrameOptionFilters& Frame, std::function<void(QDialog*)> Act) {
    bool seen = false;
    OnNextModal([&seen, Act](QDialog* d) {
      seen = true;
      Act(d);
    });
    Find<QToolButton>(&Frame, "btnFilters")->click();
    EXPECT_TRUE(seen);
  }

  TempDir dir;
  TOptionFilterList list;
  RecordingObserver heard;
  DialogRecorder messages;
};

TEST_F(OptionFiltersDialog, WithNoFiltersEverythingWaitsForANewOne) {
  TfrmStratScanFilters dialog(nullptr, &list);
  EXPECT_EQ(dialog.CurrentFilterName(), "No Filter Set");
  for (const char* name : {"chkPrice", "edPrice", "rbtnAllDates", "btnDelete", "btnRename", "chkLastTraded"})
    EXPECT_FALSE(dialog.findChild<QWidget*>(name)->isEnabled()) << name;
  EXPECT_TRUE(Find<QPushButton>(&dialog, "btnNew")->isEnabled());
  EXPECT_TRUE(Find<QRadioButton>(&dialog, "rbtnAllDates")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(&dialog, "edMonthsNext")->value(), 12);
  EXPECT_EQ(Find<QSpinBox>(&dialog, "edMonthsAfter")->maximum(), 100);
}

TEST_F(OptionFiltersDialog, ANewFilterIsNamedEditedAppliedAndChosen) {
  AddFilter("Existing");
  TFrameOptionFilters frame(nullptr, &list);
  std::vector<std::string> changes;
  frame.OnFilterChanged = [&](const std::string& Name) { changes.push_back(Name); };
  EXPECT_EQ(Find<QToolButton>(&frame, "btnFilters")->text(), "No Filter Set");

  // An empty name and a taken one are refused and asked again.
  messages.Answer(mrOk, "  ");
  messages.Answer(mrOk);
  messages.Answer(mrOk, "existing");
  messages.Answer(mrOk);
  messages.Answer(mrOk, " March Calls ");
  OpenFrom(frame, [&](QDialog* d) {
    EXPECT_EQ(Find<QComboBox>(d, "cbxFilters")->currentText(), "Existing");
    Click(d, "btnNew");
    ASSERT_EQ(messages.shown.size(), 5u);
    EXPECT_EQ(messages.shown[0].caption, "Filter Name");
    EXPECT_EQ(messages.shown[0].text, "Enter a name for this Filter:");
    EXPECT_EQ(messages.shown[1].text, "Please enter a valid filter name.");
    EXPECT_EQ(messages.shown[3].text, "A filter with that name already exists. Please use another.");
    auto* box = Find<QComboBox>(d, "cbxFilters");
    EXPECT_EQ(box->currentText(), "March Calls");
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "Existing");  // sorted by name
    Find<QCheckBox>(d, "chkPrice")->setChecked(true);
    Find<QComboBox>(d, "cbxPrice")->setCurrentIndex(otLessThan);
    Find<QLineEdit>(d, "edPrice")->setText("$2.5");
    Find<QCheckBox>(d, "chkStrike")->setChecked(true);
    auto* strike = Find<QComboBox>(d, "cbxStrike");
    strike->setCurrentIndex(otWithin);
    emit strike->activated(otWithin);
    Find<QLineEdit>(d, "edStrike")->setText("10");
    emit strike->activated(otWithin);
    EXPECT_EQ(Find<QLineEdit>(d, "edStrike")->text(), "10%");
    Find<QRadioButton>(d, "rbtnBetween")->click();
    EXPECT_TRUE(Find<QRadioButton>(d, "rbtnSpecifyDates")->isChecked());
    EXPECT_TRUE(Find<QDateEdit>(d, "dtpExpiry1")->isEnabled());
    EXPECT_FALSE(Find<QSpinBox>(d, "edMonthsNext")->isEnabled());
    Find<QDateEdit>(d, "dtpExpiry1")->setDate(QDate(2028, 3, 1));
    Find<QDateEdit>(d, "dtpExpiry2")->setDate(QDate(2028, 3, 31));
    KeepWindowPicture(d, "option-filters-dialog.png");
    Click(d, "btnOK");
  });
  EXPECT_EQ(heard.calls, (std::vector<RecordingObserver::Call>{{198, "Existing"}, {198, "March Calls"}}));
  EXPECT_EQ(frame.FilterName(), "March Calls");
  EXPECT_EQ(Find<QToolButton>(&frame, "btnFilters")->text(), "March Calls");
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), "March Calls");
  // The menu offers every filter after "No Filter Set".
  QStringList entries;
  for (QAction* a : frame.findChild<QMenu*>("pmnuFilters")->actions())
    if (!a->isSeparator()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{"No Filter Set", "Existing", "March Calls"}));

  // The file holds what was applied.
  TOptionFilterList reread(list.FileName());
  reread.Load();
  ASSERT_EQ(reread.Count(), 2);
  const TOptionFilter& f = *reread.GetFilter(reread.IndexOfName("March Calls"));
  EXPECT_TRUE(f.Criteria[2].Active);
  EXPECT_EQ(f.Criteria[2].Operator, otLessThan);
  EXPECT_DOUBLE_EQ(f.Criteria[2].Value, 2.5);
  EXPECT_EQ(f.Criteria[6].Operator, otWithin);
  EXPECT_DOUBLE_EQ(f.Criteria[6].Value, 0.1);
  EXPECT_EQ(f.DateType, dtBetween);
  // The filter in memory holds the bounds outside the chosen month.
  const TOptionFilter& kept = *list.GetFilter(list.IndexOfName("March Calls"));
  EXPECT_EQ(kept.Criteria[1].Value, EncodeDate(2028, 2, 29));
  EXPECT_EQ(kept.Criteria[0].Value, EncodeDate(2028, 4, 1));

  // Opened again it shows the month chosen.
  OpenFrom(frame, [](QDialog* d) {
    EXPECT_EQ(Find<QComboBox>(d, "cbxFilters")->currentText(), "March Calls");
    EXPECT_EQ(Find<QDateEdit>(d, "dtpExpiry1")->date(), QDate(2028, 3, 1));
    EXPECT_EQ(Find<QDateEdit>(d, "dtpExpiry2")->date(), QDate(2028, 3, 31));
    EXPECT_EQ(Find<QLineEdit>(d, "edPrice")->text(), "$2.50");
    EXPECT_EQ(Find<QLineEdit>(d, "edStrike")->text(), "10%");
    Click(d, "btnCancel");
  });
}

TEST_F(OptionFiltersDialog, RenamesAndDeletesReachTheObserversOnApply) {
  AddFilter("Alpha");
  AddFilter("Beta");
  list.Save();
  TFrameOptionFilters frame(nullptr, &list);
  frame.SelectFilter("Beta");
  std::vector<std::string> changes;
  frame.OnFilterChanged = [&](const std::string& Name) { changes.push_back(Name); };

  messages.Answer(mrOk, "Gamma");
  messages.Answer(mrOk, "Delta");
  OpenFrom(frame, [&](QDialog* d) {
    auto* box = Find<QComboBox>(d, "cbxFilters");
    EXPECT_EQ(box->currentText(), "Beta");  // the selector's filter
    Click(d, "btnRename");
    Click(d, "btnRename");
    EXPECT_EQ(box->currentText(), "Delta");
    Click(d, "btnApply");
    // Renamed twice: one notification, first and last names.
    EXPECT_EQ(heard.calls, (std::vector<RecordingObserver::Call>{{198, "Alpha"}, {198, "Beta;Delta"}}));
    heard.calls.clear();
    messages.Answer(mrOk, "Omega");
    box->setCurrentIndex(box->findText("Alpha"));
    Click(d, "btnRename");
    Click(d, "btnDelete");  // the renamed filter goes under its old name
    EXPECT_EQ(box->currentText(), "Delta");
    Click(d, "btnApply");
    EXPECT_EQ(heard.calls, (std::vector<RecordingObserver::Call>{{197, "Alpha"}, {198, "Delta"}}));
    Click(d, "btnCancel");
  });
  // The selector kept the old name until chosen again.
  EXPECT_EQ(frame.FilterName(), "Delta");
  heard.calls.clear();

  // Deleting the selector's filter clears it.
  OpenFrom(frame, [&](QDialog* d) {
    Click(d, "btnDelete");
    EXPECT_EQ(Find<QComboBox>(d, "cbxFilters")->count(), 0);
    EXPECT_FALSE(Find<QCheckBox>(d, "chkPrice")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(d, "btnOK")->isEnabled());
    Click(d, "btnOK");
  });
  EXPECT_EQ(heard.calls, (std::vector<RecordingObserver::Call>{{197, "Delta"}}));
  EXPECT_EQ(frame.FilterName(), "No Filter Set");
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), "No Filter Set");
}

TEST_F(OptionFiltersDialog, CancelDropsWhatWasNotApplied) {
  AddFilter("Keep");
  list.Save();
  TFrameOptionFilters frame(nullptr, &list);
  messages.Answer(mrOk, "Dropped");
  OpenFrom(frame, [](QDialog* d) {
    Click(d, "btnNew");
    Find<QCheckBox>(d, "chkVolume")->setChecked(true);
    Click(d, "btnCancel");
  });
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetFilter(0)->Name, "Keep");
  EXPECT_TRUE(heard.calls.empty());
  EXPECT_EQ(frame.FilterName(), "No Filter Set");
}

}  // namespace
}  // namespace mivo::test
