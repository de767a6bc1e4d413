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

IObserver::~IObserver() {
  // Each list forgets every occurrence, so a later pass never reaches this object.
  const std::vector<TObserverList*> lists = std::move(AttachedTo_);
  for (TObserverList* list : lists) list->Forget(this);
}

TObserverList::~TObserverList() {
  for (IObserver* o : Items_) {
    if (!o) continue;
    auto& back = o->AttachedTo_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
  }
}

bool TObserverList::Holds(const IObserver* Observer) const {
  return std::find(Items_.begin(), Items_.end(), Observer) != Items_.end();
}

void TObserverList::Pack() const {
  if (!HasGaps_ || Passes_ > 0) return;
  Items_.erase(std::remove(Items_.begin(), Items_.end(), nullptr), Items_.end());
  HasGaps_ = false;
}

const std::vector<IObserver*>& TObserverList::Items() const {
  Pack();
  return Items_;
}

void TObserverList::Attach(IObserver* Observer, bool Unique) {
  if (!Observer) return;
  const bool held = Holds(Observer);
  if (Unique && held) return;
  Items_.push_back(Observer);
  if (!held) Observer->AttachedTo_.push_back(this);
}

void TObserverList::Detach(IObserver* Observer) {
  if (!Observer) return;
  auto it = std::find(Items_.begin(), Items_.end(), Observer);
  if (it == Items_.end()) return;
  if (Passes_ > 0) {
    *it = nullptr;  // the running pass keeps its positions
    HasGaps_ = true;
  } else {
    Items_.erase(it);
  }
  if (!Holds(Observer)) {
    auto& back = Observer->AttachedTo_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
  }
}

void TObserverList::Forget(IObserver* Observer) {
  if (Passes_ > 0) {
    for (IObserver*& o : Items_)
      if (o == Observer) o = nullptr, HasGaps_ = true;
  } else {
    Items_.erase(std::remove(Items_.begin(), Items_.end(), Observer), Items_.end());
  }
}

void TObserverList::Notify(std::int32_t Kind, const std::string& Data, bool Guarded) {
  // The count is taken once and the walk goes down; observers that leave
  // during the pass leave an empty slot, so no position moves under it.
  struct TPass {
    TObserverList& List;
    explicit TPass(TObserverList& l) : List(l) { ++List.Passes_; }
    ~TPass() {
      --List.Passes_;
      List.Pack();
    }
  } pass(*this);
  const std::size_t count = Items_.size();
  for (std::size_t i = count; i-- > 0;) {
    IObserver* o = i < Items_.size() ? Items_[i] : nullptr;
    if (!o) continue;
    if (!Guarded) {
      o->Update(Kind, Data);
      continue;
    }
    try {
      o->Update(Kind, Data);
    } catch (...) {
      // One failing observer must not keep the others from hearing of the change.
    }
  }
}

}  // namespace mivo
