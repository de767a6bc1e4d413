#include "reports/forms/GridPrinting.h"

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chart/forms/PrintPreview.h"
#include "chart/forms/WMFPrinter.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

std::string GridPrintFooter(TDateTime When) {
  const std::string title =
      GlobalProperties()->ProductTitle.empty() ? std::string("Mivo Desk") : GlobalProperties()->ProductTitle;
  return "Printed by " + title + " on " + FormatDateTime("dddddd \"at\" h:nn am/pm", When);
}

void PrintGrid(const TPrintedGrid& Grid) {
  platform::TExtPrinter* printer = platform::ExtPrinter();
  printer->SetTitle(Grid.Caption);
  for (int copy = 0; copy < std::max(1, Grid.Copies); ++copy) {
    printer->BeginDoc();
    try {
      platform::TCanvas& c = printer->GetCanvas();
      const int W = printer->GetPageWidth(), H = printer->GetPageHeight();
      const int margin = W / 20;
      c.Font.SetName("Arial");
      c.Font.SetColor(clBlack);
      c.Brush.Style = platform::bsClear;
      c.Font.SetSize(9);
      const int line = c.TextHeight("Xg") * 13 / 10;
      const int columns = static_cast<int>(Grid.Headers.size());
      const int columnWidth = columns > 0 ? (W - 2 * margin) / columns : W;
      int page = 0;
      std::size_t row = 0;
      do {
        if (page > 0) printer->NewPage();
        ++page;
        int y = margin;
        c.Font.SetSize(14);
        c.Font.SetStyle(platform::fsBold);
        c.TextOut(margin, y, Grid.Caption);
        y += c.TextHeight(Grid.Caption) * 3 / 2;
        c.Font.SetSize(9);
        for (int i = 0; i < columns; ++i) c.TextOut(margin + i * columnWidth, y, Grid.Headers[static_cast<std::size_t>(i)]);
        y += line;
        c.Font.SetStyle(0);
        const int bottom = H - margin - 2 * line;
        for (; row < Grid.Rows.size() && y + line <= bottom; ++row, y += line) {
          const auto& cells = Grid.Rows[row];
          for (int i = 0; i < columns && i < static_cast<int>(cells.size()); ++i)
            c.TextOut(margin + i * columnWidth, y, cells[static_cast<std::size_t>(i)]);
        }
        c.Font.SetSize(8);
        c.TextOut(margin, H - margin - line, Grid.Footer);
        const std::string number = "Page " + IntToStr(page);
        c.TextOut(W - margin - c.TextWidth(number), H - margin - line, number);
        c.Font.SetSize(9);
      } while (row < Grid.Rows.size());
    } catch (...) {
      printer->EndDoc();
      throw;
    }
    printer->EndDoc();
  }
}

void PreviewGrid(const TPrintedGrid& Grid, QWidget* Parent) {
  TWMFPrinter recorder;
  TPrintedGrid once = Grid;
  once.Copies = 1;
  try {
    RecordPrintoutAsSet(recorder, [&once] { PrintGrid(once); });
  } catch (const std::exception& e) {
    MessageDlg(std::string("The printout could not be made: ") + e.what(), mtError, {mbOK});
    return;
  }
  TfrmPrintPreview preview(Parent);
  preview.setObjectName("frmPrintPreview");
  preview.SetPages(&recorder.Pages());
  preview.OnPrint = [&Grid](TfrmPrintPreview*) {
    if (!platform::ChoosePrintFile(Grid.Caption)) return;
    try {
      PrintGrid(Grid);
    } catch (const std::exception& e) {
      MessageDlg(std::string("The printout could not be printed: ") + e.what(), mtError, {mbOK});
    }
  };
  preview.exec();
}

}  // namespace mivo
