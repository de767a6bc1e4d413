// The day-log writer: field quoting, the folder made on the first line, a
// day's log appended to, and the date and time in front.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "online/EventPump.h"
#include "online/LogFile.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

TEST(LogFile, PlainDecimalNumbersStandBareAndEveryOtherFieldIsQuoted) {
  TempDir dir;
  struct Case {
    std::string field, written;
  };
  const Case cases[] = {{"12", "12"},          {"12a", "\"12a\""}, {"1.2.3", "\"1.2.3\""}, {"-", "\"-\""},
                        {"", "\"\""},          {"-12.5", "-12.5"}, {".", "\".\""},         {"a,b", "\"a,b\""},
                        {"say \"x\"", "\"say \"x\"\""}};
  TLogFile log;
  log.ProgramFolder = dir.Path().string();
  log.FileName = "one.log";
  for (const Case& c : cases) log.Write({c.field});
  log.Write({"Pinging Server", "MIVO Primary", "3"});
  std::string expected;
  for (const Case& c : cases) expected += c.written + "\r\n";
  expected += "\"Pinging Server\",\"MIVO Primary\",3\r\n";
  EXPECT_EQ(ReadFileBytes(dir / "one.log"), expected);
}

TEST(LogFile, TheFirstLineMakesTheLogsFolderAndADaysLogIsAppendedTo) {
  TempDir dir;
  const std::string name = DayLogName("dn", EncodeDate(2009, 12, 31));
  EXPECT_EQ(name, "Logs/dn091231.log");
  ASSERT_FALSE(std::filesystem::exists(dir / "Logs"));
  {
    TLogFile log;
    log.ProgramFolder = dir.Path().string();
    log.FileName = name;
    EXPECT_FALSE(log.IsOpen());
    log.Write({"first"});
    EXPECT_TRUE(log.IsOpen());
    log.FileName = "elsewhere.log";  // the open file stays
    log.WriteBlankLine();
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Logs"));
  {
    TLogFile log;
    log.ProgramFolder = dir.Path().string();
    log.FileName = name;
    log.Write({"second", "7"});
  }
  EXPECT_EQ(ReadFileBytes(dir / name), "\"first\"\r\n\r\n\"second\",7\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.log"));
  // Overwriting starts the file anew.
  TLogFile fresh;
  fresh.ProgramFolder = dir.Path().string();
  fresh.FileName = name;
  fresh.OverwriteExistingFile = true;
  fresh.Write({"third"});
  EXPECT_EQ(ReadFileBytes(dir / name), "\"third\"\r\n");
}

TEST(LogFile, TheDateAndTimeComeFirstWhenAskedFor) {
  TempDir dir;
  TLogFile log;
  log.ProgramFolder = dir.Path().string();
  log.FileName = "dated.log";
  log.IncludeDateTime = true;
  const TDateTime before = Now();
  log.Write({"x"});
  const std::string line = ReadFileBytes(dir / "dated.log");
  ASSERT_GE(line.size(), 6u);
  EXPECT_EQ(line.substr(line.size() - 6), ",\"x\"\r\n");
  const std::string stamp = line.substr(0, line.size() - 6);
  EXPECT_NE(stamp.find(FormatDateTime("yyyy", before)), std::string::npos) << stamp;
  // Without a path of the program the name is taken as it is.
  TLogFile bare;
  bare.UseApplicationPath = false;
  bare.FileName = (dir / "bare.log").string();
  bare.Write({"12"});
  EXPECT_EQ(ReadFileBytes(dir / "bare.log"), "12\r\n");
}

TEST(LogFile, AFileThatCannotBeOpenedReachesTheCaller) {
  TempDir dir;
  WriteFileBytes(dir / "Logs", "a file where the folder should be");
  TLogFile log;
  log.ProgramFolder = dir.Path().string();
  log.FileName = "Logs/dn091231.log";
  EXPECT_THROW(log.Write({"x"}), EInOutError);
}

// The pump runs the handler and does nothing when it is re-entered.
TEST(EventPump, ARunningPumpIsNotEnteredAgain) {
  int runs = 0, nestedRefused = 0;
  TEventPump::THandler previous = TEventPump::SetHandler([&] {
    ++runs;
    if (!TEventPump::ProcessEvents()) ++nestedRefused;
  });
  EXPECT_TRUE(TEventPump::ProcessEvents());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(nestedRefused, 1);
  bool done = false;
  TEventPump::RunBeside([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_THROW(TEventPump::RunBeside([] { throw EInOutError("worker failed"); }), EInOutError);
  int polls = 0;
  EXPECT_TRUE(TEventPump::WaitUntil([&] { return ++polls >= 3; }, std::chrono::seconds(10)));
  EXPECT_FALSE(TEventPump::WaitUntil([] { return false; }, std::chrono::milliseconds(20)));
  TEventPump::SetHandler(previous);
}

}  // namespace
}  // namespace mivo::test
