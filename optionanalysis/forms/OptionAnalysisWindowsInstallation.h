#pragma once

namespace mivo {

// "Positions" (New Position, Open Position and the portfolio interface's
// openers) and "New Strategy Analysis".
void InstallOptionAnalysisWindows();

}  // namespace mivo
