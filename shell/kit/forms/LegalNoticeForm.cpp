#include "shell/kit/forms/LegalNoticeForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivo {

const char* TfrmLegalNotice::NoticeText() {
  return "The news, articles and other Thomson Reuters content shown by this program are the intellectual "
         "property of Thomson Reuters. They may not be copied, republished or redistributed, in whole or in part, "
         "without the prior written permission of Thomson Reuters.";
}

TfrmLegalNotice::TfrmLegalNotice(QWidget* parent) : QDialog(parent) {
  setObjectName("frmLegalNotice");
  setWindowTitle("Legal Notice");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(NoticeText(), this);
  text->setObjectName("lblNotice");
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("btnClose");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignHCenter);
  resize(380, 160);
}

void ShowLegalNotice() {
  TfrmLegalNotice notice;
  notice.exec();
}

}  // namespace mivo
