#pragma once

namespace mivo {

// The research tools the frame's commands open: the Gann and square
// calculators, FX, inter-market and inter-economy analysis, the warrant
// scanner, the rate and volatility dialogs, futures chains and research.
void InstallResearchWindows();

}  // namespace mivo
