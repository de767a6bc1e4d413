#pragma once

namespace mivo {

// The printed reports ("Portfolio Reports" opens them), alerts, the trading
// diary and the trading plans with their reports.
void InstallReportWindows();

}  // namespace mivo
