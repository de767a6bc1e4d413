// The remote list service's workers against the loopback SOAP service: the
// three bodies byte for byte (escaped values, no SOAPAction), the reply
// rules, the download cap, the catalogue's odd items, failures, https, and a
// list freed while its download runs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/DateTime.h"
#include "base/MainThreadDispatcher.h"
#include "online/VireldoInterfaceUnit.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/VireldoTestServer.h"

namespace mivo::test {
namespace {

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope "
    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"  "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"  xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"  "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"  "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"  xmlns:si=\"http://soapinterop.org/xsd\">"
    "<SOAP-ENV:Body>";
const std::string kTail = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

std::string Items(int Count) {
  std::string out = "<Result>";
  for (int i = 0; i < Count; ++i) out += "<item>S" + std::to_string(i) + "</item>";
  return out + "</Result>";
}

class VireldoService : public OnlineFixture {
protected:
  std::vector<std::string> Settings(const std::string& Extra = std::string()) const {
    std::vector<std::string> s = {"StartOfURL=" + service.Url(), "Username=a&b<c>", "Password=p\"w\xC3\xA9\xE2\x82\xAC"};
    if (!Extra.empty()) {
      s.push_back(Extra.substr(0, Extra.find(';')));
      if (Extra.find(';') != std::string::npos) s.push_back(Extra.substr(Extra.find(';') + 1));
    }
    return s;
  }
  VireldoTestServer service;
};

TEST_F(VireldoService, BodiesAreWrittenByteForByteWithEscapedValues) {
  VireldoProvider provider(Settings());
  service.Answer("AvailableList", [](const THttpTestRequest&) { return VireldoTestServer::Envelope("AvailableList", ""); });
  service.Answer("GetStockList", [](const THttpTestRequest&) { return VireldoTestServer::Envelope("GetStockList", ""); });
  service.Answer("InputStockList", [](const THttpTestRequest&) {
    return VireldoTestServer::Envelope("InputStockList", "<sMessage>OK</sMessage>");
  });
  const std::string login =
      "<sUsername xsi:type=\"xsd:string\">a&amp;b&lt;c&gt;</sUsername>"
      "<sPassword xsi:type=\"xsd:string\">p&quot;w\xE9&#8364;</sPassword>";

  RunWorker(new TAvailableListsThread);
  auto* get = new TDownloadListThread;
  get->ListDate = EncodeDate(2024, 2, 9);
  get->ListNumber = 17;
  RunWorker(get);
  auto* put = new TUploadListThread;
  put->ListDate = EncodeDate(2024, 2, 9);
  put->ListNumber = 17;
  put->NewListName = "Tech & <Growth>";
  put->SetSymbolText(" MSFT AAPL,IBM");
  EXPECT_EQ(put->SymbolCount, 3);
  RunWorker(put);

  const auto requests = service.http.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Body, kHead + "<ns1:AvailableList xmlns:ns1=\"urn:VireldoListService\"><requestAvailable>" +
                                  login +
                                  "<sDate xsi:type=\"xsd:string\">2004-11-01</sDate>"
                                  "<sSession xsi:type=\"xsd:string\"></sSession></requestAvailable></ns1:AvailableList>" +
                                  kTail);
  EXPECT_EQ(requests[1].Body, kHead + "<ns1:GetStockList xmlns:ns1=\"urn:VireldoListService\"><requestGetList>" + login +
                                  "<sDate xsi:type=\"xsd:string\">2024-02-09</sDate>"
                                  "<dListNum xsi:type=\"xsd:string\">17</dListNum>"
                                  "<sSession xsi:type=\"xsd:string\"></sSession></requestGetList></ns1:GetStockList>" +
                                  kTail);
  EXPECT_EQ(requests[2].Body,
            kHead + "<ns1:InputStockList xmlns:ns1=\"urn:VireldoListService\"><inputList>" + login +
                "<dListNum xsi:type=\"xsd:string\">17</dListNum><sDate xsi:type=\"xsd:string\">2024-02-09</sDate>"
                "<sListName xsi:type=\"xsd:string\">Tech &amp; &lt;Growth&gt;</sListName>"
                "<sList xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[3]\">"
                "<item xsi:type=\"xsd:string\">MSFT</item><item xsi:type=\"xsd:string\">AAPL</item>"
                "<item xsi:type=\"xsd:string\">IBM</item></sList>"
                "<sSession xsi:type=\"xsd:string\"></sSession></inputList></ns1:InputStockList>" +
                kTail);
  for (const auto& r : requests) {
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, "/lists");
    EXPECT_FALSE(r.Header("SOAPAction").size() > 0 || [&] {
      for (const auto& h : r.Headers)
        if (SameText(h.first, "SOAPAction")) return true;
      return false;
    }());
  }
}

TEST_F(VireldoService, DownloadCapAndReplyBeforeTheEnvelope) {
  service.Answer("GetStockList", [](const THttpTestRequest&) {
    return VireldoTestServer::Envelope("GetStockList", Items(80), "HTTP junk before <b>the</b> envelope\r\n");
  });
  struct Case {
    std::string settings;
    std::size_t rows;
  } cases[] = {{"LimitDownload=T;MaxDownload=50", 50},
               {"LimitDownload=;MaxDownload=50", 80},
               {"LimitDownload=-1;MaxDownload=0", 80},
               {"LimitDownload=true;MaxDownload=NAN", 80}};
  for (const Case& c : cases) {
    VireldoProvider provider(Settings(c.settings));
    std::size_t rows = 0;
    std::string first, last;
    TOutcome out = RunWorker<TDownloadListThread>(new TDownloadListThread, [&](TDownloadListThread& t) {
      rows = t.Rows.size();
      if (rows) first = t.Rows.front()->Symbol, last = t.Rows.back()->Symbol;
    });
    EXPECT_EQ(rows, c.rows) << c.settings;
    EXPECT_FALSE(out.Failed) << c.settings;  // a download stopped at the cap is a whole one
    EXPECT_EQ(first, "S0");
    EXPECT_EQ(last, "S" + std::to_string(c.rows - 1));
  }
}

TEST_F(VireldoService, CatalogueItemsWithMissingOrBadNumbers) {
  VireldoProvider provider(Settings());
  service.Answer("AvailableList", [](const THttpTestRequest&) {
    return VireldoTestServer::Envelope(
        "AvailableList",
        "<Result><item><sListName>Tech</sListName><sListType>Growth</sListType><dListCount>12</dListCount>"
        "<sListDate>2024-02-09</sListDate></item>"
        "<item><sListName>Banks &amp; Co</sListName><sListType>Value</sListType><dListNum>7</dListNum>"
        "<dListCount>many</dListCount><sListDate>2024-13-45</sListDate></item></Result>",
        "leading text ");
  });
  std::vector<std::tuple<std::string, std::string, int, int, TDateTime>> lists;
  TOutcome out = RunWorker<TAvailableListsThread>(new TAvailableListsThread, [&](TAvailableListsThread& t) {
    for (const auto& l : t.Lists) lists.emplace_back(l->ScanName, l->GroupName, l->ListId, l->DailyCount, l->Date);
  });
  EXPECT_FALSE(out.Failed);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0], std::make_tuple(std::string("Tech"), std::string("Growth"), 0, 12, EncodeDate(2024, 2, 9)));
  EXPECT_EQ(lists[1], std::make_tuple(std::string("Banks & Co"), std::string("Value"), 7, 0, 0.0));
}

TEST_F(VireldoService, FailureRules) {
  VireldoProvider provider(Settings());
  struct Case {
    const char* name;
    THttpTestReply reply;
    bool failed;
    std::int32_t code;
    std::string message;
  };
  THttpTestReply refused;
  refused.Headers = {{"ErrorCode", "5"}, {"ErrorMessage", "Bad login"}};
  refused.Body = VireldoTestServer::Envelope("AvailableList", "<Result></Result>").Body;
  THttpTestReply quiet = VireldoTestServer::Envelope("AvailableList", "<Result><item><dListNum>3</dListNum></item></Result>");
  quiet.Headers = {{"ErrorCode", "-101"}, {"ErrorMessage", "ignored"}};
  THttpTestReply dropped;
  dropped.Drop = true;
  THttpTestReply cut = VireldoTestServer::Envelope("AvailableList", Items(20));
  cut.CutBodyAt = 200;
  THttpTestReply nan = VireldoTestServer::Envelope("AvailableList", "<Result></Result>");
  nan.Headers = {{"ErrorCode", "NAN"}};
  const Case cases[] = {{"non-zero code: no reply text taken", refused, true, -1, "Bad login"},
                        {"-101 reads the body", quiet, false, -101, ""},
                        {"dropped connection", dropped, true, -1, ""},
                        {"reply cut short", cut, true, -1, ""},
                        {"NAN code", nan, false, 0, ""}};
  for (const Case& c : cases) {
    service.Answer("AvailableList", [&](const THttpTestRequest&) { return c.reply; });
    TOutcome out = RunWorker(new TAvailableListsThread);
    EXPECT_EQ(out.Failed, c.failed) << c.name;
    if (std::string(c.name) != "reply cut short") {
      EXPECT_EQ(out.ErrorCode, c.code) << c.name;
    }
    if (!c.message.empty() || !c.failed) {
      EXPECT_EQ(out.ErrorMessage, c.message) << c.name;
    }
  }
  // An upload the service refuses: its message, failed, code -1.
  service.Answer("InputStockList", [](const THttpTestRequest&) {
    return VireldoTestServer::Envelope("InputStockList", "<sMessage>List is locked</sMessage>");
  });
  auto* put = new TUploadListThread;
  put->SetSymbolText(" IBM");
  TOutcome out = RunWorker(put);
  EXPECT_TRUE(out.Failed);
  EXPECT_EQ(out.ErrorCode, -1);
  EXPECT_EQ(out.ErrorMessage, "List is locked");
}

// Every request carries the login: an https address is used as given, one
// without a scheme gets https, a plain http one is refused before anything
// is sent with a message naming the setting, and the login never appears in
// an address.
TEST_F(VireldoService, TheLoginTravelsOnlyOverHttps) {
  HttpTestServer plain;
  plain.SetDefault([](const THttpTestRequest&) { return VireldoTestServer::Envelope("AvailableList", "<Result></Result>"); });
  service.Answer("AvailableList", [](const THttpTestRequest&) {
    return VireldoTestServer::Envelope("AvailableList", "<Result></Result>");
  });
  struct Case {
    std::string address;
    bool sent;
  };
  const Case cases[] = {{service.Url(), true},
                        {service.http.HostPort() + "/lists", true},
                        {"http://" + plain.HostPort() + "/lists", false},
                        {"HTTP://u:p@" + plain.HostPort() + "/lists?x=1", false},
                        {"ftp://" + plain.HostPort() + "/lists", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    VireldoProvider provider({"StartOfURL=" + c.address, "Username=u", "Password=secret-pw"});
    const std::size_t before = service.http.RequestCount();
    TOutcome out = RunWorker(new TAvailableListsThread);
    EXPECT_EQ(out.Failed, !c.sent) << out.ErrorMessage;
    if (c.sent) {
      ASSERT_EQ(service.http.RequestCount(), before + 1);
      const THttpTestRequest r = service.http.Requests().back();
      EXPECT_TRUE(r.OverTls);
      EXPECT_EQ(r.Target, "/lists");
      EXPECT_NE(r.Body.find("secret-pw"), std::string::npos);
    } else {
      EXPECT_EQ(service.http.RequestCount(), before);
      EXPECT_NE(out.ErrorMessage.find("is not an https address"), std::string::npos) << out.ErrorMessage;
      EXPECT_NE(out.ErrorMessage.find(kVireldoAddressSetting), std::string::npos) << out.ErrorMessage;
      EXPECT_EQ(out.ErrorMessage.find("u:p@"), std::string::npos) << out.ErrorMessage;
    }
  }
  EXPECT_EQ(plain.RequestCount(), 0u);
}

TEST_F(VireldoService, ListFreedWhileItsDownloadRunsHearsNothing) {
  VireldoProvider provider(Settings());
  service.Answer("GetStockList", [](const THttpTestRequest&) {
    THttpTestReply r = VireldoTestServer::Envelope("GetStockList", Items(5));
    r.DelayMs = 300;
    return r;
  });
  std::vector<TRemoteActionEntry> log;
  SetRemoteActionLog([&](const TRemoteActionEntry& e) { log.push_back(e); });
  auto list = std::make_unique<TVireldoDownloadList>();
  list->ListsFolder = (dir / "PrecomputedLists").string() + "/";
  list->Download();
  EXPECT_TRUE(list->Busy());
  list.reset();
  // The worker ends and frees itself; its completion must find no list.
  ServeFor(std::chrono::seconds(1), kDispatcher);
  SetRemoteActionLog(nullptr);
  // The start entry, and the entry leaving the log with the list; no end.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Kind, 2);
  EXPECT_EQ(log[1].Kind, 4);
  EXPECT_EQ(log[1].RequestId, log[0].RequestId);

  // A list that lives: loaded, logged, a second download replacing the rows.
  auto kept = std::make_unique<TVireldoDownloadList>();
  kept->ListsFolder = (dir / "PrecomputedLists").string() + "/";
  kept->ScanName = "Tech";
  for (int round = 0; round < 2; ++round) {
    bool loaded = false;
    kept->OnLoaded = [&](TDownloadList*) { loaded = true; };
    kept->Download();
    Until([&] { return loaded; }, kUntilLimit, kDispatcher);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(kept->Results->AllRows.Count(), 5);
  }
}

}  // namespace
}  // namespace mivo::test
