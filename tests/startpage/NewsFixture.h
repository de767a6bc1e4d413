#pragma once
// The clients' surroundings: a main database naming the loopback news server
// as the demand server, the remote-action log recorded, the login set, and
// a wait that serves the dispatcher.
#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "database/MainDataModule.h"
#include "online/MivoThread.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/NewsTestServer.h"

namespace mivo::test {

class NewsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    SetMainProgramFolder(dir.Path());
    TMainDatabase::FreeSingletons();
    oldMain_ = MainDatabase;
    mainDb.Servers = {{"MIVO Primary Server", "127.0.0.1:1"}, {"MIVO Demand Server", server.HostPort()}};
    MainDatabase = &mainDb;
    KelvarnSettings()->SetLoginID("acct");
    KelvarnSettings()->SetLoginPassword("secret");
    SetRemoteActionLog([this](const TRemoteActionEntry& e) { actions.push_back(e); });
  }
  void TearDown() override {
    SetRemoteActionLog(nullptr);
    Serve(50);
    TMainDatabase::FreeSingletons();
    MainDatabase = oldMain_;
    SetMainProgramFolder({});
  }
  static void Serve(int ms) { ServeFor(std::chrono::milliseconds(ms)); }
  int Finished() const {
    int n = 0;
    for (const auto& a : actions) n += a.Kind == 3;
    return n;
  }
  const TRemoteActionEntry* LastFinish() const {
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
      if (it->Kind == 3) return &*it;
    return nullptr;
  }
  // Every finish entry closes a start entry of the same number.
  void ExpectPairedActions() const {
    for (const auto& f : actions) {
      if (f.Kind != 3) continue;
      bool started = false;
      for (const auto& s : actions) started |= s.Kind == 2 && s.RequestId == f.RequestId;
      EXPECT_TRUE(started) << "finish " << f.RequestId << " without its start";
    }
  }

  TempDir dir;
  NewsTestServer server;
  TTestMainDatabase mainDb;
  std::vector<TRemoteActionEntry> actions;

private:
  TMainDatabase* oldMain_ = nullptr;
};

}  // namespace mivo::test
