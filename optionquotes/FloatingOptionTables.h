#pragma once
// What an option analysis's trade frame uses of the floating option tables
// window. The window lives with the option quote windows, the frame above
// them, so the frame holds the window only through this interface.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Colors.h"
#include "optionquotes/ProfitLinesFile.h"

namespace mivo {

class IFloatingOptionTables {
public:
  virtual ~IFloatingOptionTables() = default;
  virtual std::string PriceText() const = 0;
  virtual void SetPriceText(const std::string& text) = 0;
  virtual std::string IVChangeText() const = 0;
  virtual bool EntryBrokerage() const = 0;
  virtual bool ExitBrokerage() const = 0;
  virtual void SetTableCaption(int index, const std::string& caption) = 0;
  virtual void ShowLineControls(const std::array<bool, kProfitLineCount>& enabled) = 0;
  virtual void RefreshTables() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual std::int32_t AnalysisDate() const = 0;
  virtual void SetStrategyButtonImage(int image) = 0;
  // A line's check box: shown (for an enabled line) and checked for a
  // strategy. Tables that keep no check boxes show and check every line.
  virtual bool LineControlVisible(int /*line*/) const { return true; }
  virtual bool LineChecked(int /*strategy*/, int /*line*/) const { return true; }
  // The line the tables select; 0 when none.
  virtual int SelectedLine() const { return 0; }
  // The selected strategy's five lines for the time-line buttons: the day
  // each line is valued at, its colour and pen (style 0 solid, 2 dots). The
  // pressed button's day becomes the analysis date; the day edits show the
  // days from each line to Expiry.
  struct TTimeLines {
    std::array<std::int32_t, kProfitLineCount> Dates{};
    std::array<TColor, kProfitLineCount> Colours{};
    std::array<int, kProfitLineCount> PenStyles{};
    std::array<int, kProfitLineCount> PenWidths{1, 1, 1, 1, 1};
  };
  virtual void UpdateTimeLineButtons(std::int32_t expiry, const TTimeLines& lines) = 0;
  // The colour of the first pressed time-line button; false when none is.
  virtual bool PressedTimeLineColour(TColor& colour) const = 0;
  // The frame's nine handlers, bound by SetFloatingTables.
  struct TEvents {
    std::function<void()> TablesChanged, Redraw, PriceChanged, LineToggled, PriceEntered, PropertiesRequested,
        IVChangeEntered;
    std::function<void(int line, int days)> DaysToExpirySet;
    std::function<void(int index)> TableSelected;
  };
  virtual void BindEvents(TEvents events) = 0;
};

}  // namespace mivo
