// The .reg reader on outside texts: parsing, then an import into a hive of
// its own, which saves the result as text and reads it back.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "tests/fuzz/FuzzTarget.h"

using namespace mivo::platform;
namespace fs = std::filesystem;

MIVO_FUZZ_TARGET(FuzzReg) {
  static const TScratch scratch("reg");
  const fs::path& folder = scratch.Path;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<TRegTextKey> keys;
  std::string error;
  if (!ParseRegText(text, keys, &error) || size > (1u << 16)) return 0;
  std::error_code ec;
  fs::remove(folder / "hive.reg", ec);
  {
    std::ofstream out(folder / "input.reg", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  {
    TRegistry reg(TRegistryHive::Open(folder / "hive.reg"));
    reg.ImportKey(folder / "input.reg", &error);
  }
  // Read back from the saved text.
  TRegistry again(TRegistryHive::Open(folder / "hive.reg"));
  again.KeyExists("Software");
  return 0;
}
