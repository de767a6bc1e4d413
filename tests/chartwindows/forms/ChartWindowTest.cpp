// The chart window inside the main frame, over securities written through the
// MIVO Int plug-in into the test's own price folder: opened by the new-chart
// command, saved and read back as pages and templates, and closed.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QCheckBox>
#include <QMdiArea>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "DialogTestSupport.h"
#include "chart/ChartRegistries.h"
#include "chart/TextItem.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/IndicatorChoiceDialogs.h"
#include "chartwindows/forms/NavigationFrame.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/ChartDialogs.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/SeriesPropertiesForm.h"
#include "chartwindows/forms/SeriesDialogSupport.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "chartwindows/forms/SplitScreenOpen.h"
#include "core/ObjectFilers.h"
#include "drawingtools/MIVODrawingTool.h"
#include "hilites/MIVOCharterHiLites.h"
#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicator.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "platform/qt/SystemColors.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "shell/forms/MainCommands.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

// A HiLite kind of the test: one colour and one value, as the pattern kinds have.
class TTestGaps : public THiLite {
public:
  TTestGaps() { InitialiseHiLite(); }
  std::string GetTypeName() const override { return "Test Gaps"; }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TTestGaps>(); }
  void InitialiseHiLite() override {
    THiLite::InitialiseHiLite();
    AddColorParameter("Gap Colour", clGreen);
    AddValueParameter("Minimum Gap", 3);
  }
};

class ChartWindowTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    InstallChartTextMeasure();
    RegisterChartSeries();
    RegisterIndicators();
    RegisterDrawingTools();
    if (HiLiteAgents().IndexOfExact("Test Gaps") < 0) HiLiteAgents().Add("Test Gaps", MakeSeriesAgent<TTestGaps>());
    InstallChartDialogs();
    InstallSeriesDialogs();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    RegisterChartWindow();
    RegisterSplitScreenWindow();
    FrameCommandHooks().NewChart = OpenNewChartWindow;
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1000, 700);
    frame->show();
    frame->setEnabled(true);
    std::map<int, double> closes;
    for (int d = 0; d < 90; ++d) closes[45300 + d] = 10 + (d % 11) * 0.7 + d * 0.05;
    WriteSecurity(Location("Default"), "BHP", closes);
    for (auto& [day, close] : closes) close = 50 - close;
    WriteSecurity(Location("Default"), "RIO", closes);
    // The dialog's lookup frame accepts only listed codes; NONE is listed
    // without prices.
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");  // false when listed already
    TSymbolsDatabaseCB::FreeExchanges();
    for (const char* code : {"BHP", "RIO", "NONE"}) AddSymbolRow(code);
  }
  void TearDown() override {
    frame.reset();
    FrameCommandHooks() = TFrameCommandHooks();
    TGlobalForms::UnregisterWindowClass("Chart");
    TGlobalForms::UnregisterWindowClass("Split Screen");
    PriceDataFixture::TearDown();
  }

  // Answers the New Chart dialog with "symbol" or "symbol;exchange".
  TfrmChart* OpenByCommand(const std::string& text) {
    const std::size_t semi = text.find(';');
    const std::string symbol = text.substr(0, semi);
    const std::string exchange = semi == std::string::npos ? std::string() : text.substr(semi + 1);
    OnNextModal([=](QDialog* d) {
      ChooseSecurity(d, symbol, exchange);
      Click(d, "btnOK");
    });
    std::size_t before = frame->OpenWindows.size();
    frame->Commands()->Execute("actChartNew");
    QApplication::processEvents();
    if (frame->OpenWindows.size() != before + 1) return nullptr;
    return dynamic_cast<TfrmChart*>(frame->OpenWindows.back()->Form);
  }
  std::string File(const std::string& name) const { return (dir.Path() / name).string(); }

  // The chart window alone in the frame, a daily candle chart laid out and shown.
  TfrmChart* OpenShownChart() {
    TfrmChart* chart = OpenByCommand("BHP;ASX");
    if (!chart) return nullptr;
    chart->ShowKindAndCompression("CandleStick", dcDaily, 1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QApplication::processEvents();
    return chart;
  }
  // The points on a series' bar RightIndex - Back.
  static std::vector<QPoint> PointsOn(TfrmChart* chart, TSeries* series, int Back) {
    TCharter& c = chart->Chart();
    TChartWindow* pane = series->GetChartWindow();
    std::vector<QPoint> points;
    if (Back > c.RightIndex()) return points;
    const int x = c.DateToX(c.DateArray()[static_cast<std::size_t>(c.RightIndex() - Back)]);
    for (int y = pane->Top(); y < pane->Top() + pane->Height(); ++y)
      if (series->HitTest(x, y)) points.push_back({x, y});
    return points;
  }
  static QPoint OnSeries(TfrmChart* chart, TSeries* series, int Back) {
    const std::vector<QPoint> points = PointsOn(chart, series, Back);
    if (!points.empty()) return points.front();
    ADD_FAILURE() << "no point of " << series->GetDisplayName();
    return {0, 0};
  }
  static QPoint OnMainSeries(TfrmChart* chart, int Back) { return OnSeries(chart, chart->Frame()->MainSeries(), Back); }
  // A point of the first pane that holds no series.
  static QPoint EmptyPoint(TfrmChart* chart) {
    TChartWindow* pane = chart->Chart().GetChartWindows().GetWindow(0);
    return {chart->Frame()->ChartControl()->width() / 2, pane->Top() + 12};
  }
  // Double-clicks a series (the main series when none is given) and lets Act
  // work the dialog that opens, which must be the one named; false when no
  // dialog opened.
  bool WorkSeriesDialog(TfrmChart* chart, TSeries* series, const char* dialog, std::function<void(QDialog*)> Act) {
    bool opened = false;
    TChartControl* control = chart->Frame()->ChartControl();
    // A click selects the series under the mouse; where another lies on top,
    // a point further along is tried.
    QPoint at;
    bool selected = false;
    for (int back = 3; back < 40 && !selected; ++back)
      for (const QPoint& p : PointsOn(chart, series, back)) {
        QTest::mouseClick(control, Qt::LeftButton, {}, p);
        if (series->Selected) {
          at = p;
          selected = true;
          break;
        }
      }
    if (!selected) {
      ADD_FAILURE() << "no click selects " << series->GetDisplayName();
      return false;
    }
    OnNextModal([&](QDialog* d) {
      opened = true;
      EXPECT_EQ(d->objectName().toStdString(), dialog);
      Act(d);
    });
    QTest::mouseDClick(control, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    return opened;
  }
  bool WorkMainSeriesDialog(TfrmChart* chart, std::function<void(QDialog*)> Act) {
    return WorkSeriesDialog(chart, chart->Frame()->MainSeries(), "frmMainSeriesProperties", std::move(Act));
  }
  // Saves the chart window's page under Name and opens it again as a new
  // chart window, which comes back (nullptr after failing).
  TfrmChart* SaveAndReopen(TfrmChart* chart, const std::string& name) {
    const std::string page = File(name + ".mcp");
    EXPECT_TRUE(chart->SavePage(page));
    TGlobalForms::OpenChartFile(page, name);
    QApplication::processEvents();
    auto* again = dynamic_cast<TfrmChart*>(frame->OpenWindows.back()->Form);
    EXPECT_NE(again, chart);
    return again == chart ? nullptr : again;
  }
  // The last series of a kind in the chart's price pane.
  template <class T>
  static T* InPricePane(TfrmChart* chart) {
    T* found = nullptr;
    TChartWindow* prices = chart->Chart().GetChartWindows().GetWindow(0);
    for (int i = 0; i < prices->SeriesCount(); ++i)
      if (auto* s = dynamic_cast<T*>(prices->GetSeries(i))) found = s;
    return found;
  }
  // Every page tab of a dialog shows at its default size: no scroll arrows.
  static void ExpectWholeTabRows(QDialog* d) {  // and no caption cut
    d->adjustSize();
    QApplication::processEvents();
    for (QTabWidget* pages : d->findChildren<QTabWidget*>()) {
      QTabBar* bar = pages->tabBar();
      int last = -1;
      for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i)) last = i;
      if (last < 0) continue;
      EXPECT_LE(bar->tabRect(last).right(), bar->width()) << d->objectName().toStdString();
      for (QToolButton* arrow : bar->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << d->objectName().toStdString();
      // No caption on any page is cut.
      for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        for (QLabel* l : pages->widget(i)->findChildren<QLabel*>())
          if (l->isVisible() && !l->wordWrap() && !l->text().isEmpty()) {
            EXPECT_GE(l->width(), l->minimumSizeHint().width())
                << d->objectName().toStdString() << ": " << l->text().toStdString();
          }
        for (QAbstractButton* b : pages->widget(i)->findChildren<QAbstractButton*>())
          if (b->isVisible() && (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << d->objectName().toStdString() << ": " << b->text().toStdString();
          }
      }
      pages->setCurrentIndex(0);
    }
  }
  // A named command of a window; a stand-in (after failing) when missing.
  static QAction* Command(QWidget* window, const char* name) {
    if (auto* a = window->findChild<QAction*>(name)) return a;
    ADD_FAILURE() << "no command " << name;
    return new QAction(window);
  }
  static QAction* MenuItem(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }

  std::unique_ptr<TfrmMain> frame;
};

TEST_F(ChartWindowTest, NewChartOpensAChartWindowThatShowsTheSecurity) {
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->GetWindowTitle().rfind("Chart - ", 0), 0u);
  ASSERT_NE(chart->Frame()->MainSeries(), nullptr);
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "BHP");
  EXPECT_EQ(chart->Frame()->MainData()->RecordCount() > 0, true);
  // A listing without a description still names the code in the caption.
  EXPECT_EQ(chart->Frame()->MainSeries()->GetDisplayName().rfind("BHP - ", 0), 0u)
      << chart->Frame()->MainSeries()->GetDisplayName();
  EXPECT_TRUE(chart->Chart().ShowExtraToolCommand);
  EXPECT_FALSE(chart->GetModified());
  EXPECT_EQ(chart->GetCharter(), chart->Frame()->ChartControl());
  // What the window shows is a drawn chart, not an empty area.
  QImage picture = chart->Frame()->ChartControl()->grab().toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 3u);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) picture.save(QString(keep) + "/chart-window.png");
  // A symbol without data opens nothing and says so.
  messages.clear();
  EXPECT_EQ(OpenByCommand("NONE"), nullptr);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "There is No Data Available For NONE.");
}

// Bytes handed out by the heap and not freed, in MB.
double HeapInUseMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

TEST_F(ChartWindowTest, ChartWindowsOfLongHistoriesCostLittleAndGiveItBackOnClosing) {
  // Twenty-five years of weekdays, opened with the default studies.
  std::map<int, double> closes;
  for (int d = 36000; static_cast<int>(closes.size()) < 6253; ++d)
    if (d % 7 > 1) closes[d] = 20 + (d % 37) * 0.3 + (d % 11) * 0.1;
  WriteSecurity(Location("Default"), "LONG", closes);
  AddSymbolRow("LONG");
  auto settle = [] {
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
  };
  auto openCharts = [&](double& pictures) {
    pictures = 0;
    for (int i = 0; i < 3; ++i) {
      TfrmChart* chart = OpenByCommand("LONG;ASX");
      if (!chart) return false;
      settle();
      pictures += static_cast<double>(chart->Frame()->ChartControl()->Buffer().Image().sizeInBytes()) / (1024.0 * 1024.0);
    }
    return true;
  };
  // A first round leaves what stays for the program's life (fonts, caches).
  double pictures = 0;
  ASSERT_TRUE(openCharts(pictures));
  ASSERT_TRUE(frame->CloseAllChildren());
  settle();
  const double before = HeapInUseMb();
  ASSERT_TRUE(openCharts(pictures));
  const double open = HeapInUseMb();
  // Each window's prices, studies and widgets beside its picture.
  EXPECT_LT((open - before - pictures) / 3, 4.0) << before << " -> " << open << " MB, pictures " << pictures << " MB";
  ASSERT_TRUE(frame->CloseAllChildren());
  settle();
  EXPECT_LT(HeapInUseMb() - before, 1.0) << before << " -> " << HeapInUseMb() << " MB after closing";
}

TEST_F(ChartWindowTest, PagesAndTemplatesRoundTripThroughTheChartObject) {
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->Frame()->SetStudyShown(kStudyWindow, "Momentum", true));
  const int panes = chart->Chart().GetChartWindows().Count();
  const std::string page = File("mine.mcp"), templ = File("look.mct");
  ASSERT_TRUE(chart->SavePage(page));
  EXPECT_FALSE(chart->GetModified());
  EXPECT_EQ(chart->GetWindowTitle(), "Chart - mine");
  ASSERT_TRUE(chart->SaveTemplate(templ));
  {
    TObjectFiler filer;
    filer.LoadFromFile(page);
    ASSERT_NE(filer.Objects().FindByName("Chart"), nullptr);
  }

  // The page opens as a chart window of the same security and panes.
  TGlobalForms::OpenChartFile(page, "mine");
  QApplication::processEvents();
  auto* again = dynamic_cast<TfrmChart*>(frame->OpenWindows.back()->Form);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, chart);
  ASSERT_NE(again->Frame()->MainSeries(), nullptr);
  EXPECT_EQ(again->Frame()->MainSeries()->Symbol, "BHP");
  EXPECT_EQ(again->Chart().GetChartWindows().Count(), panes);
  EXPECT_EQ(again->FileName(), page);
  EXPECT_FALSE(again->GetModified());

  // The template brings the panes but keeps the security shown.
  TfrmChart* rio = OpenByCommand("RIO;ASX");
  ASSERT_NE(rio, nullptr);
  ASSERT_NE(rio->Chart().GetChartWindows().Count(), panes);
  ASSERT_TRUE(rio->LoadTemplate(templ));
  ASSERT_NE(rio->Frame()->MainSeries(), nullptr);
  EXPECT_EQ(rio->Frame()->MainSeries()->Symbol, "RIO");
  EXPECT_EQ(rio->Chart().GetChartWindows().Count(), panes);

  // A file that is no chart document is refused with a message.
  { std::ofstream(File("junk.mcp")) << "not a chart"; }
  messages.clear();
  EXPECT_FALSE(rio->LoadPage(File("junk.mcp")));
  EXPECT_FALSE(messages.empty());
  EXPECT_FALSE(rio->LoadPage(File("missing.mcp")));
}

TEST_F(ChartWindowTest, ClosingAModifiedChartAsksToSaveWhenTheSettingSaysSo) {
  struct Case {
    bool prompt, modified;
    int answer;
    bool asked, closes, saved;
  } cases[] = {
      {true, true, mrYes, true, true, true},    {true, true, mrNo, true, true, false},
      {true, true, mrCancel, true, false, false}, {false, true, mrYes, false, true, false},
      {true, false, mrYes, false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    KelvarnSettings()->SetPromptToSaveOnModify(c.prompt);
    TfrmChart* chart = OpenByCommand("BHP;ASX");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Chart().PromptToSaveOnModify, c.prompt);
    const std::string page = File("close" + std::to_string(n++) + ".mcp");
    ASSERT_TRUE(chart->SavePage(page));
    std::filesystem::remove(page);
    if (c.modified) chart->Chart().SetModified(true);
    messages.clear();
    answer = c.answer;
    EXPECT_EQ(chart->CloseQuery(), c.closes);
    EXPECT_EQ(!messages.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(messages.back(), "Do you want to save the changes to Chart - " +
                                     std::filesystem::path(page).stem().string() + "?");
    }
    EXPECT_EQ(std::filesystem::exists(page), c.saved);
    chart->Chart().SetModified(false);
    chart->close();
    QApplication::processEvents();
  }
  // The chart's own switch goes back to the settings after a settings change.
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  chart->Chart().PromptToSaveOnModify = false;
  chart->Chart().OnSettingsChanged(&chart->Chart());
  EXPECT_FALSE(KelvarnSettings()->GetPromptToSaveOnModify());
  EXPECT_TRUE(chart->GetModified());
}

TEST_F(ChartWindowTest, TheChartWindowAnswersTheMouseAsTheSplitScreenDoes) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  TChartControl* control = chart->Frame()->ChartControl();
  TCharter& c = chart->Chart();
  c.SetBarSpacing(6);
  c.SetRightDate(c.DateArray().back());
  control->update();
  QApplication::processEvents();
  EXPECT_EQ(chart->Frame()->MainSeries()->GetTypeName(), "CandleStick");
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) frame->grab().save(QString(keep) + "/chart-window-candle.png");

  // Right-click on an empty spot: the chart's menu.
  QTest::mouseClick(control, Qt::RightButton, {}, EmptyPoint(chart));
  QMenu* menu = control->LastPopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "ChartPopupMenu");
  ASSERT_NE(MenuItem(menu, "Chart &Properties"), nullptr);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) {
    QImage shot = frame->grab().toImage();
    QImage items = menu->grab().toImage();
    QPainter p(&shot);
    p.drawImage(frame->mapFromGlobal(menu->pos()), items);
    p.end();
    shot.save(QString(keep) + "/chart-window-menu.png");
  }
  // A new chart is locked; the menu's item unlocks it and a drag then scrolls.
  QAction* unlock = MenuItem(menu, "&Unlock Chart");
  ASSERT_NE(unlock, nullptr);
  unlock->trigger();
  menu->close();
  EXPECT_FALSE(c.Locked);
  const int right = c.RightIndex();
  const QPoint from = OnMainSeries(chart, 10) + QPoint(0, 0);
  QTest::mousePress(control, Qt::LeftButton, {}, from);
  QTest::mouseMove(control, from + QPoint(c.BarWidthInt() * 5, 0));
  QTest::mouseRelease(control, Qt::LeftButton, {}, from + QPoint(c.BarWidthInt() * 5, 0));
  EXPECT_EQ(c.RightIndex(), right - 5);
  EXPECT_TRUE(chart->GetModified());
  // The keys reach the chart too.
  control->setFocus();
  QTest::keyClick(control, Qt::Key_End);
  EXPECT_EQ(c.RightIndex(), static_cast<int>(c.DateArray().size()) - 1);

  // A double click on the main series opens its properties, one on the
  // empty chart the chart's.
  std::vector<std::string> opened;
  OnNextModal([&](QDialog* d) {
    opened.push_back(d->objectName().toStdString());
    d->reject();
  });
  const QPoint bar = OnMainSeries(chart, 3);
  QTest::mouseClick(control, Qt::LeftButton, {}, bar);
  QTest::mouseDClick(control, Qt::LeftButton, {}, bar);
  OnNextModal([&](QDialog* d) {
    opened.push_back(d->objectName().toStdString());
    ExpectWholeTabRows(d);
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR"))
      d->grab().toImage().save(QString(keep) + "/chart-window-properties.png");
    d->reject();
  });
  QTest::mouseClick(control, Qt::LeftButton, {}, EmptyPoint(chart));
  QTest::mouseDClick(control, Qt::LeftButton, {}, EmptyPoint(chart));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "frmMainSeriesProperties");
  EXPECT_EQ(opened[1], "frmChartProperties");
}

TEST_F(ChartWindowTest, SaveAsDefaultOnAChartWindowShapesTheNextChartWindow) {
  TfrmChart* first = OpenShownChart();
  ASSERT_NE(first, nullptr);
  // The frame's copyright, address and print lines reach the chart.
  EXPECT_EQ(first->Chart().CopyrightString, GlobalProperties()->CopyrightText);
  EXPECT_EQ(first->Chart().URLString, GlobalProperties()->ChartAddressText);
  EXPECT_EQ(first->Chart().CopyrightPrintString, "Printed by " + GlobalProperties()->ProductTitle);
  EXPECT_FALSE(GlobalProperties()->ProductTitle.empty());
  TChartControl* control = first->Frame()->ChartControl();
  auto openProperties = [&](std::function<void(QDialog*)> Body) {
    QTest::mouseClick(control, Qt::RightButton, {}, EmptyPoint(first));
    QMenu* menu = control->LastPopupMenu();
    ASSERT_NE(menu, nullptr);
    QAction* item = MenuItem(menu, "Chart &Properties");
    ASSERT_NE(item, nullptr);
    OnNextModal(std::move(Body));
    item->trigger();
    menu->close();
  };

  // Cancel changes nothing.
  const int spacing = first->Chart().BarSpacing();
  openProperties([](QDialog* d) {
    Find<QRadioButton>(d, "optGradientFill")->setChecked(true);
    Find<QSpinBox>(d, "speBarSpacing")->setValue(9);
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(first->Chart().GradientFill());
  EXPECT_EQ(first->Chart().BarSpacing(), spacing);

  // A gradient chosen without colours starts from white to navy, never black.
  TColor from = clBlack, to = clBlack;
  openProperties([&](QDialog* d) {
    Find<QRadioButton>(d, "optGradientFill")->setChecked(true);
    from = Find<TColorPicker>(d, "cpbGradientFrom")->Color();
    to = Find<TColorPicker>(d, "cpbGradientTo")->Color();
    Find<QSpinBox>(d, "speBarSpacing")->setValue(9);
    OnNextModal([](QDialog* q) { Click(q, "btnOK"); });  // save the current settings as default
    Click(d, "btnDefaults");
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR"))
      d->grab().save(QString(keep) + "/chart-window-properties-gradient.png");
    Click(d, "btnOK");
  });
  EXPECT_EQ(from, clWhite);
  EXPECT_EQ(to, clNavy);
  TCharter& c = first->Chart();
  EXPECT_TRUE(c.GradientFill());
  EXPECT_EQ(c.GradientStartColor(), clWhite);
  EXPECT_EQ(c.GradientEndColor(), clNavy);
  EXPECT_EQ(c.BarSpacing(), 9);

  // The page keeps the chart's look and gives it back.
  const std::string page = File("gradient.mcp");
  ASSERT_TRUE(first->SavePage(page));
  TGlobalForms::OpenChartFile(page, "gradient");
  QApplication::processEvents();
  auto* reopened = dynamic_cast<TfrmChart*>(frame->OpenWindows.back()->Form);
  ASSERT_NE(reopened, nullptr);
  ASSERT_NE(reopened, first);
  EXPECT_TRUE(reopened->Chart().GradientFill());
  EXPECT_EQ(reopened->Chart().GradientEndColor(), clNavy);
  EXPECT_EQ(reopened->Chart().BarSpacing(), 9);

  // A new chart window takes the saved defaults.
  TfrmChart* second = OpenByCommand("RIO;ASX");
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_TRUE(second->Chart().GradientFill());
  EXPECT_EQ(second->Chart().GradientStartColor(), clWhite);
  EXPECT_EQ(second->Chart().GradientEndColor(), clNavy);
  EXPECT_EQ(second->Chart().BarSpacing(), 9);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) frame->grab().save(QString(keep) + "/chart-window-defaults.png");
}

TEST_F(ChartWindowTest, EveryUntitledSplitScreenOpensAWindowOfItsOwn) {
  // New Chart, "Split Screen", a layout, OK: as the user opens one.
  auto openSplitScreen = [&](const char* Layout) {
    OnNextModal([=](QDialog* d) {
      OnNextModal([=](QDialog* q) {
        Find<QCheckBox>(q, Layout)->click();
        Click(q, "btnOK");
      });
      Click(d, "btnSplitScreen");
    });
    frame->Commands()->Execute("actChartNew");
    QApplication::processEvents();
  };
  auto splitScreens = [&] {
    std::vector<TfrmFrames*> found;
    for (auto& w : frame->OpenWindows)
      if (auto* f = dynamic_cast<TfrmFrames*>(w->Form)) found.push_back(f);
    return found;
  };
  openSplitScreen("cxchkLayout2");
  ASSERT_EQ(splitScreens().size(), 1u);
  openSplitScreen("cxchkLayout3");
  const std::vector<TfrmFrames*> both = splitScreens();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NE(both[0], both[1]);
  EXPECT_EQ(frame->ClientArea()->subWindowList().size(), 2);
}

TEST_F(ChartWindowTest, TheAccessBarAddsAndRemovesStudiesAndPicksToolsOnAChartWindow) {
  frame->AccessBar()->Refresh();
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(frame->CurrentWindow, chart);
  TAccessBar* bar = frame->AccessBar();
  auto showPage = [&](TAccessType page) {
    const int i = bar->Combo()->findData(static_cast<int>(page));
    ASSERT_GE(i, 0);
    bar->Combo()->setCurrentIndex(i);
    emit bar->Combo()->activated(i);
    QApplication::processEvents();
  };
  auto cellOf = [&](const std::string& name) {
    const auto& cells = bar->Tree()->Cells();
    for (std::size_t n = 0; n < cells.size(); ++n)
      if (cells[n].Name == name) return static_cast<int>(n);
    return -1;
  };
  auto click = [&](int cell) {
    const QPoint at = bar->Tree()->CellRect(cell).center();
    QTest::mousePress(bar->Tree(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(bar->Tree(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  };
  showPage(atIndicators);
  const int rsi = cellOf("Relative Strength Index");
  ASSERT_GE(rsi, 0);
  EXPECT_TRUE(bar->Tree()->Cells()[static_cast<std::size_t>(rsi)].HasStudy);
  EXPECT_FALSE(bar->Tree()->Cells()[static_cast<std::size_t>(rsi)].IsShown);
  // The default studies show as shown.
  const int macd = cellOf("MACD");
  ASSERT_GE(macd, 0);
  EXPECT_TRUE(bar->Tree()->Cells()[static_cast<std::size_t>(macd)].IsShown);

  const int panes = chart->Chart().GetChartWindows().Count();
  click(rsi);
  EXPECT_TRUE(chart->IsStudyShown(kStudyWindow, "Relative Strength Index"));
  EXPECT_EQ(chart->Chart().GetChartWindows().Count(), panes + 1);
  EXPECT_TRUE(bar->Tree()->Cells()[static_cast<std::size_t>(rsi)].IsShown);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) frame->grab().save(QString(keep) + "/chart-window-rsi.png");
  click(rsi);
  EXPECT_FALSE(chart->IsStudyShown(kStudyWindow, "Relative Strength Index"));
  EXPECT_EQ(chart->Chart().GetChartWindows().Count(), panes);
  // "Detach" floats the page's palette over the chart.
  bar->DetachCommand();
  EXPECT_TRUE(chart->Studies()->isVisible());
  chart->Studies()->hide();

  // Drawing tools: a tool cell starts placing it, the text tool its mode,
  // the standard cursor neither.
  showPage(atDrawingTools);
  const auto& cells = bar->Tree()->Cells();
  ASSERT_GT(cells.size(), 2u);
  ASSERT_EQ(cells[2].Kind, adtDrawingTool);
  const std::string tool = cells[2].Name;
  click(2);
  ASSERT_NE(chart->Chart().PlacingAgent, nullptr);
  EXPECT_EQ(chart->Chart().PlacingAgent->Caption(), tool);
  click(1);
  EXPECT_TRUE(chart->Chart().TextToolMode());
  EXPECT_EQ(chart->Chart().PlacingAgent, nullptr);
  click(0);
  EXPECT_FALSE(chart->Chart().TextToolMode());
  EXPECT_EQ(chart->Chart().PlacingAgent, nullptr);
  bar->DetachCommand();
  auto* tools = chart->findChild<TfrmFloatingDrawingTools*>();
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(tools->isVisible());
  // The palette's tool still ends as the frame ends it: placing stops, the chart is modified.
  chart->Chart().SetModified(false);
  chart->Chart().OnEndDrawingTool(&chart->Chart());
  EXPECT_TRUE(chart->GetModified());
  EXPECT_TRUE(tools->StandardCursorSelected());
  tools->hide();
}

// A point on the tool where no series lies (the chart picks series first).
QPoint OnToolOnly(TCharter& c, TDrawingTool* tool) {
  TChartWindow* pane = tool->Pane();
  for (int x = pane->Left + 2; x < pane->Right; x += 2)
    for (int y = pane->ChartTop(); y < pane->ChartTop() + pane->ChartHeight(); ++y) {
      if (!tool->HitTest(x, y) || c.XToDate(x) <= 0) continue;
      bool onSeries = false;
      for (int i = 0; i < pane->SeriesCount() && !onSeries; ++i) onSeries = pane->GetSeries(i)->HitTest(x, y);
      if (!onSeries) return {x, y};
    }
  ADD_FAILURE() << "no free point on " << tool->GetName();
  return {0, 0};
}

// A point of the price pane at x that holds nothing: the chart's own popup.
QPoint EmptyAt(TCharter& c, int x) {
  TChartWindow* pane = c.GetChartWindows().GetWindow(0);
  for (int y = pane->ChartTop() + pane->ChartHeight() - 4; y > pane->ChartTop(); --y) {
    bool taken = false;
    for (int i = 0; i < pane->SeriesCount() && !taken; ++i) taken = pane->GetSeries(i)->HitTest(x, y);
    for (int t = 0; t < c.DrawingToolCount() && !taken; ++t) taken = c.GetDrawingTool(t)->HitTest(x, y);
    if (!taken) return {x, y};
  }
  ADD_FAILURE() << "no empty point at " << x;
  return {x, 0};
}

TEST_F(ChartWindowTest, LineToolsArePlacedByTheMouseCopiedAndKeptWithThePage) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  TCharter& c = chart->Chart();
  TChartControl* control = chart->Frame()->ChartControl();
  TChartWindow* pane = c.GetChartWindows().GetWindow(0);
  // Offered in the palette and on the access bar's page; the kinds the bar's
  // pictures name without any behaviour are not.
  Command(chart, "btnFloatingDrawingTools")->trigger();
  auto* tools = chart->findChild<TfrmFloatingDrawingTools*>();
  ASSERT_NE(tools, nullptr);
  frame->AccessBar()->Refresh();
  const std::vector<std::string> offered = frame->AccessBar()->PageItems(atDrawingTools);
  for (const char* kind : {"TrendLine", "Horizontal Line", "Arrowline", "Vertical Line"}) {
    EXPECT_NE(tools->ToolButton(kind), nullptr) << kind;
    EXPECT_NE(std::find(offered.begin(), offered.end(), kind), offered.end()) << kind;
    TDrawingToolAgent* agent = DrawingToolRegister().FindAgent(kind);
    ASSERT_NE(agent, nullptr) << kind;
  }
  EXPECT_EQ(std::find(offered.begin(), offered.end(), "Fibonacci Retracement"), offered.end());
  QApplication::processEvents();
  auto dateBack = [&](int back) { return c.DateArray()[static_cast<std::size_t>(c.RightIndex() - back)]; };
  auto place = [&](const char* kind, std::vector<QPoint> clicks) -> TDrawingTool* {
    tools->ToolButton(kind)->click();
    EXPECT_NE(c.PlacingAgent, nullptr) << kind;
    const int before = c.DrawingToolCount();
    for (const QPoint& p : clicks) {
      QTest::mouseMove(control, p);
      QTest::mouseClick(control, Qt::LeftButton, {}, p);
    }
    QApplication::processEvents();
    EXPECT_FALSE(c.PlacementInProgress) << kind;
    EXPECT_TRUE(tools->StandardCursorSelected()) << kind;
    return c.DrawingToolCount() == before + 1 ? c.GetDrawingTool(before) : nullptr;
  };
  const int top = pane->ChartTop(), height = pane->ChartHeight();
  // The day under a point, as the chart reads it (several days may share a
  // slot when the bars are packed tightly).
  // Points by their share of the visible bars back from the right (earlier
  // windows may have left a wider bar spacing as the default).
  const int visible = c.RightIndex() - c.FirstVisibleIndex();
  ASSERT_GT(visible, 20);
  auto at = [&](double share, int y) { return QPoint(c.DateToX(dateBack(static_cast<int>(visible * share))), y); };
  auto dayAt = [&](const QPoint& p) { return c.XToDate(p.x()); };
  const QPoint from = at(0.8, top + height * 4 / 5), to = at(0.4, top + height / 5);
  const TDateTime startDay = dayAt(from), endDay = dayAt(to);

  // Two clicks: the first fixes the start, the second the end.
  auto* trend = dynamic_cast<TTrendLine*>(place("TrendLine", {from, to}));
  ASSERT_NE(trend, nullptr);
  EXPECT_EQ(trend->StartDate, startDay);
  EXPECT_EQ(trend->EndDate, endDay);
  TSeries* prices = chart->Frame()->MainSeries();
  EXPECT_NEAR(trend->StartValue, prices->YToPrice(from.y()), 1e-9);
  EXPECT_NEAR(trend->EndValue, prices->YToPrice(to.y()), 1e-9);
  EXPECT_TRUE(chart->GetModified());
  // Beyond its end the line is not there until it is extended.
  const QPoint beyond(to.x() + (to.x() - from.x()) / 5, to.y() - (from.y() - to.y()) / 5);
  EXPECT_TRUE(trend->HitTest((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
  EXPECT_FALSE(trend->HitTest(beyond.x(), beyond.y()));

  // Its properties from its popup: "Extend Right".
  const QPoint onTrend = OnToolOnly(c, trend);
  QTest::mouseClick(control, Qt::RightButton, {}, onTrend);
  QMenu* menu = control->LastPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(MenuItem(menu, "TrendLine &Properties"), nullptr);
  bool asked = false;
  OnNextModal([&](QDialog* d) {
    asked = true;
    EXPECT_EQ(d->objectName(), "frmDrawingToolProperties");
    EXPECT_EQ(d->windowTitle(), "TrendLine Properties");
    auto* right = Find<QCheckBox>(d, "chkExtendRight");
    EXPECT_TRUE(right->isVisible());
    EXPECT_FALSE(right->isChecked());
    right->setChecked(true);
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) d->grab().save(QString(keep) + "/trend-line-properties.png");
    Click(d, "btnOK");
  });
  MenuItem(menu, "TrendLine &Properties")->trigger();
  menu->close();  // a menu left up would take the mouse's moves
  QApplication::processEvents();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(trend->ExtendRight);
  EXPECT_FALSE(trend->ExtendLeft);
  EXPECT_TRUE(trend->HitTest(beyond.x(), beyond.y()));

  // Copied from its popup and pasted lower down: the same shape, one bar
  // length later and the same pixels lower, with its settings.
  QTest::mouseClick(control, Qt::RightButton, {}, OnToolOnly(c, trend));
  menu = control->LastPopupMenu();
  ASSERT_NE(MenuItem(menu, "&Copy"), nullptr);
  MenuItem(menu, "&Copy")->trigger();
  menu->close();  // a menu left up would take the mouse's moves
  const QPoint pasteAt = EmptyAt(c, c.DateToX(dateBack(static_cast<int>(visible * 0.65))));
  const TDateTime pasteDay = dayAt(pasteAt);
  QTest::mouseClick(control, Qt::RightButton, {}, pasteAt);
  menu = control->LastPopupMenu();
  ASSERT_NE(MenuItem(menu, "P&aste"), nullptr);
  MenuItem(menu, "P&aste")->trigger();
  menu->close();  // a menu left up would take the mouse's moves
  QApplication::processEvents();
  ASSERT_EQ(c.DrawingToolCount(), 2);
  auto* pasted = dynamic_cast<TTrendLine*>(c.GetDrawingTool(1));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->StartDate, pasteDay);
  EXPECT_EQ(pasted->EndDate - pasted->StartDate, trend->EndDate - trend->StartDate);
  EXPECT_NEAR(prices->PriceToY(pasted->StartValue) - prices->PriceToY(pasted->EndValue), from.y() - to.y(), 1);
  EXPECT_NEAR(prices->PriceToY(pasted->StartValue), pasteAt.y(), 1);
  EXPECT_TRUE(pasted->ExtendRight);

  // A horizontal line takes one click, an arrow line two.
  auto* level = dynamic_cast<THorizontalLine*>(place("Horizontal Line", {at(0.5, top + height / 2)}));
  ASSERT_NE(level, nullptr);
  EXPECT_NEAR(level->StartValue, prices->YToPrice(top + height / 2), 1e-9);
  EXPECT_NEAR(level->LineY(), top + height / 2, 1);
  const QPoint arrowEnd = at(0.12, top + height / 2);
  auto* arrow = dynamic_cast<TArrowLine*>(place("Arrowline", {at(0.3, top + height / 3), arrowEnd}));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->EndDate, dayAt(arrowEnd));
  const TPoint tip = arrow->HeadPoints()[0];  // at the end point
  EXPECT_EQ(tip.X, c.DateToX(arrow->EndDate));
  EXPECT_NEAR(tip.Y, top + height / 2, 1);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) frame->grab().save(QString(keep) + "/line-tools-chart.png");

  // Saved with the page and there again when it is opened.
  TfrmChart* again = SaveAndReopen(chart, "Lines");
  ASSERT_NE(again, nullptr);
  TCharter& r = again->Chart();
  ASSERT_EQ(r.DrawingToolCount(), 4);
  auto* back = dynamic_cast<TTrendLine*>(r.GetDrawingTool(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->StartDate, trend->StartDate);
  EXPECT_EQ(back->EndDate, trend->EndDate);
  EXPECT_DOUBLE_EQ(back->StartValue, trend->StartValue);
  EXPECT_DOUBLE_EQ(back->EndValue, trend->EndValue);
  EXPECT_TRUE(back->ExtendRight);
  EXPECT_NE(dynamic_cast<THorizontalLine*>(r.GetDrawingTool(2)), nullptr);
  auto* arrowBack = dynamic_cast<TArrowLine*>(r.GetDrawingTool(3));
  ASSERT_NE(arrowBack, nullptr);
  EXPECT_EQ(arrowBack->ThirdValue, arrow->ThirdValue);
  EXPECT_EQ(back->Pane(), r.GetChartWindows().GetWindow(0));
  QApplication::processEvents();
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) frame->grab().save(QString(keep) + "/line-tools-reopened.png");
}

TEST_F(ChartWindowTest, TheDataWindowFollowsTheMouseOverAChartWindow) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  TfrmDataWindow* data = TGlobalForms::DataWindow();
  ASSERT_NE(data, nullptr);
  EXPECT_NE(std::find(data->Clients.begin(), data->Clients.end(), chart), data->Clients.end());
  TChartControl* control = chart->Frame()->ChartControl();
  chart->Chart().SetBarSpacing(12);  // fewer bars than the data hold
  chart->Chart().SetRightDate(chart->Chart().DateArray().back());
  ASSERT_GT(chart->Chart().FirstVisibleIndex(), 20);
  // F5 over the chart shows the data window with the last day's values.
  control->setFocus();
  QTest::keyClick(control, Qt::Key_F5);
  QApplication::processEvents();
  EXPECT_TRUE(frame->DataWindowVisible);
  EXPECT_TRUE(data->isVisible());
  ASSERT_GT(data->DataValues()->count(), 2);
  const QString last = data->DataValues()->item(0)->text();
  EXPECT_TRUE(last.startsWith("Date:\t")) << last.toStdString();
  // Moving over an earlier bar shows that bar's date.
  QTest::mouseMove(control, OnMainSeries(chart, 20));
  QApplication::processEvents();
  const QString earlier = data->DataValues()->item(0)->text();
  EXPECT_NE(earlier, last);
  // Scrolling under a still mouse shows the bar that came under it.
  chart->Chart().Locked = false;
  QWheelEvent wheel(QPointF(OnMainSeries(chart, 20)), control->mapToGlobal(QPointF(OnMainSeries(chart, 20))), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(control, &wheel);
  QApplication::processEvents();
  EXPECT_NE(data->DataValues()->item(0)->text(), earlier);
  // The data window's "Properties" opens its dialog; OK recolours the list, Cancel leaves it.
  QAction* properties = data->PopupMenu()->findChild<QAction*>("mitmProperties");
  ASSERT_NE(properties, nullptr);
  const TColor background = data->BackgroundColour;
  const TColor chosen = background == clNavy ? clMaroon : clNavy;
  struct Round {
    bool ok;
    TColor expected;
  } rounds[] = {{false, background}, {true, chosen}};
  for (const Round& round : rounds) {
    bool opened = false;
    OnNextModal([&](QDialog* d) {
      opened = true;
      EXPECT_EQ(d->objectName(), "frmDataWindowProperties");
      Find<TColorPicker>(d, "cpbBgndColor")->SetColor(chosen);
      Find<QCheckBox>(d, "chkAutoResize")->setChecked(false);
      if (const char* keep = std::getenv("MIVO_PICTURES_DIR"); keep && round.ok)
        d->grab().save(QString(keep) + "/data-window-properties.png");
      Click(d, round.ok ? "btnOK" : "btnCancel");
    });
    properties->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(data->BackgroundColour, round.expected);
    EXPECT_EQ(data->AutoResize, !round.ok);
    EXPECT_EQ(data->DataValues()->palette().color(QPalette::Base), platform::ToQColor(round.expected));
  }
  data->AutoResize = true;
  // Keys typed in the data window reach the chart.
  const int spacing = chart->Chart().BarSpacing();
  QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
  QApplication::sendEvent(data, &f7);
  EXPECT_EQ(chart->Chart().BarSpacing(), spacing + 1);
  control->setFocus();
  // F5 again hides it; closing the chart leaves it without clients.
  QTest::keyClick(control, Qt::Key_F5);
  EXPECT_FALSE(frame->DataWindowVisible);
  EXPECT_FALSE(data->isVisible());
  QPointer<TfrmChart> gone(chart);
  answer = mrNo;  // F7 changed the chart: not saved
  chart->parentWidget()->close();  // the window's own frame in the client area
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(gone.isNull());
  EXPECT_EQ(std::find(data->Clients.begin(), data->Clients.end(), chart), data->Clients.end());
}

TEST_F(ChartWindowTest, SaveDialogsStartInTheChartPagesFolderAndASavedSplitScreenClosesQuietly) {
  const std::filesystem::path pages = MainProgramFolder() / "Chart Pages";
  FileDialogRecorder files;
  // A modified chart's save question: Yes asks for the page in "Chart Pages".
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  KelvarnSettings()->SetPromptToSaveOnModify(true);
  chart->Chart().PromptToSaveOnModify = true;
  chart->Chart().SetModified(true);
  files.Answer({(pages / "mine").string()});
  answer = mrYes;
  EXPECT_TRUE(chart->CloseQuery());
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].initialDir, pages.string());
  EXPECT_TRUE(std::filesystem::exists(pages / "mine.mcp"));

  // A split screen saved by its own command: its dialog starts there too,
  // the file gets its extension, and Exit asks nothing more of it.
  TfrmFrames* split = OpenSplitScreenWindow(0, {});
  ASSERT_NE(split, nullptr);
  split->LoadSecurityIntoPanel(1, TSecurityServices::FindSecurityByCode("RIO", "ASX", 1, 2));
  files.Answer({(pages / "layout").string()});
  split->findChild<QAction*>("mitmSave")->trigger();
  ASSERT_EQ(files.shown.size(), 2u);
  EXPECT_EQ(files.shown[1].initialDir, pages.string());
  EXPECT_TRUE(std::filesystem::exists(pages / "layout.mcs"));
  // Its Data Window button shows the data window with the chart's values.
  auto* data = split->findChild<QAction*>("btnData");
  ASSERT_NE(data, nullptr);
  data->trigger();
  QApplication::processEvents();
  ASSERT_NE(TGlobalForms::DataWindow(), nullptr);
  EXPECT_TRUE(TGlobalForms::DataWindow()->isVisible());
  QTest::mouseMove(split->ChartIn(1), split->ChartIn(1)->rect().center());
  EXPECT_GT(TGlobalForms::DataWindow()->DataValues()->count(), 2);
  data->trigger();

  // A second, never saved: Exit asks, and Yes writes it.
  TfrmFrames* fresh = OpenSplitScreenWindow(0, {});
  ASSERT_NE(fresh, nullptr);
  fresh->LoadSecurityIntoPanel(1, TSecurityServices::FindSecurityByCode("BHP", "ASX", 1, 2));
  files.Answer({(pages / "second").string()});
  messages.clear();
  answer = mrYes;
  frame->close();
  QApplication::processEvents();
  std::vector<std::string> splitQuestions;
  for (const std::string& m : messages)
    if (m.find("Split Screen") != std::string::npos || m.find("layout") != std::string::npos) splitQuestions.push_back(m);
  ASSERT_EQ(splitQuestions.size(), 1u) << (splitQuestions.empty() ? "" : splitQuestions.back());
  EXPECT_EQ(splitQuestions[0], "Do you wish to Save this Split Screen Layout?");
  EXPECT_TRUE(std::filesystem::exists(pages / "second.mcs"));
}

TEST_F(ChartWindowTest, APageSavedUnderTheProposedNameKeepsTheTitle) {
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  const std::string title = chart->GetWindowTitle();
  ASSERT_EQ(title.rfind("Chart - ", 0), 0u) << title;
  std::string proposed;
  auto previous = platform::SetFileDialogHandler([&](const platform::TFileDialogRequest& r) {
    proposed = r.fileName;
    platform::TFileDialogAnswer a;
    a.accepted = true;
    a.files = {(std::filesystem::path(r.initialDir) / r.fileName).string()};
    return a;
  });
  Command(chart, "actSavePageAs")->trigger();
  platform::SetFileDialogHandler(previous);
  EXPECT_EQ(proposed, title.substr(8));
  EXPECT_EQ(chart->GetWindowTitle(), title);
  std::filesystem::remove(chart->FileName());
}

TEST_F(ChartWindowTest, TheToolBarSavesPagesAndTemplatesAndPrints) {
  TfrmChart* chart = OpenByCommand("BHP;ASX");
  ASSERT_NE(chart, nullptr);
  QToolBar* bar = chart->findChild<QToolBar*>("dxBarChart");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisibleTo(chart));
  FileDialogRecorder files;
  const std::filesystem::path pages = MainProgramFolder() / "Chart Pages";

  // "Save": the page's name is asked once, then the page is saved under it.
  ASSERT_TRUE(chart->Frame()->SetStudyShown(kStudyWindow, "Momentum", true));
  chart->Chart().SetModified(true);
  files.Answer({(pages / "toolbar").string()});
  Find<QToolButton>(chart, "btnSave")->click();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].initialDir, pages.string());
  EXPECT_TRUE(std::filesystem::exists(pages / "toolbar.mcp"));
  EXPECT_FALSE(chart->GetModified());
  EXPECT_EQ(chart->GetWindowTitle(), "Chart - toolbar");
  std::filesystem::remove(pages / "toolbar.mcp");
  chart->Chart().SetModified(true);
  Command(chart, "actSavePage")->trigger();
  EXPECT_EQ(files.shown.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(pages / "toolbar.mcp"));
  // "Save As" asks again; cancelled, nothing is written and the name stays.
  files.Cancel();
  Command(chart, "actSavePageAs")->trigger();
  EXPECT_EQ(files.shown.size(), 2u);
  EXPECT_EQ(chart->FileName(), (pages / "toolbar.mcp").string());
  files.Answer({(pages / "other").string()});
  Command(chart, "actSavePageAs")->trigger();
  EXPECT_TRUE(std::filesystem::exists(pages / "other.mcp"));
  EXPECT_EQ(chart->GetWindowTitle(), "Chart - other");

  // A template is saved to and read from the templates folder.
  const int panes = chart->Chart().GetChartWindows().Count();
  files.Answer({(std::filesystem::path(TfrmNewChart::TemplateFolder()) / "look").string()});
  Command(chart, "actSaveTemplate")->trigger();
  ASSERT_EQ(files.shown.size(), 4u);
  EXPECT_EQ(files.shown[3].initialDir, TfrmNewChart::TemplateFolder());
  const std::filesystem::path look = std::filesystem::path(TfrmNewChart::TemplateFolder()) / "look.mct";
  EXPECT_TRUE(std::filesystem::exists(look));
  TfrmChart* rio = OpenByCommand("RIO;ASX");
  ASSERT_NE(rio, nullptr);
  ASSERT_NE(rio->Chart().GetChartWindows().Count(), panes);
  files.Cancel();
  Command(rio, "actLoadTemplate")->trigger();
  EXPECT_NE(rio->Chart().GetChartWindows().Count(), panes);
  EXPECT_FALSE(rio->GetModified());
  files.Answer({look.string()});
  Command(rio, "actLoadTemplate")->trigger();
  EXPECT_EQ(files.shown.back().kind, platform::TFileDialogRequest::fdOpen);
  EXPECT_EQ(rio->Chart().GetChartWindows().Count(), panes);
  EXPECT_EQ(rio->Frame()->MainSeries()->Symbol, "RIO");
  EXPECT_TRUE(rio->GetModified());

  // "Print Wall Charts" opens the wall-chart wizard; its cancel prints nothing.
  std::string opened;
  OnNextModal([&](QDialog* d) {
    opened = d->objectName().toStdString();
    d->reject();
  });
  Command(rio, "actPrintWallCharts")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(opened, "frmPrintChartOverMultiplePages");
  opened.clear();
  std::string counted;
  OnNextModal([&](QDialog* d) {
    opened = d->objectName().toStdString();
    // The bar reads "Page: 1 of 1", each word apart.
    for (const char* name : {"lblCurPage", "lblPageCount"})
      if (auto* l = d->findChild<QLabel*>(name)) counted += l->text().toStdString() + ";";
    QApplication::processEvents();
    std::vector<QLabel*> words;
    for (const char* name : {"lblPage", "lblCurPage", "lblOf", "lblPageCount"}) words.push_back(Find<QLabel>(d, name));
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      const QFontMetrics m(words[i]->font());
      const int inkRight = words[i]->geometry().left() + words[i]->contentsMargins().left() +
                           m.horizontalAdvance(words[i]->text());
      const int inkLeft = words[i + 1]->geometry().left() + words[i + 1]->contentsMargins().left();
      EXPECT_GE(inkLeft - inkRight, 3) << words[i]->text().toStdString();
    }
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) d->grab().save(QString(keep) + "/chart-print-preview.png");
    d->reject();
  });
  Command(rio, "actPrintPreview")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(opened, "frmPrintPreview");
  EXPECT_EQ(counted, "1;1;");
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) frame->grab().save(QString(keep) + "/chart-window-toolbar.png");
}

TEST_F(ChartWindowTest, TheToolBarShowsThePalettesAndTheDataWindow) {
  RegisterIndicators();
  KelvarnSettings()->WriteString("Indicators", "TopIndicators", "");
  KelvarnSettings()->WriteString("Indicators", "BottomIndicators", "");
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  Command(chart, "btnFloatingStudies")->trigger();
  auto* studies = chart->findChild<TfrmFloatingStudies*>();
  ASSERT_NE(studies, nullptr);
  EXPECT_TRUE(studies->isVisible());
  // The palette's "Configure..." opens the list dialog; what it keeps is stored and listed.
  std::string title;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) d->grab().save(QString(keep) + "/configure-indicator-list.png");
    Click(d, "btnRemoveTopAll");
    Click(d, "btnOK");
  });
  Find<QPushButton>(studies, "btnConfigure")->click();
  QApplication::processEvents();
  EXPECT_EQ(title, "Configure Indicator List");
  EXPECT_EQ(KelvarnSettings()->ReadString("Indicators", "TopIndicators", "?"), "none");
  EXPECT_EQ(studies->TopList()->count(), 0);
  // A pane indicator switched on from the palette shows on the chart.
  ASSERT_GT(studies->BottomList()->count(), 0);
  const int panes = chart->Chart().GetChartWindows().Count();
  QListWidgetItem* item = studies->BottomList()->item(0);
  const bool before = chart->Frame()->IsStudySelected(kStudyWindow, item->text().toStdString());
  emit studies->BottomList()->itemClicked(item);
  EXPECT_NE(chart->Frame()->IsStudySelected(kStudyWindow, item->text().toStdString()), before);
  EXPECT_NE(chart->Chart().GetChartWindows().Count(), panes);

  Command(chart, "btnFloatingDrawingTools")->trigger();
  auto* tools = chart->findChild<TfrmFloatingDrawingTools*>();
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(tools->isVisible());
  EXPECT_EQ(tools->Chart(), &chart->Chart());

  // "Data Window" shows the data window, and F5 on the chart lifts the button again.
  QAction* data = Command(chart, "btnData");
  data->trigger();
  EXPECT_TRUE(data->isChecked());
  EXPECT_TRUE(frame->DataWindowVisible);
  QTest::keyClick(chart->Frame()->ChartControl(), Qt::Key_F5);
  EXPECT_FALSE(frame->DataWindowVisible);
  EXPECT_FALSE(data->isChecked());
}

TEST_F(ChartWindowTest, TheNavigationBesideTheChartChangesItsSecurity) {
  KelvarnSettings()->SetSymbolTreeInstruments("Stocks");
  KelvarnSettings()->SetSymbolTreeDisplay(1);
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->findChild<QWidget*>("FrameNav1"), nullptr);  // made when first shown
  QAction* button = Command(chart, "btnNavigation");
  button->trigger();
  auto* nav = static_cast<TFrameNav*>(chart->findChild<QWidget*>("FrameNav1"));
  ASSERT_NE(nav, nullptr);
  EXPECT_TRUE(nav->isVisible());
  EXPECT_TRUE(button->isChecked());
  ASSERT_GE(nav->GroupCount(), 1);
  EXPECT_EQ(nav->GroupCaption(0), "Stocks");
  // The tree shows the chart's security.
  QTreeWidget* tree = nav->GroupTree(nav->CurrentGroup());
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), "BHP");
  // The spacer's next and previous buttons beside the scroll bar do the same.
  TChartSpacer* spacer = chart->Frame()->Spacer();
  ASSERT_TRUE(spacer->isVisible());
  ASSERT_TRUE(spacer->Button(btPrevChart)->isVisible());
  ASSERT_TRUE(spacer->Button(btNextChart)->isVisible());
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) spacer->grab().save(QString(keep) + "/chart-spacer.png");
  messages.clear();
  spacer->Button(btPrevChart)->click();  // wraps to RIO
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "RIO");
  spacer->Button(btNextChart)->click();
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "BHP");
  EXPECT_TRUE(messages.empty());
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) frame->grab().save(QString(keep) + "/chart-window-navigation.png");

  // A double-click on another security shows it in this window.
  QTreeWidgetItem* rio = nullptr;
  for (QTreeWidgetItem* i : tree->findItems("RIO", Qt::MatchExactly | Qt::MatchRecursive)) rio = i;
  ASSERT_NE(rio, nullptr);
  tree->setCurrentItem(rio);
  emit tree->itemDoubleClicked(rio, 0);
  QApplication::processEvents();
  ASSERT_NE(chart->Frame()->MainSeries(), nullptr);
  EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, "RIO");
  EXPECT_EQ(chart->Frame()->MainSeries()->GetTypeName(), "CandleStick");
  EXPECT_TRUE(chart->GetModified());
  EXPECT_EQ(frame->OpenWindows.size(), 1u);

  // F4 and F3 step to the next and previous security of the branch (BHP,
  // NONE, RIO), wrapping; one without prices says so and leaves the chart.
  TChartControl* control = chart->Frame()->ChartControl();
  control->setFocus();
  struct Step {
    Qt::Key key;
    const char* shown;
    bool told;
  } steps[] = {{Qt::Key_F4, "BHP", false}, {Qt::Key_F4, "BHP", true}, {Qt::Key_F4, "RIO", false},
               {Qt::Key_F3, "RIO", true}, {Qt::Key_F3, "BHP", false}};
  for (const Step& step : steps) {
    messages.clear();
    QTest::keyClick(control, step.key);
    EXPECT_EQ(chart->Frame()->MainSeries()->Symbol, step.shown);
    EXPECT_EQ(!messages.empty(), step.told);
  }
  EXPECT_EQ(tree->currentItem()->text(0), "BHP");

  // Hidden again, the button is up and the chart has the window's width.
  button->trigger();
  EXPECT_FALSE(nav->isVisible());
  EXPECT_FALSE(button->isChecked());
}

TEST_F(ChartWindowTest, TheSpacersRatingsButtonRatesTheChartsSecurity) {
  std::vector<std::string> rated;
  std::string band = "Not Rated";
  ChartActionHooks().RateSymbol = [&](const TSymbolRec& r) { rated.push_back(r.Symbol + ";" + r.Exchange); };
  ChartActionHooks().RatingName = [&](const TSymbolRec&) { return band; };
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  TChartSpacer* spacer = chart->Frame()->Spacer();
  QToolButton* ratings = spacer->Button(btRatings);
  ASSERT_TRUE(ratings->isVisible());
  EXPECT_EQ(ratings->text(), "Not Rated");
  EXPECT_GE(ratings->width(), ratings->sizeHint().width()) << "the caption is cut";
  EXPECT_EQ(ratings->toolTip(), "Rate This Symbol");
  ratings->click();
  EXPECT_EQ(rated, (std::vector<std::string>{"BHP;ASX"}));
  // A changed rating reaches the button through the notification.
  band = "Buy";
  frame->NotifyWindows(240, "BHP;ASX;0");
  EXPECT_EQ(ratings->text(), "Buy");
  band = "Strong Sell";
  frame->NotifyWindows(240, "BHP;ASX;0");
  EXPECT_GE(ratings->width(), ratings->sizeHint().width()) << "the caption is cut";
  const std::filesystem::path picture = dir.Path() / "texts-chart-rating.png";
  chart->grab().save(QString::fromStdString(picture.string()));
  KeepPicture(picture, "texts-chart-rating.png");
  ChartActionHooks().RateSymbol = nullptr;
  ChartActionHooks().RatingName = nullptr;
}

TEST_F(ChartWindowTest, TheMainSeriesDialogShowsItsPagesAndItsChoicesReachTheChartAndThePage) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(WorkMainSeriesDialog(chart, [&](QDialog* d) {
    ExpectWholeTabRows(d);
    auto* pages = Find<QTabWidget>(d, "pgSettings");
    std::vector<std::string> tabs;
    for (int i = 0; i < pages->count(); ++i)
      if (pages->isTabVisible(i)) tabs.push_back(pages->tabText(i).toStdString());
    // The candle kind's only parameter belongs to the series: no "Parameters" page.
    EXPECT_EQ(tabs, (std::vector<std::string>{"Settings", "Scale Settings", "Scale Appearance"}));
    // The colour mode is a radio pair; up/down colours give the up/down mode.
    auto* single = Find<QRadioButton>(d, "optSingleColor");
    auto* upDown = Find<QRadioButton>(d, "optUpDownColor");
    EXPECT_TRUE(upDown->isChecked());
    EXPECT_FALSE(Find<TColorPicker>(d, "cpbColor")->isEnabled());
    single->click();
    EXPECT_TRUE(Find<TColorPicker>(d, "cpbColor")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(d, "cboUpDownBarStyle")->isEnabled());
    upDown->click();
    auto* style = Find<QComboBox>(d, "cboUpDownBarStyle");
    ASSERT_EQ(style->count(), 3);
    EXPECT_EQ(style->itemText(0), "Close in Relation to Open");
    EXPECT_EQ(style->itemText(1), "Close in Relation to Previous Close");
    EXPECT_EQ(style->itemText(2), "Starter Pack");
    style->setCurrentIndex(2);
    // Candles have bodies: the bullish-body box shows.
    EXPECT_FALSE(Find<QCheckBox>(d, "chkBullishSolid")->isHidden());
    Find<QComboBox>(d, "cboLocation")->setCurrentIndex(3);
    EXPECT_TRUE(Find<QRadioButton>(d, "optAutomaticScale")->isChecked());
    EXPECT_FALSE(Find<QComboBox>(d, "cboSeries")->isEnabled());
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) {
      d->grab().save(QString(keep) + "/main-series-settings.png");
      pages->setCurrentIndex(1);
      d->grab().save(QString(keep) + "/main-series-scale-settings.png");
      pages->setCurrentIndex(2);
      d->grab().save(QString(keep) + "/main-series-scale-appearance.png");
    }
    Click(d, "btnOK");
  }));
  TSeries* main = chart->Frame()->MainSeries();
  auto* candles = dynamic_cast<TMainSeries*>(main);
  ASSERT_NE(candles, nullptr);
  EXPECT_EQ(candles->UpDownBarStyle, 2);
  EXPECT_EQ(candles->PriceScale()->Location, 3);
  EXPECT_TRUE(chart->Chart().LeftPriceAxis().Visible());
  EXPECT_TRUE(chart->GetModified());

  // Cancel changes nothing.
  ASSERT_TRUE(WorkMainSeriesDialog(chart, [](QDialog* d) {
    Find<QComboBox>(d, "cboUpDownBarStyle")->setCurrentIndex(0);
    Find<QComboBox>(d, "cboLocation")->setCurrentIndex(2);
    Click(d, "btnCancel");
  }));
  EXPECT_EQ(candles->UpDownBarStyle, 2);
  EXPECT_EQ(candles->PriceScale()->Location, 3);

  // The page keeps them, and the page reopened shows them.
  TfrmChart* again = SaveAndReopen(chart, "style");
  ASSERT_NE(again, nullptr);
  auto* reopened = dynamic_cast<TMainSeries*>(again->Frame()->MainSeries());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->UpDownBarStyle, 2);
  EXPECT_EQ(reopened->PriceScale()->Location, 3);
  again->parentWidget()->close();
  QApplication::processEvents();

  // A bar chart has no bodies; a real parameter reads as a number, not "1.000000".
  chart->ShowKindAndCompression("Bar", dcDaily, 1);
  QApplication::processEvents();
  ASSERT_TRUE(WorkMainSeriesDialog(chart, [](QDialog* d) {
    EXPECT_TRUE(Find<QCheckBox>(d, "chkBullishSolid")->isHidden());
    Find<QComboBox>(d, "cboChartType")->setCurrentText("Point & Figure");
    auto* box = Find<QLineEdit>(d, "Param0");
    bool number = false;
    const double value = box->text().toDouble(&number);
    EXPECT_TRUE(number) << box->text().toStdString();
    EXPECT_EQ(box->text().toStdString(), FloatToStr(value));
    Click(d, "btnCancel");
  }));
}

TEST_F(ChartWindowTest, TheIndicatorDialogsLinkOrFixTheScaleOfAnIndicatorOnTheChart) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->Frame()->SetStudyShown(kStudyOverlay, "Bollinger Bands", true));
  chart->Frame()->ChartControl()->update();
  QApplication::processEvents();
  TSeries* main = chart->Frame()->MainSeries();
  // The overlay of the price pane of a type, as the chart at hand holds it.
  auto overlayOf = [](TfrmChart* window, const std::string& type) -> TIndicator* {
    TChartWindow* prices = window->Chart().GetChartWindows().GetWindow(0);
    for (int i = 0; i < prices->SeriesCount(); ++i)
      if (auto* ind = dynamic_cast<TIndicator*>(prices->GetSeries(i)); ind && ind->GetTypeName() == type) return ind;
    return nullptr;
  };
  struct Case {
    std::string type;
    const char* dialog;
    double top, bottom;
  } cases[] = {{"Mov Avg - Exponential", "frmMultipleMAProperties", 30, 5},
               {"Bollinger Bands", "frmIndicatorProperties", 28, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TIndicator* indicator = overlayOf(chart, c.type);
    ASSERT_NE(indicator, nullptr);
    const std::string name = indicator->GetDisplayName();
    // Sharing the prices' scale: the dialog lists the pane's other series and shows the link.
    indicator->SetScaleSeries(main);
    ASSERT_TRUE(WorkSeriesDialog(chart, indicator, c.dialog, [&](QDialog* d) {
      ExpectWholeTabRows(d);
      auto* series = Find<QComboBox>(d, "cboLinkedSeries");
      ASSERT_GE(series->count(), 2);
      EXPECT_EQ(series->itemText(0), "[None]");
      EXPECT_EQ(series->currentText().toStdString(), main->GetDisplayName());
      EXPECT_TRUE(Find<QRadioButton>(d, "optLinkSeries")->isChecked());
      for (int i = 0; i < series->count(); ++i) EXPECT_NE(series->itemText(i).toStdString(), name);
      // Cancel keeps the link.
      Find<QRadioButton>(d, "optAutomaticScale")->click();
      Click(d, "btnCancel");
    }));
    EXPECT_EQ(indicator->GetScaleSeries(), main);

    // Its own scale with fixed bounds: no link, and the bounds on the scale.
    ASSERT_TRUE(WorkSeriesDialog(chart, indicator, c.dialog, [&](QDialog* d) {
      Find<QRadioButton>(d, "optAutomaticScale")->click();
      Find<QCheckBox>(d, "chkAutoTop")->click();
      Find<QLineEdit>(d, "edtScaleTop")->setText(QString::number(c.top));
      Find<QCheckBox>(d, "chkAutoBottom")->click();
      Find<QLineEdit>(d, "edtScaleBottom")->setText(QString::number(c.bottom));
      if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) {
        Find<QTabWidget>(d, "pgSettings")->setCurrentWidget(Find<QWidget>(d, "tsScaleSettings"));
        d->grab().save(QString(keep) + "/" + c.dialog + "-scale-settings.png");
      }
      Click(d, "btnOK");
    }));
    indicator = overlayOf(chart, c.type);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->GetScaleSeries(), nullptr);
    EXPECT_FALSE(indicator->PriceScale()->AutoTop);
    EXPECT_FALSE(indicator->PriceScale()->AutoBottom);
    EXPECT_DOUBLE_EQ(indicator->PriceScale()->Top(), c.top);
    EXPECT_DOUBLE_EQ(indicator->PriceScale()->Bottom(), c.bottom);
    EXPECT_TRUE(chart->GetModified());
  }

  // The page keeps the fixed scales.
  TfrmChart* again = SaveAndReopen(chart, "fixed");
  ASSERT_NE(again, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TIndicator* reopened = overlayOf(again, c.type);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetScaleSeries(), nullptr);
    EXPECT_FALSE(reopened->PriceScale()->AutoTop);
    EXPECT_DOUBLE_EQ(reopened->PriceScale()->Top(), c.top);
    EXPECT_DOUBLE_EQ(reopened->PriceScale()->Bottom(), c.bottom);
  }
}

TEST_F(ChartWindowTest, HelpOpensItsTopicOrSaysItIsNotInstalled) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  TChartControl* control = chart->Frame()->ChartControl();
  auto chartHelp = [&] {
    QTest::mouseClick(control, Qt::RightButton, {}, EmptyPoint(chart));
    QMenu* menu = control->LastPopupMenu();
    ASSERT_NE(menu, nullptr);
    QAction* help = MenuItem(menu, "&Help");
    ASSERT_NE(help, nullptr);
    help->trigger();
    menu->close();
  };
  // Without the program's help the user is told.
  messages.clear();
  chartHelp();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(),
            "The help files are not delivered with this version of Mivo Desk, so this help topic cannot be shown.");

  // With it, each place asks for its own topic.
  std::vector<int> topics;
  FrameCommandHooks().ShowHelp = [&](int Context) { topics.push_back(Context); };
  chartHelp();
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->objectName(), "frmChartProperties");
    Click(d, "btnHelp");
    EXPECT_TRUE(d->isVisible());  // help leaves the dialog open
    d->reject();
  });
  QTest::mouseClick(control, Qt::LeftButton, {}, EmptyPoint(chart));
  QTest::mouseDClick(control, Qt::LeftButton, {}, EmptyPoint(chart));
  QApplication::processEvents();
  ASSERT_TRUE(WorkMainSeriesDialog(chart, [](QDialog* d) {
    Click(d, "btnHelp");
    d->reject();
  }));
  TIndicator* average = InPricePane<TIndicator>(chart);
  ASSERT_NE(average, nullptr);
  ASSERT_TRUE(WorkSeriesDialog(chart, average, "frmMultipleMAProperties", [](QDialog* d) {
    Click(d, "btnHelp");
    d->reject();
  }));
  TfrmDataWindow* data = TGlobalForms::DataWindow();
  ASSERT_NE(data, nullptr);
  data->PopupMenu()->findChild<QAction*>("mitmHelp")->trigger();
  EXPECT_EQ(topics, (std::vector<int>{1400, 1500, 7210, 1701, TfrmDataWindow::kHelpContext}));
  FrameCommandHooks().ShowHelp = nullptr;
}

TEST_F(ChartWindowTest, AxisTextAndCrosshairDialogsFromTheChartsMenusReachThePage) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  TChartControl* control = chart->Frame()->ChartControl();
  TCharter& c = chart->Chart();
  auto menuItem = [&](QPoint at, const QString& caption) -> QAction* {
    QTest::mouseClick(control, Qt::RightButton, {}, at);
    QMenu* menu = control->LastPopupMenu();
    if (!menu) return nullptr;
    QAction* a = MenuItem(menu, caption);
    menu->close();
    return a;
  };
  const QPoint rightAxis(control->width() - 10, c.GetChartWindows().GetWindow(0)->Top() + 40);
  const bool grid = c.RightPriceAxis().GridVisible;
  // Cancel changes nothing, OK takes the grid switch.
  for (bool ok : {false, true}) {
    QAction* properties = menuItem(rightAxis, "Right Price Axis &Properties");
    ASSERT_NE(properties, nullptr);
    bool opened = false;
    OnNextModal([&](QDialog* d) {
      opened = true;
      EXPECT_EQ(d->objectName(), "frmPriceAxisProperties");
      ExpectWholeTabRows(d);
      Find<QCheckBox>(d, "chkDisplayGrid")->setChecked(!grid);
      if (const char* keep = std::getenv("MIVO_PICTURES_DIR"); keep && ok)
        d->grab().save(QString(keep) + "/price-axis-properties.png");
      Click(d, ok ? "btnOK" : "btnCancel");
    });
    properties->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(opened);
    EXPECT_EQ(c.RightPriceAxis().GridVisible, ok ? !grid : grid);
  }
  // The bottom date axis's grid, from its own menu.
  const int sb = c.ScrollBar().Visible ? c.ScrollBar().Height : 0;
  const QPoint bottomAxis(control->width() / 2, c.Height() - sb - c.BottomDateAxis().Height / 2 - 1);
  const bool dateGrid = c.BottomDateAxis().GridVisible;
  QAction* dateAxis = menuItem(bottomAxis, "Bottom Date Axis &Properties");
  ASSERT_NE(dateAxis, nullptr);
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->objectName(), "frmDateAxisProperties");
    ExpectWholeTabRows(d);
    Find<QCheckBox>(d, "chkDisplayGrid")->setChecked(!dateGrid);
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) d->grab().save(QString(keep) + "/date-axis-properties.png");
    Click(d, "btnOK");
  });
  dateAxis->trigger();
  QApplication::processEvents();
  EXPECT_EQ(c.BottomDateAxis().GridVisible, !dateGrid);

  // A text item on the chart: double-clicked when selected, its dialog edits it.
  {
    auto item = std::make_unique<TMIVOTextItem>();
    item->Text = "Breakout";
    item->Pane = c.GetChartWindows().GetWindow(0);
    item->Series = chart->Frame()->MainSeries();
    item->Date = c.DateArray()[c.DateArray().size() - 20];
    item->Value = item->Series->YToPrice(item->Pane->Top() + item->Pane->Height() / 2);
    TMIVOTextItem* text = c.AddTextItem(std::move(item));
    text->Selected = true;
    c.RenderBuffer();
    int x = 0, y = 0;
    ASSERT_TRUE(text->AnchorPoint(x, y));
    OnNextModal([](QDialog* d) {
      EXPECT_EQ(d->objectName(), "frmTextToolProperties");
      Find<QLineEdit>(d, "edtText")->setText("Breakout confirmed");
      if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) d->grab().save(QString(keep) + "/text-properties.png");
      Click(d, "btnOK");
    });
    QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(x + 2, y + 3));
    QApplication::processEvents();
    EXPECT_EQ(text->Text, "Breakout confirmed");
  }

  // The crosshair's vertical line off, from the chart's own menu.
  QAction* crosshair = menuItem(EmptyPoint(chart), "Crosshair &Properties");
  ASSERT_NE(crosshair, nullptr);
  OnNextModal([](QDialog* d) {
    EXPECT_EQ(d->objectName(), "frmConfigureCrosshair");
    Find<QCheckBox>(d, "chkDisplayVertical")->setChecked(false);
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) d->grab().save(QString(keep) + "/crosshair-properties.png");
    Click(d, "btnOK");
  });
  crosshair->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(c.Crosshair().VerticalLineVisible);
  EXPECT_TRUE(chart->GetModified());

  // The page keeps the axis; the crosshair's look lives in its defaults, not in pages.
  TfrmChart* again = SaveAndReopen(chart, "axes");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Chart().RightPriceAxis().GridVisible, !grid);
  EXPECT_EQ(again->Chart().BottomDateAxis().GridVisible, !dateGrid);
  ASSERT_EQ(again->Chart().TextItemCount(), 1);
  EXPECT_EQ(again->Chart().GetTextItem(0)->Text, "Breakout confirmed");
}

TEST_F(ChartWindowTest, TheHiLiteDialogOpensForAHiLiteOnTheChart) {
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->HasStudy(kStudyHiLite, "Test Gaps"));
  ASSERT_TRUE(chart->SetStudyShown(kStudyHiLite, "Test Gaps", true));
  THiLite* hilite = InPricePane<THiLite>(chart);
  ASSERT_NE(hilite, nullptr);
  TChartWindow* prices = hilite->GetChartWindow();
  chart->Frame()->ChartControl()->update();
  QApplication::processEvents();
  // Its label on the chart, double-clicked, opens its properties.
  TCharter& c = chart->Chart();
  QPoint label(-1, -1);
  for (int y = prices->Top(); y < prices->Top() + 80 && label.x() < 0; ++y)
    for (int x = 0; x < 300 && label.x() < 0; x += 2)
      if (c.HitTestSeriesLabel(x, y) == hilite) label = {x, y};
  ASSERT_GE(label.x(), 0) << "no label of " << hilite->GetDisplayName();
  TChartControl* control = chart->Frame()->ChartControl();
  auto work = [&](bool ok) {
    bool opened = false;
    OnNextModal([&](QDialog* d) {
      opened = true;
      EXPECT_EQ(d->objectName(), "frmHiLiteProperties");
      ExpectWholeTabRows(d);
      Find<QLineEdit>(d, "edtParameter1")->setText("7");
      Find<QCheckBox>(d, "chkChangeBarColor")->setChecked(false);
      if (const char* keep = std::getenv("MIVO_PICTURES_DIR"); keep && ok)
        d->grab().save(QString(keep) + "/hilite-properties.png");
      Click(d, ok ? "btnOK" : "btnCancel");
    });
    QTest::mouseClick(control, Qt::LeftButton, {}, label);
    QTest::mouseDClick(control, Qt::LeftButton, {}, label);
    QApplication::processEvents();
    return opened;
  };
  ASSERT_TRUE(work(false));
  EXPECT_DOUBLE_EQ(hilite->ValueParameters()[0].Value, 3);
  EXPECT_TRUE(hilite->ChangeBarColor);
  ASSERT_TRUE(work(true));
  EXPECT_DOUBLE_EQ(hilite->ValueParameters()[0].Value, 7);
  EXPECT_FALSE(hilite->ChangeBarColor);
  EXPECT_TRUE(chart->GetModified());

}

// Pivot points read the weekly prices of the chart's security from the
// price database. A chart read from a page or a template brings its own
// instances: they must be told where those prices are, or they draw nothing.
TEST_F(ChartWindowTest, PivotPointsKeepTheirLevelsOnAReopenedPageAndATemplate) {
  auto pivots = [](TfrmChart* chart) -> TIndicator* {
    TChartWindow* prices = chart->Chart().GetChartWindows().GetWindow(0);
    for (int i = 0; prices && i < prices->SeriesCount(); ++i)
      if (auto* ind = dynamic_cast<TIndicator*>(prices->GetSeries(i)); ind && ind->TypeName == "Pivot Points")
        return ind;
    return nullptr;
  };
  auto lastLevel = [](TfrmChart* chart, TIndicator* ind) {
    return ind->GetValueAtDate(chart->Frame()->MainData()->GetLastDate());
  };
  TfrmChart* chart = OpenShownChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->SetStudyShown(kStudyOverlay, "Pivot Points", true));
  ASSERT_NE(pivots(chart), nullptr);
  const double shown = lastLevel(chart, pivots(chart));
  EXPECT_GT(shown, 0);

  TfrmChart* again = SaveAndReopen(chart, "pivots");
  ASSERT_NE(again, nullptr);
  TIndicator* read = pivots(again);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->OnGetSecondaryData);
  EXPECT_DOUBLE_EQ(lastLevel(again, read), shown);
  const std::filesystem::path picture = dir.Path() / "chart-page-pivot-points.png";
  again->Frame()->ChartControl()->grab().save(QString::fromStdString(picture.string()));
  KeepPicture(picture, "chart-page-pivot-points.png");

  // A template draws them over the security of the chart that reads it.
  const std::string templ = File("pivots.mct");
  ASSERT_TRUE(chart->SaveTemplate(templ));
  TfrmChart* rio = OpenByCommand("RIO;ASX");
  ASSERT_NE(rio, nullptr);
  ASSERT_TRUE(rio->LoadTemplate(templ));
  ASSERT_NE(pivots(rio), nullptr);
  const double onRio = lastLevel(rio, pivots(rio));
  EXPECT_GT(onRio, 0);
  EXPECT_NE(onRio, shown);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
}  // namespace mivo::test
