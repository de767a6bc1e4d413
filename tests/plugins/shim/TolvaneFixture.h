#pragma once
// A private settings store pointing the shim at a loopback broker, and calls
// of its exports by name the way the broker plug-in makes them: pointer set
// to null first, the reply copied, the buffer handed back to WSFreeMemory.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Registry.h"
#include "plugins/shim/SoapTransport.h"
#include "plugins/shim/TolvaneExports.h"
#include "tests/plugins/shim/OXSoapTestServer.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// The address of an export; each test program says where the exports live.
void* TolvaneSymbol(const char* name);

struct TShimReply {
  bool Ok = false;
  bool HadBuffer = false;
  std::string Text;
  std::int32_t Length = -7;
  bool Freed = false;  // WSFreeMemory said True and nulled the pointer
};

class TolvaneFixture : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
    setenv("MIVO_DATA_DIR", data_.Path().c_str(), 1);
    caFile_ = (config_ / "broker-ca.pem").string();
    WriteFileBytes(caFile_, server_->CertificatePem());
    Configure("ProductionServer", server_->HostPort());
    Configure("CAFile", caFile_);
  }

  void Configure(const std::string& name, const std::string& value) {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(shim::kShimKey, true));
    reg.WriteString(name, value);
  }
  void ConfigureSeconds(const std::string& name, int seconds) {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(shim::kShimKey, true));
    reg.WriteInteger(name, seconds);
  }
  void SetDevelopment(bool on) {
    platform::TRegistry reg;
    if (on) reg.CreateKey(shim::kDevelopmentKey);
    else reg.DeleteKey(shim::kDevelopmentKey);
  }

  template <typename TFn, typename... TArgs>
  TShimReply Call(const char* name, TArgs... args) {
    auto fn = reinterpret_cast<TFn>(TolvaneSymbol(name));
    auto release = reinterpret_cast<TWSFreeMemory>(TolvaneSymbol("WSFreeMemory"));
    TShimReply r;
    if (!fn || !release) {
      ADD_FAILURE() << "missing export " << name;
      return r;
    }
    char* reply = nullptr;
    r.Ok = fn(args..., &reply, &r.Length) != 0;
    r.HadBuffer = reply != nullptr;
    if (reply) {
      r.Text = reply;
      r.Freed = release(&reply, r.Length) != 0 && reply == nullptr;
    }
    return r;
  }

  // The record documents of a reply, one per "MyRemotable" root.
  static std::unique_ptr<pugi::xml_document> Parse(const std::string& text) {
    auto doc = std::make_unique<pugi::xml_document>();
    EXPECT_TRUE(doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment)) << text;
    return doc;
  }

  TempDir config_;
  TempDir data_;
  std::string caFile_;
  std::unique_ptr<OXSoapTestServer> server_ = std::make_unique<OXSoapTestServer>();
};

#define MIVO_SHIM_CALL(name, ...) Call<T##name>(#name, __VA_ARGS__)

}  // namespace mivo::test
