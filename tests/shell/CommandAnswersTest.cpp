// A new user offline and without an account: every command answers every
// time it is chosen, with what it needs and where to give it, and the data
// service's settings are offered at one start only, later on request in
// File > Settings > Data Providers.
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "online/RemoteDataUnit.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/forms/RemoteDataHost.h"
#include "tests/shell/ProgramFrameFixture.h"

namespace mivo::test {
namespace {

const std::string kLoginNote = "Login needed: File > Settings > Data Providers";

class CommandAnswers : public ProgramFrameFixture {
protected:
  void SetUp() override {
    ProgramFrameFixture::SetUp();
    KelvarnSettings()->SetLoginID("");
    KelvarnSettings()->SetLoginPassword("");
  }
  // What the user sees after choosing the command: a new box, a new status
  // line or the window in front (none is open before).
  struct TSeen {
    std::vector<std::string> boxes;
    std::string status;
    std::string window;
  };
  TSeen Run(const std::string& Command) {
    const std::size_t boxes = messages.size();
    const std::size_t lines = GlobalProperties()->StatusMessages.size();
    Choose(Command);
    TSeen seen;
    seen.boxes.assign(messages.begin() + static_cast<std::ptrdiff_t>(boxes), messages.end());
    const auto& status = GlobalProperties()->StatusMessages;
    if (status.size() > lines) seen.status = status.back();
    if (QMdiSubWindow* now = frame->ClientArea()->activeSubWindow()) seen.window = now->windowTitle().toStdString();
    return seen;
  }
};

TEST_F(CommandAnswers, EachCommandAnswersEachTimeItIsChosen) {
  const struct {
    const char* command;  // the menu item or button
    const char* name;     // as the user reaches it
    const char* needs;    // the feature named in the login note; empty: its own answer
    bool firstBox;        // the first use in the session also says it in a box
  } commands[] = {
      {"actDownloadData", "Update", "Downloading data", true},
      {"mnuToolsDownload", "Tools > Update Manager", "Downloading data", false},
      {"btnDisplayNews", "News > News", "News", true},
      {"btnArticles", "News > Articles", "News", false},
      {"UpdateSpreads1", "Tools > Maintenance > Update Spreads", "", true},
  };
  answer = mrOk;
  for (const auto& c : commands) {
    for (int time = 1; time <= 2; ++time) {
      SCOPED_TRACE(std::string(c.name) + ", time " + std::to_string(time));
      const TSeen seen = Run(c.command);
      std::string shown;
      for (const std::string& b : seen.boxes) shown += "box \"" + b + "\"; ";
      if (!seen.status.empty()) shown += "status bar \"" + seen.status + "\"; ";
      if (!seen.window.empty()) shown += "window \"" + seen.window + "\"";
      std::printf("%s, time %d: %s\n", c.name, time, shown.c_str());
      ASSERT_FALSE(shown.empty()) << "nothing answered";
      if (!seen.window.empty()) continue;  // the window itself says what it lacks
      if (*c.needs) {
        EXPECT_NE(seen.status.find(kLoginNote), std::string::npos) << seen.status;
        EXPECT_NE(StatusText().find(kLoginNote), std::string::npos) << StatusText();
        EXPECT_EQ(seen.boxes.size(), c.firstBox && time == 1 ? 1u : 0u);
        if (!seen.boxes.empty())
          EXPECT_EQ(seen.boxes[0], std::string(c.needs) +
                                       " needs a login at the data service, and none has been entered.\r\rEnter "
                                       "your login and password in File > Settings > Data Providers.");
      } else {
        ASSERT_EQ(seen.boxes.size(), 1u);
        EXPECT_EQ(seen.boxes[0],
                  "No spreads are defined, so none was updated.\r\rSpreads come with the data update (Tools > "
                  "Update Manager), which needs a login at the data service.");
      }
    }
    if (std::string(c.command) == "btnArticles") Picture(frame.get(), "login-note-in-the-status-bar");
  }
}

// Update Spreads tells what it did: the spreads it gave prices and why the others got none.
TEST_F(CommandAnswers, UpdateSpreadsTellsWhatItDid) {
  std::map<int, double> closes;
  for (int d = 0; d < 5; ++d) closes[45300 + d] = 20 + d;
  WriteSecurity(Location("Default"), "RIO", closes);
  for (const char* code : {"SPR", "GAP"}) AddSymbolRow(code);
  ASSERT_TRUE(SymbolsDatabase->SaveSpread(Rec("SPR"), 0, 1, 0, "RIO;ASX;1", "BHP;ASX;1", "", "-", ""));
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::string said;
  } cases[] = {
      {"one spread with both legs", [] {}, "Spreads updated: 1 of 1."},
      {"a second spread whose leg has no prices",
       [this] { ASSERT_TRUE(SymbolsDatabase->SaveSpread(Rec("GAP"), 0, 1, 0, "RIO;ASX;1", "NONE;ASX;1", "", "-", "")); },
       "Spreads updated: 1 of 2.\r\rA spread gets no prices while a security of its legs has none on the same days "
       "in the default price database."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const TSeen seen = Run("UpdateSpreads1");
    ASSERT_FALSE(seen.boxes.empty());
    EXPECT_EQ(seen.boxes.back(), c.said);
  }
}

// The data service's settings ("MIVO Settings") at a start without a login:
// offered at the first start, not after its Cancel at the next, and again
// when the user asks for them in the settings.
TEST_F(CommandAnswers, TheLoginIsOfferedAtOneStartAndThenOnRequest) {
  KelvarnSettings()->SetLoginOffered(false);
  KelvarnSettings()->SetShowStartPage(false);
  KelvarnSettings()->SetCommunityHandle("trader");
  KelvarnSettings()->SetRunUpdateManagerEvery(0);
  // The program folder's fundamentals seed and its data provider, through the
  // program's own router over the build's program folder in place of the one
  // InstallProgram installed (the test's folder has no providers).
  TApplicationInitialisation::SeedFolder = (BinaryDir() / "MivoDesk").string();
  const TRemoteDataFactory installed = SetRemoteDataFactory([] {
    TVersion host;
    host.Name = "MivoDesk";
    host.Units = DataProviderOwnVersion().Units;
    return std::unique_ptr<TRemoteData>(
        std::make_unique<TRemoteDataUnit>(BinaryDir() / "MivoDesk", host, MakeProgramRemoteDataHost(), nullptr));
  });
  // Each "MIVO Settings" is counted and cancelled; the settings dialog goes
  // to its Data Providers page and edits the first provider.
  int offered = 0;
  bool editing = false;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    if (d->windowTitle() == "MIVO Settings") {
      ++offered;
      d->reject();
    } else if (d->objectName() == "frmApplicationOptions" && !editing) {
      editing = true;
      QTimer::singleShot(0, d, [d] {
        auto* pages = d->findChild<QTabWidget*>("pgcOptions");
        pages->setCurrentWidget(d->findChild<QWidget*>("tsDataProviders"));
        auto* list = d->findChild<QListWidget*>("lstProviders");
        ASSERT_GT(list->count(), 0);
        list->setCurrentRow(0);
        d->findChild<QPushButton*>("btnProviderEdit")->click();
        d->reject();
      });
    }
  });
  answerer.start(25);
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    FreeRemoteData();
    OpenFrame();
    InstallPostStartRoutine(*frame);
    frame->PostStart();
    Drain();
    ASSERT_TRUE(frame->isVisible()) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(offered, 1);
  }
  Choose("mitmFileSettings");
  EXPECT_TRUE(editing);
  EXPECT_EQ(offered, 2);
  answerer.stop();
  TApplicationInitialisation::SeedFolder.clear();
  SetRemoteDataFactory(installed);
  FreeRemoteData();
}

}  // namespace
}  // namespace mivo::test
