#pragma once
// A main frame over the price-data fixture with the data windows
// registered, as the program has them; picture and click helpers.
#include <QApplication>
#include <QPushButton>

#include <memory>
#include <string>

#include "setup/forms/DataWindows.h"
#include "shell/forms/MainForm.h"
#include "tests/setup/SetupWindowTestSupport.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {

class DataWindowsFixture : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    RegisterDataWindows();
  }
  void TearDown() override {
    frame.reset();
    PriceDataFixture::TearDown();
  }
  // The frame, made once the test's data is in place.
  void OpenFrame() {
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(900, 600);
    frame->show();
    frame->setEnabled(true);
  }
  // The frame's open window of the kind, if any.
  template <class T>
  T* Open() const {
    for (const auto& info : frame->OpenWindows)
      if (auto* w = dynamic_cast<T*>(info->Form)) return w;
    return nullptr;
  }
  static void Click(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  static void Picture(QWidget* w, const std::string& name) {
    QApplication::processEvents();
    KeepWindowPicture(*w, name);
  }
  std::unique_ptr<TfrmMain> frame;
};

}  // namespace mivo::test
