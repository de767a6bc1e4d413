#pragma once
// "Positions": paper positions laid on an underlying's option pairs by cell
// entry, with their value, Greeks and risk graph, and the commands that
// open and save position files. The document itself is the model's
// (optionanalysis/OptionPositions.h), and so are its grids' cells and what
// an entry does (optionanalysis/PositionsGrid.h); this window shows and edits.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/forms/SubjectForms.h"
#include "optionanalysis/OptionPositions.h"
#include "optionanalysis/PositionsGrid.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QLabel;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolBar;
class QToolButton;

namespace mivo {

class TFrameSymbolLookup;
class TFrameOptionFilters;
class TVerdanoOptionDataSource;
class TUnderlyingSymDataSource;

// Other windows' parts the page reaches; the program installs them, tests
// put fakes in. Each may be empty.
struct TPositionsWindowHooks {
  // The risk graph frame for the "Graph" page and its interface (the
  // widget is owned by the page). Empty: a frame that keeps the settings
  // and draws nothing.
  std::function<std::pair<QWidget*, IPositionsRiskGraph*>(QWidget* Parent)> MakeRiskGraph;
  // The option model dialog on the settings with its caption; true on OK,
  // with the choices and the "Use M&anual Volatilities" box.
  std::function<bool(TOptionModelSettings& Settings, const std::string& Caption, bool& ManualVolatilities)>
      OptionModel;
};
TPositionsWindowHooks& PositionsWindowHooks();

class TfrmVerdanoOption : public TSubjectForm, public IOpenedWindow, public IChildToolbar, public ISelectedSymbolSource {
  Q_OBJECT
public:
  explicit TfrmVerdanoOption(QWidget* Owner = nullptr);
  ~TfrmVerdanoOption() override;

  // Subject window.
  std::string GetTabCaption() override;
  std::string GetDescription() override { return GetTabCaption(); }
  std::string GetWindowTitle() override;
  std::string GetGroupName() override { return "Options"; }
  bool GetModified() override { return doc_->Modified; }
  void Update(std::int32_t Kind, const std::string& Data) override;
  bool CloseQuery() override;
  QToolBar* GetChildToolbar() override { return toolbar_; }
  bool GetSelectedSymbol(TSymbolRec& Record) override;

  // What the portfolio interface and the frame's commands hand it.
  void SetSymbol(const TSymbolRec& Record) override;
  void LoadFile(const std::string& Name, const std::string& File) override;

  TOptionPositionsDocument& Document() { return *doc_; }
  // A cell edit as the grid's editor commits it; false when refused.
  bool EditOptionCell(int Row, int Id, const std::string& Text);
  bool EditUnderlyingCell(int Column, const std::string& Text);
  void RefreshSummaryLabels();
  void RebuildTitle();

  // Commands.
  void Save();
  void SaveAs();
  void Adjust();
  void BuySell();
  void BuySellUnderlying();
  void ShowInformation(const TSymbolRec& Symbol);
  // The column-style dialog for an options-grid column (model column).
  void CustomizeColumn(int Column);
  void Clear();
  void RevertModel();
  void ChooseOptionModel();
  void ShowPage(int Index);
  void Refresh();
  void SymbolChosen(bool Valid, const TSymbolRec& Symbol);
  void FilterChanged(const std::string& Name);
  void SetAmerican(bool American);

  bool WaitingForUnderlying() const { return waitUnderlying_; }
  bool WaitingForOptions() const { return waitOptions_; }

private:
  void BuildToolbar();
  void BuildActions();
  void UpdateActions();
  void DataRequest(const TSymbolRec& Symbol);
  void ShowRefreshPressed(bool Pressed);
  void ModelChanged();
  TOptionPairItem* FocusedPair(int* Id = nullptr) const;
  TOptionBase* FocusedOption() const;
  void OpenAdjust(const TSymbolRec& Symbol, int HelpContext);

  std::unique_ptr<TOptionPositionsDocument> doc_;
  std::unique_ptr<IPositionsLayout> layout_;
  IPositionsRiskGraph* riskGraph_ = nullptr;
  std::unique_ptr<IPositionsRiskGraph> ownGraph_;  // over the page's own frame
  QWidget* riskGraphWidget_ = nullptr;
  bool riskGraphShown_ = false;
  bool waitUnderlying_ = false, waitOptions_ = false;

  QToolBar* toolbar_ = nullptr;
  QAction* btnDataOnDemand_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  TFrameOptionFilters* filters_ = nullptr;
  QToolButton* btnAction_ = nullptr;
  QMenu* actionMenu_ = nullptr;
  QAction* riskGraphTool_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* lblOpeningMTM_ = nullptr;
  QLabel* lblTheoEdge_ = nullptr;
  QLabel* lblDayTrades_ = nullptr;
  QLabel* lblNetMTM_ = nullptr;
  QRadioButton* rbEuropean_ = nullptr;
  QRadioButton* rbAmerican_ = nullptr;
  QTableView* gvUnderlyingSym_ = nullptr;
  QTableView* gvOptions_ = nullptr;
  TVerdanoOptionDataSource* optionsSource_ = nullptr;
  TUnderlyingSymDataSource* underlyingSource_ = nullptr;

  QAction* actSave_ = nullptr;
  QAction* actSaveAs_ = nullptr;
  QAction* actSaveAsDefault_ = nullptr;
  QAction* actLoadDefault_ = nullptr;
  QAction* actResetDefault_ = nullptr;
  QAction* actAdjust_ = nullptr;
  QAction* actClear_ = nullptr;
  QAction* actBuySell_ = nullptr;
  std::vector<QAction*> optionCommands_, underlyingCommands_;
  // A bar and menu form with the options-grid and the underlying command it runs.
  struct TDispCommand {
    QAction* Shown;
    QAction* Options;
    QAction* Underlying;
  };
  std::vector<TDispCommand> dispCommands_;
  QMetaObject::Connection focusWatch_;
  QAction* actAdjustDisp_ = nullptr;
  QAction* actAdjustUnderlying_ = nullptr;
  QAction* actClearUnderlying_ = nullptr;
  QAction* actRevertModel_ = nullptr;
  QAction* actOptionModel_ = nullptr;
  QAction* actToggleRiskGraph_ = nullptr;
};

// "Positions" joins the window classes the frame and the portfolio interface open.
void RegisterPositionsWindow();

}  // namespace mivo
