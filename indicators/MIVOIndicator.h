#pragma once
// The indicator base: a series whose values are computed from the prices of
// the series it is attached to. An indicator owns its plots (the lines it
// draws), its parameters and its signal group; the base drives the
// calculation (one price-record array per calculation, shared by every plot
// and the signal evaluation), draws through the chart canvas, answers the
// chart's value and hit queries, and keeps itself in chart documents and its
// kind's defaults in the registry. Kinds only define themselves in
// InitialiseIndicator.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartCanvas.h"
#include "chart/ChartInformation.h"
#include "chart/ChartRegistries.h"
#include "chart/Series.h"
#include "core/VKTDataClasses.h"
#include "indicators/MIVOSignals.h"

namespace mivo {

class TExtRegistry;
class TIndicator;
class TPlot;

// Plot styles as the user picks them; psSteps has no name of its own.
enum TPlotStyle : std::uint8_t { psSolid, psDashes, psDots, psPoints, psHistogram, psSteps };
extern const char* const PlotStyleNames[5];

using TPlotEvent = std::function<void(TPlot&)>;
using TPlotCalculateEvent = std::function<void(TPlot&, const TMIVOPriceDataRecordArray&, int)>;

// One drawn line of an indicator and its computed values: one slot per
// calendar day (daily and longer data) or per bar (intraday).
class TPlot {
public:
  TPlot();
  virtual ~TPlot() = default;
  TPlot(const TPlot&) = delete;
  TPlot& operator=(const TPlot&) = delete;

  // 0 outside the slots.
  virtual double GetValue(TDateTime Date) const;
  virtual bool HasValue(TDateTime Date) const;
  // Dates outside the slots are ignored.
  virtual void SetValue(TDateTime Date, double Value);
  virtual TDateTime GetEndDate() const;
  virtual TDateTime GetStartDate() const;
  virtual void SetHasValue(TDateTime Date, bool Flag);
  // 0, 3, 4 solid pen, 1 dashed, 2 dotted; 5 and above keep the pen.
  virtual void SetStyle(std::uint8_t Value);
  virtual void CalculateRange(const TMIVOPriceDataRecordArray& Records, int Last);
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void SaveToFiler(TObjectFilerObject& Object) const;

  // CalculateRange in two halves, for kinds that fill several plots in one
  // pass: the before-event and the emptied slots for the records' span
  // (false when there are no records), then the after-event.
  bool BeginCalculation(const TMIVOPriceDataRecordArray& Records, int Last);
  // The same for Records records from First to Last, without the array.
  bool BeginCalculation(TDateTime First, TDateTime Last, int Records);
  void EndCalculation();

  // Copies the settings (not values, events or the owner).
  void AssignSettings(const TPlot& Source);

  // --- slot access for calculation routines: no search, no allocation.
  // The slot of a record of the array being calculated; -1 outside.
  int SlotOfRecord(const TMIVOPriceDataRecordArray& Records, int Index) const {
    const int slot = IntradaySlots_ ? Index : static_cast<int>(Records[static_cast<std::size_t>(Index)].Date) - FirstSlotDate;
    return static_cast<unsigned>(slot) < static_cast<unsigned>(SlotCount()) ? slot : -1;
  }
  void SetRecordValue(const TMIVOPriceDataRecordArray& Records, int Index, double Value) {
    SetSlotValue(SlotOfRecord(Records, Index), Value);
  }
  // Which slots hold a value: one bit per slot, cleared at the start of a
  // calculation (the values themselves are not), so a value is only read
  // from a slot stored since. A slot whose flag was cleared afterwards keeps
  // its value in a second, rarely used set of bits.
  using TSlotBits = std::uint64_t;
  // Raw stores for routines; slots outside are ignored.
  struct TSlotWriter {
    double* Values;
    TSlotBits* Valued;
    unsigned Count;
    void Set(int Slot, double Value) const {
      if (static_cast<unsigned>(Slot) < Count) {
        Values[Slot] = Value;
        Valued[static_cast<unsigned>(Slot) >> 6] |= TSlotBits(1) << (static_cast<unsigned>(Slot) & 63);
      }
    }
  };
  TSlotWriter Writer() {
    if (Level_) FillLevel();
    return {Values_.data(), Valued_.data(), static_cast<unsigned>(Values_.size())};
  }
  // The value bits alone (a level stays unwritten).
  TSlotBits* ValuedBits() { return Valued_.data(); }
  // Every slot of this calculation holds Value (a level line); the slots
  // themselves are written only when something asks for them.
  void SetLevel(double Value) {
    Level_ = true;
    LevelValue_ = Value;
  }
  void SetSlotValue(int Slot, double Value) { Writer().Set(Slot, Value); }
  bool SlotHasValue(int Slot) const {
    if (LeftOut.load(std::memory_order_acquire)) [[unlikely]] FillLeftOut();
    return Bit(Valued_, Slot);
  }
  double SlotValue(int Slot) const {
    if (!(SlotHasValue(Slot) || (!Hidden_.empty() && Bit(Hidden_, Slot)))) return 0.0;
    return Level_ ? LevelValue_ : Values_[static_cast<std::size_t>(Slot)];
  }
  // Daily slots: whether the slot of a record is its day less the first day.
  bool DailySlots() const { return !IntradaySlots_; }
  int SlotCount() const { return static_cast<int>(Values_.size()); }
  // The slot of a date; -1 when it maps outside the slots.
  int SlotOfDate(TDateTime Date) const;
  bool InRange(TDateTime Date) const { return Date >= RangeStart_ && Date <= RangeEnd_; }

  std::string Name;
  std::string Description;
  TColor Color = clBlack;
  TColor HighlightColor = clBlack;
  std::uint8_t Style = psSolid;
  TChartPenStyle PenStyle = cpsSolid;
  TIndicator* Indicator = nullptr;
  bool Visible = true;
  int FirstSlotDate = 0;
  int LastSlotDate = 0;
  TPlotEvent OnBeforeCalculate;
  TPlotEvent OnAfterCalculate;
  TPlotCalculateEvent OnCalculate;
  int Weighting = 1;
  bool DefaultVisible = true;
  int DefaultWeighting = 1;
  TColor DefaultHighlightColor = clBlack;
  TColor DefaultColor = clBlack;
  std::uint8_t DefaultStyle = psSolid;
  TColor UpperColor = clBlack;
  TColor LowerColor = clBlack;
  // Left out of the last calculation (its span set, its slots empty): the
  // first read of one of its values has the indicator fill it, once,
  // whichever thread reads; cleared only when the values are there.
  std::atomic<bool> LeftOut{false};

private:
  void FillLeftOut() const;
  bool Intraday() const;
  std::vector<double> Values_;
  std::vector<TSlotBits> Valued_;
  std::vector<TSlotBits> Hidden_;  // empty unless a flag was cleared
  bool Level_ = false;  // every slot holds LevelValue_, not yet written
  double LevelValue_ = 0;
  void FillLevel();
  static bool Bit(const std::vector<TSlotBits>& Bits, int Slot) {
    return (Bits[static_cast<unsigned>(Slot) >> 6] >> (static_cast<unsigned>(Slot) & 63)) & 1;
  }
  bool IntradaySlots_ = false;
  int FirstPosition_ = 0;  // intraday: the data position of slot 0
  TDateTime RangeStart_ = 0;
  TDateTime RangeEnd_ = -1;
};

class TPlotList {
public:
  int Add(std::unique_ptr<TPlot> Plot);
  TPlot* GetItem(int Index) const;  // nullptr out of range
  int IndexOf(const TPlot* Plot) const;
  int IndexOfName(const std::string& Name) const;  // ignoring case
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear() { Items_.clear(); }
  void LoadFromFiler(const TObjectFilerObject& ListObject);
  void SaveToFiler(TObjectFilerObject& ListObject) const;

private:
  std::vector<std::unique_ptr<TPlot>> Items_;
};

// Parameter data types.
enum TIndicatorParameterType : std::uint8_t {
  ptInteger, ptFloat, ptDataField, ptChoice, ptDate, ptBoolean, ptText
};
// How SetSeriesData adjusts a date parameter.
enum TDateRule : std::uint8_t { drNotBeforeFirst, drFollowLast, drTodayWhenZero };

// Data-field values: 0 Open ... 7 Open Interest.
enum TDataField : std::uint8_t { dfOpen, dfHigh, dfLow, dfClose, dfBid, dfAsk, dfVolume, dfOpenInterest };
// A record's value of a data field (truncated); the Close for other values.
double RecordField(const TMIVOPriceDataRecord& Record, int Field);

class TIndicatorParameter {
public:
  TIndicatorParameter() = default;
  virtual ~TIndicatorParameter() = default;
  TIndicatorParameter(const TIndicatorParameter&) = delete;
  TIndicatorParameter& operator=(const TIndicatorParameter&) = delete;

  virtual std::string GetValueText() const;
  // Raises EConvertError from the text parameter for a numeric source.
  virtual void Assign(const TIndicatorParameter& Source);
  virtual std::unique_ptr<TIndicatorParameter> Clone() const;
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void SaveToFiler(TObjectFilerObject& Object) const;
  virtual void LoadFromRegistry(TExtRegistry& Registry);
  virtual const char* ClassName() const { return "TIndicatorParameter"; }

  bool IsText() const { return DataType == ptText; }

  bool ZeroAllowed = false;
  TIndicator* Indicator = nullptr;
  std::string Name;
  std::string Caption;
  std::uint8_t DataType = ptInteger;
  double Default = 0;
  double Value = 0;
  std::vector<std::string> Items;
  std::uint8_t DateRule = drNotBeforeFirst;
};

class TIndicatorParameterString : public TIndicatorParameter {
public:
  TIndicatorParameterString() { DataType = ptText; }
  std::string GetValueText() const override { return Text; }
  // Raises Exception "TIndicatorParameterString.Assign - Invalid Class: <class>".
  void Assign(const TIndicatorParameter& Source) override;
  std::unique_ptr<TIndicatorParameter> Clone() const override;
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void LoadFromRegistry(TExtRegistry& Registry) override;
  const char* ClassName() const override { return "TIndicatorParameterString"; }

  std::string DefaultText;
  std::string Text;
};

class TIndicatorParameterList {
public:
  int Add(std::unique_ptr<TIndicatorParameter> Parameter);
  TIndicatorParameter* GetItem(int Index) const;  // nullptr out of range
  int IndexOfName(const std::string& Name) const;  // ignoring case; -1 when none
  TIndicatorParameter* Find(const std::string& Name) const;
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear() { Items_.clear(); }
  void LoadFromFiler(const TObjectFilerObject& ListObject);
  void SaveToFiler(TObjectFilerObject& ListObject) const;

private:
  std::vector<std::unique_ptr<TIndicatorParameter>> Items_;
};

// Fills the price records of another security (the data-format plug-in's
// records): symbol, records (in and out), request code, exchange.
using TGetSecondaryDataEvent = std::function<void(const std::string&, TVKTDataRecordArray&, int, const std::string&)>;

// The indicator properties dialog (installed by the window layer): edits the
// clone, answers whether OK was pressed. ParametersOnly is the short form.
// Original is the indicator on its chart: its pane offers the series whose
// scale it may share, and the chosen link is set on it.
using TIndicatorPropertiesDialog = std::function<bool(TIndicator& Clone, TIndicator& Original,
                                                      const std::string& DefaultsKey, bool ParametersOnly)>;
void SetIndicatorPropertiesDialog(TIndicatorPropertiesDialog Dialog);

class TIndicator : public TSeries, public IChartIndicator, public IDataWindowSource {
public:
  TIndicator();
  ~TIndicator() override;

  // The visible plots that have a value on the day, by plot name.
  std::vector<std::pair<std::string, double>> DataWindowValues(TDateTime Day) const override;

  // --- operations kinds may override
  virtual double AverageOfLast(int Count, const std::vector<double>& List) const;
  virtual void ReleaseCalculationData(const TMIVOPriceDataRecordArray& /*Records*/, int /*High*/) {}
  virtual void PrepareCalculationData(const TMIVOPriceDataRecordArray& /*Records*/, int /*High*/) {}
  virtual void Calculate();
  virtual int GetMinimumBars() const;
  virtual void InitialiseIndicator();
  virtual void SaveDefaultSettings();
  virtual void SetPresetMode(bool Flag) { PresetMode = Flag; }
  virtual TIndicatorParameter* AddParameter(const std::string& Name);
  virtual TIndicatorParameter* AddNumericParameter(const std::string& Name, std::uint8_t DataType, double Default);
  virtual TIndicatorParameterString* AddStringParameter(const std::string& Name);
  virtual TIndicatorParameterString* AddStringParameterValue(const std::string& Name, const std::string& Default);
  virtual TPlot* AddPlot(const std::string& Name);
  virtual TPlot* AddStyledPlot(const std::string& Name, TColor Color, TColor HighlightColor, std::uint8_t Style,
                               TPlotCalculateEvent Calculate, int Weighting);
  virtual void EmptyHook() {}
  virtual void CalculateRange(const TMIVOPriceDataRecordArray& Records, int High);
  virtual std::unique_ptr<TIndicator> Clone() const;
  virtual void LoadDefaultSettings();
  virtual bool HasSecondaryData() { return false; }
  virtual int GetLookbackBars() const { return GetMinimumBars() * LookbackFactor; }
  virtual bool ExecuteIndicatorDialog();
  void Recalculate() override { Calculate(); }

  // --- TSeries operations
  int GetHelpContext() const override { return HelpContext != 0 ? HelpContext : TSeries::GetHelpContext(); }
  std::string GetShortName() const override;
  std::string GetTypeName() const override { return TypeName; }
  std::string GetTitle() const override;
  bool ExecutePropertiesDialog() override;
  void SetSeriesData(TSeriesData* Data) override;
  using TSeries::ApplyParameterStrings;
  // Name=Value items (quotes already removed) or one comma text.
  virtual void ApplyParameterStrings(const std::vector<std::string>& Strings);
  void ApplyParameterText(const std::string& CommaText);
  void AssignFrom(const TSeries& Source) override;
  void GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const override;
  void CopyValuesToClipboard() override;
  // Draws the bars of the chart's date array from LastIndex down to FirstIndex.
  void DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) override;
  // Draws one bar between x1 (the previous bar) and x2.
  void DrawRange(IChartCanvas& Canvas, int X1, int X2, TDateTime PreviousDate, TDateTime Date);
  int GetYAtDate(TDateTime Date) const override;
  bool HitTest(int X, int Y) override;
  bool HitTestAt(int X, int Y, TDateTime Date) const;
  void DrawBarAt(int X, TDateTime Date) override;
  void LoadFromFiler(TCharter* Chart, const TObjectFilerObject& Object) override;
  void SaveToFiler(TObjectFilerObject& Object, bool AsTemplate) const override;
  bool SetCompression(TDataCompression Compression, int Periods) override;

  // --- further operations
  void SetTypeName(const std::string& Text) { TypeName = Text; }
  double GetValueAtDate(TDateTime Date) const;
  double SumOfLast(int Count, const std::vector<double>& List) const;
  double HighestHighOfLast(const TMIVOPriceDataRecordArray& List, int Count) const;
  double LowestLowOfLast(const TMIVOPriceDataRecordArray& List, int Count) const;
  void AssignSecondaryData(const TVKTDataRecordArray& Records) { SecondaryData = Records; }
  // The text CopyValuesToClipboard puts on the clipboard.
  std::string ValuesText() const;
  // A parameter's text in titles.
  std::string ParameterTitleText(const TIndicatorParameter& Parameter) const;
  // The registry key of the kind's defaults (below the user's root).
  std::string DefaultsKey() const;
  void LoadDefaultSettingsFrom(TExtRegistry& Registry);
  void SaveDefaultSettingsTo(TExtRegistry& Registry);
  // What the properties dialog stores beside SaveDefaultSettings: Inverted,
  // Logarithmic, every signal's appearance and the most-recent-only flag.
  void SaveSignalDefaultSettings();
  void SaveSignalDefaultSettingsTo(TExtRegistry& Registry);
  // Whether the data is daily or longer (or absent).
  bool DailyOrLonger() const;
  // The condition bands (the after-draw handler's work).
  void PaintSignalBands(IChartCanvas& Canvas);
  // The event markers of one bar.
  void DrawPointSignals(IChartCanvas& Canvas, int X, TDateTime Date);
  // A field of the records as one column, extracted once per calculation.
  const double* FieldColumn(const TMIVOPriceDataRecordArray& Records, int Last, int Field);
  // The slot of every record (the same for every plot of one calculation).
  const int* SlotColumn(const TMIVOPriceDataRecordArray& Records, int Last);
  // Fills a plot the kind left out of its last calculation, leaving the
  // others as they are (other threads may be reading them).
  virtual void CalculateLeftOut(const TPlot& /*Plot*/) {}
  // Counts calculations, so routines can share work within one.
  std::uint64_t CalculationNumber() const { return CalculationNumber_; }

  std::string TypeName;
  std::string Description;
  bool OwnPane = false;
  TPlotList Plots;
  TIndicatorParameterList Parameters;
  bool DrawZeroValues = false;
  bool IsFundamental = false;
  bool CalculationSuspended = false;
  TGetSecondaryDataEvent OnGetSecondaryData;
  int LookbackFactor = 100;
  bool RequiresSecondaryData = false;
  TVKTDataRecordArray SecondaryData;
  bool ScannerEnabled = true;
  TIndicatorSignalGroup Signals;
  bool PresetMode = false;
  // What the property dialog leaves out: 1 "&Defaults", 2 the scale settings
  // page, 4 the scale appearance page, 8 the histogram and step styles, 16
  // the highlight colour.
  int PropertyRestrictions = 0;
  TColor LabelColor = clBlack;

protected:
  // A new instance of the concrete kind (constructed and initialised).
  virtual std::unique_ptr<TIndicator> CreateInstance() const = 0;
  // Called by each concrete kind's constructor: InitialiseIndicator, then
  // the user's defaults.
  void Initialise();
  bool Drawable(const TPlot& Plot, TDateTime Date, double& Value) const;
  // Starts a calculation for kinds that drive their plots themselves.
  void NextCalculation() { ++CalculationNumber_; }
  // The field's column and the slot column of the last calculation, of
  // Last + 1 records, kept for plots filled after it; nullptr when that
  // calculation made none of that length.
  const double* KeptColumn(int Field, int Last) const;
  const int* KeptSlots(int Last) const;
  // Starts a calculation from the series data without price records: the
  // walk Calculate makes, straight into the columns of the fields of Fields
  // (a bit per field) and the slot column, as FieldColumn and SlotColumn
  // give them. The record count; First and Last their dates.
  int WalkIntoColumns(TSeriesData& Data, unsigned Fields, TDateTime& First, TDateTime& Last);
  double ValueOfFirstVisible(TDateTime Date, const TPlot*& Plot) const;

private:
  std::vector<double> Columns_[8];
  std::uint64_t ColumnsValid_[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<int> Slots_;
  std::uint64_t SlotsValid_ = 0;
  std::uint64_t CalculationNumber_ = 0;
  void FillColumns(const TMIVOPriceDataRecordArray& Records, int Last, int Field);
  bool BandsInstalled_ = false;
  // The signal bits of the bars one paint draws, from SignalDaysFirst_ on.
  std::vector<int> SignalDays_;
  int SignalDaysFirst_ = 0;
  int SignalBitsAt(int Day);
};

template <typename T, typename TBase = TIndicator>
class TIndicatorOf : public TBase {
protected:
  std::unique_ptr<TIndicator> CreateInstance() const override { return std::make_unique<T>(); }
};

// The registry entry of one indicator class.
class TMIVOIndicatorAgent : public TSeriesAgent {
public:
  using TSeriesAgent::TSeriesAgent;
};

template <typename T>
std::unique_ptr<TSeriesAgent> MakeIndicatorAgent() {
  return std::make_unique<TMIVOIndicatorAgent>([] { return std::unique_ptr<TSeries>(new T()); });
}

class TIndicatorDetail {
public:
  TIndicatorDetail(std::string Name, std::unique_ptr<TIndicator> Indicator)
      : Name(std::move(Name)), Indicator(std::move(Indicator)) {}
  bool Shown = true;
  std::string Name;
  bool Selected = false;
  std::unique_ptr<TIndicator> Indicator;
};

class TIndicatorDetailList {
public:
  int Add(std::unique_ptr<TIndicatorDetail> Detail);
  TIndicatorDetail* GetItem(int Index) const;  // nullptr out of range
  int IndexOfName(const std::string& Name) const;
  bool IsSelected(const std::string& Name) const;
  bool IsShown(const std::string& Name) const;
  TIndicator* GetIndicator(const std::string& Name) const;
  void RecalculateAll();
  void SetCompression(TDataCompression Compression, int Periods);
  void SetSeriesData(TSeriesData* Data);
  void Sort();
  int Count() const { return static_cast<int>(Items_.size()); }

private:
  std::vector<std::unique_ptr<TIndicatorDetail>> Items_;
};

// Non-fundamental before fundamental, then by name ignoring case.
bool CompareIndicatorDetails(const TIndicatorDetail& A, const TIndicatorDetail& B);

}  // namespace mivo
