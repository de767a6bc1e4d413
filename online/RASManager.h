#pragma once
// The dial-up manager: lists the dial-up entries and active connections,
// dials an entry, hangs it up and fires a time-out a set number of seconds
// after a connection was made. There is no dial-up library on this system:
// the default backend is unavailable and every caller checks Available
// before it dials. The owner drives the time-out by calling Tick once a second
// while TimerRunning.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mivo {

// The dial-up functions of the platform.
class IRasBackend {
public:
  virtual ~IRasBackend() = default;
  virtual bool Available() const = 0;
  // 0 when the entry's dial parameters could be read, else an error code.
  virtual int GetEntryDialParams(const std::string& Entry) = 0;
  // Dials the entry; 0 on success. Handle gets the connection's handle (0: none).
  virtual int Dial(const std::string& Entry, bool Async, std::uintptr_t& Handle) = 0;
  virtual int HangUp(std::uintptr_t Handle) = 0;
  virtual std::vector<std::string> Entries() = 0;
  // The active connections: name and handle.
  virtual std::vector<std::pair<std::string, std::uintptr_t>> Connections() = 0;
  virtual void CreateEntry() {}
  virtual void EditEntry(const std::string&) {}
};

// The process-wide backend; the default one is unavailable. Returns the previous one.
std::shared_ptr<IRasBackend> SetRasBackend(std::shared_ptr<IRasBackend> Backend);
std::shared_ptr<IRasBackend> RasBackend();

inline constexpr const char* kInvalidRasTimeout = "RASManager: Invalid Timeout value (0..MaxInt)";

class TRASManager {
public:
  TRASManager();
  ~TRASManager();
  TRASManager(const TRASManager&) = delete;
  TRASManager& operator=(const TRASManager&) = delete;

  bool DialAsync = false;
  std::function<void(int State, int Error)> OnConnecting;
  std::function<void(int Error)> OnError;
  std::function<void()> OnTimeout;

  std::int32_t Timeout() const { return timeout_; }
  // A negative value shows the invalid-value message and keeps the old one.
  void SetTimeout(std::int32_t Seconds);

  void SetEntry(const std::string& Entry);
  const std::string& EntryName() const { return entryName_; }
  std::uintptr_t Handle() const { return handle_; }
  void Connect();
  void HangUp();
  bool IsConnected();
  const std::vector<std::string>& GetEntries();
  const std::vector<std::string>& GetConnections();
  void CreateEntry();
  void EditEntry();
  bool Available() const { return available_; }

  // One second of the time-out timer.
  void Tick();
  bool TimerRunning() const { return timerRunning_; }
  std::int32_t Ticks() const { return ticks_; }

private:
  void LookUpHandle();
  std::shared_ptr<IRasBackend> backend_;
  std::string entryName_;
  std::uintptr_t handle_ = 0;
  std::vector<std::string> entries_, connections_;
  bool available_ = false;
  std::int32_t timeout_ = 0;
  bool timerRunning_ = false;
  std::int32_t ticks_ = 0;
};

}  // namespace mivo
