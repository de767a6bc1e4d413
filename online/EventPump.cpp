#include "online/EventPump.h"

#include <exception>
#include <future>
#include <thread>

#include "base/MainThreadDispatcher.h"

namespace mivo {

namespace {
TEventPump::THandler& Handler() {
  static TEventPump::THandler handler;
  return handler;
}
thread_local bool gPumping = false;

struct TPumpGuard {
  TPumpGuard() { gPumping = true; }
  ~TPumpGuard() { gPumping = false; }
};
}  // namespace

TEventPump::THandler TEventPump::SetHandler(THandler NewHandler) {
  THandler previous = std::move(Handler());
  Handler() = std::move(NewHandler);
  return previous;
}

bool TEventPump::Pumping() { return gPumping; }

bool TEventPump::ProcessEvents() {
  if (gPumping) return false;
  TPumpGuard guard;
  if (Handler()) Handler()();
  TMainThreadDispatcher& dispatcher = TMainThreadDispatcher::Instance();
  if (dispatcher.IsMainThread()) dispatcher.ProcessPending();
  return true;
}

bool TEventPump::WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit) {
  const auto end = std::chrono::steady_clock::now() + Limit;
  for (;;) {
    if (Done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    ProcessEvents();
    if (Done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void TEventPump::Wait(std::chrono::milliseconds Time) {
  const auto end = std::chrono::steady_clock::now() + Time;
  do {
    ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

void TEventPump::RunBeside(const std::function<void()>& Work) {
  std::packaged_task<void()> task(Work);
  std::future<void> done = task.get_future();
  std::thread worker(std::move(task));
  WaitUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            std::chrono::hours(24 * 365));
  worker.join();
  done.get();
}

}  // namespace mivo
