#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "core/ComUtils.h"
#include "tests/support/TestSupport.h"

using namespace mivo;

namespace {

std::string Deflate(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
            static_cast<uLong>(text.size()), Z_BEST_SPEED);
  out.resize(size);
  return out;
}

}  // namespace

TEST(ServiceTags, TheVocabularyInItsFixedOrder) {
  // The list as the services define it, one "position tag" a line.
  std::ifstream in(test::SourceDir() / "tests/core/data/ServiceTags.txt");
  ASSERT_TRUE(in);
  std::vector<std::string> want;
  int position;
  std::string tag;
  while (in >> position >> tag) {
    ASSERT_EQ(position, static_cast<int>(want.size()));
    want.push_back(tag);
  }
  std::vector<std::string> list = {"left over"};
  TComUtils::FillTagList(list);
  ASSERT_EQ(list.size(), 478u);
  EXPECT_EQ(list, want);
  for (int i = 0; i < 478; ++i) EXPECT_EQ(TComUtils::TagAt(i), want[static_cast<std::size_t>(i)]);
}

TEST(ServiceTags, LookUpIgnoresCaseAndTakesTheFirstOfTwins) {
  struct Case {
    const char* name;
    int want;
  } cases[] = {{"SR_PP", 38}, {"sr_pp", 38}, {"miv", 90}, {"MIV", 90}, {"s", 0},  {"S", 0},
               {"sisv", 477}, {"crossrate", 368}, {"BaseCurrency", 366}, {"fdaval", 207},
               {"", -1},      {"nosuchtag", -1}, {"s ", -1}};
  for (const auto& c : cases) EXPECT_EQ(TComUtils::TagIndex(c.name), c.want) << c.name;
  EXPECT_EQ(TComUtils::TagAt(53), "sr_pp");  // the twin keeps its place
  EXPECT_EQ(TComUtils::TagAt(93), "miv");
  EXPECT_EQ(TComUtils::TagAt(478), "");
}

TEST(ComUtils, DatesOfTheReplies) {
  const TDateTime jan31 = EncodeDate(2008, 1, 31);
  EXPECT_EQ(TComUtils::TextToDateTime("20080131"), jan31);
  EXPECT_NEAR(TComUtils::TextToDateTime("20080131235959"), jan31 + 1 - 1.0 / 86400, 1e-9);
  EXPECT_EQ(TComUtils::TextToDateTime(""), 0);
  EXPECT_EQ(TComUtils::TextToDateTime("0"), 0);
  EXPECT_EQ(TComUtils::TextToDate(""), 0);
  EXPECT_EQ(TComUtils::TextToDate("0"), 0);
  EXPECT_EQ(TComUtils::TextToDate("20080131"), jan31);
  EXPECT_THROW(TComUtils::TextToDate("2008AB31"), EConvertError);
  EXPECT_THROW(TComUtils::TextToDate("20080231"), EConvertError);
  EXPECT_THROW(TComUtils::TextToDateStrict(""), EConvertError);
  EXPECT_EQ(TComUtils::TextToDateStrict("0"), 0);
  EXPECT_EQ(TComUtils::TextToIntOrZero(""), 0);
  EXPECT_EQ(TComUtils::TextToIntOrZero("42"), 42);
  EXPECT_THROW(TComUtils::TextToIntOrZero("4x"), EConvertError);
  EXPECT_EQ(TComUtils::FormatDateOrZero("yyyymmdd", jan31), "20080131");
  EXPECT_EQ(TComUtils::FormatDateOrZero("yyyymmdd", 0), "0");
  EXPECT_EQ(TComUtils::FormatDateOrZero("yyyymmdd", -3), "0");
}

TEST(ComUtils, DecompressStream) {
  std::string empty;
  EXPECT_NO_THROW(TComUtils::DecompressStream(empty));
  EXPECT_TRUE(empty.empty());

  const std::string text(100000, 'x');
  std::string stream = Deflate(text + "<r/>");
  TComUtils::DecompressStream(stream);
  EXPECT_EQ(stream, text + "<r/>");

  const std::string good = Deflate("<reply>values</reply>");
  struct Case {
    const char* what;
    std::string data;
  } damaged[] = {{"not zlib", "plain text"},
                 {"cut short", good.substr(0, good.size() - 5)},
                 {"bad check", good.substr(0, good.size() - 1) + char(good.back() ^ 1)},
                 {"trailing bytes", good + "junk"}};
  for (auto& c : damaged) {
    std::string s = c.data;
    EXPECT_THROW(TComUtils::DecompressStream(s), EZDecompressionError) << c.what;
  }
  EXPECT_EQ(TComUtils::StreamToString(nullptr), "");
  EXPECT_EQ(TComUtils::StreamToString(&text), text);
}

TEST(ComUtils, DecodeText64) {
  EXPECT_EQ(std::string(TComUtils::Text64Alphabet()).size(), 64u);
  EXPECT_EQ(TComUtils::DecodeText64("TWFu"), "Man");   // four characters: three bytes
  EXPECT_EQ(TComUtils::DecodeText64("TW"), "M");       // two: one byte, four bits dropped
  EXPECT_EQ(TComUtils::DecodeText64("TWE=junk"), "Ma");  // outside the alphabet: the end
  EXPECT_EQ(TComUtils::DecodeText64("TWFu TWFu"), "Man");
  EXPECT_EQ(TComUtils::DecodeText64(""), "");
  const std::string bytes = TComUtils::DecodeText64("AP8A/w==");
  EXPECT_EQ(bytes, std::string("\x00\xff\x00\xff", 4));
}

TEST(ComUtils, FileNameNumbersAndCheckedDates) {
  struct Case {
    const char* text;
    bool want;
  } cases[] = {{"_12.5", true}, {"12.5", true}, {"125", true},   {"1_2", false}, {"1.2.3", false},
               {"", false},     {".", false},   {"_", false},    {"__1", false}, {"12a", false},
               {"_.", true}};
  for (const auto& c : cases) EXPECT_EQ(IsFileNameNumber(c.text), c.want) << c.text;

  EXPECT_EQ(YYYYMMDDToDateChecked("20081301", true), 0);  // month 13
  EXPECT_EQ(YYYYMMDDToDateChecked("20080230", true), 0);  // no such day
  EXPECT_EQ(YYYYMMDDToDateChecked("20080230", false), 0);
  EXPECT_EQ(YYYYMMDDToDateChecked("2008", true), 0);
  EXPECT_EQ(YYYYMMDDToDateChecked("20080131", true), EncodeDate(2008, 1, 31));

  test::TempDir dir;
  EXPECT_FALSE(ForceDirectoriesChecked(""));
  EXPECT_TRUE(ForceDirectoriesChecked(dir / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  test::WriteFileBytes(dir / "file", "x");
  EXPECT_FALSE(ForceDirectoriesChecked(dir / "file"));
}
