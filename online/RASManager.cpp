#include "online/RASManager.h"

#include "base/Dialogs.h"

namespace mivo {

namespace {
class TNoRasBackend : public IRasBackend {
public:
  bool Available() const override { return false; }
  int GetEntryDialParams(const std::string&) override { return 623; }  // entry not found
  int Dial(const std::string&, bool, std::uintptr_t& Handle) override {
    Handle = 0;
    return 623;
  }
  int HangUp(std::uintptr_t) override { return 0; }
  std::vector<std::string> Entries() override { return {}; }
  std::vector<std::pair<std::string, std::uintptr_t>> Connections() override { return {}; }
};

std::shared_ptr<IRasBackend>& Backend() {
  static std::shared_ptr<IRasBackend> backend = std::make_shared<TNoRasBackend>();
  return backend;
}
}  // namespace

std::shared_ptr<IRasBackend> SetRasBackend(std::shared_ptr<IRasBackend> NewBackend) {
  std::shared_ptr<IRasBackend> previous = Backend();
  Backend() = NewBackend ? std::move(NewBackend) : std::make_shared<TNoRasBackend>();
  return previous;
}

std::shared_ptr<IRasBackend> RasBackend() { return Backend(); }

TRASManager::TRASManager() : backend_(RasBackend()), available_(backend_->Available()) {}

TRASManager::~TRASManager() = default;

void TRASManager::SetTimeout(std::int32_t Seconds) {
  if (Seconds < 0) {
    MessageDlg(kInvalidRasTimeout, mtError, {mbOK});
    return;
  }
  timeout_ = Seconds;
}

void TRASManager::SetEntry(const std::string& Entry) {
  if (!available_) return;
  if (backend_->GetEntryDialParams(Entry) != 0) return;
  entryName_ = Entry;
  handle_ = 0;
  LookUpHandle();
}

void TRASManager::LookUpHandle() {
  for (const auto& [name, handle] : backend_->Connections())
    if (name == entryName_) {
      handle_ = handle;
      return;
    }
}

bool TRASManager::IsConnected() {
  if (!available_) return false;
  for (const auto& [name, handle] : backend_->Connections())
    if (name == entryName_) {
      if (handle_ == 0) handle_ = handle;
      return true;
    }
  return false;
}

void TRASManager::Connect() {
  if (!available_ || IsConnected()) return;
  if (int error = backend_->GetEntryDialParams(entryName_)) {
    if (OnError) OnError(error);
    return;
  }
  std::uintptr_t handle = 0;
  const int result = backend_->Dial(entryName_, DialAsync, handle);
  handle_ = handle;
  if (DialAsync && OnConnecting) OnConnecting(result == 0 ? 1 : 0, result);
  if (!IsConnected()) {
    if (handle_) backend_->HangUp(handle_);
    handle_ = 0;
    if (OnError) OnError(result);
    return;
  }
  ticks_ = 0;
  timerRunning_ = true;
}

void TRASManager::HangUp() {
  if (!IsConnected()) return;
  if (handle_) backend_->HangUp(handle_);
  handle_ = 0;
  timerRunning_ = false;
}

const std::vector<std::string>& TRASManager::GetEntries() {
  entries_ = available_ ? backend_->Entries() : std::vector<std::string>{};
  return entries_;
}

const std::vector<std::string>& TRASManager::GetConnections() {
  connections_.clear();
  if (available_)
    for (const auto& c : backend_->Connections()) connections_.push_back(c.first);
  return connections_;
}

void TRASManager::CreateEntry() {
  if (available_) backend_->CreateEntry();
}

void TRASManager::EditEntry() {
  if (available_) backend_->EditEntry(entryName_);
}

void TRASManager::Tick() {
  if (!timerRunning_) return;
  ++ticks_;
  if (timeout_ > 0 && ticks_ >= timeout_) {
    timeout_ = 0;  // fires once
    if (OnTimeout) OnTimeout();
  }
}

}  // namespace mivo
