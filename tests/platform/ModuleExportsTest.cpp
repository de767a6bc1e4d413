// A library's exports read from its file without loading it: the program's
// plug-ins of each kind tell their own marker, what a library imports is not
// its export, and a file that is not a whole shared library is never taken
// for one (nor crashes the reader, however it is damaged).
#include "platform/ModuleExports.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using mivo::platform::ExportsSymbol;

namespace {

constexpr const char* kMarkers[] = {"VKTDataDLL", "DataProviderDLL", "BrokerImplementationLibrary"};

struct TLibraryCase {
  const char* File;
  const char* Own;  // the marker it exports, or nullptr for none
};

const TLibraryCase kLibraries[] = {
    {MIVO_DATAFORMAT_PLUGIN, "VKTDataDLL"},
    {MIVO_DATAPROVIDER_PLUGIN, "DataProviderDLL"},
    {MIVO_BROKER_PLUGIN, "BrokerImplementationLibrary"},
    {MIVO_SHIM_LIBRARY, nullptr},
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Show(std::optional<bool> answer) { return answer ? (*answer ? "true" : "false") : "unknown"; }

}  // namespace

TEST(ModuleExports, EachPlugInExportsItsOwnMarkerOnly) {
  for (const TLibraryCase& c : kLibraries) {
    for (const char* marker : kMarkers) {
      const bool own = c.Own && std::string(c.Own) == marker;
      EXPECT_EQ(Show(ExportsSymbol(c.File, marker)), own ? "true" : "false") << c.File << " " << marker;
    }
  }
  // The shim's flat exports are seen by their whole names only.
  EXPECT_EQ(ExportsSymbol(MIVO_SHIM_LIBRARY, "OXWSGetOxSessionWithSource"), std::optional<bool>(true));
  EXPECT_EQ(ExportsSymbol(MIVO_SHIM_LIBRARY, "OXWSGetOxSessionWith"), std::optional<bool>(false));
  EXPECT_EQ(ExportsSymbol(MIVO_SHIM_LIBRARY, "OXWSGetOxSessionWithSourceX"), std::optional<bool>(false));
  EXPECT_EQ(ExportsSymbol(MIVO_SHIM_LIBRARY, ""), std::optional<bool>(false));
}

TEST(ModuleExports, WhatALibraryImportsIsNotItsExport) {
  // Every plug-in calls these from the C library and the loader, never defines them.
  for (const TLibraryCase& c : kLibraries) {
    for (const char* imported : {"__cxa_finalize", "malloc"}) {
      EXPECT_EQ(Show(ExportsSymbol(c.File, imported)), "false") << c.File << " " << imported;
    }
  }
}

TEST(ModuleExports, WhatIsNotAWholeSharedLibraryIsUnknown) {
  mivo::test::TempDir dir;
  const std::string plugin = ReadAll(MIVO_DATAFORMAT_PLUGIN);
  ASSERT_GT(plugin.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr header;
  std::memcpy(&header, plugin.data(), sizeof header);
  Elf64_Ehdr executable = header;
  executable.e_type = ET_EXEC;
  Elf64_Ehdr otherClass = header;
  otherClass.e_ident[EI_CLASS] = ELFCLASS32;
  const auto withHeader = [&](const Elf64_Ehdr& h) {
    return std::string(reinterpret_cast<const char*>(&h), sizeof h) + plugin.substr(sizeof h);
  };
  const struct {
    const char* Name;
    std::string Bytes;
  } kFiles[] = {
      {"empty.so", ""},
      {"text.so", "INPUT ( libc.so.6 )\n"},
      {"half-header.so", plugin.substr(0, sizeof(Elf64_Ehdr) / 2)},
      {"header-only.so", plugin.substr(0, sizeof(Elf64_Ehdr))},
      {"no-section-table.so", plugin.substr(0, header.e_shoff)},
      {"half-section-table.so", plugin.substr(0, header.e_shoff + header.e_shnum * sizeof(Elf64_Shdr) / 2)},
      {"last-byte-cut.so", plugin.substr(0, plugin.size() - 1)},
      {"program.so", withHeader(executable)},
      {"elf32.so", withHeader(otherClass)},
  };
  for (const auto& f : kFiles) {
    WriteAll(dir / f.Name, f.Bytes);
    EXPECT_EQ(Show(ExportsSymbol(dir / f.Name, "VKTDataDLL")), "unknown") << f.Name;
  }
  EXPECT_EQ(Show(ExportsSymbol(dir / "missing.so", "VKTDataDLL")), "unknown");
  fs::create_directory(dir / "folder.so");
  EXPECT_EQ(Show(ExportsSymbol(dir / "folder.so", "VKTDataDLL")), "unknown");
}

// Each byte of what the reader goes by (the file header and the section
// table), and each symbol's name, is spoiled in turn: any answer may come,
// but no crash and no read outside what was read. A spoilt byte of the code
// leaves the answer as it was.
TEST(ModuleExports, ADamagedFileNeverCrashesTheReader) {
  mivo::test::TempDir dir;
  const fs::path copy = dir / "libDamaged.so";
  fs::copy_file(MIVO_BROKER_PLUGIN, copy);
  const std::string plugin = ReadAll(copy);
  Elf64_Ehdr header;
  std::memcpy(&header, plugin.data(), sizeof header);
  const int fd = ::open(copy.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const auto spoil = [&](std::uint64_t at, unsigned char value) {
    ASSERT_EQ(::pwrite(fd, &value, 1, static_cast<off_t>(at)), 1);
    (void)ExportsSymbol(copy, "BrokerImplementationLibrary");
    ASSERT_EQ(::pwrite(fd, &plugin[at], 1, static_cast<off_t>(at)), 1);
  };
  std::vector<std::uint64_t> offsets;
  for (std::uint64_t at = 0; at < sizeof(Elf64_Ehdr); ++at) offsets.push_back(at);
  for (std::uint64_t at = header.e_shoff; at < header.e_shoff + header.e_shnum * sizeof(Elf64_Shdr) && at < plugin.size();
       ++at)
    offsets.push_back(at);
  for (std::uint64_t at : offsets)
    for (unsigned char value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
      if (static_cast<unsigned char>(plugin[at]) == value) continue;
      spoil(at, value);
    }
  // Names that point at the end of the string table and past it.
  for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr symbols, strings;
    std::memcpy(&symbols, plugin.data() + header.e_shoff + i * sizeof symbols, sizeof symbols);
    if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= header.e_shnum) continue;
    std::memcpy(&strings, plugin.data() + header.e_shoff + symbols.sh_link * sizeof strings, sizeof strings);
    const auto size = static_cast<std::uint32_t>(strings.sh_size);
    for (std::uint64_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size;
         at += sizeof(Elf64_Sym))
      for (std::uint32_t name : {size - 1, size, size + 1, 0xffffffffu}) {
        ASSERT_EQ(::pwrite(fd, &name, sizeof name, static_cast<off_t>(at)), 4);
        (void)ExportsSymbol(copy, "BrokerImplementationLibrary");
        ASSERT_EQ(::pwrite(fd, &plugin[at], sizeof name, static_cast<off_t>(at)), 4);
      }
  }
  EXPECT_EQ(ExportsSymbol(copy, "BrokerImplementationLibrary"), std::optional<bool>(true));
  // Its code, which the exports do not depend on.
  std::uint64_t code = 0, codeSize = 0;
  for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    std::memcpy(&section, plugin.data() + header.e_shoff + i * sizeof section, sizeof section);
    if (section.sh_type == SHT_PROGBITS && (section.sh_flags & SHF_EXECINSTR) && section.sh_size > codeSize) {
      code = section.sh_offset;
      codeSize = section.sh_size;
    }
  }
  ASSERT_GT(codeSize, 64u);
  ASSERT_GT(code, 0u);
  for (std::uint64_t at = code; at < code + 64; ++at) {
    const unsigned char value = static_cast<unsigned char>(plugin[at]) ^ 0xff;
    ASSERT_EQ(::pwrite(fd, &value, 1, static_cast<off_t>(at)), 1);
  }
  EXPECT_EQ(ExportsSymbol(copy, "BrokerImplementationLibrary"), std::optional<bool>(true));
  ::close(fd);
}
