#pragma once
// What the historical data copy wizard reads from a data CD and asks of the
// download site, without its widgets: the kind of CD, its market or
// instrument list with the sizes, the space a choice needs, the CD's data
// date, and the request that has the days since built for download.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mivo {

class TConnectionDialer;

enum TDataCDType { cdNone = 0, cdMetaStock = 1, cdFundamental = 2, cdMivo = 3 };

// 0 without "Data\DataDate.zip" and "Readme.txt" or without the archive of its kind.
int RecogniseDataCD(const std::filesystem::path& Root);

struct TCDMarkets {
  bool InstrumentMode = false;
  std::vector<std::string> Items;  // the check list, in file order
  // Market mode: "kind|market|folder" with the size in MB.
  std::vector<std::pair<std::string, std::int64_t>> Lines;
  // Instrument mode: the "Sizes.txt" values by instrument folder.
  std::map<std::string, std::string> Sizes;
};
TCDMarkets LoadCDMarkets(const std::filesystem::path& Root);

struct TSpaceNeeded {
  std::int64_t Own = 0, MetaStock = 0, Fundamental = 0;  // MB
  std::int64_t Total() const { return Own + MetaStock + Fundamental; }
};
TSpaceNeeded NeededSpace(const TCDMarkets& Markets, int CDType, const std::vector<std::string>& Ticked);

// The names of "WizardDataFormats.txt" (empty when missing).
std::vector<std::string> WizardDataFormatNames(const std::filesystem::path& Root);

// The first entry of "DataDate.zip" as stored; empty when there is none.
std::string ReadDataDate(const std::filesystem::path& Root, const std::string& Password);
// The question of the "Report CD DataDate" page for that text.
std::string DataDateQuestion(const std::string& DataDate);

// The build request's path with every value percent-encoded.
std::string BuildRequestPath(const std::string& Login, const std::string& DataDate, int CDType,
                             const std::vector<std::string>& Markets);

struct TBuildRequestResult {
  std::string Status;  // the status label
  std::string Error;   // the error label; empty: left as it was
  bool Success = false;
};
struct TBuildRequestHooks {
  std::function<std::unique_ptr<TConnectionDialer>()> MakeDialer;
  // Asked whether to edit the connection settings: true after OK in their dialog.
  std::function<bool()> EditSettings;
  std::string ApplicationTitle;
  const bool* Cancelled = nullptr;
};
// Connects through the dialer and asks over https until an answer, a "No" or a cancel.
TBuildRequestResult RunBuildRequest(const std::string& Path, const TBuildRequestHooks& Hooks);

}  // namespace mivo
