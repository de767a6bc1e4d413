#include "plugins/dataprovider/WorkerThreads.h"

#include "base/Exception.h"
#include "base/Formatting.h"

namespace mivo::orvalis {

using namespace std::chrono_literals;

bool SameRequestSymbol(const TSymbolRec& A, const TSymbolRec& B) {
  return SameText(A.Exchange, B.Exchange) && SameText(A.Symbol, B.Symbol) && A.Occurrence == B.Occurrence;
}

void TProcess::SetState(std::uint8_t S) {
  switch (S) {
    case psDone:
    case psPartial:
      State = S;
      ++StateChanges;
      if (OnStateChange) OnStateChange();
      break;
    case psRetry:
      if (Retries < RetryLimit) {
        State = psRetry;
        ++Retries;
      } else {
        State = psFailed;
      }
      break;
    default: State = S; break;
  }
}

// --- worker ---------------------------------------------------------------------

TWorkerThread::TWorkerThread(std::string name, std::unique_ptr<TProcess> process)
    : Name(std::move(name)), Process(std::move(process)) {}

TWorkerThread::~TWorkerThread() {
  Stop();
  Join();
}

void TWorkerThread::Start() {
  if (!Thread_.joinable()) Thread_ = std::thread([this] { Execute(); });
}

void TWorkerThread::Stop() {
  Terminated_ = true;
  Wake();
}

void TWorkerThread::Wake() {
  std::lock_guard lock(WaitLock_);
  Wait_.notify_all();
}

void TWorkerThread::Join() {
  if (Thread_.joinable()) Thread_.join();
}

void TWorkerThread::Execute() {
  // Only a finished run makes the worker idle: the manager may have handed it
  // work before this thread first ran.
  while (!Terminated_) {
    if (WorkerState == wsBusy && Process) {
      for (;;) {
        try {
          Process->Run();
        } catch (...) {
          // A process reports its own failures; nothing may end the worker.
        }
        // A retry runs again only while requests are left; an empty process idles.
        const std::uint8_t s = Process->State;
        if ((s == psRetry || s == psPartial) && Process->HasRequests() && !Terminated_) continue;
        break;
      }
      WorkerState = wsIdle;
      if (Manager) Manager->WorkerIdle();
      continue;
    }
    std::unique_lock lock(WaitLock_);
    Wait_.wait_for(lock, 200ms, [&] { return Terminated_ || WorkerState == wsBusy; });
  }
  Finished_ = true;
}

// --- manager --------------------------------------------------------------------

TThreadPoolManager::TThreadPoolManager(int Count, int batchSize, const TProcessFactory& MakeProcess)
    : BatchSize(batchSize) {
  for (int i = 0; i < Count; ++i) {
    Workers.push_back(std::make_unique<TWorkerThread>("Thread " + std::to_string(i + 1), MakeProcess(i)));
    Workers.back()->Manager = this;
  }
}

TThreadPoolManager::~TThreadPoolManager() {
  Terminate();
  Join();
  Workers.clear();
}

void TThreadPoolManager::Start() {
  for (auto& w : Workers) w->Start();
  if (!Thread_.joinable()) Thread_ = std::thread([this] { Execute(); });
}

void TThreadPoolManager::Enqueue(std::unique_ptr<TRequest> Request) {
  std::lock_guard lock(QueueLock_);
  // Picked up by the next 100 ms poll, so requests made together go out in one batch.
  Queue_.push_back(std::move(Request));
}

void TThreadPoolManager::WorkerIdle() {
  std::lock_guard lock(QueueLock_);
  if (Queue_.empty()) return;
  Kick_ = true;
  Wake_.notify_all();
}

bool TThreadPoolManager::IsQueued(const TSymbolRec& Symbol, std::uint16_t ChainKind) const {
  std::lock_guard lock(QueueLock_);
  for (const auto& r : Queue_)
    if (r->ChainKind == ChainKind && SameRequestSymbol(r->Symbol, Symbol)) return true;
  return false;
}

std::size_t TThreadPoolManager::QueueCount() const {
  std::lock_guard lock(QueueLock_);
  return Queue_.size();
}

void TThreadPoolManager::Dispatch() {
  std::unique_lock lock(QueueLock_);
  if (Queue_.empty()) {
    if (Busy_) {
      BusyTime += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - BusySince_)
                      .count();
      Busy_ = false;
    }
    return;
  }
  for (auto& w : Workers) {
    if (Queue_.empty()) break;
    if (w->WorkerState != wsIdle) continue;
    if (!Busy_) {
      Busy_ = true;
      BusySince_ = std::chrono::steady_clock::now();
    }
    w->WorkerState = wsGiven;
    for (int i = 0; i < BatchSize && !Queue_.empty(); ++i) {
      std::unique_ptr<TRequest> r = std::move(Queue_.front());
      Queue_.pop_front();
      w->Process->AddRequest(std::move(r));
    }
    w->WorkerState = wsBusy;
    w->Wake();
  }
}

bool TThreadPoolManager::IsInProgress(const TSymbolRec& Symbol, std::uint8_t Kind, std::int32_t CallType,
                                      std::int32_t StartDate) const {
  // Each process's list is read under its own lock.
  for (const auto& w : Workers) {
    auto* p = w->Process.get();
    if (!p) continue;
    if (p->HasMatching(Symbol, Kind, CallType, StartDate)) return true;
  }
  return false;
}

void TThreadPoolManager::Terminate() {
  Terminated_ = true;
  {
    std::lock_guard lock(QueueLock_);
    Wake_.notify_all();
  }
  for (auto& w : Workers) w->Stop();
}

void TThreadPoolManager::Join() {
  if (Thread_.joinable()) Thread_.join();
  for (auto& w : Workers) w->Join();
}

bool TThreadPoolManager::Finished() const {
  if (Thread_.joinable() && !Finished_) return false;
  for (const auto& w : Workers)
    if (!w->Finished()) return false;
  return true;
}

void TThreadPoolManager::Execute() {
  while (!Terminated_) {
    {
      std::unique_lock lock(QueueLock_);
      Wake_.wait_for(lock, 100ms, [&] { return Terminated_ || Kick_; });
      Kick_ = false;
    }
    if (Terminated_) break;
    try {
      Dispatch();
    } catch (const std::exception& e) {
      if (OnError) OnError(std::string("Exception in ThreadPoolManager: TRequestThreadPoolManager Exception: ") + e.what());
    }
  }
  Finished_ = true;
}

}  // namespace mivo::orvalis
