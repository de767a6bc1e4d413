#pragma once
// A worker thread with its own queue: it takes elements one at a time, hands
// each to ProcessElement and sleeps while the queue is empty. AddWork wakes
// it; a wake-up that arrives between the worker's emptiness test and its
// going to sleep is kept, so no element waits for a further AddWork.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "core/Elements.h"
#include "core/ThreadSafeDS.h"

namespace mivo {

class TSleeplessWorker {
public:
  // The thread starts suspended: nothing runs before the first AddWork or Resume.
  TSleeplessWorker();
  // Owner is the object the subclass works for (not owned); Name is not kept.
  TSleeplessWorker(void* Owner, std::string_view Name);
  // Shutdown. Must not run on the worker's own thread.
  virtual ~TSleeplessWorker();
  // Deleting a worker stops its thread before any destructor runs, so the
  // thread never reaches a subclass that is half gone, whatever the subclass
  // declares. A worker held by value stops in the base destructor: an element
  // the thread takes after the subclass part has gone goes to the base's
  // ProcessElement, which drops it, so the worker never calls a pure virtual.
  // That is still too late when ProcessElement uses subclass members: such a
  // subclass calls Shutdown in its own destructor.
  void operator delete(TSleeplessWorker* worker, std::destroying_delete_t);
  static void* operator new(std::size_t size) { return ::operator new(size); }
  // Frees a worker whose construction threw (the deletion above takes every
  // delete of a constructed worker).
  static void operator delete(void* storage) { ::operator delete(storage); }
  TSleeplessWorker(const TSleeplessWorker&) = delete;
  TSleeplessWorker& operator=(const TSleeplessWorker&) = delete;

  // Queues the element and resumes the thread when the queue held nothing
  // else (an element pushed straight into Queue() wakes nobody).
  void AddWork(std::unique_ptr<TSLinkElement> element);

  // Requests termination, resumes the thread, waits for it to end and frees
  // the elements never processed. Idempotent. A subclass whose
  // ProcessElement uses its own members calls it first in its destructor,
  // while those members still exist.
  void Shutdown();

  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }
  void Resume();

  void* Owner() const { return owner_; }
  TThreadSafeSFIFO& Queue() { return queue_; }

protected:
  // The loop: pop, process unless terminating, free; sleep when empty.
  virtual void Execute();
  // The work for CurrentElement; an exception from it is swallowed. Every
  // worker overrides it; the base's drops the element, and is only reached
  // while a worker held by value is being destroyed.
  virtual void ProcessElement();
  // Sleeps until the next Resume (at once when one came since the last sleep).
  void Suspend();

  // The element being processed, owned while processed; worker thread only.
  std::unique_ptr<TSLinkElement> CurrentElement;

private:
  void Run();

  void* owner_ = nullptr;
  TThreadSafeSFIFO queue_;
  std::atomic<bool> terminated_{false};
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool started_ = false;
  bool resumePending_ = false;
  std::mutex shutdownMutex_;
  std::thread thread_;
};

// A named holder of one worker.
class TSleeplessWorkerContainer {
public:
  explicit TSleeplessWorkerContainer(std::string name) : Name(std::move(name)) {}

  std::string Name;
  std::unique_ptr<TSleeplessWorker> Worker;
};

}  // namespace mivo
