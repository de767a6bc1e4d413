#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "core/DataFormatLoader.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
namespace fs = std::filesystem;
using mivo::test::ReadFileBytes;
using mivo::test::TempDir;
using mivo::test::WriteFileBytes;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A program folder holding the test plug-ins, a file that is no library and
// a library that is no plug-in.
class DataFormatLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const auto& e : fs::directory_iterator(MIVO_TEST_DATAFORMAT_DIR))
      if (e.path().extension() == ".so") fs::copy_file(e.path(), dir_ / e.path().filename());
    WriteFileBytes(dir_ / "libH_Broken.so", "not an ELF file");
    WriteFileBytes(dir_ / "Readme.txt", "not a library");
    setenv("MIVO_TEST_PLUGIN_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    UnloadDataFormats();
    unsetenv("MIVO_TEST_PLUGIN_LOG");
  }

  TempDir dir_;
  fs::path log_ = dir_ / "steps.log";
};

}  // namespace

TEST_F(DataFormatLoaderTest, LoadsInFolderOrderAndUnloadsLastFirst) {
  int application = 0;
  testing::internal::CaptureStderr();
  LoadDataFormats(dir_.Path(), &application);
  const std::string errors = testing::internal::GetCapturedStderr();

  const TDataFormatList* list = DataFormatList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Names(0), "Full Format");
  EXPECT_EQ(list->Names(1), "Twin Format");
  EXPECT_EQ(list->Names(2), "Twin Format");
  // Two plug-ins of one name: both are kept, a lookup finds the first.
  EXPECT_EQ(list->IndexOf("twin format"), 1);
  EXPECT_EQ(FindDataFormat("Twin Format"), list->Objects(1));
  EXPECT_EQ(FindDataFormat("Unknown"), nullptr);
  EXPECT_EQ(platform::GetModuleFileName(list->Objects(0)->GetModuleHandle()).filename(), "libA_Full.so");
  EXPECT_EQ(platform::GetModuleFileName(list->Objects(2)->GetModuleHandle()).filename(), "libE_Twin2.so");

  struct Expected {
    const char* file;
    TDataFormatLibraryState state;
  };
  const Expected expected[] = {
      {"libA_Full.so", flsRegistered},       {"libB_MarkerOnly.so", flsInitialised}, {"libC_NoDataFormat.so", flsInitialised},
      {"libD_Twin1.so", flsRegistered},      {"libE_Twin2.so", flsRegistered},       {"libF_Throws.so", flsFailed},
      {"libG_NotPlugin.so", flsNotPlugin},   {"libH_Broken.so", flsNotLoaded},
  };
  const auto libraries = DataFormatLibraries();
  ASSERT_EQ(libraries.size(), std::size(expected));
  for (std::size_t i = 0; i < libraries.size(); ++i) {
    EXPECT_EQ(libraries[i].File.filename(), expected[i].file);
    EXPECT_EQ(libraries[i].State, expected[i].state) << expected[i].file;
  }
  EXPECT_NE(errors.find("libF_Throws.so skipped: Initialize failed: no licence for this format"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("libH_Broken.so skipped: cannot be loaded"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("libG_NotPlugin.so"), std::string::npos) << "libraries of other kinds pass silently";

  // A second call changes nothing.
  LoadDataFormats(dir_.Path(), &application);
  EXPECT_EQ(DataFormatList(), list);

  UnloadDataFormats();
  EXPECT_EQ(DataFormatList(), nullptr);
  const std::vector<std::string> steps = {
      "A_Full:Load",           "A_Full:Initialize(app)", "A_Full:DataFormat", "A_Full:Create",
      "B_MarkerOnly:Load",     "C_NoDataFormat:Load",    "C_NoDataFormat:Initialize(app)",
      "D_Twin1:Load",          "D_Twin1:Initialize(app)", "D_Twin1:DataFormat", "D_Twin1:Create",
      "E_Twin2:Load",          "E_Twin2:Initialize(app)", "E_Twin2:DataFormat", "E_Twin2:Create",
      "F_Throws:Load",         "F_Throws:Initialize(app)", "F_Throws:Unload",
      // A library of another kind is told by its file and never loaded.
      // Unloading, last loaded first.
      "E_Twin2:Destroy",       "E_Twin2:Finalize",       "E_Twin2:Unload",
      "D_Twin1:Destroy",       "D_Twin1:Finalize",       "D_Twin1:Unload",
      "C_NoDataFormat:Finalize", "C_NoDataFormat:Unload",
      "B_MarkerOnly:Unload",
      "A_Full:Destroy",        "A_Full:Finalize",        "A_Full:Unload",
  };
  EXPECT_EQ(Lines(ReadFileBytes(log_)), steps);
}

TEST_F(DataFormatLoaderTest, AFolderWithoutLibrariesGivesAnEmptyList) {
  TempDir empty;
  LoadDataFormats(empty.Path());
  ASSERT_NE(DataFormatList(), nullptr);
  EXPECT_EQ(DataFormatList()->Count(), 0);
}

TEST_F(DataFormatLoaderTest, OnlyALibrarysOwnExportsCount) {
  platform::TModuleHandle h = platform::LoadLibrary(dir_ / "libB_MarkerOnly.so");
  ASSERT_NE(h, nullptr) << platform::LastModuleError();
  EXPECT_NE(platform::GetProcAddress(h, "VKTDataDLL"), nullptr);
  EXPECT_EQ(platform::GetProcAddress(h, "malloc"), nullptr);  // found only in a dependency
  EXPECT_EQ(platform::GetProcAddress(h, "DataFormat"), nullptr);
  EXPECT_TRUE(platform::FreeLibrary(h));
  EXPECT_EQ(platform::LoadLibrary(dir_ / "missing.so"), nullptr);
  EXPECT_FALSE(platform::LastModuleError().empty());
}
