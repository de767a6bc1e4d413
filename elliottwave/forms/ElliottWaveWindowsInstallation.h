#pragma once

namespace mivo {

// The Elliott-wave dialogs, and the scanner's wave counting through the
// Elliott Wave highlighter.
void InstallElliottWaveWindows();

}  // namespace mivo
