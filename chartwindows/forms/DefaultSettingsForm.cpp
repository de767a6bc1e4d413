#include "chartwindows/forms/DefaultSettingsForm.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "chartwindows/forms/ChartDialogSupport.h"
#include "base/Dialogs.h"

namespace mivo {

TfrmDefaultSettings::TfrmDefaultSettings(QWidget* owner, bool showRestoreSaved) : QDialog(owner), ShowRestoreSaved_(showRestoreSaved) {
  setObjectName("frmDefaultSettings");
  setWindowTitle("Default Settings");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(" Default Settings ", this);
  group->setObjectName("grpDefaultSettings");
  auto* gl = new QVBoxLayout(group);
  Save_ = new QRadioButton("&Save the Current Settings as Default", group);
  Save_->setObjectName("optSaveDefault");
  Original_ = new QRadioButton("Restore &Original Default Settings", group);
  Original_->setObjectName("optRestoreOriginal");
  Saved_ = new QRadioButton("&Restore Saved Default Settings", group);
  Saved_->setObjectName("optRestoreSaved");
  gl->addWidget(Save_);
  gl->addWidget(Original_);
  gl->addWidget(Saved_);
  Save_->setChecked(true);
  Saved_->setVisible(showRestoreSaved);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("btnCancel");
  auto* help = buttons->addButton("&Help", QDialogButtonBox::HelpRole);
  help->setObjectName("btnHelp");
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  if (!showRestoreSaved) resize(width(), ScaledRound(131 * ScreenScale()) + buttons->sizeHint().height());
}

void TfrmDefaultSettings::OkClick() {
  SaveAsDefault = Save_->isChecked();
  RestoreSaved = ShowRestoreSaved_ && Saved_->isChecked();
  if (Original_->isChecked()) {
    if (MessageDlg("This will overwrite any saved default settings.\r\rDo you want to continue?", mtConfirmation,
                   {mbYes, mbNo}) != mrYes)
      return;
  }
  accept();
}

void TfrmDefaultSettings::Run(QWidget* owner, const std::function<void()>& save,
                              const std::function<void()>& restoreBuiltIn,
                              const std::function<void()>& restoreSaved) {
  TfrmDefaultSettings dialog(owner, static_cast<bool>(restoreSaved));
  if (dialog.exec() != QDialog::Accepted) return;
  if (dialog.SaveAsDefault)
    save();
  else if (dialog.RestoreSaved)
    restoreSaved();
  else
    restoreBuiltIn();
}

}  // namespace mivo
