#include "fundamentals/ValueCalculatorCharts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mivo {

namespace {
std::string Fixed2(double V) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", V);
  return buf;
}
}  // namespace

TMIVOChartValueList ValueCalculatorPriceValues(const TVKTDataRecordArray& Records, TDateTime Today,
                                               TDateTime FirstDate, double& LastClose) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const TDateTime today = std::floor(Today);
  const TDateTime from = std::max(today - 365, std::floor(FirstDate));
  TMIVOChartValueList values;
  std::string shown;
  for (const TVKTDataRecord& r : Records) {
    if (r.Date < from || r.Date >= today + 1) continue;
    int y = 0, m = 0, d = 0;
    DecodeDate(r.Date, y, m, d);
    char label[8];
    if (m == 1) std::snprintf(label, sizeof label, "%02d", y % 100);
    else std::snprintf(label, sizeof label, "%s", months[m - 1]);
    TMIVOChartValue v;
    v.SeriesName = "Custom";
    v.Value = r.Close;
    v.Label = label == shown ? std::string() : std::string(label);
    shown = label;
    values.push_back(v);
    LastClose = r.Close;
  }
  return values;
}

void ForecastChartValues(const TForecastEarningsRowItemList& Rows, TMIVOChartValueList& EPS,
                         TMIVOChartValueList& DPS) {
  EPS.clear();
  DPS.clear();
  for (int i = 0; i < Rows.Count(); ++i) {
    const TForecastEarningsRowItem& r = Rows.Items(i);
    if (!r.IsForecast) continue;
    const std::string year = std::to_string(r.Year);
    auto add = [&year](TMIVOChartValueList& List, const char* Series, double Value) {
      TMIVOChartValue v;
      v.SeriesName = Series;
      v.Label = year;
      v.Value = Value;
      List.push_back(v);
    };
    add(EPS, "EPS(PV)", r.EPSPresentValue);
    add(EPS, "EPS(FV)", r.EPSFutureValue);
    add(DPS, "DPS(PV)", r.DPSPresentValue);
    add(DPS, "DPS(FV)", r.DPSFutureValue);
  }
}

TValueZoneReach ValueZoneReach(double Average, double Shown, double Lowest, double Highest) {
  TValueZoneReach reach;
  if (Average > 0) {
    if (Shown != 0) {
      reach.Low = std::min(Average, Shown) * 0.9;
      reach.High = std::max(Average, Shown) * 1.1;
    } else {
      reach.Low = Average * 0.9;
      reach.High = Average * 1.1;
    }
  }
  if (Lowest > 0 && Highest > 0) {
    reach.Low = reach.Low > 0 ? std::min(reach.Low, Lowest * 0.9) : Lowest * 0.9;
    reach.High = std::max(reach.High, Highest * 1.1);
  }
  return reach;
}

std::string ValueBoxText(char Kind, double Value) {
  if (Kind == '$') return "$" + Fixed2(Value);
  if (Kind == '%') return Fixed2(Value) + "%";
  return Fixed2(Value);
}

bool ReadValueBoxNumber(const std::string& Text, double& Value) {
  std::string s;
  for (char c : Text)
    if (c != '$' && c != '%' && c != ',' && c != 'p' && c != 'P' && c != ' ') s += c;
  std::string upper = s;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  Value = 0;
  if (s.empty() || upper == "NAN") return true;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

}  // namespace mivo
