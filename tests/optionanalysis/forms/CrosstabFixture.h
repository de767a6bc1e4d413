#pragma once
// The quoted chain of the crosstab tests (tests/optionanalysis/CrosstabFixture.h)
// and pictures of the windows over it.
#include <QWidget>

#include <filesystem>
#include <string>

#include "tests/optionanalysis/CrosstabFixture.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// Renders a widget to a PNG kept for a person to look at.
inline void KeepWidgetPicture(QWidget& w, const std::string& name) {
  TempDir dir;
  const std::filesystem::path file = dir / name;
  w.grab().save(QString::fromStdString(file.string()));
  KeepPicture(file, name);
}

}  // namespace mivo::test
