#pragma once
// Fundamental indicators: a company's reported figures as step lines under
// the price chart, and the ratios of those figures to each bar's Close. The
// figures come through IFundamentalFigures, which the fundamentals database
// implements; without one installed every fundamental pane stays empty.
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartRegistries.h"
#include "core/SeriesData.h"
#include "indicators/MIVOIndicator.h"

namespace mivo {

// One row of the fundamentals database's item list.
struct TFundamentalItemRow {
  std::string ItemName;
  int ReportTypeID = 0;
  int ReportItemID = 0;
  std::string DataFormat;
  std::string DisplayFormat;
  int PriceIndicator = 0;  // 1 for the price-related ratio items
};

// The reported figures of a security. The series answered have a "Value"
// field and one record per reported period, dated with the period's start;
// nullptr when the security has no figures for the item.
class IFundamentalFigures {
public:
  virtual ~IFundamentalFigures() = default;
  // SymbolKey is symbol, exchange and occurrence joined by ";".
  virtual std::unique_ptr<TSeriesData> CreateItemSeries(const std::string& SymbolKey, int ReportItemID) = 0;
  virtual std::unique_ptr<TSeriesData> CreateReportItemSeries(const std::string& SymbolKey, int ReportTypeID,
                                                              int ReportItemID) = 0;
  virtual std::vector<TFundamentalItemRow> LoadItemList() = 0;
};

void SetFundamentalFigures(std::shared_ptr<IFundamentalFigures> Figures);
std::shared_ptr<IFundamentalFigures> FundamentalFigures();

class TFundamentalIndicator : public TIndicator {
public:
  TFundamentalIndicator();

  // The daily value from a reported value and the bar's Close; NaN gives the bar no value.
  virtual double CombineWithClose(double Value, double Close, TDateTime Date) const;
  virtual void CalculateFundamental(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);

  void InitialiseIndicator() override;
  void AssignFrom(const TSeries& Source) override;

  // Each bar shows the latest reported value dated on or before it (or,
  // combining, that value with the bar's Close); bars before the first
  // report show nothing.
  void FillFundamentalSteps(bool Combine, std::unique_ptr<TSeriesData> Series, TPlot& Plot,
                            const TMIVOPriceDataRecordArray& Records, int Last);
  std::string SymbolKey() const;

  bool IsReportType95 = false;
  std::string ItemDataFormat;
  std::string ItemDisplayFormat;
  int ReportTypeID = 0;
  int ReportItemID = 0;
  std::string ReportItemName;
  bool TakesAgentIdentity = true;

protected:
  struct TNoInitialise {};
  explicit TFundamentalIndicator(TNoInitialise) {}
  // The fields every fundamental kind sets after its initialisation.
  void SetFundamentalFields();
  std::unique_ptr<TIndicator> CreateInstance() const override { return std::make_unique<TFundamentalIndicator>(); }
};

// A fixed ratio kind of report type 95: its "Fundamental" item and, but for
// "Beta" and "PEG Ratio", a "Fundamental Daily" item combined with the Close.
class TFixedFundamentalIndicator : public TFundamentalIndicator {
public:
  void InitialiseIndicator() override;
  void CalculateFundamental(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) override;

  virtual const char* Caption() const = 0;
  virtual int FundamentalItem() const = 0;
  virtual int DailyItem() const { return 0; }  // 0: no daily plot

protected:
  TFixedFundamentalIndicator() : TFundamentalIndicator(TNoInitialise{}) {}
  void Construct();
};

#define MIVO_FIXED_FUNDAMENTAL(Class, Text, Item, Daily)                                      \
  class Class : public TFixedFundamentalIndicator {                                          \
  public:                                                                                    \
    Class() { Construct(); }                                                                 \
    const char* Caption() const override { return Text; }                                    \
    int FundamentalItem() const override { return Item; }                                    \
    int DailyItem() const override { return Daily; }                                         \
    double CombineWithClose(double Value, double Close, TDateTime Date) const override;     \
                                                                                             \
  protected:                                                                                 \
    std::unique_ptr<TIndicator> CreateInstance() const override { return std::make_unique<Class>(); } \
  };
MIVO_FIXED_FUNDAMENTAL(TDividendYieldIndicator, "Dividend Yield", 2230, 2140)
MIVO_FIXED_FUNDAMENTAL(TEarningsYieldIndicator, "Earnings Yield", 2180, 2130)
MIVO_FIXED_FUNDAMENTAL(TPriceEarningsIndicator, "Price/Earnings Ratio", 2180, 2130)
MIVO_FIXED_FUNDAMENTAL(TPriceBookValueIndicator, "Price/Book Value Ratio", 2200, 2150)
MIVO_FIXED_FUNDAMENTAL(TPriceCashFlowIndicator, "Price/Cash Flow Ratio", 2190, 2160)
MIVO_FIXED_FUNDAMENTAL(TPriceSalesRatioIndicator, "Price/Sales Ratio", 1070, 2310)
MIVO_FIXED_FUNDAMENTAL(TMarketCapitalizationIndicator, "Market Cap", 2060, 2110)
MIVO_FIXED_FUNDAMENTAL(TPEGRatioIndicator, "PEG Ratio", 2130, 0)
#undef MIVO_FIXED_FUNDAMENTAL

class TBetaIndicator : public TFixedFundamentalIndicator {
public:
  TBetaIndicator() { Construct(); }
  const char* Caption() const override { return "Beta"; }
  int FundamentalItem() const override { return 2390; }
  void CalculateFundamental(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) override;

protected:
  std::unique_ptr<TIndicator> CreateInstance() const override { return std::make_unique<TBetaIndicator>(); }
};

// The PEG ratio's two passes: the price/earnings ratio per bar, then per
// calendar day that ratio over the growth item.
void CalculatePEGRatio(TPEGRatioIndicator& Indicator, TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);

class TFundamentalIndicatorAgent : public TSeriesAgent {
public:
  TFundamentalIndicatorAgent(TFactory Factory, std::string ItemName, int ReportTypeID, int ReportItemID,
                             std::string DataFormat, std::string DisplayFormat, bool IsReportType95);
  std::unique_ptr<TSeries> CreateSeries() override;

  std::string ItemName;      // given to ReportItemName
  std::string TypeItemName;  // given to TypeName and Description
  int ReportTypeID;
  int ReportItemID;
  std::string ItemDataFormat;
  std::string ItemDisplayFormat;
  bool IsReportType95;
};

template <typename T>
std::unique_ptr<TSeriesAgent> MakeFundamentalAgent() {
  return std::make_unique<TFundamentalIndicatorAgent>([] { return std::unique_ptr<TSeries>(new T()); }, "", 95, 0,
                                                      "", "", true);
}

// One generic indicator per non-price item of the item list, under the item's name.
void RegisterFundamentalItemIndicators();

}  // namespace mivo
