// The wall-chart wizard driven through its controls: page checks, the print
// record it fills, the page count, the paper it gives the printer and the
// print setups it keeps in "PrintSetups.msp".
#include <QLabel>

#include <gtest/gtest.h>

#include <QApplication>

#include <deque>

#include "chart/forms/ChartPrintQt.h"
#include "chart/forms/PrintWallChartWizard.h"
#include "base/Formatting.h"
#include "base/Dialogs.h"
#include "tests/chart/PaintTestSupport.h"
#include "tests/chart/PrintSupport.h"

namespace mivo::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

std::unique_ptr<TSeriesData> Walk(int Count) {
  std::vector<TBar> bars;
  double c = 40;
  for (int i = 0; i < Count; ++i) {
    const double o = c;
    c = std::max(5.0, o + ((i * 7919) % 13 - 6) * 0.25);
    bars.push_back({o, std::max(o, c) + 0.4, std::min(o, c) - 0.4, c});
  }
  return MakeBars(EncodeDate(2023, 1, 2), bars);
}

class Wizard : public ::testing::Test {
protected:
  void SetUp() override {
    InstallChartTextMeasure();
    if (ChartSeriesTypes().IndexOf("CandleStick") < 0)
      ChartSeriesTypes().Add("CandleStick", MakeSeriesAgent<TCandleSeries>());
    data = Walk(300);
    series = MakeChart<TCandleSeries>(chart, data.get(), 640, 400, 2);
    previous = SetDialogHandler([this](const TDialogRequest& r) {
      Asked.push_back(r.text);
      TDialogAnswer a{mrOk, ""};
      if (!Answers.empty()) {
        a = Answers.front();
        Answers.pop_front();
      }
      return a;
    });
    wizard = std::make_unique<TfrmPrintChartOverMultiplePages>(dir.Path().string());
    wizard->SetSeries(series);
    wizard->SetupPreviewChart(&chart);
  }
  void TearDown() override {
    wizard.reset();
    SetDialogHandler(previous);
  }
  // Next until the wizard stands on the page (or stops on a failing one).
  void NextTo(int Page) {
    while (wizard->CurrentPage() < Page) {
      const int before = wizard->CurrentPage();
      wizard->btnNext->click();
      if (wizard->CurrentPage() == before) return;
    }
  }
  std::string LastAsked() const { return Asked.empty() ? "" : Asked.back(); }

  TempDir dir;
  TPrinterInstall printers{dir.Path()};
  std::unique_ptr<TSeriesData> data;
  TCandleSeries* series = nullptr;
  TCharter chart;
  TDialogHandler previous;
  std::vector<std::string> Asked;
  std::deque<TDialogAnswer> Answers;
  std::unique_ptr<TfrmPrintChartOverMultiplePages> wizard;
};

TEST_F(Wizard, RecordIntervalsFromBarsMajorAndMinorUnits) {
  NextTo(5);
  ASSERT_EQ(wizard->CurrentPage(), 5);
  wizard->cboBarsPerUnit->setCurrentText("8");
  wizard->edtMajorUnits->setText("1");
  wizard->cboMinorUnits->setCurrentText("4");
  wizard->sePointsPerUnit->setValue(16);
  wizard->edtPointSize->setText("0.5");
  wizard->GatherPrintRecord();
  EXPECT_EQ(wizard->PrintRecord().MajorLabelInterval, 8);
  EXPECT_EQ(wizard->PrintRecord().MinorLabelInterval, 2);
  EXPECT_DOUBLE_EQ(wizard->PrintRecord().PointsPerUnit, 8);
  EXPECT_DOUBLE_EQ(wizard->PrintRecord().MinorPriceUnit, 2);
  wizard->cboMinorUnits->setCurrentText("0");
  wizard->GatherPrintRecord();
  EXPECT_EQ(wizard->PrintRecord().MajorLabelInterval, 8);
  EXPECT_EQ(wizard->PrintRecord().MinorLabelInterval, 8);
  // Two bars a unit while eight minor units were chosen: the minor units follow.
  wizard->cboMinorUnits->setCurrentText("8");
  wizard->cboBarsPerUnit->setCurrentText("2");
  EXPECT_EQ(wizard->cboMinorUnits->currentText(), "2");
  EXPECT_EQ(wizard->seBarsOverlap->value(), 2);
}

TEST_F(Wizard, MajorUnitsThatLeaveNoWholeBarAreRefused) {
  NextTo(5);
  wizard->cboBarsPerUnit->setCurrentText("8");
  struct {
    const char* Entry;
    const char* Message;
  } cases[] = {
      {"abc", "Please enter a numeric value for the Major Units to be displayed."},
      {"0", "Please enter a value greater than zero for the Major Units to be displayed."},
      {"0.5", "The Major Units must be a whole number of units from 1 to 8 (the Bars per Unit)."},
      {"16", "The Major Units must be a whole number of units from 1 to 8 (the Bars per Unit)."},
  };
  for (const auto& c : cases) {
    wizard->edtMajorUnits->setText(c.Entry);
    wizard->btnNext->click();
    EXPECT_EQ(wizard->CurrentPage(), 5) << c.Entry;
    EXPECT_EQ(LastAsked(), c.Message) << c.Entry;
  }
  wizard->edtMajorUnits->setText("2");
  wizard->btnNext->click();
  EXPECT_EQ(wizard->CurrentPage(), 6);
  wizard->GatherPrintRecord();
  EXPECT_EQ(wizard->PrintRecord().MajorLabelInterval, 4);
}

TEST_F(Wizard, ScalingChecksStayOnTheirPage) {
  NextTo(4);
  ASSERT_EQ(wizard->CurrentPage(), 4);
  struct {
    std::function<void()> Set;
    const char* Message;
  } cases[] = {
      {[&] { wizard->sePointsPerUnit->setValue(0); }, "The Points per Unit cannot be less than or equal to zero."},
      {[&] { wizard->edtTopChartValue->setText("x"); }, "Please enter a numeric value for the top of the Chart."},
      {[&] { wizard->edtBottomChartValue->setText(""); }, "Please enter a numeric value for the bottom of the Chart."},
      {[&] {
         wizard->edtTopChartValue->setText("10");
         wizard->edtBottomChartValue->setText("20");
       },
       "The bottom of the chart must be below the top."},
      {[&] { wizard->edtPointSize->setText("?"); }, "Please enter a Valid Point size for Scaling on this Chart."},
      {[&] { wizard->edtPointSize->setText("0"); }, "Please enter a Point Size Greater than Zero."},
  };
  for (const auto& c : cases) {
    wizard->sePointsPerUnit->setValue(16);
    wizard->edtTopChartValue->setText("50");
    wizard->edtBottomChartValue->setText("30");
    wizard->edtPointSize->setText("1");
    c.Set();
    wizard->btnNext->click();
    EXPECT_EQ(wizard->CurrentPage(), 4) << c.Message;
    EXPECT_EQ(LastAsked(), c.Message);
  }
}

TEST_F(Wizard, TractorPaperAndCustomPaper) {
  NextTo(2);
  ASSERT_EQ(wizard->CurrentPage(), 2);
  // The paper picture follows the type and the orientation.
  wizard->cboPaperType->setCurrentText("Single Page");
  wizard->cboOrientation->setCurrentText("Landscape");
  EXPECT_FALSE(wizard->imgPaper->Tractor());
  EXPECT_FALSE(wizard->imgPaper->Portrait());
  wizard->cboOrientation->setCurrentText("Portrait");
  EXPECT_TRUE(wizard->imgPaper->Portrait());
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) wizard->grab().save(QString(keep) + "/wall-chart-paper.png");
  wizard->chkOverlapBars->setChecked(true);
  wizard->cboPaperType->setCurrentText("Tractor");
  EXPECT_TRUE(wizard->imgPaper->Tractor());
  EXPECT_FALSE(wizard->imgPaper->Portrait());
  EXPECT_EQ(wizard->cboOrientation->currentText(), "Landscape");
  EXPECT_FALSE(wizard->cboOrientation->isEnabled());
  EXPECT_FALSE(wizard->chkOverlapBars->isEnabled());
  TWallChartPrintSetup stored;
  wizard->StoreSetup(stored);
  EXPECT_FALSE(stored.OverlapBars);
  EXPECT_TRUE(stored.TractorPaper);

  // 11 by 8.5 inches reach the printer as tenths of a millimetre.
  wizard->cboPaperType->setCurrentText("Single Page");
  wizard->cboPaperSize->setCurrentText("Custom");
  EXPECT_TRUE(wizard->edtCustomHeight->isEnabled());
  wizard->edtCustomHeight->setText("11");
  wizard->edtCustomWidth->setText("8.5");
  wizard->cboCustomHeightUnits->setCurrentText("Inches");
  wizard->cboCustomWidthUnits->setCurrentText("Inches");
  wizard->btnNext->click();
  EXPECT_EQ(wizard->CurrentPage(), 3);
  std::string device, driver, port;
  platform::TDeviceModeHandle mode;
  platform::ExtPrinter()->GetPrinter(device, driver, port, mode);
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->PaperSize, 256);
  EXPECT_EQ(mode->PaperLength, 2794);
  EXPECT_EQ(mode->PaperWidth, 2159);
  EXPECT_TRUE(mode->Fields & platform::DM_PAPERLENGTH);
  // The box shows the printer's paper back in centimetres.
  EXPECT_EQ(wizard->cboPaperSize->currentText(), "Custom");
  EXPECT_EQ(wizard->edtCustomHeight->text(), "27.94");
  EXPECT_EQ(PaperTenthsOfMillimetre(29.7, true), 2970);

  wizard->btnPrevious->click();
  wizard->edtCustomWidth->setText("wide");
  wizard->btnNext->click();
  EXPECT_EQ(wizard->CurrentPage(), 2);
  EXPECT_EQ(LastAsked(), "Please enter a Valid Custom Paper Width.");
}

TEST_F(Wizard, EveryMnemonicLabelHasItsControl) {
  // A label without a control would draw its "&"; with one it underlines the letter.
  int mnemonics = 0;
  for (QLabel* l : wizard->findChildren<QLabel*>()) {
    if (!l->text().contains('&')) continue;
    ++mnemonics;
    EXPECT_NE(l->buddy(), nullptr) << l->text().toStdString();
  }
  EXPECT_GT(mnemonics, 5);
}

TEST_F(Wizard, DecimalPlacesGiveTheNumberFormat) {
  NextTo(4);
  wizard->seDecimalPlaces->setValue(0);
  wizard->GatherPrintRecord();
  EXPECT_EQ(wizard->PrintRecord().NumberFormat, "0.");
  data->GoToDate(data->GetLastDate());
  const double close = data->GetValueByName("Close");
  EXPECT_EQ(wizard->lblDecimalsExample->text().toStdString(), "eg. " + FormatFloat("0.", close));
  wizard->seDecimalPlaces->setValue(3);
  wizard->GatherPrintRecord();
  EXPECT_EQ(wizard->PrintRecord().NumberFormat, "0.000");
}

TEST_F(Wizard, FinishCountsPagesAndSavesTheSetupReadBackEqual) {
  NextTo(7);
  ASSERT_EQ(wizard->CurrentPage(), 7);
  EXPECT_EQ(wizard->btnNext->text(), "&Finish");
  EXPECT_GT(wizard->PageCount(), 0);
  EXPECT_NE(wizard->lblPageCount->text().indexOf("Page(s) High by"), -1);
  // The count is the chart's own count of that record.
  int wide = 0, high = 0;
  TExtPrinterChartTarget target;
  PrintMultiplePagesEx(chart, target, wizard->PrintRecord(), true, wide, high, false);
  EXPECT_EQ(wizard->PageCount(), wide * high);

  // Finish: print, save as a new setup named "Wall A".
  Answers = {{mrOk, ""}, {mrYes, ""}, {mrOk, "  Wall A "}};
  wizard->btnNext->click();
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  ASSERT_EQ(wizard->Setups().Count(), 1);
  EXPECT_EQ(Asked[Asked.size() - 3],
            Format("You have chosen to print %d page(s). Click on OK to continue or Cancel to return.",
                   wizard->PageCount()));
  TWallChartPrintSetup expected;
  wizard->StoreSetup(expected);

  TWallChartPrintSetupList read(dir.Path().string());
  read.Load();
  ASSERT_EQ(read.Count(), 1);
  const TWallChartPrintSetup& got = *read.GetItem(0);
  EXPECT_EQ(got.Name, "Wall A");
  EXPECT_EQ(got.BarsPerUnit, 8);
  EXPECT_EQ(got.MinorUnits, 8);
  EXPECT_EQ(got.MajorUnits, 1);
  EXPECT_TRUE(got.ScaleInCM);
  EXPECT_EQ(got.GridStyle, 1);
  EXPECT_EQ(got.BarsPerUnit, expected.BarsPerUnit);
  EXPECT_DOUBLE_EQ(got.PointsPerUnit, expected.PointsPerUnit);
  EXPECT_DOUBLE_EQ(got.TopOfChart, expected.TopOfChart);
  EXPECT_DOUBLE_EQ(got.BottomOfChart, expected.BottomOfChart);
  EXPECT_DOUBLE_EQ(got.StartDate, expected.StartDate);
  EXPECT_DOUBLE_EQ(got.EndDate, expected.EndDate);
  EXPECT_EQ(got.PaperSize, expected.PaperSize);
  EXPECT_EQ(got.Orientation, expected.Orientation);
  EXPECT_EQ(got.BlackAndWhite, expected.BlackAndWhite);
  EXPECT_EQ(got.GrayScale, expected.GrayScale);
  EXPECT_EQ(got.DecimalPlaces, expected.DecimalPlaces);
  EXPECT_DOUBLE_EQ(got.PointSize, expected.PointSize);

  // A new wizard offers the setup; finishing with it unchanged asks nothing about saving.
  Asked.clear();
  auto again = std::make_unique<TfrmPrintChartOverMultiplePages>(dir.Path().string());
  again->SetSeries(series);
  again->SetupPreviewChart(&chart);
  ASSERT_EQ(again->cboPrintSetup->count(), 1);
  again->optSavedPrintSetup->setChecked(true);
  again->cboPrintSetup->setCurrentIndex(0);
  while (again->CurrentPage() < 7) {
    const int before = again->CurrentPage();
    again->btnNext->click();
    ASSERT_NE(again->CurrentPage(), before) << LastAsked();
  }
  EXPECT_EQ(again->sePointsPerUnit->value(), got.PointsPerUnit);
  Answers = {{mrOk, ""}};
  again->btnNext->click();
  EXPECT_EQ(again->result(), QDialog::Accepted);
  ASSERT_EQ(Asked.size(), 1u) << LastAsked();

  // Changing a setting asks to save the changes.
  Asked.clear();
  auto third = std::make_unique<TfrmPrintChartOverMultiplePages>(dir.Path().string());
  third->SetSeries(series);
  third->SetupPreviewChart(&chart);
  third->optSavedPrintSetup->setChecked(true);
  third->cboPrintSetup->setCurrentIndex(0);
  while (third->CurrentPage() < 5) third->btnNext->click();
  third->cboGridStyle->setCurrentText("Dark");
  while (third->CurrentPage() < 7) third->btnNext->click();
  Answers = {{mrOk, ""}, {mrYes, ""}};
  third->btnNext->click();
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_EQ(Asked[1], "Do you wish to save the Changes you have made to the current Print Setup?");
  TWallChartPrintSetupList after(dir.Path().string());
  after.Load();
  EXPECT_EQ(after.GetItem(0)->GridStyle, 3);
}

TEST_F(Wizard, SameNameInOtherCaseAsksToOverwrite) {
  auto existing = std::make_unique<TWallChartPrintSetup>();
  existing->Name = "Office";
  existing->BarsPerUnit = 4;
  wizard->Setups().Add(std::move(existing));
  wizard->Setups().Save();
  NextTo(7);
  ASSERT_EQ(wizard->CurrentPage(), 7);
  Answers = {{mrOk, ""}, {mrYes, ""}, {mrOk, "OFFICE"}, {mrNo, ""}};
  wizard->btnNext->click();
  EXPECT_EQ(LastAsked(), "A Print Setup with that name already exists. Do you wish to overwrite it?");
  EXPECT_EQ(wizard->result(), QDialog::Accepted) << "prints without saving";
  TWallChartPrintSetupList read(dir.Path().string());
  read.Load();
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.GetItem(0)->BarsPerUnit, 4);
}

TEST_F(Wizard, DateMarkersFollowTheDates) {
  ASSERT_TRUE(wizard->StartMarker() && wizard->EndMarker());
  EXPECT_EQ(wizard->StartMarker()->Color, 32768);
  EXPECT_EQ(wizard->EndMarker()->Color, 255);
  EXPECT_EQ(wizard->StartMarker()->Weighting, 2);
  EXPECT_DOUBLE_EQ(wizard->StartMarker()->StartDate, std::trunc(data->GetFirstDate()));
  wizard->dtStartDate->setDate(QDate(2023, 3, 1));
  EXPECT_DOUBLE_EQ(wizard->StartMarker()->StartDate, EncodeDate(2023, 3, 1));
  EXPECT_EQ(wizard->Charter1->Chart().GetChartWindows().Count(), 1);
  EXPECT_FALSE(wizard->Charter1->isEnabled());
  // Dates out of order stay on their page.
  NextTo(3);
  wizard->dtStartDate->setDate(QDate(2023, 3, 1));
  wizard->dtEndDate->setDate(QDate(2023, 2, 1));
  wizard->btnNext->click();
  EXPECT_EQ(wizard->CurrentPage(), 3);
  EXPECT_EQ(LastAsked(), "The Start Date must be before the End Date.");
  // Previous from the printer page back to the first disables itself.
  while (wizard->CurrentPage() > 0) wizard->btnPrevious->click();
  EXPECT_FALSE(wizard->btnPrevious->isEnabled());
}

TEST_F(Wizard, SavedSetupMustBeChosen) {
  wizard->optSavedPrintSetup->setChecked(true);
  wizard->btnNext->click();
  EXPECT_EQ(wizard->CurrentPage(), 0);
  EXPECT_EQ(LastAsked(), "Please select a Print Setup to use.");
  EXPECT_FALSE(wizard->btnPrevious->isEnabled());
}

}  // namespace
}  // namespace mivo::test
