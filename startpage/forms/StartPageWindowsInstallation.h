#pragma once

namespace mivo {

// The news and calendar windows (and the ticker's news collection), the
// panel start page ("Tandrel Start Page") with its panels and the desktop
// start page ("MivoDesk Start Page"), the default after start-up.
void InstallStartPageWindows();

}  // namespace mivo
