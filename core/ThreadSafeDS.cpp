#include "core/ThreadSafeDS.h"

namespace mivo {

TThreadSafeDS::~TThreadSafeDS() = default;

TThreadSafeSFIFO::~TThreadSafeSFIFO() { Clear(); }

bool TThreadSafeSFIFO::Push(std::unique_ptr<TSLinkElement> element) {
  if (!element) return false;
  element->Next = nullptr;
  std::lock_guard push(PushLock);
  TSLinkElement* e = element.release();
  if (Tail) Tail->Next = e;
  else Head = e;
  Tail = e;
  // Under the lock, so "was empty" and the link are one step for the consumer.
  return Count.fetch_add(1, std::memory_order_acq_rel) == 0;
}

std::unique_ptr<TSLinkElement> TThreadSafeSFIFO::Pop() {
  std::lock_guard pop(PopLock);
  if (!Taken) {
    if (Count.load(std::memory_order_acquire) == 0) return nullptr;
    std::lock_guard push(PushLock);
    Taken = Head;
    Head = Tail = nullptr;
    if (!Taken) return nullptr;
  }
  TSLinkElement* answer = Taken;
  Taken = answer->Next;
  answer->Next = nullptr;
  Count.fetch_sub(1, std::memory_order_acq_rel);
  return std::unique_ptr<TSLinkElement>(answer);
}

std::int32_t TThreadSafeSFIFO::GetCount() { return Count.load(std::memory_order_acquire); }

void TThreadSafeSFIFO::Clear() {
  TSLinkElement* taken;
  TSLinkElement* shared;
  {
    std::lock_guard pop(PopLock);
    std::lock_guard push(PushLock);
    taken = Taken;
    shared = Head;
    Taken = Head = Tail = nullptr;
    Count.store(0, std::memory_order_release);
  }
  // Freed outside the locks: an element's destructor may be slow or queue again.
  FreeChain(taken);
  FreeChain(shared);
}

void TThreadSafeSFIFO::FreeChain(TSLinkElement* e) {
  while (e) {
    TSLinkElement* next = e->Next;
    delete e;
    e = next;
  }
}

}  // namespace mivo
