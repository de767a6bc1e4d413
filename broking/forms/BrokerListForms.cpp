#include "broking/forms/BrokerListForms.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "broking/forms/FormParts.h"
#include "shell/kit/BrowserModule.h"
#include "shell/kit/MIVOSkinPanel.h"

namespace mivo::broking {

namespace {

QString Q(const std::string& s) { return QText(s); }
std::string NameOf(TBroker* broker) {
  std::string name;
  if (broker) broker->GetBrokerName(name);
  return name;
}
std::string IdOf(TBroker* broker) {
  std::string id;
  if (broker) broker->GetBrokerId(id);
  return id;
}

constexpr int kFeatureWidth = 64;
constexpr int kConfigureWidth = 180;

// The tick of a supported feature.
QPixmap FeatureTick() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(0x2e, 0x9d, 0x3c), 3));
  g.drawLine(QPointF(3, 8.5), QPointF(6.5, 12));
  g.drawLine(QPointF(6.5, 12), QPointF(13, 4));
  return p;
}

QLabel* Heading(QWidget* parent, const char* name, const char* text, int width) {
  auto* l = Named(new QLabel(text, parent), name);
  l->setAlignment(Qt::AlignCenter);
  if (width > 0) l->setFixedWidth(width);
  return l;
}

void SetHeaderLook(QWidget* header) {
  header->setAutoFillBackground(true);
  QPalette pal = header->palette();
  pal.setColor(QPalette::Window, Qt::white);
  header->setPalette(pal);
}

}  // namespace

// --- entry --------------------------------------------------------------------------

TfraBrokerListEntry::TfraBrokerListEntry(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(4, 4, 4, 4);
  auto* left = new QVBoxLayout;
  imgLogo = Named(new QLabel(this), "imgLogo");
  imgLogo->setFixedSize(120, 40);
  pnlConfigureBrokerBtn = Named(new TMIVOSkinPanel(this), "pnlConfigureBrokerBtn");
  pnlConfigureBrokerBtn->setCursor(Qt::PointingHandCursor);
  pnlConfigureBrokerBtn->SetDrawBorder(true);
  pnlConfigureBrokerBtn->SetGradientDirection(gdTopToBottom);
  pnlConfigureBrokerBtn->SetStartColor(0xECE7E3);
  pnlConfigureBrokerBtn->SetEndColor(0x756657);
  pnlConfigureBrokerBtn->SetBorderColor(0xB9ACA2);
  pnlConfigureBrokerBtn->SetShadowColor(0x8E7B6A);
  pnlConfigureBrokerBtn->SetAlignment(taCenter);
  pnlConfigureBrokerBtn->SetCaption("Configure [Broker]...");
  pnlConfigureBrokerBtn->setFixedSize(kConfigureWidth, 24);
  left->addWidget(imgLogo);
  left->addWidget(pnlConfigureBrokerBtn);
  l->addLayout(left);
  l->addStretch();
  const auto feature = [this, l](const char* name) {
    auto* panel = new QWidget(this);
    panel->setFixedWidth(kFeatureWidth);
    auto* pl = new QHBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* img = Named(new QLabel(panel), name);
    img->setPixmap(FeatureTick());
    img->setAlignment(Qt::AlignCenter);
    pl->addWidget(img);
    l->addWidget(panel);
    return img;
  };
  imgSupportStocks = feature("imgSupportStocks");
  imgSupportOptions = feature("imgSupportOptions");
  imgSupportCFDs = feature("imgSupportCFDs");
  imgSupportFutures = feature("imgSupportFutures");
  imgSupportFX = feature("imgSupportFX");
  imgSupportGlobal = feature("imgSupportGlobal");
  imgSupportGlobal->setVisible(false);  // as designed: no broker here trades globally
  connect(pnlConfigureBrokerBtn, &TMIVOSkinPanel::clicked, this, [this] { emit configure(this); });
}

void TfraBrokerListEntry::SetBroker(TBroker* broker) {
  broker_ = broker;
  const std::string caption = Format("Configure %s...", NameOf(broker).c_str());
  pnlConfigureBrokerBtn->SetCaption(caption);
  // A long broker name widens the button rather than losing both ends of its caption.
  const int needed = QFontMetrics(pnlConfigureBrokerBtn->Font().ToQFont()).horizontalAdvance(Q(caption)) + 16;
  pnlConfigureBrokerBtn->setFixedWidth(std::max(kConfigureWidth, needed));
  const std::vector<std::uint8_t> logo = broker ? broker->Bitmap(101) : std::vector<std::uint8_t>();
  QPixmap p;
  if (!logo.empty() && p.loadFromData(logo.data(), static_cast<uint>(logo.size()))) imgLogo->setPixmap(p);
  else imgLogo->setText(Q(NameOf(broker)));
}

void TfraBrokerListEntry::SetFeatures(TBInstrumentTypeSet kinds) {
  imgSupportStocks->setVisible(InSet(kinds, biStock));
  imgSupportCFDs->setVisible(InSet(kinds, biCFD));
  imgSupportFutures->setVisible(InSet(kinds, biFutures));
  imgSupportFX->setVisible(InSet(kinds, biFX));
  imgSupportOptions->setVisible(InSet(kinds, biOption));
}

// --- broker list --------------------------------------------------------------------

TfrmBrokersList::TfrmBrokersList(TBrokerIntegrationManager& manager, QWidget* owner)
    : QDialog(owner), manager_(manager) {
  setObjectName("frmBrokersList");
  setWindowTitle("Broker Account Configuration");
  resize(660, 460);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  pnHeader = Named(new QWidget(this), "pnHeader");
  SetHeaderLook(pnHeader);
  auto* hl = new QHBoxLayout(pnHeader);
  auto* texts = new QVBoxLayout;
  lblHeaderTitle = Named(new QLabel("Select a Broker", pnHeader), "lblHeaderTitle");
  QFont bold = lblHeaderTitle->font();
  bold.setBold(true);
  lblHeaderTitle->setFont(bold);
  lblHeaderText = Named(new QLabel("Select your home country to see a list of supported brokers and an overview of the "
                                   "trading facilities they offer.  Check the appropriate 'Configure...' button then "
                                   "press Next to setup an account with the selected broker.  You can setup more than "
                                   "one broker account by re-running this wizard.",
                                   pnHeader),
                        "lblHeaderText");
  lblHeaderText->setWordWrap(true);
  texts->addWidget(lblHeaderTitle);
  texts->addWidget(lblHeaderText);
  hl->addLayout(texts, 1);
  imgIcon = Named(new QLabel(pnHeader), "imgIcon");
  imgIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
  hl->addWidget(imgIcon);
  l->addWidget(pnHeader);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 8, 8, 8);
  auto* countryRow = new QHBoxLayout;
  Label3 = Named(new QLabel("Select your home Country:", this), "Label3");
  cbCountry = Named(new QComboBox(this), "cbCountry");
  countryRow->addWidget(Label3);
  countryRow->addWidget(cbCountry, 1);
  body->addLayout(countryRow);

  pnlFeatureHolder = Named(new QWidget(this), "pnlFeatureHolder");
  auto* fl = new QHBoxLayout(pnlFeatureHolder);
  fl->setContentsMargins(4, 0, 4, 0);
  fl->addWidget(Heading(pnlFeatureHolder, "pnlCountry", "Features", 0), 1, Qt::AlignLeft);
  fl->addWidget(Heading(pnlFeatureHolder, "pnlStock", "Stocks", kFeatureWidth));
  fl->addWidget(Heading(pnlFeatureHolder, "pnlOption", "Options", kFeatureWidth));
  fl->addWidget(Heading(pnlFeatureHolder, "pnlCFD", "CFDs", kFeatureWidth));
  fl->addWidget(Heading(pnlFeatureHolder, "pnlFutures", "Futures", kFeatureWidth));
  fl->addWidget(Heading(pnlFeatureHolder, "pnlFX", "FX", kFeatureWidth));
  fl->addWidget(Heading(pnlFeatureHolder, "pnlGlobal", "Global", kFeatureWidth));
  body->addWidget(pnlFeatureHolder);

  sbBrokers = Named(new QScrollArea(this), "sbBrokers");
  sbBrokers->setWidgetResizable(true);
  sbBrokers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // entries take the list's width
  entriesHolder_ = new QWidget(sbBrokers);
  auto* el = new QVBoxLayout(entriesHolder_);
  el->setContentsMargins(0, 0, 0, 0);
  pnlNoSupport = Named(new QLabel("The selected country is not currently supported.", entriesHolder_), "pnlNoSupport");
  pnlNoSupport->setAlignment(Qt::AlignCenter);
  el->addWidget(pnlNoSupport, 1);
  el->addStretch();
  sbBrokers->setWidget(entriesHolder_);
  body->addWidget(sbBrokers, 1);

  auto* buttons = new QHBoxLayout;
  btnCancel = Named(new QPushButton("Close", this), "btnCancel");
  btnCancel->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  body->addLayout(buttons);
  l->addLayout(body, 1);
  // "Close" ends with the OK result; the result is whatever account was made.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::accept);
  connect(cbCountry, &QComboBox::currentIndexChanged, this, [this] { CountryChanged(); });
  sbBrokers->verticalScrollBar()->installEventFilter(this);
}

void TfrmBrokersList::SetBrokers() {
  auto* layout = static_cast<QVBoxLayout*>(entriesHolder_->layout());
  int index = 0;
  for (TBroker* broker : manager_.Brokers()) {
    auto* entry = new TfraBrokerListEntry(entriesHolder_);
    entry->setObjectName(QString("BrokerEntry%1").arg(index));
    entry->SetBroker(broker);
    layout->insertWidget(index++, entry);
    entries_.push_back(entry);
    connect(entry, &TfraBrokerListEntry::configure, this, [this](TfraBrokerListEntry* e) { Configure(e); });
  }
  // The list is as wide as its widest entry with a scroll bar beside it, so
  // that the ticks stay under their headings.
  int widest = 0;
  for (TfraBrokerListEntry* e : entries_) widest = std::max(widest, e->minimumSizeHint().width());
  if (widest > 0)
    sbBrokers->setMinimumWidth(widest + 2 * sbBrokers->frameWidth() +
                               QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
}

void TfrmBrokersList::SetHomeCountries(TBCountrySet countries) {
  QSignalBlocker block(cbCountry);
  cbCountry->clear();
  for (int c = 0; c <= kLastCountry; ++c)
    if (InSet(countries, c)) cbCountry->addItem(Q(TBrokingCountry(c).DisplayText()), c);
  const int preset = cbCountry->findData(static_cast<int>(DefaultCountryFromLocale()));
  cbCountry->setCurrentIndex(preset);
  block.unblock();
  CountryChanged();
}

void TfrmBrokersList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CountryChanged();
}

void TfrmBrokersList::CountryChanged() {
  if (cbCountry->currentIndex() < 0) return;
  const auto country = static_cast<TBCountry>(cbCountry->currentData().toInt());
  bool any = false;
  for (TfraBrokerListEntry* e : entries_) {
    const bool visible = InSet(e->Broker()->GetSignupCountries(), country);
    e->setVisible(visible);
    e->SetFeatures(e->Broker()->GetCountryInstrumentTypes(country));
    any = any || visible;
  }
  pnlNoSupport->setVisible(!any);
}

void TfrmBrokersList::Configure(TfraBrokerListEntry* entry) {
  TBroker* broker = entry->Broker();
  int result = QDialog::Rejected;
  {
    TfrmBrokerOverview overview(manager_, this);
    overview.SetBroker(broker);
    result = overview.exec();
  }
  if (result == QDialog::Accepted) {
    std::unique_ptr<TBrokerAccount> account = broker->CreateAccount();
    if (!account) return;
    if (!broker->EditAccountSettings(account.get())) return;  // Cancel frees the new account; the list stays
    created_ = manager_.AddAccount(broker, std::move(account));
    accept();
  } else if (result == TfrmBrokerOverview::kOpenAccount) {
    manager_.RecordUsage(broker->GetUsageActivityId());
    manager_.OpenInDefaultBrowser(
        Format("%s?brokerid=%s&action=Signup", manager_.RedirectAddress().c_str(), IdOf(broker).c_str()));
    reject();
  }
}

std::unique_ptr<TfrmBrokersList> MakeBrokersList(TBrokerIntegrationManager& manager, QWidget* owner) {
  auto list = std::make_unique<TfrmBrokersList>(manager, owner);
  list->SetBrokers();
  list->SetHomeCountries(manager.SupportedCountries());
  return list;
}

void TfrmBrokersList::AlignHeadings() {
  // The headings stay over their columns beside a vertical scroll bar.
  const int shift = sbBrokers->verticalScrollBar()->isVisible()
                        ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2
                        : 0;
  pnlFeatureHolder->setContentsMargins(0, 0, shift, 0);
}

bool TfrmBrokersList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sbBrokers->verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
    AlignHeadings();
  return QDialog::eventFilter(watched, event);
}

TBrokerAccount* TBrokerIntegrationManager::ShowBrokersListDialog() {
  try {
    std::unique_ptr<TfrmBrokersList> list = MakeBrokersList(*this, QApplication::activeWindow());
    if (list->exec() != QDialog::Accepted) return nullptr;
    return list->CreatedAccount();
  } catch (...) {
    return nullptr;
  }
}

// --- overview -----------------------------------------------------------------------

TfrmBrokerOverview::TfrmBrokerOverview(TBrokerIntegrationManager& manager, QWidget* owner)
    : QDialog(owner), manager_(manager) {
  setObjectName("frmBrokerOverview");
  setWindowTitle("Broker Overview");
  resize(640, 520);
  auto* l = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  lblTitle = Named(new QLabel(this), "lblTitle");
  QFont bold = lblTitle->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  lblTitle->setFont(bold);
  lblInfo = Named(new QLabel(this), "lblInfo");
  lblInfo->setWordWrap(true);
  texts->addWidget(lblTitle);
  texts->addWidget(lblInfo);
  top->addLayout(texts, 1);
  imgIcon = Named(new QLabel(this), "imgIcon");
  imgIcon->setFixedSize(120, 40);
  top->addWidget(imgIcon);
  l->addLayout(top);
  std::string error;
  wbInfo = CreateBrowserFrame(this, &error);
  if (!wbInfo) wbInfo = new QLabel(QString::fromStdString(error), this);
  wbInfo->setObjectName("wbInfo");
  l->addWidget(wbInfo, 1);
  auto* buttons = new QHBoxLayout;
  btnOpenAccount = Named(new QPushButton("Open an Account", this), "btnOpenAccount");
  btnHaveAccount = Named(new QPushButton("I already have an Account", this), "btnHaveAccount");
  btnHelp = Named(new QPushButton("Help", this), "btnHelp");
  btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
  buttons->addWidget(btnOpenAccount);
  buttons->addWidget(btnHaveAccount);
  buttons->addStretch();
  buttons->addWidget(btnHelp);
  buttons->addWidget(btnCancel);
  l->addLayout(buttons);
  connect(btnOpenAccount, &QPushButton::clicked, this, [this] { done(kOpenAccount); });
  connect(btnHaveAccount, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnHelp, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBrokerOverview::SetBroker(TBroker* broker) {
  const std::string name = NameOf(broker);
  lblTitle->setText(Q(Format("%s Overview", name.c_str())));
  lblInfo->setText(Q(Format("If you already have an account with %s, click 'I already have an Account' to enter your "
                            "details.  If you don't already have an Account with %s, click 'Open an Account' to be "
                            "directed to the %s account creation page.",
                            name.c_str(), name.c_str(), name.c_str())));
  const std::vector<std::uint8_t> logo = broker ? broker->Bitmap(101) : std::vector<std::uint8_t>();
  QPixmap p;
  if (!logo.empty() && p.loadFromData(logo.data(), static_cast<uint>(logo.size()))) imgIcon->setPixmap(p);
  landing_ = Format("%s?brokerid=%s&action=Landing", manager_.RedirectAddress().c_str(), IdOf(broker).c_str());
  if (!qobject_cast<QLabel*>(wbInfo)) NavigateBrowserFrame(wbInfo, landing_);
}

// --- account list -------------------------------------------------------------------

TfrmBrokerAccountList::TfrmBrokerAccountList(QWidget* owner) : QDialog(owner) {
  setObjectName("frmBrokerAccountList");
  setWindowTitle("Select a Broking Account");
  resize(340, 260);
  auto* l = new QVBoxLayout(this);
  lblInfo = Named(new QLabel("Select the account to use then press OK.", this), "lblInfo");
  lbAccounts = Named(new QListWidget(this), "lbAccounts");
  l->addWidget(lblInfo);
  l->addWidget(lbAccounts, 1);
  l->addLayout(OkCancelRow(this, btnOK, btnCancel));
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(lbAccounts, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TfrmBrokerAccountList::ShowAccounts(const std::vector<TBrokerAccount*>& accounts) {
  lbAccounts->clear();
  for (TBrokerAccount* a : accounts) {
    std::string name;
    a->GetDisplayName(name);
    auto* item = new QListWidgetItem(Q(name), lbAccounts);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(a)));
  }
  if (lbAccounts->count() > 0) lbAccounts->setCurrentRow(0);
}

TBrokerAccount* TfrmBrokerAccountList::SelectedAccount() const {
  const QListWidgetItem* item = lbAccounts->currentItem();
  return item ? static_cast<TBrokerAccount*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

TBrokerAccount* TBrokerIntegrationManager::ChooseAccount() {
  const int count = FHost.AllAccounts.Count();
  if (count == 0) return nullptr;
  if (count == 1) return FHost.AllAccounts.Items(0);
  TfrmBrokerAccountList list(QApplication::activeWindow());
  list.ShowAccounts(std::vector<TBrokerAccount*>(FHost.AllAccounts.begin(), FHost.AllAccounts.end()));
  if (list.exec() != QDialog::Accepted) return nullptr;
  return list.SelectedAccount();
}

}  // namespace mivo::broking
