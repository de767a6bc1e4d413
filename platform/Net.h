#pragma once
// Sending mail over SMTP through libcurl: STARTTLS on the configured port
// (required, or used when the server offers it), optional login, time-outs,
// and the host always taken from the caller's settings.
#include <string>
#include <vector>

namespace mivo::platform {

struct TSmtpSettings {
  std::string Host;
  int Port = 587;
  // True: the mail goes only over STARTTLS, a server without it is refused.
  // False: STARTTLS is used when the server offers it, plain text otherwise.
  bool RequireTls = true;
  std::string Login;     // empty: no authentication
  std::string Password;  // never logged
  long ConnectTimeoutSeconds = 20;
  long TimeoutSeconds = 60;
  // Certificate checks stay on unless switched off for a host without a
  // certificate the system trusts.
  bool VerifyPeer = true;
  // A PEM file of certificates to trust instead of the system's; empty: the system's.
  std::string CaFile;
};

struct TMailMessage {
  std::string From;                // "Name <addr>" or "addr"
  std::vector<std::string> To;     // the same forms
  std::string Subject;
  std::string Body;                // lines separated by "\n" or "\r\n"
  std::string ReplyTo;             // empty: no Reply-To header
};

// "\"MIVO Support\" <support@x>" gives "support@x"; a bare address itself.
std::string MailboxAddress(const std::string& mailbox);
// The message as it goes on the wire: headers (line breaks removed from their
// values, non-ASCII subjects as encoded words), a blank line, the body with
// CR LF line ends.
std::string BuildMailText(const TMailMessage& message);

// False with the reason when the mail could not be handed over.
bool SendMail(const TSmtpSettings& settings, const TMailMessage& message, std::string& error);

}  // namespace mivo::platform
