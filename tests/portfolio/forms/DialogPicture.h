#pragma once
// Renders a window offscreen to a PNG kept for a person to look at.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace mivo::test {

inline void KeepWidgetPicture(QWidget& w, const std::string& name) {
  QApplication::processEvents();
  QImage image(w.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  w.render(&image);
  TempDir dir;
  const auto file = dir.Path() / name;
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
  KeepPicture(file, name);
}

}  // namespace mivo::test
