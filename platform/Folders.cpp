#include "platform/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/FileLookup.h"

namespace mivo::platform {

namespace fs = std::filesystem;

namespace {

fs::path& NamedDataProviderFolder() {
  static fs::path folder;
  return folder;
}

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

fs::path ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative values are invalid by the XDG rules and are ignored.
  if (xdg && xdg[0] == '/') return fs::path(xdg) / "MIVO";
  return HomeFolder() / ".config" / "MIVO";
}

fs::path ProgramFile() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

fs::path ProgramFolder() { return ProgramFile().parent_path(); }

fs::path DataProviderFolder() {
  const fs::path& named = NamedDataProviderFolder();
  return named.empty() ? ProgramFolder() : named;
}

void SetDataProviderFolder(fs::path Folder) { NamedDataProviderFolder() = std::move(Folder); }

fs::path DataFolder() {
  const char* own = std::getenv("MIVO_DATA_DIR");
  if (own && own[0] == '/') return fs::path(own);
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return fs::path(xdg) / "MivoDesk";
  return HomeFolder() / ".local" / "share" / "MivoDesk";
}

fs::path DataPath(const std::string& relative) { return ResolvePath(DataFolder(), relative); }

fs::path ProgramPath(const std::string& relative) { return ResolvePath(ProgramFolder(), relative); }

std::vector<std::string> AdoptUserFilesOfProgramFolder(const fs::path& programFolder, const fs::path& dataFolder,
                                                       std::string* error) {
  std::vector<std::string> copied;
  std::error_code ec;
  if (programFolder.empty() || dataFolder.empty() || fs::equivalent(programFolder, dataFolder, ec)) return copied;
  // Only into a data folder that is still empty: nothing of the user's is
  // ever overwritten, and the copy happens once.
  if (fs::exists(dataFolder, ec) && !fs::is_empty(dataFolder, ec)) return copied;
  // The signs of a program folder that was used as the data folder.
  bool used = false;
  for (const char* sign : {"DB", "FormSettings.dat", "Settings"})
    if (FindPathIgnoringCase(programFolder, sign)) used = true;
  if (!used) return copied;
  const fs::path program = ProgramFile().filename();
  for (const fs::directory_entry& e : fs::directory_iterator(programFolder, ec)) {
    const std::string name = e.path().filename().string();
    const bool ours = SameTextIgnoringCase(name, "lib") || SameTextIgnoringCase(name, "Upgrades") ||
                      name == program.string() || name == "MivoDesk" ||
                      (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) ||
                      (name.size() > 9 && name.compare(name.size() - 9, 9, "debug.txt") == 0);
    if (ours || e.is_symlink(ec)) continue;
    if (!ForceFolders(dataFolder, 0700, error)) return copied;
    std::error_code copyError;
    fs::copy(e.path(), dataFolder / name, fs::copy_options::recursive | fs::copy_options::skip_existing, copyError);
    if (copyError) {
      if (error) *error = "cannot copy " + e.path().string() + ": " + copyError.message();
      continue;
    }
    copied.push_back(name);
  }
  return copied;
}

bool ForceFolders(const fs::path& folder, unsigned mode, std::string* error) {
  if (folder.empty()) return true;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    if (error) *error = folder.string() + " is not a folder";
    return false;
  }
  if (folder.has_parent_path() && folder.parent_path() != folder &&
      !ForceFolders(folder.parent_path(), mode, error))
    return false;
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
    if (error) *error = "cannot create " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace mivo::platform
