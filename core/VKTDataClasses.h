#pragma once
// The data-format contract shared by the program and the data-format
// plug-ins: the format object each plug-in supplies, the per-database
// settings object it makes, the data directories of a database and the
// program's list of them. Both sides link this unit, so objects made on one
// side may be freed on the other.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Modules.h"
#include "platform/Registry.h"

namespace mivo {

// Settings of one price database that belong to its format.
class TVKTExtendedSettings {
public:
  virtual ~TVKTExtendedSettings();
  // Called only with settings of the same class.
  virtual void Assign(const TVKTExtendedSettings& Source) = 0;
  virtual void SetFolder(const std::string& Folder) = 0;
  // The accessor is open at the database's own key among the program's settings.
  virtual void LoadFromRegistry(platform::TRegistry& Registry) = 0;
  virtual void SaveToRegistry(platform::TRegistry& Registry) = 0;
};

// One folder of a price database that holds securities of one exchange,
// instrument group and data period.
class TVKTDataDirectory {
public:
  virtual ~TVKTDataDirectory();
  // Closes the directory's files before it is freed.
  virtual void Close();
  // Whether the directory holds that instrument group, exchange and period.
  virtual bool IsDirectoryFor(const std::string& Group, const std::string& Exchange, std::uint8_t Period);
};

// The data directories of one price database; owning or not, as created.
class TVKTDataDirectoryList {
public:
  explicit TVKTDataDirectoryList(bool OwnsObjects = true) : OwnsObjects_(OwnsObjects) {}
  virtual ~TVKTDataDirectoryList();
  TVKTDataDirectoryList(const TVKTDataDirectoryList&) = delete;
  TVKTDataDirectoryList& operator=(const TVKTDataDirectoryList&) = delete;

  bool OwnsObjects() const { return OwnsObjects_; }
  int Count() const { return static_cast<int>(Items_.size()); }
  // nullptr for an index out of range.
  TVKTDataDirectory* GetItem(int Index) const;
  int Add(TVKTDataDirectory* Directory);
  // Removes the entry, freeing it when the list owns it.
  void Delete(int Index);
  // Removes the entry without freeing it and hands it to the caller.
  TVKTDataDirectory* Extract(int Index);
  void Clear();
  // Index of the first directory whose IsDirectoryFor accepts the three values; -1 when none.
  virtual int FindDirectory(const std::string& Group, const std::string& Exchange, std::uint8_t Period) const;

private:
  bool OwnsObjects_;
  std::vector<TVKTDataDirectory*> Items_;
};

// The format of a plug-in; one object per loaded plug-in, made through the
// constructor that the plug-in's DataFormat export answers.
class TVKTDataFormat {
public:
  TVKTDataFormat();
  virtual ~TVKTDataFormat();
  TVKTDataFormat(const TVKTDataFormat&) = delete;
  TVKTDataFormat& operator=(const TVKTDataFormat&) = delete;

  // The library that supplied the object; set by the loader after construction.
  platform::TModuleHandle GetModuleHandle() const { return ModuleHandle; }
  void SetModuleHandle(platform::TModuleHandle Handle) { ModuleHandle = Handle; }

  // The format's name, under which the program registers it.
  virtual std::string GetName() = 0;
  // Whether databases of this format have settings of their own.
  virtual bool HasExtendedSettings() = 0;
  // A new settings object of the format, owned by the caller.
  virtual std::unique_ptr<TVKTExtendedSettings> CreateExtendedSettings() = 0;

protected:
  platform::TModuleHandle ModuleHandle = nullptr;
};

// What DataFormat answers: the format class's constructor.
using TVKTDataFormatClass = TVKTDataFormat* (*)();

// The exports of a data-format plug-in, looked up by these names:
//   extern "C" void VKTDataDLL();                       marks the library
//   extern "C" void Initialize(void* Application);      optional
//   extern "C" TVKTDataFormatClass DataFormat();        optional
//   extern "C" void Finalize();                         optional
using TVKTDataDLLProc = void (*)();
using TVKTInitializeProc = void (*)(void* Application);
using TVKTDataFormatProc = TVKTDataFormatClass (*)();
using TVKTFinalizeProc = void (*)();

}  // namespace mivo
