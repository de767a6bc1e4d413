#include "platform/FileVersion.h"

#include <algorithm>
#include <cstdio>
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

// The strings after the numbers never run longer than this.
constexpr std::size_t kMaxStrings = 64 * 1024;

// Parses "a.b.c.d" at p (up to end); where the numbers end, or nullptr when
// four numbers and a proper end (NUL, line end or the end of the data) do not follow.
const char* ParseNumbers(const char* p, const char* end, TFileVersionNumbers& out) {
  for (int i = 0; i < 4; ++i) {
    if (p >= end || *p < '0' || *p > '9') return nullptr;
    std::int64_t v = 0;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
      v = v * 10 + (*p - '0');
      if (++digits > 5) return nullptr;
      ++p;
    }
    if (v > 65535) return nullptr;
    out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(v);
    if (i < 3) {
      if (p >= end || *p != '.') return nullptr;
      ++p;
    }
  }
  return p == end || *p == '\0' || *p == '\n' || *p == '\r' ? p : nullptr;
}

// The file offset where the numbers of the first well-formed mark end; -1 when none.
std::int64_t FindMark(std::istream& in, TFileVersionNumbers& version) {
  const std::string prefix = MarkPrefix();
  // Chunks overlap by the longest marked numbers, so a mark across a chunk edge is seen.
  const std::size_t overlap = prefix.size() + 4 * 6;
  const std::size_t chunk = 1 << 20;
  std::vector<char> buf(chunk + overlap);
  std::size_t kept = 0;
  std::int64_t base = 0;  // the file offset of buf[0]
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
      if (const char* after = ParseNumbers(h + prefix.size(), end, v)) {
        version = v;
        return base + (after - begin);
      }
      p = h + 1;
    }
    if (last) break;
    kept = std::min(overlap, len);
    std::memmove(buf.data(), end - kept, kept);
    base += static_cast<std::int64_t>(len - kept);
  }
  return -1;
}

std::string TranslationKey(unsigned language, unsigned codePage) {
  char key[16];
  std::snprintf(key, sizeof key, "%4.4X%4.4X", language & 0xFFFF, codePage & 0xFFFF);
  return key;
}

bool ParseHex(const std::string& s, unsigned& v) {
  if (s.empty() || s.size() > 4) return false;
  v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return true;
}

// The translation and the strings, from `text` on (after the numbers' NUL).
bool ParseStrings(const std::string& text, TFileVersionInfo& info) {
  std::size_t pos = 0;
  // Texts up to NUL, never past the end of what was read.
  auto next = [&](std::string& out) {
    std::size_t end = text.find('\0', pos);
    if (end == std::string::npos) return false;
    out.assign(text, pos, end - pos);
    pos = end + 1;
    return true;
  };
  std::string translation;
  if (!next(translation) || translation.size() != 8 || !ParseHex(translation.substr(0, 4), info.Language) ||
      !ParseHex(translation.substr(4), info.CodePage))
    return false;
  for (;;) {
    std::string key, value;
    if (!next(key)) return false;
    if (key.empty()) break;
    if (!next(value)) return false;
    info.Strings.emplace_back(std::move(key), std::move(value));
  }
  info.HasStrings = true;
  return true;
}

}  // namespace

std::string FileVersionMarkPrefix() { return MarkPrefix(); }

std::string FileVersionText(const TFileVersionNumbers& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

std::string FileVersionMark(const TFileVersionNumbers& version) { return MarkPrefix() + FileVersionText(version); }

std::string FileVersionBlock(const TFileVersionInfo& info) {
  std::string block = FileVersionMark(info.Version);
  block += '\0';
  block += TranslationKey(info.Language, info.CodePage);
  block += '\0';
  for (const auto& [key, value] : info.Strings) {
    block += key;
    block += '\0';
    block += value;
    block += '\0';
  }
  block += '\0';
  return block;
}

TFileVersionRead ReadFileVersionInfo(const fs::path& file, TFileVersionInfo& info) {
  info = TFileVersionInfo();
  std::ifstream in(file, std::ios::binary);
  if (!in) return fvrNone;
  const std::int64_t after = FindMark(in, info.Version);
  if (after < 0) {
    info.Version = {0, 0, 0, 0};
    return fvrNone;
  }
  in.clear();
  in.seekg(after);
  std::string tail(kMaxStrings, '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  tail.resize(static_cast<std::size_t>(in.gcount()));
  if (tail.empty() || tail[0] != '\0') return fvrRead;  // numbers only
  if (!ParseStrings(tail.substr(1), info)) {
    info.Strings.clear();
    info.HasStrings = false;
    return fvrDamaged;
  }
  return fvrRead;
}

bool GetFileVersionNumbers(const fs::path& file, TFileVersionNumbers& version) {
  TFileVersionInfo info;
  const bool found = ReadFileVersionInfo(file, info) != fvrNone;
  version = info.Version;
  return found;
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
