// Throughput of the worker queue, beside a plain mutex + deque + condition
// variable queue doing the same hand-over, and of string hash index lookups.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/InIndex.h"
#include "core/SleeplessWorker.h"

using namespace mivo;

namespace {

class TCountingWorker : public TSleeplessWorker {
public:
  ~TCountingWorker() override { Shutdown(); }
  std::atomic<long> processed{0};

protected:
  void ProcessElement() override { processed.fetch_add(1, std::memory_order_relaxed); }
};

// One producer hands items to one worker; the time includes the worker
// draining the queue.
void BM_QueueOneProducerOneWorker(benchmark::State& state) {
  const long batch = state.range(0);
  TCountingWorker worker;
  long expected = 0;
  for (auto _ : state) {
    for (long i = 0; i < batch; ++i) worker.AddWork(std::make_unique<TSLinkStringElement>());
    expected += batch;
    while (worker.processed.load(std::memory_order_relaxed) < expected) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_QueueOneProducerOneWorker)->Arg(10000)->UseRealTime();

// The reference: the textbook queue, one lock per push and per pop, with
// the same elements; a push wakes the worker only when it sleeps, as such
// queues are written when the hand-over matters.
class TPlainQueueWorker {
public:
  TPlainQueueWorker() : thread_([this] { Run(); }) {}
  ~TPlainQueueWorker() {
    {
      std::lock_guard guard(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void AddWork(std::unique_ptr<TSLinkElement> e) {
    bool wake = false;
    {
      std::lock_guard guard(mutex_);
      items_.push_back(std::move(e));
      std::swap(wake, sleeping_);
    }
    if (wake) wake_.notify_one();
  }
  std::atomic<long> processed{0};

private:
  void Run() {
    for (;;) {
      std::unique_ptr<TSLinkElement> e;
      {
        std::unique_lock guard(mutex_);
        while (!stop_ && items_.empty()) {
          sleeping_ = true;
          wake_.wait(guard);
        }
        sleeping_ = false;
        if (items_.empty()) return;
        e = std::move(items_.front());
        items_.pop_front();
      }
      processed.fetch_add(1, std::memory_order_relaxed);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<TSLinkElement>> items_;
  bool stop_ = false;
  bool sleeping_ = false;  // the worker waits for a notify
  std::thread thread_;
};

void BM_PlainQueueOneProducerOneWorker(benchmark::State& state) {
  const long batch = state.range(0);
  TPlainQueueWorker worker;
  long expected = 0;
  for (auto _ : state) {
    for (long i = 0; i < batch; ++i) worker.AddWork(std::make_unique<TSLinkStringElement>());
    expected += batch;
    while (worker.processed.load(std::memory_order_relaxed) < expected) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PlainQueueOneProducerOneWorker)->Arg(10000)->UseRealTime();

// Several producers at once into the same worker.
template <class Worker>
void QueueFourProducers(benchmark::State& state) {
  const long batch = state.range(0);
  Worker worker;
  long expected = 0;
  for (auto _ : state) {
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
      producers.emplace_back([&] {
        for (long i = 0; i < batch / 4; ++i) worker.AddWork(std::make_unique<TSLinkStringElement>());
      });
    for (auto& t : producers) t.join();
    expected += batch / 4 * 4;
    while (worker.processed.load(std::memory_order_relaxed) < expected) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * (batch / 4 * 4));
}
void BM_QueueFourProducersOneWorker(benchmark::State& state) { QueueFourProducers<TCountingWorker>(state); }
void BM_PlainQueueFourProducersOneWorker(benchmark::State& state) { QueueFourProducers<TPlainQueueWorker>(state); }
BENCHMARK(BM_QueueFourProducersOneWorker)->Arg(40000)->UseRealTime();
BENCHMARK(BM_PlainQueueFourProducersOneWorker)->Arg(40000)->UseRealTime();

struct TValue : IInterface {};

// Finds of existing keys in an index of the program's usual shape (10 bucket
// bits, unique keys) holding some thousands of entries.
void BM_HashIndexFind(benchmark::State& state) {
  const int keys = int(state.range(0));
  auto index = CoStringHashIndex::Create("BenchHash", false, 10);
  std::vector<std::string> names;
  for (int i = 0; i < keys; ++i) {
    names.push_back("BHP.AX;ASX;" + std::to_string(i));
    index->Put(names.back(), std::make_shared<TValue>());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(index->Find(names[i]));
    if (++i == names.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashIndexFind)->Arg(5000);

}  // namespace
