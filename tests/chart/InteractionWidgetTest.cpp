// The chart widget driven with QTest: panning with the mouse, keys, the
// popup menu, a text item typed in place, and a tool copied through the
// clipboard onto another chart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include "chart/forms/ChartControl.h"
#include "tests/chart/InteractionSupport.h"
#include "tests/chart/PaintTestSupport.h"

namespace mivo {
namespace {

using namespace test;
using C = TCharter;

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

const TDateTime kMonday = EncodeDate(2024, 3, 4);

struct Host {
  std::unique_ptr<TSeriesData> data;  // outlives the chart that shows it
  QWidget window;
  TChartControl* control;
  QLineEdit* other;
  TSeries* base = nullptr;

  explicit Host(double Base = 10) : data(MakeDailyData(Weekdays(kMonday, 120), Base)) {
    window.resize(620, 460);
    control = new TChartControl(&window);
    control->setGeometry(0, 0, 600, 400);
    other = new QLineEdit(&window);
    other->setObjectName("Other");
    other->setGeometry(0, 420, 100, 20);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    TCharter& c = control->Chart();
    base = c.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TTestBar>());
    base->SetSeriesData(data.get());
    c.SetBaseSeries(base);
    c.Locked = false;
    c.SetBarSpacing(7);  // bar width 10
    c.SetRightDate(c.DateArray().back());
    c.RecalculatePriceScales();
  }
  TCharter& Chart() { return control->Chart(); }
};

struct WidgetFixture : ::testing::Test {
  TTestKinds kinds;
  TTestTools tools;
  TMessageCapture messages;
};

TEST_F(WidgetFixture, MouseDragPansInWholeBars) {
  Host h;
  const int right = h.Chart().RightIndex();
  QTest::mousePress(h.control, Qt::LeftButton, {}, QPoint(300, 150));
  QTest::mouseMove(h.control, QPoint(334, 150));
  EXPECT_EQ(h.Chart().RightIndex(), right - 3);
  QTest::mouseMove(h.control, QPoint(343, 150));
  EXPECT_EQ(h.Chart().RightIndex(), right - 3);
  QTest::mouseRelease(h.control, Qt::LeftButton, {}, QPoint(343, 150));
  EXPECT_FALSE(h.Chart().Drag().Any());
  // The wheel goes twenty bars back and forth.
  QWheelEvent up(QPointF(300, 150), h.control->mapToGlobal(QPointF(300, 150)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(h.control, &up);
  EXPECT_EQ(h.Chart().RightIndex(), right - 23);
}

TEST_F(WidgetFixture, KeysReachTheChart) {
  Host h;
  h.control->setFocus();
  QTest::keyClick(h.control, Qt::Key_F7);
  EXPECT_EQ(h.Chart().BarSpacing(), 8);
  QTest::keyClick(h.control, Qt::Key_F8);
  QTest::keyClick(h.control, Qt::Key_F8);
  EXPECT_EQ(h.Chart().BarSpacing(), 6);
  int prev = 0, next = 0;
  h.Chart().OnPrevChart = [&](TCharter*) { ++prev; };
  h.Chart().OnNextChart = [&](TCharter*) { ++next; };
  QTest::keyClick(h.control, Qt::Key_F3);
  QTest::keyClick(h.control, Qt::Key_F4);
  EXPECT_EQ(prev, 1);
  EXPECT_EQ(next, 1);
  h.Chart().SetRightDate(h.Chart().DateArray()[50]);
  QTest::keyClick(h.control, Qt::Key_End);
  EXPECT_EQ(h.Chart().RightIndex(), static_cast<int>(h.Chart().DateArray().size()) - 1);
  QCursor::setPos(h.control->mapToGlobal(QPoint(300, 150)));
  const QPoint before = QCursor::pos();
  QTest::keyClick(h.control, Qt::Key_Right);
  QTest::keyClick(h.control, Qt::Key_Down);
  EXPECT_EQ(QCursor::pos(), before + QPoint(h.Chart().BarWidthInt(), 5));
  // Delete refuses the main series.
  h.base->Selected = true;
  QTest::keyClick(h.control, Qt::Key_Delete);
  EXPECT_EQ(h.Chart().GetChartWindows().GetWindow(0)->SeriesCount(), 1);
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Texts[0], "Main Data Series cannot be removed from the Chart.");
  QTest::keyClick(h.control, Qt::Key_Escape);
  EXPECT_FALSE(h.base->Selected);
}

TEST_F(WidgetFixture, PriceScaleAndPaneBorderDragWithTheMouse) {
  Host h;
  TCharter& c = h.Chart();
  c.AddChartWindow();
  c.GetChartWindows().GetWindow(1)->AddSeries(std::make_unique<TTestOverlay>());
  c.AllowSizeWindows = true;
  c.LayoutChartWindows();
  TPriceScale* scale = h.base->PriceScale();
  c.RecalculatePriceScales();
  const double range = scale->Top() - scale->Bottom();
  QTest::mousePress(h.control, Qt::LeftButton, {}, QPoint(590, 60));
  QTest::mouseMove(h.control, QPoint(590, 90));
  QTest::mouseRelease(h.control, Qt::LeftButton, {}, QPoint(590, 90));
  EXPECT_GT(scale->Top() - scale->Bottom(), range);

  TChartWindow* upper = c.GetChartWindows().GetWindow(0);
  const int height = upper->Height(), border = c.GetChartWindows().GetWindow(1)->Top();
  c.Locked = true;
  QTest::mousePress(h.control, Qt::LeftButton, {}, QPoint(300, border + 1));
  QTest::mouseMove(h.control, QPoint(300, border - 19));
  EXPECT_EQ(upper->Height(), height - 20);
  QTest::mouseRelease(h.control, Qt::LeftButton, {}, QPoint(300, border - 19));
  EXPECT_FALSE(c.ClipActive);
}

TEST_F(WidgetFixture, RightClickOpensTheChartMenu) {
  Host h;
  QTest::mouseClick(h.control, Qt::RightButton, {}, QPoint(300, 150));
  QMenu* menu = h.control->LastPopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "ChartPopupMenu");
  QStringList captions;
  QAction* increase = nullptr;
  for (QAction* a : menu->actions()) {
    captions << a->text();
    if (a->text() == "Increase Bar Spacing") increase = a;
  }
  EXPECT_TRUE(captions.contains("&Lock Chart"));
  EXPECT_TRUE(captions.contains("Reset Scales"));
  ASSERT_NE(increase, nullptr);
  increase->trigger();
  EXPECT_EQ(h.Chart().BarSpacing(), 8);
  menu->close();
}

TEST_F(WidgetFixture, TextItemTypedInPlaceEndsOnFocusOut) {
  Host h;
  h.Chart().SetCurrentDrawingTool("Text Tool");
  h.Chart().SetTextToolMode(true);
  QTest::mouseClick(h.control, Qt::LeftButton, {}, QPoint(220, 140));
  QLineEdit* editor = h.control->findChild<QLineEdit*>("TextEdit");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->geometry(), QRect(220, 140, 70, 21));
  EXPECT_TRUE(editor->hasFocus());
  QTest::keyClicks(editor, "Resistance");
  h.other->setFocus();  // clicking elsewhere ends the typing
  ASSERT_EQ(h.Chart().TextItemCount(), 1);
  EXPECT_EQ(h.Chart().GetTextItem(0)->Text, "Resistance");
  EXPECT_EQ(h.control->TextEditor(), nullptr);
  // Enter ends the next one and keeps its text.
  QTest::mouseClick(h.control, Qt::LeftButton, {}, QPoint(260, 180));
  QLineEdit* second = h.control->TextEditor();
  ASSERT_NE(second, nullptr);
  QTest::keyClicks(second, "Gap");
  QTest::keyClick(second, Qt::Key_Return);
  ASSERT_EQ(h.Chart().TextItemCount(), 2);
  EXPECT_EQ(h.Chart().GetTextItem(1)->Text, "Gap");
}

TEST_F(WidgetFixture, ToolCopiedAndPastedOnAnotherChart) {
  Host first;
  first.Chart().SetCurrentDrawingTool("Test Trend");
  QTest::mouseClick(first.control, Qt::LeftButton, {}, QPoint(200, 150));
  QTest::mouseMove(first.control, QPoint(300, 110));
  QTest::mouseClick(first.control, Qt::LeftButton, {}, QPoint(300, 110));
  ASSERT_EQ(first.Chart().DrawingToolCount(), 1);
  TDrawingTool* tool = first.Chart().GetDrawingTool(0);
  EXPECT_FALSE(first.Chart().PlacementInProgress);
  tool->Selected = true;
  first.control->setFocus();
  QTest::keyClick(first.control, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasFormat("CF_CHART_DRAWING_TOOL"));

  Host second(40);
  QTest::mouseClick(second.control, Qt::RightButton, {}, QPoint(150, 200));
  QMenu* menu = second.control->LastPopupMenu();
  ASSERT_NE(menu, nullptr);
  QAction* paste = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "P&aste") paste = a;
  ASSERT_NE(paste, nullptr);
  EXPECT_TRUE(paste->isEnabled());
  paste->trigger();
  menu->close();
  ASSERT_EQ(second.Chart().DrawingToolCount(), 1);
  TDrawingTool* pasted = second.Chart().GetDrawingTool(0);
  EXPECT_EQ(pasted->GetName(), "Test Trend");
  EXPECT_EQ(pasted->StartDate, second.Chart().XToDate(150));
  EXPECT_EQ(pasted->EndDate - pasted->StartDate, tool->EndDate - tool->StartDate);

  // Ctrl+X copies and removes.
  first.control->setFocus();
  QTest::keyClick(first.control, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(first.Chart().DrawingToolCount(), 0);
}

}  // namespace
}  // namespace mivo

#include "chart/forms/InformationFrame.h"

namespace mivo {
namespace {

TEST_F(WidgetFixture, InformationFrameShowsUnderThePanes) {
  Host h;
  // Made when the chart first shows it, not with every chart.
  EXPECT_EQ(h.control->findChild<TInformationFrame*>("InformationFrame"), nullptr);
  h.Chart().SetInformationFrameVisible(false);
  EXPECT_EQ(h.control->findChild<TInformationFrame*>("InformationFrame"), nullptr);
  h.Chart().CompanyEvents().Add(new TEventItemList(EncodeDate(2024, 3, 6)));
  h.Chart().CompanyEvents().GetList(0)->Add(
      new TSignificantEventItem(2, 0, "", "https://example.com", "Result", 1.5, EncodeDate(2024, 3, 6)));
  h.Chart().SetInformationFrameVisible(true);
  auto* frame = h.control->findChild<TInformationFrame*>("InformationFrame");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->width(), h.control->width());
  EXPECT_EQ(frame->geometry().bottom() + 1,
            h.control->height() - (h.Chart().ScrollBar().Visible ? h.Chart().ScrollBar().Height : 0) -
                (h.Chart().BottomDateAxis().Visible() ? h.Chart().BottomDateAxis().Height : 0));
  EXPECT_EQ(frame->CompanyEvents().Count(), 1);
  EXPECT_EQ(frame->TitleCaption(), "Information for BHP");
  // The panes end where the frame begins.
  EXPECT_LE(h.Chart().GetChartWindows().GetWindow(0)->Bottom(), frame->geometry().top());

  // Its top edge drags it taller, as the other edges of a window would; the
  // bottom stays and the panes above give up the room.
  TChartWindow* pane = h.Chart().GetChartWindows().GetWindow(0);
  const int bottom = frame->geometry().bottom(), height = frame->height(), paneBottom = pane->Bottom();
  QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(200, 2));
  EXPECT_TRUE(frame->SizingByTopEdge());
  QMouseEvent move(QEvent::MouseMove, QPointF(200, -38), frame->mapToGlobal(QPointF(200, -38)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &move);
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(200, 2));
  EXPECT_FALSE(frame->SizingByTopEdge());
  EXPECT_EQ(frame->height(), height + 40);
  EXPECT_EQ(frame->geometry().bottom(), bottom);
  EXPECT_LE(pane->Bottom(), paneBottom - 40);
  EXPECT_LE(pane->Bottom(), frame->geometry().top());
  // A press below the band is the grid's, not a resize.
  QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(200, 30));
  EXPECT_FALSE(frame->SizingByTopEdge());
}

}  // namespace
}  // namespace mivo
