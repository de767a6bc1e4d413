// The Gann emblem forecaster: the page's layout with fixed text measures, and
// the command from the frame's menu through the date dialog to a PDF page.
#include <QApplication>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Formatting.h"
#include "drawingtools/SunPosition.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"
#include "platform/qt/QtClock.h"
#include "research/GannEmblem.h"
#include "research/forms/GannEmblemForecaster.h"
#include "shell/forms/MainForm.h"
#include "tests/support/WhenModal.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// 10 pixels a character, 30 high at 20 points and 12 at 8 points.
TGannTextMetrics FixedMetrics() {
  TGannTextMetrics m;
  const auto width = [](const std::string& t) { return static_cast<int>(QString::fromStdString(t).size()) * 10; };
  m.TitleWidth = width;
  m.TextWidth = width;
  m.TitleHeight = [](const std::string&) { return 30; };
  m.TextHeight = [](const std::string&) { return 12; };
  return m;
}

TEST(GannEmblemPage, IsLaidOutFromThePageAndTheFonts) {
  const TDateTime start = EncodeDate(2010, 1, 1);
  const TGannEmblemPage page = LayOutGannEmblem(4800, 6800, start, "footer", FixedMetrics());
  EXPECT_EQ(page.TitleAt, (TGannPoint{(4800 - 280) / 2, 100}));
  EXPECT_EQ(page.FooterAt, (TGannPoint{4800 - 60 - 50, 6800 - 12 - 40}));
  // Top margin 20 + 30 + 6 x 12; side margin 20 + the width of " 00/00/0000 00:00:00 MM".
  const int x0 = 20 + 230, y0 = 50 + 72, r = (4800 - 2 * x0) / 2;
  EXPECT_EQ(page.CircleLeft, x0);
  EXPECT_EQ(page.CircleTop, y0);
  EXPECT_EQ(page.CircleRight, 4800 - x0);
  EXPECT_EQ(page.CircleBottom, y0 + 4800 - 2 * x0);
  EXPECT_EQ(page.Radius, r);
  const TGannPoint c{x0 + r, y0 + r};
  EXPECT_EQ(page.Centre, c);
  // Clockwise from the top: 90 at 3 o'clock, 180 at the bottom.
  ASSERT_EQ(page.Square.size(), 5u);
  EXPECT_EQ(page.Square[0], (TGannPoint{c.X, c.Y - r}));
  EXPECT_EQ(page.Square[1], (TGannPoint{c.X + r, c.Y}));
  EXPECT_EQ(page.Square[2], (TGannPoint{c.X, c.Y + r}));
  EXPECT_EQ(page.Square[4], page.Square[0]);
  ASSERT_EQ(page.Triangle.size(), 4u);
  EXPECT_EQ(page.Triangle[1], GannAnglePoint(c, r, 120));

  ASSERT_EQ(page.Degrees.size(), 11u);
  ASSERT_EQ(page.Dates.size(), 11u);
  const int th = 12;
  const auto degree = [&](int i) { return page.Degrees[static_cast<std::size_t>(i)]; };
  const auto date = [&](int i) { return page.Dates[static_cast<std::size_t>(i)]; };
  const auto width = [](const std::string& t) { return static_cast<int>(QString::fromStdString(t).size()) * 10; };
  const TGannPoint top = page.Square[0], right = page.Square[1], bottom = page.Square[2], left = page.Square[3];
  // 0 and 360 stack upwards at the top: 0's date, 0's degrees, 360's date, 360's degrees.
  EXPECT_EQ(degree(0).Text, "0\u00B0");
  EXPECT_EQ(degree(0).At, (TGannPoint{top.X - width("0\u00B0") / 2, top.Y - 2 * th - 20}));
  EXPECT_EQ(date(0).At, (TGannPoint{top.X - width(date(0).Text) / 2, top.Y - th - 20}));
  EXPECT_EQ(date(10).At, (TGannPoint{top.X - width(date(10).Text) / 2, top.Y - 3 * th - 20}));
  EXPECT_EQ(degree(10).At, (TGannPoint{top.X - width("360\u00B0") / 2, top.Y - 4 * th - 20}));
  // 90 to the right of 3 o'clock, 270 to the left of 9 o'clock, 180 below.
  EXPECT_EQ(degree(2).At, (TGannPoint{right.X + 40, right.Y - th}));
  EXPECT_EQ(date(2).At, (TGannPoint{right.X + 40, right.Y}));
  EXPECT_EQ(degree(8).At, (TGannPoint{left.X - width("270\u00B0") - 40, left.Y - th}));
  EXPECT_EQ(date(8).At, (TGannPoint{left.X - width(date(8).Text) - 40, left.Y}));
  EXPECT_EQ(degree(5).At, (TGannPoint{bottom.X - width("180\u00B0") / 2, bottom.Y + 20}));
  EXPECT_EQ(date(5).At, (TGannPoint{bottom.X - width(date(5).Text) / 2, bottom.Y + th + 20}));

  // Dates: the start itself for 0 (no time at midnight), the sun's moments for the others.
  EXPECT_EQ(date(0).Text, DateTimeToStr(start));
  EXPECT_EQ(date(0).Text.find(':'), std::string::npos);
  EXPECT_EQ(date(2).Text, DateTimeToStr(SunAngleDate(start, 90)));
  EXPECT_NE(date(10).Text.find(':'), std::string::npos);
  EXPECT_EQ(GannEmblemJobTitle(start), "Gann Emblem Forecasting Tool - " + FormatDateTime("ddddd", start));
}

TEST(GannEmblemForecaster, TheMenuCommandPrintsThePageToAPdfFile) {
  TempDir dir;
  NoPrinterSession noPrinters;
  RegisterGannEmblemForecaster();
  DialogRecorder messages;
  FileDialogRecorder files;
  const fs::path pdf = dir.Path() / "emblem.pdf";
  files.Answer({pdf.string()});
  TfrmMain frame(dir.Path().string() + "/");
  frame.show();

  // Cancel prints nothing.
  WhenModal([](QWidget* w) { w->findChild<QPushButton*>("btnCancel")->click(); });
  QAction* command = frame.findChild<QAction*>("actGannEmblemForecaster");
  ASSERT_NE(command, nullptr);
  command->trigger();
  EXPECT_TRUE(files.shown.empty());
  EXPECT_TRUE(messages.shown.empty());

  std::string caption;
  WhenModal([&](QWidget* w) {
    caption = w->windowTitle().toStdString();
    auto* date = w->findChild<QDateTimeEdit*>("dtStartDate");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->date(), CurrentQDate());  // today at first
    date->setDateTime(QDateTime(QDate(2010, 1, 1), QTime(0, 0)));
    w->findChild<QPushButton*>("btnOK")->click();
  });
  command->trigger();
  EXPECT_EQ(caption, "Gann Emblem Forecaster");
  ASSERT_EQ(files.shown.size(), 1u);  // the PDF writer asks for the file
  EXPECT_EQ(files.shown[0].fileName,
            fs::path(platform::SuggestedPrintFile(GannEmblemJobTitle(EncodeDate(2010, 1, 1)))).filename().string());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Gann Emblem Forecaster has been Printed.");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 1000u);
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) fs::copy_file(pdf, fs::path(keep) / "gann-emblem.pdf", fs::copy_options::overwrite_existing);

  // The next job offers its own title in the folder of the last one, and
  // asks before it replaces a file: No offers the dialog again.
  const fs::path second = dir.Path() / "second.pdf";
  files.Answer({pdf.string()});
  files.Answer({second.string()});
  messages.Answer(mrNo);
  WhenModal([](QWidget* w) {
    w->findChild<QDateTimeEdit*>("dtStartDate")->setDateTime(QDateTime(QDate(2011, 6, 1), QTime(0, 0)));
    w->findChild<QPushButton*>("btnOK")->click();
  });
  const auto firstWritten = fs::last_write_time(pdf);
  command->trigger();
  ASSERT_EQ(files.shown.size(), 3u);
  EXPECT_EQ(files.shown[1].fileName,
            fs::path(platform::SuggestedPrintFile(GannEmblemJobTitle(EncodeDate(2011, 6, 1)))).filename().string());
  EXPECT_EQ(fs::path(files.shown[1].initialDir), dir.Path());
  ASSERT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(messages.shown[1].text, pdf.string() + " already exists.\rDo you want to replace it?");
  EXPECT_EQ(fs::last_write_time(pdf), firstWritten);
  EXPECT_TRUE(fs::exists(second));

  // A cancelled file choice prints nothing and reports nothing.
  files.Cancel();
  WhenModal([](QWidget* w) { w->findChild<QPushButton*>("btnOK")->click(); });
  command->trigger();
  EXPECT_EQ(messages.shown.size(), 3u);
}

}  // namespace
}  // namespace mivo::test
