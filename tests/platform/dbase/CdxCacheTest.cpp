// The compound index with a node cache far smaller than its tree: leaves come
// and go while positions are held and while changed nodes wait for the
// flush, and every seek, step and change still answers as a sorted model.
#include <gtest/gtest.h>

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
    out.emplace_back(std::string(index.Key(pos), kKeyLength), index.Rec(pos));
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
  const std::string heldKey(index.Key(held), kKeyLength);

  std::mt19937 rng(7);
  auto seek = [&](const std::string& key) {
    TCdxPos pos;
    const bool found = index.SeekPrefix(0, key.data(), kKeyLength, pos);
    auto it = model.lower_bound({key, 0});
    ASSERT_EQ(found, it != model.end()) << key;
    if (found) {
      EXPECT_EQ(std::string(index.Key(pos), kKeyLength), it->first);
      EXPECT_EQ(index.Rec(pos), it->second);
    }
  };
  // Reading only: the cache turns over many times around the held leaf.
  for (int round = 0; round < 3000; ++round) seek(KeyOf(static_cast<int>(rng() % 40000)));
  EXPECT_EQ(std::string(index.Key(held), kKeyLength), heldKey);
  TCdxPos next = held;
  ASSERT_TRUE(index.Next(next));
  EXPECT_EQ(std::string(index.Key(next), kKeyLength), KeyOf(2002));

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
