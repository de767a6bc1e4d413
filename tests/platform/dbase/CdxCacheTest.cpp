// The compound index with a node cache far smaller than its tree: leaves come
// and go while positions are held and while changed nodes wait for the
// flush, and every seek, step and change still answers as a sorted model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbase/CdxIndex.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform::dbf;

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

// "NAME " and four digits.
std::string NameKey(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "NAME %04d", n);
  std::string key(text);
  key.resize(kKeyLength, ' ');
  return key;
}

std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
std::uint32_t Be32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Where the interior key above the leaf of "NAME 1000" lies in the file, when
// that leaf is the last child of an interior node that is not the last one
// above the leaves (so the tree's upper level routes around a damaged key
// there, where a flat row of those keys cannot), and the leaf does not begin
// with that key; 0 otherwise.
std::uint64_t KeyToDamage(const std::string& file, std::uint32_t root) {
  std::vector<std::uint32_t> level{root};
  for (int depth = 0; depth < 8; ++depth) {
    const std::uint32_t first = level.front();
    if (Le(file, first, 2) & 2) return 0;  // the leaves: one level too far
    std::vector<std::uint32_t> children;
    bool aboveLeaves = false;
    struct TEntryAt {
      std::string Key;
      std::uint64_t At;
      bool LastOfNode, LastNode;
    };
    std::vector<TEntryAt> row;
    for (std::size_t node = 0; node < level.size(); ++node) {
      const std::uint32_t at = level[node];
      const int count = static_cast<int>(Le(file, at + 2, 2));
      for (int i = 0; i < count; ++i) {
        const std::uint64_t e = at + 12 + static_cast<std::uint64_t>(i) * (kKeyLength + 8);
        const std::uint32_t child = Be32(file, e + kKeyLength + 4);
        aboveLeaves = (Le(file, child, 2) & 2) != 0;
        children.push_back(child);
        row.push_back({file.substr(e, kKeyLength), e, i == count - 1, node == level.size() - 1});
      }
    }
    if (!aboveLeaves) {
      level.swap(children);
      continue;
    }
    if (depth == 0) return 0;  // no level above this one to route around
    for (std::size_t i = 1; i < row.size(); ++i) {
      if (row[i].Key < NameKey(1000)) continue;
      const bool leafBeginsThere = row[i - 1].Key == NameKey(999);
      return row[i].LastOfNode && !row[i].LastNode && !leafBeginsThere ? row[i].At : 0;
    }
    return 0;
  }
  return 0;
}

}  // namespace

// A read-only index whose key above one leaf was damaged in four bytes: the
// directory of leaves, built after a thousand seeks, finds the damage (a key
// out of order, a leaf holding keys above its key) and goes, so every seek,
// the first and the thousandth, gives the answer of the tree.
TEST(CdxCache, ADamagedInteriorKeyNeverChangesASeeksAnswer) {
  test::TempDir dir;
  const struct {
    const char* what;
    const char* bytes;  // over "NAME dddd" from its sixth byte
  } damages[] = {
      {"a key below its leaf's keys", "0999"},
      {"a key out of order", "9999"},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    const auto path = dir.Path() / (std::string(damage.bytes) + ".cdx");
    std::vector<TEntry> model;
    std::uint64_t at = 0;
    // Keys before the names move "NAME 1000" along the leaves until it sits
    // as the damage needs.
    for (int before = 0; before < 3000 && at == 0; before += 7) {
      std::filesystem::remove(path);
      TCdxBuildTag tag;
      tag.Info = TagInfo();
      model.clear();
      auto add = [&](std::string key, std::uint32_t rec) {
        key.resize(kKeyLength, ' ');
        tag.Keys.insert(tag.Keys.end(), key.begin(), key.end());
        tag.Recs.push_back(rec);
        model.emplace_back(key, rec);
      };
      for (int i = 0; i < before; ++i) add(KeyOf(i), static_cast<std::uint32_t>(i + 1));
      for (int i = 0; i < 10000; ++i) add(NameKey(i), static_cast<std::uint32_t>(100000 + i));
      {
        TFile out = TFile::CreateNew(path);
        TCdxIndex::Build(out, {tag}, 110000);
      }
      TCdxIndex probe;
      probe.Open(TFile::Open(path, false), false);
      const std::uint32_t root = probe.Tag(0).Root;
      probe.Close();
      at = KeyToDamage(test::ReadFileBytes(path), root);
    }
    ASSERT_NE(at, 0u) << "no layout puts the key where the damage needs it";
    {
      TFile f = TFile::Open(path, true);
      f.WriteAt(at + 5, damage.bytes, 4);
    }

    TCdxIndex index;
    index.Open(TFile::Open(path, false), false);
    auto seek = [&](const std::string& probe, int n) {
      TCdxPos pos;
      const bool found = index.SeekPrefix(0, probe.data(), n, pos);
      auto it = std::lower_bound(model.begin(), model.end(), TEntry{probe.substr(0, static_cast<std::size_t>(n)), 0});
      ASSERT_EQ(found, it != model.end()) << probe;
      if (!found) return;
      EXPECT_EQ(index.Key(pos), it->first) << probe;
      EXPECT_EQ(index.Rec(pos), it->second) << probe;
    };
    seek("NAME 1", 6);
    std::mt19937 rng(11);
    for (int i = 0; i < 1100; ++i) seek(NameKey(static_cast<int>(rng() % 10000)), kKeyLength);
    seek("NAME 1", 6);
    for (int i = 990; i <= 1020; ++i) seek(NameKey(i), kKeyLength);
  }
}
