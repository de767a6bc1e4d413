// The broker plug-ins' models without their windows: the logon and account
// settings steps reach a dialog only through the hooks the windows install;
// here the test installs them.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "plugins/broker/Pendral.h"
#include "plugins/broker/Sarvik.h"

using mivo::broking::TBroker;
using mivo::broking::TBrokerAccount;

namespace {

// What a logon hook was shown.
struct TShown {
  int calls = 0;
  bool cfd = false;
  std::string account, username, failure;
  bool production = false;
  std::size_t logoBytes = 0;
};

// One plug-in's model: its broker, and a way to install (or, with an empty
// answer function, remove) its logon hook.
struct TPlugin {
  const char* name;
  std::function<std::unique_ptr<TBroker>()> make;
  // answer: the typed password, or nothing for Cancel.
  std::function<void(TShown&, std::function<std::optional<std::string>()>)> installLogon;
};

void PrintTo(const TPlugin& plugin, std::ostream* os) { *os << plugin.name; }

template <class TPrompt> void Record(TShown& shown, const TPrompt& p) {
  ++shown.calls;
  shown.account = p.AccountName;
  shown.username = p.Username;
  shown.failure = p.FailureText;
  shown.production = p.ProductionBuild;
  shown.logoBytes = p.Logo.size();
}

const TPlugin kPlugins[] = {
    {"Pendral", [] { return std::unique_ptr<TBroker>(new mivo::pendral::TPendral); },
     [](TShown& shown, std::function<std::optional<std::string>()> answer) {
       if (!answer) {
         mivo::pendral::OXALogonDialog() = nullptr;
         return;
       }
       mivo::pendral::OXALogonDialog() = [&shown, answer](const mivo::pendral::TOXALogonPrompt& p, std::string& pw) {
         Record(shown, p);
         const std::optional<std::string> typed = answer();
         if (typed) pw = *typed;
         return typed.has_value();
       };
     }},
    {"Quillon", [] { return std::unique_ptr<TBroker>(new mivo::broking::TQuillon); }, nullptr},
    {"Sarvik", [] { return std::unique_ptr<TBroker>(new mivo::broking::TSarvik); }, nullptr},
};

void InstallCMCLogon(TShown& shown, std::function<std::optional<std::string>()> answer) {
  if (!answer) {
    mivo::broking::CMCDialogs().Logon = nullptr;
    return;
  }
  mivo::broking::CMCDialogs().Logon = [&shown, answer](const mivo::broking::TCMCLogonPrompt& p, std::string& pw) {
    Record(shown, p);
    shown.cfd = p.Cfd;
    const std::optional<std::string> typed = answer();
    if (typed) pw = *typed;
    return typed.has_value();
  };
}

class BrokerDialogHooks : public ::testing::TestWithParam<TPlugin> {
protected:
  void SetUp() override {
    // The shims are looked for in an empty folder: the brokers keep their defaults.
    ASSERT_TRUE(shims_.isValid());
    mivo::pendral::SetTolvaneFolder(shims_.path().toStdString());
    mivo::broking::SetShimFolder(shims_.path().toStdString());
    broker_ = GetParam().make();
    // Pendral shows its logo 101 from its resources; the CMC plug-ins the logo they keep.
    const char* source = std::getenv("MIVO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    broker_->FResourceRoot = std::string(source) + "/plugins/broker/resources";
    broker_->FLogo = {1, 2, 3};
    broker_->FProductionBuild = true;
    account_ = broker_->CreateAccount();
    account_->FName = "My account";
    account_->FUsername = "client9";
    account_->FLoginMessage = "  Wrong password.  ";
    account_->FPassword = "left over";
  }
  void TearDown() override {
    mivo::pendral::OXALogonDialog() = nullptr;
    mivo::broking::CMCDialogs() = {};
  }
  void InstallLogon(std::function<std::optional<std::string>()> answer) {
    if (GetParam().installLogon) GetParam().installLogon(shown_, std::move(answer));
    else InstallCMCLogon(shown_, std::move(answer));
  }
  bool Cfd() const { return std::string(GetParam().name) == "Sarvik"; }
  std::size_t PendralLogoBytes() const {
    return std::filesystem::file_size(std::filesystem::path(broker_->FResourceRoot) / "101.png");
  }

  QTemporaryDir shims_;
  std::unique_ptr<TBroker> broker_;
  std::unique_ptr<TBrokerAccount> account_;
  TShown shown_;
};

TEST_P(BrokerDialogHooks, LogonTakesThePasswordOfTheInstalledDialog) {
  struct TCase {
    const char* name;
    bool install;
    std::optional<std::string> typed;
    bool cancelled;
    std::string password;
  };
  const TCase cases[] = {
      {"no dialog installed", false, std::nullopt, true, ""},
      {"password typed", true, std::string("s3cret"), false, "s3cret"},
      {"cancelled", true, std::nullopt, true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    shown_ = {};
    account_->FPassword = "left over";
    const std::optional<std::string> typed = c.typed;
    InstallLogon(c.install ? std::function<std::optional<std::string>()>([typed] { return typed; }) : nullptr);
    account_->Authenticate();
    EXPECT_EQ(account_->FLoginCancelled, c.cancelled);
    EXPECT_EQ(account_->FPassword, c.password);
    EXPECT_EQ(shown_.calls, c.install ? 1 : 0);
    if (!c.install) continue;
    EXPECT_EQ(shown_.account, "My account");
    EXPECT_EQ(shown_.username, "client9");
    EXPECT_EQ(shown_.failure, "  Wrong password.  ");
    EXPECT_TRUE(shown_.production);
    EXPECT_EQ(shown_.cfd, Cfd());
    EXPECT_EQ(shown_.logoBytes, std::string(GetParam().name) == "Pendral" ? PendralLogoBytes() : 3u);
  }
}

TEST_P(BrokerDialogHooks, AccountGoneWhileTheDialogIsOpenIsLeftAlone) {
  InstallLogon([this]() -> std::optional<std::string> {
    account_.reset();
    return std::string("s3cret");
  });
  TBrokerAccount* account = account_.get();
  account->Authenticate();
  EXPECT_EQ(shown_.calls, 1);
  EXPECT_EQ(account_, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Plugins, BrokerDialogHooks, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<TPlugin>& info) { return std::string(info.param.name); });

TEST(CMCAccountSettingsHook, BothBrokersAskTheInstalledDialog) {
  QTemporaryDir shims;
  ASSERT_TRUE(shims.isValid());
  mivo::broking::SetShimFolder(shims.path().toStdString());
  struct TCase {
    const char* name;
    std::unique_ptr<TBroker> broker;
    bool cfd;
  };
  TCase cases[] = {{"Quillon", std::make_unique<mivo::broking::TQuillon>(), false},
                   {"Sarvik", std::make_unique<mivo::broking::TSarvik>(), true}};
  for (TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<TBrokerAccount> account = c.broker->CreateAccount();
    mivo::broking::CMCDialogs().EditAccountSettings = nullptr;
    EXPECT_FALSE(c.broker->EditAccountSettings(account.get())) << "nothing to ask without the windows";
    for (const bool stored : {true, false}) {
      int calls = 0;
      mivo::broking::CMCDialogs().EditAccountSettings = [&](bool cfd, TBroker* broker, TBrokerAccount* edited) {
        ++calls;
        EXPECT_EQ(cfd, c.cfd);
        EXPECT_EQ(broker, c.broker.get());
        EXPECT_EQ(edited, account.get());
        return stored;
      };
      EXPECT_EQ(c.broker->EditAccountSettings(account.get()), stored);
      EXPECT_EQ(calls, 1);
    }
  }
  mivo::broking::CMCDialogs() = {};
}

}  // namespace
