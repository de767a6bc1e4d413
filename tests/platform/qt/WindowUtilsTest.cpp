#include "platform/qt/WindowUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/qt/Resources.h"
#include "tests/support/TestSupport.h"

using namespace mivo::platform;

namespace {

class TfrmMain : public QMainWindow {
  Q_OBJECT
};

}  // namespace

TEST(WindowUtils, FindWindowsByCaptionCountsOnlyDirectChildren) {
  QWidget top;
  top.setWindowTitle("Chart Window");
  auto* inner = new QWidget(&top);
  inner->setWindowTitle("Chart panel");
  auto* label = new QLabel("Chart label", inner);
  auto* other = new QLabel("Something else", &top);
  (void)label;
  (void)other;

  std::vector<TWindowCaption> list;
  int direct = FindWindowsByCaption(list, &top, "Chart*");
  EXPECT_EQ(direct, 1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Caption, "Chart label");  // a child's children come before it
  EXPECT_EQ(list[1].Caption, "Chart panel");
  EXPECT_EQ(list[1].Window, inner);
}

TEST(WindowUtils, TheMainWindowOfTheTitleComesToTheFront) {
  const std::string title = "Mivo Desk test";
  EXPECT_FALSE(ActivateMainWindow("TfrmMain", title));
  TfrmMain main;
  main.setWindowTitle(QString::fromStdString(title + " - Chart"));
  main.showMinimized();
  QCoreApplication::processEvents();
  // Another class with the same caption is not the main window.
  EXPECT_FALSE(ActivateMainWindow("TfrmOther", title));
  EXPECT_TRUE(main.isMinimized());
  EXPECT_TRUE(ActivateMainWindow("tfrmmain", title));
  EXPECT_FALSE(main.isMinimized());
}

// A second start finds the frame in each of these states; only a minimised
// state is undone, the rest of it stays.
struct StartingState {
  const char* name;
  Qt::WindowStates before;
  Qt::WindowStates after;
};

TEST(WindowUtils, ActivationKeepsTheWindowStateButMinimised) {
  const std::string title = "Mivo Desk states";
  const StartingState cases[] = {
      {"normal", Qt::WindowNoState, Qt::WindowNoState},
      {"maximised", Qt::WindowMaximized, Qt::WindowMaximized},
      {"full screen", Qt::WindowFullScreen, Qt::WindowFullScreen},
      {"minimised from normal", Qt::WindowMinimized, Qt::WindowNoState},
      {"minimised from maximised", Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
      {"minimised from full screen", Qt::WindowMinimized | Qt::WindowFullScreen, Qt::WindowFullScreen},
  };
  for (const StartingState& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmMain main;
    main.setWindowTitle(QString::fromStdString(title));
    main.setGeometry(100, 100, 400, 300);
    main.setWindowState(c.before);
    main.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(main.windowState() & ~Qt::WindowActive, c.before);
    ASSERT_TRUE(ActivateMainWindow("TfrmMain", title));
    QCoreApplication::processEvents();
    EXPECT_EQ(main.windowState() & ~Qt::WindowActive, c.after);
    EXPECT_TRUE(main.isVisible());
  }
}

TEST(WindowUtils, NoRunningCopyNothingHappens) {
  mivo::test::TempDir dir;
  EXPECT_FALSE(ActivateRunningInstance("TfrmMain", "Mivo Desk", dir / "Mivo-Desk.sock"));
}

TEST(WindowUtils, ClipboardCarriesRawBytesUnderANamedFormat) {
  const std::string format = "application/x-mivo-test";
  std::string bytes("\x00\x01\xFFraw", 6);
  CopyStreamToClipboard(format, bytes);
  std::string back = "prefix";
  CopyStreamFromClipboard(format, back);
  EXPECT_EQ(back, "prefix" + bytes);

  std::string none;
  CopyStreamFromClipboard("application/x-mivo-absent", none);
  EXPECT_TRUE(none.empty());
}

TEST(WindowUtils, WaitProcessingMessagesRunsPendingEvents) {
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  WaitProcessingMessages(0);
  EXPECT_TRUE(fired);
}

TEST(WindowUtils, SelectComboText) {
  QComboBox combo;
  combo.addItems({"Daily", "Weekly", "Monthly"});
  EXPECT_TRUE(SelectComboText("weekly", &combo));
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_FALSE(SelectComboText("Yearly", &combo));
  EXPECT_EQ(combo.currentIndex(), 1);
}

TEST(Resources, RawDataByName) {
  EXPECT_EQ(LoadRCData("TEST_DATA"), "resource bytes\n");
  try {
    LoadRCData("NO_SUCH_DATA");
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource NO_SUCH_DATA not found");
  }
  TBitmap b;
  EXPECT_FALSE(LoadBitmapResource("NO_SUCH_BITMAP", b));
  ASSERT_TRUE(LoadBitmapResource("Red", b));
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(b.Canvas().Pixel(1, 1), mivo::clRed);
  TBitmap byId;
  EXPECT_TRUE(LoadBitmapResource(4100, byId));
  EXPECT_FALSE(LoadBitmapResource(4101, byId));
}

#include "WindowUtilsTest.moc"
