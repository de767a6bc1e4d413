#pragma once
// Shared libraries loaded at run time: the stand-ins of LoadLibrary,
// GetProcAddress and FreeLibrary, on dlopen, dlsym and dlclose.
#include <filesystem>
#include <string>
#include <vector>

namespace mivo::platform {

using TModuleHandle = void*;

// Loads the library at `path` (a full path; no search of other folders),
// resolving all its symbols at once. nullptr when it cannot be loaded; then
// LastModuleError() tells why.
TModuleHandle LoadLibrary(const std::filesystem::path& path);

// The address of the export `name` of that library itself; exports of the
// libraries it depends on do not count. nullptr when it has none.
void* GetProcAddress(TModuleHandle module, const char* name);

// Unloads the library; false (with LastModuleError()) when that fails.
bool FreeLibrary(TModuleHandle module);

// The file the library was loaded from.
std::filesystem::path GetModuleFileName(TModuleHandle module);

// The plug-in candidates of a folder: its regular "lib*.so" files, in name
// order ignoring case (ties by exact name).
std::vector<std::filesystem::path> PluginLibraryFiles(const std::filesystem::path& folder);

// The loader's text for the last failure of this thread.
std::string LastModuleError();

}  // namespace mivo::platform
