#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "broking/BrokerObjects.h"
#include "broking/ThreadPool.h"
#include "tests/support/EventLoop.h"

using namespace mivo;
using namespace mivo::broking;
using namespace std::chrono_literals;

namespace {

struct State : TBrokerAsyncState {
  explicit State(bool* freed = nullptr) : TBrokerAsyncState(nullptr, nullptr, "Test"), freed_(freed) {}
  ~State() override {
    if (freed_) *freed_ = true;
  }
  bool* freed_;
};

// Runs the main thread's queued calls until `done` or a generous limit.
bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = test::kUntilLimit) {
  if (!test::Until(done, limit, test::kDispatcher)) return false;
  test::Drain(test::kDispatcher, 1);
  return true;
}

class ThreadPoolTest : public ::testing::Test {
protected:
  void SetUp() override {
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    TMainThreadDispatcher::Instance().ProcessPending();
  }
};

}  // namespace

TEST_F(ThreadPoolTest, RequestsRunOneAfterAnotherAndCompleteInQueueOrder) {
  TThreadPool pool(1, "Acct");
  EXPECT_EQ(pool.Thread(0).Name(), "Acct_0");
  std::mutex lock;
  std::vector<std::string> log;  // written on the pool thread and the main thread, under the lock
  auto note = [&](std::string s) {
    std::lock_guard<std::mutex> g(lock);
    log.push_back(std::move(s));
  };
  std::vector<int> completed;
  State a, b;
  const int idA = pool.Add(&a, [&](TBrokerAsyncState*, TPoolThread&) {
    note("a begins");
    std::this_thread::sleep_for(30ms);
    note("a ends");
  }, [&](TBrokerAsyncState* s) { completed.push_back(s == &a ? 1 : 0); });
  const int idB = pool.Add(&b, [&](TBrokerAsyncState*, TPoolThread&) { note("b begins"); },
                           [&](TBrokerAsyncState* s) { completed.push_back(s == &b ? 2 : 0); });
  EXPECT_EQ(idA, 1);
  EXPECT_EQ(idB, 2);
  ASSERT_TRUE(Pump([&] { return completed.size() == 2; }));
  EXPECT_EQ(completed, (std::vector<int>{1, 2}));
  std::lock_guard<std::mutex> g(lock);
  EXPECT_EQ(log, (std::vector<std::string>{"a begins", "a ends", "b begins"}));
  EXPECT_EQ(pool.PendingCount(), 0);
}

TEST_F(ThreadPoolTest, APushRacingTheThreadsSleepIsNeverMissed) {
  TThreadPool pool(1, "Race");
  for (int round = 0; round < 300; ++round) {
    bool done = false;
    State s;
    pool.Add(&s, [](TBrokerAsyncState*, TPoolThread&) {}, [&](TBrokerAsyncState*) { done = true; });
    // No later Add comes to rescue a lost wake-up: the one request must finish.
    ASSERT_TRUE(Pump([&] { return done; }, 5s)) << "round " << round;
    if (round % 3 == 0) std::this_thread::yield();
  }
}

TEST_F(ThreadPoolTest, ARaisingStepCompletesAsFailed) {
  TThreadPool pool(1, "Fail");
  State s;
  bool completed = false;
  pool.Add(&s, [](TBrokerAsyncState*, TPoolThread&) { throw std::runtime_error("broker went away"); },
           [&](TBrokerAsyncState* st) {
             completed = true;
             EXPECT_TRUE(st->FError);
             EXPECT_EQ(st->FErrorMessage, "broker went away");
           });
  ASSERT_TRUE(Pump([&] { return completed; }));
  // A raising completion step is swallowed and its element still freed.
  State t;
  bool ran = false;
  pool.Add(&t, nullptr, [&](TBrokerAsyncState*) {
    ran = true;
    throw std::runtime_error("window gone");
  });
  ASSERT_TRUE(Pump([&] { return ran; }));
  EXPECT_EQ(pool.PendingCount(), 0);
}

TEST_F(ThreadPoolTest, DestroyFreesAQueuedElementOnceWithoutCompletingIt) {
  bool stateFreed = false;
  auto* queued = new State(&stateFreed);
  bool queuedRan = false, queuedCompleted = false;
  std::atomic<bool> firstStarted{false};
  State first;
  {
    TThreadPool pool(1, "Close");
    pool.Add(&first, [&](TBrokerAsyncState*, TPoolThread& t) {
      firstStarted = true;
      t.WaitForStop(5000);  // a polling broker call: the stop ends it early
    }, nullptr);
    pool.Add(queued, [&](TBrokerAsyncState*, TPoolThread&) { queuedRan = true; },
             [&](TBrokerAsyncState*) { queuedCompleted = true; });
    while (!firstStarted) std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(queuedRan);
  EXPECT_FALSE(queuedCompleted);
  EXPECT_FALSE(stateFreed);  // the pool never owns the state
  delete queued;
  // A completion posted before the pool went is dropped, not run on a dead pool.
  TMainThreadDispatcher::Instance().ProcessPending();
}

TEST_F(ThreadPoolTest, AStepBlockedAtShutdownEndsByItsTimeOutAndIsNeverKilled) {
  std::atomic<bool> started{false}, finishedNormally{false};
  State s;
  std::mutex m;
  std::condition_variable never;
  const auto t0 = std::chrono::steady_clock::now();
  {
    TThreadPool pool(1, "Slow");
    pool.Add(&s, [&](TBrokerAsyncState*, TPoolThread&) {
      started = true;
      std::unique_lock<std::mutex> g(m);
      never.wait_for(g, 400ms);  // the call's own time-out, deaf to the stop
      finishedNormally = true;
    }, nullptr);
    while (!started) std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(finishedNormally);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 390ms);
}

TEST_F(ThreadPoolTest, SynchronizeRunsOnTheMainThreadAndAClosingPoolDoesNotDeadlock) {
  std::thread::id ranOn;
  bool completed = false;
  std::atomic<bool> entered{false}, aborted{false}, called{false};
  {
    TThreadPool pool(1, "Sync");
    State s;
    pool.Add(&s, [&](TBrokerAsyncState*, TPoolThread& t) {
      pool.Synchronize(t, [&] { ranOn = std::this_thread::get_id(); });
    }, [&](TBrokerAsyncState*) { completed = true; });
    ASSERT_TRUE(Pump([&] { return completed; }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // A thread waiting in Synchronize while the pool closes: the wait ends,
    // the call is not run, the step sees EAbort.
    State w;
    pool.Add(&w, [&](TBrokerAsyncState*, TPoolThread& t) {
      entered = true;
      try {
        pool.Synchronize(t, [&] { called = true; });
      } catch (const EAbort&) {
        aborted = true;
      }
    }, nullptr);
    while (!entered) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    // leaving the scope destroys the pool on the main thread
  }
  EXPECT_TRUE(aborted);
  EXPECT_FALSE(called);
}
