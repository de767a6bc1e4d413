#include "broking/BrokerSessions.h"

#include <chrono>

namespace mivo::broking {

TBrokerSessions::TBrokerSessions() = default;

TBrokerSessions::~TBrokerSessions() { Stop(); }

void TBrokerSessions::AccountTimeoutCheck(const std::function<void(TBrokerAccount*)>& dropped) {
  std::vector<TBrokerAccount*> out;
  {
    std::lock_guard<std::mutex> hold(FLock);
    for (TBroker* broker : FBrokers)
      for (TBrokerAccount* a : broker->FAccounts) {
        if (!a->FMutex || !a->FMutex->Wait(250)) continue;  // busy: the next check
        // An unsigned 32-bit difference, so a wrap of the tick counter does not matter.
        if (a->FLoginState == 1 && Ticks() - a->FLoginTick > static_cast<std::uint32_t>(a->FSessionTimeout)) {
          a->FLoginState = 0;
          out.push_back(a);
        }
        a->FMutex->Release();
      }
  }
  if (dropped)
    for (TBrokerAccount* a : out) dropped(a);
}

void TBrokerSessions::CancelledPass() {
  std::lock_guard<std::mutex> hold(FLock);
  for (TBroker* broker : FBrokers)
    for (TBrokerAccount* a : broker->FAccounts) {
      if (!a->FMutex || !a->FMutex->Wait(250)) continue;
      if (a->FLoginState == 2 && Ticks() - a->FCancelledTick > 1000u) a->FLoginState = 0;
      a->FMutex->Release();
    }
}

void TBrokerSessions::Start(std::uint32_t interval) {
  if (FThread.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(FStopLock);
    FStop = false;
  }
  FThread = std::thread([this, interval] { Execute(interval); });
}

void TBrokerSessions::Stop() {
  if (!FThread.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(FStopLock);
    FStop = true;
  }
  FStopWake.notify_all();
  FThread.join();  // the wait wakes on the stop: no kill needed
}

void TBrokerSessions::Execute(std::uint32_t interval) {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(FStopLock);
      if (FStop) return;
    }
    CancelledPass();
    std::unique_lock<std::mutex> hold(FStopLock);
    if (FStopWake.wait_for(hold, std::chrono::milliseconds(interval), [this] { return FStop; })) return;
  }
}

}  // namespace mivo::broking
