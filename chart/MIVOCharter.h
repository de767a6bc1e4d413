#pragma once
// The chart control's model: a stack of panes with their series, two date
// and two price axes, drawing tools and text items, the date array of bar
// slots through which every conversion between x and date goes, the visible
// range and scrolling. It runs on the main thread, takes no locks and knows
// nothing of windows: the widget that hosts it paints it and feeds it input.
//
// Ownership: the chart owns every series placed in its panes, every drawing
// tool and every text item. An object that asks to be removed (the removal
// notifications) or that the chart removes itself is taken out at once and
// freed only after the call that asked has returned: the frees are queued
// on the main-thread dispatcher and also happen in FreeRetired and when the
// chart is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartAxes.h"
#include "chart/ChartInformation.h"
#include "chart/ChartRegistries.h"
#include "chart/ChartTypes.h"
#include "chart/ChartWindow.h"
#include "chart/Crosshair.h"
#include "chart/DrawingTool.h"
#include "chart/Series.h"
#include "chart/TextItem.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SeriesData.h"

namespace mivo {

class TObjectFilerObject;
class TExtRegistry;

// The horizontal scroll bar as the chart keeps it; the widget mirrors it.
struct TChartScrollBar {
  bool Visible = true;
  bool Enabled = false;
  int Min = 0;
  int Max = 0;
  int Position = 0;
  int LargeChange = 20;
  int SmallChange = 1;
  int PageSize = 1;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 17;
};

class TCharter : public IObserver {
public:
  TCharter();
  ~TCharter() override;
  TCharter(const TCharter&) = delete;
  TCharter& operator=(const TCharter&) = delete;

  // --- virtual operations
  virtual void RebuildDateArray();
  virtual void BuildPopupMenu(TChartMenu& Menu);
  virtual void UpdateFirstVisibleIndex();
  virtual void UpdateScrollBar();
  virtual void ArrangePriceScaleSides();
  virtual void CopyrightFontChanged();
  virtual void DeleteSelection();
  virtual void DoAfterDblClick();
  // Paints the off-screen picture (the window layer does the drawing).
  virtual void RenderBuffer();
  virtual void ShowBuffer();
  virtual int VisibleBarCount() const;
  // The data bar and the data windows for the bar at a date.
  virtual void OutputDataValues(TDateTime Date);
  virtual void PositionScrollBar(int Height, int Width);
  virtual bool AddChartWindow();
  virtual bool BeginUpdate();
  virtual bool ChangeSeriesType(TSeries* Series, const std::string& Caption, bool AskParameters);
  virtual void ClearChart();
  virtual void ClearDrawingTools();
  virtual void ClearTextItems();
  virtual void DeleteDrawingTool(TDrawingTool* Tool);
  virtual void DeleteTextItem(TMIVOTextItem* Item);
  virtual void EndUpdate();
  virtual TColor NextFreeSeriesColor() const;
  virtual TDateTime XToDate(int X, bool Interpolate = false) const;
  virtual TDateTime XToDateExtended(int X) const;
  virtual int DateToX(TDateTime Date) const;
  virtual int DateToXExtended(TDateTime Date) const;
  virtual int IndexOfDate(TDateTime Date) const;
  virtual int IndexOnOrAfterDate(TDateTime Date) const;
  virtual void LoadDefaultSettings();
  virtual void ResetScales();
  virtual void SetCompression(TDataCompression Compression, int Periods);
  virtual void SetEndDate(TDateTime Date);
  virtual void SetDateRange(TDateTime StartDate, TDateTime EndDate);
  virtual void SetWeekendsAndGaps(bool Weekends, bool Gaps);
  virtual void SetChartSize(int Height, int Width);
  void Update(std::int32_t Kind, const std::string& Text) override;
  // The chart properties dialog (installed by the window layer); false without one.
  virtual bool ExecutePropertiesDialog();
  virtual void Assign(const TCharter& Source);
  // After the control was placed by its host's layout: the user's defaults,
  // read inside an update bracket.
  virtual void Loaded();
  // A highlighter reports an event at a bar (Price: where on the bar it lies).
  void ShowHiLiteEventInfo(TSeries* Sender, const std::string& Title, const std::string& Text, double Price,
                           TDateTime Date);

  // --- public operations
  void SetBaseSeries(TSeries* Series);
  TSeries* BaseSeries() const { return BaseSeries_; }
  void SetShowSignals(bool Value);
  bool ShowSignals() const { return ShowSignals_; }
  TChartWindowList& GetChartWindows() { return Panes_; }
  const TChartWindowList& GetChartWindows() const { return Panes_; }
  void SetModified(bool Value);
  bool Modified() const { return Modified_; }
  void SetRightDate(TDateTime Date);
  TDateTime RightDate() const { return RightDate_; }
  TDateTime GetFirstVisibleDate() const;
  void SetBarWidth(double Width);
  void SetRightMarginPixels(int Pixels);
  void SetOutputScale(double Scale);
  void SetScaleFonts(bool Value);
  bool ScaleFonts() const { return ScaleFonts_; }
  static constexpr int MaxBarSpacing() { return 200; }
  static constexpr int MinBarSpacing() { return -12; }
  void ChangeBarSpacingBy(int Step);
  void AddFutureDates(int Count);
  void SetStepThroughMode(bool On, TDateTime Date, bool Scroll);
  void StepThrough(int Days);
  void RecalculatePriceScales();
  void LayoutChartWindows();
  int PaneAreaHeight() const;
  void EnsureScalesOnVisibleAxes();
  void SetSlotHasData(bool Value, TDateTime Date);
  void BroadcastBaseSeriesChanged(TSeries* Series);
  // Chooses what the next presses place: "Text Tool" (text mode), "Option
  // Scanner Tool" (its cursor follows the mouse), a registered kind's caption
  // (its cursor), or "" (placing ends). A caption gives the control the focus.
  void SetCurrentDrawingTool(const std::string& Caption);
  // The option-scanner cursor's text for the point: "dd mmm yyyy, 0.00".
  void ShowOptionScannerCursor(int X, int Y);
  std::string OptionScannerCursorText;
  void BeginDrawingTool(TDrawingToolAgent* Agent);
  void SetTriggerMarker(std::uint8_t Kind, TDateTime Date);

  // --- ownership
  // Takes over a series that is not yet in a pane (a base series set before
  // it is placed); answers it.
  TSeries* AdoptSeries(std::unique_ptr<TSeries> Series);
  // Hands a series back to a caller who keeps it: out of its pane and no
  // longer owned or observed by the chart. nullptr when the chart does not own it.
  std::unique_ptr<TSeries> ExtractSeries(TSeries* Series);
  bool OwnsSeries(const TSeries* Series) const;
  // Adds a tool or a text item, observed and owned by the chart; answers it.
  TDrawingTool* AddDrawingTool(std::unique_ptr<TDrawingTool> Tool);
  TMIVOTextItem* AddTextItem(std::unique_ptr<TMIVOTextItem> Item);
  int DrawingToolCount() const { return static_cast<int>(Tools_.size()); }
  TDrawingTool* GetDrawingTool(int Index) const;
  int TextItemCount() const { return static_cast<int>(TextItems_.size()); }
  TMIVOTextItem* GetTextItem(int Index) const;
  // Frees what was removed; safe whenever no removed object is still running
  // one of its own operations (the queued frees call it).
  void FreeRetired();
  int RetiredCount() const { return static_cast<int>(Retired_.size()); }

  // --- date array and geometry
  const TDateArray& DateArray() const { return DateArray_; }
  const std::vector<bool>& HasData() const { return HasData_; }
  int RightIndex() const { return RightIndex_; }
  int FirstVisibleIndex() const { return FirstVisibleIndex_; }
  double BarWidth() const { return BarWidth_; }
  int BarWidthInt() const { return BarWidthInt_; }
  int BarSpacing() const { return BarSpacing_; }
  void SetBarSpacing(int Step);
  int RightMarginPixels() const { return RightMarginPixels_; }
  double RightMarginBars() const { return RightMarginBars_; }
  void SetRightMarginBars(double Bars);
  TDateTime StartDate() const { return StartDate_; }
  TDateTime FutureEndDate() const { return FutureEndDate_; }
  TDataCompression Compression() const { return Compression_; }
  int CompressionPeriods() const { return CompressionPeriods_; }
  double OutputScale() const { return OutputScale_; }
  bool UpdateLocked() const { return UpdateLocked_; }
  bool Enabled() const { return Enabled_; }
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  // Sets the size as the window's resize does: panes keep their proportions.
  void Resize(int Width, int Height);
  TChartScrollBar& ScrollBar() { return ScrollBar_; }
  const TChartScrollBar& ScrollBar() const { return ScrollBar_; }
  void ScrollBarScroll(int NewPosition);
  void SetScrollBarHeight(int Value);
  int CopyrightLineHeight() const { return CopyrightLineHeight_; }
  int PrintLeftOffset = 0;
  int PrintTopOffset = 0;

  // --- display properties (each setter redraws unless the update lock is on)
  bool DisplayGapsInData() const { return DisplayGapsInData_; }
  void SetDisplayGapsInData(bool Value);
  bool DisplayWeekends() const { return DisplayWeekends_; }
  void SetDisplayWeekends(bool Value);
  bool DisplayHolidays() const { return DisplayHolidays_; }
  void SetDisplayHolidays(bool Value);
  bool DisplaySeriesLabels() const { return DisplaySeriesLabels_; }
  void SetDisplaySeriesLabels(bool Value);
  bool DisplayBorder() const { return DisplayBorder_; }
  void SetDisplayBorder(bool Value);
  bool IncludeCopyright() const { return IncludeCopyright_; }
  void SetIncludeCopyright(bool Value);
  int WindowMarginTop() const { return WindowMarginTop_; }
  void SetWindowMarginTop(int Value);
  int WindowMarginBottom() const { return WindowMarginBottom_; }
  void SetWindowMarginBottom(int Value);
  bool GradientFill() const { return GradientFill_; }
  void SetGradientFill(bool Value);
  TColor GradientStartColor() const { return GradientStartColor_; }
  void SetGradientStartColor(TColor Value);
  TColor GradientEndColor() const { return GradientEndColor_; }
  void SetGradientEndColor(TColor Value);
  TGradientDirection GradientDirection() const { return GradientDirection_; }
  void SetGradientDirection(TGradientDirection Value);
  TColor Color() const { return Color_; }
  void SetColor(TColor Value);
  const TChartFontPropertiesRecord& Font() const { return Font_; }
  void SetFont(const TChartFontPropertiesRecord& Font);
  bool ParentFont = false;
  const TChartFontPropertiesRecord& CopyrightFont() const { return CopyrightFont_; }
  void SetCopyrightFont(const TChartFontPropertiesRecord& Font);
  bool CopyrightParentFont() const { return CopyrightParentFont_; }
  void SetCopyrightParentFont(bool Value);
  int ScrollBarLeftOffset() const { return ScrollBarLeftOffset_; }
  void SetScrollBarLeftOffset(int Value);
  int ScrollBarWidthSubtraction() const { return ScrollBarWidthSubtraction_; }
  void SetScrollBarWidthSubtraction(int Value);
  bool StepThroughMode() const { return StepThroughMode_; }
  TDateTime StepThroughDate() const { return StepThroughDate_; }
  void SetStepThroughDate(TDateTime Date);
  TDateTime StepThroughMinDate = 0;
  TDateTime StepThroughMaxDate = 0;

  bool AllowUserModification = true;
  bool AllowMoveDrawingTools = true;
  bool AllowSizeWindows = false;
  bool ShowExtraToolCommand = false;
  bool Locked = true;
  bool ZoomMode = false;
  bool PaintingEnabled = true;
  bool PromptToSaveOnModify = true;
  bool DisplayTimePriceOfCursor = false;
  bool DrawGridInRightMargin = false;
  bool IncludeURL = false;
  bool Printing = false;
  bool PlacingPriceTarget = false;
  bool PriceTargetRemoved = false;
  std::string CopyrightString;
  std::string URLString;
  std::string CopyrightPrintString;
  std::string CurrentToolCaption;
  TDateTime TriggerDate = 0;
  std::uint8_t TriggerKind = 0;
  TChartPropertiesRecord Defaults = DefaultChartProperties;
  int MinimumDrawingWidth = 80;
  int MinimumDrawingHeight = 50;

  TDateAxis& TopDateAxis() { return *TopDateAxis_; }
  TDateAxis& BottomDateAxis() { return *BottomDateAxis_; }
  TPriceAxis& LeftPriceAxis() { return *LeftPriceAxis_; }
  TPriceAxis& RightPriceAxis() { return *RightPriceAxis_; }
  const TDateAxis& TopDateAxis() const { return *TopDateAxis_; }
  const TDateAxis& BottomDateAxis() const { return *BottomDateAxis_; }
  const TPriceAxis& LeftPriceAxis() const { return *LeftPriceAxis_; }
  const TPriceAxis& RightPriceAxis() const { return *RightPriceAxis_; }
  TChartMenu& PopupMenu() { return PopupMenu_; }

  // The placing state kept for the tool placement code.
  TDrawingToolAgent* PlacingAgent = nullptr;
  TDrawingTool* CurrentTool = nullptr;
  std::uint8_t PlacementStep = 0;
  bool PlacementInProgress = false;

  // --- events
  std::function<void(TCharter*)> OnCancelDrawingTool;
  std::function<void(TDrawingTool*)> OnDeleteDrawingTool;
  std::function<void(TDrawingTool*)> OnDeselectDrawingTool;
  std::function<void(void*)> OnEndDrawingTool;
  std::function<void(TCharter*)> OnSettingsChanged;
  std::function<void(TCharter*, int&)> OnResetScales;
  std::function<void(TCharter*, bool)> OnChartModified;
  std::function<void(TCharter*)> OnSeriesDeleted;
  std::function<void(TCharter*)> OnDataChanged;
  std::function<void(TCharter*)> OnSeriesTypeChanged;
  std::function<void(TCharter*, const std::string&, const std::string&)> OnSeriesTypeChanging;
  std::function<void(TCharter*)> OnAfterDblClick;
  TSeriesDataSourceEvent OnGetSeriesDataSource;
  std::function<TSeries*(TCharter*, const std::string&)> OnGetSeries;
  std::function<void(TCharter*)> OnStepThroughDateChanged;
  std::function<void(TSeries*, const std::string&, const std::string&, TDateTime)> OnHiLiteEvent;
  // Given to every series placed in a pane that has no defaults-changed handler of its own.
  std::function<void(TSeries*)> OnSeriesDefaultsChanged;

  // --- painting
  // The picture the chart renders and shows (not owned; the window layer
  // installs it). Without one RenderBuffer only counts.
  void SetChartBuffer(IChartBuffer* Buffer) {
    if (Buffer_ && Buffer_ != Buffer) Buffer_->DropPicture();
    Buffer_ = Buffer;
  }
  IChartBuffer* ChartBuffer() const { return Buffer_; }
  // Draws the whole chart on any canvas: the buffer, a printer page, a picture.
  virtual void DrawChart(IChartCanvas& Canvas);
  // Date grid of specific periods between two x.
  void DrawPeriodGrid(IChartCanvas& Canvas, int X1, int X2, int Top, int Bottom);
  // Moves the crosshair and its axis labels on the buffer.
  void DrawCrosshair(std::uint32_t Shift, int X, int Y);
  // Takes the crosshair lines and labels off the buffer (before other
  // drawing onto it, such as the bar highlight); the next DrawCrosshair
  // draws them afresh.
  void EraseCrosshair();
  // Moves the current-bar highlight of every series; true when the bar changed.
  bool HighlightCurrentBar(int X);
  void MoveCrosshairToDate(TDateTime Date);
  void SetCrosshairVisible(bool Value);
  bool CrosshairVisible() const { return CrosshairVisible_; }
  TPoint CrosshairPoint() const { return CrosshairPoint_; }
  TCrosshair& Crosshair() { return Crosshair_; }
  TAxisCrosshairBitmap& AxisCrosshairLabel(TAxisPosition Axis) { return *AxisLabels_[Axis]; }
  TDateTime HighlightedDate() const { return HighlightDate_; }
  // The plot's right edge in the drawing under way (series place their
  // slots from it), and the x of a slot in that drawing.
  int PaintRight() const { return PaintRight_; }
  int SlotX(int Index) const;
  // Walks the visible slots right to left as painting does (one slot beyond
  // the left edge, slots without data skipped but still advancing x) and
  // hands each drawn slot to Visit(previous x, x, previous date, date).
  void ForEachPaintSlot(int FirstIndex, int LastIndex,
                        const std::function<void(int, int, TDateTime, TDateTime)>& Visit) const;

  // How often the picture was rendered and shown (a redraw renders once).
  int RenderCount() const { return RenderCount_; }
  int LayoutCount() const { return LayoutCount_; }

  // Reads the defaults from an open chart settings key (LoadDefaultSettings
  // opens the key and calls this).
  void LoadDefaultSettingsFrom(TExtRegistry& Registry);


  // --- persistence: the "Chart" object of a document
  void SaveToFiler(TObjectFilerObject& Object, bool AsTemplate);
  void LoadFromFiler(TObjectFilerObject& Object);

  // --- mouse and keyboard (the widget feeds its events in; see ChartInteraction.cpp)
  enum THitKind { hkPriceAxis = 0, hkDateAxis = 1, hkSeries = 2, hkDrawingTool = 3, hkTextItem = 4, hkChart = 5 };
  enum TChartMouseButton { mbLeftButton, mbRightButton, mbMiddleButton };
  enum TChartCursor { ccDefault, ccHandPoint, ccVSplit, ccNo, ccText, ccTool, ccOptionScanner };
  static constexpr std::uint32_t kShiftKey = 1, kCtrlKey = 2, kAltKey = 4;
  // Key codes as the widget passes them.
  enum TChartKey {
    ckEscape = 27, ckEnd = 35, ckHome = 36, ckLeft = 37, ckUp = 38, ckRight = 39, ckDown = 40,
    ckDelete = 46, ckC = 67, ckX = 88, ckApps = 93, ckF3 = 114, ckF4, ckF5, ckF6, ckF7, ckF8
  };
  void* HitTest(int X, int Y, int& Kind);
  TSeries* HitTestSeriesLabel(int X, int Y);
  void MouseDown(TChartMouseButton Button, std::uint32_t Shift, int X, int Y, bool DoubleClick = false);
  void MouseMove(std::uint32_t Shift, int X, int Y);
  void MouseUp(TChartMouseButton Button, std::uint32_t Shift, int X, int Y);
  void KeyDown(int Key, std::uint32_t Shift);
  bool DoMouseWheelDown();
  bool DoMouseWheelUp();
  void DragChart(std::uint32_t Shift, int X, int Y);
  void DragBarSpacing(std::uint32_t Shift, int X, int Y);
  void DragPriceScale(std::uint32_t Shift, int X, int Y);
  void DragDrawingTool(std::uint32_t Shift, int X, int Y);
  void DragTextItem(std::uint32_t Shift, int X, int Y);
  void DragPaneBorder(std::uint32_t Shift, int X, int Y);
  void DragZoomRectangle(std::uint32_t Shift, int X, int Y);
  void EndZoomRectangle();
  void CancelPlacement();
  // Copies the selected series (values as text), tools and text items; with
  // nothing selected the picture through OnCopyPicture. True when a
  // selection was copied.
  bool CopySelection();
  std::function<void(TCharter*)> OnCopyPicture;
  void DeselectAll();
  void ShowPopupMenuFor(void* Object, int Kind, int X, int Y);
  void EditPropertiesOf(void* Object, int Kind);
  // The property dialogs of axes and text items (installed by the window layer); true on OK.
  std::function<bool(void* Object, int Kind)> OnEditObjectProperties;
  void IncreaseBarSpacingCommand();
  void DecreaseBarSpacingCommand();
  void ToggleLock();
  // Fills the chart's own popup menu as it is to open now.
  void UpdateChartMenu();
  // The host reports whether its clipboard holds something to paste.
  std::function<bool()> OnCanPaste;
  std::function<void(int)> OnHelp;
  std::function<void(TCharter*)> OnSaveAsGIF, OnPrint;
  std::function<void(TCharter*, const std::string&, const std::string&, int, TDataCompression)> OnRequestDefaultData,
      OnRequestCustomData;
  std::function<std::string(bool)> OnGetDataRequestCaption;
  void RequestDefaultData();
  void RequestCustomData();
  // Set by a widget that draws the crosshair and the bar highlight itself.
  bool HostDrawsCrosshair = false;
  // Which drag is running (none when all are false).
  struct TDragState {
    bool Chart = false, DateAxis = false, PriceAxis = false, TextItem = false, Tool = false, Zoom = false,
         PaneBorder = false;
    bool Any() const { return Chart || DateAxis || PriceAxis || TextItem || Tool || Zoom || PaneBorder; }
  };
  const TDragState& Drag() const { return Drag_; }
  TChartCursor Cursor = ccDefault;
  // The pointer is held inside this rectangle while ClipActive (client coordinates).
  bool ClipActive = false;
  TRect ClipRect;
  TPoint ClampToClip(TPoint P) const;
  TPoint PopupPoint{0, 0};
  TPoint ZoomStart{0, 0}, ZoomEnd{0, 0};
  // How many redraw steps the last zoom applied (ten, or none).
  int LastZoomSteps = 0;
  bool FocusWanted = false;

  // --- tool placement, text items, pasting
  void ResumeDrawingTool();
  void EndDrawingTool(void* Sender);
  void SetTextToolMode(bool On);
  bool TextToolMode() const { return TextToolMode_; }
  void PasteCommand();
  void PasteDrawingTool(const std::string& Stream);
  void PasteText(const std::string& Text);
  TMIVOTextItem* EditingText = nullptr;
  // The widget shows an editor for the item at the point; EndTextEdit takes its text back.
  std::function<void(TMIVOTextItem*, int, int)> OnBeginTextEdit;
  void EndTextEdit(const std::string& Text);
  std::function<void(TDrawingTool*, const std::vector<std::string>&, double)> OnAfterDrawingToolCalc;
  std::function<void(TCharter*)> OnMoveDrawingTool;

  // --- host hooks for windows, clipboard and messages
  std::function<void(const std::string& Format, const std::string& Data)> OnSetClipboard;
  std::function<bool(std::string& Format, std::string& Data)> OnGetClipboard;
  std::function<void(int Dx, int Dy)> OnMovePointer;
  // The widget shows Cursor now / takes the keyboard focus (a tool was chosen).
  std::function<void()> OnCursorChanged, OnTakeFocus;
  std::function<void(TCharter*)> OnNextChart, OnPrevChart, OnToggleDataWindow;
  std::function<void(TCharter*, bool)> OnTradeRequest;
  std::function<void(TCharter*)> OnPrintPreview;
  // The host's wall-chart print; the menu offers it only when assigned.
  std::function<void(TCharter*)> OnPrintWallChart;
  // Popup of an object at a client point; the widget opens a menu.
  std::function<void(void*, int, TPoint)> OnShowPopup;

  // --- data values under the mouse
  void MouseOverData(int X);
  void OutputDataValuesAtX(int X);
  void ShowDataValuesAt(TDateTime Date);
  // The lines of the data windows for a date.
  std::vector<std::string> DataValueLines(TDateTime Date) const;
  std::vector<std::string> DataWindowLines;
  std::function<void(TCharter*, const std::vector<std::string>&)> OnOutputDataValues;
  std::function<void(void*, TDateTime)> OnMouseMoveOverDataBar;
  bool HasDataWindows = false;
  // An outside data bar showing the bar under the mouse (not owned).
  IChartDatabar* Databar = nullptr;
  void UpdateDatabar(TDateTime Date);
  // The first data window's font (names wider than 99 pixels in it take two spaces).
  TChartFontPropertiesRecord DataWindowFont;

  // --- HiLite event hints and the information frame
  struct TBalloon {
    bool Visible = false;
    int Duration = 0;
    std::string Title, Text;
    TPoint At{0, 0};
    int ShowCount = 0;
  } Balloon;
  // The balloon was shown or hidden; the window layer shows it on the screen.
  std::function<void(TCharter*)> OnBalloonChanged;
  // Empties and hides the balloon (the mouse left every series).
  void HideBalloon();
  // Where the mouse pointer is, for a balloon without a bar (client coordinates).
  TPoint MousePoint() const { return LastMouse_; }
  IChartInformationFrame* InformationFrame = nullptr;  // not owned
  void SetInformationFrameVisible(bool Value);
  bool InformationFrameVisible() const { return InformationFrameVisible_; }
  // The frame's pages changed: shown while any page is, hidden when none is.
  void InformationFrameTabsChanged();
  // Shown while a highlighter named on the frame shows values, hidden otherwise.
  void UpdateInformationFrameForHiLites();
  void InformationFrameRefresh();
  std::function<void(void*)> OnInformationFrameRefresh;
  // Never raised by the chart: handed to the frame when it is first placed.
  std::function<void(void*, const std::string&, const std::string&)> OnAmendOrder, OnCancelOrder;
  void PositionInformationFrame();
  // The frame was resized by its top edge: placed again and the panes laid out.
  void InformationFrameResized();
  // The company events the chart window fills (created on first use).
  TEventItemListList& CompanyEvents();

private:
  friend class TChartWindow;
  friend class TChartWindowList;

  void Redraw();
  void RedrawThroughBracket();
  // The whole picture on a canvas: background, chart and crosshair.
  void PaintPicture(IChartCanvas& Canvas);
  // The picture's area inside the scroll bar and the border.
  TRect PictureFrame() const;
  bool ShowsSeries() const;
  // Sizes the price axes to their labels and narrows Left / Right to the plot.
  void PlacePriceAxes(IChartCanvas& Canvas, int& Left, int& Right);
  // What a paint would lay out before drawing, without drawing.
  void LayOutPlot(IChartCanvas& Measure);
  double RightEdge() const;  // R of the conversions
  double LeftEdge() const;
  void AfterDisplayChange();
  void KeepRightSlotAfterRebuild();
  void RecalculateTools();
  void RetireSeries(TSeries* Series);
  void RetireSubject(std::unique_ptr<TSimpleSubject> Object);
  void ScheduleFreeRetired();
  void DetachSeriesFromChart(TSeries* Series);
  void RemoveSeriesByRequest(TSeries* Series, bool ShowRefusal);
  bool IsMainSeries(const TSeries* Series) const;
  void DeleteToolsOf(TSeries* Series, TChartWindow* Pane);
  void DeleteEmptyPane(TChartWindow* Pane);
  TDateTime FutureStep(TDateTime Date) const;
  void RecomputeCopyrightLineHeight();
  void ApplyBarWidthFromSpacing();

  std::unique_ptr<TDateAxis> TopDateAxis_;
  std::unique_ptr<TDateAxis> BottomDateAxis_;
  std::unique_ptr<TPriceAxis> LeftPriceAxis_;
  std::unique_ptr<TPriceAxis> RightPriceAxis_;
  TChartWindowList Panes_;
  std::vector<std::unique_ptr<TSeries>> OwnedSeries_;
  std::vector<std::unique_ptr<TDrawingTool>> Tools_;
  std::vector<std::unique_ptr<TMIVOTextItem>> TextItems_;
  std::vector<std::unique_ptr<TSimpleSubject>> Retired_;
  // Lets queued frees find out whether the chart still exists.
  std::shared_ptr<TCharter*> Self_;
  bool FreeScheduled_ = false;

  TSeries* BaseSeries_ = nullptr;
  TSeriesData* ObservedData_ = nullptr;
  TDataCompression Compression_ = dcDaily;
  int CompressionPeriods_ = 1;
  bool ShowSignals_ = false;
  bool Modified_ = false;
  bool UpdateLocked_ = false;
  bool Enabled_ = false;
  TDateArray DateArray_;
  std::vector<bool> HasData_;
  int RightIndex_ = -1;
  int FirstVisibleIndex_ = -1;
  TDateTime RightDate_ = 0;
  int BarSpacing_ = 1;
  double BarWidth_ = 4;
  int BarWidthInt_ = 4;
  int RightMarginPixels_ = 10;
  double RightMarginBars_ = 2.5;
  TDateTime StartDate_ = 0;
  TDateTime FutureEndDate_ = 0;
  double OutputScale_ = 1;
  bool ScaleFonts_ = false;
  int Width_ = 0;
  int Height_ = 0;
  TChartScrollBar ScrollBar_;
  int CopyrightLineHeight_ = 0;
  bool DisplayGapsInData_ = false;
  bool DisplayWeekends_ = false;
  bool DisplayHolidays_ = false;
  bool DisplaySeriesLabels_ = true;
  bool DisplayBorder_ = true;
  bool IncludeCopyright_ = false;
  int WindowMarginTop_ = 30;
  int WindowMarginBottom_ = 2;
  bool GradientFill_ = false;
  TColor GradientStartColor_ = 0;
  TColor GradientEndColor_ = 0;
  TGradientDirection GradientDirection_ = gdTopToBottom;
  TColor Color_ = clWhite;
  TChartFontPropertiesRecord Font_;
  TChartFontPropertiesRecord CopyrightFont_;
  bool CopyrightParentFont_ = true;
  int ScrollBarLeftOffset_ = 0;
  int ScrollBarWidthSubtraction_ = 0;
  bool StepThroughMode_ = false;
  TDateTime StepThroughDate_ = 0;
  TChartMenu PopupMenu_;
  IChartBuffer* Buffer_ = nullptr;
  TCrosshair Crosshair_;
  std::unique_ptr<TAxisCrosshairBitmap> AxisLabels_[4];
  bool CrosshairVisible_ = false;
  TPoint CrosshairPoint_{-1, -1};
  TDateTime HighlightDate_ = 0;
  int HighlightX_ = 0;
  int PaintRight_ = 0;
  bool TriggerScrolled_ = false;
  TRect Backdrop_;  // the area the background was drawn into, for the labels' own background
  void DrawSeriesLabels(IChartCanvas& Canvas, TChartWindow* Pane, int Left, int Right);
  void DrawLabelBackground(IChartCanvas& Canvas, const TRect& Area, const TRect& PaneClip);
  void DrawGradient(IChartCanvas& Canvas);
  void DrawTriggerMarker(IChartCanvas& Canvas);
  // Interaction state.
  TDragState Drag_;
  TPoint LastMouse_{0, 0};
  TChartWindow* DragPane_ = nullptr;
  int MovedHandle_ = 0;
  TMIVOTextItem* MovedText_ = nullptr;
  double MovedPrices_[3] = {0, 0, 0};
  TChartWindow* ZoomPane_ = nullptr;
  TPoint BorderStart_{0, 0};
  TChartWindow* UpperPane_ = nullptr;
  TChartWindow* LowerPane_ = nullptr;
  int UpperHeight_ = 0, UpperBottom_ = 0, LowerHeight_ = 0, LowerTop_ = 0;
  bool TextToolMode_ = false;
  bool InformationFrameVisible_ = false;
  bool InformationFrameSetUp_ = false;
  std::shared_ptr<TEventItemListList> CompanyEvents_;
  bool PlaceToolAt(int X, int Y);
  void FollowMouseWithTool(int X, int Y);
  void SelectOnly(TSeries* S, TDrawingTool* T, TMIVOTextItem* I);
  TChartWindow* PaneAtY(int Y) const;
  int RenderCount_ = 0;
  int LayoutCount_ = 0;
};

// Begins a chart update and ends it on every path, only when it began it.
class TChartUpdate {
public:
  explicit TChartUpdate(TCharter& Chart) : Chart_(Chart), Began_(Chart.BeginUpdate()) {}
  ~TChartUpdate() {
    if (Began_) Chart_.EndUpdate();
  }
  TChartUpdate(const TChartUpdate&) = delete;
  TChartUpdate& operator=(const TChartUpdate&) = delete;

private:
  TCharter& Chart_;
  bool Began_;
};

// A data-window value in the display format of a series' price scale.
std::string DataWindowValueText(const TPriceScale& Scale, double Value);
// A series label as drawn: the menu form "&&" of a name shows one "&".
std::string ChartLabelText(const std::string& Text);

// The chart properties dialog, installed by the window layer: fills itself
// from the chart and, on OK, writes back; answers whether OK was pressed.
void SetChartPropertiesDialog(std::function<bool(TCharter&)> Dialog);
// The series property dialog, likewise.
void SetSeriesPropertiesDialog(std::function<bool(TSeries&)> Dialog);
bool RunSeriesPropertiesDialog(TSeries& Series);

// What LoadFromFiler would refuse in a "Chart" object before it touches the
// chart (a base-series kind that is not registered), as its message; empty
// when there is nothing.
std::string ChartDocumentProblem(const TObjectFilerObject& Object);

}  // namespace mivo
