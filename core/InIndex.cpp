#include "core/InIndex.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "core/MD5.h"

namespace mivo {

namespace {

class TInterfaceFilterAdapter final : public IInterfaceFilter {
public:
  explicit TInterfaceFilterAdapter(TInterfaceFilterFunc accept) : accept_(std::move(accept)) {}
  bool Accept(const IInterfaceRef& Item) override { return accept_(Item); }

private:
  TInterfaceFilterFunc accept_;
};

class TStringHashIndexNode final : public IStringHashIndexNode {
public:
  TStringHashIndexNode(std::string_view key, IInterfaceRef value) : key_(key), value_(std::move(value)) {}
  std::string GetKey() override { return key_; }
  IInterfaceRef GetValue() override { return value_; }
  void SetValue(IInterfaceRef Value) override { value_ = std::move(Value); }

  const std::string& Key() const { return key_; }
  IInterfaceRef& Value() { return value_; }

private:
  const std::string key_;
  IInterfaceRef value_;
};

class TStringHashIndex final : public IStringHashIndex {
public:
  TStringHashIndex(std::string_view name, bool allowDuplicates, int bits)
      : mask_((std::uint32_t(1) << bits) - 1), name_(name), allowDuplicates_(allowDuplicates) {
    std::size_t bucketCount = std::size_t(1) << bits;
    buckets_.reserve(bucketCount);
    for (std::size_t i = 0; i < bucketCount; ++i) {
      char bucketName[64];
      std::snprintf(bucketName, sizeof bucketName, "[%zu]", i);
      buckets_.push_back(CoInterfaceLinkList::Create("StringHashIndex(" + name_ + ")" + bucketName));
    }
  }

  ~TStringHashIndex() override {
    for (auto& bucket : buckets_) {
      bucket->Clear();
      bucket.reset();
    }
  }

  void Clear() override {
    for (auto& bucket : buckets_) {
      TContainerLock lock(*bucket);
      // Taking off what this bucket held keeps Count exact while other
      // threads add to buckets already cleared.
      count_.fetch_sub(bucket->CountNoLock());
      bucket->Clear();
    }
  }

  int GetCount() override { return count_.load(std::memory_order_relaxed); }

  std::shared_ptr<IInterfaceListEx> GetAll() override {
    auto result = CoInterfaceListEx::Create(4);
    result->SetCapacity(GetCount());
    for (auto& bucket : buckets_) {
      TContainerLock lock(*bucket);
      for (bucket->MoveFirst(); !bucket->IsEnd(); bucket->MoveNext()) result->Add(NodeAtCursor(*bucket)->Value());
    }
    return result;
  }

  void LockKey(std::string_view Key) override { BucketOf(Key).Lock(); }
  void UnlockKey(std::string_view Key) override { BucketOf(Key).Unlock(); }

  IInterfaceRef Find(std::string_view Key) override {
    auto& bucket = BucketOf(Key);
    TContainerLock lock(bucket);
    if (auto* node = Seek(bucket, Key)) return node->Value();
    return nullptr;
  }

  IInterfaceRef Put(std::string_view Key, IInterfaceRef Value) override {
    auto& bucket = BucketOf(Key);
    TContainerLock lock(bucket);
    if (!allowDuplicates_) {
      if (auto* node = Seek(bucket, Key)) return std::exchange(node->Value(), std::move(Value));
    }
    Append(bucket, Key, std::move(Value));
    return nullptr;
  }

  IInterfaceRef FindOrAdd(std::string_view Key, IInterfaceRef Value) override {
    auto& bucket = BucketOf(Key);
    TContainerLock lock(bucket);
    if (auto* node = Seek(bucket, Key)) return node->Value();
    Append(bucket, Key, std::move(Value));
    return nullptr;
  }

  IInterfaceRef Remove(std::string_view Key) override {
    auto& bucket = BucketOf(Key);
    TContainerLock lock(bucket);
    if (auto* node = Seek(bucket, Key)) {
      IInterfaceRef value = node->Value();
      bucket.DeleteCurrent();
      count_.fetch_sub(1);
      return value;
    }
    return nullptr;
  }

  std::shared_ptr<IInterfaceListEx> FindAll(std::string_view Key,
                                            const std::shared_ptr<IInterfaceFilter>& Filter) override {
    if (!Filter) throw Exception("TStringHashIndex.FindAll: Filter is nil");
    auto result = CoInterfaceListEx::Create(4);
    auto& bucket = BucketOf(Key);
    TContainerLock lock(bucket);
    for (bucket.MoveFirst(); !bucket.IsEnd(); bucket.MoveNext()) {
      auto* node = NodeAtCursor(bucket);
      if (node->Key() == Key && Filter->Accept(node->Value())) result->Add(node->Value());
    }
    return result;
  }

  IInterfaceRef RemoveMatching(std::string_view Key, const std::shared_ptr<IInterfaceFilter>& Filter) override {
    if (!Filter) throw Exception("TStringHashIndex.RemoveMatching: Filter is nil");
    auto& bucket = BucketOf(Key);
    TContainerLock lock(bucket);
    for (bucket.MoveFirst(); !bucket.IsEnd(); bucket.MoveNext()) {
      auto* node = NodeAtCursor(bucket);
      if (node->Key() == Key && Filter->Accept(node->Value())) {
        IInterfaceRef value = node->Value();
        bucket.DeleteCurrent();
        count_.fetch_sub(1);
        return value;
      }
    }
    return nullptr;
  }

private:
  IInterfaceLinkList& BucketOf(std::string_view key) { return *buckets_[MD5DigestWord(key) & mask_]; }

  // The bucket's items are always our nodes.
  static TStringHashIndexNode* NodeAtCursor(IInterfaceLinkList& bucket) {
    return dynamic_cast<TStringHashIndexNode*>(bucket.GetCurrent().get());
  }

  // Leaves the cursor on the first node with the key and answers it, or null.
  static TStringHashIndexNode* Seek(IInterfaceLinkList& bucket, std::string_view key) {
    for (bucket.MoveFirst(); !bucket.IsEnd(); bucket.MoveNext()) {
      auto* node = NodeAtCursor(bucket);
      if (node->Key() == key) return node;
    }
    return nullptr;
  }

  void Append(IInterfaceLinkList& bucket, std::string_view key, IInterfaceRef value) {
    bucket.AddLastNoLock(std::make_shared<TStringHashIndexNode>(key, std::move(value)));
    count_.fetch_add(1);
  }

  std::uint32_t mask_;
  std::string name_;
  bool allowDuplicates_;
  std::vector<std::shared_ptr<IInterfaceLinkList>> buckets_;
  std::atomic<int> count_{0};
};

}  // namespace

std::shared_ptr<IInterfaceFilter> MakeInterfaceFilter(TInterfaceFilterFunc accept) {
  return std::make_shared<TInterfaceFilterAdapter>(std::move(accept));
}

std::shared_ptr<IStringHashIndex> CoStringHashIndex::Create(std::string_view Name, bool AllowDuplicates, int Bits) {
  if (Bits < 0 || Bits > 24) {
    char text[96];
    std::snprintf(text, sizeof text, "TStringHashIndex.Create: Invalid bucket bits (%d)", Bits);
    throw Exception(text);
  }
  return std::make_shared<TStringHashIndex>(Name, AllowDuplicates, Bits);
}

}  // namespace mivo
