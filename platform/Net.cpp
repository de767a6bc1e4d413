#include "platform/Net.h"

#include "platform/CurlLibrary.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>

namespace mivo::platform {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header values and addresses never carry line breaks or other controls, so
// no text from outside can add headers or SMTP commands.
std::string OneLine(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) out.push_back(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
  return out;
}

std::string Base64(const std::string& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], t[v & 63]};
  }
  if (i + 1 == in.size()) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16;
    out += {t[v >> 18], t[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], '='};
  }
  return out;
}

std::string HeaderText(const std::string& s) {
  const std::string line = OneLine(s);
  const bool ascii = std::all_of(line.begin(), line.end(), [](unsigned char c) { return c < 0x80; });
  return ascii ? line : "=?UTF-8?B?" + Base64(line) + "?=";
}

struct TUpload {
  const std::string* text;
  std::size_t pos = 0;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* u = static_cast<TUpload*>(user);
  const std::size_t n = std::min(size * count, u->text->size() - u->pos);
  std::memcpy(buffer, u->text->data() + u->pos, n);
  u->pos += n;
  return n;
}

}  // namespace

std::string MailboxAddress(const std::string& mailbox) {
  const auto open = mailbox.rfind('<');
  const auto close = mailbox.rfind('>');
  std::string a = open != std::string::npos && close != std::string::npos && close > open
                      ? mailbox.substr(open + 1, close - open - 1)
                      : mailbox;
  a = OneLine(a);
  a.erase(std::remove_if(a.begin(), a.end(), [](char c) { return c == ' ' || c == '<' || c == '>'; }), a.end());
  return a;
}

std::string BuildMailText(const TMailMessage& m) {
  std::string out;
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  out += "Date: " + std::string(date) + "\r\n";
  out += "From: " + OneLine(m.From) + "\r\n";
  std::string to;
  for (const auto& r : m.To) to += (to.empty() ? "" : ", ") + OneLine(r);
  out += "To: " + to + "\r\n";
  if (!m.ReplyTo.empty()) out += "Reply-To: " + OneLine(m.ReplyTo) + "\r\n";
  out += "Subject: " + HeaderText(m.Subject) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: 8bit\r\n";
  out += "\r\n";
  for (std::size_t i = 0; i < m.Body.size(); ++i) {
    const char c = m.Body[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < m.Body.size() && m.Body[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out.push_back(c);
    }
  }
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

bool SendMail(const TSmtpSettings& s, const TMailMessage& m, std::string& error) {
  error.clear();
  if (s.Host.empty()) {
    error = "No mail server is set.";
    return false;
  }
  if (m.To.empty()) {
    error = "No recipient.";
    return false;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = "Cannot start the mail client.";
    return false;
  }
  const std::string url = "smtp://" + OneLine(s.Host) + ":" + std::to_string(s.Port);
  const std::string text = BuildMailText(m);
  const std::string from = "<" + MailboxAddress(m.From) + ">";
  curl_slist* rcpt = nullptr;
  for (const auto& r : m.To) rcpt = curl_slist_append(rcpt, ("<" + MailboxAddress(r) + ">").c_str());
  TUpload upload{&text};
  char buffer[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(s.RequireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, s.VerifyPeer ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, s.VerifyPeer ? 2L : 0L);
  if (!s.CaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, s.CaFile.c_str());
  if (!s.Login.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, s.Login.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, s.Password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, s.ConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, s.TimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, buffer);

  const CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) error = buffer[0] ? buffer : curl_easy_strerror(rc);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK;
}

}  // namespace mivo::platform
