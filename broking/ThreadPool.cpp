#include "broking/ThreadPool.h"

#include <chrono>

#include "base/Exception.h"
#include "base/MainThreadDispatcher.h"
#include "broking/BrokerBase.h"
#include "broking/BrokerObjects.h"

namespace mivo::broking {

namespace {
void PoolTrace(const std::string& text) {
  if (BrokerTraceEnabled()) WriteTraceLine(text);
}
}  // namespace

TPoolThread::TPoolThread(std::string name, TThreadSafeSFIFO& queue, std::shared_ptr<TPoolSignal> signal,
                         std::function<void(std::int32_t)> posted)
    : FName(std::move(name)), FQueue(queue), FSignal(std::move(signal)), FPosted(std::move(posted)) {}

void TPoolThread::Start() { FThread = std::thread([this] { Execute(); }); }

bool TPoolThread::StopRequested() const {
  std::lock_guard<std::mutex> g(FSignal->Lock);
  return FSignal->Stop;
}

bool TPoolThread::WaitForStop(std::uint32_t milliseconds) const {
  std::unique_lock<std::mutex> g(FSignal->Lock);
  return FSignal->Wake.wait_for(g, std::chrono::milliseconds(milliseconds), [&] { return FSignal->Stop; });
}

void TPoolThread::RequestStop() {
  {
    std::lock_guard<std::mutex> g(FSignal->Lock);
    FSignal->Stop = true;
  }
  FSignal->Wake.notify_all();
}

void TPoolThread::Execute() {
  for (;;) {
    {
      // Work is raised under the lock after every push, so a push that races
      // this sleep is seen either here or by the drain below.
      std::unique_lock<std::mutex> g(FSignal->Lock);
      FSignal->Wake.wait(g, [&] { return FSignal->Work || FSignal->Stop; });
      if (FSignal->Stop) break;
      FSignal->Work = false;
    }
    while (!StopRequested()) {
      std::unique_ptr<TSLinkElement> taken = FQueue.Pop();
      if (!taken) break;
      auto* element = static_cast<TPoolElement*>(taken.release());  // owned by the pool's pending list
      if (element->FOnExecute) {
        try {
          element->FOnExecute(element->FState, *this);
        } catch (const std::exception& e) {
          if (element->FState) element->FState->SetFailed(e.what());
        } catch (...) {
          if (element->FState) element->FState->SetFailed("Unknown Error");
        }
      }
      FPosted(element->FId);
    }
  }
  FFinished = true;
}

TPoolThread::~TPoolThread() {
  PoolTrace("->TPoolThread.Destroy");
  RequestStop();
  PoolTrace("TPoolThread.Destroy: Before WaitFor");
  if (FThread.joinable()) {
    // Keep running calls sent to the main thread, so a pool thread waiting in
    // Synchronize can finish; a broker call in progress ends by its time-out.
    auto& dispatcher = TMainThreadDispatcher::Instance();
    const bool onMain = dispatcher.IsMainThread();
    const std::uint32_t started = TickCount();
    bool told = false;
    while (!FFinished) {
      if (onMain) dispatcher.ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (!told && TicksSince(started) > 3000) {
        PoolTrace("TPoolThread.Destroy: WaitFor timeout - waiting for the running call to end");
        told = true;
      }
    }
    FThread.join();
  }
  PoolTrace("TPoolThread.Destroy: After WaitFor");
  PoolTrace("<-TPoolThread.Destroy");
}

TThreadPool::TThreadPool(int threadCount, const std::string& name)
    : FThreadCount(threadCount), FSignal(std::make_shared<TPoolSignal>()),
      FAlive(std::make_shared<std::atomic<bool>>(true)) {
  std::weak_ptr<std::atomic<bool>> alive = FAlive;
  auto posted = [this, alive](std::int32_t id) {
    TMainThreadDispatcher::Instance().Post([this, alive, id] {
      auto a = alive.lock();
      if (a && *a) Completed(id);
    });
  };
  for (int i = 0; i < threadCount; ++i)
    FThreads.push_back(std::make_unique<TPoolThread>(name + "_" + std::to_string(i), FQueue, FSignal, posted));
  for (auto& t : FThreads) t->Start();
}

std::int32_t TThreadPool::Add(TBrokerAsyncState* state, TPoolExecute execute, TPoolComplete complete) {
  if (FNextId == -1) FNextId = 0;
  FNextId = static_cast<std::int32_t>(static_cast<std::uint32_t>(FNextId) + 1u);
  auto element = std::make_unique<TPoolElement>();
  element->FId = FNextId;
  element->FOnExecute = std::move(execute);
  element->FOnComplete = std::move(complete);
  element->FState = state;
  FPending.push_back(element.get());
  FQueue.Push(std::move(element));
  {
    std::lock_guard<std::mutex> g(FSignal->Lock);
    FSignal->Work = true;
  }
  FSignal->Wake.notify_all();
  return FNextId;
}

void TThreadPool::Synchronize(TPoolThread& thread, const std::function<void()>& call) {
  if (thread.StopRequested()) throw EAbort("The account is closing");
  // The wait ends when the call has run or when the pool stops, whichever
  // comes first: the pool may be destroyed from inside the call itself (a
  // login dialog's event loop), so nothing here may outlive the wait.
  struct TShared {
    std::function<void()> call;
    bool done = false;
    bool ran = false;
    std::exception_ptr error;
  };
  auto shared = std::make_shared<TShared>();
  shared->call = call;
  std::weak_ptr<std::atomic<bool>> alive = FAlive;
  auto signal = FSignal;
  TMainThreadDispatcher::Instance().Post([shared, alive, signal] {
    auto a = alive.lock();
    if (a && *a) {
      shared->ran = true;
      try {
        shared->call();
      } catch (...) {
        shared->error = std::current_exception();
      }
    }
    {
      std::lock_guard<std::mutex> g(signal->Lock);
      shared->done = true;
    }
    signal->Wake.notify_all();
  });
  std::unique_lock<std::mutex> g(FSignal->Lock);
  FSignal->Wake.wait(g, [&] { return shared->done || FSignal->Stop; });
  if (!shared->done || !shared->ran) throw EAbort("The account is closing");
  g.unlock();
  if (shared->error) std::rethrow_exception(shared->error);
}

void TThreadPool::Completed(std::int32_t id) {
  for (auto it = FPending.rbegin(); it != FPending.rend(); ++it) {
    if ((*it)->FId != id) continue;
    TPoolElement* element = *it;
    FPending.erase(std::next(it).base());
    try {
      if (element->FOnComplete) element->FOnComplete(element->FState);
    } catch (...) {
      // a failing completion step still frees its element
    }
    delete element;
    return;
  }
}

TThreadPool::~TThreadPool() {
  PoolTrace("-> TThreadPool.Destroy");
  *FAlive = false;
  for (auto& t : FThreads) t->RequestStop();
  for (auto it = FThreads.rbegin(); it != FThreads.rend(); ++it) {
    PoolTrace("TThreadPool.Destroy: Destroying Pool Thread \"" + (*it)->Name() + "\"");
    it->reset();
  }
  FThreads.clear();
  // Queued elements are also pending: take them out of the queue unfreed,
  // then free every pending element once, without completing it.
  while (auto e = FQueue.Pop()) e.release();
  for (TPoolElement* element : FPending) delete element;
  FPending.clear();
  PoolTrace("<- TThreadPool.Destroy");
}

}  // namespace mivo::broking
