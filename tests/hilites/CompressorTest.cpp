// The compressor of a counted wave: period lengths, rolling lists and swings.
#include <gtest/gtest.h>

#include "hilites/MajorPoints.h"

namespace mivo {
namespace {

TEST(Compressor, PeriodsCapsAndSwingsAsOneTable) {
  // 40 daily bars (High 10, Low 5) with point 3 not yet seen, then point 3
  // and one bar of the next day.
  struct Row {
    TDataCompression compression;
    int period, capacity, held;
    double high, low;
    bool down, up;
  };
  const Row rows[] = {
      {dcDaily, 1, 7, 1, 9, 4, true, false},        // lower high, lower low
      {dcWeekly, 7, 7, 7, 11, 6, false, true},      // higher high, higher low
      {dcMonthly, 31, 31, 31, 11, 4, false, false}, // outside bar: neither
      {dcQuarterly, 91, 7, 7, 10, 5, false, false}, // the same bar: neither
      {dcQuarterly, 91, 7, 7, 10, 4, true, false},  // equal high, lower low
      {dcWeekly, 7, 7, 7, 11, 5, false, true},      // higher high, equal low
      {dcYearly, 1, 7, 1, 9, 4, true, false},
      {dcMinute, 1, 7, 1, 11, 6, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(DataCompressionName(r.compression));
    TCompressor c;
    c.SetCompression(r.compression);
    EXPECT_EQ(c.Period(), r.period);
    EXPECT_EQ(c.Capacity(), r.capacity);
    for (int day = 0; day < 40; ++day) c.Add({1000.0 + day, 10, 5});
    EXPECT_EQ(static_cast<int>(c.PreviousBars().size()), r.held);
    EXPECT_EQ(c.PreviousBars().back().Date, 1039);
    EXPECT_TRUE(c.CurrentBars().empty());
    EXPECT_FALSE(c.IsDownSwing());
    EXPECT_FALSE(c.IsUpSwing());
    c.HasPoint3 = true;
    c.Add({1040, r.high, r.low});
    EXPECT_EQ(c.CurrentHigh(), r.high);
    EXPECT_EQ(c.CurrentLow(), r.low);
    EXPECT_EQ(c.IsDownSwing(), r.down);
    EXPECT_EQ(c.IsUpSwing(), r.up);
    c.HasPoint3 = false;  // the same lists, flag off: no swing
    EXPECT_FALSE(c.IsDownSwing());
    EXPECT_FALSE(c.IsUpSwing());
  }
}

TEST(Compressor, ANewPeriodMovesTheCurrentBarsToThePrevious) {
  TCompressor c;
  c.SetCompression(dcWeekly);
  c.HasPoint3 = true;
  c.Add({100, 12, 8});
  c.Add({103, 14, 9});
  EXPECT_TRUE(c.PreviousBars().empty());
  EXPECT_FALSE(c.IsUpSwing());  // nothing to compare with yet
  c.Add({107, 11, 7});           // a week after day 100
  ASSERT_EQ(c.PreviousBars().size(), 2u);
  EXPECT_EQ(c.PreviousHigh(), 14);
  EXPECT_EQ(c.PreviousLow(), 8);
  ASSERT_EQ(c.CurrentBars().size(), 1u);
  EXPECT_TRUE(c.IsDownSwing());

  TCompressor copy;
  copy.Assign(c);
  EXPECT_TRUE(copy.HasPoint3);
  EXPECT_EQ(copy.PreviousHigh(), 14);
  EXPECT_EQ(copy.Period(), 7);
  c.Reset();
  EXPECT_FALSE(c.HasPoint3);
  EXPECT_TRUE(c.PreviousBars().empty());
  EXPECT_TRUE(c.CurrentBars().empty());
  EXPECT_TRUE(copy.IsDownSwing());  // the copy is apart
}

}  // namespace
}  // namespace mivo
