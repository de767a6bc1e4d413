#include "core/DataFormatLoader.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/Formatting.h"
#include "platform/Folders.h"
#include "platform/ModuleExports.h"
#include "platform/Modules.h"

namespace mivo {

namespace fs = std::filesystem;

struct TDataFormatListAccess {
  static std::vector<TDataFormatList::Entry>& Entries(TDataFormatList& list) { return list.Entries_; }
};

namespace {

struct LoadedLibrary {
  TDataFormatLibrary Info;
  platform::TModuleHandle Handle = nullptr;
};

std::unique_ptr<TDataFormatList> gList;
std::vector<LoadedLibrary> gLibraries;

std::string ExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void Skip(LoadedLibrary& lib, TDataFormatLibraryState state, const std::string& why) {
  lib.Info.State = state;
  lib.Info.Error = why;
  std::fprintf(stderr, "Data-format loader: %s skipped: %s\n", lib.Info.File.c_str(), why.c_str());
}


void LoadOne(LoadedLibrary& lib, void* application) {
  // Another kind of plug-in, seen in its file: not loaded, nor what it links.
  if (platform::ExportsSymbol(lib.Info.File, "VKTDataDLL") == false) {
    lib.Info.State = flsNotPlugin;
    return;
  }
  lib.Handle = platform::LoadLibrary(lib.Info.File);
  if (!lib.Handle) {
    Skip(lib, flsNotLoaded, "cannot be loaded: " + platform::LastModuleError());
    return;
  }
  if (!platform::GetProcAddress(lib.Handle, "VKTDataDLL")) {
    // Another kind of plug-in; not ours to keep.
    lib.Info.State = flsNotPlugin;
    platform::FreeLibrary(lib.Handle);
    lib.Handle = nullptr;
    return;
  }
  auto init = reinterpret_cast<TVKTInitializeProc>(platform::GetProcAddress(lib.Handle, "Initialize"));
  auto dataFormat = reinterpret_cast<TVKTDataFormatProc>(platform::GetProcAddress(lib.Handle, "DataFormat"));
  auto finalize = reinterpret_cast<TVKTFinalizeProc>(platform::GetProcAddress(lib.Handle, "Finalize"));
  if (init) {
    try {
      init(application);
    } catch (...) {
      Skip(lib, flsFailed, "Initialize failed: " + ExceptionText());
      platform::FreeLibrary(lib.Handle);
      lib.Handle = nullptr;
      return;
    }
  }
  if (!dataFormat) {
    lib.Info.State = flsInitialised;
    return;
  }
  TVKTDataFormat* format = nullptr;
  try {
    TVKTDataFormatClass make = dataFormat();
    if (!make) throw Exception("DataFormat answered no class");
    format = make();
    if (!format) throw Exception("the format class made no object");
    format->SetModuleHandle(lib.Handle);
    lib.Info.FormatName = format->GetName();
  } catch (...) {
    const std::string why = ExceptionText();
    delete format;
    if (finalize) {
      try {
        finalize();
      } catch (...) {
      }
    }
    Skip(lib, flsFailed, why);
    platform::FreeLibrary(lib.Handle);
    lib.Handle = nullptr;
    return;
  }
  lib.Info.State = flsRegistered;
  TDataFormatListAccess::Entries(*gList).push_back({lib.Info.FormatName, format});
}

}  // namespace

int TDataFormatList::IndexOf(const std::string& Name) const {
  for (std::size_t i = 0; i < Entries_.size(); ++i)
    if (SameText(Entries_[i].Name, Name)) return static_cast<int>(i);
  return -1;
}

void LoadDataFormats(const fs::path& Folder, void* Application) {
  if (gList) return;
  gList = std::make_unique<TDataFormatList>();
  gLibraries.clear();
  for (const fs::path& file : platform::PluginLibraryFiles(Folder)) {
    LoadedLibrary lib;
    lib.Info.File = file;
    gLibraries.push_back(std::move(lib));
    LoadOne(gLibraries.back(), Application);
  }
}

void LoadDataFormats() { LoadDataFormats(platform::ProgramFolder()); }

void UnloadDataFormats() {
  if (!gList) return;
  for (auto lib = gLibraries.rbegin(); lib != gLibraries.rend(); ++lib) {
    if (!lib->Handle) continue;
    try {
      auto& entries = TDataFormatListAccess::Entries(*gList);
      for (auto e = entries.begin(); e != entries.end();) {
        if (e->Format->GetModuleHandle() == lib->Handle) {
          delete e->Format;
          e = entries.erase(e);
        } else {
          ++e;
        }
      }
      if (auto finalize = reinterpret_cast<TVKTFinalizeProc>(platform::GetProcAddress(lib->Handle, "Finalize")))
        finalize();
    } catch (...) {
      std::fprintf(stderr, "Data-format plug-in %s failed while unloading: %s\n", lib->Info.File.c_str(),
                   ExceptionText().c_str());
    }
    if (!platform::FreeLibrary(lib->Handle))
      std::fprintf(stderr, "Data-format plug-in %s could not be unloaded: %s\n", lib->Info.File.c_str(),
                   platform::LastModuleError().c_str());
    lib->Handle = nullptr;
    lib->Info.State = flsUnloaded;
  }
  gList.reset();
}

const TDataFormatList* DataFormatList() { return gList.get(); }

TVKTDataFormat* FindDataFormat(const std::string& Name) {
  if (!gList) return nullptr;
  const int i = gList->IndexOf(Name);
  return i < 0 ? nullptr : gList->Objects(i);
}

std::vector<TDataFormatLibrary> DataFormatLibraries() {
  std::vector<TDataFormatLibrary> out;
  for (const auto& lib : gLibraries) out.push_back(lib.Info);
  return out;
}

}  // namespace mivo
