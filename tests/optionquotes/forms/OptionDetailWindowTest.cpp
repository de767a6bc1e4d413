// "Option Graphs" opened from the main frame's menu on a fixture put and its
// underlying with daily histories: the eight charts and their series
// titles, the pending data and its notifications, "Refresh", the model,
// the spacing, scale and crosshair synchronisation, and a picture.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

#include "chart/ChartRegistries.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "chart/forms/ChartSpacer.h"
#include "core/QuoteDataUnit.h"
#include "optionquotes/forms/OptionDetailForm.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

constexpr double kStrike = 100, kRate = 0.05;

TSymbolRec Rec(const std::string& symbol, const std::string& instrument = "Stock") {
  TSymbolRec r;
  r.Symbol = symbol;
  r.Exchange = "ASX";
  r.Occurrence = 1;
  r.Instrument = instrument;
  return r;
}

// 60 weekdays of the underlying BHP and of its put BHPP100 (strike 100,
// expiring after the last bar), plus the stored "-IVAG" and "-IVP" series.
class OptionDetailWindow : public ::testing::Test {
protected:
  void SetUp() override {
    saved = OptionDetailServices();
    TDateTime d = EncodeDate(2024, 1, 8);
    for (int i = 0; i < 60; ++i, d += 1) {
      while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) d += 1;
      days.push_back(d);
    }
    expiry = static_cast<std::int32_t>(days.back()) + 20;
    // Daily moves of about 1.6 percent from a fixed generator.
    std::uint32_t seed = 12345;
    double spot = 100;
    for (int i = 0; i < 60; ++i) {
      seed = seed * 1664525u + 1013904223u;
      spot *= 1 + ((seed >> 8) / 16777216.0 - 0.5) * 0.055;
      const double s = spot;
      TOptionPricingResult r;
      TOptionProc::PriceWithYield(s, kStrike, kRate, 0, (expiry - days[static_cast<std::size_t>(i)]) / 365.25,
                                  0.28 + 0.05 * std::cos(i / 9.0), r, false);
      stored["BHP"].emplace_back(days[static_cast<std::size_t>(i)], s);
      stored["BHPP100"].emplace_back(days[static_cast<std::size_t>(i)], r.PutPrice);
      stored["BHP-IVAG"].emplace_back(days[static_cast<std::size_t>(i)], 0.26 + 0.01 * std::sin(i / 5.0));
      stored["BHP-IVP"].emplace_back(days[static_cast<std::size_t>(i)], 0.29 + 0.01 * std::cos(i / 5.0));
    }
    TOptionDetailServices& s = OptionDetailServices();
    s.LoadOption = [this](const TSymbolRec& r, TOption& o) {
      ++loads;
      o = TOption();
      o.Symbol = r.Symbol;
      o.Exchange = r.Exchange;
      o.Occurrence = r.Occurrence;
      o.OptionType = r.Symbol.find("C") != std::string::npos && r.Symbol.rfind("BHPC", 0) == 0 ? otCall : otPut;
      o.Strike = kStrike;
      o.InterestRate = kRate;
      o.ExpiryDate = expiry;
      o.Underlying = Rec("BHP");
      return true;
    };
    s.PriceHistory = [this](const TSymbolRec& r, bool& requested, TSeriesData& data) {
      auto it = stored.find(r.Symbol);
      if (it == stored.end()) {
        requested = remote.count(r.Symbol) > 0;
        return false;
      }
      data.Clear();
      data.ClearFieldNames();
      data.AddFieldNames({"Open", "High", "Low", "Close"});
      data.InitCompression(dcDaily, 1);
      for (const auto& [day, v] : it->second) data.AddValues({v, v * 1.01, v * 0.99, v}, day);
      return true;
    };
    s.Dividends = [](const TSymbolRec&, TDividendList& list, int& kind) {
      list.Clear();
      kind = itStock;
    };
    s.RequestHistory = [this](const TSymbolRec& r, TDateTime from, std::int32_t flags) {
      requests.push_back({r.Symbol, from, flags});
      return true;
    };
    s.SymbolKnown = [this](const TSymbolRec& r) { return stored.count(r.Symbol) > 0; };
    s.AddVolatilitySymbol = [this](const TSymbolRec& r, int kind) { derived.emplace_back(r.Symbol, kind); };
    s.ShowNoData = [this](const TSymbolRec& r) { noData.push_back(r.Symbol); };
    s.ProgramFolder = BinaryDir() / "MivoDesk";

    RegisterOptionDetailWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1280, 860);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    // The frame's data window goes with it, before the next test's frame makes its own.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TGlobalForms::UnregisterWindowClass("Option Graphs");
    OptionDetailServices() = saved;
  }
  // File > New > Option Graphs, then the option handed over as the
  // portfolio service does.
  TfrmOptionDetail* OpenFromMenu() {
    QAction* command = MenuItem(frame.get(), "mitmOptionGraphs");
    if (!command) return nullptr;
    EXPECT_EQ(command->text(), "Option Graphs");
    command->trigger();
    auto* w = frame->findChild<TfrmOptionDetail*>();
    EXPECT_NE(w, nullptr);
    return w;
  }
  static std::vector<std::string> Titles(TfrmOptionDetail& w, const char* chart) {
    std::vector<std::string> out;
    TChartWindow* pane = w.Chart(chart)->Chart().GetChartWindows().GetWindow(0);
    for (int i = 0; i < pane->SeriesCount(); ++i) out.push_back(pane->GetSeries(i)->DisplayName);
    return out;
  }
  static TColor ColourOf(TfrmOptionDetail& w, const char* chart, int i) {
    return w.Chart(chart)->Chart().GetChartWindows().GetWindow(0)->GetSeries(i)->Color;
  }

  TOptionDetailServices saved;
  TempDir dir;
  std::unique_ptr<TfrmMain> frame;
  std::vector<TDateTime> days;
  std::int32_t expiry = 0;
  std::map<std::string, std::vector<std::pair<TDateTime, double>>> stored;
  std::set<std::string> remote;
  struct Request {
    std::string symbol;
    TDateTime from;
    std::int32_t flags;
  };
  std::vector<Request> requests;
  std::vector<std::pair<std::string, int>> derived;
  std::vector<std::string> noData;
  int loads = 0;
};

TEST_F(OptionDetailWindow, APutChartsItsHistoryWithTheTitlesOfEverySeries) {
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Option Graphs");
  w->SetSymbol(Rec("BHP", "Stock"));  // not an option: ignored
  EXPECT_TRUE(w->CurrentSymbol().Symbol.empty());
  w->SetSymbol(Rec("BHPP100", "Option"));
  EXPECT_EQ(w->GetWindowTitle(), "BHPP100 Option Graphs");
  EXPECT_EQ(w->GetDescription(), "BHPP100");
  EXPECT_TRUE(w->Pending().empty());

  const TOptionGraphs& g = w->Graphs();
  ASSERT_EQ(g.Volatility.RecordCount(), 60);
  ASSERT_GT(g.ModelPrice.RecordCount(), 0);
  const auto near = [](const std::string& t, const char* head) { return t.rfind(head, 0) == 0; };

  const auto u = Titles(*w, "chtUnderlying");
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0], UnderlyingSeriesTitle("BHP", stored["BHP"].back().second));
  EXPECT_EQ(Titles(*w, "chtOptionValue"),
            (std::vector<std::string>{ClosePriceTitle(stored["BHPP100"].back().second),
                                      ModelPriceTitle(g.LastModelPrice)}));
  const auto v = Titles(*w, "chtVolatility");
  ASSERT_EQ(v.size(), 4u);
  EXPECT_TRUE(near(v[0], "BHP - Historical Volatility [")) << v[0];
  EXPECT_EQ(v[1], VolatilitySeriesTitle("BHP-IVAG", stored["BHP-IVAG"].back().second));
  EXPECT_EQ(v[2], VolatilitySeriesTitle("BHP-IVP", stored["BHP-IVP"].back().second));
  TSeriesData iv;
  iv.Assign(g.Volatility);
  iv.Last();
  EXPECT_EQ(v[3], OptionVolatilityTitle("BHPP100", iv.GetValue(0)));
  EXPECT_EQ(ColourOf(*w, "chtVolatility", 1), RGBColor(0, 128, 0));
  EXPECT_EQ(ColourOf(*w, "chtVolatility", 2), RGBColor(128, 128, 0));
  EXPECT_EQ(ColourOf(*w, "chtVolatility", 3), RGBColor(0, 0, 128));
  const std::pair<const char*, int> greeks[] = {{"chtDelta", 0}, {"chtVega", 1}, {"chtGamma", 2}, {"chtRho", 3},
                                                {"chtTheta", 4}};
  for (const auto& [chart, index] : greeks)
    EXPECT_EQ(Titles(*w, chart),
              std::vector<std::string>{GreekTitle(index, PricingResultGreek(g.LastResult, otPut, index))})
        << chart;
  // The put's delta is negative.
  EXPECT_LT(PricingResultGreek(g.LastResult, otPut, 0), 0);
  auto* pages = w->findChild<QTabWidget*>("PageControl1");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(pages->tabText(0), "Delta");
  EXPECT_EQ(pages->tabPosition(), QTabWidget::South);

  // Choosing the same option again changes nothing.
  const int before = loads;
  w->SetSymbol(Rec("BHPP100", "Option"));
  EXPECT_EQ(loads, before);
}

TEST_F(OptionDetailWindow, TheUnderlyingsLatestQuoteUpdatesItsLastBar) {
  const TDateTime lastDay = days.back();
  const double lastClose = stored["BHP"].back().second;
  struct Case {
    const char* what;
    TDateTime at;
    double open, high, low, last;
    int bars;          // the underlying's bars afterwards
    double close, barHigh, barLow;  // its last bar
  } cases[] = {
      {"no quote", 0, 0, 0, 0, 0, 60, lastClose, lastClose * 1.01, lastClose * 0.99},
      {"an older day", lastDay - 3 + 0.5, 1, 500, 1, 150, 60, lastClose, lastClose * 1.01, lastClose * 0.99},
      {"the same day", lastDay + 0.6, 0, lastClose * 1.2, lastClose * 0.5, lastClose * 1.1, 60, lastClose * 1.1,
       lastClose * 1.2, lastClose * 0.5},
      {"a later day", lastDay + 3 + 0.4, lastClose, lastClose * 1.05, lastClose * 0.98, lastClose * 1.02, 61,
       lastClose * 1.02, lastClose * 1.05, lastClose * 0.98},
  };
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    OptionDetailServices().LatestQuote = [&c](const TSymbolRec& r, TQuoteValues& q) {
      if (r.Symbol != "BHP" || c.at == 0) return false;
      q[qvTradeDateTime] = c.at;
      q[qvOpen] = c.open;
      q[qvHigh] = c.high;
      q[qvLow] = c.low;
      q[qvLast] = c.last;
      return true;
    };
    w->SetSymbol(Rec("BHPP100", "Option"));
    w->Update(255, "");  // rebuilds the charts
    TSeriesData* d = w->Chart("chtUnderlying")->Chart().BaseSeries()->GetSeriesData();
    ASSERT_NE(d, nullptr) << c.what;
    EXPECT_EQ(d->RecordCount(), c.bars) << c.what;
    d->Last();
    EXPECT_DOUBLE_EQ(d->GetValueByName("Close"), c.close) << c.what;
    EXPECT_DOUBLE_EQ(d->GetValueByName("High"), c.barHigh) << c.what;
    EXPECT_DOUBLE_EQ(d->GetValueByName("Low"), c.barLow) << c.what;
  }
}

TEST_F(OptionDetailWindow, AnOptionWithoutHistoryWaitsForItsDataAndTheNotifications) {
  stored.erase("BHPP100");
  remote.insert("BHPP100");
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHPP100", "Option"));
  ASSERT_EQ(w->Pending().size(), 1u);
  auto* refresh = WindowControl<QToolButton>(w, "btnDataOnDemand");
  EXPECT_TRUE(refresh->isChecked());
  EXPECT_EQ(Titles(*w, "chtOptionValue").size(), 0u);
  // A request that ended without data: no longer pending, nothing built.
  w->Update(65, "BHPP100;ASX;1");
  EXPECT_TRUE(w->Pending().empty());
  EXPECT_FALSE(refresh->isChecked());
  EXPECT_EQ(Titles(*w, "chtOptionValue").size(), 0u);

  // Pending again on a new choice; the data arrives (60) and the charts build.
  w->SetSymbol(Rec("BHPP101", "Option"));
  stored.erase("BHPP101");
  remote.insert("BHPP101");
  w->SetSymbol(Rec("BHPP100", "Option"));
  ASSERT_EQ(w->Pending().size(), 1u);
  stored["BHPP100"] = stored["BHP-IVP"];
  w->Update(60, "BHPP100;ASX;1");
  EXPECT_TRUE(w->Pending().empty());
  EXPECT_EQ(Titles(*w, "chtOptionValue").size(), 2u);

  // No data listed for the current option: its charts are cleared and the
  // user told.
  w->Update(66, "BHPP100;ASX;1");
  EXPECT_EQ(Titles(*w, "chtOptionValue").size(), 0u);
  EXPECT_EQ(Titles(*w, "chtDelta").size(), 0u);
  EXPECT_EQ(Titles(*w, "chtUnderlying").size(), 1u);
  EXPECT_EQ(noData, std::vector<std::string>{"BHPP100"});
}

TEST_F(OptionDetailWindow, RefreshAsksForEveryHistoryAndRecordsTheDerivedSeries) {
  stored.erase("BHP-IVAG");
  stored.erase("BHP-IVP");
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHPP100", "Option"));
  auto* refresh = WindowControl<QToolButton>(w, "btnDataOnDemand");
  ASSERT_TRUE(refresh->isEnabled());
  refresh->click();
  ASSERT_EQ(requests.size(), 4u);
  const TDateTime last = days.back();
  EXPECT_EQ(requests[0].symbol, "BHPP100");
  EXPECT_EQ(requests[0].from, last);
  EXPECT_EQ(requests[0].flags, 4);
  EXPECT_EQ(requests[1].symbol, "BHP");
  EXPECT_EQ(requests[1].flags, 4);
  EXPECT_EQ(requests[2].symbol, "BHP-IVAG");
  EXPECT_EQ(requests[2].flags, 12);
  EXPECT_EQ(requests[2].from, IncMonth(DayNumber(Today()), -KelvarnSettings()->RequestMonths()));
  EXPECT_EQ(requests[3].symbol, "BHP-IVP");
  EXPECT_EQ(requests[3].flags, 12);
  EXPECT_EQ(derived, (std::vector<std::pair<std::string, int>>{{"BHP-IVAG", 1}, {"BHP-IVP", 3}}));
  EXPECT_EQ(w->Pending().size(), 4u);
  EXPECT_TRUE(refresh->isChecked());
  // Asked again, nothing pending is asked twice.
  refresh->click();
  EXPECT_EQ(requests.size(), 4u);
}

TEST_F(OptionDetailWindow, TheDefaultModelReachesTheWindowAndReprices) {
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHPP100", "Option"));
  const double blackScholes = w->Graphs().LastModelPrice;
  TOptionModelSettings m = KelvarnSettings()->OptionModel();
  const TOptionModelSettings kept = m;
  m.PricingModel = pmBinomial;
  m.PricingStyle = psAmerican;
  m.Steps = 100;
  KelvarnSettings()->SetOptionModel(m);
  w->Update(255, "");
  KelvarnSettings()->SetOptionModel(kept);
  EXPECT_EQ(w->ModelSettings().PricingModel, pmBinomial);
  EXPECT_EQ(WindowControl<QToolButton>(w, "btnModel")->toolTip().toStdString(),
            TMIVOKelvarnSettings::FormatOptionModelCaption(m));
  // An American put is worth at least the European one.
  EXPECT_GE(w->Graphs().LastModelPrice, blackScholes - 1e-6);
  EXPECT_NE(w->Graphs().LastModelPrice, blackScholes);
}

TEST_F(OptionDetailWindow, SpacingScalesAndCrosshairMoveTogether) {
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHPP100", "Option"));
  QApplication::processEvents();
  ASSERT_EQ(w->Charts().size(), 8u);
  TCharter& value = w->Chart("chtOptionValue")->Chart();
  auto fixScales = [&] {
    for (TChartControl* c : w->Charts())
      if (TSeries* s = c->Chart().GetChartWindows().GetWindow(0)->GetSeries(0)) s->PriceScale()->AutoTop = false;
  };
  auto autoTops = [&] {
    int n = 0;
    for (TChartControl* c : w->Charts())
      if (TSeries* s = c->Chart().GetChartWindows().GetWindow(0)->GetSeries(0)) n += s->PriceScale()->AutoTop;
    return n;
  };
  // Unticked: a reset stays on its chart.
  fixScales();
  value.ResetScales();
  EXPECT_EQ(autoTops(), 1);
  // Ticked: it spreads, from any chart.
  WindowControl<QCheckBox>(w, "chkSpacing")->setChecked(true);
  fixScales();
  value.ResetScales();
  EXPECT_EQ(autoTops(), 8);
  fixScales();
  w->Chart("chtGamma")->Chart().ResetScales();
  EXPECT_EQ(autoTops(), 8);
  // Spacing follows the chart that changed.
  value.SetBarSpacing(9);
  if (value.OnSettingsChanged) value.OnSettingsChanged(&value);
  for (TChartControl* c : w->Charts()) EXPECT_EQ(c->Chart().BarSpacing(), 9) << c->objectName().toStdString();

  // The crosshair shows on every chart with the button.
  auto* cross = WindowControl<QToolButton>(w, "btnCrossHair");
  ASSERT_TRUE(cross->isEnabled());
  cross->click();
  for (TChartControl* c : w->Charts()) EXPECT_TRUE(c->Chart().CrosshairVisible());
  cross->click();
  for (TChartControl* c : w->Charts()) EXPECT_FALSE(c->Chart().CrosshairVisible());
}

TEST_F(OptionDetailWindow, TheUnderlyingTakesTheDefaultChartPeriod) {
  {
    TExtRegistry r(ChartRegistryHive());
    ASSERT_TRUE(r.OpenKey("\\" + ChartsKey(), true));
    r.WriteString("Compression", "dcWeekly");
  }
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHPP100", "Option"));
  {
    TExtRegistry r(ChartRegistryHive());
    ASSERT_TRUE(r.OpenKey("\\" + ChartsKey(), false));
    r.DeleteValue("Compression");
  }
  TCharter& u = w->Chart("chtUnderlying")->Chart();
  EXPECT_EQ(u.Compression(), dcWeekly);
  TSeriesData* bars = u.BaseSeries()->GetDisplayData();
  ASSERT_NE(bars, nullptr);
  // Twelve weeks of bars; the option's own graphs stay daily.
  EXPECT_GE(bars->RecordCount(), 12);
  EXPECT_LE(bars->RecordCount(), 13);
  EXPECT_EQ(w->Graphs().Volatility.RecordCount(), 60);
}

TEST_F(OptionDetailWindow, TheUnderlyingIsDrawnAsTheDefaultChartType) {
  RegisterChartSeries();
  const std::string kept = KelvarnSettings()->GetDefaultChartType();
  struct Case {
    const char* setting;
    const char* kind;
  } cases[] = {{"Line", "Line"}, {"No Such Kind", "Bar"}};
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHPP100", "Option"));
  for (const Case& c : cases) {
    KelvarnSettings()->SetDefaultChartType(c.setting);
    w->Update(255, "");  // rebuilds the charts
    TSeries* s = w->Chart("chtUnderlying")->Chart().GetChartWindows().GetWindow(0)->GetSeries(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetTypeName(), c.kind) << c.setting;
  }
  KelvarnSettings()->SetDefaultChartType(kept);
}

TEST_F(OptionDetailWindow, TradesCrosshairAndTheDataWindow) {
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHPP100", "Option"));
  // A chart's trade action places one contract of the option: 0 sells, 1 buys.
  TTradeItemArray placed;
  const auto keptTrade = FrameCommandHooks().PlaceTrade;
  FrameCommandHooks().PlaceTrade = [&](const TTradeItemArray& items) { placed.insert(placed.end(), items.begin(), items.end()); };
  TCharter& gamma = w->Chart("chtGamma")->Chart();
  ASSERT_TRUE(gamma.OnTradeRequest);
  gamma.OnTradeRequest(&gamma, false);
  gamma.OnTradeRequest(&gamma, true);
  FrameCommandHooks().PlaceTrade = keptTrade;
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].Symbol.Symbol, "BHPP100");
  EXPECT_EQ(placed[0].Quantity, 1);
  EXPECT_EQ(placed[0].Action, kTradeActionSell);
  EXPECT_EQ(placed[1].Action, kTradeActionBuy);
  TTradeItemArray items;
  w->GetTradeItems(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Action, 0);  // left for the Buy or Sell command

  // The crosshair follows the mouse over any chart, only while shown.
  QApplication::processEvents();
  TCharter& value = w->Chart("chtOptionValue")->Chart();
  TCharter& delta = w->Chart("chtDelta")->Chart();
  const TPoint before = delta.CrosshairPoint();
  value.OnMouseMoveOverDataBar(nullptr, days[30]);
  EXPECT_EQ(delta.CrosshairPoint().X, before.X);
  WindowControl<QToolButton>(w, "btnCrossHair")->click();
  value.OnMouseMoveOverDataBar(nullptr, days[30]);
  const int at30 = delta.CrosshairPoint().X;
  value.OnMouseMoveOverDataBar(nullptr, days[45]);
  EXPECT_GT(delta.CrosshairPoint().X, at30);

  // The data window's notifications move the "Data" button.
  auto* data = WindowControl<QToolButton>(w, "btnData");
  ASSERT_TRUE(data->isEnabled());
  w->Update(81, "");
  EXPECT_TRUE(data->isChecked());
  w->Update(80, "");
  EXPECT_FALSE(data->isChecked());
}

TEST_F(OptionDetailWindow, PictureOfTheEightCharts) {
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHPP100", "Option"));
  if (auto* sub = qobject_cast<QWidget*>(w->parentWidget())) sub->showMaximized();
  QApplication::processEvents();
  for (int page : {0, 4}) {
    w->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(page);
    QApplication::processEvents();
    KeepWindowPicture(w, page == 0 ? "option-graphs-delta.png" : "option-graphs-vega.png");
  }
}

TEST_F(OptionDetailWindow, PanelsGiveTheirHelpAndSpacersAndTheDataWindowServeEveryChart) {
  TfrmOptionDetail* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHPP100", "Option"));
  if (auto* sub = qobject_cast<QWidget*>(w->parentWidget())) sub->showMaximized();
  QApplication::processEvents();

  // Entering a chart makes its panel the active one and its help the window's.
  std::vector<int> topics;
  const auto keptHelp = FrameCommandHooks().ShowHelp;
  FrameCommandHooks().ShowHelp = [&topics](int topic) { topics.push_back(topic); };
  EXPECT_EQ(w->HelpContext(), 13000);
  const std::pair<const char*, int> panels[] = {{"chtOptionValue", 13020}, {"chtVolatility", 13030},
                                                {"chtUnderlying", 13040}, {"chtDelta", 13050}};
  for (const auto& [name, help] : panels) {
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w->Chart(name), &in);
    EXPECT_EQ(w->ActivePanel(), name);
    EXPECT_EQ(w->HelpContext(), help) << name;
    int active = 0;
    for (const char* other : {"chtOptionValue", "chtVolatility", "chtUnderlying", "chtDelta", "chtGamma", "chtRho",
                              "chtTheta", "chtVega"})
      active += w->Panel(other)->property("Active").toBool();
    EXPECT_EQ(active, 1) << name;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w, &f1);
  }
  EXPECT_EQ(topics, (std::vector<int>{13020, 13030, 13040, 13050}));
  // Leaving it leaves no panel active.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w->Chart("chtDelta"), &out);
  EXPECT_EQ(w->ActivePanel(), "");
  EXPECT_EQ(w->HelpContext(), 13000);
  FrameCommandHooks().ShowHelp = keptHelp;

  // Every chart has its spacer; with "Synchronise Spacing" one spreads its spacing.
  TChartSpacer* spacer = w->Spacer("chtVolatility");
  ASSERT_NE(spacer, nullptr);
  EXPECT_EQ(spacer->VisibleButtons(), SpacerButtons({btResetScales, btIncreaseSpacing, btDecreaseSpacing}));
  WindowControl<QCheckBox>(w, "chkSpacing")->setChecked(true);
  const int spacing = w->Chart("chtVolatility")->Chart().BarSpacing();
  spacer->Button(btIncreaseSpacing)->click();
  for (TChartControl* c : w->Charts()) EXPECT_EQ(c->Chart().BarSpacing(), spacing + 1) << c->objectName().toStdString();
  // Every line takes scale option 9.
  for (const char* name : {"chtOptionValue", "chtDelta", "chtGamma"})
    EXPECT_EQ(w->Chart(name)->Chart().GetChartWindows().GetWindow(0)->GetSeries(0)->ScaleOption(), 9) << name;

  // "Data" shows the data window, fed from the chart under the mouse.
  TfrmDataWindow* data = TGlobalForms::DataWindow();
  ASSERT_NE(data, nullptr);
  EXPECT_NE(std::find(data->Clients.begin(), data->Clients.end(), w), data->Clients.end());
  auto* button = WindowControl<QToolButton>(w, "btnData");
  button->click();
  EXPECT_TRUE(frame->DataWindowVisible);
  EXPECT_TRUE(data->isVisible());
  EXPECT_TRUE(button->isChecked());
  TChartControl* delta = w->Chart("chtDelta");
  const int x = delta->Chart().DateToX(days[days.size() - 3]);
  ASSERT_GT(x, 0);
  QMouseEvent move(QEvent::MouseMove, QPointF(x, delta->height() / 3.0), delta->mapToGlobal(QPointF(x, delta->height() / 3.0)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(delta, &move);
  QApplication::processEvents();
  bool deltaLine = false;
  for (int i = 0; i < data->DataValues()->count(); ++i)
    deltaLine = deltaLine || data->DataValues()->item(i)->text().startsWith("Delta:\t");
  EXPECT_TRUE(deltaLine);
  button->click();
  EXPECT_FALSE(frame->DataWindowVisible);
  EXPECT_FALSE(data->isVisible());
  EXPECT_FALSE(w->GetDataWindowVisible());
}

}  // namespace
}  // namespace mivo::test
