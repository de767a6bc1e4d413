#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Atoms.h"
#include "core/SleeplessWorker.h"
#include "core/ThreadSafeDS.h"

using namespace mivo;

namespace {

std::atomic<int> gFreed{0};
std::atomic<int> gProcessedNever{0};

struct TCountedElement : TSLinkStringElement {
  explicit TCountedElement(std::string text) : TSLinkStringElement(std::move(text)) {}
  ~TCountedElement() override { ++gFreed; }
};

std::unique_ptr<TSLinkElement> Element(const std::string& text) { return std::make_unique<TCountedElement>(text); }

std::string TextOf(const std::unique_ptr<TSLinkElement>& e) {
  return e ? static_cast<TSLinkStringElement&>(*e).Text : "<nil>";
}

// Records the texts it processes; "fail" throws, "hold" waits until the
// worker is told to terminate.
class TRecordingWorker : public TSleeplessWorker {
public:
  ~TRecordingWorker() override { Shutdown(); }
  std::vector<std::string> seen;  // worker thread only until Shutdown
  std::atomic<int> processed{0};

protected:
  void ProcessElement() override {
    const std::string& text = static_cast<TSLinkStringElement&>(*CurrentElement).Text;
    if (text == "hold")
      while (!Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seen.push_back(text);
    if (text == "never") ++gProcessedNever;
    ++processed;
    if (text == "fail") throw std::runtime_error("failed step");
  }
};

bool WaitFor(const std::atomic<int>& counter, int value) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (counter.load() < value) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace

TEST(IntAtom, StartsAtZeroAndCounts) {
  TIntAtom atom;
  EXPECT_TRUE(atom.Equals(0));
  EXPECT_EQ(atom.Add(5), 5);
  EXPECT_EQ(atom.Subtract(2), 3);
  atom.SetValue(-7);
  EXPECT_EQ(atom.GetValue(), -7);
}

TEST(ThreadSafeSFIFO, FirstInFirstOut) {
  TThreadSafeSFIFO queue;
  EXPECT_EQ(queue.Pop(), nullptr);
  EXPECT_EQ(queue.GetCount(), 0);
  std::vector<int> counts;
  for (const char* t : {"a", "b", "c"}) {
    queue.Push(Element(t));
    counts.push_back(queue.GetCount());
  }
  std::string order;
  for (int i = 0; i < 3; ++i) {
    auto e = queue.Pop();
    EXPECT_EQ(e->Next, nullptr);
    order += TextOf(e);
    counts.push_back(queue.GetCount());
  }
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 2, 1, 0}));
  EXPECT_EQ(queue.Pop(), nullptr);
  // Emptied by pops, the queue takes new elements from scratch.
  queue.Push(Element("d"));
  EXPECT_EQ(TextOf(queue.Pop()), "d");
}

// A push reports an empty queue exactly when a sleeping consumer must be woken.
TEST(ThreadSafeSFIFO, PushTellsWhenTheQueueWasEmpty) {
  TThreadSafeSFIFO queue;
  EXPECT_TRUE(queue.Push(Element("a")));
  EXPECT_FALSE(queue.Push(Element("b")));
  EXPECT_EQ(TextOf(queue.Pop()), "a");
  // One element still waits behind the consumer's taken chain.
  EXPECT_FALSE(queue.Push(Element("c")));
  EXPECT_EQ(TextOf(queue.Pop()), "b");
  EXPECT_EQ(TextOf(queue.Pop()), "c");
  EXPECT_TRUE(queue.Push(Element("d")));
  queue.Clear();
  EXPECT_TRUE(queue.Push(Element("e")));
  EXPECT_FALSE(queue.Push(nullptr));
  EXPECT_EQ(queue.GetCount(), 1);
}

TEST(ThreadSafeSFIFO, ClearFreesAndLeavesAUsableQueue) {
  gFreed = 0;
  {
    TThreadSafeSFIFO queue;
    for (int i = 0; i < 4; ++i) queue.Push(Element("x"));
    queue.Clear();
    EXPECT_EQ(gFreed.load(), 4);
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(queue.Pop(), nullptr);
    queue.Push(Element("y"));
    queue.Push(Element("z"));
    EXPECT_EQ(TextOf(queue.Pop()), "y");
  }
  EXPECT_EQ(gFreed.load(), 6);  // what was still queued went with the queue
}

TEST(SleeplessWorker, ProcessesInOrderAndSurvivesAFailedStep) {
  TRecordingWorker worker;
  for (const char* t : {"one", "fail", "three"}) worker.AddWork(Element(t));
  ASSERT_TRUE(WaitFor(worker.processed, 3));
  worker.Shutdown();
  EXPECT_EQ(worker.seen, (std::vector<std::string>{"one", "fail", "three"}));
}

TEST(SleeplessWorker, DestroyFreesQueuedElementsUnprocessed) {
  gFreed = 0;
  gProcessedNever = 0;
  auto worker = std::make_unique<TRecordingWorker>();
  worker->AddWork(Element("hold"));
  worker->AddWork(Element("never"));
  worker->AddWork(Element("never"));
  std::thread destroyer([&] { worker.reset(); });
  destroyer.join();
  EXPECT_EQ(gFreed.load(), 3);
  EXPECT_EQ(gProcessedNever.load(), 0);
}

TEST(SleeplessWorker, NeverResumedWorkerEndsCleanly) {
  gFreed = 0;
  {
    TRecordingWorker worker;
    worker.Queue().Push(Element("queued"));
  }
  EXPECT_EQ(gFreed.load(), 1);
}
