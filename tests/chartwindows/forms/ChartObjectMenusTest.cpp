// A chart control with the program's dialogs installed, driven with the
// mouse and keys: the popup menus of the axes, text items and the crosshair
// item of the chart's menu, each opened by a right-click and its command run;
// double-clicks opening properties; copying the picture or the main series'
// values; saving as GIF; the data windows and data bar following a scroll.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

#include "base/Formatting.h"
#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/ChartDialogs.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chartwindows/forms/DialogTestSupport.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

using namespace test;

struct ObjectMenus : DialogFixture {
  TTestKinds kinds;
  std::unique_ptr<TSeriesData> data = MakeDailyData(Weekdays(EncodeDate(2024, 3, 4), 120));
  QWidget window;
  TChartControl* control = nullptr;
  TSeries* base = nullptr;

  void SetUp() override {
    DialogFixture::SetUp();
    InstallChartDialogs();
    window.resize(620, 420);
    control = new TChartControl(&window);
    control->setGeometry(0, 0, 600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TCharter& c = Chart();
    base = c.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TTestBar>());
    base->SetSeriesData(data.get());
    c.SetBaseSeries(base);
    c.Locked = false;
    c.SetBarSpacing(7);
    c.SetRightDate(c.DateArray().back());
    c.RecalculatePriceScales();
  }
  TCharter& Chart() { return control->Chart(); }
  QPoint OnRightAxis() const { return QPoint(control->width() - 20, 150); }
  QPoint OnBottomAxis() {
    const int sb = Chart().ScrollBar().Visible ? Chart().ScrollBar().Height : 0;
    return QPoint(250, Chart().Height() - sb - Chart().BottomDateAxis().Height / 2 - 1);
  }
  // Captions of the menu the last right-click opened.
  QStringList Captions() {
    QStringList out;
    if (QMenu* m = control->LastPopupMenu())
      for (QAction* a : m->actions())
        if (!a->isSeparator()) out << a->text();
    return out;
  }
  QAction* Item(const QString& Caption) {
    QMenu* m = control->LastPopupMenu();
    if (m)
      for (QAction* a : m->actions())
        if (a->text() == Caption) return a;
    ADD_FAILURE() << "no menu item " << Caption.toStdString() << " in " << Captions().join(", ").toStdString();
    return nullptr;
  }
  void RightClick(QPoint At) { QTest::mouseClick(control, Qt::RightButton, {}, At); }
  // A text item on the main series, selected.
  TMIVOTextItem* AddText(const std::string& Text) {
    auto item = std::make_unique<TMIVOTextItem>();
    item->Text = Text;
    item->Pane = Chart().GetChartWindows().GetWindow(0);
    item->Series = base;
    item->Date = Chart().DateArray()[Chart().DateArray().size() - 20];
    item->Value = base->YToPrice(150);
    TMIVOTextItem* added = Chart().AddTextItem(std::move(item));
    added->Selected = true;
    Chart().RenderBuffer();
    return added;
  }
  QPoint AnchorOf(TMIVOTextItem* Item) {
    int x = 0, y = 0;
    EXPECT_TRUE(Item->AnchorPoint(x, y));
    return QPoint(x + 2, y + 3);
  }
};

TEST_F(ObjectMenus, PriceAxisMenuNamesItsSideAndItsPropertiesNotify) {
  RecordingObserver observer;
  Chart().RightPriceAxis().Attach(&observer);
  RightClick(OnRightAxis());
  EXPECT_EQ(Captions(), (QStringList{"Right Price Axis &Properties", "&Help"}));
  QString shown;
  OnNextModal([&](QDialog* d) {
    shown = d->objectName();
    Click(d, "btnOK");
  });
  Item("Right Price Axis &Properties")->trigger();
  EXPECT_EQ(shown, "frmPriceAxisProperties");
  ASSERT_FALSE(observer.calls.empty());
  EXPECT_EQ(observer.calls.back().kind, 202);
  // Cancelled: nothing is sent.
  observer.calls.clear();
  RightClick(OnRightAxis());
  OnNextModal([](QDialog* d) { d->reject(); });
  Item("Right Price Axis &Properties")->trigger();
  EXPECT_TRUE(observer.calls.empty());
  Chart().RightPriceAxis().Detach(&observer);
  // The left axis says so.
  Chart().LeftPriceAxis().SetVisible(true);
  RightClick(QPoint(10, 150));
  EXPECT_EQ(Captions().value(0), "Left Price Axis &Properties");
}

TEST_F(ObjectMenus, DateAxisMenuAndItsProperties) {
  RecordingObserver observer;
  Chart().BottomDateAxis().Attach(&observer);
  RightClick(OnBottomAxis());
  EXPECT_EQ(Captions(), (QStringList{"Bottom Date Axis &Properties", "&Help"}));
  QString shown;
  OnNextModal([&](QDialog* d) {
    shown = d->objectName();
    Click(d, "btnOK");
  });
  Item("Bottom Date Axis &Properties")->trigger();
  EXPECT_EQ(shown, "frmDateAxisProperties");
  ASSERT_FALSE(observer.calls.empty());
  EXPECT_EQ(observer.calls.back().kind, 201);
  Chart().BottomDateAxis().Detach(&observer);
}

TEST_F(ObjectMenus, TextItemMenuCopiesLocksEditsAndCuts) {
  TMIVOTextItem* item = AddText("Breakout");
  RightClick(AnchorOf(item));
  EXPECT_EQ(Captions(), (QStringList{"&Text Properties", "Cu&t", "&Copy", "&Delete", "Lock Text", "&Help"}));
  Item("&Copy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "Breakout");
  Item("Lock Text")->trigger();
  EXPECT_TRUE(item->Locked);
  RightClick(AnchorOf(item));
  EXPECT_TRUE(Captions().contains("Unlock Text"));
  // Properties: the dialog shows the item and gives the new text back.
  OnNextModal([](QDialog* d) {
    EXPECT_EQ(d->objectName(), "frmTextToolProperties");
    auto* text = d->findChild<QLineEdit*>("edtText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Breakout");
    text->setText("Breakout confirmed");
    Click(d, "btnOK");
  });
  Item("&Text Properties")->trigger();
  EXPECT_EQ(item->Text, "Breakout confirmed");
  // Cut: on the clipboard and off the chart.
  RightClick(AnchorOf(item));
  Item("Cu&t")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "Breakout confirmed");
  EXPECT_EQ(Chart().TextItemCount(), 0);
}

TEST_F(ObjectMenus, CrosshairPropertiesFromTheChartMenu) {
  RightClick(QPoint(250, 150));
  OnNextModal([](QDialog* d) {
    EXPECT_EQ(d->objectName(), "frmConfigureCrosshair");
    auto* vertical = d->findChild<QCheckBox*>("chkDisplayVertical");
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vertical->isChecked());
    vertical->setChecked(false);
    Click(d, "btnOK");
  });
  Chart().SetModified(false);
  Item("Crosshair &Properties")->trigger();
  EXPECT_FALSE(Chart().Crosshair().VerticalLineVisible);
  EXPECT_TRUE(Chart().Crosshair().HorizontalLineVisible);
  EXPECT_TRUE(Chart().Modified());
}

TEST_F(ObjectMenus, DoubleClickOpensThePropertiesOfWhatIsUnderTheMouse) {
  TMIVOTextItem* item = AddText("Gap");
  struct TCase {
    const char* Name;
    QPoint At;
    const char* Dialog;
  };
  const TCase cases[] = {
      {"right price axis", OnRightAxis(), "frmPriceAxisProperties"},
      {"bottom date axis", OnBottomAxis(), "frmDateAxisProperties"},
      {"selected text item", AnchorOf(item), "frmTextToolProperties"},
      {"the chart", QPoint(100, 250), "frmChartProperties"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    item->Selected = std::string(c.Name) == "selected text item";
    QString shown;
    OnNextModal([&](QDialog* d) {
      shown = d->objectName();
      d->reject();
    });
    QTest::mouseDClick(control, Qt::LeftButton, {}, c.At);
    EXPECT_EQ(shown, c.Dialog);
  }
}

TEST_F(ObjectMenus, CopyGivesThePictureOrTheSelectedSeriesValues) {
  QApplication::clipboard()->clear();
  control->setFocus();
  QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
  const QImage picture = QApplication::clipboard()->image();
  ASSERT_FALSE(picture.isNull());
  // The chart framed, with its copyright line below.
  EXPECT_EQ(picture.width(), control->width());
  EXPECT_GT(picture.height(), control->height());
  EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(Qt::black));

  base->Selected = true;
  QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
  const QString text = QApplication::clipboard()->text();
  EXPECT_EQ(text.toStdString(), base->ValuesAsText());
  EXPECT_TRUE(text.contains("10")) << text.left(200).toStdString();

  // The menu's Copy does the same as the keys.
  base->Selected = false;
  QApplication::clipboard()->clear();
  RightClick(QPoint(250, 150));
  Item("&Copy")->trigger();
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

TEST_F(ObjectMenus, SaveAsGifWritesAPictureThatReadsBack) {
  TempDir dir;
  const std::string file = (dir / "chart.gif").string();
  FileDialogRecorder files;
  files.Answer({file});
  RightClick(QPoint(250, 150));
  Item("Save as &GIF")->trigger();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Save Chart to a GIF File");
  ASSERT_TRUE(std::filesystem::exists(file));
  QImageReader reader(QString::fromStdString(file));
  EXPECT_EQ(reader.format(), "gif");
  const QImage back = reader.read();
  ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(back.width(), control->width());
  EXPECT_GT(back.height(), control->height());
  // Cancelled: nothing written.
  std::filesystem::remove(file);
  RightClick(QPoint(250, 150));
  Item("Save as &GIF")->trigger();
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A data bar that keeps what it was told.
struct TRecordingDatabar : IChartDatabar {
  void SetSymbol(const std::string& s) override { Symbol = s; }
  void SetDataDate(TDateTime d) override { Date = d; }
  void SetOpen(double) override {}
  void SetHigh(double) override {}
  void SetLow(double) override {}
  void SetLast(double v) override { Last = v; }
  void SetVolume(std::int64_t) override {}
  void SetOpenInterest(std::int32_t) override {}
  void SetPreviousClose(double v) override { PreviousClose = v; }
  void Clear(bool AlsoSymbol) override {
    ++Clears;
    if (AlsoSymbol) Symbol.clear();
  }
  bool ShowsLastValues() const override { return false; }
  bool ShowsPreviousClose() const override { return true; }
  TDateTime PreviousCloseReferenceDay() const override { return std::floor(Date); }
  std::string Symbol;
  TDateTime Date = 0;
  double Last = 0, PreviousClose = 0;
  int Clears = 0;
};

TEST_F(ObjectMenus, DataWindowAndDataBarFollowAScroll) {
  TRecordingDatabar bar;
  std::vector<std::string> lines;
  Chart().HasDataWindows = true;
  Chart().Databar = &bar;
  Chart().OnOutputDataValues = [&](TCharter*, const std::vector<std::string>& l) { lines = l; };
  QScrollBar* scroll = control->ScrollBar();
  ASSERT_TRUE(scroll->isVisible());
  scroll->setValue(scroll->value() - 30);
  const TDateTime right = Chart().RightDate();
  ASSERT_LT(right, data->GetLastDate());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Date:\t" + FormatDateTime("ddddd", right));
  const int record = Chart().IndexOfDate(right);
  EXPECT_EQ(lines[5], "Close:\t" + FormatFloat("0.000#", 10 + record));
  EXPECT_EQ(bar.Symbol, "BHP");
  EXPECT_EQ(bar.Date, right);
  EXPECT_EQ(bar.Last, 10 + record);
  EXPECT_EQ(bar.PreviousClose, 10 + record - 1);
  // The mouse over another bar shows that bar.
  QTest::mouseMove(control, QPoint(100, 150));
  const TDateTime under = Chart().XToDate(100);
  EXPECT_EQ(lines[0], "Date:\t" + FormatDateTime("ddddd", under));
  EXPECT_EQ(bar.Date, under);
  Chart().Databar = nullptr;
}

}  // namespace
}  // namespace mivo
