#include "core/ObserverSubjectInterfaces.h"

#include <algorithm>

namespace mivo {

const char* const AccessTypeCaptions[kAccessTypeCount] = {
    "Remote Action", "Quote Pages", "Drawing Tools", "Indicators", "Hi-Lites", "Favorites", "Tarnel ToolKit"};

std::int32_t TSimpleSubject::QueryInterface(std::string_view iid, void** obj) {
  if (iid == IID_IObserver) {
    if (obj) *obj = static_cast<IObserver*>(this);
    return kS_OK;
  }
  if (iid == IID_ISubject) {
    if (obj) *obj = static_cast<ISubject*>(this);
    return kS_OK;
  }
  if (obj) *obj = nullptr;
  return kE_NOINTERFACE;
}

void TSimpleSubject::Update(std::int32_t, const std::string&) {}

void TSimpleSubject::Notify(std::int32_t Kind, const std::string& Data) { Observers_.Notify(Kind, Data, true); }

void TSimpleSubject::Attach(IObserver* Observer) { Observers_.Attach(Observer, true); }

void TSimpleSubject::Detach(IObserver* Observer) { Observers_.Detach(Observer); }

void TObserverList::Attach(IObserver* Observer, bool Unique) {
  if (!Observer) return;
  if (Unique && std::find(Items_.begin(), Items_.end(), Observer) != Items_.end()) return;
  Items_.push_back(Observer);
}

void TObserverList::Detach(IObserver* Observer) {
  auto it = std::find(Items_.begin(), Items_.end(), Observer);
  if (it != Items_.end()) Items_.erase(it);
}

void TObserverList::Notify(std::int32_t Kind, const std::string& Data, bool Guarded) {
  // The count is taken once; walking down keeps unvisited positions valid when
  // an observer detaches itself (or a later one) from inside its Update.
  const std::size_t count = Items_.size();
  for (std::size_t i = count; i-- > 0;) {
    if (i >= Items_.size()) continue;
    if (!Guarded) {
      Items_[i]->Update(Kind, Data);
      continue;
    }
    try {
      Items_[i]->Update(Kind, Data);
    } catch (...) {
      // One failing observer must not keep the others from hearing of the change.
    }
  }
}

}  // namespace mivo
