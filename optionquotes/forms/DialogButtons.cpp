#include "optionquotes/forms/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

void ShowDialogHelp(int HelpContext, const std::function<void(int)>* ShowHelp) {
  if (ShowHelp && *ShowHelp) (*ShowHelp)(HelpContext);
  else if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext);
}

TDialogButtons MakeDialogButtons(QDialog* Dialog, int HelpContext, const std::function<void(int)>* ShowHelp) {
  auto* ok = new QPushButton("&OK", Dialog);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", Dialog);
  cancel->setObjectName("btnCancel");
  auto* help = new QPushButton("&Help", Dialog);
  help->setObjectName("btnHelp");
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : {ok, cancel, help}) row->addWidget(b);
  QObject::connect(cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
  QObject::connect(help, &QPushButton::clicked, Dialog, [HelpContext, ShowHelp] { ShowDialogHelp(HelpContext, ShowHelp); });
  return {row, ok, cancel};
}

}  // namespace mivo
