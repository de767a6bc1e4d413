#pragma once
// One shared object per key (a file's or folder's normalised path), alive for
// as long as anyone holds it, so that every handle on one file sees one state.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace mivo::platform {

template <class T>
class TSharedPerKey {
public:
  // The live object of `key`, else the one `make` gives (made under the lock,
  // so two threads never make two).
  template <class Make>
  std::shared_ptr<T> Get(const std::string& key, Make&& make) {
    std::lock_guard lock(mutex_);
    for (auto it = items_.begin(); it != items_.end();) it = it->second.expired() ? items_.erase(it) : std::next(it);
    if (auto it = items_.find(key); it != items_.end())
      if (auto item = it->second.lock()) return item;
    std::shared_ptr<T> item = make();
    items_[key] = item;
    return item;
  }

private:
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<T>> items_;
};

}  // namespace mivo::platform
