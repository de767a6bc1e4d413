#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTreeWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "settings/FormSettings.h"
#include "shell/kit/forms/ActionInProgressForm.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "shell/kit/forms/FloatingForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/MIVOSkinPanel.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/RecordingObserver.h"

namespace mivo::test {
namespace {

using FloatingWindowsTest = MainFrameTest;

TEST_F(FloatingWindowsTest, APaletteRolledUpComesBackRolledUpAndUnrollsToItsHeight) {
  {
    TFloatingFormBase palette(frame.get(), "frmTestPalette", "Tools");
    // No entry yet: the palettes' first place on the screen.
    EXPECT_EQ(palette.geometry(), QRect(16, 115, 200, 445));
    palette.show();
    palette.setGeometry(40, 60, 220, 300);
    palette.RollButton()->click();
    EXPECT_TRUE(palette.RolledUp);
    EXPECT_EQ(palette.height(), TFloatingFormBase::kTitleBarHeight);
    EXPECT_EQ(palette.maximumHeight(), TFloatingFormBase::kTitleBarHeight);
    EXPECT_EQ(palette.OldHeight, 300);
    EXPECT_TRUE(palette.MainBorder()->isHidden());
    EXPECT_EQ(palette.RollButton()->property("Picture").toString(), "imgDown");
  }  // saved here
  TFloatingFormBase again(frame.get(), "frmTestPalette", "Tools");
  again.show();
  EXPECT_TRUE(again.RolledUp);
  EXPECT_EQ(again.pos(), QPoint(40, 60));
  EXPECT_EQ(again.width(), 220);
  EXPECT_EQ(again.height(), TFloatingFormBase::kTitleBarHeight);
  again.SetRolledUp(false);
  EXPECT_EQ(again.height(), 300);
  EXPECT_FALSE(again.MainBorder()->isHidden());
  EXPECT_EQ(again.RollButton()->property("Picture").toString(), "imgUp");
  // The title-bar buttons sit 3 pixels from the right edge and from each other.
  EXPECT_EQ(again.CloseButton()->geometry().right() + 1, again.TitleBar()->width() - 3);
  EXPECT_EQ(again.RollButton()->geometry().right() + 1, again.CloseButton()->x() - 3);
}

TEST_F(FloatingWindowsTest, AnUnrolledPaletteKeepsTheHeightItWasSavedWith) {
  {
    TFloatingFormBase palette(frame.get(), "frmResized");
    palette.SetRolledUp(true);
    palette.SetRolledUp(false);  // OldHeight 445 from the roll-up
    palette.resize(200, 333);
  }
  TFloatingFormBase again(frame.get(), "frmResized");
  EXPECT_FALSE(again.RolledUp);
  EXPECT_EQ(again.height(), 333);
  EXPECT_EQ(again.OldHeight, 445);
}

TEST_F(FloatingWindowsTest, APaletteStoredOffTheScreenIsMovedBack) {
  const QRect s = QGuiApplication::primaryScreen()->geometry();
  TObjectFilerObject entry("frmFarAway");
  entry.WriteInteger("Left", s.width() + 400);
  entry.WriteInteger("Top", -90);
  entry.WriteInteger("Width", 200);
  entry.WriteInteger("Height", 250);
  TFormSettings::SaveSettings("frmFarAway", entry, frame->ProgramFolder());
  TFloatingFormBase palette(frame.get(), "frmFarAway");
  EXPECT_EQ(palette.pos(), QPoint(s.width() - 200, 0));
  EXPECT_EQ(palette.height(), 250);
}

TEST_F(FloatingWindowsTest, ClosingHidesAndTellsTheObserversTheCloseCode) {
  TFloatingFormBase palette(frame.get(), "frmCodes");
  palette.CloseCode = 42;
  RecordingObserver observer;
  palette.Attach(&observer);
  palette.show();
  palette.CloseButton()->click();
  EXPECT_FALSE(palette.isVisible());
  ASSERT_EQ(observer.calls.size(), 1u);
  EXPECT_EQ(observer.calls[0].kind, 42);
  palette.Detach(&observer);
}

TEST(FloatingBorder, ZonesGiveTheirCursorAndSizeCommand) {
  struct Case {
    int x, y;
    TBorderZone zone;
    int command;
    Qt::CursorShape cursor;
  } cases[] = {
      {3, 50, bzLeft, 61441, Qt::SizeHorCursor},         {97, 50, bzRight, 61442, Qt::SizeHorCursor},
      {2, 97, bzBottomLeft, 61447, Qt::SizeBDiagCursor}, {98, 97, bzBottomRight, 61448, Qt::SizeFDiagCursor},
      {50, 97, bzBottom, 61446, Qt::SizeVerCursor},      {4, 96, bzNone, 0, Qt::ArrowCursor},
      {96, 50, bzNone, 0, Qt::ArrowCursor},
  };
  for (const Case& c : cases) {
    TBorderZone z = BorderZoneAt(c.x, c.y, 100, 100);
    EXPECT_EQ(z, c.zone) << c.x << "," << c.y;
    EXPECT_EQ(BorderZoneCommand(z), c.command);
    EXPECT_EQ(BorderZoneCursor(z), c.cursor);
  }
}

TEST_F(FloatingWindowsTest, DataWindowSizesToItsLinesAndHidesWhenClosed) {
  EXPECT_EQ(DataWindowHeight(4, 13, {20, 4, 1}), 4 * 16 + 20 + 4 + 2 - 2);
  EXPECT_EQ(DataWindowHeight(0, 13, {20, 4, 1}), 6 * 13 + 20 + 4 + 2 - 2);

  TfrmDataWindow* w = TGlobalForms::DataWindow();
  EXPECT_EQ(TGlobalForms::DataWindow(), w);  // made once
  EXPECT_EQ(w->windowTitle().toStdString(), "Data");
  w->SetLines({"Date\t12/03/2026", "Open\t10.5", "High\t11", "Low\t10"});
  EXPECT_EQ(w->height(), 4 * 16);  // the window system adds caption and frame outside
  w->SetLines({});
  EXPECT_EQ(w->height(), 6 * 13);
  // The pop-up menu is dressed by name.
  EXPECT_EQ(TGlobalForms::ImageIndexOf(w->PopupMenu()->actions()[1]), 12);

  QWidget chart;
  w->AddClient(&chart);
  frame->SetDataWindowVisible(true);
  EXPECT_TRUE(w->isVisible());
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(frame->DataWindowVisible);
  w->show();
  w->RemoveClient(&chart);  // the last client gone: hidden
  EXPECT_FALSE(w->isVisible());
  w->RemoveClient(&chart);  // nothing left: nothing happens
  TGlobalForms::FreeFloatingWindows();
}

TEST_F(FloatingWindowsTest, DataWindowTakesItsColoursFromTheRegistry) {
  {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(GlobalProperties()->RegistryBaseKey + "DataWindow", true));
    reg.WriteString("BgndColor", "clNavy");
    reg.WriteString("FontColor", "clYellow");
    reg.WriteBool("AutoResize", false);
  }
  TfrmDataWindow w;
  EXPECT_EQ(w.BackgroundColour, clNavy);
  EXPECT_EQ(w.FontColour, clYellow);
  EXPECT_FALSE(w.AutoResize);
  EXPECT_EQ(w.DataValues()->palette().color(QPalette::Base), QColor(0, 0, 128));
  {
    platform::TRegistry reg;
    reg.DeleteKey(GlobalProperties()->RegistryBaseKey + "DataWindow");
  }
  TfrmDataWindow fresh;  // a missing key gives the defaults
  EXPECT_EQ(fresh.BackgroundColour, clGray);
  EXPECT_EQ(fresh.FontColour, clWhite);
  EXPECT_TRUE(fresh.AutoResize);
}

TEST(RequestLogList, StartsEndsAndLetsGoOfItsWindow) {
  auto log = std::make_unique<TRequestLogList>();
  log->Add(2, 1, "Prices", "Feed", "BHP", "", 0, 45000.5);
  log->Add(2, 2, "Quotes", "Feed", "CBA", "", 0, 45000.6);
  log->Add(3, 1, "", "", "", "done", 1, 45000.7);
  log->Add(3, 99, "", "", "", "", 1);  // unknown id: ignored
  ASSERT_EQ(log->Count(), 2);
  EXPECT_FALSE(log->Find(1)->InProgress());
  EXPECT_EQ(log->Find(1)->Detail, "done");
  EXPECT_EQ(log->Find(1)->Name, "Prices");
  EXPECT_EQ(log->InProgressCount(), 1);

  TfrmActionInProgress w(nullptr, log.get());
  EXPECT_EQ(w.ActionList()->topLevelItemCount(), 2);
  log.reset();  // the list goes first: the window lets go of it
  EXPECT_EQ(w.Log(), nullptr);
  EXPECT_EQ(w.ActionList()->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace mivo::test
