#include "elliottwave/ElliottWaveInputs.h"

#include <algorithm>
#include <cmath>

#include "indicators/IndicatorKinds.h"

namespace mivo {

namespace {
const std::vector<std::string> kTurningPointColumns = {"Status", "Direction1", "Value1", "Direction2", "Value2",
                                                       "Direction3", "Value3", "Direction4", "Value4", "Type"};

std::unique_ptr<TSeriesData> NewData(const std::vector<std::string>& Columns) {
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames(Columns);
  return d;
}

// Keeps a data set's notifications off while it is refilled.
struct TQuietFill {
  TSeriesData& Data;
  bool Was;
  explicit TQuietFill(TSeriesData& d) : Data(d), Was(d.NotifyEnabled()) {
    Data.SetNotifyEnabled(false);
    Data.Clear();
  }
  ~TQuietFill() { Data.SetNotifyEnabled(Was); }
};
}  // namespace

TElliottWaveInputs::TElliottWaveInputs()
    : HigherTurningPoints_(NewData(kTurningPointColumns)),
      TurningPoints_(NewData(kTurningPointColumns)),
      OscillatorData_(NewData({"OscillatorValue"})),
      TurningPointHiLite_(std::make_unique<TTurningPointHiLite>()),
      MajorPointHiLite_(std::make_unique<TMajorPointHiLite6040>()),
      VolatilityIndicator_(std::make_unique<TIVolatility>()) {
  // These run inside the count, which shows its own progress.
  TurningPointHiLite_->ShowBusyCursor = false;
  MajorPointHiLite_->ShowBusyCursor = false;
}

TElliottWaveInputs::~TElliottWaveInputs() {
  if (VolatilityIndicator_) VolatilityIndicator_->SetSeriesData(nullptr);
  if (TurningPointHiLite_) TurningPointHiLite_->SetSeriesData(nullptr);
}

double TElliottWaveInputs::InputStartDate(TSeriesData& Series) const {
  if (Series.RecordCount() == 0) return 0;
  Series.Last();
  int back = std::min(MaximumDataPoints, Series.RecordCount());
  if (EvaluationDate > 0) {
    const double days = std::trunc(Series.CurrentDate()) - std::trunc(EvaluationDate);
    back = static_cast<int>(std::max(0.0, days)) + MaximumDataPoints;
  }
  Series.MoveBy(-back);
  return std::trunc(Series.CurrentDate());
}

void TElliottWaveInputs::ConfigureInputs(TSeriesData& Series) {
  MajorPointHiLite_->SetBarsToLeft(60);
  MajorPointHiLite_->SetBarsToRight(60);
  MajorPointHiLite_->SetDataPoints(0);
  MajorPointHiLite_->SetSeriesData(&Series);
  VolatilityIndicator_->SetSeriesData(&Series);
}

TValueArray TElliottWaveInputs::TurningPointRow(double HighOrLow, double Primary, double Secondary, double Tertiary,
                                                double Quaternary) {
  double status = 0, v[4] = {0, 0, 0, 0};
  if (Quaternary > 0) {
    status = 4;
    double first = Quaternary;
    for (double x : {Primary, Secondary, Tertiary, Quaternary})
      if (x > 0) {
        first = x;
        break;
      }
    v[0] = v[1] = v[2] = v[3] = first;
  } else if (Tertiary > 0) {
    status = 3;
    v[0] = v[1] = v[2] = Tertiary;
  } else if (Secondary > 0) {
    status = 2;
    v[0] = v[1] = Secondary;
  } else if (Primary > 0) {
    status = 1;
    v[0] = Primary;
  }
  const double d = HighOrLow;
  return {status, d, v[0], d, v[1], d, v[2], d, v[3], Primary > 0 ? 1.0 : 0.0};
}

void TElliottWaveInputs::FillTurningPoints(TSeriesData& Series, TSeriesData& Into) {
  const double start = InputStartDate(Series);
  Series.Last();
  TurningPointHiLite_->LookBackDays = static_cast<int>(std::trunc(Series.CurrentDate()) - start);
  TurningPointHiLite_->SetSeriesData(&Series);
  TSeriesData* shown = TurningPointHiLite_->GetDisplayData();
  if (!shown || shown->RecordCount() == 0) return;
  const int c[5] = {shown->IndexOfField("HighOrLow"), shown->IndexOfField("PrimaryValue"),
                    shown->IndexOfField("SecondaryValue"), shown->IndexOfField("TertiaryValue"),
                    shown->IndexOfField("QuaternaryValue")};
  // The rows are found newest first but added oldest first: a series takes
  // a record at its end in constant time, one at its front by moving all.
  struct TRow {
    TValueArray Values;
    double Day;
  };
  std::vector<TRow> rows;
  for (shown->Last(); !shown->Bof() && !(std::trunc(shown->CurrentDate()) < start); shown->Prior())
    rows.push_back({TurningPointRow(shown->GetValue(c[0]), shown->GetValue(c[1]), shown->GetValue(c[2]),
                                    shown->GetValue(c[3]), shown->GetValue(c[4])),
                    std::trunc(shown->CurrentDate())});
  // Of two rows on one day the older one stands, as when added newest first.
  for (std::size_t i = rows.size(); i-- > 0;)
    if (i + 1 == rows.size() || rows[i + 1].Day != rows[i].Day) Into.AddValues(rows[i].Values, rows[i].Day);
}

void TElliottWaveInputs::BuildHigherTurningPoints(TSeriesData& Series) {
  TQuietFill fill(*HigherTurningPoints_);
  TDataCompression above = dcDaily;
  bool set = true;
  switch (Series.Compression()) {
    case dcDaily: above = dcWeekly; break;
    case dcWeekly: above = dcMonthly; break;
    case dcMonthly: above = dcQuarterly; break;
    default: set = false; break;
  }
  if (set)
    for (int i = 0; i < TTurningPointHiLite::kLevelCount; ++i)
      TurningPointHiLite_->Levels[static_cast<std::size_t>(i)] = {true, above, i + 1};
  FillTurningPoints(Series, *HigherTurningPoints_);
}

void TElliottWaveInputs::BuildTurningPoints(TSeriesData& Series) {
  TQuietFill fill(*TurningPoints_);
  for (int i = 0; i < TTurningPointHiLite::kLevelCount; ++i)
    TurningPointHiLite_->Levels[static_cast<std::size_t>(i)] = {true, Series.Compression(), i + 1};
  FillTurningPoints(Series, *TurningPoints_);
}

double TElliottWaveInputs::AverageOfLast(int Count, const std::vector<double>& Values) {
  if (Count <= 0 || Values.empty()) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(Count), Values.size());
  double sum = 0;
  for (std::size_t i = Values.size() - n; i < Values.size(); ++i) sum += Values[i];
  return sum / static_cast<double>(n);
}

void TElliottWaveInputs::BuildOscillator(TSeriesData& Series) {
  TQuietFill fill(*OscillatorData_);
  if (Series.RecordCount() == 0) return;
  const double start = InputStartDate(Series);
  const int close = Series.IndexOfField("Close");
  std::vector<double> closes;
  const int keep = std::max({OscLong, OscShort, 1});
  if (!Series.LocateOnOrAfter(start)) return;
  for (; !Series.Eof(); Series.Next()) {
    closes.push_back(Series.GetValue(close));
    if (static_cast<int>(closes.size()) > keep) closes.erase(closes.begin());
    OscillatorData_->AddValues({AverageOfLast(OscShort, closes) - AverageOfLast(OscLong, closes)},
                               std::trunc(Series.CurrentDate()));
  }
}

TSeriesData* TElliottWaveInputs::VolatilityData() const { return VolatilityIndicator_->GetSeriesData(); }

bool TElliottWaveInputs::VolatilityHasValue(int Day) const {
  const TPlot* plot = VolatilityIndicator_->Plots.GetItem(0);
  return plot && plot->HasValue(Day);
}

double TElliottWaveInputs::VolatilityValue(int Day) const {
  const TPlot* plot = VolatilityIndicator_->Plots.GetItem(0);
  return plot ? plot->GetValue(Day) : 0;
}

}  // namespace mivo
