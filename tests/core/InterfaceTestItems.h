#pragma once
// Items for the interface-container tests: each carries a number, so a
// container's contents read back as a list of numbers.
#include <memory>
#include <vector>

#include "core/IInterface.h"
#include "core/InList.h"

namespace mivo::test {

struct TItem : IInterface {
  explicit TItem(int v) : value(v) {}
  int value;
};

inline IInterfaceRef Item(int v) { return std::make_shared<TItem>(v); }
// -999 for an empty reference.
inline int ValueOf(const IInterfaceRef& item) { return item ? static_cast<TItem&>(*item).value : -999; }

inline std::vector<int> Values(IInterfaceListEx& list) {
  std::vector<int> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(ValueOf(list.Get(i)));
  return out;
}

}  // namespace mivo::test
