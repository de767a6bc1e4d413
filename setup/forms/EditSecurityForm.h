#pragma once
// "Price Data": one security's price records in a grid, edited at daily
// compression, checked and written back through its data format; weekly to
// yearly views, finding a date, the clipboard and a printout of a range.
#include <QDialog>

#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "setup/PriceDataEdit.h"
#include "shell/kit/forms/GlobalForms.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPrinter;
class QSpinBox;
class QTableView;
class QToolButton;

namespace mivo {

class TFrameSymbolLookup;
class TPriceDataGridModel;

// "Print Data": the date range, the pages and where the printout goes.
class TfrmPrintData : public QDialog {
public:
  explicit TfrmPrintData(QWidget* Parent = nullptr);
  void Setup(TDateTime First, TDateTime Last, int Pages);
  TDateTime FromDate() const;
  TDateTime ToDate() const;
  int FirstPage() const;
  int LastPage() const;
  // The printer's name, or empty for a PDF file.
  std::string Printer() const;
  std::string FileName() const;

private:
  QDateEdit* dtpFrom_;
  QDateEdit* dtpTo_;
  QSpinBox* edtFirstPage_;
  QSpinBox* edtLastPage_;
  QComboBox* cbxPrinter_;
  QLineEdit* edtFileName_;
};

class TfrmEditSecurity : public TSubjectForm, public IOpenedWindow {
public:
  explicit TfrmEditSecurity(QWidget* Owner = nullptr);
  ~TfrmEditSecurity() override;

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetDescription() override;
  std::string GetGroupName() override { return "Price Data"; }
  bool GetModified() override { return Edit_.Modified(); }
  bool CloseQuery() override;
  // The router's word that a symbol's prices are stored (60) or repriced (62).
  void Update(std::int32_t Kind, const std::string& Data) override;

  void LoadSecurity(TVKTSecurity* Security);
  void SetSymbolRec(const TSymbolRec& Record);
  void SetSecurity(TVKTSecurity* Security) override { LoadSecurity(Security); }
  void SetSymbol(const TSymbolRec& Record) override { SetSymbolRec(Record); }

  void ChangeCompression(TDataCompression Compression);
  bool ValidateAndSave();
  void FindDate();
  void CopyToClipboard();
  void Print();
  // The printout onto a printer already set up, pages First to Last of the
  // range; a raised Cancelled stops it after the row being printed.
  void PrintRange(QPrinter& Printer, TDateTime From, TDateTime To, int FirstPage, int LastPage,
                  const bool* Cancelled = nullptr, QLabel* Status = nullptr);
  // Lines per page of a printer: printable height by one and a half times the font's "A".
  static int LinesPerPage(QPrinter& Printer);

  const TPriceDataEdit& Edit() const { return Edit_; }
  TVKTSecurity* Security() const { return Security_; }
  int SelectedRow() const;
  int HelpContext() const { return 2410; }

private:
  void BuildGrid();
  void SelectRow(int Row);
  void ShowCompressionState();
  void RefreshSymbol();
  // Before the default database goes: keeps the symbol, drops the security.
  void ForgetSecurity();
  const TInstData* InstrumentOf(TVKTSecurity* Security) const;
  bool BeginEdit();

  TPriceDataEdit Edit_;
  TVKTSecurity* Security_ = nullptr;
  TSymbolRec SymbolRec_;
  bool Editing_ = false;
  TPriceDataGridModel* Model_;
  QTableView* grdPriceData_;
  TFrameSymbolLookup* FrameSymbolLookup_;
  QToolButton* btnDaily_;
  QToolButton* btnAction_;
  QToolButton* btnAddRow_;
  QToolButton* btnInsertRow_;
  QToolButton* btnDeleteRow_;
  QAction* mitmSaveData_;
  QAction* mitmPrint_;
  QMenu* mitmActionsFor_;
  QLabel* lblStatus_;
  friend class TPriceDataGridModel;
};

// Registers the "Price Data" window class with the main frame.
void RegisterEditSecurityWindow();

}  // namespace mivo
