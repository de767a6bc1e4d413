#include "shell/forms/SupportCenterForm.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/BrowserModule.h"

namespace mivo {

std::string TfrmSupportCenter::SupportCenterAddress(const std::string& base, const std::string& login) {
  std::string b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  const QByteArray name = QUrl::toPercentEncoding(QString::fromStdString(login));
  return b + "/supportcentre/index.asp?accName=" + name.toStdString();
}

TfrmSupportCenter::TfrmSupportCenter(QWidget* owner, const std::string& baseAddress, TMIVOKelvarnSettings* settings)
    : TSubjectForm(owner) {
  setObjectName("frmSupportCenter");
  setWindowTitle("Support Center");
  FormType = tabSupportCenter;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const std::string base = baseAddress.empty() ? GlobalProperties()->SupportPageAddress : baseAddress;
  address_ = SupportCenterAddress(base, (settings ? *settings : *KelvarnSettings()).GetLoginID(true));
  std::string error;
  browser_ = CreateBrowserFrame(this, &error);
  if (!browser_) {
    auto* reason = new QLabel(QString::fromStdString(error), this);
    reason->setObjectName("lblBrowserMissing");
    reason->setAlignment(Qt::AlignCenter);
    reason->setWordWrap(true);
    layout->addWidget(reason);
    return;
  }
  browser_->setObjectName("BrowserFrame");
  layout->addWidget(browser_);
  NavigateBrowserFrame(browser_, address_);
}

}  // namespace mivo
