// One configured price database at run time: the scan of its location into
// data directories and the lookup of securities in them.
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/Exception.h"
#include "platform/SystemUtils.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

namespace {

TScanPresenter& Presenter() {
  static TScanPresenter presenter;
  return presenter;
}

struct TScanContext {
  TMIVODatabase* Database;
  std::vector<std::string> Found;
};

void FoundDirectory(void* Data, const std::string& Path) {
  auto* context = static_cast<TScanContext*>(Data);
  context->Found.push_back(Path);
  if (context->Database->ScanProgress) context->Database->ScanProgress(Path);
}

void AddError(std::string& errors, const std::string& text) {
  if (!errors.empty()) errors += "\r";
  errors += text;
}

}  // namespace

TScanPresenter SetScanPresenter(TScanPresenter NewPresenter) {
  std::swap(Presenter(), NewPresenter);
  return NewPresenter;
}

void TMIVODatabase::FreeDirectories() {
  if (DirectoriesScanned && Directories) {
    for (int i = Directories->Count() - 1; i >= 0; --i) {
      if (TVKTDataDirectory* d = Directories->GetItem(i)) {
        try {
          d->Close();
        } catch (const std::exception&) {
          // A directory that fails to close is still freed.
        }
      }
      Directories->Delete(i);
    }
    delete Directories;
  }
  Directories = nullptr;
  DirectoriesScanned = false;
}

bool TMIVODatabase::ScanDirectories(const TProgress& Progress) {
  FreeDirectories();
  Directories = new TVKTDataDirectoryList(true);
  DirectoriesScanned = true;
  ScanError.clear();
  ScanProgress = Progress;
  struct TForget {
    TMIVODatabase* db;
    ~TForget() { db->ScanProgress = nullptr; }
  } forget{this};

  if (!Location.empty()) Location = platform::AddTrailingBackslash(Location);
  std::error_code ec;
  if (Location.empty() || !std::filesystem::is_directory(Location, ec)) {
    ScanError = "The price database folder \"" + Location + "\" does not exist.";
  } else if (!DataFormat) {
    ScanError = "The data format \"" + FormatName + "\" of the price database \"" + Location + "\" is not loaded.";
  } else {
    TScanContext context{this, {}};
    try {
      DataFormat->LoadDirectories(Location, *Directories, &FoundDirectory, &context);
    } catch (const std::exception& e) {
      // What was found before the failure stays usable.
      AddError(ScanError, "The price database \"" + Location + "\" could not be read: " + e.what());
    }
    // A directory the format found but could not open is left out; say which.
    for (const std::string& folder : context.Found) {
      bool opened = false;
      for (int i = 0; i < Directories->Count() && !opened; ++i)
        if (TVKTDataDirectory* d = Directories->GetItem(i)) opened = d->GetPath() == folder;
      if (!opened)
        AddError(ScanError, "The price data in \"" + folder + "\" could not be read and is left out.");
    }
  }
  if (!ScanError.empty()) GlobalProperties()->AddStatusMessage(ScanError);
  return true;
}

TVKTDataDirectoryList* TMIVODatabase::GetDirectories() {
  if (!Directories) {
    auto scan = [this] { ScanDirectories(ScanProgress); };
    if (Presenter())
      Presenter()(*this, scan);
    else
      scan();
    // A presenter that did not run the scan still leaves a list behind.
    if (!Directories) {
      Directories = new TVKTDataDirectoryList(true);
      DirectoriesScanned = true;
    }
  }
  return Directories;
}

TVKTSecurity* TMIVODatabase::FindSecurity(const TSymbolRec& Record, std::uint8_t Kind) {
  return FindSecurityBy(Record.Symbol, Record.Exchange, Record.Occurrence, Kind);
}

TVKTSecurity* TMIVODatabase::FindSecurityBy(const std::string& Symbol, const std::string& Exchange,
                                            std::int32_t Occurrence, std::uint8_t Kind) {
  TVKTDataDirectoryList* list = GetDirectories();
  for (int i = 0; i < list->Count(); ++i) {
    TVKTDataDirectory* d = list->GetItem(i);
    if (!d) continue;
    const int index = d->IndexOfSecurity(Symbol, Exchange, Kind, Occurrence, std::string());
    if (index >= 0) return d->GetSecurity(index);
  }
  return nullptr;
}

}  // namespace mivo
