#pragma once
// A stop kind for the tests: its level lies `Level` price units from the
// entry (against the trade, or in its favour with Target), checked by the
// standard check; its parameters cover each kind of value the comma text
// carries, one with a blank in its name.
#include <memory>
#include <string>

#include "backtest/SystemStops.h"
#include "backtest/SystemTrades.h"

namespace mivo::test {

class TTestStop : public TSystemStop {
public:
  explicit TTestStop(std::uint8_t Code = stPriceStopLoss) : TSystemStop(Code) { ValueCount = 4; }

  std::string GetIndicatorKey() const override { return "TST(" + IntToStr(Bars) + ")|"; }
  std::string GetDescription() const override { return "Test stop " + TStopParams::FloatText(Level); }
  std::string GetParamsAsString() const override {
    std::string text;
    TStopParams::Add(text, "Level", TStopParams::FloatText(Level));
    TStopParams::Add(text, "Percentage", TStopParams::FloatText(Percentage));
    TStopParams::Add(text, "Target", TStopParams::BooleanText(Target));
    TStopParams::Add(text, "Bars", TStopParams::IntegerText(Bars), ",");
    TStopParams::Add(text, "Use Close", TStopParams::BooleanText(UseClose));
    return text;
  }
  void SetParamsAsString(const std::string& Text) override {
    const TStopParams p(Text);
    p.ReadFloat("Level", Level);
    p.ReadFloat("Percentage", Percentage);
    p.ReadBoolean("Target", Target);
    p.ReadInteger("Bars", Bars);
    p.ReadBoolean("Use Close", UseClose);
  }
  std::string GetParamValue(const std::string& Name) const override { return TStopParams(GetParamsAsString()).Text(Name); }
  void Assign(const TSystemStop& Source) override {
    TSystemStop::Assign(Source);
    if (auto* s = dynamic_cast<const TTestStop*>(&Source)) {
      Level = s->Level;
      Percentage = s->Percentage;
      Target = s->Target;
      Bars = s->Bars;
      UseClose = s->UseClose;
    }
  }
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray&, int) override {
    const bool up = Trade.Long == Target;
    SetValue(Data, 0, Trade.EntryPrice + (up ? Level : -Level));
  }
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override {
    ExitDetail = Target ? "(Target)" : std::string();
    return StandardCheck(Trade, Data, Prices, Index, Target);
  }
  int GetLookbackBars(const TSystemTrade*) const override { return Bars; }

  double Level = 1;
  double Percentage = 0;
  bool Target = false;
  std::int32_t Bars = 1;
  bool UseClose = false;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TTestStop>(StopType); }
};

// The test kind serves the price stop loss, the price target and the four
// range-percent codes, as one kind serves several codes in the program.
inline void RegisterTestStops() {
  for (std::uint8_t code : {stPriceStopLoss, stPriceTarget, stElliottWaveExtension, stElliottWaveRetracement,
                            stSwingExtension, stSwingRetracement})
    TSystemStopList::RegisterStopKind(code, [](std::uint8_t c) { return std::make_unique<TTestStop>(c); });
}

}  // namespace mivo::test
