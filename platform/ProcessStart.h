#pragma once
// Starting another program: the stand-in of process creation with a
// start-up record.
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace mivo::platform {

// Starts `file` as a new process with no arguments beyond its own path, in
// `workingFolder`, with this process's environment and without inheriting
// any descriptor beyond standard input, output and error. Does not wait.
// The process id, or -1 with the reason in `error`.
pid_t StartProcess(const std::filesystem::path& file, const std::filesystem::path& workingFolder,
                   std::string* error = nullptr);

}  // namespace mivo::platform
