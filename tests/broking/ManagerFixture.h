#pragma once
// A program folder of its own with the fake broker plug-ins a test copies
// into it, a data folder for the accounts files and secrets, and the broker
// manager over both, as the program makes it.
#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "broking/forms/BrokerIntegrationManager.h"
#include "platform/Secrets.h"
#include "tests/broking/FakeBrokerScript.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

class ManagerFixture : public ::testing::Test {
protected:
  void SetUp() override { TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id()); }
  void TearDown() override { manager.reset(); }
  void Copy(const std::string& name) {
    std::filesystem::copy_file(std::filesystem::path(FAKE_BROKER_DIR) / name, program.Path() / name);
  }
  std::string AccountsFolder() const { return (data.Path() / "Settings" / "BrokerAccounts").string() + "/"; }
  broking::TBrokerIntegrationManager& Make(std::uint32_t statusInterval = 1000) {
    manager = std::make_unique<broking::TBrokerIntegrationManager>(AccountsFolder(), "Mivo Desk", program.Path(),
                                                                   statusInterval);
    manager->Host().Secrets = platform::TSecretStore::Open(data.Path() / "secrets");
    return *manager;
  }
  // Loads the plug-ins copied so far.
  broking::TBrokerIntegrationManager& Load() {
    if (!manager) Make();
    manager->InitialiseBrokers();
    return *manager;
  }
  static TFakeBrokerScript* Script(broking::TBroker* broker) {
    auto get = reinterpret_cast<TFakeBrokerScript* (*)()>(platform::GetProcAddress(broker->FLibraryHandle, "FakeBrokerScript"));
    return get ? get() : nullptr;
  }
  broking::TBrokerAccount* NewAccount(broking::TBroker* broker, const std::string& name) {
    auto a = broker->CreateAccount();
    a->FName = name;
    return (linked ? linked : manager.get())->AddAccount(broker, std::move(a));
  }
  static bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = kUntilLimit) {
    return Until(done, limit);
  }

  TempDir program;
  TempDir data;
  std::unique_ptr<broking::TBrokerIntegrationManager> manager;
  broking::TBrokerIntegrationManager* linked = nullptr;  // a manager the test does not own
};

}  // namespace mivo::test
