#pragma once
// Opens the option scanner the way the user does: "New Trade Scanner" of
// the main bar's Scanners button; the newest scanner window, or nullptr.
// Also the main frame the scanner tests share.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "optionquotes/forms/OptionScannerForm.h"
#include "shell/forms/MainForm.h"

namespace mivo::test {

// The main frame the scanner tests open windows in, the scanner registered.
inline std::unique_ptr<TfrmMain> ScannerFrame(const std::string& Folder) {
  RegisterOptionScannerWindow();
  auto frame = std::make_unique<TfrmMain>(Folder);
  frame->resize(1200, 860);
  frame->show();
  frame->setEnabled(true);
  return frame;
}
inline void CloseScannerFrame(std::unique_ptr<TfrmMain>& Frame) {
  Frame.reset();
  TGlobalForms::UnregisterWindowClass("Trade Finder");
}

inline TfrmOptionScanner* NewestScannerWindow(TfrmMain& frame) {
  for (auto it = frame.OpenWindows.rbegin(); it != frame.OpenWindows.rend(); ++it)
    if (auto* w = dynamic_cast<TfrmOptionScanner*>((*it)->Form)) return w;
  return nullptr;
}

inline TfrmOptionScanner* OpenNewTradeScanner(TfrmMain& frame) {
  auto* menu = frame.findChild<QMenu*>("btnScannersMenu");
  EXPECT_NE(menu, nullptr);
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (a->objectName() == "mitmNewTradeScanner") a->trigger();
  QApplication::processEvents();
  return NewestScannerWindow(frame);
}

}  // namespace mivo::test
