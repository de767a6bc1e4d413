#pragma once
// The fundamental windows a test opened in its main frame, and forgetting the
// detail window's classes afterwards.
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"

namespace mivo::test {

// A main frame of the test's program folder, shown and enabled as at start.
inline std::unique_ptr<TfrmMain> ShownMainFrame(const std::string& ProgramFolder, int Width = 1280,
                                                int Height = 860) {
  auto frame = std::make_unique<TfrmMain>(ProgramFolder + "/");
  frame->resize(Width, Height);
  frame->show();
  frame->setEnabled(true);
  return frame;
}

// The frame's open windows of one class, in opening order.
template <class T>
std::vector<T*> OpenWindowsOf(const TfrmMain& Frame) {
  std::vector<T*> out;
  for (const auto& info : Frame.OpenWindows)
    if (auto* w = dynamic_cast<T*>(info->Form)) out.push_back(w);
  return out;
}

template <class T>
T* OpenWindowOf(const TfrmMain& Frame) {
  const auto open = OpenWindowsOf<T>(Frame);
  return open.empty() ? nullptr : open.back();
}

// The class "Fundamental" and its page commands' dialogs.
inline void UnregisterFundamentalDetail() {
  TGlobalForms::UnregisterWindowClass(TfrmFundamentalDetail::kClassCaption);
  for (int page = 0; page < TfrmFundamentalDetail::kPageCount; ++page)
    UnregisterDialogClass("TfrmFundamentalPage:" + std::to_string(page));
}

}  // namespace mivo::test
