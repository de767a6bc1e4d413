#include "core/Agents.h"

namespace mivo {

void TRegisterAgentList::Add(std::unique_ptr<TRegisterAgent> agent) {
  if (agent) Items_.push_back(std::move(agent));
}

bool TRegisterAgentList::Register(std::unique_ptr<TRegisterAgent> agent) {
  if (!agent || IndexOfName(agent->Name) >= 0) return false;
  Items_.push_back(std::move(agent));
  return true;
}

int TRegisterAgentList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < Items_.size(); ++i)
    if (Items_[i]->Name == name) return static_cast<int>(i);
  return -1;
}

TRegisterAgent* TRegisterAgentList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(index)].get();
}

}  // namespace mivo
