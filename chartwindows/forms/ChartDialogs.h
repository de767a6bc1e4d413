#pragma once
// Installs the chart property dialogs into the chart engine's hooks.
namespace mivo {
void InstallChartDialogs();
}
