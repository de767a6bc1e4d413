#include "base/MainThreadDispatcher.h"

#include <exception>
#include <memory>

namespace mivo {

TMainThreadDispatcher& TMainThreadDispatcher::Instance() {
  static TMainThreadDispatcher instance;
  return instance;
}

TMainThreadDispatcher::TMainThreadDispatcher() : mainThread_(std::this_thread::get_id()) {}

void TMainThreadDispatcher::SetMainThread(std::thread::id id) {
  std::lock_guard lock(mutex_);
  mainThread_ = id;
}

bool TMainThreadDispatcher::IsMainThread() const {
  std::lock_guard lock(mutex_);
  return std::this_thread::get_id() == mainThread_;
}

void TMainThreadDispatcher::SetWakeUp(std::function<void()> wakeUp) {
  std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
}

void TMainThreadDispatcher::Post(std::function<void()> call) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(call));
    wake = wakeUp_;
  }
  if (wake) wake();
}

void TMainThreadDispatcher::Synchronize(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  struct State {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
  };
  auto state = std::make_shared<State>();
  Post([state, &call] {
    try {
      call();
    } catch (...) {
      state->error = std::current_exception();
    }
    std::lock_guard lock(state->m);
    state->done = true;
    state->cv.notify_all();
  });
  std::unique_lock lock(state->m);
  state->cv.wait(lock, [&] { return state->done; });
  if (state->error) std::rethrow_exception(state->error);
}

int TMainThreadDispatcher::ProcessPending() {
  int count = 0;
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) break;
      call = std::move(queue_.front());
      queue_.pop_front();
    }
    call();
    ++count;
  }
  return count;
}

std::size_t TMainThreadDispatcher::PendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace mivo
