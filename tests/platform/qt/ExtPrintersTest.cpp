#include "platform/qt/ExtPrinters.h"

#include <QImage>
#include <QPicture>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/SystemColors.h"
#include "platform/qt/WindowUtils.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;
namespace fs = std::filesystem;

namespace {

// Two printers that write PDF files into a folder of the test.
class FakePrinters : public TPrinterSystem {
public:
  FakePrinters(fs::path folder, std::string defaultName) : folder_(std::move(folder)), default_(std::move(defaultName)) {}
  std::vector<std::string> PrinterNames() override { return {"Alpha", "Beta"}; }
  std::string DefaultPrinterName() override { return default_; }
  bool DefaultDeviceMode(const std::string& name, TDeviceMode& mode) override {
    mode = TDeviceMode{};
    return name == "Alpha" || name == "Beta" || name == kPdfPrinterName;
  }
  std::vector<std::pair<std::string, int>> PaperNames(const std::string& name) override {
    if (name == "Beta") return {{"Letter", 1}, {"A4", 9}};
    return {};
  }
  bool Configure(QPrinter& printer, const std::string& name) override {
    if (name == kPdfPrinterName) return TPrinterSystem::Configure(printer, name);
    if (name != "Alpha" && name != "Beta") return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((folder_ / (name + ".pdf")).string()));
    return true;
  }

private:
  fs::path folder_;
  std::string default_;
};

class ExtPrinterTest : public ::testing::Test {
protected:
  void Install(const std::string& defaultName) {
    previousSystem_ = SetPrinterSystem(std::make_unique<FakePrinters>(dir_.Path(), defaultName));
    previousPrinter_ = SetExtPrinter(new TExtPrinter);
  }
  void SetUp() override { Install("Beta"); }
  void TearDown() override {
    delete SetExtPrinter(previousPrinter_);
    SetPrinterSystem(std::move(previousSystem_));
  }
  TExtPrinter& P() { return *ExtPrinter(); }

  // The message of the EPrinter the call raises.
  template <typename F>
  std::string ErrorOf(F f) {
    try {
      f();
    } catch (const EPrinter& e) {
      return e.what();
    }
    return "(nothing raised)";
  }

  test::TempDir dir_;
  std::unique_ptr<TPrinterSystem> previousSystem_;
  TExtPrinter* previousPrinter_ = nullptr;
};

}  // namespace

TEST_F(ExtPrinterTest, DeviceListAndDefaultPrinter) {
  const std::vector<TPrinterListItem>& list = P().GetPrinters();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Text, "Alpha");
  EXPECT_EQ(list[1].Device.Device, "Beta");
  EXPECT_EQ(list[2].Text, kPdfPrinterName);

  EXPECT_EQ(P().GetPrinterIndex(), 1);
  P().SetPrinterIndex(0);
  EXPECT_EQ(P().GetPrinterIndex(), 0);
  P().SetPrinterIndex(-1);  // the default again, chosen anew when read
  EXPECT_EQ(P().GetPrinterIndex(), 1);
  EXPECT_EQ(ErrorOf([&] { P().SetPrinterIndex(3); }), "Printer index out of range");
  EXPECT_EQ(ErrorOf([&] { P().SetPrinterIndex(-2); }), "Printer index out of range");
  EXPECT_EQ(P().GetPrinterIndex(), 1);
}

TEST_F(ExtPrinterTest, NoDefaultPrinter) {
  TearDown();
  Install("");
  EXPECT_EQ(ErrorOf([&] { P().GetPrinterIndex(); }), "There is no default printer currently selected");
  EXPECT_EQ(ErrorOf([&] { P().SetPrinterIndex(-1); }), "There is no default printer currently selected");
  P().SetPrinterIndex(0);  // a listed printer can still be chosen
  EXPECT_EQ(P().GetPrinterIndex(), 0);
}

TEST_F(ExtPrinterTest, JobSequenceErrors) {
  EXPECT_EQ(ErrorOf([&] { P().NewPage(); }), "Printer is not currently printing");
  EXPECT_EQ(ErrorOf([&] { P().EndDoc(); }), "Printer is not currently printing");
  EXPECT_EQ(ErrorOf([&] { P().Abort(); }), "Printer is not currently printing");
  EXPECT_EQ(ErrorOf([&] { P().GetCanvas().Rectangle(0, 0, 5, 5); }), "Printer is not currently printing");
  EXPECT_GT(P().GetCanvas().TextWidth("Measured outside a job"), 0);

  P().BeginDoc();
  EXPECT_TRUE(P().Printing());
  EXPECT_EQ(P().PageNumber(), 1);
  EXPECT_EQ(ErrorOf([&] { P().BeginDoc(); }), "Printing in progress");
  EXPECT_EQ(ErrorOf([&] { P().SetOrientation(poLandscape); }), "Printing in progress");
  EXPECT_EQ(ErrorOf([&] { P().SetPrinterIndex(0); }), "Printing in progress");
  P().NewPage();
  EXPECT_EQ(P().PageNumber(), 2);
  P().EndDoc();
  EXPECT_FALSE(P().Printing());
  EXPECT_EQ(P().PageNumber(), 0);
  EXPECT_TRUE(fs::exists(dir_ / "Beta.pdf"));
}

TEST_F(ExtPrinterTest, UnknownDeviceIsAppendedAndHasNoSettings) {
  P().SetPrinter("Gamma", "drv", "LPT1:", nullptr);
  const std::vector<TPrinterListItem>& list = P().GetPrinters();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[3].Text, "Gamma on LPT1:");
  EXPECT_EQ(P().GetPrinterIndex(), 3);
  EXPECT_EQ(ErrorOf([&] { P().GetOrientation(); }), "Operation not supported on selected printer");
  EXPECT_EQ(ErrorOf([&] { P().SetNumCopies(2); }), "Operation not supported on selected printer");
  EXPECT_EQ(ErrorOf([&] { P().BeginDoc(); }), "Printer selected is not valid");
  EXPECT_FALSE(P().Printing());

  // An entry without a port matches any port and takes it.
  P().SetPrinter("Alpha", "", "USB1", nullptr);
  EXPECT_EQ(P().GetPrinterIndex(), 0);
  EXPECT_EQ(P().GetPrinters()[0].Device.Port, "USB1");
  EXPECT_EQ(P().GetPrinters().size(), 4u);
}

TEST_F(ExtPrinterTest, KeepsOrientationCopiesAndCapabilities) {
  EXPECT_EQ(P().GetOrientation(), poPortrait);
  int portraitWidth = P().GetPageWidth(), portraitHeight = P().GetPageHeight();
  EXPECT_LT(portraitWidth, portraitHeight);
  P().SetOrientation(poLandscape);
  P().SetNumCopies(3);
  EXPECT_EQ(P().GetOrientation(), poLandscape);
  EXPECT_EQ(P().GetNumCopies(), 3);
  EXPECT_EQ(P().Capabilities(), pcCopies | pcOrientation | pcCollation);
  EXPECT_GT(P().GetPageWidth(), P().GetPageHeight());

  TDeviceModeHandle own = std::make_shared<TDeviceMode>();
  own->Fields = DM_COPIES;
  own->Copies = 5;
  P().SetPrinter("Alpha", "", "", own);
  EXPECT_EQ(P().GetNumCopies(), 5);
  EXPECT_EQ(P().Capabilities(), unsigned(pcCopies));

  TExtPrinter* mine = P().GetPrinterIndex() == 0 ? &P() : nullptr;
  TExtPrinter other;
  EXPECT_EQ(SetExtPrinter(&other), mine);
  EXPECT_EQ(ExtPrinter(), &other);
  EXPECT_EQ(SetExtPrinter(mine), &other);
}

TEST_F(ExtPrinterTest, PrintsPagesToAPdfFile) {
  int pdf = -1;
  for (std::size_t i = 0; i < P().GetPrinters().size(); ++i)
    if (P().GetPrinters()[i].Text == kPdfPrinterName) pdf = static_cast<int>(i);
  ASSERT_GE(pdf, 0);
  P().SetPrinterIndex(pdf);
  EXPECT_EQ(ErrorOf([&] { P().BeginDoc(); }), "Printer selected is not valid");  // no file chosen yet
  fs::path file = dir_ / "report.pdf";
  P().SetOutputFileName(file.string());
  P().SetTitle("Test Report");

  P().BeginDoc();
  TCanvas& c = P().GetCanvas();
  int w = P().GetPageWidth(), h = P().GetPageHeight();
  // Page 1: a red box in the top-left quarter, a blue band along the bottom and a heading.
  c.Brush.Color = clRed;
  c.Pen.Color = clBlack;
  c.Pen.Width = 10;
  c.Rectangle(w / 10, h / 10, w / 2, h / 2);
  c.Brush.Color = clBlue;
  c.FillRect(Rect(0, h - h / 10, w, h));
  c.Brush.Style = bsClear;
  c.Font.SetSize(24);
  c.Font.SetStyle(fsBold);
  c.Font.SetColor(clBlack);
  c.TextOut(w / 10, h / 20, "Mivo Desk printer test");
  P().NewPage();
  // Page 2: a green box in the middle.
  c.Brush.Style = bsSolid;
  c.Brush.Color = clGreen;
  c.FillRect(Rect(w / 3, h / 3, 2 * w / 3, 2 * h / 3));
  P().EndDoc();

  ASSERT_TRUE(fs::exists(file));
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(file.string())});
  ASSERT_TRUE(info.waitForFinished(30000));
  QString out = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+2\\b"))) << out.toStdString();
  EXPECT_TRUE(out.contains("Test Report")) << out.toStdString();

  fs::path prefix = dir_ / "page";
  QProcess ppm;
  ppm.start("pdftoppm", {"-r", "40", "-png", QString::fromStdString(file.string()),
                         QString::fromStdString(prefix.string())});
  ASSERT_TRUE(ppm.waitForFinished(30000));
  fs::path page1 = fs::exists(dir_ / "page-1.png") ? dir_ / "page-1.png" : dir_ / "page-01.png";
  fs::path page2 = fs::exists(dir_ / "page-2.png") ? dir_ / "page-2.png" : dir_ / "page-02.png";
  QImage one(QString::fromStdString(page1.string())), two(QString::fromStdString(page2.string()));
  ASSERT_FALSE(one.isNull());
  ASSERT_FALSE(two.isNull());
  auto at = [](const QImage& img, double fx, double fy) {
    return FromQColor(img.pixelColor(int(fx * img.width()), int(fy * img.height())));
  };
  EXPECT_EQ(at(one, 0.3, 0.3), clRed);
  EXPECT_EQ(at(one, 0.5, 0.95), clBlue);
  EXPECT_EQ(at(one, 0.75, 0.3), clWhite);
  EXPECT_EQ(at(two, 0.5, 0.5), RGBColor(0, 128, 0));
  EXPECT_EQ(at(two, 0.1, 0.1), clWhite);
  // Kept beside the tests for a look at what was printed.
  std::error_code ec;
  fs::copy_file(page1, test::BinaryDir() / "tests" / "ExtPrinterPage1.png", fs::copy_options::overwrite_existing, ec);
}

TEST_F(ExtPrinterTest, AbortLeavesNoFile) {
  fs::path file = dir_ / "aborted.pdf";
  P().SetOutputFileName(file.string());
  P().BeginDoc();
  P().GetCanvas().FillRect(Rect(0, 0, 100, 100));
  P().Abort();
  EXPECT_FALSE(P().Printing());
  EXPECT_FALSE(P().Aborted());
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(ExtPrinterTest, PrintDialogCopies) {
  P().SetNumCopies(3);
  std::vector<TPrintDialogRequest> shown;
  std::deque<TPrintDialogAnswer> answers;
  test::TSetterGuard previous(SetPrintDialogHandler, [&](const TPrintDialogRequest& r) {
    shown.push_back(r);
    TPrintDialogAnswer a = answers.front();
    answers.pop_front();
    return a;
  });
  auto accept = [&](int copies) {
    TPrintDialogAnswer a;
    a.accepted = true;
    a.device = "Beta";
    a.deviceMode.Copies = 3;
    a.copies = copies;
    a.fromPage = 2;
    a.toPage = 4;
    a.printRange = prPageNums;
    return a;
  };

  TExtPrintDialog dlg;
  dlg.Options = poPageNums;
  dlg.MaxPage = 9;
  int showed = 0, closed = 0;
  dlg.OnShow = [&] { ++showed; };
  dlg.OnClose = [&] { ++closed; };
  answers.push_back(accept(1));
  ASSERT_TRUE(dlg.Execute());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].device, "Beta");
  EXPECT_EQ(shown[0].deviceMode.Copies, 3);
  EXPECT_EQ(shown[0].maxPage, 9);
  EXPECT_EQ(dlg.Copies(), 3);  // one copy from the dialog: the printer's own count
  EXPECT_EQ(P().GetNumCopies(), 3);
  EXPECT_EQ(dlg.PrintRange, prPageNums);
  EXPECT_EQ(dlg.FromPage, 2);
  EXPECT_EQ(dlg.ToPage, 4);
  EXPECT_EQ(showed, 1);
  EXPECT_EQ(closed, 1);

  answers.push_back(accept(2));
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.Copies(), 2);
  EXPECT_EQ(P().GetNumCopies(), 2);

  answers.push_back(TPrintDialogAnswer{});
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(closed, 3);

  TExtPrinterSetupDialog setup;
  TPrintDialogAnswer a;
  a.accepted = true;
  a.device = "Alpha";
  a.deviceMode.Orientation = poLandscape;
  answers.push_back(a);
  ASSERT_TRUE(setup.Execute());
  EXPECT_EQ(shown.back().kind, TPrintDialogRequest::pdSetup);
  EXPECT_EQ(P().GetPrinterIndex(), 0);
  EXPECT_EQ(P().GetOrientation(), poLandscape);
}

TEST_F(ExtPrinterTest, PaperNamesOfTheChosenPrinter) {
  std::vector<std::pair<std::string, int>> list{{"old", 0}};
  GetPrinterPaperNames(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1], (std::pair<std::string, int>{"A4", 9}));
  P().SetPrinterIndex(0);  // Alpha reports none
  list = {{"old", 0}};
  GetPrinterPaperNames(list);
  EXPECT_EQ(list.size(), 1u);
}

namespace {

// Pages recorded as pictures instead of printed, as the chart windows' page
// recorder does; the program-wide printer is its reference device.
class RecordingPrinter : public TExtPrinter {
public:
  explicit RecordingPrinter(TExtPrinter* reference) : reference_(reference) {}
  QPaintDevice* GetHandle() override { return &Current(); }
  int GetPageHeight() override { return reference_->GetPageHeight(); }
  int GetPageWidth() override { return reference_->GetPageWidth(); }
  TCanvas& GetCanvas() override {
    Current();
    return canvas_;
  }
  void BeginDoc() override {
    pages.clear();
    NewPage();
  }
  void NewPage() override {
    canvas_.EndPaint();  // pen, brush and font stay with the canvas
    pages.emplace_back();
    canvas_.BeginPaint(&pages.back());
  }
  void EndDoc() override { canvas_.EndPaint(); }
  void Abort() override {
    EndDoc();
    pages.clear();
  }
  std::deque<QPicture> pages;

private:
  QPicture& Current() {
    if (pages.empty()) NewPage();
    return pages.back();
  }
  TExtPrinter* reference_;
  TCanvas canvas_;
};

// A report as the program prints one, through the printer object's operations only.
void PrintTwoPages(TExtPrinter& printer) {
  printer.BeginDoc();
  TCanvas& c = printer.GetCanvas();
  c.Pen.Color = clRed;
  c.MoveTo(0, 5);
  c.LineTo(20, 5);
  printer.NewPage();
  printer.GetCanvas().MoveTo(0, 7);  // the red pen carries over
  printer.GetCanvas().LineTo(20, 7);
  printer.EndDoc();
}

}  // namespace

TEST_F(ExtPrinterTest, SubclassesCanRecordPagesAsPictures) {
  RecordingPrinter recorder(&P());
  PrintTwoPages(recorder);
  ASSERT_EQ(recorder.pages.size(), 2u);
  EXPECT_EQ(recorder.GetPageWidth(), P().GetPageWidth());
  TBitmap second(30, 10);
  second.Canvas().Painter()->drawPicture(0, 0, recorder.pages[1]);
  EXPECT_EQ(second.Canvas().Pixel(10, 7), clRed);
  EXPECT_EQ(second.Canvas().Pixel(10, 5), clWhite);
  EXPECT_FALSE(P().Printing());  // the reference printer never printed
}

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Centred across the screen and a third down, by the size the dialog has on
// the screen (not the size it had before it was first shown); the window
// frame's few pixels aside.
void ExpectPlaced(QWidget& dialog) {
  const QRect area = QGuiApplication::primaryScreen()->geometry();
  const QRect g = dialog.geometry();
  EXPECT_LE(std::abs(g.left() - (area.left() + (area.width() - g.width()) / 2)), 8) << g.left() << " " << g.width();
  EXPECT_LE(std::abs(g.top() - (area.top() + (area.height() - g.height()) / 3)), 8) << g.top() << " " << g.height();
}

}  // namespace

TEST(PrintDialogPlacement, TheDialogIsPlacedByItsShownSize) {
  {
    QDialog small;
    auto* layout = new QVBoxLayout(&small);
    auto* label = new QLabel("Printing");
    label->setMinimumSize(220, 90);
    layout->addWidget(label);
    PlaceDialog(&small);
    small.show();
    QCoreApplication::processEvents();
    ExpectPlaced(small);
    // Shown again after growing: placed again.
    small.hide();
    label->setMinimumSize(500, 300);
    small.adjustSize();
    small.show();
    QCoreApplication::processEvents();
    ExpectPlaced(small);
  }
  {
    QPrinter printer;
    QPrintDialog print(&printer);
    PlaceDialog(&print);
    print.show();
    QCoreApplication::processEvents();
    ExpectPlaced(print);
  }
}
