// What the historical data copy wizard reads from fixture CDs, and its build
// request against a loopback https server answering success, an error, one
// or three items and nothing.
#include <gtest/gtest.h>

#include "base/Dialogs.h"
#include "online/ConnectionDialer.h"
#include "setup/HistoricalDataCopy.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/setup/LoopbackDialer.h"
#include "tests/support/TraditionalZip.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

TEST(DataCD, TypesByReadmeAndArchives) {
  TempDir dir;
  const fs::path cd = dir.Path();
  EXPECT_EQ(RecogniseDataCD(cd), cdNone);
  WriteFileBytes(cd / "README.TXT", "MIVO data\r\n");
  TraditionalZip("pw").Write(cd / "data" / "DataDate.zip");
  EXPECT_EQ(RecogniseDataCD(cd), cdNone);  // no archive of its kind
  WriteFileBytes(cd / "data" / "MIVOInt.zip", "");
  EXPECT_EQ(RecogniseDataCD(cd), cdMivo);
  WriteFileBytes(cd / "README.TXT", "Fundamental Data CD\r\nMetaStock\r\n");
  EXPECT_EQ(RecogniseDataCD(cd), cdNone);
  WriteFileBytes(cd / "data" / "FundDB.zip", "");
  EXPECT_EQ(RecogniseDataCD(cd), cdFundamental);
  WriteFileBytes(cd / "README.TXT", "MetaStock Data for FUNDS\r\n");
  EXPECT_EQ(RecogniseDataCD(cd), cdNone);
  WriteFileBytes(cd / "data" / "MSClass.zip", "");
  EXPECT_EQ(RecogniseDataCD(cd), cdMetaStock);
}

TEST(DataCD, MarketModeSizes) {
  TempDir dir;
  WriteFileBytes(dir / "Data/Markets.txt",
                 "MIVO,Australia,Stocks,120\r\nMIVO,Australia,Indices,NAN\r\nMetaStock,Australia,Stocks,300\r\n"
                 "MIVO,\"Foreign Exchange\",Forex,7\r\nMIVO,USA,Stocks,\r\nbad,line\r\nMIVO,UK,Stocks,5,extra\r\n");
  const TCDMarkets m = LoadCDMarkets(dir.Path());
  EXPECT_FALSE(m.InstrumentMode);
  EXPECT_EQ(m.Items, (std::vector<std::string>{"Australia", "Foreign Exchange", "USA"}));
  const struct {
    int type;
    std::vector<std::string> ticked;
    std::int64_t own, meta, fund;
  } cases[] = {{cdMivo, {"Australia"}, 120, 0, 0},
               {cdMivo, {"Australia", "Foreign Exchange", "USA"}, 127, 0, 0},
               {cdMetaStock, {"Australia"}, 0, 300, 0},
               {cdFundamental, {"Australia", "Foreign Exchange"}, 0, 0, 127},
               {cdMivo, {}, 0, 0, 0}};
  for (const auto& c : cases) {
    const TSpaceNeeded s = NeededSpace(m, c.type, c.ticked);
    EXPECT_EQ(s.Own, c.own) << c.type;
    EXPECT_EQ(s.MetaStock, c.meta) << c.type;
    EXPECT_EQ(s.Fundamental, c.fund) << c.type;
  }
}

TEST(DataCD, InstrumentModeSizesInWholeMegabytes) {
  TempDir dir;
  WriteFileBytes(dir / "Data/Instruments.txt", "Stocks\r\nForex\r\n");
  WriteFileBytes(dir / "Data/Sizes.txt", "Stocks=2047999,5120000\r\nForex=1024000,x\r\n");
  const TCDMarkets m = LoadCDMarkets(dir.Path());
  EXPECT_TRUE(m.InstrumentMode);
  EXPECT_EQ(m.Items, (std::vector<std::string>{"Stocks", "Forex"}));
  EXPECT_EQ(NeededSpace(m, cdMivo, {"Stocks", "Forex"}).Own, 2);  // 1 (truncated) + 1
  EXPECT_EQ(NeededSpace(m, cdMetaStock, {"Stocks", "Forex"}).MetaStock, 5);
}

TEST(DataCD, DataDateQuestion) {
  TempDir dir;
  TraditionalZip z("cd secret");
  z.Add("date.txt", " 20240112\r\n");
  z.Write(dir / "Data/DataDate.zip");
  EXPECT_EQ(ReadDataDate(dir.Path(), "cd secret"), " 20240112\r\n");
  EXPECT_EQ(ReadDataDate(dir.Path(), "wrong"), "");
  EXPECT_EQ(DataDateQuestion(" 20240112\r\n"),
            "The last date of your Database is Friday, 12 January 2024. Do you want to build data to download from "
            "the date of the CD until now?");
  EXPECT_EQ(DataDateQuestion(""),
            "The Last date of your Database is unknown. Do you wish to notify the server so that files can be built "
            "for you to download?");
}

class BuildRequest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFileBytes(dir / "ca.pem", server.CertificatePem());
    previous = SetDialogHandler([this](const TDialogRequest& r) {
      asked.push_back(r.text);
      TDialogAnswer a;
      a.modalResult = retries-- > 0 ? mrYes : mrNo;
      return a;
    });
    hooks.ApplicationTitle = "Mivo Desk";
    hooks.MakeDialer = [this] {
      return std::make_unique<LoopbackDialer>(address, (dir / "ca.pem").string());
    };
    hooks.EditSettings = [this] {
      ++edits;
      return true;
    };
  }
  void TearDown() override { SetDialogHandler(previous); }
  void Reply(std::string body) {
    server.Handle("/MIVOKelvarn/SoftBuildData.asp", [body](const THttpTestRequest&) {
      THttpTestReply r;
      r.Body = body;
      return r;
    });
  }
  TempDir dir;
  HttpTestServer server{true};
  std::string address = server.HostPort();
  TBuildRequestHooks hooks;
  std::vector<std::string> asked;
  int retries = 0, edits = 0;
  TDialogHandler previous;
};

TEST_F(BuildRequest, PathIsPercentEncodedAndSentOverTls) {
  const std::string path = BuildRequestPath("j&o#n+1 x", " 20240112", 3, {"Australia", "Foreign Exchange"});
  EXPECT_EQ(path,
            "MIVOKelvarn/SoftBuildData.asp?Login=j%26o%23n%2B1%20x&BuildDate=%2020240112&CDType=3"
            "&Markets=%22Australia%2CForeign%20Exchange%22");
  Reply("Success=TRUE;ErrorMessage=");
  const TBuildRequestResult r = RunBuildRequest(path, hooks);
  EXPECT_TRUE(r.Success);
  EXPECT_EQ(r.Status, "Data was successfully built and should be available within the next 1 hour.");
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].Target, "/" + path);
  EXPECT_TRUE(server.Requests()[0].OverTls);
  EXPECT_TRUE(asked.empty());
}

TEST_F(BuildRequest, Replies) {
  const struct {
    std::string body;
    std::string status, error;
    bool asks;
  } cases[] = {
      {"Success=false;ErrorMessage=Login unknown",
       "Data was unable to be built as an Error Message was received from the Server:", "Login unknown.", false},
      {"Success=true", "An Invalid Response was retrieved from the Server:", "Success=true", true},
      {"Success=true;ErrorMessage=;x=1", "An Invalid Response was retrieved from the Server:",
       "Success=true;ErrorMessage=;x=1", true},
      {"", "An Invalid Response was received from the Server.", "", true},
  };
  for (const auto& c : cases) {
    Reply(c.body);
    asked.clear();
    const TBuildRequestResult r = RunBuildRequest("MIVOKelvarn/SoftBuildData.asp?Login=a", hooks);
    EXPECT_FALSE(r.Success) << c.body;
    EXPECT_EQ(r.Status, c.status) << c.body;
    EXPECT_EQ(r.Error, c.error) << c.body;
    EXPECT_EQ(asked.size(), c.asks ? 1u : 0u) << c.body;
    if (c.asks) {
      EXPECT_EQ(asked[0],
                "An Invalid Reponse was retrieved from the Server. Do you wish to Edit your Connection Settings and "
                "try again?");
    }
  }
}

TEST_F(BuildRequest, NoConnectionAsksAndRetriesAfterTheSettings) {
  address.clear();
  retries = 2;
  const TBuildRequestResult r = RunBuildRequest("MIVOKelvarn/SoftBuildData.asp?Login=a", hooks);
  EXPECT_EQ(r.Status, "Mivo Desk was unable to connect to the server.");
  EXPECT_EQ(edits, 2);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0],
            "Mivo Desk was unable to connect to the server. \rDo you wish to Edit your Connection Settings and try "
            "again?");
  bool cancelled = true;
  hooks.Cancelled = &cancelled;
  EXPECT_EQ(RunBuildRequest("x", hooks).Status, "");
}

}  // namespace
}  // namespace mivo::test
