// The graph properties dialog in its normal mode, opened as the analysis
// windows open it: built-in defaults, the file's values, every control
// written and read back, the dependent controls, Apply and OK.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "chartwindows/forms/ChartDialogSupport.h"
#include "core/ObjectFilers.h"
#include "optionquotes/forms/GraphPropertiesForm.h"
#include "shell/forms/MainForm.h"
#include "tests/optionquotes/ProfitLinesDocument.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class GraphPropertiesDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("MIVO_DATA_DIR", data.Path().c_str(), 1);
    main = std::make_unique<TfrmMain>(program.Path().string() + "/");
    main->MainSubject.Attach(&told);
  }
  void TearDown() override {
    main->MainSubject.Detach(&told);
    main.reset();
    unsetenv("MIVO_DATA_DIR");
  }
  // Opens the dialog as its owners do and runs Act in it; whether it
  // closed with OK.
  bool Open(const std::function<void(QDialog*)>& act) {
    OnNextModal([&](QDialog* d) { act(d); });
    return ShowGraphProperties(nullptr);
  }
  int Told199() const {
    int n = 0;
    for (const auto& c : told.calls) n += c.kind == 199;
    return n;
  }
  std::filesystem::path File() const { return data / "ProfitLines.dat"; }

  TempDir data, program;
  std::unique_ptr<TfrmMain> main;
  RecordingObserver told;
};

template <class T>
T* In(QDialog* d, const std::string& name) {
  return Find<T>(d, name.c_str());
}

TEST_F(GraphPropertiesDialogTest, BuiltInDefaultsWithoutAFileOnTheProfitLinesPage) {
  const bool ok = Open([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Graph Properties");
    EXPECT_EQ(In<QTabWidget>(d, "pgcProperties")->currentIndex(), 2);
    EXPECT_EQ(In<QTabWidget>(d, "pgcProperties")->tabText(2), "Profit Lines");
    const TColor colours[] = {RGBColor(0, 0, 128), RGBColor(255, 0, 0), RGBColor(0, 128, 0), RGBColor(0, 0, 255), 0};
    for (int i = 1; i <= 5; ++i) {
      const std::string k = std::to_string(i);
      EXPECT_EQ(In<QComboBox>(d, "cboStyle" + k)->currentText(), "Solid");
      EXPECT_EQ(In<QComboBox>(d, "cboWeighting" + k)->currentText(), "2");
      EXPECT_EQ(In<TColorPicker>(d, "cp" + k)->Color(), colours[i - 1]) << i;
      EXPECT_TRUE(In<QCheckBox>(d, "chkMA" + k)->isChecked());
      EXPECT_TRUE(In<QComboBox>(d, "cboStyle" + k)->isEnabled());
    }
    EXPECT_EQ(In<QCheckBox>(d, "chkMA5")->text(), "&Expiry:");
    EXPECT_EQ(In<QLineEdit>(d, "edDays5")->text(), "0");
    EXPECT_EQ(In<QComboBox>(d, "cbxPriceLabel")->currentText(), "Left Justify");
    EXPECT_EQ(In<QComboBox>(d, "cbxProfitLabel")->currentText(), "None");
    EXPECT_TRUE(In<QRadioButton>(d, "rbtnNoProfitLines")->isChecked());
    EXPECT_TRUE(In<QRadioButton>(d, "rbtnVertical")->isChecked());
    EXPECT_FALSE(In<QCheckBox>(d, "chkVisible")->isChecked());
    EXPECT_TRUE(In<QRadioButton>(d, "rbtnBars")->isChecked());
    EXPECT_EQ(In<QLabel>(d, "lblTrans1")->text(), "Bar 1 Transparency:");
    EXPECT_FALSE(In<QCheckBox>(d, "chkShowLabelBar")->isChecked());
    EXPECT_TRUE(In<QCheckBox>(d, "chkShowPrice")->isChecked());
    EXPECT_TRUE(In<QCheckBox>(d, "chkShowPriceTargets")->isChecked());
    EXPECT_TRUE(In<QCheckBox>(d, "chkCustomColors")->isChecked());
    EXPECT_FALSE(In<QCheckBox>(d, "chkNaturalIV")->isChecked());
    EXPECT_EQ(In<QLineEdit>(d, "edTrans1")->text(), "95");
    EXPECT_EQ(In<QLineEdit>(d, "edTrans2")->text(), "90");
    EXPECT_EQ(In<QLineEdit>(d, "edTargetTrans")->text(), "95");
    EXPECT_EQ(In<TColorPicker>(d, "cpStdDev")->Color(), RGBColor(0, 0, 128));
    EXPECT_EQ(In<TColorPicker>(d, "cpTarget")->Color(), RGBColor(128, 0, 0));
    EXPECT_FALSE(In<QPushButton>(d, "btnDefaults")->isVisible());
    int help = 0;
    TfrmOptionAnalysisProperties::ShowHelp = [&](int context) { help = context; };
    In<QPushButton>(d, "btnHelp")->click();
    TfrmOptionAnalysisProperties::ShowHelp = nullptr;
    EXPECT_EQ(help, 14205);
    EXPECT_FALSE(In<QCheckBox>(d, "chkShowProfit")->isVisible());
    KeepWindowPicture(d, "graph-properties-profit-lines.png");
    In<QTabWidget>(d, "pgcProperties")->setCurrentIndex(0);
    KeepWindowPicture(d, "graph-properties-general.png");
    In<QTabWidget>(d, "pgcProperties")->setCurrentIndex(1);
    KeepWindowPicture(d, "graph-properties-deviations.png");
    In<QPushButton>(d, "btnCancel")->click();
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(GraphPropertiesDialogTest, OkWritesWhatTheControlsShowAndTheNextOpeningShowsIt) {
  ASSERT_TRUE(Open([&](QDialog* d) {
    In<QCheckBox>(d, "chkMA3")->setChecked(false);
    In<QComboBox>(d, "cboStyle2")->setCurrentIndex(1);
    In<QComboBox>(d, "cboWeighting4")->setCurrentIndex(4);
    In<QLineEdit>(d, "edDays1")->setText(" 45 ");
    In<TColorPicker>(d, "cp5")->SetColor(0x112233);
    In<QRadioButton>(d, "rbtnLinesOnProfitChart")->click();
    In<QRadioButton>(d, "rbtnHorizontal")->click();
    In<QCheckBox>(d, "chkNaturalIV")->setChecked(true);
    In<QCheckBox>(d, "chkEarliestExpiry")->setChecked(false);
    In<QCheckBox>(d, "chkVisible")->setChecked(true);
    In<QRadioButton>(d, "rbtnBands")->click();
    In<QLineEdit>(d, "edTrans1")->setText("70");
    In<QComboBox>(d, "cbxProfitLabel")->setCurrentIndex(2);
    In<QCheckBox>(d, "chkShowPriceTargets")->setChecked(false);
    In<QPushButton>(d, "btnOK")->click();
  }));
  // OK in normal mode writes and leaves the telling to the owner.
  EXPECT_EQ(Told199(), 0);
  ASSERT_TRUE(std::filesystem::exists(File()));
  TObjectFiler filer;
  filer.LoadFromFile(File().string());
  const TObjectFilerObject& general = *filer.Objects().GetItem(0);
  EXPECT_EQ(general.ReadString("AppearanceType", ""), "atBands");
  EXPECT_EQ(general.ReadString("ProfitLabelType", ""), "ltRightJustify");
  EXPECT_TRUE(general.ReadBoolean("ProfitOnXAxis", false));
  EXPECT_EQ(filer.Objects().GetItem(1)->ReadString("DaysToExp", "x"), "45");
  EXPECT_EQ(filer.Objects().GetItem(4)->ReadInteger("LineWeight", 0), 5);

  Open([&](QDialog* d) {
    EXPECT_FALSE(In<QCheckBox>(d, "chkMA3")->isChecked());
    EXPECT_FALSE(In<QComboBox>(d, "cboStyle3")->isEnabled());
    EXPECT_EQ(In<QComboBox>(d, "cboStyle2")->currentText(), "Dots");
    EXPECT_EQ(In<QComboBox>(d, "cboWeighting4")->currentText(), "5");
    EXPECT_EQ(In<QLineEdit>(d, "edDays1")->text(), "45");
    EXPECT_EQ(In<TColorPicker>(d, "cp5")->Color(), 0x112233);
    EXPECT_TRUE(In<QRadioButton>(d, "rbtnLinesOnProfitChart")->isChecked());
    EXPECT_TRUE(In<QRadioButton>(d, "rbtnHorizontal")->isChecked());
    EXPECT_TRUE(In<QCheckBox>(d, "chkNaturalIV")->isChecked());
    EXPECT_FALSE(In<QCheckBox>(d, "chkEarliestExpiry")->isChecked());
    EXPECT_TRUE(In<QRadioButton>(d, "rbtnBands")->isChecked());
    EXPECT_EQ(In<QLabel>(d, "lblTrans2")->text(), "Band 2 Transparency:");
    EXPECT_EQ(In<QLineEdit>(d, "edTrans1")->text(), "70");
    EXPECT_EQ(In<QComboBox>(d, "cbxProfitLabel")->currentText(), "Right Justify");
    EXPECT_FALSE(In<QCheckBox>(d, "chkShowPriceTargets")->isChecked());
    EXPECT_FALSE(In<TColorPicker>(d, "cpTarget")->isEnabled());
    EXPECT_FALSE(In<QLineEdit>(d, "edTargetTrans")->isEnabled());
    // Apply writes and tells the windows.
    In<QLineEdit>(d, "edTrans2")->setText("60");
    In<QPushButton>(d, "btnApply")->click();
    EXPECT_EQ(Told199(), 1);
    In<QPushButton>(d, "btnCancel")->click();
  });
  TObjectFiler again;
  again.LoadFromFile(File().string());
  EXPECT_EQ(again.Objects().GetItem(0)->ReadInteger("Trans2", 0), 60);
}

TEST_F(GraphPropertiesDialogTest, FileDefaultsOddWeightsAndTheLineBoxes) {
  // A file with empty objects: the label bar on, purple deviations, the
  // lines' own colours; a stored weight of 9 selects no weighting item.
  WriteProfitLinesDocument(File(), [](TObjectFiler& f) {
    AddFilerObject(f, "General");
    for (int i = 1; i <= 5; ++i) {
      TObjectFilerObject& o = AddFilerObject(f, "ProfitPlot");
      o.WriteString("Index", std::to_string(i));
      if (i == 2) o.WriteInteger("LineWeight", 9);
    }
  });
  Open([&](QDialog* d) {
    EXPECT_TRUE(In<QCheckBox>(d, "chkShowLabelBar")->isChecked());
    EXPECT_EQ(In<TColorPicker>(d, "cpStdDev")->Color(), RGBColor(128, 0, 128));
    EXPECT_EQ(In<TColorPicker>(d, "cp2")->Color(), RGBColor(255, 0, 0));
    EXPECT_EQ(In<QComboBox>(d, "cboWeighting2")->currentIndex(), -1);
    EXPECT_EQ(In<QComboBox>(d, "cbxProfitLabel")->currentText(), "None");
    auto* dialog = static_cast<TfrmOptionAnalysisProperties*>(d);
    EXPECT_EQ(dialog->GetProfitLines()[1].Weighting, 2);

    // Unticking "&Expiry:" disables its row.
    In<QCheckBox>(d, "chkMA5")->click();
    for (const char* name : {"cboStyle5", "cp5", "cboWeighting5", "edDays5"})
      EXPECT_FALSE(In<QWidget>(d, name)->isEnabled()) << name;
    EXPECT_TRUE(In<QWidget>(d, "cboStyle4")->isEnabled());
    In<QCheckBox>(d, "chkMA5")->click();
    EXPECT_TRUE(In<QWidget>(d, "edDays5")->isEnabled());

    // A day text that is no number is kept and reads as 0.
    In<QLineEdit>(d, "edDays3")->setText("soon");
    EXPECT_EQ(dialog->GetProfitLines()[2].DaysToExp, 0);
    In<QPushButton>(d, "btnOK")->click();
  });
  TObjectFiler filer;
  filer.LoadFromFile(File().string());
  EXPECT_EQ(filer.Objects().GetItem(2)->ReadInteger("LineWeight", 0), 2);
  EXPECT_EQ(filer.Objects().GetItem(3)->ReadString("DaysToExp", ""), "soon");
}

TEST_F(GraphPropertiesDialogTest, ADamagedFileKeepsTheDefaults) {
  WriteFileBytes(File(), std::string("\x0BObjectFiler", 12) + "garbage that is not a document");
  DialogRecorder messages;
  Open([&](QDialog* d) {
    EXPECT_EQ(In<QComboBox>(d, "cboWeighting1")->currentText(), "2");
    EXPECT_FALSE(In<QCheckBox>(d, "chkShowLabelBar")->isChecked());
    EXPECT_EQ(In<TColorPicker>(d, "cpStdDev")->Color(), RGBColor(0, 0, 128));
    EXPECT_TRUE(In<QWidget>(d, "cboStyle5")->isEnabled());
    In<QPushButton>(d, "btnCancel")->click();
  });
}

}  // namespace
}  // namespace mivo::test
