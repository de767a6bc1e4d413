// The "Alerts" window as the user reaches it: the command, its pages, the
// add, edit and remove dialogs, the check on request, the notifications, the
// print preview, and the alert run after a download.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "reports/forms/AlertsForm.h"
#include "reports/forms/GridPrinting.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/scanner/TestCriterion.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

const TDateTime kFirst = EncodeDate(2024, 1, 1);

// A criterion whose parameter dialog the test answers: it sets the dates
// and confirms, or cancels.
class TDialogCriterion : public TTestCriterion {
public:
  const TParametersFormClass* GetParametersFormClass() const override { return &Form; }
  bool ExecuteParametersDialog(bool) override {
    ++Shown;
    if (!Confirm) return false;
    Dates = NewDates;
    return true;
  }
  static inline TParametersFormClass Form{"TfrmTestParameters"};
  static inline bool Confirm = true;
  static inline std::string NewDates = "1;";
  static inline int Shown = 0;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override { return std::make_unique<TDialogCriterion>(); }
};

// A criterion that runs a step of the test while it evaluates.
class THookCriterion : public TTestCriterion {
public:
  bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                         TDateTime Date, std::string& Text) override {
    ++Evaluated;
    if (Symbol == "BBB" && During) During();
    return TTestCriterion::EvaluatePriceData(Prices, LastIndex, Symbol, Date, Text);
  }
  static inline std::function<void()> During;
  static inline int Evaluated = 0;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override { return std::make_unique<THookCriterion>(); }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::vector<std::string> RowTexts(QTreeWidget* g, int row) {
  std::vector<std::string> texts;
  for (int c = 0; c < g->columnCount(); ++c) texts.push_back(g->topLevelItem(row)->text(c).toStdString());
  return texts;
}

class AlertsWindow : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    setenv("MIVO_DATA_DIR", (dir.Path() / "data").c_str(), 1);
    std::filesystem::create_directories(dir.Path() / "data");
    if (!ScannerRegistry().FindItem("Chart", "Alert Test")) {
      ScannerRegistry().RegisterItem("Chart", "Alert Test", CreateScannerItem<TTestCriterion>("Chart", "Alert Test"));
      ScannerRegistry().RegisterItem("Chart", "Dialog Test",
                                     CreateScannerItem<TDialogCriterion>("Chart", "Dialog Test"));
      ScannerRegistry().RegisterItem("Chart", "Hook Test", CreateScannerItem<THookCriterion>("Chart", "Hook Test"));
      ScannerRegistry().RegisterItem("Signals", "Signal Test",
                                     CreateScannerItem<TTestCriterion>("Signals", "Signal Test"));
    }
    TDialogCriterion::Confirm = true;
    TDialogCriterion::Shown = 0;
    RegisterAlertsWindow();
    for (const char* s : {"AAA", "BBB", "CCC", "DDD"}) {
      std::map<int, double> closes;
      for (int d = 0; d < 5; ++d) closes[static_cast<int>(kFirst) + d] = 10 + d;
      WriteSecurity(Location("Default"), s, closes);
    }
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    for (const char* code : {"AAA", "BBB"}) AddSymbolRow(code);
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    FrameCommandHooks() = TFrameCommandHooks();
    DownloadAlertRun() = nullptr;
    TAlertProcessor::ShowStatus = nullptr;
    AlertSecuritySource() = TAlertSecuritySource{[] { return TGlobalFunctions::CurrentDefaultDatabase(); },
                                                 [](TMIVODatabase& db, const TSymbolRec& r) {
                                                   return db.FindSecurity(r, kPeriodDaily);
                                                 }};
    TGlobalForms::UnregisterWindowClass("Alerts");
    unsetenv("MIVO_DATA_DIR");
    PriceDataFixture::TearDown();
  }

  // The window the "Alerts" command opens.
  TfrmAlerts* Open() {
    frame->findChild<QAction*>("actAlerts")->trigger();
    return Window();
  }
  TfrmAlerts* Window() const {
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmAlerts*>(s->widget())) return w;
    return nullptr;
  }
  static void Trigger(TfrmAlerts* w, const char* action) { w->findChild<QAction*>(action)->trigger(); }
  static QTreeWidget* Grid(TfrmAlerts* w, const char* name) { return w->findChild<QTreeWidget*>(name); }
  static bool Enabled(TfrmAlerts* w, const char* action) { return w->findChild<QAction*>(action)->isEnabled(); }

  // Stored definitions, one per symbol (criterion dates "*").
  void StoreAlerts(const std::vector<std::string>& symbols, const char* item = "Alert Test") {
    TAlertList list;
    for (const std::string& s : symbols) {
      auto a = std::make_unique<TAlert>();
      a->SetSymbol(Rec(s));
      a->ScannerItem = ScannerRegistry().FindItem("Chart", item);
      list.Add(std::move(a));
    }
    list.SaveToFile();
  }
  void Select(QTreeWidget* g, std::initializer_list<int> rows) {
    g->clearSelection();
    for (int r : rows) g->topLevelItem(r)->setSelected(true);
  }
  void Picture(QWidget* w, const std::string& name) {
    const auto file = dir.Path() / (name + ".png");
    w->grab().save(Q(file.string()));
    KeepPicture(file, name);
  }

  std::unique_ptr<TfrmMain> frame;
};

TEST_F(AlertsWindow, AddsAnAlertThroughTheAddDialog) {
  TfrmAlerts* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->findChild<QLabel*>("lblHeader")->text(), "Current Alerts");
  EXPECT_EQ(Grid(w, "grdCurrentAlerts")->topLevelItemCount(), 0);

  std::vector<std::string> types;
  bool stayedWithoutItem = false, stayedOnCancel = false;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Add Alert");
    auto* type = d->findChild<QComboBox*>("cboAlertType");
    for (int i = 0; i < type->count(); ++i) types.push_back(type->itemText(i).toStdString());
    EXPECT_TRUE(d->findChild<QCheckBox*>("chkActive")->isChecked());
    d->findChild<TFrameSymbolLookup*>("fraSymbolLookup")->SetSymbol("AAA", "ASX", 1, true);
    type->setCurrentText("Chart");
    d->findChild<QPushButton*>("btnOK")->click();
    stayedWithoutItem = d->isVisible();
    auto* items = d->findChild<QListWidget*>("lstAlertItems");
    items->setCurrentRow(items->row(items->findItems("Dialog Test", Qt::MatchExactly).at(0)));
    TDialogCriterion::Confirm = false;
    d->findChild<QPushButton*>("btnOK")->click();
    stayedOnCancel = d->isVisible();
    TDialogCriterion::Confirm = true;
    Picture(d, "add-alert-dialog");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  DialogRecorder messages;
  Trigger(w, "actAdd");
  EXPECT_TRUE(stayedWithoutItem);
  EXPECT_TRUE(stayedOnCancel);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Please select an Alert Item.");
  EXPECT_EQ(std::count(types.begin(), types.end(), "Signals"), 0);
  EXPECT_EQ(std::count(types.begin(), types.end(), "Chart"), 1);

  QTreeWidget* g = Grid(w, "grdCurrentAlerts");
  ASSERT_EQ(g->topLevelItemCount(), 1);
  EXPECT_EQ(RowTexts(g, 0), (std::vector<std::string>{"AAA", "Chart", "dates 1;", "Dialog Test", "Active"}));
  EXPECT_EQ(g->topLevelItem(0)->foreground(4).color(), QColor(0, 128, 0));
  // Saved at once, and the prototype went back to its defaults.
  TAlertList stored;
  stored.LoadFromFile();
  ASSERT_EQ(stored.Count(), 1);
  EXPECT_EQ(stored.GetItem(0)->Symbol.Symbol, "AAA");
  EXPECT_EQ(static_cast<TTestCriterion&>(*stored.GetItem(0)->ScannerItem).Dates, "1;");
  Picture(w, "alerts-current-page");
}

TEST_F(AlertsWindow, EditKeepsTheAlertOnCancelAndTakesTheParametersOnOK) {
  StoreAlerts({"AAA"}, "Dialog Test");
  TfrmAlerts* w = Open();
  QTreeWidget* g = Grid(w, "grdCurrentAlerts");
  Select(g, {0});
  TDialogCriterion::NewDates = "7;";
  std::string before, after;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Edit Alert");
    EXPECT_EQ(d->findChild<QLabel*>("lblAlertItem")->text(), "Dialog Test");
    d->findChild<QPushButton*>("btnParameters")->click();
    after = d->findChild<QLabel*>("lblParameters")->text().toStdString();
    d->findChild<QCheckBox*>("chkActive")->setChecked(false);
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  Trigger(w, "actEdit");
  EXPECT_EQ(after, "dates 7;");
  EXPECT_EQ(RowTexts(g, 0)[2], "dates *");  // unchanged
  EXPECT_EQ(RowTexts(g, 0)[4], "Active");

  OnNextModal([&](QDialog* d) {
    d->findChild<QPushButton*>("btnParameters")->click();
    d->findChild<QCheckBox*>("chkActive")->setChecked(false);
    d->findChild<QPushButton*>("btnOK")->click();
  });
  Select(g, {0});
  Trigger(w, "actEdit");
  EXPECT_EQ(RowTexts(g, 0)[2], "dates 7;");
  EXPECT_EQ(RowTexts(g, 0)[4], "Inactive");
  TAlertList stored;
  stored.LoadFromFile();
  EXPECT_FALSE(stored.GetItem(0)->Active);
}

TEST_F(AlertsWindow, RemovesTheSelectedRowsAfterAskingWithTheirCount) {
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("S" + IntToStr(i));
  StoreAlerts(ten);
  TActivatedAlertList activated;
  for (int i = 0; i < 3; ++i) {
    auto a = std::make_unique<TActivatedAlert>();
    a->SetSymbol(Rec("A" + IntToStr(i)));
    a->DateActivated = kFirst;
    a->ScannerItem = ScannerRegistry().FindItem("Chart", "Alert Test");
    activated.Add(std::move(a));
  }
  activated.SaveToFile();
  TfrmAlerts* w = Open();
  QTreeWidget* current = Grid(w, "grdCurrentAlerts");
  QTreeWidget* fired = Grid(w, "grdActivatedAlerts");

  DialogRecorder messages;
  messages.answers.push_back({mrNo, ""});
  Select(current, {2});
  Trigger(w, "actRemove");
  EXPECT_EQ(current->topLevelItemCount(), 10);  // No keeps them
  messages.answers.push_back({mrYes, ""});
  Select(current, {1, 4});
  Trigger(w, "actRemove");
  ASSERT_EQ(current->topLevelItemCount(), 8);
  std::vector<std::string> left;
  for (int r = 0; r < 8; ++r) left.push_back(RowTexts(current, r)[0]);
  EXPECT_EQ(left, (std::vector<std::string>{"S0", "S2", "S3", "S5", "S6", "S7", "S8", "S9"}));

  Trigger(w, "actActivatedAlerts");
  EXPECT_EQ(w->findChild<QLabel*>("lblHeader")->text(), "Activated Alerts");
  EXPECT_FALSE(Enabled(w, "actAdd"));
  EXPECT_FALSE(Enabled(w, "actEdit"));
  EXPECT_FALSE(w->findChild<QPushButton*>("lnkAdd")->isEnabled());
  messages.answers.push_back({mrYes, ""});
  Select(fired, {0});
  EXPECT_TRUE(Enabled(w, "actRemove"));
  Trigger(w, "actRemove");
  messages.answers.push_back({mrYes, ""});
  Select(fired, {0, 1});
  Trigger(w, "actRemove");
  EXPECT_EQ(fired->topLevelItemCount(), 0);
  Trigger(w, "actCurrentAlerts");
  messages.answers.push_back({mrNo, ""});
  Select(current, {0, 1, 2});
  Trigger(w, "actRemove");

  std::vector<std::string> asked;
  for (const auto& m : messages.shown) asked.push_back(m.text);
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "Are you sure you wish to delete the selected Alert?",
                       "Are you sure you wish to delete 2 selected Alerts?",
                       "Are you sure you wish to delete the selected Activated Alert?",
                       "Are you sure you wish to delete 2 selected Activated Alerts?",
                       "Are you sure you wish to delete 3 selected Alerts?",
                   }));
  TAlertList stored;
  stored.LoadFromFile();
  EXPECT_EQ(stored.Count(), 8);
}

TEST_F(AlertsWindow, CheckAsksToShowNewAlertsOnlyFromTheCurrentPage) {
  StoreAlerts({"AAA"});
  TfrmAlerts* w = Open();
  DialogRecorder messages;
  messages.answers.push_back({mrYes, ""});
  Trigger(w, "actCheck");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "You have 1 New Alert.\nDo you wish to view them now?");
  EXPECT_EQ(w->findChild<QLabel*>("lblHeader")->text(), "Activated Alerts");
  QTreeWidget* fired = Grid(w, "grdActivatedAlerts");
  ASSERT_EQ(fired->topLevelItemCount(), 1);
  EXPECT_EQ(RowTexts(fired, 0),
            (std::vector<std::string>{DateToStr(kFirst + 4), "AAA", "Chart", "dates *", "Alert Test"}));
  Picture(w, "alerts-activated-page");

  // Nothing new: no message.
  Trigger(w, "actCheck");
  EXPECT_EQ(messages.shown.size(), 1u);

  // From the activated page new alerts come on top without a question.
  TAlertList more;
  more.LoadFromFile();
  auto b = std::make_unique<TAlert>();
  b->SetSymbol(Rec("BBB"));
  b->ScannerItem = ScannerRegistry().FindItem("Chart", "Alert Test");
  w->Alerts().Add(std::move(b));
  Trigger(w, "actCheck");
  EXPECT_EQ(messages.shown.size(), 1u);
  ASSERT_EQ(fired->topLevelItemCount(), 2);
  EXPECT_EQ(RowTexts(fired, 0)[1], "BBB");
}

TEST_F(AlertsWindow, CancelInTheStatusDialogStopsBeforeTheNextAlert) {
  StoreAlerts({"AAA", "BBB", "CCC", "DDD"}, "Hook Test");
  TfrmAlerts* w = Open();
  DialogRecorder messages;
  messages.answers.push_back({mrNo, ""});   // the first Cancel is taken back
  messages.answers.push_back({mrYes, ""});  // the second stops the run
  messages.answers.push_back({mrNo, ""});   // no view of the new alerts
  std::string title, status;
  THookCriterion::Evaluated = 0;
  THookCriterion::During = [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    title = d->windowTitle().toStdString();
    status = d->findChild<QLabel*>("lblStatus")->text().toStdString();
    d->findChild<QPushButton*>("btnCancel")->click();
    d->findChild<QPushButton*>("btnCancel")->click();
  };
  Trigger(w, "actCheck");
  THookCriterion::During = nullptr;
  EXPECT_EQ(title, "Alert Status");
  EXPECT_EQ(status, "BBB/Chart:Hook Test");
  EXPECT_EQ(THookCriterion::Evaluated, 2);  // the third alert was not evaluated
  ASSERT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(messages.shown[0].text, "Are you sure you wish to stop Processing Alerts?");
  EXPECT_EQ(messages.shown[1].text, "Are you sure you wish to stop Processing Alerts?");
  EXPECT_EQ(messages.shown[2].text, "You have 2 New Alerts.\nDo you wish to view them now?");
  TActivatedAlertList stored;
  stored.LoadFromFile();
  EXPECT_EQ(stored.Count(), 2);  // what was found is kept
}

TEST_F(AlertsWindow, KeysRunTheirActionsOnlyWhenEnabled) {
  StoreAlerts({"AAA"});
  TfrmAlerts* w = Open();
  QTreeWidget* current = Grid(w, "grdCurrentAlerts");
  DialogRecorder messages;
  std::vector<std::string> opened;
  auto press = [](QWidget* g, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(g, &event);
  };
  OnNextModal([&](QDialog* d) {
    opened.push_back(d->windowTitle().toStdString());
    d->reject();
  });
  press(current, Qt::Key_Insert);
  Select(current, {0});
  OnNextModal([&](QDialog* d) {
    opened.push_back(d->windowTitle().toStdString());
    d->reject();
  });
  press(current, Qt::Key_Return);
  messages.answers.push_back({mrNo, ""});
  press(current, Qt::Key_Delete);
  EXPECT_EQ(opened, (std::vector<std::string>{"Add Alert", "Edit Alert"}));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Are you sure you wish to delete the selected Alert?");

  Trigger(w, "actActivatedAlerts");
  press(Grid(w, "grdActivatedAlerts"), Qt::Key_Insert);  // Add is disabled there
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(AlertsWindow, FollowsTheAlertNotifications) {
  TfrmAlerts* w = Open();
  StoreAlerts({"AAA", "BBB"});  // as the trading-plan wizard does
  frame->NotifyWindows(92, "");
  EXPECT_EQ(Grid(w, "grdCurrentAlerts")->topLevelItemCount(), 2);

  TActivatedAlertList activated;
  auto a = std::make_unique<TActivatedAlert>();
  a->SetSymbol(Rec("AAA"));
  a->ScannerItem = ScannerRegistry().FindItem("Chart", "Alert Test");
  activated.Add(std::move(a));
  activated.SaveToFile();
  frame->NotifyWindows(90, "");
  EXPECT_EQ(Grid(w, "grdActivatedAlerts")->topLevelItemCount(), 1);
  EXPECT_EQ(w->findChild<QLabel*>("lblHeader")->text(), "Current Alerts");
  frame->NotifyWindows(91, "");
  EXPECT_EQ(w->findChild<QLabel*>("lblHeader")->text(), "Activated Alerts");
}

TEST_F(AlertsWindow, PrintShowsThePreviewWithTheFooter) {
  EXPECT_EQ(GridPrintFooter(EncodeDate(2024, 3, 5) + 14.5 / 24),
            "Printed by Mivo Desk on " + FormatDateTime("dddddd", EncodeDate(2024, 3, 5)) + " at 2:30 pm");
  StoreAlerts({"AAA"});
  NoPrinterSession printers;
  TfrmAlerts* w = Open();
  std::string title;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    d->reject();
  });
  Trigger(w, "actPrint");
  EXPECT_EQ(title, "Print Preview");
}

TEST_F(AlertsWindow, TheDownloadRunsAlertsOnlyWithTheSettingOn) {
  StoreAlerts({"AAA"});
  std::vector<std::string> dialogs;
  FrameCommandHooks().ShowDialog = [&](const std::string& cls) {
    dialogs.push_back(cls);
    return static_cast<int>(mrOk);
  };
  FrameCommandHooks().FreeSpace = [](const std::string&) { return 1LL << 40; };
  LastDownload() = TDownloadResult{};
  DialogRecorder messages;
  // An update asks for the data site's login first.
  KelvarnSettings()->SetLoginID("tester");
  KelvarnSettings()->SetLoginPassword("secret");
  KelvarnSettings()->SetRunAfterDownload(false);
  frame->findChild<QAction*>("actDownloadData")->trigger();
  EXPECT_TRUE(messages.shown.empty());
  TActivatedAlertList activated;
  activated.LoadFromFile();
  EXPECT_EQ(activated.Count(), 0);

  KelvarnSettings()->SetRunAfterDownload(true);
  messages.answers.push_back({mrYes, ""});
  frame->findChild<QAction*>("actDownloadData")->trigger();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "You have 1 New Alert.\nDo you wish to view them now?");
  TfrmAlerts* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->findChild<QLabel*>("lblHeader")->text(), "Activated Alerts");
  EXPECT_EQ(Grid(w, "grdActivatedAlerts")->topLevelItemCount(), 1);
  KelvarnSettings()->SetRunAfterDownload(false);
}

}  // namespace
}  // namespace mivo::test
