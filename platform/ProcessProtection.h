#pragma once
// Keeps what the program holds in memory (logins, passwords, request texts)
// out of core files and away from other processes of the same user: at
// start-up the process limits its core files to nothing and marks itself not
// dumpable, unless the user's debugging setting allows core dumps.
#include <string>

namespace mivo::platform {

// The registry key (below HKEY_CURRENT_USER) and value of the debugging
// setting that lets a crash write a core file.
inline constexpr const char* kDebuggingKey = "\\Software\\MIVO\\Mivo Desk\\Debugging";
inline constexpr const char* kAllowCoreDumpsValue = "AllowCoreDumps";

// Allow false: core file size 0 and not dumpable. Allow true: the soft limit
// raised to the hard one and dumpable again. False when the system refused a
// step.
bool SetCoreDumpsAllowed(bool Allow);
// Reads the debugging setting from the user's registry hive (false when it
// is absent or cannot be read) and applies it. Called once message boxes
// work (opening the hive may have something to tell); main has turned core
// dumps off before, keeping the hard limit so that the setting can raise it.
void ProtectProcessMemory();
// Core file size 0 and not dumpable, the hard limit kept. First thing in main.
bool KeepCoreDumpsOff();
// True when this process would write no core file.
bool CoreDumpsOff();

// Overwrites the text's bytes (in a way the optimiser keeps), then empties it.
void Wipe(std::string& Text);

// Wipes the text when it goes out of scope.
class TWipeOnExit {
public:
  explicit TWipeOnExit(std::string& Text) : text_(Text) {}
  ~TWipeOnExit() { Wipe(text_); }
  TWipeOnExit(const TWipeOnExit&) = delete;
  TWipeOnExit& operator=(const TWipeOnExit&) = delete;

private:
  std::string& text_;
};

}  // namespace mivo::platform
