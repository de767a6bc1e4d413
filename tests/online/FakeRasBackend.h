#pragma once
// A dial-up backend for tests: entries that dial at once, connections made
// by this or another program, and a record of every dial and hang-up.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "online/RASManager.h"

namespace mivo::test {

class TFakeRasBackend : public IRasBackend {
public:
  bool Available() const override { return true; }
  int GetEntryDialParams(const std::string& Entry) override {
    return std::find(entries.begin(), entries.end(), Entry) == entries.end() ? 623 : 0;
  }
  int Dial(const std::string& Entry, bool, std::uintptr_t& Handle) override {
    dials.push_back(Entry);
    if (failDial) {
      Handle = 0;
      return 678;
    }
    Handle = nextHandle++;
    connections.emplace_back(Entry, Handle);
    return 0;
  }
  int HangUp(std::uintptr_t Handle) override {
    hangUps.push_back(Handle);
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                                     [&](const auto& c) { return c.second == Handle; }),
                      connections.end());
    return 0;
  }
  std::vector<std::string> Entries() override { return entries; }
  std::vector<std::pair<std::string, std::uintptr_t>> Connections() override { return connections; }

  std::vector<std::string> entries{"Dial Mivo"};
  std::vector<std::pair<std::string, std::uintptr_t>> connections;
  std::vector<std::string> dials;
  std::vector<std::uintptr_t> hangUps;
  bool failDial = false;
  std::uintptr_t nextHandle = 100;
};

// Installs the backend for a scope.
struct TRasBackendScope {
  explicit TRasBackendScope(std::shared_ptr<IRasBackend> b) : previous(SetRasBackend(std::move(b))) {}
  ~TRasBackendScope() { SetRasBackend(previous); }
  std::shared_ptr<IRasBackend> previous;
};

}  // namespace mivo::test
