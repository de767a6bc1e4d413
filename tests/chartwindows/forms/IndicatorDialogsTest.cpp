// The indicator properties dialog, its parameter editors and the
// multiple-average dialog.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "DialogTestSupport.h"
#include "tests/support/TestSupport.h"
#include "chartwindows/forms/ChartDialogs.h"
#include "chartwindows/forms/IndicatorPropertiesForm.h"
#include "chartwindows/forms/MultipleMAPropertiesForm.h"
#include "indicators/MIVOIndicator.h"
#include "core/SeriesData.h"
#include "indicators/MultipleMovingAverages.h"

namespace mivo::test {
namespace {

class TEveryParameter : public TIndicatorOf<TEveryParameter> {
public:
  TEveryParameter() { Initialise(); }
  void InitialiseIndicator() override {
    TIndicator::InitialiseIndicator();
    TypeName = "Every Parameter";
    AddNumericParameter("Periods", ptInteger, 14);
    AddNumericParameter("Factor", ptFloat, 2.5);
    AddNumericParameter("Field", ptDataField, dfClose);
    TIndicatorParameter* choice = AddNumericParameter("Mode", ptChoice, 1);
    choice->Items = {"Fast", "Slow"};
    AddNumericParameter("Start", ptDate, 45000);
    AddNumericParameter("Smooth", ptBoolean, 1);
    AddStringParameterValue("Symbol", "MSFT");
    AddPlot("Line");
  }
};

using IndicatorDialog = DialogFixture;

TEST_F(IndicatorDialog, GridEditorsForEveryTypeAndTheirMessages) {
  TEveryParameter ind;
  QGroupBox box;
  CreateParameterEditors(&ind, &box, true, 1.0, nullptr, false);
  auto* periods = Find<QLineEdit>(&box, "edtParameter1");
  EXPECT_EQ(periods->text(), "14");
  EXPECT_EQ(periods->geometry().topLeft(), QPoint(178, 20));
  EXPECT_EQ(Find<QLineEdit>(&box, "edtParameter2")->text(), "2.5");
  EXPECT_EQ(Find<QComboBox>(&box, "edtParameter3")->currentText(), "Close");
  EXPECT_EQ(Find<QComboBox>(&box, "edtParameter4")->currentText(), "Slow");
  EXPECT_NE(Find<QDateTimeEdit>(&box, "edtParameter5"), nullptr);
  auto* smooth = Find<QCheckBox>(&box, "edtParameter6");
  EXPECT_TRUE(smooth->isChecked());
  EXPECT_EQ(smooth->text(), "Smooth:");
  EXPECT_EQ(smooth->geometry().topLeft(), QPoint(10, 5 * 24 + 20));
  EXPECT_EQ(Find<QLineEdit>(&box, "edtParameter7")->text(), "MSFT");

  struct Case {
    const char* editor;
    QString text;
    std::string message;
  } cases[] = {
      {"edtParameter1", "abc", "Please enter a valid Periods value."},
      {"edtParameter1", "0", "Please enter a value other than zero for Periods."},
      {"edtParameter2", "0", "Please enter a value other than zero for Factor."},
      {"edtParameter7", "", "Please enter a valid Symbol value."},
      {"edtParameter7", "12", "Please enter a valid Symbol value."},
  };
  for (const Case& c : cases) {
    TEveryParameter fresh;
    QGroupBox b;
    CreateParameterEditors(&fresh, &b, true, 1.0, nullptr, false);
    b.findChild<QLineEdit*>(c.editor)->setText(c.text);
    Messages.clear();
    EXPECT_FALSE(ReadParameterEditors(&fresh, &b, true)) << c.editor;
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], c.message);
  }
  Find<QComboBox>(&box, "edtParameter3")->setCurrentIndex(-1);
  Messages.clear();
  EXPECT_FALSE(ReadParameterEditors(&ind, &box, false));
  EXPECT_EQ(Messages.at(0), "Please select a Field value.");
  Find<QComboBox>(&box, "edtParameter3")->setCurrentIndex(1);
  periods->setText("21");
  smooth->setChecked(false);
  Find<QLineEdit>(&box, "edtParameter7")->setText("IBM");
  EXPECT_TRUE(ReadParameterEditors(&ind, &box, true));
  EXPECT_EQ(ind.Parameters.Find("Periods")->Value, 21);
  EXPECT_EQ(ind.Parameters.Find("Field")->Value, 1);
  EXPECT_EQ(ind.Parameters.Find("Smooth")->Value, 0);
  EXPECT_EQ(dynamic_cast<TIndicatorParameterString*>(ind.Parameters.Find("Symbol"))->Text, "IBM");
}

TEST_F(IndicatorDialog, StackedEditorsFollowEachOther) {
  TEveryParameter ind;
  QGroupBox box;
  int changes = 0;
  CreateParameterEditors(&ind, &box, false, 1.0, [&] { ++changes; }, false);
  auto* first = Find<QLineEdit>(&box, "edtParameter1");
  QLabel* label = nullptr;
  for (QObject* o : box.children())
    if (auto* l = qobject_cast<QLabel*>(o)) {
      label = l;
      break;
    }
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->y(), 6);
  EXPECT_EQ(first->y(), 6 + label->height());
  auto* second = Find<QLineEdit>(&box, "edtParameter2");
  EXPECT_GT(second->y(), first->y() + first->height());
  first->setText("3");
  EXPECT_EQ(changes, 1);
}

TEST_F(IndicatorDialog, OptionBitsHideThePages) {
  TEveryParameter ind;
  TfrmIndicatorProperties d;
  d.SetIndicator(&ind);
  d.SetOptions(31);
  auto* pages = Find<QTabWidget>(&d, "pgSettings");
  EXPECT_TRUE(pages->isTabVisible(0));
  EXPECT_TRUE(pages->isTabVisible(1));
  EXPECT_FALSE(pages->isTabVisible(2));
  EXPECT_FALSE(pages->isTabVisible(3));
  EXPECT_FALSE(Find<QPushButton>(&d, "btnDefaults")->isVisibleTo(&d));
  EXPECT_FALSE(Find<QWidget>(&d, "cpbPlotHighlightColor")->isVisibleTo(&d));
  auto* styles = Find<QComboBox>(&d, "cboPlotStyle");
  EXPECT_EQ(styles->findText("Histogram"), -1);
  EXPECT_EQ(styles->findText("Step"), -1);
  TfrmIndicatorProperties only;
  only.SetIndicator(&ind);
  only.SetParametersOnly(true);
  auto* p2 = Find<QTabWidget>(&only, "pgSettings");
  EXPECT_FALSE(p2->isTabVisible(1));
  EXPECT_FALSE(p2->isTabVisible(2));
  EXPECT_FALSE(p2->isTabVisible(3));
}

TEST_F(IndicatorDialog, ScaleChecksAndLinking) {
  TEveryParameter ind;
  TfrmIndicatorProperties d;
  d.SetIndicator(&ind);
  d.SetLinkedSeries(nullptr);
  Find<QRadioButton>(&d, "optLinkSeries")->setChecked(true);
  d.OkClick();
  EXPECT_EQ(Messages.back(), "There are no Series to Link this Price Scale to. Please select another option.");
  EXPECT_NE(d.result(), QDialog::Accepted);
  Find<QRadioButton>(&d, "optAutomaticScale")->setChecked(true);
  ind.Plots.GetItem(0)->Visible = false;
  d.SetIndicator(&ind);
  Find<QCheckBox>(&d, "chkPlotVisible")->setChecked(false);
  d.OkClick();
  EXPECT_EQ(Messages.back(),
            "At least one of the Indicator Lines must be visible. Please make sure one is visible before continuing.");
  Find<QCheckBox>(&d, "chkPlotVisible")->setChecked(true);
  d.SetScaleLocation(3);
  EXPECT_EQ(Find<QComboBox>(&d, "cboScaleLocation")->currentText(), "Both");
  d.OkClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Location, 3);
}

TEST_F(IndicatorDialog, SaveAsDefaultsWritesTheIndicatorKeys) {
  TEveryParameter ind;
  TfrmIndicatorProperties d;
  d.DefaultsKey = ind.DefaultsKey();
  d.SetIndicator(&ind);
  d.findChild<QLineEdit*>("edtParameter2")->setText("-1");
  d.SaveAsDefaults();
  EXPECT_EQ(Messages.back(), "Please enter a value greater than zero for Factor.");
  d.findChild<QLineEdit*>("edtParameter2")->setText("0.5");
  d.findChild<QLineEdit*>("edtParameter1")->setText("30");
  bool told = false;
  ind.OnDefaultsChanged = [&](TSeries*) { told = true; };
  d.SaveAsDefaults();
  EXPECT_TRUE(told);
  EXPECT_EQ(d.DefaultsKey, "Software\\MIVO\\Mivo Desk\\Indicators\\Every Parameter");
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, d.DefaultsKey));
  EXPECT_DOUBLE_EQ(r.ReadFloat("Periods"), 30);
  EXPECT_DOUBLE_EQ(r.ReadFloat("Factor"), 0.5);
  EXPECT_EQ(r.ReadString("Symbol"), "MSFT");
  for (const char* n : {"Inverted", "Logarithmic", "ScaleColor", "LabelColor", "DrawMostRecentSignalonly"})
    EXPECT_TRUE(r.ValueExists(n)) << n;
  r.CloseKey();
  ASSERT_TRUE(Open(r, d.DefaultsKey + "\\Line"));
  for (const char* n : {"Visible", "Style", "Color", "UpperColor", "LowerColor", "HighlightColor", "Weighting"})
    EXPECT_TRUE(r.ValueExists(n)) << n;
  r.CloseKey();
  TEveryParameter fresh;
  fresh.LoadDefaultSettings();
  EXPECT_DOUBLE_EQ(fresh.Parameters.Find("Periods")->Value, 30);
  // Restore asks nothing here (the question is the default settings dialog's) and writes the built-in values.
  d.RestoreBuiltInDefaults();
  ASSERT_TRUE(Open(r, d.DefaultsKey));
  EXPECT_DOUBLE_EQ(r.ReadFloat("Periods"), 14);
}

TEST_F(IndicatorDialog, PropertiesOperationEditsACloneAndTakesItBackOnOk) {
  InstallChartDialogs();
  TEveryParameter ind;
  ind.PriceScale()->Location = 1;
  OnNextModal([](QDialog* d) {
    d->findChild<QLineEdit*>("edtParameter1")->setText("9");
    d->findChild<QComboBox*>("cboScaleLocation")->setCurrentIndex(3);
    // Not on a chart: no series to share a scale with.
    EXPECT_FALSE(Find<QRadioButton>(d, "optLinkSeries")->isEnabled());
    Click(d, "btnOK");
  });
  ASSERT_TRUE(ind.ExecutePropertiesDialog());
  EXPECT_EQ(ind.Parameters.Find("Periods")->Value, 9);
  EXPECT_EQ(ind.PriceScale()->Location, 3);
  OnNextModal([](QDialog* d) {
    d->findChild<QLineEdit*>("edtParameter1")->setText("33");
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(ind.ExecutePropertiesDialog());
  EXPECT_EQ(ind.Parameters.Find("Periods")->Value, 9);
}

TEST_F(IndicatorDialog, FixedScaleValuesAreCheckedAgainstTheRange) {
  TEveryParameter ind;
  TSeriesData data;
  ind.SetSeriesData(&data);
  TfrmIndicatorProperties d;
  d.SetIndicator(&ind);
  d.SetLinkedSeries(nullptr);
  d.SetAutoTop(false);
  d.SetAutoBottom(false);
  d.SetAutoMinimumUnit(false);
  d.SetScaleTop(10);
  d.SetScaleBottom(0);
  d.SetMinimumUnit(0.005);
  d.SetMaximumUnit(1);
  d.OkClick();
  EXPECT_EQ(Messages.back(), "The Scale Minimum Unit cannot be less than 0.01.");
  // A bottom of 0 leaves no room for a logarithmic scale.
  EXPECT_FALSE(Find<QCheckBox>(&d, "chkScaleLog")->isEnabled());
  Find<QLineEdit>(&d, "edtScaleBottom")->setText("1");
  EXPECT_TRUE(Find<QCheckBox>(&d, "chkScaleLog")->isEnabled());
  Find<QLineEdit>(&d, "edtScaleMinUnit")->setText("0.5");
  d.OkClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.AutoTop);
  EXPECT_DOUBLE_EQ(d.ScaleBottom, 1);
  EXPECT_DOUBLE_EQ(d.MinimumUnit, 0.5);
  ind.SetSeriesData(nullptr);
}

TEST_F(IndicatorDialog, SignalsPageWritesIntoTheClone) {
  TIMultipleMA ma;
  ma.SetShowSignals(true);
  ASSERT_GT(ma.Signals.Signals.Count(), 0);
  TfrmIndicatorProperties d;
  d.SetIndicator(&ma);
  EXPECT_TRUE(Find<QTabWidget>(&d, "pgSettings")->isTabVisible(4));
  auto* transparency = Find<QLineEdit>(&d, "edtTransparency");
  transparency->setText("40");
  EXPECT_EQ(ma.Signals.Signals.GetItem(0)->Transparency, 40);
  transparency->setText("abc");
  EXPECT_EQ(ma.Signals.Signals.GetItem(0)->Transparency, 40);
  transparency->setText("1.5");
  EXPECT_EQ(transparency->text(), "90");
  EXPECT_EQ(ma.Signals.Signals.GetItem(0)->Transparency, 90);
  Find<QCheckBox>(&d, "chkSignalVisible")->click();
  EXPECT_EQ(ma.Signals.Signals.GetItem(0)->Visible, Find<QCheckBox>(&d, "chkSignalVisible")->isChecked());
  // Event signals have fixed marker colours.
  EXPECT_EQ(Find<QWidget>(&d, "cbxSignalColor")->isEnabled(), !ma.Signals.Signals.GetItem(0)->IsEvent());
}

TEST_F(IndicatorDialog, WeightingItemsDrawLinesOfTheirWidth) {
  TfrmIndicatorProperties d;
  auto* box = Find<QComboBox>(&d, "cboPlotWeighting");
  auto draw = [&](int row, bool selected) {
    QImage image(60, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter p(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 16);
    if (selected) option.state |= QStyle::State_Selected;
    box->itemDelegate()->paint(&p, option, box->model()->index(row, 0));
    p.end();
    return image;
  };
  auto inked = [](const QImage& image, int y, QColor ink) { return image.pixelColor(30, y) == ink; };
  const QImage thin = draw(0, false), thick = draw(4, false), chosen = draw(4, true);
  EXPECT_TRUE(inked(thin, 7, Qt::black));
  EXPECT_FALSE(inked(thin, 5, Qt::black));
  EXPECT_TRUE(inked(thick, 5, Qt::black));
  EXPECT_TRUE(inked(thick, 9, Qt::black));
  EXPECT_FALSE(inked(thick, 3, Qt::black));
  EXPECT_EQ(chosen.pixelColor(2, 2), QColor(0, 0, 128));
  EXPECT_TRUE(inked(chosen, 7, Qt::white));
  EXPECT_EQ(thick.pixelColor(2, 7), QColor(Qt::white));  // lines stop 5 pixels inside the edge
}

// --- multiple averages -------------------------------------------------------------------------

using MultipleAverageDialog = DialogFixture;

// The scale values a chart's indicator hands the dialog; the automatic ones
// are checked too, so they must make a sound scale.
void ShowAScale(TfrmMultipleMAProperties& d) {
  d.SetScaleTop(100);
  d.SetScaleBottom(0);
  d.SetScaleMinimumUnit(1);
  d.SetScaleMaximumUnit(10);
}

TEST_F(MultipleAverageDialog, LocationListMapsByValue) {
  TIMultipleMA ma;
  TfrmMultipleMAProperties d;
  d.DefaultsKey = ma.DefaultsKey();
  d.SetIndicator(&ma);
  ShowAScale(d);
  auto* location = Find<QComboBox>(&d, "cboScaleLocation");
  ASSERT_EQ(location->count(), 4);
  EXPECT_EQ(location->itemText(2), "Both");
  EXPECT_EQ(location->itemText(3), "Right");
  d.SetScaleLocation(2);
  EXPECT_EQ(location->currentText(), "Right");
  d.SetScaleLocation(3);
  EXPECT_EQ(location->currentText(), "Both");
  location->setCurrentIndex(3);  // "Right"
  d.OkClick();
  EXPECT_EQ(d.Location, 2);
}

TEST_F(MultipleAverageDialog, PeriodsAreCheckedOnlyForShownAverages) {
  TIMultipleMA ma;
  TfrmMultipleMAProperties d;
  d.DefaultsKey = ma.DefaultsKey();
  d.SetIndicator(&ma);
  ShowAScale(d);
  auto* first = Find<QLineEdit>(&d, "edtPeriods1");
  first->setText("x");
  d.OkClick();
  EXPECT_EQ(Messages.back(), "Please enter a Numeric Value for the Periods for Moving Average 1.");
  first->setText("0");
  d.OkClick();
  EXPECT_EQ(Messages.back(), "Please enter a Value greater than Zero for the Periods for Moving Average 1.");
  Find<QCheckBox>(&d, "chkAverage1")->setChecked(false);  // hidden: not checked
  Messages.clear();
  d.OkClick();
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(ma.Plots.GetItem(0)->Visible);
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ma.DefaultsKey()));
  EXPECT_TRUE(r.ValueExists("Parameters 2 Visible"));
}

TEST_F(MultipleAverageDialog, RestoreOriginalWritesAndShowsTheBuiltInAverages) {
  TIMultipleMA ma;
  TfrmMultipleMAProperties d;
  d.DefaultsKey = ma.DefaultsKey();
  d.SetIndicator(&ma);
  Find<QLineEdit>(&d, "edtPeriods1")->setText("77");
  Find<QCheckBox>(&d, "chkAverage1")->setChecked(false);
  OnNextModal([](QDialog* q) {
    q->findChild<QRadioButton*>("optRestoreOriginal")->setChecked(true);
    Click(q, "btnOK");
  });
  Click(&d, "btnDefaults");
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "This will overwrite any saved default settings.\r\rDo you want to continue?");
  EXPECT_EQ(Find<QLineEdit>(&d, "edtPeriods1")->text(), "5");
  EXPECT_TRUE(Find<QCheckBox>(&d, "chkAverage1")->isChecked());
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ma.DefaultsKey()));
  EXPECT_DOUBLE_EQ(r.ReadFloat("Periods1"), 5);
  EXPECT_DOUBLE_EQ(r.ReadFloat("Periods2"), 10);
  EXPECT_DOUBLE_EQ(r.ReadFloat("Periods3"), 15);
  EXPECT_TRUE(r.ValueExists("ScaleColor"));
  r.CloseKey();
  for (int n : {1, 2, 3}) {
    ASSERT_TRUE(Open(r, ma.DefaultsKey() + "\\" + ma.Plots.GetItem(n - 1)->Name)) << n;
    EXPECT_TRUE(r.ReadBool("Visible")) << n;
    r.CloseKey();
  }
  ASSERT_TRUE(Open(r, ma.DefaultsKey() + "\\" + ma.Plots.GetItem(3)->Name));
  EXPECT_FALSE(r.ReadBool("Visible"));
}

TEST_F(MultipleAverageDialog, FixedScaleChecks) {
  TIMultipleMA ma;
  TfrmMultipleMAProperties d;
  d.DefaultsKey = ma.DefaultsKey();
  d.SetIndicator(&ma);
  d.SetLinkedSeries(nullptr);
  d.SetAutoTop(false);
  d.SetAutoBottom(false);
  d.SetAutoMinimumUnit(false);
  d.SetAutoMaximumUnit(false);
  d.SetScaleTop(100);
  d.SetScaleBottom(0);
  d.SetScaleMinimumUnit(0.05);
  d.SetScaleMaximumUnit(10);
  d.OkClick();
  EXPECT_EQ(Messages.back(), "The Scale Minimum Unit cannot be less than 0.1.");
  Find<QLineEdit>(&d, "edtScaleTop")->setText("abc");
  d.OkClick();
  EXPECT_EQ(Messages.back(), "Please enter a Valid Value for the Scale Top.");
  Find<QLineEdit>(&d, "edtScaleTop")->setText("-5");
  d.OkClick();
  EXPECT_EQ(Messages.back(), "The Scale Top must be above the Scale Bottom.");
  Find<QLineEdit>(&d, "edtScaleTop")->setText("100");
  // Ticked boxes take part with the values they show: an automatic top at
  // the bottom is refused too.
  Find<QCheckBox>(&d, "chkAutoTop")->click();
  ASSERT_TRUE(Find<QCheckBox>(&d, "chkAutoTop")->isChecked());
  Find<QLineEdit>(&d, "edtScaleTop")->setText("0");
  Find<QLineEdit>(&d, "edtScaleMinUnit")->setText("0.5");
  Messages.clear();
  d.OkClick();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "The Scale Top must be above the Scale Bottom.");
  Find<QCheckBox>(&d, "chkAutoTop")->click();
  Find<QLineEdit>(&d, "edtScaleTop")->setText("100");
  d.OkClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.AutoFlags[2]);
  EXPECT_DOUBLE_EQ(d.ScaleValues[2], 0.5);
  // Linking with nothing to link to.
  TfrmMultipleMAProperties link;
  link.DefaultsKey = ma.DefaultsKey();
  link.SetIndicator(&ma);
  link.SetLinkedSeries(nullptr);
  Find<QRadioButton>(&link, "optLinkSeries")->setChecked(true);
  EXPECT_FALSE(Find<QCheckBox>(&link, "chkAutoTop")->isEnabled());
  link.OkClick();
  EXPECT_EQ(Messages.back(), "There are no Series to Link this Price Scale to. Please select another option.");
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

// Both indicator dialogs lay out the scale choice alike: the link list under
// the two choices, each automatic box beside its edit.
TEST_F(MultipleAverageDialog, ScalePagesOfBothIndicatorDialogsLineUpTheirRows) {
  TIMultipleMA ma;
  TfrmMultipleMAProperties multiple;
  multiple.DefaultsKey = ma.DefaultsKey();
  multiple.SetIndicator(&ma);
  TEveryParameter ind;
  TfrmIndicatorProperties single;
  single.SetIndicator(&ind);
  const std::pair<QDialog*, const char*> dialogs[] = {{&single, "indicator-scale-page.png"},
                                                      {&multiple, "multiple-average-scale-page.png"}};
  for (auto [d, picture] : dialogs) {
    auto* page = Find<QWidget>(d, "tsScaleSettings");
    Find<QTabWidget>(d, "pgSettings")->setCurrentWidget(page);
    d->show();
    QApplication::processEvents();
    auto* link = Find<QRadioButton>(d, "optLinkSeries");
    auto* linked = Find<QComboBox>(d, "cboLinkedSeries");
    EXPECT_GT(linked->y(), link->y()) << picture;
    for (auto [box, edit] : {std::pair{"chkAutoTop", "edtScaleTop"}, {"chkAutoMaximumUnit", "edtScaleMaxUnit"}}) {
      auto* b = Find<QCheckBox>(d, box);
      auto* e = Find<QLineEdit>(d, edit);
      EXPECT_TRUE(b->isChecked()) << box;
      EXPECT_LT(std::abs(b->geometry().center().y() - e->geometry().center().y()), 8) << box;
    }
    const auto file = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + picture);
    ASSERT_TRUE(d->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, picture);
    std::filesystem::remove(file);
    d->hide();
  }
}

}  // namespace
}  // namespace mivo::test
