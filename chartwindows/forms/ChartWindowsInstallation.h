#pragma once

namespace mivo {

// The chart windows and split screens with their property dialogs (the chart
// engine only knows their hooks), and the symbol lookup and search dialogs.
void InstallChartWindows();

}  // namespace mivo
