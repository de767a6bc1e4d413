#include "reports/forms/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include "base/Dialogs.h"
#include "core/GeneralUtils.h"
#include "reports/forms/AlertsForm.h"

namespace mivo {

void AddDialogButtons(QDialog* d, QBoxLayout* v, int context, QPushButton* extra) {
  auto* row = new QHBoxLayout;
  if (extra) row->addWidget(extra);
  row->addStretch();
  auto* ok = new QPushButton("OK", d);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", d);
  cancel->setObjectName("btnCancel");
  auto* help = new QPushButton("&Help", d);
  help->setObjectName("btnHelp");
  for (QPushButton* b : {ok, cancel, help}) row->addWidget(b);
  v->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  QObject::connect(help, &QPushButton::clicked, d, [d, context] {
    const int c = d->property("HelpContext").isValid() ? d->property("HelpContext").toInt() : context;
    if (c && TfrmAlerts::ShowHelp) TfrmAlerts::ShowHelp(c);
  });
}

bool CheckNumbers(std::initializer_list<std::pair<QLineEdit*, const char*>> checks) {
  for (const auto& [edit, message] : checks) {
    if (!IsNumericText(edit->text().toStdString())) {
      MessageDlg(message, mtInformation, {mbOK});
      edit->setFocus();
      return false;
    }
  }
  return true;
}

}  // namespace mivo
