// libTolvane.so loaded as the broker plug-in loads it, each export driven
// against the loopback broker: what goes on the wire, the record documents
// that come back, and every way a call can fail; loading it loads no network
// library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <limits>
#include <thread>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "tests/plugins/shim/TolvaneFixture.h"

namespace mivo::test {

void* TolvaneSymbol(const char* name) {
  static void* library = dlopen(MIVO_TOLVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  return library ? dlsym(library, name) : nullptr;
}

namespace {

using TolvaneTest = TolvaneFixture;
using Names = std::vector<std::string>;
constexpr char kNs[] = "urn:mivo:brokers:oxservice";
constexpr char kAccount[] = "/accountservice/account.asmx";
constexpr char kOrder[] = "/accountservice/order.asmx";

// The element names of a record element's children, in order.
Names ChildNames(const pugi::xml_node& node) {
  Names names;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) names.push_back(c.name());
  return names;
}

// Loads the shim and ends the process: 0 when it is loaded and libcurl is not.
[[noreturn]] void LoadTheShimAndExit() {
  void* library = dlopen(MIVO_TOLVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  std::ifstream in("/proc/self/maps");
  const std::string maps{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const bool curl = maps.find("libcurl") != std::string::npos;
  if (curl) std::fprintf(stderr, "libcurl is loaded\n");
  std::exit(library && maps.find("libTolvane.so") != std::string::npos && !curl ? 0 : 1);
}

// The broker plug-in loads the shim at every start for its version: libcurl
// (with its TLS, Kerberos, LDAP and SSH libraries) waits for the first call.
// In a process of its own, where nothing else has loaded it.
TEST(TolvaneLibrary, LoadingItLoadsNoNetworkLibrary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoadTheShimAndExit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(TolvaneTest, EveryExportSendsItsOperationWithItsFieldsInOrder) {
  struct TCase {
    const char* Operation;
    const char* Path;
    Names Fields;
    std::function<TShimReply()> Run;
  };
  const Names order9 = {"sSessionID", "sSymbol",   "sAction",     "dQty",      "sTIF",
                        "bAON",       "sOrderType", "dLimitPrice", "dStopPrice"};
  const TCase cases[] = {
      {"GetOxSessionWithSource", kAccount, {"sUserName", "sPassword", "sSessionID", "sSource"},
       [&] { return MIVO_SHIM_CALL(OXWSGetOxSessionWithSource, "ann", "pw", "", "MIVO"); }},
      {"GetCustBalance", kAccount, {"sSessionID"}, [&] { return MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1"); }},
      {"GetCustPositions", kAccount, {"sSessionID"}, [&] { return MIVO_SHIM_CALL(OXWSGetCustPositions, "S-1"); }},
      {"GetCustOrders", kAccount, {"sSessionID", "sStartDate", "sEndDate"},
       [&] { return MIVO_SHIM_CALL(OXWSGetCustOrders, "S-1", 39887.0, 39890.0); }},
      {"GetCustActivity", kAccount, {"sSessionID", "datStartDate", "datEndDate"},
       [&] { return MIVO_SHIM_CALL(OXWSGetCustActivity, "S-1", 39887.0, 39890.0); }},
      {"EndOxSession", kAccount, {"sSessionID"}, [&] { return MIVO_SHIM_CALL(OXWSEndOxSession, "S-1"); }},
      {"GetGenericQuote", kOrder, {"sSessionID", "sSymbol", "sSecurityType", "sForceDelayed"},
       [&] { return MIVO_SHIM_CALL(OXWSGetGenericQuote, "S-1", "IBM", "Stock", TWSBool{0}); }},
      {"GetFuturesData", kOrder, {"sSessionID", "sSymbol"},
       [&] { return MIVO_SHIM_CALL(OXWSGetFuturesData, "S-1", "/ESZ9"); }},
      {"CancelSingleOrder", kOrder, {"sSessionID", "lOrderID"},
       [&] { return MIVO_SHIM_CALL(OXWSCancelSingleOrder, "S-1", int32_t{42}); }},
      {"CancelComboOrder", kOrder, {"sSessionID", "lComboID"},
       [&] { return MIVO_SHIM_CALL(OXWSCancelComboOrder, "S-1", int32_t{43}); }},
      {"CancelReplaceSingleOrder", kOrder,
       {"sSessionID", "lOrderID", "dQty", "sTIF", "bAON", "sOrderType", "dLimitPrice", "dStopPrice"},
       [&] {
         return MIVO_SHIM_CALL(OXWSAmendSingleOrder, "S-1", int32_t{42}, 10.0, "DAY", TWSBool{0}, "LIMIT", 1.5, 0.0);
       }},
      {"CancelReplaceComboOrder", kOrder, {"sSessionID", "lComboID", "dLimitPrice", "sTIF"},
       [&] { return MIVO_SHIM_CALL(OXWSAmendComboOrder, "S-1", int32_t{43}, 2.25, "GTC"); }},
      {"PlaceStockOrder", kOrder, order9,
       [&] {
         return MIVO_SHIM_CALL(OXWSPlaceStockOrder, "S-1", "IBM", "BUY", 100.0, "DAY", TWSBool{0}, "MARKET", 0.0, 0.0);
       }},
      {"PlaceOptionOrder", kOrder, order9,
       [&] {
         return MIVO_SHIM_CALL(OXWSPlaceOptionOrder, "S-1", "IBM1", "BTO", 1.0, "DAY", TWSBool{0}, "LIMIT", 2.0, 0.0);
       }},
      {"PlaceSpreadOrder", kOrder, {"sSessionID", "sSymbol", "sAction", "dQty", "sTIF", "sOrderType", "dLimitPrice"},
       [&] {
         return MIVO_SHIM_CALL(OXWSPlaceSpreadOrder, "S-1", "A", "BTO", 5.0, "B", "STO", 10.0, "DAY", "NET", 0.5);
       }},
      {"PlaceMultiLegOrder", kOrder,
       {"sSessionID", "sSymbol", "sAction", "dQty", "sTIF", "sOrderType", "dLimitPrice", "sStrategyType"},
       [&] {
         return MIVO_SHIM_CALL(OXWSPlaceMultiLegOrder, "S-1", int32_t{1}, "A", "BTO", 1.0, "", "", 0.0, "", "", 0.0, "",
                               "", 0.0, "DAY", "NET", 0.5, "CUSTOM");
       }},
      {"PlaceFuturesOrder", kOrder,
       {"sSessionID", "sSymbol", "sAction", "dQty", "sTIF", "sOrderType", "dLimitPrice", "dStopPrice"},
       [&] { return MIVO_SHIM_CALL(OXWSPlaceFuturesOrder, "S-1", "/ESZ9", "BUY", 1.0, "DAY", "LIMIT", 900.0, 0.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Operation);
    const TShimReply reply = c.Run();
    EXPECT_TRUE(reply.Ok) << reply.Text;
    EXPECT_TRUE(reply.Freed);
    const TSoapTestRequest r = server_->Last();
    EXPECT_EQ(r.Operation, c.Operation);
    EXPECT_EQ(r.Namespace, kNs);
    EXPECT_EQ(r.Path, c.Path);
    EXPECT_EQ(r.Action, std::string(kNs) + "/" + c.Operation);
    EXPECT_EQ(r.ContentType, "text/xml; charset=utf-8");
    EXPECT_TRUE(r.OverTls);
    EXPECT_EQ(r.FieldNames(), c.Fields);
  }
  EXPECT_EQ(server_->RequestCount(), std::size(cases));
}

TEST_F(TolvaneTest, LogonTrimsItsTextsAndAnswersTheLoginRecord) {
  const TShimReply reply = MIVO_SHIM_CALL(OXWSGetOxSessionWithSource, "  ann\t", " pa ss\r\n", "", " MIVO ");
  ASSERT_TRUE(reply.Ok) << reply.Text;
  const TSoapTestRequest r = server_->Last();
  EXPECT_EQ(r.Field("sUserName"), "ann");
  EXPECT_EQ(r.Field("sPassword"), "pa ss");
  EXPECT_EQ(r.Field("sSessionID"), "");
  EXPECT_EQ(r.Field("sSource"), "MIVO");

  EXPECT_EQ(reply.Length, static_cast<std::int32_t>(reply.Text.size() + 1));
  const auto doc = Parse(reply.Text);
  const pugi::xml_node root = doc->first_child();
  EXPECT_STREQ(root.name(), "MyRemotable");
  const pugi::xml_node record = root.first_child();
  EXPECT_STREQ(record.name(), "NS1:Test");
  EXPECT_STREQ(record.attribute("id").value(), "1");
  EXPECT_STREQ(record.attribute("xmlns:NS1").value(), "Test");
  // Inherited fields first; ErrorMsg was not sent, so it is left out.
  EXPECT_EQ(ChildNames(record), (Names{"SessionID", "AccountNum", "AccountID", "FirstName", "LastName"}));
  EXPECT_STREQ(record.child_value("SessionID"), "S-1");
  EXPECT_STREQ(record.child_value("AccountID"), "77");
}

TEST_F(TolvaneTest, OrderTextsGoUntrimmedWhileQuoteTextsAreTrimmed) {
  ASSERT_TRUE(MIVO_SHIM_CALL(OXWSPlaceStockOrder, " S-1 ", " IBM ", "BUY ", 100.0, " DAY", TWSBool{1}, "LIMIT ", 12.5,
                             0.0)
                  .Ok);
  TSoapTestRequest r = server_->Last();
  EXPECT_EQ(r.Field("sSessionID"), " S-1 ");
  EXPECT_EQ(r.Field("sSymbol"), " IBM ");
  EXPECT_EQ(r.Field("sAction"), "BUY ");
  EXPECT_EQ(r.Field("sTIF"), " DAY");
  EXPECT_EQ(r.Field("sOrderType"), "LIMIT ");
  EXPECT_EQ(r.Field("bAON"), "true");
  EXPECT_EQ(r.Field("dQty"), "100");
  EXPECT_EQ(r.Field("dLimitPrice"), "12.5");
  EXPECT_EQ(r.Field("dStopPrice"), "0");

  for (const auto& [forced, text] : {std::pair{TWSBool{1}, "TRUE"}, std::pair{TWSBool{0}, "FALSE"}}) {
    ASSERT_TRUE(MIVO_SHIM_CALL(OXWSGetGenericQuote, " S-1 ", " IBM\t", " Stock ", forced).Ok);
    r = server_->Last();
    EXPECT_EQ(r.Fields, (std::vector<std::pair<std::string, std::string>>{
                            {"sSessionID", "S-1"}, {"sSymbol", "IBM"}, {"sSecurityType", "Stock"},
                            {"sForceDelayed", text}}));
  }
  // All four quote fields go out even when empty, and markup in a text is escaped.
  ASSERT_TRUE(MIVO_SHIM_CALL(OXWSGetGenericQuote, "", "A&B<C>", "", TWSBool{0}).Ok);
  r = server_->Last();
  EXPECT_EQ(r.FieldNames(), (Names{"sSessionID", "sSymbol", "sSecurityType", "sForceDelayed"}));
  EXPECT_EQ(r.Field("sSymbol"), "A&B<C>");
}

TEST_F(TolvaneTest, DatesGoOutAsTheServiceDayWithItsFixedOffset) {
  const double start = EncodeDateTime(2009, 3, 15, 14, 30, 0, 0);
  const double end = EncodeDateTime(2009, 12, 1, 0, 0, 0, 0);
  ASSERT_TRUE(MIVO_SHIM_CALL(OXWSGetCustOrders, "S-1", start, end).Ok);
  EXPECT_EQ(server_->Last().Field("sStartDate"), "2009-03-15T00:00:00.0000000-06:00");
  EXPECT_EQ(server_->Last().Field("sEndDate"), "2009-12-01T00:00:00.0000000-06:00");
  ASSERT_TRUE(MIVO_SHIM_CALL(OXWSGetCustActivity, "S-1", start, end).Ok);
  EXPECT_EQ(server_->Last().Field("datStartDate"), "2009-03-15T00:00:00.0000000-06:00");
  // A value that is no date stands for today.
  const std::string today = FormatDateTime("yyyy-mm-dd", Today()) + "T00:00:00.0000000-06:00";
  ASSERT_TRUE(MIVO_SHIM_CALL(OXWSGetCustActivity, "S-1", std::numeric_limits<double>::quiet_NaN(), 1e300).Ok);
  EXPECT_EQ(server_->Last().Field("datStartDate"), today);
  EXPECT_EQ(server_->Last().Field("datEndDate"), today);
}

TEST_F(TolvaneTest, SpreadAndMultiLegListsHoldOneItemPerLeg) {
  ASSERT_TRUE(MIVO_SHIM_CALL(OXWSPlaceSpreadOrder, "S-1", "IBM A", "BTO", 5.0, "IBM B", "STO", 10.0, "DAY", "NET", 0.5)
                  .Ok);
  TSoapTestRequest r = server_->Last();
  EXPECT_EQ(r.Lists["sSymbol"], (Names{"IBM A", "IBM B"}));
  EXPECT_EQ(r.Lists["sAction"], (Names{"BTO", "STO"}));
  EXPECT_EQ(r.Lists["dQty"], (Names{"5", "10"}));

  for (int legs : {1, 2, 4}) {
    SCOPED_TRACE(legs);
    ASSERT_TRUE(MIVO_SHIM_CALL(OXWSPlaceMultiLegOrder, "S-1", int32_t{legs}, "L1", "BTO", 1.0, "L2", "STO", 2.0, "L3",
                               "BTC", 3.0, "L4", "STC", 4.0, "DAY", "NET", 0.5, "IRON CONDOR")
                    .Ok);
    r = server_->Last();
    const Names symbols = {"L1", "L2", "L3", "L4"}, actions = {"BTO", "STO", "BTC", "STC"},
                quantities = {"1", "2", "3", "4"};
    EXPECT_EQ(r.Lists["sSymbol"], Names(symbols.begin(), symbols.begin() + legs));
    EXPECT_EQ(r.Lists["sAction"], Names(actions.begin(), actions.begin() + legs));
    EXPECT_EQ(r.Lists["dQty"], Names(quantities.begin(), quantities.begin() + legs));
    EXPECT_EQ(r.Field("sStrategyType"), "IRON CONDOR");
  }
  // A count the four legs cannot fill fails before anything is sent.
  const std::size_t sent = server_->RequestCount();
  for (int legs : {-1, 0, 5}) {
    SCOPED_TRACE(legs);
    const TShimReply reply = MIVO_SHIM_CALL(OXWSPlaceMultiLegOrder, "S-1", int32_t{legs}, "L1", "BTO", 1.0, "", "", 0.0,
                                            "", "", 0.0, "", "", 0.0, "DAY", "NET", 0.5, "");
    EXPECT_FALSE(reply.Ok);
    EXPECT_EQ(reply.Text, "A multi-leg order takes 1 to 4 legs, not " + std::to_string(legs) + ".");
    EXPECT_TRUE(reply.Freed);
  }
  EXPECT_EQ(server_->RequestCount(), sent);
}

TEST_F(TolvaneTest, ListRepliesGiveOneDocumentPerRecordJoined) {
  server_->Result("GetCustPositions", "");
  TShimReply reply = MIVO_SHIM_CALL(OXWSGetCustPositions, "S-1");
  EXPECT_TRUE(reply.Ok);
  EXPECT_EQ(reply.Text, "");
  EXPECT_EQ(reply.Length, 1);

  server_->Result("GetCustOrders",
                  "<CServOrder><OrderID>1</OrderID></CServOrder><CServOrder><OrderID>2</OrderID></CServOrder>"
                  "<CServOrder><OrderID>3</OrderID><Message>Filled</Message></CServOrder>");
  reply = MIVO_SHIM_CALL(OXWSGetCustOrders, "S-1", 39887.0, 39890.0);
  ASSERT_TRUE(reply.Ok) << reply.Text;
  const auto doc = Parse(reply.Text);
  int n = 0;
  for (pugi::xml_node root = doc->first_child(); root; root = root.next_sibling(), ++n) {
    EXPECT_STREQ(root.name(), "MyRemotable");
    const pugi::xml_node record = root.child("NS1:Test");
    EXPECT_STREQ(record.attribute("id").value(), "1");
    EXPECT_STREQ(record.child_value("OrderID"), std::to_string(n + 1).c_str());
  }
  EXPECT_EQ(n, 3);
  // The service's field "Message" is written back under that name.
  EXPECT_STREQ(doc->last_child().child("NS1:Test").child_value("Message"), "Filled");
}

TEST_F(TolvaneTest, RecordDocumentsWriteNumbersAlwaysAndTextsOnlyWhenSent) {
  TShimReply reply = MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1");
  ASSERT_TRUE(reply.Ok) << reply.Text;
  auto doc = Parse(reply.Text);
  pugi::xml_node record = doc->child("MyRemotable").child("NS1:Test");
  const Names names = ChildNames(record);
  ASSERT_EQ(names.size(), 25u);  // every field but the unsent Message
  EXPECT_EQ(names.front(), "AccountID");
  EXPECT_EQ(names.back(), "BuyingPowerStartOfDay");
  EXPECT_STREQ(record.child_value("BuyingPower"), "1500.25");
  EXPECT_STREQ(record.child_value("CashBalance"), "0");
  EXPECT_FALSE(record.child("Message"));

  // Decimals and date-times exactly as sent; an absent one is nil.
  server_->Result("GetCustPositions",
                  "<CServPosition><Quantity>100.50</Quantity><InsertDate>2009-03-15T10:20:30.1234567-05:00</InsertDate>"
                  "<ExpYear>2010</ExpYear><Symbol></Symbol></CServPosition>"
                  "<CServPosition><Quantity>-3</Quantity></CServPosition>");
  reply = MIVO_SHIM_CALL(OXWSGetCustPositions, "S-1");
  ASSERT_TRUE(reply.Ok) << reply.Text;
  doc = Parse(reply.Text);
  record = doc->first_child().child("NS1:Test");
  EXPECT_STREQ(record.child_value("Quantity"), "100.50");
  EXPECT_STREQ(record.child_value("InsertDate"), "2009-03-15T10:20:30.1234567-05:00");
  EXPECT_STREQ(record.child_value("ExpYear"), "2010");
  EXPECT_TRUE(record.child("Symbol"));  // sent empty: present and empty
  EXPECT_FALSE(record.child("Email"));
  record = doc->last_child().child("NS1:Test");
  EXPECT_STREQ(record.child_value("Quantity"), "-3");
  EXPECT_STREQ(record.child("InsertDate").attribute("xsi:nil").value(), "true");
  EXPECT_TRUE(record.child("InsertDate").text().empty());
}

TEST_F(TolvaneTest, OrderRepliesPointToTheirResultRecord) {
  const TShimReply reply =
      MIVO_SHIM_CALL(OXWSPlaceStockOrder, "S-1", "IBM", "BUY", 100.0, "DAY", TWSBool{0}, "MARKET", 0.0, 0.0);
  ASSERT_TRUE(reply.Ok) << reply.Text;
  const auto doc = Parse(reply.Text);
  const pugi::xml_node root = doc->child("MyRemotable");
  EXPECT_EQ(ChildNames(root), (Names{"NS1:Test", "NS2:PlaceStockOrderResult"}));
  const pugi::xml_node record = root.child("NS1:Test");
  EXPECT_EQ(ChildNames(record), (Names{"PlaceStockOrderResult"}));
  EXPECT_STREQ(record.child("PlaceStockOrderResult").attribute("href").value(), "#2");
  const pugi::xml_node result = root.child("NS2:PlaceStockOrderResult");
  EXPECT_STREQ(result.attribute("id").value(), "2");
  EXPECT_EQ(ChildNames(result), (Names{"lOrderID"}));
  EXPECT_STREQ(result.child_value("lOrderID"), "123");

  // The service's own error passes through; a response without its result has a nil result.
  server_->Result("CancelSingleOrder", "<lOrderID>0</lOrderID><sError>Order already filled</sError>");
  TShimReply cancel = MIVO_SHIM_CALL(OXWSCancelSingleOrder, "S-1", int32_t{42});
  ASSERT_TRUE(cancel.Ok);
  EXPECT_STREQ(Parse(cancel.Text)->first_child().child("NS2:CancelSingleOrderResult").child_value("sError"),
               "Order already filled");
  server_->Body("CancelSingleOrder", "<CancelSingleOrderResponse xmlns=\"urn:mivo:brokers:oxservice\"/>");
  cancel = MIVO_SHIM_CALL(OXWSCancelSingleOrder, "S-1", int32_t{42});
  ASSERT_TRUE(cancel.Ok);
  EXPECT_STREQ(Parse(cancel.Text)->first_child().child("NS1:Test").child("CancelSingleOrderResult").attribute(
                   "xsi:nil").value(),
               "true");
}

TEST_F(TolvaneTest, LogoffTextComesBackUnchanged) {
  server_->Result("EndOxSession", "Session 42 ended &lt;ok&gt; &amp; closed ");
  const TShimReply reply = MIVO_SHIM_CALL(OXWSEndOxSession, "S-1");
  ASSERT_TRUE(reply.Ok);
  EXPECT_EQ(reply.Text, "Session 42 ended <ok> & closed ");
}

TEST_F(TolvaneTest, FailuresAnswerFalseWithAMessage) {
  server_->Fault("GetCustBalance", "Session expired");
  TShimReply reply = MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1");
  EXPECT_FALSE(reply.Ok);
  EXPECT_EQ(reply.Text, "Session expired");
  EXPECT_TRUE(reply.Freed);

  THttpTestReply drop;
  drop.Drop = true;
  server_->Raw("GetCustBalance", drop);
  reply = MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1");
  EXPECT_FALSE(reply.Ok);
  EXPECT_FALSE(reply.Text.empty());

  server_->Body("GetCustBalance", "<SomethingElseResponse/>");
  reply = MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1");
  EXPECT_FALSE(reply.Ok);
  EXPECT_EQ(reply.Text, "The broker's service answered SomethingElseResponse where GetCustBalanceResponse was expected.");

  THttpTestReply missing;
  missing.Status = 404;
  missing.Body = "gone";
  server_->Raw("GetCustBalance", missing);
  reply = MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1");
  EXPECT_FALSE(reply.Ok);
  EXPECT_EQ(reply.Text, "The broker's server answered HTTP 404.");
}

TEST_F(TolvaneTest, AnAnswerWithoutResultGivesFalseAndNoReply) {
  server_->Body("GetCustBalance", "<GetCustBalanceResponse xmlns=\"urn:mivo:brokers:oxservice\"/>");
  TShimReply reply = MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1");
  EXPECT_FALSE(reply.Ok);
  EXPECT_FALSE(reply.HadBuffer);
  EXPECT_EQ(reply.Length, -7);  // left as it was

  server_->Body("PlaceStockOrder", "");
  reply = MIVO_SHIM_CALL(OXWSPlaceStockOrder, "S-1", "IBM", "BUY", 1.0, "DAY", TWSBool{0}, "MARKET", 0.0, 0.0);
  EXPECT_FALSE(reply.Ok);
  EXPECT_FALSE(reply.HadBuffer);
}

TEST_F(TolvaneTest, AnUnreachableServerGivesTheTransportsMessage) {
  std::string gone;
  {
    OXSoapTestServer closed;
    gone = closed.HostPort();
  }
  Configure("ProductionServer", gone);
  auto fn = reinterpret_cast<TOXWSGetCustBalance>(TolvaneSymbol("OXWSGetCustBalance"));
  auto release = reinterpret_cast<TWSFreeMemory>(TolvaneSymbol("WSFreeMemory"));
  char* reply = nullptr;
  std::int32_t length = 0;
  EXPECT_EQ(fn("S-1", &reply, &length), 0);
  ASSERT_NE(reply, nullptr);
  EXPECT_NE(std::string(reply).find("onnect"), std::string::npos) << reply;
  EXPECT_EQ(length, static_cast<std::int32_t>(std::strlen(reply) + 1));
  EXPECT_EQ(release(&reply, length), 1);
  EXPECT_EQ(reply, nullptr);
  // Freeing again (a null pointer) and freeing a pointer of someone else.
  EXPECT_EQ(release(&reply, 0), 1);
  char foreign[8] = "x";
  char* stray = foreign;
  EXPECT_EQ(release(&stray, 8), 0);
  EXPECT_EQ(stray, foreign);
  EXPECT_EQ(release(nullptr, 0), 0);
}

TEST_F(TolvaneTest, ASilentServerEndsAtTheTimeOut) {
  ConfigureSeconds("Timeout", 1);
  THttpTestReply silent;
  silent.DelayMs = 20000;
  server_->Raw("GetCustBalance", silent);
  const auto start = std::chrono::steady_clock::now();
  const TShimReply reply = MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(reply.Ok);
  EXPECT_NE(reply.Text.find("timed out"), std::string::npos) << reply.Text;
  EXPECT_LT(took, std::chrono::seconds(15));
}

TEST_F(TolvaneTest, TheDevelopmentKeySwitchesServersAtTheNextCall) {
  OXSoapTestServer development;
  Configure("DevelopmentServer", development.HostPort());
  // One certificate file trusting both servers.
  WriteFileBytes(caFile_, server_->CertificatePem() + development.CertificatePem());
  auto production = reinterpret_cast<TWSProductionBuild>(TolvaneSymbol("WSProductionBuild"));
  auto version = reinterpret_cast<TWSVersion>(TolvaneSymbol("WSVersion"));
  EXPECT_EQ(version(), 1);

  EXPECT_EQ(production(), 1);
  EXPECT_TRUE(MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1").Ok);
  SetDevelopment(true);
  EXPECT_EQ(production(), 0);
  EXPECT_TRUE(MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1").Ok);
  EXPECT_TRUE(MIVO_SHIM_CALL(OXWSGetGenericQuote, "S-1", "IBM", "Stock", TWSBool{0}).Ok);
  SetDevelopment(false);
  EXPECT_EQ(production(), 1);
  EXPECT_TRUE(MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1").Ok);
  EXPECT_EQ(server_->RequestCount(), 2u);
  ASSERT_EQ(development.RequestCount(), 2u);
  EXPECT_EQ(development.Requests()[1].Path, kOrder);
}

TEST_F(TolvaneTest, OnlyCheckedHttpsIsUsed) {
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    const char* Message;  // part of the reply
  };
  OXSoapTestServer plain(false);
  ConfigureSeconds("ConnectTimeout", 1);
  const TCase cases[] = {
      {"a scheme in the address", [&] { Configure("ProductionServer", "http://" + server_->HostPort()); },
       "https only"},
      {"a path in the address", [&] { Configure("ProductionServer", server_->HostPort() + "/x"); }, "https only"},
      {"no address", [&] { Configure("ProductionServer", ""); },
       "The broker's service address is not configured. Enter the broker's https address on the Brokers page of "
       "File > Settings."},
      {"another scheme", [&] { Configure("ProductionServer", "ftp://" + server_->HostPort()); }, "https only"},
      {"a development address with a scheme",
       [&] {
         SetDevelopment(true);
         Configure("DevelopmentServer", "http://" + server_->HostPort());
       },
       "https only"},
      {"a certificate nobody trusts", [&] { Configure("CAFile", ""); }, "certificate"},
      // The plain server waits for a request line that never comes.
      {"a server without TLS", [&] { Configure("ProductionServer", plain.HostPort()); }, "timeout"},
      {"an unreadable certificate file", [&] { Configure("CAFile", (config_ / "none.pem").string()); },
       "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    SetDevelopment(false);
    c.Arrange();
    const TShimReply reply = MIVO_SHIM_CALL(OXWSGetOxSessionWithSource, "ann", "secret-pw", "", "MIVO");
    EXPECT_FALSE(reply.Ok);
    EXPECT_FALSE(reply.Text.empty());
    EXPECT_NE(reply.Text.find(c.Message), std::string::npos) << reply.Text;
  }
  // Nothing reached either server as a request.
  EXPECT_EQ(server_->RequestCount(), 0u);
  EXPECT_EQ(plain.RequestCount(), 0u);
}

// The address as the settings window stores it, or typed with its scheme.
TEST_F(TolvaneTest, AnHttpsAddressIsTakenWithOrWithoutItsScheme) {
  for (const std::string& address :
       {server_->HostPort(), "https://" + server_->HostPort(), " HTTPS://" + server_->HostPort() + "/ "}) {
    SCOPED_TRACE(address);
    Configure("ProductionServer", address);
    EXPECT_TRUE(MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1").Ok);
  }
  EXPECT_EQ(server_->RequestCount(), 3u);
}

TEST_F(TolvaneTest, NoPasswordIsKeptOrRepeated) {
  const std::string password = "Pw-s3cret!";
  // A fault that repeats the password, a time-out and a good logon.
  server_->Fault("GetOxSessionWithSource", "Bad login ann/" + password);
  TShimReply reply = MIVO_SHIM_CALL(OXWSGetOxSessionWithSource, "ann", password.c_str(), "", "MIVO");
  EXPECT_FALSE(reply.Ok);
  EXPECT_EQ(reply.Text, "Bad login ann/****");
  ConfigureSeconds("Timeout", 1);
  THttpTestReply silent;
  silent.DelayMs = 5000;
  server_->Raw("GetOxSessionWithSource", silent);
  reply = MIVO_SHIM_CALL(OXWSGetOxSessionWithSource, "ann", password.c_str(), "", "MIVO");
  EXPECT_EQ(reply.Text.find(password), std::string::npos);
  server_ = std::make_unique<OXSoapTestServer>();
  SetUp();
  reply = MIVO_SHIM_CALL(OXWSGetOxSessionWithSource, "ann", password.c_str(), "", "MIVO");
  EXPECT_TRUE(reply.Ok);
  EXPECT_EQ(reply.Text.find(password), std::string::npos);
  EXPECT_EQ(server_->Last().Field("sPassword"), password);  // only on the wire, inside TLS
  for (const auto* folder : {&config_, &data_}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder->Path())) {
      if (entry.is_regular_file()) {
        EXPECT_EQ(ReadFileBytes(entry.path()).find(password), std::string::npos) << entry.path();
      }
    }
  }
}

TEST_F(TolvaneTest, CallsFromSeveralThreadsRunSideBySide) {
  THttpTestReply slow;
  slow.Status = 200;
  slow.Body = OXSoapTestServer::Envelope(
      "<GetCustBalanceResponse><GetCustBalanceResult><AccountID>5</AccountID></GetCustBalanceResult>"
      "</GetCustBalanceResponse>");
  slow.DelayMs = 300;
  server_->Raw("GetCustBalance", slow);
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] { good += MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1").Ok ? 1 : 0; });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, 4);
  EXPECT_EQ(server_->RequestCount(), 4u);
}

}  // namespace
}  // namespace mivo::test
