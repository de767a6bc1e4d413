#pragma once
// "Data On Demand Settings": what the advanced download of a quote list
// fetches besides prices. The three choices are kept in FormSettings.dat
// under "frmDataOnDemandSettings"; OK stores them, Cancel stores nothing.
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace mivo {

class TfrmDataOnDemandSettings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDataOnDemandSettings(QWidget* Parent = nullptr);
  bool GetUpdateMetaStock() const;
  bool GetUpdateOptions() const;
  bool GetUpdateIVAGs() const;
  void Ok();

  QCheckBox *chkDownloadHistory = nullptr, *chkUpdateMetaStock = nullptr, *chkUpdateOptions = nullptr,
            *chkUpdateIVAGs = nullptr;
  QPushButton *btnHelp = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
};

}  // namespace mivo
