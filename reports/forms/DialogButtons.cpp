#include "reports/forms/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVariant>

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

}  // namespace mivo
