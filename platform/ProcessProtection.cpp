#include "platform/ProcessProtection.h"

#include <openssl/crypto.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include "platform/Registry.h"

namespace mivo::platform {

bool SetCoreDumpsAllowed(bool Allow) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_CORE, &limit) != 0) return false;
  bool ok = true;
  limit.rlim_cur = Allow ? limit.rlim_max : 0;
  ok = ::setrlimit(RLIMIT_CORE, &limit) == 0 && ok;
  // Not dumpable also keeps a debugger of the same user from reading the memory.
  ok = ::prctl(PR_SET_DUMPABLE, Allow ? 1 : 0, 0, 0, 0) == 0 && ok;
  return ok;
}

bool KeepCoreDumpsOff() { return SetCoreDumpsAllowed(false); }

void ProtectProcessMemory() {
  bool allow = false;
  try {
    TRegistry key(TRegistryHive::Default());
    if (key.OpenKey(kDebuggingKey, false) && key.ValueExists(kAllowCoreDumpsValue))
      allow = key.ReadBool(kAllowCoreDumpsValue);
  } catch (...) {
    allow = false;  // an unreadable setting keeps the memory protected
  }
  SetCoreDumpsAllowed(allow);
}

bool CoreDumpsOff() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur == 0) return true;
  return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

void Wipe(std::string& Text) {
  if (!Text.empty()) OPENSSL_cleanse(Text.data(), Text.size());
  // The spare capacity may hold an older, longer value.
  if (Text.capacity() > Text.size()) {
    const std::size_t used = Text.size();
    Text.resize(Text.capacity());
    OPENSSL_cleanse(Text.data() + used, Text.size() - used);
  }
  Text.clear();
}

}  // namespace mivo::platform
