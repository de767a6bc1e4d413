#pragma once
// "Warrants Scanner": ranks an underlying's trading warrants by profit to
// risk at a target price and date. A price, a date and how many results to
// keep in the criteria panel, the underlying chosen in the tool bar's
// symbol lookup, the ranked warrants in a read-only grid.
#include <QAbstractTableModel>

#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "research/WarrantScanner.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolBar;
class QToolButton;

namespace mivo {

class TFrameSymbolLookup;

// The result table as the grid's model: one column per field, captioned
// with its label, cells in their display format.
class TMemoryTableModel : public QAbstractTableModel {
public:
  explicit TMemoryTableModel(QObject* Parent = nullptr) : QAbstractTableModel(Parent) {}
  // Nullptr detaches.
  void Attach(TMemoryTable* Table);
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
  TMemoryTable* table_ = nullptr;
};

class TfrmWarrantScanner : public TSubjectForm, public IOpenedWindow, public IChildToolbar, public ISymbolProvider {
  Q_OBJECT
public:
  static constexpr const char* kCaption = "Warrants Scanner";
  explicit TfrmWarrantScanner(QWidget* Owner = nullptr);
  ~TfrmWarrantScanner() override;

  std::string GetTabCaption() override { return kCaption; }
  std::string GetWindowTitle() override { return kCaption; }
  std::string GetGroupName() override { return "Warrants"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  bool GetCurrentSymbol(TSymbolRec& Symbol) override;
  // Shows the symbol in the lookup and scans it.
  void SetSymbol(const TSymbolRec& Record) override;

  // 0 scanned; 2 no warrant chain (and the user wanted the servers asked);
  // -1 the price is not a number or an error was raised; -2 no warrant
  // underlying for the symbol.
  int RunScan(const TSymbolRec& Symbol);

  const TWarrantScanner& Scanner() const { return *Scanner_; }
  TWarrantProfitToRiskScan& Scan() const { return *Scan_; }

  QToolBar* toolbar_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  QToolButton* btnDataOnDemand = nullptr;
  QLineEdit* edtStrike = nullptr;
  QDateEdit* deSearchDate = nullptr;
  QCheckBox* chkbxRows = nullptr;
  QSpinBox* seNumberOfRows = nullptr;
  QPushButton* btnScan = nullptr;
  QTableView* grdResults = nullptr;

private:
  void GoClick();

  std::unique_ptr<TWarrantScanner> Scanner_;
  std::unique_ptr<TWarrantProfitToRiskScan> Scan_;
  TMemoryTableModel* model_ = nullptr;
  TSymbolRec symbol_;
  bool scanned_ = false;
};

// The main frame's "Warrant Scanner" command opens it.
void RegisterWarrantScannerWindow();

}  // namespace mivo
