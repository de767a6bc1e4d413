#pragma once
// Runs the main thread's events and posted completions until a condition
// holds or the limit passes.
#include <QCoreApplication>

#include <chrono>
#include <thread>

#include "base/MainThreadDispatcher.h"

namespace mivo::test {

template <class P> bool PumpEvents(P done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    QCoreApplication::processEvents();
    TMainThreadDispatcher::Instance().ProcessPending();
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace mivo::test
