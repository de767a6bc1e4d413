#include "fundamentals/forms/frameFundamentalCriteria.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "platform/qt/SystemColors.h"
#include "platform/qt/WindowUtils.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/OpenSaveDialogUnit.h"

namespace mivo {

namespace {
constexpr TColor kFocusedColumnColor = 13626611;
constexpr TColor kComparisonBarColor = 15262169;

bool Contains(const std::string& Text, const char* Part) {
  std::string lower = Text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(Part) != std::string::npos;
}

// A grid style of the data module as a colour and a font.
QVariant StyleRole(const char* Name, int Role) {
  const TFundamentalGridStyle* s = TdmFundamental::EnsureDataModule().GridStyle(Name);
  if (!s) return {};
  if (Role == Qt::ForegroundRole && !s->TextColor.empty()) return QColor(QString::fromStdString(s->TextColor));
  if (Role == Qt::FontRole) {
    QFont f(QString::fromStdString(s->FontName.empty() ? std::string("Tahoma") : s->FontName));
    f.setBold(s->Bold);
    return f;
  }
  return {};
}
}  // namespace

TFundamentalCriteriaFrame::TFundamentalCriteriaFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("TFundamentalCriteriaFrame");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* header = new QLabel("  Experts Analysis", this);
  header->setObjectName("pnlHeader");
  v->addWidget(header);
  lblInfo_ = new QLabel(this);
  lblInfo_->setObjectName("lblInfo");
  v->addWidget(lblInfo_);
  splitter_ = new QSplitter(Qt::Vertical, this);
  grdCriteriaView_ = new QTableView(splitter_);
  grdCriteriaView_->setObjectName("grdCriteriaView");
  model_ = new TMemoryDataModel(grdCriteriaView_);
  grdCriteriaView_->setModel(model_);
  grdCriteriaView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdCriteriaView_->verticalHeader()->hide();
  grdCriteriaView_->setTextElideMode(Qt::ElideRight);
  grdCriteriaView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  FundamentalChartFrame_ = new TFundamentalChartFrame(splitter_);
  FundamentalChartFrame_->setObjectName("FundamentalChartFrame");
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 1);
  v->addWidget(splitter_, 1);
  connect(grdCriteriaView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& Index) {
            if (comparison_ && Index.isValid()) SetFocusedColumn(Index.column());
          });
}

std::string TFundamentalCriteriaFrame::InfoText() const { return lblInfo_->text().toStdString(); }

void TFundamentalCriteriaFrame::ClearView() {
  model_->SetTable(nullptr);
  gridData_.ClearFields();
  FundamentalChartFrame_->ClearSeries();
  FundamentalChartFrame_->SetValues({}, "");
}

void TFundamentalCriteriaFrame::BuildColumns(bool WithTest) {
  std::vector<TMemoryDataModel::TColumn> columns;
  for (const TMemoryField& f : gridData_.Fields()) {
    TMemoryDataModel::TColumn c;
    c.Field = f.FieldName;
    c.Caption = f.DisplayLabel.empty() ? f.FieldName : f.DisplayLabel;
    c.Hidden = f.FieldName == "RecId" || f.FieldName == "SymbolId" || f.FieldName == "PeriodType" ||
               f.FieldName == "AnnualType" || (f.FieldName == "TestResult" && !WithTest);
    const std::string name = f.FieldName, caption = c.Caption;
    const bool number = f.Kind == TFieldKind::fkFloat;
    const bool date = f.Kind == TFieldKind::fkDateTime;
    const bool average = name == "AvgValue", value = !average && Contains(name, "value");
    c.Data = [this, name, caption, number, date, average, value](const TMemoryData& T, int Row, int Role) -> QVariant {
      const int column = model_->ColumnOf(caption);
      if (Role == Qt::BackgroundRole && comparison_ && column == focusedColumn_)
        return platform::ToQColor(kFocusedColumnColor);
      if (Role == Qt::ForegroundRole && comparison_ &&
          std::find(highlighted_.begin(), highlighted_.end(), caption) != highlighted_.end())
        return QColor(0, 128, 0);
      if (name == "TestResult") {
        const std::string t = FieldText(T.Value(Row, name));
        if (Role == Qt::DisplayRole) return QString(t == "1" ? "FAIL" : t == "2" ? "PASS" : "NO INFO");
        if (Role == Qt::ForegroundRole) return QColor(t == "1" ? Qt::red : t == "2" ? QColor(0, 128, 0) : Qt::gray);
        if (Role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
      }
      if ((average || value) && (Role == Qt::ForegroundRole || Role == Qt::FontRole))
        return StyleRole(average ? "stAverage" : "stBrokerScore", Role);
      if (Role == Qt::TextAlignmentRole) return int((number ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
      if (Role != Qt::DisplayRole) return {};
      if (T.IsNull(Row, name)) return QString();
      if (value) return QString::fromStdString(ShortNumberText(FieldText(T.Value(Row, name))));
      if (number) return QString::fromStdString(FormatFloat(",0.00", T.AsFloat(Row, name)));
      if (date) return QString::fromStdString(FormatDateTime("ddddd", T.AsFloat(Row, name)));
      return {};
    };
    columns.push_back(std::move(c));
  }
  model_->SetColumns(std::move(columns));
  model_->SetTable(&gridData_);
  for (int i = 0; i < model_->columnCount(); ++i)
    grdCriteriaView_->setColumnHidden(i, model_->Columns()[static_cast<std::size_t>(i)].Hidden);
}

void TFundamentalCriteriaFrame::ShowItem(int ReportItemId) {
  comparison_ = false;
  lblInfo_->clear();
  model_->SetTable(nullptr);
  if (!data_) return;
  data_->LoadItemHistory(gridData_, ReportItemId);
  grdCriteriaView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  BuildColumns(false);
  data_->FillChartValues(*FundamentalChartFrame_, ReportItemId);
}

void TFundamentalCriteriaFrame::ShowRatio(int ReportItemId, const std::string& Benchmark) {
  ShowItem(ReportItemId);
  const bool blank = Benchmark.find_first_not_of(" \t") == std::string::npos;
  lblInfo_->setText(QString::fromStdString("The benchmark for current item is:  " + (blank ? "N/A" : Benchmark)));
  BuildColumns(true);
}

std::string TFundamentalCriteriaFrame::CompanyLabel(int IssuerId) const {
  return ComparisonCompanyLabel(tickers_, IssuerId);
}

void TFundamentalCriteriaFrame::ShowComparison(const std::vector<TComparisonSymbol>* Symbols,
                                              const std::vector<TComparisonItem>* Items) {
  ClearView();
  highlighted_.clear();
  tickers_.clear();
  issuers_.clear();
  items_.clear();
  comparison_ = true;
  focusedColumn_ = -1;
  lblInfo_->clear();
  if (!data_ || !Symbols || !Items) return;
  TComparisonRequest request = ComparisonRequest(*Symbols, *Items);
  issuers_ = std::move(request.Issuers);
  items_ = std::move(request.Items);
  highlighted_ = std::move(request.Highlighted);
  data_->LoadComparison(ComparisonSheet_, items_, issuers_);
  tickers_ = *Symbols;
  if (ComparisonSheet_.RecordCount() == 0) return;
  gridData_ = ComparisonSheet(ComparisonSheet_, tickers_);
  grdCriteriaView_->setSelectionBehavior(QAbstractItemView::SelectItems);
  BuildColumns(false);
  SetFocusedColumn(gridData_.FieldCount() > 2 ? 2 : -1);
}

void TFundamentalCriteriaFrame::SetFocusedColumn(int Column) {
  if (Column == focusedColumn_) return;
  focusedColumn_ = Column;
  model_->Refresh();
  FillComparisonChart();
}

void TFundamentalCriteriaFrame::FillComparisonChart() {
  const TMIVOChartValueList values = ComparisonChartValues(gridData_, focusedColumn_, tickers_, kComparisonBarColor);
  FundamentalChartFrame_->SetValues(values, "");
}

bool TFundamentalCriteriaFrame::WriteSpreadsheet(const std::string& FileName) const {
  QFile file(QString::fromStdString(FileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QXmlStreamWriter x(&file);  // escapes every text it writes
  x.setAutoFormatting(true);
  x.writeStartDocument();
  x.writeProcessingInstruction("mso-application", "progid=\"Excel.Sheet\"");
  const QString ss = "urn:schemas-microsoft-com:office:spreadsheet";
  x.writeDefaultNamespace(ss);
  x.writeNamespace(ss, "ss");
  x.writeStartElement(ss, "Workbook");
  x.writeStartElement(ss, "Styles");
  x.writeStartElement(ss, "Style");
  x.writeAttribute(ss, "ID", "Highlighted");
  x.writeEmptyElement(ss, "Font");
  x.writeAttribute(ss, "Color", "#008000");
  x.writeEndElement();
  x.writeEndElement();
  x.writeStartElement(ss, "Worksheet");
  x.writeAttribute(ss, "Name", "Company Comparison");
  x.writeStartElement(ss, "Table");
  std::vector<int> shown;
  for (int c = 0; c < model_->columnCount(); ++c)
    if (!model_->Columns()[static_cast<std::size_t>(c)].Hidden) shown.push_back(c);
  auto cell = [&](const QString& Type, const QString& Text, bool Highlighted) {
    x.writeStartElement(ss, "Cell");
    if (Highlighted) x.writeAttribute(ss, "StyleID", "Highlighted");
    x.writeStartElement(ss, "Data");
    x.writeAttribute(ss, "Type", Type);
    x.writeCharacters(Text);
    x.writeEndElement();
    x.writeEndElement();
  };
  x.writeStartElement(ss, "Row");
  for (int c : shown) cell("String", model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), false);
  x.writeEndElement();
  for (int r = 0; r < model_->rowCount(); ++r) {
    const int row = model_->TableRow(r);
    x.writeStartElement(ss, "Row");
    for (int c : shown) {
      const auto& column = model_->Columns()[static_cast<std::size_t>(c)];
      const bool highlighted =
          std::find(highlighted_.begin(), highlighted_.end(), column.Caption) != highlighted_.end();
      const TFieldValue& v = gridData_.Value(row, column.Field);
      if (std::holds_alternative<double>(v) || std::holds_alternative<std::int32_t>(v))
        cell("Number", QString::fromStdString(FieldText(v)), highlighted);
      else
        cell("String", model_->index(r, c).data().toString(), highlighted);
    }
    x.writeEndElement();
  }
  x.writeEndDocument();
  return file.error() == QFile::NoError;
}

void TFundamentalCriteriaFrame::PrintGrid(QPrinter& Printer) const {
  QString html = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>";
  std::vector<int> shown;
  for (int c = 0; c < model_->columnCount(); ++c)
    if (!model_->Columns()[static_cast<std::size_t>(c)].Hidden) shown.push_back(c);
  for (int c : shown)
    html += "<th>" + model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toHtmlEscaped() + "</th>";
  html += "</tr>";
  for (int r = 0; r < model_->rowCount(); ++r) {
    html += "<tr>";
    for (int c : shown) {
      const QModelIndex i = model_->index(r, c);
      const bool right = i.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
      html += QString("<td align=\"%1\">").arg(right ? "right" : "center") + i.data().toString().toHtmlEscaped() + "</td>";
    }
    html += "</tr>";
  }
  html += "</table>";
  QTextDocument doc;
  QFont font("Tahoma");
  font.setPointSize(8);
  doc.setDefaultFont(font);
  doc.documentLayout()->setPaintDevice(&Printer);
  doc.setHtml(html);
  const QRectF page = Printer.pageLayout().paintRectPixels(Printer.resolution());
  doc.setPageSize(page.size());  // the width of the page, as many pages as it takes
  QPainter painter(&Printer);
  for (double top = 0; top < doc.size().height(); top += page.height()) {
    if (top > 0) Printer.newPage();
    painter.save();
    painter.translate(0, -top);
    doc.drawContents(&painter, QRectF(0, top, page.width(), page.height()));
    painter.restore();
  }
}

void TFundamentalCriteriaFrame::PrintPreview() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName("dlgGridPreview");
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* P) { PrintGrid(*P); });
  preview.exec();
}

void TFundamentalCriteriaFrame::ExportToExcel() {
  // The "Excel File" kind keeps its files in the program folder.
  std::string folder = KelvarnSettings()->ProgramFolder();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  std::string name = kExportName;
  if (!ExecuteFileDialog(this, ".XLS", "Excel Files (*.xls)|*.xls", folder, "Export to an Excel File...", name, false,
                         true, true, false, false))
    return;
  if (!WriteSpreadsheet(name)) {
    MessageDlg("Unable to write " + name, mtError, {mbOK});
    return;
  }
  if (MessageDlg("Open Exported File?", mtConfirmation, {mbYes, mbNo}) == mrYes) platform::OpenInDefaultBrowser(name);
}

}  // namespace mivo
