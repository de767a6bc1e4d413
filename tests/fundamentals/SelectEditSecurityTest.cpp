// "Enter Symbol" opened by the main frame's price-data edit command against a
// real symbols table and price database, and the "Input a Year" dialog.
#include <QApplication>
#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "platform/qt/QtClock.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class TPriceDataStandIn : public TTestWindow, public IOpenedWindow {
public:
  using TTestWindow::TTestWindow;
  void SetSecurity(TVKTSecurity* s) override { symbols.push_back(s->GetSymbol()); }
  std::vector<std::string> symbols;
};

class EnterSymbol : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    RegisterSelectEditSecurityDialogs();
    TGlobalForms::RegisterWindowClass("Price Data", FormClassOf<TPriceDataStandIn>("TfrmPriceData"));
    WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    TGlobalForms::UnregisterWindowClass("Price Data");
    KelvarnSettings()->SetLoadMRUSymbol(true);
    frame.reset();
    PriceDataFixture::TearDown();
  }
  // What the dialog looks like when the price-data command shows it; the
  // dialog is then answered by Act.
  struct Seen {
    std::string title, symbol;
    bool okEnabled = false, kindsVisible = true;
  };
  Seen EditPriceData(std::function<void(TfrmSelectEditSecurity*)> Act) {
    Seen seen;
    bool asked = false;
    OnNextModal([&](QDialog* d) {
      asked = true;
      auto* dialog = dynamic_cast<TfrmSelectEditSecurity*>(d);
      if (!dialog) return d->reject();
      seen.title = d->windowTitle().toStdString();
      seen.symbol = d->findChild<QLineEdit*>("edSymbol")->text().toStdString();
      seen.okEnabled = d->findChild<QPushButton*>("btnOK")->isEnabled();
      seen.kindsVisible = d->findChild<QRadioButton*>("rbPriceData")->isVisibleTo(d) ||
                          d->findChild<QRadioButton*>("rbFundamentalData")->isVisibleTo(d);
      Act(dialog);
    });
    QAction* command = frame->findChild<QAction*>("mnuEditPriceData");
    EXPECT_NE(command, nullptr);
    if (command) command->trigger();
    EXPECT_TRUE(asked);
    return seen;
  }
  // The price-data windows open in the frame, by the securities they were given.
  std::vector<std::string> PriceDataWindows() const {
    std::vector<std::string> out;
    for (const auto& info : frame->OpenWindows)
      if (auto* w = dynamic_cast<TPriceDataStandIn*>(info->Form))
        out.insert(out.end(), w->symbols.begin(), w->symbols.end());
    return out;
  }
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(EnterSymbol, OpensEmptyWithoutTheRecentSymbolSetting) {
  TSecurityServices::AddRecentSymbol(Rec("BHP"));
  KelvarnSettings()->SetLoadMRUSymbol(false);
  Seen seen = EditPriceData([](TfrmSelectEditSecurity* d) { d->findChild<QPushButton*>("btnCancel")->click(); });
  EXPECT_EQ(seen.title, "Enter Symbol");
  EXPECT_EQ(seen.symbol, "");
  EXPECT_FALSE(seen.okEnabled);
  EXPECT_FALSE(seen.kindsVisible);
  EXPECT_TRUE(PriceDataWindows().empty());
}

TEST_F(EnterSymbol, RecentSymbolGreetsAndOkOpensItsPriceData) {
  TSecurityServices::AddRecentSymbol(Rec("BHP"));
  KelvarnSettings()->SetLoadMRUSymbol(true);
  Seen seen = EditPriceData([](TfrmSelectEditSecurity* d) { d->findChild<QPushButton*>("btnOK")->click(); });
  EXPECT_EQ(seen.symbol, "BHP");
  EXPECT_TRUE(seen.okEnabled);
  EXPECT_EQ(PriceDataWindows(), std::vector<std::string>{"BHP"});
}

TEST_F(EnterSymbol, TypedSymbolBecomesTheRecentOne) {
  KelvarnSettings()->SetLoadMRUSymbol(false);
  EditPriceData([](TfrmSelectEditSecurity* d) {
    d->findChild<QLineEdit*>("edSymbol")->setText("BHP");
    QApplication::processEvents();
    d->findChild<QPushButton*>("btnOK")->click();
  });
  TSymbolRec last;
  TSecurityServices::GetLastSymbol(last);
  EXPECT_EQ(last.Symbol, "BHP");
  EXPECT_EQ(PriceDataWindows(), std::vector<std::string>{"BHP"});
}

TEST_F(EnterSymbol, DataKindChoiceAndHelpContexts) {
  TfrmSelectEditSecurity d;
  auto* price = d.findChild<QRadioButton*>("rbPriceData");
  auto* fundamental = d.findChild<QRadioButton*>("rbFundamentalData");
  EXPECT_TRUE(price->isChecked());
  d.SetPriceData(false);
  EXPECT_TRUE(fundamental->isChecked());
  EXPECT_FALSE(d.PriceData());
  price->click();
  EXPECT_EQ(d.HelpContext(), 2400);
  fundamental->click();
  EXPECT_EQ(d.HelpContext(), 2500);
  d.SetShowDataKind(false);
  EXPECT_FALSE(price->isVisibleTo(&d));
  d.SetShowDataKind(true);
  EXPECT_TRUE(fundamental->isVisibleTo(&d));
  // OK takes the kind shown.
  d.findChild<QLineEdit*>("edSymbol")->setText("BHP");
  QApplication::processEvents();
  d.findChild<QPushButton*>("btnOK")->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.PriceData());
  EXPECT_EQ(d.Symbol.Symbol, "BHP");
}

TEST(InputYear, ProposesLastYearWithinLimits) {
  TfrmFundamentalInputYear d;
  d.show();
  auto* year = d.findChild<QSpinBox*>("edtYear");
  EXPECT_EQ(d.windowTitle(), "Input a Year");
  EXPECT_EQ(d.Year(), CurrentQDate().year() - 1);
  const struct {
    int typed, kept;
  } cases[] = {{1899, 1900}, {3001, 3000}, {1900, 1900}, {3000, 3000}, {2007, 2007}};
  for (const auto& c : cases) {
    year->setValue(c.typed);
    EXPECT_EQ(d.Year(), c.kept) << c.typed;
  }
  d.findChild<QPushButton*>("btnCancel")->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace mivo::test
