#pragma once
// Answers every message box and input box of a test and records what was shown.
#include <deque>
#include <vector>

#include "base/Dialogs.h"

namespace mivo::test {

class DialogRecorder {
public:
  DialogRecorder() {
    previous_ = SetDialogHandler([this](const TDialogRequest& r) {
      shown.push_back(r);
      if (answers.empty()) {
        TDialogAnswer a;
        a.modalResult = ModalResultOf(r.defaultButton);
        a.value = r.defaultValue;
        return a;
      }
      TDialogAnswer a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  ~DialogRecorder() { SetDialogHandler(previous_); }
  DialogRecorder(const DialogRecorder&) = delete;
  DialogRecorder& operator=(const DialogRecorder&) = delete;

  // Queues the answer of the next dialog.
  void Answer(int modalResult, std::string value = std::string()) {
    answers.push_back(TDialogAnswer{modalResult, std::move(value)});
  }

  std::vector<TDialogRequest> shown;
  std::deque<TDialogAnswer> answers;

private:
  TDialogHandler previous_;
};

}  // namespace mivo::test
