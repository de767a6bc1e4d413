#include "core/Atoms.h"

#include <mutex>

namespace mivo {

TAtom::~TAtom() = default;

void TIntAtom::SetValue(std::int32_t v) {
  std::unique_lock guard(lock_);
  value_ = v;
}

std::int32_t TIntAtom::Add(std::int32_t d) {
  std::unique_lock guard(lock_);
  value_ += d;
  return value_;
}

std::int32_t TIntAtom::Subtract(std::int32_t d) {
  std::unique_lock guard(lock_);
  value_ -= d;
  return value_;
}

std::int32_t TIntAtom::GetValue() {
  std::shared_lock guard(lock_);
  return value_;
}

bool TIntAtom::Equals(std::int32_t v) {
  std::unique_lock guard(lock_);
  return v == value_;
}

}  // namespace mivo
