#pragma once
// A thread-safe map from text keys to interface references. Keys are
// compared byte for byte (case matters); a key's bucket is chosen by the MD5
// digest word of its bytes. Each bucket has its own re-entrant lock, so
// operations on keys of different buckets run in parallel.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/IInterface.h"
#include "core/InList.h"

namespace mivo {

// Filter callback of FindAll and RemoveMatching. It runs while the key's
// bucket is locked and must not call back into the same index.
class IInterfaceFilter : public virtual IInterface {
public:
  virtual bool Accept(const IInterfaceRef& Item) = 0;
};
using TInterfaceFilterFunc = std::function<bool(const IInterfaceRef&)>;
std::shared_ptr<IInterfaceFilter> MakeInterfaceFilter(TInterfaceFilterFunc accept);

class IInterfaceCollection : public virtual IInterface {
public:
  virtual void Clear() = 0;
  // Read without a lock.
  virtual int GetCount() = 0;
  // A new ring list of every value, bucket by bucket, each bucket in insertion order.
  virtual std::shared_ptr<IInterfaceListEx> GetAll() = 0;
};

class IStringHashIndex : public IInterfaceCollection {
public:
  // Hold the key's bucket so that several operations on that key are atomic;
  // the other operations may be called in between on the same thread.
  virtual void LockKey(std::string_view Key) = 0;
  virtual void UnlockKey(std::string_view Key) = 0;
  // The value of the first entry with Key, or an empty reference.
  virtual IInterfaceRef Find(std::string_view Key) = 0;
  // Without duplicates an existing key's value is replaced and the old value
  // returned; otherwise a new entry is appended and an empty reference returned.
  virtual IInterfaceRef Put(std::string_view Key, IInterfaceRef Value) = 0;
  // The existing value (nothing changes), or appends and returns an empty reference.
  virtual IInterfaceRef FindOrAdd(std::string_view Key, IInterfaceRef Value) = 0;
  // Removes the first entry with Key and returns its value.
  virtual IInterfaceRef Remove(std::string_view Key) = 0;
  // The values of all entries with Key that Filter accepts, in insertion order.
  virtual std::shared_ptr<IInterfaceListEx> FindAll(std::string_view Key,
                                                    const std::shared_ptr<IInterfaceFilter>& Filter) = 0;
  // Removes the first entry with Key whose value Filter accepts and returns that value.
  virtual IInterfaceRef RemoveMatching(std::string_view Key, const std::shared_ptr<IInterfaceFilter>& Filter) = 0;
};

class IStringHashIndexNode : public virtual IInterface {
public:
  virtual std::string GetKey() = 0;
  virtual IInterfaceRef GetValue() = 0;
  virtual void SetValue(IInterfaceRef Value) = 0;
};

class CoStringHashIndex {
public:
  // An empty index of 2^Bits buckets (Bits 0 to 24).
  static std::shared_ptr<IStringHashIndex> Create(std::string_view Name, bool AllowDuplicates, int Bits);
};

}  // namespace mivo
