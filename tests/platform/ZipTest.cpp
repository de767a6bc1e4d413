#include "platform/Zip.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "tests/support/TestSupport.h"

using namespace mivo::platform;
using mivo::test::TempDir;
using mivo::test::ReadFileBytes;
using mivo::test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

fs::path MakeArchive(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& entries) {
  fs::path file = dir / "a.zip";
  TZipWriter w;
  w.Create(file);
  for (const auto& [name, bytes] : entries) w.AddFromMemory(name, bytes);
  w.Close();
  return file;
}

}  // namespace

TEST(Zip, DirectoryAndEntriesFromFileAndMemory) {
  TempDir dir;
  std::string big(100000, 'x');
  fs::path file = MakeArchive(dir, {{"Skin.xml", "<SkinData/>"}, {"sub/big.bin", big}, {"empty", ""}});

  TZipReader fromFile;
  fromFile.OpenFile(file);
  ASSERT_EQ(fromFile.Count(), 3);
  EXPECT_EQ(fromFile.Entries()[1].Name, "sub/big.bin");
  EXPECT_EQ(fromFile.Entries()[1].Size, big.size());
  EXPECT_LT(fromFile.Entries()[1].CompressedSize, big.size());
  EXPECT_EQ(fromFile.ExtractToMemory("sub/big.bin"), big);
  EXPECT_EQ(fromFile.ExtractToMemory("empty"), "");

  TZipReader fromMemory;
  fromMemory.OpenMemory(mivo::test::ReadFileBytes(file));
  EXPECT_EQ(fromMemory.ExtractToMemory("Skin.xml"), "<SkinData/>");
  EXPECT_EQ(fromMemory.IndexOf("SKIN.XML"), -1);
  EXPECT_EQ(fromMemory.IndexOf("SKIN.XML", true), 0);
  EXPECT_THROW(fromMemory.ExtractToMemory("missing"), EZipError);
}

TEST(Zip, NotAnArchiveRaises) {
  TZipReader r;
  EXPECT_THROW(r.OpenMemory("this is not a zip archive at all"), EZipError);
  EXPECT_THROW(r.OpenMemory(""), EZipError);
  EXPECT_FALSE(r.IsOpen());
  TempDir dir;
  EXPECT_THROW(r.OpenFile(dir / "none.zip"), EZipError);
}

TEST(Zip, DamagedEntryRaises) {
  TempDir dir;
  std::string text(5000, 'a');
  fs::path file = MakeArchive(dir, {{"a.txt", text}});
  std::string bytes = mivo::test::ReadFileBytes(file);
  // Spoil the compressed data (it starts after the 30-byte local header and the name).
  for (std::size_t i = 30 + 5; i < 30 + 5 + 8 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  TZipReader r;
  r.OpenMemory(bytes);
  EXPECT_THROW(r.ExtractToMemory("a.txt"), EZipError);
}

TEST(Zip, SafeEntryPaths) {
  for (const char* bad : {"", "/etc/passwd", "\\x", "C:evil", "c:\\x", "..", "../x", "a/../../x", "a\\..\\x", "a/.."})
    EXPECT_FALSE(IsSafeEntryPath(bad)) << bad;
  for (const char* good : {"a", "a/b.txt", "..a", "a..", "a/...b", "dir/"}) EXPECT_TRUE(IsSafeEntryPath(good)) << good;
}

TEST(Zip, ExtractionStaysInsideItsFolder) {
  TempDir dir;
  fs::path file = MakeArchive(dir, {{"ok/one.txt", "1"}, {"../escape.txt", "x"}});
  fs::path target = dir / "out";
  fs::create_directories(target);
  TZipReader r;
  r.OpenFile(file);
  EXPECT_EQ(r.ExtractToFolder("ok/one.txt", target), target / "ok/one.txt");
  EXPECT_EQ(mivo::test::ReadFileBytes(target / "ok/one.txt"), "1");
  EXPECT_THROW(r.ExtractToFolder("../escape.txt", target), EZipError);
  EXPECT_FALSE(fs::exists(dir / "escape.txt"));

  // A whole-archive unpack refuses before writing anything.
  fs::path all = dir / "all";
  EXPECT_THROW(r.ExtractAll(all), EZipError);
  EXPECT_FALSE(fs::exists(all / "ok/one.txt"));
}

TEST(Zip, LinkedFolderCannotLeadOutside) {
  TempDir dir;
  fs::path outside = dir / "outside";
  fs::path target = dir / "target";
  fs::create_directories(outside);
  fs::create_directories(target);
  fs::create_directory_symlink(outside, target / "link");
  fs::path file = MakeArchive(dir, {{"link/x.txt", "x"}});
  TZipReader r;
  r.OpenFile(file);
  EXPECT_THROW(r.ExtractToFolder("link/x.txt", target), EZipError);
  EXPECT_FALSE(fs::exists(outside / "x.txt"));
}

namespace {

// Sets the unpacked size an archive declares for its entries, in the local
// headers and in the central directory.
std::string WithDeclaredSize(std::string bytes, std::uint32_t size) {
  auto put = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(size >> (8 * i));
  };
  for (std::size_t at = 0; at + 30 < bytes.size(); ++at) {
    if (bytes.compare(at, 4, "PK\x03\x04") == 0) put(at + 22);
    if (bytes.compare(at, 4, "PK\x01\x02") == 0) put(at + 24);
  }
  return bytes;
}

long PeakKilobytes() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

// An entry that declares 2 GiB is refused before anything is allocated for it.
TEST(Zip, DeclaredSizesAreCheckedBeforeUnpacking) {
  TempDir dir;
  const std::string text(5000, 'a');
  const std::string archive = mivo::test::ReadFileBytes(MakeArchive(dir, {{"a.txt", text}}));
  const long before = PeakKilobytes();
  for (std::uint32_t size : {0x80000000u, 0x7FFFFFFFu, 0x10000000u, 6000000u, 4999u}) {
    SCOPED_TRACE(size);
    TZipReader r;
    r.OpenMemory(WithDeclaredSize(archive, size));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_THROW(r.ExtractToMemory(0), EZipError);
    EXPECT_THROW(r.ExtractToFolder("a.txt", dir / "out"), EZipError);
    EXPECT_FALSE(fs::exists(dir / "out" / "a.txt"));
  }
  EXPECT_LT(PeakKilobytes() - before, 100 * 1024);
}

// Unpacking to a folder writes the file as it is unpacked.
TEST(Zip, LargeEntryIsUnpackedIntoItsFile) {
  TempDir dir;
  std::string big(12 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7) % 251);
  TZipReader r;
  r.OpenFile(MakeArchive(dir, {{"data/big.bin", big}}));
  fs::path written = r.ExtractToFolder("data/big.bin", dir / "out");
  EXPECT_EQ(mivo::test::ReadFileBytes(written), big);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out" / "data"), fs::directory_iterator()), 1);
}

// Files added from disk: the callback sees each before it is added, with its
// number and the total, and a false answer leaves the rest out.
TEST(Zip, FilesFromDiskWithCallbackThatMayStop) {
  TempDir dir;
  std::vector<TZipWriter::TFileToAdd> files;
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) {
    WriteFileBytes(dir / n, std::string("body of ") + n);
    files.push_back({std::string("Sub/") + n, dir / n});
  }
  std::vector<std::string> seen;
  {
    TZipWriter w;
    w.Create(dir / "all.zip");
    EXPECT_TRUE(w.AddFiles(files, [&](const TZipWriter::TFileToAdd& f, int n, int total) {
      seen.push_back(f.Name + " " + std::to_string(n) + "/" + std::to_string(total));
      return true;
    }));
    w.Close();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Sub/a.txt 1/3", "Sub/b.txt 2/3", "Sub/c.txt 3/3"}));
  TZipReader r;
  r.OpenFile(dir / "all.zip");
  ASSERT_EQ(r.Count(), 3);
  EXPECT_EQ(r.ExtractToMemory("Sub/c.txt"), "body of c.txt");

  TZipWriter w;
  w.Create(dir / "part.zip");
  EXPECT_FALSE(w.AddFiles(files, [](const TZipWriter::TFileToAdd&, int n, int) { return n < 2; }));
  w.Close();
  r.OpenFile(dir / "part.zip");
  ASSERT_EQ(r.Count(), 1);
  EXPECT_EQ(r.Entries()[0].Name, "Sub/a.txt");

  // A discarded archive leaves the file that was there before.
  WriteFileBytes(dir / "keep.zip", "old");
  TZipWriter d;
  d.Create(dir / "keep.zip");
  d.AddFiles(files);
  d.Discard();
  EXPECT_EQ(ReadFileBytes(dir / "keep.zip"), "old");
}

// One entry to a target the caller computed: inside the root it is written,
// outside it (also through a linked folder) nothing is.
TEST(Zip, EntryToChosenTargetStaysInsideRoot) {
  TempDir dir;
  fs::path root = dir / "root";
  fs::path outside = dir / "outside";
  fs::create_directories(root);
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, root / "link");
  fs::path file = MakeArchive(dir, {{"x.txt", "x"}});
  TZipReader r;
  r.OpenFile(file);
  r.ExtractEntryTo(0, root / "Deep" / "y.txt", root);
  EXPECT_EQ(ReadFileBytes(root / "Deep" / "y.txt"), "x");
  for (const fs::path& bad : {root / ".." / "outside" / "z.txt", outside / "z.txt", root / "link" / "z.txt", fs::path("/tmp")})
    EXPECT_THROW(r.ExtractEntryTo(0, bad, root), EZipError) << bad;
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_THROW(r.ExtractEntryTo(5, root / "a", root), EZipError);
}
