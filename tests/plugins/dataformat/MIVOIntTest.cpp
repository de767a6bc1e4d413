// The "MIVO Int" format: directories, their files byte by byte, securities
// and their price records, upgrade, rebuild and analysis.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "core/SeriesData.h"
#include "plugins/dataformat/MIVOFileUtils.h"
#include "plugins/dataformat/MIVOIntDirectory.h"
#include "plugins/dataformat/MIVOIntFormat.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The disk's own syncs would cost these tests minutes; which bytes reach the
// disk before which is the power-cut test's to check.
const bool gNoDiskSync = [] {
  FileCalls().Sync = [](int) { return 0; };
  return true;
}();

TVKTFieldRecordArray PriceFields(std::uint8_t volumeType = 5) {
  return {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", volumeType}, {"Open Interest", 2}};
}

TVKTPriceDataRecord Bar(double date, double open, double high, double low, double close, double volume,
                        double interest) {
  return {date, {open, high, low, close, volume, interest}};
}

TVKTPriceDataRecord Day(double date, double close) { return Bar(date, close, close + 1, close - 1, close, 100, 5); }

TVKTNewSecurityData NewData(const std::string& symbol, std::uint8_t period = kPeriodDaily,
                            const std::string& exchange = "NYSE", const std::string& group = "Stocks",
                            TVKTFieldRecordArray fields = PriceFields()) {
  TVKTNewSecurityData d = DefaultNewSecurityData(symbol);
  d.Exchange = exchange;
  d.Plural = group;
  d.Instrument = "Stock";
  d.Period = period;
  d.Fields = std::move(fields);
  return d;
}

std::string Root(const TempDir& dir) { return dir.Path().string() + "/"; }

TMIVODirectory* Dir(TVKTDataDirectoryList& list, int i = 0) { return dynamic_cast<TMIVODirectory*>(list.GetItem(i)); }

TVKTSecurity* Find(TVKTDataDirectory* d, const std::string& symbol, std::int32_t occurrence = 0) {
  const int i = d->IndexOfSecurity(symbol, d->Exchange(), d->Period(), occurrence, std::string());
  return i < 0 ? nullptr : d->GetSecurity(i);
}

std::vector<TVKTDataRecord> AllRecords(TVKTSecurity* s) {
  std::vector<TVKTDataRecord> r(static_cast<std::size_t>(s->GetRecordCount()));
  r.resize(static_cast<std::size_t>(s->GetRecords(r)));
  return r;
}

std::vector<double> Dates(const std::vector<TVKTDataRecord>& records) {
  std::vector<double> out;
  for (const auto& r : records) out.push_back(r.Date);
  return out;
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// --- a fixture written from the file layout by hand ------------------------------

std::string Hex(const char* text) {
  std::string out;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    p += 2;
  }
  return out;
}

struct Patch {
  std::size_t Offset;
  std::string Bytes;
};

std::string Image(std::size_t size, const std::vector<Patch>& patches) {
  std::string out(size, '\0');
  for (const Patch& p : patches) out.replace(p.Offset, p.Bytes.size(), p.Bytes);
  return out;
}

// Daily/Stocks/NYSE with the six price fields and security "IBM" holding two
// days: 45000 (10.5, 11.25, 9.75, 10, 123456, 12.3 -> 13) and 45001 (12, 13,
// 11.5, 12.5, 654321, 7).
std::string IndexFixture() {
  return Image(2619 + 48, {
                              {0, Hex("54 44 52 1a  3b 0a 00 00  2c 00 00 00  01 00 00 00  01 00 00 00  ff ff ff ff")},
                              {24, Hex("06")},
                              {25, "Open"},
                              {75, "High"},
                              {125, "Low"},
                              {175, "Close"},
                              {225, "Volume"},
                              {275, "Open Interest"},
                              {2525, Hex("03 03 03 03 05 02")},
                              {2575, "NYSE"},
                              {2596, "Stock"},
                              {2617, Hex("02 02")},
                              // slot 0: marker, then the 44-byte entry
                              {2619, Hex("fe ff ff ff")},
                              {2623, "IBM"},
                              {2647, Hex("00 00 00 00  01 00 00 00  00 00 00 00  00 00 00 00  02 00 00 00")},
                          });
}

std::string DataFixture() {
  return Image(64 + 2 * 64,
               {
                   {0, Hex("54 44 52 1a  40 00 00 00  3c 00 00 00  02 00 00 00  02 00 00 00  ff ff ff ff")},
                   {64, Hex("fe ff ff ff  01 00 00 00  ff ff ff ff  00 00 00 00 00 f9 e5 40")},
                   {84, Hex("00 00 00 00 00 00 25 40  00 00 00 00 00 80 26 40  00 00 00 00 00 80 23 40")},
                   {108, Hex("00 00 00 00 00 00 24 40  40 e2 01 00 00 00 00 00  0d 00 00 00")},
                   {128, Hex("fe ff ff ff  ff ff ff ff  00 00 00 00  00 00 00 00 20 f9 e5 40")},
                   {148, Hex("00 00 00 00 00 00 28 40  00 00 00 00 00 00 2a 40  00 00 00 00 00 00 27 40")},
                   {172, Hex("00 00 00 00 00 00 29 40  f1 fb 09 00 00 00 00 00  07 00 00 00")},
               });
}

void ExpectSameBytes(const std::string& actual, const std::string& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(static_cast<unsigned>(static_cast<std::uint8_t>(actual[i])),
              static_cast<unsigned>(static_cast<std::uint8_t>(expected[i])))
        << what << " differs at offset " << i;
}

TEST(MIVOIntDirectory, NewDirectoryFilesMatchTheLayoutByteForByte) {
  TempDir dir;
  TMIVOIntFormat format;
  {
    TVKTDataDirectoryList list;
    ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("IBM"),
                                    {Bar(45000, 10.5, 11.25, 9.75, 10, 123456, 12.3),
                                     Bar(45001, 12, 13, 11.5, 12.5, 654321, 7)}),
              0);
    TMIVODirectory* d = Dir(list);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetPath(), Root(dir) + "Daily/Stocks/NYSE/");
    EXPECT_EQ(d->DataLength(), 44);
    EXPECT_EQ(d->RecordLength(), 60);
    EXPECT_EQ(d->GetDataFile()->HeaderSize(), 64);
    EXPECT_EQ(d->IndexFile()->HeaderSize(), 2619);
    EXPECT_EQ(d->GetFieldCount(), 6);
    EXPECT_EQ(d->IndexOfStandardField(4), 3);   // Close
    EXPECT_EQ(d->IndexOfStandardField(8), 5);   // Open Interest
    EXPECT_EQ(d->IndexOfStandardField(5), -1);  // Bid
  }
  const std::string folder = Root(dir) + "Daily/Stocks/NYSE/";
  ExpectSameBytes(ReadFileBytes(folder + "mexdex.dat"), IndexFixture(), "mexdex.dat");
  ExpectSameBytes(ReadFileBytes(folder + "mexdat.dat"), DataFixture(), "mexdat.dat");
}

TEST(MIVOIntDirectory, ReadsTheHandWrittenFixture) {
  TempDir dir;
  const std::string folder = Root(dir) + "Daily/Stocks/NYSE/";
  fs::create_directories(folder);
  WriteFileBytes(folder + "mexdex.dat", IndexFixture());
  WriteFileBytes(folder + "mexdat.dat", DataFixture());
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  std::vector<std::string> found;
  format.LoadDirectories(
      Root(dir), list, [](void* data, const std::string& path) { static_cast<std::vector<std::string>*>(data)->push_back(path); },
      &found);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(found, std::vector<std::string>{folder});
  TMIVODirectory* d = Dir(list);
  EXPECT_EQ(d->GetVersion(), 2);
  EXPECT_FALSE(d->NeedsUpgrade());
  EXPECT_EQ(d->GetExchange(), "NYSE");
  EXPECT_EQ(d->GetInstrument(), "Stock");
  EXPECT_TRUE(d->IsDirectoryFor("stocks", "nyse", kPeriodDaily));
  TVKTSecurity* s = Find(d, "ibm");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetRecordCount(), 2);
  const auto records = AllRecords(s);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Date, 45000);
  EXPECT_EQ(records[0].Close, 10);
  EXPECT_EQ(records[0].Volume, 123456);
  EXPECT_EQ(records[0].OpenInterest, 13);
  EXPECT_EQ(records[0].Bid, 0);  // no such field
  EXPECT_EQ(records[1].High, 13);
  double close;
  std::memcpy(&close, reinterpret_cast<const char*>(&records[1]) + 40, 8);
  EXPECT_EQ(close, 12.5);
  TSeriesData series;
  EXPECT_EQ(s->FillSeriesData(series), 2);
  EXPECT_EQ(series.Symbol(), "IBM");
  EXPECT_EQ(series.Exchange(), "NYSE");
  series.Last();
  EXPECT_EQ(series.GetValueByName("Volume"), 654321);
}

// --- price records --------------------------------------------------------------------

class MIVOIntSecurity : public ::testing::Test {
protected:
  TVKTSecurity* Make(const std::string& symbol, const TVKTPriceDataRecordArray& records,
                     std::uint8_t period = kPeriodDaily, TVKTFieldRecordArray fields = PriceFields()) {
    EXPECT_EQ(format.AddNewSecurity(Root(dir), list, NewData(symbol, period, "NYSE", "Stocks", fields), records), 0);
    for (int i = 0; i < list.Count(); ++i)
      if (list.GetItem(i)->Period() == period)
        if (TVKTSecurity* s = Find(list.GetItem(i), symbol)) return s;
    return nullptr;
  }
  TempDir dir;
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
};

TEST_F(MIVOIntSecurity, RecordsAreChainedByDateAndSameDateReplaces) {
  TVKTSecurity* s = Make("AAA", {Day(3, 30), Day(1, 10), Day(2, 20)});
  EXPECT_EQ(s->GetRecordCount(), 3);
  EXPECT_EQ(Dates(AllRecords(s)), (std::vector<double>{1, 2, 3}));
  s->AddRecords({Day(2, 22)});
  EXPECT_EQ(s->GetRecordCount(), 3);
  const auto r = AllRecords(s);
  EXPECT_EQ(Dates(r), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(r[1].Close, 22);
  EXPECT_EQ(s->GetFirstDate(), 1);
  EXPECT_EQ(s->GetLastDate(), 3);
  // Inserts in the middle from either end, and before the first.
  s->AddRecords({Day(2.5, 25), Day(1.5, 15), Day(0.5, 5), Day(2.75, 27), Day(1.25, 12)});
  EXPECT_EQ(Dates(AllRecords(s)), (std::vector<double>{0.5, 1, 1.25, 1.5, 2, 2.5, 2.75, 3}));
  // The chain holds from the back too.
  TVKTDataRecordArray up(8);
  int count = 0;
  s->GetRecordsUpTo(up, 7, 3, count);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(Dates(up), (std::vector<double>{0.5, 1, 1.25, 1.5, 2, 2.5, 2.75, 3}));
}

TEST_F(MIVOIntSecurity, ValuesAreStoredByFieldType) {
  TVKTFieldRecordArray fields = {{"Byte", 0}, {"Ceil", 2}, {"Double", 3}, {"Int64", 5}, {"None", 7}, {"Byte1", 1}};
  struct Case {
    int field;
    double in;
    double out;
  } cases[] = {
      {1, 12.7, 13}, {1, -12.7, -12}, {1, 5, 5},   {0, 300, 44},     {0, -1, 255},  {5, 256.9, 0},
      {3, 2.5, 2},   {3, 3.5, 4},     {3, -2.5, -2}, {2, 0.1, 0.1},  {4, 99, 0},
  };
  double date = 1;
  for (const Case& c : cases) {
    std::vector<double> values(6, 0);
    values[static_cast<std::size_t>(c.field)] = c.in;
    TVKTSecurity* s = Make("V" + std::to_string(int(date)), {{date, values}}, kPeriodDaily, fields);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->LocateOnOrBefore(date));
    EXPECT_EQ(s->GetValue(c.field), c.out) << "field " << c.field << " value " << c.in;
    date += 1;
  }
  TMIVODirectory* d = Dir(list);
  EXPECT_EQ(d->DataLength(), 1 + 4 + 8 + 8 + 0 + 1);
  EXPECT_EQ(d->FieldList()[5].Offset, 21);  // the type-7 field takes no room
}

TEST_F(MIVOIntSecurity, GetRecordsUpToEndsAtTheExactDate) {
  TVKTSecurity* s = Make("UPTO", {Day(10, 1), Day(11, 2), Day(12, 3), Day(13, 4)});
  struct Case {
    int high;
    double date;
    int count;
    std::vector<double> dates;
  } cases[] = {
      {4, 11, 2, {10, 11}}, {1, 13, 2, {12, 13}}, {3, 13, 4, {10, 11, 12, 13}}, {4, 11.5, 0, {}}, {0, 10, 1, {10}},
  };
  for (const Case& c : cases) {
    TVKTDataRecordArray records(static_cast<std::size_t>(c.high) + 1);
    int count = -1;
    s->GetRecordsUpTo(records, c.high, c.date, count);
    EXPECT_EQ(count, c.count) << c.date;
    for (std::size_t i = 0; i < c.dates.size(); ++i) EXPECT_EQ(records[i].Date, c.dates[i]) << c.date;
  }
}

// The count is a full-width integer: more than 32767 records come back whole.
TEST_F(MIVOIntSecurity, GetRecordsUpToCountsBeyondSixteenBits) {
  TVKTPriceDataRecordArray many;
  for (int i = 0; i < 33000; ++i) many.push_back(Day(1000 + i, i));
  TVKTSecurity* s = Make("MANY", many);
  TVKTDataRecordArray records(33000);
  int count = 0;
  s->GetRecordsUpTo(records, 32999, 1000 + 32999, count);
  EXPECT_EQ(count, 33000);
  EXPECT_EQ(records[0].Date, 1000);
  EXPECT_EQ(records[32999].Close, 32999);
}

TEST_F(MIVOIntSecurity, LocateOnOrBeforeKeepsTheCurrentRecordWhenNoneFits) {
  TVKTSecurity* s = Make("LOC", {Day(10, 1), Day(12, 3)});
  EXPECT_FALSE(s->LocateOnOrBefore(5));
  EXPECT_EQ(s->GetValueByName("Close"), 0);
  EXPECT_TRUE(s->LocateOnOrBefore(11));
  EXPECT_EQ(s->CurrentDate(), 10);
  EXPECT_EQ(s->GetValueByName("close"), 1);
  EXPECT_FALSE(s->LocateOnOrBefore(9));
  EXPECT_EQ(s->GetValueByName("Close"), 1);
  EXPECT_EQ(s->GetValue(-1), 0);
  EXPECT_EQ(s->GetValue(6), 0);
  EXPECT_EQ(s->GetFieldName(4), "Volume");
  EXPECT_EQ(ErrorOf([&] { s->GetFieldName(6); }), "FieldName Index is Invalid (out of range)");
  EXPECT_EQ(s->IndexOfFieldName("open interest"), 5);
  EXPECT_EQ(s->IndexOfFieldName("Bid"), -1);
  TVKTDataRecordArray from(3);
  s->GetRecordsFrom(from, 11);
  EXPECT_EQ(from[0].Date, 10);
  EXPECT_EQ(from[1].Date, 12);
  EXPECT_EQ(from[2].Date, 0);  // left as it was
}

TEST_F(MIVOIntSecurity, FillSeriesDataFollowsTheDirectoryPeriod) {
  struct Case {
    std::uint8_t period;
    TDataCompression compression;
    bool intraday;
  } cases[] = {{kPeriodDaily, dcDaily, false},     {kPeriodMinute, dcMinute, true}, {kPeriodTick, dcTick, true},
               {kPeriodSnapshot, dcDaily, false}, {kPeriodWeekly, dcWeekly, false}};
  for (const Case& c : cases) {
    TVKTSecurity* s = Make("FILL", {Day(45000.5, 1), Day(45001.25, 2), Day(45002.75, 3)}, c.period);
    ASSERT_NE(s, nullptr);
    TSeriesData series;
    EXPECT_EQ(s->FillSeriesData(series), 3);
    EXPECT_EQ(series.Compression(), c.compression) << int(c.period);
    EXPECT_EQ(series.Intraday(), c.intraday) << int(c.period);
    EXPECT_EQ(series.RecordCount(), 3);
    EXPECT_EQ(series.FieldNames(), (std::vector<std::string>{"Open", "High", "Low", "Close", "Volume", "Open Interest"}));
    series.First();
    EXPECT_EQ(series.GetValueByName("Close"), 1);
    if (c.intraday) {
      EXPECT_EQ(series.CurrentDate(), 45000.5);
    }
  }
}

// The series comes out as the plain steps make it: range first, then every
// record by day, days without a record left empty.
TEST_F(MIVOIntSecurity, FillSeriesDataGivesTheSeriesOfThePlainSteps) {
  TVKTSecurity* s = Make("GAPS", {Day(45010.5, 1), Day(45012, 2), Day(45015.25, 3), Day(45016, 4)});
  TSeriesData series;
  series.AddValues({7, 7, 7, 7, 7, 7}, 44000);  // something to be cleared
  // Observers hear of a fill once, not once a record.
  struct Counter : IObserver {
    void Update(std::int32_t Kind, const std::string&) override { kinds.push_back(Kind); }
    std::vector<std::int32_t> kinds;
  } observer;
  series.Attach(&observer);
  ASSERT_EQ(s->FillSeriesData(series), 4);
  series.Detach(&observer);
  EXPECT_EQ(observer.kinds, (std::vector<std::int32_t>{kNotifyRecordAdded}));
  TSeriesData expected;
  expected.InitCompression(dcDaily, 1);
  expected.SetDateRange(45010.5, 45016);
  for (const auto& r : AllRecords(s))
    expected.AddValues({r.Open, r.High, r.Low, r.Close, double(r.Volume), double(r.OpenInterest)}, r.Date);
  EXPECT_EQ(series.PositionCount(), expected.PositionCount());
  EXPECT_EQ(series.PositionCount(), 7);
  EXPECT_EQ(series.RecordCount(), 4);
  EXPECT_EQ(series.FirstDate(), expected.FirstDate());
  EXPECT_EQ(series.LastDate(), expected.LastDate());
  EXPECT_EQ(series.FirstDay(), expected.FirstDay());
  EXPECT_EQ(series.LastDay(), expected.LastDay());
  for (int i = 0; i < expected.PositionCount(); ++i) {
    const TDataArray* a = series.Record(i);
    const TDataArray* b = expected.Record(i);
    ASSERT_EQ(a == nullptr, b == nullptr) << i;
    if (!a) continue;
    EXPECT_EQ(a->DateTime, b->DateTime) << i;
    EXPECT_EQ(a->Values, b->Values) << i;
  }
}

TEST_F(MIVOIntSecurity, FillSeriesDataRangeStartsOnOrBeforeTheFromDate) {
  TVKTSecurity* s = Make("RANGE", {Day(100, 1), Day(105, 2), Day(110, 3), Day(115, 4)});
  TSeriesData series;
  EXPECT_EQ(s->FillSeriesDataRange(series, 107, 112), 2);  // 105 and 110
  series.First();
  EXPECT_EQ(series.GetValueByName("Close"), 2);
  EXPECT_EQ(s->FillSeriesDataRange(series, 100, 200), 4);
  series.AddValues({9, 9, 9, 9, 9, 9}, 300);
  EXPECT_EQ(s->FillSeriesDataRange(series, 50, 200), 0);  // nothing on or before: the series stays
  EXPECT_EQ(series.RecordCount(), 5);
}

TEST_F(MIVOIntSecurity, DeleteAllRecordsFreesTheSlotsAndNotifies) {
  TVKTSecurity* s = Make("DEL", {Day(1, 1), Day(2, 2), Day(3, 3)});
  struct Counter : IObserver {
    void Update(std::int32_t Kind, const std::string&) override { kinds.push_back(Kind); }
    std::vector<std::int32_t> kinds;
  } observer;
  s->Attach(&observer);
  s->DeleteAllRecords();
  EXPECT_EQ(s->GetRecordCount(), 0);
  EXPECT_EQ(s->GetFirstDate(), 0);
  TMIVODirectory* d = Dir(list);
  s->AddRecords({Day(7, 7)});
  EXPECT_EQ(d->GetDataFile()->SlotCount(), 3);  // a freed slot was reused
  EXPECT_EQ(observer.kinds, (std::vector<std::int32_t>{kNotifyPricesChanged, kNotifyPricesChanged}));
  s->Detach(&observer);
}

// Securities whose records interleave in the data file (added a day at a
// time, with inserts between stored days and before the first): the walks
// that read runs of slots give what the chains hold, back and forth.
TEST_F(MIVOIntSecurity, WalksFollowTheChainsWhereverTheSlotsLie) {
  const std::vector<std::string> symbols = {"IA", "IB", "IC"};
  std::map<std::string, std::map<double, double>> model;
  for (const std::string& symbol : symbols) {
    Make(symbol, {Day(1000, 0)});
    model[symbol][1000] = 0;
  }
  for (int day = 1001; day < 1400; ++day)
    for (std::size_t k = 0; k < symbols.size(); ++k) {
      if ((day + static_cast<int>(k)) % 7 == 0) continue;
      Find(Dir(list), symbols[k])->AddRecords({Day(day, day * 10 + static_cast<double>(k))});
      model[symbols[k]][day] = day * 10 + static_cast<double>(k);
    }
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    TVKTSecurity* s = Find(Dir(list), symbols[k]);
    s->AddRecords({Day(1200.5, 1), Day(999, 2), Day(1300.25, 3)});
    for (auto [date, close] : {std::pair{1200.5, 1.0}, {999.0, 2.0}, {1300.25, 3.0}}) model[symbols[k]][date] = close;
  }
  for (const std::string& symbol : symbols) {
    TVKTSecurity* s = Find(Dir(list), symbol);
    const auto& days = model[symbol];
    std::vector<double> dates, closes;
    for (auto [date, close] : days) {
      dates.push_back(date);
      closes.push_back(close);
    }
    const int n = static_cast<int>(dates.size());
    ASSERT_EQ(s->GetRecordCount(), n) << symbol;
    EXPECT_EQ(s->GetLastDate(), dates.back());
    EXPECT_EQ(Dates(AllRecords(s)), dates) << symbol;
    // Newest-N from several places, back to the first record.
    for (int end : {n - 1, n - 2, n / 2, 30, 3}) {
      for (int want : {1, 7, 24, 400}) {
        TVKTDataRecordArray up(static_cast<std::size_t>(want));
        int count = -1;
        s->GetRecordsUpTo(up, want - 1, dates[static_cast<std::size_t>(end)], count);
        ASSERT_EQ(count, std::min(want, end + 1)) << symbol << " " << end << " " << want;
        for (int i = 0; i < count; ++i) {
          const std::size_t at = static_cast<std::size_t>(end - count + 1 + i);
          ASSERT_EQ(up[static_cast<std::size_t>(i)].Date, dates[at]) << symbol << " " << end << " " << want;
          ASSERT_EQ(up[static_cast<std::size_t>(i)].Close, closes[at]) << symbol << " " << end << " " << want;
        }
      }
    }
    for (double date : {998.0, 999.0, 1000.5, 1200.75, 1300.25, 1500.0}) {
      const auto it = days.upper_bound(date);
      const bool any = it != days.begin();
      ASSERT_EQ(s->LocateOnOrBefore(date), any) << symbol << " " << date;
      if (any) {
        EXPECT_EQ(s->CurrentDate(), std::prev(it)->first) << symbol << " " << date;
        EXPECT_EQ(s->GetValueByName("Close"), std::prev(it)->second) << symbol << " " << date;
      }
    }
    TSeriesData series;
    ASSERT_EQ(s->FillSeriesData(series), n) << symbol;
    series.Last();
    EXPECT_EQ(series.GetValueByName("Close"), closes.back());
    // From the record on or before the first day to the last day.
    const auto from = std::prev(days.upper_bound(1100));
    EXPECT_EQ(s->FillSeriesDataRange(series, 1100, 1110), static_cast<int>(std::distance(from, days.upper_bound(1110))));
  }
}

// What one walk read serves the next only while the file is unchanged: a
// value replaced in place, a record added, another security's write, all show.
TEST_F(MIVOIntSecurity, WalksSeeEveryChangeOfTheFile) {
  TVKTPriceDataRecordArray bars;
  for (int i = 0; i < 50; ++i) bars.push_back(Day(3000 + i, i));
  TVKTSecurity* a = Make("WA", bars);
  TVKTSecurity* b = Make("WB", bars);
  auto newest = [](TVKTSecurity* s) {
    TVKTDataRecordArray records(3);
    int count = 0;
    s->GetRecordsUpTo(records, 2, s->GetLastDate(), count);
    return count == 3 ? std::vector<double>{records[0].Close, records[1].Close, records[2].Close} : std::vector<double>{};
  };
  EXPECT_EQ(newest(a), (std::vector<double>{47, 48, 49}));
  a->AddRecords({Day(3049, 490)});  // in place
  EXPECT_EQ(newest(a), (std::vector<double>{47, 48, 490}));
  a->AddRecords({Day(3050, 500)});
  EXPECT_EQ(newest(a), (std::vector<double>{48, 490, 500}));
  ASSERT_TRUE(a->LocateOnOrBefore(3048.5));
  EXPECT_EQ(a->GetValueByName("Close"), 48);
  b->AddRecords({Day(3048, 480)});
  EXPECT_EQ(newest(b), (std::vector<double>{47, 480, 49}));
  EXPECT_EQ(newest(a), (std::vector<double>{48, 490, 500}));
  a->DeleteAllRecords();
  EXPECT_EQ(a->GetLastDate(), 0);
  EXPECT_EQ(newest(b), (std::vector<double>{47, 480, 49}));
}

// The newest records of a security written whole take one read of the data
// file (none when the block an earlier walk read holds them), a whole
// security's series one more; a walk back over all of it a few.
TEST_F(MIVOIntSecurity, ReadsOfASecurityTakeFewReadsOfTheFile) {
  TVKTPriceDataRecordArray bars;
  for (int i = 0; i < 300; ++i) bars.push_back(Day(2000 + i, i));
  for (int k = 0; k < 40; ++k) Make("R" + std::to_string(k), bars);
  list.Clear();
  format.LoadDirectories(Root(dir), list, nullptr, nullptr);
  TMIVODirectory* d = Dir(list);
  auto* stream = dynamic_cast<TaaFileStream*>(d->GetDataFile()->Stream());
  ASSERT_NE(stream, nullptr);
  std::uint64_t before = stream->FileReads();
  for (int k = 0; k < 40; ++k) {
    TVKTSecurity* s = Find(d, "R" + std::to_string(k));
    TVKTDataRecordArray records(24);
    int count = 0;
    s->GetRecordsUpTo(records, 23, s->GetLastDate(), count);
    ASSERT_EQ(count, 24);
    EXPECT_EQ(records[23].Close, 299);
    EXPECT_LE(stream->FileReads() - before, 1u) << k;
    before = stream->FileReads();
    TSeriesData series;
    ASSERT_EQ(s->FillSeriesData(series), 300);
    // The block the check of the chain read serves the fill.
    EXPECT_LE(stream->FileReads() - before, 1u) << k;
    before = stream->FileReads();
    ASSERT_TRUE(s->LocateOnOrBefore(2000));
    EXPECT_LE(stream->FileReads() - before, 6u) << k;
    before = stream->FileReads();
  }
}

// --- directories ----------------------------------------------------------------------

TEST(MIVOIntDirectory, PathGivesExchangeGroupAndPeriod) {
  TMIVODirectory d;
  d.SetPath("/data/Minute/Futures/CME");
  EXPECT_EQ(d.GetPath(), "/data/Minute/Futures/CME/");
  EXPECT_EQ(d.Exchange(), "CME");
  EXPECT_EQ(d.Group(), "Futures");
  EXPECT_EQ(d.Period(), kPeriodMinute);
  EXPECT_EQ(d.IndexFileName(), "/data/Minute/Futures/CME/mexdex.dat");
  d.SetPath("/data/Hourly/Futures/CME/");
  EXPECT_EQ(d.Period(), kPeriodUnknown);
  EXPECT_EQ(d.GetFormatName(), "MIVO Int");
  EXPECT_EQ(d.GetSecurity(0), nullptr);
  EXPECT_EQ(ErrorOf([&] { d.RequestBySymbol("X", 1); }), "Symbol Not Found");
}

TEST(MIVOIntDirectory, SlashInNamesBecomesABlankAndFindsTheSameDirectory) {
  TempDir dir;
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("ES", kPeriodDaily, "CME/GBX", "Futures/Options"), {Day(1, 1)}), 0);
  ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("NQ", kPeriodDaily, "CME/GBX", "Futures/Options"), {Day(1, 1)}), 0);
  ASSERT_EQ(list.Count(), 1);
  TMIVODirectory* d = Dir(list);
  EXPECT_EQ(d->GetPath(), Root(dir) + "Daily/Futures Options/CME GBX/");
  EXPECT_TRUE(fs::exists(Root(dir) + "Daily/Futures Options/CME GBX/mexdex.dat"));
  EXPECT_EQ(d->GetExchange(), "CME/GBX");  // the header keeps the code itself
  EXPECT_TRUE(d->IsDirectoryFor("Futures/Options", "CME/GBX", kPeriodDaily));
  EXPECT_TRUE(d->IsDirectoryFor("Futures Options", "CME GBX", kPeriodDaily));
  EXPECT_FALSE(d->IsDirectoryFor("Futures Options", "CME GBX", kPeriodWeekly));
  EXPECT_EQ(list.FindDirectory("futures/options", "cme/gbx", kPeriodDaily), 0);
  EXPECT_GE(d->IndexOfSecurity("NQ", "CME/GBX", kPeriodDaily, 0, ""), 0);
  EXPECT_EQ(d->IndexOfSecurity("NQ", "CME/GBX", kPeriodDaily, 1, ""), -1);  // another occurrence
  EXPECT_EQ(d->FindSecurity("NQ"), nullptr);                                // no exchange given
  EXPECT_EQ(d->GetSecurityCount(), 2);
}

// Lookups by symbol and occurrence: case aside, in the stored (cut) form,
// the first entry of a pair, and in step with additions, renames and a
// change of occurrence.
TEST(MIVOIntDirectory, LookupsFollowTheListAndTheEntries) {
  TempDir dir;
  TMIVOIntFormat format;
  {
    TVKTDataDirectoryList list;
    auto add = [&](const std::string& symbol, std::int32_t occurrence, double close) {
      TVKTNewSecurityData d = NewData(symbol);
      d.Occurrence = occurrence;
      ASSERT_EQ(format.AddNewSecurity(Root(dir), list, d, {Day(1, close)}), 0);
    };
    add("AAA", 0, 1);
    add("AAA", 1, 2);
    add("B\xc3\xa9", 0, 3);  // "Bé"
    add("DUP", 0, 4);
    add("DUP", 0, 5);
    add("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 6);
    for (int i = 0; i < 3000; ++i) add("N" + std::to_string(i), 0, 100 + i);
  }
  TVKTDataDirectoryList list;
  format.LoadDirectories(Root(dir), list, nullptr, nullptr);
  TMIVODirectory* d = Dir(list);
  auto closeOf = [&](const std::string& symbol, std::int32_t occurrence) {
    TVKTSecurity* s = Find(d, symbol, occurrence);
    return s && s->LocateOnOrBefore(1) ? s->GetValueByName("Close") : -1.0;
  };
  struct Case {
    const char* symbol;
    std::int32_t occurrence;
    double close;
  } cases[] = {
      {"AAA", 0, 1},         {"aaa", 0, 1},          {"AAA", 1, 2}, {"AAA", 2, -1},
      {"b\xc3\xa9", 0, 3},   {"B\xc3\x89", 0, -1},   {"DUP", 0, 4}, {"ABCDEFGHIJKLMNOPQRSTU", 0, 6},
      {"abcdefghijklmnopqrstuvwxyz", 0, 6},            {"AA", 0, -1}, {"", 0, -1},
  };
  for (int pass = 0; pass < 2; ++pass)  // from the entries, then from the list
    for (const Case& c : cases) EXPECT_EQ(closeOf(c.symbol, c.occurrence), c.close) << c.symbol << " " << pass;
  const int loaded = d->GetSecurityCount();
  for (int i = 0; i < 3000; i += 7) ASSERT_EQ(closeOf("n" + std::to_string(i), 0), 100 + i) << i;
  EXPECT_EQ(closeOf("N3000", 0), -1);
  EXPECT_EQ(d->GetSecurityCount(), loaded + 429);  // each made once
  // Walked in order (a scan's), once to load them all and again through the
  // list; a security renamed in the run is found by its new key only.
  for (int walk = 0; walk < 2; ++walk)
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(closeOf("N" + std::to_string(i), 0), 100 + i) << i << " " << walk;
  TVKTSecurity* renamed = Find(d, "N1500", 0);
  renamed->SetSymbol("R1500");
  for (int walk = 0; walk < 2; ++walk)
    for (int i = 1490; i < 1510; ++i) {
      TVKTSecurity* s = Find(d, "N" + std::to_string(i), 0);
      ASSERT_NE(s, nullptr) << i;
      EXPECT_NE(s, renamed) << i;
      EXPECT_EQ(s->GetSymbol(), "N" + std::to_string(i));
    }
  EXPECT_EQ(Find(d, "R1500", 0), renamed);
  // A rename and a new occurrence move the object; the entries still name the old ones.
  TVKTSecurity* aaa = Find(d, "AAA", 0);
  aaa->SetSymbol("ZZZ");
  EXPECT_EQ(Find(d, "zzz", 0), aaa);
  TVKTSecurity* fresh = Find(d, "AAA", 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, aaa);
  aaa->SetOccurrence(7);
  EXPECT_EQ(Find(d, "ZZZ", 7), aaa);
  EXPECT_EQ(Find(d, "ZZZ", 0), nullptr);
  // A security added while open is found through the list.
  TVKTNewSecurityData n = NewData("NEW");
  ASSERT_EQ(format.AddNewSecurity(Root(dir), list, n, {Day(1, 9)}), 0);
  EXPECT_EQ(closeOf("new", 0), 9);
  // Closed and opened again: the entries as stored (a rename is saved, an
  // occurrence only with the next save of the entry).
  d->Close();
  d->Open(false);
  EXPECT_EQ(closeOf("NEW", 0), 9);
  EXPECT_EQ(closeOf("ZZZ", 0), 1);
  EXPECT_EQ(closeOf("ZZZ", 7), -1);
  EXPECT_EQ(closeOf("AAA", 0), -1);
}

// Listing every security (LoadAllSecurities, then GetSecurity(i), as a data
// copy does) through one object of a folder after another object, or another
// process, added securities to it: they are listed too, with their records.
TEST(MIVOIntDirectory, ListingAllSecuritiesTakesThoseAnotherObjectAdded) {
  struct Case {
    const char* what;
    bool process;
    bool loadedBefore;  // the lister had listed the folder once already
  } cases[] = {{"another object", false, false}, {"another object, listed before", false, true},
               {"another process", true, false}, {"another process, listed before", true, true}};
  for (const Case& c : cases) {
    TempDir dir;
    TMIVOIntFormat format;
    {
      TVKTDataDirectoryList list;
      ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("OLD"), {Day(1, 1)}), 0);
    }
    TVKTDataDirectoryList lister;
    format.LoadDirectories(Root(dir), lister, nullptr, nullptr);
    TMIVODirectory* d = Dir(lister);
    if (c.loadedBefore) d->LoadAllSecurities();
    auto addNew = [&] {
      TVKTDataDirectoryList other;
      format.LoadDirectories(Root(dir), other, nullptr, nullptr);
      for (const char* symbol : {"NEW1", "NEW2"})
        if (format.AddNewSecurity(Root(dir), other, NewData(symbol), {Day(1, 2), Day(2, 3)}) != 0)
          throw Exception(std::string("add ") + symbol);
    };
    if (c.process) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        try {
          addNew();
        } catch (...) {
          _exit(1);
        }
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
    } else {
      addNew();
    }
    d->LoadAllSecurities();
    std::map<std::string, int> listed;
    for (int i = 0; i < d->GetSecurityCount(); ++i) listed[d->GetSecurity(i)->GetSymbol()] = d->GetSecurity(i)->GetRecordCount();
    EXPECT_EQ(listed, (std::map<std::string, int>{{"OLD", 1}, {"NEW1", 2}, {"NEW2", 2}})) << c.what;
  }
}

TEST(MIVOIntDirectory, LoadDirectoriesFindsEveryDirectoryAndSecurity) {
  TempDir dir;
  TMIVOIntFormat format;
  {
    TVKTDataDirectoryList list;
    format.AddNewSecurity(Root(dir), list, NewData("A", kPeriodDaily, "NYSE"), {Day(1, 1)});
    format.AddNewSecurity(Root(dir), list, NewData("B", kPeriodDaily, "NYSE"), {Day(1, 1), Day(2, 2)});
    format.AddNewSecurity(Root(dir), list, NewData("C", kPeriodMinute, "NASDAQ"), {Day(1, 1)});
    ASSERT_EQ(list.Count(), 2);
  }
  // A copy under a folder that names no period.
  fs::create_directories(Root(dir) + "Hourly/Stocks/NYSE");
  fs::copy(Root(dir) + "Daily/Stocks/NYSE/mexdex.dat", Root(dir) + "Hourly/Stocks/NYSE/mexdex.dat");
  fs::copy(Root(dir) + "Daily/Stocks/NYSE/mexdat.dat", Root(dir) + "Hourly/Stocks/NYSE/mexdat.dat");
  TVKTDataDirectoryList list;
  format.LoadDirectories(Root(dir), list, nullptr, nullptr);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(0)->GetPath(), Root(dir) + "Daily/Stocks/NYSE/");
  EXPECT_EQ(list.GetItem(1)->GetPath(), Root(dir) + "Hourly/Stocks/NYSE/");
  EXPECT_EQ(list.GetItem(1)->Period(), kPeriodUnknown);
  EXPECT_EQ(Dir(list, 1)->GetPeriod(), kPeriodUnknown);  // the path wins over the stored byte
  EXPECT_EQ(list.GetItem(2)->Period(), kPeriodMinute);
  for (int i = 0; i < list.Count(); ++i) EXPECT_TRUE(list.GetItem(i)->IsOpen());
  TVKTSecurity* b = Find(list.GetItem(0), "B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Dates(AllRecords(b)), (std::vector<double>{1, 2}));
  EXPECT_EQ(Find(list.GetItem(2), "C")->GetPeriodName(), "Minute");
}

TEST(MIVOIntFormat, NamesAndSettings) {
  TMIVOIntFormat format;
  EXPECT_EQ(format.GetName(), "MIVO Int");
  EXPECT_FALSE(format.HasExtendedSettings());
  EXPECT_EQ(format.GetIndexFileName(), "mexdex.dat");
  EXPECT_NE(format.CreateExtendedSettings(), nullptr);
  std::unique_ptr<TVKTDataDirectory> d(format.CreateDirectory());
  EXPECT_FALSE(d->IsOpen());
  std::string shown;
  test::TSetterGuard old(SetDialogHandler, [&](const TDialogRequest& r) {
    shown = r.text;
    return TDialogAnswer{};
  });
  format.EditExtendedSettings(nullptr);
  old.Restore();
  EXPECT_EQ(shown, "MIVO EX Data Format has no Extended Settings to Modify.");
}

TEST(MIVOIntFormat, AddNewSecurityGivesMinusOneWhenTheDirectoryCannotBeMade) {
  TempDir dir;
  WriteFileBytes(dir / "Daily", "a file where a folder should be");
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  EXPECT_EQ(format.AddNewSecurity(Root(dir), list, NewData("X"), {Day(1, 1)}), -1);
  EXPECT_EQ(list.Count(), 0);
}

// --- upgrade, rebuild, analyse --------------------------------------------------------

struct Snapshot {
  std::vector<std::string> symbols;
  std::vector<std::vector<TVKTDataRecord>> records;
};

Snapshot Take(TVKTDataDirectory* d) {
  auto* md = dynamic_cast<TMIVODirectory*>(d);
  md->LoadAllSecurities();
  Snapshot s;
  for (int i = 0; i < d->GetSecurityCount(); ++i) {
    s.symbols.push_back(d->GetSecurity(i)->GetSymbol());
    s.records.push_back(AllRecords(d->GetSecurity(i)));
  }
  return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b) {
  ASSERT_EQ(a.symbols, b.symbols);
  for (std::size_t i = 0; i < a.records.size(); ++i) {
    ASSERT_EQ(a.records[i].size(), b.records[i].size()) << a.symbols[i];
    for (std::size_t j = 0; j < a.records[i].size(); ++j) {
      EXPECT_EQ(a.records[i][j].Date, b.records[i][j].Date);
      EXPECT_EQ(a.records[i][j].Close, b.records[i][j].Close);
      EXPECT_EQ(a.records[i][j].OpenInterest, b.records[i][j].OpenInterest);
    }
  }
}

// Three securities whose records interleave in the data file.
std::string MakeInterleaved(const TempDir& dir, std::uint8_t volumeType) {
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  const char* symbols[] = {"AA", "BB", "CC"};
  for (const char* sym : symbols)
    EXPECT_EQ(format.AddNewSecurity(Root(dir), list, NewData(sym, kPeriodDaily, "NYSE", "Stocks", PriceFields(volumeType)),
                                    {Day(45000, sym[0])}),
              0);
  for (int day = 1; day < 20; ++day)
    for (const char* sym : symbols) Find(list.GetItem(0), sym)->AddRecords({Day(45000 + day, day + sym[0])});
  return Root(dir) + "Daily/Stocks/NYSE/";
}

void VolumeAsInt64(void*, const std::string& instrument, TVKTFieldRecordArray& fields) {
  EXPECT_EQ(instrument, "Stock");
  fields = {{"Volume", 3}, {"Volume", 5}, {"Unrelated", 2}};
}

TEST(MIVOIntUpgrade, VersionOneBecomesTwoWithEverySecurityAndRecord) {
  TempDir dir;
  const std::string folder = MakeInterleaved(dir, 3);
  // A version-1 file: only its version byte differs.
  std::string dex = ReadFileBytes(folder + "mexdex.dat");
  dex[2618] = 1;
  WriteFileBytes(folder + "mexdex.dat", dex);
  TMIVOIntFormat format;
  Snapshot before;
  {
    TVKTDataDirectoryList list;
    format.LoadDirectories(Root(dir), list, nullptr, nullptr);
    ASSERT_EQ(list.Count(), 1);
    TVKTDataDirectory* d = list.GetItem(0);
    EXPECT_EQ(d->GetVersion(), 1);
    EXPECT_TRUE(d->NeedsUpgrade());
    before = Take(d);
    EXPECT_EQ(before.symbols, (std::vector<std::string>{"AA", "BB", "CC"}));
    EXPECT_TRUE(d->HasSpaceForUpgrade(&VolumeAsInt64, nullptr));
    std::vector<std::string> steps;
    EXPECT_TRUE(d->Upgrade(
        &VolumeAsInt64, nullptr,
        [](void* data, const std::string& text) { static_cast<std::vector<std::string>*>(data)->push_back(text); }, &steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"AA on NYSE", "BB on NYSE", "CC on NYSE"}));
    EXPECT_FALSE(d->IsOpen());
  }
  EXPECT_FALSE(fs::exists(folder + "temp"));
  EXPECT_FALSE(fs::exists(folder + "mexdexbak"));
  EXPECT_FALSE(fs::exists(folder + "mexdatbak"));
  TVKTDataDirectoryList list;
  format.LoadDirectories(Root(dir), list, nullptr, nullptr);
  TMIVODirectory* d = Dir(list);
  EXPECT_EQ(d->GetVersion(), 2);
  EXPECT_EQ(d->FieldList()[4].Type, 5);
  EXPECT_EQ(d->RecordLength(), 60);
  ExpectSame(before, Take(d));
  EXPECT_EQ(AllRecords(d->GetSecurity(0))[3].Volume, 100);  // now stored as a 64-bit integer
}

TEST(MIVOIntUpgrade, WithoutProviderOrFieldsThereIsNothingToDo) {
  TempDir dir;
  const std::string folder = MakeInterleaved(dir, 3);
  const std::string dex = ReadFileBytes(folder + "mexdex.dat");
  TMIVODirectory d;
  d.SetPath(folder);
  EXPECT_TRUE(d.Upgrade(nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(d.IsOpen());
  d.Close();
  EXPECT_EQ(ReadFileBytes(folder + "mexdex.dat"), dex);
}

// A rename that fails at a chosen step: the originals must come back whole.
int gFailAt = 0;
int gRenames = 0;
bool FailingRename(const std::string& from, const std::string& to) {
  if (++gRenames == gFailAt) return false;
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

TEST(MIVOIntUpgrade, AFailedRenameKeepsTheOriginals) {
  for (int failAt = 1; failAt <= 4; ++failAt) {
    TempDir dir;
    const std::string folder = MakeInterleaved(dir, 3);
    std::string dex = ReadFileBytes(folder + "mexdex.dat");
    dex[2618] = 1;
    WriteFileBytes(folder + "mexdex.dat", dex);
    const std::string dat = ReadFileBytes(folder + "mexdat.dat");
    TMIVODirectory d;
    d.SetPath(folder);
    d.Open(false);
    gFailAt = failAt;
    gRenames = 0;
    auto old = TMIVODirectory::SetRenameFunction(&FailingRename);
    EXPECT_EQ(ErrorOf([&] { d.Upgrade(&VolumeAsInt64, nullptr, nullptr, nullptr); }), "Exception copying data files.")
        << failAt;
    TMIVODirectory::SetRenameFunction(old);
    EXPECT_EQ(ReadFileBytes(folder + "mexdex.dat"), dex) << failAt;
    EXPECT_EQ(ReadFileBytes(folder + "mexdat.dat"), dat) << failAt;
    EXPECT_FALSE(fs::exists(folder + "mexdexbak")) << failAt;
    EXPECT_FALSE(fs::exists(folder + "temp")) << failAt;
  }
}

TEST(MIVOIntUpgrade, OtherFailuresArriveAsUpgradeErrors) {
  TempDir dir;
  const std::string folder = MakeInterleaved(dir, 3);
  fs::create_directories(folder + "temp/mexdex.dat/blocked");  // the new index cannot be made
  TMIVODirectory d;
  d.SetPath(folder);
  d.Open(false);
  try {
    d.Upgrade(&VolumeAsInt64, nullptr, nullptr, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EOnDBUpgrade& e) {
    EXPECT_EQ(e.Message().rfind("Exception during Database upgrade: \"", 0), 0u) << e.Message();
  }
}

TEST(MIVOIntUpgrade, SpaceCheckAddsInSixtyFourBits) {
  TempDir dir;
  const std::string folder = MakeInterleaved(dir, 3);
  TMIVODirectory d;
  d.SetPath(folder);
  d.Open(false);
  EXPECT_TRUE(d.HasSpaceForUpgrade(&VolumeAsInt64, nullptr));
  d.CloseSecurities();
  // A (sparse) index file of 1 TiB: its size alone wraps a 32-bit sum to 0.
  fs::resize_file(folder + "mexdex.dat", std::uintmax_t(1) << 40);
  EXPECT_FALSE(d.HasSpaceForUpgrade(nullptr, nullptr));
  EXPECT_GT(DiskFreeOfPath(folder), 0);
  EXPECT_GT(DiskFreeOfPath(folder + "not/yet/made"), 0);
  EXPECT_EQ(DiskFreeOfPath(""), -1);
}

TEST(MIVOIntRebuild, RebuildKeepsEverythingAndRemovesFragmentation) {
  TempDir dir;
  const std::string folder = MakeInterleaved(dir, 5);
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  format.LoadDirectories(Root(dir), list, nullptr, nullptr);
  TVKTDataDirectory* d = list.GetItem(0);
  const Snapshot before = Take(d);
  std::vector<double> positions;
  const double fragmented = format.AnalyseDirectories(
      list, nullptr, [](void* data, double, double position) { static_cast<std::vector<double>*>(data)->push_back(position); },
      &positions);
  EXPECT_NEAR(fragmented, 100.0 * 57 / 60, 1e-9);  // all but each security's last record
  ASSERT_EQ(positions.size(), 60u);
  EXPECT_NEAR(positions.back(), 100, 1e-9);
  d->Open(false);
  format.RebuildDirectories(list, dir.Path().string() + "/scratch", nullptr, nullptr, nullptr);
  EXPECT_FALSE(fs::exists(dir.Path() / "scratch/mexdex.dat"));
  d->Open(false);
  ExpectSame(before, Take(d));
  EXPECT_EQ(format.AnalyseDirectories(list, nullptr, nullptr, nullptr), 0);
}

// Records are copied one by one: times of day and two records of one day in a
// daily directory survive.
TEST(MIVOIntRebuild, RebuildAndUpgradeKeepTimesAndRecordsOfOneDay) {
  TempDir dir;
  TMIVOIntFormat format;
  {
    TVKTDataDirectoryList list;
    ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("T", kPeriodDaily, "NYSE", "Stocks", PriceFields(3)),
                                    {Day(45000.25, 1), Day(45000.75, 2), Day(45001.5, 3)}),
              0);
  }
  const std::vector<double> dates = {45000.25, 45000.75, 45001.5};
  TVKTDataDirectoryList list;
  format.LoadDirectories(Root(dir), list, nullptr, nullptr);
  TVKTDataDirectory* d = list.GetItem(0);
  d->Rebuild(dir.Path().string() + "/scratch", nullptr, 100, 0, nullptr, nullptr);
  d->Open(false);
  EXPECT_EQ(Dates(AllRecords(Find(d, "T"))), dates);
  EXPECT_TRUE(d->Upgrade(&VolumeAsInt64, nullptr, nullptr, nullptr));
  d->Open(false);
  EXPECT_EQ(Dates(AllRecords(Find(d, "T"))), dates);
  EXPECT_EQ(AllRecords(Find(d, "T"))[1].Close, 2);
}

TEST(MIVOIntRebuild, CancelledRebuildLeavesTheFilesAsTheyWere) {
  TempDir dir;
  const std::string folder = MakeInterleaved(dir, 5);
  const std::string dex = ReadFileBytes(folder + "mexdex.dat"), dat = ReadFileBytes(folder + "mexdat.dat");
  TMIVODirectory d;
  d.SetPath(folder);
  d.Open(false);
  struct Stop {
    bool cancel = false;
    int calls = 0;
  } stop;
  d.Rebuild(
      dir.Path().string() + "/scratch", &stop.cancel, 100, 0,
      [](void* data, double) {
        auto* s = static_cast<Stop*>(data);
        if (++s->calls == 2) s->cancel = true;
      },
      &stop);
  EXPECT_EQ(stop.calls, 2);
  d.Close();
  EXPECT_EQ(ReadFileBytes(folder + "mexdex.dat"), dex);
  EXPECT_EQ(ReadFileBytes(folder + "mexdat.dat"), dat);
}

TEST(MIVOIntAnalyse, EmptyDataFileAndNoDirectoriesGiveZero) {
  TempDir dir;
  TMIVODirectory d;
  d.SetPath(Root(dir) + "Daily/Stocks/X/");
  d.SetFields(PriceFields());
  d.Open(true);
  EXPECT_EQ(d.Analyse(1, nullptr, 0, 100, 0, nullptr, nullptr), 0);
  TMIVOIntFormat format;
  TVKTDataDirectoryList none;
  EXPECT_EQ(format.AnalyseDirectories(none, nullptr, nullptr, nullptr), 0);
}

// Two active records behind two free slots: the slots looked at are all free.
TEST(MIVOIntAnalyse, OnlyFreeSlotsLookedAtGiveZero) {
  TempDir dir;
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  format.AddNewSecurity(Root(dir), list, NewData("A"), {Day(1, 1), Day(2, 2)});
  format.AddNewSecurity(Root(dir), list, NewData("B"), {Day(1, 1), Day(2, 2)});
  Find(list.GetItem(0), "A")->DeleteAllRecords();
  std::vector<double> shares;
  const double result = list.GetItem(0)->Analyse(
      1, nullptr, 0, 100, 0, [](void* data, double share, double) { static_cast<std::vector<double>*>(data)->push_back(share); },
      &shares);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shares, (std::vector<double>{0, 0}));
}

}  // namespace
}  // namespace mivo
