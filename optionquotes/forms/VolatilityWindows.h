#pragma once
// The volatility windows the main frame opens ("Volatility", "Volatility
// Skew", "Option Volatility") and the custom download dialog of the shell.
#include <string>

namespace mivo {

class TFrameSymbolLookup;
struct TSymbolRec;

void RegisterVolatilityWindows();

// Where the windows keep "FormSettings.dat": the main frame's program folder.
std::string VolatilityFormSettingsFolder();
// On show: the last used symbol into the lookup frame when "LoadMRUSymbol"
// is on and the window shows none yet.
void ShowLastUsedSymbol(TFrameSymbolLookup* Lookup, const TSymbolRec& Shown);

}  // namespace mivo
