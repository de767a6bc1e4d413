#pragma once
// Helpers for tests: a temporary folder removed at the end of its scope, and
// access to files shipped in the source tree.
#include <filesystem>
#include <string>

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

// Points the settings (XDG_CONFIG_HOME) at a folder of this process's own,
// removed at exit only after the settings saved at exit have been written.
// Call it first in main.
void UsePrivateConfigFolder();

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
