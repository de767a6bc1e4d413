#include "elliottwave/forms/ElliotWaveSettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <limits>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "chart/Series.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/DefaultSettingsForm.h"
#include "core/ExtRegistry.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "elliottwave/forms/ElliottWaveDataWindowSettingsForm.h"
#include "elliottwave/forms/ElliottWaveDialogs.h"
#include "platform/ColorText.h"

namespace mivo {

namespace {
const char* const kNumericMessage = "You must enter a valid numeric value";
const char* const kDataPointsMessage = "You must enter a value between 0 and 100";
constexpr int kPurpleStyle = 2;

// A combo box that tells when its drop-down closes.
class TStyleCombo : public QComboBox {
public:
  using QComboBox::QComboBox;
  std::function<void()> OnCloseUp;
  void hidePopup() override {
    QComboBox::hidePopup();
    if (OnCloseUp) OnCloseUp();
  }
};

bool ParseInt(const QLineEdit* Edit, int& Value) {
  std::int64_t v = 0;
  if (!TryStrToInt(Edit->text().toStdString(), v) || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return false;
  Value = static_cast<int>(v);
  return true;
}

// The strict conversion: raises EConvertError for a text that is not a whole number.
int StrictInt(const QLineEdit* Edit) {
  int v = 0;
  if (!ParseInt(Edit, v)) throw EConvertError("'" + Edit->text().toStdString() + "' is not a valid integer value");
  return v;
}
}  // namespace

TfrmElliottWaveSettings::TfrmElliottWaveSettings(QWidget* owner) : QDialog(owner) {
  setObjectName("frmElliottWaveSettings");
  setWindowTitle("Elliott Wave Settings");
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* general = new QGroupBox("General", this);
  general->setObjectName("grpGeneral");
  auto* g = new QGridLayout(general);
  auto edit = [&](const char* name, const char* caption, int row, int column) {
    auto* e = new QLineEdit(general);
    e->setObjectName(name);
    auto* l = MakeLabel(general, (std::string("lbl") + (name + 3)).c_str(), caption);
    l->setBuddy(e);
    g->addWidget(l, row, column);
    g->addWidget(e, row, column + 1);
    return e;
  };
  OscShort_ = edit("edtOscShort", "Oscillato&r Short Periods:", 0, 0);
  OscLong_ = edit("edtOscLong", "Os&cillator Long Periods:", 1, 0);
  DataPoints_ = edit("edtDataPoints", "Data &Points:", 2, 0);
  DisplayProjection_ = new QCheckBox("Display &TAPP", general);
  DisplayProjection_->setObjectName("chkDisplayProjection");
  g->addWidget(DisplayProjection_, 3, 0);
  TappSettings_ = DialogButton(general, "btnTappSettings", "T&APP Settings");
  g->addWidget(TappSettings_, 3, 1);
  auto* dataWindowLabel = MakeLabel(general, "lbldataWindow", "Data Window");
  auto* dataWindowButton = DialogButton(general, "btndataWindowSettings", "Settings");
  g->addWidget(dataWindowLabel, 4, 0);
  g->addWidget(dataWindowButton, 4, 1);
  // The data-window switches are not offered here; their values pass through.
  dataWindowLabel->hide();
  dataWindowButton->hide();

  auto picker = [&](const char* name, const char* caption, int row) {
    auto* p = new TColorPicker(general);
    p->setObjectName(name);
    auto* l = MakeLabel(general, (std::string("lbl") + name).c_str(), caption);
    l->setBuddy(p);
    g->addWidget(l, row, 2);
    g->addWidget(p, row, 3);
    return p;
  };
  EwpColor_ = picker("ewpColorPicker", "EW Point Colo&ur:", 0);
  PointSize_ = new QComboBox(general);
  PointSize_->setObjectName("cmbPointSize");
  PointSize_->addItems({"Small", "Medium", "Large"});
  auto* sizeLabel = MakeLabel(general, "lblPointSize", "Poi&nt Size:");
  sizeLabel->setBuddy(PointSize_);
  g->addWidget(sizeLabel, 1, 2);
  g->addWidget(PointSize_, 1, 3);
  AbcColor_ = picker("abcColorPicker", "A&BC Point Colour:", 2);
  auto* styles = new TStyleCombo(general);
  styles->setObjectName("cmbEwpStyles");
  styles->OnCloseUp = [this] { PointStyleDropDownClosed(); };
  PointStyles_ = styles;
  auto* styleLabel = MakeLabel(general, "lblEwpStyles", "&EW Point Style:");
  styleLabel->setBuddy(PointStyles_);
  g->addWidget(styleLabel, 3, 2);
  g->addWidget(PointStyles_, 3, 3);
  layout->addWidget(general);

  auto* ebot = new QGroupBox("EBOT", this);
  ebot->setObjectName("grpEbot");
  auto* e = new QGridLayout(ebot);
  const char* const checkCaptions[3] = {"W&3 EBOT:", "W&4 EBOT:", "W&5 EBOT:"};
  const char* const showAllCaptions[3] = {"&Show All", "Sh&ow All", "Sho&w All"};
  e->addWidget(new QLabel("Level", ebot), 0, 1);
  auto* level2Caption = MakeLabel(ebot, "lblLevel2", "Level 2");
  e->addWidget(level2Caption, 0, 2);
  level2Caption->hide();
  e->addWidget(new QLabel("Colour", ebot), 0, 3);
  e->addWidget(new QLabel("Style", ebot), 0, 4);
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 3);
    DisplayStdDev_[i] = new QCheckBox(checkCaptions[i], ebot);
    DisplayStdDev_[i]->setObjectName("chkDisplayW" + n + "StdDev");
    Level1_[i] = new QLineEdit(ebot);
    Level1_[i]->setObjectName("edtW" + n + "DeviationLevel1");
    Level2_[i] = new QLineEdit(ebot);
    Level2_[i]->setObjectName("edtW" + n + "DeviationLevel2");
    Level2_[i]->hide();
    EbotColor_[i] = new TColorPicker(ebot);
    EbotColor_[i]->setObjectName("cmbEbot" + n + "Color");
    Weighting_[i] = new TWeightingComboBox(ebot);
    Weighting_[i]->setObjectName("cmbEbot" + n + "Weighting");
    ShowAll_[i] = new QCheckBox(showAllCaptions[i], ebot);
    ShowAll_[i]->setObjectName("chkW" + n + "EbotShowAll");
    QWidget* row[6] = {DisplayStdDev_[i], Level1_[i], Level2_[i], EbotColor_[i], Weighting_[i], ShowAll_[i]};
    for (int c = 0; c < 6; ++c) e->addWidget(row[c], i + 1, c);
    connect(DisplayStdDev_[i], &QCheckBox::clicked, this, [this, i] { EbotClick(i); });
    connect(ShowAll_[i], &QCheckBox::clicked, this, [this, i] { EbotShowAll[i] = ShowAll_[i]->isChecked(); });
  }
  layout->addWidget(ebot);

  auto* buttons = new QHBoxLayout;
  auto* defaults = DialogButton(this, "btnDefaults", "&Defaults");
  buttons->addWidget(defaults);
  TOkCancelHelp row = OkCancelHelpRow(this, true);
  row.Ok->setDefault(true);
  buttons->addLayout(row.Row);
  layout->addLayout(buttons);

  connect(DisplayProjection_, &QCheckBox::clicked, this, [this] { SetDisplayProjection(DisplayProjection_->isChecked()); });
  connect(TappSettings_, &QPushButton::clicked, this, [this] { TappSettingsClick(); });
  connect(dataWindowButton, &QPushButton::clicked, this, [this] { DataWindowSettingsClick(); });
  connect(PointStyles_, &QComboBox::currentIndexChanged, this, [this] { PointStyleChanged(); });
  connect(row.Ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(row.Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(row.Help, &QPushButton::clicked, this, [this] { ShowChartHelp(HelpContext); });
  connect(defaults, &QPushButton::clicked, this, [this] { DefaultsClick(); });

  SetDataPoints(300);
  SetOscShort(5);
  SetOscLong(35);
  SetDisplayProjection(true);
  for (int i = 0; i < 3; ++i) {
    SetDeviationLevel1(i, 2);
    SetDeviationLevel2(i, 2);
    SetDisplayStdDev(i, DisplayStdDev[i]);
    SetEbotColor(i, EbotColor[i]);
    SetEbotWeighting(i, EbotWeighting[i]);
  }
  SetEwpColor(EwpColor);
  SetAbcColor(AbcColor);
}

void TfrmElliottWaveSettings::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  DataPoints_->setFocus();
  DataPoints_->selectAll();
}

// --- setters ---------------------------------------------------------------------------------

void TfrmElliottWaveSettings::SetDataPoints(int v) { DataPoints_->setText(QString::number(v)); }
void TfrmElliottWaveSettings::SetOscShort(int v) { OscShort_->setText(QString::number(v)); }
void TfrmElliottWaveSettings::SetOscLong(int v) { OscLong_->setText(QString::number(v)); }

void TfrmElliottWaveSettings::SetDisplayProjection(bool on) {
  DisplayProjection = on;
  DisplayProjection_->setChecked(on);
  TappSettings_->setEnabled(on);
}

void TfrmElliottWaveSettings::SetEwpColor(TColor c) {
  EwpColor = c;
  EwpColor_->SetColor(c);
}

void TfrmElliottWaveSettings::SetPointSize(int index) {
  PointSize = index;
  PointSize_->setCurrentIndex(index);
}

void TfrmElliottWaveSettings::SetAbcColor(TColor c) {
  AbcColor = c;
  AbcColor_->SetColor(c);
}

void TfrmElliottWaveSettings::SetPointStyle(int index) {
  PointStyle = index;
  PointStyles_->setCurrentIndex(index);
  EwpColor_->setEnabled(index != kPurpleStyle);
}

void TfrmElliottWaveSettings::SetPointStyles(const std::vector<std::unique_ptr<TEWPointStyle>>& styles) {
  const int keep = PointStyle;
  const QSignalBlocker block(PointStyles_);
  PointStyles_->clear();
  if (!styles.empty() && !styles.front()->Bitmap.isNull()) PointStyles_->setIconSize(styles.front()->Bitmap.size());
  for (std::size_t i = 0; i < styles.size(); ++i)
    PointStyles_->addItem(QIcon(QPixmap::fromImage(styles[i]->Bitmap)), QString(), static_cast<int>(i));
  SetPointStyle(keep);
}

void TfrmElliottWaveSettings::SetDeviationLevel1(int w, double v) { Level1_[w]->setText(QString::fromStdString(FloatToStr(v))); }
void TfrmElliottWaveSettings::SetDeviationLevel2(int w, double v) { Level2_[w]->setText(QString::fromStdString(FloatToStr(v))); }

void TfrmElliottWaveSettings::SetDisplayStdDev(int w, bool on) {
  DisplayStdDev_[w]->setChecked(on);
  EbotClick(w);
}

void TfrmElliottWaveSettings::SetEbotShowAll(int w, bool on) {
  EbotShowAll[w] = on;
  ShowAll_[w]->setChecked(on);
}

void TfrmElliottWaveSettings::SetEbotColor(int w, TColor c) {
  EbotColor[w] = c;
  EbotColor_[w]->SetColor(c);
}

void TfrmElliottWaveSettings::SetEbotWeighting(int w, int index) {
  EbotWeighting[w] = index;
  Weighting_[w]->setCurrentIndex(index);
}

// --- getters ---------------------------------------------------------------------------------

int TfrmElliottWaveSettings::DataPoints() const {
  int v = 0;
  return ParseInt(DataPoints_, v) ? v : 300;
}
int TfrmElliottWaveSettings::OscShortPeriods() const {
  int v = 0;
  return ParseInt(OscShort_, v) ? v : 5;
}
int TfrmElliottWaveSettings::OscLongPeriods() const {
  int v = 0;
  return ParseInt(OscLong_, v) ? v : 35;
}
double TfrmElliottWaveSettings::DeviationLevel1(int w) const {
  double v = 0;
  return TryStrToFloat(Level1_[w]->text().toStdString(), v) ? v : 2;
}
double TfrmElliottWaveSettings::DeviationLevel2(int w) const {
  double v = 0;
  return TryStrToFloat(Level2_[w]->text().toStdString(), v) ? v : 2;
}

// --- events ----------------------------------------------------------------------------------

void TfrmElliottWaveSettings::EbotClick(int w) {
  const bool on = DisplayStdDev_[w]->isChecked();
  DisplayStdDev[w] = on;
  Level1_[w]->setEnabled(on);
  Level2_[w]->setEnabled(on);
  Weighting_[w]->setEnabled(on);
  ShowAll_[w]->setEnabled(on);
}

void TfrmElliottWaveSettings::PointStyleChanged() {
  PointStyle = PointStyles_->currentIndex();
  EwpColor_->setEnabled(PointStyle != kPurpleStyle);
}

void TfrmElliottWaveSettings::PointStyleDropDownClosed() {
  // That style is drawn in its own purple.
  if (PointStyles_->currentIndex() == kPurpleStyle) SetEwpColor(clPurple);
}

void TfrmElliottWaveSettings::TappSettingsClick() {
  TfrmTimePriceProjectionToolSettings dialog;
  dialog.SettingsKey = SettingsKey;
  dialog.HelpContext = 1951;
  dialog.SetValues(Projection);
  if (dialog.exec() == QDialog::Accepted) Projection = dialog.Values();
}

void TfrmElliottWaveSettings::DataWindowSettingsClick() {
  TfrmElliottWaveDataWindowSettings dialog;
  dialog.HelpContext = 1946;
  for (int i = 0; i < 3; ++i) dialog.SetDisplayEbot(i, DataWindowEbot[i]);
  if (dialog.exec() == QDialog::Accepted) DataWindowEbot = dialog.DisplayEbot;
}

void TfrmElliottWaveSettings::OkClick() {
  int v = 0;
  if (!ParseInt(OscShort_, v)) {
    MessageDlg(kNumericMessage, mtError, {mbOK});
    OscShort_->setFocus();
    return;
  }
  if (!ParseInt(OscLong_, v)) {
    MessageDlg(kNumericMessage, mtError, {mbOK});
    OscLong_->setFocus();
    return;
  }
  // The count needs at least one bar.
  if (!ParseInt(DataPoints_, v) || v < 1) {
    MessageDlg(kDataPointsMessage, mtError, {mbOK});
    return;
  }
  EwpColor = EwpColor_->Color();
  PointSize = PointSize_->currentIndex();
  AbcColor = AbcColor_->Color();
  for (int i = 0; i < 3; ++i) {
    EbotWeighting[i] = Weighting_[i]->currentIndex();
    EbotColor[i] = EbotColor_[i]->Color();
  }
  PointStyle = PointStyles_->currentIndex();
  accept();
}

void TfrmElliottWaveSettings::DefaultsClick() {
  TfrmDefaultSettings::Run(this, [this] { SaveDefaults(); }, [this] { RestoreFactoryDefaults(); });
}

void TfrmElliottWaveSettings::RestoreFactoryDefaults() {
  SetOscShort(5);
  SetOscLong(35);
  SetDataPoints(300);
  SetDisplayProjection(true);
  SetEwpColor(clPurple);
  SetPointSize(0);
  SetAbcColor(clRed);
  SetPointStyle(kPurpleStyle);
  const TProjectionValues factory;
  for (int i = 0; i < 3; ++i) {
    SetDeviationLevel1(i, 2);
    SetDeviationLevel2(i, 2);
    SetDisplayStdDev(i, i != 0);
    SetEbotShowAll(i, false);
    SetEbotWeighting(i, 3);
    DataWindowEbot[i] = true;
  }
  SetEbotColor(0, clPurple);
  SetEbotColor(1, clBlue);
  SetEbotColor(2, clTeal);
  Projection = factory;
  SaveDefaults();
}

bool TfrmElliottWaveSettings::SaveDefaults() {
  // Every number is read before the first write, so a bad one leaves the
  // stored defaults as they were.
  int oscShort = 0, oscLong = 0, points = 0;
  std::array<double, 3> level1{}, level2{};
  try {
    oscShort = StrictInt(OscShort_);
    oscLong = StrictInt(OscLong_);
    points = StrictInt(DataPoints_);
    for (int i = 0; i < 3; ++i) level1[i] = StrToFloat(Level1_[i]->text().toStdString());
    for (int i = 0; i < 3; ++i) level2[i] = StrToFloat(Level2_[i]->text().toStdString());
  } catch (const EConvertError& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return false;
  }
  using platform::ColorToString;
  WriteDefaults(SettingsKey, [&](TExtRegistry& r) {
    r.WriteInteger("OscShort", oscShort);
    r.WriteInteger("OscLong", oscLong);
    r.WriteInteger("DataPoints", points);
    r.WriteBool("DisplayProjection", DisplayProjection_->isChecked());
    r.WriteString("EwpColor", ColorToString(EwpColor_->Color()));
    r.WriteInteger("PointSize", PointSize_->currentIndex());
    r.WriteString("AbcColor", ColorToString(AbcColor_->Color()));
    r.WriteInteger("PointStyle", PointStyles_->currentIndex() < 0 ? PointStyle : PointStyles_->currentIndex());
    for (int i = 0; i < 3; ++i) r.WriteFloat("W" + std::to_string(i + 3) + "DeviationLevel1", level1[i]);
    for (int i = 0; i < 3; ++i) r.WriteFloat("W" + std::to_string(i + 3) + "DeviationLevel2", level2[i]);
    for (int i = 0; i < 3; ++i) r.WriteBool("DisplayW" + std::to_string(i + 3) + "StdDev", DisplayStdDev_[i]->isChecked());
    for (int i = 0; i < 3; ++i) r.WriteBool("W" + std::to_string(i + 3) + "EbotShowAll", ShowAll_[i]->isChecked());
    for (int i = 0; i < 3; ++i)
      r.WriteString("EbotPoint" + std::to_string(i + 3) + "Color", ColorToString(EbotColor_[i]->Color()));
    for (int i = 0; i < 3; ++i) r.WriteInteger("EbotPoint" + std::to_string(i + 3) + "Weighting", Weighting_[i]->currentIndex());
    for (int i = 0; i < 3; ++i) r.WriteBool("DataWindowDisplayEbot" + std::to_string(i + 3), true);
    Projection.Write(r);
  });
  return true;
}

}  // namespace mivo
