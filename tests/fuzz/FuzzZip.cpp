// The zip reader on outside archives: the listing, every entry unpacked into
// memory and below a folder.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Zip.h"
#include "tests/fuzz/FuzzTarget.h"

using namespace mivo::platform;
namespace fs = std::filesystem;

MIVO_FUZZ_TARGET(FuzzZip) {
  static const TScratch scratch("zip");
  const fs::path& folder = scratch.Path;
  try {
    TZipReader r;
    r.OpenMemory(std::string(reinterpret_cast<const char*>(data), size));
    for (int i = 0; i < r.Count() && i < 50; ++i) {
      try {
        r.ExtractToMemory(i);
      } catch (const EZipError&) {
      }
      try {
        r.ExtractToFolder(r.Entries()[static_cast<std::size_t>(i)].Name, folder / "out");
      } catch (const EZipError&) {
      }
    }
  } catch (const EZipError&) {
  }
  std::error_code ec;
  fs::remove_all(folder / "out", ec);
  return 0;
}
