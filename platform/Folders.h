#pragma once
// Where the program and the user's own files live on Linux.
#include <filesystem>
#include <string>
#include <vector>

namespace mivo::platform {

// The folder of the user's settings: $XDG_CONFIG_HOME/MIVO when that variable
// holds an absolute path, else ~/.config/MIVO. Read on every call, so tests can
// point it at a temporary folder. The folder is not created here.
std::filesystem::path ConfigFolder();

// The running program file and its folder. The program folder holds only
// what ships with the program; a rebuild or a new copy may replace it.
std::filesystem::path ProgramFile();
std::filesystem::path ProgramFolder();

// The folder the data-provider plug-ins are loaded from: the program folder,
// unless this process named another before its remote-data router was made.
// Only a test process names one (the build's program folder, its own holding
// none); the program never does.
std::filesystem::path DataProviderFolder();
void SetDataProviderFolder(std::filesystem::path Folder);

// The folder of everything the program writes for the user (DB/, Settings/,
// Logs/, FormSettings.dat, ...): MIVO_DATA_DIR when it holds an absolute path,
// else $XDG_DATA_HOME/MivoDesk when that is absolute, else
// ~/.local/share/MivoDesk. Read on every call; not created here.
std::filesystem::path DataFolder();

// A relative path the program writes ("DB/", "Logs/", "FormSettings.dat"),
// resolved below the data folder ignoring letter case like every such name.
std::filesystem::path DataPath(const std::string& relative);
// A relative path of what ships with the program ("Upgrades/"), resolved
// below the program folder.
std::filesystem::path ProgramPath(const std::string& relative);

// Earlier builds wrote the user's files into the program folder. When the
// data folder holds nothing yet and the program folder holds such files
// (DB/, Settings/, FormSettings.dat, ...), they are copied over once (the
// originals stay); the program's own files (the program, lib/, plug-ins,
// Upgrades/) are left. Gives the names copied; errors go to `error`.
std::vector<std::string> AdoptUserFilesOfProgramFolder(const std::filesystem::path& programFolder,
                                                       const std::filesystem::path& dataFolder,
                                                       std::string* error = nullptr);

// Creates the folder and its missing parents; new folders get `mode`.
// False (with the reason) when it cannot be created.
bool ForceFolders(const std::filesystem::path& folder, unsigned mode = 0700, std::string* error = nullptr);

}  // namespace mivo::platform
