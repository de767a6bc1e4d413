#pragma once
// The price-data editor and the data wizards, joined to the main frame.
#include <string>

namespace mivo {
void RegisterDataWindows();
// The program's title in their texts: the product title, else the application's name.
std::string DataWindowsTitle();
}  // namespace mivo
