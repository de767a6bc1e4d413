#pragma once
// The "Candlestick Pattern" and "Gartley Pattern" criteria of the "HiLites"
// category: a completed candlestick pattern of a selected name, or a Gartley
// pattern of the chosen direction and completeness, on the evaluated date.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hilites/CandlestickPatternHiLite.h"
#include "hilites/GartleyPatternHiLite.h"
#include "scanner/ScannerItems.h"

namespace mivo {

extern const TParametersFormClass CandlestickPatternScanPropertiesFormClass;  // "TfrmCandlestickPatternScanPropertiesEmbedded"
extern const TParametersFormClass GartleyPatternScanPropertiesFormClass;      // "TfrmGartleyPatternScanPropertiesEmbedded"

// The class library's comma text of a list: an entry holding a blank, a comma
// or a double quote is quoted, inner quotes doubled.
std::string CommaTextOf(const std::vector<std::string>& Items);

class TCandlestickPatternScannerItem : public TScannerCriteriaItem {
public:
  TCandlestickPatternScannerItem();
  ~TCandlestickPatternScannerItem() override;
  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override { Text.clear(); }
  void ApplyParameterText(const std::string&) override {}
  void Assign(const TScannerCriteriaItem& Source) override;
  void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan) override;
  void DetachParametersForm() override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  bool EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                    const std::string& Exchange, std::int32_t Occurrence, TDateTime Date,
                    std::string& ResultText) override;
  bool EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const TSymbolRec& Symbol,
                      TDateTime Date, std::string& ResultText) override;
  int GetRequiredBars() const override { return HiLite_->PatternDepth(); }
  bool ExecuteParametersDialog(bool ServerScan) override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const override;

  TCandlestickPatternHiLite& HiLite() const { return *HiLite_; }
  std::vector<std::string> SelectedPatterns;
  TScannerParametersForm* ParametersForm = nullptr;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override {
    return std::make_unique<TCandlestickPatternScannerItem>();
  }

private:
  std::unique_ptr<TCandlestickPatternHiLite> HiLite_;
};

// The persisted settings of a Gartley criterion.
struct TGartleyPatternSettings {
  std::int32_t SwingPeriods = 1;
  std::string SwingCompression = "Daily";
  std::int32_t ToleranceAB = 10, ToleranceBC = 10, ToleranceCD = 10, ToleranceAD = 10, ToleranceABEqualCD = 10;
  std::int32_t MaxDataBars = 100;
  std::int32_t MaxXATurns = 0;
  bool IncompletePatterns = false, CompletePatterns = true, Bullish = true, Bearish = true;
};

class TGartleyPatternScannerItem : public TScannerCriteriaItem, public TGartleyPatternSettings {
public:
  TGartleyPatternScannerItem();
  ~TGartleyPatternScannerItem() override;
  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override { Text.clear(); }
  void ApplyParameterText(const std::string&) override {}
  void Assign(const TScannerCriteriaItem& Source) override;
  void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan) override;
  void DetachParametersForm() override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  bool EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                    const std::string& Exchange, std::int32_t Occurrence, TDateTime Date,
                    std::string& ResultText) override;
  bool EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const TSymbolRec& Symbol,
                      TDateTime Date, std::string& ResultText) override;
  int GetRequiredBars() const override { return MaxDataBars; }
  bool ExecuteParametersDialog(bool ServerScan) override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const override;

  // 0 "Daily" ... 4 "Yearly"; 0 for any other text.
  int SwingCompressionPosition() const;

  TGartleyPatternHiLite& HiLite() const { return *HiLite_; }
  TScannerParametersForm* ParametersForm = nullptr;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override {
    return std::make_unique<TGartleyPatternScannerItem>();
  }

private:
  std::unique_ptr<TGartleyPatternHiLite> HiLite_;
};

// "Candlestick Pattern" and "Gartley Pattern" under "HiLites" unless already there.
void RegisterCandlestickPatternScannerItem();
void RegisterGartleyPatternScannerItem();
// Hands the three pattern families to the start-up registration.
void InstallPatternScannerSteps();

}  // namespace mivo
