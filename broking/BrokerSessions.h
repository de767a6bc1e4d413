#pragma once
// The host's watch over its brokers' sessions: the list of loaded brokers,
// guarded so that the status thread never visits a broker or an account that
// is being freed; the session check that drops logins older than their
// time-out; the status thread that returns cancelled logins to logged out.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "broking/BrokerClasses.h"

namespace mivo::broking {

class TBrokerSessions {
public:
  TBrokerSessions();
  ~TBrokerSessions();  // stops the status thread
  TBrokerSessions(const TBrokerSessions&) = delete;
  TBrokerSessions& operator=(const TBrokerSessions&) = delete;

  // Changes of the broker list and of the brokers' account lists run under
  // the lock (main thread).
  template <class F> auto Locked(F&& change) {
    std::lock_guard<std::mutex> hold(FLock);
    return change(FBrokers);
  }
  // The brokers in load order; main thread only.
  const std::vector<TBroker*>& Brokers() const { return FBrokers; }

  // Logs out every logged-in account whose login lies more than its session
  // time-out back, used or not; an account whose session lock stays busy for
  // 250 ms is left for the next check. Calls `dropped` for each.
  void AccountTimeoutCheck(const std::function<void(TBrokerAccount*)>& dropped = nullptr);
  // One pass of the status thread: a login cancelled more than 1000 ms ago
  // becomes logged out.
  void CancelledPass();

  // The status thread, one pass every `interval` ms; a stop wakes it at once.
  void Start(std::uint32_t interval = 1000);
  void Stop();
  bool Running() const { return FThread.joinable(); }

  // The tick clock (TickCount unless a test sets another).
  std::function<std::uint32_t()> Ticks = [] { return TickCount(); };

private:
  void Execute(std::uint32_t interval);

  std::mutex FLock;  // guards FBrokers and the brokers' account lists
  std::vector<TBroker*> FBrokers;
  std::mutex FStopLock;
  std::condition_variable FStopWake;
  bool FStop = false;
  std::thread FThread;
};

}  // namespace mivo::broking
