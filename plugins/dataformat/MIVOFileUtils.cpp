#include "plugins/dataformat/MIVOFileUtils.h"

#include <filesystem>

namespace mivo {

std::int64_t DiskFreeOfPath(const std::string& Path) {
  namespace fs = std::filesystem;
  if (Path.empty()) return -1;
  std::error_code ec;
  fs::path p(Path);
  // A directory still to be made lies on the file system of its nearest parent.
  while (!p.empty() && !fs::exists(p, ec)) {
    const fs::path parent = p.parent_path();
    if (parent == p) break;
    p = parent;
  }
  if (p.empty()) return -1;
  const fs::space_info info = fs::space(p, ec);
  if (ec) return -1;
  return static_cast<std::int64_t>(info.available);
}

}  // namespace mivo
