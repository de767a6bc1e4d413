#pragma once
// The "ABC Points" criterion of the "HiLites" category: the security's latest
// ABC formation is ready to trade on the scan date, either a C still pending
// (no entry and nothing broken since C) or, in confirmed mode, a formation
// whose entry triggered on that date; optional retracement and volume filters.
#include <cstdint>
#include <memory>
#include <string>

#include "hilites/ABCSeries.h"
#include "scanner/ScannerItems.h"

namespace mivo {

extern const TParametersFormClass ABCScanPropertiesFormClass;  // "TfrmABCScanPropertiesEmbedded"

class TABCScannerItem : public TScannerCriteriaItem {
public:
  TABCScannerItem();
  ~TABCScannerItem() override;

  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override { Text.clear(); }
  void ApplyParameterText(const std::string& Text) override;
  void Assign(const TScannerCriteriaItem& Source) override;
  void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan) override;
  void DetachParametersForm() override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  bool EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                    const std::string& Exchange, std::int32_t Occurrence, TDateTime Date,
                    std::string& ResultText) override;
  bool EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const TSymbolRec& Symbol,
                      TDateTime Date, std::string& ResultText) override;
  int GetRequiredBars() const override { return ScanPeriods; }
  bool ExecuteParametersDialog(bool ServerScan) override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const override;

  // The first bar after C that enters: only the first bar, or a bar after an
  // inside bar, can; 0 when none does.
  TDateTime FindEntryDate(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                          const TABCFormation& Formation) const;

  TABCSeries& Series() const { return *Series_; }

  std::int32_t ScanPeriods = 255;
  bool ConfirmedCOnly = false;
  TDateTime CDate = 0;
  double COpen = 0, CHigh = 0, CLow = 0, CClose = 0;
  TABCFormation Formation;  // of the last evaluation
  bool UseRetracement = false;
  double RetracementRange = 0;
  bool UseVolume = false;
  double VolumeRange = 0;
  bool IncludeOpenOutsideLimitTrades = false;
  TScannerParametersForm* ParametersForm = nullptr;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override { return std::make_unique<TABCScannerItem>(); }

private:
  void KeepCBar(const TMIVOPriceDataRecordArray& Prices, int LastIndex);
  bool VolumeFilter(const TMIVOPriceDataRecordArray& Prices, int LastIndex, std::string& ResultText) const;
  std::unique_ptr<TABCSeries> Series_;
  std::unique_ptr<TSeriesData> PriceCopy_;
};

// Copies the series settings the criterion keeps from one series to another.
void AssignABCSettings(TABCSeries& Target, const TABCSeries& Source);

// "ABC Points" under "HiLites" unless already there.
void RegisterABCScannerItem();

}  // namespace mivo
