// The table engine on outside files: the input is split into a .dbf, a .cdx
// and an .fpt (two little-endian 32-bit lengths, then the bytes), which are
// opened and used: every tag both ways, seeks (1,100 on the first tag), every
// field, a memo edit.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dbase/DbfTable.h"
#include "tests/fuzz/FuzzTarget.h"

using namespace mivo;
using namespace mivo::platform;
namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const TScratch scratch("dbf");
  const fs::path& folder = scratch.Path;
  return folder;
}

void Write(const fs::path& file, const char* data, std::size_t n) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(n));
}

std::uint32_t Length(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const EDbfError&) {
  } catch (const EConvertError&) {
  }
}

void Use(TDbfTable& t) {
  t.SetShowDeleted(true);
  for (const auto& tag : t.Tags()) {
    Guarded([&] {
      t.SetTag(tag.Name);
      int n = 0;
      for (t.First(); !t.Eof() && n < 2000; t.Next()) ++n;
      for (t.Last(); !t.Bof() && n < 4000; t.Prior()) ++n;
      t.Seek("A");
      t.SeekNumber(1);
    });
  }
  // Enough seeks on a tag for the index to build its seek directory, over
  // names like the deep seed's and short prefixes.
  if (!t.Tags().empty()) {
    Guarded([&] {
      t.SetTag(t.Tags().front().Name);
      std::uint32_t x = 12345;
      char text[16];
      for (int i = 0; i < 1100; ++i) {
        x = x * 1103515245u + 12345u;
        if (i % 4 == 3) std::snprintf(text, sizeof text, "%c", static_cast<char>('A' + (x >> 16) % 26));
        else std::snprintf(text, sizeof text, "NAME %04u", (x >> 16) % 2600);
        Guarded([&] { t.Seek(text); });
      }
    });
  }
  Guarded([&] {
    t.SetTag("");
    int n = 0;
    for (t.First(); !t.Eof() && n < 200; t.Next(), ++n) {
      for (int i = 0; i < t.FieldCount(); ++i) Guarded([&] { t.Field(i).AsString(); });
    }
  });
  Guarded([&] {
    t.First();
    t.Edit();
    for (int i = 0; i < t.FieldCount(); ++i) {
      if (t.Field(i).Type() == 'M' || t.Field(i).Type() == 'C') t.Field(i).SetAsString("fuzz");
    }
    t.Post();
  });
  Guarded([&] {
    t.Append();
    t.Post();
  });
}

}  // namespace

MIVO_FUZZ_TARGET(FuzzDbf) {
  if (size < 8) return 0;
  const std::size_t dbfLen = std::min<std::size_t>(Length(data), size - 8);
  const std::size_t cdxLen = std::min<std::size_t>(Length(data + 4), size - 8 - dbfLen);
  const char* p = reinterpret_cast<const char*>(data + 8);
  const fs::path& dir = Folder();
  std::error_code ec;
  for (const char* name : {"T.DBF", "T.CDX", "T.FPT", "T.DBF.~cm"}) fs::remove(dir / name, ec);
  Write(dir / "T.DBF", p, dbfLen);
  if (cdxLen) Write(dir / "T.CDX", p + dbfLen, cdxLen);
  Write(dir / "T.FPT", p + dbfLen + cdxLen, size - 8 - dbfLen - cdxLen);
  for (int mode = 0; mode < 3; ++mode) {
    Guarded([&] {
      TDbfTable t;
      TDbfOpenOptions o;
      o.Mode = mode == 1 ? domShared : domExclusive;
      o.ReadOnly = mode == 2;
      if (mode == 0) o.Tags = {{"NAME", "UPPER(NAME)", "", false, false}};
      t.SetLockAttempts(1, 0);
      t.Open(dir, "T", o);
      Use(t);
    });
  }
  return 0;
}
