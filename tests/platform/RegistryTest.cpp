#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "platform/Folders.h"
#include "platform/Registry.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

using namespace mivo::platform;
namespace fs = std::filesystem;
using mivo::test::ReadFileBytes;
using mivo::test::TempDir;
using mivo::test::WriteFileBytes;

namespace {

class RegistryTest : public ::testing::Test {
protected:
  fs::path HiveFile() const { return dir_ / "MIVO/registry.reg"; }
  std::shared_ptr<TRegistryHive> Hive() const { return TRegistryHive::Open(HiveFile()); }

  TempDir dir_;
};

std::vector<TRegValue> ValuesOf(TRegistry& reg) {
  std::vector<TRegValue> out;
  for (const auto& name : reg.GetValueNames()) {
    TRegValue v;
    reg.GetValue(name, v);
    out.push_back(v);
  }
  return out;
}

bool SameValues(const std::vector<TRegValue>& a, const std::vector<TRegValue>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Name != b[i].Name || a[i].Type != b[i].Type || a[i].Data != b[i].Data) return false;
  return true;
}

}  // namespace

TEST_F(RegistryTest, ValueTypesStayApart) {
  TRegistry reg(Hive());
  ASSERT_TRUE(reg.OpenKey("Software\\MIVO\\Test", true));
  reg.WriteInteger("Int", -7);
  reg.WriteBool("Flag", true);
  reg.WriteString("Text", "1");
  reg.WriteBinaryData("Bytes", std::string("\x00\x01\xFF", 3));
  reg.WriteFloat("Float", 2.5);

  EXPECT_EQ(reg.ReadInteger("Int"), -7);
  EXPECT_TRUE(reg.ReadBool("Flag"));
  EXPECT_EQ(reg.ReadString("Text"), "1");
  EXPECT_EQ(reg.ReadBinaryData("Bytes"), std::string("\x00\x01\xFF", 3));
  EXPECT_DOUBLE_EQ(reg.ReadFloat("Float"), 2.5);
  EXPECT_EQ(reg.GetDataType("Int"), rdInteger);
  EXPECT_EQ(reg.GetDataType("Text"), rdString);
  EXPECT_EQ(reg.GetDataType("Bytes"), rdBinary);

  // A Boolean or integer stored as text, or text stored as an integer, is refused.
  try {
    reg.ReadBool("Text");
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'Text'");
  }
  EXPECT_THROW(reg.ReadString("Int"), ERegistryException);
  EXPECT_THROW(reg.ReadFloat("Int"), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_EQ(reg.GetDataSize("Missing"), -1);
  EXPECT_EQ(reg.GetDataSize("Text"), 4);  // UTF-16 with its terminator

  reg.CloseKey();
  EXPECT_THROW(reg.WriteString("Text", "x"), ERegistryException);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\MIVO\\Test"));
  EXPECT_THROW(reg.WriteString("Text", "x"), ERegistryException);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepCreationOrder) {
  TRegistry reg(Hive());
  ASSERT_TRUE(reg.OpenKey("Software\\MIVO\\Mivo Desk\\Databases", true));
  for (const char* k : {"Database1", "Database2", "Database10", "Database3"}) reg.CreateKey(k);
  reg.WriteString("Zeta", "1");
  reg.WriteString("Alpha", "2");
  reg.WriteString("zeta", "3");  // same value, first spelling kept

  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\mivo\\MIVO DESK\\databases", false));
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Database1", "Database2", "Database10", "Database3"}));
  EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Zeta", "Alpha"}));
  EXPECT_EQ(reg.ReadString("ZETA"), "3");
  EXPECT_TRUE(reg.KeyExists("DATABASE10"));
  EXPECT_TRUE(reg.KeyExists("\\software\\MIVO"));

  // Latin-1 letters fold too, as on Windows.
  reg.WriteString("Übersicht", "u");
  EXPECT_TRUE(reg.ValueExists("übersicht"));
}

TEST_F(RegistryTest, SurvivesReloadAndIsSharedWithinTheProcess) {
  {
    TRegistry a(Hive());
    TRegistry b(Hive());
    EXPECT_EQ(a.Hive(), b.Hive());
    ASSERT_TRUE(a.OpenKey("Software\\X", true));
    a.WriteString("Name", "Mivo \"Desk\" \\ 1");
    a.WriteInteger("Count", 3);
    ASSERT_TRUE(b.OpenKey("Software\\X", false));
    EXPECT_EQ(b.ReadInteger("Count"), 3);
  }
  // Every accessor gone: the next one loads the file afresh.
  TRegistry c(Hive());
  ASSERT_TRUE(c.OpenKey("Software\\X", false));
  EXPECT_EQ(c.ReadString("Name"), "Mivo \"Desk\" \\ 1");
  EXPECT_EQ(c.ReadInteger("Count"), 3);
  EXPECT_EQ((fs::status(HiveFile()).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RegistryTest, UpdateBracketSavesOnce) {
  auto hive = Hive();
  TRegistry reg(hive);
  ASSERT_TRUE(reg.OpenKey("Software\\X", true));
  reg.WriteInteger("A", 1);
  const std::string before = ReadFileBytes(HiveFile());
  {
    TRegistryUpdate update(hive);
    reg.WriteInteger("A", 2);
    reg.WriteInteger("B", 3);
    EXPECT_EQ(ReadFileBytes(HiveFile()), before);
  }
  EXPECT_NE(ReadFileBytes(HiveFile()).find("\"B\"=dword:00000003"), std::string::npos);
}

TEST_F(RegistryTest, DeleteMoveAndRenameKeys) {
  TRegistry reg(Hive());
  ASSERT_TRUE(reg.OpenKey("Software\\A\\Sub\\Deep", true));
  reg.WriteString("V", "deep");
  ASSERT_TRUE(reg.OpenKey("\\Software\\A", false));
  reg.WriteInteger("Top", 1);
  reg.CloseKey();

  EXPECT_FALSE(reg.MoveKey("Software\\A", "Software\\A\\Sub\\Inside", true));
  ASSERT_TRUE(reg.MoveKey("Software\\A", "Software\\B", true));
  EXPECT_FALSE(reg.KeyExists("Software\\A"));
  ASSERT_TRUE(reg.OpenKey("Software\\B\\Sub\\Deep", false));
  EXPECT_EQ(reg.ReadString("V"), "deep");
  reg.CloseKey();

  EXPECT_TRUE(reg.MoveKey("Software\\B", "Software\\C", false));  // a copy
  EXPECT_TRUE(reg.KeyExists("Software\\B\\Sub\\Deep"));
  EXPECT_FALSE(reg.MoveKey("Software\\B", "Software\\C", false));  // target taken

  EXPECT_TRUE(reg.MoveKey("Software\\C", "Software\\c", true));  // letter case only
  ASSERT_TRUE(reg.OpenKey("Software", false));
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"B", "c"}));

  EXPECT_TRUE(reg.DeleteKey("B"));
  EXPECT_FALSE(reg.KeyExists("B\\Sub\\Deep"));
  EXPECT_FALSE(reg.DeleteKey("B"));

  ASSERT_TRUE(reg.OpenKey("c", false));
  EXPECT_TRUE(reg.RenameValue("Top", "Bottom"));
  EXPECT_EQ(reg.ReadInteger("Bottom"), 1);
  EXPECT_FALSE(reg.ValueExists("Top"));
}

TEST_F(RegistryTest, ExportAndImportRestoreAKeyExactly) {
  TRegistry reg(Hive());
  ASSERT_TRUE(reg.OpenKey("Software\\MIVO\\Mivo Desk\\General", true));
  reg.WriteString("Plain", "C:\\Data\\\"quoted\"");
  reg.WriteString("Empty", "");
  reg.WriteString("Lines", "one\r\ntwo");
  reg.WriteString("Unicode", "Zürich € 漢字 😀");
  reg.WriteString("", "default value");
  reg.WriteInteger("Int", -1);
  reg.WriteBinaryData("Long", std::string(100, '\x5A'));
  reg.WriteExpandString("Expand", "%HOME%/x");
  reg.WriteValue(TRegValue{"Multi", REG_MULTI_SZ, std::string("a\0bc\0", 5)});
  reg.WriteValue(TRegValue{"Q", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)});
  ASSERT_TRUE(reg.OpenKey("Sub", true));
  reg.WriteString("Inner", "x");
  ASSERT_TRUE(reg.OpenKey("\\Software\\MIVO\\Mivo Desk\\General", false));
  const std::vector<TRegValue> before = ValuesOf(reg);

  const fs::path file = dir_ / "Settings/AppSettings/General.aps";
  std::string error;
  ASSERT_TRUE(reg.ExportKey("\\Software\\MIVO\\Mivo Desk\\General", file, &error)) << error;
  const std::string bytes = ReadFileBytes(file);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");  // UTF-16, as the Windows registry editor writes it

  reg.CloseKey();
  ASSERT_TRUE(reg.DeleteKey("Software\\MIVO\\Mivo Desk\\General"));
  ASSERT_TRUE(reg.ImportKey(file, &error)) << error;
  ASSERT_TRUE(reg.OpenKey("Software\\MIVO\\Mivo Desk\\General", false));
  EXPECT_TRUE(SameValues(ValuesOf(reg), before));
  ASSERT_TRUE(reg.OpenKey("Sub", false));
  EXPECT_EQ(reg.ReadString("Inner"), "x");

  // A key that does not exist exports nothing and leaves an older file alone.
  EXPECT_FALSE(reg.ExportKey("\\Software\\Missing", file, &error));
  EXPECT_EQ(ReadFileBytes(file), bytes);
}

TEST_F(RegistryTest, ReadsTheTextsOfOtherWritersAndRefusesBadOnes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
  };
  const std::string win5 =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "; a comment\r\n"
      "[HKEY_CURRENT_USER\\Software\\T]\r\n"
      "\"S\"=\"a\\\\b\"\r\n"
      "\"D\"=dword:0000002a\r\n"
      "\"B\"=hex:01,02,\\\r\n"
      "  03\r\n"
      "\"E\"=hex(2):25,00,41,00,25,00,00,00\r\n";
  std::string utf16 = "\xFF\xFE";
  for (char c : win5) utf16 += std::string{c, '\0'};
  const std::vector<Case> cases = {
      {"utf8", win5, true},
      {"utf16", utf16, true},
      {"regedit4", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\T]\r\n\"S\"=\"caf\xE9\"\r\n", true},
      {"no header", "[HKEY_CURRENT_USER\\Software\\T]\r\n\"S\"=\"x\"\r\n", false},
      {"other root", "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software\\T]\r\n", false},
      {"value outside key", "Windows Registry Editor Version 5.00\r\n\"S\"=\"x\"\r\n", false},
      {"bad hex", "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\T]\r\n\"B\"=hex:0g\r\n", false},
      {"bad dword", "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\T]\r\n\"D\"=dword:123456789\r\n",
       false},
      {"open string", "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\T]\r\n\"S\"=\"x\r\n", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    std::vector<TRegTextKey> keys;
    std::string error;
    EXPECT_EQ(ParseRegText(c.bytes, keys, &error), c.ok) << c.name << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.name;
    }
  }

  std::vector<TRegTextKey> keys;
  ASSERT_TRUE(ParseRegText(win5, keys, nullptr));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].Path, (std::vector<std::string>{"Software", "T"}));
  ASSERT_EQ(keys[0].Values.size(), 4u);
  EXPECT_EQ(keys[0].Values[0].Value.Data, "a\\b");
  EXPECT_EQ(keys[0].Values[1].Value.Data, std::string("\x2a\0\0\0", 4));
  EXPECT_EQ(keys[0].Values[2].Value.Data, "\x01\x02\x03");
  EXPECT_EQ(keys[0].Values[3].Value.Type, REG_EXPAND_SZ);
  EXPECT_EQ(keys[0].Values[3].Value.Data, "%A%");
  ASSERT_TRUE(ParseRegText(cases[2].bytes, keys, nullptr));
  EXPECT_EQ(keys[0].Values[0].Value.Data, "café");
}

TEST_F(RegistryTest, ImportIsAllOrNothingAndStaysInsideItsKey) {
  TRegistry reg(Hive());
  ASSERT_TRUE(reg.OpenKey("Software\\M\\General", true));
  reg.WriteString("Old", "kept");
  reg.CloseKey();
  const fs::path file = dir_ / "in.reg";
  std::string error;

  // Outside the section: refused, nothing changed.
  WriteFileBytes(file,
                 "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\M\\General]\r\n"
                 "\"New\"=\"1\"\r\n[HKEY_CURRENT_USER\\Software\\M\\Download]\r\n\"LoginID\"=\"evil\"\r\n");
  EXPECT_FALSE(reg.ImportKey(file, &error, "Software\\M\\General", true));
  EXPECT_NE(error.find("outside"), std::string::npos) << error;
  EXPECT_FALSE(reg.KeyExists("Software\\M\\Download"));

  // Broken half-way: refused, nothing changed.
  WriteFileBytes(file,
                 "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\M\\General]\r\n"
                 "\"New\"=\"1\"\r\n\"Bad\"=hex:zz\r\n");
  EXPECT_FALSE(reg.ImportKey(file, &error, "Software\\M\\General", true));
  ASSERT_TRUE(reg.OpenKey("Software\\M\\General", false));
  EXPECT_EQ(reg.GetValueNames(), std::vector<std::string>{"Old"});
  reg.CloseKey();

  // A good file replaces the section in one step.
  WriteFileBytes(file,
                 "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\M\\General]\r\n"
                 "\"New\"=\"1\"\r\n");
  ASSERT_TRUE(reg.ImportKey(file, &error, "Software\\M\\General", true)) << error;
  ASSERT_TRUE(reg.OpenKey("Software\\M\\General", false));
  EXPECT_EQ(reg.GetValueNames(), std::vector<std::string>{"New"});
}

TEST_F(RegistryTest, ADamagedHiveFileIsSetAsideNotOverwritten) {
  WriteFileBytes(HiveFile(), "this is not a registry file");
  auto hive = Hive();
  EXPECT_FALSE(hive->LoadError().empty());
  TRegistry reg(hive);
  EXPECT_FALSE(reg.KeyExists("Software"));
  bool keptAside = false;
  for (const auto& e : fs::directory_iterator(HiveFile().parent_path()))
    if (e.path().filename().string().rfind("registry.reg.broken-", 0) == 0)
      keptAside = ReadFileBytes(e.path()) == "this is not a registry file";
  EXPECT_TRUE(keptAside);
}

// What stands where the hive should be, and how the user is told of it.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  std::string reason;
};

TEST_F(RegistryTest, TheUserIsToldOnceWhatWasSetAsideAndWhere) {
  const DamageCase cases[] = {
      {"damaged text", [](const fs::path& f) { WriteFileBytes(f, "this is not a registry file"); },
       "not a registry file"},
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "(a folder stands in its place)"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / "MIVO/registry.reg";
    fs::create_directories(file.parent_path());
    c.make(file);
    mivo::test::DialogRecorder dialogs;
    auto hive = TRegistryHive::Open(file);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const mivo::TDialogRequest& told = dialogs.shown[0];
    EXPECT_EQ(told.type, mivo::mtWarning);
    fs::path aside;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      if (e.path().filename().string().rfind("registry.reg.broken-", 0) == 0) aside = e.path();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(told.text.rfind("Your settings file " + file.string() + " is damaged (", 0), 0u) << told.text;
    EXPECT_NE(told.text.find(c.reason), std::string::npos) << told.text;
    EXPECT_NE(told.text.find("It was set aside as " + aside.string() + " and the settings start empty."),
              std::string::npos)
        << told.text;
    EXPECT_EQ(told.text.find("the file is empty"), std::string::npos);
    // The settings start empty, and work.
    TRegistry reg(hive);
    EXPECT_FALSE(reg.KeyExists("Software"));
    ASSERT_TRUE(reg.OpenKey("Software\\M", true));
    reg.WriteString("Name", "value");
    // Opening it again tells nothing more.
    auto again = TRegistryHive::Open(file);
    EXPECT_EQ(dialogs.shown.size(), 1u);
  }
}

TEST_F(RegistryTest, KillingAWriterMidSaveNeverBreaksTheHive) {
  constexpr int kValues = 40;
  std::mt19937 random(12345);
  int lastSeen = -1;
  int killedMidSave = 0;
  for (int round = 0; round < 25; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each save holds one generation in every value.
      auto hive = TRegistryHive::Open(HiveFile());
      TRegistry reg(hive);
      reg.OpenKey("Software\\Kill", true);
      int start = 0;
      try {
        start = reg.ValueExists("V0") ? reg.ReadInteger("V0") + 1 : 0;
      } catch (...) {
        _exit(3);
      }
      for (int gen = start;; ++gen) {
        TRegistryUpdate update(hive);
        for (int i = 0; i < kValues; ++i) reg.WriteInteger("V" + std::to_string(i), gen);
        reg.WriteString("Pad", std::string(2000 + gen % 500, 'p'));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 30000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own in round " << round;

    for (const auto& e : fs::directory_iterator(HiveFile().parent_path()))
      if (e.path().filename().string().find(".tmp-") != std::string::npos) ++killedMidSave;
    if (!fs::exists(HiveFile())) continue;  // killed before its first save
    std::vector<TRegTextKey> keys;
    std::string error;
    ASSERT_TRUE(ParseRegText(ReadFileBytes(HiveFile()), keys, &error)) << "round " << round << ": " << error;
    auto hive = TRegistryHive::Open(HiveFile());
    ASSERT_TRUE(hive->LoadError().empty());
    TRegistry reg(hive);
    ASSERT_TRUE(reg.OpenKey("Software\\Kill", false));
    const int gen = reg.ReadInteger("V0");
    for (int i = 1; i < kValues; ++i) ASSERT_EQ(reg.ReadInteger("V" + std::to_string(i)), gen) << "round " << round;
    EXPECT_GE(gen, lastSeen);
    lastSeen = gen;
  }
  EXPECT_GT(lastSeen, 0);
  // Most rounds hit a save in progress; without any the test would prove little.
  EXPECT_GT(killedMidSave, 0);
  // Temporary files of killed writers are cleared away when the hive loads.
  TRegistryHive::Open(HiveFile());
  int temporaries = 0;
  for (const auto& e : fs::directory_iterator(HiveFile().parent_path()))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) ++temporaries;
  EXPECT_EQ(temporaries, 0);
}

TEST(ConfigFolder, FollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(ConfigFolder(), fs::path("/tmp/cfg/MIVO"));
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
  EXPECT_EQ(ConfigFolder().filename(), "MIVO");
  EXPECT_EQ(ConfigFolder().parent_path().filename(), ".config");
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// Texts with NULs of their own come back exactly after a save and a reload.
TEST_F(RegistryTest, TextValuesWithNulsRoundTripExactly) {
  const std::vector<std::string> texts = {std::string("abc\0", 4), std::string("a\0b", 3), std::string("\0\0", 2),
                                          std::string("x\0\0", 3), "plain", ""};
  {
    TRegistry reg(Hive());
    ASSERT_TRUE(reg.OpenKey("Software\\MIVO\\Nul", true));
    for (std::size_t i = 0; i < texts.size(); ++i) reg.WriteString("S" + std::to_string(i), texts[i]);
  }
  // Every accessor gone: the next one loads the file afresh.
  TRegistry reg(Hive());
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\MIVO\\Nul"));
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(reg.ReadString("S" + std::to_string(i)), texts[i]) << i;
}

// A key nested far too deeply, or a file too large, is refused with a clear
// error before anything is built from it.
TEST_F(RegistryTest, ImportRefusesTextsBeyondTheLimits) {
  std::string deep = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER";
  for (int i = 0; i < 20000; ++i) deep += "\\k";
  deep += "]\r\n\"V\"=\"x\"\r\n";
  std::string longName = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + std::string(300, 'n') + "]\r\n";
  std::string fine = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER";
  for (int i = 0; i < 500; ++i) fine += "\\k";
  fine += "]\r\n\"V\"=\"x\"\r\n";
  TRegistry reg(Hive());
  std::string error;
  WriteFileBytes(dir_ / "deep.reg", deep);
  EXPECT_FALSE(reg.ImportKey(dir_ / "deep.reg", &error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  WriteFileBytes(dir_ / "name.reg", longName);
  EXPECT_FALSE(reg.ImportKey(dir_ / "name.reg", &error));
  EXPECT_NE(error.find("longer than 255"), std::string::npos) << error;
  {
    std::ofstream big(dir_ / "big.reg", std::ios::binary);
    big << "Windows Registry Editor Version 5.00\r\n";
  }
  fs::resize_file(dir_ / "big.reg", kMaxRegTextBytes + 1);
  EXPECT_FALSE(reg.ImportKey(dir_ / "big.reg", &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(HiveFile()));
  WriteFileBytes(dir_ / "fine.reg", fine);
  ASSERT_TRUE(reg.ImportKey(dir_ / "fine.reg", &error)) << error;
  EXPECT_LT(fs::file_size(HiveFile()), 2u << 20);
}
