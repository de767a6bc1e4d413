// The warrant calculator opened from the main frame's Calculators drop-down,
// offscreen, with a stand-in of the maker's library beside it.
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "options/forms/CaddrelCalculatorForm.h"
#include "options/forms/WarrantFormHelpers.h"
#include "options/forms/WarrantForms.h"
#include "platform/Modules.h"
#include "shell/kit/DataBar.h"
#include "portfolio/PortfolioInterface.h"
#include "tests/options/forms/WarrantFormsFixture.h"
#include "tests/options/forms/FakeCaddrel.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/shell/FrameMenus.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class CaddrelCalculatorTest : public WarrantFormsFixture {
protected:
  void SetUp() override {
    WarrantFormsFixture::SetUp();
    Rows["BHPIZA"] = {"BHP", "1020", 48, 7.5, today + 120};
    std::filesystem::create_directories(library.Path() / "lib");
    PricingLibraryFolder() = library.Path();
  }
  void TearDown() override {
    WarrantFormsFixture::TearDown();
    PricingLibraryFolder().clear();
  }
  void InstallLibrary() {
    std::filesystem::copy_file(FAKE_CADDREL, library.Path() / "lib" / "libcaddrel.so",
                               std::filesystem::copy_options::overwrite_existing);
    handle = platform::LoadLibrary(library.Path() / "lib" / "libcaddrel.so");
    ASSERT_NE(handle, nullptr);
    last = reinterpret_cast<TFakeCaddrelCall* (*)()>(platform::GetProcAddress(handle, "fake_caddrel_last"))();
  }
  // Calculators > Warrant Calculator, which shows while the library is installed.
  TCaddrelCalculatorFrm* OpenFromDropDown() {
    DropDown(*frame, "btnCalculators", [](QMenu&) {}, "mitmCaddrelCalculator");
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TCaddrelCalculatorFrm*>(s->widget())) return w;
    return nullptr;
  }
  static std::string Text(QWidget* w, const char* name) {
    if (auto* l = w->findChild<QLabel*>(name)) return l->text().toStdString();
    return {};
  }
  void TearDownLibrary() {
    if (handle) platform::FreeLibrary(handle);
  }

  TempDir library;
  void* handle = nullptr;
  TFakeCaddrelCall* last = nullptr;
};

// The command without the library, which the drop-down then hides.
TEST_F(CaddrelCalculatorTest, WithoutTheLibraryNothingIsShownAndNothingSaid) {
  TCaddrelCalculatorFrm* w = OpenFromMenu<TCaddrelCalculatorFrm>("actCaddrelCalculator");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTabCaption(), "Caddrel Calculator");
  Find<QToolButton>(w, "btnRecalculate")->click();
  EXPECT_EQ(Text(w, "pnlValue"), "");
  EXPECT_EQ(Text(w, "lblExercise"), "");
  EXPECT_TRUE(dialogs.shown.empty());
  // A library of that name elsewhere on the search path is not run either.
  EXPECT_FALSE(TWarrantCalculator(data.Path()).Load());
}

TEST_F(CaddrelCalculatorTest, ArgumentsAndResultsThroughTheLibrary) {
  InstallLibrary();
  TCaddrelCalculatorFrm* w = OpenFromDropDown();
  ASSERT_NE(w, nullptr);
  // The portfolio interface reaches the same class, and the window already open.
  {
    FrameWindowHost host;
    TPortfolioInterface::Instance().ShowWarrantCalculator();
    ASSERT_EQ(host.Windows.size(), 1u);
    EXPECT_EQ(host.Windows[0].Request.ClassCaption, kWarrantCalculatorClass);
    ASSERT_EQ(frame->ClientArea()->subWindowList().size(), 1);
    EXPECT_EQ(frame->ClientArea()->subWindowList().back()->widget(), w);
  }

  auto* value = Find<QDateTimeEdit>(w, "ValueDate");
  auto* expiry = Find<QDateTimeEdit>(w, "ExpiryDate");
  auto* reset = Find<QDateTimeEdit>(w, "ResetDate");
  const struct {
    const char* Name;
    double Value, Expiry, Reset;
    int Days;
  } cases[] = {
      {"expiry on the value date", 45000, 45000, 45000, 0},
      {"the earlier reset date", 45000, 45030, 45010, 10},
      {"a reset before the value date", 45000, 45030, 44990, -10},
      {"half a day rounds to even", 45000.5, 45003, 45003, 2},
  };
  for (const auto& c : cases) {
    ToPicker(value, c.Value);
    ToPicker(expiry, c.Expiry);
    ToPicker(reset, c.Reset);
    Find<QToolButton>(w, "btnRecalculate")->click();
    EXPECT_EQ(last->Days, c.Days) << c.Name;
    EXPECT_EQ(last->DaysPlusOne, c.Days + 1) << c.Name;
  }
  EXPECT_DOUBLE_EQ(last->Stock, 15.18);
  EXPECT_DOUBLE_EQ(last->Strike, 7);
  EXPECT_DOUBLE_EQ(last->Volatility, 0.23);
  EXPECT_DOUBLE_EQ(last->Rate, 0.055);
  EXPECT_DOUBLE_EQ(last->Rebate, 0.05);
  EXPECT_DOUBLE_EQ(last->Barrier, 7.7);
  EXPECT_EQ(last->ResetLag, 42);
  EXPECT_EQ(last->Grid, 250);
  EXPECT_EQ(last->Constant, 0.0);
  EXPECT_EQ(Text(w, "pnlValue"), "$8.182");
  EXPECT_EQ(Text(w, "lblTimeValue"), "0.230");
  EXPECT_EQ(Text(w, "lblExercise"), "NO");
  Find<QLineEdit>(w, "edtGridSize")->setText("251");
  Find<QToolButton>(w, "btnRecalculate")->click();
  EXPECT_EQ(Text(w, "lblExercise"), "YES");
  EXPECT_TRUE(dialogs.shown.empty());

  // An expiry before the value date is refused; the results stay.
  const int calls = last->Calls;
  ToPicker(expiry, 44999);
  Find<QToolButton>(w, "btnRecalculate")->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Expiry date must be greater than Value date");
  EXPECT_EQ(dialogs.shown[0].type, mtError);
  EXPECT_EQ(last->Calls, calls);
  EXPECT_EQ(Text(w, "lblExercise"), "YES");
  // So is a text that is no number.
  ToPicker(expiry, 45100);
  Find<QLineEdit>(w, "edtBarrier")->setText("seven");
  Find<QToolButton>(w, "btnRecalculate")->click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, "'seven' is not a valid floating point value");
  EXPECT_EQ(last->Calls, calls);
  TearDownLibrary();
}

TEST_F(CaddrelCalculatorTest, ChoosingAWarrantLoadsItsTermsAndCalculates) {
  InstallLibrary();
  TCaddrelCalculatorFrm* w = OpenFromDropDown();
  ASSERT_NE(w, nullptr);
  w->SymbolChosen(true, WarrantSym("BHPIZA"));
  EXPECT_EQ(w->GetTabCaption(), "BHPIZA Caddrel Calculator");
  EXPECT_EQ(w->GetWindowTitle(), "Warrant Value");  // the caption the frame finds it by
  EXPECT_EQ(w->GetDescription(), "BHPIZA");
  EXPECT_EQ(Find<QLineEdit>(w, "edtStrikePrice")->text(), "7.50");
  EXPECT_EQ(Find<QLineEdit>(w, "edtStockPrice")->text(), "12.00000000");
  EXPECT_EQ(last->Calls, 1);
  const double now = FromPicker(Find<QDateTimeEdit>(w, "ValueDate"));
  EXPECT_EQ(last->Days, static_cast<int>(std::nearbyint(today + 120 - now)));
  EXPECT_TRUE(Find<TDatabar>(w, "dbAsset")->isVisible());
  EXPECT_EQ(Find<TDatabar>(w, "dbAsset")->SymbolText, "BHP");
  EXPECT_EQ(Find<TDatabar>(w, "dbWarrant")->SymbolText, "BHPIZA");
  // The same warrant again changes nothing.
  w->SymbolChosen(true, WarrantSym("BHPIZA"));
  EXPECT_EQ(last->Calls, 1);

  Picture(w, 900, 420, "caddrel-calculator.png");
  TearDownLibrary();
}

TEST_F(CaddrelCalculatorTest, ASecondCommandBringsTheOpenWindowForward) {
  InstallLibrary();
  TCaddrelCalculatorFrm* w = OpenFromDropDown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "CaddrelCalculatorFrm");
  w->SymbolChosen(true, WarrantSym("BHPIZA"));  // its own captions follow the warrant
  QAction* fairValue = frame->findChild<QAction*>("actCalcOptionValue");
  ASSERT_NE(fairValue, nullptr);
  fairValue->trigger();  // another window in front
  QApplication::processEvents();
  ASSERT_NE(frame->ClientArea()->activeSubWindow(), nullptr);
  ASSERT_NE(frame->ClientArea()->activeSubWindow()->widget(), w);

  EXPECT_EQ(OpenFromDropDown(), w);
  int calculators = 0;
  for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
    if (qobject_cast<TCaddrelCalculatorFrm*>(s->widget())) ++calculators;
  EXPECT_EQ(calculators, 1);
  ASSERT_NE(frame->ClientArea()->activeSubWindow(), nullptr);
  EXPECT_EQ(frame->ClientArea()->activeSubWindow()->widget(), w);
  EXPECT_EQ(w->GetTabCaption(), "BHPIZA Caddrel Calculator");
  EXPECT_EQ(Find<QLineEdit>(w, "edtStrikePrice")->text(), "7.50");  // the same window, its warrant kept
  TearDownLibrary();
}

}  // namespace
}  // namespace mivo::test
