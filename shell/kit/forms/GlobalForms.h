#pragma once
// The window half of TGlobalFunctions: the common look of tool bars, speed
// buttons, bar items and pop-up menus (captions, hints and pictures looked
// up by the control's name), the openers through which every subsystem
// opens its windows in the main frame, and the program-wide floating
// windows. It lives beside the main frame because it needs the widgets; the
// class-method names are those of TGlobalFunctions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "base/DateTime.h"
#include "core/ChartListItems.h"
#include "core/SymbolListUnit.h"

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

namespace mivo {

class IMainFrame;
class TVKTSecurity;
class TfrmDataWindow;
class TfrmActionInProgress;
class TSimpleSubjectForm;
struct TFormClass;

// One row of the toolbar-data table.
struct TToolbarData {
  const char* Name;
  const char* Caption;  // nullptr: none
  const char* Hint;     // nullptr: none
  int ImageIndex;       // -1: no picture
};
// One row of the action table of the pop-up menus.
struct TActionData {
  const char* Name;
  const char* Caption;  // nullptr: none
  const char* Hint;     // nullptr: none
  int ImageIndex;
  bool AnyCase;
};
const std::vector<TToolbarData>& ToolbarDataTable();
const std::vector<TActionData>& ActionDataTable();

// Dynamic properties the styling leaves on controls and actions: the
// picture number and, for speed buttons, the number of glyphs (1, or 2 for
// the normal and pressed pictures of the two-state list).
inline constexpr const char* kImageIndexProperty = "ImageIndex";
inline constexpr const char* kNumGlyphsProperty = "NumGlyphs";

// What the chart openers hand a new chart window.
struct TChartOpenSetup {
  std::string TemplateFile, Title, ChartAddition1, ChartAddition2;
  TDateTime TargetDate = 0;  // 0: none
  // The chart's data-bar mode (3 for opener mode 0, 4 for mode 1); -1: left alone.
  int DataBarMode = -1;
  bool Weekly = false;  // opener mode 1 also shows weekly bars
  std::vector<std::string> Indicators;
  int SelectedIndicator = -1;
  // The trigger marker: the symbol record, the periodicity kind and the value.
  TSymbolRec TriggerRecord;
  int PeriodicityKind = 0;
  double TriggerValue = 0;
  // The securities the chart steps through (none: the navigation's branch)
  // and the entry it opens on.
  std::shared_ptr<const TChartListItemList> ChartList;
  int ChartIndex = -1;
};

// What a window opened by an opener is handed; each window overrides what
// it takes (the neutral base ignores everything).
class IOpenedWindow {
public:
  virtual ~IOpenedWindow() = default;
  virtual void SetSymbol(const TSymbolRec& /*Record*/) {}
  virtual void SetSecurity(TVKTSecurity* /*Security*/) {}
  virtual void SetChartSetup(const TChartOpenSetup& /*Setup*/) {}
  virtual void LoadFile(const std::string& /*Name*/, const std::string& /*File*/) {}
  virtual void SetName(const std::string& /*Name*/) {}
  // A named switch or number of the window ("LocalScan", "CriteriaOnly", "Kind", "Page", "Flag").
  virtual void SetOption(const std::string& /*Option*/, int /*Value*/) {}
  virtual void RefreshWindow() {}
  // Windows that list several symbols: whether one is listed, and adding one.
  virtual bool ShowsSymbol(const TSymbolRec& /*Record*/) { return false; }
  virtual void AddSymbol(const TSymbolRec& /*Record*/) {}
};

// The openers whose data sits in libraries the frame's interface does not
// use: the subsystem that holds the data sets each at start-up.
struct TOpenerHooks {
  // Shows the portfolio of that name; false when there is none (the portfolio windows).
  std::function<bool(const std::string& Name)> PortfolioByName;
};
TOpenerHooks& OpenerHooks();

class TGlobalForms {
public:
  // Styling.
  static void StyleToolbar(QWidget* Control);
  static void SetupToolbarButton(QAbstractButton* Button);
  static void SetupToolbarButton(QAction* BarButton);
  static void StyleBarItem(QAction* Item);
  static void StylePopupMenu(QMenu* Menu);
  static void GetActionDetails(const std::string& ActionName, std::string& Caption, std::string& Hint,
                               int& ImageIndex);
  static void GetActionName(const std::string& ItemName, std::string& Text);
  static TColor HotTrackColor();
  static TColor DownColor();
  static TColor LightColor();
  static TColor AccessBarColor();
  static TColor ToolbarColor();
  // The blend of the system button-face, highlight and window colours by percentages.
  static TColor Blend(int FacePercent, int HighlightPercent, int WindowPercent);
  // The picture of a control or action, or -1.
  static int ImageIndexOf(const QObject* Object);

  // Main-frame access.
  static IMainFrame* MainForm();
  static void Notify(std::int32_t Code, const std::string& Data);
  static void ShowRemoteActions();
  static void KeepFormOnScreen(QWidget* Form);

  // The floating windows, made on first use and kept until FreeFloatingWindows.
  static TfrmDataWindow* DataWindow();
  static TfrmActionInProgress* ActionInProgress();
  static void FreeFloatingWindows();

  // Window classes by their class caption ("Price Data", "Scanner", ...),
  // registered by the subsystems that build them. An opener whose class is
  // not registered opens nothing and answers nothing.
  static void RegisterWindowClass(const std::string& ClassCaption, const TFormClass& FormClass);
  static void UnregisterWindowClass(const std::string& ClassCaption);
  static const TFormClass* FindWindowClass(const std::string& ClassCaption);

  // How an opener asks the main frame for its window.
  enum TOpenKind { okOpenEx, okOpenExLocked, okOpenChildForm, okOpenChildFormLocked, okOpenChildFormNoSuspend,
                   okOpenExNoSuspend };
  // The common protocol: records the activity (when above 0), suspends the
  // frame's repainting (resumed also on failure), asks the frame for the
  // window and hands a new window (every window for OpenChildForm) to Then.
  // Nothing without a main form or a registered class.
  // Then runs under LoadDocument: when it fails, the new window is closed
  // unasked and nullptr comes back. Document names what it loads (the file),
  // else the caption stands for it.
  static TSimpleSubjectForm* OpenWindow(std::int32_t Activity, const std::string& ClassCaption,
                                        const std::string& Caption, TOpenKind Kind,
                                        const std::function<void(IOpenedWindow&)>& Then, bool* Created = nullptr,
                                        const std::string& Document = std::string());
  // The one guard every document is loaded under, from a menu, the command
  // line or a page: anything Load throws is shown in one box with the file's
  // name and what is wrong, and false comes back; the program goes on.
  static bool LoadDocument(const std::string& File, const std::function<void()>& Load);

  // Openers.
  static TSimpleSubjectForm* OpenChartFile(const std::string& File, const std::string& Title);
  static TSimpleSubjectForm* OpenSplitScreen(const std::string& Name, const std::string& File);
  static TSimpleSubjectForm* OpenFundamentalData(const TSymbolRec& Record);
  static TSimpleSubjectForm* OpenCompanyProfile(int Page, const TSymbolRec& Record);
  // The first portfolio of that name (any letter case), which
  // OpenerHooks().PortfolioByName shows; else the portfolio manager.
  static void OpenPortfolioByName(const std::string& Name);
  static TSimpleSubjectForm* OpenFundamentalDetail(const TSymbolRec& Record);
  static TSimpleSubjectForm* OpenFundamentalSummary(const TSymbolRec& Record, int Page);
  // Entries are "symbol;exchange"; nothing happens without a list.
  static TSimpleSubjectForm* OpenFundamentalList(const TSymbolRec& Record, const std::vector<std::string>* Symbols);
  static TSimpleSubjectForm* OpenWatchListFile(const std::string& File);
  static TSimpleSubjectForm* OpenWatchList(const std::string& Name, const std::string& File, bool Flag);
  static TSimpleSubjectForm* OpenTandrelStartPage();
  static TSimpleSubjectForm* OpenSystemBuilder(const std::string& File, bool Flag);
  static TSimpleSubjectForm* OpenSystemStop(const std::string& Name, const std::string& File, int Kind, bool Flag);
  static TSimpleSubjectForm* OpenScannerFile(const std::string& File, bool LocalScan, bool CriteriaOnly);
  static TSimpleSubjectForm* OpenScannerResults(const std::string& File);
  static TSimpleSubjectForm* OpenVolatilityChart(const TSymbolRec& Record);
  static TSimpleSubjectForm* OpenVolatilitySkew(const TSymbolRec& Record);
  static TSimpleSubjectForm* OpenFuturesResearch(const std::string& Name, const TSymbolRec& Record);
  static TSimpleSubjectForm* OpenWarrantScanner();
  // The sibling product's education page in the desktop's web browser.
  static void OpenEducationPage();
  static std::string EducationPageAddress();
  static TSimpleSubjectForm* OpenBrokerAccounts();
  static TSimpleSubjectForm* OpenBrokerAccount(const std::string& Account, int Page);
  // Charts: a local security, or one the router was asked for.
  static TSimpleSubjectForm* OpenChart(const TSymbolRec& Record, const std::string& Title,
                                       const std::string& TemplateFile, const std::string& ChartAddition1,
                                       const std::string& ChartAddition2, TDateTime Date, int DataBarMode,
                                       const std::vector<std::string>* Indicators, int SelectedIndicator,
                                       double TriggerValue, int PeriodicityKind,
                                       const TChartListItemList* ChartList = nullptr, int ChartIndex = -1);
  static TSimpleSubjectForm* OpenChartForCode(const std::string& Symbol, const std::string& Exchange,
                                              const std::string& Title, std::int32_t Occurrence,
                                              const std::string& TemplateFile, const std::string& ChartAddition);
  static TSimpleSubjectForm* OpenChartForSecurity(TVKTSecurity* Security, const TSymbolRec& Record,
                                                  const std::string& Title, const std::string& TemplateFile,
                                                  const std::string& ChartAddition1,
                                                  const std::string& ChartAddition2, TDateTime Date, int DataBarMode,
                                                  const std::vector<std::string>* Indicators, int SelectedIndicator,
                                                  double TriggerValue, int PeriodicityKind,
                                                  const TChartListItemList* ChartList = nullptr, int ChartIndex = -1);
  static TSimpleSubjectForm* OpenRemoteChart(const TSymbolRec& Record, const std::string& Title,
                                             const std::string& TemplateFile, const std::string& ChartAddition1,
                                             const std::string& ChartAddition2, int DataBarMode,
                                             const std::vector<std::string>* Indicators, TDateTime Date,
                                             const TChartListItemList* ChartList = nullptr, int ChartIndex = -1);
  // A new chart window with its pre-computed-scan mode on or off.
  static TSimpleSubjectForm* OpenPrecomputedChart(bool Flag);
  // The watch-list and trade-scan file choosers ("Quote Lists" and "Trade
  // Scans" beside the program, made when missing; the program folder when
  // they cannot be made).
  static TSimpleSubjectForm* SelectAndOpenWatchList();
  static TSimpleSubjectForm* NewTradeScan();
  static TSimpleSubjectForm* SelectAndOpenTradeScan(const TSymbolRec& Record);
  // The price-data editor: a security held locally, or one the router was asked for.
  static TSimpleSubjectForm* OpenPriceData(const TSymbolRec& Record);
  static TSimpleSubjectForm* OpenPriceDataForSecurity(TVKTSecurity* Security);
  static TSimpleSubjectForm* OpenRemotePriceData(const TSymbolRec& Record);
  static TSimpleSubjectForm* OpenTradeScanFile(const TSymbolRec& Record, const std::string& File, bool Flag);
  // A new trade scan of that name ("Untitled 3"), with the defaults.
  static TSimpleSubjectForm* OpenNewTradeScan(const std::string& Name);
  // The status messages in the "Display Strings" dialog, when there are any.
  static void ShowStatusMessages();
  // The modal "Display Strings" dialog (caption, text); tests put their own in.
  static std::function<void(const std::string& Caption, const std::string& Text)> DisplayStrings;
};

}  // namespace mivo
