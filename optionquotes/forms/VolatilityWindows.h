#pragma once
// The volatility windows the main frame opens ("Volatility", "Volatility
// Skew", "Option Volatility") and the custom download dialog of the shell.
namespace mivo {

void RegisterVolatilityWindows();

}  // namespace mivo
