#pragma once
// Paths named by the program ("DB/Symbols.dbf") may exist on disk in another
// letter case; Windows ignored case, Linux does not. Every such name is
// resolved here.
#include <filesystem>
#include <optional>
#include <string>

namespace mivo::platform {

// Finds `relative` (with '/' or '\' separators) below `base`, matching each
// component ignoring ASCII case; an exact match wins over a case-folded one.
// Answers the existing path, or nothing when some component is missing.
std::optional<std::filesystem::path> FindPathIgnoringCase(const std::filesystem::path& base,
                                                          const std::string& relative);

// The existing path when there is one, else base/relative as written (for
// files about to be created), with '\' turned into '/'.
std::filesystem::path ResolvePath(const std::filesystem::path& base, const std::string& relative);

bool SameTextIgnoringCase(const std::string& a, const std::string& b);

}  // namespace mivo::platform
