// The default settings question, the highlighter dialog, the chart
// properties dialog and the axis dialogs, driven offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <unistd.h>

#include "DialogTestSupport.h"
#include "tests/support/TestSupport.h"
#include "chart/MIVOCharter.h"
#include "chartwindows/forms/AxisPropertiesForms.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/ChartDialogs.h"
#include "chartwindows/forms/ChartPropertiesForm.h"
#include "chartwindows/forms/DefaultSettingsForm.h"
#include "chartwindows/forms/HiLitePropertiesForm.h"
#include "hilites/MIVOCharterHiLites.h"
#include "platform/ColorText.h"

namespace mivo::test {
namespace {

const char* const kConfirm = "This will overwrite any saved default settings.\r\rDo you want to continue?";

using DefaultSettings = DialogFixture;

TEST_F(DefaultSettings, RestoreOriginalAsksFirstAndNoKeepsTheDialogOpen) {
  TfrmDefaultSettings d(nullptr);
  EXPECT_FALSE(Find<QRadioButton>(&d, "optRestoreSaved")->isVisibleTo(&d));
  Find<QRadioButton>(&d, "optRestoreOriginal")->setChecked(true);
  Answers = {mrNo};
  Click(&d, "btnOK");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], kConfirm);
  EXPECT_EQ(d.result(), QDialog::Rejected);  // still open, nothing chosen
  Answers = {mrYes};
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.SaveAsDefault);
  EXPECT_FALSE(d.RestoreSaved);
}

TEST_F(DefaultSettings, SaveChoiceClosesWithoutAsking) {
  TfrmDefaultSettings d(nullptr, true);
  Click(&d, "btnOK");
  EXPECT_TRUE(Messages.empty());
  EXPECT_TRUE(d.SaveAsDefault);
}

// --- highlighter ------------------------------------------------------------------------------

class TTestHiLite : public THiLite {
public:
  explicit TTestHiLite(int colours = 1, bool values = true) : Colours(colours), Values(values) { InitialiseHiLite(); }
  std::string GetTypeName() const override { return "Test Gaps"; }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TTestHiLite>(Colours, Values); }
  void InitialiseHiLite() override {
    THiLite::InitialiseHiLite();
    for (int i = 0; i < Colours; ++i) AddColorParameter("Colour " + std::to_string(i + 1), clGreen);
    if (Values) AddValueParameter("Minimum Gap", 3);
  }
  void Recalculate() override { ++Recalculations; }
  void ApplyColours() override { ++Recolourings; }
  int Colours;
  bool Values;
  int Recalculations = 0;
  int Recolourings = 0;
};

using HiLiteDialog = DialogFixture;

TEST_F(HiLiteDialog, FiveColoursMakeTheForm96PixelsTaller) {
  ASSERT_DOUBLE_EQ(ScreenScale(), 1.0);
  TTestHiLite five(5, false), one(1, false);
  TfrmHiLiteProperties d5, d1;
  d5.SetHiLite(&five);
  d1.SetHiLite(&one);
  EXPECT_EQ(d1.height(), 320);
  EXPECT_EQ(d5.height(), 320 + 96);
  // Without value parameters there is no parameters tab.
  EXPECT_FALSE(Find<QTabWidget>(&d5, "pgSettings")->isTabVisible(1));
  EXPECT_EQ(d5.windowTitle(), "Test Gaps Properties");
}

TEST_F(HiLiteDialog, ParametersTruncateOnOkButSaveAsTyped) {
  TTestHiLite h;
  TfrmHiLiteProperties d;
  d.RegistryKey = "Software\\MIVO\\Mivo Desk\\Charts\\HiLites\\Test Gaps";
  d.SetHiLite(&h);
  auto* edit = Find<QLineEdit>(&d, "edtParameter1");
  EXPECT_EQ(edit->text(), "3");
  edit->setText("");
  Click(&d, "btnOK");
  EXPECT_EQ(Messages.back(), "Please enter a valid Minimum Gap value.");
  EXPECT_NE(d.result(), QDialog::Accepted);
  edit->setText("2.7");
  Find<TColorPicker>(&d, "cpbColor1")->SetColor(clRed);
  Find<QCheckBox>(&d, "chkDisplayBullet")->setChecked(false);
  EXPECT_FALSE(Find<QComboBox>(&d, "cboBulletLocation")->isEnabled());
  d.SaveAsDefaults();
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, d.RegistryKey));
  EXPECT_DOUBLE_EQ(r.ReadFloat("Minimum Gap"), 2.7);
  EXPECT_DOUBLE_EQ(r.ReadFloat("Colour 1"), clRed);
  EXPECT_FALSE(r.ReadBool("DisplayBullet"));
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(h.ValueParameters()[0].Value, 2);
  EXPECT_TRUE(d.ParametersChanged);
  EXPECT_TRUE(d.ColoursChanged);
  // What was saved is what the kind reads back.
  TTestHiLite fresh;
  fresh.LoadDefaultSettings();
  EXPECT_DOUBLE_EQ(fresh.ValueParameters()[0].Value, 2.7);
  EXPECT_FALSE(fresh.DisplayBullet);
}

TEST_F(HiLiteDialog, ColoursAloneRecolourAndParametersRecalculate) {
  InstallChartDialogs();
  TTestHiLite h;
  OnNextModal([](QDialog* d) {
    d->findChild<TColorPicker*>("cpbColor1")->SetColor(clBlue);
    Click(d, "btnOK");
  });
  ASSERT_TRUE(h.ExecutePropertiesDialog());
  EXPECT_DOUBLE_EQ(h.ColorParameters()[0].Value, clBlue);
  EXPECT_EQ(h.Recolourings, 1);
  EXPECT_EQ(h.Recalculations, 0);
  OnNextModal([](QDialog* d) {
    d->findChild<QLineEdit*>("edtParameter1")->setText("8");
    Click(d, "btnOK");
  });
  ASSERT_TRUE(h.ExecutePropertiesDialog());
  EXPECT_EQ(h.Recalculations, 1);
  EXPECT_DOUBLE_EQ(h.ValueParameters()[0].Value, 8);
  OnNextModal([](QDialog* d) {
    d->findChild<QLineEdit*>("edtParameter1")->setText("11");
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(h.ExecutePropertiesDialog());
  EXPECT_DOUBLE_EQ(h.ValueParameters()[0].Value, 8);
}

TEST_F(HiLiteDialog, RestoreOriginalAsksThenWritesTheBuiltInValues) {
  TTestHiLite h;
  h.ColorParameters()[0].Value = clRed;
  TfrmHiLiteProperties d;
  d.RegistryKey = "Software\\MIVO\\Mivo Desk\\Charts\\HiLites\\Test Gaps";
  d.SetHiLite(&h);
  OnNextModal([](QDialog* q) {
    q->findChild<QRadioButton*>("optRestoreOriginal")->setChecked(true);
    Click(q, "btnOK");
  });
  Click(&d, "btnDefaults");
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), kConfirm);
  EXPECT_EQ(Find<TColorPicker>(&d, "cpbColor1")->Color(), clGreen);
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, d.RegistryKey));
  EXPECT_DOUBLE_EQ(r.ReadFloat("Colour 1"), clGreen);
  EXPECT_DOUBLE_EQ(r.ReadFloat("Minimum Gap"), 3);
}

// --- chart properties -------------------------------------------------------------------------

class ChartDialog : public DialogFixture {
protected:
  void SetUp() override {
    DialogFixture::SetUp();
    InstallChartDialogs();
  }
};

void Customise(TCharter& c) {
  c.SetColor(clYellow);
  c.SetGradientStartColor(clAqua);
  c.SetGradientEndColor(clMaroon);
  c.SetGradientDirection(gdLeftToRight);
  c.SetBarSpacing(7);
  c.SetDisplayGapsInData(true);
  c.SetDisplayWeekends(true);
  c.SetDisplaySeriesLabels(false);
  c.SetRightMarginBars(12);
  c.DisplayTimePriceOfCursor = true;
  c.PromptToSaveOnModify = false;
  TChartFontPropertiesRecord f;
  f.Name = "DejaVu Sans";
  f.Size = 10;
  f.Color = clNavy;
  f.Style = kChartFontBold;
  c.SetFont(f);
  c.TopDateAxis().SetVisible(true);
  c.TopDateAxis().Height = 22;
  c.TopDateAxis().GridColor = clRed;
  c.TopDateAxis().GridStyle = gsSolid;
  c.LeftPriceAxis().SetVisible(true);
  c.LeftPriceAxis().Width = 55;
  c.LeftPriceAxis().GridVisible = false;
}

TEST_F(ChartDialog, ValuesGoChartToDialogToChartUnchanged) {
  TCharter chart;
  Customise(chart);
  const TColor color = chart.Color();
  const auto font = chart.Font();
  bool settingsChanged = false;
  chart.OnSettingsChanged = [&](TCharter*) { settingsChanged = true; };
  OnNextModal([](QDialog* d) { Click(d, "btnOK"); });
  ASSERT_TRUE(chart.ExecutePropertiesDialog());
  EXPECT_TRUE(settingsChanged);
  EXPECT_EQ(chart.Color(), color);
  EXPECT_FALSE(chart.GradientFill());
  EXPECT_EQ(chart.GradientStartColor(), clAqua);
  EXPECT_EQ(chart.GradientEndColor(), clMaroon);
  EXPECT_EQ(chart.GradientDirection(), gdLeftToRight);
  EXPECT_EQ(chart.BarSpacing(), 7);
  EXPECT_TRUE(chart.DisplayGapsInData());
  EXPECT_TRUE(chart.DisplayWeekends());
  EXPECT_FALSE(chart.DisplaySeriesLabels());
  EXPECT_DOUBLE_EQ(chart.RightMarginBars(), 12);
  EXPECT_TRUE(chart.DisplayTimePriceOfCursor);
  EXPECT_FALSE(chart.PromptToSaveOnModify);
  EXPECT_EQ(chart.Font(), font);
  EXPECT_EQ(chart.Compression(), dcDaily);
  EXPECT_TRUE(chart.TopDateAxis().Visible());
  EXPECT_EQ(chart.TopDateAxis().Height, 22);
  EXPECT_EQ(chart.TopDateAxis().GridColor, clRed);
  EXPECT_EQ(chart.TopDateAxis().GridStyle, gsSolid);
  EXPECT_TRUE(chart.LeftPriceAxis().Visible());
  EXPECT_EQ(chart.LeftPriceAxis().Width, 55);
  EXPECT_FALSE(chart.LeftPriceAxis().GridVisible);
}

TEST_F(ChartDialog, CancelLeavesTheChartAlone) {
  TCharter chart;
  Customise(chart);
  OnNextModal([](QDialog* d) {
    d->findChild<QSpinBox*>("speBarSpacing")->setValue(30);
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(chart.ExecutePropertiesDialog());
  EXPECT_EQ(chart.BarSpacing(), 7);
}

TEST_F(ChartDialog, EnablingRules) {
  TfrmChartProperties d;
  d.SetCompression(dcDaily);
  d.SetDisplayGapsInData(true);
  EXPECT_TRUE(Find<QCheckBox>(&d, "chkDisplayGaps")->isEnabled());
  Find<QRadioButton>(&d, "optWeekly")->setChecked(true);
  EXPECT_FALSE(Find<QCheckBox>(&d, "chkDisplayGaps")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>(&d, "chkDisplayWeekends")->isEnabled());
  // Intraday: no visible choice, gaps disabled, compression kept.
  TfrmChartProperties intraday;
  intraday.SetCompression(dcMinute);
  intraday.SetCompressionPeriods(5);
  for (const char* n : {"optDaily", "optWeekly", "optMonthly", "optQuarterly", "optYearly"})
    EXPECT_FALSE(Find<QRadioButton>(&intraday, n)->isChecked()) << n;
  EXPECT_FALSE(Find<QCheckBox>(&intraday, "chkDisplayGaps")->isEnabled());
  intraday.OkClick();
  EXPECT_EQ(intraday.Compression, dcMinute);
  EXPECT_EQ(intraday.CompressionPeriods, 5);
  // Colour choice.
  d.SetGradientFill(false);
  EXPECT_TRUE(Find<TColorPicker>(&d, "cpbColor")->isEnabled());
  EXPECT_FALSE(Find<TColorPicker>(&d, "cpbGradientFrom")->isEnabled());
  Find<QRadioButton>(&d, "optGradientFill")->setChecked(true);
  EXPECT_FALSE(Find<TColorPicker>(&d, "cpbColor")->isEnabled());
  EXPECT_TRUE(Find<QComboBox>(&d, "cboGradientDirection")->isEnabled());
  // Axis tab: hidden axis disables its controls; grid and chart font follow their boxes.
  Find<QCheckBox>(&d, "chkShowTopAxis")->setChecked(true);
  Find<QCheckBox>(&d, "chkTopGrid")->setChecked(false);
  EXPECT_FALSE(Find<QComboBox>(&d, "cboTopGridStyle")->isEnabled());
  Find<QCheckBox>(&d, "chkTopUseChartFont")->setChecked(false);
  EXPECT_TRUE(Find<QComboBox>(&d, "cboTopFontName")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(&d, "btnTopYearFont")->isEnabled());
  Find<QCheckBox>(&d, "chkShowTopAxis")->setChecked(false);
  EXPECT_FALSE(Find<QComboBox>(&d, "cboTopFontName")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>(&d, "chkTopUseChartFont")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(&d, "btnTopYearFont")->isEnabled());
}

TEST_F(ChartDialog, SaveAsDefaultsWritesTheKeysThatLoadDefaultSettingsReads) {
  TCharter chart;
  Customise(chart);
  TfrmChartProperties d;
  d.LoadFromChart(chart);
  Find<QRadioButton>(&d, "optMonthly")->setChecked(true);
  // A hidden right axis with its own font: the saved colour is the font's, not grey.
  Find<QCheckBox>(&d, "chkBottomUseChartFont")->setChecked(false);
  Find<TColorPicker>(&d, "cpbBottomFontColor")->SetColor(clRed);
  Find<QCheckBox>(&d, "chkShowBottomAxis")->setChecked(false);
  OnNextModal([](QDialog* q) { Click(q, "btnOK"); });  // "Save the Current Settings as Default"
  Click(&d, "btnDefaults");
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ChartsKey()));
  for (const char* n : {"Color", "GradientFill", "GradientStartColor", "GradientEndColor", "GradientDirection",
                        "BarSpacing", "RightMargin", "AlwaysUnlockCharts", "DisplayGaps", "DisplayWeekends",
                        "DisplayHolidays", "DisplaySeriesLabels", "DisplayTimePriceOfCursor", "PromptToSaveOnModify",
                        "Compression", "FontName", "FontSize", "FontColor", "FontStyle"})
    EXPECT_TRUE(r.ValueExists(n)) << n;
  EXPECT_EQ(r.ReadString("Compression"), "dcMonthly");
  EXPECT_EQ(r.ReadString("Color"), "clYellow");
  EXPECT_EQ(r.ReadString("FontStyle"), "Bold");
  r.CloseKey();
  ASSERT_TRUE(Open(r, ChartsKey() + "\\BottomAxis"));
  EXPECT_EQ(r.ReadString("FontColor"), "clRed");
  EXPECT_FALSE(r.ReadBool("Visible"));
  r.CloseKey();
  ASSERT_TRUE(Open(r, ChartsKey() + "\\LeftAxis"));
  EXPECT_EQ(r.ReadInteger("Width"), 55);
  EXPECT_FALSE(r.ValueExists("FontColor"));
  r.CloseKey();
  TCharter fresh;
  fresh.LoadDefaultSettings();
  EXPECT_EQ(fresh.Color(), clYellow);
  EXPECT_EQ(fresh.BarSpacing(), 7);
  EXPECT_DOUBLE_EQ(fresh.RightMarginBars(), 12);
  EXPECT_EQ(fresh.Font(), chart.Font());
  EXPECT_EQ(fresh.Defaults.Compression, dcMonthly);
  EXPECT_EQ(fresh.TopDateAxis().Height, 22);
  EXPECT_EQ(fresh.LeftPriceAxis().Width, 55);
  EXPECT_EQ(fresh.BottomDateAxis().Font().Color, clRed);
  // The chart takes the picked colour on OK as well.
  d.OkClick();
  EXPECT_EQ(d.BottomAxis.Font().Color, clRed);
}

TEST_F(ChartDialog, RestoreOriginalAsksAndBringsBackTheBuiltInValues) {
  TCharter chart;
  Customise(chart);
  TfrmChartProperties d;
  d.LoadFromChart(chart);
  OnNextModal([](QDialog* q) {
    q->findChild<QRadioButton*>("optRestoreOriginal")->setChecked(true);
    Click(q, "btnOK");
  });
  Click(&d, "btnDefaults");
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), kConfirm);
  EXPECT_EQ(Find<QSpinBox>(&d, "speBarSpacing")->value(), DefaultChartProperties.BarSpacing);
  EXPECT_EQ(Find<TColorPicker>(&d, "cpbColor")->Color(), DefaultChartProperties.Color);
  EXPECT_EQ(Find<QCheckBox>(&d, "chkShowTopAxis")->isChecked(), DefaultTopDateAxisProperties.Visible);
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ChartsKey() + "\\TopAxis"));
  EXPECT_EQ(r.ReadInteger("Height"), DefaultTopDateAxisProperties.Height);
  r.CloseKey();
  ASSERT_TRUE(Open(r, ChartsKey()));
  EXPECT_EQ(r.ReadInteger("BarSpacing"), DefaultChartProperties.BarSpacing);
  // Answering No changes nothing.
  TfrmChartProperties other;
  other.LoadFromChart(chart);
  Answers = {mrNo};
  OnNextModal([](QDialog* q) {
    q->findChild<QRadioButton*>("optRestoreOriginal")->setChecked(true);
    Click(q, "btnOK");
    Click(q, "btnCancel");
  });
  Click(&other, "btnDefaults");
  EXPECT_EQ(Find<QSpinBox>(&other, "speBarSpacing")->value(), 7);
}

TEST_F(ChartDialog, FontsAndMarginsOutsideTheLists) {
  TfrmChartProperties d;
  TChartFontPropertiesRecord f;
  f.Name = "DejaVu Sans";
  f.Size = 13;  // not a listed size
  f.Style = kChartFontBold | kChartFontUnderline;  // not a listed style
  d.SetChartFont(f);
  d.SetRightMargin(120);
  d.OkClick();
  EXPECT_EQ(d.ChartFont.Size, 8);
  EXPECT_EQ(d.ChartFont.Style, 0);  // the underline is dropped
  EXPECT_EQ(d.RightMargin, 80);
}

TEST_F(ChartDialog, RestoreKeepsTheTopAxisOwnYearFontAndSavesIt) {
  TCharter chart;
  TChartFontPropertiesRecord year;
  year.Name = "DejaVu Serif";
  year.Color = clPurple;
  chart.TopDateAxis().SetYearFont(year);
  chart.TopDateAxis().SetYearParentFont(false);
  TfrmChartProperties d;
  d.LoadFromChart(chart);
  d.RestoreBuiltInDefaults();
  EXPECT_EQ(d.TopAxis.YearFont().Name, "DejaVu Serif");
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ChartsKey() + "\\TopAxis"));
  EXPECT_EQ(r.ReadString("YearFontName"), "DejaVu Serif");
  EXPECT_EQ(r.ReadString("YearFontColor"), "clPurple");
  EXPECT_FALSE(r.ValueExists("UseChartFontYear"));  // only the date axis dialog writes it
}

TEST_F(ChartDialog, YearFontButtonChangesOnlyTheCopy) {
  TCharter chart;
  TfrmChartProperties d;
  d.LoadFromChart(chart);
  Find<QCheckBox>(&d, "chkShowBottomAxis")->setChecked(true);
  OnNextModal([](QDialog* q) {
    q->findChild<QCheckBox*>("chkUseDateAxisFont")->setChecked(false);
    q->findChild<TColorPicker*>("cpbFontColor")->SetColor(clTeal);
    Click(q, "btnOK");
  });
  Click(&d, "btnBottomYearFont");
  EXPECT_FALSE(d.BottomAxis.YearParentFont());
  EXPECT_EQ(d.BottomAxis.YearFont().Color, clTeal);
  EXPECT_TRUE(chart.BottomDateAxis().YearParentFont());
}

TEST_F(ChartDialog, RendersToAPicture) {
  TCharter chart;
  Customise(chart);
  TfrmChartProperties d;
  d.LoadFromChart(chart);
  d.resize(520, 470);
  d.show();
  QApplication::processEvents();
  const QImage image = d.grab().toImage();
  EXPECT_FALSE(image.isNull());
  const auto file = Folder / "chart-properties.png";
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
  test::KeepPicture(file, "chart-properties.png");
  // The background tab with a gradient chosen: the preview runs from the start colour.
  d.SetGradientFill(true);
  d.findChild<QTabWidget*>("pgcProperties")->setCurrentIndex(1);
  QApplication::processEvents();
  const QImage colour = d.grab().toImage();
  QWidget* box = d.findChild<QWidget*>("pbxExample");
  ASSERT_NE(box, nullptr);
  const QImage preview = box->grab().toImage();
  const QColor left = preview.pixelColor(1, preview.height() / 2);
  const QColor right = preview.pixelColor(preview.width() - 2, preview.height() / 2);
  EXPECT_LT(left.red(), 12);  // aqua at the left
  EXPECT_GT(left.green(), 240);
  EXPECT_NEAR(right.red(), 128, 8);  // maroon at the right
  EXPECT_LT(right.green(), 12);
  const auto colourFile = Folder / "chart-properties-colour.png";
  ASSERT_TRUE(colour.save(QString::fromStdString(colourFile.string())));
  test::KeepPicture(colourFile, "chart-properties-colour.png");
}

// --- axis dialogs ------------------------------------------------------------------------------

using AxisDialogs = DialogFixture;

TEST_F(AxisDialogs, PriceAxisRoundTripAndRestoreOfTheLeftAxis) {
  TCharter chart;
  TPriceAxis& left = chart.LeftPriceAxis();
  left.SetVisible(true);
  left.Width = 180;
  left.GridColor = clRed;
  TfrmPriceAxisProperties d;
  d.LoadFromAxis(left);
  EXPECT_EQ(d.windowTitle(), "Left Price Axis Properties");
  EXPECT_EQ(Find<QSpinBox>(&d, "speSize")->value(), 180);  // above 150 is fine here
  Find<QCheckBox>(&d, "chkDisplayGrid")->setChecked(false);
  Find<TColorPicker>(&d, "cpbGridColor")->SetColor(clBlue);
  d.OkClick();
  d.ApplyToAxis(left);
  EXPECT_EQ(left.Width, 180);
  EXPECT_FALSE(left.GridVisible);
  EXPECT_EQ(left.GridColor, clRed);  // the grid was off: its colour stays
  d.RestoreBuiltInDefaults();
  EXPECT_FALSE(Find<QCheckBox>(&d, "chkShowAxis")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(&d, "speSize")->value(), 70);
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ChartsKey() + "\\LeftAxis"));
  EXPECT_FALSE(r.ReadBool("Visible"));
  EXPECT_EQ(r.ReadInteger("Width"), 70);
  EXPECT_FALSE(r.ValueExists("FontColor"));
}

TEST_F(AxisDialogs, PriceAxisOwnFontKeepsItsColourWhenDisabled) {
  TPriceAxis axis(nullptr, apRight);
  TChartFontPropertiesRecord f;
  f.Color = clMaroon;
  axis.SetFont(f);
  axis.ParentFont = true;
  TfrmPriceAxisProperties d;
  d.LoadFromAxis(axis);
  d.OkClick();  // the font controls are disabled (chart font in use)
  d.ApplyToAxis(axis);
  EXPECT_EQ(axis.Font().Color, clMaroon);
}

TEST_F(AxisDialogs, DateAxisYearFontTakesThePickedColour) {
  TDateAxis axis(nullptr, apBottom);
  axis.SetYearParentFont(true);
  axis.LabelIntervals = dliSpecificPeriods;
  axis.MajorLabelIntervals = 7;
  TfrmDateAxisProperties d;
  d.LoadFromAxis(axis);
  EXPECT_EQ(d.windowTitle(), "Bottom Date Axis Properties");
  EXPECT_FALSE(Find<QComboBox>(&d, "cboYearFontName")->isEnabled());
  Find<QCheckBox>(&d, "chkUseDateAxisFont")->setChecked(false);
  Find<TColorPicker>(&d, "cpbYearFontColor")->SetColor(clBlue);
  d.OkClick();
  d.ApplyToAxis(axis);
  EXPECT_FALSE(axis.YearParentFont());
  EXPECT_EQ(axis.YearFont().Color, clBlue);
  EXPECT_EQ(axis.LabelIntervals, dliSpecificPeriods);  // the hidden labels tab passes them back
  EXPECT_EQ(axis.MajorLabelIntervals, 7);
  d.SaveAsDefaults();
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ChartsKey() + "\\BottomAxis"));
  EXPECT_FALSE(r.ReadBool("UseChartFontYear"));
  EXPECT_EQ(r.ReadString("YearFontColor"), "clBlue");
  r.CloseKey();
  TDateAxis fresh(nullptr, apBottom);
  TExtRegistry k(ChartRegistryHive());
  ASSERT_TRUE(k.OpenKey("\\" + ChartsKey() + "\\BottomAxis", false));
  fresh.LoadDefaultSettings(k);
  EXPECT_EQ(fresh.YearFont().Color, clBlue);
}

TEST_F(AxisDialogs, TopAxisRestoreWritesUseChartFontYear) {
  TDateAxis axis(nullptr, apTop);
  TfrmDateAxisProperties d;
  d.LoadFromAxis(axis);
  d.RestoreBuiltInDefaults();
  EXPECT_FALSE(Find<QCheckBox>(&d, "chkShowAxis")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(&d, "speSize")->value(), 15);
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ChartsKey() + "\\TopAxis"));
  EXPECT_TRUE(r.ReadBool("UseChartFontYear"));
  EXPECT_TRUE(r.ReadBool("UseChartFont"));
  EXPECT_EQ(r.ReadString("GridColor"), "clSilver");
}

TEST_F(AxisDialogs, YearFontDialogCancelLeavesTheCopy) {
  TfrmYearFontSettings d;
  d.SetUseDateAxisFont(true);
  EXPECT_FALSE(Find<QComboBox>(&d, "cboFontName")->isEnabled());
  Find<QCheckBox>(&d, "chkUseDateAxisFont")->setChecked(false);
  Find<TColorPicker>(&d, "cpbFontColor")->SetColor(clGreen);
  d.OkClick();
  EXPECT_FALSE(d.UseDateAxisFont);
  EXPECT_EQ(d.YearFont.Color, clGreen);
}

}  // namespace
}  // namespace mivo::test
