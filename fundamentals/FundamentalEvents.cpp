#include "fundamentals/FundamentalEvents.h"

#include <algorithm>

namespace mivo {

namespace {
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }
}  // namespace

TFundamentalEventTypes EventTypesOf(const TMemoryData& Events, const std::vector<int>& Rows) {
  TFundamentalEventTypes types;
  for (int r : Rows) {
    if (Events.IsNull(r, "EventTypeName") || Events.IsNull(r, "EventType")) continue;
    const std::string name = Events.AsString(r, "EventTypeName");
    if (Blank(name)) continue;
    const int type = Events.AsInteger(r, "EventType");
    if (std::none_of(types.begin(), types.end(), [type](const auto& t) { return t.second == type; }))
      types.push_back({name, type});
  }
  return types;
}

TFundamentalEventTypes LoadedEventTypes(const TMemoryData& Events) {
  TFundamentalEventTypes types;
  for (int r = 0; r < Events.RecordCount(); ++r) {
    const std::string name = Events.AsString(r, "EventTypeName");
    if (Events.IsNull(r, "EventType") || name.find_first_not_of(" \t") == std::string::npos) continue;
    const int type = Events.AsInteger(r, "EventType");
    if (std::none_of(types.begin(), types.end(), [type](const auto& t) { return t.second == type; }))
      types.push_back({name, type});
  }
  std::sort(types.begin(), types.end());
  return types;
}

bool TEventTypeFilter::Keeps(const TMemoryData& Events, int Row) const {
  if (Events.IsNull(Row, "EventType")) return false;
  return std::find(Types.begin(), Types.end(), Events.AsInteger(Row, "EventType")) != Types.end();
}

TEventTypeFilter EventTypeFilter(const std::vector<int>& Types) {
  // None listed: EventType = -1, which nothing matches.
  TEventTypeFilter filter;
  filter.Types = Types.empty() ? std::vector<int>{-1} : Types;
  for (int t : filter.Types)
    filter.Text += (filter.Text.empty() ? "" : " OR ") + std::string("EventType = ") + std::to_string(t);
  return filter;
}

}  // namespace mivo
