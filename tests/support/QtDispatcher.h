#pragma once
// Work posted to the main-thread dispatcher runs from the Qt event loop of
// the calling (main) thread, as the program's start-up arranges.
#include <QCoreApplication>
#include <QMetaObject>

#include <thread>

#include "base/MainThreadDispatcher.h"

namespace mivo::test {

inline void RunDispatcherOnQtLoop() {
  TMainThreadDispatcher& dispatcher = TMainThreadDispatcher::Instance();
  dispatcher.SetMainThread(std::this_thread::get_id());
  dispatcher.SetWakeUp([] {
    QMetaObject::invokeMethod(qApp, [] { TMainThreadDispatcher::Instance().ProcessPending(); }, Qt::QueuedConnection);
  });
}

}  // namespace mivo::test
