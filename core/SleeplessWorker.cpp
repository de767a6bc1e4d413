#include "core/SleeplessWorker.h"

namespace mivo {

TSleeplessWorker::TSleeplessWorker() : thread_([this] { Run(); }) {}

TSleeplessWorker::TSleeplessWorker(void* Owner, std::string_view) : owner_(Owner), thread_([this] { Run(); }) {}

TSleeplessWorker::~TSleeplessWorker() {
  Shutdown();
  owner_ = nullptr;
}

void TSleeplessWorker::operator delete(TSleeplessWorker* worker, std::destroying_delete_t) {
  worker->Shutdown();
  void* storage = dynamic_cast<void*>(worker);
  worker->~TSleeplessWorker();
  ::operator delete(storage);
}

void TSleeplessWorker::AddWork(std::unique_ptr<TSLinkElement> element) {
  // Only a push into an empty queue can find the thread asleep or about to
  // sleep; behind any other element the thread is bound to pop again.
  if (queue_.Push(std::move(element))) Resume();
}

void TSleeplessWorker::Resume() {
  {
    std::lock_guard guard(wakeMutex_);
    started_ = true;
    resumePending_ = true;
  }
  wake_.notify_one();
}

void TSleeplessWorker::Suspend() {
  std::unique_lock guard(wakeMutex_);
  wake_.wait(guard, [this] { return resumePending_; });
  resumePending_ = false;
}

void TSleeplessWorker::Shutdown() {
  std::lock_guard guard(shutdownMutex_);
  if (!thread_.joinable()) return;
  Terminate();
  Resume();
  if (thread_.get_id() == std::this_thread::get_id()) {
    // Called from the worker itself: it cannot wait for itself to end.
    thread_.detach();
    return;
  }
  thread_.join();
  queue_.Clear();
}

void TSleeplessWorker::ProcessElement() {}

void TSleeplessWorker::Run() {
  {
    // Created suspended: wait for the first resume.
    std::unique_lock guard(wakeMutex_);
    wake_.wait(guard, [this] { return started_; });
  }
  Execute();
}

void TSleeplessWorker::Execute() {
  while (!Terminated()) {
    CurrentElement = queue_.Pop();
    if (CurrentElement) {
      if (!Terminated()) {
        try {
          ProcessElement();
        } catch (...) {
          // A failed element is dropped; the worker goes on with the next.
        }
      }
      CurrentElement.reset();
    } else if (!Terminated()) {
      Suspend();
    }
  }
  queue_.Clear();
}

}  // namespace mivo
