#pragma once
// The warrant chain: the warrants listed on one underlying, one kind at a
// time, in a call grid and a put grid beside or above each other, under a
// data bar with the underlying's latest prices.
#include <QAbstractTableModel>

#include <array>
#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "options/Warrants.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QMenu;
class QSplitter;
class QTableView;
class QToolBar;
class QToolButton;

namespace mivo {

class TDatabar;
class TFrameSymbolLookup;
class TResizePanel;

// A warrant data set as the grid's model.
class TWarrantGridModel : public QAbstractTableModel {
public:
  explicit TWarrantGridModel(QObject* Parent = nullptr) : QAbstractTableModel(Parent) {}
  // Nullptr detaches.
  void Attach(const TWarrantDataSet* Set);
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
  const TWarrantDataSet* set_ = nullptr;
};

class TWarrantAnalysisFrm : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TWarrantAnalysisFrm(QWidget* Owner = nullptr);
  ~TWarrantAnalysisFrm() override;

  std::string GetTabCaption() override { return Title(); }
  std::string GetWindowTitle() override { return Title(); }
  std::string GetDescription() override { return symbol_.Symbol.empty() ? "Warrants Chain" : symbol_.Symbol; }
  std::string GetGroupName() override { return "Warrants"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  TSymbolRec GetSymbol() const { return symbol_; }
  void SetSymbol(const TSymbolRec& Record) override;
  void Update(std::int32_t Code, const std::string& Data) override;

  void ShowUnderlying(const TSymbolRec& Symbol, bool Ask);
  void ShowKind(std::uint8_t Kind);
  void AskService();
  void ArrangeGrids();
  // Enables the focused row's commands of the grid's menu.
  void PrepareMenu(bool Calls);
  std::uint8_t ShownKind() const { return kind_; }
  bool RequestPending() const { return requestPending_; }
  TWarrantBase* FocusedWarrant(bool Calls) const;

private:
  std::string Title() const;
  void SymbolSelected(bool Found, const TSymbolRec& Symbol);
  void RefreshDataBar();
  void SaveLayouts();
  void ReadSettings();
  void WriteSettings();
  void SetHints(const QString& Hint);
  void ApplyColumnLayout(QTableView* Grid);
  // Only a kind's key columns sort.
  bool IsSortable(const QTableView* Grid, int Column) const;
  QMenu* MakeMenu(const char* Name, bool Calls);

  std::string settingsFolder_;
  TWarrantUnderlyingAsset* underlying_ = nullptr;  // the registry's
  TSymbolRec symbol_;
  std::uint8_t kind_ = wkInstalment;
  bool requestPending_ = false;
  bool kindShown_ = false;
  TWarrantDataSet callSet_, putSet_;
  int callWidth_ = 0, callHeight_ = 0;
  // One call-grid and one put-grid layout per kind (index kind - 1).
  std::array<std::string, 5> callLayouts_, putLayouts_;

  QToolBar* toolbar_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  QToolButton* btnWarrantType_ = nullptr;
  std::array<QAction*, 5> kindActions_{};
  QToolButton* btnDataOnDemand_ = nullptr;
  QToolButton* btnCalls_ = nullptr;
  QToolButton* btnPuts_ = nullptr;
  QToolButton* btnVertical_ = nullptr;
  QToolButton* btnHorizontal_ = nullptr;
  TDatabar* databar_ = nullptr;
  TResizePanel* panel_ = nullptr;
  QSplitter* splSeries_ = nullptr;
  QTableView* callGrid_ = nullptr;
  QTableView* putGrid_ = nullptr;
  TWarrantGridModel* callModel_ = nullptr;
  TWarrantGridModel* putModel_ = nullptr;
};

}  // namespace mivo
