// The series dialogs, the crosshair, text, data window and overlay scale
// forms, and the access-bar image index, driven offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <map>

#include "DialogTestSupport.h"
#include "chart/ChartRegistries.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/ChartWindow.h"
#include "chart/Crosshair.h"
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/MIVOCharterPointFigureSeries.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/ChartImages.h"
#include "chartwindows/forms/SeriesDialogSupport.h"
#include "chartwindows/forms/SeriesDialogs.h"
#include "chartwindows/forms/SeriesPropertiesForm.h"
#include "tests/support/TestSupport.h"
#include "chart/MIVOCharterCandleSeries.h"
#include "base/DateTime.h"
#include "core/SeriesData.h"
#include "platform/ColorText.h"

namespace mivo::test {
namespace {

// Every registered chart kind, freed after each test.
class SeriesDialogs : public DialogFixture {
protected:
  void SetUp() override {
    DialogFixture::SetUp();
    RegisterChartSeries();
  }
  void TearDown() override {
    FreeChartRegistries();
    DialogFixture::TearDown();
  }
};

void SetEdit(QWidget* Parent, const char* Name, const QString& Text) { Find<QLineEdit>(Parent, Name)->setText(Text); }
void SetCheck(QWidget* Parent, const char* Name, bool On) {
  if (auto* b = Parent->findChild<QAbstractButton*>(Name)) b->setChecked(On);
  else ADD_FAILURE() << "no button " << Name;
}

TEST(ScaleChecks, RefusalsInOrderAndTheSmallestUnit) {
  struct Case {
    TScaleEdits Edits;
    std::string Message;
  };
  const Case cases[] = {
      {{false, true, true, true, "x", "0", "1", "1"}, "Please enter a Valid Value for the Scale Top."},
      {{false, false, true, true, "10", "", "1", "1"}, "Please enter a Valid Value for the Scale Bottom."},
      {{true, true, false, true, "10", "0", "a", "1"}, "Please enter a Valid Value for the Scale Minimum Unit."},
      {{true, true, true, false, "10", "0", "1", "b"}, "Please enter a Valid Value for the Scale Maximum Unit."},
      // also when both are automatic, the shown values count
      {{true, true, true, true, "5", "5", "1", "1"}, "The Scale Top must be above the Scale Bottom."},
      {{false, false, false, false, "10", "0", "2", "1"},
       "The Scale Maximum Unit must be greater than the Scale Mininum Unit."},
      {{false, false, false, false, "10", "9.99", "0.000009", "1"},
       "The Scale Minimum Unit cannot be less than 0.00001."},
      {{false, false, false, false, "100", "0", "0.05", "1"}, "The Scale Minimum Unit cannot be less than 0.1."},
      {{false, false, false, false, "10", "0", "0.005", "1"}, "The Scale Minimum Unit cannot be less than 0.01."},
      {{false, false, false, false, "10", "0", "0.001", "0.005"},
       "The Scale Minimum Unit cannot be less than 0.01."},
      {{false, false, false, false, "10", "9.99", "0.01", "0.01"}, ""},  // equal units pass
      {{true, true, true, true, "10", "0", "0.5", "2"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckScaleEdits(c.Edits), c.Message) << c.Edits.Top << " " << c.Edits.MinimumUnit;
  EXPECT_EQ(ScaleUnitText((10 - 9.99) / 1000), "0.00001");
}

struct TChartFixture {
  std::unique_ptr<TSeriesData> data = std::make_unique<TSeriesData>();  // outlives the chart
  TCharter chart;
  TMainSeries* base = nullptr;
  TChartFixture() {
    data->AddFieldNames({"Open", "High", "Low", "Close"});
    data->InitCompression(dcDaily, 1);
    TDateTime d = EncodeDate(2024, 3, 4);
    for (int i = 0; i < 40; ++i, d += 1) data->AddValues({10.0 + i, 12.0 + i, 9.0 + i, 11.0 + i}, d);
    chart.SetChartSize(400, 600);
    base = static_cast<TMainSeries*>(chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TBarSeries>()));
    base->SetSeriesData(data.get());
    chart.SetBaseSeries(base);
  }
};

TEST_F(SeriesDialogs, MainSeriesDialogFixedMessages) {
  TChartFixture f;
  TfrmMainSeriesProperties d;
  d.LoadFrom(*f.base);
  struct Step {
    const char* Top;
    const char* Bottom;
    const char* Min;
    const char* Max;
    std::string Message;
  };
  const Step steps[] = {
      {"abc", "0", "1", "1", "Please enter a Valid Value for the Scale Top."},
      {"10", "", "1", "1", "Please enter a Valid Value for the Scale Bottom."},
      {"10", "0", "?", "1", "Please enter a Valid Value for the Scale Minimum Unit."},
      {"10", "0", "1", "-", "Please enter a Valid Value for the Scale Maximum Unit."},
      {"10", "10", "1", "1", "The Scale Top must be above the Scale Bottom."},
      {"10", "0", "2", "1", "The Scale Maximum Unit must be greater than the Scale Mininum Unit."},
      {"10", "9.99", "0.000009", "1", "The Scale Minimum Unit cannot be less than 0.00001."},
      {"10", "0", "0.01", "0.009", "The Scale Maximum Unit must be greater than the Scale Mininum Unit."},
      {"100", "0", "0.2", "0.05", "The Scale Maximum Unit must be greater than the Scale Mininum Unit."},
  };
  for (const char* box : {"chkAutoTop", "chkAutoBottom", "chkAutoMinimumUnit", "chkAutoMaximumUnit"})
    SetCheck(&d, box, false);
  for (const Step& s : steps) {
    Messages.clear();
    SetEdit(&d, "edtScaleTop", s.Top);
    SetEdit(&d, "edtScaleBottom", s.Bottom);
    SetEdit(&d, "edtMinimumUnit", s.Min);
    SetEdit(&d, "edtMaximumUnit", s.Max);
    Click(&d, "btnOK");
    ASSERT_EQ(Messages.size(), 1u) << s.Message;
    EXPECT_EQ(Messages[0], s.Message);
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  // Linking with no other series in the pane, then with one but none chosen;
  // the wrong numbers still in the edits are not tested.
  SetEdit(&d, "edtScaleTop", "abc");
  Messages.clear();
  SetCheck(&d, "optLinkScale", true);
  Click(&d, "btnOK");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "There are no Series to Link this Price Scale to. Please select another option.");
  TSeries* other = f.chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TBarSeries>());
  other->SetSeriesData(f.data.get());
  TfrmMainSeriesProperties d2;
  d2.LoadFrom(*f.base);
  SetCheck(&d2, "optLinkScale", true);
  Messages.clear();
  Click(&d2, "btnOK");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Please select a Series to Link this Price Scale to. ");
  Find<QComboBox>(&d2, "cboSeries")->setCurrentIndex(1);
  Messages.clear();
  Click(&d2, "btnOK");
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(d2.result(), QDialog::Accepted);
  EXPECT_EQ(d2.ScaleSeries, other);
}

TEST_F(SeriesDialogs, MainSeriesDialogModesAndLogarithmicRule) {
  TChartFixture f;
  f.base->UpColor = f.base->DownColor = clNavy;
  TfrmMainSeriesProperties d;
  d.LoadFrom(*f.base);
  EXPECT_TRUE(Find<QRadioButton>(&d, "optSingleColor")->isChecked());  // equal colours: single mode
  EXPECT_TRUE(Find<TColorPicker>(&d, "cpbColor")->isEnabled());
  EXPECT_FALSE(Find<TColorPicker>(&d, "cpbUpColor")->isEnabled());
  SetCheck(&d, "chkAutoTop", false);
  SetEdit(&d, "edtScaleTop", "0");
  EXPECT_FALSE(Find<QCheckBox>(&d, "chkLogarithmic")->isEnabled());
  SetEdit(&d, "edtScaleTop", "50");
  EXPECT_TRUE(Find<QCheckBox>(&d, "chkLogarithmic")->isEnabled());
}

// The rows each kind asks for, in the chart parameter question.
TEST_F(SeriesDialogs, ParameterRowsForEveryChartKind) {
  ASSERT_GE(ChartSeriesTypes().Count(), 6);
  for (int k = 0; k < ChartSeriesTypes().Count(); ++k) {
    auto* agent = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Agent(k));
    ASSERT_NE(agent, nullptr);
    TSeriesParameterList copy = agent->Parameters();
    TfrmSeriesParameters d;
    d.SetParameters(&copy);
    auto* group = Find<QGroupBox>(&d, "grpParameters");
    SCOPED_TRACE(ChartSeriesTypes().Caption(k));
    for (int i = 0; i < copy.Count(); ++i) {
      const TSeriesParameter* p = copy.GetItem(i);
      const QString id = QString::number(i);
      QWidget* editor = group->findChild<QWidget*>("Param" + id);
      ASSERT_NE(editor, nullptr) << p->Name;
      EXPECT_EQ(editor->y(), 26 * (i + 1));
      // No caption is cut: each has the room its text needs, and no label runs under its editor.
      if (auto* c = qobject_cast<QCheckBox*>(editor)) {
        EXPECT_GE(c->width(), c->sizeHint().width()) << p->Name;
      }
      if (auto* l = group->findChild<QLabel*>("ParamLabel" + id)) {
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << p->Name;
        EXPECT_LE(l->geometry().right(), editor->x()) << p->Name;
      }
      EXPECT_LE(editor->geometry().right(), group->minimumWidth() > 0 ? group->minimumWidth() : 100000);
      if (p->Kind == 0) {
        auto* c = qobject_cast<QCheckBox*>(editor);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->text().toStdString(), p->Name + ":");
        EXPECT_EQ(c->isChecked(), p->AsBoolean());
      } else {
        auto* label = group->findChild<QLabel*>("ParamLabel" + id);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), p->Name + ":");
        if (p->Kind == 1) {
          auto* c = qobject_cast<QComboBox*>(editor);
          ASSERT_NE(c, nullptr);
          EXPECT_EQ(c->count(), 8);
          EXPECT_EQ(c->currentText().toStdString(), p->AsText());
        } else {
          auto* e = qobject_cast<QLineEdit*>(editor);
          ASSERT_NE(e, nullptr);
          EXPECT_EQ(e->text().toStdString(), p->AsText());
        }
      }
    }
    EXPECT_EQ(group->findChild<QWidget*>("Param" + QString::number(copy.Count())), nullptr);
  }
  // Point and figure: a box size and a reversal count.
  auto* pf = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find("Point & Figure"));
  ASSERT_NE(pf, nullptr);
  EXPECT_EQ(pf->Parameters().GetItem(0)->Name, "Box Size");
  EXPECT_EQ(pf->Parameters().GetItem(1)->Name, "Reversal Count");
}

TEST_F(SeriesDialogs, ChartParametersKeepBadNumbersAndOfferTheDataFields) {
  TSeriesParameterList list;
  list.Add(std::make_unique<TSeriesParameter>(4, "Box Size", 1.5));
  list.Add(std::make_unique<TSeriesParameter>(1, "Data Field", std::string("Volume")));
  TSeriesData data;
  data.AddFieldNames({"Open", "High", "Low", "Close"});
  TfrmSeriesParameters d;
  d.SetSeriesData(&data);
  d.SetParameters(&list);
  auto* field = Find<QComboBox>(&d, "Param1");
  EXPECT_EQ(field->count(), 4);
  EXPECT_EQ(field->currentText(), "Open");  // not among them: the first
  SetEdit(&d, "Param0", "abc");
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(std::get<double>(list.GetItem(0)->Value), 1.5);
  EXPECT_EQ(list.GetItem(1)->AsText(), "Open");
}

// A box size of 0 or less or a reversal below 1 would make the chart divide by zero.
TEST_F(SeriesDialogs, UnusableBoxSizeAndReversalAreRefused) {
  struct Case {
    const char* Box;
    const char* Reversal;
    std::string Message;
  };
  const Case cases[] = {{"0", "3", "The Box Size must be greater than zero."},
                        {"-0.5", "3", "The Box Size must be greater than zero."},
                        {"1", "0", "The Reversal Count must be at least 1."},
                        {"1", "-2", "The Reversal Count must be at least 1."},
                        {"1", "0.5", "The Reversal Count must be at least 1."},
                        {"0.25", "1", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Box) + "/" + c.Reversal);
    TSeriesParameterList list;
    list.Add(std::make_unique<TSeriesParameter>(4, "Box Size", 1.0));
    list.Add(std::make_unique<TSeriesParameter>(3, "Reversal Count", std::int32_t{3}));
    TfrmSeriesParameters d;
    d.SetParameters(&list);
    SetEdit(&d, "Param0", c.Box);
    SetEdit(&d, "Param1", c.Reversal);
    Messages.clear();
    Click(&d, "btnOK");
    if (c.Message.empty()) {
      EXPECT_TRUE(Messages.empty());
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_EQ(std::get<double>(list.GetItem(0)->Value), 0.25);
      EXPECT_EQ(std::get<std::int32_t>(list.GetItem(1)->Value), 1);
    } else {
      ASSERT_EQ(Messages.size(), 1u);
      EXPECT_EQ(Messages[0], c.Message);
      EXPECT_EQ(d.result(), QDialog::Rejected);
      EXPECT_EQ(std::get<double>(list.GetItem(0)->Value), 1.0);  // nothing taken
      EXPECT_EQ(std::get<std::int32_t>(list.GetItem(1)->Value), 3);
    }
  }
  // The same refusal in the main series dialog.
  TChartFixture f;
  TfrmMainSeriesProperties d;
  d.LoadFrom(*f.base);
  Find<QComboBox>(&d, "cboChartType")->setCurrentText("Point & Figure");
  SetEdit(&d, "Param0", "0");
  Messages.clear();
  Click(&d, "btnOK");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "The Box Size must be greater than zero.");
  EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(SeriesDialogs, KindChangedThroughTheDialogChangesTheChart) {
  TChartFixture f;
  TfrmMainSeriesProperties d;
  d.LoadFrom(*f.base);
  auto* pages = Find<QTabWidget>(&d, "pgSettings");
  auto* type = Find<QComboBox>(&d, "cboChartType");
  const int parameters = pages->indexOf(Find<QWidget>(&d, "tsParameters"));
  EXPECT_EQ(pages->tabText(parameters), "Parameters");
  EXPECT_EQ(type->currentText(), "Bar");
  type->setCurrentText("CandleStick");  // its only parameter belongs to the series
  EXPECT_FALSE(pages->isTabVisible(parameters));
  type->setCurrentText("Point & Figure");
  EXPECT_TRUE(pages->isTabVisible(parameters));
  SetEdit(&d, "Param0", "2.5");
  SetEdit(&d, "Param1", "2");
  Click(&d, "btnOK");
  ASSERT_EQ(d.result(), QDialog::Accepted);
  TSeries* now = d.ApplyTo(*f.base);
  ASSERT_EQ(f.chart.BaseSeries(), now);
  EXPECT_EQ(now->GetTypeName(), "Point & Figure");
  auto* pf = dynamic_cast<TPointFigureSeries*>(now);
  ASSERT_NE(pf, nullptr);
  EXPECT_DOUBLE_EQ(pf->BoxSize(), 2.5);
  EXPECT_EQ(pf->ReversalCount(), 2);
}

TEST_F(SeriesDialogs, CrosshairDefaultsSavedAndReadBack) {
  TfrmConfigureCrosshair d;
  d.DefaultsKey = ChartsKey() + "\\Crosshair";
  TCrosshair c;
  d.LoadFrom(c);
  SetCheck(&d, "chkDisplayVertical", false);
  SetCheck(&d, "chkDisplayDateWindow", false);
  Find<TColorPicker>(&d, "cpbLabelColor")->SetColor(clYellow);
  Find<QComboBox>(&d, "cboWeighting")->setCurrentIndex(2);
  Find<QComboBox>(&d, "cboFontStyle")->setCurrentIndex(3);
  Find<QComboBox>(&d, "cboFontSize")->setCurrentText("12");
  d.SaveAsDefaults();
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, d.DefaultsKey));
  TCrosshair back;
  back.LoadSettings(r);
  r.CloseKey();
  EXPECT_FALSE(back.VerticalLineVisible);
  EXPECT_TRUE(back.HorizontalLineVisible);
  EXPECT_TRUE(back.PriceLabelVisible);
  EXPECT_FALSE(back.DateLabelVisible);
  EXPECT_EQ(back.LabelColor, clYellow);
  EXPECT_EQ(back.Weighting, 3);
  EXPECT_EQ(back.LabelFont.Size, 12);
  EXPECT_EQ(back.LabelFont.Style, kChartFontBold | kChartFontItalic);
  // OK hands the crosshair what the dialog shows.
  Click(&d, "btnOK");
  d.ApplyTo(c);
  EXPECT_FALSE(c.VerticalLineVisible);
  EXPECT_EQ(c.Weighting, 3);
  // The built-in defaults, all ten values written.
  d.RestoreBuiltInDefaults();
  ASSERT_TRUE(Open(r, d.DefaultsKey));
  EXPECT_EQ(r.ReadStringDef("WindowColor", ""), platform::ColorToString(16774118));
  EXPECT_TRUE(r.ReadBoolDef("DisplayVerticalLine", false));
  EXPECT_TRUE(r.ReadBoolDef("DisplayDateWindow", false));
  EXPECT_EQ(r.ReadStringDef("FontName", ""), "Tahoma");
  EXPECT_EQ(r.ReadIntegerDef("FontSize", 0), 8);
  EXPECT_EQ(r.ReadStringDef("FontStyle", "x"), "");
  EXPECT_EQ(r.ReadStringDef("FontColor", ""), platform::ColorToString(clBlack));
  EXPECT_EQ(r.ReadIntegerDef("Weighting", 0), 1);
}

TEST_F(SeriesDialogs, TextDefaultsSavedAndReadBackAndTheValueChecked) {
  TfrmTextToolProperties d;
  d.DefaultsKey = ChartsKey() + "\\Drawing Tools\\Text";
  d.BuiltInFont = TChartFontPropertiesRecord{"Tahoma", clBlack, 8, 0};
  d.SetFont(TChartFontPropertiesRecord{"Tahoma", clRed, 14, kChartFontBold});
  d.SetValue(3967.1);
  EXPECT_EQ(Find<QLineEdit>(&d, "edtValue")->text(), "3967.100");
  d.SetText("Top");
  SetCheck(&d, "chkLocked", true);
  d.SaveAsDefaults();
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, d.DefaultsKey));
  EXPECT_EQ(r.ReadStringDef("FontName", ""), "Tahoma");
  EXPECT_EQ(r.ReadStringDef("FontStyle", ""), "Bold");
  EXPECT_EQ(r.ReadIntegerDef("FontSize", 0), 14);
  EXPECT_EQ(platform::StringToColor(r.ReadStringDef("FontColor", "")), clRed);
  EXPECT_TRUE(r.ReadBoolDef("Locked", false));
  r.CloseKey();
  SetEdit(&d, "edtValue", "12,x");
  Click(&d, "btnOK");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Please enter a Valid Value.");
  SetEdit(&d, "edtValue", "12.5");
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(d.Value, 12.5);
  EXPECT_EQ(d.Text, "Top");
  EXPECT_EQ(d.Font.Size, 14);
  EXPECT_TRUE(d.Locked);
  d.RestoreBuiltInDefaults();
  ASSERT_TRUE(Open(r, d.DefaultsKey));
  EXPECT_EQ(r.ReadIntegerDef("FontSize", 0), 8);
  EXPECT_EQ(r.ReadStringDef("FontStyle", "x"), "");
  EXPECT_FALSE(r.ReadBoolDef("Locked", true));
}

TEST_F(SeriesDialogs, DataWindowBuiltInDefaults) {
  TfrmDataWindowProperties d;
  d.DefaultsKey = "Software\\Test\\DataWindow";
  d.SetBackgroundColor(clRed);
  d.SetAutoResize(false);
  d.RestoreBuiltInDefaults();
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, d.DefaultsKey));
  EXPECT_EQ(r.ReadStringDef("BgndColor", ""), platform::ColorToString(0x8F7964));
  EXPECT_EQ(r.ReadStringDef("FontColor", ""), platform::ColorToString(clWhite));
  EXPECT_TRUE(r.ReadBoolDef("AutoResize", false));
  Click(&d, "btnOK");
  EXPECT_EQ(d.BackgroundColor, TColor{0x8F7964});
  EXPECT_TRUE(d.AutoResize);
}

TEST_F(SeriesDialogs, PriceScaleLocationChoiceAndMapping) {
  const std::pair<int, int> map[] = {{0, 1}, {1, 2}, {2, 0}, {3, 1}, {4, 2}};
  for (auto [choice, location] : map) EXPECT_EQ(ScaleLocationOfChoice(choice), location) << choice;
  TfrmPriceScaleLocation d;
  EXPECT_FALSE(Find<QRadioButton>(&d, "optReplaceLeftScale")->isEnabled());
  d.SetChoice(0);
  Click(&d, "btnOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Choice, 0);
  TfrmPriceScaleLocation none;
  none.SetChoice(9);
  Click(&none, "btnOK");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Please select an Option.");
  EXPECT_EQ(none.result(), QDialog::Rejected);
  none.SetChoice(1);
  Click(&none, "btnOK");
  EXPECT_EQ(none.Choice, 1);
}

TEST_F(SeriesDialogs, MainSeriesDefaultsSavedAndReadByANewSeries) {
  TChartFixture f;
  TfrmMainSeriesProperties d;
  d.LoadFrom(*f.base);
  auto* type = Find<QComboBox>(&d, "cboChartType");
  type->setCurrentText("Point & Figure");
  SetEdit(&d, "Param0", "4");
  SetEdit(&d, "Param1", "x");  // not a number: not written
  SetCheck(&d, "optUpDownColor", true);
  Find<TColorPicker>(&d, "cpbUpColor")->SetColor(clTeal);
  Find<QComboBox>(&d, "cboWeighting")->setCurrentIndex(3);
  d.SaveAsDefaults();
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(Open(r, ChartTypesKey() + "Point & Figure"));
  EXPECT_DOUBLE_EQ(r.ReadFloatDef("Box Size", 0), 4.0);
  EXPECT_FALSE(r.ValueExists("Reversal Count"));
  EXPECT_EQ(r.ReadIntegerDef("Weighting", 0), 4);
  EXPECT_EQ(r.ReadStringDef("DisplayFormat", ""), "dfFloat");
  r.CloseKey();
  auto* agent = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find("Point & Figure"));
  std::unique_ptr<TSeries> made = agent->CreateSeries();
  auto* pf = dynamic_cast<TPointFigureSeries*>(made.get());
  ASSERT_NE(pf, nullptr);
  EXPECT_EQ(pf->UpColor, clTeal);
  EXPECT_EQ(pf->Weighting, 4);
  EXPECT_DOUBLE_EQ(pf->BoxSize(), 4.0);
  // A box size of 0 is not saved either.
  SetEdit(&d, "Param0", "0");
  Messages.clear();
  d.SaveAsDefaults();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "The Box Size must be greater than zero.");
  ASSERT_TRUE(Open(r, ChartTypesKey() + "Point & Figure"));
  EXPECT_DOUBLE_EQ(r.ReadFloatDef("Box Size", 0), 4.0);
  r.CloseKey();
  // The candle kind: no rows, and the bullish body still written.
  type->setCurrentText("CandleStick");
  SetCheck(&d, "chkBullishSolid", true);
  d.SaveAsDefaults();
  ASSERT_TRUE(Open(r, ChartTypesKey() + "CandleStick"));
  EXPECT_TRUE(r.ReadBoolDef("BullishSolid", false));
}

// A series whose chain of scale links leads back to the one being edited is
// not offered: linking to it would close a loop that never ends drawing.
TEST_F(SeriesDialogs, SeriesLinkedBackToTheEditedOneAreNotOffered) {
  TChartFixture f;
  TChartWindow* pane = f.chart.GetChartWindows().GetWindow(0);
  TSeries* x = pane->AddSeries(std::make_unique<TBarSeries>());
  TSeries* y = pane->AddSeries(std::make_unique<TBarSeries>());
  TSeries* z = pane->AddSeries(std::make_unique<TBarSeries>());
  for (auto [s, name] : {std::pair{x, "X"}, {y, "Y"}, {z, "Z"}}) {
    s->SetSeriesData(f.data.get());
    s->SetDisplayName(name);
  }
  f.base->SetDisplayName("Base");
  z->SetScaleSeries(x);
  x->SetScaleSeries(y);
  TfrmSeriesProperties d;
  d.LoadFrom(*y);
  auto* box = Find<QComboBox>(&d, "cboSeries");
  std::vector<std::string> offered;
  for (int i = 1; i < box->count(); ++i) offered.push_back(box->itemText(i).toStdString());  // after "[None]"
  EXPECT_EQ(offered, (std::vector<std::string>{"Base"}));
  // Z's own dialog offers every series but itself; Y's chain does not lead to Z.
  TfrmSeriesProperties dz;
  dz.LoadFrom(*z);
  box = Find<QComboBox>(&dz, "cboSeries");
  offered.clear();
  for (int i = 1; i < box->count(); ++i) offered.push_back(box->itemText(i).toStdString());  // after "[None]"
  EXPECT_EQ(offered, (std::vector<std::string>{"Base", "X", "Y"}));
}

TEST_F(SeriesDialogs, SeriesPropertiesLinkDataFieldAndHelp) {
  TChartFixture f;
  TSeries* other = f.chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TBarSeries>());
  other->SetSeriesData(f.data.get());
  f.base->Parameters().Add(std::make_unique<TSeriesParameter>(1, "Data Field", std::string("Median")));
  {
    TfrmSeriesProperties d;
    d.LoadFrom(*f.base);
    EXPECT_FALSE(Find<QCheckBox>(&d, "chkInverted")->isVisibleTo(&d));
    SetCheck(&d, "chkLinkScale", true);
    Click(&d, "btnOK");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "Please select a Series to Link this Price Scale to. ");
    Find<QComboBox>(&d, "cboSeries")->setCurrentIndex(1);
    Messages.clear();
    Click(&d, "btnOK");
    EXPECT_TRUE(Messages.empty());
    d.ApplyTo(*f.base);
    EXPECT_EQ(f.base->GetScaleSeries(), other);
  }
  // A line whose data field is not among the names: nothing selected, stored empty.
  auto* lineAgent = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find("Line"));
  ASSERT_NE(lineAgent, nullptr);
  lineAgent->Parameters().GetItem(0)->Value = std::string("Median");
  TfrmSeriesProperties d;
  d.Parameters.Add(std::make_unique<TSeriesParameter>(1, "Data Field", std::string("Median")));
  Find<QComboBox>(&d, "cboChartType")->setCurrentText("Line");
  auto* field = Find<QComboBox>(&d, "Param0");
  EXPECT_EQ(field->currentIndex(), -1);
  SetEdit(&d, "edtScaleTop", "5");  // a help click leaves edits alone
  int helped = 0;
  SetChartHelpHandler([&](int) { ++helped; });
  Click(&d, "btnHelp");
  SetChartHelpHandler(nullptr);
  EXPECT_EQ(helped, 1);
  EXPECT_EQ(Find<QLineEdit>(&d, "edtScaleTop")->text(), "5");
  Messages.clear();
  SetEdit(&d, "edtScaleTop", "0.000");
  Find<QLineEdit>(&d, "edtScaleBottom")->setText("0.000");
  Click(&d, "btnOK");  // both automatic and equal
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "The Scale Top must be above the Scale Bottom.");
  SetEdit(&d, "edtScaleTop", "10");
  SetEdit(&d, "edtMinimumUnit", "1");
  SetEdit(&d, "edtMaximumUnit", "1");
  Messages.clear();
  Click(&d, "btnOK");
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(lineAgent->Parameters().GetItem(0)->AsText(), "");
}

TEST_F(SeriesDialogs, InstalledDialogOpensFromTheSeries) {
  TChartFixture f;
  InstallSeriesDialogs();
  OnNextModal([](QDialog* d) {
    EXPECT_EQ(d->objectName(), "frmMainSeriesProperties");
    d->findChild<QComboBox*>("cboChartType")->setCurrentText("Line");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  EXPECT_TRUE(f.base->ExecutePropertiesDialog());
  EXPECT_EQ(f.chart.BaseSeries()->GetTypeName(), "Line");
  OnNextModal([](QDialog* d) { d->findChild<QPushButton*>("btnCancel")->click(); });
  EXPECT_FALSE(f.chart.BaseSeries()->ExecutePropertiesDialog());
  SetSeriesPropertiesDialog(nullptr);
}

// Changing the kind from the series menu asks the kind's parameters first.
TEST_F(SeriesDialogs, ChartParameterQuestionWhenTheKindChanges) {
  TChartFixture f;
  InstallSeriesDialogs();
  const int pf = ChartSeriesTypes().IndexOfExact("Point & Figure");
  ASSERT_GE(pf, 0);
  OnNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Chart Parameters");
    d->findChild<QLineEdit*>("Param0")->setText("-1");
    d->findChild<QPushButton*>("btnOK")->click();  // refused: stays open
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  f.base->ChangeChartType(pf);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "The Box Size must be greater than zero.");
  EXPECT_EQ(f.chart.BaseSeries(), f.base);  // cancelled: no change
  OnNextModal([](QDialog* d) {
    d->findChild<QLineEdit*>("Param0")->setText("0.5");
    d->findChild<QLineEdit*>("Param1")->setText("4");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  f.base->ChangeChartType(pf);
  auto* now = dynamic_cast<TPointFigureSeries*>(f.chart.BaseSeries());
  ASSERT_NE(now, nullptr);
  EXPECT_DOUBLE_EQ(now->BoxSize(), 0.5);
  EXPECT_EQ(now->ReversalCount(), 4);
  SetSeriesPropertiesDialog(nullptr);
  SetSeriesParametersDialog(nullptr);
}

TEST(AccessBar, ImageIndexByTypeAndName) {
  struct Case {
    TAccessDataType Type;
    const char* Name;
    int Index;
  };
  const Case cases[] = {{adtOverlayIndicator, "mov avg - simple", 60},
                        {adtOverlayIndicator, "No Such Overlay", 2},
                        {adtDrawingTool, "Gann Square", 119},
                        {adtDrawingTool, "Preset Gann Square", 119},
                        {adtDrawingTool, "unknown", 0},
                        {adtTextTool, "whatever", 1},
                        {adtIndicator, "Average True Range", 30},
                        {adtIndicator, "Average True Range (J. Welles Wilder)", 93},
                        {adtIndicator, "nothing", 3},
                        {adtHiLite, "trade history", 190},
                        {adtHiLite, "nothing", 4},
                        {adtStandardCursor, "Gann Square", 0},
                        {adtNone, "", 0}};
  for (const Case& c : cases) EXPECT_EQ(AccessBarImageIndex(c.Type, c.Name), c.Index) << c.Name;
}

// Every item the image index names has a picture of its own: no two indices
// look alike, and no named item falls back to its kind's plain picture.
TEST(AccessBar, EveryIndexShowsItsOwnPicture) {
  std::map<QByteArray, int> seen;
  for (int index : AccessBarImageIndices()) {
    const QImage image = AccessBarImage(index).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(kAccessBarImageSize, kAccessBarImageSize)) << index;
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    auto [at, fresh] = seen.emplace(bytes, index);
    EXPECT_TRUE(fresh) << index << " looks like " << at->second;
  }
  const struct {
    TAccessDataType Type;
    int Fallback;
    std::vector<const char*> Names;
  } kinds[] = {
      {adtDrawingTool, 0, {"TrendLine", "Horizontal Line", "Arrowline", "Vertical Line", "Fibonacci Retracement",
                           "Gann Fan", "Gann Square", "Buy", "Sell with Stop"}},
      {adtOverlayIndicator, 2, {"Bollinger Bands", "Mov Avg - Simple", "Mov Avg - Exponential", "Parabolic SAR",
                                "Trailing Stop", "Pivot Points", "Highest High", "Lowest Low"}},
      {adtIndicator, 3, {"MACD", "Relative Strength Index", "Stochastic", "Volume", "On Balance Volume",
                         "Commodity Channel Index", "Momentum", "Williams %R", "DMI", "Average True Range",
                         "Average True Range (J. Welles Wilder)", "Price/Earnings Ratio", "Return on Equity"}},
      {adtHiLite, 4, {"New High", "New Low", "Gap Up", "Gap Down", "Elliott Wave", "Trade History"}},
  };
  const std::vector<int> indices = AccessBarImageIndices();
  for (const auto& kind : kinds)
    for (const char* name : kind.Names) {
      const int index = AccessBarImageIndex(kind.Type, name);
      EXPECT_NE(index, kind.Fallback) << name;
      EXPECT_NE(std::find(indices.begin(), indices.end(), index), indices.end()) << name;
    }
  // An index without an item of its own shows the plain picture of index 0.
  EXPECT_EQ(AccessBarImage(35).toImage(), AccessBarImage(0).toImage());

  // The whole list, three times its size, for a person to look at.
  const int columns = 16, scale = 3, cell = (kAccessBarImageSize + 4) * scale;
  const int rows = (static_cast<int>(indices.size()) + columns - 1) / columns;
  QImage sheet(columns * cell, rows * cell, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const QPoint at(static_cast<int>(i % columns) * cell + 2 * scale, static_cast<int>(i / columns) * cell + 2 * scale);
    painter.drawImage(QRect(at, QSize(kAccessBarImageSize * scale, kAccessBarImageSize * scale)),
                      AccessBarImage(indices[i]).toImage());
  }
  painter.end();
  TempDir dir;
  sheet.save(QString::fromStdString((dir.Path() / "access-bar-pictures.png").string()));
  KeepPicture(dir.Path() / "access-bar-pictures.png", "access-bar-pictures.png");
}

}  // namespace
}  // namespace mivo::test
