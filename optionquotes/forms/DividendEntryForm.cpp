#include "optionquotes/forms/DividendEntryForm.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "database/SymbolsDatabaseUnit.h"
#include "optionquotes/DividendEntry.h"
#include "optionquotes/forms/DialogButtons.h"
#include "platform/qt/QtClock.h"

namespace mivo {

std::function<void(int)> TfrmDividendEntry::ShowHelp;

TfrmDividendEntry::TfrmDividendEntry(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmDividendEntry");
  setWindowTitle("Dividend Entry");
  dtpExDate_ = new QDateEdit(CurrentQDate(), this);
  dtpExDate_->setObjectName("dtpExDate");
  dtpExDate_->setCalendarPopup(true);
  edAmount_ = new QLineEdit("$0.00", this);
  edAmount_->setObjectName("edAmount");
  auto* form = new QFormLayout;
  form->addRow("Dividend Ex Date:", dtpExDate_);
  form->addRow("Dividend Amount:", edAmount_);
  const TDialogButtons buttons = MakeDialogButtons(this, kHelpContext, &ShowHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons.Row);
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { Ok(); });
}

double TfrmDividendEntry::GetAmount() const { return DividendAmountOfText(edAmount_->text().toStdString()); }

void TfrmDividendEntry::SetAmount(double Amount) { edAmount_->setText(QString::fromStdString(DividendAmountText(Amount))); }

TDateTime TfrmDividendEntry::GetExDate() const {
  const QDate d = dtpExDate_->date();
  return EncodeDate(d.year(), d.month(), d.day());
}

void TfrmDividendEntry::SetExDate(TDateTime ExDate) {
  int y = 0, m = 0, d = 0;
  DecodeDate(ExDate, y, m, d);
  dtpExDate_->setDate(QDate(y, m, d));
  previousExDate_ = std::floor(ExDate);
}

void TfrmDividendEntry::Ok() {
  if (NewDividend && DividendExists(Security, GetExDate())) {
    MessageDlg("A dividend with this Ex Date exists", mtInformation, {mbOK});
    return;
  }
  if (SymbolsDatabase) SymbolsDatabase->SaveDividend(Security, GetExDate(), previousExDate_, GetAmount());
  accept();
}

}  // namespace mivo
