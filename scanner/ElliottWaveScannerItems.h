#pragma once
// The "Elliott Wave" criterion of category "HiLites": a security matches
// when the Elliott-wave count of its latest bars stands in the wanted wave
// and direction and meets the optional bounds on retracements, oscillator,
// EBOT levels, age, complexity, wave-3 channel, RMF and the wave ranges.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "scanner/ElliottWaveCounterInterface.h"
#include "scanner/ScannerItems.h"

namespace mivo {

extern const TParametersFormClass ElliottWaveEmbeddedFormClass;  // "TfrmElliottWaveScanPropertiesEmbedded"

// One range test: the end point of wave Wave1 must lie strictly inside a
// range measured from the end of wave Wave3, Min% to Max% of wave Wave2's
// length (6 meaning wave 0 to 3), retraced (0) or extended (1).
struct TWaveRangeTest {
  bool Use = false;
  std::int32_t Wave1 = 0, Wave2 = 0, Wave3 = 0;
  double ValueMin = 0, ValueMax = 0;
  std::int32_t Direction = 0;
  bool operator==(const TWaveRangeTest&) const = default;
};
enum : int { kPriceRetracement1 = 0, kPriceRetracement2, kTimeRetracement1, kTimeRetracement2, kWaveRangeTestCount };
// "PriceRetracement1"/"RetracementPrice1" ... "TimeRetracement2"/"RetracementTime2".
const char* WaveRangeTestUseName(int Test);
const char* WaveRangeTestKeyName(int Test);

// Every persisted property of the criterion; the forms keep a copy of it.
struct TElliottWaveScanParameters {
  std::int32_t MaximumDataPoints = 300;
  std::int32_t WaveToFind = 3;
  double RMFValue = 0;
  TValueOperator RMFOperator = voAnyValue;
  std::int32_t WaveDirection = 1;  // 0 down, 1 up, 2 either
  bool UseDivergence = false;
  bool UseRetracement = false;
  std::int32_t RetracementWave1 = 4, RetracementWave2 = 3;
  double PriceRetracementValueMin = 0, PriceRetracementValueMax = 0;
  double RetracementValueMin = 0, RetracementValueMax = 0;
  std::int32_t RetracementDirection = 0;
  double DivergenceValueMin = 0, DivergenceValueMax = 0;
  bool UsePriceRetracement = false;
  bool UseOscillatorRetracement = false;
  double OscillatorRetracementValueMin = 0, OscillatorRetracementValueMax = 0;
  bool ComplexWave = false;
  std::int32_t ComplexLevel = 1;
  std::int32_t OscShort = 5, OscLong = 35;
  std::int32_t WaveAge = 0;
  bool UseWaveAge = false;
  bool UseStdDev = false;
  std::int32_t StdDevField = 0;   // 0 "Close", 1 "High/Low"
  std::int32_t StdDevOption = 0;  // 0 "Crosses Above/below", 1 "Is Above/Below"
  double StdDev = 2;
  bool UseWave3Channel = false;
  double ChannelLevel1 = 2, ChannelLevel2 = 3;
  std::array<TWaveRangeTest, kWaveRangeTestCount> RangeTests{};
  bool ShowAdvanced = false;

  bool operator==(const TElliottWaveScanParameters&) const = default;
  // The values of a new criterion.
  static TElliottWaveScanParameters NewItemDefaults();
};

// What the criterion sees of its embedded form beside the form class.
class TElliottWaveParametersLink {
public:
  virtual ~TElliottWaveParametersLink() = default;
  virtual void SetCriterion(TScannerCriteriaItem* Item) = 0;
  // Called with the form's copy once every entry is valid.
  virtual void SetParametersHandler(std::function<void(const TElliottWaveScanParameters&)> Handler) = 0;
  virtual void FillFrom(const TElliottWaveScanParameters& Values) = 0;
};

class TElliottWaveScannerItem : public TScannerCriteriaItem, public TElliottWaveScanParameters {
public:
  TElliottWaveScannerItem();
  ~TElliottWaveScannerItem() override;

  const TParametersFormClass* GetParametersFormClass() const override;
  void GetParametersFormClassName(std::string& Text) const override;
  void GetDescription(std::string& Text) const override;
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
  int GetRequiredBars() const override { return MaximumDataPoints; }
  bool ExecuteParametersDialog(bool ServerScan) override;
  void LoadDefaults() override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const override;

  // The form's values copied in, then OnChange.
  void ParametersChanged(const TElliottWaveScanParameters& Form);
  TElliottWaveScanParameters& Parameters() { return *this; }
  const TElliottWaveScanParameters& Parameters() const { return *this; }

  // The count of the last evaluation (nullptr without a counter).
  IElliottWaveCounter* Counter() const { return Counter_.get(); }
  // Its points, copied for a back-test trade.
  std::vector<TElliottCountPoint> CountPoints() const;

  // Evaluation results, neither stored nor copied.
  double EbotLevel = 0, PreviousEbotLevel = 0;
  bool EbotCrossed = false;
  TScannerParametersForm* ParametersForm = nullptr;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override;

private:
  struct TBar {
    double Close = 0, High = 0, Low = 0;
    TDateTime Date = 0;
  };
  bool Checks(const TBar& Today, const TBar& Before, TDateTime EbotDate, TDateTime PreviousEbotDate,
              bool PreviousIsEntryBefore);
  bool EbotCheck(const TBar& Today, const TBar& Before, TDateTime Date, TDateTime PreviousDate,
                 bool PreviousIsEntryBefore);
  std::unique_ptr<IElliottWaveCounter> Counter_;
};

// The modal dialog the window layer installs; true on OK (the item then
// holds the dialog's values). Without one the criterion has no dialog.
using TElliottWaveDialog = std::function<bool(TElliottWaveScannerItem& Item)>;
void SetElliottWaveDialog(TElliottWaveDialog Dialog);

// Registers the prototype, once, when a counter maker is installed.
void RegisterElliottWaveScannerItem();

}  // namespace mivo
