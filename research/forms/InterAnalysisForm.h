#pragma once
// The six-chart comparison screen both research screens share: three groups
// of two charts under a row of tabs, each tab one row of the screen's
// template (the securities and captions of its charts). The screen keeps
// every tab's charts in one document and saves it as a screen file.
#include <QDialog>
#include <QFrame>
#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "core/ObjectFilers.h"
#include "core/forms/SubjectForms.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSplitter;
class QTabBar;
class QToolBar;
class QToolButton;

namespace mivo {

class TFrameSymbolLookup;

// One preset arrangement of the groups and charts.
struct TInterAnalysisLayout {
  const char* Name;
  bool GroupsStacked;  // groups top to bottom, charts of a group side by side
  double GroupFraction;
  double ChartFraction;
};
extern const TInterAnalysisLayout InterAnalysisLayouts[2];

// One template row: the tab caption, the securities (symbol, exchange) of
// the screen's security charts and their captions.
struct TInterAnalysisRow {
  std::string TabName;
  std::vector<std::pair<std::string, std::string>> Securities;
  std::vector<std::string> Captions;
};
using TInterAnalysisTemplate = std::vector<TInterAnalysisRow>;

// The file kind of both screens' documents.
inline constexpr const char* kInterMarketFileType = "InterMarketFile";

class TfrmInterAnalysis : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TfrmInterAnalysis(QWidget* Owner = nullptr);
  ~TfrmInterAnalysis() override;

  // --- TSubjectForm
  QWidget* GetCharter() override;
  std::string GetTabCaption() override { return Caption(); }
  std::string GetWindowTitle() override { return Caption(); }
  std::string GetDescription() override { return Caption(); }
  std::string GetGroupName() override { return "Research"; }
  bool GetModified() override { return false; }
  bool HasStudy(std::int32_t Kind, const std::string& Name) override;
  bool IsStudyShown(std::int32_t Kind, const std::string& Name) override;
  bool SetStudyShown(std::int32_t Kind, const std::string& Name, bool Show) override;
  void SelectDrawingTool(const std::string& Name) override;
  void Update(std::int32_t Kind, const std::string& Data) override;
  bool CloseQuery() override;
  QToolBar* GetChildToolbar() override { return dxBarInterAnalysis; }

  std::string Caption() const;
  void UpdateCaption();
  void SetLayout(int Index);
  void ResizeGroups();
  void SelectChart(TFrameMivoChart* Frame);
  void UpdateCompressionMenu(TDataCompression Compression, int Periods);
  // The period count a compression caption names: "5 Minute" 5, "Daily" 1.
  static int PeriodsOfCaption(const std::string& Caption);
  bool SetChartSymbolBase(TFrameMivoChart* Frame, const TSymbolRec& Symbol, const std::string& SeriesType,
                          TDataCompression Compression);
  void TabChanged();
  void SaveClick();
  void SaveAsClick();
  void LoadClick();
  // Whether the screen or a chart changed; a changed chart marks the screen.
  bool TestModified();

  // --- the descendants' part
  virtual void LoadTab(int /*Index*/) {}
  virtual bool LoadScreen(const std::string& File);
  virtual bool SetChartSymbol(TFrameMivoChart* Frame, const TSymbolRec& Symbol, const std::string& SeriesType,
                              TDataCompression Compression) {
    return SetChartSymbolBase(Frame, Symbol, SeriesType, Compression);
  }
  virtual void Customise() {}
  virtual void KeyTyped(QChar /*Key*/) {}
  virtual void SymbolChosen() {}
  virtual int PromptToSave();
  virtual bool ExecuteSaveDialog();
  virtual void SaveScreen(const std::string& File);
  virtual void StoreCurrentTab();
  virtual void StoreAllTabProperties();
  virtual bool RestoreTab(int Index);
  virtual void RefreshClick() {}

  // --- shared by both screens
  int ChartIndex(const TFrameMivoChart* Frame) const;
  TFrameMivoChart* Frame(int Index) const { return Frames[Index]; }
  // The chart numbers (0-based) that show a template row's securities.
  virtual std::vector<int> SecurityCharts() const = 0;
  virtual std::vector<std::string> DefaultCaptions() const = 0;
  virtual const TInterAnalysisTemplate& DefaultTemplate() const = 0;
  // The extra keys a chart's stored form carries, and reading them back.
  virtual void StoreChartKeys(int /*Chart*/, TObjectFilerObject& /*Object*/) {}
  virtual void RestoreChartKeys(int /*Chart*/, TObjectFilerObject& /*Object*/) {}
  // Captions and securities of a row into the charts.
  virtual void ApplyRow(int Tab);
  void WriteTabProperties(int Tab);
  void StoreTab(int Tab);
  bool RestoreTabCharts(int Tab);
  TDataCompression CurrentCompression(TFrameMivoChart* Frame) const;
  std::string SeriesKindName(TFrameMivoChart* Frame) const;
  void SetFrameCaption(int Index, const std::string& Text);
  std::string FrameCaption(int Index) const;
  TObjectFiler& ScreenDocument();
  // The template dialog both screens show; true on OK.
  bool RunTemplateDialog(const std::string& DialogTitle, const std::string& DefaultsCaption, int HelpContext);
  void OpenNewChartDialog(QChar Key, bool SkipSameSecurity);
  void LoadChosenSymbol();

  std::string Title;
  std::string FileName;
  bool Modified = false;
  TFrameMivoChart* CurrentChart = nullptr;
  int ActiveTab = 0;
  int PreviousTab = -1;
  int LayoutIndex = -1;
  TInterAnalysisLayout Layout{"", true, 0, 0};
  std::string FileFilter, DefaultExtension;
  TInterAnalysisTemplate Template;
  int HelpContext = 0;

  QTabBar* TabControl;
  QSplitter* GroupSplitter;
  std::array<QSplitter*, 3> GroupPanels{};
  std::array<QFrame*, 6> FramePanels{};
  std::array<QLabel*, 6> FramePanelCaptions{};
  std::array<TFrameMivoChart*, 6> Frames{};
  QFrame* CursorShape;
  TFrameSymbolLookup* FrameSymbolLookup;
  QToolBar* dxBarInterAnalysis;
  QAction* btnRefresh;
  QToolButton* btnCompression;
  QMenu* dxpmnuCompression;
  QToolButton* btnAction;
  QMenu* pmnuAction;
  QAction* mitmSaveScreen;
  QAction* mitmSaveScreenAs;
  QAction* mitmLoadScreen;
  QMenu* mitmActionsFor;
  QAction* mitmFuturesResearch;
  QAction* btnSaveScreen;
  QAction* btnCrosshair;
  QAction* btnData;
  QAction* btnZoom;
  QAction* btnHelp;

protected:
  // The set-up after the first showing, run as a queued call.
  virtual void SetupAfterShow() = 0;
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void HighlightChart();
  void AddHelpButton(int Context);
  // The file commands' captions ("Inter-Market" ...) and the help command.
  void NameFileCommands(const std::string& Kind, int Context);
  // The template's tabs (tab 0 selected, no change event yet) and the file kind.
  void FillTabs(const std::string& Filter, const std::string& Extension);
  QAction* AddMenuAction(QMenu* Menu, const char* Name, const char* Caption);

private:
  void BuildToolbar();
  void UpdateActionMenu();
  void ShowAccessPage(int Page);
  std::unique_ptr<TObjectFiler> ScreenDocument_;
  // The data window this screen feeds; it may go before the screen.
  QPointer<QWidget> DataWindow_;
  bool SetupDone_ = false;
};

// One entry of the template dialogs: a caption and a security.
class TFrameInterMarketUserDefined : public QFrame {
public:
  TFrameInterMarketUserDefined(QWidget* Parent, const QString& CaptionLabel, const QString& SymbolLabel);
  QLineEdit* edtCaption;
  TFrameSymbolLookup* fmeSymbol;
};

// The template dialog: the layout, and per tab the captions and securities
// of the screen's security charts. Edits go straight into the screen's
// template table.
class TfrmInterAnalysisUserTemplate : public QDialog {
  Q_OBJECT
public:
  TfrmInterAnalysisUserTemplate(QWidget* Parent, TfrmInterAnalysis& Screen, const std::string& DialogTitle,
                                const std::string& DefaultsCaption, bool ColonLabels);
  int SelectedTab() const;
  int LayoutChosen() const;
  void ShowRow();
  void StoreSecurities();
  void RestoreDefaults();

  QRadioButton* rbHorizontal;
  QRadioButton* rbVertical;
  QTabBar* TabControl;
  std::vector<TFrameInterMarketUserDefined*> Entries;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnRestoreDefaults;
  QPushButton* btnHelp;

private:
  TfrmInterAnalysis& Screen_;
  bool Showing_ = false;
  std::vector<bool> Touched_;
};

}  // namespace mivo
