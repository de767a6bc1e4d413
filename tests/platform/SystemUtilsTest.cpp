#include "platform/SystemUtils.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ColorText.h"
#include "platform/StringResources.h"
#include "base/Exception.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;
using mivo::test::TempDir;
using mivo::test::WriteFileBytes;
namespace fs = std::filesystem;

TEST(FindFiles, FolderFilesComeBeforeSubFolders) {
  TempDir dir;
  WriteFileBytes(dir / "b.txt", "b");
  WriteFileBytes(dir / "A.TXT", "a");
  WriteFileBytes(dir / "c.dat", "c");
  WriteFileBytes(dir / "sub/z.txt", "z");
  WriteFileBytes(dir / "sub/deeper/y.txt", "y");
  WriteFileBytes(dir / "aaa/x.txt", "x");
  fs::create_directories(dir / "folder.txt");  // a folder that matches the mask is not listed

  std::string base = dir.Path().string();
  std::vector<std::string> list;
  FindFiles(base, "*.txt", true, list);
  std::vector<std::string> want{base + "/A.TXT", base + "/b.txt", base + "/aaa/x.txt", base + "/sub/z.txt",
                                base + "/sub/deeper/y.txt"};
  EXPECT_EQ(list, want);

  list = {"kept"};
  FindFiles(base + "/", "*.*", false, list);
  EXPECT_EQ(list, (std::vector<std::string>{"kept", base + "/A.TXT", base + "/b.txt", base + "/c.dat"}));
}

TEST(FileHelpers, NamesAndSizes) {
  EXPECT_EQ(ExtractFileNameWithoutExt("/a/b.c/file.tar.gz"), "file");
  EXPECT_EQ(ExtractFileNameWithoutExt("C:\\x\\name.txt"), "name");
  EXPECT_EQ(ExtractFileNameWithoutExt("plain"), "plain");
  EXPECT_EQ(AddTrailingBackslash("  "), "/");
  EXPECT_EQ(AddTrailingBackslash("/a/"), "/a/");
  EXPECT_EQ(AddTrailingBackslash("a\\"), "a\\");
  EXPECT_EQ(AddTrailingBackslash("/a"), "/a/");

  TempDir dir;
  WriteFileBytes(dir / "data1.bin", std::string(123, 'x'));
  EXPECT_EQ(GetFileSizeByName((dir / "data1.bin").string()), 123);
  EXPECT_EQ(GetFileSizeByName((dir / "data?.*").string()), 123);
  EXPECT_EQ(GetFileSizeByName((dir / "none*").string()), 0);
  EXPECT_TRUE(WildcardMatch("Mivo Desk*", "mivo desk - Chart"));
  EXPECT_FALSE(WildcardMatch("Mivo?", "Mivo"));
}

TEST(FileHelpers, DeletePathSilently) {
  TempDir dir;
  WriteFileBytes(dir / "tree/a/b.txt", "x");
  EXPECT_TRUE(DeletePathSilently((dir / "tree").string()));
  EXPECT_FALSE(fs::exists(dir / "tree"));
  EXPECT_FALSE(DeletePathSilently((dir / "tree").string()));
}

TEST(FileHelpers, SearchPath) {
  EXPECT_TRUE(FindFileOnSearchPath("sh"));
  EXPECT_FALSE(FindFileOnSearchPath("surely-not-a-program-name-42"));
}

TEST(SystemInfo, MachineIdAndFreeSpace) {
  std::string serial = GetSystemDriveSerial();
  if (fs::exists("/etc/machine-id") || fs::exists("/var/lib/dbus/machine-id")) {
    ASSERT_EQ(serial.size(), 8u);
    EXPECT_EQ(serial.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(serial, GetSystemDriveSerial());
    EXPECT_EQ(GetDriveSerialText('c'), serial.substr(0, 4) + "-" + serial.substr(4));
    // The raw id is not what is sent.
    std::ifstream in(fs::exists("/etc/machine-id") ? "/etc/machine-id" : "/var/lib/dbus/machine-id");
    std::string id;
    in >> id;
    EXPECT_EQ(id.find(serial), std::string::npos);
  }
  EXPECT_EQ(GetDriveSerialText('D'), "");

  TempDir dir;
  EXPECT_GT(GetFreeDiskSpace(dir.Path().string()), 0);
  EXPECT_EQ(GetFreeDiskSpace((dir / "missing").string()), -1);

  TDriveTable t;
  GetDriveTable(t);
  EXPECT_TRUE(t['C' - 'A'].Present);
  EXPECT_EQ(t['C' - 'A'].DriveType, 3);
  EXPECT_FALSE(t['A' - 'A'].Present);
}

TEST(ColorText, NamesAndHexTexts) {
  EXPECT_EQ(ColorToString(clWhite), "clWhite");
  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToString(0x00EEEAE3), "$00EEEAE3");
  EXPECT_EQ(StringToColor("clwhite"), clWhite);
  EXPECT_EQ(StringToColor("$00EEEAE3"), 0x00EEEAE3);
  EXPECT_EQ(StringToColor("$80000005"), clWindow);
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_EQ(StringToColor("-16777201"), static_cast<TColor>(0xFF00000F));
  for (TColor c : {clSilver, clNavy, clNone, clDefault, clInfoBk, 0x00123456})
    EXPECT_EQ(StringToColor(ColorToString(c)), c) << c;
  try {
    StringToColor("clNotAColour");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'clNotAColour' is not a valid integer value");
  }
  EXPECT_THROW(StringToColor("$1FFFFFFFF"), EConvertError);
  EXPECT_THROW(StringToColor(""), EConvertError);
}

TEST(StringResources, TextsByIdWithDefaults) {
  EXPECT_EQ(LoadStr(987654, "default"), "default");
  SetStringResource(987654, "Software\\MIVO\\Mivo Desk\\");
  EXPECT_EQ(LoadStr(987654, "default"), "Software\\MIVO\\Mivo Desk\\");
  RemoveStringResource(987654);
  std::string s;
  EXPECT_FALSE(FindStringResource(987654, s));
}
