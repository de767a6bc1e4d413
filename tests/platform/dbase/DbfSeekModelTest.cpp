// Seeks on a tag of several interior levels against a sorted model of its
// keys: the first seeks after an open (down the tree), the many that follow
// (which find their leaf in one search of the level above the leaves), and
// the same after edits change the tree. Keys include runs that share their
// first eight bytes across many leaves, duplicates, prefixes and keys
// between, before and after all stored ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbase/DbfTable.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

constexpr int kWidth = 40;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct TSeen {
  bool Found, Eof;
  std::uint32_t Rec;
  bool operator==(const TSeen&) const = default;
};

class DbfSeekModel : public ::testing::Test {
protected:
  void SetUp() override {
    TDbfTable::Create(dir.Path(), "KEYS", {{"K", 'C', kWidth, 0}, {"N", 'N', 11, 0}},
                      {{"K", "UPPER(K)", "", false, false}, {"KD", "UPPER(K)", "", false, true}});
    std::mt19937 rng(11);
    auto word = [&](int min, int max) {
      std::string w;
      const int n = min + static_cast<int>(rng() % static_cast<unsigned>(max - min + 1));
      for (int i = 0; i < n; ++i) w.push_back(static_cast<char>('a' + rng() % 26));
      return w;
    };
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i) keys.push_back(word(2, 5) + std::to_string(i % 97));
    // Many leaves whose keys agree in their first eight bytes and more.
    for (int i = 0; i < 2500; ++i) keys.push_back("CommonPrefix" + std::to_string(rng() % 4000));
    for (int i = 0; i < 500; ++i) keys.push_back(keys[rng() % keys.size()]);  // duplicates
    TDbfTable t;
    t.Open(dir.Path(), "KEYS");
    t.BeginUpdate();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      t.Append();
      t.FieldByName("K").SetAsString(keys[i]);
      t.FieldByName("N").SetAsInteger(static_cast<int>(i));
      t.Post();
      model.push_back({Pad(Upper(keys[i])), t.RecNo()});
    }
    t.EndUpdate();
    std::sort(model.begin(), model.end());
    // Probes: every key whole, cut short and made longer, and keys between.
    for (const auto& [key, rec] : model) {
      std::string k = key.substr(0, key.find_last_not_of(' ') + 1);
      probes.push_back(k);
      if (k.size() > 1) probes.push_back(k.substr(0, k.size() - 1));
      probes.push_back(k + "A");
      std::string next = k;
      ++next.back();
      probes.push_back(next);
    }
    for (const char* extra : {"0", "A", "COMMON", "COMMONPREFIX", "COMMONPREFIX5", "COMMONPREFIX9999", "COMMONPREFIY",
                              "ZZZZZZZZ", "~"})
      probes.push_back(extra);
    std::shuffle(probes.begin(), probes.end(), rng);
  }

  static std::string Pad(std::string s) {
    s.resize(kWidth, ' ');
    return s;
  }

  // What an ascending seek must find: the first entry whose first n key
  // bytes are at least the probe's.
  TSeen Expected(const std::string& probe) const {
    const std::size_t n = probe.size();
    auto it = std::lower_bound(model.begin(), model.end(), probe, [n](const auto& e, const std::string& p) {
      return e.first.compare(0, n, p) < 0;
    });
    if (it == model.end()) return {false, true, 0};
    return {it->first.compare(0, n, probe) == 0, false, it->second};
  }

  static TSeen Seek(TDbfTable& t, const std::string& probe) {
    const bool found = t.Seek(probe);
    return {found, t.Eof(), t.Eof() ? 0 : t.RecNo()};
  }

  // What the descending tag finds for every probe when each seek goes down
  // the tree: a fresh handle for every few hundred seeks.
  std::vector<TSeen> TreeSeeks() {
    std::vector<TSeen> out;
    for (std::size_t from = 0; from < probes.size(); from += 400) {
      TDbfTable t;
      t.Open(dir.Path(), "KEYS");
      t.SetTag("KD");
      for (std::size_t i = from; i < std::min(probes.size(), from + 400); ++i) out.push_back(Seek(t, probes[i]));
    }
    return out;
  }

  // Seeks every probe on both tags, twice: the ascending tag against the
  // model, the descending one against its seeks down the tree.
  void CheckAll(TDbfTable& t, const std::vector<TSeen>& descending) {
    for (int pass = 0; pass < 2; ++pass) {
      t.SetTag("K");
      for (const std::string& p : probes) ASSERT_EQ(Seek(t, p), Expected(p)) << p;
      t.SetTag("KD");
      for (std::size_t i = 0; i < probes.size(); ++i) ASSERT_EQ(Seek(t, probes[i]), descending[i]) << probes[i];
    }
  }

  test::TempDir dir;
  std::vector<std::pair<std::string, std::uint32_t>> model;  // (upper-cased key, record), sorted
  std::vector<std::string> probes;
};

TEST_F(DbfSeekModel, SeeksAgreeWithTheModelBeforeAndAfterTheTreeChanges) {
  ASSERT_GT(probes.size(), 20000u);
  std::vector<TSeen> descending = TreeSeeks();
  {
    TDbfTable t;
    t.Open(dir.Path(), "KEYS");
    CheckAll(t, descending);
    // Edits change the tree after many seeks: keys moved into the
    // shared-prefix run, to the front and to the end; every seek between
    // them finds the tree as it is now.
    std::mt19937 rng(5);
    t.SetTag("K");
    for (int i = 0; i < 300; ++i) {
      auto& entry = model[rng() % model.size()];
      ASSERT_TRUE(t.Go(entry.second));
      t.Edit();
      const std::string key = i % 3 == 0   ? "CommonPrefix" + std::to_string(rng() % 4000)
                              : i % 3 == 1 ? "000" + std::to_string(i)
                                           : "zzz" + std::to_string(i);
      t.FieldByName("K").SetAsString(key);
      t.Post();
      entry.first = Pad(Upper(key));
      std::sort(model.begin(), model.end());
      for (int k = 0; k < 5; ++k) {
        const std::string& probe = probes[rng() % probes.size()];
        ASSERT_EQ(Seek(t, probe), Expected(probe)) << probe;
      }
    }
  }
  descending = TreeSeeks();
  TDbfTable t;
  t.Open(dir.Path(), "KEYS");
  CheckAll(t, descending);
}

}  // namespace
