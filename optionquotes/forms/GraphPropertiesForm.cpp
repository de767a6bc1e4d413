#include "optionquotes/forms/GraphPropertiesForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabWidget>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "optionquotes/forms/DialogButtons.h"
#include "shell/kit/forms/GlobalForms.h"

namespace mivo {

std::function<void(int)> TfrmOptionAnalysisProperties::ShowHelp;

namespace {

constexpr int kWidth = 420, kHeight = 360;
constexpr int kRowTop = 24, kRowStep = 23;
constexpr int kDaysLeft = 280, kColourLeft = 332;
constexpr const char* kLineCaptions[5] = {"&Today:", "Line &1:", "Line &2:", "Line &3:", "&Expiry:"};

// The line of a weighting item: from 5 pixels inside the left edge to 5
// inside the right, as wide as the item's weight.
void PaintWeight(QPainter& p, const QRect& r, int index, const QColor& colour) {
  QPen pen(colour, index + 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  p.setPen(pen);
  const int y = r.top() + r.height() / 2;
  p.drawLine(r.left() + 5, y, r.right() - 5, y);
}

class TWeightingDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    PaintWeight(*p, option.rect, index.row(), selected ? Qt::white : Qt::black);
  }
};

template <class T>
T* Named(T* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QLabel* Label(const char* text, const char* name, QWidget* parent, int x, int y) {
  auto* l = Named(new QLabel(text, parent), name);
  l->move(x, y + 3);
  l->adjustSize();
  return l;
}

void Place(QWidget* w, int x, int y, int width, int height = 21) { w->setGeometry(x, y, width, height); }

int Number(const QLineEdit* e, int fallback) { return static_cast<int>(StrToIntDef(Trim(e->text().toStdString()), fallback)); }

}  // namespace

TWeightingBox::TWeightingBox(QWidget* parent) : QComboBox(parent) {
  for (int i = 1; i <= 5; ++i) addItem(QString::number(i));
  setItemDelegate(new TWeightingDelegate(this));
}

void TWeightingBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox o;
  initStyleOption(&o);
  o.currentText.clear();
  p.drawComplexControl(QStyle::CC_ComboBox, o);
  if (currentIndex() < 0) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, this);
  PaintWeight(p, field, currentIndex(), isEnabled() ? Qt::black : palette().color(QPalette::Disabled, QPalette::Text));
}

TfrmOptionAnalysisProperties::TfrmOptionAnalysisProperties(QWidget* owner)
    : TfrmOptionAnalysisProperties(TGraphPropertiesMode::Normal, owner) {}

TfrmOptionAnalysisProperties::TfrmOptionAnalysisProperties(TGraphPropertiesMode mode, QWidget* owner)
    : QDialog(owner), mode_(mode) {
  setObjectName("frmOptionAnalysisProperties");
  setWindowTitle("Graph Properties");
  Build();
  pages_->setCurrentWidget(tsGeneral_);
  if (!RiskGraphMode()) {
    ApplyDefaults();
    LoadProfitLines();
  }
}

void TfrmOptionAnalysisProperties::Build() {
  setFixedSize(kWidth, kHeight);
  pages_ = Named(new QTabWidget(this), "pgcProperties");
  Place(pages_, 8, 8, kWidth - 16, kHeight - 56);

  // General.
  tsGeneral_ = Named(new QWidget, "tsGeneral");
  auto* graph = Named(new QGroupBox(" Graph ", tsGeneral_), "grpGraph");
  Place(graph, 8, 8, 376, 64);
  rbtnHorizontal_ = Named(new QRadioButton("Profit on the horizontal axis", graph), "rbtnHorizontal");
  Place(rbtnHorizontal_, 12, 18, 300);
  rbtnVertical_ = Named(new QRadioButton("Profit on the vertical axis", graph), "rbtnVertical");
  Place(rbtnVertical_, 12, 38, 300);
  chkShowProfit_ = Named(new QCheckBox("Show profit chart", graph), "chkShowProfit");
  Place(chkShowProfit_, 220, 18, 150);
  chkShowProfit_->hide();
  connect(chkShowProfit_, &QCheckBox::toggled, this, [this] { ShowProfitClicked(); });

  grpPriceTargets_ = Named(new QGroupBox(tsGeneral_), "grpPriceTargets");
  Place(grpPriceTargets_, 8, 80, 376, 88);
  chkShowPriceTargets_ = Named(new QCheckBox("Show Price Targets", grpPriceTargets_), "chkShowPriceTargets");
  Place(chkShowPriceTargets_, 10, 0, 160, 18);
  // The box sits on the group's frame: it takes its parent's colour.
  chkShowPriceTargets_->setAutoFillBackground(true);
  connect(chkShowPriceTargets_, &QCheckBox::toggled, this, [this] { PriceTargetsClicked(); });
  lblTargetColor_ = Label("Price Target Color:", "lblTargetColor", grpPriceTargets_, 12, 26);
  cpTarget_ = Named(new TColorPicker(grpPriceTargets_), "cpTarget");
  Place(cpTarget_, 200, 26, 80);
  lblTargetTrans_ = Label("Price Target Transparency:", "lblTargetTrans", grpPriceTargets_, 12, 54);
  edTargetTrans_ = Named(new QLineEdit(grpPriceTargets_), "edTargetTrans");
  Place(edTargetTrans_, 200, 54, 50);

  grpLegend_ = Named(new QGroupBox(" Show Profit Line Legend ", tsGeneral_), "grpLegend");
  Place(grpLegend_, 8, 176, 376, 64);
  rbtnLinesOnProfitChart_ = Named(new QRadioButton("On the profit chart", grpLegend_), "rbtnLinesOnProfitChart");
  Place(rbtnLinesOnProfitChart_, 12, 18, 300);
  rbtnNoProfitLines_ = Named(new QRadioButton("Do not show", grpLegend_), "rbtnNoProfitLines");
  Place(rbtnNoProfitLines_, 12, 38, 300);

  chkAlwaysShowStrikes_ =
      Named(new QCheckBox("Always include strike prices in price axis range", tsGeneral_), "chkAlwaysShowStrikes");
  chkShowPrice_ = Named(new QCheckBox("Show price chart", tsGeneral_), "chkShowPrice");
  chkShowLabelBar_ = Named(new QCheckBox("Show label bar", tsGeneral_), "chkShowLabelBar");
  for (QCheckBox* hidden : {chkAlwaysShowStrikes_, chkShowPrice_, chkShowLabelBar_}) hidden->hide();
  pages_->addTab(tsGeneral_, "General");

  // Standard Deviations.
  tsStdDev_ = Named(new QWidget, "tsStdDev");
  auto* deviations = Named(new QGroupBox(tsStdDev_), "grpStdDev");
  Place(deviations, 8, 8, 376, 150);
  chkVisible_ = Named(new QCheckBox(" Show Standard Deviations ", deviations), "chkVisible");
  Place(chkVisible_, 10, 0, 190, 18);
  chkVisible_->setAutoFillBackground(true);
  Label("Show as:", "lblShowAs", deviations, 12, 26);
  rbtnBands_ = Named(new QRadioButton("Bands", deviations), "rbtnBands");
  Place(rbtnBands_, 100, 26, 80);
  rbtnBars_ = Named(new QRadioButton("Bars", deviations), "rbtnBars");
  Place(rbtnBars_, 190, 26, 80);
  connect(rbtnBands_, &QRadioButton::clicked, this, [this] { SetAppearance(1); });
  connect(rbtnBars_, &QRadioButton::clicked, this, [this] { SetAppearance(2); });
  Label("Transparency Color:", "lblStdDevColor", deviations, 12, 54);
  cpStdDev_ = Named(new TColorPicker(deviations), "cpStdDev");
  Place(cpStdDev_, 200, 54, 80);
  lblTrans1_ = Label("Bar 1 Transparency:", "lblTrans1", deviations, 12, 82);
  edTrans1_ = Named(new QLineEdit(deviations), "edTrans1");
  Place(edTrans1_, 200, 82, 50);
  lblTrans2_ = Label("Bar 2 Transparency:", "lblTrans2", deviations, 12, 110);
  edTrans2_ = Named(new QLineEdit(deviations), "edTrans2");
  Place(edTrans2_, 200, 110, 50);
  for (QLabel* l : {lblTrans1_, lblTrans2_}) l->setFixedWidth(180);
  auto* labels = Named(new QGroupBox(" Labels ", tsStdDev_), "grpLabels");
  Place(labels, 8, 166, 376, 80);
  Label("Price Chart:", "lblPriceLabel", labels, 12, 20);
  cbxPriceLabel_ = Named(new QComboBox(labels), "cbxPriceLabel");
  Place(cbxPriceLabel_, 120, 20, 150);
  Label("Profit Chart:", "lblProfitLabel", labels, 12, 48);
  cbxProfitLabel_ = Named(new QComboBox(labels), "cbxProfitLabel");
  Place(cbxProfitLabel_, 120, 48, 150);
  pages_->addTab(tsStdDev_, "Standard Deviations");

  // Profit Lines.
  tsProfitLines_ = Named(new QWidget, "tsProfitLines");
  Label("Style", "lblStyle", tsProfitLines_, 100, 2);
  Label("Weighting", "lblWeighting", tsProfitLines_, 190, 2);
  lblDays_ = Label("Days", "lblDays", tsProfitLines_, kDaysLeft, 2);
  for (int i = 0; i < 5; ++i) {
    const auto n = static_cast<std::size_t>(i);
    const std::string k = std::to_string(i + 1);
    const int y = kRowTop + kRowStep * i;
    chkMA_[n] = new QCheckBox(kLineCaptions[i], tsProfitLines_);
    chkMA_[n]->setObjectName(QString::fromStdString("chkMA" + k));
    chkMA_[n]->setProperty("tag", i + 1);
    // Every line starts in use; the built-in defaults leave the boxes be.
    chkMA_[n]->setChecked(true);
    Place(chkMA_[n], 8, y, 88);
    connect(chkMA_[n], &QCheckBox::toggled, this, [this, i] { LineBoxClicked(i); });
    cboStyle_[n] = new QComboBox(tsProfitLines_);
    cboStyle_[n]->setObjectName(QString::fromStdString("cboStyle" + k));
    cboStyle_[n]->addItems({"Solid", "Dots"});
    Place(cboStyle_[n], 100, y, 82);
    cboWeighting_[n] = new TWeightingBox(tsProfitLines_);
    cboWeighting_[n]->setObjectName(QString::fromStdString("cboWeighting" + k));
    Place(cboWeighting_[n], 190, y, 82);
    edDays_[n] = new QLineEdit(tsProfitLines_);
    edDays_[n]->setObjectName(QString::fromStdString("edDays" + k));
    Place(edDays_[n], kDaysLeft, y, 44);
    cp_[n] = new TColorPicker(tsProfitLines_);
    cp_[n]->setObjectName(QString::fromStdString("cp" + k));
    cp_[n]->setMinimumWidth(40);
    Place(cp_[n], kColourLeft, y, 44);
  }
  edDays_[4]->setText("0");
  const int switches = kRowTop + kRowStep * 5 + 8;
  chkCustomColors_ = Named(new QCheckBox("Use individual line color when not comparing strategies", tsProfitLines_),
                           "chkCustomColors");
  Place(chkCustomColors_, 8, switches, 376);
  chkEarliestExpiry_ = Named(new QCheckBox("Compare stategies at earliest expiry", tsProfitLines_), "chkEarliestExpiry");
  Place(chkEarliestExpiry_, 8, switches + 20, 376);
  chkColorReadout_ = Named(new QCheckBox("Color code profit table readout", tsProfitLines_), "chkColorReadout");
  Place(chkColorReadout_, 8, switches + 40, 376);
  chkNaturalIV_ = Named(new QCheckBox("Draw profit lines using natural IV", tsProfitLines_), "chkNaturalIV");
  Place(chkNaturalIV_, 8, switches + 60, 376);
  lblSelectedLine_ = Label("Selected Profit Line Color:", "lblSelectedLine", tsProfitLines_, 8, switches + 84);
  cpSelectedLine_ = Named(new TColorPicker(tsProfitLines_), "cpSelectedLine");
  Place(cpSelectedLine_, 200, switches + 84, 80);
  lblSelectedLine_->hide();
  cpSelectedLine_->hide();
  pages_->addTab(tsProfitLines_, "Profit Lines");

  // Buttons: OK, Cancel, Apply, Help; "&Defaults" is never shown.
  TDialogButtons buttons = MakeDialogButtons(this, 0, &ShowHelp);
  buttons.Ok->setText("OK");
  auto* help = findChild<QPushButton*>("btnHelp");
  disconnect(help, &QPushButton::clicked, nullptr, nullptr);
  connect(help, &QPushButton::clicked, this, [this] { ShowDialogHelp(helpContext_, &ShowHelp); });
  auto* apply = Named(new QPushButton("&Apply", this), "btnApply");
  buttons.Row->insertWidget(buttons.Row->indexOf(help), apply);
  auto* defaults = Named(new QPushButton("&Defaults", this), "btnDefaults");
  defaults->hide();
  auto* row = new QWidget(this);
  row->setLayout(buttons.Row);
  buttons.Row->setContentsMargins(0, 0, 0, 0);
  row->setObjectName("pnlButtons");
  Place(row, 8, kHeight - 40, kWidth - 16, 32);
  connect(buttons.Ok, &QPushButton::clicked, this, &TfrmOptionAnalysisProperties::Ok);
  connect(apply, &QPushButton::clicked, this, &TfrmOptionAnalysisProperties::Apply);
}

void TfrmOptionAnalysisProperties::ApplyDefaults() {
  const TProfitLineSettings d = GraphPropertiesDefaults();
  pages_->setCurrentWidget(tsGeneral_);
  for (QComboBox* box : {cbxPriceLabel_, cbxProfitLabel_}) {
    box->clear();
    box->addItem("None", static_cast<int>(ltNone));
    box->addItem("Left Justify", static_cast<int>(ltLeftJustify));
    box->addItem("Right Justify", static_cast<int>(ltRightJustify));
  }
  // The line boxes keep their state.
  TProfitLineSettings s = d;
  for (int i = 0; i < 5; ++i) {
    const auto n = static_cast<std::size_t>(i);
    s.Lines[n].Use = chkMA_[n]->isChecked();
    s.Lines[n].DaysText = edDays_[n]->text().toStdString();
  }
  ShowSettings(s, true);
}

TProfitLineSettings TfrmOptionAnalysisProperties::Settings() const {
  TProfitLineSettings s;
  s.SelectedLine = cpSelectedLine_->Color();
  s.UseCustomColors = chkCustomColors_->isChecked();
  s.UseEarliestExpiry = chkEarliestExpiry_->isChecked();
  s.ColorReadout = chkColorReadout_->isChecked();
  s.NaturalIV = chkNaturalIV_->isChecked();
  s.ProfitLineLegend = rbtnLinesOnProfitChart_->isChecked();
  s.AlwaysShowStrikes = chkAlwaysShowStrikes_->isChecked();
  s.ShowPrice = chkShowPrice_->isChecked();
  s.ShowLabels = chkShowLabelBar_->isChecked();
  s.ShowProfit = chkShowProfit_->isChecked();
  s.ShowPriceTargets = chkShowPriceTargets_->isChecked();
  s.ProfitOnXAxis = rbtnHorizontal_->isChecked();
  s.Trans1 = Number(edTrans1_, 0);
  s.Trans2 = Number(edTrans2_, 0);
  s.TargetTrans = Number(edTargetTrans_, 0);
  s.StdDevColor = cpStdDev_->Color();
  s.TargetColor = cpTarget_->Color();
  s.AppearanceType = static_cast<TAppearanceType>(GetAppearance());
  s.PriceLabelType = static_cast<TLabelType>(cbxPriceLabel_->currentData().toInt());
  s.ProfitLabelType = static_cast<TLabelType>(cbxProfitLabel_->currentData().toInt());
  for (int i = 0; i < 5; ++i) {
    const auto n = static_cast<std::size_t>(i);
    TProfitLineSetting& l = s.Lines[n];
    l.Use = chkMA_[n]->isChecked();
    l.LineStyle = std::max(0, cboStyle_[n]->currentIndex());
    // No weighting item: 0, which the file stores as 2.
    l.LineWeight = cboWeighting_[n]->currentIndex() < 0 ? 0 : cboWeighting_[n]->currentText().toInt();
    l.DaysText = Trim(edDays_[n]->text().toStdString());
    l.DaysToExp = Number(edDays_[n], 0);
    l.CustomColor = cp_[n]->Color();
  }
  return s;
}

void TfrmOptionAnalysisProperties::ShowSettings(const TProfitLineSettings& s, bool lines) {
  cpSelectedLine_->SetColor(s.SelectedLine);
  chkCustomColors_->setChecked(s.UseCustomColors);
  chkEarliestExpiry_->setChecked(s.UseEarliestExpiry);
  chkColorReadout_->setChecked(s.ColorReadout);
  chkNaturalIV_->setChecked(s.NaturalIV);
  SetLinesOnProfitChart(s.ProfitLineLegend);
  chkAlwaysShowStrikes_->setChecked(s.AlwaysShowStrikes);
  chkShowPrice_->setChecked(s.ShowPrice);
  chkShowLabelBar_->setChecked(s.ShowLabels);
  chkShowProfit_->setChecked(s.ShowProfit);
  ShowProfitClicked();
  chkShowPriceTargets_->setChecked(s.ShowPriceTargets);
  PriceTargetsClicked();
  SetProfitOnX(s.ProfitOnXAxis);
  edTrans1_->setText(QString::number(s.Trans1));
  edTrans2_->setText(QString::number(s.Trans2));
  edTargetTrans_->setText(QString::number(s.TargetTrans));
  cpStdDev_->SetColor(s.StdDevColor);
  cpTarget_->SetColor(s.TargetColor);
  // None: off, with "Bars" selected and the bar captions.
  SetAppearance(static_cast<int>(s.AppearanceType));
  for (auto [box, type] : {std::pair{cbxPriceLabel_, s.PriceLabelType}, std::pair{cbxProfitLabel_, s.ProfitLabelType}}) {
    const int at = box->findData(static_cast<int>(type));
    box->setCurrentIndex(at >= 0 ? at : 0);
  }
  if (!lines) return;
  for (int i = 0; i < 5; ++i) {
    const auto n = static_cast<std::size_t>(i);
    const TProfitLineSetting& l = s.Lines[n];
    chkMA_[n]->setChecked(l.Use);
    cboStyle_[n]->setCurrentIndex(l.LineStyle == 1 ? 1 : 0);
    cboWeighting_[n]->setCurrentIndex(l.LineWeight >= 1 && l.LineWeight <= 5 ? l.LineWeight - 1 : -1);
    edDays_[n]->setText(QString::fromStdString(l.DaysText));
    cp_[n]->SetColor(l.CustomColor);
  }
}

std::filesystem::path TfrmOptionAnalysisProperties::File() const { return ProfitLinesFile(); }

void TfrmOptionAnalysisProperties::LoadProfitLines() {
  TProfitLineSettings s = Settings();
  if (ReadProfitLinesFile(File(), GraphPropertiesReading(), s)) ShowSettings(s, true);
  // Each line's controls follow its box, whatever the file held.
  for (int i = 0; i < 5; ++i) LineBoxClicked(i);
}

void TfrmOptionAnalysisProperties::SaveProfitLines() { WriteProfitLinesFile(File(), Settings()); }

void TfrmOptionAnalysisProperties::SetRiskGraphLayout() {
  pages_->setTabVisible(pages_->indexOf(tsStdDev_), false);
  lblDays_->hide();
  for (int i = 0; i < 5; ++i) {
    const auto n = static_cast<std::size_t>(i);
    edDays_[n]->hide();
    cp_[n]->move(edDays_[n]->pos());
  }
  for (QWidget* w : std::initializer_list<QWidget*>{chkCustomColors_, chkColorReadout_, chkEarliestExpiry_,
                                                    cpSelectedLine_, lblSelectedLine_, grpPriceTargets_})
    w->hide();
  chkNaturalIV_->move(chkNaturalIV_->x(), 144);
  grpLegend_->move(grpPriceTargets_->pos());
  const int cut = grpPriceTargets_->height();
  setFixedSize(width(), height() - cut);
  pages_->resize(pages_->width(), pages_->height() - cut);
  if (auto* row = findChild<QWidget*>("pnlButtons")) row->move(row->x(), row->y() - cut);
  helpContext_ = kRiskGraphHelpContext;
}

std::array<TRiskGraphLine, kRiskGraphLineCount> TfrmOptionAnalysisProperties::GetProfitLines() const {
  std::array<TRiskGraphLine, kRiskGraphLineCount> lines = DefaultRiskGraphLines();
  for (int i = 0; i < 5; ++i) {
    const auto n = static_cast<std::size_t>(i);
    TRiskGraphLine& l = lines[n];
    l.Visible = chkMA_[n]->isChecked();
    l.Style = std::max(0, cboStyle_[n]->currentIndex());
    bool number = false;
    const int weight = cboWeighting_[n]->currentText().toInt(&number);
    l.Weighting = cboWeighting_[n]->currentIndex() >= 0 && number ? weight : 2;
    l.DaysToExp = Number(edDays_[n], 0);
    l.CustomColor = cp_[n]->Color();
  }
  return lines;
}

void TfrmOptionAnalysisProperties::SetProfitLines(const std::array<TRiskGraphLine, kRiskGraphLineCount>& lines) {
  for (int i = 0; i < 5; ++i) {
    const auto n = static_cast<std::size_t>(i);
    const TRiskGraphLine& l = lines[n];
    chkMA_[n]->setChecked(l.Visible);
    LineBoxClicked(i);
    cboStyle_[n]->setCurrentIndex(l.Style);
    cboWeighting_[n]->setCurrentIndex(l.Weighting - 1);
    edDays_[n]->setText(QString::number(l.DaysToExp));
    cp_[n]->SetColor(l.CustomColor);
  }
}

bool TfrmOptionAnalysisProperties::GetProfitOnX() const { return rbtnHorizontal_->isChecked(); }
void TfrmOptionAnalysisProperties::SetProfitOnX(bool onX) {
  rbtnHorizontal_->setChecked(onX);
  rbtnVertical_->setChecked(!onX);
}
bool TfrmOptionAnalysisProperties::GetLinesOnProfitChart() const { return rbtnLinesOnProfitChart_->isChecked(); }
void TfrmOptionAnalysisProperties::SetLinesOnProfitChart(bool on) {
  rbtnLinesOnProfitChart_->setChecked(on);
  rbtnNoProfitLines_->setChecked(!on);
}
bool TfrmOptionAnalysisProperties::GetNaturalIV() const { return chkNaturalIV_->isChecked(); }
void TfrmOptionAnalysisProperties::SetNaturalIV(bool on) { chkNaturalIV_->setChecked(on); }

int TfrmOptionAnalysisProperties::GetAppearance() const {
  if (!chkVisible_->isChecked()) return 0;
  return rbtnBands_->isChecked() ? 1 : 2;
}

void TfrmOptionAnalysisProperties::SetAppearance(int appearance) {
  chkVisible_->setChecked(appearance != 0);
  if (appearance == 1) {
    lblTrans1_->setText("Band 1 Transparency:");
    lblTrans2_->setText("Band 2 Transparency:");
    rbtnBands_->setChecked(true);
  } else if (appearance == 0 || appearance == 2) {
    lblTrans1_->setText("Bar 1 Transparency:");
    lblTrans2_->setText("Bar 2 Transparency:");
    rbtnBars_->setChecked(true);
  }
}

void TfrmOptionAnalysisProperties::LineBoxClicked(int line) {
  const auto n = static_cast<std::size_t>(line);
  const bool on = chkMA_[n]->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{cboStyle_[n], cp_[n], cboWeighting_[n], edDays_[n]})
    w->setEnabled(on);
}

void TfrmOptionAnalysisProperties::PriceTargetsClicked() {
  const bool on = chkShowPriceTargets_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblTargetColor_, cpTarget_, lblTargetTrans_, edTargetTrans_})
    w->setEnabled(on);
}

void TfrmOptionAnalysisProperties::ShowProfitClicked() {
  const bool on = chkShowProfit_->isChecked();
  rbtnHorizontal_->setEnabled(on);
  rbtnVertical_->setEnabled(on);
}

void TfrmOptionAnalysisProperties::Ok() {
  if (RiskGraphMode()) {
    TGlobalForms::Notify(kNotifyProfitLinesChanged, "");
  } else {
    try {
      SaveProfitLines();
    } catch (const std::exception& e) {
      // Not written: the dialog stays open so nothing chosen is lost.
      MessageDlg(e.what(), mtError, {mbOK});
      return;
    }
  }
  accept();
}

void TfrmOptionAnalysisProperties::Apply() {
  if (!RiskGraphMode()) {
    try {
      SaveProfitLines();
    } catch (const std::exception& e) {
      MessageDlg(e.what(), mtError, {mbOK});
      return;
    }
  }
  TGlobalForms::Notify(kNotifyProfitLinesChanged, "");
}

bool ShowGraphProperties(QWidget* owner) {
  TfrmOptionAnalysisProperties dialog(owner);
  dialog.findChild<QTabWidget*>("pgcProperties")->setCurrentIndex(2);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace mivo
