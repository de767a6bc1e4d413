#include "core/InList.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "base/Exception.h"

namespace mivo {

namespace {

[[noreturn]] void Fail(const char* text) { throw Exception(text); }

[[noreturn]] void Fail(const char* format, int value) {
  char text[192];
  std::snprintf(text, sizeof text, format, value);
  throw Exception(text);
}

[[noreturn]] void Fail(const char* format, int value1, int value2) {
  char text[192];
  std::snprintf(text, sizeof text, format, value1, value2);
  throw Exception(text);
}

class TInterfaceComparatorFunc final : public IInterfaceComparator {
public:
  explicit TInterfaceComparatorFunc(TInterfaceCompareFunc compare) : compare_(std::move(compare)) {}
  int Compare(const IInterfaceRef& Item1, const IInterfaceRef& Item2) override { return compare_(Item1, Item2); }

private:
  TInterfaceCompareFunc compare_;
};

// In-place quicksort of L..R: middle pivot parked at R, list item first and
// pivot second in every comparison. The smaller part is sorted by recursion
// and the larger by the loop, so the stack stays shallow whatever the data.
template <class GetFn, class SwapFn>
void QuickSort(int L, int R, IInterfaceComparator& comparator, const GetFn& get, const SwapFn& swap) {
  while (L < R) {
    if (R == L + 1) {
      if (comparator.Compare(get(L), get(R)) > 0) swap(L, R);
      return;
    }
    int M = L + (R - L) / 2;
    IInterfaceRef pivot = get(M);
    swap(M, R);
    int i = L;
    int j = R - 1;
    for (;;) {
      while (i <= j && comparator.Compare(get(i), pivot) <= 0) ++i;
      while (j >= i && comparator.Compare(get(j), pivot) > 0) --j;
      if (i >= j) break;
      swap(i, j);
    }
    swap(i, R);
    if (i - L < R - i) {
      QuickSort(L, i - 1, comparator, get, swap);
      L = i + 1;
    } else {
      QuickSort(i + 1, R, comparator, get, swap);
      R = i - 1;
    }
  }
}

// ---------------------------------------------------------------------------
// Page list

class TInterfacePage final : public IInterfacePage {
public:
  explicit TInterfacePage(int size) : Slots(size) {}
  ~TInterfacePage() override {
    for (auto& slot : Slots) slot.reset();
  }
  IInterfaceRef GetItem(int Index) override { return Slots[Index]; }
  void SetItem(int Index, IInterfaceRef Item) override { Slots[Index] = std::move(Item); }

  std::vector<IInterfaceRef> Slots;
};

class TInterfacePageList final : public IInterfacePageList,
                                 public std::enable_shared_from_this<TInterfacePageList> {
public:
  TInterfacePageList(int pageSize, int maxPages)
      : pages_(maxPages), pageSize_(pageSize), maxPages_(maxPages),
        maxItems_(std::int64_t(pageSize) * maxPages) {}
  ~TInterfacePageList() override { ClearNoLock(); }

  void Lock() override { lock_.lock(); }
  void Unlock() override { lock_.unlock(); }

  int GetCount() override {
    std::lock_guard guard(lock_);
    return count_;
  }

  int GetCapacity() override {
    std::lock_guard guard(lock_);
    return pageCount_ * pageSize_;
  }

  void SetCapacity(int N) override {
    std::lock_guard guard(lock_);
    if (N > maxItems_ || N < count_) Fail("TInterfacePageList.SetCapacity: Cannot set capacity (%d)", N);
    int wanted = int((std::int64_t(N) + pageSize_ - 1) / pageSize_);
    while (pageCount_ < wanted) AllocatePage();
    while (pageCount_ > wanted) pages_[--pageCount_].reset();
  }

  IInterfaceRef Get(int Index) override {
    std::lock_guard guard(lock_);
    return GetChecked(Index, "TInterfacePageList.Get: Index out of bounds (%d)");
  }

  void Put(int Index, IInterfaceRef Item) override {
    std::lock_guard guard(lock_);
    PutChecked(Index, std::move(Item), "TInterfacePageList.Put: Index out of bounds (%d)");
  }

  void Clear() override {
    std::lock_guard guard(lock_);
    ClearNoLock();
  }

  std::shared_ptr<IInterfacePageList> Clone() override {
    std::lock_guard guard(lock_);
    auto copy = std::make_shared<TInterfacePageList>(pageSize_, maxPages_);
    copy->AddAll(shared_from_this());
    return copy;
  }

  void AddAll(const std::shared_ptr<IInterfacePageList>& Source) override {
    std::lock_guard guard(lock_);
    if (!Source) return;
    TContainerLock sourceLock(*Source);
    int n = Source->CountNoLock();
    for (int i = 0; i < n; ++i) AddNoLock(Source->GetNoLock(i));
  }

  int IndexOf(const IInterfaceRef& Item) override {
    std::lock_guard guard(lock_);
    for (int i = 0; i < count_; ++i)
      if (Slot(i) == Item) return i;
    return -1;
  }

  int LastIndexOf(const IInterfaceRef& Item) override {
    std::lock_guard guard(lock_);
    for (int i = count_ - 1; i >= 0; --i)
      if (Slot(i) == Item) return i;
    return -1;
  }

  IInterfaceRef First() override {
    std::lock_guard guard(lock_);
    if (count_ == 0) Fail("TInterfacePageList.First: List is empty");
    return Slot(0);
  }

  IInterfaceRef Last() override {
    std::lock_guard guard(lock_);
    if (count_ == 0) Fail("TInterfacePageList.Last: List is empty");
    return Slot(count_ - 1);
  }

  int Add(IInterfaceRef Item) override {
    std::lock_guard guard(lock_);
    return AddNoLock(std::move(Item));
  }

  void Insert(int Index, IInterfaceRef Item) override {
    std::lock_guard guard(lock_);
    if (Index < 0 || Index >= count_) Fail("TInterfacePageList.Insert: Index out of bounds (%d)", Index);
    if (count_ >= maxItems_) Fail("TInterfacePageList.Insert: List is full");
    if (count_ == pageCount_ * pageSize_) AllocatePage();
    for (int i = count_; i > Index; --i) Slot(i) = std::move(Slot(i - 1));
    Slot(Index) = std::move(Item);
    ++count_;
  }

  IInterfaceRef Delete(int Index) override {
    std::lock_guard guard(lock_);
    return DeleteNoLock(Index);
  }

  int Remove(const IInterfaceRef& Item) override {
    std::lock_guard guard(lock_);
    int index = IndexOf(Item);
    if (index >= 0) DeleteNoLock(index);
    return index;
  }

  int RemoveLast(const IInterfaceRef& Item) override {
    std::lock_guard guard(lock_);
    int index = LastIndexOf(Item);
    if (index >= 0) DeleteNoLock(index);
    return index;
  }

  void Exchange(int Index1, int Index2) override {
    std::lock_guard guard(lock_);
    if (Index1 < 0 || Index1 >= count_) Fail("TInterfacePageList.Exchange: Index1 out of bounds (%d)", Index1);
    if (Index2 < 0 || Index2 >= count_) Fail("TInterfacePageList.Exchange: Index2 out of bounds (%d)", Index2);
    std::swap(Slot(Index1), Slot(Index2));
  }

  void Sort(const std::shared_ptr<IInterfaceComparator>& Comparator, int Left, int Right) override {
    std::lock_guard guard(lock_);
    if (Left < 0) Left = 0;
    if (Right < 0) Right = count_ - 1;
    if (count_ == 0 || Left == Right) return;
    if (Left >= count_) Fail("TInterfacePageList.Sort: Left Index (%d) out of bounds", Left);
    if (Right >= count_) Fail("TInterfacePageList.Sort: Right Index (%d) out of bounds", Right);
    if (Right < Left) Fail("TInterfacePageList.Sort: Left Index (%d) greater than right Index (%d)", Left, Right);
    if (!Comparator) Fail("TInterfacePageList.Sort: Comparator is nil");
    QuickSort(
        Left, Right, *Comparator, [this](int i) -> const IInterfaceRef& { return Slot(i); },
        [this](int a, int b) { std::swap(Slot(a), Slot(b)); });
  }

  int CountNoLock() override { return count_; }

  IInterfaceRef GetNoLock(int Index) override {
    return GetChecked(Index, "TInterfacePageList.Get: Index out of bounds (%d)");
  }

  void PutNoLock(int Index, IInterfaceRef Item) override {
    PutChecked(Index, std::move(Item), "TInterfacePageList.Put: Index out of bounds (%d)");
  }

  int AddNoLock(IInterfaceRef Item) override {
    if (count_ >= maxItems_) Fail("TInterfacePageList.Add: List is full");
    if (count_ == pageCount_ * pageSize_) AllocatePage();
    Slot(count_) = std::move(Item);
    return count_++;
  }

  IInterfaceRef DeleteNoLock(int Index) override {
    if (Index < 0 || Index >= count_) Fail("TInterfacePageList.Delete: Index out of bounds (%d)", Index);
    IInterfaceRef item = std::move(Slot(Index));
    for (int i = Index; i < count_ - 1; ++i) Slot(i) = std::move(Slot(i + 1));
    Slot(count_ - 1).reset();
    --count_;
    return item;
  }

private:
  IInterfaceRef& Slot(int i) { return pages_[i / pageSize_]->Slots[i % pageSize_]; }

  IInterfaceRef GetChecked(int Index, const char* message) {
    if (Index < 0 || Index >= count_) Fail(message, Index);
    return Slot(Index);
  }

  void PutChecked(int Index, IInterfaceRef Item, const char* message) {
    if (Index < 0 || Index >= count_) Fail(message, Index);
    Slot(Index) = std::move(Item);
  }

  void AllocatePage() {
    pages_[pageCount_] = std::make_shared<TInterfacePage>(pageSize_);
    ++pageCount_;
  }

  void ClearNoLock() {
    // Pages go first; their slots release the items.
    for (int i = pageCount_ - 1; i >= 0; --i) pages_[i].reset();
    pageCount_ = 0;
    count_ = 0;
  }

  std::recursive_mutex lock_;
  std::vector<std::shared_ptr<TInterfacePage>> pages_;
  int pageSize_;
  int maxPages_;
  std::int64_t maxItems_;
  int pageCount_ = 0;
  int count_ = 0;
};

// ---------------------------------------------------------------------------
// Linked list

class TInterfaceLinkNode final : public IInterfaceLinkNode {
public:
  explicit TInterfaceLinkNode(IInterfaceRef item) : Item(std::move(item)) {}
  IInterfaceRef GetItem() override { return Item; }
  std::shared_ptr<IInterfaceLinkNode> GetNext() override { return Next; }
  void SetNext(std::shared_ptr<IInterfaceLinkNode> next) override { Next = ToNode(std::move(next)); }
  std::shared_ptr<IInterfaceLinkNode> GetPrev() override { return Prev; }
  void SetPrev(std::shared_ptr<IInterfaceLinkNode> prev) override { Prev = ToNode(std::move(prev)); }

  static std::shared_ptr<TInterfaceLinkNode> ToNode(std::shared_ptr<IInterfaceLinkNode> node) {
    return std::dynamic_pointer_cast<TInterfaceLinkNode>(std::move(node));
  }

  IInterfaceRef Item;
  std::shared_ptr<TInterfaceLinkNode> Next;
  std::shared_ptr<TInterfaceLinkNode> Prev;
};

using TNodeRef = std::shared_ptr<TInterfaceLinkNode>;

class TInterfaceLinkList final : public IInterfaceLinkList {
public:
  TInterfaceLinkList() : sentinel_(std::make_shared<TInterfaceLinkNode>(nullptr)) {
    sentinel_->Next = sentinel_;
    sentinel_->Prev = sentinel_;
    cursor_ = sentinel_;
  }

  ~TInterfaceLinkList() override {
    ClearNoLock();
    // The sentinel refers to itself; break that before it is dropped.
    sentinel_->Next.reset();
    sentinel_->Prev.reset();
    cursor_.reset();
  }

  void Lock() override { lock_.lock(); }
  void Unlock() override { lock_.unlock(); }

  int GetCount() override {
    std::lock_guard guard(lock_);
    return count_;
  }

  void Clear() override {
    std::lock_guard guard(lock_);
    ClearNoLock();
  }

  IInterfaceRef GetFirst() override {
    std::lock_guard guard(lock_);
    return sentinel_->Next->Item;
  }

  IInterfaceRef GetLast() override {
    std::lock_guard guard(lock_);
    return sentinel_->Prev->Item;
  }

  std::shared_ptr<IInterfacePageList> ToPageList() override {
    std::lock_guard guard(lock_);
    auto pages = CoInterfacePageList::Create("", 1024, 1024);
    MoveFirst();
    while (!IsEnd()) {
      pages->Add(GetCurrent());
      MoveNext();
    }
    return pages;
  }

  void AddLast(IInterfaceRef Item) override {
    std::lock_guard guard(lock_);
    AddLastNoLock(std::move(Item));
  }

  void AddFirst(IInterfaceRef Item) override {
    std::lock_guard guard(lock_);
    AddFirstNoLock(std::move(Item));
  }

  IInterfaceRef RemoveFirst() override {
    std::lock_guard guard(lock_);
    return RemoveFirstNoLock();
  }

  IInterfaceRef RemoveLast() override {
    std::lock_guard guard(lock_);
    return RemoveLastNoLock();
  }

  int CountNoLock() override { return count_; }

  void AddLastNoLock(IInterfaceRef Item) override { InsertAfter(sentinel_->Prev, std::move(Item)); }
  void AddFirstNoLock(IInterfaceRef Item) override { InsertAfter(sentinel_, std::move(Item)); }

  IInterfaceRef RemoveFirstNoLock() override { return Take(sentinel_->Next); }
  IInterfaceRef RemoveLastNoLock() override { return Take(sentinel_->Prev); }

  bool IsEnd() override { return cursor_ == sentinel_; }
  void MoveFirst() override { cursor_ = sentinel_->Next; }
  void MoveLast() override { cursor_ = sentinel_->Prev; }
  void MoveNext() override { cursor_ = cursor_->Next; }
  void MovePrior() override { cursor_ = cursor_->Prev; }
  IInterfaceRef GetCurrent() override { return cursor_->Item; }
  IInterfaceRef DeleteCurrent() override { return Take(cursor_); }

private:
  void InsertAfter(TNodeRef after, IInterfaceRef item) {
    auto node = std::make_shared<TInterfaceLinkNode>(std::move(item));
    node->Next = after->Next;
    node->Prev = after;
    after->Next->Prev = node;
    after->Next = node;
    ++count_;
  }

  // Unlinks a node (never the sentinel) and answers its item; a cursor
  // standing on it moves to its successor.
  IInterfaceRef Take(TNodeRef node) {
    if (node == sentinel_) return nullptr;
    if (cursor_ == node) cursor_ = node->Next;
    node->Prev->Next = node->Next;
    node->Next->Prev = node->Prev;
    node->Next.reset();
    node->Prev.reset();
    --count_;
    return std::move(node->Item);
  }

  void ClearNoLock() {
    // One node at a time, so a long chain is never released recursively.
    while (sentinel_->Next != sentinel_) Take(sentinel_->Next);
    cursor_ = sentinel_;
  }

  std::recursive_mutex lock_;
  TNodeRef sentinel_;
  TNodeRef cursor_;
  int count_ = 0;
};

// ---------------------------------------------------------------------------
// Ring-buffer list

class TInterfaceListEx final : public IInterfaceListEx,
                               public std::enable_shared_from_this<TInterfaceListEx> {
public:
  explicit TInterfaceListEx(int capacity) : slots_(4), capacity_(4) { Grow(capacity); }
  ~TInterfaceListEx() override { ClearNoLock(); }

  IInterfaceRef Get(int Index) override {
    std::lock_guard guard(lock_);
    if (Index < 0 || Index >= count_) Fail("TInterfaceListEx.Get: Index out of bounds (%d)", Index);
    return Slot(Index);
  }

  int GetCapacity() override {
    std::lock_guard guard(lock_);
    return capacity_;
  }

  int GetCount() override {
    std::lock_guard guard(lock_);
    return count_;
  }

  void Put(int Index, IInterfaceRef Item) override {
    std::lock_guard guard(lock_);
    if (Index < 0 || Index >= count_) Fail("TInterfaceListEx.Put: Index out of bounds (%d)", Index);
    Slot(Index) = std::move(Item);
  }

  void SetCapacity(int N) override {
    std::lock_guard guard(lock_);
    Grow(N);
  }

  void SetCount(int N) override {
    std::lock_guard guard(lock_);
    if (N < 0 || N > count_) Fail("TInterfaceListEx.Count: Cannot set count(%d)", N);
    while (count_ > N) DeleteNoLock(count_ - 1);
  }

  void Clear() override {
    std::lock_guard guard(lock_);
    ClearNoLock();
  }

  void Delete(int Index) override {
    std::lock_guard guard(lock_);
    if (Index < 0 || Index >= count_) Fail("TInterfaceListEx.Delete: Index out of bounds (%d)", Index);
    DeleteNoLock(Index);
  }

  void Exchange(int Index1, int Index2) override {
    std::lock_guard guard(lock_);
    if (Index1 < 0 || Index1 >= count_) Fail("TInterfaceListEx.Exchange: Index1 out of bounds (%d)", Index1);
    if (Index2 < 0 || Index2 >= count_) Fail("TInterfaceListEx.Exchange: Index2 out of bounds (%d)", Index2);
    std::swap(Slot(Index1), Slot(Index2));
  }

  IInterfaceRef First() override {
    std::lock_guard guard(lock_);
    return count_ ? Slot(0) : nullptr;
  }

  int IndexOf(const IInterfaceRef& Item) override {
    std::lock_guard guard(lock_);
    for (int i = 0; i < count_; ++i)
      if (Slot(i) == Item) return i;
    return -1;
  }

  int Add(IInterfaceRef Item) override {
    std::lock_guard guard(lock_);
    if (count_ >= MaxListSize) Fail("TInterfaceListEx.Add: List is full");
    int index = count_;
    InsertNoLock(index, std::move(Item));
    return index;
  }

  void Insert(int Index, IInterfaceRef Item) override {
    std::lock_guard guard(lock_);
    if (count_ >= MaxListSize) Fail("TInterfaceListEx.Insert: List is full");
    if (Index < 0 || Index > count_) Fail("TInterfaceListEx.Insert: Index out of bounds (%d)", Index);
    InsertNoLock(Index, std::move(Item));
  }

  IInterfaceRef Last() override {
    std::lock_guard guard(lock_);
    return count_ ? Slot(count_ - 1) : nullptr;
  }

  int Remove(const IInterfaceRef& Item) override {
    std::lock_guard guard(lock_);
    int index = IndexOf(Item);
    if (index >= 0) DeleteNoLock(index);
    return index;
  }

  void Lock() override { lock_.lock(); }
  void Unlock() override { lock_.unlock(); }

  IInterfaceRef ExtractFirst() override {
    std::lock_guard guard(lock_);
    return count_ ? DeleteNoLock(0) : nullptr;
  }

  IInterfaceRef ExtractLast() override {
    std::lock_guard guard(lock_);
    return count_ ? DeleteNoLock(count_ - 1) : nullptr;
  }

  void AddAll(const std::shared_ptr<IInterfaceListEx>& Source) override {
    std::lock_guard guard(lock_);
    if (!Source) return;
    TContainerLock sourceLock(*Source);
    int n = Source->CountNoLock();
    for (int i = 0; i < n; ++i) AddNoLock(Source->GetNoLock(i));
  }

  std::shared_ptr<IInterfaceListEx> Clone() override {
    std::lock_guard guard(lock_);
    auto copy = std::make_shared<TInterfaceListEx>(count_);
    copy->AddAll(shared_from_this());
    return copy;
  }

  int LastIndexOf(const IInterfaceRef& Item) override {
    std::lock_guard guard(lock_);
    for (int i = count_ - 1; i >= 0; --i)
      if (Slot(i) == Item) return i;
    return -1;
  }

  int RemoveLast(const IInterfaceRef& Item) override {
    std::lock_guard guard(lock_);
    int index = LastIndexOf(Item);
    if (index >= 0) DeleteNoLock(index);
    return index;
  }

  void Sort(const std::shared_ptr<IInterfaceComparator>& Comparator, int Left, int Right) override {
    if (!Comparator) Fail("TInterfaceListEx.Sort: Comparator is nil");
    std::lock_guard guard(lock_);
    if (Left < 0) Left = 0;
    if (Right < 0) Right = count_ - 1;
    if (count_ < 1 || Left == Right) return;
    if (Left >= count_) Fail("TInterfaceListEx.Sort: Left Index (%d) out of bounds", Left);
    if (Right >= count_) Fail("TInterfaceListEx.Sort: Right Index (%d) out of bounds", Right);
    if (Right < Left) Fail("TInterfaceListEx.Sort: Left Index (%d) greater than right Index (%d)", Left, Right);
    QuickSort(
        Left, Right, *Comparator, [this](int i) -> const IInterfaceRef& { return Slot(i); },
        [this](int a, int b) { std::swap(Slot(a), Slot(b)); });
  }

  int CountNoLock() override { return count_; }
  IInterfaceRef GetNoLock(int Index) override { return Slot(Index); }
  void PutNoLock(int Index, IInterfaceRef Item) override { Slot(Index) = std::move(Item); }

  int AddNoLock(IInterfaceRef Item) override {
    int index = count_;
    InsertNoLock(index, std::move(Item));
    return index;
  }

  IInterfaceRef DeleteNoLock(int Index) override {
    int n = count_;
    IInterfaceRef item = std::move(Slot(Index));
    if (Index < n / 2) {
      // Shift the front part one slot towards the back.
      for (int i = Index; i > 0; --i) Slot(i) = std::move(Slot(i - 1));
      head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
    } else {
      for (int i = Index; i < n - 1; ++i) Slot(i) = std::move(Slot(i + 1));
    }
    --count_;
    return item;
  }

  void InsertNoLock(int Index, IInterfaceRef Item) override {
    // A full ring at the largest capacity cannot grow; refuse rather than
    // overwrite the first item.
    if (count_ >= MaxListSize) Fail("TInterfaceListEx.Insert: List is full");
    if (count_ == capacity_) Grow(capacity_ + 1);
    int n = count_;
    if (Index < (n + 1) / 2) {
      // Shift the front part one slot towards the front of the ring.
      head_ = head_ == 0 ? capacity_ - 1 : head_ - 1;
      for (int i = 0; i < Index; ++i) Slot(i) = std::move(Slot(i + 1));
    } else {
      for (int i = n; i > Index; --i) Slot(i) = std::move(Slot(i - 1));
    }
    Slot(Index) = std::move(Item);
    ++count_;
  }

private:
  IInterfaceRef& Slot(int i) {
    int s = head_ + i;
    if (s >= capacity_) s -= capacity_;
    return slots_[s];
  }

  void Grow(int requested) {
    int newCapacity = capacity_;
    while (newCapacity < requested && newCapacity < MaxListSize)
      newCapacity = newCapacity <= 0xFFFFF ? newCapacity * 4 : newCapacity * 2;
    if (newCapacity <= capacity_) return;
    std::vector<IInterfaceRef> slots(newCapacity);
    for (int i = 0; i < count_; ++i) slots[i] = std::move(Slot(i));
    slots_.swap(slots);
    capacity_ = newCapacity;
    head_ = 0;
  }

  void ClearNoLock() {
    while (count_ > 0) DeleteNoLock(count_ - 1);
  }

  std::recursive_mutex lock_;
  std::vector<IInterfaceRef> slots_;
  int capacity_;
  int head_ = 0;
  int count_ = 0;
};

}  // namespace

std::shared_ptr<IInterfaceComparator> MakeInterfaceComparator(TInterfaceCompareFunc compare) {
  return std::make_shared<TInterfaceComparatorFunc>(std::move(compare));
}

std::shared_ptr<IInterfacePageList> CoInterfacePageList::Create(std::string_view, int PageSize, int MaxPages) {
  if (PageSize < 1) Fail("TInterfacePageList.Create: Invalid page size (%d)", PageSize);
  if (MaxPages < 0) Fail("TInterfacePageList.Create: Invalid page count (%d)", MaxPages);
  return std::make_shared<TInterfacePageList>(PageSize, MaxPages);
}

std::shared_ptr<IInterfaceLinkList> CoInterfaceLinkList::Create(std::string_view) {
  return std::make_shared<TInterfaceLinkList>();
}

std::shared_ptr<IInterfaceListEx> CoInterfaceListEx::Create(int Capacity) {
  return std::make_shared<TInterfaceListEx>(Capacity);
}

}  // namespace mivo
