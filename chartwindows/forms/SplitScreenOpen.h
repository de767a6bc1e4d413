#pragma once
// Opening split-screen windows from the main frame's commands, without the
// layout types (the frame names its own split steps).
#include <array>
#include <vector>

#include "core/SymbolListUnit.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

class TfrmFrames;
class TVKTSecurity;

// Registers the split-screen window as the "Split Screen" window class.
void RegisterSplitScreenWindow();
// Opens a split-screen window in the form mode (1 chart training) split by
// the steps, each (split type, split window, new window size in percent);
// a valid symbol is the one to train on (TfrmFrames::SetTrainingSymbol).
TfrmFrames* OpenSplitScreenWindow(int FormMode, const std::vector<std::array<int, 3>>& Steps,
                                  const TSymbolRec& Symbol = TSymbolRec(), TVKTSecurity* Security = nullptr);
// The main frame's split-screen hook: the chart-training window.
void OpenFrameSplitScreen(IMainFrame& Frame, const std::vector<TSplitStep>& Steps, const TSymbolRec& Symbol,
                          TVKTSecurity* Security);

}  // namespace mivo
