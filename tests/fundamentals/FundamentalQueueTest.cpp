// The fundamentals update queue fed the way the program feeds it: through
// the remote-data host's fundamentals events (as the router raises them),
// writing into a real database and telling real child windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QEventLoop>
#include <QTimer>

#include "core/forms/SubjectForms.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "shell/forms/RemoteDataHost.h"
#include "tests/fundamentals/FundFixture.h"

namespace mivo {
namespace {

class TObservingWindow : public TSubjectForm {
public:
  std::string GetTabCaption() override { return "Fundamentals"; }
  std::string GetWindowTitle() override { return "Fundamentals"; }
  std::string GetGroupName() override { return "Fundamentals"; }
  void ChangeSymbol(const TSymbolRec& Symbol) override {
    Told.push_back(Symbol.Symbol);
    if (Throws) throw EDatabaseError("window failed");
  }
  std::vector<std::string> Told;
  bool Throws = false;
};

class UpdateQueue : public test::FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    queue = &TSQLiteThreadProcessor::Create();
    queue->Timer().stop();  // the tests tick by hand unless they wait for the timer
    host = MakeProgramRemoteDataHost();
    FundamentalsHandOver().Script = [](const TSymbolRec& S, const std::string& Script, std::int32_t C,
                                       std::int32_t D) { TSQLiteThreadProcessor::Create().EnqueueScript(S, Script, C, D); };
    FundamentalsHandOver().StreetEvents = [](const TSymbolRec& S, const TStreetEventDataRec& E) {
      TSQLiteThreadProcessor::Create().EnqueueStreetEvents(S, E);
    };
  }
  void TearDown() override {
    FundamentalsHandOver() = {};
    TSQLiteThreadProcessor::Free();
    FundFixture::TearDown();
  }
  static TSymbolRec Sym(const char* Text) {
    TSymbolRec s = Bhp();
    s.Symbol = Text;
    return s;
  }
  void Reply(const char* Symbol, int Item, const char* Extra = "") {
    host.FundamentalScript(Sym(Symbol),
                           "insert into tblFundamentalKeys values (" + std::to_string(Item) + ", 95, 2180, 1.0);" + Extra,
                           1, 0);
  }
  std::string Written() { return Text("select ifnull(group_concat(ReportId), '') from tblFundamentalKeys"); }

  TSQLiteThreadProcessor* queue = nullptr;
  TRemoteDataHost host;
};

TEST_F(UpdateQueue, OneElementATickInArrivalOrder) {
  EXPECT_EQ(queue->Timer().interval(), 1000);
  Reply("AAA", 1);
  Reply("BBB", 2);
  Reply("CCC", 3);
  ASSERT_EQ(queue->Count(), 3);
  queue->ProcessNext();
  EXPECT_EQ(Written(), "1");
  queue->ProcessNext();
  EXPECT_EQ(Written(), "1,2");
  queue->ProcessNext();
  EXPECT_EQ(Written(), "1,2,3");
  queue->ProcessNext();  // empty: nothing happens, the timer runs on
  EXPECT_TRUE(queue->Timer().isActive());

  // By the timer itself: two elements take two ticks of a second.
  Reply("DDD", 4);
  Reply("EEE", 5);
  QElapsedTimer clock;
  clock.start();
  queue->Timer().start();
  while (queue->Count() > 0 && clock.elapsed() < 20000) {
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
  }
  EXPECT_EQ(Written(), "1,2,3,4,5");
  EXPECT_GE(clock.elapsed(), 1800);  // two ticks of a second (coarse timers may fire 5 % early)
}

TEST_F(UpdateQueue, ObserversAreToldOnceAndOnlyWhileRegistered) {
  TObservingWindow twice, removed, failing;
  queue->AddObserver(&twice);
  queue->AddObserver(&twice);
  queue->AddObserver(&failing);
  queue->AddObserver(&removed);
  queue->RemoveObserver(&removed);
  failing.Throws = true;  // its error does not keep the others from being told
  {
    TObservingWindow gone;
    queue->AddObserver(&gone);
  }
  Reply("BHP", 1);
  queue->ProcessNext();
  EXPECT_EQ(twice.Told, std::vector<std::string>{"BHP"});
  EXPECT_EQ(failing.Told, std::vector<std::string>{"BHP"});
  EXPECT_TRUE(removed.Told.empty());
}

TEST_F(UpdateQueue, AFailingElementIsDroppedAndTheQueueGoesOn) {
  TObservingWindow window;
  queue->AddObserver(&window);
  Reply("BAD", 1, "insert into tblMissing values (1);");
  Reply("GOOD", 2);
  queue->Timer().start();
  queue->ProcessNext();
  EXPECT_EQ(queue->Count(), 1);
  EXPECT_TRUE(window.Told.empty());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("BAD"), std::string::npos);
  EXPECT_TRUE(queue->Timer().isActive());  // no stall until the next distribution run
  queue->ProcessNext();
  EXPECT_EQ(Written(), "1,2");  // the failed script's first statement stays, as SQLite ran it
  EXPECT_EQ(window.Told, std::vector<std::string>{"GOOD"});
}

TEST_F(UpdateQueue, PausingHoldsTheQueueAndResumingRestartsIt) {
  Reply("BHP", 1);
  queue->SetPaused(true);
  EXPECT_FALSE(queue->Timer().isActive());
  queue->ProcessNext();
  EXPECT_EQ(queue->Count(), 1);
  Reply("RIO", 2);  // replies keep arriving while paused
  queue->SetPaused(false);
  EXPECT_TRUE(queue->Timer().isActive());
  queue->ProcessNext();
  queue->ProcessNext();
  EXPECT_EQ(Written(), "1,2");
}

TEST_F(UpdateQueue, AStreetEventReplyIsStoredWhileThePopUpNamesTheSymbol) {
  QApplication::setApplicationDisplayName("Mivo Desk");
  QString title, text;
  QSize size;
  bool frameless = false;
  TFundamentalDataProvider::PumpHook = [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TSQLiteUpdatePopup*>(w); p && p->isVisible()) {
        title = p->TitleText();
        text = p->Text();
        size = p->size();
        frameless = p->windowFlags().testFlag(Qt::FramelessWindowHint);
        const auto picture = dir / "update-popup.png";
        if (!std::filesystem::exists(picture) && p->grab().save(QString::fromStdString(picture.string())))
          test::KeepPicture(picture, "update-popup.png");
      }
  };
  TObservingWindow window;
  queue->AddObserver(&window);
  TStreetEventDataRec events;
  events.SymbolInfo = {"IssuerId=10"};
  events.Parts.resize(8);
  events.Parts[0] = {"EventID=9\tStartDate=46010\tEventType=1\tEventName=Results"};
  events.Parts[7] = {"EventID=9\tURL=http://slides\tDescription=Slides"};
  host.StreetEvents(Sym("BHP"), events);
  queue->ProcessNext();
  EXPECT_EQ(title, "Mivo Desk");
  EXPECT_EQ(text, "Mivo Desk is updating data for BHP");
  EXPECT_EQ(size, QSize(170, 65));
  EXPECT_TRUE(frameless);
  EXPECT_EQ(Text("select EventName from tblStreetEvents where IssuerId = 10"), "Results");
  EXPECT_EQ(Text("select URL from tblStreetEventSupportingItems where IssuerID = 10"), "http://slides");
  EXPECT_EQ(window.Told, std::vector<std::string>{"BHP"});
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TSQLiteUpdatePopup*>(w) && w->isVisible());

  // An empty reply only shows and closes the pop-up and tells the windows.
  host.StreetEvents(Sym("RIO"), TStreetEventDataRec{});
  queue->ProcessNext();
  EXPECT_EQ(window.Told, (std::vector<std::string>{"BHP", "RIO"}));
}

}  // namespace
}  // namespace mivo

