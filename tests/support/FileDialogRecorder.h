#pragma once
// Answers every open, save and folder dialog of a test and records what was asked.
#include <deque>
#include <string>
#include <vector>

#include "platform/qt/FileDialogs.h"

namespace mivo::test {

class FileDialogRecorder {
public:
  FileDialogRecorder() {
    previous_ = platform::SetFileDialogHandler([this](const platform::TFileDialogRequest& r) {
      shown.push_back(r);
      platform::TFileDialogAnswer a;
      if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
      }
      return a;  // cancelled when no answer is queued
    });
  }
  ~FileDialogRecorder() { platform::SetFileDialogHandler(previous_); }
  FileDialogRecorder(const FileDialogRecorder&) = delete;
  FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

  // Queues the files (or folder) the next dialog gives.
  void Answer(std::vector<std::string> files, int filterIndex = 1) {
    platform::TFileDialogAnswer a;
    a.accepted = true;
    a.files = std::move(files);
    a.filterIndex = filterIndex;
    answers.push_back(a);
  }
  void Cancel() { answers.push_back(platform::TFileDialogAnswer{}); }

  std::vector<platform::TFileDialogRequest> shown;
  std::deque<platform::TFileDialogAnswer> answers;

private:
  platform::TFileDialogHandler previous_;
};

}  // namespace mivo::test
