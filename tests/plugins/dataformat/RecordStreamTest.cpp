// The record file: header sizes, free-slot chain, open checks and the cache.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "plugins/dataformat/AARecFil.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

std::int32_t Int32At(const std::string& bytes, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}

std::vector<std::uint8_t> Rec(int length, std::uint8_t fill) { return std::vector<std::uint8_t>(length, fill); }

TEST(RecordStream, NewFileHeaderIsAtLeastRecordLengthPlusFour) {
  TempDir dir;
  struct Case {
    int recordLength;
    int extension;
    int headerSize;
  } cases[] = {{44, 2595, 2619}, {100, 0, 104}, {10, 0, 24}, {60, 0, 64}};
  for (const Case& c : cases) {
    const std::string file = (dir / ("f" + std::to_string(c.recordLength) + ".dat")).string();
    {
      TaaRecordStream rs(file, c.recordLength, true);
      bool wrote = false;
      if (c.extension) {
        rs.OnGetHeaderSize = [&](TaaRecordStream&, int& size) { size += c.extension; };
        rs.OnWriteHeader = [&](TaaRecordStream&, std::vector<std::uint8_t>& header, int offset) {
          wrote = true;
          EXPECT_EQ(offset, 24);
          header[offset] = 0x5A;
        };
      }
      rs.Open();
      EXPECT_EQ(rs.HeaderSize(), c.headerSize);
      EXPECT_EQ(wrote, c.extension != 0);
    }
    const std::string bytes = ReadFileBytes(file);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(c.headerSize)) << c.recordLength;
    EXPECT_EQ(bytes.substr(0, 4), std::string("TDR\x1A"));
    EXPECT_EQ(Int32At(bytes, 4), c.headerSize);
    EXPECT_EQ(Int32At(bytes, 8), c.recordLength);
    EXPECT_EQ(Int32At(bytes, 12), 0);
    EXPECT_EQ(Int32At(bytes, 16), 0);
    EXPECT_EQ(Int32At(bytes, 20), -1);
    if (c.extension) {
      EXPECT_EQ(static_cast<std::uint8_t>(bytes[24]), 0x5A);
    }
  }
}

TEST(RecordStream, FreeSlotsAreReusedLastDeletedFirst) {
  TempDir dir;
  const std::string file = (dir / "r.dat").string();
  TaaRecordStream rs(file, 8, true);
  rs.Open();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rs.Add(Rec(8, static_cast<std::uint8_t>(i)).data()), i);
  rs.Delete(5);
  EXPECT_EQ(rs.Add(Rec(8, 0x55).data()), 5);
  rs.Delete(2);
  rs.Delete(7);
  EXPECT_EQ(rs.FirstFree(), 7);
  EXPECT_EQ(rs.RecordCount(), 8);
  EXPECT_EQ(rs.Add(Rec(8, 0x77).data()), 7);
  EXPECT_EQ(rs.Add(Rec(8, 0x22).data()), 2);
  EXPECT_EQ(rs.Add(Rec(8, 0xAA).data()), 10);
  EXPECT_EQ(rs.SlotCount(), 11);
  std::vector<std::uint8_t> buf(8);
  ASSERT_TRUE(rs.Read(7, buf.data()));
  EXPECT_EQ(buf[0], 0x77);
  // The slots as stored: marker -2 then the bytes.
  const std::string bytes = ReadFileBytes(file);
  EXPECT_EQ(bytes.size(), 24u + 11 * 12);
  EXPECT_EQ(Int32At(bytes, 24 + 2 * 12), -2);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[24 + 2 * 12 + 4]), 0x22);
}

TEST(RecordStream, DeletedSlotsRefuseDeleteAndWriteAndReadFalse) {
  TempDir dir;
  TaaRecordStream rs((dir / "r.dat").string(), 4, true);
  rs.Open();
  rs.Add(Rec(4, 1).data());
  rs.Add(Rec(4, 2).data());
  rs.Delete(0);
  EXPECT_EQ(ErrorOf([&] { rs.Delete(0); }), "TaaRecordStream.Delete: record already deleted");
  EXPECT_EQ(ErrorOf([&] { rs.Write(0, Rec(4, 9).data()); }),
            "TaaRecordStream.Write: record is deleted and cannot be updated");
  std::vector<std::uint8_t> buf(4, 0xEE);
  EXPECT_FALSE(rs.Read(0, buf.data()));
  EXPECT_EQ(buf[0], 0xEE);
  EXPECT_EQ(ErrorOf([&] { rs.Read(2, buf.data()); }),
            "TaaRecordStream.rsCalcRecordOffset: record number is out of range");
  EXPECT_EQ(ErrorOf([&] { rs.Read(-1, buf.data()); }),
            "TaaRecordStream.rsCalcRecordOffset: record number is out of range");
}

TEST(RecordStream, OpenRefusesSmallAndMisSizedFiles) {
  TempDir dir;
  const std::string file = (dir / "r.dat").string();
  WriteFileBytes(file, std::string(23, 'x'));
  EXPECT_EQ(ErrorOf([&] {
              TaaRecordStream rs(file, 4, false);
              rs.Open();
            }),
            "TaaRecordStream.rsOpenExisting: not a valid record file/stream (too small error)");
  {
    TaaRecordStream rs(file, 4, true);
    rs.Open();
    rs.Add(Rec(4, 1).data());
  }
  WriteFileBytes(file, ReadFileBytes(file) + "!");
  EXPECT_EQ(ErrorOf([&] {
              TaaRecordStream rs(file, 4, false);
              rs.Open();
            }),
            "TaaRecordStream.rsOpenExisting: not a valid record file/stream (size error)");
  TaaRecordStream loose(file, 99, false);
  loose.CheckRange = false;
  loose.Open();
  EXPECT_EQ(loose.RecordLength(), 4);  // the file's own length wins
  std::vector<std::uint8_t> buf(4);
  EXPECT_TRUE(loose.Read(0, buf.data()));
  EXPECT_EQ(buf[0], 1);
}

// Header fields that cannot be true are refused before anything is read or
// allocated from them.
TEST(RecordStream, OpenRefusesImpossibleHeaderSizes) {
  TempDir dir;
  const std::string file = (dir / "r.dat").string();
  auto header = [](std::int32_t headerSize, std::int32_t recordLength, std::int32_t active, std::int32_t slots,
                   std::int32_t firstFree, std::size_t total) {
    std::string b(total, '\0');
    std::memcpy(b.data(), "TDR\x1A", 4);
    std::memcpy(b.data() + 4, &headerSize, 4);
    std::memcpy(b.data() + 8, &recordLength, 4);
    std::memcpy(b.data() + 12, &active, 4);
    std::memcpy(b.data() + 16, &slots, 4);
    std::memcpy(b.data() + 20, &firstFree, 4);
    return b;
  };
  const std::string sizeError = "TaaRecordStream.rsOpenExisting: not a valid record file/stream (header size error)";
  const std::string headerError = "TaaRecordStream.rsOpenExisting: not a valid record file/stream (header error)";
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"header size below 24", header(20, 4, 0, 0, -1, 24), sizeError},
      {"header size below record length + 4", header(24, 40, 0, 0, -1, 24), sizeError},
      {"header size beyond the file", header(2000000000, 4, 0, 0, -1, 24), sizeError},
      {"negative header size", header(-5, 4, 0, 0, -1, 24), sizeError},
      {"record length 0", header(24, 0, 0, 0, -1, 24), sizeError},
      {"negative record length", header(24, -8, 0, 0, -1, 24), sizeError},
      {"first free beyond the slots", header(24, 4, 0, 1, 7, 32), sizeError},
      {"bad signature", "XDR\x1A" + header(24, 4, 0, 0, -1, 24).substr(4), headerError},
      {"negative active count", header(24, 4, -1, 0, -1, 24), headerError},
      {"more active than slots", header(24, 4, 3, 2, -1, 40), headerError},
  };
  for (const Case& c : cases) {
    WriteFileBytes(file, c.bytes);
    for (bool checkRange : {true, false}) {
      EXPECT_EQ(ErrorOf([&] {
                  TaaRecordStream rs(file, 4, false);
                  rs.CheckRange = checkRange;
                  rs.Open();
                }),
                c.error)
          << c.what;
    }
  }
}

// The file stream's read windows must always show what the file holds, through
// overwrites, appends and reads in several places in turn.
TEST(FileStream, ReadsAgreeWithTheFileThroughWritesAndAppends) {
  TempDir dir;
  const std::string file = (dir / "s.dat").string();
  std::string model;
  std::mt19937 rng(42);
  {
    TaaFileStream stream(file, true);
    for (int op = 0; op < 4000; ++op) {
      const std::size_t size = model.size();
      const std::int64_t at = size == 0 ? 0 : static_cast<std::int64_t>(rng() % (size + 1));
      if (rng() % 3 == 0) {
        std::string bytes(1 + rng() % (op % 50 == 0 ? 70000 : 100), '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        const std::int64_t where = rng() % 4 == 0 ? static_cast<std::int64_t>(size) : at;
        ASSERT_EQ(stream.Seek(where), where);
        ASSERT_EQ(stream.Write(bytes.data(), bytes.size()), bytes.size());
        if (model.size() < where + bytes.size()) model.resize(where + bytes.size());
        model.replace(static_cast<std::size_t>(where), bytes.size(), bytes);
        ASSERT_EQ(stream.Size(), static_cast<std::int64_t>(model.size()));
      } else {
        // Now and then a walk of neighbouring reads, forwards or backwards.
        const int walk = rng() % 5 == 0 ? 1 + static_cast<int>(rng() % 300) : 1;
        const std::size_t want = 1 + rng() % 200;
        const bool back = rng() % 2 == 0;
        std::int64_t from = at;
        for (int step = 0; step < walk && from >= 0 && from <= static_cast<std::int64_t>(size); ++step) {
          std::string got(want, '\0');
          stream.Seek(from);
          const std::size_t n = stream.Read(got.data(), want);
          ASSERT_EQ(n, std::min(want, size - static_cast<std::size_t>(from))) << op;
          ASSERT_EQ(got.substr(0, n), model.substr(static_cast<std::size_t>(from), n)) << op;
          from += back ? -static_cast<std::int64_t>(want) : static_cast<std::int64_t>(want);
        }
      }
    }
  }
  EXPECT_EQ(ReadFileBytes(file), model);
}

// Walking records one by one, forwards or backwards, reads the file in runs
// that grow to 64 KiB; a read on its own takes one small read of the file.
TEST(FileStream, WalksReadTheFileInGrowingRunsEitherWay) {
  TempDir dir;
  const std::string file = (dir / "w.dat").string();
  constexpr int kRecords = 20000, kLength = 64;
  std::string bytes(static_cast<std::size_t>(kRecords) * kLength, '\0');
  std::mt19937 rng(7);
  for (char& c : bytes) c = static_cast<char>(rng());
  WriteFileBytes(file, bytes);
  const std::uint64_t most = bytes.size() / (64 * 1024) + 8;
  struct Case {
    const char* what;
    bool backward;
  } cases[] = {{"forwards", false}, {"backwards", true}};
  for (const Case& c : cases) {
    TaaFileStream stream(file, false);
    std::string got(kLength, '\0');
    for (int i = 0; i < kRecords; ++i) {
      const int n = c.backward ? kRecords - 1 - i : i;
      ASSERT_EQ(stream.Seek(std::int64_t(n) * kLength), std::int64_t(n) * kLength);
      ASSERT_EQ(stream.Read(got.data(), kLength), std::size_t(kLength));
      ASSERT_EQ(got, bytes.substr(static_cast<std::size_t>(n) * kLength, kLength)) << c.what << " " << n;
    }
    EXPECT_LE(stream.FileReads(), most) << c.what;
    EXPECT_LE(stream.FileReadBytes(), bytes.size() + 64 * 1024) << c.what;
  }
  // Records far apart: one read of a page's length each.
  TaaFileStream stream(file, false);
  std::string got(kLength, '\0');
  for (int n = 100; n < kRecords; n += 1000) {
    stream.Seek(std::int64_t(n) * kLength);
    ASSERT_EQ(stream.Read(got.data(), kLength), std::size_t(kLength));
    ASSERT_EQ(got, bytes.substr(static_cast<std::size_t>(n) * kLength, kLength));
  }
  EXPECT_EQ(stream.FileReads(), 20u);
  EXPECT_LE(stream.FileReadBytes(), 20u * 4096);
  // A block read goes to the caller whole, in one read, whatever the windows hold.
  std::string block(3000, '\0');
  ASSERT_EQ(stream.ReadBlock(6400, block.data(), block.size()), block.size());
  EXPECT_EQ(block, bytes.substr(6400, 3000));
  EXPECT_EQ(stream.FileReads(), 21u);
  EXPECT_EQ(stream.ReadBlock(std::int64_t(bytes.size()) - 10, block.data(), block.size()), 10u);
}

TEST(RecordStream, WorksOnAStreamOfTheCaller) {
  TaaMemoryStream stream;
  {
    TaaRecordStream rs(&stream, 2, true);
    rs.Open();
    EXPECT_EQ(rs.Add("ab"), 0);
    EXPECT_EQ(rs.Add("cd"), 1);
  }
  EXPECT_EQ(stream.Bytes().size(), 24u + 2 * 6);
  TaaRecordStream again(&stream, 2, false);
  again.Open();
  char buf[2];
  ASSERT_TRUE(again.Read(1, buf));
  EXPECT_EQ(std::string(buf, 2), "cd");
}

TEST(RecordStreamCache, DeletedCachedRecordGivesItsNumberToTheNextAdd) {
  TempDir dir;
  const std::string file = (dir / "c.dat").string();
  {
    TaaRecordStreamCache cache(file, 4, 4, true);
    cache.Open();
    for (int i = 0; i < 3; ++i) cache.Add(Rec(4, static_cast<std::uint8_t>(i)).data());
    std::vector<std::uint8_t> buf(4);
    ASSERT_TRUE(cache.Read(1, buf.data()));
    cache.Delete(1);
    EXPECT_FALSE(cache.Read(1, buf.data()));
    EXPECT_EQ(cache.RecordCount(), 3);  // the deletion is still pending
    EXPECT_EQ(cache.Add(Rec(4, 0x99).data()), 1);
    ASSERT_TRUE(cache.Read(1, buf.data()));
    EXPECT_EQ(buf[0], 0x99);
    cache.Write(2, Rec(4, 0x42).data());  // written back at the end only
  }
  TaaRecordStream plain(file, 4, false);
  plain.Open();
  EXPECT_EQ(plain.RecordCount(), 3);
  std::vector<std::uint8_t> buf(4);
  ASSERT_TRUE(plain.Read(1, buf.data()));
  EXPECT_EQ(buf[0], 0x99);
  ASSERT_TRUE(plain.Read(2, buf.data()));
  EXPECT_EQ(buf[0], 0x42);
}

TEST(RecordStreamCache, VictimsAreWrittenBackAndDeletionsReachTheFile) {
  TempDir dir;
  const std::string file = (dir / "c.dat").string();
  TaaRecordStreamCache cache(file, 1, 4, true);
  cache.Open();
  cache.Add(Rec(4, 1).data());
  cache.Add(Rec(4, 2).data());
  std::vector<std::uint8_t> buf(4);
  cache.Write(0, Rec(4, 7).data());  // the one page now holds record 0, dirty
  ASSERT_TRUE(cache.Read(1, buf.data()));  // record 0 goes to the file
  cache.Delete(1);                         // pending in the page
  ASSERT_TRUE(cache.Read(0, buf.data()));  // the deletion reaches the file
  EXPECT_EQ(buf[0], 7);
  EXPECT_EQ(cache.RecordCount(), 1);
  EXPECT_EQ(cache.FirstFree(), 1);
  EXPECT_FALSE(cache.Read(1, buf.data()));
}

TEST(RecordStreamCache, StampCounterWrapsToZero) {
  TempDir dir;
  TaaRecordStreamCache cache((dir / "c.dat").string(), 3, 4, true);
  cache.Open();
  cache.Add(Rec(4, 1).data());
  cache.Add(Rec(4, 2).data());
  cache.Add(Rec(4, 3).data());
  EXPECT_EQ(cache.StampCounter(), 3);
  cache.SetStampCounter(2147483647);
  std::vector<std::uint8_t> buf(4);
  ASSERT_TRUE(cache.Read(1, buf.data()));
  EXPECT_EQ(cache.StampCounter(), 1);
  for (const auto& p : cache.Pages()) EXPECT_EQ(p.Stamp, p.RecordNumber == 1 ? 1 : 0) << p.RecordNumber;
  ASSERT_TRUE(cache.Read(2, buf.data()));
  EXPECT_EQ(cache.StampCounter(), 2);
  // Equal stamps: the first page in list order is the victim.
  cache.Add(Rec(4, 4).data());
  EXPECT_EQ(cache.Pages()[0].RecordNumber, 3);
}

TEST(RecordStreamCache, RefusesAFileWrittenWithAnotherRecordLength) {
  TempDir dir;
  const std::string file = (dir / "c.dat").string();
  {
    TaaRecordStream rs(file, 8, true);
    rs.Open();
    rs.Add(Rec(8, 1).data());
  }
  TaaRecordStreamCache cache(file, 2, 4, false);
  EXPECT_EQ(ErrorOf([&] { cache.Open(); }),
            "TaaRecordStreamCache.Open: the file's record length 8 differs from the expected 4");
}

}  // namespace
}  // namespace mivo
