#pragma once
// Printing and previewing from the chart windows: one chart (the chart
// window's, or the selected chart of a split screen) or a whole split screen
// on one page. A preview records the print into a recording printer that
// stands in for the program printer meanwhile, and shows the pages.
#include <functional>

class QWidget;

namespace mivo {

class TCharter;

extern const char* const kSplitScreenBeingPrinted;

// Sets the program printer to landscape, records what Render prints and shows
// the pages modally. The preview's page setup runs the printer setup dialog
// and, after OK, records again into a fresh recorder; every recorder lives
// until the preview closes. Its print button calls Print. Render's failure
// leaves the program printer as it was and is passed on.
void ExecutePrintPreview(QWidget* Parent, const std::function<void()>& Render, const std::function<void()>& Print);

// One chart: the print dialog, then a print; its preview with fonts scaled.
void PrintChartWithDialog(TCharter& Chart);
void PreviewChart(QWidget* Parent, TCharter& Chart);
// The chart's one-page print on the program printer, refused while it prints.
void PrintChartFromPreview(TCharter& Chart);

}  // namespace mivo
