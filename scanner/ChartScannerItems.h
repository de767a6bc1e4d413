#pragma once
// The "Chart" criteria: tests on a security's raw price records without an
// indicator. "Price" is the series comparison over price fields, window
// extremes, a number and a bar-range percentile; "Gap Up", "Gap Down",
// "New High" and "New Low" look back N bars.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "scanner/ScannerItems.h"
#include "scanner/SeriesComparison.h"

namespace mivo {

extern const TParametersFormClass NumberOfDaysPreviousFormClass;  // "TfrmScannerNumberOfDaysPreviousEmbedded"

class TChartScannerPriceField : public TScannerCriteriaItem, public TSeriesComparison {
public:
  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override;
  // 3 crossing, 2 increasing or decreasing, 1 a comparison, 0 nothing to send.
  int GetRequestVariant() const override;
  void Assign(const TScannerCriteriaItem& Source) override;
  void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan) override;
  void DetachParametersForm() override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                         TDateTime Date, std::string& ResultText) override;
  int GetRequiredBars() const override;
  bool ExecuteParametersDialog(bool ServerScan) override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const override;
  void GetRequestCloseTag(std::string& Text) const override;
  void BuildRequestRecord(const std::string& KeyAttributes, TDateTime FromDate, std::string& Text) const override;
  void GetRequestOpenTag(std::string& Text) const override;

  // The server's code of the (first, second) series pair; 0 for pairs it has no code for.
  int GetPairCode() const;

  TScannerParametersForm* ParametersForm = nullptr;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;
};

// A "Price" criterion as its kind is constructed: the defaults, then both
// modifiers multiplying.
std::unique_ptr<TChartScannerPriceField> CreatePriceFieldItem(const std::string& GroupName,
                                                              const std::string& ItemName);

class TChartScannerPriceGap : public TScannerCriteriaItem {
public:
  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override;
  void Assign(const TScannerCriteriaItem& Source) override;
  void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan) override;
  void DetachParametersForm() override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  int GetRequiredBars() const override;
  bool ExecuteParametersDialog(bool ServerScan) override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void GetRequestCloseTag(std::string& Text) const override;
  void BuildRequestRecord(const std::string& KeyAttributes, TDateTime FromDate, std::string& Text) const override;
  void GetRequestOpenTag(std::string& Text) const override;

  std::int32_t NumberOfDaysPrevious = 10;
  int HelpContext = 0;
  int ServerHelpContext = 0;
  TScannerParametersForm* ParametersForm = nullptr;

protected:
  TChartScannerPriceGap(int HelpContext, int ServerHelpContext, const char* Element, int SearchType);
  // The first bar of the window of N bars ending at Last.
  int WindowStart(int Last) const { return std::max(0, Last + 1 - NumberOfDaysPrevious); }

private:
  const char* Element_;
  int SearchType_;
};

class TChartScannerGapUp : public TChartScannerPriceGap {
public:
  TChartScannerGapUp() : TChartScannerPriceGap(3171, 2771, "S5", 1) {}
  bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                         TDateTime Date, std::string& ResultText) override;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;
};

class TChartScannerGapDown : public TChartScannerPriceGap {
public:
  TChartScannerGapDown() : TChartScannerPriceGap(3172, 2772, "S5", 2) {}
  bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                         TDateTime Date, std::string& ResultText) override;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;
};

class TChartScannerNewHigh : public TChartScannerPriceGap {
public:
  TChartScannerNewHigh() : TChartScannerPriceGap(3173, 2773, "S6", 1) {}
  bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                         TDateTime Date, std::string& ResultText) override;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;
};

class TChartScannerNewLow : public TChartScannerPriceGap {
public:
  TChartScannerNewLow() : TChartScannerPriceGap(3174, 2774, "S6", 2) {}
  bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                         TDateTime Date, std::string& ResultText) override;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;
};

// "Gap Up", "Gap Down", "New High", "New Low" and "Price" under "Chart";
// names already there are kept.
void RegisterChartScannerItems();

}  // namespace mivo
