#include "reports/ReportEngine.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QPrinter>

#include <cctype>

#include "base/Formatting.h"

namespace mivo {

namespace {
constexpr double kMargin = 36;  // half an inch

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::string BandTypeName(TBandType type) {
  static const char* const names[] = {"Title", "PageHeader", "ColumnHeader", "Detail", "GroupHeader",
                                      "GroupFooter", "SubDetail", "Summary", "PageFooter", "ChildHeader", "ChildFooter"};
  return names[type];
}

TReportItem& TReportBand::Add(TReportItemKind kind, const std::string& text, int left, int width, Qt::Alignment align,
                              bool bold) {
  TReportItem item;
  item.Kind = kind;
  item.Text = text;
  item.Left = left;
  item.Width = width;
  item.Align = align;
  item.Bold = bold;
  Items.push_back(item);
  return Items.back();
}

std::vector<std::string> TReportPage::Texts() const {
  std::vector<std::string> texts;
  for (const TReportStep& s : Steps)
    if (s.Kind == TReportStep::Text && !s.Value.isEmpty()) texts.push_back(s.Value.toStdString());
  return texts;
}

TQuickReport::TQuickReport() = default;

TReportBand& TQuickReport::AddBand(TBandType type, int height) {
  bands_.push_back(std::make_unique<TReportBand>(type, height));
  return *bands_.back();
}

TReportBand* TQuickReport::FindBand(TBandType type) const {
  for (const auto& b : bands_)
    if (b->Type == type && b->Enabled) return b.get();
  return nullptr;
}

QSizeF TQuickReport::PageSize() const {
  return Orientation == platform::poLandscape ? QSizeF(842, 595) : QSizeF(595, 842);
}

double TQuickReport::SumOf(const std::string& tableField) const {
  const size_t dot = tableField.find('.');
  const std::string table = Trim(tableField.substr(0, dot));
  const std::string field = dot == std::string::npos ? std::string() : Trim(tableField.substr(dot + 1));
  for (TMemoryTable* t : Tables) {
    if (!t || !SameText(t->Name(), table)) continue;
    double sum = 0;
    const int keep = t->RecNo();
    for (t->First(); !t->Eof(); t->Next()) sum += t->AsFloat(field);
    t->SetRecNo(keep);
    return sum;
  }
  throw EMemoryTable("Unknown table '" + table + "' in a report expression");
}

QString TQuickReport::Evaluate(const std::string& expression) const {
  // FORMATNUMERIC('format', SUM(a.b) [+|- SUM(c.d) ...]); a bare sum prints as a number.
  const std::string upper = Upper(expression);
  std::string format;
  std::string sums = expression;
  if (upper.rfind("FORMATNUMERIC(", 0) == 0) {
    const size_t q1 = expression.find('\'');
    const size_t q2 = expression.find('\'', q1 + 1);
    if (q1 == std::string::npos || q2 == std::string::npos) throw EMemoryTable("Bad expression: " + expression);
    format = expression.substr(q1 + 1, q2 - q1 - 1);
    const size_t comma = expression.find(',', q2);
    const size_t close = expression.rfind(')');
    if (comma == std::string::npos || close == std::string::npos || close < comma)
      throw EMemoryTable("Bad expression: " + expression);
    sums = expression.substr(comma + 1, close - comma - 1);
  }
  double total = 0;
  int sign = 1;
  size_t at = 0;
  bool any = false;
  while (at < sums.size()) {
    const char c = sums[at];
    if (c == ' ') { ++at; continue; }
    if (c == '+') { sign = 1; ++at; continue; }
    if (c == '-') { sign = -1; ++at; continue; }
    if (Upper(sums.substr(at, 4)) != "SUM(") throw EMemoryTable("Bad expression: " + expression);
    const size_t end = sums.find(')', at);
    if (end == std::string::npos) throw EMemoryTable("Bad expression: " + expression);
    total += sign * SumOf(sums.substr(at + 4, end - at - 4));
    any = true;
    sign = 1;
    at = end + 1;
  }
  if (!any) throw EMemoryTable("Bad expression: " + expression);
  return QString::fromStdString(format.empty() ? FloatToStr(total) : FormatFloat(format, total));
}

QString TQuickReport::ItemText(const TReportItem& item) const {
  switch (item.Kind) {
    case riLabel: return QString::fromStdString(item.Text);
    case riField: {
      const size_t dot = item.Text.find('.');
      const std::string table = item.Text.substr(0, dot);
      for (TMemoryTable* t : Tables)
        if (t && SameText(t->Name(), table) && !t->Eof())
          return QString::fromStdString(t->DisplayText(item.Text.substr(dot + 1)));
      return QString();
    }
    case riExpression: return Evaluate(item.Text);
    case riPageNumber: return QString::fromStdString(item.Text) + QString::number(PageCount());
    case riDateTime: return QString::fromStdString(DateTimeToStr(printedAt_));
  }
  return QString();
}

double TQuickReport::Bottom() const {
  const TReportBand* footer = FindBand(rbPageFooter);
  return PageSize().height() - kMargin - (footer ? footer->Height : 0);
}

void TQuickReport::NewPage() {
  pages_.emplace_back();
  inPage_ = true;
  y_ = kMargin;
  if (TReportBand* header = FindBand(rbPageHeader)) PrintBand(*header);
  if (pages_.size() == 1)
    for (const auto& b : bands_)
      if (b->Type == rbTitle) PrintBand(*b);
  if (TReportBand* columns = FindBand(rbColumnHeader)) PrintBand(*columns);
}

void TQuickReport::EndPage() {
  if (!inPage_) return;
  if (TReportBand* footer = FindBand(rbPageFooter)) {
    y_ = PageSize().height() - kMargin - footer->Height;
    PrintBand(*footer);
  }
  inPage_ = false;
}

void TQuickReport::PrintBand(TReportBand& band) {
  if (!band.Enabled || band.Height <= 0 || (band.PrintIf && !band.PrintIf())) return;
  const bool pageBand = band.Type == rbPageHeader || band.Type == rbPageFooter || band.Type == rbTitle ||
                        band.Type == rbColumnHeader;
  if (!pageBand) {
    if (!inPage_) NewPage();
    if (y_ + band.Height > Bottom() && y_ > kMargin + 1) {
      EndPage();
      NewPage();
    }
  }
  order_.push_back(band.Type);
  TReportPage& page = pages_.back();
  const double width = PageSize().width() - 2 * kMargin;
  const QRectF area(kMargin, y_, width, band.Height);
  if (band.Colour.isValid()) {
    TReportStep fill;
    fill.Kind = TReportStep::Fill;
    fill.Rect = area;
    fill.Colour = band.Colour;
    page.Steps.push_back(fill);
  }
  if (band.Frame) {
    TReportStep line;
    line.Kind = TReportStep::Line;
    line.Rect = QRectF(area.left(), area.top(), area.width(), 0);
    line.Colour = Qt::black;
    page.Steps.push_back(line);
  }
  for (const TReportItem& item : band.Items) {
    TReportStep text;
    text.Kind = TReportStep::Text;
    text.Rect = QRectF(kMargin + item.Left, y_ + item.Top, item.Width, item.Height > 0 ? item.Height : band.Height);
    text.Value = ItemText(item);
    text.Colour = item.FontColour.isValid() ? item.FontColour : band.FontColour;
    text.Align = item.Align | Qt::AlignVCenter;
    text.Bold = item.Bold;
    text.FontSize = item.FontSize;
    page.Steps.push_back(text);
  }
  y_ += band.Height;
}

namespace {
double Printed(TReportBand* band) {
  if (!band || !band->Enabled || band->Height <= 0 || (band->PrintIf && !band->PrintIf())) return 0;
  return band->Height;
}
}  // namespace

double TQuickReport::GroupLead(TReportBand& header, TReportBand* detail, const std::vector<TReportBand*>& subDetails) {
  double lead = Printed(&header) + Printed(detail);
  for (TReportBand* subDetail : subDetails) {
    if (subDetail->BeforeRows) subDetail->BeforeRows();
    subDetail->DataSet->First();
    if (subDetail->DataSet->Eof()) continue;
    return lead + Printed(subDetail->Header.get()) + Printed(subDetail);
  }
  return lead;
}

bool TQuickReport::Prepare() {
  ClearPages();
  bool print = true;
  if (BeforePrint) BeforePrint(*this, print);
  if (!print) return false;
  printedAt_ = Now();
  NewPage();
  TReportBand* groupHeader = FindBand(rbGroupHeader);
  TReportBand* groupFooter = FindBand(rbGroupFooter);
  TReportBand* detail = FindBand(rbDetail);
  std::vector<TReportBand*> subDetails;
  for (const auto& b : bands_)
    if (b->Type == rbSubDetail && b->Enabled && b->DataSet) subDetails.push_back(b.get());
  if (DataSet) {
    std::string group;
    bool inGroup = false;
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
      if (groupHeader) {
        const std::string value = groupHeader->GroupField.empty() ? std::string() : DataSet->AsString(groupHeader->GroupField);
        if (!inGroup || !SameText(value, group)) {
          if (inGroup && groupFooter) PrintBand(*groupFooter);
          // A heading never stands alone at the foot of a page.
          if (inPage_ && y_ + GroupLead(*groupHeader, detail, subDetails) > Bottom() && y_ > kMargin + 1) {
            EndPage();
            NewPage();
          }
          PrintBand(*groupHeader);
          group = value;
          inGroup = true;
        }
      }
      if (detail) PrintBand(*detail);
      for (TReportBand* subDetail : subDetails) {
        if (subDetail->BeforeRows) subDetail->BeforeRows();
        TMemoryTable& rows = *subDetail->DataSet;
        rows.First();
        if (subDetail->Header) PrintBand(*subDetail->Header);
        for (; !rows.Eof(); rows.Next()) PrintBand(*subDetail);
        // The footer sums the rows the filter lets through.
        if (subDetail->Footer) PrintBand(*subDetail->Footer);
        rows.First();
      }
      // The footer reads the group's rows: print it before the cursor moves on.
      if (groupHeader && groupFooter) {
        const int here = DataSet->RecNo();
        DataSet->Next();
        const bool last = DataSet->Eof() ||
                          (!groupHeader->GroupField.empty() && !SameText(DataSet->AsString(groupHeader->GroupField), group));
        DataSet->SetRecNo(here);
        if (last) {
          for (TReportBand* subDetail : subDetails) subDetail->DataSet->First();
          PrintBand(*groupFooter);
          inGroup = false;
        }
      }
    }
  }
  for (const auto& b : bands_)
    if (b->Type == rbSummary) PrintBand(*b);
  EndPage();
  return true;
}

void TQuickReport::Preview() {
  if (OnPreview) OnPreview(*this);
}

void TQuickReport::ClearPages() {
  pages_.clear();
  order_.clear();
  inPage_ = false;
}

void TQuickReport::Draw(const TReportPage& page, QPainter& painter, double scale) {
  painter.save();
  painter.scale(scale, scale);
  for (const TReportStep& s : page.Steps) {
    switch (s.Kind) {
      case TReportStep::Fill: painter.fillRect(s.Rect, s.Colour); break;
      case TReportStep::Line:
        painter.setPen(QPen(s.Colour, 0.5));
        painter.drawLine(s.Rect.topLeft(), s.Rect.topRight());
        break;
      case TReportStep::Text: {
        QFont font("DejaVu Sans");
        font.setPixelSize(s.FontSize);
        font.setBold(s.Bold);
        painter.setFont(font);
        painter.setPen(s.Colour);
        painter.drawText(s.Rect, static_cast<int>(s.Align | Qt::TextSingleLine), s.Value);
        break;
      }
    }
  }
  painter.restore();
}

bool TQuickReport::Print(platform::TExtPrinter& printer) {
  if (pages_.empty()) return false;
  printer.SetTitle(ReportTitle);
  printer.SetOrientation(Orientation);
  printer.BeginDoc();
  try {
    for (size_t i = 0; i < pages_.size(); ++i) {
      if (i > 0) printer.NewPage();
      QPainter* painter = printer.GetCanvas().Painter();
      const double scale = printer.GetPageWidth() / PageSize().width();
      Draw(pages_[i], *painter, scale);
    }
  } catch (...) {
    printer.Abort();
    throw;
  }
  printer.EndDoc();
  return true;
}

}  // namespace mivo
