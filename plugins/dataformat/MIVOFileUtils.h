#pragma once
// Free space on the drive that holds a path.
#include <cstdint>
#include <string>

namespace mivo {

// Bytes free to this user on the file system of the path (or of its nearest
// existing folder above); -1 when there is none.
std::int64_t DiskFreeOfPath(const std::string& Path);

}  // namespace mivo
