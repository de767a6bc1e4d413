#include "platform/StringResources.h"

#include <map>
#include <mutex>

namespace mivo::platform {
namespace {

std::mutex gMutex;

std::map<int, std::string>& Table() {
  static std::map<int, std::string> table;
  return table;
}

}  // namespace

void SetStringResource(int id, const std::string& text) {
  std::lock_guard lock(gMutex);
  Table()[id] = text;
}

void RemoveStringResource(int id) {
  std::lock_guard lock(gMutex);
  Table().erase(id);
}

bool FindStringResource(int id, std::string& text) {
  std::lock_guard lock(gMutex);
  auto it = Table().find(id);
  if (it == Table().end()) return false;
  text = it->second;
  return true;
}

std::string LoadStr(int id, const std::string& defaultText) {
  std::string s;
  return FindStringResource(id, s) ? s : defaultText;
}

}  // namespace mivo::platform
