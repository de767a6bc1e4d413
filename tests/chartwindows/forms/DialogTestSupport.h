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
#include <vector>

#include "core/Dialogs.h"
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

template <typename T>
T* Find(QWidget* Parent, const char* Name) {
  T* w = Parent->findChild<T*>(Name);
  EXPECT_NE(w, nullptr) << Name;
  return w;
}

}  // namespace mivo::test
