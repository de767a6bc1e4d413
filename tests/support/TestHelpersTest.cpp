// The waits and the seam guards every test leans on: a wait that ends too
// soon or never, or a seam left replaced after a failed assertion, breaks
// tests far from the one at fault.
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "base/MainThreadDispatcher.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

using namespace std::chrono_literals;

std::function<std::string()> gSeam;
std::function<std::string()> SetSeam(std::function<std::string()> seam) { return std::exchange(gSeam, std::move(seam)); }

// As a failed ASSERT does: the body returns before its last lines.
void ReplaceAndFail(bool useSetter) {
  if (useSetter) {
    TSetterGuard guard(SetSeam, [] { return std::string("test"); });
    EXPECT_EQ(gSeam(), "test");
    EXPECT_EQ(guard.Saved()(), "program");
    return;
  }
  TSeamGuard guard(gSeam, [] { return std::string("test"); });
  EXPECT_EQ(gSeam(), "test");
  EXPECT_EQ(guard.Saved()(), "program");
}

TEST(SeamGuard, TheProgramsSeamIsBackHoweverTheScopeEnds) {
  for (bool useSetter : {false, true}) {
    SCOPED_TRACE(useSetter ? "setter" : "assigned");
    gSeam = [] { return std::string("program"); };
    ReplaceAndFail(useSetter);
    ASSERT_TRUE(gSeam);
    EXPECT_EQ(gSeam(), "program");
  }
  // Put back early, the steps after it see the program's; the guard's end
  // leaves what they set.
  {
    TSeamGuard guard(gSeam, [] { return std::string("test"); });
    guard.Restore();
    EXPECT_EQ(gSeam(), "program");
    gSeam = [] { return std::string("later"); };
  }
  EXPECT_EQ(gSeam(), "later");
  gSeam = nullptr;
}

TEST(EventLoop, UntilServesWhatItIsToldAndEndsAtItsLimit) {
  TMainThreadDispatcher& dispatcher = TMainThreadDispatcher::Instance();
  // A posted call and a Qt timer each end the wait they were served in.
  bool posted = false;
  dispatcher.Post([&] { posted = true; });
  EXPECT_TRUE(Until([&] { return posted; }, kUntilLimit, kDispatcher));
  bool fired = false;
  QTimer::singleShot(20, qApp, [&] { fired = true; });
  EXPECT_TRUE(Until([&] { return fired; }, kUntilLimit, kQtEvents));
  // Served only Qt's events, the dispatcher's call waits for its own round.
  posted = false;
  dispatcher.Post([&] { posted = true; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Until([&] { return posted; }, 100ms, kQtEvents));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_EQ(Drain(kDispatcher, 1), 1);
  EXPECT_TRUE(posted);
}

TEST(EventLoop, DrainWithDeferredDeletesFreesClosedObjects) {
  QPointer<QObject> gone = new QObject;
  gone->deleteLater();
  Drain(kQtEvents | kDeferredDeletes);
  EXPECT_TRUE(gone.isNull());
}

}  // namespace
}  // namespace mivo::test
