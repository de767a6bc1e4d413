#include "tests/support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mivo::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "mivo-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void UsePrivateConfigFolder() {}

TDateTime ProcessTestNow() { return ParseTestClock(std::getenv("MIVO_TEST_NOW")); }

std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path SourceDir() {
  const char* s = std::getenv("MIVO_SOURCE_DIR");
  return s && *s ? fs::path(s) : fs::path(MIVO_SOURCE_DIR_BUILT);
}

fs::path BinaryDir() {
  const char* s = std::getenv("MIVO_BINARY_DIR");
  return s && *s ? fs::path(s) : fs::path(MIVO_BINARY_DIR_BUILT);
}

void KeepPicture(const fs::path& file, const std::string& name) {
  const char* dir = std::getenv("MIVO_PICTURES_DIR");
  if (!dir || !*dir) return;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec) fs::copy_file(file, fs::path(dir) / name, fs::copy_options::overwrite_existing, ec);
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

std::string PdfText(const std::filesystem::path& pdf) {
  return CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
}

}  // namespace mivo::test
