#include "platform/ProcessStart.h"

#include <spawn.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace mivo::platform {

pid_t StartProcess(const std::filesystem::path& file, const std::filesystem::path& workingFolder,
                   std::string* error) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    if (error) *error = "cannot prepare the process start";
    return -1;
  }
  int r = 0;
  if (!workingFolder.empty()) r = posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  if (r == 0) r = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  if (r == 0) {
    std::string path = file.string();
    char* argv[] = {path.data(), nullptr};
    r = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (r != 0) {
    if (error) *error = std::strerror(r);
    return -1;
  }
  return pid;
}

}  // namespace mivo::platform
