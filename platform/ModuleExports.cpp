#include "platform/ModuleExports.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mivo::platform {

namespace {

// A file read by offset; every read must be whole.
class TFileReader {
public:
  explicit TFileReader(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      const off_t end = ::lseek(fd_, 0, SEEK_END);
      size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }
  }
  ~TFileReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  bool Open() const { return fd_ >= 0; }
  std::uint64_t Size() const { return size_; }
  bool Read(std::uint64_t offset, void* into, std::uint64_t count) const {
    if (offset > size_ || count > size_ - offset) return false;
    auto* at = static_cast<char*>(into);
    while (count > 0) {
      const ssize_t got = ::pread(fd_, at, count, static_cast<off_t>(offset));
      if (got <= 0) return false;
      at += got;
      offset += static_cast<std::uint64_t>(got);
      count -= static_cast<std::uint64_t>(got);
    }
    return true;
  }

private:
  int fd_;
  std::uint64_t size_ = 0;
};

constexpr unsigned char kNativeData =
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    ELFDATA2LSB;
#else
    ELFDATA2MSB;
#endif

// Tables larger than this are not a plug-in's: the file is treated as unreadable.
constexpr std::uint64_t kMostTableBytes = 64ull << 20;

// Whether a table of `bytes` can be in the file at all, before room is made for it.
bool Fits(const TFileReader& in, std::uint64_t bytes) { return bytes <= kMostTableBytes && bytes <= in.Size(); }

}  // namespace

std::optional<bool> ExportsSymbol(const std::filesystem::path& file, std::string_view name) {
  static_assert(sizeof(void*) == 8, "64-bit ELF only");
  TFileReader in(file);
  if (!in.Open()) return std::nullopt;
  Elf64_Ehdr header;
  if (!in.Read(0, &header, sizeof header)) return std::nullopt;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != kNativeData || header.e_type != ET_DYN || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shnum == 0)
    return std::nullopt;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!in.Read(header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return std::nullopt;
  for (const Elf64_Shdr& table : sections) {
    if (table.sh_type != SHT_DYNSYM) continue;
    if (table.sh_entsize != sizeof(Elf64_Sym) || table.sh_link >= sections.size() || !Fits(in, table.sh_size))
      return std::nullopt;
    const Elf64_Shdr& strings = sections[table.sh_link];
    if (strings.sh_type != SHT_STRTAB || !Fits(in, strings.sh_size)) return std::nullopt;
    std::vector<Elf64_Sym> symbols(table.sh_size / sizeof(Elf64_Sym));
    std::string text(strings.sh_size, '\0');
    if (!in.Read(table.sh_offset, symbols.data(), symbols.size() * sizeof(Elf64_Sym)) ||
        !in.Read(strings.sh_offset, text.data(), text.size()))
      return std::nullopt;
    for (const Elf64_Sym& s : symbols) {
      if (s.st_shndx == SHN_UNDEF || s.st_name >= text.size()) continue;
      const unsigned char binding = ELF64_ST_BIND(s.st_info);
      if (binding != STB_GLOBAL && binding != STB_WEAK) continue;
      if (ELF64_ST_VISIBILITY(s.st_other) != STV_DEFAULT && ELF64_ST_VISIBILITY(s.st_other) != STV_PROTECTED) continue;
      const char* symbol = text.data() + s.st_name;
      if (std::string_view(symbol, ::strnlen(symbol, text.size() - s.st_name)) == name) return true;
    }
    return false;
  }
  return false;  // no dynamic symbols: it exports nothing
}

}  // namespace mivo::platform
