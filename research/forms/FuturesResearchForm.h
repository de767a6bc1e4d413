#pragma once
// "Futures Research": for one commodity group and report date the day's
// headlines, the commentary of the chosen headline, the technical and swing
// statistics, the commitment of traders and a chart page per front-month
// contract. It drives the four research feeds and ties their grids together.
#include <QAbstractTableModel>
#include <QHeaderView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/SubjectForms.h"
#include "research/FuturesResearch.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QMenu;
class QSplitter;
class QTabBar;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace mivo {

// The key chart frame's part the window uses: one page per front-month
// contract. The start page's key chart frame fills this slot through
// SetFuturesKeyChartFactory; until then a page control of named tabs stands
// in (it shows the pages and their hints, not the charts).
class IFuturesKeyChart {
public:
  virtual ~IFuturesKeyChart() = default;
  virtual QWidget* Widget() = 0;
  virtual void Clear() = 0;
  virtual void AddSymbol(const std::string& Name, const TSymbolRec& Record, const std::string& Hint,
                         const std::string& Instrument) = 0;
  virtual int PageCount() const = 0;
  virtual void SetActivePage(int Index) = 0;
  virtual int ActivePage() const = 0;
  virtual void ShowActivePage() = 0;
  virtual TSymbolRec CurrentSymbol() const = 0;
  // The chart's double click.
  std::function<void()> OnChartDblClick;
};
using TFuturesKeyChartFactory = std::function<std::unique_ptr<IFuturesKeyChart>(QWidget* Parent)>;
void SetFuturesKeyChartFactory(TFuturesKeyChartFactory Factory);

// A grid over one research source.
class TResearchGridModel : public QAbstractTableModel {
public:
  TResearchGridModel(TResearchSource* Source, std::vector<std::string> Captions, int RightFrom,
                     QObject* Parent = nullptr);
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  void Reread();
  void SetCaptions(std::vector<std::string> Captions);
  // Column 0 holds the headline type, drawn as image 171 or 214.
  bool IconColumn = false;

private:
  TResearchSource* Source_;
  std::vector<std::string> Captions_;
  int RightFrom_;
};

// A header with a band caption over groups of columns.
class TBandedHeader : public QHeaderView {
public:
  struct TBand {
    std::string Caption;
    int First, Last;
  };
  TBandedHeader(std::vector<TBand> Bands, QWidget* Parent = nullptr);
  QSize sizeHint() const override;
  std::vector<TBand> Bands;

protected:
  void paintSection(QPainter* Painter, const QRect& Rect, int Section) const override;
  void paintEvent(QPaintEvent* Event) override;
};

class TfrmFuturesResearch : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
public:
  explicit TfrmFuturesResearch(QWidget* Owner = nullptr);
  ~TfrmFuturesResearch() override;
  static constexpr int kHelpContext = 21013;
  static constexpr const char* kTitle = "Futures Research";

  std::string GetTabCaption() override { return kTitle; }
  std::string GetWindowTitle() override { return kTitle; }
  std::string GetDescription() override { return kTitle; }
  std::string GetGroupName() override { return "Research"; }
  bool GetModified() override { return false; }
  QToolBar* GetChildToolbar() override { return dxBarChartDefault; }
  void Update(std::int32_t Kind, const std::string& Data) override;
  // The opener hands the group by SetName and the contract by SetSymbol.
  void SetName(const std::string& Name) override { PendingGroup_ = Name; }
  void SetSymbol(const TSymbolRec& Record) override { ShowGroupAndContract(PendingGroup_, Record); }

  void ShowGroupAndContract(const std::string& Group, const TSymbolRec& Record);
  void OpenPendingChart();
  void LoadStep();
  void TabControlTabChanged();
  void tabStatisticsTabChanged();
  void deReportDatePropertiesCloseUp();
  void cbUseCurrentDataPropertiesChange();
  void btnDataOnDemandClick();
  void btnDeleteOfflineContentClick();
  void HeadlinesChanged();
  void HeadlineFocusChanged();
  void CommentaryChanged();
  void CommentaryFocusChanged();
  void StatisticsFocusChanged();
  void StatisticsDblClick();
  void CommitmentCaption();

  THeaderSummaryDataSource Headlines;
  TCommentaryTitleDataSource Commentary;
  TStatisticsDataSource Statistics;
  TCommitmentOfTradersDataSource Commitment;
  std::string CurrentGroup = "grains";
  TDateTime ReportDate = 0;
  bool Force = false;
  bool Ready = false;
  TSymbolRec PendingChart;

  QToolBar* dxBarChartDefault;
  QAction* btnDataOnDemand;
  QToolButton* btnAction;
  QMenu* pmAction;
  QAction* btnDeleteOfflineContent;
  QDateEdit* deReportDate;
  QCheckBox* cbUseCurrentData;
  QTabBar* TabControl;
  QWidget *pnlLeft, *pnlRight, *pnlHeadlines, *pnlCommentary, *pnlComment, *pnlTableData, *pnlCommitment;
  QLabel *lblCommentaryCaption, *lblCommentCaption, *lblCommodityGroup, *pnlCommitmentCaption;
  QTableView *gvHeadline = nullptr, *gvCommentaryTitle = nullptr, *gvTechnicalStatistics = nullptr,
             *gvSwingStatistics = nullptr, *gvCommitment = nullptr;
  QTextEdit* reComment;
  QTabWidget* tabStatistics;
  QSplitter *LeftSplitter, *RightSplitter, *TableSplitter, *MainSplitter;
  std::unique_ptr<IFuturesKeyChart> KeyChartFrame;
  TResearchGridModel *HeadlineModel, *CommentaryModel, *TechnicalModel, *SwingModel, *CommitmentModel;

protected:
  void FormClose() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  std::string ProgramFolder() const;
  void BindFocus(TResearchSource& Source, QTableView* Grid);
  void LoadWindowSettings();
  std::string PendingGroup_;
  bool FromRequest_ = false;
};

// The group-tab captions and the service's group names, in tab order.
inline constexpr int kResearchGroupCount = 7;
extern const char* const kResearchGroupTabs[kResearchGroupCount];
extern const char* const kResearchGroupNames[kResearchGroupCount];
// "grains" gives "Grains Group".
std::string ResearchGroupLabel(const std::string& Group);

// The main frame's "Futures Research" command opens it.
void RegisterFuturesResearchWindow();

}  // namespace mivo
