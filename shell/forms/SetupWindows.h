#pragma once
// The set-up windows joined to the program: the wizards and the data
// provider window by class name, the download run's symbol update, the
// start-up steps that show them, the default database's wait window, and
// what those windows ask of the frame.
#include <string>

namespace mivo {

void InstallSetupWindows();
// The modal "Display Strings" dialog (caption, text), made and freed per call.
void ShowDisplayStrings(const std::string& Caption, const std::string& Text);

}  // namespace mivo
