#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/Exception.h"
#include "base/MainThreadDispatcher.h"

using namespace mivo;

TEST(MainThreadDispatcher, PostedCallsRunInOrderOnDrain) {
  auto& d = TMainThreadDispatcher::Instance();
  d.SetMainThread(std::this_thread::get_id());
  std::vector<int> seen;
  std::thread worker([&] {
    for (int i = 0; i < 5; ++i) d.Post([&seen, i] { seen.push_back(i); });
  });
  worker.join();
  EXPECT_EQ(d.ProcessPending(), 5);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(MainThreadDispatcher, SynchronizeWaitsAndRethrows) {
  auto& d = TMainThreadDispatcher::Instance();
  d.SetMainThread(std::this_thread::get_id());
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> threw{false};
  std::thread worker([&] {
    d.Synchronize([&] { ranOnMain = d.IsMainThread(); });
    try {
      d.Synchronize([] { throw Exception("boom"); });
    } catch (const Exception& e) {
      threw = e.Message() == "boom";
    }
  });
  while (!threw) {
    d.ProcessPending();
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_TRUE(ranOnMain);
}
