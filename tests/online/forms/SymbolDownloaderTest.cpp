// The on-demand symbol downloader against a router that records the requests
// and answers with the program's notification codes; and the history copy
// window it opens, which copies only into "MetaStock" databases.
#include <QApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include "base/Dialogs.h"
#include "core/RemoteData.h"
#include "online/SymbolDownloader.h"
#include "online/forms/DistributionForm.h"
#include "online/forms/OnlineServicesInstallation.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo::test {
namespace {

struct TSent {
  std::string Symbol, Instrument;
  TDateTime From;
  std::int32_t Flags;
};

class TRecordingRouter : public TRemoteData {
public:
  bool RequestData(const TSymbolRec& Record, IObserver*, TDateTime From, std::int32_t Flags, std::uint8_t) override {
    sent.push_back({Record.Symbol, Record.Instrument, From, Flags});
    return true;
  }
  std::vector<TSent> sent;
};

class SymbolDownloaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    FreeRemoteData();
    previous = SetRemoteDataFactory([this] {
      auto r = std::make_unique<TRecordingRouter>();
      router = r.get();
      return r;
    });
    RemoteData();
    TSymbolDownloaderServices& s = SymbolDownloaderServices();
    saved = s;
    // The history copy window as the program installs it.
    InstallOnlineServices();
    s.Today = [] { return EncodeDate(2009, 12, 31); };
    s.LatestPrice = [this](const TSymbolRec& r) {
      auto it = latest.find(r.Symbol);
      return it == latest.end() ? 0.0 : it->second;
    };
    s.IsDataOutOfDate = [](const std::string&, TDateTime d) { return d < EncodeDate(2009, 12, 31); };
    s.FuturesOfRoot = [this](const TSymbolRec&) { return futures; };
    KelvarnSettings()->SetRequestNumber(2);
    KelvarnSettings()->SetRequestType("Years");
  }
  void TearDown() override {
    SymbolDownloaderServices() = saved;
    FreeRemoteData();
    SetRemoteDataFactory(previous);
  }
  static TSymbolRec Rec(const std::string& symbol, const std::string& instrument) {
    TSymbolRec r;
    r.Symbol = symbol;
    r.Exchange = "ASX";
    r.Occurrence = 1;
    r.Instrument = instrument;
    return r;
  }
  void Add(TSymbolDownloader& d, const TSymbolRec& r) { d.Symbols.Add(new TDownloadSymbol(r)); }

  TRecordingRouter* router = nullptr;
  TRemoteDataFactory previous;
  TSymbolDownloaderServices saved;
  std::map<std::string, TDateTime> latest;
  std::vector<TSymbolRec> futures;
};

TEST_F(SymbolDownloaderTest, EachAnswerClearsItsBitAndTheLastFinishesTheJob) {
  latest["BHP"] = EncodeDate(2009, 12, 30);
  TSymbolDownloader d;
  int finished = 0;
  d.OnFinished = [&](TSymbolDownloader&) { ++finished; };
  d.IncludeOptions = true;
  Add(d, Rec("BHP", "Stock"));
  Add(d, Rec("NEW", "Stock"));
  Add(d, Rec("NOKIND", ""));  // no instrument: nothing is asked for it
  d.Start();
  ASSERT_EQ(router->sent.size(), 2u);
  EXPECT_EQ(router->sent[0].Symbol, "BHP");
  EXPECT_EQ(router->sent[0].Flags, kRequestQuote | kRequestHistory | kRequestOptions);
  EXPECT_EQ(router->sent[0].From, EncodeDate(2009, 12, 30));
  // No local price: the request length (2 years) before today.
  EXPECT_EQ(router->sent[1].From, EncodeDate(2007, 12, 31));
  EXPECT_TRUE(d.Busy);
  struct TStep {
    std::int32_t code;
    const char* key;
    int working, finished;
  };
  for (const TStep& s : {TStep{62, "bhp;asx;1", 2, 0}, TStep{60, "BHP;ASX;1", 2, 0}, TStep{203, "BHP;ASX;1", 1, 0},
                         TStep{999, "NEW;ASX;1", 1, 0}, TStep{66, "NEW;ASX;2", 1, 0},  // another occurrence
                         TStep{68, "NEW;ASX;1", 1, 0}, TStep{204, "NEW;ASX;1", 1, 0},
                         TStep{62, "NEW;ASX;1", 0, 1}}) {
    RemoteData()->Notify(s.code, s.key);
    EXPECT_EQ(d.Working.Count(), s.working) << s.code << " " << s.key;
    EXPECT_EQ(finished, s.finished) << s.code;
  }
  EXPECT_FALSE(d.Busy);
  EXPECT_TRUE(d.Timer->isActive());
  // Detached: later notifications reach it no more.
  RemoteData()->Notify(62, "BHP;ASX;1");
  EXPECT_EQ(finished, 1);
}

TEST_F(SymbolDownloaderTest, ImpliedVolatilityAddsFiveExtrasEntriesPerStock) {
  latest["BHP"] = EncodeDate(2009, 12, 31);
  TSymbolDownloader d;
  d.IncludeImpliedVolatility = true;
  Add(d, Rec("BHP", "Stock"));
  Add(d, Rec("XJO", "Index"));
  Add(d, Rec("BHPO", "Option"));
  d.Start();
  std::vector<std::string> asked;
  for (const TSent& s : router->sent) asked.push_back(s.Symbol + "/" + s.Instrument);
  EXPECT_EQ(asked, (std::vector<std::string>{"BHP/Stock", "BHP-IVAG/Extras", "BHP-IV30/Extras", "BHP-IV60/Extras",
                                             "BHP-IV90/Extras", "BHP-IV90+/Extras", "XJO/Index", "XJO-IVAG/Extras",
                                             "XJO-IV30/Extras", "XJO-IV60/Extras", "XJO-IV90/Extras",
                                             "XJO-IV90+/Extras", "BHPO/Option"}));
  // Up to date: the quote only.
  EXPECT_EQ(router->sent[0].Flags, kRequestQuote);
  EXPECT_EQ(d.Working.Count(), 13);
  EXPECT_EQ(d.Symbols.Count(), 3);
}

TEST_F(SymbolDownloaderTest, NothingToFetchFinishesAtOnce) {
  TSymbolDownloader d;
  int finished = 0;
  d.OnFinished = [&](TSymbolDownloader&) { ++finished; };
  Add(d, Rec("A", ""));
  Add(d, Rec("B", ""));
  d.Start();
  EXPECT_TRUE(router->sent.empty());
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(d.Busy);
  EXPECT_TRUE(d.Timer->isActive());
}

TEST_F(SymbolDownloaderTest, AFuturesRootAsksFromItsOldestFuture) {
  TSymbolDownloader d;
  Add(d, Rec("AP", "Root"));
  d.Start();
  // Without futures: today.
  ASSERT_EQ(router->sent.size(), 1u);
  EXPECT_EQ(router->sent[0].From, EncodeDate(2009, 12, 31));
  EXPECT_EQ(router->sent[0].Flags, kRequestFutures);
  RemoteData()->Notify(209, "AP;ASX;1");
  EXPECT_FALSE(d.Busy);
  // A future without a local price: from 0.
  futures = {Rec("APH0", "Future"), Rec("APM0", "Future")};
  latest["APH0"] = EncodeDate(2009, 12, 1);
  TSymbolDownloader e;
  Add(e, Rec("AP", "Root"));
  e.Start();
  ASSERT_EQ(router->sent.size(), 2u);
  EXPECT_EQ(router->sent[1].From, 0);
}

TEST_F(SymbolDownloaderTest, AfterTheJobTheHistoryCopyRunsWithoutAMetaStockDatabaseAndCloses) {
  TSymbolDownloader d;
  d.DistributeAfter = true;
  Add(d, Rec("A", ""));
  bool shown = false, pauseEnabled = false, historyLabels = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TfrmDistribution*>(w); f && f->isVisible()) {
        shown = true;
        pauseEnabled = pauseEnabled || f->btnPause->isEnabled();
        historyLabels = f->HistoryMode && f->Label4->text() == "Security:" &&
                        f->lblSecurityLabel->text() == "History for:" && f->lblDataDate->isHidden();
      }
  });
  poll.start();
  d.Timer->setInterval(1);
  d.Start();
  QElapsedTimer clock;
  clock.start();
  while (!shown || QApplication::activeModalWidget()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (clock.elapsed() > 20000) break;
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(historyLabels);
}

}  // namespace
}  // namespace mivo::test
