#pragma once
// The watch-list window ("Quote List - name"): one grouped watch list as a
// two-level tree grid (group rows, quote rows below them) with 37 columns,
// column views, sorting by a header click, painted change colours, hints
// over the button columns, and quotes kept current by a one-off refresh or
// by streaming through the remote-data router, changed cells flashing
// yellow for two seconds. Main thread only.
#include <QAbstractItemModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <array>
#include <map>
#include <set>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ChartPageUnit.h"
#include "core/MivoConstants.h"
#include "core/ObserverSubjectInterfaces.h"
#include "online/SymbolDownloader.h"
#include "core/forms/SubjectForms.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "watchlists/WatchListUnit.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;

namespace mivo {

namespace platform {
class TExtPrinter;
}
class TFrameNav;
class TfrmWatchList;

inline constexpr int kWatchListColumnCount = 37;
inline constexpr const char* kWatchListTreeName = "QuoteList";
inline constexpr const char* kWatchListCaptionPrefix = "Quote List - ";
inline constexpr int kWatchListHelpContext = 2000;
inline constexpr const char* kWatchListQuotesMime = "application/x-mivo-watchlist-quotes";

// Pages of a print-out of that many rows: at least one, no empty last page.
int WatchListPageCount(int Rows, int RowsPerPage);
// One CSV cell with its "," after it; quoted when it holds a comma, a double
// quote or a line break, its quotes doubled.
std::string WatchListCsvCell(const std::string& Text);
// Whether a column of that field goes into the column export.
bool IsWatchListExportField(TMivoDisplayField Field);

// What a quote row starts: the menus' items and the button cells.
enum TWatchListAction {
  waPriceData, waFundamentalData, waPriceChart, waVolatilityCharts, waTradeAnalysis, waOptionsChain,
  waInformation, waStockOverview, waNotes, waBuy, waSell, waCompanyProfile, waRating, waNone
};
// The action of a button column; waNone for other columns.
TWatchListAction WatchListButtonAction(TMivoDisplayField Field);


// One column of the grid: its catalogue id (negative: hidden in the
// default view), the field it shows, caption, hint and fixed width (0:
// sized from the catalogue).
struct TWatchListColumn {
  std::int32_t Id;
  TMivoDisplayField Field;
  const char* Caption;
  const char* Hint;
  int Width;
};
const std::array<TWatchListColumn, kWatchListColumnCount>& WatchListColumns();
bool IsWatchListButtonField(TMivoDisplayField Field);

// The text a quote shows in a column of that field ("&" doubled as the grid
// shows it), and the 37 texts of a row.
std::string WatchListCellText(TWatchListQuote& Quote, TMivoDisplayField Field);
std::vector<std::string> WatchListRowTexts(TWatchListQuote& Quote);
// A double-click's chart pages of a symbol: none, PriceChart runs; one, that
// page opens; several, the chosen one of the chart-page listing, which the
// observer follows while it runs.
void OpenQuoteChartPages(const TChartItemList& Pages, const TSymbolRec& Symbol, QWidget* Parent,
                         const std::function<void()>& PriceChart, IObserver* Observer = nullptr);
// The sort comparison of two quotes by a field: < 0 puts A first ascending.
int CompareWatchListQuotes(TWatchListQuote& A, TWatchListQuote& B, TMivoDisplayField Field);
// The hint over a button cell of a quote row; empty where none is shown.
std::string WatchListButtonHint(const TWatchListQuote& Quote, TMivoDisplayField Field);

// The rows of the grid: groups at the top level, their quotes below, in
// display order.
class TWatchListModel : public QAbstractItemModel {
  Q_OBJECT
public:
  // A quote row; its arrow and texts are made when the grid first needs them.
  struct TRow {
    TWatchListQuote* Quote = nullptr;
    int QuoteIndex = -1;
    mutable bool Initialised = false;
    mutable int Direction = 3;
    mutable std::vector<std::string> Texts;
    void Initialise() const;
  };
  struct TGroupRow {
    int GroupIndex = 0;
    std::vector<TRow> Rows;
  };

  explicit TWatchListModel(TfrmWatchList& Window);
  void Rebuild();
  void SortRows(TMivoDisplayField Field, Qt::SortOrder Order);
  // The texts of the quote's rows again; their indexes.
  std::vector<QModelIndex> UpdateQuote(const TWatchListQuote* Quote, bool WithRating);
  const TGroupRow* GroupAt(const QModelIndex& Index) const;
  const TRow* RowAt(const QModelIndex& Index) const;
  QModelIndex GroupIndex(int Group) const { return index(Group, 0); }
  int GroupCount() const { return static_cast<int>(Groups_.size()); }

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  // Dragged quotes carry only the window they come from.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& Indexes) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }

  TVTHeader Columns;

private:
  TfrmWatchList& Window_;
  std::vector<TGroupRow> Groups_;
};

// Paints cells, group captions, arrows and button pictures.
class TWatchListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  TWatchListDelegate(TfrmWatchList& Window, QObject* Parent);
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  // The background and the font colour a quote cell is painted with.
  void CellColors(const QModelIndex& Index, bool Selected, TColor& Background, TColor& Font) const;
  bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                 const QModelIndex& Index) override;

private:
  TfrmWatchList& Window_;
};

class TfrmWatchList : public TSubjectForm,
                      public IOpenedWindow,
                      public IWindowToolbar,
                      public IRefreshableWindow,
                      public ITradeItemSource,
                      public ISelectedSymbolSource {
  Q_OBJECT
public:
  explicit TfrmWatchList(QWidget* Owner = nullptr);
  ~TfrmWatchList() override;

  // TSubjectForm.
  std::string GetTabCaption() override { return DocumentName; }
  bool GetModified() override { return WatchList && WatchList->IsModified(); }
  std::string GetWindowTitle() override { return kWatchListCaptionPrefix + DocumentName; }
  std::string GetDescription() override { return DocumentName; }
  std::string GetGroupName() override { return "Quote Lists"; }
  void Update(std::int32_t Kind, const std::string& Data) override;

  // What the openers hand in: "Flag" is Untitled; LoadFile sets the document.
  void SetOption(const std::string& Option, int Value) override;
  void LoadFile(const std::string& Name, const std::string& File) override;
  bool ShowsSymbol(const TSymbolRec& Record) override;
  void AddSymbol(const TSymbolRec& Record) override;
  void AddSymbolToGroup(const TSymbolRec& Record, std::int32_t GroupId);

  // The main frame's interfaces.
  QToolBar* GetChildToolbar() override { return barWatchList; }
  void Refresh() override { StartRefresh(); }
  void GetTradeItems(TTradeItemArray& Items) override;
  bool GetSelectedSymbol(TSymbolRec& Record) override;

  void SetDocument(const std::string& Name, const std::string& File);
  void OpenDocument(const std::string& File);
  void LoadDocument(const std::string& File);
  void RefreshAllWithProgress();
  // Writes the list with the grid's sort and view to the path, which becomes the document.
  void SaveDocument(const std::string& Path);
  // "Save": an untitled list goes to "Save As..."; false when nothing was saved.
  bool Save();
  bool SaveAs();
  void RebuildTree(bool Resort);
  void Resort();
  void UpdateRowsForSymbol(const std::string& Key);
  void SetStreaming(bool On);
  void StartRefresh();
  void CheckWaiting();
  void FlashTimerTick();
  void SelectView(const std::string& Name);

  // Commands (WatchListCommands.cpp).
  // "Add": the symbol lookup with the initial text; OK adds the chosen symbol.
  void AddInteractively(const std::string& InitialText);
  // Adds each symbol not yet listed, under the progress dialog.
  void AddSymbols(const TSymbolList& Symbols);
  // The "Delete" button and key: the selected quotes go, no question asked.
  void DeleteSelectedQuotes();
  // The action "Delete": the focused quote after a confirmation.
  void DeleteFocusedQuote();
  void GroupAdd();
  void GroupInsert();
  void GroupDelete();
  void GroupRename();
  // What the menus offer for the focused row, when they open.
  void UpdateActionMenu();
  void UpdateGroupMenu();
  void UpdateContextMenu();

  // Symbol actions (WatchListActions.cpp): all need a focused quote row.
  TWatchListQuote* FocusedQuote() const;
  void RunAction(TWatchListAction Action);
  // A double-click on a quote row: its saved chart pages, or a chart.
  void OpenChartPages();
  void EditNotes(TWatchListQuote& Quote);
  void ConfigureView();
  // "Advanced Data On Demand": every quote to the downloader, with the
  // choices of the settings dialog.
  void AdvancedDataOnDemand();
  // Drag and drop (WatchListDragDrop.cpp): the selected quotes of the source
  // grid onto the group of the row at the point.
  void DropQuotes(TfrmWatchList& Source, const QPoint& At);
  // "Print": the printer dialog, then the pages under the "Printing" dialog.
  void Print();
  void PrintPages(platform::TExtPrinter& Printer, bool& Cancelled, QLabel* Status);
  // Mode 1: the symbols, one a line; mode 2: the visible columns as CSV.
  void ExportToFile(int Mode, const std::string& File);
  // "Import and Export...": the wizard, then the import or the export.
  void ImportExport();
  // Whether cells flash now (streaming or refreshing).
  bool LiveUpdates() const { return Streaming || Refreshing; }
  bool Expanded(std::int32_t GroupId) const;
  IObserver* RouterObserver() { return &RouterObserver_; }
  TMivoDisplayField FieldOfColumn(int Column) const;
  int ColumnOfField(TMivoDisplayField Field) const;
  // The grid's sort state (the header's).
  int SortColumn() const;
  Qt::SortOrder SortOrder() const;

  // Document.
  std::string DocumentName, FileName, Description;
  bool Untitled = false;
  std::unique_ptr<TGroupedWatchList> WatchList;
  bool Ready = false;
  bool CloseConfirmed = false;
  std::string CurrentView;
  bool Streaming = false;
  bool Refreshing = false;
  std::vector<std::string> ExpandedGroups;
  std::vector<TWatchListQuote*> FlashQuotes;
  std::array<QPixmap, 3> Arrows;  // up, down, no change; null when it failed to load
  // The button cell pressed with the mouse and the cell under the mouse (invalid: none).
  QPersistentModelIndex PressedCell, HotCell;

  // Controls, by their component names.
  QToolBar* barWatchList = nullptr;
  QAction* btnRefresh = nullptr;
  QAction* btnAdvancedDOD = nullptr;
  QAction* btnStream = nullptr;
  QAction* btnToggleNav = nullptr;
  QAction* btnSave = nullptr;
  QAction* btnNotes = nullptr;
  QToolButton* btnDefaultView = nullptr;
  QToolButton* btnAction = nullptr;
  QToolButton* btnGroup = nullptr;
  QAction* btnAdd = nullptr;
  QAction* btnDelete = nullptr;
  QMenu* popActions = nullptr;
  QMenu* popGroup = nullptr;
  QAction *mnuSave = nullptr, *mnuSaveAs = nullptr, *mnuDelete = nullptr;
  QAction *mnuGroupAdd = nullptr, *mnuGroupInsert = nullptr, *mnuGroupDelete = nullptr, *mnuGroupRename = nullptr;
  QMenu* mnuActionsFor = nullptr;
  QMenu* mnuDataOnDemand = nullptr;
  QAction *mnuRegularDOD = nullptr, *mnuAdvancedDOD = nullptr, *mnuPrint = nullptr, *mnuImportExport = nullptr,
          *mnuConfigureView = nullptr, *mnuHelp = nullptr, *mnuSetMarket = nullptr;
  // The action menu's symbol items and the grid's context menu, by action.
  std::map<TWatchListAction, QAction*> ActionItems;
  QMenu* popQuotes = nullptr;
  QMenu* pmGroup = nullptr;
  std::map<TWatchListAction, QAction*> ContextItems;
  QAction* pmDelete = nullptr;
  // The saved chart pages below "Chart Pages", collected once.
  TChartItemList ChartPageFiles;
  std::unique_ptr<TSymbolDownloader> SymbolDownloader;
  int RatingRow = -1;
  QTreeView* vdtQuotes = nullptr;
  TWatchListModel* Model = nullptr;
  TWatchListDelegate* Delegate = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* tmrCheckFOrWaiting = nullptr;
  TFrameNav* FrameNav = nullptr;
  QWidget* pnlNav = nullptr;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  bool CloseQuery() override;
  void FormClose() override;
  void showEvent(QShowEvent* Event) override;

private:
  class TRouterObserver : public IObserver {
  public:
    explicit TRouterObserver(TfrmWatchList& W) : W_(W) {}
    void Update(std::int32_t Kind, const std::string& Data) override;

  private:
    TfrmWatchList& W_;
  };

  void BuildControls();
  void BuildColumns();
  void BuildCommands();
  void BuildActions();
  // Button cells: a press remembers the cell, a left release over its row runs it.
  bool GridMouse(QEvent* Event);
  bool GridDrag(QEvent* Event);
  bool GridKey(QKeyEvent* Event);
  // The group of the focused row (a group or quote row); -1 without one.
  int FocusedGroupIndex() const;
  // Frees nothing: drops the quote from the flash list before it is freed.
  void ForgetQuote(const TWatchListQuote* Quote);
  void FocusAfterRebuild(const TWatchListQuote* Quote, int GroupIndex);
  void ClearFocusAndCells();
  void UpdateToolbarStates();
  void AttachRouter();
  void DetachRouter();
  void SaveCurrentView();
  void ShownMessage();  // the queued call after showing
  void ExpandGroup(std::int32_t Id, bool On);
  void ApplyExpansion();
  std::vector<TWatchListQuote*> VisibleQuotes() const;
  TVTHeader CurrentHeader() const;
  void ShowHeader(const TVTHeader& Header);

  TRouterObserver RouterObserver_;
  bool RouterAttached_ = false;
  bool Shown_ = false;
  bool Closed_ = false;
  // While an import adds symbols, they wait for its one refresh.
  bool Importing_ = false;
};

// The watch-list windows alive now (drops name their source by address).
std::set<TfrmWatchList*>& OpenWatchLists();

// Registers the window class "Quote List" with the openers.
void RegisterWatchListWindow();

}  // namespace mivo
