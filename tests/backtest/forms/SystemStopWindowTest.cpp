// The system stop window opened from the frame's commands: the available
// stops, the panel of each kind, editing, saving, old-version stops and
// notifications.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "backtest/TrailingStops.h"
#include "tests/backtest/forms/BacktestFormsFixture.h"

namespace mivo::test {
namespace {

class SystemStopWindowTest : public BacktestFormsFixture {
protected:
  TfrmSystemStop* NewStops() {
    frame->Commands()->Execute("mitmSystemStopNew");
    QApplication::processEvents();
    return Last<TfrmSystemStop>();
  }
  static bool Pick(TfrmSystemStop* w, const std::string& category, const std::string& kind) {
    for (int c = 0; c < w->tvAvailable->topLevelItemCount(); ++c) {
      QTreeWidgetItem* cat = w->tvAvailable->topLevelItem(c);
      if (cat->text(0).toStdString() != category) continue;
      for (int k = 0; k < cat->childCount(); ++k)
        if (cat->child(k)->text(0).toStdString() == kind) {
          w->tvAvailable->setCurrentItem(cat->child(k));
          return true;
        }
    }
    return false;
  }
  static QWidget* VisiblePanel(TfrmSystemStop* w) {
    QWidget* shown = nullptr;
    for (auto& [code, panel] : w->KindPanels)
      if (panel->isVisibleTo(w)) shown = panel;
    return shown;
  }
};

TEST_F(SystemStopWindowTest, TheAvailableStopsAreTheRegisteredKindsByCategory) {
  TfrmSystemStop* w = NewStops();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "System Stop - Untitled 1");
  std::vector<std::pair<std::string, std::vector<std::string>>> tree;
  for (int c = 0; c < w->tvAvailable->topLevelItemCount(); ++c) {
    QTreeWidgetItem* cat = w->tvAvailable->topLevelItem(c);
    EXPECT_TRUE(cat->isExpanded());
    std::vector<std::string> kinds;
    for (int k = 0; k < cat->childCount(); ++k) kinds.push_back(cat->child(k)->text(0).toStdString());
    tree.emplace_back(cat->text(0).toStdString(), kinds);
  }
  // The Elliott-wave and turning-point kinds are offered once they are registered.
  auto names = [](std::vector<int> codes) {
    std::vector<std::string> out;
    for (int c : codes)
      if (TSystemStopList::IsStopKindRegistered(c)) out.push_back(StopTypeName(c));
    return out;
  };
  const decltype(tree) expected = {{"Elliott", names({27, 25, 26})},
                                   {"Money Management", names({28, 15})},
                                   {"Technical", names({17, 21, 16, 24})},
                                   {"Trailing", names({23, 22, 14})}};
  EXPECT_EQ(tree, expected);
  EXPECT_EQ(tree[1].second, (std::vector<std::string>{"Profit/Loss Stop", "Profit Protection Trailing Stop"}));
  EXPECT_EQ(tree[3].second,
            (std::vector<std::string>{"Percentage Trailing Stop", "Price Trailing Stop", "Volatility Trailing Stop"}));
  // A category row adds nothing.
  w->tvAvailable->setCurrentItem(w->tvAvailable->topLevelItem(1));
  w->btnAdd->click();
  EXPECT_EQ(w->Stops.Count(), 0);
  EXPECT_FALSE(w->actSave->isEnabled());
}

TEST_F(SystemStopWindowTest, EachKindShowsItsPanelAndWritesItsParameters) {
  TfrmSystemStop* w = NewStops();
  ASSERT_NE(w, nullptr);
  w->parentWidget()->resize(1000, 700);
  ASSERT_TRUE(Pick(w, "Trailing", "Percentage Trailing Stop"));
  w->btnAdd->click();
  ASSERT_EQ(w->Stops.Count(), 1);
  EXPECT_EQ(w->Stops.GetItem(0)->StopType, stPercentageTrailingStop);
  EXPECT_EQ(w->tvCriteria->currentItem(), w->tvCriteria->topLevelItem(0));
  EXPECT_TRUE(w->actSave->isEnabled());
  EXPECT_EQ(VisiblePanel(w), w->KindPanels.at(stPercentageTrailingStop));
  EXPECT_EQ(w->KindPanels.at(stPercentageTrailingStop)->objectName().toStdString(), "pnlPercentageTrailing");
  EXPECT_TRUE(w->lblActImmediate->isVisibleTo(w));
  auto* percent = w->findChild<QLineEdit*>("edtTrailPercent");
  percent->setText("7");
  emit percent->textEdited("7");
  EXPECT_EQ(w->Stops.GetItem(0)->GetParamValue("Percentage"), "7");
  auto* from = w->findChild<QComboBox*>("cbxPctMeasured");
  from->setCurrentIndex(from->findText("Close"));
  EXPECT_EQ(w->Stops.GetItem(0)->GetParamValue("Add/Subtract Using"), "2");
  EXPECT_EQ(w->tvCriteria->topLevelItem(0)->text(2).toStdString(), w->Stops.GetItem(0)->GetDescription());
  {
    const fs::path picture = dir.Path() / "system-stop-trailing.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "system-stop-trailing.png");
  }

  // Volatility: "2.5" periods write nothing, 5 does.
  ASSERT_TRUE(Pick(w, "Trailing", "Volatility Trailing Stop"));
  w->btnAdd->click();
  EXPECT_EQ(VisiblePanel(w)->objectName().toStdString(), "pnlVolatility");
  auto* periods = w->findChild<QLineEdit*>("edtVolPeriods");
  const std::string before = w->Stops.GetItem(1)->GetParamsAsString();
  periods->setText("2.5");
  emit periods->textEdited("2.5");
  EXPECT_EQ(w->Stops.GetItem(1)->GetParamsAsString(), before);
  periods->setText("5");
  emit periods->textEdited("5");
  EXPECT_EQ(w->Stops.GetItem(1)->GetParamValue("Periods"), "5");

  // Profit/loss: the per cent is stored as a fraction and shown back as entered.
  ASSERT_TRUE(Pick(w, "Money Management", "Profit/Loss Stop"));
  w->btnAdd->click();
  auto* pl = w->findChild<QLineEdit*>("edtPlPercent");
  pl->setText("12.5");
  emit pl->textEdited("12.5");
  EXPECT_DOUBLE_EQ(StrToFloat(w->Stops.GetItem(2)->GetParamValue("Percentage"), TFormatSettings::Invariant()), 0.125);
  // Text that is not a number: the parser's error, and the stop unchanged.
  const std::string kept = w->Stops.GetItem(2)->GetParamsAsString();
  const std::size_t shownBefore = messages.size();
  pl->setText("abc");
  emit pl->textEdited("abc");
  ASSERT_EQ(messages.size(), shownBefore + 1);
  EXPECT_NE(messages.back().find("abc"), std::string::npos);
  EXPECT_EQ(w->Stops.GetItem(2)->GetParamsAsString(), kept);
  pl->setText("12.5");
  w->findChild<QComboBox*>("cbxPlKind")->setCurrentIndex(1);
  EXPECT_EQ(LowerCase(w->Stops.GetItem(2)->GetParamValue("Add")), "false");
  w->FocusStop(0);
  w->FocusStop(2);
  EXPECT_EQ(pl->text().toStdString(), "12.5");

  // Time: the activation after a number of bars.
  ASSERT_TRUE(Pick(w, "Technical", "Time Stop"));
  w->btnAdd->click();
  w->cbxActivation->setCurrentIndex(w->cbxActivation->findText("Time"));
  EXPECT_EQ(w->Stops.GetItem(3)->ActivationType, atTime);
  EXPECT_TRUE(w->pnlActTime->isVisibleTo(w));
  w->edtActBars->setText("4");
  emit w->edtActBars->textEdited("4");
  EXPECT_EQ(w->Stops.GetItem(3)->ActivationTimeLength, 4);
  EXPECT_EQ(w->tvCriteria->topLevelItem(3)->text(1).toStdString(), "Time (Activate after 4 Bars)");
  auto* bars = w->findChild<QLineEdit*>("edtTimeBars");
  bars->setText("9");
  emit bars->textEdited("9");
  EXPECT_EQ(w->Stops.GetItem(3)->GetParamValue("TimePeriod"), "9");
  w->findChild<QComboBox*>("cbxTimeField")->setCurrentIndex(1);
  EXPECT_EQ(w->Stops.GetItem(3)->GetParamValue("DataField"), "4");

  // Save asks for a name first and writes the list.
  files.Answer({File("Mine.stp")});
  w->actSave->trigger();
  EXPECT_EQ(files.shown.back().caption, "Save System Stop As...");
  EXPECT_EQ(files.shown.back().filter, "System Stop (*.stp)|*.stp");
  EXPECT_EQ(fs::path(files.shown.back().initialDir), dir.Path() / "System Stops");
  EXPECT_EQ(w->GetWindowTitle(), "System Stop - Mine");
  EXPECT_FALSE(w->Modified);
  TSystemStopList saved;
  saved.LoadFromFile(File("Mine.stp"));
  ASSERT_EQ(saved.Count(), 4);
  EXPECT_EQ(saved.GetItem(0)->GetParamValue("Percentage"), "7");
  EXPECT_EQ(saved.GetItem(3)->ActivationTimeLength, 4);

  // Removing moves the focus to the same row, or the last; none left hides every panel.
  w->FocusStop(1);
  w->btnRemove->click();
  EXPECT_EQ(w->tvCriteria->indexOfTopLevelItem(w->tvCriteria->currentItem()), 1);
  w->FocusStop(2);
  QTest::keyClick(w->tvCriteria, Qt::Key_Delete);
  EXPECT_EQ(w->tvCriteria->indexOfTopLevelItem(w->tvCriteria->currentItem()), 1);
  w->btnRemove->click();
  w->btnRemove->click();
  EXPECT_EQ(w->Stops.Count(), 0);
  EXPECT_EQ(VisiblePanel(w), nullptr);
  EXPECT_FALSE(w->pnlActivationArea->isVisibleTo(w));
}

TEST_F(SystemStopWindowTest, EveryOfferedKindShowsItsOwnPanel) {
  TfrmSystemStop* w = NewStops();
  ASSERT_NE(w, nullptr);
  const std::map<int, std::string> panels = {
      {27, "pnlEwEndPoint"},  {25, "pnlEwPercent"},         {26, "pnlEwPercent"},         {28, "pnlProfitLoss"},
      {15, "pnlProfitProtection"}, {17, "pnlPriceBar"},     {21, "pnlEntryBar"},          {16, "pnlTurningPoint"},
      {24, "pnlTime"},        {23, "pnlPercentageTrailing"}, {22, "pnlPriceTrailing"},    {14, "pnlVolatility"}};
  int added = 0;
  for (const TAvailableStops::TCategory& c : TAvailableStops::Offered())
    for (int code : c.Codes) {
      SCOPED_TRACE(code);
      ASSERT_TRUE(Pick(w, c.Name, StopTypeName(code)));
      w->btnAdd->click();
      ++added;
      ASSERT_EQ(w->Stops.Count(), added);
      EXPECT_EQ(w->Stops.GetItem(added - 1)->StopType, code);
      ASSERT_NE(VisiblePanel(w), nullptr);
      EXPECT_EQ(VisiblePanel(w)->objectName().toStdString(), panels.at(code));
    }
  EXPECT_GE(added, 8);  // with the Elliott-wave and turning-point kinds, 12
}

TEST_F(SystemStopWindowTest, AnOldStopWarnsIsRedAndCannotBeEditedAPriceLevelBecomesImmediate) {
  TSystemStopList stops;
  stops.AddNewStop(stPriceTrailingStop);
  stops.AddNewStop(stTimeStop);
  stops.GetItem(0)->StopVersion = 0;
  stops.GetItem(1)->ActivationType = atPriceLevel;
  stops.SaveToFile(File("Old.stp"));
  std::string shown;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->property("HelpContext").toInt(), 8527);
    shown = d->findChild<QLabel*>("lblMessage")->text().toStdString();
    d->findChild<QPushButton*>("btnOk")->click();
  });
  files.Answer({File("Old.stp")});
  frame->Commands()->Execute("actSystemStops");
  QApplication::processEvents();
  TfrmSystemStop* w = Last<TfrmSystemStop>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(shown,
            "WARNING: Please note that the System Stops previously available in\nQuorvel are currently being replaced "
            "with more functional versions.\nPlease update all Saved Stops as these older versions are no longer\n"
            "available to assign to new Systems. For guidance on how to update any old\nversion System Stops to the "
            "newer versions, please refer to the Online Help\non this topic by selecting F1 on your keyboard now or "
            "whenever you see\nthis message.");
  EXPECT_EQ(w->GetWindowTitle(), "System Stop - Old");
  EXPECT_FALSE(w->Modified);
  QTreeWidgetItem* old = w->tvCriteria->topLevelItem(0);
  EXPECT_EQ(old->background(0).color(), QColor(255, 128, 128));
  EXPECT_EQ(old->foreground(0).color(), QColor(Qt::white));
  w->FocusStop(0);
  EXPECT_FALSE(w->pnlActivationArea->isVisibleTo(w));
  // The Price Level activation is not offered: focusing turns it into Immediate.
  EXPECT_EQ(w->cbxActivation->findText("Price Level"), -1);
  w->FocusStop(1);
  EXPECT_TRUE(w->pnlActivationArea->isVisibleTo(w));
  EXPECT_EQ(w->Stops.GetItem(1)->ActivationType, atImmediate);
  EXPECT_EQ(w->cbxActivation->currentText().toStdString(), "Immediate");
  EXPECT_TRUE(w->actSave->isEnabled());
  // Closing asks; No leaves the file alone.
  DialogRecorder dialogs;
  dialogs.Answer(mrNo);
  const std::string bytes = ReadFileBytes(File("Old.stp"));
  w->CloseWindow();
  QApplication::processEvents();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Stop criteria for this stop strategy have changed.\r\rDo you want to save?");
  EXPECT_EQ(ReadFileBytes(File("Old.stp")), bytes);
}

TEST_F(SystemStopWindowTest, TheCriteriaColumnWidthsAreKeptBetweenWindows) {
  QPointer<TfrmSystemStop> w = NewStops();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->tvCriteria->columnWidth(0), 150);
  EXPECT_EQ(w->tvCriteria->columnWidth(1), 150);
  w->tvCriteria->setColumnWidth(0, 222);
  w->tvCriteria->setColumnWidth(1, 111);
  w->CloseWindow();
  QTest::qWait(20);
  ASSERT_FALSE(w);
  TfrmSystemStop* again = NewStops();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->tvCriteria->columnWidth(0), 222);
  EXPECT_EQ(again->tvCriteria->columnWidth(1), 111);
}

TEST_F(SystemStopWindowTest, NotificationsRenameOrCloseTheWindowWithoutAsking) {
  TSystemStopList stops;
  stops.AddNewStop(stTimeStop);
  stops.SaveToFile(File("Exit.stp"));
  files.Answer({File("Exit.stp")});
  frame->Commands()->Execute("actSystemStops");
  QApplication::processEvents();
  QPointer<TfrmSystemStop> w = Last<TfrmSystemStop>();
  ASSERT_TRUE(w);
  frame->NotifyWindows(30, "Exit;Leave");
  EXPECT_EQ(w->GetWindowTitle(), "System Stop - Leave");
  ASSERT_TRUE(Pick(w, "Technical", "Time Stop"));
  w->btnAdd->click();
  DialogRecorder dialogs;
  frame->NotifyWindows(31, "Leave");
  QTest::qWait(20);
  EXPECT_FALSE(w);
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace mivo::test
