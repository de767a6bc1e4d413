#pragma once
// Opens the option scanner the way the user does: "New Trade Scanner" of
// the main bar's Scanners button; the newest scanner window, or nullptr.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include "optionquotes/forms/OptionScannerForm.h"
#include "shell/forms/MainForm.h"

namespace mivo::test {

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
