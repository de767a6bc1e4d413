#include "elliottwave/forms/ElliottWaveDataWindowSettingsForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "chart/Series.h"
#include "chartwindows/forms/ChartDialogSupport.h"

namespace mivo {

TfrmElliottWaveDataWindowSettings::TfrmElliottWaveDataWindowSettings(QWidget* owner) : QDialog(owner) {
  setObjectName("frmElliottWaveDataWindowSettings");
  setWindowTitle("Elliott Wave Data Window Settings");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Display Settings", this);
  group->setObjectName("grpDisplaySettings");
  auto* gl = new QVBoxLayout(group);
  for (int i = 0; i < 3; ++i) {
    Checks_[i] = new QCheckBox(QString("Display Wave %1 Ebot").arg(i + 3), group);
    Checks_[i]->setObjectName(QString("chkDataWindowDisplayEbot%1").arg(i + 3));
    Checks_[i]->setChecked(true);
    gl->addWidget(Checks_[i]);
  }
  layout->addWidget(group);
  TOkCancelHelp row = OkCancelHelpRow(this, true);
  layout->addLayout(row.Row);
  connect(row.Ok, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < 3; ++i) DisplayEbot[i] = Checks_[i]->isChecked();
    accept();
  });
  connect(row.Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(row.Help, &QPushButton::clicked, this, [this] { ShowChartHelp(HelpContext); });
}

void TfrmElliottWaveDataWindowSettings::SetDisplayEbot(int wave, bool on) {
  DisplayEbot[wave] = on;
  Checks_[wave]->setChecked(on);
}

}  // namespace mivo
