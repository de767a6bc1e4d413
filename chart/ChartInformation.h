#pragma once
// What the chart asks of the information frame it keeps under its panes
// (the window layer supplies the frame).
#include <cstdint>
#include <functional>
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

// The data bar along a chart window, as the chart feeds it the bar under the
// mouse (the window layer adapts its bar control).
class IChartDatabar {
public:
  virtual ~IChartDatabar() = default;
  virtual void SetSymbol(const std::string& Symbol) = 0;
  virtual void SetDataDate(TDateTime Date) = 0;
  virtual void SetOpen(double Value) = 0;
  virtual void SetHigh(double Value) = 0;
  virtual void SetLow(double Value) = 0;
  virtual void SetLast(double Value) = 0;
  virtual void SetVolume(std::int64_t Value) = 0;
  virtual void SetOpenInterest(std::int32_t Value) = 0;
  virtual void SetPreviousClose(double Value) = 0;
  virtual void Clear(bool AlsoSymbol) = 0;
  // The bar's settings: always the last values; a previous close, taken
  // before the reference day.
  virtual bool ShowsLastValues() const = 0;
  virtual bool ShowsPreviousClose() const = 0;
  virtual TDateTime PreviousCloseReferenceDay() const = 0;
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
  // What the frame raises, handed over when the chart first places it.
  struct THandlers {
    std::function<void()> TabsChanged;
    std::function<void()> Refresh;
    // The trade row's order and account identifiers.
    std::function<void(void* Frame, const std::string&, const std::string&)> CancelOrder, AmendOrder;
  };
  virtual void ConnectFrame(const THandlers& /*Handlers*/) {}
  // The highlighters whose events the frame lists, by type name.
  virtual std::vector<std::string> ListedHiLites() const { return {}; }
  virtual bool AnyPageShown() const { return false; }
};

}  // namespace mivo
