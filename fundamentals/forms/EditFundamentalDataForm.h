#pragma once
// "Fundamental Data": the stored fundamental figures of one security, one
// data type at a time, as a grid of dated records that can be edited and
// printed; with its two small dialogs "Find Data Date" and "Print Data".
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"
#include "core/forms/SubjectForms.h"
#include "fundamentals/FundamentalDataRows.h"
#include "shell/forms/GlobalForms.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace mivo {

class TFundamentalDataItem;
namespace platform {
class TExtPrinter;
}

struct TFundamentalDataTypeItem {
  int TypeId = 0;
  std::string TypeName;
  std::string TypeDesc;
};

class TfrmPrintSecurityData : public QDialog {
public:
  explicit TfrmPrintSecurityData(QWidget* Parent = nullptr);
  void SetFirstDate(TDateTime Date);
  void SetLastDate(TDateTime Date);
  void SetPageCount(int Count);
  int HelpContext = 2530;

  // After OK.
  int RangeKind = 0;  // 0 all data, 1 dates, 2 pages
  TDateTime FromDate = 0, ToDate = 0;
  int FromPage = 1, ToPage = 99999, Copies = 1;

private:
  void Checked();
  void OK();
  QRadioButton* rbAll_;
  QRadioButton* rbDates_;
  QRadioButton* rbPages_;
  QDateEdit* edtFromDate_;
  QDateEdit* edtToDate_;
  QSpinBox* edtFromPage_;
  QSpinBox* edtToPage_;
  QSpinBox* edtCopies_;
};

class TfrmEditFundamentalData : public TSubjectForm, public IOpenedWindow {
  Q_OBJECT
public:
  explicit TfrmEditFundamentalData(QWidget* Owner = nullptr);
  ~TfrmEditFundamentalData() override;

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetGroupName() override { return "Fundamentals"; }
  bool GetModified() override { return Modified_; }
  bool CloseQuery() override;
  void SetSymbol(const TSymbolRec& Record) override;

  int SelectedTypeId() const { return TypeId_; }
  bool Empty() const { return Empty_; }
  // The rows per printed page and the page count of the last print.
  int PrintedPages() const { return PrintedPages_; }

protected:
  // The item writes its file as the window closes.
  void FormClose() override;

private:
  void SaveItem();
  void ShowType(int TypeId);
  void TypeClicked();
  void AddRow();
  void InsertRow();
  void DeleteRow();
  void FindDate();
  void Print();
  void PrintPages(platform::TExtPrinter& Printer, bool& Cancelled, QLabel* Status,
                  const TfrmPrintSecurityData& Range);
  bool Validate();
  bool SaveData();
  void SetRow(int Row, const std::string& Date, const std::string& Value, const std::string& Period,
              const std::string& Months);
  // The texts of a grid row.
  TFundamentalDataRow GridRow(int Row) const;
  void Renumber();
  void SizeNumberColumn();
  void DataOnDemand();
  std::string TypeDesc(int TypeId) const;
  bool Editing() const;

  TSymbolRec Symbol_;
  std::string Description_;
  TFundamentalDataItem* Item_ = nullptr;
  std::vector<TFundamentalDataTypeItem> Types_;
  int TypeId_ = -1;
  bool Empty_ = true;
  bool Modified_ = false;
  bool Filling_ = false;
  int PrintedPages_ = 0;

  QLineEdit* edtSymbol_;
  QLabel* lblDescription_;
  QListWidget* lstDataTypes_;
  QTableWidget* grdDataFile_;
  QPushButton* btnDataOnDemand_;
  QMenu* mnuAction_;
};

// The window class "Fundamental Data" and the main frame's
// "TfrmSelectEditSecurity" (the data edit command's symbol dialog).
void RegisterFundamentalDataEditor();

}  // namespace mivo
