#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "core/InList.h"
#include "tests/core/InterfaceTestItems.h"

using namespace mivo;

namespace {

using test::Item;
using test::Values;
using test::ValueOf;

std::vector<int> Values(IInterfacePageList& list) {
  std::vector<int> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(ValueOf(list.Get(i)));
  return out;
}

std::vector<int> Values(IInterfaceLinkList& list) {
  std::vector<int> out;
  list.Lock();
  for (list.MoveFirst(); !list.IsEnd(); list.MoveNext()) out.push_back(ValueOf(list.GetCurrent()));
  list.Unlock();
  return out;
}

// Runs the call, expects Exception with exactly this text.
void ExpectFailure(const std::function<void()>& call, const std::string& text) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected: " << text;
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), text);
  }
}

auto ByValue = MakeInterfaceComparator([](const IInterfaceRef& a, const IInterfaceRef& b) {
  return ValueOf(a) - ValueOf(b);
});

}  // namespace

// --- ring list ------------------------------------------------------------

TEST(InterfaceListEx, CapacityGrowsFourfoldThenTwofold) {
  EXPECT_EQ(CoInterfaceListEx::Create(0)->GetCapacity(), 4);
  EXPECT_EQ(CoInterfaceListEx::Create(1)->GetCapacity(), 4);
  EXPECT_EQ(CoInterfaceListEx::Create(5)->GetCapacity(), 16);
  EXPECT_EQ(CoInterfaceListEx::Create(17)->GetCapacity(), 64);
  EXPECT_EQ(CoInterfaceListEx::Create(1048576)->GetCapacity(), 1048576);

  auto list = CoInterfaceListEx::Create(4);
  for (int i = 0; i < 4; ++i) list->Add(Item(i));
  EXPECT_EQ(list->GetCapacity(), 4);
  list->Add(Item(4));
  EXPECT_EQ(list->GetCapacity(), 16);
  list->SetCapacity(2);  // never shrinks
  EXPECT_EQ(list->GetCapacity(), 16);
  list->SetCapacity(1048577);
  EXPECT_EQ(list->GetCapacity(), 2097152);
  EXPECT_EQ(Values(*list), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(InterfaceListEx, InsertAtFrontWrapsAndGrowsInOrder) {
  auto list = CoInterfaceListEx::Create(4);
  list->Add(Item(1));
  list->Add(Item(2));
  list->Add(Item(3));
  list->Insert(0, Item(0));  // the head wraps to the last slot
  EXPECT_EQ(Values(*list), (std::vector<int>{0, 1, 2, 3}));
  list->Insert(0, Item(-1));  // full: grows, then inserts
  EXPECT_EQ(list->GetCapacity(), 16);
  EXPECT_EQ(Values(*list), (std::vector<int>{-1, 0, 1, 2, 3}));
  list->Insert(list->GetCount(), Item(4));  // Index = Count appends
  EXPECT_EQ(Values(*list), (std::vector<int>{-1, 0, 1, 2, 3, 4}));
}

TEST(InterfaceListEx, MatchesADequeUnderRandomEdits) {
  std::mt19937 random(1234);
  auto list = CoInterfaceListEx::Create(4);
  std::deque<int> model;
  int next = 0;
  for (int step = 0; step < 20000; ++step) {
    int n = int(model.size());
    switch (random() % 7) {
      case 0:
      case 1: {
        int at = int(random() % (n + 1));
        list->Insert(at, Item(next));
        model.insert(model.begin() + at, next++);
        break;
      }
      case 2:
        list->Add(Item(next));
        model.push_back(next++);
        break;
      case 3:
        if (n) {
          int at = int(random() % n);
          list->Delete(at);
          model.erase(model.begin() + at);
        }
        break;
      case 4:
        EXPECT_EQ(ValueOf(list->ExtractFirst()), n ? model.front() : -999);
        if (n) model.pop_front();
        break;
      case 5:
        EXPECT_EQ(ValueOf(list->ExtractLast()), n ? model.back() : -999);
        if (n) model.pop_back();
        break;
      case 6:
        if (n) {
          int at = int(random() % n);
          list->Put(at, Item(next));
          model[at] = next++;
        }
        break;
    }
    ASSERT_EQ(list->GetCount(), int(model.size())) << "step " << step;
    if (step % 97 == 0) {
      ASSERT_EQ(Values(*list), std::vector<int>(model.begin(), model.end())) << "step " << step;
    }
  }
  EXPECT_EQ(Values(*list), std::vector<int>(model.begin(), model.end()));
}

TEST(InterfaceListEx, FailuresNameTheOperationAndLeaveTheListAlone) {
  auto list = CoInterfaceListEx::Create(4);
  for (int i = 0; i < 3; ++i) list->Add(Item(i));
  ExpectFailure([&] { list->Get(3); }, "TInterfaceListEx.Get: Index out of bounds (3)");
  ExpectFailure([&] { list->Get(-1); }, "TInterfaceListEx.Get: Index out of bounds (-1)");
  ExpectFailure([&] { list->Put(3, Item(9)); }, "TInterfaceListEx.Put: Index out of bounds (3)");
  ExpectFailure([&] { list->Delete(5); }, "TInterfaceListEx.Delete: Index out of bounds (5)");
  ExpectFailure([&] { list->Exchange(3, 0); }, "TInterfaceListEx.Exchange: Index1 out of bounds (3)");
  ExpectFailure([&] { list->Exchange(0, -2); }, "TInterfaceListEx.Exchange: Index2 out of bounds (-2)");
  ExpectFailure([&] { list->Insert(4, Item(9)); }, "TInterfaceListEx.Insert: Index out of bounds (4)");
  ExpectFailure([&] { list->SetCount(4); }, "TInterfaceListEx.Count: Cannot set count(4)");
  ExpectFailure([&] { list->SetCount(-1); }, "TInterfaceListEx.Count: Cannot set count(-1)");
  ExpectFailure([&] { list->Sort(nullptr, 5, 1); }, "TInterfaceListEx.Sort: Comparator is nil");
  ExpectFailure([&] { list->Sort(ByValue, 3, -1); }, "TInterfaceListEx.Sort: Left Index (3) out of bounds");
  ExpectFailure([&] { list->Sort(ByValue, 0, 3); }, "TInterfaceListEx.Sort: Right Index (3) out of bounds");
  ExpectFailure([&] { list->Sort(ByValue, 2, 1); },
                "TInterfaceListEx.Sort: Left Index (2) greater than right Index (1)");
  EXPECT_EQ(Values(*list), (std::vector<int>{0, 1, 2}));
  // The lock was given back on every failure.
  std::thread other([&] { EXPECT_EQ(list->GetCount(), 3); });
  other.join();
  // Equal bounds return before any check.
  list->Sort(ByValue, 7, 7);
}

TEST(InterfaceListEx, SortsRangesAscending) {
  std::mt19937 random(99);
  for (int n : {0, 1, 2, 3, 10, 1000}) {
    auto list = CoInterfaceListEx::Create(4);
    std::vector<int> model;
    for (int i = 0; i < n; ++i) {
      int v = int(random() % 50);  // plenty of equal values
      list->Add(Item(v));
      model.push_back(v);
    }
    if (n > 4) {
      // Only Left..Right moves.
      list->Sort(ByValue, 2, n - 3);
      std::vector<int> expected = model;
      std::sort(expected.begin() + 2, expected.end() - 2);
      EXPECT_EQ(Values(*list), expected) << n;
    }
    list->Sort(ByValue);
    std::sort(model.begin(), model.end());
    EXPECT_EQ(Values(*list), model) << n;
  }
}

TEST(InterfaceListEx, HoldsOneReferencePerStoredItem) {
  auto list = CoInterfaceListEx::Create(4);
  IInterfaceRef a = Item(1), b = Item(2), c = Item(3);
  std::weak_ptr<IInterface> wa = a, wb = b, wc = c;
  list->Add(a);
  list->Add(b);
  list->Add(c);
  a.reset();
  b.reset();
  c.reset();
  list->Put(0, Item(9));  // overwriting releases the old item
  EXPECT_TRUE(wa.expired());
  list->SetCount(1);  // releases the items beyond
  EXPECT_TRUE(wb.expired());
  EXPECT_TRUE(wc.expired());
  EXPECT_EQ(Values(*list), (std::vector<int>{9}));
  std::weak_ptr<IInterface> w9 = list->First();
  list.reset();
  EXPECT_TRUE(w9.expired());
}

TEST(InterfaceListEx, RemoveFirstAndLastOccurrence) {
  auto list = CoInterfaceListEx::Create(4);
  IInterfaceRef a = Item(1), b = Item(2);
  for (const auto& x : {a, b, a, b}) list->Add(x);
  EXPECT_EQ(list->IndexOf(a), 0);
  EXPECT_EQ(list->LastIndexOf(a), 2);
  EXPECT_EQ(list->Remove(a), 0);
  EXPECT_EQ(list->RemoveLast(b), 2);
  EXPECT_EQ(list->Remove(Item(1)), -1);  // identity, not content
  EXPECT_EQ(Values(*list), (std::vector<int>{2, 1}));
}

TEST(InterfaceListEx, EmptyListAnswersEmptyReferences) {
  auto list = CoInterfaceListEx::Create(4);
  EXPECT_EQ(list->First(), nullptr);
  EXPECT_EQ(list->Last(), nullptr);
  EXPECT_EQ(list->ExtractFirst(), nullptr);
  EXPECT_EQ(list->ExtractLast(), nullptr);
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(InterfaceListEx, CloneAndAddAll) {
  auto list = CoInterfaceListEx::Create(4);
  for (int i = 0; i < 5; ++i) list->Add(Item(i));
  auto copy = list->Clone();
  EXPECT_EQ(Values(*copy), Values(*list));
  EXPECT_EQ(copy->Get(3), list->Get(3));  // the same items
  EXPECT_EQ(Values(*copy->Clone()), Values(*list));
  list->AddAll(list);  // its own items once more, then stops
  EXPECT_EQ(Values(*list), (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
}

// --- page list ------------------------------------------------------------

TEST(InterfacePageList, BoundedByPagesAndPageSize) {
  auto list = CoInterfacePageList::Create("test", 2, 2);
  EXPECT_EQ(list->GetCapacity(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list->Add(Item(i)), i);
  EXPECT_EQ(list->GetCapacity(), 4);
  ExpectFailure([&] { list->Add(Item(4)); }, "TInterfacePageList.Add: List is full");
  ExpectFailure([&] { list->Insert(1, Item(4)); }, "TInterfacePageList.Insert: List is full");
  ExpectFailure([&] { list->SetCapacity(5); }, "TInterfacePageList.SetCapacity: Cannot set capacity (5)");
  EXPECT_EQ(Values(*list), (std::vector<int>{0, 1, 2, 3}));

  list->Delete(3);
  EXPECT_EQ(list->GetCapacity(), 4);  // deletions keep the pages
  list->SetCapacity(3);
  EXPECT_EQ(list->GetCapacity(), 4);
  ExpectFailure([&] { list->SetCapacity(2); }, "TInterfacePageList.SetCapacity: Cannot set capacity (2)");
  list->Delete(2);
  list->SetCapacity(2);
  EXPECT_EQ(list->GetCapacity(), 2);
  list->Clear();
  EXPECT_EQ(list->GetCapacity(), 0);
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(InterfacePageList, InsertAcrossPagesButNotAtTheEnd) {
  auto list = CoInterfacePageList::Create("test", 2, 8);
  for (int i = 0; i < 4; ++i) list->Add(Item(i));
  list->Insert(1, Item(10));  // the last page is full: a new one is taken
  EXPECT_EQ(Values(*list), (std::vector<int>{0, 10, 1, 2, 3}));
  EXPECT_EQ(list->GetCapacity(), 6);
  ExpectFailure([&] { list->Insert(5, Item(9)); }, "TInterfacePageList.Insert: Index out of bounds (5)");
  EXPECT_EQ(ValueOf(list->Delete(0)), 0);
  EXPECT_EQ(Values(*list), (std::vector<int>{10, 1, 2, 3}));
}

TEST(InterfacePageList, FailureTexts) {
  auto list = CoInterfacePageList::Create("test", 4, 4);
  ExpectFailure([&] { list->First(); }, "TInterfacePageList.First: List is empty");
  ExpectFailure([&] { list->Last(); }, "TInterfacePageList.Last: List is empty");
  list->Sort(nullptr);  // nothing to sort: no check
  for (int i = 0; i < 3; ++i) list->Add(Item(i));
  ExpectFailure([&] { list->Get(3); }, "TInterfacePageList.Get: Index out of bounds (3)");
  ExpectFailure([&] { list->GetNoLock(-1); }, "TInterfacePageList.Get: Index out of bounds (-1)");
  ExpectFailure([&] { list->Put(3, Item(9)); }, "TInterfacePageList.Put: Index out of bounds (3)");
  ExpectFailure([&] { list->Delete(3); }, "TInterfacePageList.Delete: Index out of bounds (3)");
  ExpectFailure([&] { list->Exchange(-1, 0); }, "TInterfacePageList.Exchange: Index1 out of bounds (-1)");
  ExpectFailure([&] { list->Exchange(0, 3); }, "TInterfacePageList.Exchange: Index2 out of bounds (3)");
  // Index checks come before the comparator check here.
  ExpectFailure([&] { list->Sort(nullptr, 3, -1); }, "TInterfacePageList.Sort: Left Index (3) out of bounds");
  ExpectFailure([&] { list->Sort(ByValue, 0, 3); }, "TInterfacePageList.Sort: Right Index (3) out of bounds");
  ExpectFailure([&] { list->Sort(ByValue, 2, 0); },
                "TInterfacePageList.Sort: Left Index (2) greater than right Index (0)");
  ExpectFailure([&] { list->Sort(nullptr); }, "TInterfacePageList.Sort: Comparator is nil");
  EXPECT_EQ(Values(*list), (std::vector<int>{0, 1, 2}));
}

TEST(InterfacePageList, SortRemoveAndClone) {
  auto list = CoInterfacePageList::Create("test", 3, 100);
  IInterfaceRef a = Item(5);
  for (int v : {9, 3, 7, 1}) list->Add(Item(v));
  list->Add(a);
  list->Add(a);
  list->Sort(ByValue);
  EXPECT_EQ(Values(*list), (std::vector<int>{1, 3, 5, 5, 7, 9}));
  EXPECT_EQ(list->RemoveLast(a), 3);
  EXPECT_EQ(list->Remove(a), 2);
  EXPECT_EQ(list->Remove(a), -1);
  auto copy = list->Clone();
  EXPECT_EQ(Values(*copy), (std::vector<int>{1, 3, 7, 9}));
  EXPECT_EQ(copy->Last(), list->Last());
  std::weak_ptr<IInterface> w = list->First();
  list.reset();
  EXPECT_FALSE(w.expired());  // the clone still holds it
  copy.reset();
  EXPECT_TRUE(w.expired());
}

// --- linked list ----------------------------------------------------------

TEST(InterfaceLinkList, EndsAndCursor) {
  auto list = CoInterfaceLinkList::Create("test");
  EXPECT_EQ(list->GetFirst(), nullptr);
  EXPECT_EQ(list->RemoveFirst(), nullptr);
  list->MoveFirst();
  EXPECT_TRUE(list->IsEnd());
  EXPECT_EQ(list->DeleteCurrent(), nullptr);

  list->AddLast(Item(2));
  list->AddLast(Item(3));
  list->AddFirst(Item(1));
  EXPECT_EQ(Values(*list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ValueOf(list->GetFirst()), 1);
  EXPECT_EQ(ValueOf(list->GetLast()), 3);

  list->MoveLast();
  EXPECT_EQ(ValueOf(list->DeleteCurrent()), 3);
  EXPECT_TRUE(list->IsEnd());  // deleting the last node leaves the cursor at the end
  list->MoveNext();            // from the end to the first node
  EXPECT_EQ(ValueOf(list->GetCurrent()), 1);
  list->MovePrior();
  EXPECT_TRUE(list->IsEnd());
  list->MovePrior();
  EXPECT_EQ(ValueOf(list->GetCurrent()), 2);

  // Removing the node under the cursor moves the cursor to its successor.
  list->MoveFirst();
  EXPECT_EQ(ValueOf(list->RemoveFirst()), 1);
  EXPECT_EQ(ValueOf(list->GetCurrent()), 2);
  EXPECT_EQ(ValueOf(list->RemoveLast()), 2);
  EXPECT_TRUE(list->IsEnd());
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(InterfaceLinkList, ToPageList) {
  auto list = CoInterfaceLinkList::Create("test");
  auto empty = list->ToPageList();
  EXPECT_EQ(empty->GetCount(), 0);
  EXPECT_TRUE(list->IsEnd());
  for (int i = 0; i < 5; ++i) list->AddLast(Item(i));
  list->MoveFirst();
  auto pages = list->ToPageList();
  EXPECT_EQ(Values(*pages), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(list->IsEnd());
}

TEST(InterfaceLinkList, ReleasesItemsOnClearAndDestruction) {
  auto list = CoInterfaceLinkList::Create("test");
  IInterfaceRef a = Item(1);
  std::weak_ptr<IInterface> wa = a;
  list->AddLast(std::move(a));
  list->MoveFirst();
  list->Clear();
  EXPECT_TRUE(wa.expired());
  EXPECT_TRUE(list->IsEnd());

  // A long chain is released without deep recursion, and nothing outlives the list.
  IInterfaceRef b = Item(2);
  std::weak_ptr<IInterface> wb = b;
  list->AddLast(std::move(b));
  for (int i = 0; i < 300000; ++i) list->AddLast(nullptr);
  list->MoveLast();
  list.reset();
  EXPECT_TRUE(wb.expired());
}
