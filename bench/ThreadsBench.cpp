// Throughput of the worker queue and of string hash index lookups.
#include <benchmark/benchmark.h>

#include <atomic>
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
