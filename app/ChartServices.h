#pragma once

namespace mivo {

// What the chart windows ask of the fundamentals, the broker accounts and the
// scanner: company events, orders and fills, placing, amending and cancelling
// orders, and the scanner's copy of an indicator's defaults.
void InstallChartServices();

}  // namespace mivo
