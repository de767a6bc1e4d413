#pragma once
// What a shared library exports, read from its file without loading it: the
// plug-in loaders look for their marker before dlopen, so the program folder's
// other libraries (and what those depend on: TLS, network and the like) are
// never mapped by a loader they do not belong to.
#include <filesystem>
#include <optional>
#include <string_view>

namespace mivo::platform {

// Whether the dynamic symbol table of the file defines `name` (a global or
// weak symbol of its own, not one it imports); nullopt when the file cannot be
// read as a shared library of this machine's kind, which only loading can then
// tell more about.
std::optional<bool> ExportsSymbol(const std::filesystem::path& file, std::string_view name);

}  // namespace mivo::platform
