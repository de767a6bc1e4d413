#pragma once
// A private registry hive per test, the message-box hook answering from a
// queue, and a way to act on the next modal dialog.
#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Dialogs.h"
#include "core/ExtRegistry.h"

namespace mivo::test {

class DialogFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The messages shown, and the answers given to confirmations (Yes by default).
  std::vector<std::string> Messages;
  std::deque<int> Answers;
  std::filesystem::path Folder;
  // A reader of the test hive at an absolute key; false when missing.
  bool Open(TExtRegistry& Registry, const std::string& Key);
};

// Runs Action on the next modal dialog that shows (once the event loop runs).
void OnNextModal(std::function<void(QDialog*)> Action);
void Click(QWidget* Parent, const char* Name);

// Fails the test over a missing control, closes the modal dialog it was looked
// for in (so the test goes on instead of waiting on it) and hands back a hidden
// stand-in, so that driving the control does not crash.
void MissingControl(QWidget* Parent, const char* Name);

template <typename T>
T* Find(QWidget* Parent, const char* Name) {
  if (!Parent) {
    ADD_FAILURE() << "no window to find " << Name << " in";
    return nullptr;
  }
  T* w = Parent->findChild<T*>(Name);
  if (w) return w;
  MissingControl(Parent, Name);
  if constexpr (std::is_constructible_v<T, QWidget*>) {
    auto* standIn = new T(Parent);
    standIn->hide();
    return standIn;
  } else {
    return nullptr;
  }
}

// Types the code into the symbol lookup frame of Dialog and, when given, picks
// the exchange from its list.
void ChooseSecurity(QWidget* Dialog, const std::string& Symbol, const std::string& Exchange = {});

}  // namespace mivo::test
