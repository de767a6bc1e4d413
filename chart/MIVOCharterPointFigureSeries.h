#pragma once
// The "Point & Figure" form of the main series: columns of rising boxes (X)
// and falling boxes (O) built from the price bars, one column per chart slot.
#include <memory>

#include "chart/MIVOCharterMainSeries.h"

namespace mivo {

class TPointFigureSeries : public TMainSeries {
public:
  TPointFigureSeries();

  bool IsTimeBased() const override { return false; }
  TSeriesData* GetDisplayData() const override { return Columns_.get(); }
  int GetHelpContext() const override { return 1684; }
  std::string GetTypeName() const override { return "Point & Figure"; }
  std::string GetTitle() const override;
  bool ExecutePropertiesDialog() override;
  void SetSeriesData(TSeriesData* Data) override;
  void GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const override;
  void DrawRangeAt(IChartCanvas& Canvas, int PreviousX, int X, TDateTime PreviousDate, TDateTime Date) override;
  int GetYAtDate(TDateTime Date) const override;
  bool HitTest(int X, int Y) override;
  void DrawBarAt(int X, TDateTime Date) override;
  void LoadFromFiler(TCharter* Chart, const TObjectFilerObject& Object) override;
  bool SetCompression(TDataCompression Compression, int Periods) override;

  // Rebuilds the columns from the price bars.
  virtual void CalculateColumns();

  // The parameters as used: a box of 0 or less counts as 1, a reversal
  // below 1 as 3.
  double BoxSize() const;
  int ReversalCount() const;
  TSeriesData* Columns() const { return Columns_.get(); }

private:
  // Half the width of a box at the chart's bar spacing.
  int HalfWidth() const;
  // Puts unusable stored values back to the defaults.
  void SanitiseParameters();
  std::unique_ptr<TSeriesData> Columns_;
};

class TPointFigureSeriesAgent : public TMainSeriesAgent {
public:
  TPointFigureSeriesAgent();
};

// Goes to the first record on or after the date; false when there is none.
bool StartAt(TSeriesData& Data, TDateTime From);

// Registers "Point & Figure" once.
void RegisterPointFigureSeries();

}  // namespace mivo
