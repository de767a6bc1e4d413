#pragma once
// Pendral loaded the way the program loads it, talking through the real
// libTolvane.so beside it to the loopback SOAP broker. Login dialogs are
// answered offscreen while the pool thread waits.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "broking/BrokerClasses.h"
#include "platform/Modules.h"
#include "platform/Secrets.h"
#include "settings/NeighbourServices.h"
#include "tests/plugins/shim/TolvaneFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingObserver.h"
#include "shell/kit/MIVOControls.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

using namespace broking;
using namespace std::chrono_literals;

struct TLoggedRequest {
  std::string Kind, Name, Message;
  int Status;
};

// What one login dialog showed.
struct TShownLogin {
  std::string Caption, Username, Failure;
  bool FailureVisible = false, DebugVisible = false, UsernameEnabled = true, PasswordEmpty = false;
};

class PendralFixture : public TolvaneFixture {
protected:
  void SetUp() override {
    TolvaneFixture::SetUp();
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    host_.Secrets = platform::TSecretStore::Open(config_ / "secrets");
    host_.UsageController = &usage_;
    host_.OnRequestStarted = [this](TBrokerAccount*, std::int32_t, const std::vector<std::uint8_t>*, std::uint8_t st,
                                    const std::string& m, const std::string& name, const std::string&, void*) {
      log_.push_back({"started", name, m, st});
    };
    host_.OnRequestFinished = [this](TBrokerAccount*, std::int32_t, const std::vector<std::uint8_t>*, std::uint8_t st,
                                     const std::string& m, const std::string& name, const std::string&, void*) {
      log_.push_back({"finished", name, m, st});
    };
  }
  void TearDown() override {
    if (account_) account_->Detach(&observer_);
    broker_.reset();
    if (library_) {
      reinterpret_cast<TFinalizeProc>(platform::GetProcAddress(library_, "Finalize"))();
      platform::FreeLibrary(library_);
    }
  }

  // Loads libPendral.so (the program folder's unless given) and makes one account.
  void Load(const std::filesystem::path& plugin = std::filesystem::path(MIVO_PROGRAM_DIR) / "libPendral.so") {
    library_ = platform::LoadLibrary(plugin);
    ASSERT_NE(library_, nullptr) << platform::LastModuleError();
    ASSERT_NE(platform::GetProcAddress(library_, "BrokerImplementationLibrary"), nullptr);
    reinterpret_cast<TInitializeProc>(platform::GetProcAddress(library_, "Initialize"))();
    auto instance = reinterpret_cast<TBrokerInstanceProc>(platform::GetProcAddress(library_, "BrokerInstance"));
    broker_.reset(instance()->Create());
    broker_->FLibraryHandle = library_;
    broker_->FManager = &host_;
    auto a = broker_->CreateAccount();
    a->FUsername = "ann";
    account_ = broker_->AddAccount(std::move(a));
    account_->Attach(&observer_);
  }

  // A program folder of its own: Pendral and whatever libTolvane.so is given.
  std::filesystem::path PrivateProgramFolder(const std::filesystem::path& tolvane) {
    namespace fs = std::filesystem;
    const fs::path dir = folder_.Path();
    fs::copy_file(fs::path(MIVO_PROGRAM_DIR) / "libPendral.so", dir / "libPendral.so");
    fs::create_directory_symlink(fs::path(MIVO_PROGRAM_DIR) / "lib", dir / "lib");
    if (!tolvane.empty()) fs::create_symlink(tolvane, dir / "libTolvane.so");
    return dir / "libPendral.so";
  }

  static bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = kUntilLimit) {
    return Until(done, limit);
  }
  bool PumpFinished(int count) {
    return Pump([&] { return Finished() >= count; });
  }
  int Finished() const {
    int n = 0;
    for (const auto& e : log_) n += e.Kind == "finished";
    return n;
  }
  const TLoggedRequest* LastFinished(const std::string& name) const {
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
      if (it->Kind == "finished" && it->Name == name) return &*it;
    return nullptr;
  }
  // The data of the last notification of that kind; "<none>" when none came.
  std::string Notified(int kind) const {
    for (auto it = observer_.calls.rbegin(); it != observer_.calls.rend(); ++it)
      if (it->kind == kind) return it->data;
    return "<none>";
  }
  std::vector<int> Kinds() const {
    std::vector<int> k;
    for (const auto& c : observer_.calls) k.push_back(c.kind);
    return k;
  }

  // Answers the next login dialogs in turn; an empty password cancels one.
  void AnswerLogins(std::vector<QString> passwords, const std::function<void(QDialog*)>& look = nullptr) {
    if (passwords.empty()) return;
    OnModalNamed("frmOXAAuthenticationForm", [this, passwords, look](QDialog* d) {
      TShownLogin s;
      s.Caption = d->windowTitle().toStdString();
      s.Username = d->findChild<QLineEdit*>("edtUsername")->text().toStdString();
      s.UsernameEnabled = d->findChild<QLineEdit*>("edtUsername")->isEnabled();
      s.PasswordEmpty = d->findChild<QLineEdit*>("editPassword")->text().isEmpty();
      s.FailureVisible = d->findChild<QWidget*>("pnlFailure")->isVisible();
      s.DebugVisible = d->findChild<QLabel*>("lblAPI")->isVisible();
      shown_.push_back(s);
      if (look) look(d);
      const QString password = passwords.front();
      AnswerLogins({passwords.begin() + 1, passwords.end()}, look);
      if (password.isEmpty()) return d->findChild<QPushButton*>("btnCancel")->click();
      d->findChild<QLineEdit*>("editPassword")->setText(password);
      d->findChild<QPushButton*>("btnOK")->click();
    });
  }

  TempDir folder_;
  platform::TModuleHandle library_ = nullptr;
  TBrokerHostServices host_;
  IFeatureUsageController usage_;
  std::unique_ptr<TBroker> broker_;
  TBrokerAccount* account_ = nullptr;
  RecordingObserver observer_;
  std::vector<TLoggedRequest> log_;
  std::vector<TShownLogin> shown_;
};

// Everything written to std::clog (the broker trace) while it lives; the
// pool thread traces too, so writes are taken under a lock.
class TraceCapture : public std::streambuf {
public:
  TraceCapture() : previous_(std::clog.rdbuf(this)) {}
  ~TraceCapture() override { std::clog.rdbuf(previous_); }
  std::string Text() const {
    std::lock_guard<std::mutex> g(lock_);
    return text_;
  }

protected:
  int overflow(int c) override {
    std::lock_guard<std::mutex> g(lock_);
    if (c != EOF) text_ += static_cast<char>(c);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard<std::mutex> g(lock_);
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }

private:
  mutable std::mutex lock_;
  std::string text_;
  std::streambuf* previous_;
};

}  // namespace mivo::test
