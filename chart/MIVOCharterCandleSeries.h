#pragma once
// Candlesticks: a wick from high to low and a body from open to close,
// hollow (or green when asked) for rising bars, filled for falling ones.
#include "chart/MIVOCharterMainSeries.h"

namespace mivo {

class TCandleSeries : public TMainSeries {
public:
  TCandleSeries();
  int GetHelpContext() const override { return 1682; }
  std::string GetTypeName() const override { return "CandleStick"; }
  void SetSeriesData(TSeriesData* Data) override;
  void DrawRangeAt(IChartCanvas& Canvas, int PreviousX, int X, TDateTime PreviousDate, TDateTime Date) override;
  int GetYAtDate(TDateTime Date) const override;
  bool HitTest(int X, int Y) override;
  void DrawBarAt(int X, TDateTime Date) override;
  // The body's half-width by bar spacing.
  int HalfWidth() const;
  void LoadDefaultSettingsFrom(TExtRegistry& Registry) override;

  bool BullishSolid = false;

private:
  int OpenColumn_ = -1, HighColumn_ = -1, LowColumn_ = -1, CloseColumn_ = -1;
};

}  // namespace mivo
