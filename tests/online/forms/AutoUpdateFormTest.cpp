// The "Auto Update" window against the loopback FTP server: the file found
// in the listing, the transfer into "Upgrades/", the signature check, cancel
// before and during the transfer, failures of the client and an empty address.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "online/forms/AutoUpdateForm.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FtpTestServer.h"
#include "tests/support/SigningKey.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class AutoUpdateTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    setenv("MIVO_DATA_DIR", (config / "data").c_str(), 1);
    FreeKelvarnSettings();
    // The anonymous password is the connection setting, nothing built in.
    KelvarnSettings()->SetFTPPassword("guest@example.invalid");
    ftp.SetAnonymousPassword("guest@example.invalid");
    maker.WritePublicKey(program / "UpdateKey.pem");
  }
  void TearDown() override { FreeKelvarnSettings(); }
  std::string Address(const std::string& path) { return "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + path; }
  void Serve(const std::string& path, const std::string& bytes, bool signedByMaker = true) {
    ftp.AddFile(path, bytes);
    if (signedByMaker) ftp.AddFile(path + ".sig", maker.Sign(bytes));
  }
  // Shows the window on the address; true when it found the file.
  std::unique_ptr<TfrmAutoUpdate> Open(const std::string& address) {
    auto w = std::make_unique<TfrmAutoUpdate>();
    w->SetUpdateAddress(address);
    w->SetProgramFolder(program.Path());
    w->show();
    Until([&] { return w->btnStart->text() == "Update" || !dialogs.shown.empty() || !w->isVisible(); },
          std::chrono::milliseconds(3000), kQtEvents);
    return w;
  }
  void Picture(QWidget& w, const std::string& name) {
    const fs::path file = program / name;
    w.grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const TDialogRequest& r : dialogs.shown) out.push_back(r.text);
    return out;
  }

  TempDir config, program;
  FtpTestServer ftp;
  SigningKey maker;
  DialogRecorder dialogs;
};

TEST_F(AutoUpdateTest, FindsTheFileDownloadsItAndKeepsItWhenItsSignatureVerifies) {
  const std::string bytes(1572864, 'x');  // 1.5 Mb
  Serve("/pub/upd/MivoUpgrade.bin", bytes);
  auto w = Open(Address("/pub/upd/mivoupgrade.BIN"));  // the listing's name differs in case
  EXPECT_EQ(w->Address().Host, "127.0.0.1:" + std::to_string(ftp.Port()));
  EXPECT_EQ(w->Address().RemoteFolder, "pub/upd/");
  ASSERT_EQ(w->btnStart->text(), "Update") << w->Label1->text().toStdString();
  EXPECT_TRUE(w->btnStart->isEnabled());
  EXPECT_EQ(w->Label1->text().toStdString(),
            "The update file is 1.5Mb in size.\nPress the Update button to continue.");
  EXPECT_EQ(ftp.CommandsOf("USER"), (std::vector<std::string>{"USER anonymous"}));
  Picture(*w, "autoupdate-found.png");

  ftp.SetChunking(262144, 30);
  bool pictured = false;
  QTimer shot;
  QObject::connect(&shot, &QTimer::timeout, [&] {
    if (pictured || w->ProgressBar1->value() <= 0) return;
    pictured = true;
    EXPECT_TRUE(w->Label1->text().startsWith("Downloading... (")) << w->Label1->text().toStdString();
    EXPECT_TRUE(w->Label1->text().endsWith(" KB/s)"));
    Picture(*w, "autoupdate-downloading.png");
  });
  shot.start(5);
  w->btnStart->click();
  shot.stop();
  EXPECT_TRUE(pictured);
  EXPECT_EQ(w->result(), QDialog::Accepted);
  const fs::path kept = program / "Upgrades" / "mivoupgrade.BIN";
  EXPECT_EQ(ReadFileBytes(kept), bytes);
  EXPECT_TRUE(fs::exists(program / "Upgrades" / "mivoupgrade.BIN.sig"));
  struct stat st {};
  ASSERT_EQ(::stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // runnable by the start-up, writable by nobody else
  const std::string title = GlobalProperties()->ProductTitle;
  EXPECT_EQ(Texts(), (std::vector<std::string>{"The " + title + " upgrade has downloaded successfully!\r\rPlease restart your " +
                                                title + " software to complete the upgrade process."}));
}

TEST_F(AutoUpdateTest, AnUnsignedOrWronglySignedUpdateIsDeleted) {
  SigningKey stranger;
  Serve("/Upgrade_missing", "abc", false);
  ftp.AddFile("/Upgrade_stranger", "abc");
  ftp.AddFile("/Upgrade_stranger.sig", stranger.Sign("abc"));
  ftp.AddFile("/Upgrade_changed", "abcd");
  ftp.AddFile("/Upgrade_changed.sig", maker.Sign("abc"));
  for (const char* name : {"Upgrade_missing", "Upgrade_stranger", "Upgrade_changed"}) {
    SCOPED_TRACE(name);
    dialogs.shown.clear();
    auto w = Open(Address(std::string("/") + name));  // no folders: no folder change
    ASSERT_EQ(w->btnStart->text(), "Update");
    w->btnStart->click();
    EXPECT_FALSE(fs::exists(program / "Upgrades" / name));
    EXPECT_FALSE(fs::exists(program / "Upgrades" / (std::string(name) + ".sig")));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.rfind("The downloaded update could not be verified and has been deleted", 0), 0u)
        << dialogs.shown[0].text;
    EXPECT_EQ(w->Label1->text(), "The update was not kept.");
    EXPECT_TRUE(w->isVisible());  // waits for Cancel
    w->btnCancel->click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
  }
  for (const std::string& c : ftp.CommandsOf("CWD")) EXPECT_EQ(c, "CWD /");
}

TEST_F(AutoUpdateTest, CancelBeforeAndDuringTheTransferLeavesNoFile) {
  const std::string bytes(1 << 20, 'y');
  Serve("/upd/Upgrade.bin", bytes);
  {
    auto w = Open(Address("/upd/Upgrade.bin"));
    ASSERT_EQ(w->btnStart->text(), "Update");
    w->btnCancel->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_FALSE(fs::exists(program / "Upgrades" / "Upgrade.bin"));
  }
  ftp.SetChunking(65536, 40);
  auto w = Open(Address("/upd/Upgrade.bin"));
  QTimer cancel;
  bool partial = false;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (w->ProgressBar1->value() <= 0) return;
    partial = fs::exists(program / "Upgrades" / "Upgrade.bin");
    cancel.stop();
    w->btnCancel->click();
  });
  cancel.start(5);
  w->btnStart->click();
  EXPECT_TRUE(partial);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_FALSE(fs::exists(program / "Upgrades" / "Upgrade.bin"));
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
}

// With nothing to fetch the window says why in its label and stays open,
// Start doing nothing, until Cancel closes it: no address set, an address
// that names no file, the site out of reach or refusing the login, and a
// site that lists no update file.
TEST_F(AutoUpdateTest, WithNothingToFetchTheWindowSaysWhyAndWaitsForCancel) {
  Serve("/pub/Other.bin", "x");
  ftp.AddFile("/pub/Upgrade.bin/inside", "a folder of that name");
  std::string gone;  // a port nobody listens on any more
  {
    FtpTestServer closed;
    gone = "ftp://127.0.0.1:" + std::to_string(closed.Port()) + "/Upgrade.bin";
  }
  struct Row {
    std::string what, address, said;
    bool exact;
    std::string password = "guest@example.invalid";
  };
  const Row rows[] = {
      {"no address", "", QString(kAutoUpdateNoAddress).replace('\r', '\n').toStdString(), true},
      {"no file name", Address("/pub/.."), "The update address " + Address("/pub/..") + " cannot be used: ", false},
      {"nothing listening", gone, kAutoUpdateUnreachable, false},
      {"login refused", Address("/pub/Upgrade.bin"), kAutoUpdateUnreachable, false, "something else"},
      {"not listed", Address("/pub/Upgrade.zip"), kAutoUpdateNone, true},
      {"a folder of that name", Address("/pub/Upgrade.bin"), kAutoUpdateNone, true},
      {"no such folder", Address("/nothing/here/Upgrade.bin"), kAutoUpdateNone, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    KelvarnSettings()->SetFTPPassword(r.password);
    auto w = std::make_unique<TfrmAutoUpdate>();
    w->SetUpdateAddress(r.address);
    w->SetProgramFolder(program.Path());
    w->show();
    ASSERT_TRUE(Until(
        [&] {
          const std::string shown = w->Label1->text().toStdString();
          return r.exact ? shown == r.said : shown.rfind(r.said, 0) == 0;
        },
        kUntilLimit, kQtEvents))
        << w->Label1->text().toStdString();
    const std::string shown = w->Label1->text().toStdString();
    if (!r.exact) {
      EXPECT_GT(shown.size(), r.said.size()) << "the reason follows";
    }
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->btnStart->isEnabled());
    EXPECT_EQ(w->btnStart->text(), "Start");
    w->btnStart->click();
    EXPECT_TRUE(w->isVisible());
    if (r.what == "no address") Picture(*w, "autoupdate-no-address.png");
    if (r.what == "nothing listening") Picture(*w, "autoupdate-unreachable.png");
    if (r.what == "not listed") Picture(*w, "autoupdate-none.png");
    w->btnCancel->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
  }
  EXPECT_FALSE(fs::exists(program / "Upgrades"));
}

}  // namespace
}  // namespace mivo::test
