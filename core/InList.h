#pragma once
// Thread-safe containers of interface references: a paged array list, a
// circular doubly linked list with a built-in cursor and a ring-buffer array
// list. Each is reached through its interface and made by its Co<Name>
// factory. A container holds one reference to every item it stores; items are
// compared by identity.
//
// Locking: an operation whose name does not end in NoLock holds the
// container's re-entrant lock for its whole run; a NoLock operation takes no
// lock and expects the caller to hold it through Lock ... Unlock. Range and
// capacity failures raise Exception with texts of the form
// "TInterfaceListEx.Get: Index out of bounds (5)"; a failed operation leaves
// the container unchanged.
#include <functional>
#include <memory>
#include <string_view>

#include "core/IInterface.h"

namespace mivo {

// Sort order callback: negative, zero or positive as Item1 sorts before, with
// or after Item2.
class IInterfaceComparator : public virtual IInterface {
public:
  virtual int Compare(const IInterfaceRef& Item1, const IInterfaceRef& Item2) = 0;
};
using TInterfaceCompareFunc = std::function<int(const IInterfaceRef&, const IInterfaceRef&)>;
std::shared_ptr<IInterfaceComparator> MakeInterfaceComparator(TInterfaceCompareFunc compare);

// One page of slots of a page list; no range checks (the list checks).
class IInterfacePage : public virtual IInterface {
public:
  virtual IInterfaceRef GetItem(int Index) = 0;
  virtual void SetItem(int Index, IInterfaceRef Item) = 0;
};

class IInterfacePageList : public virtual IInterface {
public:
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual int GetCount() = 0;
  // PageCount * PageSize.
  virtual int GetCapacity() = 0;
  // Allocates or releases whole pages; fails when N < Count or N exceeds
  // PageSize * MaxPages.
  virtual void SetCapacity(int N) = 0;
  virtual IInterfaceRef Get(int Index) = 0;
  virtual void Put(int Index, IInterfaceRef Item) = 0;
  virtual void Clear() = 0;
  virtual std::shared_ptr<IInterfacePageList> Clone() = 0;
  // Appends the source's items in order; takes this list's lock, then the source's.
  virtual void AddAll(const std::shared_ptr<IInterfacePageList>& Source) = 0;
  virtual int IndexOf(const IInterfaceRef& Item) = 0;
  virtual int LastIndexOf(const IInterfaceRef& Item) = 0;
  // Both fail on an empty list.
  virtual IInterfaceRef First() = 0;
  virtual IInterfaceRef Last() = 0;
  virtual int Add(IInterfaceRef Item) = 0;
  // Index must lie in 0..Count-1 (inserting at Count is Add's job).
  virtual void Insert(int Index, IInterfaceRef Item) = 0;
  virtual IInterfaceRef Delete(int Index) = 0;
  virtual int Remove(const IInterfaceRef& Item) = 0;
  virtual int RemoveLast(const IInterfaceRef& Item) = 0;
  virtual void Exchange(int Index1, int Index2) = 0;
  // Quicksort of Left..Right (negative: the list's ends); not stable.
  virtual void Sort(const std::shared_ptr<IInterfaceComparator>& Comparator, int Left = -1, int Right = -1) = 0;
  virtual int CountNoLock() = 0;
  virtual IInterfaceRef GetNoLock(int Index) = 0;
  virtual void PutNoLock(int Index, IInterfaceRef Item) = 0;
  virtual int AddNoLock(IInterfaceRef Item) = 0;
  virtual IInterfaceRef DeleteNoLock(int Index) = 0;
};

class IInterfaceLinkNode : public virtual IInterface {
public:
  virtual IInterfaceRef GetItem() = 0;
  virtual std::shared_ptr<IInterfaceLinkNode> GetNext() = 0;
  virtual void SetNext(std::shared_ptr<IInterfaceLinkNode> Next) = 0;
  virtual std::shared_ptr<IInterfaceLinkNode> GetPrev() = 0;
  virtual void SetPrev(std::shared_ptr<IInterfaceLinkNode> Prev) = 0;
};

// The cursor operations (IsEnd .. DeleteCurrent) take no lock: a caller that
// walks the list holds Lock around the walk.
class IInterfaceLinkList : public virtual IInterface {
public:
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual int GetCount() = 0;
  virtual void Clear() = 0;
  virtual IInterfaceRef GetFirst() = 0;
  virtual IInterfaceRef GetLast() = 0;
  // A page list (page size 1024, at most 1024 pages) of all items, first to
  // last; walks with the cursor and leaves it at the end.
  virtual std::shared_ptr<IInterfacePageList> ToPageList() = 0;
  virtual void AddLast(IInterfaceRef Item) = 0;
  virtual void AddFirst(IInterfaceRef Item) = 0;
  virtual IInterfaceRef RemoveFirst() = 0;
  virtual IInterfaceRef RemoveLast() = 0;
  virtual int CountNoLock() = 0;
  virtual void AddLastNoLock(IInterfaceRef Item) = 0;
  virtual void AddFirstNoLock(IInterfaceRef Item) = 0;
  virtual IInterfaceRef RemoveFirstNoLock() = 0;
  virtual IInterfaceRef RemoveLastNoLock() = 0;
  virtual bool IsEnd() = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveLast() = 0;
  // From the last node MoveNext reaches the end; from the end it wraps to the first node.
  virtual void MoveNext() = 0;
  virtual void MovePrior() = 0;
  virtual IInterfaceRef GetCurrent() = 0;
  // Returns the cursor's item, moves the cursor to its successor and unlinks
  // the node; at the end it returns an empty reference.
  virtual IInterfaceRef DeleteCurrent() = 0;
};

class IInterfaceListEx : public virtual IInterface {
public:
  virtual IInterfaceRef Get(int Index) = 0;
  virtual int GetCapacity() = 0;
  virtual int GetCount() = 0;
  virtual void Put(int Index, IInterfaceRef Item) = 0;
  // Grows towards N (fourfold up to about a million slots, then twofold, at
  // most MaxListSize); never shrinks.
  virtual void SetCapacity(int N) = 0;
  // Deletes items from the end down to N; fails when N < 0 or N > Count.
  virtual void SetCount(int N) = 0;
  virtual void Clear() = 0;
  virtual void Delete(int Index) = 0;
  virtual void Exchange(int Index1, int Index2) = 0;
  // First, Last, ExtractFirst, ExtractLast: an empty reference on an empty list.
  virtual IInterfaceRef First() = 0;
  virtual int IndexOf(const IInterfaceRef& Item) = 0;
  virtual int Add(IInterfaceRef Item) = 0;
  // Index may be Count (appends).
  virtual void Insert(int Index, IInterfaceRef Item) = 0;
  virtual IInterfaceRef Last() = 0;
  virtual int Remove(const IInterfaceRef& Item) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual IInterfaceRef ExtractFirst() = 0;
  virtual IInterfaceRef ExtractLast() = 0;
  // Appends the source's items in order; takes this list's lock, then the source's.
  virtual void AddAll(const std::shared_ptr<IInterfaceListEx>& Source) = 0;
  virtual std::shared_ptr<IInterfaceListEx> Clone() = 0;
  virtual int LastIndexOf(const IInterfaceRef& Item) = 0;
  virtual int RemoveLast(const IInterfaceRef& Item) = 0;
  // Quicksort of Left..Right (negative: the list's ends); not stable.
  virtual void Sort(const std::shared_ptr<IInterfaceComparator>& Comparator, int Left = -1, int Right = -1) = 0;
  virtual int CountNoLock() = 0;
  // GetNoLock, PutNoLock, DeleteNoLock: the caller passes 0 <= Index < Count;
  // InsertNoLock: 0 <= Index <= Count.
  virtual IInterfaceRef GetNoLock(int Index) = 0;
  virtual void PutNoLock(int Index, IInterfaceRef Item) = 0;
  virtual int AddNoLock(IInterfaceRef Item) = 0;
  virtual IInterfaceRef DeleteNoLock(int Index) = 0;
  virtual void InsertNoLock(int Index, IInterfaceRef Item) = 0;

  // The most items a ring list holds (and its largest capacity).
  static constexpr int MaxListSize = 0x10000000;
};

// Holds a container's lock (Lock ... Unlock) for a scope, given back on every
// path, for callers of its NoLock operations.
template <class T>
class TContainerLock {
public:
  explicit TContainerLock(T& container) : container_(container) { container_.Lock(); }
  ~TContainerLock() { container_.Unlock(); }
  TContainerLock(const TContainerLock&) = delete;
  TContainerLock& operator=(const TContainerLock&) = delete;

private:
  T& container_;
};

class CoInterfacePageList {
public:
  // An empty list with no pages; Name is not kept. PageSize must be at least
  // 1 and MaxPages at least 0.
  static std::shared_ptr<IInterfacePageList> Create(std::string_view Name, int PageSize, int MaxPages);
};

class CoInterfaceLinkList {
public:
  // An empty list with the cursor at the end; Name is not kept.
  static std::shared_ptr<IInterfaceLinkList> Create(std::string_view Name);
};

class CoInterfaceListEx {
public:
  // An empty list of capacity 4, grown towards Capacity.
  static std::shared_ptr<IInterfaceListEx> Create(int Capacity = 4);
};

}  // namespace mivo
