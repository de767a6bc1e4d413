#include "chart/MIVOCharterSwingSeries.h"

#include "chart/SwingFunctions.h"

namespace mivo {

namespace {
enum { pUseClose = 5, pGann = 6 };

void AddTimeSwingParameters(TSeriesParameterList& List) {
  List.Add(std::make_unique<TSeriesParameter>(0, "Use Close of Outside Day", false));
  List.Add(std::make_unique<TSeriesParameter>(0, "Gann's Exception Rule", false));
}

std::string UnitWord(TDataCompression c) {
  switch (c) {
    case dcDaily: return "Day";
    case dcWeekly: return "Week";
    case dcMonthly: return "Month";
    case dcQuarterly: return "Quarter";
    case dcYearly: return "Year";
    default: return "";
  }
}
}  // namespace

TTimeSwingSeries::TTimeSwingSeries() {
  LoadDefaultSettings();
  // Added after the registry read: these two always start from their defaults.
  AddTimeSwingParameters(Parameters_);
}

int TTimeSwingSeries::TimePeriods() const { return static_cast<int>(ParameterNumber(0)); }

std::string TTimeSwingSeries::GetTitle() const {
  return std::to_string(TimePeriods()) + " " + UnitWord(Compression) + " Swing Chart";
}

std::string TTimeSwingSeries::GetShortName() const {
  return "\"SeriesName=" + GetTypeName() + "\",\"SwingPeriods=" + std::to_string(TimePeriods()) +
         "\",\"UseGannsException=" + (ParameterOn(pGann) ? "True" : "False") + "\"";
}

void TTimeSwingSeries::CalculateSwings() {
  TSeriesData* data = GetSeriesData();
  if (!data) return;
  const bool useClose = ParameterOn(pUseClose);
  // Outside bars that close against the swing add records a fifth of a day
  // apart, so the swings are kept in time order rather than by day; so are
  // the swings of intraday bars, which would otherwise share their days.
  Swings()->Clear();
  Swings()->SetIntraday(useClose || data->Intraday());
  TSwingFunctions::CalculateSwings(TimePeriods(), data, Swings(), useClose, ParameterOn(pGann), 0);
  FillCalculatedData();
}

TTimeSwingSeriesAgent::TTimeSwingSeriesAgent()
    : TMainSeriesAgent([] { return std::unique_ptr<TSeries>(new TTimeSwingSeries()); }, "TTimeSwingSeries",
                       "Time Swing") {
  AddSwingParameters(Parameters());
  AddTimeSwingParameters(Parameters());
}

void RegisterTimeSwingSeries() {
  if (ChartSeriesTypes().IndexOfExact("Time Swing") >= 0) return;
  ChartSeriesTypes().Add("Time Swing", std::make_unique<TTimeSwingSeriesAgent>());
}

}  // namespace mivo
