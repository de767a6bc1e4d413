#include "chart/forms/PrintWallChartWizard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "chart/MIVOCharter.h"
#include "chart/forms/ChartPrintQt.h"
#include "drawingtools/MIVODrawingTool.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"

namespace mivo {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
std::string Fmt(const char* f, double v) { return FormatFloat(f, v); }
double Num(const QLineEdit* e) { return std::stod(S(e->text().trimmed())); }
bool IsNum(const QLineEdit* e) { return IsNumericText(S(e->text().trimmed())); }

void Info(const std::string& text) { MessageDlg(text, mtInformation, {mbOK}); }

QWidget* Page(QStackedWidget* book, const char* name, const QString& title, const QString& text,
              QFormLayout*& form) {
  auto* page = new QWidget(book);
  page->setObjectName(name);
  auto* v = new QVBoxLayout(page);
  auto* heading = new QLabel("<b>" + title + "</b><br>" + text, page);
  heading->setObjectName(QString(name) + "Heading");
  v->addWidget(heading);
  form = new QFormLayout;
  v->addLayout(form);
  v->addStretch(1);
  book->addWidget(page);
  return page;
}

// A label whose mnemonic moves to its control (without one Qt shows the "&").
QLabel* BuddyLabel(const char* Text, QWidget* Buddy) {
  auto* l = new QLabel(Text);
  l->setBuddy(Buddy);
  return l;
}

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

}  // namespace

int PaperTenthsOfMillimetre(double Value, bool Centimetres) {
  return static_cast<int>(std::trunc(Value * (Centimetres ? 100.0 : 254.0) + 1e-9));
}

TfrmPrintChartOverMultiplePages::TfrmPrintChartOverMultiplePages(const std::string& ProgramFolder, QWidget* Parent)
    : QDialog(Parent), Setups_(ProgramFolder) {
  setObjectName("frmPrintChartOverMultiplePages");
  setWindowTitle("Print Wall Chart Wizard");
  setProperty("HelpContext", 1565);
  BuildPages();
  // Creation: the printers, the saved setups, single pages scaled in inches.
  platform::TExtPrinter* printer = platform::ExtPrinter();
  for (const auto& p : printer->GetPrinters()) cboPrinter->addItem(Q(p.Text));
  if (cboPrinter->count() == 0) btnPrinterSetup->setEnabled(false);
  else cboPrinter->setCurrentIndex(printer->GetPrinterIndex());
  if (std::filesystem::exists(std::filesystem::path(ProgramFolder) / "PrintSetups.msp")) {
    try {
      Setups_.Load();
    } catch (const Exception&) {
      // An unreadable setup file leaves the list empty; it is rewritten on save.
      Setups_.Clear();
    }
  }
  for (int i = 0; i < Setups_.Count(); ++i) cboPrintSetup->addItem(Q(Setups_.GetItem(i)->Name));
  cboPaperType->setCurrentIndex(0);
  cboScaling->setCurrentText("inch");
  UnitsChanged();
  SetupModified_ = false;
}

void TfrmPrintChartOverMultiplePages::BuildPages() {
  auto* v = new QVBoxLayout(this);
  nbPrint = Named(new QStackedWidget(this), "nbPrint");
  v->addWidget(nbPrint, 1);
  QFormLayout* f = nullptr;

  Page(nbPrint, "Welcome", "Print Setups", "Start from new settings or from a saved print setup.", f);
  optNewPrintSetup = Named(new QRadioButton("&Use a New Print Setup"), "optNewPrintSetup");
  optSavedPrintSetup = Named(new QRadioButton("Use a &Saved Print Setup"), "optSavedPrintSetup");
  cboPrintSetup = Named(new QComboBox, "cboPrintSetup");
  optNewPrintSetup->setChecked(true);
  cboPrintSetup->setEnabled(false);
  f->addRow(optNewPrintSetup);
  f->addRow(optSavedPrintSetup);
  f->addRow(cboPrintSetup);
  connect(optSavedPrintSetup, &QRadioButton::toggled, cboPrintSetup, &QWidget::setEnabled);

  Page(nbPrint, "SelectPrinter", "Printer Selection", "Choose the printer and how it prints.", f);
  cboPrinter = Named(new QComboBox, "cboPrinter");
  btnPrinterSetup = Named(new QPushButton("Printer &Setup"), "btnPrinterSetup");
  optBlackAndWhitePrinter = Named(new QRadioButton("Print in &Black and White"), "optBlackAndWhitePrinter");
  optColorPrinter = Named(new QRadioButton("Print in &Colour (Requires Colour Printer)"), "optColorPrinter");
  auto* greys = new QWidget;
  auto* gl = new QVBoxLayout(greys);
  optGrayScale = Named(new QRadioButton("Show Different Scales of &Gray"), "optGrayScale");
  optBlackandWhiteOnly = Named(new QRadioButton("Black and &White Only"), "optBlackandWhiteOnly");
  gl->addWidget(optGrayScale);
  gl->addWidget(optBlackandWhiteOnly);
  optBlackAndWhitePrinter->setChecked(true);
  optGrayScale->setChecked(true);
  f->addRow(cboPrinter, btnPrinterSetup);
  f->addRow(optBlackAndWhitePrinter);
  f->addRow(greys);
  f->addRow(optColorPrinter);
  connect(optBlackAndWhitePrinter, &QRadioButton::toggled, this, [this](bool on) {
    optGrayScale->setEnabled(on);
    optBlackandWhiteOnly->setEnabled(on);
    if (!Loading_) Modified();
  });
  connect(optBlackandWhiteOnly, &QRadioButton::toggled, this, [this] {
    if (!Loading_) Modified();
  });
  connect(btnPrinterSetup, &QPushButton::clicked, this, [this] {
    platform::ExtPrinter()->SetPrinterIndex(cboPrinter->currentIndex());
    platform::TExtPrinterSetupDialog dialog;
    dialog.HelpContext = 1565;
    dialog.Execute();
  });

  Page(nbPrint, "SelectPaper", "Paper Selection", "Choose the paper and its orientation.", f);
  cboPaperType = Named(new QComboBox, "cboPaperType");
  cboPaperType->addItems({"Single Page", "Tractor"});
  cboOrientation = Named(new QComboBox, "cboOrientation");
  cboOrientation->addItems({"Landscape", "Portrait"});
  cboPaperSize = Named(new QComboBox, "cboPaperSize");
  edtCustomHeight = Named(new QLineEdit("29.7"), "edtCustomHeight");
  edtCustomWidth = Named(new QLineEdit("21"), "edtCustomWidth");
  cboCustomHeightUnits = Named(new QComboBox, "cboCustomHeightUnits");
  cboCustomWidthUnits = Named(new QComboBox, "cboCustomWidthUnits");
  for (QComboBox* c : {cboCustomHeightUnits, cboCustomWidthUnits}) c->addItems({"cm", "Inches"});
  f->addRow("Paper &type:", cboPaperType);
  f->addRow("&Orientation:", cboOrientation);
  f->addRow("Paper &size:", cboPaperSize);
  auto* h1 = new QHBoxLayout;
  h1->addWidget(edtCustomHeight);
  h1->addWidget(cboCustomHeightUnits);
  f->addRow(BuddyLabel("&Height:", edtCustomHeight), h1);
  auto* h2 = new QHBoxLayout;
  h2->addWidget(edtCustomWidth);
  h2->addWidget(cboCustomWidthUnits);
  f->addRow(BuddyLabel("&Width:", edtCustomWidth), h2);
  imgPaper = Named(new TPaperPicture, "imgPaper");
  f->addRow(imgPaper);
  connect(cboPaperType, &QComboBox::currentIndexChanged, this, [this] {
    PaperTypeChanged();
    if (!Loading_) Modified();
  });
  // The orientation redraws the picture only; it is no change of the setup.
  connect(cboOrientation, &QComboBox::currentIndexChanged, this, [this] { ShowPaperPicture(); });
  connect(cboPaperSize, &QComboBox::currentIndexChanged, this, [this] {
    const bool custom = cboPaperSize->currentText() == "Custom";
    for (QWidget* w : std::initializer_list<QWidget*>{edtCustomHeight, edtCustomWidth, cboCustomHeightUnits, cboCustomWidthUnits})
      w->setEnabled(custom);
  });

  Page(nbPrint, "Date Range", "Date Range", "Choose the dates to print.", f);
  dtStartDate = Named(new QDateEdit, "dtStartDate");
  dtEndDate = Named(new QDateEdit, "dtEndDate");
  for (QDateEdit* d : {dtStartDate, dtEndDate}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat("dd/MM/yyyy");
  }
  connect(dtStartDate, &QDateEdit::dateChanged, this, [this] { MoveMarker(StartMarker_, dtStartDate); });
  connect(dtEndDate, &QDateEdit::dateChanged, this, [this] { MoveMarker(EndMarker_, dtEndDate); });
  Charter1 = Named(new TChartControl, "Charter1");
  Charter1->setEnabled(false);
  Charter1->setMinimumSize(300, 120);
  f->addRow("&Start Date:", dtStartDate);
  f->addRow("&End Date:", dtEndDate);
  f->addRow(Charter1);

  Page(nbPrint, "Scaling", "Scaling", "Choose how many bars and points fit into each unit.", f);
  cboBarsPerUnit = Named(new QComboBox, "cboBarsPerUnit");
  cboBarsPerUnit->addItems({"1", "2", "4", "8", "16", "32", "64"});
  lblBarsPerUnit = Named(new QLabel("Bars per Inch."), "lblBarsPerUnit");
  edtTopChartValue = Named(new QLineEdit, "edtTopChartValue");
  edtBottomChartValue = Named(new QLineEdit, "edtBottomChartValue");
  sePointsPerUnit = Named(new QDoubleSpinBox, "sePointsPerUnit");
  sePointsPerUnit->setDecimals(2);
  sePointsPerUnit->setSingleStep(0.1);
  sePointsPerUnit->setRange(-1e9, 1e9);
  sePointsPerUnit->setValue(16);
  cboScaling = Named(new QComboBox, "cboScaling");
  cboScaling->addItems({"cm", "inch"});
  edtPointSize = Named(new QLineEdit("1"), "edtPointSize");
  seDecimalPlaces = Named(new QSpinBox, "seDecimalPlaces");
  seDecimalPlaces->setRange(-1, 6);
  lblDecimalsExample = Named(new QLabel, "lblDecimalsExample");
  f->addRow(cboBarsPerUnit, lblBarsPerUnit);
  f->addRow("&Top of Chart:", edtTopChartValue);
  f->addRow("Botto&m of Chart:", edtBottomChartValue);
  auto* fit = new QHBoxLayout;
  fit->addWidget(BuddyLabel("&Fit", sePointsPerUnit));
  fit->addWidget(sePointsPerUnit);
  fit->addWidget(BuddyLabel("p&oints into every", cboScaling));
  fit->addWidget(cboScaling);
  f->addRow(fit);
  f->addRow("&where every point is equal to", edtPointSize);
  f->addRow("&Display", seDecimalPlaces);
  f->addRow("Decimal Places.", lblDecimalsExample);
  connect(cboBarsPerUnit, &QComboBox::currentIndexChanged, this, [this] {
    BarsPerUnitChanged();
    if (!Loading_) Modified();
  });
  connect(cboScaling, &QComboBox::currentIndexChanged, this, [this] {
    UnitsChanged();
    if (!Loading_) Modified();
  });
  connect(sePointsPerUnit, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    sePointsOverlap->setValue(v);
    if (!Loading_) Modified();
  });
  connect(seDecimalPlaces, &QSpinBox::valueChanged, this, [this] {
    DecimalsChanged();
    if (!Loading_) Modified();
  });
  for (QLineEdit* e : {edtTopChartValue, edtBottomChartValue, edtPointSize})
    connect(e, &QLineEdit::textEdited, this, [this] { Modified(); });

  Page(nbPrint, "Grids", "Grids", "Choose the grid and the series labels.", f);
  cboGridStyle = Named(new QComboBox, "cboGridStyle");
  cboGridStyle->addItems({"None", "Light", "Medium", "Dark"});
  edtMajorUnits = Named(new QLineEdit("1"), "edtMajorUnits");
  lblMajorUnits = Named(new QLabel("Inch(es)."), "lblMajorUnits");
  cboMinorUnits = Named(new QComboBox, "cboMinorUnits");
  cboMinorUnits->addItems({"0", "1", "2", "4", "8", "16", "32", "64"});
  rbAllPages = Named(new QRadioButton("Print on &all pages"), "rbAllPages");
  rbFirstPage = Named(new QRadioButton("Print on &one page only"), "rbFirstPage");
  rbAllPages->setChecked(true);
  f->addRow("&Grid style:", cboGridStyle);
  auto* major = new QHBoxLayout;
  major->addWidget(edtMajorUnits);
  major->addWidget(lblMajorUnits);
  f->addRow(BuddyLabel("Show &Major Unit every", edtMajorUnits), major);
  f->addRow("&Show", cboMinorUnits);
  f->addRow(new QLabel("Minor Units for every Major Unit."));
  f->addRow(rbAllPages);
  f->addRow(rbFirstPage);
  connect(cboGridStyle, &QComboBox::currentIndexChanged, this, [this](int i) {
    edtMajorUnits->setEnabled(i != 0);
    cboMinorUnits->setEnabled(i != 0);
    lblMajorUnits->setEnabled(i != 0);
    if (!Loading_) Modified();
  });
  connect(edtMajorUnits, &QLineEdit::textEdited, this, [this] { Modified(); });
  connect(cboMinorUnits, &QComboBox::currentIndexChanged, this, [this] {
    if (!Loading_) Modified();
  });
  connect(rbAllPages, &QRadioButton::toggled, this, [this] {
    if (!Loading_) Modified();
  });

  Page(nbPrint, "Page Layout", "Page Layout", "Overlap the pages so they can be glued together.", f);
  chkOverlapPoints = Named(new QCheckBox("&Overlap Points"), "chkOverlapPoints");
  sePointsOverlap = Named(new QDoubleSpinBox, "sePointsOverlap");
  sePointsOverlap->setSingleStep(0.1);
  sePointsOverlap->setRange(-1e9, 1e9);
  sePointsOverlap->setValue(16);
  chkOverlapBars = Named(new QCheckBox("Overlap &Bars (Single Page Paper)"), "chkOverlapBars");
  seBarsOverlap = Named(new QSpinBox, "seBarsOverlap");
  seBarsOverlap->setRange(-100000, 100000);
  seBarsOverlap->setValue(8);
  sePointsOverlap->setEnabled(false);
  seBarsOverlap->setEnabled(false);
  f->addRow(chkOverlapPoints, sePointsOverlap);
  f->addRow(chkOverlapBars, seBarsOverlap);
  connect(chkOverlapPoints, &QCheckBox::toggled, this, [this](bool on) {
    sePointsOverlap->setEnabled(on);
    if (!Loading_) Modified();
  });
  connect(chkOverlapBars, &QCheckBox::toggled, this, [this](bool on) {
    seBarsOverlap->setEnabled(on);
    if (!Loading_) Modified();
  });

  Page(nbPrint, "Complete", "Wall Chart Wizard is complete.", "Press Finish to print.", f);
  lblPageCount = Named(new QLabel, "lblPageCount");
  lblPageCount->setWordWrap(true);
  f->addRow(lblPageCount);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnCancel = Named(new QPushButton("Cancel"), "btnCancel");
  btnPrevious = Named(new QPushButton("&Previous"), "btnPrevious");
  btnNext = Named(new QPushButton("&Next"), "btnNext");
  btnHelp = Named(new QPushButton("&Help"), "btnHelp");
  btnPrevious->setEnabled(false);
  btnNext->setDefault(true);
  for (QPushButton* b : {btnCancel, btnPrevious, btnNext, btnHelp}) buttons->addWidget(b);
  v->addLayout(buttons);
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowChartHelp(1565); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { PreviousClicked(); });
  connect(btnNext, &QPushButton::clicked, this, [this] { NextClicked(); });
}

// --- caller ---------------------------------------------------------------------------

TDateTime TfrmPrintChartOverMultiplePages::DateOfEdit(const QDateEdit* e) const {
  const QDate d = e->date();
  return EncodeDate(d.year(), d.month(), d.day());
}

void TfrmPrintChartOverMultiplePages::SetDateEdit(QDateEdit* e, TDateTime Date) {
  int y, m, d;
  DecodeDate(Date, y, m, d);
  e->setDate(QDate(y, m, d));
}

void TfrmPrintChartOverMultiplePages::SeriesRange(TDateTime From, TDateTime To, const char* Format) {
  if (!Series_) return;
  double high = 0, low = 0;
  Series_->GetValueRange(high, low, From, To);
  edtTopChartValue->setText(Q(Fmt(Format, high)));
  edtBottomChartValue->setText(Q(Fmt(Format, low)));
}

void TfrmPrintChartOverMultiplePages::SetSeries(TSeries* MainSeries) {
  Series_ = MainSeries;
  TSeriesData* data = MainSeries ? MainSeries->GetSeriesData() : nullptr;
  if (!data) return;
  SetDateEdit(dtStartDate, data->GetFirstDate());
  SetDateEdit(dtEndDate, data->GetLastDate());
  SeriesRange(data->GetFirstDate(), data->GetLastDate(), "0.####");
  data->GoToDate(data->GetLastDate());
  LatestClose_ = data->GetValueByName("Close");
  DecimalsChanged();
  const double point = OnGetPointSize ? OnGetPointSize(MainSeries->Symbol) : 1;
  edtPointSize->setText(Q(Fmt("0.######", point)));
}

void TfrmPrintChartOverMultiplePages::SetupPreviewChart(TCharter* Chart) {
  Source_ = Chart;
  if (!Chart) return;
  TCharter& preview = Charter1->Chart();
  preview.Assign(*Chart);
  preview.BeginUpdate();
  for (TChartAxis* a : std::initializer_list<TChartAxis*>{&preview.TopDateAxis(), &preview.BottomDateAxis(),
                                                          &preview.LeftPriceAxis(), &preview.RightPriceAxis()})
    a->SetVisible(false);
  preview.SetDisplaySeriesLabels(false);
  preview.ScrollBar().Visible = false;
  preview.SetWindowMarginTop(20);
  preview.SetWindowMarginBottom(5);
  while (preview.GetChartWindows().Count() > 1) preview.GetChartWindows().Delete(preview.GetChartWindows().Count() - 1);
  if (preview.GetChartWindows().Count() > 0) {
    TChartWindow* pane = preview.GetChartWindows().GetWindow(0);
    for (int i = pane->SeriesCount() - 1; i >= 0; --i)
      if (pane->GetSeries(i) != preview.BaseSeries()) pane->DeleteSeries(i);
  }
  if (TSeries* base = preview.BaseSeries())
    if (TPriceScale* sc = base->PriceScale()) sc->AutoBottom = sc->AutoTop = sc->AutoMinimumUnit = sc->AutoMaximumUnit = true;
  const int records = Series_ && Series_->GetSeriesData() ? std::max(1, Series_->GetSeriesData()->RecordCount()) : 1;
  preview.SetBarWidth(std::max(0.2, (Charter1->width() - 20.0) / records));
  preview.SetRightMarginPixels(10);
  // Green and red lines mark the start and end dates on the small chart.
  if (preview.GetChartWindows().Count() > 0 && preview.BaseSeries()) {
    auto mark = [&](TColor Color, QDateEdit* Edit) {
      auto line = std::make_unique<TVerticalLine>();
      line->SetChartWindow(preview.GetChartWindows().GetWindow(0));
      line->SetSeries(preview.BaseSeries());
      line->Weighting = 2;
      line->Color = Color;
      line->StartDate = DateOfEdit(Edit);
      return preview.AddDrawingTool(std::move(line));
    };
    StartMarker_ = mark(32768, dtStartDate);
    EndMarker_ = mark(255, dtEndDate);
  }
  preview.EndUpdate();
}

void TfrmPrintChartOverMultiplePages::MoveMarker(TDrawingTool* Marker, const QDateEdit* Edit) {
  if (!Marker) return;
  TCharter& preview = Charter1->Chart();
  preview.BeginUpdate();
  Marker->StartDate = DateOfEdit(Edit);
  preview.EndUpdate();
}

// --- page interaction -----------------------------------------------------------------

void TfrmPrintChartOverMultiplePages::UnitsChanged() {
  const bool cm = cboScaling->currentText() == "cm";
  lblMajorUnits->setText(cm ? "cm(s)." : "Inch(es).");
  lblBarsPerUnit->setText(cm ? "&Bars per cm." : "Bars per Inch.");
}

void TfrmPrintChartOverMultiplePages::PaperTypeChanged() {
  const bool single = cboPaperType->currentText() == "Single Page";
  cboOrientation->setEnabled(single);
  if (!single) cboOrientation->setCurrentText("Landscape");
  chkOverlapBars->setEnabled(single);
  ShowPaperPicture();
}

void TfrmPrintChartOverMultiplePages::ShowPaperPicture() {
  imgPaper->SetPaper(cboPaperType->currentText() == "Tractor", cboOrientation->currentText() == "Portrait");
}

// ---------------------------------------------------------------------------

TPaperPicture::TPaperPicture(QWidget* Parent) : QWidget(Parent) { setFixedSize(120, 90); }

void TPaperPicture::SetPaper(bool Tractor, bool Portrait) {
  Tractor_ = Tractor;
  Portrait_ = Portrait;
  update();
}

void TPaperPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  // A sheet in its orientation; tractor paper is a strip of sheets with the
  // feed holes down both edges and the tear lines between them.
  const int w = Portrait_ ? 44 : 64, h = Portrait_ ? 64 : 44;
  const int sheets = Tractor_ ? 2 : 1;
  const int left = (width() - w * sheets) / 2, top = (height() - h) / 2;
  p.setPen(QColor(128, 128, 128));
  p.setBrush(Qt::white);
  p.drawRect(left, top, w * sheets, h);
  p.setPen(QColor(192, 192, 192));
  for (int y = top + 8; y < top + h - 6; y += 6) p.drawLine(left + 10, y, left + w * sheets - 10, y);
  if (Tractor_) {
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    p.drawLine(left + w, top, left + w, top + h);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(QColor(224, 224, 224));
    for (int x = left + 4; x < left + w * sheets - 2; x += 7) {
      p.drawEllipse(x, top + 2, 3, 3);
      p.drawEllipse(x, top + h - 5, 3, 3);
    }
  }
}

void TfrmPrintChartOverMultiplePages::DecimalsChanged() {
  const int places = std::max(0, seDecimalPlaces->value());
  lblDecimalsExample->setText(Q("eg. " + FormatFloat("0." + std::string(static_cast<std::size_t>(places), '0'), LatestClose_)));
}

void TfrmPrintChartOverMultiplePages::BarsPerUnitChanged() {
  if (cboBarsPerUnit->currentIndex() < 0) return;
  const int bars = cboBarsPerUnit->currentText().toInt();
  seBarsOverlap->setValue(bars);
  if (cboMinorUnits->currentText().toInt() > bars) cboMinorUnits->setCurrentIndex(cboBarsPerUnit->currentIndex() + 1);
}

void TfrmPrintChartOverMultiplePages::FillPapers() {
  const bool was = Loading_;
  Loading_ = true;
  cboPaperSize->clear();
  platform::TExtPrinter* printer = platform::ExtPrinter();
  const auto& printers = printer->GetPrinters();
  const int index = printer->GetPrinterIndex();
  std::vector<std::pair<std::string, int>> papers;
  if (index >= 0 && index < static_cast<int>(printers.size()))
    papers = platform::PrinterSystem().PaperNames(printers[static_cast<std::size_t>(index)].Device.Device);
  std::sort(papers.begin(), papers.end());
  for (const auto& [name, number] : papers) cboPaperSize->addItem(Q(name), number);
  cboPaperSize->addItem("Custom", platform::kCustomPaperSize);
  Loading_ = was;
}

void TfrmPrintChartOverMultiplePages::SelectPrinterPaper() {
  std::string device, driver, port;
  platform::TDeviceModeHandle mode;
  platform::ExtPrinter()->GetPrinter(device, driver, port, mode);
  if (!mode) return;
  if (mode->PaperSize == platform::kCustomPaperSize) {
    cboPaperSize->setCurrentIndex(cboPaperSize->count() - 1);
    edtCustomHeight->setText(Q(Fmt("0.##", mode->PaperLength / 100.0)));
    edtCustomWidth->setText(Q(Fmt("0.##", mode->PaperWidth / 100.0)));
    cboCustomHeightUnits->setCurrentText("cm");
    cboCustomWidthUnits->setCurrentText("cm");
  } else {
    const int i = cboPaperSize->findData(mode->PaperSize);
    if (i >= 0) cboPaperSize->setCurrentIndex(i);
  }
}

void TfrmPrintChartOverMultiplePages::ApplyPaperToPrinter() {
  platform::TExtPrinter* printer = platform::ExtPrinter();
  std::string device, driver, port;
  platform::TDeviceModeHandle mode;
  printer->GetPrinter(device, driver, port, mode);
  if (!mode) return;
  const bool custom = cboPaperSize->currentText() == "Custom";
  mode->Fields = platform::DM_PAPERSIZE;
  if (custom) {
    mode->Fields |= platform::DM_PAPERLENGTH | platform::DM_PAPERWIDTH;
    mode->PaperSize = platform::kCustomPaperSize;
    mode->PaperLength = PaperTenthsOfMillimetre(Num(edtCustomHeight), cboCustomHeightUnits->currentText() == "cm");
    mode->PaperWidth = PaperTenthsOfMillimetre(Num(edtCustomWidth), cboCustomWidthUnits->currentText() == "cm");
  } else if (cboPaperSize->currentIndex() >= 0) {
    mode->PaperSize = cboPaperSize->currentData().toInt();
  }
  mode->Fields |= platform::DM_ORIENTATION;
  mode->Orientation = cboOrientation->currentText() == "Portrait" ? platform::poPortrait : platform::poLandscape;
  printer->SetPrinter(device, driver, port, mode);
  printer->SetPrinterIndex(printer->GetPrinterIndex());
  SelectPrinterPaper();
}

// --- loading and storing --------------------------------------------------------------

void TfrmPrintChartOverMultiplePages::LoadDefaults() {
  Loading_ = true;
  optBlackAndWhitePrinter->setChecked(true);
  optGrayScale->setChecked(true);
  cboPaperType->setCurrentText("Single Page");
  cboOrientation->setCurrentText(platform::ExtPrinter()->GetOrientation() == platform::poPortrait ? "Portrait"
                                                                                                  : "Landscape");
  FillPapers();
  SelectPrinterPaper();
  if (Series_ && Series_->GetSeriesData()) {
    TSeriesData* data = Series_->GetSeriesData();
    SetDateEdit(dtStartDate, data->GetFirstDate());
    SetDateEdit(dtEndDate, data->GetLastDate());
    SeriesRange(data->GetFirstDate(), data->GetLastDate(), "0.###");
  }
  cboBarsPerUnit->setCurrentText("8");
  sePointsPerUnit->setValue(16);
  cboScaling->setCurrentText("cm");
  UnitsChanged();
  const double point = Series_ && OnGetPointSize ? OnGetPointSize(Series_->Symbol) : 1;
  edtPointSize->setText(Q(Fmt("0.####", point)));
  edtMajorUnits->setText("1");
  cboMinorUnits->setCurrentText("8");
  chkOverlapPoints->setChecked(false);
  sePointsOverlap->setValue(16);
  chkOverlapBars->setChecked(false);
  seBarsOverlap->setValue(8);
  cboGridStyle->setCurrentText("Light");
  seDecimalPlaces->setValue(2);
  DecimalsChanged();
  Loading_ = false;
  SetupModified_ = false;
}

void TfrmPrintChartOverMultiplePages::LoadSetup(const TWallChartPrintSetup& s) {
  Loading_ = true;
  platform::TExtPrinter* printer = platform::ExtPrinter();
  const int printers = static_cast<int>(printer->GetPrinters().size());
  const int index = s.PrinterIndex < printers ? s.PrinterIndex : printer->GetPrinterIndex();
  cboPrinter->setCurrentIndex(index);
  if (index >= 0) printer->SetPrinterIndex(index);
  if (s.BlackAndWhite) {
    optBlackAndWhitePrinter->setChecked(true);
    (s.GrayScale ? optGrayScale : optBlackandWhiteOnly)->setChecked(true);
  } else {
    optColorPrinter->setChecked(true);
    optGrayScale->setChecked(true);
  }
  optGrayScale->setEnabled(s.BlackAndWhite);
  optBlackandWhiteOnly->setEnabled(s.BlackAndWhite);
  cboPaperType->setCurrentText(s.TractorPaper ? "Tractor" : "Single Page");
  PaperTypeChanged();
  cboOrientation->setCurrentText(s.Orientation == 1 ? "Landscape" : "Portrait");
  FillPapers();
  if (s.PaperSize == platform::kCustomPaperSize) {
    cboPaperSize->setCurrentIndex(cboPaperSize->count() - 1);
    edtCustomHeight->setText(Q(Fmt("0.##", s.PaperHeight)));
    edtCustomWidth->setText(Q(Fmt("0.##", s.PaperWidth)));
    cboCustomHeightUnits->setCurrentText(s.PaperHeightCM ? "cm" : "Inches");
    cboCustomWidthUnits->setCurrentText(s.PaperWidthCM ? "cm" : "Inches");
  } else {
    const int i = cboPaperSize->findData(static_cast<int>(s.PaperSize));
    if (i >= 0) cboPaperSize->setCurrentIndex(i);
    else SelectPrinterPaper();
    edtCustomHeight->setText("29.7");
    edtCustomWidth->setText("21");
    cboCustomHeightUnits->setCurrentText("cm");
    cboCustomWidthUnits->setCurrentText("cm");
  }
  ApplyPaperToPrinter();
  SetDateEdit(dtStartDate, s.StartDate);
  SetDateEdit(dtEndDate, s.EndDate);
  cboBarsPerUnit->setCurrentText(QString::number(s.BarsPerUnit));
  edtTopChartValue->setText(Q(Fmt("0.####", s.TopOfChart)));
  edtBottomChartValue->setText(Q(Fmt("0.####", s.BottomOfChart)));
  sePointsPerUnit->setValue(s.PointsPerUnit);
  cboScaling->setCurrentText(s.ScaleInCM ? "cm" : "inch");
  UnitsChanged();
  edtPointSize->setText(Q(Fmt("0.####", s.PointSize)));
  edtMajorUnits->setText(QString::number(s.MajorUnits));
  cboMinorUnits->setCurrentText(QString::number(s.MinorUnits));
  chkOverlapPoints->setChecked(s.OverlapPoints);
  if (s.OverlapPoints) sePointsOverlap->setValue(s.PointsOverlap);
  chkOverlapBars->setChecked(s.OverlapBars);
  if (s.OverlapBars) seBarsOverlap->setValue(s.BarsOverlap);
  cboGridStyle->setCurrentIndex(std::min<int>(s.GridStyle, 3));
  seDecimalPlaces->setValue(s.DecimalPlaces);
  DecimalsChanged();
  Loading_ = false;
  SetupModified_ = false;
}

void TfrmPrintChartOverMultiplePages::StoreSetup(TWallChartPrintSetup& s) {
  s.PrinterIndex = cboPrinter->currentIndex();
  s.BlackAndWhite = optBlackAndWhitePrinter->isChecked();
  if (s.BlackAndWhite) s.GrayScale = optGrayScale->isChecked();
  s.TractorPaper = cboPaperType->currentText() == "Tractor";
  s.Orientation = cboOrientation->currentText() == "Landscape" ? 1 : 0;
  if (cboPaperSize->currentText() == "Custom") {
    s.PaperSize = platform::kCustomPaperSize;
    s.PaperHeight = IsNum(edtCustomHeight) ? Num(edtCustomHeight) : 0;
    s.PaperWidth = IsNum(edtCustomWidth) ? Num(edtCustomWidth) : 0;
    s.PaperHeightCM = cboCustomHeightUnits->currentText() == "cm";
    s.PaperWidthCM = cboCustomWidthUnits->currentText() == "cm";
  } else {
    s.PaperSize = static_cast<std::int16_t>(cboPaperSize->currentData().toInt());
  }
  s.StartDate = DateOfEdit(dtStartDate);
  s.EndDate = DateOfEdit(dtEndDate);
  s.TopOfChart = IsNum(edtTopChartValue) ? Num(edtTopChartValue) : 0;
  s.BottomOfChart = IsNum(edtBottomChartValue) ? Num(edtBottomChartValue) : 0;
  s.BarsPerUnit = cboBarsPerUnit->currentText().toInt();
  s.PointsPerUnit = sePointsPerUnit->value();
  s.ScaleInCM = cboScaling->currentText() == "cm";
  s.PointSize = IsNum(edtPointSize) ? Num(edtPointSize) : 0;
  s.MajorUnits = IsNum(edtMajorUnits) ? static_cast<std::int32_t>(std::trunc(Num(edtMajorUnits))) : 0;
  s.MinorUnits = cboMinorUnits->currentText().toInt();
  s.OverlapPoints = chkOverlapPoints->isChecked();
  if (s.OverlapPoints) s.PointsOverlap = sePointsOverlap->value();
  s.OverlapBars = chkOverlapBars->isEnabled() && chkOverlapBars->isChecked();
  if (s.OverlapBars) s.BarsOverlap = seBarsOverlap->value();
  s.DecimalPlaces = seDecimalPlaces->value();
  s.GridStyle = static_cast<std::uint8_t>(std::max(0, cboGridStyle->currentIndex()));
}

double TfrmPrintChartOverMultiplePages::PointSizeValue(bool& Numeric) const {
  Numeric = IsNum(edtPointSize);
  return Numeric ? Num(edtPointSize) : 1;
}

void TfrmPrintChartOverMultiplePages::GatherPrintRecord() {
  TMultiplePagePrintRecord& r = Record_;
  r.StartDate = DateOfEdit(dtStartDate);
  r.EndDate = DateOfEdit(dtEndDate);
  r.NumberFormat = "0." + std::string(static_cast<std::size_t>(std::max(0, seDecimalPlaces->value())), '0');
  bool numeric = false;
  const double point = PointSizeValue(numeric);
  r.OverlapPoints = chkOverlapPoints->isChecked();
  r.PointsOverlap = r.OverlapPoints ? sePointsOverlap->value() * (numeric ? point : 1) : 0;
  r.OverlapBars = chkOverlapBars->isEnabled() && chkOverlapBars->isChecked();
  r.BarsOverlap = r.OverlapBars ? seBarsOverlap->value() : 0;
  r.TopValue = IsNum(edtTopChartValue) ? Num(edtTopChartValue) : 0;
  r.BottomValue = IsNum(edtBottomChartValue) ? Num(edtBottomChartValue) : 0;
  r.Orientation = cboOrientation->currentText() == "Landscape" ? cpoLandscape : cpoPortrait;
  r.BarsPerUnit = cboBarsPerUnit->currentText().toInt();
  r.PointsPerUnit = sePointsPerUnit->value() * (numeric ? point : 1);
  r.Units = cboScaling->currentText() == "cm" ? 1 : 0;
  // Checked on the grids page: a whole part of at least 1, at most the bars per unit.
  const int major = IsNum(edtMajorUnits) ? std::max(1, static_cast<int>(std::trunc(Num(edtMajorUnits)))) : 1;
  r.MajorLabelInterval = std::max(1, r.BarsPerUnit / major);
  const int minor = cboMinorUnits->currentText().toInt();
  r.MinorLabelInterval = minor == 0 ? r.MajorLabelInterval : std::max(1, r.BarsPerUnit / minor);
  r.MajorPriceUnit = r.PointsPerUnit;
  r.MinorPriceUnit = minor == 0 ? r.MajorPriceUnit : r.MajorPriceUnit / minor;
  r.BlackAndWhite = optBlackAndWhitePrinter->isChecked() && optBlackandWhiteOnly->isChecked();
  r.RowsOfPages = cboPaperType->currentText() == "Tractor";
  r.GridStyle = static_cast<std::uint8_t>(std::max(0, cboGridStyle->currentIndex()));
  r.LabelsOnAllPages = rbAllPages->isChecked();
}

// --- paging ---------------------------------------------------------------------------

bool TfrmPrintChartOverMultiplePages::ValidatePage(int PageIndex) {
  switch (PageIndex) {
    case 0:
      if (optSavedPrintSetup->isChecked()) {
        const int i = cboPrintSetup->currentIndex();
        if (i < 0 || i >= Setups_.Count()) {
          Info("Please select a Print Setup to use.");
          return false;
        }
        InUse_ = Setups_.GetItem(i);
        LoadSetup(*InUse_);
      } else {
        InUse_ = nullptr;
        LoadDefaults();
      }
      return true;
    case 1: {
      if (cboPrinter->count() == 0) {
        Info("You do not have any printers installed.\rPlease install a printer before attempting to print over "
             "multiple pages.");
        return false;
      }
      Loading_ = true;
      platform::ExtPrinter()->SetPrinterIndex(cboPrinter->currentIndex());
      FillPapers();
      SelectPrinterPaper();
      PaperTypeChanged();
      cboOrientation->setCurrentText(platform::ExtPrinter()->GetOrientation() == platform::poPortrait ? "Portrait"
                                                                                                      : "Landscape");
      Loading_ = false;
      return true;
    }
    case 2:
      if (cboPaperSize->currentText() == "Custom") {
        if (!IsNum(edtCustomHeight)) {
          Info("Please enter a Valid Custom Paper Height.");
          return false;
        }
        if (!IsNum(edtCustomWidth)) {
          Info("Please enter a Valid Custom Paper Width.");
          return false;
        }
      }
      ApplyPaperToPrinter();
      return true;
    case 3: {
      const TDateTime start = DateOfEdit(dtStartDate), end = DateOfEdit(dtEndDate);
      TSeriesData* data = Series_ ? Series_->GetSeriesData() : nullptr;
      if (data && data->Compression() != dcDaily) {
        if (start < std::trunc(data->GetFirstDate())) {
          Info("The Start Date cannot be before the data available.");
          return false;
        }
        if (end > data->GetLastDate()) {
          Info("The End Date cannot be after the data available.");
          return false;
        }
      }
      if (end < start) {
        Info("The Start Date must be before the End Date.");
        return false;
      }
      if (!InUse_ || InUse_->StartDate != start || InUse_->EndDate != end) SeriesRange(start, end + 0.99999, "0.###");
      return true;
    }
    case 4:
      if (sePointsPerUnit->value() <= 0) {
        Info("The Points per Unit cannot be less than or equal to zero.");
        return false;
      }
      if (cboBarsPerUnit->currentIndex() < 0) {
        Info("Please select the Bars Per Unit to Print.");
        return false;
      }
      if (!IsNum(edtTopChartValue)) {
        Info("Please enter a numeric value for the top of the Chart.");
        return false;
      }
      if (!IsNum(edtBottomChartValue)) {
        Info("Please enter a numeric value for the bottom of the Chart.");
        return false;
      }
      if (Num(edtTopChartValue) < Num(edtBottomChartValue)) {
        Info("The bottom of the chart must be below the top.");
        return false;
      }
      if (!IsNum(edtPointSize)) {
        Info("Please enter a Valid Point size for Scaling on this Chart.");
        return false;
      }
      if (Num(edtPointSize) <= 0) {
        Info("Please enter a Point Size Greater than Zero.");
        return false;
      }
      if (seDecimalPlaces->value() < 0) {
        Info("Please enter a positive value or zero for the Number of Decimal Places.");
        return false;
      }
      return true;
    case 5: {
      if (!IsNum(edtMajorUnits)) {
        Info("Please enter a numeric value for the Major Units to be displayed.");
        return false;
      }
      const double major = Num(edtMajorUnits);
      if (major <= 0) {
        Info("Please enter a value greater than zero for the Major Units to be displayed.");
        return false;
      }
      // A major unit must span at least one whole unit and no more units than
      // there are bars in one, or no bar would carry a label.
      const int bars = cboBarsPerUnit->currentText().toInt();
      if (major < 1 || std::trunc(major) > bars) {
        Info(Format("The Major Units must be a whole number of units from 1 to %d (the Bars per Unit).", bars));
        return false;
      }
      if (cboMinorUnits->currentIndex() < 0) {
        Info("Please enter Select the number of Minor Units to be displayed.");
        return false;
      }
      return true;
    }
    case 6: {
      if (chkOverlapPoints->isChecked() && sePointsOverlap->value() < 0) {
        Info("Please enter a positive value or zero for the Number of Points to overlap.");
        return false;
      }
      if (chkOverlapBars->isChecked() && seBarsOverlap->value() < 0) {
        Info("Please enter a positive value or zero for the Number of Bars to overlap.");
        return false;
      }
      GatherPrintRecord();
      int wide = 0, high = 0;
      if (Source_) {
        TExtPrinterChartTarget printer;
        PrintMultiplePagesEx(*Source_, CountTarget ? *CountTarget : printer, Record_, true, wide, high, false);
      }
      lblPageCount->setText(Q(Format(
          "Based on your Paper Size, this Chart will be approximately %0d Page(s) High by %0d Page(s) Wide.", high,
          wide)));
      PageCount_ = high * wide;
      return true;
    }
    default: return true;
  }
}

void TfrmPrintChartOverMultiplePages::NextClicked() {
  if (FinishMode_) {
    if (ConfirmAndSaveSetup()) done(QDialog::Accepted);
    return;
  }
  const int page = nbPrint->currentIndex();
  if (!ValidatePage(page)) return;
  nbPrint->setCurrentIndex(page + 1);
  btnPrevious->setEnabled(true);
  if (page + 1 == nbPrint->count() - 1) {
    btnNext->setText("&Finish");
    FinishMode_ = true;
  }
}

void TfrmPrintChartOverMultiplePages::PreviousClicked() {
  const int page = nbPrint->currentIndex();
  if (page <= 0) return;
  if (page == 1) btnPrevious->setEnabled(false);
  btnNext->setText("&Next");
  FinishMode_ = false;
  nbPrint->setCurrentIndex(page - 1);
}

bool TfrmPrintChartOverMultiplePages::ConfirmAndSaveSetup() {
  if (MessageDlg(Format("You have chosen to print %0d page(s). Click on OK to continue or Cancel to return.",
                        PageCount_),
                 mtConfirmation, {mbOK, mbCancel}) != mrOk)
    return false;
  GatherPrintRecord();
  if (InUse_) {
    if (SetupModified_) {
      const int answer = MessageDlg("Do you wish to save the Changes you have made to the current Print Setup?",
                                    mtConfirmation, {mbYes, mbNo, mbCancel});
      if (answer == mrCancel) return false;
      if (answer == mrYes) {
        StoreSetup(*InUse_);
        Setups_.Save();
      }
    }
    return true;
  }
  const int answer =
      MessageDlg("Do you wish to save the current settings as a Print Setup?", mtConfirmation, {mbYes, mbNo, mbCancel});
  if (answer == mrCancel) return false;
  if (answer == mrNo) return true;
  std::string name;
  if (!InputQuery("Save Print Setup", "Print Setup Name", name)) return false;
  name = Trim(name);
  if (name.empty()) {
    Info("Please enter a Valid Print Setup Name.");
    return false;
  }
  TWallChartPrintSetup* target = nullptr;
  for (int i = 0; i < Setups_.Count(); ++i)
    if (SameText(Setups_.GetItem(i)->Name, name)) target = Setups_.GetItem(i);
  if (target) {
    if (MessageDlg("A Print Setup with that name already exists. Do you wish to overwrite it?", mtConfirmation,
                   {mbYes, mbNo}) != mrYes)
      return true;
    StoreSetup(*target);
  } else {
    auto setup = std::make_unique<TWallChartPrintSetup>();
    setup->Name = name;
    StoreSetup(*setup);
    Setups_.Add(std::move(setup));
    cboPrintSetup->addItem(Q(name));
  }
  Setups_.Save();
  return true;
}

}  // namespace mivo
