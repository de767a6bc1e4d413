#pragma once
// The criteria that bring every indicator into the scanner and the
// back-tester: "Indicators" compares an indicator plot (or a price field, a
// window extreme, a number) with another series, "Signals" holds when every
// signal the user selected fired on the scan day. Each owns a private
// indicator in preset mode and recalculates it on every evaluation.
#include <memory>
#include <string>

#include "scanner/ScannerItems.h"
#include "scanner/SeriesComparison.h"

namespace mivo {

class TIndicator;

extern const TParametersFormClass SearchCriteriaParametersFormClass;  // "TfrmSearchCriteriaParametersEmbedded"
extern const TParametersFormClass SignalParametersFormClass;          // "TfrmSignalParametersEmbedded"

// The modal editors the window layer installs for criteria kinds; without
// one a kind has no modal dialog and answers false.
using TCriteriaParametersDialog = std::function<bool(TScannerCriteriaItem& Item, int HelpContext)>;
void SetCriteriaParametersDialog(const TParametersFormClass* FormClass, TCriteriaParametersDialog Dialog);
bool ExecuteCriteriaParametersDialog(const TParametersFormClass* FormClass, TScannerCriteriaItem& Item,
                                     int HelpContext);

class TIndicatorScannerItem : public TScannerCriteriaItem, public TSeriesComparison {
public:
  ~TIndicatorScannerItem() override;

  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override;
  void ApplyParameterText(const std::string& Text) override;
  void Assign(const TScannerCriteriaItem& Source) override;
  void SetScanSupport(TScannerItemSupport* Support) override;
  void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan) override;
  void DetachParametersForm() override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  bool EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                    const std::string& Exchange, std::int32_t Occurrence, TDateTime Date,
                    std::string& ResultText) override;
  bool EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const TSymbolRec& Symbol,
                      TDateTime Date, std::string& ResultText) override;
  int GetRequiredBars() const override;
  bool ExecuteParametersDialog(bool ServerScan) override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const override;
  void GetRequestCloseTag(std::string& Text) const override;
  void BuildRequestRecord(const std::string& KeyAttributes, TDateTime FromDate, std::string& Text) const override;
  void GetRequestOpenTag(std::string& Text) const override;

  // Takes the indicator and puts it into preset mode.
  void AttachIndicator(std::unique_ptr<TIndicator> Value);

  std::unique_ptr<TIndicator> Indicator;
  TScannerParametersForm* ParametersForm = nullptr;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;
};

class TSignalScannerItem : public TScannerCriteriaItem {
public:
  ~TSignalScannerItem() override;

  void GetCaption(std::string& Text) const override;
  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override;
  void Assign(const TScannerCriteriaItem& Source) override;
  void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan) override;
  void DetachParametersForm() override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  bool EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const TSymbolRec& Symbol,
                      TDateTime Date, std::string& ResultText) override;
  int GetRequiredBars() const override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const override;
  // Refuses a scan without a selected signal, telling the user when asked.
  bool ValidateParameters(bool ShowMessage) override;

  void AttachIndicator(std::unique_ptr<TIndicator> Value);

  std::unique_ptr<TIndicator> Indicator;
  TScannerParametersForm* ParametersForm = nullptr;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;
};

// Every scannable indicator kind of OverlayIndicators, then WindowIndicators,
// as an "Indicators" criterion, and each with signals as a "Signals"
// criterion; "Indicators" ends last. Kinds already registered are skipped.
void RegisterIndicatorScannerItems();

}  // namespace mivo
