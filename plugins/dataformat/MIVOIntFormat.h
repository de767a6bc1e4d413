#pragma once
// The "MIVO Int" data format: creates and finds its directories and adds new
// securities to them.
#include <memory>
#include <string>

#include "core/VKTDataClasses.h"

namespace mivo {

// Databases of this format have no settings of their own.
class TMIVOExtendedSettings : public TVKTExtendedSettings {
public:
  void Assign(const TVKTExtendedSettings& Source) override;
  void SetFolder(const std::string& Folder) override;
  void LoadFromRegistry(platform::TRegistry& Registry) override;
  void SaveToRegistry(platform::TRegistry& Registry) override;
};

class TMIVOIntFormat : public TVKTDataFormat {
public:
  TMIVOIntFormat();
  ~TMIVOIntFormat() override;

  std::string GetName() override;
  bool HasExtendedSettings() override;
  std::string GetIndexFileName() override;
  int AddNewSecurity(const std::string& RootFolder, TVKTDataDirectoryList& Directories,
                     const TVKTNewSecurityData& Data, const TVKTPriceDataRecordArray& Records) override;
  void EditExtendedSettings(TVKTExtendedSettings* Settings) override;
  std::unique_ptr<TVKTExtendedSettings> CreateExtendedSettings() override;
  TVKTDataDirectory* CreateDirectory() override;
  void LoadDirectories(const std::string& RootFolder, TVKTDataDirectoryList& Directories,
                       TVKTFoundDirectoryProc Found, void* FoundData) override;
};

// The folder name of an exchange or instrument group: "/" cannot be part of
// a folder name and becomes a blank.
std::string MIVOFolderName(const std::string& Name);

}  // namespace mivo
