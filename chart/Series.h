#pragma once
// The series base: everything drawn against a price scale in a pane of a
// chart. A series owns its price scale, converts between prices and pixel
// rows (linear, logarithmic, inverted or through a shared scale), picks its
// scale's label and grid units, names itself for menus and titles, and
// stores its common settings through the object filer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartCanvas.h"
#include "chart/ChartTypes.h"
#include "base/Colors.h"
#include "base/Formatting.h"
#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"
#include "platform/Geometry.h"

namespace mivo {

class TObjectFilerObject;
class TCharter;
class TChartWindow;
class TSeries;

// ---------------------------------------------------------------------------
// Popup menus as plain data: the window layer shows them.

struct TChartMenuItem {
  std::string Caption;  // "-" for a separator
  std::string Hint;
  int ImageIndex = -1;
  bool Enabled = true;
  bool Visible = true;
  // The menu's default item (shown bold); a tag for the handler.
  bool Default = false;
  // A tick mark beside the caption.
  bool Checked = false;
  int Tag = 0;
  std::function<void()> OnClick;
  std::vector<TChartMenuItem> SubItems;
};

struct TChartMenu {
  std::vector<TChartMenuItem> Items;
  TChartMenuItem* Find(const std::string& Caption);
  // Appends an item ("-" for a separator) and answers it.
  TChartMenuItem& Add(const std::string& Caption, const std::string& Hint, int ImageIndex,
                      std::function<void()> OnClick);
};

// Shows a menu at a screen point (installed by the window layer; without one
// nothing is shown).
using TChartMenuPopupHandler = std::function<void(TChartMenu&, TPoint)>;
void SetChartMenuPopupHandler(TChartMenuPopupHandler Handler);
void PopupChartMenuAt(TChartMenu& Menu, TPoint ScreenPoint);

// Plain text for the clipboard (installed by the window layer).
using TChartClipboardTextHandler = std::function<void(const std::string&)>;
void SetChartClipboardTextHandler(TChartClipboardTextHandler Handler);
void CopyTextToChartClipboard(const std::string& Text);

// Binary data for the clipboard under a registered format name (installed
// by the window layer).
using TChartClipboardDataHandler = std::function<void(const std::string& Format, const std::string& Bytes)>;
void SetChartClipboardDataHandler(TChartClipboardDataHandler Handler);
void CopyDataToChartClipboard(const std::string& Format, const std::string& Bytes);

// Help topics (installed by the window layer).
void SetChartHelpHandler(std::function<void(int)> Handler);
void ShowChartHelp(int HelpContext);

// ---------------------------------------------------------------------------

// Non-owning list of series.
class TSeriesList {
public:
  int Add(TSeries* Series);
  TSeries* GetItem(int Index) const;  // nullptr out of range
  int IndexOf(const TSeries* Series) const;
  bool Remove(TSeries* Series);
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear() { Items_.clear(); }
  const std::vector<TSeries*>& Items() const { return Items_; }

private:
  std::vector<TSeries*> Items_;
};

class TPriceScale {
public:
  TPriceScale() = default;
  virtual ~TPriceScale() = default;
  TPriceScale(const TPriceScale&) = delete;
  TPriceScale& operator=(const TPriceScale&) = delete;

  // Every field but the scale series and the include prices.
  virtual void Assign(const TPriceScale& Source);
  // Each key defaults to the current value.
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void SaveToFiler(TObjectFilerObject& Object) const;

  void SetMinimum(double Value);
  void SetMaximum(double Value);
  double Bottom() const { return Bottom_; }
  double Top() const { return Top_; }
  double Range() const { return Range_; }
  // The number format the label unit implies ("0", "0.0", "0.00", ...).
  std::string AutoFormatString() const;

  bool AutoBottom = true;
  bool AutoTop = true;
  bool AutoMinimumUnit = true;
  double MinimumUnit = 0;
  bool AutoMaximumUnit = true;
  double MaximumUnit = 0;
  bool UseSeriesColor = false;
  std::uint8_t Location = 2;  // 0 none, 1 left, 2 right, 3 both
  TColor Color = 0;
  TScaleDisplayFormat DisplayFormat = dfFloat;
  std::string DisplayFormatString = "0.000#";
  TSeries* ScaleSeries = nullptr;
  TColor DefaultColor = 0;
  double IncludeHigh = 0;
  bool IncludeHighSet = false;
  double IncludeLow = 0;
  bool IncludeLowSet = false;

private:
  double Range_ = 0;
  double Bottom_ = 0;
  double Top_ = 0;
};

// Answers for a series read from a chart document.
using TSeriesDataSourceEvent =
    std::function<TSeriesData*(TCharter*, TSeries*, const std::string&, const std::string&, std::int32_t)>;

// The column of a price field of the data: 0 Open, 1 High, 2 Low, any
// other Close; column 0 when the data has no such field.
int PriceColumn(const TSeriesData& Data, int Field);
// The least-squares line through values taken at 0, 1, 2, ...: its value at
// the first and one past the last (both the last value for fewer than two).
void RegressionEnds(const double* Values, std::size_t Count, double& First, double& Last);
// The sample standard deviation of the values; 0 for fewer than two and
// when every value shows as the same text.
double StandardDeviation(const double* Values, std::size_t Count);

class TSeries : public TSimpleSubject {
public:
  TSeries();
  ~TSeries() override;

  // --- virtual operations
  virtual void BuildPopupMenu(TChartMenu& Menu);
  virtual void UpdateScaleUnits();
  virtual int PriceToYLinear(double Value, double Top, double Bottom) const;
  virtual int PriceToYLinearOnScale(double Value) const;
  virtual int PriceToYLog(double Value, double Top, double Bottom) const;
  virtual int PriceToYLogOnScale(double Value) const;
  virtual bool IsTimeBased() const { return true; }
  virtual TSeriesData* GetSeriesData() const { return SeriesData_; }
  virtual std::string GetCompressionText() const;
  virtual TSeriesData* GetDisplayData() const { return SeriesData_; }
  virtual std::string GetDisplayName() const;
  virtual int GetHelpContext() const { return HelpContext; }
  virtual const std::vector<std::string>& GetParameterStrings() const { return ParameterStrings; }
  virtual TSeries* GetScaleSeries() const { return PriceScale_->ScaleSeries; }
  virtual TDateTime GetStartDateExtent() const { return 0; }
  virtual TDateTime GetEndDateExtent() const { return 0; }
  virtual TChartWindow* GetChartWindow() const { return Pane_; }
  virtual std::string GetShortName() const { return GetTypeName(); }
  virtual std::string GetTypeName() const = 0;
  virtual std::string GetTitle() const;
  virtual double YToPriceLinear(int Y) const;
  virtual double YToPriceLog(int Y) const;
  // The property dialog; true when accepted. Without an installed dialog
  // nothing is shown and the answer is false.
  virtual bool ExecutePropertiesDialog();
  virtual void Copy();
  virtual void Cut();
  virtual void Delete();
  virtual void ShowHelp();
  virtual void Properties();
  virtual void SetSeriesData(TSeriesData* Data);
  virtual void SetDisplayName(const std::string& Text) { DisplayName = Text; }
  virtual void SetCurrentDate(TDateTime Date) { CurrentDate = Date; }
  virtual void SetInverted(bool Value) { Inverted = Value; }
  virtual void SetLogarithmic(bool Value) { Logarithmic = Value; }
  // Takes Series's price scale; a link that would make a chain of links come
  // back to this series is refused (the series keeps what it had).
  virtual void SetScaleSeries(TSeries* Series);
  // Whether taking Series's price scale would close such a loop.
  bool ScaleLinkLoops(const TSeries* Series) const;
  virtual void SetScaleOption(int Value) { ScaleOption_ = Value; }
  virtual void ApplyParameterStrings() {}
  virtual void SetChartWindow(TChartWindow* Pane) { Pane_ = Pane; }
  virtual void SetPriceScale(TPriceScale* Scale);
  virtual void AssignFrom(const TSeries& Source);
  virtual void BaseSeriesChanged(TSeries* /*Series*/) {}
  virtual void GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const;
  virtual int PriceToY(double Value) const;
  virtual int PriceToYInRange(double Value, double Top, double Bottom) const;
  virtual void CopyValuesToClipboard();
  virtual void DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) = 0;
  virtual double YToPrice(int Y) const;
  virtual int GetYAtDate(TDateTime Date) const = 0;
  virtual bool HitTest(int X, int Y) = 0;
  virtual void DrawBarAt(int /*X*/, TDateTime /*Date*/) {}
  // What drawing the series decides that the chart reads back (the dates and
  // prices its scale spans), worked out when the picture is rendered: the
  // picture itself may be painted later, where it is shown.
  virtual void PrepareToDraw() {}
  virtual void LoadFromFiler(TCharter* Chart, const TObjectFilerObject& Object);
  virtual void CalculatePriceScale(TDateTime From, TDateTime To);
  virtual void SaveToFiler(TObjectFilerObject& Object, bool AsTemplate) const;
  virtual bool SetCompression(TDataCompression Compression, int Periods);
  virtual bool EditProperties();
  virtual void UpdatePopupMenu(TPoint ScreenPoint);

  // The highlighters attached to a main series (nullptr for other kinds; not owned).
  virtual TSeriesList* AttachedHiLites() { return nullptr; }

  // --- non-virtual operations
  bool HasDisplayName() const { return !DisplayName.empty(); }
  bool AllowsCompression(TDataCompression Compression) const;
  double PricePerPixel() const;
  void GetRegressionEnds(int Field, TDateTime From, TDateTime To, double& First, double& Last) const;
  double GetStandardDeviation(int Field, TDateTime From, TDateTime To) const;
  double SelectLabelUnit(double Range, int Capacity) const;
  double EstimateLabelUnit(double Range, int Capacity) const;
  // The text CopyValuesToClipboard puts on the clipboard.
  std::string ValuesAsText() const;
  // The identity sent with the removal request: the object's address in decimal.
  std::string IdentityText() const;
  // The chart the series' pane belongs to, nullptr without one.
  TCharter* Chart() const;

  TPriceScale* PriceScale() const { return PriceScale_; }
  TSeriesList& ScaleSharers() { return ScaleSharers_; }
  const TSeriesList& ScaleSharers() const { return ScaleSharers_; }
  // The copy of the attached data at the finest period of its class, made
  // when first asked for: few kinds read it, and a copy for every series and
  // study on every chart cost more memory than the chart's prices.
  TSeriesData* BaseData() const;
  // Built on first use, when the kind's own BuildPopupMenu can run.
  TChartMenu& PopupMenu();
  int ScaleOption() const { return ScaleOption_; }
  bool ShowSignals() const { return ShowSignals_; }
  virtual void SetShowSignals(bool Value) { ShowSignals_ = Value; }

  bool ShowTitleInName = true;
  IChartCanvas* Canvas = nullptr;
  TColor DefaultColor = clBlack;
  std::string Exchange;
  TColor Color = clBlack;
  TDataCompression Compression = dcTick;
  int CompressionPeriods = 0;
  std::string DisplayName;
  bool Inverted = false;
  bool Logarithmic = false;
  std::int32_t Occurrence = 0;
  std::function<void(TSeries*)> OnPropertiesChanged;
  std::function<void(TSeries*)> OnDefaultsChanged;
  std::function<void(TCharter*)> OnAfterDraw;
  std::string Symbol;
  TDateTime CurrentDate = 0;
  int HelpContext = 7210;
  bool ShowLabel = true;
  std::vector<std::string> ParameterStrings;
  std::vector<TDataCompression> AllowedCompressions;
  bool Selected = false;

protected:
  // The pane's drawing height and top, or false without a pane.
  bool PaneGeometry(int& Height, int& Top) const;

private:
  TPriceScale* PriceScale_;
  std::unique_ptr<TPriceScale> OwnScale_;
  TSeriesList ScaleSharers_;
  TChartMenu PopupMenu_;
  bool PopupBuilt_ = false;
  TSeriesData* SeriesData_ = nullptr;
  mutable std::unique_ptr<TSeriesData> BaseData_;
  TChartWindow* Pane_ = nullptr;
  int ScaleOption_ = 0;
  bool ShowSignals_ = false;
};

// What a chart asks of a pattern highlighter beside the series operations.
class IChartHiLite {
public:
  virtual ~IChartHiLite() = default;
  virtual void SetHiLiteChart(TCharter* Chart) = 0;
  virtual void SetActive(bool Value) = 0;
  virtual void SetMode(bool StepThrough) = 0;
  virtual void SetEvaluationDate(TDateTime Date) = 0;
  virtual void Recalculate() = 0;
  // May replace the colour a main series draws the bar of the date in.
  virtual void GetBarColour(TColor& /*Colour*/, TDateTime /*Date*/) const {}
  // Its events show as balloon hints.
  virtual bool BalloonHintsOn() const { return false; }
  virtual bool HasDataWindowValues() const { return false; }
};

// What a chart asks of an indicator after copying it.
class IChartIndicator {
public:
  virtual ~IChartIndicator() = default;
  virtual void Recalculate() = 0;
};

// The menu image indices of the chart engine's menu bitmaps (-1: no image).
enum TChartMenuImage {
  cmiCopy, cmiCut, cmiPaste, cmiDelete, cmiProperties, cmiSaveAsGIF, cmiHelp, cmiLock, cmiUnlock,
  cmiIncreaseSpacing, cmiDecreaseSpacing, cmiPrint, cmiPrintPreview, cmiResetScale, cmiDownloadData,
  cmiCrosshair, cmiTradeBuy, cmiTradeSell
};
inline constexpr int kChartMenuImageCount = 18;
// Names of the bitmap resources behind the menu images, in image order.
extern const char* const ChartMenuBitmapNames[kChartMenuImageCount];
int ChartMenuImageIndex(TChartMenuImage Image);
// Set by the window layer once it has loaded the bitmaps.
void SetChartMenuImageIndex(TChartMenuImage Image, int Index);

// The security a series shows, as a symbol record (symbol, exchange and
// occurrence; the rest empty).
TSymbolRec SecurityOf(const TSeries& Series);

}  // namespace mivo
