// Printing and previewing from the chart windows over securities written
// through the MIVO Int plug-in: the split screen on one page (a recording
// target checks every chart's place and the footer), the busy message, a
// failing print, previews through the recording printer, and the floating
// indicator and drawing-tools palettes.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "chart/ChartPrinting.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chart/forms/PrintPreview.h"
#include "chart/forms/WMFPrinter.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/IndicatorChoiceDialogs.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "chartwindows/forms/SplitScreenPrinting.h"
#include "base/DateTime.h"
#include "core/RemoteData.h"
#include "drawingtools/MIVODrawingTool.h"
#include "indicators/IndicatorRegistration.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "shell/SecurityServices.h"
#include "shell/forms/MainForm.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "tests/chart/PaintTestSupport.h"
#include "tests/chart/PrintSupport.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/support/FileDialogRecorder.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

int Even(double v) { return static_cast<int>(std::nearbyint(v)); }

class QuietRouter : public TRemoteData {
public:
  bool ShowExchangeStatus(const std::string&) override { return false; }
  bool RequestDataOnDemand(const TSymbolRec&, bool& requested, std::uint8_t) override {
    requested = false;
    return false;
  }
  bool RequestData(const TSymbolRec&, IObserver*, TDateTime, std::int32_t, std::uint8_t) override { return true; }
};

// A page of 2200 by 1700 device pixels that records one document at a time.
class TPageTarget : public TRecordingPrintTarget {
public:
  TPageTarget() : TRecordingPrintTarget(200, 2200, 1700) {}
};

// A machine without printers: the system lists none and names no default.
class Recorder : public IObserver {
public:
  void Update(std::int32_t Kind, const std::string&) override { Kinds.push_back(Kind); }
  std::vector<std::int32_t> Kinds;
};

class SplitScreenPrintingTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    InstallChartTextMeasure();
    RegisterChartSeries();
    SetRemoteDataFactory([] { return std::unique_ptr<TRemoteData>(std::make_unique<QuietRouter>()); });
    RemoteData();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    int base = 10;
    for (const char* symbol : {"BHP", "RIO", "CBA", "WBC"}) {
      std::map<int, double> closes;
      for (TDateTime d = EncodeDate(2024, 1, 1); d <= EncodeDate(2024, 4, 26); d += 1)
        if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7)
          closes[static_cast<int>(d)] = base + static_cast<int>(d) % 7 + (static_cast<int>(d) % 23) * 0.2;
      WriteSecurity(Location("Default"), symbol, closes);
      base += 12;
    }
    printers = std::make_unique<TPrinterInstall>(dir.Path());
  }
  void TearDown() override {
    platform::SetPrintDialogHandler(nullptr);
    windows.clear();
    frame.reset();
    printers.reset();
    PriceDataFixture::TearDown();
  }
  TVKTSecurity* Security(const std::string& symbol) { return TSecurityServices::FindSecurity(Rec(symbol), 2, 2); }
  // A 2x2 split screen of the four securities.
  TfrmFrames& FourCharts() {
    windows.push_back(std::make_unique<TfrmFrames>(nullptr));
    TfrmFrames& w = *windows.back();
    w.resize(1000, 700);
    w.show();
    w.ApplyLayout(CreateStandardSplitLayout(0));
    QApplication::processEvents();
    int n = 1;
    for (const char* symbol : {"BHP", "RIO", "CBA", "WBC"}) w.LoadSecurityIntoPanel(n++, Security(symbol));
    for (int i = 1; i <= 4; ++i) {
      w.ChartIn(i)->Chart().CopyrightString = "Copyright (c) Mivo Desk";
      w.ChartIn(i)->Chart().URLString = "www.mivo.example";
      w.ChartIn(i)->Chart().CopyrightPrintString = "Printed by Mivo Desk";
    }
    QApplication::processEvents();
    return w;
  }
  // Runs Body on the modal preview once it shows, then closes it.
  static void OnPreview(std::function<void(TfrmPrintPreview&)> Body) {
    QTimer::singleShot(0, [Body] {
      auto* preview = dynamic_cast<TfrmPrintPreview*>(QApplication::activeModalWidget());
      ASSERT_NE(preview, nullptr) << "no preview open";
      Body(*preview);
      preview->close();
    });
  }
  static QString PageCount(TfrmPrintPreview& p) { return p.findChild<QLabel*>("lblPageCount")->text(); }
  static TPreviewImage* Image(TfrmPrintPreview& p) {
    return dynamic_cast<TPreviewImage*>(p.findChild<QWidget*>("imgPreview"));
  }
  static int DarkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  }

  // Palettes keep their places in the main frame's folder: the test's own.
  void MainFrame() { frame = std::make_unique<TfrmMain>(dir.Path().string() + "/"); }

  std::unique_ptr<TPrinterInstall> printers;
  std::unique_ptr<TfrmMain> frame;
  std::vector<std::unique_ptr<TfrmFrames>> windows;
};

TEST_F(SplitScreenPrintingTest, EveryChartTakesItsPlaceOnThePageAndTheFooterEndsIt) {
  TfrmFrames& w = FourCharts();
  QWidget* main = w.findChild<QWidget*>("pnlFrameLayoutMain");
  ASSERT_NE(main, nullptr);
  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "print");
    TPageTarget target;
    w.PrintSplitScreen(preview, &target);
    EXPECT_EQ(target.Docs, 1);
    EXPECT_FALSE(target.InDoc);
    EXPECT_FALSE(w.SplitScreenPrinting());
    EXPECT_EQ(target.Title, "MivoDesk Split Screen");

    const double SX = (2200.0 - 10) / main->width(), SY = (1700.0 - 120) / main->height(), R = SX / SY;
    // Each chart's paper border: its left X and top Y*SY/SX at scale SX, so
    // (X*SX, Y*SY) on paper, SX*width-15*SX*R wide and SY*height-3*SY*R high.
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE(n);
      TChartControl* c = w.ChartIn(n);
      const QPoint at = c->mapTo(main, QPoint(0, 0));
      int X = at.x() - 6, Y = at.y() - 6;
      X -= X != 0 ? 2 : 0;
      Y -= Y != 0 ? 2 : 0;
      const int left = Even(X), top = Even(Y * SY / SX);
      const int width = Even(SX * c->Chart().Width() - SX * R * 15);
      const int height = Even(SY * c->Chart().Height() - SY * R * 3);
      const int ox = Even(left * SX), oy = Even(top * SX);
      const TRect border{ox + Even(SX - 1), oy, ox + width, oy + height};
      bool found = false;
      for (const auto& b : target.Page.Boxes)
        found = found || (b.R.Left == border.Left && b.R.Top == border.Top && b.R.Right == border.Right &&
                          b.R.Bottom == border.Bottom && !b.Filled);
      EXPECT_TRUE(found) << "no border at " << border.Left << "," << border.Top << " - " << border.Right << ","
                         << border.Bottom;
      EXPECT_FALSE(c->Chart().Printing);
    }

    // The footer: at G = 3*SX from the left, H = "A"'s 13 + 6 + 2*SX above
    // the page's end plus G, the address right-aligned G before the edge.
    const int G = Even(3 * SX), H = Even(13 + 6 + 2 * SX), top = 1700 + G - H;
    const auto& texts = target.Page.Texts;
    auto footer = std::find_if(texts.begin(), texts.end(), [](const auto& t) {
      return t.Text.rfind("Split Screen Printed by ", 0) == 0;
    });
    ASSERT_NE(footer, texts.end());
    EXPECT_TRUE(std::regex_match(footer->Text,
                                 std::regex("Split Screen Printed by MivoDesk on \\w+, \\d{1,2} \\w+ \\d{4} at "
                                            "\\d{1,2}:\\d\\d (am|pm)")))
        << footer->Text;
    EXPECT_EQ(footer->X, G);
    EXPECT_EQ(footer->Y, top);
    const int size = w.ChartIn(4)->Chart().CopyrightFont().Size;
    EXPECT_EQ(footer->Font.Size, preview ? Even(size * SX) : size);
    ASSERT_FALSE(texts.empty());
    const auto& url = texts.back();
    EXPECT_EQ(url.Text, "www.mivo.example");
    EXPECT_EQ(url.X, 2200 - G - 6 * 16);
    EXPECT_EQ(url.Y, top);
  }
}

TEST_F(SplitScreenPrintingTest, BothSplitScreenCommandsWaitForARunningPrint) {
  TfrmFrames& w = FourCharts();
  TPageTarget target;
  std::vector<std::string> seen;
  target.OnBegin = [&] {
    EXPECT_TRUE(w.SplitScreenPrinting());
    messages.clear();
    w.PrintSplitScreenCommand();
    w.PreviewSplitScreen();
    w.PrintSplitScreenFromPreview();
    seen = messages;
  };
  w.PrintSplitScreen(false, &target);
  EXPECT_EQ(target.Docs, 1);
  EXPECT_EQ(seen, std::vector<std::string>(3, kSplitScreenBeingPrinted));
}

TEST_F(SplitScreenPrintingTest, AFailingPrintEndsItsDocument) {
  TfrmFrames& w = FourCharts();
  TPageTarget target;
  target.FailOnCanvas = 2;  // the second chart's drawing
  EXPECT_THROW(w.PrintSplitScreen(false, &target), Exception);
  EXPECT_EQ(target.Docs, 1);
  EXPECT_FALSE(target.InDoc);
  EXPECT_FALSE(w.SplitScreenPrinting());
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(w.ChartIn(n)->Chart().Printing) << n;
  // The next print is not refused.
  TPageTarget again;
  messages.clear();
  w.PrintSplitScreen(false, &again);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(again.Docs, 1);
}

TEST_F(SplitScreenPrintingTest, PreviewsRecordPagesAndPutTheProgramPrinterBack) {
  TfrmFrames& w = FourCharts();
  w.SelectPanel(2);
  auto* chartWindow = new TfrmChart(nullptr);
  std::unique_ptr<TfrmChart> owned(chartWindow);
  chartWindow->resize(800, 500);
  chartWindow->show();
  chartWindow->SetSecurity(Security("CBA"));
  struct Case {
    const char* name;
    std::function<void()> command;
  } cases[] = {
      {"selected chart", [&] { w.PreviewSelectedChart(); }},
      {"chart's own event", [&] { w.ChartIn(3)->Chart().OnPrintPreview(&w.ChartIn(3)->Chart()); }},
      {"split screen", [&] { w.PreviewSplitScreen(); }},
      {"chart window", [&] { chartWindow->PreviewChart(); }},
  };
  platform::TExtPrinter* real = platform::ExtPrinter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    real->SetOrientation(platform::poPortrait);
    bool shown = false;
    OnPreview([&](TfrmPrintPreview& p) {
      shown = true;
      EXPECT_EQ(platform::ExtPrinter(), real);
      EXPECT_EQ(PageCount(p), "1");
      ASSERT_NE(Image(p), nullptr);
      // A landscape page of the real printer, with something drawn on it.
      EXPECT_EQ(Image(p)->PictureWidth(), real->GetPageWidth());
      EXPECT_GT(Image(p)->PictureWidth(), Image(p)->PictureHeight());
      EXPECT_GT(DarkPixels(Image(p)->grab().toImage()), 500);
    });
    c.command();
    EXPECT_TRUE(shown);
    EXPECT_EQ(platform::ExtPrinter(), real);
    EXPECT_EQ(real->GetOrientation(), platform::poLandscape);
  }
  EXPECT_EQ(w.GetSelectedChart(), &w.ChartIn(3)->Chart());
}

TEST_F(SplitScreenPrintingTest, PageSetupRecordsAgainAndPrintGoesToTheRealPrinter) {
  TfrmFrames& w = FourCharts();
  platform::SetPrintDialogHandler([](const platform::TPrintDialogRequest& r) {
    platform::TPrintDialogAnswer a = AcceptAsAsked(r);
    a.deviceMode.Orientation = platform::poPortrait;
    return a;
  });
  bool shown = false;
  OnPreview([&](TfrmPrintPreview& p) {
    shown = true;
    ASSERT_GT(Image(p)->PictureWidth(), Image(p)->PictureHeight());
    p.resize(1400, 1000);
    p.WholePage();
    QApplication::processEvents();
    const fs::path picture = dir.Path() / "split-screen-print-preview.png";
    p.grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "split-screen-print-preview.png");
    // Page setup to portrait: the page is recorded again, upright.
    p.findChild<QAbstractButton*>("btnPageSetup")->click();
    EXPECT_EQ(PageCount(p), "1");
    EXPECT_LT(Image(p)->PictureWidth(), Image(p)->PictureHeight());
    EXPECT_GT(DarkPixels(Image(p)->grab().toImage()), 500);
    // Print writes the split screen through the program printer.
    p.findChild<QAbstractButton*>("btnPrint")->click();
  });
  w.PreviewSplitScreen();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(fs::exists(dir.Path() / "Laser.pdf"));
  EXPECT_GT(fs::file_size(dir.Path() / "Laser.pdf"), 1000u);
  EXPECT_FALSE(w.SplitScreenPrinting());
}

std::string Shell(const std::string& Command) { return CommandOutput(Command); }

TEST_F(SplitScreenPrintingTest, PrintCommandsPrintOnePageOnTheProgramPrinter) {
  TfrmFrames& w = FourCharts();
  w.SelectPanel(4);
  TfrmChart chartWindow(nullptr);
  chartWindow.resize(800, 500);
  chartWindow.show();
  chartWindow.SetSecurity(Security("CBA"));
  int dialogs = 0;
  platform::SetPrintDialogHandler([&](const platform::TPrintDialogRequest& r) {
    ++dialogs;
    return AcceptAsAsked(r);
  });
  struct Case {
    const char* name;
    std::function<void()> command;
    int dialogs;
    std::string title;
  } cases[] = {
      {"Print Selected Chart", [&] { w.findChild<QAction*>("actPrintSelectedChart")->trigger(); }, 1,
       "MivoDesk Chart"},
      {"a chart's own Print", [&] { w.ChartIn(2)->Chart().OnPrint(&w.ChartIn(2)->Chart()); }, 1, "MivoDesk Chart"},
      {"Print Split Screen", [&] { w.findChild<QAction*>("actPrintSplitScreen")->trigger(); }, 0,
       "MivoDesk Split Screen"},
      {"the chart window", [&] { chartWindow.Chart().OnPrint(&chartWindow.Chart()); }, 1, "MivoDesk Chart"},
  };
  const fs::path pdf = dir.Path() / "Laser.pdf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(pdf);
    dialogs = 0;
    messages.clear();
    c.command();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(dialogs, c.dialogs);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +" + c.title + "\\n"))) << info;
  }
  EXPECT_EQ(w.GetSelectedChart(), &w.ChartIn(2)->Chart());
  EXPECT_FALSE(w.SplitScreenPrinting());
}

// The pages of a PDF file rendered back (pdftoppm), each as a picture.
std::vector<QImage> PdfPages(const fs::path& Pdf, const fs::path& Folder, const std::string& Name) {
  const fs::path prefix = Folder / Name;
  Shell("pdftoppm -r 40 -png '" + Pdf.string() + "' '" + prefix.string() + "'");
  std::vector<QImage> pages;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(Folder))
    if (e.path().filename().string().rfind(Name + "-", 0) == 0 && e.path().extension() == ".png")
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) pages.push_back(QImage(QString::fromStdString(f.string())));
  return pages;
}

TEST_F(SplitScreenPrintingTest, WithoutAPrinterChartsWallChartsAndSplitScreensGoToPdfFiles) {
  printers.reset();
  NoPrinterSession noPrinters;
  ASSERT_EQ(platform::ExtPrinter()->GetPrinters().size(), 1u);

  // The wizard's questions: print the pages, keep no print setup.
  SetDialogHandler([this](const TDialogRequest& r) {
    messages.push_back(r.text);
    TDialogAnswer a{mrOk, ""};
    if (r.text.rfind("Do you wish to save the current settings", 0) == 0) a.modalResult = mrNo;
    return a;
  });
  FileDialogRecorder files;
  TfrmFrames& w = FourCharts();
  TfrmChart chartWindow(nullptr);
  chartWindow.resize(800, 500);
  chartWindow.show();
  chartWindow.SetSecurity(Security("CBA"));
  QApplication::processEvents();
  TCharter& chart = chartWindow.Chart();

  // The chart's Print: the system's own dialog offers the PDF writer and a
  // file in the user's documents folder, not among the program's data.
  const fs::path documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  fs::create_directories(documents);
  const fs::path chartPdf = dir.Path() / "chart.pdf";
  QStringList offered;
  QString suggested;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no print dialog";
    if (auto* list = dialog->findChild<QComboBox*>("printers"))
      for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
    if (auto* name = dialog->findChild<QLineEdit*>("filename")) {
      suggested = name->text();
      name->setText(QString::fromStdString(chartPdf.string()));
    }
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) dialog->grab().save(QString(keep) + "/print-dialog.png");
    dialog->accept();
  });
  chart.OnPrint(&chart);
  EXPECT_TRUE(offered.join("|").contains("PDF")) << offered.join("|").toStdString();
  // The chart window's printout ends with its footer line.
  {
    const std::string text = PdfText(chartPdf);
    EXPECT_NE(text.find("Printed by " + GlobalProperties()->ProductTitle + " on "), std::string::npos) << text;
  }
  EXPECT_EQ(fs::path(suggested.toStdString()).parent_path(), documents) << suggested.toStdString();

  // The wall chart: the wizard through to Finish, then the file to write.
  const fs::path wallPdf = dir.Path() / "wall.pdf";
  files.Answer({wallPdf.string()});
  bool wizardShown = false;
  QTimer::singleShot(0, [&] {
    QWidget* wizard = QApplication::activeModalWidget();
    ASSERT_NE(wizard, nullptr);
    wizardShown = wizard->objectName() == "frmPrintChartOverMultiplePages";
    auto* next = wizard->findChild<QPushButton*>("btnNext");
    ASSERT_NE(next, nullptr);
    for (int i = 0; i < 9 && wizard->isVisible(); ++i) next->click();
  });
  chart.OnPrintWallChart(&chart);
  EXPECT_TRUE(wizardShown);

  // The split screen prints without a dialog: only the file is asked for.
  const fs::path splitPdf = dir.Path() / "split.pdf";
  files.Answer({splitPdf.string()});
  w.findChild<QAction*>("actPrintSplitScreen")->trigger();

  // And the preview's Print asks for its file too.
  const fs::path previewPdf = dir.Path() / "preview.pdf";
  files.Answer({previewPdf.string()});
  OnPreview([&](TfrmPrintPreview& p) {
    // At its own size the preview shows every command of its bar.
    for (const char* name : {"btnPrint", "btnClose", "btnPageSetup"}) {
      auto* b = p.findChild<QAbstractButton*>(name);
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->isVisible()) << name;
      EXPECT_LE(b->mapTo(&p, QPoint(b->width(), 0)).x(), p.width()) << name;
    }
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) p.grab().save(QString(keep) + "/chart-print-preview.png");
    p.findChild<QAbstractButton*>("btnPrint")->click();
  });
  chart.OnPrintPreview(&chart);
  // Paper names the symbol once.
  {
    TPageTarget target;
    PrintToPrinter(chart, target, false);
    bool named = false;
    for (const auto& t : target.Page.Texts) {
      EXPECT_EQ(t.Text.find("CBA - CBA"), std::string::npos) << t.Text;
      named = named || t.Text.rfind("CBA - ", 0) == 0;
    }
    EXPECT_TRUE(named);
  }

  for (const std::string& m : messages) EXPECT_EQ(m.find("Printer selected is not valid"), std::string::npos) << m;
  ASSERT_EQ(files.shown.size(), 3u);
  for (const auto& r : files.shown) {
    EXPECT_EQ(r.kind, platform::TFileDialogRequest::fdSave);
    EXPECT_EQ(r.initialDir, dir.Path().string());
    EXPECT_EQ(r.defaultExt, "pdf");
  }
  // The wall chart has the pages the wizard announced.
  int wallPages = 0;
  for (const std::string& m : messages) {
    std::smatch found;
    if (std::regex_search(m, found, std::regex("You have chosen to print (\\d+) page"))) wallPages = std::stoi(found[1]);
  }
  EXPECT_GT(wallPages, 0);
  struct Expect {
    fs::path pdf;
    int pages;
  } expects[] = {{chartPdf, 1}, {wallPdf, wallPages}, {splitPdf, 1}, {previewPdf, 1}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.pdf.filename().string());
    ASSERT_TRUE(fs::exists(e.pdf));
    const std::vector<QImage> pages = PdfPages(e.pdf, dir.Path(), e.pdf.stem().string());
    EXPECT_EQ(static_cast<int>(pages.size()), e.pages);
    const std::string info = Shell("pdfinfo '" + e.pdf.string() + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +" + std::to_string(pages.size()) + "\\n"))) << info;
    for (const QImage& page : pages) EXPECT_GT(DarkPixels(page), 200);
  }
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) {
    for (const char* name : {"chart", "split", "wall"})
      Shell(std::string("pdftoppm -r 80 -png -f 1 -l 1 '") + (dir.Path() / name).string() + ".pdf' '" +
            (fs::path(keep) / name).string() + "-pdf-page'");
  }
}

TEST_F(SplitScreenPrintingTest, AFourChartPageReopensAndPrintsEveryChart) {
  TfrmFrames& w = FourCharts();
  const fs::path page = dir.Path() / "Four Charts.mcs";
  w.FileName = page.string();
  ASSERT_TRUE(w.SavePage());
  TfrmFrames again(nullptr);
  again.resize(1000, 700);
  again.show();
  again.LoadPage(page.string());
  QApplication::processEvents();
  TPageTarget target;
  again.PrintSplitScreen(false, &target);
  int n = 1;
  for (const char* symbol : {"BHP", "RIO", "CBA", "WBC"}) {
    SCOPED_TRACE(symbol);
    ASSERT_NE(again.ChartIn(n), nullptr);
    TSeries* main = again.ChartIn(n)->Chart().BaseSeries();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Symbol, symbol);
    ASSERT_NE(main->GetSeriesData(), nullptr);
    EXPECT_EQ(main->GetSeriesData()->RecordCount(), w.ChartIn(n)->Chart().BaseSeries()->GetSeriesData()->RecordCount());
    ++n;
  }
  // Each chart printed its title.
  for (const char* symbol : {"BHP", "RIO", "CBA", "WBC"})
    EXPECT_TRUE(std::any_of(target.Page.Texts.begin(), target.Page.Texts.end(),
                            [&](const auto& t) { return t.Text.rfind(symbol, 0) == 0; }))
        << symbol;
  // The price folder and the page for a picture of the program, when asked for.
  if (const char* prices = std::getenv("MIVO_PICTURE_PRICES"))
    fs::copy(Location("Default"), prices, fs::copy_options::recursive);
  if (const char* keep = std::getenv("MIVO_PICTURE_PAGE")) fs::copy_file(page, keep);
}

TEST_F(SplitScreenPrintingTest, TheIndicatorPaletteStoresItsTwoLists) {
  MainFrame();
  RegisterIndicators();
  ASSERT_GT(OverlayIndicators().Count(), 2);
  ASSERT_GT(WindowIndicators().Count(), 1);
  const std::string firstOverlay = OverlayIndicators().Caption(0), secondOverlay = OverlayIndicators().Caption(1);
  KelvarnSettings()->WriteString("Indicators", "TopIndicators", firstOverlay + ";" + secondOverlay);
  KelvarnSettings()->WriteString("Indicators", "BottomIndicators", "");
  TfrmFloatingStudies palette(nullptr);
  palette.Refresh();
  ASSERT_EQ(palette.TopList()->count(), 2);
  EXPECT_EQ(palette.TopList()->item(0)->text().toStdString(), firstOverlay);
  // An empty value lists every pane indicator.
  EXPECT_EQ(palette.BottomList()->count(), WindowIndicators().Count());

  struct Case {
    const char* name;
    std::function<void(TfrmConfigureIndicatorList&)> edit;
    std::string top, bottom;
  } cases[] = {
      {"order changed, bottom emptied",
       [](TfrmConfigureIndicatorList& d) {
         d.findChild<QListWidget*>("lstCurrentTopIndicators")->setCurrentRow(0);
         d.findChild<QPushButton*>("btnMoveCurrentTopDown")->click();
         d.findChild<QPushButton*>("btnRemoveBottomAll")->click();
       },
       secondOverlay + ";" + firstOverlay, "none"},
      {"top emptied, one pane indicator added",
       [](TfrmConfigureIndicatorList& d) {
         d.findChild<QPushButton*>("btnRemoveTopAll")->click();
         auto* available = d.findChild<QListWidget*>("lstAvailableBottomIndicators");
         available->item(0)->setSelected(true);
         d.findChild<QPushButton*>("btnAddBottomOne")->click();
       },
       "none", ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string added;
    QTimer::singleShot(0, [&] {
      auto* d = dynamic_cast<TfrmConfigureIndicatorList*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      if (auto* a = d->findChild<QListWidget*>("lstAvailableBottomIndicators"); a && a->count())
        added = a->item(0)->text().toStdString();
      c.edit(*d);
      d->findChild<QPushButton*>("btnOK")->click();
    });
    EXPECT_TRUE(palette.ConfigureIndicatorList());
    if (c.bottom.empty()) c.bottom = added;
    EXPECT_EQ(KelvarnSettings()->ReadString("Indicators", "TopIndicators", "?"), c.top);
    EXPECT_EQ(KelvarnSettings()->ReadString("Indicators", "BottomIndicators", "?"), c.bottom);
    // The palette shows what was stored.
    EXPECT_EQ(palette.TopList()->count(), c.top == "none" ? 0 : static_cast<int>(std::count(c.top.begin(), c.top.end(), ';')) + 1);
    EXPECT_EQ(palette.BottomList()->count(), c.bottom == "none" ? 0 : 1);
  }
  // Cancel keeps the stored lists.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("btnCancel")->click(); });
  EXPECT_FALSE(palette.ConfigureIndicatorList());
  EXPECT_EQ(KelvarnSettings()->ReadString("Indicators", "TopIndicators", "?"), "none");
}

TEST_F(SplitScreenPrintingTest, TheChartWindowsIndicatorPaletteSwitchesItsStudies) {
  MainFrame();
  RegisterIndicators();
  KelvarnSettings()->WriteString("Indicators", "TopIndicators", "");
  KelvarnSettings()->WriteString("Indicators", "BottomIndicators", "");
  TfrmChart window(nullptr);
  window.resize(800, 500);
  window.show();
  window.SetSecurity(Security("CBA"));
  TfrmFloatingStudies* palette = window.Studies();
  ASSERT_EQ(palette, window.Studies());
  ASSERT_EQ(palette->Frame(), window.Frame());
  struct Side {
    QListWidget* list;
    int kind;
  } sides[] = {{palette->TopList(), kStudyOverlay}, {palette->BottomList(), kStudyWindow}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.kind);
    ASSERT_GT(side.list->count(), 0);
    // Every entry shows whether the chart has that study.
    for (int i = 0; i < side.list->count(); ++i)
      EXPECT_EQ(side.list->item(i)->checkState() == Qt::Checked,
                window.Frame()->IsStudySelected(side.kind, side.list->item(i)->text().toStdString()))
          << side.list->item(i)->text().toStdString();
    // A click switches the study and the entry's mark with it, twice.
    QListWidgetItem* item = side.list->item(0);
    const std::string name = item->text().toStdString();
    for (int round = 0; round < 2; ++round) {
      const bool before = window.Frame()->IsStudySelected(side.kind, name);
      emit side.list->itemClicked(item);
      EXPECT_NE(window.Frame()->IsStudySelected(side.kind, name), before) << name;
      EXPECT_EQ(item->checkState() == Qt::Checked, !before);
    }
  }
}

TEST_F(SplitScreenPrintingTest, TheDrawingToolsPaletteWorksOnTheSelectedChart) {
  MainFrame();
  RegisterDrawingTools();
  TfrmFrames& w = FourCharts();
  w.SelectPanel(1);
  w.ShowDrawingTools(true);
  TfrmFloatingDrawingTools* palette = w.DrawingTools();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->parentWidget(), &w);
  EXPECT_NE(std::find(palette->Observers().begin(), palette->Observers().end(), static_cast<IObserver*>(&w)),
            palette->Observers().end());
  EXPECT_TRUE(palette->isVisible());
  TCharter& first = w.ChartIn(1)->Chart();
  ASSERT_EQ(palette->Chart(), &first);
  ASSERT_TRUE(first.OnEndDrawingTool);

  // A tool button puts its kind on the chart; the end of the drawing brings
  // the standard cursor back.
  ASSERT_GT(DrawingToolRegister().ListedCount(), 0);
  TDrawingToolAgent* agent = DrawingToolRegister().GetAgent(DrawingToolRegister().IndexOfListed(0));
  QAbstractButton* tool = palette->ToolButton(agent->Caption());
  ASSERT_NE(tool, nullptr);
  tool->click();
  EXPECT_EQ(first.PlacingAgent, agent);
  EXPECT_FALSE(palette->StandardCursorSelected());
  first.EndDrawingTool(nullptr);
  EXPECT_TRUE(palette->StandardCursorSelected());
  palette->ToolButton("Text Tool")->click();
  EXPECT_TRUE(first.TextToolMode());
  palette->StandardCursorButton()->click();
  EXPECT_FALSE(first.TextToolMode());
  EXPECT_TRUE(palette->StandardCursorSelected());

  // Another chart selected: the palette follows, the first chart's event is its own again.
  w.SelectPanel(4);
  EXPECT_EQ(palette->Chart(), &w.ChartIn(4)->Chart());
  EXPECT_FALSE(first.OnEndDrawingTool);
  EXPECT_TRUE(w.ChartIn(4)->Chart().OnEndDrawingTool);

  // Closing tells its observers 151 and only hides it.
  Recorder heard;
  palette->Attach(&heard);
  palette->CloseButton()->click();
  EXPECT_EQ(heard.Kinds, std::vector<std::int32_t>{151});
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(w.DrawingTools(), palette);
  palette->Detach(&heard);
}

}  // namespace
}  // namespace mivo::test
