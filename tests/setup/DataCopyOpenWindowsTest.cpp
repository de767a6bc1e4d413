// A copy from the data CD (Tools > Copy Historical Data) into the default
// price database's own folder while "Price Data" and a chart of one of its
// securities are open: the copy frees the old database object and every
// security in it, so the windows must let go first and find the copied
// security afterwards. Built with AddressSanitizer over the windows' code.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "core/SeriesData.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "setup/forms/EditSecurityForm.h"
#include "setup/forms/HistoricalDataCopyWizardForm.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "tests/setup/DataWindowsFixture.h"
#include "tests/setup/PriceDataWindowOpener.h"
#include "tests/support/TraditionalZip.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
const char* const kPassword = "open-windows-cd";

class DataCopyOpenWindows : public DataWindowsFixture {
protected:
  void SetUp() override {
    DataWindowsFixture::SetUp();
    RegisterSelectEditSecurityDialogs();
    RegisterChartWindow();
    KelvarnSettings()->WriteString("DataCopy", "CDPassword", kPassword);
    WriteSecurity(Location("Default"), "BHP", {{45300, 10}, {45301, 11}, {45302, 12}});
    // The symbols tables live beside the default database.
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddExchangeRows({{"ASX", "Australia"}});
    AddSymbolRow("BHP", "ASX", "BHP Group");
    // The CD holds the same security one day longer, as the format writes it.
    WriteSecurity(Location("Staging"), "BHP", {{45300, 20}, {45301, 21}, {45302, 22}, {45303, 23}});
    cd = dir.Path() / "cd";
    WriteFileBytes(cd / "Readme.txt", "MIVO Historical Data CD\r\n");
    WriteFileBytes(cd / "Data" / "Markets.txt", "MIVO,Australia,Stocks,1\r\n");
    TraditionalZip date(kPassword);
    date.Add("DataDate.txt", "20240112");
    date.Write(cd / "Data" / "DataDate.zip");
    TraditionalZip prices(kPassword);
    const fs::path daily = dir.Path() / "Staging" / "Daily";
    for (const auto& e : fs::recursive_directory_iterator(daily))
      if (e.is_regular_file()) prices.Add(fs::relative(e.path(), daily).generic_string(), ReadFileBytes(e.path()));
    prices.Write(cd / "Data" / "MIVOInt.zip");
    OpenFrame();
  }
  void TearDown() override {
    if (frame)
      if (auto* w = Open<TfrmEditSecurity>()) w->CloseUnasked();
    QApplication::processEvents();
    TGlobalForms::UnregisterWindowClass("Chart");
    DataWindowsFixture::TearDown();
  }
  // Tools > Copy Historical Data: the CD, Australia, the default database's
  // own folder to be overwritten, Next; `whileCopying` runs at every pass
  // of the event loop while the wizard is up.
  void CopyCD(const std::function<void()>& whileCopying) {
    bool copied = false, ran = false;
    OnModalNamed("frmHistoricalDataCopyWizard", [&](QDialog* d) {
      ran = true;
      auto* w = dynamic_cast<TfrmHistoricalDataCopyWizard*>(d);
      w->findChild<QComboBox*>("cbxDrive")->setEditText(QString::fromStdString(cd.string()));
      Click(w, "btnNext");
      ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgInstruments);
      w->findChild<QListWidget*>("clbMarkets")->item(0)->setCheckState(Qt::Checked);
      Click(w, "btnNext");
      ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgDatabaseLocation);
      EXPECT_EQ(w->findChild<QLineEdit*>("edtMivoFolder")->text().toStdString(), Location("Default"));
      w->findChild<QCheckBox*>("chkMivoOverwrite")->setChecked(true);
      answer = mrYes;  // to the overwrite warning
      auto* pump = new QTimer(w);
      QObject::connect(pump, &QTimer::timeout, w, whileCopying);
      pump->start(0);
      Click(w, "btnNext");
      copied = w->Page() == TfrmHistoricalDataCopyWizard::pgReportDataDate;
      w->done(QDialog::Rejected);
    });
    frame->findChild<QAction*>("mnuToolsCopyHistoricalData")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(ran);
    ASSERT_TRUE(copied) << (messages.empty() ? "" : messages.back());
  }
  static QTableView* Grid(TfrmEditSecurity* w) { return w->findChild<QTableView*>("grdPriceData"); }
  static QString Cell(TfrmEditSecurity* w, int row, int column) {
    return Grid(w)->model()->index(row, column).data().toString();
  }
  // A double click on the cell and the text typed into its editor; false
  // when no editor opens.
  static bool TypeInto(TfrmEditSecurity* w, int row, int column, const char* text) {
    QTableView* grid = Grid(w);
    const QModelIndex at = grid->model()->index(row, column);
    grid->scrollTo(at);
    const QPoint point = grid->visualRect(at).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    auto* editor = grid->findChild<QLineEdit*>("edtCell");
    if (!editor || !editor->isVisible()) return false;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    return true;
  }
  fs::path cd;
};

TEST_F(DataCopyOpenWindows, OpenWindowsLetGoBeforeTheCopyAndEditTheCopiedSecurityAfterIt) {
  TfrmEditSecurity* prices = OpenPriceDataFromMenu(*frame, "BHP");
  ASSERT_NE(prices, nullptr) << (messages.empty() ? "" : messages.back());
  ASSERT_NE(prices->Security(), nullptr);
  ASSERT_EQ(Grid(prices)->model()->rowCount(), 3);
  // Action > Actions for "BHP" > Price Chart.
  prices->findChild<QMenu*>("mitmActionsFor")->findChild<QAction*>("mitmPriceChart")->trigger();
  QApplication::processEvents();
  auto* chart = Open<TfrmChart>();
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  ASSERT_NE(chart->Frame()->Security(), nullptr);

  // A refresh while the copy runs (a window's timer does the same) finds the
  // security again in a database made before the files are in place; the
  // finished copy has it let go once more.
  bool released = false, foundWhileCopying = false;
  CopyCD([&] {
    if (released || prices->Security() || chart->Frame()->Security()) return;
    released = true;
    prices->findChild<QToolButton*>("btnRefresh")->click();
    foundWhileCopying = prices->Security() != nullptr;
  });
  EXPECT_TRUE(released);
  EXPECT_TRUE(foundWhileCopying);
  EXPECT_EQ(prices->Security(), nullptr);
  EXPECT_EQ(chart->Frame()->Security(), nullptr);

  // The window keeps what it read, read only: no editor opens, Save does nothing.
  EXPECT_EQ(prices->GetWindowTitle(), "Price Data - BHP Group");
  EXPECT_FALSE(TypeInto(prices, 2, 5, "99"));
  EXPECT_FALSE(prices->findChild<QAction*>("mitmSaveData")->isEnabled());
  prices->findChild<QAction*>("mitmSaveData")->trigger();
  prices->grab();
  chart->grab();
  chart->findChild<QAction*>("btnNavigation")->trigger();
  chart->grab();

  // Refresh reads the copied security; an edit is saved into it.
  prices->findChild<QToolButton*>("btnRefresh")->click();
  QApplication::processEvents();
  TMIVODatabase* now = TGlobalFunctions::CurrentDefaultDatabase();
  ASSERT_NE(now, nullptr);
  ASSERT_NE(prices->Security(), nullptr);
  EXPECT_EQ(prices->Security(), now->FindSecurity(Rec("BHP"), 2));
  ASSERT_EQ(Grid(prices)->model()->rowCount(), 4);
  EXPECT_EQ(Cell(prices, 3, 5), "23.0000");
  ASSERT_TRUE(TypeInto(prices, 3, 5, "23.5"));
  EXPECT_EQ(Cell(prices, 3, 5), "23.5");
  prices->findChild<QAction*>("mitmSaveData")->trigger();
  EXPECT_FALSE(prices->GetModified());
  TSeriesData stored;
  now->FindSecurity(Rec("BHP"), 2)->FillSeriesData(stored);
  stored.GoToDate(45303);
  EXPECT_DOUBLE_EQ(stored.GetValueByName("Close"), 23.5);
  Picture(prices, "price-data-after-data-cd-copy");
  // The chart keeps drawing what it read before the copy.
  Picture(chart, "chart-after-data-cd-copy");
}

}  // namespace
}  // namespace mivo::test
