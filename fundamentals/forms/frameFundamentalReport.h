#pragma once
// One financial statement of the current stock (balance sheet, income
// statement or cash-flow statement) as an HTML page in the embedded browser,
// one column per period year, printable through the print dialog.
#include <QWidget>

#include <string>
#include <vector>

#include "fundamentals/FundamentalStatements.h"
#include "fundamentals/MemoryData.h"

class QLabel;

namespace mivo {

class TFundamentalData;

class TFundamentalReportFrame : public QWidget {
  Q_OBJECT
public:
  explicit TFundamentalReportFrame(QWidget* Parent = nullptr);

  void SetData(const TFundamentalData* Data) { data_ = Data; }
  void ShowEmpty();
  void LoadHtml(const std::string& Html);
  // Years are texts; only whole years take part ("(-1)" when none is given).
  void ShowReport(int ReportTypeId, const std::string& ReportTypeName, const std::vector<std::string>& Years,
                  bool LastThreeYears);
  // The print dialog, then the statement as a table on the program's printer.
  void Print();

  const std::string& Html() const { return html_; }
  const TStatementData& Statement() const { return statement_; }
  // The browser, made when the frame is first shown (nullptr before, or when
  // the browser cannot be loaded).
  QWidget* Browser() const { return browser_; }

  // "-" for null and 0, else millions "0.000", negative in parentheses.
  static std::string ValueText(const TFieldValue& Value);
  static TStatementData Collect(int ReportTypeId, const TMemoryData& Report);
  // The page: head, one column per year (newest next to the labels), end.
  static std::string BuildPage(const TStatementData& Statement);
  // The same statement as one table, for printing.
  static std::string BuildPrintPage(const TStatementData& Statement);

protected:
  void showEvent(QShowEvent* Event) override;

private:
  const TFundamentalData* data_ = nullptr;
  QWidget* pnlBrowser_;
  QWidget* browser_ = nullptr;
  QLabel* noBrowser_ = nullptr;  // the reason, when the browser cannot be loaded
  std::string html_;
  TStatementData statement_;
};

}  // namespace mivo
