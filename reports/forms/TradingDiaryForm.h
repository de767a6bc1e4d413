#pragma once
// The "Trading Diary" window (the diary's entries with New, Edit, Delete and
// Print), its "Trading Diary Entry" dialog and the "Print Trading Diary" dialog.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/forms/SubjectForms.h"
#include "reports/TradingDiary.h"
#include "shell/kit/forms/GlobalForms.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace mivo {

class TFrameSymbolLookup;

class TfrmTradingDiaryEntry : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTradingDiaryEntry(QWidget* Parent = nullptr);
  void SetEntry(const TTradingDiaryEntry& Entry);
  // After OK: what the dialog holds (the id as set).
  const TTradingDiaryEntry& Entry() const { return Entry_; }
  void accept() override;

  QLineEdit *edtDate, *edtPrice, *edtQuantity, *edtTotal, *edtProfit, *edtTimeInTrade, *edtStopLoss, *edtExitDate,
      *edtExitPrice, *edtExitPL, *edtMetExpectations;
  QPlainTextEdit *memRationale, *memDecisionBackground, *memExpectation, *memExitCriteria, *memMoneyPlan,
      *memExitDetails, *memReview;
  QCheckBox* chkCompleted;
  TFrameSymbolLookup* fraSymbol;

private:
  void UpdateTotal();
  TTradingDiaryEntry Entry_;
};

class TfrmPrintTradingDiary : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPrintTradingDiary(QWidget* Parent = nullptr);
  QRadioButton *optSelected, *optAll, *optDateRange;
  QDateEdit *dtFrom, *dtTo;
  QSpinBox* seCopies;
};

class TfrmTradingDiary : public TSubjectForm, public IOpenedWindow {
  Q_OBJECT
public:
  explicit TfrmTradingDiary(QWidget* Owner = nullptr);
  ~TfrmTradingDiary() override;

  std::string GetTabCaption() override { return "Trading Diary"; }
  std::string GetWindowTitle() override { return "Trading Diary"; }
  std::string GetGroupName() override { return "Trading Diary"; }
  void Update(std::int32_t Code, const std::string& Data) override;

  void LoadList();
  void NewEntry();
  void EditEntry();
  void DeleteEntry();
  void Print();
  const std::vector<TTradingDiaryEntry>& Entries() const { return Entries_; }

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  int SelectedIndex() const;
  void UpdateButtons();

  std::vector<TTradingDiaryEntry> Entries_;
  QTreeWidget* lvwDiary_;
  QPushButton *btnEdit_, *btnDelete_;
};

void RegisterTradingDiaryWindow();

}  // namespace mivo
