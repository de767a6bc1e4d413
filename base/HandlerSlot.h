#pragma once
// A replaceable handler (the Qt layer's window, a test's answerer) that any
// thread may read while another installs a new one. Header only, std only,
// so every library level may use it.
#include <mutex>
#include <utility>

namespace mivo {

template <class F>
class THandlerSlot {
public:
  // Installs `handler` and gives back the one it replaces.
  F Set(F handler) {
    std::lock_guard lock(mutex_);
    F old = std::move(handler_);
    handler_ = std::move(handler);
    return old;
  }
  // A copy, so that the caller runs it without the lock held.
  F Get() const {
    std::lock_guard lock(mutex_);
    return handler_;
  }

private:
  mutable std::mutex mutex_;
  F handler_;
};

}  // namespace mivo
