#pragma once
// The owning list behind the program's small object lists: items are owned,
// reached by position, and a bad position raises EListError.
#include <cstddef>
#include <memory>
#include <vector>

#include "base/Exception.h"

namespace mivo {

// `Alloc` places the list's own storage (the default heap unless a list asks
// otherwise).
template <typename T, typename Alloc = std::allocator<std::unique_ptr<T>>>
class TOwnedList {
public:
  // Appends the item; returns its position.
  int Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return Count() - 1;
  }
  T* GetItem(int index) const {
    CheckListIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].get();
  }
  void Delete(int index) {
    CheckListIndex(index, Count());
    items_.erase(items_.begin() + index);
  }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

protected:
  std::vector<std::unique_ptr<T>, Alloc> items_;
};

}  // namespace mivo
