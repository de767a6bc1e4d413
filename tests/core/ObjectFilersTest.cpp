#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <chrono>
#include <algorithm>
#include <unistd.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>

#include "core/ObjectFilers.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {
namespace fs = std::filesystem;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::string ShortText(const std::string& text) { return Bytes({6, static_cast<int>(text.size())}) + text; }

// The byte example: file type "BackupFile", version 1.0, one unnamed object
// holding the text "BackupName" = "Weekly".
std::string BackupExample() {
  return ShortText("ObjectFiler1.0") + ShortText("BackupFile") +
         Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}) + Bytes({1}) + ShortText("") + Bytes({1}) +
         ShortText("BackupName") + Bytes({2, 4}) + ShortText("Weekly") + Bytes({0}) + Bytes({1, 0}) + Bytes({0});
}

void ExpectSameTree(const TObjectFilerObject& a, const TObjectFilerObject& b, const std::string& path) {
  ASSERT_EQ(a.Name(), b.Name()) << path;
  ASSERT_EQ(a.Properties().Count(), b.Properties().Count()) << path;
  for (int i = 0; i < a.Properties().Count(); ++i) {
    const TObjectProperty& p = *a.Properties().GetItem(i);
    const TObjectProperty& q = *b.Properties().GetItem(i);
    const std::string where = path + "." + p.Name();
    EXPECT_EQ(p.Name(), q.Name()) << where;
    ASSERT_EQ(p.Kind(), q.Kind()) << where;
    switch (p.Kind()) {
      case pkFont: EXPECT_EQ(p.Font(), q.Font()) << where; break;
      case pkStream: EXPECT_EQ(p.StreamBytes(), q.StreamBytes()) << where; break;
      case pkInt64: EXPECT_EQ(p.GetInt64(), q.GetInt64()) << where; break;
      case pkBoolean: EXPECT_EQ(p.GetBoolean(), q.GetBoolean()) << where; break;
      case pkFloat: EXPECT_EQ(p.GetFloat(), q.GetFloat()) << where; break;
      case pkInteger: EXPECT_EQ(p.GetInteger(), q.GetInteger()) << where; break;
      default: EXPECT_EQ(p.GetString(), q.GetString()) << where;
    }
  }
  ASSERT_EQ(a.Objects().Count(), b.Objects().Count()) << path;
  for (int i = 0; i < a.Objects().Count(); ++i)
    ExpectSameTree(*a.Objects().GetItem(i), *b.Objects().GetItem(i), path + "/" + a.Objects().GetItem(i)->Name());
}

void ExpectSameDocument(const TObjectFiler& a, const TObjectFiler& b) {
  EXPECT_EQ(a.FileType(), b.FileType());
  EXPECT_EQ(a.Version(), b.Version());
  ASSERT_EQ(a.Objects().Count(), b.Objects().Count());
  for (int i = 0; i < a.Objects().Count(); ++i)
    ExpectSameTree(*a.Objects().GetItem(i), *b.Objects().GetItem(i), a.Objects().GetItem(i)->Name());
}

TEST(ObjectFilerFormat, ByteExampleIsWrittenExactlyAndReadBack) {
  TObjectFiler filer;
  filer.SetFileType("BackupFile");
  filer.SetVersion(1.0);
  filer.GetObject("")->WriteString("BackupName", "Weekly");
  EXPECT_EQ(filer.SaveToBytes(), BackupExample());

  test::DialogRecorder dialogs;
  TObjectFiler loaded;
  loaded.LoadFromBytes(BackupExample());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(loaded.FileType(), "BackupFile");
  EXPECT_EQ(loaded.Version(), 1.0);
  ASSERT_EQ(loaded.Objects().Count(), 1);
  EXPECT_EQ(loaded.Objects().GetItem(0)->Name(), "");
  EXPECT_EQ(loaded.Objects().GetItem(0)->ReadString("backupname", "none"), "Weekly");
}

TEST(ObjectFilerFormat, IntegerTags) {
  struct Case {
    std::int64_t value;
    bool as64;
    int tag;
    std::size_t size;
  } cases[] = {{-128, false, 2, 2},         {127, false, 2, 2},
               {-129, false, 3, 3},         {32767, false, 3, 3},
               {32768, false, 4, 5},        {-2147483648LL, false, 4, 5},
               {2147483648LL, true, 19, 9}, {2147483647LL, true, 4, 5},
               {-2147483649LL, true, 19, 9}, {INT64_MIN, true, 19, 9},
               {0, true, 2, 2}};
  for (const Case& c : cases) {
    TMemoryStream stream;
    {
      TFilerWriter w(stream);
      if (c.as64) w.WriteInt64(c.value);
      else w.WriteInteger(static_cast<std::int32_t>(c.value));
    }
    const std::string& b = stream.Bytes();
    ASSERT_EQ(b.size(), c.size) << c.value;
    EXPECT_EQ(static_cast<unsigned char>(b[0]), c.tag) << c.value;
    TFilerReader r(b.data(), b.size());
    EXPECT_EQ(r.ReadInt64(), c.value);
    EXPECT_EQ(r.Remaining(), 0u);
  }
}

TEST(ObjectFilerFormat, TextTagsAndCodePage) {
  for (std::size_t n : {0u, 255u, 256u, 70000u}) {
    TObjectFiler f;
    f.GetObject("o")->WriteString("t", std::string(n, 'x'));
    const std::string bytes = f.SaveToBytes();
    const std::string probe = ShortText("t") + Bytes({2, 4});
    const std::size_t at = bytes.find(probe);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + probe.size()]), n < 256 ? 6 : 12) << n;
    TObjectFiler g;
    g.LoadFromBytes(bytes);
    EXPECT_EQ(g.GetObject("o")->ReadString("t", ""), std::string(n, 'x'));
  }
  // 255 characters of which one needs two bytes in UTF-8: still one byte each on disk.
  TObjectFiler f;
  const std::string text = std::string(254, 'a') + "\xC3\xA9";  // ... + e acute
  f.GetObject("o")->WriteString("Caf\xC3\xA9", text);
  const std::string bytes = f.SaveToBytes();
  EXPECT_NE(bytes.find(Bytes({6, 4}) + "Caf\xE9"), std::string::npos);
  EXPECT_NE(bytes.find(Bytes({6, 255}) + std::string(254, 'a') + "\xE9"), std::string::npos);
  TObjectFiler g;
  g.LoadFromBytes(bytes);
  EXPECT_EQ(g.GetObject("o")->ReadString("CAF\xC3\xA9", ""), text);
  EXPECT_EQ(g.GetObject("o")->ReadString("caf\xC3\x89", ""), "");  // letter case is folded for ASCII only
}

TEST(ObjectFilerTree, EveryKindNestedAndEmptyNamesRoundTrip) {
  TObjectFiler f;
  f.SetFileType("Everything");
  f.SetVersion(2.5);
  TObjectFilerObject* top = f.GetObject("Top");
  top->WriteBoolean("B", true);
  top->WriteBoolean("F", false);
  top->WriteFloat("Pi", 3.141592653589793);
  top->WriteFloat("Tiny", -1e-300);
  top->WriteInteger("I", -70000);
  top->WriteInt64("Big", -(1LL << 40));
  top->WriteInt64("Small", 12);
  top->WriteString("S", "line\r\nnext \xE2\x82\xAC");  // euro sign
  TFilerFont font;
  font.Name = "Arial";
  font.Size = 11;
  font.Style.Include(fsItalic);
  font.Style.Include(fsStrikeOut);
  font.Color = clHighlight;
  top->WriteFont("Font", font);
  TMemoryStream raw(std::string("\x00\x01\xFF", 3));
  top->WriteStream("Raw", &raw);
  top->WriteStream("Empty", nullptr);
  TObjectFilerObject* child = top->GetObject("");
  child->WriteString("", "unnamed property");
  child->GetObject("deeper")->GetObject("")->WriteInteger("Level", 3);
  f.GetObject("");  // an empty top-level object with an empty name

  test::DialogRecorder dialogs;
  TObjectFiler g;
  g.LoadFromBytes(f.SaveToBytes());
  EXPECT_TRUE(dialogs.shown.empty());
  ExpectSameDocument(f, g);
  EXPECT_EQ(g.GetObject("top")->ReadFont("font", TFilerFont()).Name, "Arial");
  EXPECT_EQ(g.GetObject("top")->ReadInt64("BIG", 0), -(1LL << 40));

  // A second save of the loaded document gives the same bytes.
  EXPECT_EQ(g.SaveToBytes(), f.SaveToBytes());
}

TEST(ObjectFilerTree, ReadsConvertAndFallBack) {
  TObjectFilerObject o;
  o.WriteFloat("a", 2.5);
  o.WriteFloat("b", 3.5);
  o.WriteFloat("c", -2.5);
  o.WriteInteger("n", 7);
  o.WriteString("s", "12");
  o.WriteBoolean("t", true);
  EXPECT_EQ(o.ReadInteger("a", 0), 2);
  EXPECT_EQ(o.ReadInteger("b", 0), 4);
  EXPECT_EQ(o.ReadInteger("c", 0), -2);
  EXPECT_EQ(o.ReadFloat("n", 0), 7.0);
  EXPECT_EQ(o.ReadString("n", ""), "7");
  EXPECT_EQ(o.ReadInteger("s", 0), 12);
  EXPECT_EQ(o.ReadString("t", ""), "True");
  EXPECT_EQ(o.ReadInteger("missing", 42), 42);
  EXPECT_EQ(o.ReadString("missing", "d"), "d");
  EXPECT_EQ(o.ReadInt64("a", 0), 2);  // truncates
  o.WriteString("x", "abc");
  EXPECT_THROW(o.ReadInteger("x", 0), EConvertError);
  o.WriteFloat("huge", 1e12);
  EXPECT_THROW(o.ReadInteger("huge", 0), EConvertError);
}

TEST(ObjectFilerTree, OnePropertyPerNameIgnoringCase) {
  TObjectFilerObject o;
  o.WriteInteger("Count", 1);
  o.WriteString("COUNT", "x");
  ASSERT_EQ(o.Properties().Count(), 1);
  EXPECT_EQ(o.Properties().GetItem(0)->Name(), "Count");
  EXPECT_EQ(o.Properties().GetItem(0)->Kind(), pkString);
  EXPECT_EQ(o.GetObject("Child"), o.GetObject("CHILD"));
}

TEST(ObjectFilerTree, ReadFontTurnsATextPropertyIntoAFont) {
  TObjectFiler f;
  TObjectFilerObject* o = f.GetObject("o");
  o->WriteString("Caption", "hello");
  TFilerFont other;
  other.Name = "Other";
  const TFilerFont& got = o->ReadFont("Caption", other);
  EXPECT_EQ(got, TFilerFont());
  EXPECT_EQ(o->Properties().GetItem(0)->Kind(), pkFont);
  EXPECT_EQ(&o->ReadFont("missing", other), &other);

  TObjectFiler g;
  g.LoadFromBytes(f.SaveToBytes());
  EXPECT_EQ(g.GetObject("o")->Properties().GetItem(0)->Kind(), pkFont);
  EXPECT_EQ(g.GetObject("o")->ReadFont("caption", other), TFilerFont());
}

TEST(ObjectFilerTree, StreamRewrittenShorterHoldsOnlyTheNewBytes) {
  TObjectFilerObject o;
  TMemoryStream longer(std::string(100, 'L'));
  longer.SetPosition(50);  // the whole stream counts, not what follows the position
  o.WriteStream("s", &longer);
  EXPECT_EQ(o.ReadStream("s", nullptr)->Bytes(), std::string(100, 'L'));
  TMemoryStream shorter(std::string("abc"));
  o.WriteStream("S", &shorter);
  EXPECT_EQ(o.ReadStream("s", nullptr)->Bytes(), "abc");
  TMemoryStream fallback;
  EXPECT_EQ(o.ReadStream("none", &fallback), &fallback);
}

TEST(ObjectFilerTree, AssignAndCloneAppendCopies) {
  TObjectFiler a;
  a.SetFileType("A");
  a.SetVersion(3);
  a.GetObject("one")->WriteInteger("v", 1);
  TObjectFiler b;
  b.GetObject("mine");
  b.Assign(a);
  EXPECT_EQ(b.FileType(), "A");
  ASSERT_EQ(b.Objects().Count(), 2);
  EXPECT_EQ(b.Objects().GetItem(1)->ReadInteger("v", 0), 1);
  a.GetObject("one")->WriteInteger("v", 2);  // deep copy
  EXPECT_EQ(b.Objects().GetItem(1)->ReadInteger("v", 0), 1);

  a.Assign(a);  // assigning itself doubles the objects
  EXPECT_EQ(a.Objects().Count(), 2);
  std::unique_ptr<TObjectFiler> c = a.Clone();
  ExpectSameDocument(a, *c);

  TObjectFilerObject* one = a.Objects().GetItem(0);
  a.Objects().Remove(one);
  EXPECT_EQ(a.Objects().Count(), 1);
}

TEST(ObjectFilerTree, DuplicateNamesFromAFileSaveFaithfully) {
  // Two properties named alike, of different kinds, as another writer may
  // leave them: loading keeps both, and saving must not mix their values.
  const std::string doc = ShortText("ObjectFiler1.0") + ShortText("") + Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                          Bytes({1}) + ShortText("o") +
                          Bytes({1}) + ShortText("v") + Bytes({2, 3, 2, 5}) + ShortText("V") + Bytes({2, 4}) +
                          ShortText("text") + Bytes({0}) + Bytes({1, 0}) + Bytes({0});
  test::DialogRecorder dialogs;
  TObjectFiler f;
  f.LoadFromBytes(doc);
  ASSERT_EQ(f.GetObject("o")->Properties().Count(), 2);
  EXPECT_EQ(f.GetObject("o")->ReadInteger("v", 0), 5);
  EXPECT_EQ(f.SaveToBytes(), doc);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST(ObjectFilerLoading, AnotherFirstTextLoadsNothingSilently) {
  const std::string rest = BackupExample().substr(16);
  const std::string cases[] = {ShortText("ObjectFiler1.1") + rest, Bytes({2, 7}) + rest, "", "garbage",
                               Bytes({12, 0xFF, 0xFF, 0xFF, 0x7F})};
  for (const std::string& doc : cases) {
    test::DialogRecorder dialogs;
    TObjectFiler f;
    f.GetObject("previous");
    f.LoadFromBytes(doc);
    EXPECT_EQ(f.Objects().Count(), 0);
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

TEST(ObjectFilerLoading, ErrorsShowTheBoxAndKeepCompletedObjects) {
  TObjectFiler f;
  f.SetFileType("T");
  for (int i = 0; i < 3; ++i) {
    TObjectFilerObject* o = f.GetObject("obj" + std::to_string(i));
    o->WriteString("Name", "object number " + std::to_string(i));
    o->GetObject("child")->WriteInteger("i", i);
  }
  const std::string full = f.SaveToBytes();
  const std::size_t third = full.find(ShortText("obj2"));
  ASSERT_NE(third, std::string::npos);

  struct Case {
    std::string doc;
    std::string message;
  } cases[] = {
      {full.substr(0, third + 12), "Stream read error"},
      {full.substr(0, third) + Bytes({6, 4}) + "obj2" + Bytes({7}) + full.substr(third + 7), "Invalid property value"},
      // a long text whose length runs past the end
      {full.substr(0, third) + Bytes({12, 0, 0, 0, 0x40}) + "obj2", "Stream read error"},
      // a property kind the format does not know: nothing lines up after it
      {full.substr(0, third + 7) + ShortText("Name") + Bytes({2, 9}) + full.substr(third + 7 + 8),
       "Invalid property value"},
  };
  for (const Case& c : cases) {
    test::DialogRecorder dialogs;
    TObjectFiler g;
    g.LoadFromBytes(c.doc);
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.message;
    EXPECT_EQ(dialogs.shown[0].text,
              "An Error occured while loading data. The Error Message is: " + c.message + ".");
    EXPECT_EQ(dialogs.shown[0].type, mtInformation);
    EXPECT_EQ(dialogs.shown[0].buttons, TMsgDlgButtons{mbOK});
    ASSERT_EQ(g.Objects().Count(), 2) << c.message;
    EXPECT_EQ(g.Objects().GetItem(1)->GetObject("child")->ReadInteger("i", -1), 1);
  }
}

TEST(ObjectFilerLoading, StreamsArePositionedAroundTheDocument) {
  TObjectFiler f;
  f.GetObject("x")->WriteInteger("v", 1);
  TMemoryStream stream(std::string("prefix"));
  stream.SetPosition(6);
  f.SaveToStream(stream);  // from the current position
  const std::string doc = f.SaveToBytes();
  EXPECT_EQ(stream.Bytes(), "prefix" + doc);

  TMemoryStream only(doc + "trailer");
  only.SetPosition(3);
  TObjectFiler g;
  g.LoadFromStream(only);  // from position 0, left after the document
  EXPECT_EQ(g.GetObject("x")->ReadInteger("v", 0), 1);
  EXPECT_EQ(only.Position(), static_cast<std::int64_t>(doc.size()));
}

TEST(ObjectFilerLoading, DeepNestingIsRefused) {
  std::string doc = ShortText("ObjectFiler1.0") + ShortText("") + Bytes({2, 0});
  const int depth = TFilerReader::kMaxNesting + 10;
  for (int i = 0; i < depth; ++i) doc += Bytes({1, 6, 0, 1, 0});
  for (int i = 0; i < depth; ++i) doc += Bytes({0, 0});
  doc += Bytes({0});
  test::DialogRecorder dialogs;
  TObjectFiler f;
  f.LoadFromBytes(doc);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(f.Objects().Count(), 0);
}

class ObjectFilerFiles : public ::testing::Test {
protected:
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path())) names.push_back(e.path().filename().string());
    return names;
  }
  test::TempDir dir_;
};

TEST_F(ObjectFilerFiles, SaveOverAReadOnlyFileKeepsItReadOnly) {
  const std::string file = Path("doc.dat");
  test::WriteFileBytes(file, "old");
  ::chmod(file.c_str(), 0444);
  TObjectFiler f;
  f.GetObject("o")->WriteString("s", "new");
  ASSERT_NO_THROW(f.SaveToFile(file));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(test::ReadFileBytes(file), f.SaveToBytes());
  EXPECT_EQ(Entries(), std::vector<std::string>{"doc.dat"});
}

TEST_F(ObjectFilerFiles, AFailedSaveLeavesTheOldFile) {
  const std::string file = Path("doc.dat");
  TObjectFiler small;
  small.GetObject("o")->WriteString("s", "old");
  small.SaveToFile(file);
  const std::string before = test::ReadFileBytes(file);

  TObjectFiler big;
  big.GetObject("o")->WriteString("s", std::string(200000, 'x'));
  // Files may grow to 64 KB only: the write stops midway.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  limit.rlim_cur = 65536;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_THROW(big.SaveToFile(file), EWriteError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(test::ReadFileBytes(file), before);
  EXPECT_EQ(Entries(), std::vector<std::string>{"doc.dat"});
}

// A save killed half-way leaves its hidden temporary behind; the next save of
// that file removes it, and the sweep at start removes any of the folder's.
TEST_F(ObjectFilerFiles, StaleTemporariesOfKilledSavesAreRemoved) {
  // The id of a process that has ended.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
  auto make = [&](const std::string& name, bool old) {
    test::WriteFileBytes(Path(name), std::string(1000, 'x'));
    if (old) fs::last_write_time(Path(name), fs::file_time_type::clock::now() - std::chrono::hours(3));
  };
  make("p.mcp", false);
  make(".p.mcp." + dead + "-1f3a.tmp", false);    // a killed save of p.mcp: goes
  make(".p.mcp." + alive + "-77.tmp", false);     // a save still running: stays
  make(".p.mcp." + alive + "-78.tmp", true);      // ... but not for hours
  make(".p.mcp.5e1d0c.tmp", true);                // the earlier form, old: goes
  make(".p.mcp.5e1d0d.tmp", false);               // the earlier form, recent: stays
  make(".q.mcp." + dead + "-2.tmp", false);       // another file's: left to the sweep
  make(".p.mcp.notes.tmp", true);                 // not a temporary of ours
  make("p.mcp.tmp", true);
  make(".p.mcp." + dead + "-1f3a.tmp.keep", false);

  TObjectFiler f;
  f.GetObject("Chart")->WriteString("Name", "page");
  f.SaveToFile(Path("p.mcp"));
  auto names = Entries();
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {".p.mcp." + alive + "-77.tmp", ".p.mcp." + dead + "-1f3a.tmp.keep",
                                       ".p.mcp.5e1d0d.tmp", ".p.mcp.notes.tmp", ".q.mcp." + dead + "-2.tmp",
                                       "p.mcp", "p.mcp.tmp"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  // The sweep takes every file's; the earlier form only beside its file.
  make(".gone.mcp.4242.tmp", true);
  EXPECT_EQ(RemoveStaleSaveTemporaries(dir_.Path().string()), 1);
  EXPECT_FALSE(fs::exists(Path(".q.mcp." + dead + "-2.tmp")));
  EXPECT_TRUE(fs::exists(Path(".gone.mcp.4242.tmp")));
  EXPECT_TRUE(fs::exists(Path(".p.mcp." + alive + "-77.tmp")));
  EXPECT_EQ(RemoveStaleSaveTemporaries(Path("no such folder")), 0);
}

TEST_F(ObjectFilerFiles, LoadFromFile) {
  TObjectFiler f;
  f.GetObject("kept");
  f.LoadFromFile(Path("missing.dat"));
  EXPECT_EQ(f.Objects().Count(), 1);
  EXPECT_THROW(f.LoadFromFile(dir_.Path().string()), EFOpenError);
  EXPECT_THROW(f.SaveToFile(Path("no/such/folder/x.dat")), EFCreateError);

  test::WriteFileBytes(Path("b.mlf"), BackupExample());
  f.LoadFromFile(Path("b.mlf"));
  ASSERT_EQ(f.Objects().Count(), 1);
  EXPECT_EQ(f.FileType(), "BackupFile");
}

}  // namespace
}  // namespace mivo
