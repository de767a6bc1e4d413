#pragma once
// Opening split-screen windows from the main frame's commands, without the
// layout types (the frame names its own split steps).
#include <array>
#include <vector>

namespace mivo {

class TfrmFrames;

// Registers the split-screen window as the "Split Screen" window class.
void RegisterSplitScreenWindow();
// Opens a split-screen window in the form mode (1 chart training) split by
// the steps, each (split type, split window, new window size in percent).
TfrmFrames* OpenSplitScreenWindow(int FormMode, const std::vector<std::array<int, 3>>& Steps);

}  // namespace mivo
