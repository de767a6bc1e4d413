#pragma once
// The "Elliott Wave" highlighter: counts Elliott waves on a daily, weekly or
// monthly series, keeps the result per bar in WaveData, draws the labels,
// the EBOT band lines and the time and price projection, and serves the
// scanner and the back-tester, which run it up to an evaluation date and
// read ElliottWave, CurrentWave and the points. Main thread only.
#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elliottwave/CorrectivePoints.h"
#include "elliottwave/ElliottWave.h"
#include "elliottwave/ElliottWaveInputs.h"
#include "elliottwave/ElliottWaveRegistration.h"
#include "elliottwave/TimePriceProjection.h"
#include "elliottwave/WaveMeasures.h"
#include "hilites/MIVOCharterHiLites.h"

namespace mivo {

class TEWPointStyle;

// What the settings dialog shows and gives back: filled by the highlighter,
// read back after OK.
struct TElliottWaveDialogData {
  int HelpContext = 0;
  std::string SettingsKey;
  int DataPoints = 300;
  bool DisplayProjection = true;
  bool ShowDisplayProjection = true;  // the "Display &TAPP" check box
  int PointStyle = 4;
  TColor EwpColor = clPurple;
  int PointSize = 0;
  TColor AbcColor = clRed;
  int OscShort = 5, OscLong = 35;
  // Waves 3, 4, 5 at [0], [1], [2].
  std::array<double, 3> Level1{2, 2, 2};
  std::array<double, 3> Level2{2, 2, 2};
  std::array<bool, 3> DisplayStdDev{false, true, true};
  std::array<bool, 3> EbotShowAll{false, false, false};
  std::array<int, 3> EbotWeighting{3, 3, 3};
  std::array<TColor, 3> EbotColor{clRed, clBlue, clLime};
  std::array<bool, 3> DataWindowEbot{true, true, true};
  // The projection's settings, edited in place.
  TTimePriceProjection* Projection = nullptr;
  // The point styles the dialog offers (owned by the highlighter).
  const std::vector<std::unique_ptr<TEWPointStyle>>* PointStyles = nullptr;
};

// The settings dialog (installed by the window layer; tests script it).
// Answers whether OK was pressed.
using TElliottWaveSettingsDialog = std::function<bool(TElliottWaveDialogData&)>;
void SetElliottWaveSettingsDialog(TElliottWaveSettingsDialog Dialog);
// The projection settings dialog: edits the projection, true on OK.
using TProjectionSettingsDialog = std::function<bool(TTimePriceProjection&)>;
void SetProjectionSettingsDialog(TProjectionSettingsDialog Dialog);

// Days from A to B (both included) that are Monday to Friday, divided by 5
// for weekly and 31 for monthly data and rounded halves to even; at least 1.
int BarsToDate(TDataCompression Compression, double A, double B);

// Every pixel of the recolour key (purple 0x800080) painted in Colour.
QImage RecolourBitmap(const QImage& Source, TColor Colour);
inline constexpr TColor kRecolourKey = 0x800080;
inline constexpr TColor kLabelBackground = 0x99FFFF;

// A data-window text ("Name|...=Value" entries separated by commas) without
// the "W3|Ebot", "W4|Ebot" or "W5|Ebot" entries asked for.
std::string RemoveEbotEntries(const std::string& Text, bool Wave3, bool Wave4, bool Wave5);

// A point style the settings dialog offers: its sample picture.
class TPointStyle {
public:
  virtual ~TPointStyle() = default;
};
class TEWPointStyle : public TPointStyle {
public:
  // LongRange: the long-range highlighter's own sample ("NMPSTYLE_").
  explicit TEWPointStyle(int Style, bool LongRange = false);
  QImage Bitmap;
};

class TElliottWaveHiLite : public THiLite, public IElliottWaveOwner {
public:
  static constexpr const char* kTypeName = "Elliott Wave";
  static const std::vector<std::string>& WaveDataColumns();

  TElliottWaveHiLite();
  ~TElliottWaveHiLite() override;

  // --- highlighter and series operations
  void InitialiseHiLite() override;
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TElliottWaveHiLite>(); }
  std::unique_ptr<TElliottWaveHiLite> CloneWave() const;
  void AssignFrom(const THiLite& Source) override;
  using THiLite::AssignFrom;
  void ApplyColours() override {}
  void LoadDefaultSettings() override;
  std::string GetTypeName() const override { return kTypeName; }
  std::string GetTitle() const override;
  std::string GetShortName() const override;
  std::string RefusedCompressionText() const override {
    return "Elliott Wave and Elliott Wave (Long Range) only works with Daily, Weekly or Monthly data.";
  }
  void ApplyParameterStrings() override { ApplyParameterStrings(ParameterStrings); }
  // "Name=Value" texts; a value that is not a number raises EConvertError.
  void ApplyParameterStrings(const std::vector<std::string>& Strings);
  TDateTime GetStartDateExtent() const override;
  TDateTime GetEndDateExtent() const override;
  std::string GetDataWindowText(int Day) const override;
  bool HasDataWindowValues() const override { return true; }
  void BuildPopupMenu(TChartMenu& Menu) override;
  void UpdatePopupMenu(TPoint ScreenPoint) override;
  bool ExecutePropertiesDialog() override;
  void SetSeriesData(TSeriesData* Data) override;
  void Recalculate() override { CalculateHiLite(); }
  void CalculateHiLite();
  void SetEvaluationDate(TDateTime Date) override;
  // A chart's step-through (on: scanner mode, off: back to the chart).
  void SetMode(bool StepThrough) override { SetMode(StepThrough ? hmScanner : hmHiLite); }
  void SetMode(THiLitemode Mode);
  void GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const override;
  void DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) override;
  int GetYAtDate(TDateTime Date) const override;
  bool HitTest(int X, int Y) override;
  // Whether pixel row Y hits the drawing on Date.
  bool HitTestAt(int Y, double Date);
  void SaveToFiler(TObjectFilerObject& Object, bool AsTemplate) const override;
  void LoadFromFiler(TCharter* Chart, const TObjectFilerObject& Object) override;
  // The settings' registry key: the settings root and "Charts\HiLites\ElliottWave".
  const std::string& SettingsKey() const { return SettingsKey_; }

  // --- what the count reads (IElliottWaveOwner)
  TSeriesData* GetPriceData() const override { return GetSeriesData(); }
  TSeriesData* GetHigherTurningPoints() const override { return Inputs_.HigherTurningPoints(); }
  TSeriesData* GetTurningPoints() const override { return Inputs_.TurningPoints(); }
  TSeriesData* GetOscillatorData() const override { return Inputs_.OscillatorData(); }
  TMajorPointHiLite6040* GetMajorPointHiLite() const override { return Inputs_.MajorPointHiLite(); }
  TTurningPointHiLite* GetTurningPointHiLite() const override { return Inputs_.TurningPointHiLite(); }
  THiLitemode GetHiLiteMode() const override;
  void SetWaveDataWindowText(int Day, const std::string& Text) override { SetDataWindowText(Day, Text); }
  TSeriesData* GetVolatilityData() const override { return Inputs_.VolatilityData(); }
  bool VolatilityHasValue(int Day) const override { return Inputs_.VolatilityHasValue(Day); }
  double VolatilityValue(int Day) const override { return Inputs_.VolatilityValue(Day); }
  double DeviationLevel(int Wave, int Level) const override;
  bool LongRangeCount() const override { return LongRange_; }
  // The "Elliott Wave (Long Range)" kind.
  bool IsLongRange() const { return LongRange_; }

  // --- the count
  void RunCount();
  void CountSegment(double Start, double End);
  double CountStartDate();
  void PruneEbotTexts(const TElliottWave& Count, double FirstDay, double LastDay);
  void RebuildAndCount();
  void ShowAtEvaluationDate();
  // Whether the base mode is an evaluation mode (scanner, back-test, step-through).
  bool InEvaluationMode() const { return THiLite::HiLiteMode() != hmHiLite; }

  // --- the records
  void WriteCountRecords(TElliottWave& Wave);
  void WriteSnapshotRecords(const TElliottWave& Wave, const TABCPointDescList& PointDescs, bool Completed);
  void WriteAbcRecords(const TABCRangeList& Ranges, double EvaluationDate);
  // A record of band values for every day of the count that is not a point's.
  void WriteBandRecords(const TElliottWave& Wave, double Points);
  double LastWave1EndDate() const;
  void AddWaveDataRow(const TValueArray& Values, double Date);
  // Marks the pictures for loading: they are loaded when first drawn or
  // shown (a scan never needs them).
  void LoadPointBitmaps();
  void EnsurePointBitmaps() const;
  void FreePointBitmaps();
  // The resource name of a label picture, e.g. "S_EW_1BITMAP_5".
  static std::string BitmapResourceName(int PointSize, const std::string& Base);
  // The drawing step after all bars.
  void AfterDraw(TCharter* Chart);
  // Which parts of the projection are shown, as its drawing decides.
  void PrepareToDraw() override;

  // --- published
  THiLitemode HiLiteModeKind() const { return HiLiteMode_; }
  void SetHiLiteMode(THiLitemode Mode) { HiLiteMode_ = Mode; }
  TElliottWave& ElliottWave() { return *ElliottWave_; }
  const TElliottWave& ElliottWave() const { return *ElliottWave_; }
  TElliottWave& WorkWave() { return *WorkWave_; }
  const TWalkBackwardsList& WalkBackwardsList() const { return WalkBackwardsList_; }
  TSeriesData& WaveData() const { return *WaveData_; }
  TTimePriceProjection& Projection() const { return *Projection_; }
  TABCRangeList& ABCRanges() { return ABCRanges_; }
  TElliottWaveInputs& Inputs() { return Inputs_; }
  double RMF() const { return 0; }
  int TotalWavesFound() const { return TotalWavesFound_; }
  bool ProjectionHit() const { return ProjectionHit_; }
  bool ScaleExtended() const { return ScaleExtended_; }
  bool AlwaysShowTargetChecked() const { return AlwaysShowTarget_; }
  // The "Always Show Target" click.
  void ToggleAlwaysShowTarget();
  const QImage* LabelBitmap(int Code, bool Alternative) const;
  const std::vector<std::unique_ptr<TEWPointStyle>>& PointStyles() const {
    EnsurePointBitmaps();
    return PointStyles_;
  }

  bool W3EbotShowAll = false, W4EbotShowAll = false, W5EbotShowAll = false;
  int ComplexLevel = 0;
  int CurrentWave = 0;
  double W3DeviationLevel1 = 2, W3DeviationLevel2 = 2;
  double W4DeviationLevel1 = 2, W4DeviationLevel2 = 2;
  double W5DeviationLevel1 = 2, W5DeviationLevel2 = 2;
  int MaximumDataPoints = 300;
  int OscShort = 5, OscLong = 35;
  // Settings.
  int PointStyle = 4;  // 0-4, -1 no labels
  int PointSize = 0;   // 0 small, 1 medium, 2 large
  TColor EwpColor = clPurple;
  TColor AbcColor = clRed;
  bool DisplayProjection = true;
  bool DisplayW3StdDev = false, DisplayW4StdDev = true, DisplayW5StdDev = true;
  TColor EbotPoint3Color = clRed, EbotPoint4Color = clBlue, EbotPoint5Color = clLime;
  int EbotPoint3Weighting = 3, EbotPoint4Weighting = 3, EbotPoint5Weighting = 3;
  bool DataWindowEbot3 = true, DataWindowEbot4 = true, DataWindowEbot5 = true;
  // Driver state.
  double ScanDate = -1;
  double CountStart = -1;
  double SavedChartStart = -1;
  double LastCountStart = -1;
  double LastCountEnd = -1;
  std::uint8_t LastCompression = 255;
  // How often the count ran and the inputs were built (for tests and the bench).
  int CountRuns = 0;
  int InputBuilds = 0;
  int MajorPointRestarts = 0;

protected:
  // LongRange: the long-range kind's settings key, help and pictures.
  explicit TElliottWaveHiLite(bool LongRange);

private:
  struct TBandLine {
    int LastX = 0, LastY = 0;
    bool Drawn = false, Ended = false;
  };
  void ResetForData();
  void BuildInputs();
  void SyncInputSettings();
  void TrackOscillator(double Day, bool First);
  void RePlacePoint1();
  void RestartAfterBreak(double Start, double Day, double End);
  void RestartAtMajorPoint(double M);
  void AfterState(double Day);
  void RecordSnapshot();
  void MeasureFinishedCount(TElliottWave& Wave);
  void SearchAbcRanges(double LastDate);
  void ResetBandLines();
  void DrawBar(IChartCanvas& Canvas, int LeftX, int X, double Date, double LastWave1End);
  void DrawBand(IChartCanvas& Canvas, TBandLine& Line, double Value, bool AfterWave1, bool ShowAll, TColor Colour,
                int Weighting, int LeftX, int X, bool Wave5);
  double ScaleFactor() const;

  bool LongRange_ = false;
  std::string SettingsKey_;
  THiLitemode HiLiteMode_ = hmHiLite;
  TElliottWaveInputs Inputs_;
  TWaveMeasures Measures_;
  TCorrectiveSearch Corrective_;
  std::unique_ptr<TSeriesData> WaveData_;
  std::unique_ptr<TElliottWave> WorkWave_;
  std::unique_ptr<TElliottWave> ElliottWave_;
  std::unique_ptr<TTimePriceProjection> Projection_;
  TWalkBackwardsList WalkBackwardsList_;
  TABCRangeList ABCRanges_;
  int TotalWavesFound_ = 0;
  bool ProjectionHit_ = false;
  mutable bool ScaleExtended_ = false;
  mutable bool Scrolling_ = false;
  bool AlwaysShowTarget_ = false;
  // Label pictures: waves 1-5, A, B, C, the alternative 3, 4, 5.
  mutable bool BitmapsLoaded_ = false;
  mutable std::array<QImage, 5> WaveBitmaps_;
  mutable std::array<QImage, 3> AbcBitmaps_;
  mutable std::array<QImage, 3> AltBitmaps_;
  mutable std::vector<std::unique_ptr<TEWPointStyle>> PointStyles_;
  std::array<TBandLine, 3> Bands_;  // waves 3, 4, 5
  // The retracement percentages of the bars drawn, written after everything
  // else of the HiLite so that no label or projection mark covers them.
  struct TPercentLabel {
    int X = 0, Y = 0;
    std::string Text;
  };
  std::vector<TPercentLabel> PercentLabels_;
  void DrawPercentLabels(IChartCanvas& Canvas);
};

}  // namespace mivo
