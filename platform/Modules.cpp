#include "platform/Modules.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace mivo::platform {

namespace {

thread_local std::string tLastError;

void RememberError(const char* fallback) {
  const char* e = dlerror();
  tLastError = e ? e : fallback;
}

}  // namespace

TModuleHandle LoadLibrary(const std::filesystem::path& path) {
  dlerror();
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) RememberError("cannot load the library");
  return h;
}

void* GetProcAddress(TModuleHandle module, const char* name) {
  if (!module) return nullptr;
  dlerror();
  void* sym = dlsym(module, name);
  if (!sym) {
    RememberError("no such export");
    return nullptr;
  }
  // dlsym also searches the library's dependencies; only its own exports count.
  link_map* map = nullptr;
  Dl_info info{};
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && dladdr(sym, &info) != 0 && info.dli_fname &&
      map->l_name && std::strcmp(info.dli_fname, map->l_name) != 0) {
    tLastError = std::string(name) + " belongs to " + info.dli_fname;
    return nullptr;
  }
  return sym;
}

bool FreeLibrary(TModuleHandle module) {
  if (!module) return false;
  dlerror();
  if (dlclose(module) != 0) {
    RememberError("cannot unload the library");
    return false;
  }
  return true;
}

std::filesystem::path GetModuleFileName(TModuleHandle module) {
  link_map* map = nullptr;
  if (module && dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) return map->l_name;
  return {};
}

std::string LastModuleError() { return tLastError; }

}  // namespace mivo::platform
