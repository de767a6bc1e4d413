#pragma once
// The root of the program's reference-counted interfaces. A reference is a
// std::shared_ptr; two references are the same item when they point at the
// same IInterface. Interfaces derive from IInterface virtually, so an object
// that implements several of them still has exactly one identity.
#include <memory>

namespace mivo {

class IInterface {
public:
  virtual ~IInterface() = default;

protected:
  IInterface() = default;
  IInterface(const IInterface&) = default;
  IInterface& operator=(const IInterface&) = default;
};

using IInterfaceRef = std::shared_ptr<IInterface>;

}  // namespace mivo
