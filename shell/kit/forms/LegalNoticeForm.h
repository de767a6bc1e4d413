#pragma once
// "Legal Notice": the notice about the news vendor's content.
#include <QDialog>

namespace mivo {

class TfrmLegalNotice : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLegalNotice(QWidget* parent = nullptr);
  static const char* NoticeText();
};

// Creates, shows modally and frees the notice.
void ShowLegalNotice();

}  // namespace mivo
