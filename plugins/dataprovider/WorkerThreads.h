#pragma once
// Request pools: a manager thread with a locked queue hands requests to the
// first idle of its worker threads; each worker owns one process that does
// the work. Waits are on condition variables, bounded by the manager's 100 ms
// and the workers' 200 ms polls, so a stop or new work is seen at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/MivoRemoteDataClasses.h"

namespace mivo::orvalis {

enum TProcessState : std::uint8_t { psDone = 0, psFailed = 1, psRetry = 2, psPartial = 3 };

// One unit of work's state. Retries counts over the process's whole life.
class TProcess {
public:
  virtual ~TProcess() = default;
  virtual void SetState(std::uint8_t S);
  virtual void AddRequest(std::unique_ptr<TRequest> Request) = 0;
  virtual void Run() = 0;
  // Requests the process holds; taken under Lock.
  virtual bool HasRequests() const = 0;
  // A held request of the symbol and kind (CallType, StartDate where >= 0).
  virtual bool HasMatching(const TSymbolRec& Symbol, std::uint8_t Kind, std::int32_t CallType,
                           std::int32_t StartDate) const = 0;

  std::atomic<std::uint8_t> State{psDone};
  std::uint8_t Retries = 0;
  std::uint8_t RetryLimit = 3;
  int StateChanges = 0;  // calls of OnStateChange
  std::function<void()> OnStateChange;
  // Guards the request list and the login copy against the main thread.
  mutable std::mutex Lock;
};

enum TWorkerState : std::uint8_t { wsIdle = 0, wsGiven = 1, wsBusy = 2 };

class TThreadPoolManager;

class TWorkerThread {
public:
  TWorkerThread(std::string Name, std::unique_ptr<TProcess> Process);
  ~TWorkerThread();  // stops and joins
  void Start();
  void Stop();  // asks the thread to end and wakes it
  void Join();
  bool Finished() const { return !Thread_.joinable() || Finished_; }
  void Wake();

  const std::string Name;
  std::unique_ptr<TProcess> Process;
  std::atomic<std::uint8_t> WorkerState{wsIdle};
  TThreadPoolManager* Manager = nullptr;

private:
  void Execute();
  std::thread Thread_;
  std::atomic<bool> Terminated_{false};
  std::atomic<bool> Finished_{false};
  std::mutex WaitLock_;
  std::condition_variable Wait_;
};

// The manager: hands up to BatchSize queued requests at a time to the first
// idle worker.
class TThreadPoolManager {
public:
  using TProcessFactory = std::function<std::unique_ptr<TProcess>(int Index)>;
  TThreadPoolManager(int Count, int BatchSize, const TProcessFactory& MakeProcess);
  ~TThreadPoolManager();

  void Start();  // the manager and its workers
  void Enqueue(std::unique_ptr<TRequest> Request);
  // A queued request (not yet taken by a worker) of the symbol with that ChainKind.
  bool IsQueued(const TSymbolRec& Symbol, std::uint16_t ChainKind) const;
  // A request a worker's process holds of the symbol and kind; CallType and
  // StartDate are compared where given (>= 0).
  bool IsInProgress(const TSymbolRec& Symbol, std::uint8_t Kind, std::int32_t CallType = -1,
                    std::int32_t StartDate = -1) const;
  std::size_t QueueCount() const;
  void Dispatch();
  // Asks manager and workers to end and wakes them; Join waits.
  void Terminate();
  void Join();
  bool Finished() const;
  void WorkerIdle();  // a worker went idle: dispatch now

  std::vector<std::unique_ptr<TWorkerThread>> Workers;
  const int BatchSize;
  std::int64_t BusyTime = 0;  // ms
  std::function<void(const std::string&)> OnError;

private:
  void Execute();
  mutable std::mutex QueueLock_;
  std::deque<std::unique_ptr<TRequest>> Queue_;
  std::condition_variable Wake_;
  bool Kick_ = false;
  std::atomic<bool> Terminated_{false};
  std::atomic<bool> Finished_{false};
  std::chrono::steady_clock::time_point BusySince_{};
  bool Busy_ = false;
  std::thread Thread_;
};

// Exchange and symbol without regard to case, same occurrence.
bool SameRequestSymbol(const TSymbolRec& A, const TSymbolRec& B);

}  // namespace mivo::orvalis
