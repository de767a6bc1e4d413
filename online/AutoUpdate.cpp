#include "online/AutoUpdate.h"

#include <cctype>
#include <sstream>

#include "base/Formatting.h"

namespace mivo {

namespace {

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

bool SplitUpdateAddress(const std::string& Address, TUpdateAddress& Out, std::string* Error) {
  Out = TUpdateAddress();
  if (Address.size() <= 6) return Fail(Error, "the update address is too short");
  std::string rest = Address.substr(6);
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos || slash == 0) return Fail(Error, "the update address names no host");
  Out.Host = rest.substr(0, slash);
  rest.erase(0, slash + 1);
  for (std::size_t at = rest.find('/'); at != std::string::npos; at = rest.find('/')) {
    Out.RemoteFolder += rest.substr(0, at + 1);
    rest.erase(0, at + 1);
  }
  Out.FileName = rest;
  // The name becomes a path below "Upgrades/": never empty or a folder step.
  if (Out.FileName.empty() || Out.FileName == "." || Out.FileName == "..")
    return Fail(Error, "the update address names no file");
  return true;
}

void SplitHostPort(const std::string& Host, std::string& Name, int& Port) {
  Name = Host;
  Port = 21;
  const std::size_t colon = Host.rfind(':');
  if (colon == std::string::npos || Host.find(':') != colon) return;
  const std::string digits = Host.substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return;
  const int port = std::stoi(digits);
  if (port <= 0 || port > 65535) return;
  Name = Host.substr(0, colon);
  Port = port;
}

bool ParseListingLine(const std::string& Line, TListingItem& Item) {
  std::istringstream in(Line);
  std::string perms, links, owner, group, size, month, day, timeOrYear;
  if (!(in >> perms >> links >> owner >> group >> size >> month >> day >> timeOrYear)) return false;
  if (perms.size() < 10) return false;
  for (char c : size)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  std::string name;
  std::getline(in, name);
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  Item.Name = name.substr(first);
  Item.Size = std::stoll(size);
  Item.Folder = perms[0] == 'd';
  return true;
}

bool FindUpdateFile(const std::vector<std::string>& Listing, const std::string& FileName, TListingItem& Found) {
  for (const std::string& line : Listing) {
    TListingItem item;
    if (!ParseListingLine(line, item) || item.Folder) continue;
    if (SameText(item.Name, FileName)) {
      Found = item;
      return true;
    }
  }
  return false;
}

std::string UpdateFoundText(std::int64_t Bytes) {
  return "The update file is " + FormatFloat("0.##", static_cast<double>(Bytes) / 1048576.0) + "Mb in size.\r" +
         "Press the Update button to continue.";
}

std::string TransferRateText(std::int64_t Bytes, double Seconds) {
  const double rate = Seconds > 0 ? static_cast<double>(Bytes) / 1024.0 / Seconds : 0.0;
  return FormatFloat("0.00", rate) + " KB/s";
}

std::string UpdateDoneText(const std::string& Title) {
  return "The " + Title + " upgrade has downloaded successfully!\r\rPlease restart your " + Title +
         " software to complete the upgrade process.";
}

}  // namespace mivo
