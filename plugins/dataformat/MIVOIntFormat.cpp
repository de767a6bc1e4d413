#include "plugins/dataformat/MIVOIntFormat.h"

#include <exception>
#include <filesystem>

#include "base/Dialogs.h"
#include "platform/SystemUtils.h"
#include "plugins/dataformat/MIVOIntDirectory.h"
#include "plugins/dataformat/MIVOIntSecurity.h"

namespace mivo {

std::string MIVOFolderName(const std::string& Name) {
  std::string out = Name;
  for (char& c : out)
    if (c == '/') c = ' ';
  return out;
}

void TMIVOExtendedSettings::Assign(const TVKTExtendedSettings&) {}
void TMIVOExtendedSettings::SetFolder(const std::string&) {}
void TMIVOExtendedSettings::LoadFromRegistry(platform::TRegistry&) {}
void TMIVOExtendedSettings::SaveToRegistry(platform::TRegistry&) {}

TMIVOIntFormat::TMIVOIntFormat() = default;
TMIVOIntFormat::~TMIVOIntFormat() = default;

std::string TMIVOIntFormat::GetName() { return "MIVO Int"; }

bool TMIVOIntFormat::HasExtendedSettings() { return false; }

std::string TMIVOIntFormat::GetIndexFileName() { return "mexdex.dat"; }

void TMIVOIntFormat::EditExtendedSettings(TVKTExtendedSettings*) {
  MessageDlg("MIVO EX Data Format has no Extended Settings to Modify.", mtInformation, {mbOK});
}

std::unique_ptr<TVKTExtendedSettings> TMIVOIntFormat::CreateExtendedSettings() {
  return std::make_unique<TMIVOExtendedSettings>();
}

TVKTDataDirectory* TMIVOIntFormat::CreateDirectory() { return new TMIVODirectory; }

void TMIVOIntFormat::LoadDirectories(const std::string& RootFolder, TVKTDataDirectoryList& Directories,
                                     TVKTFoundDirectoryProc Found, void* FoundData) {
  std::vector<std::string> files;
  platform::FindFiles(RootFolder, GetIndexFileName(), true, files);
  // A damaged directory must not hide the sound ones after it: the scan goes
  // on and the first error reaches the caller once every directory was tried.
  std::exception_ptr firstError;
  for (const std::string& file : files) {
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    auto directory = std::make_unique<TMIVODirectory>();
    directory->SetPath(folder);
    if (Found) Found(FoundData, folder);
    try {
      directory->Open(false);
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
      continue;
    }
    if (!directory->IsOpen()) continue;
    TMIVODirectory* d = directory.release();
    Directories.Add(d);
    // Entries stay in memory; the files reopen on demand.
    d->CloseSecurities();
  }
  if (firstError) std::rethrow_exception(firstError);
}

int TMIVOIntFormat::AddNewSecurity(const std::string& RootFolder, TVKTDataDirectoryList& Directories,
                                   const TVKTNewSecurityData& Data, const TVKTPriceDataRecordArray& Records) {
  std::string path = RootFolder;
  if (path.empty() || path.back() != '/') path += '/';
  path += DataPeriodName(Data.Period) + "/" + MIVOFolderName(Data.Plural) + "/" + MIVOFolderName(Data.Exchange) + "/";
  TMIVODirectory* directory = nullptr;
  for (int i = 0; i < Directories.Count() && !directory; ++i) {
    auto* d = dynamic_cast<TMIVODirectory*>(Directories.GetItem(i));
    if (d && d->GetPath() == path) directory = d;
  }
  if (!directory) {
    auto fresh = std::make_unique<TMIVODirectory>();
    fresh->SetPath(path);
    fresh->SetFields(Data.Fields);
    fresh->SetInstrument(Data.Instrument);
    fresh->SetExchange(Data.Exchange);
    fresh->SetPeriod(Data.Period);
    try {
      fresh->Open(true);
    } catch (const std::exception&) {
      return -1;
    }
    if (!fresh->IsOpen()) return -1;
    directory = fresh.release();
    Directories.Add(directory);
  }
  auto security = std::make_unique<TMIVOSecurity>();
  security->SetSymbol(Data.Symbol);
  security->SetDescription(Data.Description);
  security->SetOccurrence(Data.Occurrence);
  if (!directory->IsOpen()) {
    try {
      directory->Open(true);
    } catch (const std::exception&) {
      return -1;
    }
  }
  if (!directory->IsOpen()) return -1;
  // The entry and the records are written together: a security that cannot
  // be stored leaves no entry behind.
  TMIVOSecurity* s = security.get();
  const std::string symbol = s->GetSymbol();
  directory->BeginWrite();
  try {
    directory->AddSecurity(security.release());
    s->AddRecords(Records);
    directory->CommitWrite("the new security \"" + symbol + "\" and its prices");
  } catch (...) {
    directory->AbandonWrite();
    throw;
  }
  return 0;
}

}  // namespace mivo
