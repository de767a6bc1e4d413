// Damaged "mexdex.dat" and "mexdat.dat" files, built with AddressSanitizer:
// truncated files, impossible header sizes, looping and broken record chains
// and random garbage must give clear errors, never a crash, an overflow or an
// allocation sized by a damaged field.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "core/SeriesData.h"
#include "plugins/dataformat/MIVOIntDirectory.h"
#include "plugins/dataformat/MIVOIntFormat.h"
#include "tests/support/TestSupport.h"

// Any single allocation above this is a fault here.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=64:allocator_may_return_null=0"; }

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

constexpr std::size_t kIndexHeader = 2619;
constexpr std::size_t kDataHeader = 64;
constexpr std::size_t kDataSlot = 64;
#ifndef SEED
#define SEED 1789
#endif

// The disk's own syncs would cost these tests minutes; which bytes reach the
// disk before which is the power-cut test's to check.
const bool gNoDiskSync = [] {
  FileCalls().Sync = [](int) { return 0; };
  return true;
}();

TVKTNewSecurityData NewData(const std::string& symbol) {
  TVKTNewSecurityData d = DefaultNewSecurityData(symbol);
  d.Exchange = "NYSE";
  d.Plural = "Stocks";
  d.Fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 5}, {"Open Interest", 2}};
  return d;
}

// Two securities of four records each, interleaved in the data file.
struct Sample {
  TempDir dir;
  std::string folder;
  std::string dex, dat;
  Sample() {
    TMIVOIntFormat format;
    TVKTDataDirectoryList list;
    format.AddNewSecurity(dir.Path().string(), list, NewData("AA"), {{1, {1, 2, 3, 4, 5, 6}}});
    format.AddNewSecurity(dir.Path().string(), list, NewData("BB"), {{1, {1, 2, 3, 4, 5, 6}}});
    for (double day : {2.0, 3.0, 4.0})
      for (int s = 0; s < 2; ++s) list.GetItem(0)->GetSecurity(s)->AddRecords({{day, {day, day, day, day, day, day}}});
    list.Clear();
    folder = dir.Path().string() + "/Daily/Stocks/NYSE/";
    dex = ReadFileBytes(folder + "mexdex.dat");
    dat = ReadFileBytes(folder + "mexdat.dat");
  }
  void Write(const std::string& index, const std::string& data) const {
    WriteFileBytes(folder + "mexdex.dat", index);
    WriteFileBytes(folder + "mexdat.dat", data);
  }
};

void PutInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
  if (offset + 4 <= bytes.size()) std::memcpy(bytes.data() + offset, &value, 4);
}

void Int64Volume(void*, const std::string&, TVKTFieldRecordArray& fields) { fields = {{"Volume", 5}, {"Close", 4}}; }

// Every reading and writing operation on every security; the first error's text.
std::string Exercise(const std::string& root) {
  std::string firstError;
  auto guard = [&](const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      if (firstError.empty()) firstError = e.Message();
    }
  };
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  guard([&] { format.LoadDirectories(root, list, nullptr, nullptr); });
  for (int i = 0; i < list.Count(); ++i) {
    auto* d = dynamic_cast<TMIVODirectory*>(list.GetItem(i));
    guard([&] { d->LoadAllSecurities(); });
    for (int j = 0; j < d->GetSecurityCount(); ++j) {
      TVKTSecurity* s = d->GetSecurity(j);
      guard([&] { s->GetFirstDate(); });
      guard([&] { s->GetLastDate(); });
      guard([&] {
        TVKTDataRecordArray r(8);
        s->GetRecords(r);
      });
      guard([&] {
        TSeriesData series;
        s->FillSeriesData(series);
      });
      guard([&] {
        TSeriesData series;
        s->FillSeriesDataRange(series, 1.5, 3.5);
      });
      guard([&] {
        TVKTDataRecordArray r(8);
        int count = 0;
        s->GetRecordsUpTo(r, 7, 2, count);
      });
      guard([&] {
        TVKTDataRecordArray r(3);
        s->GetRecordsFrom(r, 2.5);
      });
      guard([&] { s->LocateOnOrBefore(3.5); });
      guard([&] { s->AddRecords({{2.5, {9, 9, 9, 9, 9, 9}}, {0.5, {9}}, {9, {9}}}); });
      guard([&] { s->DeleteAllRecords(); });
    }
    guard([&] { d->Analyse(1, nullptr, 0, 100, 0, nullptr, nullptr); });
    guard([&] { d->Rebuild(root + "/scratch", nullptr, 100, 0, nullptr, nullptr); });
    guard([&] { d->HasSpaceForUpgrade(&Int64Volume, nullptr); });
    guard([&] { d->Upgrade(&Int64Volume, nullptr, nullptr, nullptr); });
    guard([&] { d->Close(); });
  }
  return firstError;
}

TEST(DamagedFiles, TruncatedIndexFilesGiveRecordFileErrors) {
  Sample s;
  for (std::size_t length : {std::size_t(0), std::size_t(10), std::size_t(23), std::size_t(24), std::size_t(100),
                             kIndexHeader - 1, kIndexHeader, kIndexHeader + 10, s.dex.size() - 1}) {
    s.Write(s.dex.substr(0, length), s.dat);
    const std::string error = Exercise(s.dir.Path().string());
    EXPECT_NE(error.find("TaaRecordStream.rsOpenExisting: not a valid record file/stream"), std::string::npos)
        << length << ": " << error;
  }
}

TEST(DamagedFiles, TruncatedDataFilesGiveRecordFileErrors) {
  Sample s;
  for (std::size_t length : {std::size_t(0), std::size_t(23), std::size_t(40), kDataHeader, kDataHeader + 5,
                             s.dat.size() - 1}) {
    s.Write(s.dex, s.dat.substr(0, length));
    const std::string error = Exercise(s.dir.Path().string());
    EXPECT_NE(error.find("TaaRecordStream"), std::string::npos) << length << ": " << error;
  }
}

TEST(DamagedFiles, WrongHeaderSizesAreRefused) {
  Sample s;
  struct Case {
    const char* what;
    bool index;
    std::int32_t headerSize;
  } cases[] = {
      {"index header below 24", true, 12},        {"index header below the record length", true, 40},
      {"index header beyond the file", true, 1 << 30}, {"negative index header", true, -100},
      {"data header below 24", false, 20},        {"data header below the record length", false, 50},
      {"data header beyond the file", false, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    std::string dex = s.dex, dat = s.dat;
    PutInt32(c.index ? dex : dat, 4, c.headerSize);
    s.Write(dex, dat);
    const std::string error = Exercise(s.dir.Path().string());
    EXPECT_EQ(error, "TaaRecordStream.rsOpenExisting: not a valid record file/stream (header size error)") << c.what;
  }
  // A shorter index header that is still a valid record file: the extension
  // is read only as far as it goes.
  std::string dex = s.dex.substr(0, 100);
  PutInt32(dex, 4, 100);
  PutInt32(dex, 12, 0);
  PutInt32(dex, 16, 0);
  s.Write(dex, s.dat);
  fs::remove(s.folder + "mexdat.dat");
  EXPECT_EQ(Exercise(s.dir.Path().string()), "");
  // More fields than the header has room for.
  dex = s.dex;
  dex[24] = static_cast<char>(200);
  s.Write(dex, s.dat);
  EXPECT_NE(Exercise(s.dir.Path().string()).find("200 fields, at most 50"), std::string::npos);
  // A data file written for another field set.
  dex = s.dex;
  dex[2525 + 5] = 3;  // Open Interest as a double: record length 64
  s.Write(dex, s.dat);
  EXPECT_EQ(Exercise(s.dir.Path().string()),
            "TaaRecordStreamCache.Open: the file's record length 60 differs from the expected 64");
}

// A record length in a header that does not fit the file, or a file a byte
// longer or shorter than its header and slots: the record stream's own
// message, whatever is tried, and both files left byte for byte.
TEST(DamagedFiles, MisSizedFilesAreReportedAndLeftAsTheyAre) {
  Sample s;
  struct Case {
    const char* what;
    bool index;
    std::int32_t recordLength;  // 0: as written
    int sizeChange;
    bool staleEntry;  // AA's entry behind its chain, which a sound file would have mended
  } cases[] = {
      {"index record length 40", true, 40, 0, false},  {"index record length 48", true, 48, 0, false},
      {"index a byte longer", true, 0, 1, false},      {"index a byte shorter", true, 0, -1, false},
      {"data record length 52", false, 52, 0, false},  {"data record length 56", false, 56, 0, false},
      {"data a byte longer", false, 0, 1, false},      {"data a byte shorter", false, 0, -1, false},
      {"data a byte longer, stale entry", false, 0, 1, true},
      {"data record length 52, stale entry", false, 52, 0, true},
  };
  for (const Case& c : cases) {
    std::string dex = s.dex, dat = s.dat;
    if (c.staleEntry) {
      PutInt32(dex, kIndexHeader + 4 + 28, 4);  // last record: slot 4, not 6
      PutInt32(dex, kIndexHeader + 4 + 40, 3);
    }
    std::string& file = c.index ? dex : dat;
    if (c.recordLength) PutInt32(file, 8, c.recordLength);
    if (c.sizeChange > 0) file.push_back('\x5A');
    if (c.sizeChange < 0) file.pop_back();
    s.Write(dex, dat);
    EXPECT_EQ(Exercise(s.dir.Path().string()),
              "TaaRecordStream.rsOpenExisting: not a valid record file/stream (size error)")
        << c.what;
    EXPECT_TRUE(ReadFileBytes(s.folder + "mexdex.dat") == dex) << c.what;
    EXPECT_TRUE(ReadFileBytes(s.folder + "mexdat.dat") == dat) << c.what;
    EXPECT_FALSE(fs::exists(s.folder + "mexdat.jnl")) << c.what;
    for (const char* left : {"temp", "mexdexbak", "mexdatbak"}) fs::remove_all(s.folder + left);
  }
}

TEST(DamagedFiles, LoopingChainsEndWithAnError) {
  Sample s;
  // Records of AA are slots 0, 2, 4, 6. Make the last one point back to the first.
  std::string dat = s.dat;
  PutInt32(dat, kDataHeader + 6 * kDataSlot + 4, 0);  // next of slot 6 := 0
  s.Write(s.dex, dat);
  const std::string loop = "mexdat.dat: the price records of \"AA\" are damaged (their chain runs in a loop)";
  EXPECT_EQ(Exercise(s.dir.Path().string()).rfind(loop, 0), 0u) << Exercise(s.dir.Path().string());
  // Backwards: the first record's previous points at the last, and the walks back loop.
  dat = s.dat;
  PutInt32(dat, kDataHeader + 0 * kDataSlot + 8, 6);  // previous of slot 0 := 6
  PutInt32(dat, kDataHeader + 2 * kDataSlot + 8, 6);  // previous of slot 2 := 6
  s.Write(s.dex, dat);
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  format.LoadDirectories(s.dir.Path().string(), list, nullptr, nullptr);
  TVKTSecurity* aa = list.GetItem(0)->GetSecurity(list.GetItem(0)->IndexOfSecurity("AA", "NYSE", 2, 0, ""));
  ASSERT_NE(aa, nullptr);
  try {
    aa->LocateOnOrBefore(0.5);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(loop, 0), 0u) << e.Message();
  }
}

// A chain linked back to itself somewhere, beside a sound security: every
// read reports the loop, also one that would only walk the part of the chain
// beyond it from the other end (none gives a record twice, or records the
// chain from its first record cannot reach), and every write is refused,
// leaving both files byte for byte.
TEST(DamagedFiles, AChainLinkedToItselfIsReportedByEveryReadAndRefusedByEveryWrite) {
  TempDir dir;
  const std::string folder = dir.Path().string() + "/Daily/Stocks/NYSE/";
  std::string dex, dat;
  {
    TMIVOIntFormat format;
    TVKTDataDirectoryList list;
    TVKTPriceDataRecordArray aa, bb;
    for (int day = 1; day <= 50; ++day) {
      aa.push_back({double(day), {1, 2, 3, double(day), 5, 6}});
      bb.push_back({double(day), {1, 2, 3, double(-day), 5, 6}});
    }
    format.AddNewSecurity(dir.Path().string(), list, NewData("AA"), aa);  // slots 0 to 49, day n in slot n - 1
    format.AddNewSecurity(dir.Path().string(), list, NewData("BB"), bb);
  }
  dex = ReadFileBytes(folder + "mexdex.dat");
  dat = ReadFileBytes(folder + "mexdat.dat");
  const std::string loop = "mexdat.dat: the price records of \"AA\" are damaged (their chain runs in a loop)";
  struct Case {
    const char* what;
    int slot;
    int link;  // 4 next, 8 previous
    std::int32_t to;
  } cases[] = {
      {"the last record links on to itself", 49, 4, 49},
      {"the last record links on to the first", 49, 4, 0},
      {"a record links on to itself", 25, 4, 25},
      {"an early record links on to itself", 10, 4, 10},
      {"the first record links back to itself", 0, 8, 0},
      {"a record links back to itself", 25, 8, 25},
      {"an early record links back to itself", 10, 8, 10},
      {"a late record links back to a later one", 45, 8, 47},
  };
  TVKTSecurity* aa = nullptr;
  TVKTDataDirectoryList* current = nullptr;
  auto write = [&](TVKTPriceDataRecordArray records) { return [&, records] { aa->AddRecords(records); }; };
  // Each read is given a case where the chain from its own end is whole.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"GetFirstDate", [&] { aa->GetFirstDate(); }},
      {"GetLastDate", [&] { aa->GetLastDate(); }},
      {"GetRecords", [&] {
         TVKTDataRecordArray r(51);
         const int n = aa->GetRecords(r);
         if (n > 50) throw Exception("GetRecords gave " + std::to_string(n) + " records");
       }},
      {"FillSeriesData", [&] {
         TSeriesData series;
         aa->FillSeriesData(series);
       }},
      {"FillSeriesDataRange", [&] {
         TSeriesData series;
         aa->FillSeriesDataRange(series, 20, 60);
       }},
      {"GetRecordsFrom", [&] {
         TVKTDataRecordArray r(60);
         aa->GetRecordsFrom(r, 20);
       }},
      {"GetRecordsUpTo", [&] {
         TVKTDataRecordArray r(60);
         int count = 0;
         aa->GetRecordsUpTo(r, 59, 50, count);
         if (count > 50) throw Exception("GetRecordsUpTo gave " + std::to_string(count) + " records");
       }},
      {"LocateOnOrBefore", [&] { aa->LocateOnOrBefore(45); }},
      {"AddRecords of a day after the last", write({{51, {9}}})},
      {"AddRecords of a day before the first", write({{0.5, {9}}})},
      {"AddRecords rewriting the first day", write({{1, {9}}})},
      {"AddRecords rewriting the last day", write({{50, {9}}})},
      {"AddRecords rewriting a day before the loop", write({{5, {9}}})},
      {"AddRecords of a day into the chain", write({{30.5, {9}}})},
      {"DeleteAllRecords", [&] { aa->DeleteAllRecords(); }},
      {"Rebuild", [&] {
         TempDir scratch;
         current->GetItem(0)->Rebuild(scratch.Path().string(), nullptr, 0, 0, nullptr, nullptr);
       }},
  };
  // For each call, the cases it reported or refused and those that left both files as they were.
  std::vector<std::pair<int, int>> answered(calls.size());
  for (const Case& c : cases) {
    std::string damaged = dat;
    PutInt32(damaged, kDataHeader + static_cast<std::size_t>(c.slot) * kDataSlot + static_cast<std::size_t>(c.link), c.to);
    WriteFileBytes(folder + "mexdex.dat", dex);
    WriteFileBytes(folder + "mexdat.dat", damaged);
    for (std::size_t k = 0; k < calls.size(); ++k) {
      const auto& [name, call] = calls[k];
      // Each call on objects opened afresh: none learns of the damage from another.
      TMIVOIntFormat format;
      TVKTDataDirectoryList list;
      format.LoadDirectories(dir.Path().string(), list, nullptr, nullptr);
      current = &list;
      aa = list.GetItem(0)->GetSecurity(list.GetItem(0)->IndexOfSecurity("AA", "NYSE", 2, 0, ""));
      ASSERT_NE(aa, nullptr);
      std::string error = "no error";
      try {
        call();
      } catch (const Exception& e) {
        error = e.Message();
      }
      EXPECT_EQ(error.rfind(loop, 0), 0u) << c.what << ": " << name << ": " << error;
      answered[k].first += error.rfind(loop, 0) == 0;
      if (std::string(name) != "Rebuild") {
        EXPECT_EQ(aa->GetRecordCount(), 50) << c.what << ": " << name;
        // The sound security beside it reads whole.
        TVKTSecurity* bb = list.GetItem(0)->GetSecurity(list.GetItem(0)->IndexOfSecurity("BB", "NYSE", 2, 0, ""));
        TVKTDataRecordArray r(51);
        EXPECT_EQ(bb->GetRecords(r), 50) << c.what << ": " << name;
      }
      list.Clear();
      const bool datKept = ReadFileBytes(folder + "mexdat.dat") == damaged;
      const bool dexKept = ReadFileBytes(folder + "mexdex.dat") == dex;
      EXPECT_TRUE(datKept) << c.what << ": " << name;
      EXPECT_TRUE(dexKept) << c.what << ": " << name;
      answered[k].second += datKept && dexKept;
    }
  }
  std::printf("%-44s %21s %21s\n", "call", "loop reported", "files unchanged");
  for (std::size_t k = 0; k < calls.size(); ++k)
    std::printf("%-44s %15d of %2zu %15d of %2zu\n", calls[k].first, answered[k].first, std::size(cases),
                answered[k].second, std::size(cases));
}

TEST(DamagedFiles, ChainsIntoFreeOrMissingSlotsGiveErrors) {
  Sample s;
  std::string dat = s.dat;
  PutInt32(dat, kDataHeader + 0 * kDataSlot + 4, 1000);  // next of slot 0 beyond the file
  s.Write(s.dex, dat);
  EXPECT_EQ(Exercise(s.dir.Path().string()), "TaaRecordStream.rsCalcRecordOffset: record number is out of range");
  dat = s.dat;
  PutInt32(dat, kDataHeader + 2 * kDataSlot, -1);  // slot 2 free, still in AA's chain
  PutInt32(dat, 20, 2);
  PutInt32(dat, 12, 7);
  s.Write(s.dex, dat);
  EXPECT_EQ(Exercise(s.dir.Path().string()).rfind("mexdat.dat: the price records of \"AA\" are damaged (record 2 of the chain is free)", 0),
            0u);
  // An entry pointing outside the data file.
  std::string dex = s.dex;
  PutInt32(dex, kIndexHeader + 4 + 24, -7);
  s.Write(dex, s.dat);
  EXPECT_EQ(Exercise(s.dir.Path().string()), "TaaRecordStream.rsCalcRecordOffset: record number is out of range");
}

TEST(DamagedFiles, GarbageNeverCrashes) {
  Sample s;
  std::mt19937 rng(SEED);
  auto mutate = [&](std::string bytes, std::size_t keep) {
    const int flips = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < flips && bytes.size() > keep; ++i) {
      const std::size_t at = keep + rng() % (bytes.size() - keep);
      bytes[at] = static_cast<char>(rng() % 4 == 0 ? 0xFF : rng());
    }
    return bytes;
  };
  for (int round = 0; round < 2000; ++round) {
    switch (round % 4) {
      case 0:  // anywhere in either file
        s.Write(mutate(s.dex, 0), mutate(s.dat, 0));
        break;
      case 1:  // entries only: first, last and counts go astray
        s.Write(mutate(s.dex, kIndexHeader), s.dat);
        break;
      case 2:  // records only: chains go astray
        s.Write(s.dex, mutate(s.dat, kDataHeader));
        break;
      default: {  // random bytes of random length
        std::string a(rng() % 4000, '\0'), b(rng() % 400, '\0');
        for (char& c : a) c = static_cast<char>(rng());
        for (char& c : b) c = static_cast<char>(rng());
        if (round % 8 == 3) a.replace(0, 4, "TDR\x1A");
        s.Write(a, b);
      }
    }
    Exercise(s.dir.Path().string());
    for (const char* left : {"temp", "mexdexbak", "mexdatbak"}) fs::remove_all(s.folder + left);
  }
}

}  // namespace
}  // namespace mivo
