// The new-chart dialog, the chart-option question and the layout choice, offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPixmap>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "DialogTestSupport.h"
#include "LookupTestSupport.h"
#include "chart/ChartRegistries.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "tests/support/TestSupport.h"

#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"

namespace mivo::test {
void WriteChartTemplate(const std::string& File, const std::string& Compression, const std::string& SeriesName);

namespace {

class ChartChoice : public DialogFixture {
protected:
  void SetUp() override {
    DialogFixture::SetUp();
    Store = std::make_unique<SymbolsStore>();
    Store->AddLocal({"MSFT", "NASD", 1, "Stock", "Microsoft"});
    Store->AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
    RegisterChartSeries();
    std::filesystem::create_directories(Folder / "Chart Templates");
    TfrmNewChart::SetTemplateFolder((Folder / "Chart Templates").string());
  }
  void TearDown() override {
    TfrmNewChart::SetTemplateFolder("");
    TfrmSymbolSearch::Runner() = nullptr;
    Store.reset();
    DialogFixture::TearDown();
  }
  std::unique_ptr<SymbolsStore> Store;
  void SetCharts(const std::string& Name, const std::string& Value) {
    TExtRegistry r(ChartRegistryHive());
    ASSERT_TRUE(r.OpenKey("\\" + ChartsKey(), true));
    r.WriteString(Name, Value);
  }
  void SetChartsInt(const std::string& Name, int Value) {
    TExtRegistry r(ChartRegistryHive());
    ASSERT_TRUE(r.OpenKey("\\" + ChartsKey(), true));
    r.WriteInteger(Name, Value);
  }
};

TEST(PeriodCaptions, CountAndList) {
  struct {
    const char* Caption;
    int Count;
  } cases[] = {{"15 Minute", 15}, {"Daily", 1}, {"&5 Minute", 5}, {"x Hourly", 1}, {"2 Hourly", 2}, {"Tick", 1}};
  for (const auto& c : cases) EXPECT_EQ(PeriodCountOfText(c.Caption), c.Count) << c.Caption;
  auto list = PeriodList();
  ASSERT_EQ(list.size(), 15u);
  EXPECT_EQ(list[0].Caption, "Tick");
  EXPECT_EQ(list[4].Caption, "15 Minute");
  EXPECT_EQ(list[4].Compression, dcMinute);
  EXPECT_EQ(list[9].Caption, "8 Hourly");
  EXPECT_EQ(list[14].Caption, "Yearly");
}

TEST_F(ChartChoice, LayoutDialogDefaultsToSixPanelsAndActsAsOneChoice) {
  {
    TfrmSimpleSplitScreenSelection d;
    EXPECT_EQ(d.windowTitle(), "Select Split Screen Layout");
    Click(&d, "btnOK");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.SelectedLayout, 3);
  }
  TfrmSimpleSplitScreenSelection d;
  Find<QCheckBox>(&d, "cxchkLayout2")->click();
  int checked = 0;
  for (const char* n : {"cxchkLayout1", "cxchkLayout2", "cxchkLayout3", "cxchkLayout4"})
    checked += Find<QCheckBox>(&d, n)->isChecked();
  EXPECT_EQ(checked, 1);
  Click(&d, "btnOK");
  EXPECT_EQ(d.SelectedLayout, 1);
}

TEST_F(ChartChoice, NewChartPeriodSelectionFromSettings) {
  struct {
    const char* Periods;
    int Count;
    const char* Shown;
  } cases[] = {{"dcWeekly", 1, "Weekly"}, {"dcMinute", 5, "5 Minute"}, {"dcMinute", 3, "Tick"}, {"nonsense", 1, "Daily"}};
  for (const auto& c : cases) {
    SetCharts("DefaultChartPeriods", c.Periods);
    SetChartsInt("DefaultChartCompressionPeriods", c.Count);
    TfrmNewChart d;
    EXPECT_EQ(d.GetPeriodsText(), c.Shown) << c.Periods << " " << c.Count;
  }
}

TEST_F(ChartChoice, NewChartResultAndSaveAsDefault) {
  TfrmNewChart d;
  EXPECT_EQ(d.windowTitle(), "New Chart");
  EXPECT_EQ(Find<QComboBox>(&d, "cboChartType")->currentText(), "Bar");
  EXPECT_EQ(d.GetPeriodsText(), "Daily");
  // OK without a symbol stays open.
  Click(&d, "btnOK");
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_EQ(Messages, (std::vector<std::string>{"Please Enter a Symbol."}));
  d.SetSymbolText("msft");
  EXPECT_EQ(Find<QLineEdit>(&d, "edSymbol")->text(), "MSFT");
  auto* exchange = Find<QComboBox>(&d, "cbxExchange");
  exchange->setCurrentIndex(exchange->findText("NASD"));
  d.SetChartType("Line");
  auto* periods = Find<QComboBox>(&d, "cboPeriods");
  periods->setCurrentIndex(periods->findText("15 Minute"));
  Find<QRadioButton>(&d, "optOverlayChart")->click();
  Find<QCheckBox>(&d, "chkSaveAsDefault")->setChecked(true);
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.SymbolText, "MSFT");
  EXPECT_EQ(d.ExchangeText, "NASD");
  EXPECT_EQ(SymbolRecToKey(d.SymbolRec), "MSFT;NASD;1;Stock;Microsoft");
  EXPECT_EQ(d.ChartType, "Line");
  EXPECT_EQ(d.Compression, dcMinute);
  EXPECT_EQ(d.Periods, 15);
  EXPECT_EQ(d.ChartOption, 3);

  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ChartsKey()));
  EXPECT_EQ(r.ReadStringDef("DefaultChartType", ""), "Line");
  EXPECT_EQ(r.ReadStringDef("DefaultChartPeriods", ""), "dcMinute");
  EXPECT_EQ(r.ReadIntegerDef("DefaultChartCompressionPeriods", 0), 15);
  // The next dialog starts from the saved defaults.
  TfrmNewChart next;
  EXPECT_EQ(Find<QComboBox>(&next, "cboChartType")->currentText(), "Line");
  EXPECT_EQ(next.GetPeriodsText(), "15 Minute");
}

TEST_F(ChartChoice, NewChartOptionsEnableSplitScreenAndTemplate) {
  TfrmNewChart d;
  auto* split = Find<QPushButton>(&d, "btnSplitScreen");
  auto* tmpl = Find<QComboBox>(&d, "edtChartTemplate");
  d.SetChartOption(2);
  EXPECT_TRUE(Find<QRadioButton>(&d, "optReplaceChart")->isChecked());
  EXPECT_FALSE(split->isEnabled());
  EXPECT_TRUE(tmpl->isEnabled());
  tmpl->setEditText("whatever");
  Find<QRadioButton>(&d, "optOverlayChart")->click();
  EXPECT_FALSE(tmpl->isEnabled());
  EXPECT_EQ(tmpl->currentText(), "");
  Find<QRadioButton>(&d, "optNewChart")->click();
  EXPECT_TRUE(split->isEnabled());
  EXPECT_TRUE(tmpl->isEnabled());
  // The hand-over buttons end the dialog with their own results.
  Click(&d, "btnSplitScreen");
  EXPECT_EQ(d.result(), TfrmNewChart::mrSplitScreen);
  TfrmNewChart e;
  Click(&e, "btnSavedCharts");
  EXPECT_EQ(e.result(), TfrmNewChart::mrSavedCharts);
}

TEST_F(ChartChoice, TemplateDecidesKindAndPeriodsUntilEmptied) {
  WriteChartTemplate((Folder / "Chart Templates" / "Weekly Candles.MCT").string(), "dcWeekly", "CandleStick");
  TfrmNewChart d;
  auto* tmpl = Find<QComboBox>(&d, "edtChartTemplate");
  auto* kind = Find<QComboBox>(&d, "cboChartType");
  auto* periods = Find<QComboBox>(&d, "cboPeriods");
  ASSERT_EQ(tmpl->count(), 2);
  EXPECT_EQ(tmpl->itemText(0), "");
  tmpl->setCurrentIndex(1);
  EXPECT_EQ(kind->currentText(), "CandleStick");
  EXPECT_EQ(d.GetPeriodsText(), "Weekly");
  EXPECT_FALSE(kind->isEnabled());
  EXPECT_FALSE(periods->isEnabled());
  EXPECT_EQ(d.GetTemplateFile(), (Folder / "Chart Templates" / "Weekly Candles.MCT").string());
  tmpl->setCurrentIndex(0);
  EXPECT_TRUE(kind->isEnabled());
  EXPECT_TRUE(periods->isEnabled());
  // A text naming no file leaves the boxes alone.
  tmpl->setEditText("missing.mct");
  EXPECT_TRUE(kind->isEnabled());
  EXPECT_EQ(d.GetTemplateFile(), "missing.mct");
}

// Templates the user saves go to the data folder; the dialog lists them from there.
TEST_F(ChartChoice, TemplatesAreReadFromTheDataFolder) {
  TfrmNewChart::SetTemplateFolder("");
  EXPECT_EQ(std::filesystem::path(TfrmNewChart::TemplateFolder()),
            std::filesystem::path(KelvarnSettings()->ProgramFolder()) / "Chart Templates");
}

TEST_F(ChartChoice, AddSecurityOption) {
  SetCharts("DefaultChartType", "CandleStick");
  TfrmAddSecurityChartOption d;
  EXPECT_EQ(d.windowTitle(), "Add Security");
  EXPECT_EQ(Find<QComboBox>(&d, "cboChartType")->currentText(), "CandleStick");
  EXPECT_TRUE(Find<QRadioButton>(&d, "optReplaceChart")->isChecked());
  Find<QRadioButton>(&d, "optOverlayChart")->setChecked(true);
  Click(&d, "btnOK");
  EXPECT_EQ(d.ChartOption, 3);
  EXPECT_EQ(d.ChartType, "CandleStick");
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {
TEST_F(ChartChoice, RendersNewChartPicture) {
  TfrmNewChart d;
  d.SetSymbolText("bhp");
  d.show();
  QApplication::processEvents();
  QImage image = d.grab().toImage();
  ASSERT_FALSE(image.isNull());
  const auto file = Folder / "new-chart.png";
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
  test::KeepPicture(file, "new-chart.png");
}

TEST_F(ChartChoice, NewChartTakesTheSecurityFromTheLookupFrame) {
  // The last symbol used greets a first showing.
  TSecurityServices::AddRecentSymbol(SymbolsStore::Rec("BHP", "ASX", 1));
  TfrmNewChart d;
  d.show();
  QApplication::processEvents();
  auto* symbol = Find<QLineEdit>(&d, "edSymbol");
  EXPECT_EQ(symbol->text(), "BHP");
  EXPECT_EQ(Find<QLabel>(&d, "lblDescription")->text(), "BHP Group");
  // A code that is not listed is refused and the dialog stays.
  d.SetSymbolText("nope");
  Click(&d, "btnOK");
  EXPECT_NE(d.result(), QDialog::Accepted);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].rfind("The Symbol/Exchange combination you have entered does not exist", 0), 0u);
  // "&Search" puts the security found into the frame, exchange and all.
  TfrmSymbolSearch::Runner() = [](TfrmSymbolSearch& S) {
    S.findChild<QLineEdit*>("edtSearchData")->setText("Micro");
    S.findChild<QPushButton*>("btnSearch")->click();
    S.findChild<QPushButton*>("btnOK")->click();
    return S.result() == QDialog::Accepted;
  };
  Click(&d, "btnSearch");
  EXPECT_EQ(symbol->text(), "MSFT");
  EXPECT_EQ(Find<QComboBox>(&d, "cbxExchange")->currentText(), "NASD");
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(SymbolRecToShortKey(d.SymbolRec), "MSFT;NASD;1");
  EXPECT_EQ(d.EntryValue, 0);
  EXPECT_GE(SymbolsDatabase->GetRecentSymbols()->IndexOfSymbol("MSFT", "NASD", 1), 0);
}
}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {
TEST_F(ChartChoice, CallerSettingsShapeTheDialog) {
  TfrmNewChart d;
  d.SplitScreenForm = true;
  d.SetChartPagesVisible(true);
  d.SetOptionsVisible(false);
  d.SetTemplateVisible(false);
  d.show();
  QApplication::processEvents();
  EXPECT_TRUE(Find<QPushButton>(&d, "btnSavedCharts")->isVisible());
  EXPECT_FALSE(Find<QPushButton>(&d, "btnSplitScreen")->isVisible());
  EXPECT_FALSE(Find<QRadioButton>(&d, "optNewChart")->isVisible());
  EXPECT_FALSE(Find<QComboBox>(&d, "edtChartTemplate")->isVisible());
  EXPECT_FALSE(Find<QRadioButton>(&d, "optReplaceChart")->isEnabled());
  EXPECT_FALSE(Find<QRadioButton>(&d, "optOverlayChart")->isEnabled());
  // A checker of the caller decides whether the symbol can be used.
  int asked = 0;
  d.ValidateSymbol = [&](const std::string& Symbol, const std::string&) {
    ++asked;
    return Symbol == "GOOD";
  };
  d.SetSymbolText("bad");
  Click(&d, "btnOK");
  EXPECT_EQ(asked, 1);
  EXPECT_NE(d.result(), QDialog::Accepted);
  d.SetSymbolText("good");
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.ChartOption, 0);
}
}  // namespace
}  // namespace mivo::test
