#pragma once
// The one road from worker threads to the main thread: queued calls
// ("posted messages") and synchronised calls. The program binds the wake-up to
// its event loop; tests drain the queue by hand with ProcessPending.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace mivo {

class TMainThreadDispatcher {
public:
  static TMainThreadDispatcher& Instance();

  // The thread that counts as the main thread (the first caller of Instance by default).
  void SetMainThread(std::thread::id id);
  bool IsMainThread() const;

  // Called (from any thread) after a call was queued; the program uses it to
  // schedule ProcessPending on its event loop.
  void SetWakeUp(std::function<void()> wakeUp);

  // Queues a call for the main thread and returns at once.
  void Post(std::function<void()> call);
  // Runs the call on the main thread and waits for it; on the main thread it
  // runs at once. An exception thrown by the call is rethrown in the caller.
  void Synchronize(const std::function<void()>& call);

  // Runs every queued call (main thread only); returns how many ran.
  int ProcessPending();
  std::size_t PendingCount() const;

private:
  TMainThreadDispatcher();
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::function<void()> wakeUp_;
  std::thread::id mainThread_;
};

}  // namespace mivo
