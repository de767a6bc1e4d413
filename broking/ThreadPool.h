#pragma once
// An account's worker threads: requests run on a pool thread in queue order
// and complete on the main thread. A stopping pool waits for a running call
// to end (broker calls carry their own time-outs); no thread is ever killed.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Elements.h"
#include "core/ThreadSafeDS.h"

namespace mivo::broking {

class TBrokerAsyncState;
class TPoolThread;

using TPoolExecute = std::function<void(TBrokerAsyncState* state, TPoolThread& thread)>;
using TPoolComplete = std::function<void(TBrokerAsyncState* state)>;

class TPoolElement : public TSLinkElement {
public:
  std::int32_t FId = 0;
  TPoolExecute FOnExecute;
  TPoolComplete FOnComplete;
  TBrokerAsyncState* FState = nullptr;  // not owned: the completion step frees it
};

// Shared between the pool and its threads.
struct TPoolSignal {
  std::mutex Lock;
  std::condition_variable Wake;
  bool Work = false;   // set by Add after a push; cleared by the thread before it drains
  bool Stop = false;
};

class TPoolThread {
public:
  TPoolThread(std::string name, TThreadSafeSFIFO& queue, std::shared_ptr<TPoolSignal> signal,
              std::function<void(std::int32_t)> posted);
  ~TPoolThread();  // stops and waits for the thread; see TThreadPool
  TPoolThread(const TPoolThread&) = delete;
  TPoolThread& operator=(const TPoolThread&) = delete;

  const std::string& Name() const { return FName; }
  std::thread::id Id() const { return FThread.get_id(); }
  bool StopRequested() const;
  // Sleeps up to `milliseconds`; true when a stop came first. For broker calls
  // that poll, so a stopping pool ends them early.
  bool WaitForStop(std::uint32_t milliseconds) const;

  void Start();
  void RequestStop();
  bool Finished() const { return FFinished.load(); }

private:
  void Execute();

  std::string FName;
  TThreadSafeSFIFO& FQueue;
  std::shared_ptr<TPoolSignal> FSignal;
  std::function<void(std::int32_t)> FPosted;
  std::atomic<bool> FFinished{false};
  std::thread FThread;
};

class TThreadPool {
public:
  TThreadPool(int threadCount, const std::string& name);
  ~TThreadPool();
  TThreadPool(const TThreadPool&) = delete;
  TThreadPool& operator=(const TThreadPool&) = delete;

  // Queues a request (main thread); answers its id, the first being 1. An
  // execute step that raises leaves the message and the error flag in the
  // state, and the request completes as failed.
  std::int32_t Add(TBrokerAsyncState* state, TPoolExecute execute, TPoolComplete complete);
  // Runs `call` on the main thread while the pool thread waits; raises EAbort
  // without running it once the pool is stopping.
  void Synchronize(TPoolThread& thread, const std::function<void()>& call);

  int ThreadCount() const { return FThreadCount; }
  const TPoolThread& Thread(int index) const { return *FThreads.at(static_cast<std::size_t>(index)); }
  int PendingCount() const { return static_cast<int>(FPending.size()); }

private:
  void Completed(std::int32_t id);  // main thread

  std::int32_t FNextId = 0;
  TThreadSafeSFIFO FQueue;
  int FThreadCount = 0;
  std::vector<std::unique_ptr<TPoolThread>> FThreads;
  std::shared_ptr<TPoolSignal> FSignal;
  std::shared_ptr<std::atomic<bool>> FAlive;  // completions posted after the pool went are dropped
  std::vector<TPoolElement*> FPending;        // owned; queued or running or awaiting completion
};

}  // namespace mivo::broking
