// A data-format plug-in for the loader's tests; the build makes several from
// this one source, each with another set of exports. Every step is appended
// to the file named by MIVO_TEST_PLUGIN_LOG as "<id>:<step>".
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "core/VKTDataClasses.h"

namespace {

void Log(const char* step) {
  const char* file = std::getenv("MIVO_TEST_PLUGIN_LOG");
  if (!file) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s:%s\n", PLUGIN_ID, step);
    std::fclose(f);
  }
}

struct LoadMarker {
  LoadMarker() { Log("Load"); }
  ~LoadMarker() { Log("Unload"); }
} gMarker;

#ifdef PLUGIN_FORMAT_NAME
// Keeps one value of its own in the database's key.
class TTestSettings : public mivo::TVKTExtendedSettings {
public:
  void Assign(const mivo::TVKTExtendedSettings& Source) override {
    Extra = static_cast<const TTestSettings&>(Source).Extra;
  }
  void SetFolder(const std::string&) override {}
  void LoadFromRegistry(mivo::platform::TRegistry& Registry) override {
    Extra = Registry.ValueExists("FormatExtra") ? Registry.ReadString("FormatExtra") : "none";
  }
  void SaveToRegistry(mivo::platform::TRegistry& Registry) override { Registry.WriteString("FormatExtra", Extra); }
  std::string Extra;
};

class TTestFormat : public mivo::TVKTDataFormat {
public:
  TTestFormat() { Log("Create"); }
  ~TTestFormat() override { Log("Destroy"); }
  std::string GetName() override { return PLUGIN_FORMAT_NAME; }
  bool HasExtendedSettings() override { return true; }
  std::unique_ptr<mivo::TVKTExtendedSettings> CreateExtendedSettings() override {
    return std::make_unique<TTestSettings>();
  }
};

mivo::TVKTDataFormat* MakeFormat() { return new TTestFormat; }
#endif

}  // namespace

extern "C" {

#ifndef PLUGIN_NO_MARKER
void VKTDataDLL() {}
#endif

#ifdef PLUGIN_INITIALIZE
void Initialize(void* Application) {
  Log(Application ? "Initialize(app)" : "Initialize");
#ifdef PLUGIN_INITIALIZE_THROWS
  throw std::runtime_error("no licence for this format");
#endif
}
#endif

#ifdef PLUGIN_FORMAT_NAME
mivo::TVKTDataFormatClass DataFormat() {
  Log("DataFormat");
  return &MakeFormat;
}
#endif

#ifdef PLUGIN_FINALIZE
void Finalize() { Log("Finalize"); }
#endif

}  // extern "C"
