// Producers, consumers and a sleeping worker at once; also run under
// ThreadSanitizer, which reports data races and lock-order inversions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/InIndex.h"
#include "core/SleeplessWorker.h"
#include "core/ThreadSafeDS.h"

using namespace mivo;

namespace {

struct TWorkItem : TSLinkElement {
  TWorkItem(int p, int s) : producer(p), sequence(s) {}
  int producer;
  int sequence;
};

bool WaitUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Checks that each producer's items arrive once, in push order.
class TOrderWorker : public TSleeplessWorker {
public:
  explicit TOrderWorker(int producers) : done(producers), next_(producers) {}
  ~TOrderWorker() override { Shutdown(); }

  std::atomic<int> total{0};
  std::atomic<int> outOfOrder{0};
  std::vector<std::atomic<int>> done;

protected:
  void ProcessElement() override {
    auto& item = static_cast<TWorkItem&>(*CurrentElement);
    if (item.sequence != next_[item.producer]) ++outOfOrder;
    next_[item.producer] = item.sequence + 1;
    done[item.producer].store(item.sequence + 1);
    ++total;
  }

private:
  std::vector<int> next_;  // worker thread only
};

}  // namespace

TEST(ThreadsStress, OneProducerPingPongLosesNoWakeUp) {
  // Each item waits for the worker to go back to sleep first, so a lost
  // wake-up leaves the item unprocessed and the wait times out.
  TOrderWorker worker(1);
  for (int i = 0; i < 2000; ++i) {
    worker.AddWork(std::make_unique<TWorkItem>(0, i));
    ASSERT_TRUE(WaitUntil([&] { return worker.done[0].load() == i + 1; })) << "item " << i << " never processed";
  }
  EXPECT_EQ(worker.outOfOrder.load(), 0);
}

TEST(ThreadsStress, SeveralProducersOneSleepingWorker) {
  constexpr int kProducers = 4;
  constexpr int kItems = 5000;
  TOrderWorker worker(kProducers);
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&worker, p] {
      for (int i = 0; i < kItems; ++i) {
        worker.AddWork(std::make_unique<TWorkItem>(p, i));
        // Now and then let the worker drain the queue and fall asleep.
        if (i % 64 == 63)
          WaitUntil([&] { return worker.done[p].load() == i + 1; });
      }
    });
  }
  for (auto& t : producers) t.join();
  ASSERT_TRUE(WaitUntil([&] { return worker.total.load() == kProducers * kItems; }))
      << "processed " << worker.total.load();
  EXPECT_EQ(worker.outOfOrder.load(), 0);
  EXPECT_EQ(worker.Queue().GetCount(), 0);
}

TEST(ThreadsStress, ProducersAndConsumersShareAQueue) {
  constexpr int kProducers = 3;
  constexpr int kConsumers = 2;
  constexpr int kItems = 5000;
  TThreadSafeSFIFO queue;
  std::vector<std::atomic<int>> seen(kProducers * kItems);
  for (auto& s : seen) s = 0;
  std::atomic<int> popped{0};
  std::atomic<int> outOfOrder{0};
  std::atomic<bool> producing{true};

  std::vector<std::thread> threads;
  for (int c = 0; c < kConsumers; ++c) {
    threads.emplace_back([&] {
      std::vector<int> last(kProducers, -1);
      while (producing.load() || queue.GetCount() > 0) {
        auto e = queue.Pop();
        if (!e) {
          std::this_thread::yield();
          continue;
        }
        auto& item = static_cast<TWorkItem&>(*e);
        if (item.sequence <= last[item.producer]) ++outOfOrder;
        last[item.producer] = item.sequence;
        ++seen[item.producer * kItems + item.sequence];
        ++popped;
      }
    });
  }
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < kItems; ++i) queue.Push(std::make_unique<TWorkItem>(p, i));
    });
  for (auto& t : producers) t.join();
  producing = false;
  for (auto& t : threads) t.join();

  EXPECT_EQ(popped.load(), kProducers * kItems);
  EXPECT_EQ(outOfOrder.load(), 0);
  int wrong = 0;
  for (auto& s : seen) wrong += s.load() != 1;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(queue.GetCount(), 0);
  EXPECT_EQ(queue.Pop(), nullptr);
}

TEST(ThreadsStress, ClearRacesWithPushAndPop) {
  // Clear takes both side locks; mixed with pushes and pops it must neither
  // deadlock nor leave the queue inconsistent.
  TThreadSafeSFIFO queue;
  std::atomic<bool> running{true};
  std::thread producer([&] {
    for (int i = 0; i < 20000; ++i) queue.Push(std::make_unique<TWorkItem>(0, i));
    running = false;
  });
  std::thread consumer([&] {
    while (running.load()) queue.Pop();
  });
  std::thread clearer([&] {
    while (running.load()) {
      queue.Clear();
      std::this_thread::yield();
    }
  });
  producer.join();
  consumer.join();
  clearer.join();
  int count = queue.GetCount();
  int left = 0;
  while (queue.Pop()) ++left;
  EXPECT_EQ(left, count);
  EXPECT_EQ(queue.GetCount(), 0);
  queue.Push(std::make_unique<TWorkItem>(0, 1));
  EXPECT_EQ(queue.GetCount(), 1);
}

namespace {
struct TValue : IInterface {
  explicit TValue(int v) : value(v) {}
  int value;
};
}  // namespace

TEST(ThreadsStress, HashIndexStaysConsistent) {
  constexpr int kThreads = 6;
  constexpr int kKeys = 800;
  auto index = CoStringHashIndex::Create("StressHash", false, 10);
  std::atomic<int> winners{0};
  std::atomic<int> badFinds{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kKeys; ++i) {
        // Keys of this thread only: what it put, it finds.
        std::string own = "t" + std::to_string(t) + ":" + std::to_string(i);
        auto v = std::make_shared<TValue>(i);
        index->Put(own, v);
        if (index->Find(own) != v) ++badFinds;
        // Shared keys: exactly one thread adds each.
        if (!index->FindOrAdd("shared" + std::to_string(i), std::make_shared<TValue>(t))) ++winners;
        if (i % 2) index->Remove(own);
        if (i % 100 == 0) index->GetAll();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(badFinds.load(), 0);
  EXPECT_EQ(winners.load(), kKeys);
  int expected = kThreads * kKeys / 2 + kKeys;
  EXPECT_EQ(index->GetCount(), expected);
  EXPECT_EQ(index->GetAll()->GetCount(), expected);
}

TEST(ThreadsStress, HashIndexCountSurvivesConcurrentClear) {
  auto index = CoStringHashIndex::Create("ClearHash", true, 6);
  std::atomic<bool> running{true};
  std::vector<std::thread> adders;
  for (int t = 0; t < 3; ++t)
    adders.emplace_back([&, t] {
      for (int i = 0; i < 3000; ++i) index->Put("k" + std::to_string((i * 7 + t) % 500), nullptr);
    });
  std::thread clearer([&] {
    while (running.load()) {
      index->Clear();
      std::this_thread::yield();
    }
  });
  for (auto& a : adders) a.join();
  running = false;
  clearer.join();
  EXPECT_EQ(index->GetCount(), index->GetAll()->GetCount());
}
