#include "platform/Modules.h"

#include "base/Formatting.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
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

std::vector<std::filesystem::path> PluginLibraryFiles(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 6 && name.compare(0, 3, "lib") == 0 && name.compare(name.size() - 3, 3, ".so") == 0 &&
        e.is_regular_file(ec))
      files.push_back(e.path());
  }
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    const int c = CompareText(a.filename().string(), b.filename().string());
    return c != 0 ? c < 0 : a.filename() < b.filename();
  });
  return files;
}

}  // namespace mivo::platform
