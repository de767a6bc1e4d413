#include "core/Elements.h"

namespace mivo {

TElement::~TElement() = default;

TSLinkElement::~TSLinkElement() { Next = nullptr; }

TSLinkStringElement::~TSLinkStringElement() = default;

}  // namespace mivo
