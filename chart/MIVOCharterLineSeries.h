#pragma once
// A line through one chosen price field ("Data Field", the close unless set).
#include "chart/MIVOCharterMainSeries.h"

namespace mivo {

class TLineSeries : public TMainSeries {
public:
  TLineSeries();
  int GetHelpContext() const override { return 1683; }
  std::string GetTypeName() const override { return "Line"; }
  std::string GetTitle() const override;
  void SetSeriesData(TSeriesData* Data) override;
  void GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const override;
  // Each painting starts its line afresh: a point left from an earlier,
  // wider painting must not be joined to this one's first point.
  void DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) override;
  void DrawRangeAt(IChartCanvas& Canvas, int PreviousX, int X, TDateTime PreviousDate, TDateTime Date) override;
  int GetYAtDate(TDateTime Date) const override;
  bool HitTest(int X, int Y) override;
  bool SetCompression(TDataCompression Compression, int Periods) override;

  std::string DataField() const;

private:
  void ResolveDataField();
  int LastX_ = 0;
  int LastY_ = 0;
};

// The line kind's registry entry: its "Data Field" default travels to new lines.
class TLineSeriesAgent : public TMainSeriesAgent {
public:
  TLineSeriesAgent();
};

}  // namespace mivo
