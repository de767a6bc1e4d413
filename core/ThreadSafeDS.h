#pragma once
// Thread-safe data structures: a first-in first-out queue of linked elements
// that producers and a consumer use at the same time.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/Atoms.h"
#include "core/Elements.h"

namespace mivo {

class TThreadSafeDS {
public:
  TThreadSafeDS() = default;
  virtual ~TThreadSafeDS();
  TThreadSafeDS(const TThreadSafeDS&) = delete;
  TThreadSafeDS& operator=(const TThreadSafeDS&) = delete;

protected:
  std::recursive_mutex Lock;
};

// Producers append to a shared chain under one short lock. The consumer side
// (serialised by PopLock) takes the whole shared chain at once when its own
// chain runs dry, so a busy consumer touches the producers' lock once per
// batch, not once per element. Lock order: PopLock before PushLock.
class TThreadSafeSFIFO : public TThreadSafeDS {
public:
  TThreadSafeSFIFO() = default;
  ~TThreadSafeSFIFO() override;

  // Appends at the tail; the queue owns the element from here on. True when
  // the queue held nothing else at that moment, which is when a sleeping
  // consumer needs waking: while any other element waits, the consumer is
  // bound to pop again and find this one.
  bool Push(std::unique_ptr<TSLinkElement> element);
  // The head element with Next cleared, or null when the queue is empty.
  std::unique_ptr<TSLinkElement> Pop();
  std::int32_t GetCount();
  // Frees every queued element.
  void Clear();

private:
  void FreeChain(TSLinkElement* e);

  // Producers' chain, guarded by PushLock.
  TSLinkElement* Head = nullptr;
  TSLinkElement* Tail = nullptr;
  // Consumer's chain, guarded by PopLock.
  TSLinkElement* Taken = nullptr;
  // Queued elements on both chains; raised under PushLock as an element is
  // linked, lowered once it has left the consumer's chain.
  std::atomic<std::int32_t> Count{0};
  std::mutex PopLock;
  std::mutex PushLock;
};

}  // namespace mivo
