#include "core/RemoteData.h"

#include <algorithm>

namespace mivo {

namespace {
std::unique_ptr<TRemoteData> gRemoteData;
TRemoteDataFactory gFactory;
}  // namespace

TRemoteData* RemoteData() {
  if (!gRemoteData) gRemoteData = gFactory ? gFactory() : std::make_unique<TRemoteData>();
  if (!gRemoteData) gRemoteData = std::make_unique<TRemoteData>();
  return gRemoteData.get();
}

void FreeRemoteData() { gRemoteData.reset(); }

TRemoteDataFactory SetRemoteDataFactory(TRemoteDataFactory Factory) {
  std::swap(gFactory, Factory);
  return Factory;
}

}  // namespace mivo

namespace mivo {

void TRequestLogList::Add(std::int32_t Kind, std::int32_t Id, const std::string& Name, const std::string& Source,
                          const std::string& Description, const std::string& Detail, std::uint8_t State,
                          TDateTime At) {
  if (Kind == 2) {
    TRequestLog entry;
    entry.Id = Id;
    entry.Name = Name;
    entry.Source = Source;
    entry.Description = Description;
    entry.Detail = Detail;
    entry.State = State;
    entry.Started = At;
    for (TRequestLog& e : Items_)
      if (e.Id == Id) {
        e = entry;
        Notify(kNotifyRequestLogChanged, std::to_string(Id));
        return;
      }
    Items_.push_back(std::move(entry));
  } else if (Kind == 3) {
    auto it = std::find_if(Items_.begin(), Items_.end(), [&](const TRequestLog& e) { return e.Id == Id; });
    if (it == Items_.end()) return;
    it->State = State;
    if (!Name.empty()) it->Name = Name;
    if (!Source.empty()) it->Source = Source;
    if (!Description.empty()) it->Description = Description;
    if (!Detail.empty()) it->Detail = Detail;
    // A finish stamp of 0 would read as still running.
    it->Finished = At > 0 ? At : 1e-9;
  } else {
    return;
  }
  Notify(kNotifyRequestLogChanged, std::to_string(Id));
}

int TRequestLogList::InProgressCount() const {
  return static_cast<int>(std::count_if(Items_.begin(), Items_.end(), [](const TRequestLog& e) { return e.InProgress(); }));
}

const TRequestLog* TRequestLogList::Find(std::int32_t Id) const {
  for (const TRequestLog& e : Items_)
    if (e.Id == Id) return &e;
  return nullptr;
}

void TRequestLogList::Clear() {
  Items_.clear();
  Notify(kNotifyRequestLogChanged, {});
}

}  // namespace mivo
