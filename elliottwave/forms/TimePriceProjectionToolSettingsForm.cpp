#include "elliottwave/forms/TimePriceProjectionToolSettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "chart/ChartRegistries.h"
#include "chart/Series.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/DefaultSettingsForm.h"
#include "core/ExtRegistry.h"
#include "core/GeneralUtils.h"
#include "elliottwave/TimePriceProjection.h"
#include "elliottwave/forms/ElliottWaveDialogs.h"
#include "platform/ColorText.h"

namespace mivo {

namespace {
const char* const kPercentNames[10] = {"edtFibW4PriceStart", "edtFibW4PriceEnd", "edtFibW4TimeStart",
                                       "edtFibW4TimeEnd",    "edtFibW4Line",     "edtFibW5PriceStart",
                                       "edtFibW5PriceEnd",   "edtFibW5TimeStart", "edtFibW5TimeEnd",
                                       "edtFibW5Line"};
// The percentages in the order of kPercentNames.
std::array<double*, 10> PercentFields(TProjectionValues& v) {
  return {&v.FibW4PriceStart, &v.FibW4PriceEnd, &v.FibW4TimeStart, &v.FibW4TimeEnd, &v.FibW4Line,
          &v.FibW5PriceStart, &v.FibW5PriceEnd, &v.FibW5TimeStart, &v.FibW5TimeEnd, &v.FibW5Line};
}
bool IsTimeEdit(int i) { return i == 2 || i == 3 || i == 7 || i == 8; }
}  // namespace

TProjectionValues TProjectionValues::Of(const TTimePriceProjection& p) {
  TProjectionValues v;
  v.Color = p.Color;
  v.TimeProjectionType = p.TimeProjectionType;
  v.PriceProjectionType = p.PriceProjectionType;
  v.FibW4PriceStart = p.FibW4PriceStart;
  v.FibW4PriceEnd = p.FibW4PriceEnd;
  v.FibW4TimeStart = p.FibW4TimeStart;
  v.FibW4TimeEnd = p.FibW4TimeEnd;
  v.FibW5PriceStart = p.FibW5PriceStart;
  v.FibW5PriceEnd = p.FibW5PriceEnd;
  v.FibW5TimeStart = p.FibW5TimeStart;
  v.FibW5TimeEnd = p.FibW5TimeEnd;
  v.FibW4Line = p.FibW4Line;
  v.FibW5Line = p.FibW5Line;
  v.DisplayTimeLine = p.DisplayTimeLine;
  v.LineColor = {p.PriceLineColor, p.TimeLineColor, p.ProjectionLineColor};
  v.LineStyle = {p.PriceLineStyle, p.TimeLineStyle, p.ProjectionLineStyle};
  v.LineWeighting = {p.PriceLineWeighting, p.TimeLineWeighting, p.ProjectionLineWeighting};
  v.FontName = {p.PriceFontName, p.TimeFontName, p.ProjectionFontName};
  v.FontSize = {p.PriceFontSize, p.TimeFontSize, p.ProjectionFontSize};
  v.FontColor = {p.PriceFontColor, p.TimeFontColor, p.ProjectionFontColor};
  return v;
}

void TProjectionValues::ApplyTo(TTimePriceProjection& p) const {
  p.Color = Color;
  p.TimeProjectionType = static_cast<std::uint8_t>(TimeProjectionType);
  p.PriceProjectionType = static_cast<std::uint8_t>(PriceProjectionType);
  p.FibW4PriceStart = FibW4PriceStart;
  p.FibW4PriceEnd = FibW4PriceEnd;
  p.FibW4TimeStart = FibW4TimeStart;
  p.FibW4TimeEnd = FibW4TimeEnd;
  p.FibW5PriceStart = FibW5PriceStart;
  p.FibW5PriceEnd = FibW5PriceEnd;
  p.FibW5TimeStart = FibW5TimeStart;
  p.FibW5TimeEnd = FibW5TimeEnd;
  p.FibW4Line = FibW4Line;
  p.FibW5Line = FibW5Line;
  p.DisplayTimeLine = DisplayTimeLine;
  p.PriceLineColor = LineColor[0];
  p.TimeLineColor = LineColor[1];
  p.ProjectionLineColor = LineColor[2];
  p.PriceLineStyle = LineStyle[0];
  p.TimeLineStyle = LineStyle[1];
  p.ProjectionLineStyle = LineStyle[2];
  p.PriceLineWeighting = LineWeighting[0];
  p.TimeLineWeighting = LineWeighting[1];
  p.ProjectionLineWeighting = LineWeighting[2];
  p.PriceFontName = FontName[0];
  p.TimeFontName = FontName[1];
  p.ProjectionFontName = FontName[2];
  p.PriceFontSize = FontSize[0];
  p.TimeFontSize = FontSize[1];
  p.ProjectionFontSize = FontSize[2];
  p.PriceFontColor = FontColor[0];
  p.TimeFontColor = FontColor[1];
  p.ProjectionFontColor = FontColor[2];
}

void TProjectionValues::Write(TExtRegistry& r) const {
  using platform::ColorToString;
  r.WriteString("Color", ColorToString(Color));
  r.WriteInteger("TimeProjectionType", TimeProjectionType);
  r.WriteInteger("PriceProjectionType", PriceProjectionType);
  r.WriteFloat("FibW4PriceStart", FibW4PriceStart);
  r.WriteFloat("FibW4PriceEnd", FibW4PriceEnd);
  r.WriteFloat("FibW4TimeStart", FibW4TimeStart);
  r.WriteFloat("FibW4TimeEnd", FibW4TimeEnd);
  r.WriteFloat("FibW5PriceStart", FibW5PriceStart);
  r.WriteFloat("FibW5PriceEnd", FibW5PriceEnd);
  r.WriteFloat("FibW5TimeStart", FibW5TimeStart);
  r.WriteFloat("FibW5TimeEnd", FibW5TimeEnd);
  r.WriteFloat("FibW4Line", FibW4Line);
  r.WriteFloat("FibW5Line", FibW5Line);
  r.WriteBool("DisplayTimeLine", DisplayTimeLine);
  static const char* const kinds[3] = {"Price", "Time", "Projection"};
  for (int i = 0; i < 3; ++i) r.WriteString(std::string(kinds[i]) + "LineColor", ColorToString(LineColor[i]));
  for (int i = 0; i < 3; ++i) r.WriteInteger(std::string(kinds[i]) + "LineStyle", LineStyle[i]);
  for (int i = 0; i < 3; ++i) r.WriteInteger(std::string(kinds[i]) + "LineWeighting", LineWeighting[i]);
  for (int i = 0; i < 3; ++i) r.WriteString(std::string(kinds[i]) + "Fontname", FontName[i]);
  for (int i = 0; i < 3; ++i) r.WriteInteger(std::string(kinds[i]) + "FontSize", FontSize[i]);
  for (int i = 0; i < 3; ++i) r.WriteString(std::string(kinds[i]) + "FontColor", ColorToString(FontColor[i]));
}

TfrmTimePriceProjectionToolSettings::TfrmTimePriceProjectionToolSettings(QWidget* owner) : QDialog(owner) {
  setObjectName("frmTimePriceProjectionToolSettings");
  setWindowTitle("Time / Price Projection Properties");
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* colourRow = new QHBoxLayout;
  auto* colourLabel = MakeLabel(this, "lblColor", "I&ndicator Colour:");
  Color_ = new TColorPicker(this);
  Color_->setObjectName("ColorPicker");
  colourLabel->setBuddy(Color_);
  colourRow->addWidget(colourLabel);
  colourRow->addWidget(Color_);
  layout->addLayout(colourRow);
  // The projection colour is kept but not offered.
  colourLabel->hide();
  Color_->hide();

  auto calcBox = [&](const char* group, const char* name) {
    auto* box = new QGroupBox(group, this);
    box->setObjectName(QString(name).replace("cmbo", "grp"));
    auto* grid = new QGridLayout(box);
    auto* combo = new QComboBox(box);
    combo->setObjectName(name);
    combo->addItems({"Fibonacci Ratios", "Statistical Probability"});
    grid->addWidget(combo, 0, 0, 1, 4);
    layout->addWidget(box);
    return std::make_pair(combo, grid);
  };
  auto [timeCalc, timeGrid] = calcBox("Time Calculation", "cmboTimeCalc");
  auto [priceCalc, priceGrid] = calcBox("Price Calculation", "cmboPriceCalc");
  TimeCalc_ = timeCalc;
  PriceCalc_ = priceCalc;
  for (int i = 0; i < 10; ++i) {
    QGridLayout* grid = IsTimeEdit(i) ? timeGrid : priceGrid;
    QWidget* parent = grid->parentWidget();
    Percent_[i] = new QLineEdit(parent);
    Percent_[i]->setObjectName(kPercentNames[i]);
  }
  for (const auto& [grid, headings] : {std::pair{timeGrid, QStringList{"Start %", "End %"}},
                                        std::pair{priceGrid, QStringList{"Start %", "End %", "Line %"}}})
    for (int c = 0; c < headings.size(); ++c) grid->addWidget(new QLabel(headings[c], grid->parentWidget()), 1, c + 1);
  // Time: wave 4 start and end, wave 5 start and end.
  timeGrid->addWidget(new QLabel("Wave 4:", timeGrid->parentWidget()), 2, 0);
  timeGrid->addWidget(Percent_[2], 2, 1);
  timeGrid->addWidget(Percent_[3], 2, 2);
  timeGrid->addWidget(new QLabel("Wave 5:", timeGrid->parentWidget()), 3, 0);
  timeGrid->addWidget(Percent_[7], 3, 1);
  timeGrid->addWidget(Percent_[8], 3, 2);
  // Price: start, end and line of each wave.
  priceGrid->addWidget(new QLabel("Wave 4:", priceGrid->parentWidget()), 2, 0);
  priceGrid->addWidget(Percent_[0], 2, 1);
  priceGrid->addWidget(Percent_[1], 2, 2);
  priceGrid->addWidget(Percent_[4], 2, 3);
  priceGrid->addWidget(new QLabel("Wave 5:", priceGrid->parentWidget()), 3, 0);
  priceGrid->addWidget(Percent_[5], 3, 1);
  priceGrid->addWidget(Percent_[6], 3, 2);
  priceGrid->addWidget(Percent_[9], 3, 3);
  connect(TimeCalc_, &QComboBox::currentIndexChanged, this, [this] { ApplyEnabling(); });
  connect(PriceCalc_, &QComboBox::currentIndexChanged, this, [this] { ApplyEnabling(); });

  DisplayTimeLine_ = new QCheckBox("Di&splay Timeline", this);
  DisplayTimeLine_->setObjectName("chkDisplayTimeLine");
  layout->addWidget(DisplayTimeLine_);

  auto* lines = new QGroupBox("Lines and Labels", this);
  lines->setObjectName("grpLines");
  auto* grid = new QGridLayout(lines);
  static const char* const kinds[3] = {"Price", "Time", "Projection"};
  const QStringList headings = {"", "Colour", "Style", "Weighting", "Font", "Size", "Font Colour"};
  for (int c = 0; c < headings.size(); ++c) grid->addWidget(new QLabel(headings[c], lines), 0, c);
  const QStringList fonts = QFontDatabase::families();
  for (int i = 0; i < 3; ++i) {
    const QString kind = kinds[i];
    grid->addWidget(new QLabel(kind + ":", lines), i + 1, 0);
    LineColor_[i] = new TColorPicker(lines);
    LineColor_[i]->setObjectName("cbo" + kind + "LineColor");
    LineStyle_[i] = new QComboBox(lines);
    LineStyle_[i]->setObjectName("cbo" + kind + "LineStyle");
    LineStyle_[i]->addItems({"Dots", "Dashes", "Solid"});
    SetPenItemDrawing(LineStyle_[i], pikStyle);
    LineWeighting_[i] = new TWeightingComboBox(lines);
    LineWeighting_[i]->setObjectName("cbo" + kind + "LineWeighting");
    FontName_[i] = new QComboBox(lines);
    FontName_[i]->setObjectName("cbo" + kind + "FontName");
    FontName_[i]->setEditable(true);
    FontName_[i]->addItems(fonts);
    FontSize_[i] = new QSpinBox(lines);
    FontSize_[i]->setObjectName("edt" + kind + "FontSize");
    FontSize_[i]->setRange(1, 72);
    FontColor_[i] = new TColorPicker(lines);
    FontColor_[i]->setObjectName("cbo" + kind + "FontColor");
    QWidget* row[6] = {LineColor_[i], LineStyle_[i], LineWeighting_[i], FontName_[i], FontSize_[i], FontColor_[i]};
    for (int c = 0; c < 6; ++c) grid->addWidget(row[c], i + 1, c + 1);
  }
  layout->addWidget(lines);

  auto* buttons = new QHBoxLayout;
  auto* defaults = DialogButton(this, "btnDefaults", "&Defaults");
  buttons->addWidget(defaults);
  TOkCancelHelp row = OkCancelHelpRow(this, true);
  buttons->addLayout(row.Row);
  layout->addLayout(buttons);
  connect(row.Ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(row.Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(row.Help, &QPushButton::clicked, this, [this] { ShowChartHelp(HelpContext); });
  connect(defaults, &QPushButton::clicked, this, [this] { DefaultsClick(); });
  SetValues(Values_);
}

void TfrmTimePriceProjectionToolSettings::SetValues(const TProjectionValues& v) {
  Values_ = v;
  Color_->SetColor(v.Color);
  const std::array<double*, 10> fields = PercentFields(Values_);
  for (int i = 0; i < 10; ++i) Percent_[i]->setText(QString::fromStdString(FormatFloat("0.0", *fields[i])));
  DisplayTimeLine_->setChecked(v.DisplayTimeLine);
  for (int i = 0; i < 3; ++i) {
    LineColor_[i]->SetColor(v.LineColor[i]);
    LineStyle_[i]->setCurrentIndex(v.LineStyle[i]);
    LineWeighting_[i]->setCurrentIndex(v.LineWeighting[i] - 1);
    FontName_[i]->setCurrentText(QString::fromStdString(v.FontName[i]));
    FontSize_[i]->setValue(v.FontSize[i]);
    FontColor_[i]->SetColor(v.FontColor[i]);
  }
  SetTimeProjectionType(v.TimeProjectionType);
  SetPriceProjectionType(v.PriceProjectionType);
}

void TfrmTimePriceProjectionToolSettings::SetTimeProjectionType(int index) {
  Values_.TimeProjectionType = index;
  TimeCalc_->setCurrentIndex(index);
  ApplyEnabling();
}

void TfrmTimePriceProjectionToolSettings::SetPriceProjectionType(int index) {
  Values_.PriceProjectionType = index;
  PriceCalc_->setCurrentIndex(index);
  ApplyEnabling();
}

void TfrmTimePriceProjectionToolSettings::ApplyEnabling() {
  // Statistical probability works the zones out itself: no ratios to edit.
  const bool timeRatios = TimeCalc_->currentIndex() == 0, priceRatios = PriceCalc_->currentIndex() == 0;
  for (int i = 0; i < 10; ++i) Percent_[i]->setEnabled(IsTimeEdit(i) ? timeRatios : priceRatios);
}

bool TfrmTimePriceProjectionToolSettings::TakeValues() {
  TProjectionValues v = Values_;
  const std::array<double*, 10> fields = PercentFields(v);
  try {
    for (int i = 0; i < 10; ++i) *fields[i] = StrToFloatNaN(Percent_[i]->text().toStdString());
  } catch (const EConvertError& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return false;
  }
  v.Color = Color_->Color();
  v.PriceProjectionType = PriceCalc_->currentIndex();
  v.TimeProjectionType = TimeCalc_->currentIndex();
  v.DisplayTimeLine = DisplayTimeLine_->isChecked();
  for (int i = 0; i < 3; ++i) {
    v.LineColor[i] = LineColor_[i]->Color();
    v.LineStyle[i] = LineStyle_[i]->currentIndex();
    v.LineWeighting[i] = LineWeighting_[i]->currentText().toInt();
    v.FontName[i] = FontName_[i]->currentText().toStdString();
    v.FontSize[i] = FontSize_[i]->value();
    v.FontColor[i] = FontColor_[i]->Color();
  }
  Values_ = v;
  return true;
}

void TfrmTimePriceProjectionToolSettings::OkClick() {
  if (TakeValues()) accept();
}

void TfrmTimePriceProjectionToolSettings::DefaultsClick() {
  TfrmDefaultSettings::Run(this, [this] { SaveDefaults(); }, [this] { RestoreFactoryDefaults(); });
}

void TfrmTimePriceProjectionToolSettings::SaveDefaults() {
  // Every value is read before the first write, so a bad one leaves the
  // stored defaults as they were.
  if (!TakeValues()) return;
  WriteDefaults(SettingsKey, [this](TExtRegistry& r) { Values_.Write(r); });
}

void TfrmTimePriceProjectionToolSettings::RestoreFactoryDefaults() {
  SetValues(TProjectionValues{});
  SaveDefaults();
}

}  // namespace mivo
