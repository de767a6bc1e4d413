#pragma once
// Queue elements: the root element, a singly linked element and one that
// carries a text work item.
#include <cstdint>
#include <string>

namespace mivo {

class TElement {
public:
  TElement() = default;
  virtual ~TElement();
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;
};

// Next is the following element while the element is queued; the queue owns
// queued elements, and destroying an element never frees what Next points to.
class TSLinkElement : public TElement {
public:
  TSLinkElement() = default;
  ~TSLinkElement() override;

  // Two words free for the element's user; the queue leaves them alone.
  std::uint32_t Word1 = 0;
  std::uint32_t Word2 = 0;
  TSLinkElement* Next = nullptr;
};

class TSLinkStringElement : public TSLinkElement {
public:
  TSLinkStringElement() = default;
  explicit TSLinkStringElement(std::string text) : Text(std::move(text)) {}
  ~TSLinkStringElement() override;

  std::string Text;
};

}  // namespace mivo
