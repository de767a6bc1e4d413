#pragma once
// A banded report: bands (title, page header, column header, detail, group
// header and footer, sub-details with their own header and footer, summary,
// page footer) laid out over the
// rows of in-memory tables into pages of drawing steps. Prepare runs the
// before-print event (which may cancel the report), Preview the preview
// event; the pages draw at any scale into a preview or onto the printer.
// Expressions: "FORMATNUMERIC('fmt',SUM(table.field)+SUM(table.field))".
#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MemoryTable.h"
#include "platform/qt/ExtPrinters.h"

class QPainter;

namespace mivo {

enum TBandType { rbTitle, rbPageHeader, rbColumnHeader, rbDetail, rbGroupHeader, rbGroupFooter, rbSubDetail,
                 rbSummary, rbPageFooter, rbChildHeader, rbChildFooter };
std::string BandTypeName(TBandType type);

enum TReportItemKind { riLabel, riField, riExpression, riPageNumber, riDateTime };

// One printed item of a band; positions in points from the band's top left.
struct TReportItem {
  TReportItemKind Kind = riLabel;
  std::string Text;  // label text, field name or expression
  int Left = 0, Width = 100;
  int Top = 0, Height = 0;  // Height 0: the band's
  Qt::Alignment Align = Qt::AlignLeft;
  bool Bold = false;
  int FontSize = 8;
  QColor FontColour;  // invalid: the band's
};

class TReportBand {
public:
  TReportBand(TBandType type, int height) : Type(type), Height(height) {}
  TReportItem& Add(TReportItemKind kind, const std::string& text, int left, int width,
                   Qt::Alignment align = Qt::AlignLeft, bool bold = false);

  TBandType Type;
  int Height;
  bool Enabled = true;
  QColor Colour;      // invalid: not filled
  QColor FontColour = Qt::black;
  bool Frame = false;  // lines above and below
  // Detail and sub-detail: the table the band repeats over. Group header:
  // the field of the master table whose change starts a group. Sub-detail:
  // called before its rows are walked for the current master row.
  TMemoryTable* DataSet = nullptr;
  std::string GroupField;
  std::function<void()> BeforeRows;
  // Sub-detail: bands printed before and after its rows (ChildHeader, ChildFooter).
  std::unique_ptr<TReportBand> Header, Footer;
  // Asked each time the band would print; false skips it.
  std::function<bool()> PrintIf;
  std::vector<TReportItem> Items;
};

// One drawing step of a page, in points.
struct TReportStep {
  enum Kind { Fill, Text, Line } Kind = Text;
  QRectF Rect;
  QString Value;
  QColor Colour;
  Qt::Alignment Align = Qt::AlignLeft;
  bool Bold = false;
  int FontSize = 8;
};

struct TReportPage {
  std::vector<TReportStep> Steps;
  // Every text on the page, top to bottom, for checks and searches.
  std::vector<std::string> Texts() const;
};

class TQuickReport {
public:
  TQuickReport();
  TReportBand& AddBand(TBandType type, int height);
  std::vector<std::unique_ptr<TReportBand>>& Bands() { return bands_; }
  TReportBand* FindBand(TBandType type) const;

  std::string ReportTitle;
  platform::TPrinterOrientation Orientation = platform::poPortrait;
  // The table the detail band walks (one pass of the report per row).
  TMemoryTable* DataSet = nullptr;
  // Tables expressions may name ("mdTrades").
  std::vector<TMemoryTable*> Tables;

  // Before-print: the flag may be cleared to cancel. Preview: after Preview.
  std::function<void(TQuickReport&, bool& print)> BeforePrint;
  std::function<void(TQuickReport&)> OnPreview;

  // Runs the before-print event, then lays the bands into pages; false
  // (and no pages) when the event cancelled.
  bool Prepare();
  void Preview();
  // Prints the prepared pages on the printer object (a PDF file for "Print
  // to PDF"); false when there were no pages.
  bool Print(platform::TExtPrinter& printer);
  void ClearPages();

  const std::vector<TReportPage>& Pages() const { return pages_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The page size in points for the orientation (A4).
  QSizeF PageSize() const;
  // The bands in the order the last Prepare printed them.
  const std::vector<TBandType>& BandOrder() const { return order_; }

  QString Evaluate(const std::string& expression) const;
  // Draws a page scaled (1 = one point per unit).
  static void Draw(const TReportPage& page, QPainter& painter, double scale);

private:
  void PrintBand(TReportBand& band);
  // The height a group heading needs on its page: its own and the first row under it.
  double GroupLead(TReportBand& header, TReportBand* detail, const std::vector<TReportBand*>& subDetails);
  void NewPage();
  void EndPage();
  double SumOf(const std::string& tableField) const;
  QString ItemText(const TReportItem& item) const;
  double Bottom() const;

  std::vector<std::unique_ptr<TReportBand>> bands_;
  std::vector<TReportPage> pages_;
  std::vector<TBandType> order_;
  double y_ = 0;
  bool inPage_ = false;
  double printedAt_ = 0;
};

}  // namespace mivo
