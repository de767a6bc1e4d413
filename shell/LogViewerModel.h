#pragma once
// What the log viewer works with, without windows: the day files of one log
// kind, log lines split into their two columns, pages for printing, and the
// support mail (its settings, subject and body).
#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "platform/Net.h"

namespace mivo {

class TMIVOKelvarnSettings;

struct TLogFileItem {
  std::string FileName;  // full path
  TDateTime Date = 0;
};

struct TLogEntry {
  std::string DateTime;  // before the first comma
  std::string Details;   // after it
};

// The files <prefix>yymmdd.log in the folder whose name holds a valid date
// (20yy), the oldest day first.
std::vector<TLogFileItem> FindLogFiles(const std::string& logsFolder, const std::string& prefix);
// Splits at the first comma; a line without one fills the first column only.
TLogEntry SplitLogLine(const std::string& line);
// Every line of the file (CR LF, LF or CR ends); raises EInOutError when the
// file cannot be opened or read, with the lines read so far in `entries`.
void ReadLogFile(const std::string& fileName, std::vector<TLogEntry>& entries);

// Entries per printed page: page height / line height, minus 8 (at least 1).
int LogEntriesPerPage(int pageHeight, int lineHeight);
// Pages for `count` entries, `perPage` a page: rounded up, at least one.
int LogPageCount(int count, int perPage);

// The support mail's server, from the settings ("Connection": MailHost,
// MailPort 587, MailRequireTLS True, MailCAFile, and the secrets MailLogin and
// MailPassword). An empty MailHost takes `defaultHost` (the primary server's
// mail host).
platform::TSmtpSettings ReadLogMailSettings(TMIVOKelvarnSettings& settings, const std::string& defaultHost);
// "<title> from <login> for <dd mmm yyyy> (<application> Version <product
// version>)"; without a login the " from" part is left out.
std::string LogMailSubject(const std::string& logTitle, const std::string& login, TDateTime date,
                           const std::string& applicationTitle, const std::string& productVersion);
// One line per entry: the first column, three blanks and the details.
std::string LogMailBody(const std::vector<TLogEntry>& entries);
// "\"MIVO Support\" <address>"; the viewer sends nothing without an address.
std::string SupportRecipient(const std::string& supportAddress);

}  // namespace mivo
