#pragma once
// The check list of event types beside an events grid: each type of the
// loaded events once, sorted by name, ticked; the ticked ones filter the grid.
#include <vector>

#include "fundamentals/FundamentalEvents.h"
#include "fundamentals/forms/frameFundamentalEventsCalendar.h"

class QListWidget;
class QWidget;

namespace mivo {

// Named "clbEventTypes", odd rows on white, the selected row on the window's
// selection colour.
QListWidget* NewEventTypeList(QWidget* Parent);
// Replaces the items without raising the list's change signal.
void FillEventTypes(QListWidget* List, const TFundamentalEventsCalendar::TEventTypes& Types);
std::vector<int> CheckedEventTypes(const QListWidget* List);

}  // namespace mivo
