#include "shell/ProgramEntry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/FileVersion.h"
#include "platform/ProcessStart.h"
#include "platform/UpdateSignature.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

void Report(const TEntryLog& log, const std::string& line) {
  if (log)
    log(line);
  else
    std::fprintf(stderr, "MivoDesk: %s\n", line.c_str());
}

// Owned by this user and writable by nobody else.
bool OwnedAndClosed(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

}  // namespace

fs::path FindUpgradeCandidate(const fs::path& ProgramFolder, const TEntryLog& Log) {
  platform::TFileVersionNumbers installed{};
  if (!platform::GetFileVersionNumbers(ProgramFolder / kInstalledProgramFile, installed)) return {};
  const fs::path folder = ProgramFolder / kUpgradesFolder;
  struct stat fst {};
  if (::lstat(folder.c_str(), &fst) != 0) return {};
  if (!S_ISDIR(fst.st_mode) || !OwnedAndClosed(fst)) {
    Report(Log, "upgrade folder " + folder.string() +
                    " skipped: it must be a real folder of this user that nobody else can write to");
    return {};
  }
  std::vector<fs::path> entries;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  for (const fs::path& p : entries) {
    const std::string name = p.filename().string();
    if (name.find("Upgrade") == std::string::npos) continue;
    // A signature beside a candidate is no candidate itself.
    if (p.extension() == platform::kSignatureSuffix) continue;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) continue;
    auto skip = [&](const std::string& why) { Report(Log, "upgrade " + p.string() + " skipped: " + why); };
    if (!S_ISREG(st.st_mode)) {
      skip("not a regular file");
      continue;
    }
    if (st.st_uid != ::geteuid()) {
      skip("it belongs to another user");
      continue;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
      skip("others may write to it");
      continue;
    }
    if (!(st.st_mode & S_IXUSR)) {
      skip("not executable");
      continue;
    }
    platform::TFileVersionNumbers v{};
    if (!platform::GetFileVersionNumbers(p, v)) {
      skip("it carries no file version");
      continue;
    }
    if (platform::CompareFileVersions(v, installed) <= 0) {
      skip("version " + platform::FileVersionText(v) + " is not newer than " + platform::FileVersionText(installed));
      continue;
    }
    // Only what the maker signed runs in place of the program.
    std::string why;
    if (!platform::VerifyDetachedSignature(p, platform::SignatureFileOf(p), ProgramFolder / platform::kUpdatePublicKeyFile,
                                           &why)) {
      skip(why);
      continue;
    }
    return p;
  }
  return {};
}

bool UpgradeHandOff(const fs::path& ProgramFolder, const TEntryLog& Log, const TProcessStarter& Starter) {
  fs::path candidate = FindUpgradeCandidate(ProgramFolder, Log);
  if (candidate.empty()) return false;
  const fs::path folder = ProgramFolder / kUpgradesFolder;
  pid_t pid = Starter ? Starter(candidate, folder) : platform::StartProcess(candidate, folder);
  if (pid < 0) Report(Log, "upgrade " + candidate.string() + " could not be started");
  return true;
}

}  // namespace mivo
