// Linked into every test executable: before any test runs, the process gets
// folders of its own for everything the program reads or writes about the
// user, and the program's clock stands at a fixed date, whatever the
// environment names. Nothing a test does can reach the user's own data,
// settings or home, and no test follows the real date by accident.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// Names the root of the folders to a test's child processes.
constexpr const char* kTestFoldersVariable = "MIVO_TEST_FOLDERS";

// Each variable and the folder under the process's root that stands for it.
constexpr std::pair<const char*, const char*> kPrivateFolders[] = {
    {"MIVO_DATA_DIR", "data"},     {"XDG_DATA_HOME", "xdg-data"}, {"XDG_CONFIG_HOME", "config"},
    {"XDG_RUNTIME_DIR", "run"},    {"XDG_CACHE_HOME", "cache"},   {"XDG_STATE_HOME", "state"},
    {"HOME", "home"}};

struct TPrivateFolders {
  TPrivateFolders() {
    // Windows are drawn off screen when a test is started directly, as under ctest.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A run at another date names it; "today" keeps the real clock. The
    // program's clock reads no environment: it is set here.
    setenv("MIVO_TEST_NOW", MIVO_TEST_DEFAULT_NOW, 0);
    SetTestClock(ParseTestClock(std::getenv("MIVO_TEST_NOW")));
    // A test's child process (killed, as often as not, so it must not own
    // anything) works in its parent's folders, which it inherits.
    const char* shared = std::getenv(kTestFoldersVariable);
    std::error_code ec;
    if (shared && *shared && fs::is_directory(shared, ec)) {
      root = shared;
    } else {
      owned = std::make_unique<TempDir>();
      root = owned->Path();
      setenv(kTestFoldersVariable, root.c_str(), 1);
    }
    for (const auto& [variable, folder] : kPrivateFolders) {
      const fs::path path = root / folder;
      if (owned || !std::getenv(variable)) setenv(variable, path.c_str(), 1);
      if (!fs::exists(path, ec)) {
        fs::create_directories(path, ec);
        ::chmod(path.c_str(), 0700);  // the runtime folder must be private to be used
      }
    }
  }
  // Made before main, so removed after everything the tests made, settings
  // written at exit included.
  std::unique_ptr<TempDir> owned;
  fs::path root;
} gPrivateFolders;

}  // namespace

const std::filesystem::path& TestProcessFolder() { return gPrivateFolders.root; }

std::vector<std::string> TestProcessEnvironment() {
  std::vector<std::string> lines;
  for (const auto& [variable, folder] : kPrivateFolders)
    if (const char* value = std::getenv(variable)) lines.push_back(std::string(variable) + "=" + value);
  for (const char* variable : {"MIVO_TEST_NOW", kTestFoldersVariable})
    if (const char* value = std::getenv(variable)) lines.push_back(std::string(variable) + "=" + value);
  return lines;
}

}  // namespace mivo::test
