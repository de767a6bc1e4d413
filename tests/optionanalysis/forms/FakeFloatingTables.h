#pragma once
// Records what the trade frame and the analysis window tell the floating
// option tables; CloseByUser tells the observer 154 as the real window does
// when the user closes it.
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"
#include "optionanalysis/forms/TradeFrame.h"

namespace mivo::test {

class FakeFloatingTables : public IFloatingOptionTables {
public:
  std::string PriceText() const override { return Price; }
  void SetPriceText(const std::string& text) override { Price = text; }
  std::string IVChangeText() const override { return IVChange; }
  bool EntryBrokerage() const override { return Entry; }
  bool ExitBrokerage() const override { return Exit; }
  void SetTableCaption(int index, const std::string& caption) override {
    if (index >= static_cast<int>(Captions.size())) Captions.resize(static_cast<std::size_t>(index) + 1);
    Captions[static_cast<std::size_t>(index)] = caption;
  }
  void ShowLineControls(const std::array<bool, kProfitLineCount>& enabled) override { Lines = enabled; }
  void RefreshTables() override { ++Refreshes; }
  void SetVisible(bool visible) override { Visible = visible; }
  std::int32_t AnalysisDate() const override { return Analysis; }
  bool LineChecked(int strategy, int line) const override { return !Unchecked.count({strategy, line}); }
  int SelectedLine() const override { return Selected; }
  void SetStrategyButtonImage(int image) override { ButtonImage = image; }
  void BindEvents(TEvents events) override { Events = std::move(events); }
  void UpdateTimeLineButtons(std::int32_t expiry, const TTimeLines& lines) override {
    Expiry = expiry;
    TimeLines = lines;
    ++TimeLineUpdates;
  }
  bool PressedTimeLineColour(TColor&) const override { return false; }
  void CloseByUser() {
    Visible = false;
    if (Observer) Observer->Update(154, std::string());
  }

  std::string Price, IVChange;
  bool Entry = true, Exit = false, Visible = true;
  std::vector<std::string> Captions;
  std::array<bool, kProfitLineCount> Lines{};
  int Refreshes = 0, ButtonImage = -1;
  std::int32_t Analysis = 0, Expiry = 0;
  TTimeLines TimeLines;
  int TimeLineUpdates = 0;
  int Selected = 0;
  std::set<std::pair<int, int>> Unchecked;
  TEvents Events;
  IObserver* Observer = nullptr;
};

}  // namespace mivo::test
