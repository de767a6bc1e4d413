// The volatility skew window opened from the main frame's "Volatility Skew"
// command, offscreen, over a fixture chain of five expiries.
#include <QAction>
#include <QApplication>
#include <QLegendMarker>
#include <QToolButton>
#include <QTreeWidget>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "optionquotes/forms/VolatilitySkewForm.h"
#include "platform/qt/SystemColors.h"
#include "shell/kit/VirtualTreeUtils.h"
#include "settings/FormSettings.h"
#include "tests/options/ChainFixture.h"
#include "tests/options/forms/WarrantFormsFixture.h"

namespace mivo::test {
namespace {

// Days to expiry and whether puts trade there too.
const struct {
  int Days;
  bool Puts;
} kExpiries[] = {{10, true}, {30, true}, {45, false}, {90, true}, {120, true}};
constexpr double kStrikes[] = {90, 100, 110};

class VolatilitySkewTest : public WarrantFormsFixture {
protected:
  void SetUp() override {
    WarrantFormsFixture::SetUp();
    RegisterVolatilitySkewWindow();
    int e = 0;
    for (const auto& x : kExpiries) {
      for (double k : kStrikes) {
        // Calls smile around 20 + e, puts 2 points above.
        TOptionBase& c = chain.Add(otCall, k, x.Days, 1, 1.1);
        Vol(c, 0.20 + 0.01 * e + std::abs(k - 100) / 1000);
        if (x.Puts) Vol(chain.Add(otPut, k, x.Days, 1, 1.1), 0.22 + 0.01 * e + std::abs(k - 100) / 1000);
      }
      ++e;
    }
    // No volatility: left out.
    chain.Add(otCall, 120, 10, 1, 1.1).Volatility = -1;
    chain.Build();
    TfrmVolatilitySkew::FindUnderlying = [this](const TSymbolRec& s) {
      return s.Symbol == "BHP" ? &chain : nullptr;
    };
  }
  void TearDown() override {
    frame.reset();
    TfrmVolatilitySkew::FindUnderlying = nullptr;
    TGlobalForms::UnregisterWindowClass(kVolatilitySkewClass);
    WarrantFormsFixture::TearDown();
  }
  static void Vol(TOptionBase& o, double v) {
    o.Volatility = v;
    o.ImpliedVolatilities[1] = v;
    o.ImpliedVolatilities[0] = v + 0.05;
    o.SkewVolatility = v - 0.005;
  }
  TfrmVolatilitySkew* Open() {
    auto* w = OpenFromMenu<TfrmVolatilitySkew>("actChartVolatilitySkew");
    if (w) w->SymbolChosen(true, chain.Symbol);
    return w;
  }
  static QXYSeries* Series(TfrmVolatilitySkew* w, const char* name) {
    for (QAbstractSeries* s : w->Chart()->series())
      if (s->objectName() == name) return static_cast<QXYSeries*>(s);
    return nullptr;
  }
  static std::vector<std::string> Visible(TfrmVolatilitySkew* w) {
    std::vector<std::string> names;
    for (QAbstractSeries* s : w->Chart()->series())
      if (s->isVisible()) names.push_back(s->objectName().toStdString());
    return names;
  }
  static QValueAxis* LeftAxis(TfrmVolatilitySkew* w) {
    return static_cast<QValueAxis*>(w->Chart()->axes(Qt::Vertical).front());
  }
  static std::vector<bool> Ticks(QTreeWidget* tree) {
    std::vector<bool> t;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) t.push_back(tree->topLevelItem(i)->checkState(0) == Qt::Checked);
    return t;
  }
  TFixtureUnderlying chain;
};

TEST_F(VolatilitySkewTest, PlotsAPairOfSeriesPerExpiryAndSide) {
  TfrmVolatilitySkew* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTabCaption(), "Volatility Skew");
  EXPECT_EQ(w->FormType, tabVolatilitySkew);
  auto* tree = Find<QTreeWidget>(w, "vstExpiryMonths");
  ASSERT_EQ(tree->topLevelItemCount(), 5);
  EXPECT_EQ(tree->headerItem()->text(0), "Expiry Months");
  EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), MonthYearName(chain.Day() + 10));
  // Five call pairs and four put pairs: the 45-day expiry has no puts.
  EXPECT_EQ(w->Chart()->series().size(), 18);
  EXPECT_EQ(Series(w, "PP2"), nullptr);
  for (int e = 0; e < 5; ++e) {
    const int day = chain.Day() + kExpiries[e].Days;
    auto* cp = qobject_cast<QScatterSeries*>(Series(w, ("CP" + std::to_string(e)).c_str()));
    auto* cl = qobject_cast<QLineSeries*>(Series(w, ("CL" + std::to_string(e)).c_str()));
    ASSERT_NE(cp, nullptr) << e;
    ASSERT_NE(cl, nullptr) << e;
    EXPECT_EQ(cp->name().toStdString(), FormatDateTime("mmm yyyy", day) + " Calls");
    EXPECT_EQ(cp->markerShape(), QScatterSeries::MarkerShapeTriangle);
    EXPECT_EQ(cl->pen().style(), Qt::SolidLine);
    EXPECT_EQ(cl->pen().width(), 1);
    EXPECT_EQ(cp->property("expiry").toInt(), day);
    // 120 has no volatility at the 10-day expiry: three points each.
    ASSERT_EQ(cp->count(), 3) << e;
    EXPECT_DOUBLE_EQ(cp->at(1).x(), 100);
    EXPECT_NEAR(cp->at(1).y(), 20 + e, 1e-9);  // the mid's volatility, in percent
    EXPECT_NEAR(cl->at(1).y(), 19.5 + e, 1e-9);
    if (kExpiries[e].Puts) {
      auto* pp = qobject_cast<QScatterSeries*>(Series(w, ("PP" + std::to_string(e)).c_str()));
      auto* pl = qobject_cast<QLineSeries*>(Series(w, ("PL" + std::to_string(e)).c_str()));
      ASSERT_NE(pp, nullptr);
      EXPECT_EQ(pp->name().toStdString(), FormatDateTime("mmm yyyy", day) + " Puts");
      EXPECT_EQ(pp->markerShape(), QScatterSeries::MarkerShapeRectangle);
      EXPECT_EQ(pl->pen().style(), Qt::DotLine);
      // One colour per expiry, both sides.
      EXPECT_EQ(pp->color(), cp->color());
      EXPECT_EQ(pl->pen().color(), cp->color());
    }
    for (int o = 0; o < e; ++o)
      EXPECT_NE(qobject_cast<QScatterSeries*>(Series(w, ("CP" + std::to_string(o)).c_str()))->color(), cp->color());
  }
  // Nothing ticked yet: no series shows; the plot's axis spans every
  // option's volatility and smile (19.5 % to 27 %) by 10 either side.
  EXPECT_TRUE(Visible(w).empty());
  EXPECT_NEAR(LeftAxis(w)->min(), 9.5, 1e-9);
  EXPECT_NEAR(LeftAxis(w)->max(), 37, 1e-9);
  EXPECT_DOUBLE_EQ(LeftAxis(w)->tickInterval(), 5);
  EXPECT_EQ(LeftAxis(w)->titleText(), "Volatility");
  // A tick taken back: nothing visible, the axis runs 0 to 9.
  tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
  tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_DOUBLE_EQ(LeftAxis(w)->min(), 0);
  EXPECT_DOUBLE_EQ(LeftAxis(w)->max(), 9);

  // Everything: the axis spans the points and lines shown.
  Find<QToolButton>(w, "btnAllDates")->click();
  EXPECT_EQ(Ticks(tree), std::vector<bool>(5, true));
  EXPECT_EQ(Visible(w).size(), 18u);
  EXPECT_NEAR(LeftAxis(w)->min(), 9.5, 1e-9);
  EXPECT_NEAR(LeftAxis(w)->max(), 37, 1e-9);
  // Legend: the points series only.
  int shown = 0;
  for (QLegendMarker* m : w->Chart()->legend()->markers()) shown += m->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, 9);

  // " C " up hides the calls, the axis stays.
  Find<QAction>(w, "btnCalls")->trigger();
  for (const std::string& n : Visible(w)) EXPECT_EQ(n[0], 'P') << n;
  EXPECT_NEAR(LeftAxis(w)->max(), 37, 1e-9);
  Find<QAction>(w, "btnCalls")->trigger();

  // Two expiries for the picture.
  Find<QToolButton>(w, "btn30To60")->click();
  EXPECT_EQ(Ticks(tree), (std::vector<bool>{false, true, true, false, false}));
  Picture(w, 900, 520, "volatility-skew.png");
}

TEST_F(VolatilitySkewTest, BucketButtonsAndTicksStayInStep) {
  TfrmVolatilitySkew* w = Open();
  ASSERT_NE(w, nullptr);
  auto* tree = Find<QTreeWidget>(w, "vstExpiryMonths");
  auto* all = Find<QToolButton>(w, "btnAllDates");
  auto* b0 = Find<QToolButton>(w, "btn0To30");
  auto* b30 = Find<QToolButton>(w, "btn30To60");
  auto* b60 = Find<QToolButton>(w, "btn60To90");
  auto* b90 = Find<QToolButton>(w, "btnOver90");
  // 30 days falls in "30-60", 90 days in "> 90".
  b90->click();
  EXPECT_EQ(Ticks(tree), (std::vector<bool>{false, false, false, true, true}));
  b30->click();
  EXPECT_EQ(Ticks(tree), (std::vector<bool>{false, true, true, true, true}));
  EXPECT_FALSE(b60->isChecked());
  all->click();
  EXPECT_TRUE(all->isChecked());
  EXPECT_FALSE(b30->isChecked() || b90->isChecked());
  EXPECT_EQ(Ticks(tree), std::vector<bool>(5, true));
  // "0-30" while "All" is down: only the 0-30 expiries stay.
  b0->click();
  EXPECT_FALSE(all->isChecked());
  EXPECT_EQ(Ticks(tree), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(Visible(w), (std::vector<std::string>{"CP0", "CL0", "PP0", "PL0"}));
  EXPECT_NEAR(LeftAxis(w)->min(), 9.5, 1e-9);
  EXPECT_NEAR(LeftAxis(w)->max(), 33, 1e-9);
  // Ticking every "30-60" expiry by hand pushes its button; unticking one lifts it.
  tree->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_FALSE(b30->isChecked());
  tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(b30->isChecked());
  tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(b0->isChecked());
  EXPECT_TRUE(b30->isChecked());
  // Year groups alternate the rows' colour.
  const QColor first = tree->topLevelItem(0)->background(0).color();
  EXPECT_TRUE(first == QColor(Qt::white) || first == platform::ToQColor(TVirtualTreeUtils::BandColor()));
}

TEST_F(VolatilitySkewTest, RefreshAndTheNotifications) {
  TfrmVolatilitySkew* w = Open();
  ASSERT_NE(w, nullptr);
  QAction* refresh = Find<QAction>(w, "btnDataOnDemand");
  EXPECT_TRUE(refresh->isEnabled());
  const std::size_t before = routerScope.router->Requests.size();
  refresh->trigger();
  ASSERT_EQ(routerScope.router->Requests.size(), before + 1);
  EXPECT_EQ(routerScope.router->Requests.back().Symbol, "BHP");
  EXPECT_TRUE(refresh->isChecked());
  EXPECT_TRUE(w->QuoteRequested() && w->ChainRequested());
  const std::string key = SymbolRecToKey(chain.Symbol);
  frame->NotifyWindows(62, "XYZ;ASX;1");
  EXPECT_TRUE(w->QuoteRequested());
  frame->NotifyWindows(62, key);
  EXPECT_FALSE(w->QuoteRequested());
  EXPECT_TRUE(refresh->isChecked());  // the chain is still asked for
  // A new expiry arrives with the chain.
  Vol(chain.Add(otCall, 100, 200, 1, 1.1), 0.3);
  chain.Build();
  frame->NotifyWindows(204, key);
  EXPECT_FALSE(w->ChainRequested());
  EXPECT_FALSE(refresh->isChecked());
  EXPECT_NE(Series(w, "CP5"), nullptr);
  frame->NotifyWindows(203, key);
  EXPECT_EQ(Find<QTreeWidget>(w, "vstExpiryMonths")->topLevelItemCount(), 6);
  // The default model changed: the hint shows it.
  frame->NotifyWindows(255, "");
  EXPECT_NE(Find<QAction>(w, "btnModel")->toolTip(), "Option Model");
  // A symbol without an underlying leaves everything as it was.
  TSymbolRec other = chain.Symbol;
  other.Symbol = "NOPE";
  w->SymbolChosen(true, other);
  EXPECT_EQ(w->Chart()->series().size(), 20);
}

TEST_F(VolatilitySkewTest, ButtonStatesAreKeptInTheFormSettings) {
  TfrmVolatilitySkew* w = Open();
  ASSERT_NE(w, nullptr);
  Find<QAction>(w, "btnPuts")->trigger();
  Find<QToolButton>(w, "btn60To90")->click();
  w->parentWidget()->close();
  QApplication::processEvents();
  auto s = TFormSettings::GetSettings("TfrmVolatilitySkew", data.Path().string() + "/");
  EXPECT_FALSE(s->ReadBoolean("btnPuts.Down", true));
  EXPECT_TRUE(s->ReadBoolean("btnCalls.Down", false));
  EXPECT_TRUE(s->ReadBoolean("btn60to90Down", false));
  EXPECT_FALSE(s->ReadBoolean("btnAllDown", true));
  w = OpenFromMenu<TfrmVolatilitySkew>("actChartVolatilitySkew");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Find<QAction>(w, "btnPuts")->isChecked());
  EXPECT_TRUE(Find<QToolButton>(w, "btn60To90")->isChecked());
}

}  // namespace
}  // namespace mivo::test
