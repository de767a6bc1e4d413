// Damaged table files: truncated, with oversized or garbage headers, and with
// random bytes changed. Built with AddressSanitizer; every case must end in
// an EDbfError naming the file or in a usable table, never in a crash, and a
// damaged index is rebuilt when the table's tags are known.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/dbase/DbfTable.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

constexpr int kRows = 300;

std::vector<TDbfFieldDef> Fields() {
  return {{"NAME", 'C', 30, 0}, {"NUM", 'N', 11, 0}, {"PRICE", 'N', 12, 4},
          {"DT", 'D', 8, 0},    {"OK", 'L', 1, 0},   {"NOTE", 'M', 10, 0}};
}

std::vector<TDbfTagDef> Tags() {
  return {{"NAME", "UPPER(NAME)", "", false, false},
          {"NUM", "NUM", "", false, false},
          {"DATENAME", "DTOS(DT)+NAME", "", false, false},
          {"KEY", "STR(NUM,11,0)+NAME", "", false, true}};
}

struct TOriginal {
  std::string Dbf, Cdx, Fpt;
};

TOriginal MakeOriginal() {
  test::TempDir dir;
  TDbfTable::Create(dir.Path(), "T", Fields(), Tags());
  {
    TDbfTable t;
    t.Open(dir.Path(), "T");
    for (int i = 0; i < kRows; ++i) {
      t.Append();
      t.FieldByName("NAME").SetAsString("name " + std::to_string((i * 37) % kRows));
      t.FieldByName("NUM").SetAsInteger(i % 50);
      t.FieldByName("PRICE").SetAsFloat(i * 0.25);
      t.FieldByName("DT").SetAsDateTime(EncodeDate(2010, 1, 1) + i);
      t.FieldByName("OK").SetAsBoolean(i % 2 == 0);
      if (i % 4 == 0) t.FieldByName("NOTE").SetAsString(std::string(static_cast<std::size_t>(i % 90), 'n'));
      t.Post();
    }
  }
  return {test::ReadFileBytes(dir / "T.DBF"), test::ReadFileBytes(dir / "T.CDX"), test::ReadFileBytes(dir / "T.FPT")};
}

// Uses a table however it opened: every tag both ways, seeks, every field,
// then a change and a pack. Engine errors are allowed; nothing else.
void Exercise(TDbfTable& t) {
  auto guarded = [](auto&& f) {
    try {
      f();
    } catch (const EDbfError&) {
    }
  };
  std::vector<std::string> tags{""};
  for (const auto& tag : t.Tags()) tags.push_back(tag.Name);
  t.SetShowDeleted(true);
  for (const auto& tag : tags) {
    guarded([&] {
      t.SetTag(tag);
      int steps = 0;
      for (t.First(); !t.Eof() && steps < 5 * kRows; t.Next(), ++steps) {
        for (int f = 0; f < t.FieldCount(); ++f) {
          guarded([&] {
            (void)t.Field(f).AsString();
            (void)t.Field(f).AsFloat();
            (void)t.Field(f).AsDateTime();
          });
        }
      }
      steps = 0;
      for (t.Last(); !t.Bof() && steps < 5 * kRows; t.Prior(), ++steps) {
      }
      if (!tag.empty()) {
        for (const char* key : {"", "NAME 1", "7", "2010", "ZZZ"}) guarded([&] { t.Seek(key); });
      }
    });
  }
  guarded([&] {
    t.SetFilter("'1'$UPPER(NAME) .AND. NUM<20");
    t.SetFiltered(true);
    for (t.First(); !t.Eof(); t.Next()) {
    }
    t.SetFiltered(false);
  });
  guarded([&] {
    t.Append();
    t.FieldByName("NAME").SetAsString("added");
    t.FieldByName("NOTE").SetAsString("a new memo");
    t.Post();
  });
  guarded([&] {
    t.Go(3);
    t.Edit();
    t.FieldByName("NAME").SetAsString("edited");
    t.Post();
    t.Delete();
  });
  guarded([&] { t.Pack(); });
}

enum TWhich { wDbf, wCdx, wFpt };

struct TVariant {
  TWhich Which;
  std::string Bytes;
  std::string Label;
};

std::vector<TVariant> Variants(const TOriginal& o) {
  std::vector<TVariant> out;
  std::mt19937 rng(12345);
  const std::string* files[] = {&o.Dbf, &o.Cdx, &o.Fpt};
  for (int w = 0; w < 3; ++w) {
    const std::string& src = *files[w];
    auto which = static_cast<TWhich>(w);
    std::vector<std::size_t> cuts{0, 1, 8, 31, 32, 33, 64, 100, 511, 512, 513, 1023, 1024, 1500, src.size() / 3,
                                  src.size() / 2, src.size() - 513, src.size() - 30, src.size() - 1};
    for (std::size_t cut : cuts) {
      if (cut < src.size()) out.push_back({which, src.substr(0, cut), "truncated to " + std::to_string(cut)});
    }
    out.push_back({which, std::string(src.size(), '\0'), "zeros"});
    out.push_back({which, std::string(4096, '\xFF'), "all ones"});
    // Header fields pushed to extremes.
    for (std::size_t at : {0u, 4u, 6u, 8u, 10u, 12u, 14u, 16u, 24u, 28u, 32u, 44u, 48u, 512u, 1024u, 1026u, 1036u,
                           1038u, 1040u, 1046u, 1047u, 1526u, 1534u, 2048u, 2050u}) {
      for (std::uint32_t value : {0u, 1u, 0x7FFFu, 0xFFFFu, 0xFFFFFFFFu, 0x80000000u}) {
        if (at + 4 > src.size()) continue;
        std::string b = src;
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        out.push_back({which, b, "value " + std::to_string(value) + " at " + std::to_string(at)});
      }
    }
    // Random bytes changed.
    for (int n = 0; n < 120; ++n) {
      std::string b = src;
      int changes = 1 + static_cast<int>(rng() % 8);
      for (int c = 0; c < changes; ++c) b[rng() % b.size()] = static_cast<char>(rng());
      out.push_back({which, b, "mutation " + std::to_string(n)});
    }
  }
  return out;
}

TEST(DbfDamage, DamagedFilesGiveErrorsOrUsableTables) {
  const TOriginal original = MakeOriginal();
  const char* names[] = {"T.DBF", "T.CDX", "T.FPT"};
  int opened = 0, refused = 0;
  for (const auto& v : Variants(original)) {
    SCOPED_TRACE(std::string(names[v.Which]) + " " + v.Label);
    for (bool knownTags : {false, true}) {
      test::TempDir dir;
      test::WriteFileBytes(dir / "T.DBF", v.Which == wDbf ? v.Bytes : original.Dbf);
      test::WriteFileBytes(dir / "T.CDX", v.Which == wCdx ? v.Bytes : original.Cdx);
      test::WriteFileBytes(dir / "T.FPT", v.Which == wFpt ? v.Bytes : original.Fpt);
      TDbfOpenOptions options;
      if (knownTags) options.Tags = Tags();
      TDbfTable t;
      try {
        t.Open(dir.Path(), "T", options);
      } catch (const EDbfError& e) {
        ++refused;
        std::string text = e.what();
        EXPECT_NE(text.find("T."), std::string::npos) << text;
        // Only the damaged file can be the reason, and a damaged index is
        // never a reason when the tags are known.
        if (knownTags) {
          EXPECT_NE(v.Which, wCdx) << text;
        }
        continue;
      }
      ++opened;
      if (v.Which == wCdx && knownTags) {
        // Rebuilt or verified: every tag lists every row in order.
        t.SetShowDeleted(true);
        for (const auto& tag : Tags()) {
          t.SetTag(tag.Name);
          int n = 0;
          for (t.First(); !t.Eof(); t.Next()) ++n;
          EXPECT_EQ(n, kRows) << tag.Name;
        }
        t.SetTag("NAME");
        EXPECT_TRUE(t.Seek("NAME 12"));
        EXPECT_EQ(t.FieldByName("NAME").AsString(), "name 12");
      }
      Exercise(t);
    }
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace

namespace {

// A damaged next-free pointer does not send the next memo gigabytes past the
// end of the file, and a memo length beyond any sane memo is refused before
// anything is allocated for it.
TEST(DbfDamage, MemoBlocksAndLengthsAreCheckedAgainstTheFile) {
  const TOriginal original = MakeOriginal();
  for (std::uint32_t next : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x01000000u}) {
    SCOPED_TRACE(next);
    test::TempDir dir;
    std::string fpt = original.Fpt;
    for (int i = 0; i < 4; ++i) fpt[static_cast<std::size_t>(i)] = static_cast<char>(next >> (24 - 8 * i));
    test::WriteFileBytes(dir / "T.DBF", original.Dbf);
    test::WriteFileBytes(dir / "T.CDX", original.Cdx);
    test::WriteFileBytes(dir / "T.FPT", fpt);
    for (TDbfOpenMode mode : {domExclusive, domShared}) {
      TDbfTable t;
      t.Open(dir.Path(), "T", mode);
      t.Go(2);
      t.Edit();
      t.FieldByName("NOTE").SetAsString("a new memo");
      t.Post();
      EXPECT_EQ(t.FieldByName("NOTE").AsString(), "a new memo");
    }
    EXPECT_LT(std::filesystem::file_size(dir / "T.FPT"), original.Fpt.size() + 1024);
  }
  // A memo that says it is 2 GB long, in a file (sparse) long enough to hold it.
  test::TempDir dir;
  std::string fpt = original.Fpt;
  const std::size_t at = 512 + 4;
  for (int i = 0; i < 4; ++i) fpt[at + static_cast<std::size_t>(i)] = static_cast<char>(0x7FFFFFF0u >> (24 - 8 * i));
  test::WriteFileBytes(dir / "T.DBF", original.Dbf);
  test::WriteFileBytes(dir / "T.CDX", original.Cdx);
  test::WriteFileBytes(dir / "T.FPT", fpt);
  std::filesystem::resize_file(dir / "T.FPT", 0x90000000ull);
  TDbfTable t;
  t.Open(dir.Path(), "T");
  bool refused = false;
  for (t.First(); !t.Eof(); t.Next()) {
    try {
      t.FieldByName("NOTE").AsString();
    } catch (const EDbfCorrupt& e) {
      refused = true;
      EXPECT_NE(std::string(e.what()).find("T.FPT"), std::string::npos);
    }
  }
  EXPECT_TRUE(refused);
}

}  // namespace
