#pragma once
// Thread-safe data structures: a first-in first-out queue of linked elements
// that producers and a consumer use at the same time.
#include <atomic>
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

// Producers are serialised by PushLock and consumers by PopLock. While the
// queue holds two or more elements a producer works at the tail (TailLock)
// and the consumer at the head (HeadLock) without waiting for each other; at
// zero or one element both locks are taken. Lock order everywhere: PopLock
// before PushLock, HeadLock before TailLock.
class TThreadSafeSFIFO : public TThreadSafeDS {
public:
  TThreadSafeSFIFO() = default;
  ~TThreadSafeSFIFO() override;

  // Appends at the tail; the queue owns the element from here on. A failure
  // inside is swallowed and the element is then freed, not queued.
  void Push(std::unique_ptr<TSLinkElement> element);
  // The head element with Next cleared, or null when the queue is empty.
  std::unique_ptr<TSLinkElement> Pop();
  std::int32_t GetCount();
  // Frees every queued element.
  void Clear();

private:
  void FreeAll();

  std::atomic<TSLinkElement*> Head{nullptr};
  std::atomic<TSLinkElement*> Tail{nullptr};
  std::mutex HeadLock;
  std::mutex TailLock;
  TIntAtom Count;
  std::mutex PopLock;
  std::mutex PushLock;
};

}  // namespace mivo
