#include "research/forms/RateDialogSupport.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "chartwindows/forms/ChartDialogSupport.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

TRateDialogButtons RateDialogButtons(QDialog* Dialog, const char* UpdateCaption, int HelpContext,
                                     std::function<bool()> Start, std::function<bool()> Check) {
  const TOkCancelHelp row = OkCancelHelpRow(Dialog, false);
  TRateDialogButtons b{row.Row, row.Ok, row.Cancel, nullptr, row.Help};
  b.Ok->setDefault(true);
  QObject::connect(b.Ok, &QPushButton::clicked, Dialog, [Dialog, Check] {
    if (!Check || Check()) Dialog->accept();
  });
  QObject::connect(b.Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
  QObject::connect(b.Help, &QPushButton::clicked, Dialog, [HelpContext] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext);
  });
  if (UpdateCaption) {
    b.Update = new QPushButton(UpdateCaption, Dialog);
    b.Update->setObjectName("btnUpdate");
    b.Row->insertStretch(0);
    b.Row->insertWidget(0, b.Update);
    QPushButton* update = b.Update;
    QObject::connect(update, &QPushButton::clicked, Dialog, [update, Start] {
      update->setEnabled(false);
      if (!Start || !Start()) update->setEnabled(true);
    });
  } else {
    b.Row->insertStretch(0);
  }
  return b;
}

}  // namespace mivo
