#pragma once
// Values guarded by a many-readers, one-writer lock.
#include <cstdint>
#include <shared_mutex>

namespace mivo {

class TAtom {
public:
  TAtom() = default;
  virtual ~TAtom();
  TAtom(const TAtom&) = delete;
  TAtom& operator=(const TAtom&) = delete;

protected:
  std::shared_mutex lock_;
};

class TIntAtom : public TAtom {
public:
  TIntAtom() = default;

  void SetValue(std::int32_t v);
  // Add and Subtract answer the new value, read under the same write lock.
  std::int32_t Add(std::int32_t d);
  std::int32_t Subtract(std::int32_t d);
  std::int32_t GetValue();
  bool Equals(std::int32_t v);

private:
  std::int32_t value_ = 0;
};

}  // namespace mivo
