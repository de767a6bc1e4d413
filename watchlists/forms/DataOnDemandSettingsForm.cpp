#include "watchlists/forms/DataOnDemandSettingsForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "settings/FormSettings.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {
constexpr const char* kFormName = "frmDataOnDemandSettings";
constexpr int kHelpContext = 7510;
}  // namespace

TfrmDataOnDemandSettings::TfrmDataOnDemandSettings(QWidget* Parent) : QDialog(Parent) {
  setObjectName(kFormName);
  setWindowTitle("Data On Demand Settings");
  setProperty("HelpContext", kHelpContext);
  auto* layout = new QVBoxLayout(this);
  auto* header = new QLabel("Settings for Data on Demand", this);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  layout->addWidget(header);
  auto* text = new QLabel("All Stock and Index history from the last data date will automatically be downloaded.  "
                          "Please select any additional settings you require.",
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto box = [&](const char* name, const char* caption) {
    auto* b = new QCheckBox(caption, this);
    b->setObjectName(name);
    layout->addWidget(b);
    return b;
  };
  chkDownloadHistory = box("chkDownloadHistory", "Download history and latest price data for all symbols");
  chkDownloadHistory->setTristate(true);
  chkDownloadHistory->setCheckState(Qt::PartiallyChecked);
  chkDownloadHistory->setEnabled(false);
  chkUpdateMetaStock = box("chkUpdateMetaStock", "Update all MetaStock databases.  Please ensure that no applications "
                                                 "are currently using the MetaStock databases.");
  chkUpdateOptions = box("chkUpdateOptions", "Download all current option symbols and price data for optionable stocks");
  chkUpdateIVAGs = box("chkUpdateIVAGs", "Download all implied volatilities for optionable stocks");
  auto* buttons = new QHBoxLayout;
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { Ok(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(kHelpContext);
  });

  std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(kFormName, MainProgramFolder().string());
  chkUpdateMetaStock->setChecked(entry->ReadBoolean("UpdateMetaStock", false));
  chkUpdateOptions->setChecked(entry->ReadBoolean("UpdateOptions", false));
  chkUpdateIVAGs->setChecked(entry->ReadBoolean("UpdateIVAGs", false));
}

bool TfrmDataOnDemandSettings::GetUpdateMetaStock() const { return chkUpdateMetaStock->isChecked(); }
bool TfrmDataOnDemandSettings::GetUpdateOptions() const { return chkUpdateOptions->isChecked(); }
bool TfrmDataOnDemandSettings::GetUpdateIVAGs() const { return chkUpdateIVAGs->isChecked(); }

void TfrmDataOnDemandSettings::Ok() {
  const std::string program = MainProgramFolder().string();
  std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(kFormName, program);
  entry->WriteBoolean("UpdateMetaStock", GetUpdateMetaStock());
  entry->WriteBoolean("UpdateOptions", GetUpdateOptions());
  entry->WriteBoolean("UpdateIVAGs", GetUpdateIVAGs());
  TFormSettings::SaveSettings(kFormName, *entry, program);
  accept();
}

}  // namespace mivo
