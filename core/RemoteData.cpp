#include "core/RemoteData.h"

#include <algorithm>

namespace mivo {

namespace {
std::unique_ptr<TRemoteData> gRemoteData;
// The kind that takes an entry out of the log.
constexpr std::int32_t kWithdrawn = 4;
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
                          TDateTime At, const std::string& Category) {
  if (Kind == 2) {
    TRequestLog entry;
    entry.Id = Id;
    entry.Name = Name;
    entry.Source = Source;
    entry.Description = Description;
    entry.Detail = Detail;
    entry.State = State;
    entry.Category = Category;
    entry.Started = At;
    for (TRequestLog& e : Items_)
      if (e.Id == Id) {
        e = entry;
        Notify(kNotifyRequestLogChanged, std::to_string(Id));
        return;
      }
    // The same request asked again takes the place of its finished
    // forerunner, so that the log names each request once. The end may have
    // put its message in the description: a start without one matches any.
    Items_.erase(std::remove_if(Items_.begin(), Items_.end(),
                                [&](const TRequestLog& e) {
                                  return !e.InProgress() && e.Name == entry.Name && e.Source == entry.Source &&
                                         (entry.Description.empty() || e.Description == entry.Description) &&
                                         e.Category == entry.Category;
                                }),
                 Items_.end());
    Items_.push_back(std::move(entry));
    // The oldest goes when a new one pushes the log past its limit.
    if (Count() > kMaxEntries) Items_.erase(Items_.begin(), Items_.begin() + (Count() - kMaxEntries));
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
  } else if (Kind == kWithdrawn) {  // its asker has gone
    auto it = std::find_if(Items_.begin(), Items_.end(), [&](const TRequestLog& e) { return e.Id == Id; });
    if (it == Items_.end()) return;
    Items_.erase(it);
  } else {
    return;
  }
  Notify(kNotifyRequestLogChanged, std::to_string(Id));
}

std::string TRequestLogList::CurrentText() const {
  for (auto it = Items_.rbegin(); it != Items_.rend(); ++it)
    if (it->InProgress()) return "[" + it->Category + "] " + it->Description;
  return "Complete";
}

std::string TRequestLogList::RequestText(const TRequest& r, std::string& Category) {
  Category = r.ChainKind == 8 ? "Search" : "Data";
  const std::string& symbol = r.Symbol.Symbol;
  if (r.Kind == 7 && r.CallType == 3) return "Street Events";
  if (r.Kind == 7 && r.CallType == 4) return symbol + " (Street Events)";
  std::string text;
  if (r.ChainKind & (1 | 4)) text = symbol + " (Options)";
  else if (r.ChainKind == 128) text = symbol + " (Warrants)";
  else if (r.ChainKind == 2) text = symbol + " (Futures)";
  else if (r.Kind == 3) text = symbol + " (Daily)";
  else if (r.Kind == 4) text = symbol + " (Tick)";
  else if (r.Kind == 5) text = symbol + " (Minute)";
  else if (r.Kind == 11) text = "Stock Splits";
  else if (r.Kind >= 6 && r.Kind <= 10) text = symbol + " (Fund)";
  else text = symbol;
  if (r.Kind != 8 && r.Kind != 11 && !r.Symbol.Exchange.empty()) text += " on " + r.Symbol.Exchange;
  return text;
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
