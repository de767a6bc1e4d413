#pragma once
// One entry point per reader. Built with clang and libFuzzer it is the
// fuzzer's entry; otherwise it is a plain function that the replay test
// calls with every input of the checked-in corpus.
#include <cstddef>
#include <cstdint>

#ifdef MIVO_LIBFUZZER
#define MIVO_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define MIVO_FUZZ_TARGET(name) int name(const std::uint8_t* data, std::size_t size)
#endif

#include <unistd.h>

#include <filesystem>
#include <string>

// A folder of this process's own, removed when it ends.
struct TScratch {
  explicit TScratch(const char* kind) {
    std::string pattern = std::string("/tmp/mivo-fuzz-") + kind + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    Path = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
  }
  ~TScratch() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::filesystem::path Path;
};
