#include "fundamentals/forms/frameFundamentalReport.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalDataModule.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"
#include "shell/kit/BrowserModule.h"

namespace mivo {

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

std::string TFundamentalReportFrame::ValueText(const TFieldValue& Value) { return StatementValueText(Value); }

TStatementData TFundamentalReportFrame::Collect(int ReportTypeId, const TMemoryData& Report) {
  return CollectStatement(ReportTypeId, Report);
}

std::string TFundamentalReportFrame::BuildPage(const TStatementData& Statement) { return StatementPage(Statement); }

std::string TFundamentalReportFrame::BuildPrintPage(const TStatementData& Statement) {
  return StatementPrintPage(Statement);
}

void TFundamentalReportFrame::ShowReport(int ReportTypeId, const std::string&, const std::vector<std::string>& Years,
                                         bool LastThreeYears) {
  ShowEmpty();
  if (!data_) return;
  statement_ = LoadStatement(*data_, ReportTypeId, Years, LastThreeYears);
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
