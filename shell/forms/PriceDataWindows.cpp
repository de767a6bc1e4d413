// The "Initialising Default Database" wait window around a first-use scan,
// and the question with the "Don't ask me this again" box.
#include "shell/forms/PriceDataWindows.h"

#include <QApplication>
#include <QLabel>

#include "settings/MIVOKelvarnGlobal.h"
#include "setup/forms/InitialisingDefaultDatabaseForm.h"
#include "shell/SecurityServices.h"
#include "shell/kit/RememberedDialogs.h"

namespace mivo {

namespace {

void PresentScan(TMIVODatabase& Database, const std::function<void()>& Scan) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    Scan();
    return;
  }
  TfrmInitialisingDefaultDatabase form(QApplication::activeWindow());
  form.OnActivate = [&Database, &Scan](TfrmInitialisingDefaultDatabase& f) {
    Database.ScanProgress = [&f](const std::string& Folder) {
      f.lblFolder->setText(QString::fromStdString(Folder));
      f.lblFolder->repaint();
    };
    Scan();
  };
  form.exec();
}

}  // namespace

void InstallPriceDataWindows() {
  SetScanPresenter(&PresentScan);
  SecurityServiceHooks().DontAskQuestion = [](const std::string& Text, bool& Ticked) {
    return MessageDlgDontAsk(Text, mtInformation, {mbYes, mbNo}, 0, Ticked);
  };
}

}  // namespace mivo
