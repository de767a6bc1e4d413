#pragma once
// An observer that records every notification it receives, for tests of
// subjects. It can also run a hook inside Update (to throw, or to detach).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"

namespace mivo::test {

class RecordingObserver : public IObserver {
public:
  struct Call {
    std::int32_t kind;
    std::string data;
    bool operator==(const Call&) const = default;
  };

  explicit RecordingObserver(std::string name = {}, std::vector<std::string>* log = nullptr)
      : name_(std::move(name)), log_(log) {}

  void Update(std::int32_t Kind, const std::string& Data) override {
    calls.push_back({Kind, Data});
    if (log_) log_->push_back(name_);
    if (onUpdate) onUpdate(Kind, Data);
  }

  std::vector<Call> calls;
  std::function<void(std::int32_t, const std::string&)> onUpdate;

private:
  std::string name_;
  std::vector<std::string>* log_;
};

}  // namespace mivo::test
