// The frame as a new user sees it after a first start offline, driven from
// its menus: each open window shows once in the Page Monitor under a name of
// its own, readable whole or in its tooltip; the button bar's buttons stand
// up again once their command ran or their menu closed; the portfolio's
// Enter Transaction dialog shows the chosen security's whole name.
#include <QApplication>
#include <QAbstractButton>
#include <QTreeView>
#include <QTableView>
#include <QHeaderView>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFont>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "platform/qt/ItemViewLooks.h"
#include "scanner/forms/ScannerWindow.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/FirstStartFixture.h"
#include "tests/shell/FrameMenus.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;


// The texts a window shows cut: labels and buttons narrower than their
// text, header sections narrower than their caption, cells narrower than
// their value (the first rows of each list).
std::vector<std::string> CutTexts(QWidget* Root) {
  std::vector<std::string> cut;
  auto shown = [Root](QWidget* w) { return w->isVisibleTo(Root) && w->width() > 0; };
  for (QLabel* l : Root->findChildren<QLabel*>())
    if (shown(l) && !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull() &&
        l->width() + 1 < l->sizeHint().width())
      cut.push_back("label " + l->text().toStdString());
  for (QAbstractButton* b : Root->findChildren<QAbstractButton*>())
    if (shown(b) && !b->text().isEmpty() && !qobject_cast<QToolButton*>(b) && b->width() + 1 < b->sizeHint().width())
      cut.push_back("button " + b->text().toStdString());
  for (QComboBox* b : Root->findChildren<QComboBox*>())
    if (shown(b) && !b->isEditable() && !b->currentText().isEmpty() &&
        b->width() < b->fontMetrics().horizontalAdvance(b->currentText()) + 24)
      cut.push_back("choice " + b->currentText().toStdString());
  for (QAbstractItemView* v : Root->findChildren<QAbstractItemView*>()) {
    if (!shown(v) || !v->model() || qobject_cast<QComboBox*>(v->parentWidget())) continue;
    QHeaderView* h = nullptr;
    if (auto* t = qobject_cast<QTreeView*>(v)) h = t->header();
    if (auto* t = qobject_cast<QTableView*>(v)) h = t->horizontalHeader();
    if (!h) continue;
    QAbstractItemModel* m = v->model();
    for (int c = 0; c < h->count(); ++c) {
      if (h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
      const bool last = h->stretchLastSection() && h->visualIndex(c) == h->count() - 1 - h->hiddenSectionCount();
      const QString caption = m->headerData(c, Qt::Horizontal).toString();
      if (!h->isHidden() && !caption.isEmpty() && !last && h->sectionSize(c) + 1 < h->sectionSizeHint(c))
        cut.push_back("header " + caption.toStdString());
      for (int r = 0; r < std::min(m->rowCount(), 20) && !last; ++r) {
        const QModelIndex i = m->index(r, c);
        const QString text = i.data().toString();
        if (!text.isEmpty() && h->sectionSize(c) + 1 < v->sizeHintForIndex(i).width())
          cut.push_back("cell " + caption.toStdString() + ": " + text.toStdString());
      }
    }
  }
  return cut;
}

class FrameLooks : public FirstStartFixture {
protected:
  void Choose(const std::string& Name) { ChooseFrameItem(*frame, Name, true); }
  TPageMonitorGrid* Grid() const { return frame->AccessBar()->OpenPages(); }
  // The descriptions the Page Monitor lists, in its order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const auto& info : frame->OpenWindows) rows.push_back(info->Form->GetDescription());
    return rows;
  }
  // The tooltip the Page Monitor shows over a row's caption.
  QString ToolTipOver(int Row) const {
    QToolTip::hideText();
    const QPoint at = Grid()->CellRect(Row, 1).center();
    QHelpEvent help(QEvent::ToolTip, at, Grid()->mapToGlobal(at));
    QApplication::sendEvent(Grid(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  // One step of a user: "menu:ITEM", "click:BUTTON" or "action:ACTION" of the active window,
  // "row:DESCRIPTION" clicked in the Page Monitor, "close" the active window.
  void Step(const std::string& What) {
    SCOPED_TRACE(What);
    const auto colon = What.find(':');
    const std::string verb = What.substr(0, colon), arg = colon == std::string::npos ? "" : What.substr(colon + 1);
    if (verb == "menu") {
      Choose(arg);
    } else if (verb == "click") {
      ASSERT_NE(frame->CurrentWindow, nullptr);
      auto* b = frame->CurrentWindow->findChild<QPushButton*>(QString::fromStdString(arg));
      ASSERT_NE(b, nullptr) << arg;
      QTest::mouseClick(b, Qt::LeftButton);
    } else if (verb == "action") {
      ASSERT_NE(frame->CurrentWindow, nullptr);
      auto* a = frame->CurrentWindow->findChild<QAction*>(QString::fromStdString(arg));
      ASSERT_NE(a, nullptr) << arg;
      a->trigger();
    } else if (verb == "row") {
      const std::vector<std::string> rows = Rows();
      const auto at = std::find(rows.begin(), rows.end(), arg);
      ASSERT_NE(at, rows.end()) << arg;
      QTest::mouseClick(Grid(), Qt::LeftButton, {}, Grid()->CellRect(static_cast<int>(at - rows.begin()), 1).center());
    } else if (verb == "pricedata") {
      // View > Price Data, the code typed into "Enter Symbol".
      OnNextModal([arg](QDialog* d) {
        if (auto* lookup = d->findChild<TFrameSymbolLookup*>()) lookup->SetSymbolText(arg);
        if (auto* ok = d->findChild<QPushButton*>("btnOK"); ok && ok->isEnabled())
          ok->click();
        else
          d->reject();
      });
      Choose("mnuEditPriceData");
    } else if (verb == "close") {
      ASSERT_NE(frame->CurrentWindow, nullptr);
      answer = mrNo;  // nothing of it is saved
      qobject_cast<QMdiSubWindow*>(frame->CurrentWindow->parentWidget())->close();
    }
    Drain();
  }
  // The menu of a bar button, answered once it shows: Escape, or a click on
  // the item of that name.
  static void AnswerMenu(const std::string& Item) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, Item] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible()) return;
      timer->deleteLater();
      for (QAction* a : menu->actions())
        if (!Item.empty() && a->objectName().toStdString() == Item) {
          const QPoint at = menu->actionGeometry(a).center();
          QCursor::setPos(menu->mapToGlobal(at));
          QTest::mouseMove(menu, at);
          QTest::mouseClick(menu, Qt::LeftButton, {}, at);
          return;
        }
      // The pointer has gone down into the window before Escape.
      QCursor::setPos(menu->mapToGlobal(menu->rect().bottomRight() + QPoint(40, 40)));
      QTest::keyClick(menu, Qt::Key_Escape);
    });
    timer->start(20);
  }
  // The bar buttons drawn down, checked or hot away from the pointer.
  std::vector<std::string> ButtonsLeftDown() const {
    std::vector<std::string> down;
    for (const char* name : {"barMain", "barExit"})
      for (QToolButton* b : frame->findChild<QToolBar*>(name)->findChildren<QToolButton*>()) {
        const std::string caption = b->text().toStdString();
        if (b->isDown()) down.push_back(caption + " down");
        if (b->isChecked()) down.push_back(caption + " checked");
        if (b->underMouse() && !b->rect().contains(b->mapFromGlobal(QCursor::pos()))) down.push_back(caption + " hot");
      }
    return down;
  }

  FileDialogRecorder files;
};

TEST_F(FrameLooks, EachOpenWindowShowsOnceUnderANameOfItsOwnReadableWhole) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Steps, Rows;
  };
  const std::vector<TCase> cases = {
      {"two quote lists", {"menu:mitmNewQuoteList", "menu:mitmNewQuoteList"}, {"Untitled 1", "Untitled 2"}},
      {"quote lists and trade scanners, and price data",
       {"menu:mitmNewQuoteList", "menu:mitmNewTradeScanner", "menu:mitmNewQuoteList", "menu:mitmNewTradeScanner",
        "pricedata:MSFT"},
       {"Untitled 1", "Untitled 2", "Untitled 3", "Untitled 4", "Microsoft Corporation"}},
      {"new windows of each kind count on",
       {"menu:mitmNewQuoteList", "menu:mitmNewMarketScanner", "menu:mitmSystemStopNew", "menu:mitmSystemBuilderNew"},
       {"Untitled 1", "Scanner - Untitled 2", "Untitled 3", "Trading System - Untitled 4"}},
      // The rule editors of one system share its name; editing a rule again
      // brings its editor back.
      {"a trading system's rules edited",
       {"menu:mitmSystemBuilderNew", "click:btnLongEntryEdit", "row:Trading System - Untitled 1",
        "click:btnLongExitEdit", "row:Trading System - Untitled 1", "click:btnLongEntryEdit"},
       {"Trading System - Untitled 1", "Untitled 1(Long Entry)", "Untitled 1(Long Exit)"}},
      {"a system closed with its rule editor open",
       {"menu:mitmSystemBuilderNew", "click:btnLongEntryEdit", "row:Trading System - Untitled 1", "close",
        "menu:mitmSystemBuilderNew", "click:btnLongEntryEdit"},
       {"Trading System - Untitled 1", "Untitled 1(Long Entry)"}},
      {"a system saved under a name",
       {"menu:mitmSystemBuilderNew", "action:actSave", "menu:mitmSystemBuilderNew"},
       {"Trading System - Breakout", "Trading System - Untitled 1"}},
  };
  fs::create_directories(dir.Path() / "Trading Systems");
  files.Answer({(dir.Path() / "Trading Systems" / "Breakout.tds").string()});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    frame->CloseWithoutPrompt = true;
    frame->CloseAllChildren();
    frame->ResumeAfterCloseAll();
    frame->CloseWithoutPrompt = false;
    Drain();
    for (const std::string& step : c.Steps) {
      Step(step);
      const std::vector<std::string> rows = Rows();
      EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size()) << "after " << step;
    }
    EXPECT_EQ(Rows(), c.Rows);
    ASSERT_EQ(Grid()->RowCount(), static_cast<int>(c.Rows.size()));
    std::set<QString> seen;
    for (int row = 0; row < Grid()->RowCount(); ++row) {
      const QString whole = QString::fromStdString(c.Rows[static_cast<std::size_t>(row)]);
      const QString shown = Grid()->ShownText(row);
      // Whole, or cut with an ellipsis (at the end, or in the middle where
      // an end cut would read like another row's).
      const int dots = shown.indexOf(QChar(0x2026));
      EXPECT_TRUE(shown == whole ||
                  (dots >= 0 && whole.startsWith(shown.left(dots)) && whole.endsWith(shown.mid(dots + 1))))
          << shown.toStdString();
      EXPECT_TRUE(seen.insert(shown).second) << "two rows read " << shown.toStdString();
      EXPECT_EQ(ToolTipOver(row), whole);
    }
  }
  Picture(frame.get(), "after-page-monitor-rule-editors");
}

// The windows whose texts a new user found cut or whose empty panes said
// nothing, opened from the menus: every header, label and value shows
// whole, an empty list says why, and a dialog opens over the frame.
TEST_F(FrameLooks, NoTextIsCutAndEmptyPanesSayWhy) {
  struct TCase {
    const char* Name;
    std::string Step;  // as Step() takes it
    bool Modal;
    const char* Note;  // part of the note an empty list shows (none: no note asked)
  };
  const std::vector<TCase> cases = {
      {"Currencies", "menu:mnuToolsEditCurrencies", true, nullptr},
      {"Cross Rates", "menu:mnuToolsEditCrossRates", true, "No cross rates"},
      {"Data Providers", "menu:mitmDataProviders", true, nullptr},
      {"FX Calculator", "menu:mitmFXCalculator", true, nullptr},
      {"Portfolios", "menu:mitmPortfolioManager", false, nullptr},
      {"New quote list", "menu:mitmNewQuoteList", false, "Add"},
      {"Warrants Chain", "menu:mitmNewWarrantChain", false, "choose an underlying"},
      {"Price Data", "pricedata:MSFT", false, nullptr},
  };
  std::vector<std::string> report;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    frame->CloseWithoutPrompt = true;
    frame->CloseAllChildren();
    frame->ResumeAfterCloseAll();
    frame->CloseWithoutPrompt = false;
    Drain();
    std::vector<std::string> cut;
    std::string note;
    bool empty = false;
    QPoint offset;
    auto look = [&](QWidget* w) {
      Drain();
      cut = CutTexts(w);
      for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (v->isVisibleTo(w) && v->model() && v->model()->rowCount() == 0) {
          empty = true;
          if (const QString n = platform::ShownEmptyNote(v); !n.isEmpty()) note = n.toStdString();
        }
      Picture(w, std::string("looks-") + c.Name);
    };
    if (c.Modal) {
      OnNextModal([&](QDialog* d) {
        offset = d->frameGeometry().center() - frame->frameGeometry().center();
        look(d);
        d->reject();
      });
      Step(c.Step);
    } else {
      Step(c.Step);
      ASSERT_NE(frame->CurrentWindow, nullptr);
      look(frame->CurrentWindow);
    }
    for (const std::string& t : cut) report.push_back(std::string(c.Name) + ": " + t);
    EXPECT_TRUE(cut.empty()) << cut.front();
    if (c.Note && empty) EXPECT_NE(note.find(c.Note), std::string::npos) << "the note: " << note;
    if (c.Modal) EXPECT_LT(offset.manhattanLength(), 80) << "opens away from the frame's middle";
  }
  for (const std::string& r : report) std::cout << r << "\n";
  // The access bar's Quote Pages before any quote list is saved.
  frame->CloseWithoutPrompt = true;
  frame->CloseAllChildren();
  frame->ResumeAfterCloseAll();
  Drain();
  auto* pages = frame->findChild<QComboBox*>("cbAccess");
  ASSERT_NE(pages, nullptr);
  const int quotePages = pages->findText("Quote Pages");
  ASSERT_GE(quotePages, 0);
  pages->setCurrentIndex(quotePages);
  emit pages->activated(quotePages);
  Drain();
  EXPECT_NE(frame->AccessBar()->Tree()->EmptyNote().toStdString().find("New Quote List"), std::string::npos);
  Picture(frame->AccessBar()->Dock(), "looks-Quote Pages");
}

// A trading system's rule editor closes with its system: left open, what it
// kept afterwards would go nowhere. A changed rule is the system's change.
TEST_F(FrameLooks, ARuleEditorClosesWithItsSystem) {
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change ? "changed" : "unchanged");
    frame->CloseWithoutPrompt = true;
    frame->CloseAllChildren();
    frame->ResumeAfterCloseAll();
    frame->CloseWithoutPrompt = false;
    Drain();
    Step("menu:mitmSystemBuilderNew");
    const std::string system = frame->CurrentWindow->GetDescription();
    Step("click:btnLongEntryEdit");
    auto* editor = dynamic_cast<TfrmScannerServerSide*>(frame->CurrentWindow);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(Rows().size(), 2u);
    if (change) {
      // Chart > Price added to the rule.
      QTreeWidget* available = editor->tvAvailable;
      for (int i = 0; i < available->topLevelItemCount(); ++i)
        for (int k = 0; available->topLevelItem(i)->text(0) == "Chart" && k < available->topLevelItem(i)->childCount(); ++k)
          if (available->topLevelItem(i)->child(k)->text(0) == "Price") available->setCurrentItem(available->topLevelItem(i)->child(k));
      editor->btnAdd->click();
      Drain();
      ASSERT_TRUE(editor->GetModified());
    }
    messages.clear();
    Step("row:" + system);
    Step("close");
    EXPECT_TRUE(Rows().empty()) << (Rows().empty() ? "" : Rows().front());
    if (change) {
      // The editor gave the rule to its system when the system came in
      // front, so the system's own question covers it.
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages.front().rfind("Save changes to ", 0), 0u) << messages.front();
    } else {
      EXPECT_TRUE(messages.empty()) << messages.front();
    }
  }
}

TEST_F(FrameLooks, BarButtonsStandUpOnceTheirMenuClosedOrTheirCommandRan) {
  auto* bar = frame->findChild<QToolBar*>("barMain");
  ASSERT_NE(bar, nullptr);
  // Each drop-down used once: its menu closed with Escape, or an item chosen.
  const std::vector<std::pair<const char*, std::string>> uses = {
      {"btnQuotes", "mitmNewQuoteList"}, {"btnCharts", ""},   {"btnScanners", "mitmNewMarketScanner"},
      {"btnAnalysis", ""},               {"btnPortfolio", "mitmPortfolioManager"},
      {"btnSystems", "mitmSystemStopNew"}, {"btnNews", ""}};
  for (const auto& [name, item] : uses) {
    SCOPED_TRACE(name);
    auto* button = bar->findChild<QToolButton*>(name);
    ASSERT_NE(button, nullptr);
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QTest::mouseMove(button);
    AnswerMenu(item);
    QTest::mouseClick(button, Qt::LeftButton);
    Drain();
    // Drawn plain as soon as the menu is gone, before the pointer moves again.
    EXPECT_EQ(ButtonsLeftDown(), std::vector<std::string>());
  }
  // A plain button: Update says offline that it needs a login.
  QToolButton* update = qobject_cast<QToolButton*>(bar->widgetForAction(frame->Commands()->Action("actDownloadData")));
  ASSERT_NE(update, nullptr);
  const std::size_t said = messages.size();
  QCursor::setPos(update->mapToGlobal(update->rect().center()));
  QTest::mouseMove(update);
  QTest::mouseClick(update, Qt::LeftButton);
  Drain();
  EXPECT_GT(messages.size(), said);
  EXPECT_EQ(ButtonsLeftDown(), std::vector<std::string>());
  // A button that stands for a state stays down while the state is on.
  frame->SetPageMonitorVisible(true);
  EXPECT_TRUE(frame->Commands()->Action("actPageMonitor")->isChecked());
  Picture(frame.get(), "after-bar-buttons-used");
}

// The same with the display's own pointer (a virtual X display and xdotool,
// test_shell_frame_looks_pointer): a menu that has the pointer takes the
// button's leave, which a pointer of the test's own does not show.
TEST_F(FrameLooks, BarButtonsStandUpUnderTheDisplaysOwnPointer) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty())
    GTEST_SKIP() << "needs an X display and xdotool";
  frame->showMaximized();
  frame->raise();
  frame->activateWindow();
  ASSERT_TRUE(
      Until([&] { return frame->isVisible() && QApplication::activeWindow() == frame.get(); }, kUntilLimit, kQtEvents));
  const auto pointer = [&xdotool](const QStringList& args) { QProcess::execute(xdotool, args); };
  const auto at = [](QWidget* w, QPoint p) {
    const QPoint g = w->mapToGlobal(p);
    return QStringList{QString::number(g.x()), QString::number(g.y())};
  };
  auto* bar = frame->findChild<QToolBar*>("barMain");
  ASSERT_NE(bar, nullptr);
  // Plain variables, not structured bindings: the lambdas below capture them.
  for (const auto& entry : std::vector<std::pair<const char*, std::string>>{
           {"btnQuotes", "mitmNewQuoteList"}, {"btnCharts", ""}, {"btnSystems", "mitmSystemStopNew"}}) {
    const char* name = entry.first;
    const std::string& item = entry.second;
    SCOPED_TRACE(name);
    auto* button = bar->findChild<QToolButton*>(name);
    ASSERT_NE(button, nullptr);
    pointer(QStringList{"mousemove"} + at(button, button->rect().center()));
    ASSERT_TRUE(Until([&] { return button->underMouse(); }, kUntilLimit, kQtEvents));
    // The menu runs its own loop: it is answered from there.
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (answered || !menu || !menu->isVisible()) return;
      answered = true;
      for (QAction* a : menu->actions())
        if (!item.empty() && a->objectName().toStdString() == item) {
          pointer(QStringList{"mousemove"} + at(menu, menu->actionGeometry(a).center()) + QStringList{"click", "1"});
          return;
        }
      pointer(QStringList{"mousemove"} + at(frame.get(), frame->rect().center()) + QStringList{"key", "Escape"});
    });
    answer.start(50);
    QProcess::startDetached(xdotool, {"click", "1"});
    ASSERT_TRUE(Until([&] { return answered && !QApplication::activePopupWidget(); }, kUntilLimit, kQtEvents));
    answer.stop();
    ServeFor(std::chrono::milliseconds(400), kQtEvents);  // the command, and what follows it, settle
    EXPECT_EQ(ButtonsLeftDown(), std::vector<std::string>());
  }
  Picture(frame.get(), "after-bar-buttons-real-pointer");
}

// Offline no data service takes a quote request, so a window's Refresh that
// waits for replies comes back up at once instead of staying down for good.
TEST_F(FrameLooks, ARefreshNoServiceTakesDoesNotStayDown) {
  Choose("mitmPortfolioManager");
  ASSERT_NE(frame->CurrentWindow, nullptr);
  auto* refresh = WindowControl<QAction>(frame->CurrentWindow, "actDemandData");
  ASSERT_NE(refresh, nullptr);
  EXPECT_FALSE(refresh->isChecked()) << "as the window opened";
  refresh->trigger();
  Drain();
  EXPECT_FALSE(refresh->isChecked()) << "after Refresh";
}

TEST_F(FrameLooks, EnterTransactionShowsTheSecuritysWholeNameInEachFont) {
  Choose("mitmPortfolioManager");
  auto* list = frame->CurrentWindow;
  ASSERT_NE(list, nullptr);
  auto* grid = list->findChild<QTableWidget*>("cxGridPortfoliosView");
  ASSERT_NE(grid, nullptr);
  ASSERT_GE(grid->rowCount(), 1);
  grid->selectRow(0);
  Drain();
  list->findChild<QAction*>("actOpen")->trigger();
  Drain();
  const QFont standard = QApplication::font();
  // Plain variables, not structured bindings: the dialog's answer captures them.
  for (const auto& entry : std::vector<std::pair<QString, int>>{{"", 0}, {"DejaVu Sans", 10}, {"DejaVu Sans", 11}}) {
    const QString& family = entry.first;
    const int points = entry.second;
    SCOPED_TRACE(points);
    if (points) QApplication::setFont(QFont(family, points));
    std::vector<std::string> shown;
    OnModalNamed("frmEditTransaction", [&shown, points](QDialog* d) {
      auto* label = d->findChild<QLabel*>("lblDescription");
      auto* symbol = d->findChild<QLineEdit*>("edSymbol");
      // The name shows whole: as wide as its text and inside the dialog.
      auto whole = [&] {
        const int right = label->mapTo(d, QPoint(label->width(), 0)).x();
        return label->width() >= label->fontMetrics().horizontalAdvance(label->text()) && right <= d->width();
      };
      shown.push_back(label->text().toStdString() + (whole() ? "" : " (cut)"));
      symbol->setFocus();
      QTest::keyClicks(symbol, "MSFT");
      QApplication::processEvents();
      shown.push_back(label->text().toStdString() + (whole() ? "" : " (cut)"));
      KeepWindowPicture(*d, "after-enter-transaction-msft-" + std::to_string(points));
      d->reject();
    });
    auto* action = frame->SubMenuBar()->findChild<QToolButton*>("btnAction");
    ASSERT_NE(action, nullptr);
    for (QAction* a : action->menu()->actions())
      if (a->menu() && a->text().remove('&') == "Buy/Sell")
        for (QAction* s : a->menu()->actions())
          if (s->text().remove('&') == "Equities") s->trigger();
    Drain();
    QApplication::setFont(standard);
    EXPECT_EQ(shown, (std::vector<std::string>{"[Click to Search]", "Microsoft Corporation"}));
  }
}

}  // namespace
}  // namespace mivo::test
