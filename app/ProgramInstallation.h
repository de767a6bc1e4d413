#pragma once

namespace mivo {

// Connects every window, service and hook of the program, once; the program's main calls it before its start-up.
void InstallProgram();

}  // namespace mivo
