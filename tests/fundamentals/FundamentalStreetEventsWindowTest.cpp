// The events calendar window opened by the main frame's "Market Events
// Calendar" command, over fixture events of two days in the fundamentals
// database and the symbols table.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

#include "base/DateTime.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/frameFundamentalEventsCalendar.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "fundamentals/forms/frmFundamentalStreetEventsUnit.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/WindowTestSupport.h"
#include "tests/fundamentals/FundamentalsRouter.h"
#include "tests/fundamentals/StocksFixture.h"

namespace mivo::test {
namespace {

constexpr int kDay = 46010;
// On kDay: a BHP dividend and results of two companies, one (ZZZ) not in the
// symbols table; a BHP meeting on the next day.
constexpr const char* kEvents = R"(
insert into tblStreetEventTypes values (1, 'Results'), (2, 'Dividend'), (3, 'Meeting');
insert into tblStreetEvents (EventID, IssuerId, TickerSymbol, IssuerName, CountryCode, ExchangeId, StartDate,
  EventType, EventName) values (11, 10, 'BHP', 'Big Miner', 'AUS', 5, 46010.0, 2, 'Final dividend'),
  (12, 40, 'ZZZ', 'Unknown Co', 'AUS', 5, 46010.0, 1, 'Full year results'),
  (13, 10, 'BHP', 'Big Miner', 'AUS', 5, 46011.0, 3, 'Annual meeting');
)";

QDate DateOf(int Day) {
  int y, m, d;
  DecodeDate(Day, y, m, d);
  return QDate(y, m, d);
}

class StreetEventsWindow : public StocksFixture {
protected:
  void SetUp() override {
    StocksFixture::SetUp();
    fund.Run(kEvents);
    // ASX is exchange 5 of the symbols database.
    TCBTable& e = symbols->cbtblExchanges;
    e.Append();
    e.FieldByName("ID").SetAsInteger(5);
    e.FieldByName("CODE").SetAsString("ASX");
    e.FieldByName("MIVOCODE").SetAsString("ASX");
    e.FieldByName("COUNTRY").SetAsString("Australia");
    e.Post();
    SymbolsDatabase->ReloadExchanges();
    KelvarnSettings()->SetOldFundDataUpdateType(duNone);
    RegisterFundamentalDetail();
    RegisterFundamentalStreetEvents();
    frame = ShownMainFrame(dir.Path().string(), 1200, 800);
  }
  void TearDown() override {
    frame.reset();
    TSQLiteThreadProcessor::Free();
    TGlobalForms::UnregisterWindowClass(TfrmFundamentalStreetEvents::kClassCaption);
    UnregisterFundamentalDetail();
    StocksFixture::TearDown();
  }
  template <class T>
  std::vector<T*> Windows() const {
    return OpenWindowsOf<T>(*frame);
  }
  TfrmFundamentalStreetEvents* Open() {
    QAction* action = frame->findChild<QAction*>("mnuFundEvent");
    EXPECT_NE(action, nullptr);
    if (!action) return nullptr;
    action->trigger();
    const auto open = Windows<TfrmFundamentalStreetEvents>();
    return open.empty() ? nullptr : open.back();
  }
  static QStringList Items(QListWidget* List) {
    QStringList out;
    for (int i = 0; i < List->count(); ++i)
      out << List->item(i)->text() + (List->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return out;
  }
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(StreetEventsWindow, TheCommandOpensOneCalendarShowingTheDaysEventsByType) {
  TfrmFundamentalStreetEvents* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Open(), w);
  EXPECT_EQ(Windows<TfrmFundamentalStreetEvents>().size(), 1u);
  EXPECT_EQ(w->windowTitle(), "Events Calendar");
  EXPECT_EQ(w->GetDescription(), "Events Calendar");
  EXPECT_EQ(w->property("HelpContext").toInt(), 20085);
  EXPECT_EQ(w->findChild<QWidget*>("pnlLeft")->property("HelpContext").toInt(), 20085);
  EXPECT_EQ(w->Data().Symbol.Symbol, "MSFT");
  EXPECT_EQ(w->Data().Symbol.Exchange, "NASD");

  // Today has no events: an empty grid and an empty type list.
  EXPECT_EQ(w->Events()->Grid()->model()->rowCount(), 0);
  EXPECT_EQ(w->EventTypes()->count(), 0);

  w->Calendar()->setSelectedDate(DateOf(kDay));
  EXPECT_EQ(w->Day(), kDay);
  EXPECT_EQ(Items(w->EventTypes()), (QStringList{"Dividend+", "Results+"}));
  EXPECT_EQ(w->Events()->Grid()->model()->rowCount(), 2);

  // One type off hides its events; every type off hides every row.
  w->EventTypes()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(w->Events()->FilterText(), "EventType = 2");
  EXPECT_EQ(w->Events()->Grid()->model()->rowCount(), 1);
  w->EventTypes()->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(w->Events()->Grid()->model()->rowCount(), 0);

  w->Calendar()->setSelectedDate(DateOf(kDay + 1));
  EXPECT_EQ(Items(w->EventTypes()), QStringList{"Meeting+"});
  EXPECT_EQ(w->Events()->Grid()->model()->rowCount(), 1);

  // The update queue's report of any symbol reloads the day.
  fund.Run("insert into tblStreetEvents (EventID, IssuerId, TickerSymbol, IssuerName, CountryCode, ExchangeId, "
           "StartDate, EventType, EventName) values (14, 20, 'RIO', 'Rio', 'AUS', 5, 46011.0, 1, 'Results');");
  w->ChangeSymbol(Rec("NEW"));
  EXPECT_EQ(Items(w->EventTypes()), (QStringList{"Meeting+", "Results+"}));
  EXPECT_EQ(w->Events()->Grid()->model()->rowCount(), 2);

  w->parentWidget()->resize(1000, 560);
  w->Calendar()->setSelectedDate(DateOf(kDay));
  QApplication::processEvents();
  KeepWidgetPicture(*w, "events-calendar-window.png");
}

TEST_F(StreetEventsWindow, TheEventMenuOpensTheDetailWindowOnlyForKnownStocks) {
  TfrmFundamentalStreetEvents* w = Open();
  ASSERT_NE(w, nullptr);
  w->Calendar()->setSelectedDate(DateOf(kDay));
  QTableView* grid = w->Events()->Grid();
  QApplication::processEvents();
  auto popupOn = [&](const char* Symbol) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (w->Events()->Events().AsString(r, "TickerSymbol") == Symbol) {
        const QPoint at = grid->visualRect(grid->model()->index(r, 1)).center();
        emit grid->customContextMenuRequested(at);
        w->EventMenu()->hide();
        return true;
      }
    return false;
  };
  QStringList names;
  for (QAction* a : w->EventMenu()->actions()) names << a->objectName() + "=" + a->text();
  EXPECT_EQ(names, (QStringList{"mnuExpert=Experts Analysis", "mnuStatement=Financial Statements",
                                "mnuReportedData=Reported Data", "mnuRatioAnalysis=Ratio Analysis",
                                "mnuComparison=Company Comparison", "mnuStreetEvents=Street Events"}));
  ASSERT_TRUE(popupOn("ZZZ"));
  for (QAction* a : w->EventMenu()->actions()) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  w->EventMenu()->findChild<QAction*>("mnuExpert")->trigger();
  EXPECT_TRUE(Windows<TfrmFundamentalDetail>().empty());

  ASSERT_TRUE(popupOn("BHP"));
  EXPECT_EQ(w->SelectedEventSymbol().Exchange, "ASX");
  for (QAction* a : w->EventMenu()->actions()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  w->EventMenu()->findChild<QAction*>("mnuReportedData")->trigger();
  const auto details = Windows<TfrmFundamentalDetail>();
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0]->Data().Symbol.Symbol, "BHP");
  EXPECT_EQ(details[0]->Pages()->currentIndex(), TfrmFundamentalDetail::pgReportedData);
}

TEST_F(StreetEventsWindow, ADueDayIsAskedForOnceUnderTheFixedSymbol) {
  UseFundamentalsRouter online;
  // Not allowed to check the servers: nothing is asked.
  TfrmFundamentalStreetEvents* w = Open();
  ASSERT_NE(w, nullptr);
  w->Calendar()->setSelectedDate(DateOf(kDay));
  EXPECT_TRUE(online.router->details.empty());
  w->close();
  QApplication::processEvents();

  KelvarnSettings()->SetOldFundDataUpdateType(duAuto);
  w = Open();
  ASSERT_NE(w, nullptr);
  online.router->details.clear();
  w->Calendar()->setSelectedDate(DateOf(kDay));
  EXPECT_EQ(online.router->details,
            std::vector<std::string>{"MSFT 3 from " + std::to_string(kDay) + " months 0"});
}

}  // namespace
}  // namespace mivo::test
