#pragma once
// The desktop start page opened from the main frame over a default database
// written through the real data-format plug-in, a catalogue of pre-computed
// lists with their result files beside the program, the loopback
// data-on-demand server (market snapshot, start-page items, news and
// articles), a fake player behind the media frame and a chart window that
// writes what it was opened with.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/MainThreadDispatcher.h"
#include "database/MainDatabaseUnit.h"
#include "online/PrecomputedLists.h"
#include "scanner/ScannerResults.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "startpage/forms/FrameKeyChart.h"
#include "startpage/forms/FramePrecomputedResults.h"
#include "startpage/forms/MivoDeskStartPage.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/NewsTestServer.h"
#include "tests/support/DemandServer.h"

namespace mivo::test {

// A player that does what it is told and says so.
class FakePlayer : public IMediaPlayer {
public:
  explicit FakePlayer(QWidget* Parent) : widget(new QWidget(Parent)) {}
  QWidget* Widget() override { return widget; }
  void SetURL(const std::string& Address) override { log.push_back("url " + Address); }
  void Play() override { log.push_back("play"); }
  void Pause() override { log.push_back("pause"); }
  void Stop() override { log.push_back("stop"); }
  void SetPosition(double Seconds) override { log.push_back("position " + std::to_string(static_cast<int>(Seconds))); }
  void Report(int State) {
    if (OnPlayStateChange) OnPlayStateChange(State);
  }
  QWidget* widget;
  std::vector<std::string> log;
};

// A chart window writing the symbol and the additions it was opened with.
inline std::vector<std::string>& ChartsOpened() {
  static std::vector<std::string> log;
  return log;
}
// The lists to step through the charts were handed: "symbol date;... #index".
inline std::vector<std::string>& ChartListsOpened() {
  static std::vector<std::string> log;
  return log;
}
class TChartRecorder : public TTestWindow, public IOpenedWindow {
public:
  using TTestWindow::TTestWindow;
  void SetSecurity(TVKTSecurity* s) override { Put(s->GetSymbol(), setup_); }
  void SetSymbol(const TSymbolRec& r) override { Put(r.Symbol, setup_); }
  void SetChartSetup(const TChartOpenSetup& s) override {
    std::string list;
    for (int i = 0; s.ChartList && i < s.ChartList->Count(); ++i)
      list += (i ? ";" : "") + s.ChartList->GetItem(i)->Symbol + " " +
              std::to_string(static_cast<int>(s.ChartList->GetItem(i)->Date));
    ChartListsOpened().push_back(list + " #" + std::to_string(s.ChartIndex));
    Put(symbol_, s.ChartAddition1 + "|" + s.ChartAddition2 + "|" + std::to_string(static_cast<int>(s.TargetDate)));
  }

private:
  // One line once both the symbol and the setup came, in either order.
  void Put(const std::string& Symbol, const std::string& Setup) {
    symbol_ = Symbol;
    setup_ = Setup;
    if (!symbol_.empty() && !setup_.empty()) ChartsOpened().push_back(symbol_ + "|" + setup_);
  }
  std::string symbol_, setup_;
};

class DesktopFixture : public PriceDataFixture {
protected:
  static constexpr int kToday = 45000;  // 15 March 2023, a Wednesday

  void SetUp() override {
    PriceDataFixture::SetUp();
    KeyChartTodayOf = [] { return static_cast<TDateTime>(kToday); };
    TFramePrecomputedResults::ChosenMarketsOf = [this] { return markets; };
    MediaPlayerFactory() = [this](QWidget* Parent) {
      auto p = std::make_unique<FakePlayer>(Parent);
      player = p.get();
      return std::unique_ptr<IMediaPlayer>(std::move(p));
    };
    UseDemandServer(server.HostPort());
    KelvarnSettings()->SetLoginID("acct");
    server.SetXml("MarketSnapshot", "<rs></rs>");
    server.SetXml("StartPageItems", "<s><MarketWrapURL>http://video.example/wrap.mp4</MarketWrapURL></s>");
    server.SetXml("Articles", "<a></a>");
    server.SetXml("ArticlesStaticData", "<s></s>");
    server.SetXml("news", "<n></n>");
    RegisterMivoDeskStartPage();
    ChartsOpened().clear();
    ChartListsOpened().clear();
    TGlobalForms::RegisterWindowClass("Chart", FormClassOf<TChartRecorder>(kChartFormClassName));
    // The default database (it names the symbols tables' folder).
    WriteSecurity(Location("Default"), "CSL", {{kToday, 280}});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    AddExchangeRows({{"ASX", "Australia"}, {"CBOT", "United States"}, {"NYSE", "United States"}});
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1400, 900);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    Serve(50);
    TGlobalForms::UnregisterWindowClass(kMivoDeskCaption);
    TGlobalForms::UnregisterWindowClass("Chart");
    MediaPlayerFactory() = nullptr;
    TFramePrecomputedResults::ChosenMarketsOf = nullptr;
    KeyChartTodayOf = nullptr;
    PriceDataFixture::TearDown();
  }

  static void Serve(int ms) { ServeFor(std::chrono::milliseconds(ms), kQtAndDispatcher | kDeferredDeletes); }

  // Daily closes for the days given (open the close, high +1, low -1).
  void Security(const std::string& symbol, const std::string& exchange, const std::map<int, double>& closes,
                const std::string& description) {
    WriteSecurity(Location("Default"), symbol, closes, exchange);
    AddSymbolRow(symbol, exchange, description);
  }

  TfrmMivoDeskStartPage* Page() const {
    for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList())
      if (auto* page = dynamic_cast<TfrmMivoDeskStartPage*>(sub->widget())) return page;
    return nullptr;
  }
  // As the user opens it: the frame's "MIVO Desk" command; shown once its
  // frames are filled.
  TfrmMivoDeskStartPage* Open() {
    frame->Commands()->Execute("actMivoDesk");
    TfrmMivoDeskStartPage* page = nullptr;
    Until([&] { return (page = Page()) && page->Quote(); });
    return page;
  }
  // The offscreen frame's client area is narrow: a window of a desktop's size.
  void Widen(TfrmMivoDeskStartPage* page) {
    page->parentWidget()->showNormal();
    page->parentWidget()->resize(1500, 820);
    Serve(20);
    page->LoadLayout();
    Serve(20);
  }
  void Close(TfrmMivoDeskStartPage* page) {
    for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList())
      if (sub->widget() == page) sub->close();
    Serve(30);
  }

  std::unique_ptr<TfrmMain> frame;
  NewsTestServer server;
  FakePlayer* player = nullptr;
  std::vector<std::string> markets = {"United States", "Australia"};
};

}  // namespace mivo::test
