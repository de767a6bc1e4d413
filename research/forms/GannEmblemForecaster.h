#pragma once
// The Gann emblem forecaster: a start date asked in a small dialog, then one
// printed page (or a PDF file when the PDF writer is the printer).
#include <QDialog>

#include <functional>
#include <memory>

#include "base/DateTime.h"

class QDateTimeEdit;

namespace mivo {

class TfrmGannEmblemForecasterDate : public QDialog {
public:
  explicit TfrmGannEmblemForecasterDate(QWidget* Owner = nullptr);
  TDateTime StartDate() const;
  void SetStartDate(TDateTime Value);
  // Shows the dialog's help topic; installed by the program.
  static std::function<void(int Context)> ShowHelp;
  static constexpr int kHelpContext = 10009;

private:
  QDateTimeEdit* dtStartDate_;
};

// Prints the page of a forecast from Start on the program's printer and
// reports it; a printing error ends the document and is reported instead.
// False when nothing was printed.
bool PrintGannEmblemForecast(TDateTime Start);

// The command: the date dialog, printing after OK. The dialog is the
// caller's; it prints when accepted.
std::unique_ptr<QDialog> MakeGannEmblemForecasterDialog(QWidget* Owner);
// Puts the command's dialog in the frame's dialog table.
void RegisterGannEmblemForecaster();

}  // namespace mivo
