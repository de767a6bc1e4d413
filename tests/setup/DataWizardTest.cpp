// "Real-Time Data Wizard" opened from the main frame's command: its pages
// and their navigation, the vendors' coverage, the registration addresses
// and login hand-back of the vendors' providers, and the enquiry sent to a
// loopback SMTP server with the settings' mail login.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "setup/forms/DataWizardForm.h"
#include "tests/setup/DataWindowsFixture.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class FakeVendor : public TDataProvider {
public:
  explicit FakeVendor(const std::string& name, std::vector<std::string> lines, int* saves = nullptr)
      : saves_(saves) {
    Name = name;
    SettingsLines = std::move(lines);
  }
  void SaveSettings() override {
    if (saves_) ++*saves_;
  }

private:
  int* saves_;
};

class DataWizard : public DataWindowsFixture {
protected:
  void SetUp() override {
    DataWindowsFixture::SetUp();
    OpenFrame();
  }
  void InWizard(std::function<void(TfrmDataWizard*)> Body) {
    bool ran = false;
    OnModalNamed("frmDataWizard", [&](QDialog* d) {
      ran = true;
      Body(dynamic_cast<TfrmDataWizard*>(d));
      if (d->isVisible()) d->findChild<QPushButton*>("btnClose")->click();
    });
    frame->findChild<QAction*>("mnuDataWizard")->trigger();
    EXPECT_TRUE(ran);
  }
  void PrimaryServer(const std::string& mail) {
    // The default rows' primary server is replaced by the loopback one.
    TServerList list;
    auto s = std::make_unique<TServer>();
    s->Description = "MIVO Primary Server";
    s->Address = "127.0.0.1";
    s->Order = 1;
    s->MailServer = mail;
    s->SupportAddress = "support@mivo.test";
    list.Add(std::move(s));
    ASSERT_TRUE(list.Save());
  }
};

TEST_F(DataWizard, NavigationTable) {
  InWizard([&](TfrmDataWizard* w) {
    w->OpenRegistrationPage = [](const std::string&) {};
    EXPECT_EQ(w->Page(), TfrmDataWizard::pgMain);
    Picture(w, "data-wizard-0-main");
    const struct {
      const char* control;
      int page, vendor;
    } steps[] = {
        {"lnkFindVendor", TfrmDataWizard::pgVendors, 0},   {"btnBourseInfo", TfrmDataWizard::pgVendorInfo, 1},
        {"btnInfoBack", TfrmDataWizard::pgVendors, 1},     {"lnkESignalInfo", TfrmDataWizard::pgVendorInfo, 0},
        {"btnInfoContact", TfrmDataWizard::pgContact, 0},  {"btnContactBack", TfrmDataWizard::pgVendorInfo, 0},
        {"btnOverview", TfrmDataWizard::pgMain, 0},        {"lnkLearnMore", TfrmDataWizard::pgLearnMore, 0},
        {"btnFindVendor", TfrmDataWizard::pgVendors, 0},   {"btnBourseContact", TfrmDataWizard::pgContact, 1},
        {"lnkContactBack", TfrmDataWizard::pgVendors, 1},  {"btnESignalSubscribe", TfrmDataWizard::pgSubscribe, 0},
        {"lnkSubscribeContact", TfrmDataWizard::pgContact, 0}, {"btnContactBack", TfrmDataWizard::pgSubscribe, 0},
        {"btnOverview", TfrmDataWizard::pgMain, 0},
        {"lnkLearnMore", TfrmDataWizard::pgLearnMore, 0},  {"btnContactMivo", TfrmDataWizard::pgContact, 0},
    };
    for (const auto& s : steps) {
      Click(w, s.control);
      EXPECT_EQ(w->Page(), s.page) << s.control;
      EXPECT_EQ(w->Vendor(), s.vendor) << s.control;
    }
    Picture(w, "data-wizard-5-contact");
    Click(w, "btnClose");
    EXPECT_FALSE(w->isVisible());
  });
}

TEST_F(DataWizard, CoverageGrids) {
  InWizard([&](TfrmDataWizard* w) {
    auto grid = [w] {
      auto* g = w->findChild<QTableWidget*>("grdCoverage");
      std::vector<std::string> rows;
      for (int r = 0; r < g->rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < 4; ++c) row += (c ? " " : "") + g->item(r, c)->text().toStdString();
        rows.push_back(row);
      }
      return rows;
    };
    Click(w, "lnkFindVendor");
    Picture(w, "data-wizard-1-vendors");
    Click(w, "btnESignalInfo");
    EXPECT_EQ(grid(), (std::vector<std::string>{"Australia Y N N", "USA Y Y Y", "UK Y N Y"}));
    EXPECT_EQ(w->findChild<QLabel*>("lblSubscribe")->text(), " to eSignal for Equities, Options and Futures.");
    EXPECT_TRUE(w->findChild<QPushButton*>("btnInfoSubscribeForex")->isVisible());
    EXPECT_EQ(w->findChild<QPushButton*>("btnInfoContact")->property("Top").toInt(), 306);
    Picture(w, "data-wizard-2-info-esignal");
    Click(w, "btnInfoBack");
    Click(w, "btnBourseInfo");
    EXPECT_EQ(grid(), std::vector<std::string>{"Australia Y Y N"});
    EXPECT_EQ(w->findChild<QLabel*>("lblVendorName")->text(), "Bourse Data");
    EXPECT_EQ(w->findChild<QLabel*>("lblSubscribe")->text(), " to Bourse or for pricing information.");
    EXPECT_FALSE(w->findChild<QPushButton*>("btnInfoSubscribeForex")->isVisible());
    EXPECT_EQ(w->findChild<QPushButton*>("btnInfoBack")->property("Top").toInt(), 306);
    Click(w, "btnOverview");
    Click(w, "lnkLearnMore");
    Picture(w, "data-wizard-3-learn-more");
  });
}

TEST_F(DataWizard, RegistrationAddressesAndTheLoginHandBack) {
  int saves = 0;
  std::vector<std::string> opened;
  InWizard([&](TfrmDataWizard* w) {
    w->OpenRegistrationPage = [&](const std::string& a) { opened.push_back(a); };
    w->Providers().Add(std::make_unique<FakeVendor>(
        "eSignal", std::vector<std::string>{"RegistrationURL=about:blank#old", "RegistrationURL=about:blank#plain",
                                            "RegistrationURLForex=about:blank#forex"}));
    w->Providers().Add(std::make_unique<FakeVendor>("Bourse", std::vector<std::string>{"Username=old"}, &saves));
    Click(w, "lnkFindVendor");
    Click(w, "btnESignalInfo");
    Click(w, "btnInfoSubscribeForex");
    EXPECT_TRUE(w->ForexSubscription());
    EXPECT_EQ(w->RegistrationURL(), "about:blank#forex");
    Click(w, "btnSubscribeBack");
    Click(w, "btnInfoSubscribe");
    EXPECT_EQ(w->RegistrationURL(), "about:blank#plain");  // the last such line
    EXPECT_EQ(opened, (std::vector<std::string>{"about:blank#forex", "about:blank#plain"}));
    Picture(w, "data-wizard-4-subscribe");
    // eSignal pages never hand a login back.
    w->NavigationComplete("https://bourse.test/of_success.asp?a=U&b=P");
    EXPECT_EQ(saves, 0);
    Click(w, "btnSubscribeBack");
    Click(w, "btnInfoBack");
    Click(w, "btnBourseSubscribe");
    EXPECT_EQ(w->RegistrationURL(), "");  // no line for it: the page stays blank
    w->NavigationComplete("https://bourse.test/register.asp?a=U&b=P");
    EXPECT_EQ(saves, 0);
    w->NavigationComplete("https://bourse.test/OF_SUCCESS.ASP?x=1&A=MixedUser&b=PaSs");
    EXPECT_EQ(saves, 1);
    TDataProvider* bourse = w->Providers().GetItem(w->Providers().IndexOfName("Bourse"));
    EXPECT_EQ(bourse->SettingsLines, (std::vector<std::string>{"Username=MixedUser", "Password=PaSs"}));
  });
}

TEST_F(DataWizard, EnquiryGoesToSupportWithTheSettingsMailLogin) {
  SmtpTestServer smtp(true);
  WriteFileBytes(dir / "smtp.pem", smtp.CertificatePem());
  PrimaryServer("127.0.0.1:" + std::to_string(smtp.Port()));
  KelvarnSettings()->SetMailLogin("wizard-mailer");
  KelvarnSettings()->SetMailPassword("set-by-this-test");
  KelvarnSettings()->SetLoginID("jsmith");
  KelvarnSettings()->SetEmailAddress("stored@example.com");
  // The contact page: e-mail box from the settings, then the send.
  InWizard([&](TfrmDataWizard* w) {
    w->AdjustMailSettings = [&](platform::TSmtpSettings& s) { s.CaFile = (dir / "smtp.pem").string(); };
    Click(w, "lnkLearnMore");
    Click(w, "btnContactMivo");
    auto* email = w->findChild<QLineEdit*>("edtEmail");
    EXPECT_EQ(email->text(), "stored@example.com");
    email->clear();
    messages.clear();
    Click(w, "btnSend");
    EXPECT_EQ(messages, std::vector<std::string>{"Please enter your email address."});
    EXPECT_TRUE(smtp.Messages().empty());
    email->setText("me@example.com");
    w->findChild<QPlainTextEdit*>("memComments")->setPlainText("Which vendor covers the ASX?\nThanks");
    messages.clear();
    Click(w, "btnSend");
    EXPECT_EQ(messages, std::vector<std::string>{"Your message to Mivo Technical Support has been Sent!"});
    EXPECT_EQ(w->Page(), TfrmDataWizard::pgMain);
  });
  ASSERT_EQ(smtp.Messages().size(), 1u);
  const TSmtpReceived m = smtp.Messages()[0];
  EXPECT_EQ(m.To, std::vector<std::string>{"support@mivo.test"});
  EXPECT_EQ(m.From, "me@example.com");
  EXPECT_NE(m.Data.find("To: \"MIVO Support\" <support@mivo.test>\r\n"), std::string::npos) << m.Data;
  EXPECT_NE(m.Data.find("From: \"jsmith\" <me@example.com>\r\n"), std::string::npos);
  EXPECT_NE(m.Data.find("Reply-To: \"jsmith\" <me@example.com>\r\n"), std::string::npos);
  EXPECT_NE(m.Data.find("Subject: Data Wizard enquiry from jsmith ("), std::string::npos);
  EXPECT_NE(m.Data.find(" Version "), std::string::npos);
  EXPECT_NE(m.Data.find("\r\n\r\nWhich vendor covers the ASX?\r\nThanks"), std::string::npos);
  EXPECT_EQ(smtp.Logins(), std::vector<std::string>{"wizard-mailer:set-by-this-test"});
  EXPECT_EQ(KelvarnSettings()->GetEmailAddress(), "me@example.com");
}

TEST_F(DataWizard, UnreachableMailServerIsReported) {
  PrimaryServer("127.0.0.1:1");
  InWizard([&](TfrmDataWizard* w) {
    Click(w, "lnkLearnMore");
    Click(w, "btnContactMivo");
    w->findChild<QLineEdit*>("edtEmail")->setText("me@example.com");
    messages.clear();
    Click(w, "btnSend");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Unable to Connect to Mail Server.\rError : ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(".\rPlease make sure you are connected to the Internet before trying again."),
              std::string::npos);
    EXPECT_EQ(w->Page(), TfrmDataWizard::pgContact);
  });
}

}  // namespace
}  // namespace mivo::test
