#pragma once

namespace mivo {

// The market scanner and pre-computed scans windows, and every criterion
// kind beside the built-in ones: the ABC points, candlestick and Gartley
// patterns, the fundamental criteria and the Elliott-wave criterion, each
// with its forms, at the scanner's registration step.
void InstallScannerWindows();

}  // namespace mivo
