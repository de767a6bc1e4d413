#pragma once
// Serving the main thread while a test waits: Qt's events, the work posted to
// the main-thread dispatcher and the widgets closed with deleteLater, for a
// few rounds (Drain), until a condition holds (Until) or for a while
// (ServeFor). The limits only end a hang: a loaded machine makes a test
// slower, never wrong.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <chrono>
#include <functional>
#include <thread>

#include "base/MainThreadDispatcher.h"

namespace mivo::test {

// What a round serves (or them together).
enum Served : unsigned {
  kQtEvents = 1u << 0,
  kDispatcher = 1u << 1,
  kDeferredDeletes = 1u << 2,
};
inline constexpr unsigned kQtAndDispatcher = kQtEvents | kDispatcher;

// How long Until waits unless told.
inline constexpr std::chrono::milliseconds kUntilLimit{20000};

// One round; the dispatcher's work first, as its wake-up posts it to Qt.
// The number of dispatched calls it ran.
inline int ServeOnce(unsigned what = kQtAndDispatcher, int maxMs = 20) {
  int ran = 0;
  if (what & kDispatcher) ran = TMainThreadDispatcher::Instance().ProcessPending();
  if (what & kQtEvents) {
    if (maxMs > 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
    else
      QCoreApplication::processEvents();
  }
  if (what & kDeferredDeletes) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ran;
}

// A few rounds at once, without waiting: what a click, a show or a close
// posted has run. The number of dispatched calls they ran.
inline int Drain(unsigned what = kQtEvents, int rounds = 5) {
  int ran = 0;
  for (int i = 0; i < rounds; ++i) ran += ServeOnce(what, 0);
  return ran;
}

// Rounds until done() holds or the limit passes; whether it holds.
inline bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = kUntilLimit,
                  unsigned what = kQtAndDispatcher) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    ServeOnce(what);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Rounds for a while: what must not happen has had its chance.
inline void ServeFor(std::chrono::milliseconds span, unsigned what = kQtAndDispatcher) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    ServeOnce(what);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace mivo::test
