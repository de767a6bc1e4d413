// The compound index with a node cache far smaller than its tree: leaves come
// and go while positions are held and while changed nodes wait for the
// flush, and every seek, step and change still answers as a sorted model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/DbfTable.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform::dbf;
using mivo::platform::EDbfError;
using mivo::platform::EDbfIndexCorrupt;
using mivo::platform::TDbfTable;

namespace {

constexpr int kKeyLength = 24;
using TEntry = std::pair<std::string, std::uint32_t>;

std::string KeyOf(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "K%07d", n);
  std::string key(text);
  key.resize(kKeyLength, ' ');
  return key;
}

TCdxTagInfo TagInfo() {
  TCdxTagInfo info;
  info.Name = "KEYS";
  info.Expression = "KEY";
  info.KeyLength = kKeyLength;
  info.Trail = ' ';
  return info;
}

std::vector<TEntry> Walk(TCdxIndex& index) {
  std::vector<TEntry> out;
  TCdxPos pos;
  for (bool ok = index.First(0, pos); ok; ok = index.Next(pos))
    out.emplace_back(index.Key(pos), index.Rec(pos));
  return out;
}

}  // namespace

TEST(CdxCache, SmallCacheKeepsEveryAnswer) {
  test::TempDir dir;
  const auto path = dir.Path() / "keys.cdx";
  std::set<TEntry> model;
  {
    // Every other number, so new keys can go between them.
    TCdxBuildTag tag;
    tag.Info = TagInfo();
    for (int i = 0; i < 40000; i += 2) {
      const std::string key = KeyOf(i);
      tag.Keys.insert(tag.Keys.end(), key.begin(), key.end());
      tag.Recs.push_back(static_cast<std::uint32_t>(i + 1));
      model.emplace(key, i + 1);
    }
    TFile out = TFile::CreateNew(path);
    TCdxIndex::Build(out, {tag}, 40000);
  }

  TCdxIndex index;
  index.Open(TFile::Open(path, true), true);
  index.SetCacheLimit(32 * 1024);  // a few dozen leaves of some hundreds

  // A position held throughout: its leaf must stay readable.
  TCdxPos held;
  ASSERT_TRUE(index.SeekEntry(0, KeyOf(2000).data(), 0, held));
  const std::string heldKey = index.Key(held);

  std::mt19937 rng(7);
  auto seek = [&](const std::string& key) {
    TCdxPos pos;
    const bool found = index.SeekPrefix(0, key.data(), kKeyLength, pos);
    auto it = model.lower_bound({key, 0});
    ASSERT_EQ(found, it != model.end()) << key;
    if (found) {
      EXPECT_EQ(index.Key(pos), it->first);
      EXPECT_EQ(index.Rec(pos), it->second);
    }
  };
  // Reading only: the cache turns over many times around the held leaf.
  for (int round = 0; round < 3000; ++round) seek(KeyOf(static_cast<int>(rng() % 40000)));
  EXPECT_EQ(index.Key(held), heldKey);
  TCdxPos next = held;
  ASSERT_TRUE(index.Next(next));
  EXPECT_EQ(index.Key(next), KeyOf(2002));

  // Changing: changed nodes must outlive the cache's trimming until the flush.
  for (int round = 0; round < 6000; ++round) {
    const int n = static_cast<int>(rng() % 40000);
    const std::string key = KeyOf(n);
    switch (round % 3) {
      case 0: seek(key); break;
      case 1:  // insert (odd numbers are new, even ones get a second record)
        EXPECT_EQ(index.Insert(0, key.data(), static_cast<std::uint32_t>(n + 50001)),
                  model.emplace(key, n + 50001).second);
        break;
      default:  // remove what is there
        EXPECT_EQ(index.Remove(0, key.data(), static_cast<std::uint32_t>(n + 1)), model.erase({key, n + 1}) == 1);
        break;
    }
  }
  const std::vector<TEntry> expected(model.begin(), model.end());
  EXPECT_EQ(Walk(index), expected);
  index.Flush();
  index.Close();

  // What the small cache let go and read again was written back whole.
  TCdxIndex again;
  again.Open(TFile::Open(path, false), false);
  again.SetCacheLimit(16 * 1024);
  EXPECT_EQ(Walk(again), expected);
}

// Keys are held without their trailing pad bytes and searched by their
// first 8 bytes: keys made of pad bytes, keys with runs of them inside, bytes
// just below and above the pad byte (and high bytes), keys shorter and
// longer than 8 bytes must still sort, seek and compress as padded keys.
TEST(CdxCache, KeysAroundThePadByteSortAndSeekAsPadded) {
  struct TCase {
    char Trail;
    std::string Alphabet;
    int L;
  };
  const std::string text(" \x1F!AB\xE9"), binary("\0\x01" "A\xFF", 4);
  const TCase cases[] = {{' ', text, 12}, {'\0', binary, 12}, {' ', text, 8}, {'\0', binary, 8}, {' ', text, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.Trail)) + " / " + std::to_string(c.L));
    const int L = c.L;
    std::mt19937 rng(static_cast<unsigned>(c.Trail) + 11 + static_cast<unsigned>(L));
    auto randomKey = [&] {
      std::string k;
      const int n = static_cast<int>(rng() % (L + 1));
      for (int i = 0; i < n; ++i) k.push_back(c.Alphabet[rng() % c.Alphabet.size()]);
      k.resize(L, c.Trail);
      return k;
    };
    std::set<TEntry> model, later;
    for (std::uint32_t r = 1; model.size() + later.size() < 3000; ++r) (r % 2 ? model : later).emplace(randomKey(), r);

    test::TempDir dir;
    const auto path = dir.Path() / "pad.cdx";
    {
      TCdxBuildTag tag;
      tag.Info = TagInfo();
      tag.Info.KeyLength = L;
      tag.Info.Trail = c.Trail;
      for (const auto& [key, rec] : model) {
        tag.Keys.insert(tag.Keys.end(), key.begin(), key.end());
        tag.Recs.push_back(rec);
      }
      TFile out = TFile::CreateNew(path);
      TCdxIndex::Build(out, {tag}, 6000);
    }
    TCdxIndex index;
    index.Open(TFile::Open(path, true), true);
    index.Tag(0).Trail = c.Trail;
    index.SetCacheLimit(8 * 1024);
    for (const auto& [key, rec] : later) ASSERT_TRUE(index.Insert(0, key.data(), rec));
    model.insert(later.begin(), later.end());
    for (int i = 0; i < 500; ++i) {
      auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
      ASSERT_TRUE(index.Remove(0, it->first.data(), it->second));
      model.erase(it);
    }
    auto walk = [&](TCdxIndex& x) {
      std::vector<TEntry> out;
      TCdxPos pos;
      for (bool ok = x.First(0, pos); ok; ok = x.Next(pos)) out.emplace_back(x.Key(pos), x.Rec(pos));
      return out;
    };
    const std::vector<TEntry> expected(model.begin(), model.end());
    ASSERT_EQ(walk(index), expected);

    for (int i = 0; i < 400; ++i) {
      const std::string probe = randomKey();
      const int n = static_cast<int>(rng() % (L + 1));
      auto want = std::find_if(expected.begin(), expected.end(),
                               [&](const TEntry& e) { return e.first.compare(0, n, probe, 0, n) >= 0; });
      TCdxPos pos;
      ASSERT_EQ(index.SeekPrefix(0, probe.data(), n, pos), want != expected.end()) << n;
      if (want != expected.end()) {
        EXPECT_EQ(index.Key(pos), want->first);
        EXPECT_EQ(index.Rec(pos), want->second);
        EXPECT_EQ(index.CompareKey(pos, probe.data(), n) == 0, want->first.compare(0, n, probe, 0, n) == 0);
      }
      const bool there = std::any_of(expected.begin(), expected.end(), [&](const TEntry& e) { return e.first == probe; });
      EXPECT_EQ(index.ContainsKey(0, probe.data()), there);
    }
    index.Flush();
    index.Close();
    TCdxIndex again;
    again.Open(TFile::Open(path, false), false);
    again.Tag(0).Trail = c.Trail;
    EXPECT_EQ(walk(again), expected);
  }
}

namespace {

// The deep-index seed of the table engine's fuzzing corpus: a table T of
// 2,500 names "NAME 0000" on, tag NAME, whose index has a root over two
// nodes above 22 leaves.
struct TSeed {
  std::string Dbf, Cdx;
};

TSeed ReadSeed() {
  const std::string bytes = test::ReadFileBytes(test::SourceDir() / "tests/fuzz/corpus/dbf/seed-deep-index");
  auto length = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::size_t>(v);
  };
  const std::size_t dbf = length(0), cdx = length(4);
  return {bytes.substr(8, dbf), bytes.substr(8 + dbf, cdx)};
}

std::uint32_t Le16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}
std::uint32_t Be32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Where the keys of an interior level lie in the index file: level 0 is the
// root, 1 the nodes above the leaves; one list of entry offsets per node.
std::vector<std::vector<std::uint64_t>> LevelEntries(const std::string& cdx, std::uint32_t root, int keyLength,
                                                     int level) {
  std::vector<std::uint32_t> nodes{root};
  for (int d = 0; d < level; ++d) {
    std::vector<std::uint32_t> next;
    for (std::uint32_t at : nodes)
      for (std::uint32_t i = 0; i < Le16(cdx, at + 2); ++i)
        next.push_back(Be32(cdx, at + 12 + i * static_cast<std::uint32_t>(keyLength + 8) + keyLength + 4));
    nodes.swap(next);
  }
  std::vector<std::vector<std::uint64_t>> out;
  for (std::uint32_t at : nodes) {
    EXPECT_EQ(Le16(cdx, at) & 2, 0u) << "level " << level << " holds a leaf";
    std::vector<std::uint64_t> entries;
    for (std::uint32_t i = 0; i < Le16(cdx, at + 2); ++i)
      entries.push_back(at + 12 + static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(keyLength + 8));
    out.push_back(entries);
  }
  return out;
}

// One entry of a leaf as the file holds it: where its packed record number
// and counts lie, where its stored key bytes begin, and the key they make.
struct TLeafEntry {
  std::uint64_t Packed, Stored;
  std::string Key;
};

std::vector<TLeafEntry> LeafEntries(const std::string& cdx, std::uint32_t at, int keyLength) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(cdx[at + i]); };
  const int recBits = byte(20), dupBits = byte(21), n = byte(23);
  std::vector<TLeafEntry> out;
  std::size_t keyEnd = 512;
  std::string prev;
  for (std::uint32_t i = 0; i < Le16(cdx, at + 2); ++i) {
    std::uint64_t v = 0;
    for (int b = n - 1; b >= 0; --b) v = (v << 8) | byte(24 + i * static_cast<std::uint32_t>(n) + static_cast<std::uint32_t>(b));
    const int dup = static_cast<int>((v >> recBits) & ((1u << dupBits) - 1));
    const int trail = static_cast<int>((v >> (recBits + dupBits)) & ((1u << dupBits) - 1));
    const std::size_t stored = static_cast<std::size_t>(keyLength - dup - trail);
    keyEnd -= stored;
    std::string key = prev.substr(0, static_cast<std::size_t>(dup)) + cdx.substr(at + keyEnd, stored);
    out.push_back({at + 24 + i * static_cast<std::uint64_t>(n), at + keyEnd, key});
    prev = key + std::string(static_cast<std::size_t>(trail), ' ');
  }
  return out;
}

}  // namespace

// Keys of the root, of the level above the leaves and of the leaves, each
// damaged in a byte or its digits: every seek, through the index and
// through the table, gives the right answer or reports the index damaged,
// never a wrong record, and the same seeks answer alike before and after
// the 1,100 seeks that let the seek directory be built.
TEST(CdxDamage, ADamagedKeyIsReportedOrAnsweredRightBeforeAndAfterTheSeekDirectory) {
  const TSeed seed = ReadSeed();
  ASSERT_FALSE(seed.Cdx.empty());
  test::TempDir dir;
  std::uint32_t root = 0;
  int L = 0;
  {
    test::WriteFileBytes(dir / "seed.cdx", seed.Cdx);
    TCdxIndex index;
    index.Open(TFile::Open(dir / "seed.cdx", false), false);
    root = index.Tag(0).Root;
    L = index.Tag(0).KeyLength;
  }
  auto nameKey = [&](int n) {
    char text[32];
    std::snprintf(text, sizeof text, "NAME %04d", n);
    std::string key(text);
    key.resize(static_cast<std::size_t>(L), ' ');
    return key;
  };
  std::vector<TEntry> model;
  for (int i = 0; i < 2500; ++i) model.emplace_back(nameKey(i), static_cast<std::uint32_t>(i + 1));
  const auto roots = LevelEntries(seed.Cdx, root, L, 0);
  const auto above = LevelEntries(seed.Cdx, root, L, 1);
  ASSERT_EQ(roots.size(), 1u);
  ASSERT_GE(roots[0].size(), 2u);
  ASSERT_GE(above.size(), 2u);
  ASSERT_GE(above[0].size(), 8u);
  auto number = [&](std::uint64_t entry) { return std::stoi(seed.Cdx.substr(entry + 5, 4)); };
  // The leaves, by their entries in the level above.
  std::vector<std::uint32_t> leafAt;
  std::vector<std::vector<TLeafEntry>> leaves;
  for (const auto& node : above)
    for (std::uint64_t entry : node) {
      leafAt.push_back(Be32(seed.Cdx, entry + static_cast<std::uint64_t>(L) + 4));
      leaves.push_back(LeafEntries(seed.Cdx, leafAt.back(), L));
    }
  ASSERT_GE(leaves.size(), 8u);
  auto leafKey = [&](int n) -> const TLeafEntry& {
    for (const auto& leaf : leaves)
      for (const auto& e : leaf)
        if (e.Key == nameKey(n).substr(0, 9)) return e;
    ADD_FAILURE() << "no leaf entry for " << n;
    return leaves[0][0];
  };
  auto digits = [](int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", n);
    return std::string(text);
  };
  auto name = [&](const TLeafEntry& e) { return std::stoi(e.Key.substr(5, 4)); };
  const TLeafEntry& n30 = leafKey(30);
  ASSERT_EQ(seed.Cdx.substr(n30.Stored, 2), "30");
  const TLeafEntry& n500 = leafKey(500);
  const TLeafEntry& firstOfThird = leaves[2].front();
  const TLeafEntry& lastOfFourth = leaves[3].back();
  const std::string rec500(1, static_cast<char>(seed.Cdx[n500.Packed] ^ 1));
  const struct {
    const char* what;
    std::uint64_t at;
    std::string bytes;   // written there
    int from, to;        // the names seeks go near
  } damages[] = {
      {"root key lowered far", roots[0][0] + 5, digits(100), number(roots[0][0]), 100},
      {"root key lowered into its child", roots[0][0] + 5, digits(number(roots[0][0]) - 50), number(roots[0][0]),
       number(roots[0][0]) - 50},
      {"root key raised into the next child", roots[0][0] + 5, digits(number(roots[0][0]) + 50), number(roots[0][0]),
       number(roots[0][0]) + 50},
      {"last root key lowered", roots[0].back() + 5, digits(number(roots[0].back()) - 300), number(roots[0].back()),
       number(roots[0].back()) - 300},
      {"root key out of order", roots[0][0] + 5, digits(9999), number(roots[0][0]), 9999},
      {"key above a leaf lowered into it", above[0][5] + 5, digits(number(above[0][5]) - 40), number(above[0][5]),
       number(above[0][5]) - 40},
      {"key above a leaf lowered below it", above[0][5] + 5, digits(number(above[0][4]) - 10), number(above[0][5]),
       number(above[0][4]) - 10},
      {"key above a leaf raised into the next", above[0][5] + 5, digits(number(above[0][5]) + 40),
       number(above[0][5]), number(above[0][5]) + 40},
      {"last key of a node above the leaves lowered", above[0].back() + 5, digits(number(above[0].back()) - 40),
       number(above[0].back()), number(above[0].back()) - 40},
      {"first key of the second node raised", above[1][0] + 5, digits(number(above[1][0]) + 40),
       number(above[1][0]), number(above[1][0]) + 40},
      {"key above a leaf out of order", above[1][3] + 5, digits(9999), number(above[1][3]), 9999},
      // In a leaf the keys stay in order and within their node: "NAME 003+"
      // still sorts between its neighbours.
      {"leaf key '0' to '+', still in order", n30.Stored + 1, "+", 30, 30},
      {"leaf key raised to the next one's, in order", n30.Stored + 1, "1", 30, 31},
      {"first key of a leaf lowered below its node", firstOfThird.Stored + 5, "0000", name(firstOfThird), 0},
      {"last key of a leaf raised above its node", lastOfFourth.Stored, "9", name(lastOfFourth),
       name(lastOfFourth) / 10 * 10 + 9},
      {"leaf entry's record number changed", n500.Packed, rec500, 500, 500},
      {"leaf entry's shared bytes changed", n500.Packed + 1, std::string(1, static_cast<char>(seed.Cdx[n500.Packed + 1] ^ 0x40)),
       500, 500},
      {"leaf's free space changed", leafAt[6] + 12u, std::string(1, '\x01'), name(leaves[6].front()),
       name(leaves[6].back())},
  };
  std::printf("%-44s %26s %26s %16s\n", "damage", "index before (right/reported/wrong)", "after",
              "table wrong");
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    const int from = damage.from;
    std::string cdx = seed.Cdx;
    ASSERT_NE(cdx.substr(damage.at, damage.bytes.size()), damage.bytes);
    cdx.replace(damage.at, damage.bytes.size(), damage.bytes);
    const std::filesystem::path folder = dir / std::to_string(&damage - damages);
    std::filesystem::create_directories(folder);
    test::WriteFileBytes(folder / "T.DBF", seed.Dbf);
    test::WriteFileBytes(folder / "T.CDX", cdx);

    // Under the directory's count: names all along and around the damage,
    // and texts between two names.
    std::vector<std::string> probes;
    for (int i = 0; i < 2500; ++i) {
      if (i % 6 != 0 && std::abs(i - from) > 20 && std::abs(i - damage.to) > 20) continue;
      probes.push_back(nameKey(i));
      std::string between = nameKey(i);
      between[9] = 'Z';
      probes.push_back(between);
    }
    ASSERT_LT(probes.size(), 1024u);
    std::mt19937 rng(155);
    std::vector<std::string> random;
    for (int i = 0; i < 1100; ++i) random.push_back(nameKey(static_cast<int>(rng() % 2500)));
    auto expected = [&](const std::string& probe) {
      return std::lower_bound(model.begin(), model.end(), TEntry{probe, 0});
    };

    // 'r' right, 'd' reported damaged, 'w' wrong, for each probe.
    TCdxIndex index;
    index.Open(TFile::Open(folder / "T.CDX", false), false);
    auto seek = [&](const std::string& probe) {
      TCdxPos pos;
      try {
        const bool found = index.SeekPrefix(0, probe.data(), L, pos);
        const auto want = expected(probe);
        if (found != (want != model.end())) return 'w';
        return !found || (index.Key(pos) == want->first && index.Rec(pos) == want->second) ? 'r' : 'w';
      } catch (const EDbfIndexCorrupt& e) {
        EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
        return 'd';
      }
    };
    TDbfTable table;
    table.Open(folder, "T");
    table.SetTag("NAME");
    auto tableSeek = [&](const std::string& probe) {
      const auto want = expected(probe);
      const std::string name = probe.substr(0, probe.find_last_not_of(' ') + 1);
      try {
        const bool found = table.Seek(name);
        if (found != (want != model.end() && want->first.compare(0, name.size(), name) == 0)) return 'w';
        if (want == model.end()) return table.Eof() ? 'r' : 'w';
        return table.RecNo() == want->second ? 'r' : 'w';
      } catch (const EDbfError&) {
        return 'd';
      }
    };
    auto round = [&](auto&& f, const std::vector<std::string>& keys) {
      std::string out;
      for (const auto& k : keys) out.push_back(f(k));
      return out;
    };
    auto counts = [](const std::string& r) {
      return std::to_string(std::count(r.begin(), r.end(), 'r')) + "/" +
             std::to_string(std::count(r.begin(), r.end(), 'd')) + "/" +
             std::to_string(std::count(r.begin(), r.end(), 'w'));
    };
    const std::string before = round(seek, probes);
    const std::string during = round(seek, random);
    const std::string after = round(seek, probes);
    const std::string tableAll = round(tableSeek, probes) + round(tableSeek, random) + round(tableSeek, probes);
    std::printf("%-44s %26s %26s %16ld\n", damage.what, counts(before).c_str(), counts(after).c_str(),
                static_cast<long>(std::count(tableAll.begin(), tableAll.end(), 'w')));
    EXPECT_EQ(before.find('w'), std::string::npos) << "wrong: " << probes[before.find('w')];
    EXPECT_EQ(during.find('w'), std::string::npos) << "wrong: " << random[during.find('w')];
    EXPECT_EQ(after, before) << "the answers changed with the seeks before them";
    EXPECT_NE(before.find('d'), std::string::npos) << "the damage was never reported";
    EXPECT_EQ(tableAll.find('w'), std::string::npos) << "the table answered wrong";
  }
}
