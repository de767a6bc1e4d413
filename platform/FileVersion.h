#pragma once
// Four-part file versions (major, minor, release, build) of our own
// binaries. Each binary carries its version as a marked text, the mark
// followed by the four numbers joined by "." and a terminating NUL (or line
// end in a script), which GetFileVersionNumbers reads back from the file, so
// version checks compare the files themselves.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace mivo::platform {

using TFileVersionNumbers = std::array<std::int32_t, 4>;

// The mark that precedes the numbers in a file.
std::string FileVersionMarkPrefix();
// The whole marked text for a version, as the build embeds it.
std::string FileVersionMark(const TFileVersionNumbers& version);

// Sets all four to 0 first; False when the file cannot be read or carries no
// well-formed mark (each number 0-65535, as the fixed version fields hold).
// The first well-formed mark in the file counts.
bool GetFileVersionNumbers(const std::filesystem::path& file, std::int32_t& major, std::int32_t& minor,
                           std::int32_t& release, std::int32_t& build);
bool GetFileVersionNumbers(const std::filesystem::path& file, TFileVersionNumbers& version);

// Negative, 0 or positive as a is older than, equal to or newer than b,
// compared major first, then minor, release and build.
int CompareFileVersions(const TFileVersionNumbers& a, const TFileVersionNumbers& b);

// "10.0.0.1".
std::string FileVersionText(const TFileVersionNumbers& version);

}  // namespace mivo::platform
