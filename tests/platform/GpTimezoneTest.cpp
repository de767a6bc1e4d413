#include "platform/GpTimezone.h"

#include <gtest/gtest.h>

#include "base/DateTime.h"

namespace mivo::platform {
namespace {

class TimeZoneTest : public ::testing::Test {
protected:
  void TearDown() override {
    SetTimeZoneClock({});
    SetLocalTimeZoneOverride("");
  }
  TGpRegistryTimeZones zones;
};

TEST_F(TimeZoneTest, KeyNamesFoundIgnoringCaseWithDisplayName) {
  const TGpRegistryTimeZone* z = zones.FindKeyName("aus eastern standard TIME");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->KeyName(), "AUS Eastern Standard Time");
  EXPECT_EQ(z->DisplayName(), "(UTC+10:00) Canberra, Melbourne, Sydney");
  EXPECT_EQ(z->IanaId(), "Australia/Sydney");
  EXPECT_EQ(zones.IndexOfKeyName("Atlantis Standard Time"), -1);
  EXPECT_EQ(zones.FindKeyName(""), nullptr);
}

// Every zone name of the listed markets must be known to the table and the
// system's zone database, or those exchanges lose their offsets.
TEST_F(TimeZoneTest, ExchangeZoneNamesAreAllKnown) {
  for (const char* name :
       {"W. Europe Standard Time", "AUS Eastern Standard Time", "E. South America Standard Time", "GMT Standard Time",
        "Eastern Standard Time", "China Standard Time", "Korea Standard Time", "Romance Standard Time",
        "Pacific Standard Time", "New Zealand Standard Time", "Singapore Standard Time", "Tokyo Standard Time",
        "India Standard Time", "Malay Peninsula Standard Time"})
    EXPECT_GE(zones.IndexOfKeyName(name), 0) << name;
}

TEST_F(TimeZoneTest, BiasFollowsDaylightSavingOfTheZone) {
  struct Case {
    const char* Key;
    TDateTime Utc;
    int Bias;
  } cases[] = {
      {"AUS Eastern Standard Time", EncodeDateTime(2024, 1, 15, 0, 0, 0, 0), -660},
      {"AUS Eastern Standard Time", EncodeDateTime(2024, 7, 15, 0, 0, 0, 0), -600},
      {"E. Australia Standard Time", EncodeDateTime(2024, 1, 15, 0, 0, 0, 0), -600},
      {"Eastern Standard Time", EncodeDateTime(2024, 1, 15, 12, 0, 0, 0), 300},
      {"Eastern Standard Time", EncodeDateTime(2024, 7, 15, 12, 0, 0, 0), 240},
      // The switch in the United States on 10 March 2024 at 07:00 UTC.
      {"Eastern Standard Time", EncodeDateTime(2024, 3, 10, 6, 59, 0, 0), 300},
      {"Eastern Standard Time", EncodeDateTime(2024, 3, 10, 7, 0, 0, 0), 240},
      {"India Standard Time", EncodeDateTime(2024, 7, 15, 0, 0, 0, 0), -330},
      {"Nepal Standard Time", EncodeDateTime(2024, 7, 15, 0, 0, 0, 0), -345},
      {"GMT Standard Time", EncodeDateTime(2024, 1, 15, 0, 0, 0, 0), 0},
      {"GMT Standard Time", EncodeDateTime(2024, 7, 15, 0, 0, 0, 0), -60},
  };
  for (const Case& c : cases) {
    const TGpRegistryTimeZone* z = zones.FindKeyName(c.Key);
    ASSERT_NE(z, nullptr) << c.Key;
    EXPECT_EQ(z->BiasAt(c.Utc), c.Bias) << c.Key << " at " << c.Utc;
  }
}

TEST_F(TimeZoneTest, CurrentBiasesUseThePinnedClockAndLocalZone) {
  SetTimeZoneClock([] { return EncodeDateTime(2024, 1, 15, 0, 0, 0, 0); });
  EXPECT_DOUBLE_EQ(TimeZoneUtcNow(), EncodeDateTime(2024, 1, 15, 0, 0, 0, 0));
  EXPECT_EQ(zones.FindKeyName("AUS Eastern Standard Time")->CurrentBias(), -660);

  SetLocalTimeZoneOverride("Eastern Standard Time");  // a key name
  EXPECT_EQ(CurrentLocalBias(), 300);
  SetLocalTimeZoneOverride("Europe/Berlin");  // or a zone id
  EXPECT_EQ(CurrentLocalBias(), -60);
  SetTimeZoneClock([] { return EncodeDateTime(2024, 7, 15, 0, 0, 0, 0); });
  EXPECT_EQ(CurrentLocalBias(), -120);

  // Back on the system's clock and zone: UTC is local time plus the bias.
  SetTimeZoneClock({});
  SetLocalTimeZoneOverride("");
  EXPECT_NEAR(TimeZoneUtcNow(), Now() + CurrentLocalBias() / 1440.0, 2.0 / 86400);
}

}  // namespace
}  // namespace mivo::platform
