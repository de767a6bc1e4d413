#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "core/InIndex.h"
#include "tests/core/InterfaceTestItems.h"

using namespace mivo;

namespace {

using test::Item;
using test::Values;
using test::ValueOf;

class StringHashIndex : public ::testing::Test {
protected:
  std::shared_ptr<IStringHashIndex> unique = CoStringHashIndex::Create("PairsHash", false, 10);
  std::shared_ptr<IStringHashIndex> dups = CoStringHashIndex::Create("NodesHash", true, 10);
  IInterfaceRef x = Item(1), y = Item(2), z = Item(3);
};

}  // namespace

TEST_F(StringHashIndex, UniqueKeysReplaceTheirValue) {
  EXPECT_EQ(unique->Put("A", x), nullptr);
  EXPECT_EQ(unique->Put("A", y), x);
  EXPECT_EQ(unique->GetCount(), 1);
  EXPECT_EQ(unique->Find("A"), y);
  EXPECT_EQ(unique->FindOrAdd("A", z), y);
  EXPECT_EQ(unique->GetCount(), 1);
  EXPECT_EQ(unique->Find("a"), nullptr);  // keys are case-sensitive
  EXPECT_EQ(unique->Remove("A"), y);
  EXPECT_EQ(unique->Remove("A"), nullptr);
  EXPECT_EQ(unique->GetCount(), 0);
}

TEST_F(StringHashIndex, DuplicatesKeepInsertionOrder) {
  dups->Put("A", x);
  dups->Put("A", y);
  EXPECT_EQ(dups->GetCount(), 2);
  EXPECT_EQ(dups->Find("A"), x);
  EXPECT_EQ(dups->FindOrAdd("A", z), x);  // finds; adds nothing
  EXPECT_EQ(dups->GetCount(), 2);
  auto all = dups->FindAll("A", MakeInterfaceFilter([](const IInterfaceRef&) { return true; }));
  EXPECT_EQ(Values(*all), (std::vector<int>{1, 2}));
  EXPECT_EQ(dups->Remove("A"), x);
  EXPECT_EQ(dups->Find("A"), y);
}

TEST_F(StringHashIndex, FiltersChooseAmongEqualKeys) {
  for (int v = 1; v <= 5; ++v) dups->Put("K", Item(v));
  dups->Put("other", Item(6));
  auto even = MakeInterfaceFilter([](const IInterfaceRef& item) { return ValueOf(item) % 2 == 0; });
  EXPECT_EQ(Values(*dups->FindAll("K", even)), (std::vector<int>{2, 4}));
  EXPECT_EQ(ValueOf(dups->RemoveMatching("K", even)), 2);
  EXPECT_EQ(Values(*dups->FindAll("K", even)), (std::vector<int>{4}));
  EXPECT_EQ(dups->RemoveMatching("nothing", even), nullptr);
  EXPECT_EQ(dups->GetCount(), 5);
  EXPECT_THROW(dups->FindAll("K", nullptr), Exception);
  EXPECT_THROW(dups->RemoveMatching("K", nullptr), Exception);
}

TEST_F(StringHashIndex, FailingFilterGivesTheBucketBack) {
  unique->Put("K", x);
  auto boom = MakeInterfaceFilter([](const IInterfaceRef&) -> bool { throw Exception("boom"); });
  EXPECT_THROW(unique->FindAll("K", boom), Exception);
  std::thread other([&] { EXPECT_EQ(unique->Find("K"), x); });
  other.join();
}

TEST_F(StringHashIndex, EmptyKeyAndGetAll) {
  auto all = unique->GetAll();
  EXPECT_EQ(all->GetCount(), 0);
  EXPECT_EQ(all->GetCapacity(), 4);

  unique->Put("", x);
  EXPECT_EQ(unique->Find(""), x);
  std::set<int> seen;
  for (int v = 0; v < 100; ++v) unique->Put("key" + std::to_string(v), Item(v + 10));
  all = unique->GetAll();
  EXPECT_EQ(all->GetCount(), 101);
  for (int i = 0; i < all->GetCount(); ++i) seen.insert(ValueOf(all->Get(i)));
  EXPECT_EQ(seen.size(), 101u);

  std::weak_ptr<IInterface> wx = x;
  x.reset();
  all.reset();
  unique->Clear();
  EXPECT_EQ(unique->GetCount(), 0);
  EXPECT_EQ(unique->GetAll()->GetCount(), 0);
  EXPECT_TRUE(wx.expired());  // the index let go of its values
}

TEST_F(StringHashIndex, LockKeyIsReentrantForTheSameThread) {
  unique->LockKey("A");
  EXPECT_EQ(unique->FindOrAdd("A", x), nullptr);
  EXPECT_EQ(unique->Put("A", y), x);
  unique->UnlockKey("A");
  EXPECT_EQ(unique->Find("A"), y);
}

TEST(StringHashIndexCreate, BucketBitsOutOfRange) {
  EXPECT_THROW(CoStringHashIndex::Create("x", false, -1), Exception);
  EXPECT_THROW(CoStringHashIndex::Create("x", false, 31), Exception);
  auto one = CoStringHashIndex::Create("x", false, 0);  // a single bucket still works
  one->Put("a", Item(1));
  one->Put("b", Item(2));
  EXPECT_EQ(ValueOf(one->Find("b")), 2);
}
