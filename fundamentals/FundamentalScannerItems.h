#pragma once
// The criteria that test a security's fundamentals instead of its prices:
// "Fundamental" compares the yearly figures of one report item (or its
// current value) with a number or the sector average, or tests their change
// over the years; "Fundamental Experts" compares the score one expert
// analysis gave the security. One kind per scannable item and per active
// analysis, made at start-up from the fundamentals database.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scanner/ScannerItems.h"

namespace mivo {

extern const TParametersFormClass FundamentalEmbeddedFormClass;        // "TfrmFundamentalScannerCriteriaEmbedded"
extern const TParametersFormClass FundamentalExpertEmbeddedFormClass;  // "TfrmFundamentalExpertScannerCriteriaEmbedded"

inline constexpr const char* kFundamentalCategory = "Fundamental";
inline constexpr const char* kFundamentalExpertCategory = "Fundamental Experts";

// Operator codes of both kinds.
enum TFundamentalOperator : std::uint8_t {
  foGreaterThan,
  foGreaterThanOrEqualTo,
  foLessThan,
  foLessThanOrEqualTo,
  foEqualTo,
  foIncreased,
  foDecreased,
  foAnyValue
};
inline constexpr int kFundamentalOperatorCount = 8;
// " Is Greater Than" ... as descriptions show them, " >" ... as short texts, and the list entries.
extern const char* const FundamentalOperatorDescriptions[kFundamentalOperatorCount];
extern const char* const FundamentalOperatorShortTexts[kFundamentalOperatorCount];
extern const char* const FundamentalOperatorEntries[kFundamentalOperatorCount];

// Codes 0 to 4 against the threshold; any other code is false.
bool FundamentalCompare(int Operator, double Threshold, double Value);

// What the parameter forms edit of a fundamental item criterion.
struct TFundamentalParameters {
  std::uint8_t Operator = foGreaterThan;
  double Value = 0;
  bool OnAverage = false;
  bool IncreaseDecreaseBy = false;
  bool EveryYear = false;
  double IncreaseDecreaseValue = 0;
  std::int32_t PastPeriods = 3;
  std::uint8_t IncreaseDecreaseType = 0;  // 0 percent, 1 absolute value
  bool AllowForPastPeriods = false;
  bool IncludeNegativeValues = false;
  std::uint8_t Series2Type = 2;  // 2 the constant Value, 6 the sector average
  bool Series2Modify = false;
  double Series2ModifyValue = 0;
  std::uint8_t Series2ModifyOperator = 0;  // add, subtract, multiply, divide
  bool UseCurrentValue = true;
};

// One period of an item's series as the evaluation takes it.
struct TFundamentalRow {
  TDateTime Date = 0;     // period start
  double Value = 0;
  double Average = 0;     // the sector's figure of the period
  TDateTime EndDate = 0;  // period end
};

class TFundamentalScannerItem;
class TFundamentalExpertScannerItem;

// What a fundamental criterion sees of its embedded form, beside the form
// class: the link back to the criterion, the change handler, filling the
// controls and the state they hold. A form hands its state to the handler
// only when every number in it converts.
class TFundamentalParametersLink {
public:
  virtual ~TFundamentalParametersLink() = default;
  virtual void SetCriterion(TScannerCriteriaItem* Item) = 0;
  virtual void SetParametersHandler(std::function<void(const TFundamentalParameters&)> Handler) = 0;
  virtual void FillFrom(const TFundamentalScannerItem& Item) = 0;
};
class TFundamentalExpertParametersLink {
public:
  virtual ~TFundamentalExpertParametersLink() = default;
  virtual void SetCriterion(TScannerCriteriaItem* Item) = 0;
  // Operator code and Value.
  virtual void SetParametersHandler(std::function<void(std::uint8_t, double)> Handler) = 0;
  virtual void FillFrom(const TFundamentalExpertScannerItem& Item) = 0;
};

class TFundamentalScannerItem : public TScannerCriteriaItem, public TFundamentalParameters {
public:
  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override;
  void GetShortDescription(std::string& Text) const override;
  // 0 for the current value, else the period end of the last evaluated security's latest period.
  TDateTime GetResultDate() const override;
  void Assign(const TScannerCriteriaItem& Source) override;
  void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan) override;
  void DetachParametersForm() override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  // Reads the security's series (on the main thread: the settings and the
  // data module are not for worker threads) and tests it.
  bool EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const TSymbolRec& Symbol,
                      TDateTime Date, std::string& ResultText) override;
  int GetRequiredBars() const override { return 1; }
  bool ExecuteParametersDialog(bool ServerScan) override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const override;

  // The test on the rows up to the evaluation date, oldest first.
  bool EvaluateRows(std::vector<TFundamentalRow> Rows, std::string& ResultText) const;
  // Copies the embedded form's state (the note stays: no control shows it), then tells OnChange.
  void ParametersChanged(const TFundamentalParameters& Form);
  // What OK of the modal dialog keeps; the note stays as it is.
  void ApplyDialogParameters(const TFundamentalParameters& Dialog, std::uint8_t DialogRanking);

  std::int32_t ReportTypeID = 0;
  std::int32_t ReportItemID = 0;
  bool HasCurrentValue = false;
  bool IsPriceItem = false;
  std::string DataFormat;
  std::string DisplayFormat;
  TDateTime ResultDate = 0;
  TScannerParametersForm* ParametersForm = nullptr;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;

private:
  std::string Appendix() const;
};

class TFundamentalExpertScannerItem : public TScannerCriteriaItem {
public:
  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override;
  void GetShortDescription(std::string& Text) const override;
  void Assign(const TScannerCriteriaItem& Source) override;
  void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan) override;
  void DetachParametersForm() override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  bool EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const TSymbolRec& Symbol,
                      TDateTime Date, std::string& ResultText) override;
  int GetRequiredBars() const override { return 1; }
  bool ExecuteParametersDialog(bool ServerScan) override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;

  void ParametersChanged(std::uint8_t FormOperator, double FormValue);
  void ApplyDialogParameters(std::uint8_t DialogOperator, double DialogValue, std::uint8_t DialogRanking);

  std::int32_t AnalysisID = 0;
  std::uint8_t Operator = foGreaterThan;
  double Value = 0;
  TScannerParametersForm* ParametersForm = nullptr;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;
};

// The modal dialogs the window layer installs; without one a criterion has
// no dialog and answers false. Each returns true on OK.
using TFundamentalDialog = std::function<bool(TFundamentalScannerItem& Item, bool ServerScan)>;
using TFundamentalExpertDialog = std::function<bool(TFundamentalExpertScannerItem& Item, bool ServerScan)>;
void SetFundamentalDialogs(TFundamentalDialog Item, TFundamentalExpertDialog Expert);

// The expert dialogs' list: entry 0 "Is Equal To" (code 4), 1 (code 0), 2 (code 1).
int ExpertOperatorOfEntry(int Entry);
// -1 for a code the list does not offer.
int ExpertEntryOfOperator(int Operator);

// One kind per scannable report item and per active analysis of the
// fundamentals database, in both registries; names already there are kept.
void RegisterFundamentalScannerItems();

}  // namespace mivo
