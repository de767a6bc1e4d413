#include "chartwindows/forms/SplitScreenPrinting.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <vector>

#include "chart/ChartPrinting.h"
#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "chart/forms/ChartPrintQt.h"
#include "chart/forms/PrintPreview.h"
#include "chart/forms/PrintWallChartWizard.h"
#include "chart/forms/WMFPrinter.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "database/MainDataModule.h"
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Exception.h"
#include "platform/qt/ExtPrinterDialogs.h"

namespace mivo {

const char* const kSplitScreenBeingPrinted =
    "Split Screen is currently being printed. Please wait until it is finished before trying again.";

namespace {

// A metafile measured at screen resolution needs its fonts grown by the page
// scale to look like paper; our recording printer records in the printer's
// own pixels and resolution, so a preview renders exactly as the print does.
constexpr bool kPreviewScalesFonts = false;

// Halves go to the even neighbour (the default rounding mode).
int R0(double Value) { return static_cast<int>(std::nearbyint(Value)); }

// Command handlers run from the event loop: a failure is said, not thrown.
template <typename F>
void Reporting(F&& Action) {
  try {
    Action();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

}  // namespace

void ExecutePrintPreview(QWidget* Parent, const std::function<void()>& Render, const std::function<void()>& Print) {
  platform::ExtPrinter()->SetOrientation(platform::poLandscape);
  // Declared before the preview so the pages outlive it.
  std::vector<std::unique_ptr<TWMFPrinter>> recorders;
  auto record = [&]() -> const TMetafilePages* {
    auto recorder = std::make_unique<TWMFPrinter>();
    RecordPrintoutAsSet(*recorder, Render);
    recorders.push_back(std::move(recorder));
    return &recorders.back()->Pages();
  };
  TfrmPrintPreview preview(Parent);
  {
    TBusyCursor busy;
    preview.SetPages(record());
  }
  preview.OnPageSetup = [&](TfrmPrintPreview* Preview) {
    platform::TExtPrinterSetupDialog dialog;
    if (!dialog.Execute()) return;
    Reporting([&] {
      TBusyCursor busy;
      Preview->SetPages(record());
    });
  };
  preview.OnPrint = [&](TfrmPrintPreview*) { Reporting(Print); };
  preview.exec();
}

// The name a print file of the chart is offered under: its main series' caption.
static std::string PrintFileTitle(TCharter& Chart) {
  TSeries* main = Chart.BaseSeries();
  return main ? main->GetDisplayName() : ChartPrintApplicationTitle() + " Chart";
}

void PrintChartWithDialog(TCharter& Chart) {
  platform::ExtPrinter()->SetTitle(PrintFileTitle(Chart));
  ExecutePrintDialog(Chart);
}

void PrintChartFromPreview(TCharter& Chart) {
  if (ChartIsPrinting(Chart)) {
    MessageDlg(kChartBeingPrinted, mtInformation, {mbOK});
    return;
  }
  if (!platform::ChoosePrintFile(PrintFileTitle(Chart))) return;
  TExtPrinterChartTarget target;
  TBusyCursor busy;
  PrintToPrinter(Chart, target, false);
}

void PreviewChart(QWidget* Parent, TCharter& Chart) {
  if (ChartIsPrinting(Chart)) {
    MessageDlg(kChartBeingPrinted, mtInformation, {mbOK});
    return;
  }
  ExecutePrintPreview(
      Parent,
      [&Chart] {
        TExtPrinterChartTarget target;
        PrintToPrinter(Chart, target, kPreviewScalesFonts);
      },
      [&Chart] { PrintChartFromPreview(Chart); });
}

// ---------------------------------------------------------------------------
// The chart window

void TfrmChart::PrintChart() { Reporting([this] { PrintChartWithDialog(Chart()); }); }

void TfrmChart::PreviewChart() { Reporting([this] { mivo::PreviewChart(this, Chart()); }); }

void TfrmChart::PrintWallChart() {
  Reporting([this] {
    TCharter& chart = Chart();
    if (ChartIsPrinting(chart)) {
      MessageDlg(kChartBeingPrinted, mtInformation, {mbOK});
      return;
    }
    TfrmPrintChartOverMultiplePages wizard(MainProgramFolder().string(), this);
    wizard.SetSeries(Frame()->MainSeries());
    wizard.SetupPreviewChart(&chart);
    if (wizard.exec() != QDialog::Accepted) return;
    if (!platform::ChoosePrintFile(PrintFileTitle(chart))) return;
    TExtPrinterChartTarget target;
    TBusyCursor busy;
    PrintMultiplePages(chart, target, wizard.PrintRecord(), false);
  });
}

void TfrmChart::SetupPrinting() {
  Chart().OnPrint = [this](TCharter*) { PrintChart(); };
  Chart().OnPrintPreview = [this](TCharter*) { PreviewChart(); };
  Chart().OnPrintWallChart = [this](TCharter*) { PrintWallChart(); };
}

// ---------------------------------------------------------------------------
// The split screen

void TfrmFrames::SetupPrintCommands() {
  dxBarChart->addSeparator();
  auto* button = new QToolButton(dxBarChart);
  button->setObjectName("btnPrint");
  button->setText("Print");
  button->setToolTip("Print");
  button->setPopupMode(QToolButton::MenuButtonPopup);
  auto* menu = new QMenu(button);
  menu->setObjectName("pmPrint");
  auto add = [this, menu](const char* Name, const char* Caption, void (TfrmFrames::*Command)()) {
    QAction* a = menu->addAction(Caption);
    a->setObjectName(Name);
    connect(a, &QAction::triggered, this, [this, Command] { (this->*Command)(); });
    return a;
  };
  QAction* first = add("actPrintSelectedChart", "Print Selected Chart", &TfrmFrames::PrintSelectedChart);
  add("actPreviewSelectedChart", "Preview Selected Chart", &TfrmFrames::PreviewSelectedChart);
  menu->addSeparator();
  add("actPrintSplitScreen", "Print Split Screen", &TfrmFrames::PrintSplitScreenCommand);
  add("actPreviewSplitScreen", "Preview Split Screen", &TfrmFrames::PreviewSplitScreen);
  button->setMenu(menu);
  connect(button, &QToolButton::clicked, first, &QAction::trigger);
  dxBarChart->addWidget(button);
}

void TfrmFrames::SetupChartPrinting(TCharter& Chart, int N) {
  Chart.OnPrint = [this, N](TCharter*) {
    SelectPanel(N);
    PrintSelectedChart();
  };
  Chart.OnPrintPreview = [this, N](TCharter*) {
    SelectPanel(N);
    PreviewSelectedChart();
  };
}

void TfrmFrames::PrintSelectedChart() {
  if (TCharter* chart = GetSelectedChart()) Reporting([chart] { PrintChartWithDialog(*chart); });
}

void TfrmFrames::PrintSelectedChartFromPreview() {
  if (TCharter* chart = GetSelectedChart()) PrintChartFromPreview(*chart);
}

void TfrmFrames::PreviewSelectedChart() {
  TCharter* chart = GetSelectedChart();
  if (!chart) return;
  if (ChartIsPrinting(*chart)) {
    MessageDlg(kChartBeingPrinted, mtInformation, {mbOK});
    return;
  }
  Reporting([this] {
    ExecutePrintPreview(
        this,
        [this] {
          // The chart is looked up afresh: the window may have changed it.
          if (TCharter* c = GetSelectedChart()) {
            TExtPrinterChartTarget target;
            PrintToPrinter(*c, target, kPreviewScalesFonts);
          }
        },
        [this] { PrintSelectedChartFromPreview(); });
  });
}

void TfrmFrames::PreviewSplitScreen() {
  if (SplitScreenPrinting_) {
    MessageDlg(kSplitScreenBeingPrinted, mtInformation, {mbOK});
    return;
  }
  Reporting([this] {
    ExecutePrintPreview(
        this, [this] { PrintSplitScreen(kPreviewScalesFonts); }, [this] { PrintSplitScreenFromPreview(); });
  });
}

void TfrmFrames::PrintSplitScreenFromPreview() {
  if (SplitScreenPrinting_) {
    MessageDlg(kSplitScreenBeingPrinted, mtInformation, {mbOK});
    return;
  }
  if (!platform::ChoosePrintFile(GetWindowTitle())) return;
  TBusyCursor busy;
  PrintSplitScreen(false);
}

void TfrmFrames::PrintSplitScreenCommand() {
  if (SplitScreenPrinting_) {
    MessageDlg(kSplitScreenBeingPrinted, mtInformation, {mbOK});
    return;
  }
  Reporting([this] {
    // Without a printer the split screen goes to a PDF file the user names.
    if (!platform::ChoosePrintFile(GetWindowTitle())) return;
    TBusyCursor busy;
    PrintSplitScreen(false);
  });
}

void TfrmFrames::PrintSplitScreen(bool Preview, IChartPrintTarget* Target) {
  TExtPrinterChartTarget programPrinter;
  IChartPrintTarget& target = Target ? *Target : programPrinter;
  // The document is ended and the mark cleared on every way out.
  struct TDocument {
    IChartPrintTarget& Target;
    bool& Printing;
    bool Open = false;
    ~TDocument() {
      if (Open) {
        try {
          Target.EndDoc();
        } catch (...) {
          // The failure that brought us here is the one to report.
        }
      }
      Printing = false;
    }
  } document{target, SplitScreenPrinting_};
  SplitScreenPrinting_ = true;
  target.SetTitle(ChartPrintApplicationTitle() + " Split Screen");
  target.BeginDoc();
  document.Open = true;

  const int pageWidth = target.PageWidth(), pageHeight = target.PageHeight();
  const double SX = static_cast<double>(pageWidth - 10) / std::max(1, Panels_->width());
  const double SY = static_cast<double>(pageHeight - 120) / std::max(1, Panels_->height());
  const double R = SX / SY;
  TCharter* last = nullptr;
  for (auto& [n, c] : Charts_) {
    if (!c.Control) continue;
    TCharter& chart = c.Control->Chart();
    const QPoint at = c.Control->mapTo(Panels_, QPoint(0, 0));
    int X = at.x() - 6, Y = at.y() - 6;
    if (X != 0) X -= 2;
    if (Y != 0) Y -= 2;
    mivo::PrintChart(chart, target, R0(X), R0(Y * SY / SX), R0(SX * chart.Width() - SX * R * 15),
                     R0(SY * chart.Height() - SY * R * 3), SX, Preview, false);
    last = &chart;
  }
  if (last) {
    IChartCanvas& canvas = target.Canvas();
    TChartFontPropertiesRecord font = last->CopyrightFont();
    if (Preview) font.Size = R0(font.Size * SX);
    canvas.SetBrush(clWhite, cbsClear);
    canvas.SetFont(font);
    const std::string footer =
        ChartPrintCopyright("Split Screen Printed by " + ChartPrintApplicationTitle(), Now());
    const int G = R0(3 * SX);
    const int H = R0(canvas.TextHeight("A") + 6 + 2 * SX);
    const int top = pageHeight + G - H;
    canvas.TextOut(G, top, footer);
    if (canvas.TextWidth(footer + "  " + last->URLString) < pageWidth)
      canvas.TextOut(pageWidth - G - canvas.TextWidth(last->URLString), top, last->URLString);
  }
}

}  // namespace mivo
