#include "fundamentals/forms/frameFundamentalReport.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"
#include "shell/kit/BrowserModule.h"

namespace mivo {

namespace {
std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  for (std::size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
    Text.replace(at, From.size(), To);
  return Text;
}

std::string Escaped(const std::string& Text) { return QString::fromStdString(Text).toHtmlEscaped().toStdString(); }
}  // namespace

TFundamentalReportFrame::TFundamentalReportFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("TFundamentalReportFrame");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  pnlBrowser_ = new QWidget(this);
  pnlBrowser_->setObjectName("pnlBrowser");
  pnlBrowser_->setAutoFillBackground(true);
  QPalette p = pnlBrowser_->palette();
  p.setColor(QPalette::Window, Qt::white);
  pnlBrowser_->setPalette(p);
  (new QVBoxLayout(pnlBrowser_))->setContentsMargins(0, 0, 0, 0);
  v->addWidget(pnlBrowser_);
  ShowEmpty();
}

void TFundamentalReportFrame::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (browser_) return;
  if (noBrowser_) return;
  // The web engine loads only when a statement is first shown.
  std::string error;
  browser_ = CreateBrowserFrame(pnlBrowser_, &error);
  if (!browser_) {
    // The page says why it stays empty; the rest of the window works on.
    noBrowser_ = new QLabel(QString::fromStdString(error), pnlBrowser_);
    noBrowser_->setObjectName("lblNoBrowser");
    noBrowser_->setWordWrap(true);
    noBrowser_->setAlignment(Qt::AlignCenter);
    pnlBrowser_->layout()->addWidget(noBrowser_);
    return;
  }
  SetBrowserFrameNavigateInside(browser_, false);  // a link never navigates the page away
  pnlBrowser_->layout()->addWidget(browser_);
  LoadHtmlBrowserFrame(browser_, html_);
}

void TFundamentalReportFrame::LoadHtml(const std::string& Html) {
  html_ = Html;
  if (browser_) LoadHtmlBrowserFrame(browser_, html_);
}

void TFundamentalReportFrame::ShowEmpty() {
  statement_ = TStatementData{};
  LoadHtml(TdmFundamental::EnsureDataModule().Template("pcEmpty").Items.at(0));
}

std::string TFundamentalReportFrame::ValueText(const TFieldValue& Value) {
  const std::string text = FieldText(Value);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || !end || *end != '\0' || !std::isfinite(v) || v == 0) return "-";
  const std::string shown = FormatFloat("0.000", std::fabs(v) / 1e6);
  return v < 0 ? "(" + shown + ")" : shown;
}

TStatementData TFundamentalReportFrame::Collect(int ReportTypeId, const TMemoryData& Report) {
  TStatementData s;
  s.Layout = StatementLayout(ReportTypeId);
  if (!s.Layout || Report.FieldIndex("PeriodYear") < 0) return s;
  std::set<std::string> years;  // sorted as texts
  for (int r = 0; r < Report.RecordCount(); ++r)
    if (Report.AsInteger(r, "PeriodYear") > 0) years.insert(std::to_string(Report.AsInteger(r, "PeriodYear")));
  s.Years.assign(years.rbegin(), years.rend());
  for (int r = 0; r < Report.RecordCount(); ++r) {
    const std::string year = std::to_string(Report.AsInteger(r, "PeriodYear"));
    if (!years.count(year)) continue;
    if (!Report.IsNull(r, "EndDate")) s.PeriodText[year] = FormatDateTime("ddddd", Report.AsFloat(r, "EndDate"));
    s.Values[year][Report.AsInteger(r, "ReportItemId")] = ValueText(Report.Value(r, "TheValue"));
  }
  return s;
}

std::string TFundamentalReportFrame::BuildPage(const TStatementData& S) {
  const TdmFundamental& dm = TdmFundamental::EnsureDataModule();
  if (!S.Layout || S.Years.empty()) return dm.Template("pcEmpty").Items.at(0);
  const TPersistentContainer& t = dm.Template(S.Layout->Name);
  static const QRegularExpression placeholder("%\\d+%");
  std::string columns;
  int margin = S.Layout->LabelWidth + 12;
  for (const std::string& year : S.Years) {
    std::string c = Replaced(t.Items.at(1), "%MARGIN%", std::to_string(margin));
    auto period = S.PeriodText.find(year);
    c = Replaced(c, "%PERIOD%", period == S.PeriodText.end() ? std::string() : period->second);
    auto values = S.Values.find(year);
    if (values != S.Values.end())
      for (const auto& [item, text] : values->second) c = Replaced(c, "%" + std::to_string(item) + "%", text);
    // Items without a row for the year; other percent signs stay.
    c = QString::fromStdString(c).replace(placeholder, "-").toStdString();
    columns += (columns.empty() ? "" : " ") + c;
    margin += 88;
  }
  return t.Items.at(0) + columns + t.Items.at(2);
}

std::string TFundamentalReportFrame::BuildPrintPage(const TStatementData& S) {
  if (!S.Layout || S.Years.empty()) return "<p>No data to display...</p>";
  std::string h = "<h3>" + Escaped(S.Layout->Title) + "</h3><p><b>In millions</b></p>"
                  "<table cellspacing=\"0\" cellpadding=\"2\" border=\"1\" style=\"border-collapse:collapse\">"
                  "<tr style=\"background:#A8BEDF;font-weight:bold\"><td>PERIOD ENDING</td>";
  for (const std::string& y : S.Years) {
    auto p = S.PeriodText.find(y);
    h += "<td align=\"right\">" + Escaped(p == S.PeriodText.end() ? y : p->second) + "</td>";
  }
  h += "</tr>";
  for (const TStatementRow& row : S.Layout->Rows) {
    const std::string open = row.Bold ? "<b>" : "", close = row.Bold ? "</b>" : "";
    h += std::string("<tr") + (row.Item < 0 ? " style=\"background:#C0C0C0\"" : "") + "><td>" + open +
         Escaped(row.Label) + close + "</td>";
    for (const std::string& y : S.Years) {
      std::string text;
      if (row.Item == 0) text = "-";
      if (row.Item > 0) {
        auto values = S.Values.find(y);
        auto v = values == S.Values.end() ? decltype(values->second)::const_iterator() : values->second.find(row.Item);
        text = values != S.Values.end() && v != values->second.end() ? v->second : "-";
      }
      h += "<td align=\"right\">" + open + Escaped(text) + close + "</td>";
    }
    h += "</tr>";
  }
  return h + "</table>";
}

void TFundamentalReportFrame::ShowReport(int ReportTypeId, const std::string&, const std::vector<std::string>& Years,
                                         bool LastThreeYears) {
  ShowEmpty();
  if (!data_) return;
  TdmFundamental& dm = TdmFundamental::EnsureDataModule();
  TMemoryData& report = dm.mdReport();
  report.ClearFields();
  try {
    TSQLiteDataProvider* q = nullptr;
    if (LastThreeYears) {
      q = &dm.PrepareReport(">=", YearOf(Now()) - 3);
    } else {
      // Whole years only: a text that is no year never reaches the query.
      std::vector<int> years;
      for (const std::string& y : Years) {
        char* end = nullptr;
        const long v = std::strtol(y.c_str(), &end, 10);
        if (!y.empty() && end && *end == '\0' && v > 0 && v < 100000) years.push_back(static_cast<int>(v));
      }
      q = &dm.PrepareReportYears(years);
    }
    q->Params.ParamByName("IID").AsInteger(data_->Info.IssuerId);
    q->Params.ParamByName("RTI").AsInteger(ReportTypeId);
    q->Params.ParamByName("AT").AsInteger(data_->Info.AnnualType);
    if (TMemoryData* rows = q->GetData()) report = *rows;
  } catch (const std::exception&) {
    return;  // the empty page stays
  }
  statement_ = Collect(ReportTypeId, report);
  if (!statement_.Layout || statement_.Years.empty()) return;
  LoadHtml(BuildPage(statement_));
}

void TFundamentalReportFrame::Print() {
  if (!statement_.Layout || statement_.Years.empty()) return;
  platform::TExtPrinter& printer = *platform::ExtPrinter();
  printer.SetTitle(statement_.Layout->Title);
  platform::TExtPrintDialog dialog;
  if (!dialog.Execute()) return;
  try {
    printer.BeginDoc();
    QPainter* painter = printer.GetCanvas().Painter();
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(printer.GetHandle());
    QFont font("Tahoma");
    font.setPointSize(8);
    doc.setDefaultFont(font);
    doc.setHtml(QString::fromStdString(BuildPrintPage(statement_)));
    const double w = printer.GetPageWidth(), h = printer.GetPageHeight();
    doc.setPageSize(QSizeF(w, h));
    for (double top = 0; top < doc.size().height(); top += h) {
      if (top > 0) printer.NewPage();
      painter->save();
      painter->translate(0, -top);
      doc.drawContents(painter, QRectF(0, top, w, h));
      painter->restore();
    }
    printer.EndDoc();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

}  // namespace mivo
