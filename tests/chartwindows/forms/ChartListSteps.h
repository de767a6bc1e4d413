#pragma once
// The real chart window for tests that open a chart from another window
// with a list of securities, what the chart shows (its security and the
// newest bar on screen) and a step with the spacer's next and previous
// buttons, as the user clicks them.
#include <QApplication>
#include <QToolButton>

#include <string>

#include "base/Formatting.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"

namespace mivo::test {

// Registers the chart window as "Chart"; charts open without asking for updates.
inline void InstallChartWindow() {
  InstallChartTextMeasure();
  RegisterChartSeries();
  KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
  RegisterChartWindow();
}
inline void RemoveChartWindow() { TGlobalForms::UnregisterWindowClass("Chart"); }

// The chart window opened last, or nullptr.
inline TfrmChart* NewestChart(TfrmMain& Frame) {
  for (auto it = Frame.OpenWindows.rbegin(); it != Frame.OpenWindows.rend(); ++it)
    if (auto* chart = dynamic_cast<TfrmChart*>((*it)->Form)) return chart;
  return nullptr;
}

inline int ChartWindowCount(TfrmMain& Frame) {
  int n = 0;
  for (const auto& w : Frame.OpenWindows) n += dynamic_cast<TfrmChart*>(w->Form) != nullptr;
  return n;
}

// "BHP 2026-03-10 #0": the chart's security, the date of the newest bar on
// screen and the list entry the window is at.
inline std::string ChartShows(TfrmChart* Chart) {
  if (!Chart) return "(no chart)";
  TSeries* main = Chart->Frame()->MainSeries();
  if (!main) return "(empty)";
  return main->Symbol + " " + FormatDateTime("yyyy-mm-dd", Chart->Frame()->Chart().RightDate()) + " #" +
         std::to_string(Chart->ChartList().ItemIndex);
}

// The spacer's next (Step > 0) or previous button, clicked.
inline void StepChart(TfrmChart* Chart, int Step) {
  TChartSpacer* spacer = Chart->Frame()->Spacer();
  spacer->Button(Step > 0 ? btNextChart : btPrevChart)->click();
  QApplication::processEvents();
}

}  // namespace mivo::test
