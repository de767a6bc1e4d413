#include "core/ThreadSafeDS.h"

namespace mivo {

TThreadSafeDS::~TThreadSafeDS() = default;

TThreadSafeSFIFO::~TThreadSafeSFIFO() { Clear(); }

// Head and Tail are published Tail first, so a reader that sees a Head also
// sees a Tail at least as new; an element's Next is written before the Tail
// that makes it reachable from the consumer's side.
void TThreadSafeSFIFO::Push(std::unique_ptr<TSLinkElement> element) {
  if (!element) return;
  try {
    std::lock_guard push(PushLock);
    TSLinkElement* e = element.get();
    e->Next = nullptr;
    TSLinkElement* head = Head.load();
    TSLinkElement* tail = Tail.load();

    auto pushAtBothEnds = [&] {
      std::lock_guard headGuard(HeadLock);
      std::lock_guard tailGuard(TailLock);
      TSLinkElement* last = Tail.load();
      if (last) {
        last->Next = e;
        Tail.store(e);
      } else {
        Tail.store(e);
        Head.store(e);
      }
      Count.Add(1);
    };

    if (!head || head == tail) {
      pushAtBothEnds();
    } else {
      std::unique_lock tailGuard(TailLock);
      TSLinkElement* last = Tail.load();
      if (last) {
        last->Next = e;
        Tail.store(e);
        Count.Add(1);
      } else {
        // The consumer emptied the queue meanwhile.
        tailGuard.unlock();
        pushAtBothEnds();
      }
    }
    element.release();
  } catch (...) {
    // The element was not queued; the unique_ptr frees it.
  }
}

std::unique_ptr<TSLinkElement> TThreadSafeSFIFO::Pop() {
  std::lock_guard pop(PopLock);
  TSLinkElement* head = Head.load();
  if (!head) return nullptr;
  TSLinkElement* answer;
  if (head == Tail.load()) {
    std::lock_guard headGuard(HeadLock);
    std::lock_guard tailGuard(TailLock);
    answer = Head.load();
    // Count, not the shape seen before locking, tells whether a producer
    // added behind the single element meanwhile.
    if (Count.Subtract(1) == 0) {
      Head.store(nullptr);
      Tail.store(nullptr);
    } else {
      Head.store(answer->Next);
    }
  } else {
    {
      std::lock_guard headGuard(HeadLock);
      answer = Head.load();
      Head.store(answer->Next);
    }
    Count.Subtract(1);
  }
  answer->Next = nullptr;
  return std::unique_ptr<TSLinkElement>(answer);
}

std::int32_t TThreadSafeSFIFO::GetCount() { return Count.GetValue(); }

void TThreadSafeSFIFO::Clear() {
  std::lock_guard pop(PopLock);
  std::lock_guard push(PushLock);
  FreeAll();
}

void TThreadSafeSFIFO::FreeAll() {
  TSLinkElement* e = Head.load();
  Head.store(nullptr);
  Tail.store(nullptr);
  while (e) {
    TSLinkElement* next = e->Next;
    delete e;
    e = next;
  }
  Count.SetValue(0);
}

}  // namespace mivo
