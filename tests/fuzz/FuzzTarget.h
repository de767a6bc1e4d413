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
