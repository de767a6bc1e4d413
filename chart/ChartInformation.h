#pragma once
// What the chart asks of the information frame it keeps under its panes
// (the window layer supplies the frame).
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

class TEventItemListList;

// A series that shows named values in the data windows (indicator plots,
// HiLite values) for a day.
class IDataWindowSource {
public:
  virtual ~IDataWindowSource() = default;
  virtual std::vector<std::pair<std::string, double>> DataWindowValues(TDateTime Day) const = 0;
};

class IChartInformationFrame {
public:
  virtual ~IChartInformationFrame() = default;
  virtual void SetFrameVisible(bool Visible) = 0;
  virtual void SetFrameTop(int Top) = 0;
  virtual int FrameHeight() const = 0;
  virtual void SetFrameSymbol(const std::string& Symbol, const std::string& Exchange, int Occurrence) = 0;
  // Replaces the company rows with the visible earnings and dividends, last list first.
  virtual void SetCompanyEvents(const TEventItemListList& Events) = 0;
  // A HiLite reported an event: rows with this text or title on that date are selected.
  virtual void ShowEventText(const std::string& Text, TDateTime Date) = 0;
};

}  // namespace mivo
