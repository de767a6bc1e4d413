// The "Elliott Wave Settings", projection and data-window dialogs, opened as
// the highlighter's properties from a chart and driven offscreen.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>

#include "chart/ChartRegistries.h"
#include "chart/Series.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "core/ExtRegistry.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "elliottwave/ElliottWaveHilite_NoMP.h"
#include "elliottwave/forms/ElliottWaveDialogs.h"
#include "platform/ColorText.h"
#include "tests/chartwindows/forms/DialogTestSupport.h"
#include "tests/elliottwave/WaveChartFixture.h"

namespace mivo {
namespace {

using test::Click;
using test::Find;
using test::OnNextModal;

const std::string kKey = "Software\\MIVO\\Mivo Desk\\Charts\\HiLites\\ElliottWave";

class ElliottWaveForms : public test::DialogFixture {
protected:
  void SetUp() override {
    DialogFixture::SetUp();
    InstallElliottWaveDialogs();
    SetChartHelpHandler([this](int Context) { Helps.push_back(Context); });
  }
  void TearDown() override {
    SetChartHelpHandler(nullptr);
    DialogFixture::TearDown();
  }
  // A highlighter on no chart: its properties command runs the dialog.
  std::unique_ptr<TElliottWaveHiLite> HiLite() {
    auto h = std::make_unique<TElliottWaveHiLite>();
    h->ShowBusyCursor = false;
    return h;
  }
  // Runs the highlighter's properties with Act on the dialog; true on OK.
  bool Properties(TElliottWaveHiLite& h, std::function<void(QDialog*)> Act) {
    OnNextModal(std::move(Act));
    return h.ExecutePropertiesDialog();
  }
  // The value names of the key in their stored order.
  std::vector<std::string> Names(const std::string& Key) {
    TExtRegistry r(ChartRegistryHive());
    if (!Open(r, Key)) return {};
    return r.GetValueNames();
  }
  // Chooses an option of the "Default Settings" question the next click raises.
  static void ChooseDefaults(QDialog* Owner, const char* Option) {
    OnNextModal([Option](QDialog* q) {
      Find<QRadioButton>(q, Option)->setChecked(true);
      Click(q, "btnOK");
    });
    Click(Owner, "btnDefaults");
  }
  std::vector<int> Helps;
};

const std::vector<std::string> kProjectionNames = {
    "Color", "TimeProjectionType", "PriceProjectionType", "FibW4PriceStart", "FibW4PriceEnd", "FibW4TimeStart",
    "FibW4TimeEnd", "FibW5PriceStart", "FibW5PriceEnd", "FibW5TimeStart", "FibW5TimeEnd", "FibW4Line", "FibW5Line",
    "DisplayTimeLine", "PriceLineColor", "TimeLineColor", "ProjectionLineColor", "PriceLineStyle", "TimeLineStyle",
    "ProjectionLineStyle", "PriceLineWeighting", "TimeLineWeighting", "ProjectionLineWeighting", "PriceFontname",
    "TimeFontname", "ProjectionFontname", "PriceFontSize", "TimeFontSize", "ProjectionFontSize", "PriceFontColor",
    "TimeFontColor", "ProjectionFontColor"};

std::vector<std::string> SettingsNames() {
  std::vector<std::string> n = {"OscShort", "OscLong", "DataPoints", "DisplayProjection", "EwpColor", "PointSize",
                                "AbcColor", "PointStyle", "W3DeviationLevel1", "W4DeviationLevel1",
                                "W5DeviationLevel1", "W3DeviationLevel2", "W4DeviationLevel2", "W5DeviationLevel2",
                                "DisplayW3StdDev", "DisplayW4StdDev", "DisplayW5StdDev", "W3EbotShowAll",
                                "W4EbotShowAll", "W5EbotShowAll", "EbotPoint3Color", "EbotPoint4Color",
                                "EbotPoint5Color", "EbotPoint3Weighting", "EbotPoint4Weighting",
                                "EbotPoint5Weighting", "DataWindowDisplayEbot3", "DataWindowDisplayEbot4",
                                "DataWindowDisplayEbot5"};
  n.insert(n.end(), kProjectionNames.begin(), kProjectionNames.end());
  return n;
}

// --- opened from the chart ------------------------------------------------------------------

TEST_F(ElliottWaveForms, DoubleClickOnTheCountOpensTheSettingsAndOkRecounts) {
  test::TWaveChart c(test::UpwardCount(), 100, 11);
  TElliottWaveHiLite& h = *c.HiLite;
  c.Render("elliott-wave-forms-chart.png");
  const TElliottWave& e = h.ElliottWave();
  ASSERT_GE(e.PointCount(), 2);
  const double peak = e.Point(1)->PointDate;
  int x = c.Chart.DateToX(peak);
  while (std::trunc(c.Chart.XToDate(x)) < peak) ++x;
  const int y = h.PriceToY(e.Point(1)->Value) - h.LabelBitmap(2, false)->height() / 2;
  // A click selects the count, the double-click opens its properties.
  c.Chart.MouseDown(TCharter::mbLeftButton, 0, x, y, false);
  c.Chart.MouseUp(TCharter::mbLeftButton, 0, x, y);
  ASSERT_TRUE(h.Selected);
  const int runs = h.CountRuns;
  bool shown = false;
  OnNextModal([&](QDialog* d) {
    shown = true;
    EXPECT_EQ(d->windowTitle().toStdString(), "Elliott Wave Settings");
    EXPECT_EQ(Find<QLineEdit>(d, "edtDataPoints")->text().toStdString(), "700");
    EXPECT_EQ(d->focusWidget(), Find<QLineEdit>(d, "edtDataPoints"));
    EXPECT_EQ(Find<QLineEdit>(d, "edtDataPoints")->selectedText().toStdString(), "700");
    Click(d, "btnHelp");
    Find<QLineEdit>(d, "edtDataPoints")->setText("5000");
    Find<QLineEdit>(d, "edtW4DeviationLevel1")->setText("abc");
    Click(d, "btnOK");
  });
  c.Chart.MouseDown(TCharter::mbLeftButton, 0, x, y, true);
  ASSERT_TRUE(shown);
  EXPECT_EQ(Helps, std::vector<int>{1946});
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(h.MaximumDataPoints, 5000);
  EXPECT_DOUBLE_EQ(h.W4DeviationLevel1, 2);
  EXPECT_GT(h.CountRuns, runs);
}

// --- OK's checks ----------------------------------------------------------------------------

TEST_F(ElliottWaveForms, OkRefusesBadNumbersWithTheFocusOnTheEdit) {
  struct {
    const char* edit;
    const char* text;
    const char* message;  // nullptr: accepted
    const char* focus;    // the edit focused after the refusal
  } rows[] = {
      {"edtOscShort", "", "You must enter a valid numeric value", "edtOscShort"},
      {"edtOscShort", "1.5", "You must enter a valid numeric value", "edtOscShort"},
      {"edtOscLong", "x", "You must enter a valid numeric value", "edtOscLong"},
      {"edtDataPoints", "", "You must enter a value between 0 and 100", nullptr},
      {"edtDataPoints", "abc", "You must enter a value between 0 and 100", nullptr},
      {"edtDataPoints", "0", "You must enter a value between 0 and 100", nullptr},
      {"edtDataPoints", "-5", "You must enter a value between 0 and 100", nullptr},
      {"edtDataPoints", "5000", nullptr, nullptr},
      {"edtDataPoints", "1", nullptr, nullptr},
  };
  for (const auto& r : rows) {
    auto h = HiLite();
    Messages.clear();
    bool stayedOpen = false;
    const bool ok = Properties(*h, [&](QDialog* d) {
      auto* edit = Find<QLineEdit>(d, r.edit);
      edit->setText(r.text);
      Find<QLineEdit>(d, "edtOscLong")->setFocus();
      if (std::string(r.edit) == "edtOscLong") Find<QLineEdit>(d, "edtDataPoints")->setFocus();
      QWidget* before = d->focusWidget();
      Click(d, "btnOK");
      stayedOpen = d->result() != QDialog::Accepted;
      if (r.focus) {
        EXPECT_EQ(d->focusWidget(), Find<QLineEdit>(d, r.focus)) << r.edit << " " << r.text;
      } else if (r.message) {
        EXPECT_EQ(d->focusWidget(), before) << r.text;
      }
      if (stayedOpen) Click(d, "btnCancel");
    });
    if (r.message) {
      EXPECT_FALSE(ok) << r.edit << " '" << r.text << "'";
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(Messages, std::vector<std::string>{r.message}) << r.edit << " '" << r.text << "'";
      EXPECT_EQ(h->MaximumDataPoints, 300);
    } else {
      EXPECT_TRUE(ok) << r.text;
      EXPECT_TRUE(Messages.empty());
      EXPECT_EQ(h->MaximumDataPoints, std::stoi(r.text));
    }
  }
}

TEST_F(ElliottWaveForms, PointStyleTwoGreysThePickerAndClosingTheListMakesItPurple) {
  auto h = HiLite();
  h->EwpColor = clRed;
  h->PointStyle = 0;
  ASSERT_TRUE(Properties(*h, [&](QDialog* d) {
    auto* styles = Find<QComboBox>(d, "cmbEwpStyles");
    auto* picker = Find<TColorPicker>(d, "ewpColorPicker");
    EXPECT_EQ(styles->count(), 5);
    EXPECT_TRUE(styles->itemText(0).isEmpty());
    EXPECT_EQ(styles->itemData(3).toInt(), 3);
    EXPECT_FALSE(styles->itemIcon(0).isNull());
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_EQ(picker->Color(), clRed);
    styles->setCurrentIndex(2);
    EXPECT_FALSE(picker->isEnabled());
    EXPECT_EQ(picker->Color(), clRed);  // not until the list closes
    styles->showPopup();
    styles->hidePopup();
    EXPECT_EQ(picker->Color(), clPurple);
    styles->setCurrentIndex(1);
    EXPECT_TRUE(picker->isEnabled());
    styles->setCurrentIndex(2);
    Click(d, "btnOK");
  }));
  EXPECT_EQ(h->PointStyle, 2);
  EXPECT_EQ(h->EwpColor, clPurple);
}

// --- defaults -------------------------------------------------------------------------------

TEST_F(ElliottWaveForms, RestoreWritesTheFactoryValuesInOrderAndShowsThem) {
  auto h = HiLite();
  h->W4DeviationLevel1 = 3.5;
  h->DisplayW3StdDev = true;
  ASSERT_FALSE(Properties(*h, [&](QDialog* d) {
    EXPECT_FALSE(Find<QLineEdit>(d, "edtW3DeviationLevel2")->isVisible());
    EXPECT_FALSE(Find<QLabel>(d, "lblLevel2")->isVisible());
    EXPECT_FALSE(Find<QPushButton>(d, "btndataWindowSettings")->isVisible());
    EXPECT_FALSE(Find<QLabel>(d, "lbldataWindow")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(d, "edtW4DeviationLevel2")->text().toStdString(), "3.5");
    EXPECT_TRUE(Find<QLineEdit>(d, "edtW3DeviationLevel1")->isEnabled());
    ChooseDefaults(d, "optRestoreOriginal");
    EXPECT_FALSE(Find<QCheckBox>(d, "chkDisplayW3StdDev")->isChecked());
    for (const char* n : {"edtW3DeviationLevel1", "cmbEbot3Weighting", "chkW3EbotShowAll"})
      EXPECT_FALSE(Find<QWidget>(d, n)->isEnabled()) << n;
    EXPECT_TRUE(Find<QComboBox>(d, "cmbEbot4Weighting")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(d, "edtW4DeviationLevel2")->text().toStdString(), "2");
    EXPECT_EQ(Find<QComboBox>(d, "cmbEwpStyles")->currentIndex(), 2);
    Click(d, "btnCancel");
  }));
  // The confirmation of the restore, then nothing else.
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Names(kKey), SettingsNames());
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, kKey));
  for (const char* n : {"DataWindowDisplayEbot3", "DataWindowDisplayEbot4", "DataWindowDisplayEbot5"})
    EXPECT_TRUE(r.ReadBool(n)) << n;
  EXPECT_FALSE(r.ReadBool("DisplayW3StdDev"));
  // Where the factory values differ from what a highlighter uses with nothing stored.
  EXPECT_EQ(r.ReadInteger("PointStyle"), 2);
  EXPECT_EQ(r.ReadString("EbotPoint3Color"), "clPurple");
  EXPECT_EQ(r.ReadString("EbotPoint5Color"), "clTeal");
  EXPECT_EQ(r.ReadString("EwpColor"), "clPurple");
  EXPECT_EQ(r.ReadString("PriceLineColor"), "$00663399");
  EXPECT_EQ(r.ReadInteger("DataPoints"), 300);
  // A new highlighter takes them; the cancelled one keeps its own.
  auto fresh = HiLite();
  EXPECT_EQ(fresh->PointStyle, 2);
  EXPECT_EQ(fresh->EbotPoint3Color, clPurple);
  EXPECT_EQ(fresh->EbotPoint5Color, clTeal);
  EXPECT_DOUBLE_EQ(h->W4DeviationLevel1, 3.5);
}

TEST_F(ElliottWaveForms, SaveWritesTheShownValuesAndABadNumberWritesNothing) {
  auto h = HiLite();
  ASSERT_TRUE(Properties(*h, [&](QDialog* d) {
    // A level that is not a number: the conversion message, nothing stored.
    Find<QLineEdit>(d, "edtW5DeviationLevel1")->setText("abc");
    Find<QLineEdit>(d, "edtOscShort")->setText("7");
    ChooseDefaults(d, "optSaveDefault");
    EXPECT_EQ(Messages, std::vector<std::string>{"'abc' is not a valid floating point value"});
    EXPECT_TRUE(Names(kKey).empty());
    Find<QLineEdit>(d, "edtW5DeviationLevel1")->setText("2.5");
    Find<QLineEdit>(d, "edtDataPoints")->setText("450");
    Find<TColorPicker>(d, "cmbEbot4Color")->SetColor(clFuchsia);
    Find<QComboBox>(d, "cmbEbot5Weighting")->setCurrentIndex(1);
    ChooseDefaults(d, "optSaveDefault");
    Click(d, "btnOK");
  }));
  EXPECT_EQ(Names(kKey), SettingsNames());
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, kKey));
  EXPECT_EQ(r.ReadInteger("OscShort"), 7);
  EXPECT_EQ(r.ReadInteger("DataPoints"), 450);
  EXPECT_DOUBLE_EQ(r.ReadFloat("W5DeviationLevel1"), 2.5);
  EXPECT_EQ(r.ReadString("EbotPoint4Color"), "clFuchsia");
  EXPECT_EQ(r.ReadInteger("EbotPoint5Weighting"), 1);
  auto fresh = HiLite();
  EXPECT_EQ(fresh->OscShort, 7);
  EXPECT_EQ(fresh->MaximumDataPoints, 450);
  EXPECT_EQ(fresh->EbotPoint4Color, clFuchsia);
  EXPECT_EQ(fresh->EbotPoint5Weighting, 1);
  EXPECT_EQ(h->EbotPoint5Weighting, 1);
}

TEST_F(ElliottWaveForms, TappSettingsReachTheHighlighterOnlyThroughOk) {
  auto h = HiLite();
  ASSERT_TRUE(Properties(*h, [&](QDialog* d) {
    auto* tapp = Find<QPushButton>(d, "btnTappSettings");
    EXPECT_TRUE(tapp->isEnabled());
    Find<QCheckBox>(d, "chkDisplayProjection")->click();
    EXPECT_FALSE(tapp->isEnabled());
    Find<QCheckBox>(d, "chkDisplayProjection")->click();
    OnNextModal([&](QDialog* p) {
      EXPECT_EQ(p->windowTitle().toStdString(), "Time / Price Projection Properties");
      Click(p, "btnHelp");
      Find<QComboBox>(p, "cboPriceFontName")->setCurrentText("Courier");
      Find<QComboBox>(p, "cmboPriceCalc")->setCurrentIndex(0);
      Find<QLineEdit>(p, "edtFibW4PriceStart")->setText("23.6");
      Click(p, "btnOK");
    });
    Click(d, "btnTappSettings");
    EXPECT_TRUE(Names(kKey).empty());
    EXPECT_EQ(h->Projection().PriceFontName, "Tahoma");
    EXPECT_DOUBLE_EQ(h->Projection().FibW4PriceStart, 38.1);
    // A second look shows what was chosen.
    OnNextModal([&](QDialog* p) {
      EXPECT_EQ(Find<QLineEdit>(p, "edtFibW4PriceStart")->text().toStdString(), "23.6");
      Click(p, "btnCancel");
    });
    Click(d, "btnTappSettings");
    ChooseDefaults(d, "optSaveDefault");
    Click(d, "btnOK");
  }));
  EXPECT_EQ(Helps, std::vector<int>{1951});
  EXPECT_EQ(h->Projection().PriceFontName, "Courier");
  EXPECT_EQ(h->Projection().PriceProjectionType, 0);
  EXPECT_DOUBLE_EQ(h->Projection().FibW4PriceStart, 23.6);
  // Stored as "PriceFontname", read by the projection as "PriceFontName".
  TTimePriceProjection stored(kKey);
  EXPECT_EQ(stored.PriceFontName, "Courier");
  EXPECT_DOUBLE_EQ(stored.FibW4PriceStart, 23.6);
}

TEST_F(ElliottWaveForms, DataWindowSettingsShowAndGiveBackThreeStates) {
  auto h = HiLite();
  ASSERT_FALSE(Properties(*h, [&](QDialog* d) {
    auto* button = Find<QPushButton>(d, "btndataWindowSettings");
    OnNextModal([&](QDialog* w) {
      EXPECT_EQ(w->windowTitle().toStdString(), "Elliott Wave Data Window Settings");
      for (const char* n : {"chkDataWindowDisplayEbot3", "chkDataWindowDisplayEbot4", "chkDataWindowDisplayEbot5"})
        EXPECT_TRUE(Find<QCheckBox>(w, n)->isChecked()) << n;
      EXPECT_EQ(Find<QCheckBox>(w, "chkDataWindowDisplayEbot4")->text().toStdString(), "Display Wave 4 Ebot");
      Find<QCheckBox>(w, "chkDataWindowDisplayEbot4")->setChecked(false);
      Click(w, "btnHelp");
      Click(w, "btnOK");
    });
    button->click();
    OnNextModal([&](QDialog* w) {
      EXPECT_TRUE(Find<QCheckBox>(w, "chkDataWindowDisplayEbot3")->isChecked());
      EXPECT_FALSE(Find<QCheckBox>(w, "chkDataWindowDisplayEbot4")->isChecked());
      EXPECT_TRUE(Find<QCheckBox>(w, "chkDataWindowDisplayEbot5")->isChecked());
      Find<QCheckBox>(w, "chkDataWindowDisplayEbot3")->setChecked(false);
      Click(w, "btnCancel");
    });
    button->click();
    Click(d, "btnCancel");
  }));
  EXPECT_EQ(Helps, std::vector<int>{1946});
}

TEST_F(ElliottWaveForms, EachKindSavesItsDefaultsUnderItsOwnKey) {
  const std::string longKey = kKey + " NMP";
  TElliottWaveHiLite_NoMP longRange;
  longRange.ShowBusyCursor = false;
  ASSERT_TRUE(Properties(longRange, [&](QDialog* d) {
    Click(d, "btnHelp");
    Find<QLineEdit>(d, "edtOscLong")->setText("40");
    ChooseDefaults(d, "optSaveDefault");
    Click(d, "btnOK");
  }));
  EXPECT_EQ(Helps, std::vector<int>{1947});
  EXPECT_EQ(Names(longKey), SettingsNames());
  EXPECT_TRUE(Names(kKey).empty());
  EXPECT_EQ(TElliottWaveHiLite_NoMP().OscLong, 40);
  EXPECT_EQ(HiLite()->OscLong, 35);
  // And the other way round.
  auto standard = HiLite();
  ASSERT_TRUE(Properties(*standard, [&](QDialog* d) {
    Find<QLineEdit>(d, "edtOscLong")->setText("30");
    ChooseDefaults(d, "optRestoreOriginal");
    Click(d, "btnOK");
  }));
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, longKey));
  EXPECT_EQ(r.ReadInteger("OscLong"), 40);
  EXPECT_EQ(HiLite()->OscLong, 35);
  EXPECT_EQ(HiLite()->PointStyle, 2);
  EXPECT_EQ(TElliottWaveHiLite_NoMP().PointStyle, 4);  // what it saved, not the restore
}

// --- the projection's own dialog --------------------------------------------------------------

TEST_F(ElliottWaveForms, ProjectionDialogEnablesRatiosShowsPercentagesAndRestores) {
  auto h = HiLite();
  TTimePriceProjection& p = h->Projection();
  p.PriceLineWeighting = 3;
  p.FibW5PriceEnd = 100;
  p.PriceProjectionType = 0;
  p.TimeProjectionType = 0;
  ASSERT_TRUE(Properties(*h, [&](QDialog* d) {
    OnNextModal([&](QDialog* q) {
      const char* price[6] = {"edtFibW4PriceStart", "edtFibW4PriceEnd", "edtFibW4Line",
                              "edtFibW5PriceStart", "edtFibW5PriceEnd", "edtFibW5Line"};
      const char* time[4] = {"edtFibW4TimeStart", "edtFibW4TimeEnd", "edtFibW5TimeStart", "edtFibW5TimeEnd"};
      EXPECT_EQ(Find<QLineEdit>(q, "edtFibW5PriceEnd")->text().toStdString(), "100.0");
      EXPECT_EQ(Find<QLineEdit>(q, "edtFibW4PriceStart")->text().toStdString(), "38.1");
      EXPECT_EQ(Find<QComboBox>(q, "cboPriceLineWeighting")->currentText().toStdString(), "3");
      for (const char* n : price) EXPECT_TRUE(Find<QLineEdit>(q, n)->isEnabled()) << n;
      Find<QComboBox>(q, "cmboPriceCalc")->setCurrentIndex(1);
      for (const char* n : price) EXPECT_FALSE(Find<QLineEdit>(q, n)->isEnabled()) << n;
      for (const char* n : time) EXPECT_TRUE(Find<QLineEdit>(q, n)->isEnabled()) << n;
      Find<QComboBox>(q, "cmboTimeCalc")->setCurrentIndex(1);
      for (const char* n : time) EXPECT_FALSE(Find<QLineEdit>(q, n)->isEnabled()) << n;
      Find<QComboBox>(q, "cmboPriceCalc")->setCurrentIndex(0);
      for (const char* n : price) EXPECT_TRUE(Find<QLineEdit>(q, n)->isEnabled()) << n;
      // A bad percentage keeps the dialog open and saves nothing.
      Find<QLineEdit>(q, "edtFibW5Line")->setText("1x");
      Click(q, "btnOK");
      EXPECT_NE(q->result(), QDialog::Accepted);
      ChooseDefaults(q, "optSaveDefault");
      EXPECT_EQ(Messages.size(), 2u);
      EXPECT_TRUE(Names(kKey).empty());
      // Restore: both types statistical, the factory percentages, all greyed.
      ChooseDefaults(q, "optRestoreOriginal");
      EXPECT_EQ(Find<QComboBox>(q, "cmboPriceCalc")->currentIndex(), 1);
      EXPECT_EQ(Find<QComboBox>(q, "cmboTimeCalc")->currentIndex(), 1);
      const char* order[10] = {"edtFibW4PriceStart", "edtFibW4PriceEnd", "edtFibW4TimeStart", "edtFibW4TimeEnd",
                               "edtFibW4Line",       "edtFibW5PriceStart", "edtFibW5PriceEnd", "edtFibW5TimeStart",
                               "edtFibW5TimeEnd",    "edtFibW5Line"};
      const char* shown[10] = {"38.1", "50.0", "25.0", "61.8", "61.8", "61.8", "100.0", "100.0", "138.2", "161.8"};
      for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Find<QLineEdit>(q, order[i])->text().toStdString(), shown[i]) << order[i];
        EXPECT_FALSE(Find<QLineEdit>(q, order[i])->isEnabled()) << order[i];
      }
      EXPECT_EQ(Names(kKey), kProjectionNames);
      // Weighting "3" is stored as 3; an empty percentage is 0.
      Find<QComboBox>(q, "cboTimeLineWeighting")->setCurrentIndex(2);
      Find<QLineEdit>(q, "edtFibW4TimeEnd")->setText("");
      ChooseDefaults(q, "optSaveDefault");
      Click(q, "btnOK");
    });
    Click(d, "btnTappSettings");
    Click(d, "btnOK");
  }));
  EXPECT_DOUBLE_EQ(p.FibW4TimeEnd, 0);
  EXPECT_EQ(p.TimeLineWeighting, 3);
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, kKey));
  EXPECT_EQ(r.ReadInteger("TimeLineWeighting"), 3);
  EXPECT_EQ(r.ReadInteger("PriceLineWeighting"), 1);
  EXPECT_DOUBLE_EQ(r.ReadFloat("FibW4TimeEnd"), 0);
}

TEST_F(ElliottWaveForms, PicturesOfBothDialogs) {
  auto h = HiLite();
  h->DisplayW3StdDev = true;
  ASSERT_FALSE(Properties(*h, [&](QDialog* d) {
    d->adjustSize();
    test::TempDir dir;
    const QImage settings = d->grab().toImage();
    settings.save(QString::fromStdString((dir / "elliott-wave-settings.png").string()));
    test::KeepPicture(dir / "elliott-wave-settings.png", "elliott-wave-settings.png");
    // The weighting and style lists as they drop down.
    for (const char* n : {"cmbEbot4Weighting", "cmbEwpStyles"}) {
      auto* box = Find<QComboBox>(d, n);
      box->showPopup();
      QWidget* popup = box->view()->window();
      const std::string name = std::string("elliott-wave-") + n + ".png";
      popup->grab().toImage().save(QString::fromStdString((dir / name).string()));
      test::KeepPicture(dir / name, name);
      box->hidePopup();
    }
    OnNextModal([&](QDialog* q) {
      q->adjustSize();
      auto* box = Find<QComboBox>(q, "cboPriceLineWeighting");
      q->grab().toImage().save(QString::fromStdString((dir / "elliott-wave-projection.png").string()));
      test::KeepPicture(dir / "elliott-wave-projection.png", "elliott-wave-projection.png");
      box->showPopup();
      box->view()->window()->grab().toImage().save(QString::fromStdString((dir / "projection-weighting.png").string()));
      test::KeepPicture(dir / "projection-weighting.png", "elliott-wave-projection-weighting.png");
      box->hidePopup();
      Click(q, "btnCancel");
    });
    Click(d, "btnTappSettings");
    Click(d, "btnCancel");
  }));
}

}  // namespace
}  // namespace mivo
