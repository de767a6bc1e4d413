#pragma once
// The pattern-highlighter base: a series that marks bars of the main series
// that match a pattern, with colour and value parameters, a per-day array
// of calculated colours, and the lists a main series and a palette keep.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartInformation.h"
#include "chart/MIVOCharter.h"
#include "chart/Series.h"
#include "chart/SignificantEventClasses.h"

namespace mivo {

class TExtRegistry;

struct THiLiteParameter {
  std::string Name;
  std::uint8_t DataType = 0;  // 1 colour, 0 value
  double DefaultValue = 0;
  double Value = 0;
  bool operator==(const THiLiteParameter&) const = default;
};

// One calculated day: the bar colour and whether the pattern matched there.
struct THiLiteCalculatedValue {
  TColor Color = clNone;
  bool Matched = false;
};

// What the highlighter is evaluated for: a chart (0), the scanner (1) or the
// back-tester (2). A chart's step-through of dates sets 1 and back 0.
enum THiLitemode : std::uint8_t { hmHiLite = 0, hmScanner = 1, hmBackTest = 2 };

// Title, text lines and date of an event a highlighter reports at a bar.
using THiLiteEventHandler = std::function<void(TSeries*, const std::string&, const std::string&, TDateTime)>;

class THiLite : public TSeries, public IChartHiLite, public IDataWindowSource {
public:
  THiLite();
  ~THiLite() override;

  // Base definitions; kinds call it and then add their own.
  virtual void InitialiseHiLite();
  // A new highlighter of the same kind, empty (kinds override).
  virtual std::unique_ptr<THiLite> CreateInstance() const = 0;
  // Same kind with this one's parameters and switches; owned by the caller.
  std::unique_ptr<THiLite> Clone() const;
  virtual void AssignFrom(const THiLite& Source);
  void AssignFrom(const TSeries& Source) override;
  virtual void ApplyColours();
  // Reads the parameters and switches from the kind's key, each falling back
  // to its built-in default.
  virtual void LoadDefaultSettings();
  void LoadDefaultSettingsFrom(TExtRegistry& Registry);
  std::string RegistryKey() const;
  bool ExecutePropertiesDialog() override;

  // --- IChartHiLite
  void SetHiLiteChart(TCharter* Chart) override { HiLiteChart_ = Chart; }
  void SetActive(bool Value) override { Active_ = Value; }
  void SetMode(bool StepThrough) override {
    StepThroughMode_ = StepThrough;
    Mode_ = StepThrough ? hmScanner : hmHiLite;
  }
  void SetMode(THiLitemode Mode) {
    Mode_ = Mode;
    StepThroughMode_ = Mode != hmHiLite;
  }
  void SetEvaluationDate(TDateTime Date) override {
    EvaluationDate_ = Date;
    EvaluationDateSet_ = true;
  }
  void Recalculate() override {}

  virtual void SetExtraMenuVisible(TChartMenu* Menu) { ExtraMenuVisible_ = Menu != nullptr; }
  virtual std::string GetDataWindowText(int Day) const;
  bool HasDataWindowValues() const override { return false; }
  bool BalloonHintsOn() const override { return BalloonHints; }
  // The day's data-window text as name and value pairs, those without a value left out.
  std::vector<std::pair<std::string, double>> DataWindowValues(TDateTime Day) const override;
  virtual void ClearEvents() {}
  // Kinds that mark events add their lists to the chart's company-event lists.
  virtual void AddEventLists(TEventItemListList& /*Lists*/) {}
  // Reports an event at a bar through the chart's event routine (Price: where on the bar).
  void ShowHiLiteEventInfo(const std::string& Title, const std::string& Text, double Price, TDateTime Date);

  // Replaces the colour with the highlighter's for that bar when bar colours
  // change, the bar is calculated and the pattern matched there.
  void GetBarColour(TColor& Colour, TDateTime Date) const override;

  // Parameters.
  THiLiteParameter& AddColorParameter(const std::string& Name, TColor Default);
  THiLiteParameter& AddValueParameter(const std::string& Name, double Default);
  THiLiteParameter* FindParameter(const std::string& Name);
  std::vector<THiLiteParameter>& ColorParameters() { return ColorParameters_; }
  std::vector<THiLiteParameter>& ValueParameters() { return ValueParameters_; }
  const std::vector<THiLiteParameter>& ColorParameters() const { return ColorParameters_; }
  const std::vector<THiLiteParameter>& ValueParameters() const { return ValueParameters_; }

  // The calculated days.
  void SetCalculatedRange(int FirstDay, int LastDay);
  int FirstCalculatedDay() const { return FirstDay_; }
  int LastCalculatedDay() const { return LastDay_; }
  THiLiteCalculatedValue GetCalculatedValue(int Day) const;
  void SetCalculatedValue(int Day, TColor Colour, bool Matched);
  // Days outside the calculated range are ignored.
  void SetDataWindowText(int Day, const std::string& Text);

  // The x position of a date on the chart, -1 without a pane or when the
  // date is not on the chart.
  int BarIndexAtDate(TDateTime Date) const;
  // Installs the step the chart runs once after all bars of this
  // highlighter were drawn (kept when one is installed already).
  void InstallAfterDraw(std::function<void(TCharter*)> Hook) {
    if (!OnAfterDraw) OnAfterDraw = std::move(Hook);
  }
  // The message shown when a chart's data is of a compression this kind
  // refuses (empty: none is shown).
  virtual std::string RefusedCompressionText() const { return ""; }
  // Shows that message through the message-box entry point, when there is one.
  void ExplainRefusedCompression() const;
  // The base keys ("ChangeBarColor", "DisplayBullet", "BulletStyle",
  // "BulletPosition", "ColorParameterList", "ParameterList") after the series keys.
  void SaveToFiler(TObjectFilerObject& Object, bool AsTemplate) const override;
  void LoadFromFiler(TCharter* Chart, const TObjectFilerObject& Object) override;

  // --- series defaults for kinds that draw only through bar colours
  void DrawRange(IChartCanvas& /*Canvas*/, int /*FirstIndex*/, int /*LastIndex*/) override {}
  int GetYAtDate(TDateTime /*Date*/) const override { return -1; }
  bool HitTest(int /*X*/, int /*Y*/) override { return false; }

  bool ChangeBarColor = true;
  bool DisplayBullet = true;
  int BulletPosition = 0;
  int BulletStyle = 0;
  bool BalloonHints = false;
  // Used while the highlighter is on no chart.
  THiLiteEventHandler OnHiLiteEvent;
  // Show the hourglass while the highlighter calculates; owners that run a
  // highlighter inside their own work switch it off.
  bool ShowBusyCursor = true;

  bool Active() const { return Active_; }
  bool StepThroughMode() const { return StepThroughMode_; }
  THiLitemode HiLiteMode() const { return Mode_; }
  // -1 until one is set.
  TDateTime EvaluationDate() const { return EvaluationDate_; }
  bool EvaluationDateSet() const { return EvaluationDateSet_; }
  TCharter* HiLiteChart() const { return HiLiteChart_; }

private:
  std::vector<THiLiteParameter> ColorParameters_;
  std::vector<THiLiteParameter> ValueParameters_;
  std::vector<THiLiteCalculatedValue> Calculated_;
  // Per day from FirstDay_, as the calculated values; sized when the first is set.
  std::vector<std::string> DataWindowTexts_;
  int FirstDay_ = 0;
  int LastDay_ = -1;
  TCharter* HiLiteChart_ = nullptr;
  bool Active_ = true;
  bool StepThroughMode_ = false;
  THiLitemode Mode_ = hmHiLite;
  TDateTime EvaluationDate_ = -1;
  bool EvaluationDateSet_ = false;
  bool ExtraMenuVisible_ = true;
};

// The highlighter property dialog, installed by the window layer; it edits
// the given copy and answers whether OK was pressed.
void SetHiLitePropertiesDialog(std::function<bool(THiLite& Copy, const std::string& RegistryKey)> Dialog);

// The highlighters attached to a main series (not owned).
class THiLiteList : public TSeriesList {
public:
  int Add(THiLite* HiLite) { return TSeriesList::Add(HiLite); }
  THiLite* GetItem(int Index) const { return dynamic_cast<THiLite*>(TSeriesList::GetItem(Index)); }
};

// A palette entry: a name, whether it is chosen, and the highlighter it owns.
struct THiLiteDetail {
  THiLiteDetail(std::string Name, bool Selected, std::unique_ptr<THiLite> HiLite);
  // Takes the highlighter out of any chart pane before freeing it.
  ~THiLiteDetail();
  THiLiteDetail(const THiLiteDetail&) = delete;
  THiLiteDetail& operator=(const THiLiteDetail&) = delete;

  std::string Name;
  bool Selected = false;
  std::unique_ptr<THiLite> HiLite;
};

class THiLiteDetailList {
public:
  int Add(std::unique_ptr<THiLiteDetail> Detail);
  int IndexOfName(const std::string& Name) const;  // ignoring case; -1 when none
  THiLiteDetail* GetItem(int Index) const;         // nullptr out of range
  THiLite* GetHiLite(const std::string& Name) const;
  bool IsSelected(const std::string& Name) const;
  int Count() const { return static_cast<int>(Items_.size()); }
  // Gives every active highlighter the data; one that does not allow the
  // data's compression leaves its pane and is deselected.
  void SetSeriesData(TSeriesData* Data);
  void SetCompression(TDataCompression Compression, int Periods);
  void ClearEvents();
  void Recalculate();

private:
  std::vector<std::unique_ptr<THiLiteDetail>> Items_;
};

}  // namespace mivo
