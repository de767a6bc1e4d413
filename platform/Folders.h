#pragma once
// Where the program and the user's own files live on Linux.
#include <filesystem>
#include <string>

namespace mivo::platform {

// The folder of the user's settings: $XDG_CONFIG_HOME/MIVO when that variable
// holds an absolute path, else ~/.config/MIVO. Read on every call, so tests can
// point it at a temporary folder. The folder is not created here.
std::filesystem::path ConfigFolder();

// The running program file and its folder.
std::filesystem::path ProgramFile();
std::filesystem::path ProgramFolder();

// Creates the folder and its missing parents; new folders get `mode`.
// False (with the reason) when it cannot be created.
bool ForceFolders(const std::filesystem::path& folder, unsigned mode = 0700, std::string* error = nullptr);

}  // namespace mivo::platform
