#pragma once
// The version information of our own binaries: the four-part file version
// (major, minor, release, build) and the version strings (CompanyName ...
// ProductVersion). Each binary carries them as one marked block that a reader
// finds by scanning the file, so version checks compare the files themselves:
//
//   mark, the four numbers joined by ".", then either a line end or the end
//   of the file (numbers only, as a script carries them in a comment), or a
//   NUL followed by the translation as eight hex digits ("040904E4": language,
//   code page), a NUL, each key and its value ended by a NUL, and a NUL.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mivo::platform {

using TFileVersionNumbers = std::array<std::int32_t, 4>;

struct TFileVersionInfo {
  TFileVersionNumbers Version{};
  // The translation and the strings; none in a block of numbers only.
  bool HasStrings = false;
  unsigned Language = 0x0409;
  unsigned CodePage = 0x04E4;
  std::vector<std::pair<std::string, std::string>> Strings;  // in block order
};

// The mark that begins a block.
std::string FileVersionMarkPrefix();
// The mark and the numbers: a block of numbers only once a line end or the
// end of the file follows.
std::string FileVersionMark(const TFileVersionNumbers& version);
// A whole block with its strings, as the build embeds it.
std::string FileVersionBlock(const TFileVersionInfo& info);

enum TFileVersionRead {
  fvrNone,     // unreadable file, or no well-formed mark
  fvrRead,     // the numbers, and the strings when the block has them
  fvrDamaged,  // the numbers, but the strings after them cannot be read
};
// The first block whose mark and numbers are well-formed (each number
// 0-65535, as the fixed version fields hold) counts. `info` is cleared first.
TFileVersionRead ReadFileVersionInfo(const std::filesystem::path& file, TFileVersionInfo& info);

// The numbers only. Sets all four to 0 first; False when the file cannot be
// read or carries no well-formed mark.
bool GetFileVersionNumbers(const std::filesystem::path& file, std::int32_t& major, std::int32_t& minor,
                           std::int32_t& release, std::int32_t& build);
bool GetFileVersionNumbers(const std::filesystem::path& file, TFileVersionNumbers& version);

// Negative, 0 or positive as a is older than, equal to or newer than b,
// compared major first, then minor, release and build.
int CompareFileVersions(const TFileVersionNumbers& a, const TFileVersionNumbers& b);

// "10.0.0.1".
std::string FileVersionText(const TFileVersionNumbers& version);

}  // namespace mivo::platform
