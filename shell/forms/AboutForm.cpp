#include "shell/forms/AboutForm.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "base/Dialogs.h"
#include "platform/Folders.h"
#include "platform/qt/WindowUtils.h"
#include "shell/kit/VersInfo.h"

namespace mivo {

namespace {

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

bool IsWholeNumber(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!std::isdigit(c)) return false;
  return true;
}

}  // namespace

std::string TfrmAbout::VersionText(const std::string& productVersion, const std::string& fileVersion) {
  std::string text = "Version " + productVersion;
  const auto dot = fileVersion.rfind('.');
  const std::string last = dot == std::string::npos ? fileVersion : fileVersion.substr(dot + 1);
  if (IsWholeNumber(last) && last.find_first_not_of('0') != std::string::npos) {
    text += " [" + last.substr(last.find_first_not_of('0')) + "]";
  }
  return text;
}

TfrmAbout::TfrmAbout(QWidget* parent, const std::string& versionFile) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("About");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* logo = Label(this, "pnlLogoMivo", "");
  logo->setMinimumHeight(8);
  layout->addWidget(logo);
  title_ = Label(this, "lblAppTitle", "Mivo Desk");
  QFont big = title_->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  title_->setFont(big);
  version_ = Label(this, "lblVersion", "Version");
  copyright_ = Label(this, "lblCopyright", "Copyright");
  layout->addWidget(title_);
  layout->addWidget(version_);
  layout->addWidget(copyright_);
  auto* line = new QFrame(this);
  line->setObjectName("Bevel1");
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  website_ = Label(this, "lblWebsite", "");
  sales_ = Label(this, "lblSales", "");
  support_ = Label(this, "lblSupport", "");
  for (QLabel* l : {website_, sales_, support_}) {
    l->setCursor(Qt::PointingHandCursor);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(pal);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(l);
  }
  auto* buttons = new QHBoxLayout();
  auto* sysInfo = new QPushButton("&System Info", this);
  sysInfo->setObjectName("btnSysInfo");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  buttons->addWidget(sysInfo);
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(sysInfo, &QPushButton::clicked, this, &TfrmAbout::ShowSystemInfo);

  info_ = new TVersionInfo(this);
  info_->SetCtlFileDescription(title_);
  info_->SetCtlLegalCopyRight(copyright_);
  info_->SetFileName(versionFile);
  if (info_->HasVersionInfo()) {
    std::string product, file, text;
    info_->GetVersionString("ProductVersion", product);
    info_->GetVersionString("FileVersion", file);
    version_->setText(QString::fromStdString(VersionText(product, file)));
    info_->GetVersionString("Website", text);
    website_->setText(QString::fromStdString(text));
    info_->GetVersionString("Sales", text);
    sales_->setText(QString::fromStdString(text));
    info_->GetVersionString("Support", text);
    support_->setText(QString::fromStdString(text));
  }
  // The address labels answer a click.
  for (QLabel* l : {website_, sales_, support_}) l->installEventFilter(this);
  resize(360, 240);
}

void TfrmAbout::OpenWebsite() { platform::OpenInDefaultBrowser("http://" + website_->text().toStdString()); }
void TfrmAbout::OpenSales() { platform::OpenInDefaultBrowser("mailto:" + sales_->text().toStdString()); }
void TfrmAbout::OpenSupport() { platform::OpenInDefaultBrowser("mailto:" + support_->text().toStdString()); }

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == website_) OpenWebsite();
    if (watched == sales_) OpenSales();
    if (watched == support_) OpenSupport();
  }
  return QDialog::eventFilter(watched, event);
}

std::string TfrmAbout::SystemFacts() {
  std::string text = "Operating system: " + QSysInfo::prettyProductName().toStdString();
  text += "\rKernel: " + QSysInfo::kernelType().toStdString() + " " + QSysInfo::kernelVersion().toStdString();
  text += "\rProcessor: " + QSysInfo::currentCpuArchitecture().toStdString() + ", " +
          std::to_string(std::max(1u, std::thread::hardware_concurrency())) + " threads";
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    char memory[32];
    std::snprintf(memory, sizeof memory, "%.1f GB",
                  static_cast<double>(pages) * static_cast<double>(pageSize) / (1024.0 * 1024.0 * 1024.0));
    text += std::string("\rMemory: ") + memory;
  }
  std::string display = QGuiApplication::platformName().toStdString();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    display += ", " + std::to_string(screen->size().width()) + " x " + std::to_string(screen->size().height());
  text += "\rDisplay: " + display;
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  text += std::string("\rDesktop: ") + (desktop && *desktop ? desktop : "none named");
  text += std::string("\rQt: ") + qVersion();
  text += "\rProgram folder: " + platform::ProgramFolder().string();
  text += "\rData folder: " + platform::DataFolder().string();
  return text;
}

void TfrmAbout::ShowSystemInfo() {
  // There is no system-information program to start here: the facts support asks for are shown instead.
  MessageDlg(SystemFacts(), mtInformation, {mbOK});
}

}  // namespace mivo
