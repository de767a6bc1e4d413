#pragma once
// Renders a window to a PNG kept under MIVO_PICTURES_DIR (when set).
#include <QWidget>

#include <string>

#include "tests/support/TestSupport.h"

namespace mivo::test {

inline void KeepWindowPicture(QWidget* Window, const std::string& Name) {
  TempDir dir;
  const auto file = dir.Path() / Name;
  Window->grab().save(QString::fromStdString(file.string()));
  KeepPicture(file, Name);
}

}  // namespace mivo::test
