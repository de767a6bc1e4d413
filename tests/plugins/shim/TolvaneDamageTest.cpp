// Damaged, hostile and oversized replies under AddressSanitizer: every one
// ends the call with False and a message, and nothing is read or written
// outside its buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "tests/plugins/shim/TolvaneFixture.h"

namespace mivo::test {

void* TolvaneSymbol(const char* name) {
#define MIVO_TOLVANE_ENTRY(export_name, args) {#export_name, reinterpret_cast<void*>(&::export_name)},
  static const std::map<std::string, void*> exports = {
      MIVO_TOLVANE_EXPORTS(MIVO_TOLVANE_ENTRY){"WSFreeMemory", reinterpret_cast<void*>(&::WSFreeMemory)}};
#undef MIVO_TOLVANE_ENTRY
  const auto it = exports.find(name);
  return it == exports.end() ? nullptr : it->second;
}

namespace {

using TolvaneDamageTest = TolvaneFixture;

THttpTestReply Reply(std::string body) {
  THttpTestReply r;
  r.Body = std::move(body);
  return r;
}

std::string Balance(const std::string& fields) {
  return OXSoapTestServer::Envelope("<GetCustBalanceResponse><GetCustBalanceResult>" + fields +
                                    "</GetCustBalanceResult></GetCustBalanceResponse>");
}

TEST_F(TolvaneDamageTest, BrokenRepliesGiveFalseWithTheReason) {
  const std::string good = Balance("<AccountID>77</AccountID>");
  THttpTestReply cut = Reply(good);
  cut.CutBodyAt = static_cast<int>(good.size() / 2);
  THttpTestReply cutHeaders = Reply(good);
  cutHeaders.CutBodyAt = 0;
  std::string huge = Balance("<Message>" + std::string(50u << 20, 'x') + "</Message>");
  std::string deep = "<Message>";
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  const struct {
    const char* Name;
    THttpTestReply Wire;
    const char* Message;  // part of the reply; "" for the transport's own words
  } cases[] = {
      {"cut in the middle", cut, ""},
      {"cut after the headers", cutHeaders, ""},
      {"half an envelope", Reply(good.substr(0, good.size() / 2)), "not readable XML"},
      {"not XML", Reply("<html><body>Service Unavailable"), "not readable XML"},
      {"binary bytes", Reply(std::string("\x00\xff<\x01\x02", 5)), "not readable XML"},
      {"XML that is no envelope", Reply("<hello/>"), "not a SOAP message"},
      {"50 MB", Reply(std::move(huge)), "longer than 16 MB"},
      {"unclosed deep nesting", Reply(Balance(deep)), "not readable XML"},
      {"a word for a number", Reply(Balance("<AccountID>abc</AccountID>")), "AccountID"},
      {"beyond 32 bits", Reply(Balance("<AccountID>99999999999</AccountID>")), "AccountID"},
      {"a comma in a double", Reply(Balance("<BuyingPower>1,5</BuyingPower>")), "BuyingPower"},
      {"a double beyond range", Reply(Balance("<BuyingPower>1e400</BuyingPower>")), "BuyingPower"},
      {"an empty number", Reply(Balance("<CashBalance></CashBalance>")), "CashBalance"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    server_->Raw("GetCustBalance", c.Wire);
    const TShimReply reply = MIVO_SHIM_CALL(OXWSGetCustBalance, "S-1");
    EXPECT_FALSE(reply.Ok);
    EXPECT_TRUE(reply.Freed);
    EXPECT_FALSE(reply.Text.empty());
    EXPECT_NE(reply.Text.find(c.Message), std::string::npos) << reply.Text;
  }
}

TEST_F(TolvaneDamageTest, ValuesThatDoNotFitTheirFieldAreRefused) {
  const struct {
    const char* Fields;
    const char* Field;
  } cases[] = {
      {"<ExpYear>40000</ExpYear>", "ExpYear"},
      {"<Quantity>1e5</Quantity>", "Quantity"},
      {"<Quantity>12.5.1</Quantity>", "Quantity"},
      {"<InsertDate>yesterday</InsertDate>", "InsertDate"},
      {"<InsertDate>2009-13-15T10:20:30-05:00</InsertDate>", "InsertDate"},
      {"<InsertDate>2009-03-15T10:20:30+5</InsertDate>", "InsertDate"},
      {"<SecurityType>1.5</SecurityType>", "SecurityType"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fields);
    server_->Result("GetCustPositions", std::string("<CServPosition>") + c.Fields + "</CServPosition>");
    const TShimReply reply = MIVO_SHIM_CALL(OXWSGetCustPositions, "S-1");
    EXPECT_FALSE(reply.Ok);
    EXPECT_NE(reply.Text.find(c.Field), std::string::npos) << reply.Text;
  }
  // Well-formed values at their limits pass.
  server_->Result("GetCustPositions",
                  "<CServPosition><ExpYear>-32768</ExpYear><AccountID>2147483647</AccountID><Quantity>.5</Quantity>"
                  "<InsertDate>2009-03-15T10:20:30Z</InsertDate></CServPosition>");
  const TShimReply reply = MIVO_SHIM_CALL(OXWSGetCustPositions, "S-1");
  EXPECT_TRUE(reply.Ok) << reply.Text;
}

TEST_F(TolvaneDamageTest, TextArgumentsOfAnyBytesGoOutAsWellFormedXml) {
  // Windows-1252 bytes (not UTF-8) are read as such; markup is escaped.
  const TShimReply reply = MIVO_SHIM_CALL(OXWSGetGenericQuote, "S-1", "Caf\xe9 <&>", "\"'", TWSBool{0});
  ASSERT_TRUE(reply.Ok) << reply.Text;
  const TSoapTestRequest r = server_->Last();
  EXPECT_EQ(r.Field("sSymbol"), "Caf\xc3\xa9 <&>");
  EXPECT_EQ(r.Field("sSecurityType"), "\"'");
  // Null texts read as empty, null reply addresses are refused.
  EXPECT_TRUE(MIVO_SHIM_CALL(OXWSGetGenericQuote, nullptr, nullptr, nullptr, TWSBool{0}).Ok);
  EXPECT_EQ(OXWSGetCustBalance("S-1", nullptr, nullptr), 0);
}

}  // namespace
}  // namespace mivo::test
