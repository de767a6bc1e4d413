#include "setup/forms/DataWizardForm.h"

#include "setup/forms/DataWindows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "database/MainDatabaseUnit.h"
#include "online/RemoteDataUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/LogViewerModel.h"
#include "shell/kit/BrowserModule.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/VersInfo.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

std::string ProductTitle() { return DataWindowsTitle(); }
std::string ApplicationTitle() { return DataWindowsTitle(); }

QLabel* Text(QWidget* Parent, const char* Name, const QString& Caption) {
  auto* l = new QLabel(Caption, Parent);
  l->setObjectName(Name);
  l->setWordWrap(true);
  return l;
}

// The "Click here" links are flat buttons.
QPushButton* Link(QWidget* Parent, const char* Name, const char* Caption) {
  auto* b = new QPushButton(Caption, Parent);
  b->setObjectName(Name);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet("QPushButton { color: blue; text-decoration: underline; border: none; text-align: left; }");
  return b;
}

QPushButton* Button(QWidget* Parent, const char* Name, const char* Caption) {
  auto* b = new QPushButton(Caption, Parent);
  b->setObjectName(Name);
  b->setAutoDefault(false);
  return b;
}
}  // namespace

TfrmDataWizard::TfrmDataWizard(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmDataWizard");
  setWindowTitle("Real-Time Data Wizard");
  resize(640, 480);
  auto* v = new QVBoxLayout(this);
  auto* title = new QHBoxLayout;
  auto* caption = Text(this, "lblTitle", "Real-Time Data Wizard");
  QFont big = caption->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  caption->setFont(big);
  title->addWidget(caption, 1);
  QPushButton* overview = Button(this, "btnOverview", "Overview");
  QPushButton* home = Button(this, "btnHomePage", "Home Page");
  QPushButton* close = Button(this, "btnClose", "Close");
  title->addWidget(overview);
  title->addWidget(home);
  title->addWidget(close);
  v->addLayout(title);
  connect(overview, &QPushButton::clicked, this, [this] { ShowPage(pgMain, true); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(home, &QPushButton::clicked, this, [] {
    if (GlobalProperties() && !GlobalProperties()->HomePageAddress.empty())
      QDesktopServices::openUrl(QUrl(Q(GlobalProperties()->HomePageAddress)));
  });

  nbkPages_ = new QStackedWidget(this);
  nbkPages_->setObjectName("nbkPages");
  v->addWidget(nbkPages_, 1);
  auto page = [this](const char* name) {
    auto* p = new QWidget(nbkPages_);
    p->setObjectName(name);
    nbkPages_->addWidget(p);
    return p;
  };
  auto go = [this](QPushButton* b, int target, int vendor = -1) {
    connect(b, &QPushButton::clicked, this, [this, target, vendor] {
      if (vendor >= 0) Vendor_ = vendor;
      ShowPage(target, true);
    });
  };

  // 0: the overview.
  QWidget* p = page("MainPage");
  auto* l = new QVBoxLayout(p);
  l->addWidget(Text(p, "lblSubscriptionNote",
                    Q(ProductTitle() + " keeps its prices in a database on this computer;\r" +
                      "with a login of the Mivo data service it fills that database from the service.")));
  l->addWidget(Text(p, "lblPleaseNote", "Please Note:"));
  l->addWidget(Text(p, "lblRenewal", "Enter the data service's login in File > Settings > Data Providers."));
  l->addWidget(Text(p, "lblIncludes", "The data service gives access to:"));
  l->addWidget(Text(p, "lblServices", "  - end-of-day price updates\n  - fundamental data\n  - news and research"));
  l->addWidget(Text(p, "lblLearnMoreTitle", "Learn More About Real-Time Data"));
  l->addWidget(Text(p, "lblLearnMore",
                    "if you would like to learn more about real-time data, what\nit can do for you, and how to sign "
                    "up for it."));
  QPushButton* learn = Link(p, "lnkLearnMore", "Click here");
  l->addWidget(learn);
  l->addWidget(Text(p, "lblFindVendorTitle", "Find a Real-Time Data Vendor"));
  l->addWidget(Text(p, "lblFindVendor",
                    "if you'd like to have streaming real-time quotes available\nin your system you need to subscribe "
                    "to a real-time vendor."));
  QPushButton* find = Link(p, "lnkFindVendor", "Click here");
  l->addWidget(find);
  l->addStretch();
  go(find, pgVendors);
  go(learn, pgLearnMore);

  // 1: the vendors.
  p = page("RealTimeVendors");
  l = new QVBoxLayout(p);
  auto vendor = [&](const char* name, const char* text, int index, const char* key) {
    l->addWidget(Text(p, QString("lbl%1").arg(key).toUtf8().constData(), name));
    l->addWidget(Text(p, QString("lbl%1Text").arg(key).toUtf8().constData(), text));
    auto* row = new QHBoxLayout;
    QPushButton* subscribe = Button(p, QString("btn%1Subscribe").arg(key).toUtf8().constData(), "Subscribe");
    QPushButton* info = Button(p, QString("btn%1Info").arg(key).toUtf8().constData(), "Info");
    QPushButton* contact = Button(p, QString("btn%1Contact").arg(key).toUtf8().constData(), "Contact");
    QPushButton* more =
        Link(p, QString("lnk%1Info").arg(key).toUtf8().constData(), "Click here for more information.");
    for (QPushButton* b : {subscribe, info, contact, more}) row->addWidget(b);
    row->addStretch();
    l->addLayout(row);
    connect(subscribe, &QPushButton::clicked, this, [this] { ForexSubscription_ = false; });
    go(subscribe, pgSubscribe, index);
    go(info, pgVendorInfo, index);
    go(more, pgVendorInfo, index);
    go(contact, pgContact, index);
  };
  vendor("eSignal", "Provides real-time streaming quotes on U.S and International\r\nequities, options, and futures.", 0,
         "ESignal");
  vendor("Bourse Data", "Provides real-time streaming quotes on Australian equities\r\nand options.", 1, "Bourse");
  l->addStretch();

  // 2: one vendor's coverage.
  p = page("RealTimeVendorsInfo");
  l = new QVBoxLayout(p);
  lblVendorLogo_ = Text(p, "lblVendorLogo", "");
  lblVendorName_ = Text(p, "lblVendorName", "");
  l->addWidget(lblVendorLogo_);
  l->addWidget(lblVendorName_);
  grdCoverage_ = new QTableWidget(0, 4, p);
  grdCoverage_->setObjectName("grdCoverage");
  grdCoverage_->setHorizontalHeaderLabels({"Country / Exchange", "Equities", "Options", "Futures"});
  grdCoverage_->verticalHeader()->hide();
  grdCoverage_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->addWidget(grdCoverage_, 1);
  auto* subscribeRow = new QHBoxLayout;
  QPushButton* infoSubscribe = Button(p, "btnInfoSubscribe", "Subscribe");
  lblSubscribe_ = Text(p, "lblSubscribe", "");
  subscribeRow->addWidget(infoSubscribe);
  subscribeRow->addWidget(lblSubscribe_, 1);
  l->addLayout(subscribeRow);
  auto* forexRow = new QHBoxLayout;
  btnInfoSubscribeForex_ = Button(p, "btnInfoSubscribeForex", "Subscribe");
  lblForex_ = Text(p, "lblForex", " to eSignal for FOREX only.");
  forexRow->addWidget(btnInfoSubscribeForex_);
  forexRow->addWidget(lblForex_, 1);
  l->addLayout(forexRow);
  auto* contactRow = new QHBoxLayout;
  btnInfoContact_ = Button(p, "btnInfoContact", "Contact");
  lblInfoContact_ = Text(p, "lblInfoContact", "our Mivo technical support staff to discuss real-time data options");
  contactRow->addWidget(btnInfoContact_);
  contactRow->addWidget(lblInfoContact_, 1);
  l->addLayout(contactRow);
  btnInfoBack_ = Button(p, "btnInfoBack", "Back");
  l->addWidget(btnInfoBack_, 0, Qt::AlignLeft);
  connect(infoSubscribe, &QPushButton::clicked, this, [this] {
    ForexSubscription_ = false;
    ShowPage(pgSubscribe, true);
  });
  connect(btnInfoSubscribeForex_, &QPushButton::clicked, this, [this] {
    ForexSubscription_ = true;
    ShowPage(pgSubscribe, true);
  });
  go(btnInfoContact_, pgContact);
  connect(btnInfoBack_, &QPushButton::clicked, this, [this] { ShowPage(pgVendors, false); });

  // 3: the ways prices arrive.
  p = page("RealTimeLearnMore");
  l = new QVBoxLayout(p);
  l->addWidget(Text(p, "lblLearnIntro",
                    Q("Through your " + ProductTitle() + " you can choose to subscribe to a data vendor and\r" +
                      "receive price information in the following ways:")));
  const char* const ways[][2] = {
      {"Streaming", "Prices consistently update before your eyes while the market is open.\r\nThe data is live and "
                    "dynamic"},
      {"Delayed", "Prices update before your eyes but the data is actually 20 minutes\r\ndelayed."},
      {"Snapshot", "Prices are presented in snapshot form. the data is live for that instant\r\nthat the snapshot "
                   "request is made and doawnloads to your PC but it does\r\nnot change until you refresh with "
                   "another snapshot."}};
  for (const auto& w : ways) {
    l->addWidget(Text(p, QString("lbl%1").arg(w[0]).toUtf8().constData(), w[0]));
    l->addWidget(Text(p, QString("lbl%1Text").arg(w[0]).toUtf8().constData(), w[1]));
  }
  auto* learnRow = new QHBoxLayout;
  QPushButton* findVendor = Button(p, "btnFindVendor", "Find a vendor");
  QPushButton* contactMivo = Button(p, "btnContactMivo", "Contact Mivo");
  learnRow->addWidget(findVendor);
  learnRow->addWidget(contactMivo);
  learnRow->addWidget(Text(p, "lblContactMivo", "our Mivo technical support staff to discuss real-time data options."),
                      1);
  l->addLayout(learnRow);
  l->addStretch();
  go(findVendor, pgVendors);
  go(contactMivo, pgContact);

  // 4: the registration page.
  p = page("RealTimeVendorSubscribe");
  l = new QVBoxLayout(p);
  pnlBrowser_ = new QWidget(p);
  pnlBrowser_->setObjectName("pnlBrowser");
  new QVBoxLayout(pnlBrowser_);
  pnlBrowser_->layout()->setContentsMargins(0, 0, 0, 0);
  l->addWidget(pnlBrowser_, 1);
  auto* subscribeLinks = new QHBoxLayout;
  QPushButton* subscribeContact = Button(p, "btnSubscribeContact", "Contact");
  QPushButton* subscribeContactLink = Link(p, "lnkSubscribeContact", "Contact");
  QPushButton* subscribeBack = Button(p, "btnSubscribeBack", "Back");
  QPushButton* subscribeBackLink = Link(p, "lnkSubscribeBack", "Back");
  subscribeLinks->addWidget(subscribeContact);
  subscribeLinks->addWidget(subscribeContactLink);
  subscribeLinks->addWidget(
      Text(p, "lblSubscribeContact", "our Mivo technical support staff to discuss real-time data options"), 1);
  subscribeLinks->addWidget(subscribeBack);
  subscribeLinks->addWidget(subscribeBackLink);
  l->addLayout(subscribeLinks);
  go(subscribeContact, pgContact);
  go(subscribeContactLink, pgContact);

  // 5: the enquiry.
  p = page("ContactMivo");
  l = new QVBoxLayout(p);
  l->addWidget(Text(p, "lblContactText",
                    "Click the send button below and talk to one of our friendly Technical Support Staff.\r\nWe can "
                    "discuss real time data options available to you as a valued Mivo client and\r\nwe will guide "
                    "you through the procedure for accessing the data you want."));
  auto box = [&](const char* label, const char* name) {
    l->addWidget(new QLabel(label, p));
    auto* e = new QLineEdit(p);
    e->setObjectName(name);
    l->addWidget(e);
    return e;
  };
  edtName_ = box("Name:", "edtName");
  edtEmail_ = box("Email:", "edtEmail");
  edtPhone_ = box("Phone:", "edtPhone");
  l->addWidget(new QLabel("Comments:", p));
  memComments_ = new QPlainTextEdit(p);
  memComments_->setObjectName("memComments");
  l->addWidget(memComments_, 1);
  auto* contactButtons = new QHBoxLayout;
  QPushButton* contactBack = Button(p, "btnContactBack", "Back");
  QPushButton* contactBackLink = Link(p, "lnkContactBack", "Back");
  QPushButton* send = Button(p, "btnSend", "Send");
  contactButtons->addWidget(contactBack);
  contactButtons->addWidget(contactBackLink);
  contactButtons->addStretch();
  contactButtons->addWidget(send);
  l->addLayout(contactButtons);
  for (QPushButton* back : {subscribeBack, subscribeBackLink, contactBack, contactBackLink})
    connect(back, &QPushButton::clicked, this, [this] { ShowPage(PreviousPage_, false); });
  connect(send, &QPushButton::clicked, this, [this] { Send(); });

  // One provider object per registered agent, for the vendors' settings.
  for (TDataProviderAgent* agent : DataProviderAgents())
    if (agent) Providers_.Add(agent->CreateProvider());
  nbkPages_->setCurrentIndex(pgMain);
}

TfrmDataWizard::~TfrmDataWizard() = default;

int TfrmDataWizard::Page() const { return nbkPages_->currentIndex(); }

void TfrmDataWizard::ShowPage(int Page, bool Remember) {
  if (Remember) PreviousPage_ = this->Page();
  nbkPages_->setCurrentIndex(Page);
  if (Page == pgVendorInfo) EnterVendorInfo();
  if (Page == pgSubscribe) EnterSubscribe();
  if (Page == pgContact) EnterContact();
}

void TfrmDataWizard::EnterVendorInfo() {
  const bool eSignal = Vendor_ == 0;
  lblVendorLogo_->setText(eSignal ? "eSignal" : "Bourse");
  lblVendorName_->setText(eSignal ? "" : "Bourse Data");
  lblSubscribe_->setText(eSignal ? " to eSignal for Equities, Options and Futures."
                                 : " to Bourse or for pricing information.");
  lblForex_->setVisible(eSignal);
  btnInfoSubscribeForex_->setVisible(eSignal);
  // Where the contact and back controls sit under the vendor's lines.
  const int y[] = {eSignal ? 306 : 257, eSignal ? 314 : 268, eSignal ? 351 : 306};
  btnInfoContact_->setProperty("Top", y[0]);
  lblInfoContact_->setProperty("Top", y[1]);
  btnInfoBack_->setProperty("Top", y[2]);
  const std::vector<std::vector<const char*>> rows =
      eSignal ? std::vector<std::vector<const char*>>{{"Australia", "Y", "N", "N"},
                                                     {"USA", "Y", "Y", "Y"},
                                                     {"UK", "Y", "N", "Y"}}
              : std::vector<std::vector<const char*>>{{"Australia", "Y", "Y", "N"}};
  grdCoverage_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < 4; ++c) grdCoverage_->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  grdCoverage_->resizeColumnToContents(0);
}

void TfrmDataWizard::EnterSubscribe() {
  RegistrationURL_.clear();
  const int at = Providers_.IndexOfName(Vendor_ == 0 ? "eSignal" : "Bourse");
  if (at < 0) return;
  const std::string wanted = ForexSubscription_ ? "RegistrationURLForex" : "RegistrationURL";
  for (const std::string& line : Providers_.GetItem(at)->GetSettingsSummary()) {
    const auto eq = line.find('=');
    if (eq != std::string::npos && line.substr(0, eq) == wanted) RegistrationURL_ = line.substr(eq + 1);
  }
  if (RegistrationURL_.empty()) return;
  if (OpenRegistrationPage) {
    OpenRegistrationPage(RegistrationURL_);
    return;
  }
  // The web engine is loaded only when a registration page is shown.
  if (!frmBrowser_) {
    std::string error;
    frmBrowser_ = CreateBrowserFrame(pnlBrowser_, &error);
    if (!frmBrowser_) return;
    frmBrowser_->setObjectName("frmBrowser");
    pnlBrowser_->layout()->addWidget(frmBrowser_);
    connect(frmBrowser_, SIGNAL(loadFinished(bool)), this, SLOT(BrowserLoaded()));
  }
  NavigateBrowserFrame(frmBrowser_, RegistrationURL_);
}

void TfrmDataWizard::BrowserLoaded() {
  for (QObject* o : frmBrowser_->findChildren<QObject*>())
    if (o->inherits("QWebEngineView")) {
      NavigationComplete(S(o->property("url").toUrl().toString()));
      return;
    }
}

void TfrmDataWizard::NavigationComplete(const std::string& Address) {
  if (Vendor_ != 1) return;
  const std::string marker = "of_success.asp?";
  const auto at = LowerCase(Address).find(marker);
  if (at == std::string::npos) return;
  // The address carries the login: it is read here and never kept or logged.
  std::string user, password;
  std::string rest = Address.substr(at + marker.size());
  std::size_t from = 0;
  while (from <= rest.size()) {
    const auto amp = rest.find('&', from);
    const std::string item = rest.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
    const auto eq = item.find('=');
    const std::string name = LowerCase(item.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    if (name == "a") user = value;
    if (name == "b") password = value;
    if (amp == std::string::npos) break;
    from = amp + 1;
  }
  const int index = Providers_.IndexOfName("Bourse");
  if (index < 0) return;
  TDataProvider* bourse = Providers_.GetItem(index);
  std::vector<std::string>& lines = bourse->SettingsLines;
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const std::string& l) {
                               return l.rfind("Username=", 0) == 0 || l.rfind("Password=", 0) == 0;
                             }),
              lines.end());
  lines.push_back("Username=" + user);
  lines.push_back("Password=" + password);
  bourse->SaveSettings();
}

void TfrmDataWizard::EnterContact() {
  if (TMIVOKelvarnSettings* s = KelvarnSettings()) edtEmail_->setText(Q(s->GetEmailAddress()));
  edtName_->setFocus();
}

void TfrmDataWizard::Send() {
  TServerList servers;
  if (!MainDatabase || !MainDatabase->LoadServers(servers)) return;
  TServer* primary = servers.PrimaryServer();
  if (!primary) return;
  MailServer_ = primary->MailServer;
  SupportAddress_ = SupportRecipient(primary->SupportAddress);
  const std::string email = Trim(S(edtEmail_->text()));
  if (email.empty()) {
    MessageDlg("Please enter your email address.", mtInformation, {mbOK});
    edtEmail_->setFocus();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestore {
    ~TRestore() { QApplication::restoreOverrideCursor(); }
  } restore;
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  settings->SetEmailAddress(email);
  const std::string login = settings->GetLoginID(true);
  const std::string sender = "\"" + login + "\" <" + email + ">";
  platform::TMailMessage m;
  m.To = {SupportAddress_};
  m.From = sender;
  m.ReplyTo = sender;
  std::string version;
  GetModuleProductVersion(version);
  m.Subject = "Data Wizard enquiry from " + login + " (" + ApplicationTitle() + " Version " + version + ")";
  m.Body = S(memComments_->toPlainText());
  // The login is the settings' mail login and password (the secrets store).
  platform::TSmtpSettings smtp = ReadLogMailSettings(*settings, MailServer_);
  smtp.Host = MailServer_;
  const auto colon = MailServer_.rfind(':');
  if (colon != std::string::npos && colon + 1 < MailServer_.size() &&
      std::all_of(MailServer_.begin() + colon + 1, MailServer_.end(), [](unsigned char c) { return std::isdigit(c); })) {
    smtp.Host = MailServer_.substr(0, colon);
    smtp.Port = std::stoi(MailServer_.substr(colon + 1));
  }
  if (AdjustMailSettings) AdjustMailSettings(smtp);
  std::string error;
  if (!platform::SendMail(smtp, m, error)) {
    if (!error.empty() && error.back() == '.') error.pop_back();
    MessageDlg("Unable to Connect to Mail Server.\rError : " + error + "." + "\r" +
                   "Please make sure you are connected to the Internet before trying again.",
               mtInformation, {mbOK});
    return;
  }
  MessageDlg("Your message to Mivo Technical Support has been Sent!", mtInformation, {mbOK});
  ShowPage(pgMain, false);
}

void RegisterDataWizard() {
  RegisterDialogClass("TfrmDataWizard", [](QWidget* Owner) { return std::make_unique<TfrmDataWizard>(Owner); });
}

}  // namespace mivo
