#pragma once
// The corporate events' types apart from the lists and grids that show
// them: the named types of the loaded events and the filter of chosen types.
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/MemoryData.h"

namespace mivo {

// Each event type once: its name and number.
using TFundamentalEventTypes = std::vector<std::pair<std::string, int>>;

// The types of the events in row order (one per number); a blank or null
// name or a null number is no type.
TFundamentalEventTypes EventTypesOf(const TMemoryData& Events, const std::vector<int>& Rows);
// The types of every loaded event, sorted by name; a name of blanks and
// tabs is no type.
TFundamentalEventTypes LoadedEventTypes(const TMemoryData& Events);

// Only the listed types pass; an empty list passes nothing. Text is the
// filter as its conditions would read ("EventType = 3 OR EventType = 5").
struct TEventTypeFilter {
  std::vector<int> Types;
  std::string Text;
  bool Keeps(const TMemoryData& Events, int Row) const;
};
TEventTypeFilter EventTypeFilter(const std::vector<int>& Types);

}  // namespace mivo
