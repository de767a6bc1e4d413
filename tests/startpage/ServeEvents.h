#pragma once
// Waits of the start-page tests that keep the dispatcher and Qt's events
// served while workers answer.
#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <functional>
#include <thread>

#include "base/MainThreadDispatcher.h"

namespace mivo::test {

// With DeferredDeletes, closed windows go too.
inline void ServeOnce(bool DeferredDeletes = false) {
  TMainThreadDispatcher::Instance().ProcessPending();
  QCoreApplication::processEvents();
  if (DeferredDeletes) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
// Until the test holds or 20 s pass.
inline bool ServeUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    ServeOnce();
  }
  return true;
}
// For a while (what must not happen has had its chance).
inline void ServeFor(int ms, bool DeferredDeletes = false) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) ServeOnce(DeferredDeletes);
}

}  // namespace mivo::test
