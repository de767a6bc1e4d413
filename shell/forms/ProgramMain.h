#pragma once
// The program's entry: one copy per user, the upgrade hand-off, the style
// controller and the main window, the data modules, and the splash that
// carries the start-up on while the message loop runs.
#include <functional>

namespace mivo {

// The data modules of the database layer, made by the entry (main first,
// then symbols) and freed when the program ends; empty members do nothing.
struct TDataModuleFactories {
  std::function<void()> CreateMain;
  std::function<void()> CreateSymbols;
  std::function<void()> FreeAll;
};
TDataModuleFactories& DataModuleFactories();

// Creates the data modules, each guarded on its own. On an error shows
// "Error during Database Initialisation. Application will now Terminate.\r
// Error : <message>.", closes the single-instance lock and answers false:
// the caller ends the process at once.
bool CreateDataModules();

// Runs the program; the exit code.
int RunMivoDesk(int argc, char** argv);

}  // namespace mivo
