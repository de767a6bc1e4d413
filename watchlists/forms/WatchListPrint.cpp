// The watch-list window's print-out (landscape, under the "Printing"
// dialog) and its exports of the symbols or of the visible columns.
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chart/forms/PrintingStatus.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/StringTreeHeadersUnit.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo {

int WatchListPageCount(int Rows, int RowsPerPage) {
  if (RowsPerPage < 1) RowsPerPage = 1;
  return std::max(1, (Rows + RowsPerPage - 1) / RowsPerPage);
}

std::string WatchListCsvCell(const std::string& Text) {
  // A comma, a quote or a line break would split or shift the cell: such a
  // cell goes in quotes with its own quotes doubled.
  if (Text.find_first_of(",\"\r\n") == std::string::npos) return Text + ",";
  std::string quoted = "\"";
  for (char c : Text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\",";
}

bool IsWatchListExportField(TMivoDisplayField Field) {
  return Field != mdfNone && Field != mdfDirection && (!IsWatchListButtonField(Field) || Field == mdfNotes ||
                                                       Field == mdfRatings);
}

void TfrmWatchList::ExportToFile(int Mode, const std::string& File) {
  std::error_code ec;
  std::filesystem::remove(File, ec);
  std::ofstream out(File, std::ios::binary);
  if (!out) throw Exception("Cannot write the file \"" + File + "\".");
  if (Mode == 1) {
    for (int g = 0; g < WatchList->Groups.Count(); ++g) {
      const TQuoteGroup& group = *WatchList->Groups.GetItem(g);
      for (int q = 0; q < group.Quotes.Count(); ++q) out << group.Quotes.GetItem(q)->Symbol.Symbol << "\r\n";
    }
    return;
  }
  std::vector<int> columns;
  for (int c = 0; c < kWatchListColumnCount; ++c)
    if (!vdtQuotes->header()->isSectionHidden(c) && IsWatchListExportField(FieldOfColumn(c))) columns.push_back(c);
  for (int c : columns)
    out << WatchListCsvCell(StringTreeHeaders().GetColumnCaption(std::abs(WatchListColumns()[static_cast<std::size_t>(c)].Id)));
  out << "\r\n";
  for (int g = 0; g < WatchList->Groups.Count(); ++g) {
    const TQuoteGroup& group = *WatchList->Groups.GetItem(g);
    for (int q = 0; q < group.Quotes.Count(); ++q) {
      const std::vector<std::string> texts = WatchListRowTexts(*group.Quotes.GetItem(q));
      for (int c : columns) {
        const TMivoDisplayField f = FieldOfColumn(c);
        out << WatchListCsvCell(f == mdfNotes || f == mdfRatings ? std::string("-") : texts[static_cast<std::size_t>(c)]);
      }
      out << "\r\n";
    }
  }
}

namespace {
std::string PrintingApplicationTitle() {
  const std::string t = GlobalProperties()->ProductTitle;
  return t.empty() ? QApplication::applicationName().toStdString() : t;
}
}  // namespace

void TfrmWatchList::Print() {
  platform::TExtPrinter& printer = *platform::ExtPrinter();
  printer.SetOrientation(platform::poLandscape);
  printer.SetTitle(kWatchListCaptionPrefix + DocumentName);
  // The dialog leaves its number of copies with the printer.
  platform::TExtPrintDialog dialog;
  if (!dialog.Execute()) return;
  TfrmPrintingStatus status(this);
  status.setWindowTitle("Printing");
  status.OnPrint = [&](bool& Cancelled) { PrintPages(printer, Cancelled, status.lblStatus); };
  try {
    status.Execute();
  } catch (const std::exception& e) {
    // A printer that fails ends the job with its reason, not the program.
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

void TfrmWatchList::PrintPages(platform::TExtPrinter& Printer, bool& Cancelled, QLabel* Status) {
  // The rows as the grid shows them: group rows, and the quotes of open groups.
  std::vector<QModelIndex> rows;
  for (int g = 0; g < Model->GroupCount(); ++g) {
    const QModelIndex gi = Model->GroupIndex(g);
    rows.push_back(gi);
    if (vdtQuotes->isExpanded(gi))
      for (int r = 0; r < Model->rowCount(gi); ++r) rows.push_back(Model->index(r, 0, gi));
  }
  // Printed columns in screen order: no button columns but the rating's.
  std::vector<int> columns;
  for (int v = 0; v < kWatchListColumnCount; ++v) {
    const int c = vdtQuotes->header()->logicalIndex(v);
    const TMivoDisplayField f = FieldOfColumn(c);
    if (vdtQuotes->header()->isSectionHidden(c) || (IsWatchListButtonField(f) && f != mdfRatings)) continue;
    columns.push_back(c);
  }
  const std::string title = kWatchListCaptionPrefix + DocumentName;
  Printer.BeginDoc();
  platform::TCanvas& canvas = Printer.GetCanvas();
  const bool landscape = Printer.GetOrientation() == platform::poLandscape;
  canvas.Font.SetName("Tahoma");
  canvas.Font.SetSize(landscape ? 9 : 7);
  const int W = Printer.GetPageWidth(), H = Printer.GetPageHeight();
  const int L = static_cast<int>(std::lround(1.5 * canvas.TextHeight("A")));
  const int perPage = std::max(1, H / std::max(1, L) - 7);
  const int screenPpi = screen() ? static_cast<int>(screen()->logicalDotsPerInch()) : 96;
  const int M = 20 * Printer.PixelsPerInch() / std::max(1, screenPpi);
  int total = 0;
  for (int c : columns) total += vdtQuotes->header()->sectionSize(c);
  std::vector<int> left;
  int x = M;
  for (int c : columns) {
    left.push_back(x);
    x += total > 0 ? static_cast<int>(static_cast<long long>(W - M) * vdtQuotes->header()->sectionSize(c) / total) : 0;
  }
  const int rowCount = static_cast<int>(rows.size());
  const int pages = WatchListPageCount(rowCount, perPage);
  const std::string printedOn = FormatDateTime("dddddd \"at\" h:nn am/pm", Now());
  int next = 0;
  for (int page = 1; page <= pages; ++page) {
    QApplication::processEvents();
    if (Cancelled) break;
    if (page > 1) Printer.NewPage();
    const std::string pageText = "Page " + std::to_string(page) + " of " + std::to_string(pages);
    if (Status) Status->setText(QString::fromStdString(pageText));
    canvas.Brush.Style = platform::bsClear;
    canvas.Font.SetStyle(platform::fsBold);
    int y = L;
    canvas.TextOut(M, y, title);
    canvas.TextOut(W - M - canvas.TextWidth(pageText), y, pageText);
    y += 2 * L;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const int right = i + 1 < columns.size() ? left[i + 1] - 5 : W;
      canvas.TextRect(TRect{left[i], y, right, y + L}, left[i], y,
                      Model->headerData(columns[i], Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    }
    y += 2 * L;
    canvas.Font.SetStyle(0);
    for (int counter = (page - 1) * perPage; next < rowCount && counter < rowCount && y <= H - 3 * L; ++counter) {
      const QModelIndex row = rows[static_cast<std::size_t>(next++)];
      if (const TWatchListModel::TRow* quote = Model->RowAt(row)) {
        quote->Initialise();
        for (std::size_t i = 0; i < columns.size(); ++i) {
          const TMivoDisplayField f = FieldOfColumn(columns[i]);
          const std::string text = f == mdfNone ? std::string() : f == mdfRatings ? std::string("-")
                                                                  : quote->Texts[static_cast<std::size_t>(columns[i])];
          const int right = i + 1 < columns.size() ? left[i + 1] - 5 : W;
          canvas.Brush.Style = platform::bsClear;
          canvas.TextRect(TRect{left[i], y, right, y + L}, left[i], y, text);
        }
      } else {
        const int from = left.size() > 1 ? left[1] : M;
        canvas.Brush.Style = platform::bsSolid;
        canvas.Brush.Color = clBtnFace;
        canvas.TextRect(TRect{from, y, W - 5, y + L}, from + 2, y + 2, Model->data(row, Qt::DisplayRole).toString().toStdString());
        canvas.Brush.Style = platform::bsClear;
      }
      y += L;
    }
    canvas.Font.SetStyle(platform::fsBold);
    canvas.MoveTo(M, H - 2 * L);
    canvas.LineTo(W - M, H - 2 * L);
    const std::string footer = "Printed by " + PrintingApplicationTitle() + " on " + printedOn;
    canvas.TextOut((W - canvas.TextWidth(footer)) / 2, H - 3 * L / 2, footer);
  }
  if (Cancelled)
    Printer.Abort();
  else
    Printer.EndDoc();
}

}  // namespace mivo
