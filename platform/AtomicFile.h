#pragma once
// Whole-file replacement that survives a crash or a kill at any moment, and
// the whole-file read that goes with it.
#include <filesystem>
#include <string>
#include <string_view>

namespace mivo::platform {

// Replaces `file` with `bytes`: they go to a temporary file beside it, are
// flushed to disk, and the temporary file is renamed over the old one; the
// folder is flushed last. Afterwards, and at every moment before, the file
// holds either its old or its new content. The file gets permissions `mode`.
// False, with the reason in `error`, when the file could not be written; the
// old content is then untouched.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, unsigned mode = 0600,
                         std::string* error = nullptr);

// Reads the whole file into `bytes`; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

// Deletes the temporary files that writers of `file` left behind when they
// were killed mid-write (only those whose process no longer runs).
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace mivo::platform
