// The shim fixture's exports: the program folder's libTolvane.so.
#include <dlfcn.h>

namespace mivo::test {
void* TolvaneSymbol(const char* name) {
  static void* library = dlopen(MIVO_TOLVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  return library ? dlsym(library, name) : nullptr;
}
}  // namespace mivo::test
