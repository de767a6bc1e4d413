// Charts printed to PDF and to the recording printer, the print preview, the
// printing status and the chart pictures (clipboard bitmap, GIF read back by
// netpbm's giftopnm), under the offscreen platform.
#include <gtest/gtest.h>

#include <regex>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart/forms/ChartPrintQt.h"
#include "chart/forms/PrintPreview.h"
#include "chart/forms/PrintingStatus.h"
#include "chart/forms/WMFPrinter.h"
#include "base/Dialogs.h"
#include "tests/chart/PaintTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/chart/PrintSupport.h"
#include "tests/support/FileDialogRecorder.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

std::unique_ptr<TSeriesData> Walk(int Count) {
  std::vector<TBar> bars;
  double c = 30;
  for (int i = 0; i < Count; ++i) {
    const double o = c;
    c = std::max(5.0, o + ((i * 7919) % 13 - 6) * 0.25);
    bars.push_back({o, std::max(o, c) + 0.4, std::min(o, c) - 0.4, c});
  }
  return MakeBars(EncodeDate(2023, 1, 2), bars);
}

std::string Shell(const std::string& Command) {
  std::string out;
  if (FILE* p = popen(Command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Dark pixels in a row band of an image.
int DarkPixels(const QImage& image, int top, int bottom) {
  int n = 0;
  for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
    for (int x = 1; x < image.width() - 1; ++x) n += qGray(image.pixel(x, y)) < 100;
  return n;
}

class PrintForms : public ::testing::Test {
protected:
  void SetUp() override {
    InstallChartTextMeasure();
    if (ChartSeriesTypes().IndexOf("CandleStick") < 0)
      ChartSeriesTypes().Add("CandleStick", MakeSeriesAgent<TCandleSeries>());
    chart.SetChartBuffer(&buffer);
    data = Walk(160);
    series = MakeChart<TCandleSeries>(chart, data.get(), 640, 400, 2);
    chart.CopyrightString = "Copyright (c) Mivo Desk";
    chart.URLString = "www.mivo.example";
    chart.CopyrightPrintString = "Printed by Mivo Desk";
    previousHandler = SetDialogHandler([this](const TDialogRequest& r) {
      Asked.push_back(r.text);
      return TDialogAnswer{Answer, ""};
    });
  }
  void TearDown() override {
    SetDialogHandler(previousHandler);
    chart.SetChartBuffer(nullptr);
  }
  TempDir dir;
  TPrinterInstall printers{dir.Path()};
  TChartImageBuffer buffer;
  std::unique_ptr<TSeriesData> data;
  TCandleSeries* series = nullptr;
  TCharter chart;
  TDialogHandler previousHandler;
  std::vector<std::string> Asked;
  int Answer = mrOk;
};

TEST_F(PrintForms, OnePagePrintAsPdfPicture) {
  const fs::path pdf = dir / "chart.pdf";
  platform::ExtPrinter()->SetOrientation(platform::poLandscape);
  platform::ExtPrinter()->SetOutputFileName(pdf.string());
  TExtPrinterChartTarget target;
  PrintToPrinter(chart, target, false);
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path png = dir / "page";
  Shell("pdftoppm -png -r 60 -singlefile '" + pdf.string() + "' '" + png.string() + "'");
  QImage page(QString::fromStdString(png.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height()) << "landscape";
  // White paper with the chart drawn over the page and the copyright line
  // at its foot (the bottom twentieth holds text, not bars).
  EXPECT_EQ(page.pixelColor(page.width() - 2, page.height() - 2), QColor(Qt::white));
  EXPECT_GT(DarkPixels(page, 0, page.height()), 2000);
  EXPECT_GT(DarkPixels(page, page.height() * 19 / 20, page.height() - 3), 30);
  test::KeepPicture(png.string() + ".png", "chart-print-onepage.png");
}

TEST_F(PrintForms, PrintDialogRefusedWhilePrinting) {
  chart.Printing = true;
  ExecutePrintDialog(chart);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0], "Chart is currently being printed. Please wait until it is finished before trying again.");
  chart.Printing = false;
}

TEST_F(PrintForms, RecordingPrinterKeepsPagesInDevicePixels) {
  platform::TExtPrinter* real = platform::ExtPrinter();
  real->SetOrientation(platform::poLandscape);
  TWMFPrinter recorder;
  recorder.SetOrientation(real->GetOrientation());
  recorder.RealPrinter = real;
  platform::SetExtPrinter(&recorder);
  TExtPrinterChartTarget target;
  PrintToPrinter(chart, target, false);
  PrintToPrinter(chart, target, false);  // begin document frees the old pages
  // A document of two pages.
  recorder.BeginDoc();
  recorder.GetCanvas().Rectangle(10, 10, 100, 100);
  recorder.NewPage();
  recorder.GetCanvas().Rectangle(20, 20, 200, 200);
  recorder.EndDoc();
  platform::SetExtPrinter(real);
  ASSERT_EQ(recorder.Pages().size(), 2u);
  EXPECT_FALSE(recorder.Recording());
  const TMetafilePage& page = *recorder.Pages()[0];
  EXPECT_EQ(page.PageWidth(), real->GetPageWidth());
  EXPECT_EQ(page.PageHeight(), real->GetPageHeight());
  EXPECT_EQ(page.logicalDpiX(), real->PixelsPerInch());
  EXPECT_GT(page.PageWidth(), page.PageHeight());

  // One print recorded alone: a page that looks as printed.
  platform::SetExtPrinter(&recorder);
  PrintToPrinter(chart, target, false);
  platform::SetExtPrinter(real);
  ASSERT_EQ(recorder.Pages().size(), 1u);
  QImage played(recorder.Pages()[0]->PageWidth() / 4, recorder.Pages()[0]->PageHeight() / 4, QImage::Format_RGB32);
  played.fill(Qt::white);
  {
    QPainter p(&played);
    p.scale(0.25, 0.25);
    p.drawPicture(0, 0, *recorder.Pages()[0]);
  }
  EXPECT_GT(DarkPixels(played, 0, played.height()), 500);
}

TEST_F(PrintForms, RecordingSwapsThePrinterAndPutsItBack) {
  platform::TExtPrinter* real = platform::ExtPrinter();
  TWMFPrinter recorder;
  RecordPrintout(recorder, [&] {
    EXPECT_EQ(platform::ExtPrinter(), &recorder);
    TExtPrinterChartTarget target;
    PrintToPrinter(chart, target, false);
  });
  EXPECT_EQ(platform::ExtPrinter(), real);
  ASSERT_EQ(recorder.Pages().size(), 1u);
  EXPECT_EQ(recorder.GetOrientation(), platform::poLandscape);
  EXPECT_EQ(recorder.Pages()[0]->PageWidth(), real->GetPageWidth());
  // The recorded page in the preview, as a picture.
  {
    TfrmPrintPreview preview;
    preview.resize(900, 700);
    preview.SetPages(&recorder.Pages());
    preview.show();
    preview.WholePage();
    QApplication::processEvents();
    const QImage shot = preview.grab().toImage();
    EXPECT_GT(DarkPixels(shot, 60, shot.height() - 20), 500);
    {
      test::TempDir kept;
      if (shot.save(QString::fromStdString((kept / "preview.png").string())))
        test::KeepPicture(kept / "preview.png", "chart-print-preview.png");
    }
    // The page's foot (its copyright line) is shown too.
    auto* img = preview.findChild<QWidget*>("imgPreview");
    const QImage page = img->grab().toImage();
    EXPECT_GT(DarkPixels(page, page.height() * 97 / 100, page.height() - 2), 20);
  }
  EXPECT_THROW(RecordPrintout(recorder, [] { throw Exception("renderer failed"); }), Exception);
  EXPECT_EQ(platform::ExtPrinter(), real);
}

TEST_F(PrintForms, PreviewPagesAndZoom) {
  platform::TExtPrinter* real = platform::ExtPrinter();
  TWMFPrinter recorder;
  recorder.RealPrinter = real;
  recorder.BeginDoc();
  for (int i = 0; i < 2; ++i) {
    recorder.GetCanvas().Rectangle(100, 100, 900, 600);
    recorder.NewPage();
  }
  recorder.GetCanvas().Rectangle(100, 100, 900, 600);
  recorder.EndDoc();
  ASSERT_EQ(recorder.Pages().size(), 3u);

  TfrmPrintPreview preview;
  preview.resize(900, 700);
  preview.show();
  auto* cur = preview.findChild<QLabel*>("lblCurPage");
  auto* count = preview.findChild<QLabel*>("lblPageCount");
  auto* first = preview.findChild<QToolButton*>("btnFirstPage");
  auto* prev = preview.findChild<QToolButton*>("btnPreviousPage");
  auto* next = preview.findChild<QToolButton*>("btnNextPage");
  auto* last = preview.findChild<QToolButton*>("btnLastPage");
  auto* zoomIn = preview.findChild<QToolButton*>("btnZoomIn");
  auto* zoomOut = preview.findChild<QToolButton*>("btnZoomOut");
  ASSERT_TRUE(cur && count && first && prev && next && last && zoomIn && zoomOut);
  EXPECT_EQ(cur->text(), "N/A");
  EXPECT_FALSE(next->isEnabled());

  preview.SetPages(&recorder.Pages());
  EXPECT_EQ(count->text(), "3");
  EXPECT_EQ(cur->text(), "1");
  EXPECT_FALSE(first->isEnabled());
  EXPECT_FALSE(prev->isEnabled());
  EXPECT_TRUE(next->isEnabled());
  prev->click();  // on page 1: nothing
  EXPECT_EQ(preview.CurrentPage(), 0);
  last->click();
  EXPECT_EQ(cur->text(), "3");
  EXPECT_FALSE(next->isEnabled());
  EXPECT_FALSE(last->isEnabled());
  next->setEnabled(true);
  next->click();  // on the last page: nothing
  EXPECT_EQ(preview.CurrentPage(), 2);
  prev->click();
  EXPECT_EQ(cur->text(), "2");
  EXPECT_TRUE(first->isEnabled() && next->isEnabled());

  preview.SetZoom(395);
  zoomIn->click();
  EXPECT_EQ(preview.Zoom(), 400);
  EXPECT_FALSE(zoomIn->isEnabled());
  zoomIn->setEnabled(true);
  zoomIn->click();
  EXPECT_EQ(preview.Zoom(), 400) << "limited to 400";
  preview.SetZoom(15);
  zoomOut->click();
  EXPECT_EQ(preview.Zoom(), 10);
  EXPECT_FALSE(zoomOut->isEnabled());
  EXPECT_TRUE(zoomIn->isEnabled());

  // The paper at zoom 100: picture size / 5 plus the margins, shadows beside it.
  preview.SetZoom(100);
  auto* paper = preview.findChild<QFrame*>("pnPaper");
  auto* shadowR = preview.findChild<QFrame*>("shShadowR");
  const TMetafilePage& page = *recorder.Pages()[1];
  EXPECT_EQ(paper->width(), page.PageWidth() * 100 / 500 + 16);
  EXPECT_EQ(paper->height(), page.PageHeight() * 100 / 500 + 16);
  EXPECT_EQ(shadowR->geometry(), QRect(paper->x() + paper->width(), paper->y() + 8, 8, paper->height()));

  // Whole page fits the paper into the scroll box.
  preview.WholePage();
  auto* box = preview.findChild<QScrollArea*>("scBackgnd");
  EXPECT_LE(paper->height(), box->viewport()->height());
  EXPECT_LE(paper->width(), box->viewport()->width());
  preview.close();
}

TEST_F(PrintForms, OnePagePreviewAndAnEmptyOne) {
  TWMFPrinter recorder;
  recorder.BeginDoc();
  recorder.GetCanvas().Rectangle(1, 1, 50, 50);
  recorder.EndDoc();
  TfrmPrintPreview preview;
  preview.SetPages(&recorder.Pages());
  EXPECT_EQ(preview.findChild<QLabel*>("lblCurPage")->text(), "1");
  EXPECT_EQ(preview.findChild<QLabel*>("lblPageCount")->text(), "1");
  for (const char* name : {"btnFirstPage", "btnPreviousPage", "btnNextPage", "btnLastPage"})
    EXPECT_FALSE(preview.findChild<QToolButton*>(name)->isEnabled()) << name;
  TfrmPrintPreview empty;
  const TMetafilePages none;
  empty.SetPages(&none);
  empty.ZoomStep(1);
  empty.WholePage();
  EXPECT_EQ(empty.CurrentPage(), -1);
  EXPECT_FALSE(empty.findChild<QToolButton*>("btnNextPage")->isEnabled());
}

TEST(FitRectangle, KeepsProportionsAndCentres) {
  struct {
    TRect Area, Rect;
    bool Centre;
    TRect Want;
  } cases[] = {
      // A square into a wide area: full height, centred across.
      {{0, 0, 199, 99}, {0, 0, 9, 9}, true, {50, 0, 149, 99}},
      {{0, 0, 199, 99}, {0, 0, 9, 9}, false, {0, 0, 99, 99}},
      // A wide rectangle into a square: full width, centred down.
      {{0, 0, 99, 99}, {0, 0, 39, 19}, true, {0, 25, 99, 74}},
      // The area's corner is added always.
      {{10, 20, 109, 119}, {0, 0, 39, 19}, false, {10, 20, 109, 69}},
  };
  for (const auto& c : cases) {
    TRect r;
    FitRectangle(c.Area, c.Rect, c.Centre, r);
    EXPECT_EQ(r.Left, c.Want.Left);
    EXPECT_EQ(r.Top, c.Want.Top);
    EXPECT_EQ(r.Right, c.Want.Right);
    EXPECT_EQ(r.Bottom, c.Want.Bottom);
  }
}

TEST_F(PrintForms, PrintingStatusStopsALongPrint) {
  TfrmPrintingStatus status;
  Answer = mrYes;
  int printed = 0;
  status.OnPrint = [&](bool& Cancelled) {
    for (int page = 1; page <= 10000 && !Cancelled; ++page) {
      status.lblStatus->setText(QString("Page %1 of 10000").arg(page));
      ++printed;
      if (page == 3) QTimer::singleShot(0, status.btnCancel, &QPushButton::click);
      QApplication::processEvents();
    }
  };
  EXPECT_EQ(status.windowTitle(), "Printing");
  status.Execute();
  EXPECT_TRUE(status.Cancelled);
  EXPECT_LT(printed, 100);
  ASSERT_FALSE(Asked.empty());
  EXPECT_EQ(Asked[0], "Are you sure you wish to Stop Printing?");
  EXPECT_FALSE(status.isVisible());

  // A failing print procedure shows "Close" and its failure passes on.
  TfrmPrintingStatus failing;
  failing.OnPrint = [](bool&) { throw Exception("paper jam"); };
  EXPECT_THROW(failing.Execute(), Exception);
  EXPECT_EQ(failing.btnCancel->text(), "Close");
}

TEST_F(PrintForms, PicturesCarryOneCopyrightLine) {
  chart.RenderBuffer();
  const QImage screen = buffer.Snapshot();
  const QImage bitmap = GetChartBitmap(chart);
  EXPECT_EQ(bitmap.size(), screen.size());
  EXPECT_EQ(qGray(bitmap.pixel(0, 0)), 0) << "black frame";

  // Without its own copyright line the picture grows by one line, drawn below the chart.
  CopyChartToClipboard(chart);
  const QImage clip = QApplication::clipboard()->image();
  ASSERT_FALSE(clip.isNull());
  const int line = clip.height() - screen.height();
  EXPECT_GT(line, 5);
  EXPECT_LT(line, 40);
  EXPECT_GT(DarkPixels(clip, screen.height(), clip.height() - 1), 20) << "the copyright line";

  // A chart that already shows the line gets no second one.
  chart.SetIncludeCopyright(true);
  chart.RenderBuffer();
  const QImage withLine = buffer.Snapshot();
  CopyChartToClipboard(chart);
  EXPECT_EQ(QApplication::clipboard()->image().height(), withLine.height());

  // The GIF is the clipboard picture; an independent reader gives its size.
  chart.SetIncludeCopyright(false);
  chart.RenderBuffer();
  const fs::path gif = dir / "chart.gif";
  SaveToGIFFile(chart, gif.string());
  const std::string header = Shell("giftopnm '" + gif.string() + "' 2>&1 | head -c 20");
  std::istringstream in(header);
  std::string magic;
  int w = 0, h = 0;
  in >> magic >> w >> h;
  EXPECT_EQ(magic, "P6") << header;
  EXPECT_EQ(w, clip.width());
  EXPECT_EQ(h, clip.height());
  const QImage read(QString::fromStdString(gif.string()));
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.size(), clip.size());
  EXPECT_EQ(DarkPixels(read, screen.height(), read.height() - 1) > 20, true);
  EXPECT_EQ(GetChartGIF(chart).size(), fs::file_size(gif));
}

// One column of pages (160 bars at 32 an inch) over two rows of prices.
TMultiplePagePrintRecord TwoRowWallChart(const TSeriesData& data) {
  TMultiplePagePrintRecord rec;
  rec.StartDate = data.GetFirstDate();
  rec.EndDate = data.GetLastDate();
  rec.BarsPerUnit = 32;
  rec.TopValue = 33;
  rec.BottomValue = 20;
  rec.PointsPerUnit = 1;
  rec.MajorLabelInterval = 20;
  rec.MinorLabelInterval = 5;
  rec.MajorPriceUnit = 1;
  rec.MinorPriceUnit = 0.25;
  rec.BlackAndWhite = true;
  rec.GridStyle = 1;
  return rec;
}

TEST_F(PrintForms, WallChartPagesRecorded) {
  TMultiplePagePrintRecord rec = TwoRowWallChart(*data);
  TWMFPrinter recorder;
  int columns = 0, rows = 0;
  QImage last;
  RecordPrintout(recorder, [&] {
    TExtPrinterChartTarget target;
    PrintMultiplePagesEx(chart, target, rec, false, columns, rows, false);
  });
  // Every page is a job of its own; the recorder keeps them all in one document.
  ASSERT_EQ(recorder.Pages().size(), 2u);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(rows, 2);
  const TMetafilePage& page = *recorder.Pages()[1];
  last = QImage(page.PageWidth() / 4, page.PageHeight() / 4, QImage::Format_RGB32);
  last.fill(Qt::white);
  {
    QPainter p(&last);
    p.scale(0.25, 0.25);
    p.drawPicture(0, 0, page);
  }
  EXPECT_GT(DarkPixels(last, 0, last.height()), 1000);
  test::TempDir kept;
  if (last.save(QString::fromStdString((kept / "wall.png").string())))
    test::KeepPicture(kept / "wall.png", "chart-wall-chart-last-page.png");
}

TEST_F(PrintForms, WallChartToAPdfFileKeepsEveryPage) {
  const fs::path pdf = dir / "wall.pdf";
  platform::ExtPrinter()->SetOutputFileName(pdf.string());
  TMultiplePagePrintRecord rec = TwoRowWallChart(*data);
  int columns = 0, rows = 0;
  {
    TExtPrinterChartTarget target;
    PrintMultiplePagesEx(chart, target, rec, false, columns, rows, false);
  }
  ASSERT_EQ(columns * rows, 2);
  const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+2\\n"))) << info;
  EXPECT_FALSE(platform::ExtPrinter()->Printing());
}

TEST_F(PrintForms, SaveAsGifAsksForTheFile) {
  chart.RenderBuffer();
  FileDialogRecorder files;
  files.Cancel();
  EXPECT_FALSE(SaveAsGIFCommand(chart));
  const fs::path gif = dir / "saved.gif";
  files.Answer({gif.string()});
  EXPECT_TRUE(SaveAsGIFCommand(chart));
  ASSERT_EQ(files.shown.size(), 2u);
  EXPECT_EQ(files.shown[1].caption, "Save Chart to a GIF File");
  EXPECT_EQ(files.shown[1].defaultExt, "gif");
  EXPECT_EQ(files.shown[1].filter, "GIF Files (*.gif)|*.gif");
  EXPECT_TRUE(files.shown[1].overwritePrompt);
  EXPECT_EQ(QImage(QString::fromStdString(gif.string())).format() != QImage::Format_Invalid, true);
  // An unwritable target is an error, not a silent success.
  EXPECT_THROW(SaveToGIFFile(chart, (dir / "missing" / "x.gif").string()), Exception);
}

TEST_F(PrintForms, PreviewCallsItsOwnerBack) {
  TfrmPrintPreview preview;
  int setups = 0, prints = 0;
  preview.OnPageSetup = [&](TfrmPrintPreview* p) { setups += p == &preview; };
  preview.OnPrint = [&](TfrmPrintPreview* p) { prints += p == &preview; };
  preview.findChild<QToolButton*>("btnPageSetup")->click();
  preview.findChild<QToolButton*>("btnPrint")->click();
  preview.findChild<QToolButton*>("btnPrint")->click();
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(prints, 2);
  preview.show();
  preview.findChild<QToolButton*>("btnClose")->click();
  EXPECT_FALSE(preview.isVisible());
  EXPECT_EQ(preview.windowTitle(), "Print Preview");
}

}  // namespace
}  // namespace mivo::test
