#pragma once
// The set-up windows joined to the program: the wizards and the data
// provider window by class name, the download run's symbol update, the
// start-up steps that show them, and what those windows ask of the frame.
namespace mivo {

void InstallSetupWindows();

}  // namespace mivo
