// The access bar's Remote Action page of the frame as the program installs
// it, while windows that ask the loopback data-on-demand services are opened
// from the menus and closed again: each window's requests are listed while it
// is open, a request asked again keeps one row, and a window's rows go when it
// closes, by its close box or by File > Close All, also while a request of it
// is still out.
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/ProgramInstallation.h"
#include "shell/forms/AccessBar.h"
#include "startpage/ArticlesClasses.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/FrameMenus.h"
#include "tests/shell/FrameStoresFixture.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DemandServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/NewsTestServer.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class RemoteActionRows : public FrameStoresFixture {
protected:
  static void SetUpTestSuite() {
    PriceDataFixture::SetUpTestSuite();
    InstallProgram();
  }
  void SetUp() override {
    PriceDataFixture::SetUp();
    OpenStores();
    server.http.Trust();
    UseDemandServer(server.HostPort());
    KelvarnSettings()->SetLoginID("acct");
    KelvarnSettings()->SetLoginPassword("pw");
    server.SetXml("ArticlesStaticData",
                  "<s><Author><AuthorId>3</AuthorId><Name>Jo Bloggs</Name></Author><Category><GroupId>1</GroupId>"
                  "<GroupName>Markets</GroupName><CategoryId>11</CategoryId><CategoryName>Shares</CategoryName>"
                  "</Category></s>");
    server.SetXml("Articles", "<a></a>");
    server.SetXml("NewsFilters", "<f></f>");
        // The headlines stay out, once asked to, until the test lets them go.
    server.SetHandler("news", [this](const TNewsRequest&) {
      std::unique_lock<std::mutex> hold(lock);
      released.wait_for(hold, std::chrono::seconds(200), [this] { return !holdNews || release; });
      return TNewsReply::Of("<n></n>");
    });
    // The articles' authors and categories, asked once a run, are known: an
    // earlier window of this run asked for them.
    TArticleStaticItems& authors = TArticleStaticItems::Instance();
    if (authors.Authors.Count() == 0) {
      authors.Load();
      ASSERT_TRUE(Until([&] { return authors.Authors.Count() > 0; }));
    }
    frame = ShowFrame(dir.Path().string() + "/");
  }
  void TearDown() override {
    LetGo();
    CloseFrameAndStores();
    PriceDataFixture::TearDown();
  }
  void LetGo() {
    std::lock_guard<std::mutex> hold(lock);
    release = true;
    released.notify_all();
  }
  void Choose(const std::string& Name) {
    QAction* item = FrameMenuItem(*frame, Name);
    ASSERT_NE(item, nullptr) << Name << " is not in the menus";
    ASSERT_TRUE(item->isEnabled()) << Name;
    item->trigger();
    Drain();
  }
  // The access bar's "Remote Action" page chosen in its list, as the user does.
  void ShowRemoteActions() {
    QComboBox* combo = frame->AccessBar()->Combo();
    const int at = combo->findText("Remote Action");
    ASSERT_GE(at, 0);
    combo->setCurrentIndex(at);
    emit combo->activated(at);
    Drain();
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (const auto& row : frame->AccessBar()->Tree()->ListRows) out.push_back(row.Text);
    return out;
  }
  QMdiSubWindow* WindowTitled(const std::string& Title) const {
    for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList())
      if (auto* form = dynamic_cast<TSubjectForm*>(sub->widget()); form && form->GetWindowTitle() == Title)
        return sub;
    return nullptr;
  }

  NewsTestServer server;
  std::mutex lock;
  std::condition_variable released;
  bool release = false;
  bool holdNews = false;
};

std::string Joined(const std::vector<std::string>& Texts) {
  std::string out;
  for (const std::string& t : Texts) out += (out.empty() ? "" : ", ") + t;
  return "[" + out + "]";
}

TEST_F(RemoteActionRows, AWindowsRowsAreListedWhileItIsOpenAndGoWhenItCloses) {
  ShowRemoteActions();
  ASSERT_TRUE(Rows().empty());
  constexpr int kSomeRunning = -1;
  struct TStep {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> rows;  // newest first
    int running;                    // requests still out (kSomeRunning: one or more)
    int windows;
  } steps[] = {
      // Its headlines and the latest articles.
      {"News > News", [&] { Choose("btnDisplayNews"); }, {"News Items", "Articles"}, 0, 1},
      // The same window on its articles side lists the articles anew: one row for them.
      {"News > Articles", [&] { Choose("btnArticles"); }, {"Articles", "News Items"}, 0, 1},
      {"the news window's close box",
       [&] {
         QMdiSubWindow* news = WindowTitled("News");
         ASSERT_NE(news, nullptr);
         news->close();
         Drain(kQtEvents | kDeferredDeletes);
       },
       {}, 0, 0},
      // Its headlines stay out now.
      {"News > News again",
       [&] {
         holdNews = true;
         Choose("btnDisplayNews");
       },
       {"News Items", "Articles"}, kSomeRunning, 1},
      // A window that asks nothing adds no row.
      {"File > Portfolio Manager", [&] { Choose("mitmPortfolioManager"); }, {"News Items", "Articles"}, kSomeRunning,
       2},
      // Closed while the headlines are still out.
      {"File > Close All, answered Yes",
       [&] {
         answer = mrYes;
         Choose("mitmFileCloseAll");
         ASSERT_FALSE(messages.empty());
         EXPECT_EQ(messages.back(), "Do you wish to close all 2 open windows?");
       },
       {}, 0, 0},
  };
  for (TStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    auto running = [&] {
      const int n = frame->RequestLog()->InProgressCount();
      return step.running == kSomeRunning ? n > 0 : n == step.running;
    };
    EXPECT_TRUE(Until([&] { return Rows() == step.rows && running(); },
                      kUntilLimit, kQtAndDispatcher | kDeferredDeletes))
        << Joined(Rows()) << " instead of " << Joined(step.rows) << ", " << frame->RequestLog()->InProgressCount()
        << " running";
    EXPECT_EQ(static_cast<int>(frame->OpenWindows.size()), step.windows);
    EXPECT_EQ(frame->AccessBar()->RemoteActionPicture()->Running(), step.running != 0);
    if (step.windows == 2) {
      // The access bar's rows, for a person to look at.
      const std::filesystem::path file = dir.Path() / "remote-action-rows.png";
      QWidget* rows = frame->AccessBar()->Tree();
      ASSERT_TRUE(rows->grab().save(QString::fromStdString(file.string()))) << rows->width() << "x" << rows->height();
      KeepPicture(file, "remote-action-rows.png");
    }
  }
}

}  // namespace
}  // namespace mivo::test
