#include "platform/FileVersion.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace mivo::platform {

namespace fs = std::filesystem;

namespace {

// Assembled at run time so that this reader's own copy of the mark is not
// followed by numbers in the program file.
std::string MarkPrefix() {
  std::string s = "MIVOFILE";
  s += "VERSION:";
  return s;
}

// Parses "a.b.c.d" at p (up to end); true when four numbers and a proper end follow.
bool ParseNumbers(const char* p, const char* end, TFileVersionNumbers& out) {
  for (int i = 0; i < 4; ++i) {
    if (p >= end || *p < '0' || *p > '9') return false;
    std::int64_t v = 0;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
      v = v * 10 + (*p - '0');
      if (++digits > 5) return false;
      ++p;
    }
    if (v > 65535) return false;
    out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(v);
    if (i < 3) {
      if (p >= end || *p != '.') return false;
      ++p;
    }
  }
  // The text must end here: NUL, line end or the end of the file.
  return p == end || *p == '\0' || *p == '\n' || *p == '\r';
}

}  // namespace

std::string FileVersionMarkPrefix() { return MarkPrefix(); }

std::string FileVersionText(const TFileVersionNumbers& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

std::string FileVersionMark(const TFileVersionNumbers& version) { return MarkPrefix() + FileVersionText(version); }

bool GetFileVersionNumbers(const fs::path& file, TFileVersionNumbers& version) {
  version = {0, 0, 0, 0};
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string prefix = MarkPrefix();
  // Chunks overlap by the longest marked text, so a mark across a chunk edge is seen.
  const std::size_t overlap = prefix.size() + 4 * 6;
  const std::size_t chunk = 1 << 20;
  std::vector<char> buf(chunk + overlap);
  std::size_t kept = 0;
  while (true) {
    in.read(buf.data() + kept, static_cast<std::streamsize>(chunk));
    std::size_t got = static_cast<std::size_t>(in.gcount());
    bool last = got < chunk;
    if (got == 0 && kept == 0) break;
    std::size_t len = kept + got;
    const char* begin = buf.data();
    const char* end = begin + len;
    const char* p = begin;
    while (true) {
      const void* hit = ::memmem(p, static_cast<std::size_t>(end - p), prefix.data(), prefix.size());
      if (!hit) break;
      const char* h = static_cast<const char*>(hit);
      // Near the chunk edge the numbers may continue in the next chunk.
      if (!last && static_cast<std::size_t>(end - h) < overlap) break;
      TFileVersionNumbers v{};
      if (ParseNumbers(h + prefix.size(), end, v)) {
        version = v;
        return true;
      }
      p = h + 1;
    }
    if (last) break;
    kept = std::min(overlap, len);
    std::memmove(buf.data(), end - kept, kept);
  }
  return false;
}

bool GetFileVersionNumbers(const fs::path& file, std::int32_t& major, std::int32_t& minor, std::int32_t& release,
                           std::int32_t& build) {
  TFileVersionNumbers v{};
  bool ok = GetFileVersionNumbers(file, v);
  major = v[0];
  minor = v[1];
  release = v[2];
  build = v[3];
  return ok;
}

int CompareFileVersions(const TFileVersionNumbers& a, const TFileVersionNumbers& b) {
  for (std::size_t i = 0; i < 4; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

}  // namespace mivo::platform
