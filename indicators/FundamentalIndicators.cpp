#include "indicators/FundamentalIndicators.h"

#include <cmath>
#include <limits>

#include "indicators/KindSupport.h"

namespace mivo {

using namespace kinds;

namespace {
std::shared_ptr<IFundamentalFigures>& Figures() {
  static std::shared_ptr<IFundamentalFigures> figures;
  return figures;
}
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A ratio has no value where its divisor is 0.
double Ratio(double a, double b) {
  if (b == 0) return kNoValue;
  const double r = a / b;
  return std::isfinite(r) ? r : kNoValue;
}
}  // namespace

void SetFundamentalFigures(std::shared_ptr<IFundamentalFigures> F) { Figures() = std::move(F); }
std::shared_ptr<IFundamentalFigures> FundamentalFigures() { return Figures(); }

// --- the generic kind ----------------------------------------------------------------------------

TFundamentalIndicator::TFundamentalIndicator() {
  Initialise();
  SetFundamentalFields();
}

void TFundamentalIndicator::SetFundamentalFields() {
  DrawZeroValues = true;
  Color = DefaultColor = kRed;
  OwnPane = true;
  PriceScale()->DisplayFormat = dfCompressed;
  IsFundamental = true;
  HelpContext = 1760;
  TakesAgentIdentity = true;
}

void TFundamentalIndicator::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  TypeName.clear();
  Description.clear();
  AddStyledPlot(
      "Fundamental", kRed, kBlue, psSolid,
      [](TPlot& p, const TMIVOPriceDataRecordArray& r, int l) {
        static_cast<TFundamentalIndicator*>(p.Indicator)->CalculateFundamental(p, r, l);
      },
      1);
}

double TFundamentalIndicator::CombineWithClose(double Value, double, TDateTime) const { return Value; }

std::string TFundamentalIndicator::SymbolKey() const {
  return Symbol + ";" + Exchange + ";" + std::to_string(Occurrence);
}

void TFundamentalIndicator::CalculateFundamental(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  auto figures = FundamentalFigures();
  FillFundamentalSteps(false, figures ? figures->CreateItemSeries(SymbolKey(), ReportItemID) : nullptr, Plot, Records,
                       Last);
}

void TFundamentalIndicator::FillFundamentalSteps(bool Combine, std::unique_ptr<TSeriesData> Series, TPlot& Plot,
                                                 const TMIVOPriceDataRecordArray& Records, int Last) {
  if (!Series || Series->RecordCount() == 0) return;
  struct TReport {
    TDateTime Date;
    double Value;
  };
  std::vector<TReport> reports;
  const int field = Series->IndexOfField("Value");
  Series->First();
  while (!Series->Eof()) {
    reports.push_back({Series->CurrentDate(), Series->GetValue(field)});
    Series->Next();
  }
  if (reports.empty()) return;
  const TStore store(Plot, Records);
  std::size_t current = 0;
  for (int i = 0; i <= Last; ++i) {
    const TMIVOPriceDataRecord& r = Records[static_cast<std::size_t>(i)];
    if (r.Date < reports.front().Date) continue;
    // Every report dated on or before the bar has come out by then, however
    // far apart the bars are.
    while (current + 1 < reports.size() && reports[current + 1].Date != 0 && !(r.Date < reports[current + 1].Date))
      ++current;
    const double v = reports[current].Value;
    const double shown = Combine ? CombineWithClose(v, r.Close, std::trunc(r.Date)) : v;
    if (std::isnan(shown)) continue;
    store(i, shown);
  }
}

void TFundamentalIndicator::AssignFrom(const TSeries& Source) {
  TIndicator::AssignFrom(Source);
  const auto* s = dynamic_cast<const TFundamentalIndicator*>(&Source);
  if (!s) return;
  TypeName = s->TypeName;
  Description = s->Description;
  IsReportType95 = s->IsReportType95;
  ItemDataFormat = s->ItemDataFormat;
  ItemDisplayFormat = s->ItemDisplayFormat;
  ReportTypeID = s->ReportTypeID;
  ReportItemID = s->ReportItemID;
  ReportItemName = s->ReportItemName;
}

// --- the fixed kinds -----------------------------------------------------------------------------

void TFixedFundamentalIndicator::Construct() {
  Initialise();
  SetFundamentalFields();
  ReportTypeID = 95;
  ReportItemID = FundamentalItem();
  TypeName = Caption();
  Description = TypeName;
  TakesAgentIdentity = false;
}

void TFixedFundamentalIndicator::InitialiseIndicator() {
  TFundamentalIndicator::InitialiseIndicator();
  if (DailyItem() != 0)
    AddStyledPlot(
        "Fundamental Daily", kBlue, kBlue, psSolid,
        [](TPlot& p, const TMIVOPriceDataRecordArray& r, int l) {
          static_cast<TFundamentalIndicator*>(p.Indicator)->CalculateFundamental(p, r, l);
        },
        1);
  ReportItemName = Caption();
  ItemDataFormat.clear();
  ItemDisplayFormat.clear();
  IsReportType95 = true;
}

void TFixedFundamentalIndicator::CalculateFundamental(TPlot& Plot, const TMIVOPriceDataRecordArray& Records,
                                                      int Last) {
  if (auto* peg = dynamic_cast<TPEGRatioIndicator*>(this)) {
    if (Plot.Name == "Fundamental") CalculatePEGRatio(*peg, Plot, Records, Last);
    return;
  }
  auto figures = FundamentalFigures();
  if (Plot.Name == "Fundamental")
    FillFundamentalSteps(false, figures ? figures->CreateItemSeries(SymbolKey(), FundamentalItem()) : nullptr, Plot,
                         Records, Last);
  else if (Plot.Name == "Fundamental Daily")
    FillFundamentalSteps(true, figures ? figures->CreateItemSeries(SymbolKey(), DailyItem()) : nullptr, Plot,
                         Records, Last);
}

void TBetaIndicator::CalculateFundamental(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  if (Plot.Name != "Fundamental") return;
  auto figures = FundamentalFigures();
  FillFundamentalSteps(false, figures ? figures->CreateReportItemSeries(SymbolKey(), 95, 2390) : nullptr, Plot,
                       Records, Last);
}

double TDividendYieldIndicator::CombineWithClose(double v, double c, TDateTime) const {
  const double r = Ratio(v, c);
  return std::isnan(r) || v == 0 ? kNoValue : r * 100;
}
double TEarningsYieldIndicator::CombineWithClose(double v, double c, TDateTime) const {
  const double r = Ratio(v, c);
  return std::isnan(r) || v == 0 ? kNoValue : r * 100;
}
double TPriceEarningsIndicator::CombineWithClose(double v, double c, TDateTime) const {
  return c == 0 ? kNoValue : Ratio(c, v);
}
double TPriceBookValueIndicator::CombineWithClose(double v, double c, TDateTime) const {
  return c == 0 ? kNoValue : Ratio(c, v);
}
double TPriceCashFlowIndicator::CombineWithClose(double v, double c, TDateTime) const {
  return c == 0 ? kNoValue : Ratio(c, v);
}
double TPriceSalesRatioIndicator::CombineWithClose(double v, double c, TDateTime) const {
  return c == 0 ? kNoValue : Ratio(c, v);
}
double TMarketCapitalizationIndicator::CombineWithClose(double v, double c, TDateTime) const {
  return v == 0 || c == 0 ? kNoValue : v * c;
}
double TPEGRatioIndicator::CombineWithClose(double v, double c, TDateTime) const {
  return c == 0 ? kNoValue : Ratio(c, v);
}

void CalculatePEGRatio(TPEGRatioIndicator& ind, TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  auto figures = FundamentalFigures();
  if (!figures) return;
  const std::string key = ind.SymbolKey();
  ind.FillFundamentalSteps(true, figures->CreateItemSeries(key, 2130), Plot, Records, Last);
  const int start = static_cast<int>(Plot.GetStartDate()), end = static_cast<int>(Plot.GetEndDate());
  if (start == 0 || end == 0 || end < start) return;
  TMIVOPriceDataRecordArray days;
  days.reserve(static_cast<std::size_t>(end - start + 1));
  for (int d = start; d <= end; ++d) {
    TMIVOPriceDataRecord r{};
    r.Date = d;
    r.Close = Plot.HasValue(d) ? Plot.GetValue(d) : 0;
    days.push_back(r);
    Plot.SetHasValue(d, false);
  }
  if (days.empty()) return;
  ind.FillFundamentalSteps(true, figures->CreateItemSeries(key, 1170), Plot, days,
                           static_cast<int>(days.size()) - 1);
}

// --- agents and the item registration --------------------------------------------------------------

TFundamentalIndicatorAgent::TFundamentalIndicatorAgent(TFactory Factory, std::string Name, int TypeID, int ItemID,
                                                       std::string DataFormat, std::string DisplayFormat,
                                                       bool Type95)
    : TSeriesAgent(std::move(Factory)),
      ItemName(Name),
      TypeItemName(std::move(Name)),
      ReportTypeID(TypeID),
      ReportItemID(ItemID),
      ItemDataFormat(std::move(DataFormat)),
      ItemDisplayFormat(std::move(DisplayFormat)),
      IsReportType95(Type95) {}

std::unique_ptr<TSeries> TFundamentalIndicatorAgent::CreateSeries() {
  std::unique_ptr<TSeries> series = TSeriesAgent::CreateSeries();
  auto* f = dynamic_cast<TFundamentalIndicator*>(series.get());
  if (f && f->TakesAgentIdentity) {
    f->TypeName = TypeItemName;
    f->ReportItemName = ItemName;
    f->Description = TypeItemName;
    f->ReportTypeID = ReportTypeID;
    f->ReportItemID = ReportItemID;
    f->IsReportType95 = IsReportType95;
    f->ItemDataFormat = ItemDataFormat;
    f->ItemDisplayFormat = ItemDisplayFormat;
  }
  return series;
}

void RegisterFundamentalItemIndicators() {
  auto figures = FundamentalFigures();
  if (!figures) return;  // no database: no items
  for (const TFundamentalItemRow& row : figures->LoadItemList()) {
    if (row.PriceIndicator != 0 || WindowIndicators().IndexOfExact(row.ItemName) >= 0) continue;
    WindowIndicators().Add(row.ItemName, std::make_unique<TFundamentalIndicatorAgent>(
                                             [] { return std::unique_ptr<TSeries>(new TFundamentalIndicator()); },
                                             row.ItemName, row.ReportTypeID, row.ReportItemID, row.DataFormat,
                                             row.DisplayFormat, row.ReportTypeID == 95));
  }
}

}  // namespace mivo
