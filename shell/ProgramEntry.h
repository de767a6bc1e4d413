#pragma once
// The upgrade hand-off of the program's entry: when a newer upgrade program
// has been dropped into the program folder's "Upgrades/" folder, it is
// started in place of this copy.
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>

namespace mivo {

// The installed executable in the program folder whose version upgrades are
// compared with (not the running file).
inline constexpr const char* kInstalledProgramFile = "MivoDesk";
inline constexpr const char* kUpgradesFolder = "Upgrades";

// Receives one line per skipped candidate and why.
using TEntryLog = std::function<void(const std::string& Line)>;
// Starts the upgrade (the file, its working folder); -1 when it did not start.
using TProcessStarter = std::function<pid_t(const std::filesystem::path& File, const std::filesystem::path& Folder)>;

// The first file of "Upgrades/" (in name order) that is a candidate: its name
// contains "Upgrade" (exact case), it is a regular file in that folder (not a
// link), belongs to this user, is executable and writable by nobody else (no
// group or other write bit, on the folder neither), and carries an embedded
// version newer than the installed executable's, and its detached signature
// "<name>.sig" verifies with the program folder's "UpdateKey.pem". Empty when there is none,
// when the installed executable carries no version or when the folder itself
// fails those checks.
std::filesystem::path FindUpgradeCandidate(const std::filesystem::path& ProgramFolder, const TEntryLog& Log = {});

// Starts the candidate with "Upgrades/" as working folder. True when the
// program must end now: a candidate was found, whether or not it started.
bool UpgradeHandOff(const std::filesystem::path& ProgramFolder, const TEntryLog& Log = {},
                    const TProcessStarter& Starter = {});

}  // namespace mivo
