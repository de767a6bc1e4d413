#include "chart/MIVOCharterPointSwingSeries.h"

#include <cmath>

#include "chart/SwingFunctions.h"
#include "base/Formatting.h"

namespace mivo {

void MakePointsParameter(TSeriesParameterList& List) {
  TSeriesParameter* p = List.GetItem(0);
  p->Name = "Points";
  p->Kind = 4;
  p->Value = p->DefaultValue = 1.0;
}

TPointSwingSeries::TPointSwingSeries() {
  LoadDefaultSettings();
  MakePointsParameter(Parameters_);
}

std::string TPointSwingSeries::GetTitle() const { return FormatFloat("0.####", Points()) + " Point Swing Chart"; }

std::string TPointSwingSeries::GetShortName() const {
  return "\"SeriesName=" + GetTypeName() + "\",\"SwingPoints=" + std::to_string(std::lround(Points())) + "\"";
}

void TPointSwingSeries::CalculateSwings() {
  TSeriesData* data = GetSeriesData();
  if (!data) return;
  Swings()->Clear();
  Swings()->SetIntraday(data->Intraday());  // intraday swings keep their times
  TSwingFunctions::CalculatePointSwings(data, Swings(), Points(), 0);
  FillCalculatedData();
}

TPointSwingSeriesAgent::TPointSwingSeriesAgent()
    : TMainSeriesAgent([] { return std::unique_ptr<TSeries>(new TPointSwingSeries()); }, "TPointSwingSeries",
                       "Point Swing") {
  AddSwingParameters(Parameters());
  MakePointsParameter(Parameters());
}

void RegisterPointSwingSeries() {
  if (ChartSeriesTypes().IndexOfExact("Point Swing") >= 0) return;
  ChartSeriesTypes().Add("Point Swing", std::make_unique<TPointSwingSeriesAgent>());
}

}  // namespace mivo
