// The Currencies and Cross Rates dialogs opened from the main frame's Tools
// menu over the tables of a temporary folder, offscreen; the cross rates
// fetched from a loopback data-update service.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "base/Dialogs.h"
#include "base/MainThreadDispatcher.h"
#include "database/CBFieldAccess.h"
#include "online/MivoThread.h"
#include "platform/SystemUtils.h"
#include "platform/qt/QtClock.h"
#include "portfolio/forms/CurrencyForms.h"
#include "shell/forms/MainForm.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/online/OnlineFixture.h"
#include "tests/portfolio/forms/CurrencyTables.h"
#include "tests/portfolio/forms/DialogPicture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

using cb_fields::Text;

class CurrencyDialogsTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    InstallCurrencyDialogs();
    ASSERT_TRUE(symbols->EnsureOpen());
    WriteCurrencies({{"AUD", "AUDX", "Australian Dollar", "$"},
                     {"USD", "USDX", "US Dollar", "$"},
                     {"GBP", "GBPX", "Pound Sterling", "L"}});
    WriteRates({{"AUD", "USD", 0.68, EncodeDate(2024, 1, 2)}, {"USD", "GBP", 0.91, EncodeDate(2024, 1, 2)}});
    KelvarnSettings()->SetLoginID("acct");
    KelvarnSettings()->SetLoginPassword("secret");
    SetRemoteActionLog([this](const TRemoteActionEntry& e) { actions.push_back(e); });
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    SetRemoteActionLog(nullptr);
    TMainThreadDispatcher::Instance().ProcessPending();
    SymbolsDbFixture::TearDown();
  }

  void WriteCurrencies(const std::vector<TCurrencyRow>& rows) { WriteCurrencyRows(*symbols, rows); }
  std::vector<TCurrencyRow> Currencies() {
    symbols->OpenCurrencies();
    TCBTable& t = symbols->cbtblCurrencies;
    t.SetTag("SHORTSYM");
    std::vector<TCurrencyRow> rows;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back({Text(t, "SHORTSYM"), Text(t, "FOREXSYM"), Text(t, "DESC"), Text(t, "CHAR")});
    return rows;
  }
  void WriteRates(const std::vector<TRateRow>& rows) { WriteRateRows(*main, rows); }
  std::vector<TRateRow> Rates() {
    TCBTable& t = main->cbtblCrossRates;
    if (!t.Active()) t.Open();
    t.SetTag("CROSS");
    std::vector<TRateRow> rows;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back({Text(t, "BASE"), Text(t, "CROSS"), t.FieldByName("VALUE").AsFloat(),
                      t.FieldByName("DATE").AsDateTime()});
    return rows;
  }
  static std::vector<std::string> Column(QTreeWidget* list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      texts.push_back(list->topLevelItem(i)->text(column).toStdString());
    return texts;
  }
  static void Select(QTreeWidget* list, const std::string& caption) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0).toStdString() == caption) list->setCurrentItem(list->topLevelItem(i));
  }
  // Presses the button and fills the entry dialog it opens; OK is pressed
  // until the dialog closes or `tries` presses were made.
  template <class Entry>
  static void Enter(QPushButton* button, std::function<void(Entry&)> fill) {
    OnNextModal([fill](QDialog* d) {
      auto* entry = dynamic_cast<Entry*>(d);
      if (!entry) return d->reject();
      fill(*entry);
      if (entry->isVisible()) entry->template findChild<QPushButton*>("btnOK")->click();
      if (entry->isVisible()) entry->reject();  // a failed check keeps it open
    });
    button->click();
  }
  // Runs the Tools menu command and acts in the dialog it shows.
  template <class Dialog>
  void FromMenu(const char* command, std::function<void(Dialog&)> act) {
    bool seen = false;
    OnNextModal([&](QDialog* d) {
      auto* dialog = dynamic_cast<Dialog*>(d);
      seen = dialog != nullptr;
      if (dialog) act(*dialog);
      if (d->isVisible()) d->done(QDialog::Rejected);
    });
    QAction* action = frame->findChild<QAction*>(command);
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
    EXPECT_TRUE(seen) << command;
  }
  void ServeRates(int delayMs = 0) {
    ServeCrossRates(server,
                    "<r d=\"20240112\" BaseCurrency=\"AUD\" CrossCurrency=\"USD\" CrossRate=\"0.6702\"/>"
                    "<r d=\"20240112\" BaseCurrency=\"AUD\" CrossCurrency=\"GBP\" CrossRate=\"0.5231\"/>"
                    "<r d=\"20240112\" BaseCurrency=\"AUD\" CrossRate=\"0.5\"/>"
                    "<r BaseCurrency=\"AUD\" CrossCurrency=\"JPY\" CrossRate=\"97\"/>"
                    "<r d=\"20240112\" BaseCurrency=\"AUD\" CrossCurrency=\"NZD\" CrossRate=\"0\"/>",
                    delayMs);
  }

  TempDir program;
  HttpTestServer server{true};  // the services receive the login: over https
  std::unique_ptr<TfrmMain> frame;
  std::vector<TRemoteActionEntry> actions;
};

TEST_F(CurrencyDialogsTest, CurrenciesAreCheckedEditedAndSavedInPlace) {
  DialogRecorder boxes;
  FromMenu<TfrmEditCurrencies>("mnuToolsEditCurrencies", [&](TfrmEditCurrencies& d) {
    EXPECT_EQ(d.windowTitle(), "Currencies");
    QTreeWidget* list = d.findChild<QTreeWidget*>("lvwCurrencies");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"AUD", "GBP", "USD"}));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"Australian Dollar", "Pound Sterling", "US Dollar"}));
    EXPECT_FALSE(d.btnEdit->isEnabled());
    EXPECT_FALSE(d.btnDelete->isEnabled());

    // The entry checks, in their order, each keeping the entry dialog open.
    struct Case {
      const char *symbol, *character, *description, *message;
    } cases[] = {
        {"  ", "$", "Yen", "Please enter a Symbol for this Currency. i.e. AUD, USD etc."},
        {"JPY", "   ", "Yen", "Please enter a Character for this Currency. i.e. $, \u00a3, \u00a5 etc."},
        {"JPY", "\u00a5", " ", "Please enter a Description for this Currency."},
        {"aud", "$", "Another", "A Currency with that Symbol already exists."},
    };
    for (const Case& c : cases) {
      boxes.shown.clear();
      Enter<TfrmEditCurrency>(d.btnAdd, [&](TfrmEditCurrency& e) {
        EXPECT_EQ(e.windowTitle(), "New Currency");
        EXPECT_EQ(e.edtChar->text(), "$");
        e.edtSymbol->setText(c.symbol);
        e.edtChar->setText(QString::fromUtf8(c.character));
        e.edtDescription->setText(c.description);
      });
      ASSERT_EQ(boxes.shown.size(), 1u) << c.message;
      EXPECT_EQ(boxes.shown[0].text, c.message);
      EXPECT_EQ(list->topLevelItemCount(), 3);
    }
    EXPECT_FALSE(d.Modified());
    // A sign with blanks around it is kept as typed.
    Enter<TfrmEditCurrency>(d.btnAdd, [](TfrmEditCurrency& e) {
      e.edtSymbol->setText("JPY");
      e.edtChar->setText(QString::fromUtf8(" \u00a5"));
      e.edtDescription->setText("Yen");
    });
    ASSERT_EQ(d.Currencies().size(), 4u);
    EXPECT_EQ(d.Currencies()[3].Character, " \u00a5");
    EXPECT_TRUE(d.Modified());

    // Editing keeps its own code; taking another's is refused.
    Select(list, "AUD");
    EXPECT_TRUE(d.btnEdit->isEnabled());
    Enter<TfrmEditCurrency>(d.btnEdit, [](TfrmEditCurrency& e) {
      EXPECT_EQ(e.windowTitle(), "Edit Currency - AUD");
      EXPECT_EQ(e.edtDescription->text(), "Australian Dollar");
      e.edtDescription->setText("Aussie Dollar");
    });
    EXPECT_EQ(list->currentItem()->text(1), "Aussie Dollar");
    boxes.shown.clear();
    Select(list, "GBP");
    Enter<TfrmEditCurrency>(d.btnEdit, [](TfrmEditCurrency& e) { e.edtSymbol->setText("usd"); });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "A Currency with that Symbol already exists.");
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"AUD", "GBP", "USD", "JPY"}));

    // Delete asks first.
    Select(list, "USD");
    boxes.shown.clear();
    boxes.Answer(mrYes);
    d.btnDelete->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Are you sure you wish to delete this Currency?");
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"AUD", "GBP", "JPY"}));
    KeepWidgetPicture(d, "currencies.png");
    d.btnOK->click();
    EXPECT_FALSE(d.isVisible());
  });
  // The forex symbols of the currencies that stayed survive the save; the
  // one-letter sign column holds what fits of the typed sign.
  EXPECT_EQ(Currencies(), (std::vector<TCurrencyRow>{{"AUD", "AUDX", "Aussie Dollar", "$"},
                                                     {"GBP", "GBPX", "Pound Sterling", "L"},
                                                     {"JPY", "", "Yen", ""}}));
}

TEST_F(CurrencyDialogsTest, ASaveThatCannotTakeTheTableLeavesItWholeAndSaysSo) {
  const std::vector<TCurrencyRow> before = Currencies();
  DialogRecorder boxes;
  platform::TDbfTable second;
  FromMenu<TfrmEditCurrencies>("mnuToolsEditCurrencies", [&](TfrmEditCurrencies& d) {
    Select(d.lvwCurrencies, "USD");
    boxes.Answer(mrYes);
    d.btnDelete->click();
    // Someone else holds the table now.
    symbols->CloseCurrencies();
    second.Open(SymbolsFolder(), "CURRENCY", platform::domShared);
    boxes.shown.clear();
    d.btnOK->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.rfind("The currencies could not be saved: ", 0), 0u) << boxes.shown[0].text;
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Modified());
    // Cancel asks about the changes; No closes without saving.
    boxes.shown.clear();
    boxes.Answer(mrNo);
    d.btnCancel->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Do you wish to save the changes you have made?");
    EXPECT_FALSE(d.isVisible());
  });
  second.Close();
  EXPECT_EQ(Currencies(), before);
}

TEST_F(CurrencyDialogsTest, CrossRatesAreCheckedEditedAndSaved) {
  DialogRecorder boxes;
  FromMenu<TfrmEditCrossRates>("mnuToolsEditCrossRates", [&](TfrmEditCrossRates& d) {
    EXPECT_EQ(d.windowTitle(), "Cross Rates");
    QTreeWidget* list = d.findChild<QTreeWidget*>("lvwCrossRates");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"AUD/USD", "USD/GBP"}));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"0.68", "0.91"}));
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"2/01/2024", "2/01/2024"}));

    // The entry checks, in order.
    struct Case {
      int base, cross;
      const char* typed;
      const char* message;
    } cases[] = {
        {-1, 0, "1", "Please enter a Base Currency for this Cross Rate."},
        {0, -1, "1", "Please enter a Cross Currency for this Cross Rate."},
        {0, 0, "", "Please enter a Valid Value for this Cross Rate."},
        {0, 0, "1.2.3", "Please enter a Valid Value for this Cross Rate."},
    };
    for (const Case& c : cases) {
      boxes.shown.clear();
      Enter<TfrmEditCrossRate>(d.btnAdd, [&](TfrmEditCrossRate& e) {
        EXPECT_EQ(e.windowTitle(), "New Cross Rate");
        EXPECT_EQ(e.cboBase->currentText(), "AUD");  // the base currency
        EXPECT_EQ(e.dtValueDate->date(), CurrentQDate());
        e.cboBase->setCurrentIndex(c.base);
        e.cboCross->setCurrentIndex(c.cross);
        QTest::keyClicks(e.edtValue, c.typed);
      });
      ASSERT_EQ(boxes.shown.size(), 1u) << c.message;
      EXPECT_EQ(boxes.shown[0].text, c.message);
    }
    // Only digits and "." are typed; "0" is a value; a duplicate name is refused.
    boxes.shown.clear();
    Enter<TfrmEditCrossRate>(d.btnAdd, [](TfrmEditCrossRate& e) {
      e.SetBase("GBP");
      e.SetCross("AUD");
      e.SetCross("XYZ");  // no such code: the selection stays
      QTest::keyClicks(e.edtValue, "0x");
      EXPECT_EQ(e.edtValue->text(), "0");
      e.SetValueDate(EncodeDate(2024, 1, 5));
    });
    EXPECT_TRUE(boxes.shown.empty());
    Enter<TfrmEditCrossRate>(d.btnAdd, [](TfrmEditCrossRate& e) {
      e.SetBase("AUD");
      e.SetCross("USD");
      e.edtValue->setText("0.7");
    });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "That Cross Rate already exists.");
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"AUD/USD", "USD/GBP", "GBP/AUD"}));
    // Editing: the entry's own name is fine, another's is refused.
    Select(list, "USD/GBP");
    Enter<TfrmEditCrossRate>(d.btnEdit, [](TfrmEditCrossRate& e) {
      EXPECT_EQ(e.windowTitle(), "Edit Cross Rate - USD/GBP");
      EXPECT_EQ(e.edtValue->text(), "0.91");
      e.edtValue->setText("0.92346");
    });
    EXPECT_EQ(list->currentItem()->text(1), "0.9235");
    boxes.shown.clear();
    Enter<TfrmEditCrossRate>(d.btnEdit, [](TfrmEditCrossRate& e) {
      e.SetBase("gbp");  // not a code as listed: the selection stays
      e.SetBase("GBP");
      e.SetCross("AUD");
    });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "A Cross Rate with that Symbol already exists.");
    Select(list, "AUD/USD");
    boxes.Answer(mrYes);
    d.btnDelete->click();
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"USD/GBP", "GBP/AUD"}));
    KeepWidgetPicture(d, "cross-rates.png");
    // Cancel on a modified list asks; Yes saves.
    boxes.shown.clear();
    boxes.Answer(mrYes);
    d.btnCancel->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Do you wish to save the changes you have made?");
  });
  EXPECT_EQ(Rates(), (std::vector<TRateRow>{{"GBP", "AUD", 0, EncodeDate(2024, 1, 5)},
                                            {"USD", "GBP", 0.92346, EncodeDate(2024, 1, 2)}}));
  // Conversions see the saved rates at once.
  double rate = 0;
  EXPECT_TRUE(MainDatabase->CrossRates()->GetRate("USD", "GBP", rate));
  EXPECT_DOUBLE_EQ(rate, 0.92346);
}

TEST_F(CurrencyDialogsTest, UpdateFetchesTheRatesAndDropsUnsavedEdits) {
  ServeRates();
  DialogRecorder boxes;
  FromMenu<TfrmEditCrossRates>("mnuToolsEditCrossRates", [&](TfrmEditCrossRates& d) {
    Select(d.lvwCrossRates, "USD/GBP");
    boxes.Answer(mrYes);
    d.btnDelete->click();
    ASSERT_TRUE(d.Modified());
    d.btnUpdate->click();
    EXPECT_FALSE(d.UpdateFinished());
    for (QPushButton* b : {d.btnUpdate, d.btnAdd, d.btnEdit, d.btnDelete}) EXPECT_FALSE(b->isEnabled());
    ASSERT_TRUE(Until([&] { return d.UpdateFinished(); }));
    EXPECT_TRUE(d.btnUpdate->isEnabled());
    EXPECT_TRUE(d.btnAdd->isEnabled());
    // Reloaded from the table: the deleted row is back, the rates are new.
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(Column(d.lvwCrossRates, 0), (std::vector<std::string>{"AUD/GBP", "AUD/USD", "USD/GBP"}));
    EXPECT_EQ(Column(d.lvwCrossRates, 1), (std::vector<std::string>{"0.5231", "0.6702", "0.91"}));
    d.btnOK->click();
  });
  EXPECT_TRUE(boxes.shown.size() == 1u);  // only the delete question
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  for (const char* line : {"AccountName=acct\r\n", "PWD=secret\r\n", "RequestXML=DataDate=0\r\n"})
    EXPECT_NE(requests[0].Body.find(line), std::string::npos) << line;
  EXPECT_NE(requests[0].Body.find("UniqueID=" + platform::GetSystemDriveSerial() + "\r\n"), std::string::npos);
  // The start and the end in the remote-action log, under one number; the
  // entry leaves the log with the dialog.
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].Kind, 2);
  EXPECT_EQ(actions[0].Caption1, "Cross Rates");
  EXPECT_EQ(actions[0].Caption2, "Rates");
  EXPECT_EQ(actions[1].Kind, 3);
  EXPECT_EQ(actions[1].RequestId, actions[0].RequestId);
  EXPECT_FALSE(actions[1].Failed);
  EXPECT_EQ(actions[2].Kind, 4);
  EXPECT_EQ(actions[2].RequestId, actions[0].RequestId);
  EXPECT_EQ(Rates(), (std::vector<TRateRow>{{"AUD", "GBP", 0.5231, EncodeDate(2024, 1, 12)},
                                            {"AUD", "USD", 0.6702, EncodeDate(2024, 1, 12)},
                                            {"USD", "GBP", 0.91, EncodeDate(2024, 1, 2)}}));
}

TEST_F(CurrencyDialogsTest, OtherWindowsDownloadThroughAHiddenDialog) {
  ServeRates();
  auto hidden = std::make_unique<TfrmEditCrossRates>();
  EXPECT_TRUE(hidden->UpdateFinished());
  hidden->UpdateFromServer(true);
  ASSERT_TRUE(Until([&] { return hidden->UpdateFinished(); }));
  hidden.reset();
  EXPECT_EQ(Rates().size(), 3u);
  ASSERT_EQ(actions.size(), 3u);  // started, ended, gone with the dialog
  EXPECT_EQ(actions[2].Kind, 4);
  // Without progress nothing is logged.
  hidden = std::make_unique<TfrmEditCrossRates>();
  hidden->UpdateFromServer(false);
  ASSERT_TRUE(Until([&] { return hidden->UpdateFinished(); }));
  hidden.reset();
  EXPECT_EQ(actions.size(), 3u);
  EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(CurrencyDialogsTest, AFailedDownloadIsReportedAndTheListReloaded) {
  ServeRates();
  server.Handle("/scripts/MivoDataUpdateWebSrvP.dll/crossrates", [](const THttpTestRequest&) {
    THttpTestReply r;
    r.Headers = {{"ErrorCode", "17"}, {"ErrorMessage", "Try later"}};
    return r;
  });
  DialogRecorder boxes;
  FromMenu<TfrmEditCrossRates>("mnuToolsEditCrossRates", [&](TfrmEditCrossRates& d) {
    Select(d.lvwCrossRates, "USD/GBP");
    boxes.Answer(mrYes);
    d.btnDelete->click();
    d.btnUpdate->click();
    ASSERT_TRUE(Until([&] { return d.UpdateFinished(); }));
    EXPECT_EQ(Column(d.lvwCrossRates, 0), (std::vector<std::string>{"AUD/USD", "USD/GBP"}));
    EXPECT_TRUE(d.btnUpdate->isEnabled());
  });
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_TRUE(actions[1].Failed);
  EXPECT_EQ(actions[1].ErrorMessage, "Try later");
  EXPECT_EQ(actions[2].Kind, 4);
  EXPECT_EQ(boxes.shown.size(), 1u);  // nothing but the delete question
}

TEST_F(CurrencyDialogsTest, ClosingDuringADownloadDoesNotWaitForIt) {
  ServeRates(15000);
  DialogRecorder boxes;
  QElapsedTimer clock;
  FromMenu<TfrmEditCrossRates>("mnuToolsEditCrossRates", [&](TfrmEditCrossRates& d) {
    Select(d.lvwCrossRates, "USD/GBP");
    boxes.Answer(mrYes);
    d.btnDelete->click();
    d.btnUpdate->click();
    ASSERT_FALSE(d.UpdateFinished());
    boxes.shown.clear();
    boxes.Answer(mrNo);
    boxes.Answer(mrNo);
    clock.start();
    d.btnCancel->click();
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Do you wish to terminate cross rates updating?");
    EXPECT_EQ(boxes.shown[1].text, "Do you wish to save the changes you have made?");
  });
  EXPECT_LT(clock.elapsed(), 10000);
  // Not saved: the deleted rate is still there.
  EXPECT_EQ(Rates().size(), 2u);
}

}  // namespace
}  // namespace mivo::test
