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
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MivoConstants.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/forms/SubjectForms.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "watchlists/WatchListUnit.h"

class QAction;
class QKeyEvent;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;

namespace mivo {

class TFrameNav;
class TfrmWatchList;

inline constexpr int kWatchListColumnCount = 37;
inline constexpr const char* kWatchListTreeName = "QuoteList";
inline constexpr const char* kWatchListCaptionPrefix = "Quote List - ";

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
};

// Registers the window class "Quote List" with the openers.
void RegisterWatchListWindow();

}  // namespace mivo
