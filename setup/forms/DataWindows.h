#pragma once
// The price-data editor and the data wizards, joined to the main frame.
namespace mivo {
void RegisterDataWindows();
}  // namespace mivo
