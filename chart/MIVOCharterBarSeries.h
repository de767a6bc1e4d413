#pragma once
// Open-high-low-close bars.
#include "chart/MIVOCharterMainSeries.h"

namespace mivo {

class TBarSeries : public TMainSeries {
public:
  TBarSeries();
  int GetHelpContext() const override { return 1681; }
  std::string GetTypeName() const override { return "Bar"; }
  void SetSeriesData(TSeriesData* Data) override;
  void DrawRangeAt(IChartCanvas& Canvas, int PreviousX, int X, TDateTime PreviousDate, TDateTime Date) override;
  int GetYAtDate(TDateTime Date) const override;
  bool HitTest(int X, int Y) override;
  void DrawBarAt(int X, TDateTime Date) override;
  bool SetCompression(TDataCompression Compression, int Periods) override;

protected:
  void LookUpColumns();
  int OpenColumn_ = 0, HighColumn_ = 0, LowColumn_ = 0, CloseColumn_ = 0;
};

// Bars and candles: whether row Y touches the bar at the date (5 pixels either side).
bool HitsBarAt(const TSeries& Series, int Y, TDateTime Date);

}  // namespace mivo
