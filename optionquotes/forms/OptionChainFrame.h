#pragma once
// The option chain frame: a symbol lookup for the underlying, a data bar
// with its latest quote and the chain on two pages, a strike-by-expiry table
// of last prices ("CrossTab") and one list row per option (" Options Chain
// "), calls and puts beside or above each other. The option selection
// dialog embeds it to pick one option.
//
// The list model below is shared with the option quotes window: rows keep
// their texts computed once, the owner says how a cell looks.
#include <QAbstractTableModel>
#include <QFrame>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/SymbolListUnit.h"
#include "settings/StringTreeHeadersUnit.h"

class QComboBox;
class QHeaderView;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeView;

namespace mivo {

class IObserver;
class TDatabar;
class TFrameSymbolLookup;
class TOptionBase;
class TOptionList;
class TResizePanel;
class TUnderlyingAssetBase;

// One list row: the option, its index in its list, its colours and texts.
struct TOptionListRow {
  TOptionBase* Option = nullptr;
  int Index = -1;
  std::uint32_t Colour = 0;
  TColor PositionColour = 0;
  bool OutOfDate = false;
  std::vector<std::string> Texts;
};

// How one cell is painted.
struct TOptionCellLook {
  TColor Background = clWindow;
  TColor Text = clWindowText;
  bool Bold = false;
};

class TOptionRowsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetColumns(const TVTHeader& Columns);
  const TVTHeader& Columns() const { return columns_; }
  void Reset(std::vector<TOptionListRow> Rows);
  // New texts for one row, repainted.
  void SetRow(int Row, TOptionListRow Data);
  void RepaintRow(int Row);
  const std::vector<TOptionListRow>& Rows() const { return rows_; }
  const TOptionListRow* RowAt(int Row) const;
  // The first row of the option's key; -1 when none.
  int RowOfOption(const TSymbolRec& Key) const;
  // Rows compare through the options on the field; nothing for mdfNone.
  void SortBy(TMivoDisplayField Field, bool Descending);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
  TVTHeader columns_;
  std::vector<TOptionListRow> rows_;
};

// Paints a row's cells in the owner's look (the selection is part of it),
// with a marker in the first column of the focused row.
class TOptionRowDelegate : public QStyledItemDelegate {
public:
  using TLook = std::function<TOptionCellLook(const QModelIndex& Index, bool Selected, bool Focused)>;
  TOptionRowDelegate(QObject* Parent, TLook Look, int MarkerColumn)
      : QStyledItemDelegate(Parent), look_(std::move(Look)), marker_(MarkerColumn) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
  TLook look_;
  int marker_;
};

// A chain list: no grid lines, rows 16 pixels high, one row selected at a time.
QTreeView* MakeOptionListView(QWidget* Owner, const char* Name, TOptionRowsModel* Model);
// Gives the first of a splitter's two parts that size and the rest to the
// second, in the space the splitter holds for them.
void SetFirstPartSize(QSplitter* Splitter, int Size, int Total);
// Text widths in the header's font, for building columns.
TTextWidthFunc HeaderTextWidth(const QHeaderView* Header);
// The view configuration dialog on the form's views; the view chosen on OK.
bool RunConfigureView(QWidget* Owner, const std::string& FormName, const std::string& ViewName, std::string& Chosen);
// Gives the column of the same caption in the other header the same width.
void KeepColumnWidthsInStep(QHeaderView* A, QHeaderView* B);

class TFrameOptionQuotes : public QFrame {
  Q_OBJECT
public:
  explicit TFrameOptionQuotes(QWidget* Owner = nullptr);
  ~TFrameOptionQuotes() override;

  // Kind 0 calls and puts, 1 calls only, 2 puts only; the preselected
  // option is focused after loading with kinds 1 and 2.
  void Initialise(std::uint8_t Kind, const TSymbolRec& Preselect, const TSymbolRec& Underlying);
  void AssignGridHandlers() {}  // the handlers are connected at creation
  void SetUnderlying(const TSymbolRec& Symbol);
  void Reload();
  void SetDoubleClickHandler(std::function<void()> Handler) { doubleClick_ = std::move(Handler); }
  TOptionBase* GetSelectedOption() const;
  void ApplyView(const std::string& Name);
  void SaveSettings();
  void ShowDataBar();
  void ArrangeGrids();

  bool Loading() const { return loading_; }
  TUnderlyingAssetBase* Underlying() const { return underlying_; }
  bool ChainPending = false;
  bool QuotePending = false;
  const std::string& ViewName() const { return viewName_; }
  TFrameSymbolLookup* Lookup() const { return lookup_; }

  std::function<void()> OnLoadingChanged;
  std::function<void(TOptionBase* Option)> OnOptionChanged;
  std::function<void()> OnBeforeDataRequest;
  // The underlying of a symbol; the options registry unless set.
  std::function<TUnderlyingAssetBase*(const TSymbolRec& Symbol)> FindUnderlying;
  // Named as the window of the chain request; answers come as broadcasts.
  IObserver* Requester = nullptr;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void SetLoading(bool Value);
  void RebuildGrids();
  void FillCrossTab(QTableWidget* Table, TOptionList& List, const char* Caption);
  void RefocusPreselected();
  void ShowToolbarButtons();
  void ListEntered(QTreeView* List);
  void TableEntered(QTableWidget* Table);
  TOptionBase* CrossTabOption(QTableWidget* Table) const;
  TOptionBase* ListOption(QTreeView* List) const;
  void HeaderClicked(QTreeView* List, int Column);
  void Configure();
  void FillViews();
  TVTHeader CurrentHeader() const;
  void ShowHeader(const TVTHeader& Header);
  std::string SettingsFolder() const;

  TUnderlyingAssetBase* underlying_ = nullptr;
  bool loading_ = false;
  std::uint8_t kind_ = 0;
  TSymbolRec current_;
  std::string priceFormat_ = "0.000";
  int callsHeight_ = 0, callsWidth_ = 0, crossCallsHeight_ = 0, crossCallsWidth_ = 0;
  TSymbolRec preselect_;
  std::string viewName_;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
  std::function<void()> doubleClick_;

  QToolBar* toolbar_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  QToolButton* btnCalls_ = nullptr;
  QToolButton* btnPuts_ = nullptr;
  QToolButton* btnVert_ = nullptr;
  QToolButton* btnHorz_ = nullptr;
  QToolButton* btnConfigure_ = nullptr;
  QComboBox* cbxViews_ = nullptr;
  TDatabar* databar_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QSplitter* splChain_ = nullptr;
  QSplitter* splCrossTab_ = nullptr;
  TOptionRowsModel* callsModel_ = nullptr;
  TOptionRowsModel* putsModel_ = nullptr;
  QTreeView* calls_ = nullptr;
  QTreeView* puts_ = nullptr;
  QTableWidget* crossCalls_ = nullptr;
  QTableWidget* crossPuts_ = nullptr;
};

}  // namespace mivo
