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

void TSimpleSubject::Notify(std::int32_t Kind, const std::string& Data) {
  // The count is taken once; walking down keeps unvisited positions valid when
  // an observer detaches itself (or a later one) from inside its Update.
  const std::size_t count = Observers_.size();
  for (std::size_t i = count; i-- > 0;) {
    if (i >= Observers_.size()) continue;
    try {
      Observers_[i]->Update(Kind, Data);
    } catch (...) {
      // One failing observer must not keep the others from hearing of the change.
    }
  }
}

void TSimpleSubject::Attach(IObserver* Observer) {
  if (!Observer) return;
  if (std::find(Observers_.begin(), Observers_.end(), Observer) == Observers_.end()) Observers_.push_back(Observer);
}

void TSimpleSubject::Detach(IObserver* Observer) {
  auto it = std::find(Observers_.begin(), Observers_.end(), Observer);
  if (it != Observers_.end()) Observers_.erase(it);
}

}  // namespace mivo
