#include "platform/FileLookup.h"

#include <algorithm>
#include <system_error>

namespace mivo::platform {
namespace fs = std::filesystem;

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

namespace {
std::string Normalise(const std::string& relative) {
  std::string r = relative;
  std::replace(r.begin(), r.end(), '\\', '/');
  return r;
}
}  // namespace

std::optional<fs::path> FindPathIgnoringCase(const fs::path& base, const std::string& relative) {
  fs::path current = base;
  std::error_code ec;
  for (const auto& part : fs::path(Normalise(relative))) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "/") {
      current = "/";
      continue;
    }
    if (name == "..") {
      current = current / "..";
      continue;
    }
    fs::path exact = current / name;
    if (fs::exists(exact, ec)) {
      current = exact;
      continue;
    }
    std::optional<fs::path> found;
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      if (SameTextIgnoringCase(it->path().filename().string(), name)) {
        found = it->path();
        break;
      }
    }
    if (!found) return std::nullopt;
    current = *found;
  }
  return current;
}

fs::path ResolvePath(const fs::path& base, const std::string& relative) {
  if (auto found = FindPathIgnoringCase(base, relative)) return *found;
  return base / Normalise(relative);
}

}  // namespace mivo::platform
