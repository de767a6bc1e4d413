// The dividend entry dialog: a new dividend may not repeat an ex-date, an
// edited one may; OK stores through the symbols database, Cancel does not.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "options/OptionProc.h"
#include "optionquotes/forms/DividendEntryForm.h"
#include "platform/qt/QtClock.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/support/DialogRecorder.h"

namespace mivo::test {
namespace {

class DividendEntryDialog : public SymbolsDbFixture {
protected:
  TSymbolRec Bhp() {
    TSymbolRec r;
    r.Symbol = "BHP";
    r.Exchange = "ASX";
    r.Occurrence = 1;
    return r;
  }
  std::vector<std::pair<TDateTime, double>> Stored() {
    TDividendList list;
    SymbolsDatabase->GetDividends(list, Bhp(), 0, 0);
    std::vector<std::pair<TDateTime, double>> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back({list.GetItem(i)->ExDate, list.GetItem(i)->Amount});
    return out;
  }
  DialogRecorder messages;
};

TEST_F(DividendEntryDialog, ANewDividendMayNotRepeatAnExDateAnEditedOneMay) {
  SymbolsDatabase->SaveDividend(Bhp(), EncodeDate(2024, 3, 1), 0, 0.5);
  SymbolsDatabase->SaveDividend(Bhp(), EncodeDate(2024, 9, 1), 0, 0.6);

  TfrmDividendEntry fresh;
  EXPECT_EQ(fresh.windowTitle(), "Dividend Entry");
  EXPECT_EQ(fresh.findChild<QDateEdit*>("dtpExDate")->date(), CurrentQDate());
  EXPECT_EQ(fresh.findChild<QLineEdit*>("edAmount")->text(), "$0.00");
  fresh.Security = Bhp();
  fresh.NewDividend = true;
  fresh.findChild<QDateEdit*>("dtpExDate")->setDate(QDate(2024, 3, 1));
  fresh.findChild<QLineEdit*>("edAmount")->setText("$0.75");
  fresh.show();
  KeepWindowPicture(&fresh, "dividend-entry-dialog.png");
  fresh.findChild<QPushButton*>("btnOK")->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "A dividend with this Ex Date exists");
  EXPECT_EQ(messages.shown[0].type, mtInformation);
  EXPECT_TRUE(fresh.isVisible());
  // Another day is added.
  fresh.findChild<QDateEdit*>("dtpExDate")->setDate(QDate(2024, 6, 3));
  fresh.findChild<QPushButton*>("btnOK")->click();
  EXPECT_EQ(fresh.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(fresh.GetAmount(), 0.75);
  EXPECT_EQ(Stored().size(), 3u);

  // Editing the March dividend onto September's day is not refused.
  TfrmDividendEntry edit;
  edit.Security = Bhp();
  edit.SetExDate(EncodeDate(2024, 3, 1));
  edit.SetAmount(0.5);
  EXPECT_EQ(edit.findChild<QLineEdit*>("edAmount")->text(), "$0.50");
  edit.findChild<QLineEdit*>("edAmount")->setText("not money");
  edit.findChild<QDateEdit*>("dtpExDate")->setDate(QDate(2024, 9, 1));
  edit.show();
  edit.findChild<QPushButton*>("btnOK")->click();
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(edit.result(), QDialog::Accepted);
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  // The March row moved to September with the amount read as 0.
  EXPECT_EQ(stored[0], (std::pair<TDateTime, double>{EncodeDate(2024, 6, 3), 0.75}));
  int september = 0;
  for (const auto& s : stored) september += s.first == EncodeDate(2024, 9, 1);
  EXPECT_EQ(september, 2);
  bool zero = false;
  for (const auto& s : stored) zero = zero || (s.first == EncodeDate(2024, 9, 1) && s.second == 0);
  EXPECT_TRUE(zero);

  // Cancel stores nothing.
  TfrmDividendEntry cancelled;
  cancelled.Security = Bhp();
  cancelled.NewDividend = true;
  cancelled.findChild<QLineEdit*>("edAmount")->setText("9");
  cancelled.show();
  cancelled.findChild<QPushButton*>("btnCancel")->click();
  EXPECT_EQ(Stored().size(), 3u);
}

}  // namespace
}  // namespace mivo::test
