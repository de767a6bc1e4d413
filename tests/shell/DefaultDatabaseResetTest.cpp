// Windows that show a security of the default price database while the user
// points the default at another folder (File > Settings, as after a copy of
// historical data): the old database object and every security in it are
// freed, and the windows must not touch them afterwards.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "setup/forms/ApplicationOptionsForm.h"
#include "setup/forms/DatabaseAdditionForm.h"
#include "setup/forms/EditSecurityForm.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/setup/DataWindowsFixture.h"
#include "tests/setup/PriceDataWindowOpener.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"
#include "tests/watchlists/QuoteListFile.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo::test {
namespace {

class DefaultDatabaseReset : public DataWindowsFixture {
protected:
  void SetUp() override {
    DataWindowsFixture::SetUp();
    RegisterSelectEditSecurityDialogs();
    RegisterEditSecurityWindow();
    RegisterChartWindow();
    RegisterWatchListWindow();
    WriteSecurity(Location("Default"), "BHP", {{45300, 10}, {45301, 11}, {45302, 12}});
    // The same security as a copy would leave it in the new folder, one day longer.
    WriteSecurity(Location("Copy"), "BHP", {{45300, 20}, {45301, 21}, {45302, 22}, {45303, 23}});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    OpenFrame();
  }
  void TearDown() override {
    if (frame)
      if (auto* w = Open<TfrmEditSecurity>()) w->CloseUnasked();
    QApplication::processEvents();
    TGlobalForms::UnregisterWindowClass("Price Data");
    TGlobalForms::UnregisterWindowClass("Chart");
    TGlobalForms::UnregisterWindowClass("Quote List");
    DataWindowsFixture::TearDown();
  }
  // Quotes > Quote List with the document chosen in the file dialog.
  TfrmWatchList* OpenQuoteList() {
    const std::filesystem::path folder = dir.Path() / "Quote Lists";
    std::filesystem::create_directories(folder);
    WriteQuoteListFile((folder / "Miners.mql").string(), {{"Miners", {"BHP"}}});
    FileDialogRecorder files;
    files.Answer({(folder / "Miners.mql").string()});
    frame->Commands()->Execute("actQuotesList");
    QApplication::processEvents();
    return Open<TfrmWatchList>();
  }
  // File > Settings, the first database edited to the new location, OK.
  void PointDefaultAt(const std::string& location) {
    bool edited = false;
    OnModalNamed("frmApplicationOptions", [&](QDialog* d) {
      auto* w = static_cast<TfrmApplicationOptions*>(d);
      w->grdDatabases->setCurrentCell(0, 0);
      emit w->grdDatabases->cellClicked(0, 0);
      OnModalNamed("frmAddNewDatabase", [&](QDialog* a) {
        auto* add = static_cast<TfrmAddNewDatabase*>(a);
        add->edtLocation->setText(QString::fromStdString(location));
        add->btnOK->click();
        edited = true;
      });
      w->btnEditDatabase->click();
      w->btnOK->click();
      if (w->isVisible()) {
        ADD_FAILURE() << "the settings window is still open";
        w->reject();
      }
    });
    frame->Commands()->Execute("mitmFileSettings");
    QApplication::processEvents();
    EXPECT_TRUE(edited);
  }
  static QString Cell(TfrmEditSecurity* w, int row, int column) {
    return w->findChild<QTableView*>("grdPriceData")->model()->index(row, column).data().toString();
  }
};

TEST_F(DefaultDatabaseReset, OpenWindowsLetGoOfTheOldSecuritiesAndFindThemInTheNewDatabase) {
  TfrmEditSecurity* prices = OpenPriceDataFromMenu(*frame, "BHP");
  ASSERT_NE(prices, nullptr);
  ASSERT_NE(prices->Security(), nullptr);
  // Action > Actions for "BHP" > Price Chart.
  prices->findChild<QMenu*>("mitmActionsFor")->findChild<QAction*>("mitmPriceChart")->trigger();
  QApplication::processEvents();
  auto* chart = Open<TfrmChart>();
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  ASSERT_NE(chart->Frame()->Security(), nullptr);
  ASSERT_EQ(chart->Frame()->MainData()->RecordCount(), 3);
  TfrmWatchList* quotes = OpenQuoteList();
  ASSERT_NE(quotes, nullptr) << (messages.empty() ? "" : messages.back());
  TWatchListQuote* quote = quotes->WatchList->Groups.GetItem(0)->Quotes.GetItem(0);
  ASSERT_NE(quote->Security, nullptr);

  PointDefaultAt(Location("Copy"));
  TMIVODatabase* now = TGlobalFunctions::CurrentDefaultDatabase();
  ASSERT_NE(now, nullptr);
  ASSERT_EQ(now->Location, Location("Copy"));

  // Price Data keeps its rows and symbol, read only until it finds the security again.
  EXPECT_EQ(prices->Security(), nullptr);
  EXPECT_EQ(prices->GetTabCaption(), "BHP");
  EXPECT_EQ(prices->GetWindowTitle(), "Price Data - BHP Group");
  EXPECT_EQ(Cell(prices, 2, 5), "12.0000");
  EXPECT_FALSE(prices->findChild<QAction*>("mitmSaveData")->isEnabled());
  prices->findChild<QAction*>("mitmSaveData")->trigger();
  prices->grab();
  // The chart draws what it read; the navigation tree asks for the security's instrument.
  EXPECT_EQ(chart->Frame()->Security(), nullptr);
  EXPECT_EQ(chart->Frame()->MainData()->RecordCount(), 3);
  chart->findChild<QAction*>("btnNavigation")->trigger();
  chart->grab();
  // The quote list shows what it read and finds the security again on its next refresh.
  EXPECT_EQ(quote->Security, nullptr);
  quotes->grab();
  frame->ClientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(quotes->parentWidget()));
  frame->Commands()->Execute("lblRefresh");
  QApplication::processEvents();
  // The router's word that BHP's request ended, with nothing cached: the local prices of the copy.
  quotes->Update(62, "BHP;ASX;1");
  EXPECT_EQ(quote->Security, now->FindSecurity(Rec("BHP"), 2));
  EXPECT_DOUBLE_EQ(quote->GetValue(qvLast), 23);
  frame->grab();

  // Refresh reads the copied prices.
  prices->findChild<QToolButton*>("btnRefresh")->click();
  QApplication::processEvents();
  ASSERT_NE(prices->Security(), nullptr);
  EXPECT_EQ(prices->Security(), now->FindSecurity(Rec("BHP"), 2));
  ASSERT_EQ(prices->findChild<QTableView*>("grdPriceData")->model()->rowCount(), 4);
  EXPECT_EQ(Cell(prices, 3, 5), "23.0000");
  EXPECT_TRUE(prices->findChild<QAction*>("mitmSaveData")->isEnabled());
  Picture(prices, "price-data-after-reset");
}

}  // namespace
}  // namespace mivo::test
