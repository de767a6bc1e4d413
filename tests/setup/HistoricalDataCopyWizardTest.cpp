// "Historical Data Copy Wizard" opened from the Tools menu of a real main
// frame, driven page by page over fixture CDs, with the build request going
// to a loopback https server.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

#include "online/ConnectionDialer.h"
#include "setup/forms/HistoricalDataCopyWizardForm.h"
#include "tests/setup/DataWindowsFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/setup/LoopbackDialer.h"
#include "tests/support/TraditionalZip.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
const char* const kPassword = "wizard-cd-pass";

class CopyWizard : public DataWindowsFixture {
protected:
  void SetUp() override {
    DataWindowsFixture::SetUp();
    KelvarnSettings()->WriteString("DataCopy", "CDPassword", kPassword);
    WriteFileBytes(dir / "ca.pem", server.CertificatePem());
    cd = dir.Path() / "cd";
    TraditionalZip date(kPassword);
    date.Add("DataDate.txt", "20240112");
    date.Write(cd / "Data" / "DataDate.zip");
    OpenFrame();
  }
  void MivoCD() {
    WriteFileBytes(cd / "Readme.txt", "MIVO Historical Data CD\r\n");
    WriteFileBytes(cd / "Data" / "Markets.txt",
                   "MIVO,Australia,Stocks,120\r\nMIVO,USA,Stocks,300\r\nMetaStock,Australia,Stocks,99\r\n");
    TraditionalZip z(kPassword);
    z.Add("Stocks/Australia/mexdat.dat", "australian stocks");
    z.Add("Stocks/USA/mexdat.dat", "us stocks");
    z.Write(cd / "Data" / "MIVOInt.zip");
  }
  // Runs Body inside the wizard the Tools menu opens.
  void InWizard(std::function<void(TfrmHistoricalDataCopyWizard*)> Body) {
    bool ran = false;
    OnModalNamed("frmHistoricalDataCopyWizard", [&](QDialog* d) {
      ran = true;
      auto* w = dynamic_cast<TfrmHistoricalDataCopyWizard*>(d);
      w->RequestHooks.MakeDialer = [this] {
        return std::make_unique<LoopbackDialer>(server.HostPort(), (dir / "ca.pem").string());
      };
      Body(w);
      if (w->isVisible()) w->done(QDialog::Rejected);
    });
    frame->findChild<QAction*>("mnuToolsCopyHistoricalData")->trigger();
    EXPECT_TRUE(ran);
  }
  static QString Text(QWidget* w, const char* name) { return w->findChild<QLabel*>(name)->text(); }
  HttpTestServer server{true};
  fs::path cd;
};

TEST_F(CopyWizard, OwnDatabaseCDFromDriveToComplete) {
  MivoCD();
  server.Handle("/MIVOKelvarn/SoftBuildData.asp", [](const THttpTestRequest&) {
    THttpTestReply r;
    r.Body = "Success=true;ErrorMessage=";
    return r;
  });
  const fs::path target = dir.Path() / "Copied";
  InWizard([&](TfrmHistoricalDataCopyWizard* w) {
    EXPECT_EQ(w->windowTitle(), "Historical Data Copy Wizard");
    EXPECT_EQ(w->HelpContext(), 200);
    EXPECT_FALSE(w->findChild<QPushButton*>("btnPrevious")->isEnabled());
    w->findChild<QComboBox*>("cbxDrive")->setEditText(QString::fromStdString(cd.string()));
    Picture(w, "copy-wizard-1-cd-drive");
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgInstruments);
    EXPECT_EQ(w->CDType(), 3);
    auto* list = w->findChild<QListWidget*>("clbMarkets");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(Text(w, "lblTotalSpace"), "0 MB");
    EXPECT_FALSE(w->findChild<QPushButton*>("btnNext")->isEnabled());
    list->item(0)->setCheckState(Qt::Checked);  // Australia
    EXPECT_EQ(Text(w, "lblTotalSpace"), "120 MB");
    Picture(w, "copy-wizard-3-instruments");
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgDatabaseLocation);
    EXPECT_TRUE(w->findChild<QWidget*>("pnlMivo")->isVisible());
    EXPECT_FALSE(w->findChild<QWidget*>("pnlMetaStock")->isVisible());
    w->findChild<QLineEdit*>("edtMivoFolder")->setText(QString::fromStdString(target.string()));
    Picture(w, "copy-wizard-4-location");
    // The copy keeps the window alive: the page is seen while it runs.
    int seenPage = -1;
    bool nextEnabled = true;
    QTimer::singleShot(0, w, [&] {
      seenPage = w->Page();
      nextEnabled = w->findChild<QPushButton*>("btnNext")->isEnabled();
      Picture(w, "copy-wizard-5-copying");
    });
    Click(w, "btnNext");
    EXPECT_EQ(seenPage, TfrmHistoricalDataCopyWizard::pgCopyingData);
    EXPECT_FALSE(nextEnabled);
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgReportDataDate);
    EXPECT_EQ(Text(w, "lblDataDateQuestion"),
              "The last date of your Database is Friday, 12 January 2024. Do you want to build data to download "
              "from the date of the CD until now?");
    Picture(w, "copy-wizard-6-report-date");
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgDataReportStatus);
    EXPECT_EQ(Text(w, "lblReportStatus"),
              "Data was successfully built and should be available within the next 1 hour.");
    Picture(w, "copy-wizard-7-report-status");
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgComplete);
    EXPECT_EQ(w->findChild<QPushButton*>("btnNext")->text(), "Finish");
    EXPECT_FALSE(w->findChild<QPushButton*>("btnCancel")->isEnabled());
    auto* done = w->findChild<QTreeWidget*>("lvComplete");
    ASSERT_EQ(done->topLevelItemCount(), 1);
    EXPECT_EQ(done->topLevelItem(0)->text(0), "MIVO");
    EXPECT_EQ(done->topLevelItem(0)->text(2), "Australia");
    EXPECT_EQ(done->headerItem()->text(2), "Markets");
    Picture(w, "copy-wizard-8-complete");
    Click(w, "btnNext");
    EXPECT_EQ(w->result(), QDialog::Accepted);
  });
  EXPECT_EQ(ReadFileBytes(target / "Daily/Stocks/Australia/mexdat.dat"), "australian stocks");
  EXPECT_FALSE(fs::exists(target / "Daily/Stocks/USA"));
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].Target,
            "/MIVOKelvarn/SoftBuildData.asp?Login=&BuildDate=20240112&CDType=3&Markets=%22Australia%22");
}

TEST_F(CopyWizard, ABuildRequestThatCannotConnectOffersTheConnectionSettings) {
  MivoCD();
  server.Handle("/MIVOKelvarn/SoftBuildData.asp", [](const THttpTestRequest&) {
    THttpTestReply r;
    r.Body = "Success=true;ErrorMessage=";
    return r;
  });
  KelvarnSettings()->SetProxyAddress("old.proxy");
  KelvarnSettings()->SetPassive(true);
  answer = mrYes;
  bool lanShown = false;
  std::string proxyShown;
  InWizard([&](TfrmHistoricalDataCopyWizard* w) {
    // The first attempt finds no server, the next one does.
    int attempts = 0;
    w->RequestHooks.MakeDialer = [this, &attempts] {
      return std::make_unique<LoopbackDialer>(attempts++ == 0 ? std::string() : server.HostPort(),
                                              (dir / "ca.pem").string());
    };
    w->findChild<QComboBox*>("cbxDrive")->setEditText(QString::fromStdString(cd.string()));
    Click(w, "btnNext");
    w->findChild<QListWidget*>("clbMarkets")->item(0)->setCheckState(Qt::Checked);
    Click(w, "btnNext");
    w->findChild<QLineEdit*>("edtMivoFolder")->setText(QString::fromStdString((dir.Path() / "Copied").string()));
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgReportDataDate);
    OnModalNamed("frmConnectionSettings", [&](QDialog* d) {
      lanShown = d->findChild<QRadioButton*>("optConnectionLAN")->isChecked();
      Picture(d, "copy-wizard-connection-settings");
      OnModalNamed("frmAdvancedInternetSettings", [&](QDialog* a) {
        proxyShown = a->findChild<QLineEdit*>("edtAddress")->text().toStdString();
        a->findChild<QCheckBox*>("chkPassive")->setChecked(false);
        a->findChild<QPushButton*>("btnOK")->click();
      });
      d->findChild<QPushButton*>("btnAdvancedConnection")->click();
      d->findChild<QPushButton*>("btnOK")->click();
    });
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgDataReportStatus);
    EXPECT_EQ(Text(w, "lblReportStatus"),
              "Data was successfully built and should be available within the next 1 hour.");
  });
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Mivo Desk was unable to connect to the server. \rDo you wish to Edit your Connection "
                      "Settings and try again?"),
            messages.end());
  // The dialog showed what was stored, and its answer is what the retry used.
  EXPECT_TRUE(lanShown);
  EXPECT_EQ(proxyShown, "old.proxy");
  EXPECT_FALSE(KelvarnSettings()->GetPassive());
  EXPECT_EQ(KelvarnSettings()->GetProxyAddress(), "");  // no proxy ticked: the dialog clears it
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(CopyWizard, DriveWithoutDataStays) {
  InWizard([&](TfrmHistoricalDataCopyWizard* w) {
    w->findChild<QComboBox*>("cbxDrive")->setEditText(QString::fromStdString(dir.Path().string()));
    Click(w, "btnNext");
    EXPECT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgCDDrive);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "There is no Historical Data on the Drive you have Selected.\rPlease choose another drive that "
              "contains a Data CD.");
    answer = mrNo;
    Click(w, "btnCancel");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messages.back(),
              "Are you sure you wish to cancel the Historical Data Copy Wizard?\rIf you wish to return to this "
              "wizard, from the Tools > Maintenance menu select Historical Data Copy Wizard.");
    answer = mrYes;
    Click(w, "btnCancel");
    EXPECT_FALSE(w->isVisible());
  });
}

TEST_F(CopyWizard, MetaStockCDAsksForTheChartingPackage) {
  WriteFileBytes(cd / "Readme.txt", "MetaStock format data\r\n");
  WriteFileBytes(cd / "Data" / "WizardDataFormats.txt", "Charting One=x;a,CLASS,SHORT\r\nCharting Two=y;b\r\n");
  WriteFileBytes(cd / "Data" / "Markets.txt", "MetaStock,Australia,Stocks,40\r\n");
  TraditionalZip(kPassword).Write(cd / "Data" / "MSClass.zip");
  InWizard([&](TfrmHistoricalDataCopyWizard* w) {
    w->findChild<QComboBox*>("cbxDrive")->setEditText(QString::fromStdString(cd.string()));
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgDataFormat);
    EXPECT_EQ(w->HelpContext(), 203);
    auto* formats = w->findChild<QListWidget*>("lstDataFormats");
    ASSERT_EQ(formats->count(), 2);
    EXPECT_EQ(formats->item(1)->text(), "Charting Two");
    EXPECT_FALSE(w->findChild<QPushButton*>("btnNext")->isEnabled());
    formats->setCurrentRow(0);
    Picture(w, "copy-wizard-2-data-format");
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgInstruments);
    w->findChild<QListWidget*>("clbMarkets")->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Text(w, "lblTotalSpace"), "40 MB");
    Click(w, "btnPrevious");
    EXPECT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgDataFormat);
  });
}

TEST_F(CopyWizard, FundamentalsCDSkipsTheLocationAndCopiesBelowTheFirstDatabase) {
  WriteFileBytes(cd / "Readme.txt", "Fundamental data\r\n");
  WriteFileBytes(cd / "Data" / "Markets.txt", "MIVO,Australia,Fundamental,3\r\n");
  TraditionalZip z(kPassword);
  z.Add("FundDB.db3", "fundamentals from the cd");
  z.Write(cd / "Data" / "FundDB.zip");
  InWizard([&](TfrmHistoricalDataCopyWizard* w) {
    w->findChild<QComboBox*>("cbxDrive")->setEditText(QString::fromStdString(cd.string()));
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgInstruments);
    EXPECT_EQ(Text(w, "lblTotalSpace"), "3 MB");  // ticked from the start
    EXPECT_FALSE(w->findChild<QListWidget*>("clbMarkets")->isEnabled());
    Click(w, "btnNext");
    ASSERT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgReportDataDate);
    auto* done = w->findChild<QTreeWidget*>("lvComplete");
    ASSERT_EQ(done->topLevelItemCount(), 1);
    EXPECT_EQ(done->topLevelItem(0)->text(0), "Fundamental");
    w->findChild<QRadioButton*>("rbNoBuild")->click();
    Click(w, "btnNext");
    EXPECT_EQ(w->Page(), TfrmHistoricalDataCopyWizard::pgComplete);
  });
  EXPECT_EQ(ReadFileBytes(fs::path(Location("Default")) / "Fundamental" / "FundDB.db3"), "fundamentals from the cd");
}

}  // namespace
}  // namespace mivo::test
