#pragma once
// Helpers for tests: a temporary folder removed at the end of its scope, and
// access to files shipped in the source tree.
#include <filesystem>
#include <string>
#include <vector>

#include "base/DateTime.h"

namespace mivo::test {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

// Every test process starts in private folders (TestProcess.cpp): data
// (MIVO_DATA_DIR, XDG_DATA_HOME), settings (XDG_CONFIG_HOME), runtime, cache,
// state and home, removed at exit after the settings saved at exit; a child
// process of a test inherits its parent's. Kept for the mains that call it.
void UsePrivateConfigFolder();
// The root of this process's private folders.
const std::filesystem::path& TestProcessFolder();
// "NAME=value" for each variable that names a private folder, the test clock
// and the root: what a program a test starts needs so it reaches nothing of
// the user's.
std::vector<std::string> TestProcessEnvironment();

// The date-time this process's clock started at (MIVO_TEST_NOW: the fixed
// default, or the date of a run at another date); 0 on the real clock.
TDateTime ProcessTestNow();
// Sets the program's clock for a test that needs a particular date, and puts
// the process's test clock back when it goes.
class ScopedTestClock {
public:
  explicit ScopedTestClock(TDateTime now) { SetTestClock(now); }
  ~ScopedTestClock() { SetTestClock(ProcessTestNow()); }
  ScopedTestClock(const ScopedTestClock&) = delete;
  ScopedTestClock& operator=(const ScopedTestClock&) = delete;
};

std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

// The source tree (for fixtures under tests/) and the build tree.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

// Keeps a copy of a picture a test made in the folder MIVO_PICTURES_DIR names,
// for a person to look at; nothing when it is not set.
void KeepPicture(const std::filesystem::path& file, const std::string& name);

// What a shell command writes to its standard output ("" when it cannot run).
std::string CommandOutput(const std::string& command);
// The text of a PDF file as pdftotext lays it out ("" when it cannot run).
std::string PdfText(const std::filesystem::path& pdf);

}  // namespace mivo::test
