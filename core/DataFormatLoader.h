#pragma once
// The data-format plug-ins of the program folder: loaded once at start-up,
// before any window exists, and unloaded once at the very end.
#include <filesystem>
#include <string>
#include <vector>

#include "core/VKTDataClasses.h"

namespace mivo {

// The loaded formats by name, in the order their libraries were loaded; a
// name may occur twice. Read-only between loading and unloading.
class TDataFormatList {
public:
  struct Entry {
    std::string Name;
    TVKTDataFormat* Format;  // owned by the loader
  };

  int Count() const { return static_cast<int>(Entries_.size()); }
  const std::string& Names(int Index) const { return Entries_.at(static_cast<std::size_t>(Index)).Name; }
  TVKTDataFormat* Objects(int Index) const { return Entries_.at(static_cast<std::size_t>(Index)).Format; }
  // The first entry of that name, compared ignoring case; -1 when none.
  int IndexOf(const std::string& Name) const;

private:
  friend struct TDataFormatListAccess;
  std::vector<Entry> Entries_;
};

// How far the loader got with one library of the program folder.
enum TDataFormatLibraryState {
  flsNotLoaded,    // the loader refused the file (LoadError tells why)
  flsNotPlugin,    // no VKTDataDLL export: unloaded again
  flsFailed,       // Initialize, DataFormat, the constructor or GetName failed: unloaded
  flsInitialised,  // a plug-in without DataFormat: kept loaded, no format
  flsRegistered,   // its format is in DataFormatList
  flsUnloaded,
};

struct TDataFormatLibrary {
  std::filesystem::path File;
  TDataFormatLibraryState State = flsNotLoaded;
  std::string Error;       // the loader's or the plug-in's text
  std::string FormatName;  // when registered
};

// Loads every "lib*.so" of the folder, in the order of their names (ignoring
// case), that exports VKTDataDLL; calls its Initialize with `Application`;
// creates its format object through DataFormat, stores the library's handle
// in it and registers it under its name. A library that cannot be loaded,
// or whose plug-in calls fail, is skipped with a line on stderr; a library
// without the marker is unloaded again. Runs once: later calls do nothing
// until UnloadDataFormats.
void LoadDataFormats(const std::filesystem::path& Folder, void* Application = nullptr);
// The folder of the running program.
void LoadDataFormats();

// Last loaded first: frees the library's format object, calls its Finalize
// and unloads it. A failure of one library is logged and the walk goes on.
// Everything a format made (settings objects, directories) must be freed
// before, since its code goes with the library.
void UnloadDataFormats();

// nullptr before LoadDataFormats and after UnloadDataFormats.
const TDataFormatList* DataFormatList();
// The first registered format of that name (ignoring case); nullptr when none.
TVKTDataFormat* FindDataFormat(const std::string& Name);
// Every library looked at by the last LoadDataFormats, in load order.
std::vector<TDataFormatLibrary> DataFormatLibraries();

}  // namespace mivo
