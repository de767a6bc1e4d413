#pragma once
// A security drawn as a line of swings: each swing a vertical stroke from
// where it started to where it ended, joined to the next by a horizontal
// stroke, optionally labelled with its price, date, range and length. The
// time and point forms differ only in how the swings are found.
#include <memory>
#include <string>

#include "chart/MIVOCharterMainSeries.h"

namespace mivo {

class TSwingSeries : public TMainSeries {
public:
  TSwingSeries();

  bool IsTimeBased() const override { return false; }
  TSeriesData* GetDisplayData() const override { return Swings_.get(); }
  bool ExecutePropertiesDialog() override;
  void SetSeriesData(TSeriesData* Data) override;
  void GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const override;
  void DrawRangeAt(IChartCanvas& Canvas, int PreviousX, int X, TDateTime PreviousDate, TDateTime Date) override;
  int GetYAtDate(TDateTime Date) const override;
  bool HitTest(int X, int Y) override;
  void DrawBarAt(int X, TDateTime Date) override;
  bool SetCompression(TDataCompression Compression, int Periods) override;

  // Finds the swings, then gives every swing its start price.
  virtual void CalculateSwings() = 0;

  TSeriesData* Swings() const { return Swings_.get(); }
  bool ParameterOn(int Index) const;
  // How many of the four label parameters are on.
  int LabelLineCount() const;

protected:
  // Each swing starts at the end price of the swing before it; the last
  // one holds its own end price, the first keeps 0.
  void FillCalculatedData();
  double ParameterNumber(int Index) const;

private:
  std::unique_ptr<TSeriesData> Swings_;
  TDateTime RightDate_ = 0;
  int RightStartRow_ = 0;
};

// The parameters every swing kind has, in order.
void AddSwingParameters(TSeriesParameterList& List);

}  // namespace mivo
