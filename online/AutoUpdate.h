#pragma once
// The plain parts of the automatic update: the update address split into
// host, remote folder and file name, the look-up of the file in a detailed
// FTP listing, and the texts the update window shows.
#include <cstdint>
#include <string>
#include <vector>

namespace mivo {

struct TUpdateAddress {
  std::string Host;          // as written, possibly with ":port"
  std::string RemoteFolder;  // each part ending in "/"; empty for none
  std::string FileName;
};

// Drops the six-character scheme part ("ftp://"), takes the host up to the
// first "/", every following part up to and including a "/" as the remote
// folder and the rest as the file name. False (with the reason) when the
// address is too short, has no host, or the file name is empty, "." or "..".
bool SplitUpdateAddress(const std::string& Address, TUpdateAddress& Out, std::string* Error = nullptr);

// The host name and port of a host text "name" or "name:port" (21 when none).
void SplitHostPort(const std::string& Host, std::string& Name, int& Port);

struct TListingItem {
  std::string Name;
  std::int64_t Size = 0;
  bool Folder = false;
};
// One line of a Unix-style detailed listing; false for lines that are not
// entries ("total 3").
bool ParseListingLine(const std::string& Line, TListingItem& Item);
// The first entry, in listing order, that is not a folder and whose name
// equals FileName ignoring letter case.
bool FindUpdateFile(const std::vector<std::string>& Listing, const std::string& FileName, TListingItem& Found);

// "The update file is " + megabytes ("0.##") + "Mb in size." + line break +
// "Press the Update button to continue.".
std::string UpdateFoundText(std::int64_t Bytes);
// Bytes / 1024 / seconds as "0.00 KB/s"; 0 when no time has passed.
std::string TransferRateText(std::int64_t Bytes, double Seconds);
// "The %s upgrade has downloaded successfully!..." with the title in both places.
std::string UpdateDoneText(const std::string& Title);

// What the window says when it has nothing to fetch: no address set, the
// site out of reach (followed by the reason), or no update file listed.
inline constexpr const char* kAutoUpdateNoAddress =
    "No update address is set, so no update can be looked for.\rEnter the update site's address in File > Settings > "
    "Connection.";
inline constexpr const char* kAutoUpdateUnreachable = "Cannot reach the update site: ";
inline constexpr const char* kAutoUpdateNone = "No update is available.";

}  // namespace mivo
