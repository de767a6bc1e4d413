#include "optionquotes/forms/VolatilityPlotsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/Colors.h"
#include "base/Dialogs.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "core/InputFilters.h"
#include "database/SymbolsDataModule.h"
#include "optionquotes/VolatilityPlots.h"
#include "optionquotes/forms/DialogButtons.h"

namespace mivo {

namespace {
// Navy, blue, teal, purple, maroon, olive, yellow, red, fuchsia, aqua.
constexpr TColor kRowColors[10] = {0x800000, 0xFF0000, 0x808000, 0x800080, 0x000080,
                                   0x008080, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFF00};
constexpr const char* kStyles[] = {"Solid", "Dashes", "Dots", "Points"};
}  // namespace

TfrmVolatilityPlots::TfrmVolatilityPlots(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmVolatilityPlots");
  setWindowTitle("Volatility Plots");
  auto* v = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  pages->setObjectName("pgcPlots");
  auto* page = new QWidget(pages);
  page->setObjectName("tsVolatilityPlots");
  pages->addTab(page, "Volatility Plots");
  auto* g = new QGridLayout(page);
  const char* headings[] = {"", "Periods", "Volatility Type", "Style", "Color", "Weighting", "Chart"};
  for (int c = 0; c < 7; ++c) g->addWidget(new QLabel(headings[c], page), 0, c);

  // The type list: "Historical", then the symbols database's type names.
  QStringList types{kHistoricalVolatilityType};
  for (const std::string& t : SplitCommaText(TdmSymbolsCB::GetVolatilityColumns()))
    if (!types.contains(QString::fromStdString(t))) types << QString::fromStdString(t);

  for (int i = 0; i < 10; ++i) {
    const int n = i + 1;
    const QString num = QString::number(n);
    TRow& r = Rows_[static_cast<std::size_t>(i)];
    r.Use = new QCheckBox(n == 10 ? QString("1&0:") : QString("&%1:").arg(n), page);
    r.Use->setObjectName("chkMA" + num);
    r.Periods = new QLineEdit(page);
    r.Periods->setObjectName("edtPeriods" + num);
    r.Periods->setMaximumWidth(60);
    r.Type = new QComboBox(page);
    r.Type->setObjectName("cbxVolatilityType" + num);
    r.Type->addItems(types);
    r.Style = new QComboBox(page);
    r.Style->setObjectName("cboStyle" + num);
    for (const char* s : kStyles) r.Style->addItem(s);
    r.Color = new TColorPicker(page);
    r.Color->setObjectName("cpbColor" + num);
    r.Color->SetColor(kRowColors[i]);
    r.Weighting = new QComboBox(page);
    r.Weighting->setObjectName("cboWeighting" + num);
    for (int w = 1; w <= 5; ++w) r.Weighting->addItem(QString::number(w));
    SetPenItemDrawing(r.Weighting, pikWeighting);
    r.Chart = new QCheckBox("Chart", page);
    r.Chart->setObjectName("chkChart" + num);
    QWidget* cells[] = {r.Use, r.Periods, r.Type, r.Style, r.Color, r.Weighting, r.Chart};
    for (int c = 0; c < 7; ++c) g->addWidget(cells[c], n, c);
    for (QWidget* w : {static_cast<QWidget*>(r.Periods), static_cast<QWidget*>(r.Type),
                       static_cast<QWidget*>(r.Style), static_cast<QWidget*>(r.Color),
                       static_cast<QWidget*>(r.Weighting), static_cast<QWidget*>(r.Chart)})
      w->setEnabled(false);
    r.Style->setCurrentIndex(0);
    r.Weighting->setCurrentIndex(0);
    connect(r.Use, &QCheckBox::clicked, this, [this, i] { UseClicked(i); });
  }
  pages->setCurrentIndex(0);
  v->addWidget(pages);
  static const std::function<void(int)> noHook;
  TDialogButtons b = MakeDialogButtons(this, kHelpContext, &noHook);
  b.Ok->setText("OK");
  b.Cancel->setText("Cancel");
  v->addLayout(b.Row);
  connect(b.Ok, &QPushButton::clicked, this, [this] {
    try {
      SaveViewFile();
    } catch (const std::exception& e) {
      MessageDlg(e.what(), mtError, {mbOK});
      return;
    }
    accept();
  });
  setFixedSize(sizeHint());
}

void TfrmVolatilityPlots::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (!Loaded_) LoadViewFile();
  Loaded_ = true;
}

void TfrmVolatilityPlots::UseClicked(int Row) {
  TRow& r = Rows_[static_cast<std::size_t>(Row)];
  const bool on = r.Use->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(r.Periods), static_cast<QWidget*>(r.Type),
                     static_cast<QWidget*>(r.Style), static_cast<QWidget*>(r.Color),
                     static_cast<QWidget*>(r.Weighting), static_cast<QWidget*>(r.Chart)})
    w->setEnabled(on);
  if (on && !r.Chart->isChecked()) r.Chart->setChecked(true);
}

void TfrmVolatilityPlots::LoadViewFile() {
  for (const TVolatilityPlotRow& row : ReadVolatilityPlotRows(ViewFile)) {
    if (row.Index < 1 || row.Index > 10) continue;
    TRow& r = Rows_[static_cast<std::size_t>(row.Index - 1)];
    r.Use->setChecked(row.Use.value_or(false));
    r.Periods->setText(QString::fromStdString(row.Periods.value_or("1")));
    r.Type->setCurrentIndex(r.Type->findText(QString::fromStdString(row.VolatilityType.value_or(""))));
    r.Style->setCurrentIndex(row.LineStyle.value_or(0) >= 0 && row.LineStyle.value_or(0) < 4 ? row.LineStyle.value_or(0) : -1);
    r.Color->SetColor(row.LineColor.value_or(0));
    r.Weighting->setCurrentIndex(r.Weighting->findText(QString::number(row.LineWeight.value_or(0))));
    r.Chart->setChecked(row.Chart.value_or(row.Use.value_or(false)));
    const bool on = r.Use->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(r.Periods), static_cast<QWidget*>(r.Type),
                       static_cast<QWidget*>(r.Style), static_cast<QWidget*>(r.Color),
                       static_cast<QWidget*>(r.Weighting), static_cast<QWidget*>(r.Chart)})
      w->setEnabled(on);
  }
}

void TfrmVolatilityPlots::SaveViewFile() {
  std::vector<TVolatilityPlotRow> rows;
  for (int i = 0; i < 10; ++i) {
    const TRow& r = Rows_[static_cast<std::size_t>(i)];
    TVolatilityPlotRow row;
    row.Index = i + 1;
    row.Use = r.Use->isChecked();
    row.Periods = r.Periods->text().toStdString();
    row.VolatilityType = r.Type->currentText().toStdString();
    row.LineStyle = r.Style->currentIndex();
    row.LineColor = r.Color->Color();
    row.LineWeight = r.Weighting->currentText().toInt();
    row.Chart = r.Chart->isChecked();
    rows.push_back(std::move(row));
  }
  WriteVolatilityPlotRows(ViewFile, rows);
}

}  // namespace mivo
