// The value calculator window reached from the main frame's "Marivell
// Calculator" command over a fixture fundamentals database and symbols table.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

#include <cmath>

#include "base/DateTime.h"
#include "core/RemoteData.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "fundamentals/forms/ValueCalculatorForm.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/fundamentals/FundamentalsRouter.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/WhenModal.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

class ValueCalculatorWindow : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    // A close of 10 every day of the last 400 days: the price chart shows the last year.
    today = static_cast<int>(std::floor(Now()));
    std::map<int, double> closes;
    for (int d = today - 400; d <= today; ++d) closes[d] = 10;
    WriteSecurity(Location("Default"), "BHP", closes);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    fund.SetUp();
    fund.Run(kBhpFigures);
    RegisterValueCalculator();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1100, 800);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    TSQLiteThreadProcessor::Free();
    TGlobalForms::UnregisterWindowClass("Value Calculator");
    fund.TearDown();
    PriceDataFixture::TearDown();
  }
  // The command as a user gives it: the symbol typed into "Enter Symbol", OK.
  TfrmValueCalculator* OpenFromMenu(const std::string& Symbol) {
    std::string title;
    bool kinds = true;
    AnswerEnterSymbol(Symbol, &title, &kinds);
    frame->findChild<QAction*>("actValueCalculator")->trigger();
    EXPECT_EQ(title, "Enter Symbol");
    EXPECT_FALSE(kinds);
    for (const auto& info : frame->OpenWindows)
      if (auto* w = dynamic_cast<TfrmValueCalculator*>(info->Form)) return w;
    return nullptr;
  }
  static std::string Text(QWidget* In, const char* Name) {
    auto* l = In->findChild<QLabel*>(Name);
    return l ? l->text().toStdString() : "?";
  }
  static void Key(QWidget* W, int K) {
    QKeyEvent e(QEvent::KeyPress, K, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
  }
  FundDb fund;
  std::unique_ptr<TfrmMain> frame;
  int today = 0;
};

// The calculator's figures are of fixed years (reported up to 2024, broker
// forecasts for 2025 and 2026): these run on the day the figures were taken.
class ValueCalculatorForecast : public ValueCalculatorWindow {
protected:
  ScopedTestClock figuresDay{EncodeDateTime(2026, 6, 15, 12, 0, 0, 0)};
};

TEST_F(ValueCalculatorForecast, TheCommandReachesTheWindowWithTheChosenSymbol) {
  fund.Run(kCalculatorFigures);
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Text(w, "pnlInputsCaption"), "  Information for BHP");
  EXPECT_EQ(w->GetDescription(), "Marivell Calculator - BHP");
  // Loaded by the access object: current P/E beats the yearly ones, payout 50 %.
  EXPECT_EQ(w->findChild<QLineEdit*>("edtCurrentPERatio")->text(), "16.00");
  EXPECT_EQ(w->findChild<QLineEdit*>("edtPayoutRatio")->text(), "50.00%");
  EXPECT_EQ(w->findChild<QLineEdit*>("edtEarningsGrowthRate")->text(), "10.00%");
  EXPECT_EQ(w->findChild<QLineEdit*>("edtClosingSharePrice")->text(), "$10.00");  // the price database's close
  EXPECT_DOUBLE_EQ(w->Data().Inputs.AveragePrice, 10);
  auto* grid = w->findChild<QTableView*>("grdForecast");
  ASSERT_EQ(grid->model()->rowCount(), 8);  // 2019, 2022, 2024 and five forecast years
  EXPECT_EQ(grid->model()->index(2, 0).data().toInt(), 2024);
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "EPS(PV)");
  // Price/earnings and the formula give values; a value shows with "$".
  EXPECT_EQ(Text(w, "lblValue6"), "$17.60");  // 16 x 1.10
  EXPECT_EQ(w->DisplayedType(), 1);
  EXPECT_TRUE(messages.empty());
  TSymbolRec last;
  TSecurityServices::GetLastSymbol(last);
  EXPECT_EQ(last.Symbol, "BHP");

  // Up stops at the first calculator, Down at the last.
  Key(w, Qt::Key_Up);
  EXPECT_EQ(w->DisplayedType(), 1);
  for (int i = 0; i < 8; ++i) Key(w, Qt::Key_Down);
  EXPECT_EQ(w->DisplayedType(), 7);
  EXPECT_EQ(w->HelpContext(), 10079);

  KeepWidgetPicture(*w, "value-calculator.png");
}

TEST_F(ValueCalculatorForecast, MoreYearsGrowAtTheRateAndAnEditedRateRegrowsAll) {
  fund.Run(kCalculatorFigures);
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  auto* grid = w->findChild<QTableView*>("grdForecast");
  auto cell = [grid](int Year, int Column) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toInt() == Year) return grid->model()->index(r, Column).data().toString();
    return QString("none");
  };
  // The grid shows the rows of the calculator that ran last, the displayed
  // Vizev Ozezoz Model: future values at 75 % confidence.
  auto fv = [](double Eps) { return QString::number(Eps * 0.75, 'f', 2); };
  w->findChild<QSpinBox*>("edtForecastYears")->setValue(7);
  ASSERT_EQ(grid->model()->rowCount(), 10);
  EXPECT_EQ(cell(2026, 2), fv(1.21));  // broker year 2 kept
  EXPECT_EQ(cell(2031, 2), fv(1.21 * std::pow(1.1, 5)));
  // The user types a growth rate: every forecast year grows from the last reported EPS.
  auto* growth = w->findChild<QLineEdit*>("edtEarningsGrowthRate");
  growth->setFocus();
  growth->selectAll();
  for (int k : {Qt::Key_2, Qt::Key_0}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, QString(QChar(k)));
    QApplication::sendEvent(growth, &e);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(growth, &enter);
  EXPECT_EQ(growth->text(), "20%");
  EXPECT_TRUE(w->Data().Inputs.GrowthRateEdited);
  EXPECT_EQ(cell(2025, 2), fv(1.2));
  EXPECT_EQ(cell(2031, 2), fv(std::pow(1.2, 7)));
}

TEST_F(ValueCalculatorWindow, MissingForecastsGiveTheMessage) {
  fund.Run(R"(insert into tblFundamentalData values (13, 7, 1210, 1.0), (13, 7, 1510, 0.5);)");
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(),
            "Unable to calculated projected values.\rRequired fundamental information is not available for BHP");
  EXPECT_EQ(w->findChild<QLineEdit*>("edtPayoutRatio")->text(), "0.00%");
}

TEST_F(ValueCalculatorWindow, FormulaWarningOnNegativeGrowthForecast) {
  fund.Run(kCalculatorFigures);
  fund.Run("update tblForecastValues set F2MN = 0.9 where DataDate = 46000.0;");
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  auto* pe = w->findChild<QLineEdit*>("edtCurrentPERatio");
  pe->setText("abc");  // unreadable: read as 0 and shown as 0.00
  messages.clear();
  auto* panel = w->findChild<QWidget*>("pnlOstmereStyleFormula");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &press);
  EXPECT_EQ(w->DisplayedType(), 5);
  EXPECT_EQ(pe->text(), "0.00");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "The Intelligent Investor Style Formula does not work on companies that have a negative growth forecast.");
}

TEST_F(ValueCalculatorWindow, PriceChartLabelsEachMonthOnceAndTheYearForJanuary) {
  fund.Run(kCalculatorFigures);
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  const auto* custom = w->findChild<TFundamentalChartFrame*>("PriceChartFrame")->Series("Custom");
  ASSERT_NE(custom, nullptr);
  // One point a day from a year ago up to today.
  EXPECT_EQ(custom->Points.size(), 366u);
  std::vector<std::string> shown, expected;
  for (const auto& p : custom->Points)
    if (!p.Label.empty()) shown.push_back(p.Label);
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string last;
  for (int d = today - 365; d <= today; ++d) {
    int y, m, day;
    DecodeDate(d, y, m, day);
    char year[8];
    std::snprintf(year, sizeof year, "%02d", y % 100);
    const std::string label = m == 1 ? year : months[m - 1];
    if (label != last) expected.push_back(label);
    last = label;
  }
  EXPECT_EQ(shown, expected);
  // Twelve months or thirteen (the month of a year ago back at the end); no
  // label repeats the one before it; January shows its year, never "Jan".
  EXPECT_GE(shown.size(), 12u);
  EXPECT_LE(shown.size(), 13u);
  EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
  EXPECT_GE(std::count_if(shown.begin(), shown.end(), [](const std::string& L) { return L.size() == 2; }), 1);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Jan"), 0);
}

// On 15 June the year shown runs from June to June: the first bar of each
// month is labelled, "Jun" twice. Every close is drawn at its own place in
// the order of the days, none back at the left edge under the earlier "Jun".
TEST_F(ValueCalculatorForecast, PriceChartDrawsEveryCloseAtItsOwnPlace) {
  // Closes rising from 10 to 20 over the 400 days written.
  std::map<int, double> closes;
  for (int d = today - 400; d <= today; ++d) closes[d] = 10 + (d - today + 400) / 40.0;
  WriteSecurity(Location("Default"), "RIO", closes);
  AddSymbolRow("RIO", "ASX", "Rio Tinto");
  TfrmValueCalculator* w = OpenFromMenu("RIO");
  ASSERT_NE(w, nullptr);
  auto* chart = w->findChild<TFundamentalChartFrame*>("PriceChartFrame");
  const auto* line = chart->Series("Custom");
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->Points.size(), 366u);
  std::vector<std::string> labels;
  for (const auto& p : line->Points)
    if (!p.Label.empty()) labels.push_back(p.Label);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), "Jun");
  EXPECT_EQ(labels.back(), "Jun");
  w->parentWidget()->resize(1280, 900);
  QApplication::processEvents();
  const QImage image = chart->grab().toImage();
  const auto& g = chart->Geometry();
  EXPECT_EQ(g.Slots, 366u);
  // The line's colour (a light red) within its pen of the spot.
  auto lineAt = [&](double x, double y) {
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = image.pixelColor(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy);
        if (c.red() - c.blue() > 40 && c.red() - c.green() > 40) return true;
      }
    return false;
  };
  double previousX = -1;
  for (std::size_t k = 0; k < line->Points.size(); ++k) {
    const double x = g.SlotCentre(k);
    EXPECT_GT(x, previousX) << k;
    previousX = x;
    EXPECT_TRUE(lineAt(x, g.ValueToY(line->Points[k].Value))) << "close " << k << " is not drawn at its place";
  }
  EXPECT_NEAR(g.SlotCentre(0), g.Plot.left(), g.SlotWidth());
  EXPECT_NEAR(g.SlotCentre(365), g.Plot.right(), g.SlotWidth() + 1);
  // The left tenth holds only the low closes of a year ago: nothing of the
  // line in the upper half there.
  for (int x = g.Plot.left() + 1; x < g.Plot.left() + g.Plot.width() / 10; ++x)
    for (int y = g.Plot.top() + 1; y < g.Plot.center().y(); ++y) {
      const QColor c = image.pixelColor(x, y);
      ASSERT_FALSE(c.red() - c.blue() > 40 && c.red() - c.green() > 40) << "line at " << x << "," << y;
    }
  KeepWidgetPicture(*chart, "value-calculator-price-chart.png");
  KeepWidgetPicture(*w, "value-calculator-price-year.png");
}

TEST_F(ValueCalculatorWindow, ChartButtonsKeepAtLeastOneChart) {
  fund.Run(kCalculatorFigures);
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  auto button = [w](const char* Name) { return WindowControl<QToolButton>(w, Name); };
  auto panel = [w](const char* Name) { return w->findChild<QWidget*>(Name); };
  // At the start the EPS chart and the value zone show, the DPS chart not.
  EXPECT_TRUE(panel("pnlEPSChart")->isVisible());
  EXPECT_FALSE(panel("pnlDPSChart")->isVisible());
  EXPECT_TRUE(panel("pnlBrimmel")->isVisible());
  button("btnDPSChart")->click();
  QApplication::processEvents();
  ASSERT_TRUE(panel("pnlDPSChart")->isVisible());
  const int area = w->findChild<QWidget*>("pnlCharts")->width();
  for (const char* name : {"pnlEPSChart", "pnlDPSChart", "pnlBrimmel"})
    EXPECT_NEAR(panel(name)->width(), area / 3, 12) << name;
  // DPS sits in the middle.
  EXPECT_LT(panel("pnlEPSChart")->x(), panel("pnlDPSChart")->x());
  EXPECT_LT(panel("pnlDPSChart")->x(), panel("pnlBrimmel")->x());
  button("btnEPSChart")->click();
  button("btnDPSChart")->click();
  QApplication::processEvents();
  EXPECT_FALSE(panel("pnlEPSChart")->isVisible());
  EXPECT_FALSE(panel("pnlDPSChart")->isVisible());
  EXPECT_NEAR(panel("pnlBrimmel")->width(), area, 2);
  // The last one cannot be hidden.
  button("btnBrimmel")->click();
  QApplication::processEvents();
  EXPECT_TRUE(button("btnBrimmel")->isChecked());
  EXPECT_TRUE(panel("pnlBrimmel")->isVisible());
  // Two charts: half each.
  button("btnEPSChart")->click();
  QApplication::processEvents();
  EXPECT_NEAR(panel("pnlEPSChart")->width(), area / 2, 12);
  EXPECT_NEAR(panel("pnlBrimmel")->width(), area / 2, 12);
}

TEST_F(ValueCalculatorForecast, ForecastChartsAndTheValueZone) {
  fund.Run(kCalculatorFigures);
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  auto* eps = w->findChild<TFundamentalChartFrame*>("chtEPS");
  ASSERT_NE(eps, nullptr);
  EXPECT_EQ(eps->Title(), "Forecast EPS");
  const auto* pv = eps->Series("EPS(PV)");
  const auto* fv = eps->Series("EPS(FV)");
  ASSERT_TRUE(pv && fv);
  ASSERT_EQ(fv->Points.size(), 5u);  // the five forecast years
  EXPECT_EQ(fv->Points[0].Label, "2025");
  EXPECT_NEAR(fv->Points[0].Value, 1.1 * 0.75, 1e-9);  // the displayed Vizev Ozezoz Model at 75 %
  EXPECT_EQ(fv->Color, 255u);
  EXPECT_EQ(pv->Color, 12091709u);
  EXPECT_EQ(w->findChild<TFundamentalChartFrame*>("chtDPS")->Title(), "Forecast DPS");
  // The EPS axis spans the values exactly, in five steps.
  double top = 0;
  for (const auto* s : {pv, fv})
    for (const auto& p : s->Points) top = std::max(top, p.Value);
  eps->repaint();
  EXPECT_EQ(eps->AxisDivisions(), 5);
  EXPECT_DOUBLE_EQ(eps->Geometry().Max, top);
  EXPECT_DOUBLE_EQ(eps->Geometry().Min, 0);

  // The value zone widens the price axis (prices all 10) to the calculators'
  // band, 10 % beyond its ends, and never narrows it again.
  auto* price = w->findChild<TFundamentalChartFrame*>("PriceChartFrame");
  const double low = w->Calculators().MinValue, high = w->Calculators().MaxValue;
  ASSERT_GT(low, 0);
  ASSERT_GT(high, 10);
  for (int i = 0; i < 3; ++i) {
    price->repaint();
    QApplication::processEvents();
  }
  EXPECT_NEAR(price->Geometry().Min, low * 0.9, 1e-9);
  EXPECT_NEAR(price->Geometry().Max, high * 1.1, 1e-9);
  price->StretchLeftAxis(low, high);
  price->repaint();
  EXPECT_NEAR(price->Geometry().Min, low * 0.9, 1e-9);
  EXPECT_NEAR(price->Geometry().Max, high * 1.1, 1e-9);
  // The band: blue blended over white inside, its border 10987431 (0xA7A7A7).
  const QImage image = price->grab().toImage();
  const auto& g = price->Geometry();
  const int mid = static_cast<int>(g.ValueToY((low + high) / 2));
  const QColor inside = image.pixelColor(g.Plot.center().x(), mid);
  EXPECT_GT(inside.blue(), inside.red());
  EXPECT_GT(inside.red(), 200);
  EXPECT_EQ(image.pixelColor(g.Plot.left(), mid), QColor(0xA7, 0xA7, 0xA7));

  WindowControl<QToolButton>(w, "btnDPSChart")->click();
  w->parentWidget()->resize(1280, 900);
  QApplication::processEvents();
  KeepWidgetPicture(*w, "value-calculator-charts.png");
}

TEST_F(ValueCalculatorWindow, OutOfDateFundamentalsAreAskedForAndReloadWhenWritten) {
  auto online = std::make_unique<UseFundamentalsRouter>();
  FundamentalsRouter* router = online->router;
  KelvarnSettings()->SetOldFundDataUpdateType(duAuto);
  TSQLiteThreadProcessor::Free();  // no reply has come yet: no queue
  {
    // Only the issuer is known: nothing to calculate, and no message while waiting.
    TfrmValueCalculator* w = OpenFromMenu("BHP");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->requests, std::vector<std::string>{"BHP calculator"});
    EXPECT_TRUE(w->Waiting());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(w->findChild<QLabel*>("lblValue6")->text(), "");
    // Another security's arrival changes nothing.
    TSymbolRec other = w->LoadedSymbol();
    other.Symbol = "RIO";
    w->ChangeSymbol(other);
    EXPECT_TRUE(w->Waiting());
    // The provider's answer goes through the queue, which reloads the window.
    TSQLiteThreadProcessor& queue = TSQLiteThreadProcessor::Create();
    queue.Timer().stop();
    queue.EnqueueScript(w->LoadedSymbol(), kCalculatorFigures, 5, 0);
    queue.ProcessNext();
    EXPECT_FALSE(w->Waiting());
    EXPECT_EQ(w->findChild<QLabel*>("lblValue6")->text(), "$17.60");
    EXPECT_TRUE(messages.empty());
    // Prices arrived for the loaded security (60): the average price reloads.
    TVKTSecurity* security = TSecurityServices::FindSecurity(w->LoadedSymbol(), 0, 2);
    ASSERT_NE(security, nullptr);
    security->DeleteAllRecords();
    TVKTPriceDataRecordArray closes;
    for (int d = today - 30; d <= today; ++d) closes.push_back({static_cast<TDateTime>(d), {12, 12, 12, 12, 100, 0, 0, 0, 0}});
    security->AddRecords(closes);
    other.Symbol = "BHPX";
    w->Update(60, SymbolRecToKey(other));  // not the loaded security
    EXPECT_DOUBLE_EQ(w->Data().Inputs.AveragePrice, 10);
    w->Update(60, SymbolRecToKey(w->LoadedSymbol()));
    EXPECT_DOUBLE_EQ(w->Data().Inputs.AveragePrice, 12);
    w->close();
    QApplication::processEvents();
  }
  frame.reset();
  TSQLiteThreadProcessor::Free();
  online.reset();
}

// Whatever becomes of the request, the window stops waiting when nothing more
// will come: Calculate then gives the values or says what is missing, and an
// answer that comes after a failure still reloads the window.
TEST_F(ValueCalculatorWindow, EveryEndOfTheRequestEndsTheWaiting) {
  enum TAnswer { aReply, aFailsLater, aRefusedAtOnce, aOffline };
  const struct {
    const char* what;
    TAnswer answer;
    bool data;  // in the (late) reply; offline: in the local database
  } cases[] = {
      {"reply with data", aReply, true},          {"reply without data", aReply, false},
      {"fails, then data", aFailsLater, true},    {"fails, then nothing", aFailsLater, false},
      {"refused, then data", aRefusedAtOnce, true}, {"refused, then nothing", aRefusedAtOnce, false},
      {"offline with data", aOffline, true},      {"offline without data", aOffline, false},
  };
  const std::string missing =
      "Unable to calculated projected values.\rRequired fundamental information is not available for BHP";
  KelvarnSettings()->SetOldFundDataUpdateType(duAuto);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the issuer is known, as on a fresh database.
    fund.TearDown();
    fund.SetUp();
    fund.Run(kBhpFigures);
    if (c.answer == aOffline && c.data) fund.Run(kCalculatorFigures);
    std::unique_ptr<UseFundamentalsRouter> online;
    if (c.answer != aOffline) {
      online = std::make_unique<UseFundamentalsRouter>();
      online->router->refuse = c.answer == aRefusedAtOnce;
    }
    messages.clear();
    TfrmValueCalculator* w = OpenFromMenu("BHP");
    ASSERT_NE(w, nullptr);
    auto value = [w] { return w->findChild<QLabel*>("lblValue6")->text().toStdString(); };
    auto calculate = [w] { WindowControl<QPushButton>(w, "btnCalculate")->click(); };
    if (online) EXPECT_EQ(online->router->requests, std::vector<std::string>{"BHP calculator"});
    if (c.answer == aFailsLater) {
      EXPECT_TRUE(w->Waiting());
      EXPECT_TRUE(messages.empty());
      online->router->Fail(w->LoadedSymbol());
    }
    // Waiting only while a reply may still come.
    EXPECT_EQ(w->Waiting(), c.answer == aReply);
    const bool shown = c.answer == aOffline && c.data;
    // The end of the request told once what is missing; Calculate tells it again.
    EXPECT_EQ(messages, std::vector<std::string>(c.answer == aReply || shown ? 0 : 1, missing));
    messages.clear();
    calculate();
    EXPECT_EQ(value(), shown ? "$17.60" : "");
    EXPECT_EQ(messages, std::vector<std::string>(c.answer == aReply || shown ? 0 : 1, missing));
    if (c.answer != aOffline) {
      // The provider's answer, late or not, goes through the queue and reloads the window.
      messages.clear();
      TSQLiteThreadProcessor& queue = TSQLiteThreadProcessor::Create();
      queue.Timer().stop();
      queue.EnqueueScript(w->LoadedSymbol(), c.data ? kCalculatorFigures : "begin transaction;\r\ncommit transaction;", 5, 0);
      queue.ProcessNext();
      EXPECT_FALSE(w->Waiting());
      EXPECT_EQ(value(), c.data ? "$17.60" : "");
      EXPECT_EQ(messages, std::vector<std::string>(c.data ? 0 : 1, missing));
    }
    w->close();
    QApplication::processEvents();
    TSQLiteThreadProcessor::Free();
    online.reset();
  }
}

}  // namespace
}  // namespace mivo::test
