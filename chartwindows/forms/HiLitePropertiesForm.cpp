#include "chartwindows/forms/HiLitePropertiesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/DefaultSettingsForm.h"
#include "base/Dialogs.h"
#include "core/ExtRegistry.h"
#include "core/GeneralUtils.h"
#include "hilites/MIVOCharterHiLites.h"

namespace mivo {

TfrmHiLiteProperties::TfrmHiLiteProperties() {
  setObjectName("frmHiLiteProperties");
  setWindowTitle("HiLite Properties");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Pages_ = new QTabWidget(this);
  ShowWholeTabRow(Pages_);
  Pages_->setObjectName("pgSettings");
  auto* settings = new QWidget;
  settings->setObjectName("tsSettings");
  auto* sl = new QVBoxLayout(settings);
  Colors_ = new QGroupBox(" Colors ", settings);
  Colors_->setObjectName("grpColors");
  sl->addWidget(Colors_, 1);
  auto* style = new QGroupBox(" Style ", settings);
  style->setObjectName("grpStyle");
  auto* st = new QVBoxLayout(style);
  ChangeBarColor_ = new QCheckBox("Change Bar Color", style);
  ChangeBarColor_->setObjectName("chkChangeBarColor");
  DisplayBullet_ = new QCheckBox("Display Bullet", style);
  DisplayBullet_->setObjectName("chkDisplayBullet");
  Location_ = new QComboBox(style);
  Location_->setObjectName("cboBulletLocation");
  Location_->addItems({"Open", "High", "Low", "Close"});
  Style_ = new QComboBox(style);
  Style_->setObjectName("cboBulletStyle");
  Style_->addItems({"Dot", "Dash"});
  st->addWidget(ChangeBarColor_);
  st->addWidget(DisplayBullet_);
  st->addWidget(MakeLabel(style, "lblBulletLocation", "Bullet Location:"));
  st->addWidget(Location_);
  st->addWidget(MakeLabel(style, "lblBulletStyle", "Bullet Style:"));
  st->addWidget(Style_);
  sl->addWidget(style);
  Pages_->addTab(settings, " Settings ");
  auto* params = new QWidget;
  params->setObjectName("tsParameters");
  auto* pl = new QVBoxLayout(params);
  Params_ = new QGroupBox("Parameters", params);
  Params_->setObjectName("grpParameters");
  pl->addWidget(Params_);
  Pages_->addTab(params, " Parameters ");
  layout->addWidget(Pages_);
  auto* buttons = new QHBoxLayout;
  auto add = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    buttons->addWidget(b);
    return b;
  };
  auto* ok = add("btnOK", "OK");
  ok->setDefault(true);
  auto* cancel = add("btnCancel", "Cancel");
  auto* defaults = add("btnDefaults", "&Defaults");
  QObject::connect(add("btnHelp", "&Help"), &QPushButton::clicked, this, [] { ShowChartHelp(5000); });
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(defaults, &QPushButton::clicked, this, [this] {
    TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] { RestoreBuiltInDefaults(); });
  });
  connect(DisplayBullet_, &QCheckBox::toggled, this, [this] { BulletRule(); });
  Pages_->setCurrentIndex(0);
}

int TfrmHiLiteProperties::HeightForColours(int n) { return ScaledRound(24 * ScreenScale()) * (n - 1) + 320; }

void TfrmHiLiteProperties::SetHiLite(THiLite* h) {
  HiLite_ = h;
  setWindowTitle(Q(h->GetTypeName() + " Properties"));
  const double s = ScreenScale();
  auto place = [s](QWidget* label, QWidget* editor, int i) {
    label->setGeometry(ScaledRound(12 * s), ScaledRound(23 * s) + ScaledRound(24 * s) * i, ScaledRound(150 * s),
                       ScaledRound(18 * s));
    editor->setGeometry(ScaledRound(168 * s), ScaledRound(20 * s) + ScaledRound(24 * s) * i, ScaledRound(126 * s),
                        ScaledRound(22 * s));
    editor->setProperty("tag", i + 1);
  };
  int i = 0;
  for (const THiLiteParameter& p : h->ColorParameters()) {
    auto* label = new QLabel(Q(p.Name + ":"), Colors_);
    auto* picker = new TColorPicker(Colors_);
    picker->setObjectName(QString("cpbColor%1").arg(i + 1));
    picker->SetColor(static_cast<TColor>(p.Value));
    place(label, picker, i++);
    Pickers_.push_back(picker);
  }
  Colors_->setMinimumHeight(ScaledRound(24 * s) * i + ScaledRound(30 * s));
  i = 0;
  for (const THiLiteParameter& p : h->ValueParameters()) {
    auto* label = new QLabel(Q(p.Name + ":"), Params_);
    auto* edit = new QLineEdit(QString::number(std::nearbyint(p.Value), 'f', 0), Params_);
    edit->setObjectName(QString("edtParameter%1").arg(i + 1));
    place(label, edit, i++);
    Edits_.push_back(edit);
  }
  Params_->setMinimumHeight(ScaledRound(24 * s) * i + ScaledRound(30 * s));
  Pages_->setTabVisible(1, !h->ValueParameters().empty());
  ChangeBarColor_->setChecked(h->ChangeBarColor);
  DisplayBullet_->setChecked(h->DisplayBullet);
  BulletRule();
  if (h->BulletPosition >= 0 && h->BulletPosition <= 3) Location_->setCurrentIndex(h->BulletPosition);
  if (h->BulletStyle >= 0 && h->BulletStyle <= 1) Style_->setCurrentIndex(h->BulletStyle);
  if (!h->ColorParameters().empty()) {
    const int height = HeightForColours(static_cast<int>(h->ColorParameters().size()));
    setMinimumHeight(height);
    resize(std::max(width(), ScaledRound(330 * s)), height);
  }
}

void TfrmHiLiteProperties::BulletRule() {
  const bool on = DisplayBullet_->isChecked();
  for (const char* name : {"lblBulletLocation", "lblBulletStyle"})
    if (auto* w = findChild<QWidget*>(name)) w->setEnabled(on);
  Location_->setEnabled(on);
  Style_->setEnabled(on);
}

bool TfrmHiLiteProperties::ValidateParameters() {
  const auto& params = HiLite_->ValueParameters();
  for (std::size_t i = 0; i < Edits_.size() && i < params.size(); ++i)
    if (!IsNumericText(S(Edits_[i]->text()))) {
      ShowMessage("Please enter a valid " + params[i].Name + " value.");
      return false;
    }
  return true;
}

void TfrmHiLiteProperties::OkClick() {
  if (!ValidateParameters()) return;
  auto& colours = HiLite_->ColorParameters();
  for (std::size_t i = 0; i < Pickers_.size() && i < colours.size(); ++i)
    if (static_cast<double>(Pickers_[i]->Color()) != colours[i].Value) {
      colours[i].Value = Pickers_[i]->Color();
      ColoursChanged = true;
    }
  auto& params = HiLite_->ValueParameters();
  for (std::size_t i = 0; i < Edits_.size() && i < params.size(); ++i) {
    const double v = std::trunc(Edits_[i]->text().trimmed().toDouble());
    if (v != params[i].Value) {
      params[i].Value = v;
      ParametersChanged = true;
    }
  }
  HiLite_->ChangeBarColor = ChangeBarColor_->isChecked();
  HiLite_->DisplayBullet = DisplayBullet_->isChecked();
  if (Location_->currentIndex() >= 0) HiLite_->BulletPosition = Location_->currentIndex();
  if (Style_->currentIndex() >= 0) HiLite_->BulletStyle = Style_->currentIndex();
  accept();
}

void TfrmHiLiteProperties::SaveAsDefaults() {
  if (!ValidateParameters()) return;
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKey("\\" + RegistryKey, true)) return;
  struct Closer {
    TExtRegistry& r;
    ~Closer() { r.CloseKey(); }
  } closer{r};
  const auto& colours = HiLite_->ColorParameters();
  for (std::size_t i = 0; i < Pickers_.size() && i < colours.size(); ++i)
    r.WriteFloat(colours[i].Name, Pickers_[i]->Color());
  r.WriteBool("ChangeBarColor", ChangeBarColor_->isChecked());
  r.WriteBool("DisplayBullet", DisplayBullet_->isChecked());
  r.WriteInteger("BulletPosition", Location_->currentIndex() >= 0 ? Location_->currentIndex() : 0);
  r.WriteInteger("BulletStyle", Style_->currentIndex() >= 0 ? Style_->currentIndex() : 0);
  const auto& params = HiLite_->ValueParameters();
  for (std::size_t i = 0; i < Edits_.size() && i < params.size(); ++i)
    r.WriteFloat(params[i].Name, Edits_[i]->text().trimmed().toDouble());
}

void TfrmHiLiteProperties::LoadBuiltInDefaults() {
  const auto& colours = HiLite_->ColorParameters();
  for (std::size_t i = 0; i < Pickers_.size() && i < colours.size(); ++i)
    Pickers_[i]->SetColor(static_cast<TColor>(colours[i].DefaultValue));
  // The built-in switches: recolour bars, a dot at the open.
  ChangeBarColor_->setChecked(true);
  DisplayBullet_->setChecked(true);
  BulletRule();
  Location_->setCurrentIndex(0);
  Style_->setCurrentIndex(0);
  const auto& params = HiLite_->ValueParameters();
  for (std::size_t i = 0; i < Edits_.size() && i < params.size(); ++i)
    Edits_[i]->setText(QString::number(std::nearbyint(params[i].DefaultValue), 'f', 0));
}

void TfrmHiLiteProperties::RestoreBuiltInDefaults() {
  LoadBuiltInDefaults();
  SaveAsDefaults();
}

}  // namespace mivo
