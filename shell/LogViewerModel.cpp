#include "shell/LogViewerModel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "base/TextCodec.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace fs = std::filesystem;

std::vector<TLogFileItem> FindLogFiles(const std::string& logsFolder, const std::string& prefix) {
  std::vector<TLogFileItem> items;
  std::error_code ec;
  for (fs::directory_iterator it(logsFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + 4 || !SameText(name.substr(0, prefix.size()), prefix) ||
        !SameText(name.substr(name.size() - 4), ".log"))
      continue;
    const std::string date = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (!IsValidYYMMDD(date)) continue;
    // The program writes these logs itself, never before 2000: the general
    // two-digit rule (20 and above as 19yy) would date this decade's logs a
    // century back.
    TDateTime day = 0;
    if (!TryEncodeDate(2000 + std::stoi(date.substr(0, 2)), std::stoi(date.substr(2, 2)), std::stoi(date.substr(4, 2)),
                       day))
      continue;
    items.push_back({it->path().string(), day});
  }
  std::sort(items.begin(), items.end(), [](const TLogFileItem& a, const TLogFileItem& b) {
    return a.Date != b.Date ? a.Date < b.Date : a.FileName < b.FileName;
  });
  return items;
}

TLogEntry SplitLogLine(const std::string& line) {
  const auto comma = line.find(',');
  if (comma == std::string::npos) return {line, std::string()};
  return {line.substr(0, comma), line.substr(comma + 1)};
}

void ReadLogFile(const std::string& fileName, std::vector<TLogEntry>& entries) {
  entries.clear();
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EInOutError("I/O error: cannot open " + fileName);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw EInOutError("I/O error: cannot read " + fileName);
  for (const auto& line : SplitLines(Cp1252ToUtf8(bytes.str()))) entries.push_back(SplitLogLine(line));
}

int LogEntriesPerPage(int pageHeight, int lineHeight) {
  if (lineHeight <= 0) return 1;
  return std::max(1, pageHeight / lineHeight - 8);
}

int LogPageCount(int count, int perPage) {
  if (perPage <= 0) perPage = 1;
  if (count <= 0) return 1;
  return (count + perPage - 1) / perPage;
}

platform::TSmtpSettings ReadLogMailSettings(TMIVOKelvarnSettings& settings, const std::string& defaultHost) {
  platform::TSmtpSettings s;
  s.Host = settings.ReadString("Connection", "MailHost", "");
  if (s.Host.empty()) s.Host = defaultHost;
  s.Port = settings.ReadInteger("Connection", "MailPort", 587);
  s.RequireTls = settings.ReadBool("Connection", "MailRequireTLS", true);
  s.CaFile = settings.ReadString("Connection", "MailCAFile", "");
  s.Login = settings.GetMailLogin();
  s.Password = settings.GetMailPassword();
  return s;
}

std::string LogMailSubject(const std::string& logTitle, const std::string& login, TDateTime date,
                           const std::string& applicationTitle, const std::string& productVersion) {
  return logTitle + (login.empty() ? std::string() : " from " + login) + " for " + FormatDateTime("dd mmm yyyy", date) + " (" + applicationTitle + " Version " +
         productVersion + ")";
}

std::string LogMailBody(const std::vector<TLogEntry>& entries) {
  std::string body;
  for (const auto& e : entries) {
    body += e.Details.empty() ? e.DateTime : e.DateTime + "   " + e.Details;
    body += "\r\n";
  }
  return body;
}

std::string SupportRecipient(const std::string& supportAddress) {
  return "\"MIVO Support\" <" + supportAddress + ">";
}

}  // namespace mivo
