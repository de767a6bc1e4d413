#include <gtest/gtest.h>

#include "platform/Net.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/TestSupport.h"

namespace mivo::platform {
namespace {

TMailMessage Message() {
  TMailMessage m;
  m.From = "<me@example.org>";
  m.To = {"\"MIVO Support\" <support@example.com>"};
  m.Subject = "Download Log for 03 Feb 2024";
  m.Body = "line one\n.starts with a dot\nlast";
  return m;
}

TSmtpSettings Plain(int port) {
  TSmtpSettings s;
  s.Host = "127.0.0.1";
  s.Port = port;
  s.RequireTls = false;
  return s;
}

TEST(SmtpMail, PlainModeDeliversEnvelopeAndText) {
  test::SmtpTestServer server;
  TSmtpSettings s = Plain(server.Port());
  s.Login = "mailuser";
  s.Password = "s3cret";
  std::string error;
  ASSERT_TRUE(SendMail(s, Message(), error)) << error;
  const auto got = server.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].From, "me@example.org");
  EXPECT_EQ(got[0].To, (std::vector<std::string>{"support@example.com"}));
  EXPECT_NE(got[0].Data.find("Subject: Download Log for 03 Feb 2024\r\n"), std::string::npos);
  EXPECT_NE(got[0].Data.find("To: \"MIVO Support\" <support@example.com>\r\n"), std::string::npos);
  EXPECT_NE(got[0].Data.find("\r\n\r\nline one\r\n.starts with a dot\r\nlast\r\n"), std::string::npos);
  EXPECT_EQ(server.Logins(), (std::vector<std::string>{"mailuser:s3cret"}));
  EXPECT_FALSE(got[0].OverTls);
}

TEST(SmtpMail, RequiredTlsRefusesAServerWithoutStartTls) {
  test::SmtpTestServer server;
  TSmtpSettings s = Plain(server.Port());
  s.RequireTls = true;
  s.Login = "mailuser";
  s.Password = "s3cret";
  std::string error;
  EXPECT_FALSE(SendMail(s, Message(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(server.Messages().empty());
  // Nothing of the login went over the plain connection.
  EXPECT_TRUE(server.Logins().empty());
  for (const auto& c : server.Commands()) {
    EXPECT_EQ(c.find("MAIL"), std::string::npos) << c;
    EXPECT_EQ(c.find("AUTH"), std::string::npos) << c;
  }
}

TEST(SmtpMail, RequiredTlsGoesOverStartTls) {
  test::SmtpTestServer server(true);
  test::TempDir dir;
  test::WriteFileBytes(dir / "ca.pem", server.CertificatePem());
  TSmtpSettings s = Plain(server.Port());
  s.RequireTls = true;
  s.CaFile = (dir / "ca.pem").string();
  s.Login = "mailuser";
  s.Password = "s3cret";
  std::string error;
  ASSERT_TRUE(SendMail(s, Message(), error)) << error;
  const auto got = server.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].OverTls);
  EXPECT_EQ(server.Logins(), (std::vector<std::string>{"mailuser:s3cret"}));
  EXPECT_EQ(server.LoginsOverTls(), (std::vector<bool>{true}));
  // Nothing but the greeting and STARTTLS went in the clear.
  const auto commands = server.Commands();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0].rfind("EHLO", 0), 0u);
  EXPECT_EQ(commands[1], "STARTTLS");

  // A certificate the client does not trust is refused before anything is sent.
  test::SmtpTestServer other(true);
  TSmtpSettings untrusted = Plain(other.Port());
  untrusted.RequireTls = true;
  untrusted.CaFile = (dir / "ca.pem").string();  // the first server's, not this one's
  EXPECT_FALSE(SendMail(untrusted, Message(), error));
  EXPECT_TRUE(other.Messages().empty());

  // Not required: STARTTLS is still used when the server offers it.
  test::SmtpTestServer third(true);
  test::WriteFileBytes(dir / "third.pem", third.CertificatePem());
  TSmtpSettings opportunistic = Plain(third.Port());
  opportunistic.CaFile = (dir / "third.pem").string();
  ASSERT_TRUE(SendMail(opportunistic, Message(), error)) << error;
  ASSERT_EQ(third.Messages().size(), 1u);
  EXPECT_TRUE(third.Messages()[0].OverTls);
}

TEST(SmtpMail, OutsideTextCannotAddHeadersOrCommands) {
  test::SmtpTestServer server;
  TMailMessage m = Message();
  m.From = "me@example.org\r\nRCPT TO:<other@example.net>";
  m.Subject = "Hi\r\nBcc: other@example.net";
  std::string error;
  ASSERT_TRUE(SendMail(Plain(server.Port()), m, error)) << error;
  const auto got = server.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].To.size(), 1u);
  EXPECT_EQ(got[0].Data.find("\r\nBcc:"), std::string::npos);
}

TEST(SmtpMail, UnreachableServerAndBuiltText) {
  std::string error;
  TSmtpSettings s = Plain(1);  // nothing listens on port 1
  s.ConnectTimeoutSeconds = 5;
  EXPECT_FALSE(SendMail(s, Message(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(SendMail(TSmtpSettings{}, Message(), error));

  EXPECT_EQ(MailboxAddress("\"MIVO Support\" <support@x.com>"), "support@x.com");
  EXPECT_EQ(MailboxAddress("a@b.c"), "a@b.c");
  TMailMessage m = Message();
  m.Subject = "Caf\xC3\xA9";
  EXPECT_NE(BuildMailText(m).find("Subject: =?UTF-8?B?Q2Fmw6k=?=\r\n"), std::string::npos);
}

}  // namespace
}  // namespace mivo::platform
