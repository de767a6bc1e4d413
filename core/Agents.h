#pragma once
// Kinds of things the program creates by name register an agent: it carries
// the kind's name and creates one instance on request (downloaded-file
// processors, data-provider plug-ins).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

// The root of objects made by agents; callers turn the instance into the
// kind they asked for (dynamic_cast).
class TAgentInstance {
public:
  virtual ~TAgentInstance() = default;
};

class TRegisterAgent {
public:
  explicit TRegisterAgent(std::string name = {}) : Name(std::move(name)) {}
  virtual ~TRegisterAgent() = default;
  // A new object of the registered kind, owned by the caller.
  virtual std::unique_ptr<TAgentInstance> CreateInstance() = 0;

  std::string Name;
};

// Owning list of agents.
class TRegisterAgentList {
public:
  void Add(std::unique_ptr<TRegisterAgent> agent);
  // Adds the agent unless one of that name is present (it is then dropped);
  // true when added.
  bool Register(std::unique_ptr<TRegisterAgent> agent);
  // Index of the first agent with exactly that name (letter case counts); -1 when none.
  int IndexOfName(std::string_view name) const;
  TRegisterAgent* GetItem(int index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }

private:
  std::vector<std::unique_ptr<TRegisterAgent>> Items_;
};

}  // namespace mivo
